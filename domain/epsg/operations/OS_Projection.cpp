#include "domain/epsg/operations/OS_Projection.h"

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/NearPoleLatitude.h"

namespace Domain::EPSG {

OS_Projection::OS_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(5);
}

void OS_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    k0_ = GetParameterValue(8805);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, method 9809.
void OS_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double a = ellipsoid.a;
    const double e = ellipsoid.e;
    const double e2 = ellipsoid.e2;
    const std::string& name = Definition().conversionName;
    if (!(k0_ > 0.0)) {
        SetError(name + "\n\nScale factor at natural origin must be above 0");
        return;
    }
    if (std::fabs(phi0_) >= App::Pi / 2.0) {
        SetError(name + "\n\nLatitude of natural origin must lie between the poles");
        return;
    }
    const double sinPhi0 = std::sin(phi0_);
    const double oneMinusE2Sin2 = 1.0 - e2 * sinPhi0 * sinPhi0;
    const double rho0 = a * (1.0 - e2) / std::pow(oneMinusE2Sin2, 1.5);
    const double nu0 = a / std::sqrt(oneMinusE2Sin2);
    R_ = std::sqrt(rho0 * nu0);
    n_ = std::sqrt(1.0 + e2 * std::pow(std::cos(phi0_), 4) / (1.0 - e2));
    const double S1 = (1.0 + sinPhi0) / (1.0 - sinPhi0);
    const double S2 = (1.0 - e * sinPhi0) / (1.0 + e * sinPhi0);
    const double w1 = std::pow(S1 * std::pow(S2, e), n_);
    const double sinChi00 = (w1 - 1.0) / (w1 + 1.0);
    c_ = (n_ + sinPhi0) * (1.0 - sinChi00) / ((n_ - sinPhi0) * (1.0 + sinChi00));
    const double w2 = c_ * w1;
    chi0_ = std::asin((w2 - 1.0) / (w2 + 1.0));
    Lambda0_ = lambda0_;
    g_ = 2.0 * R_ * k0_ * std::tan(App::Pi / 4.0 - chi0_ / 2.0);
    h_ = 4.0 * R_ * k0_ * std::tan(chi0_) + g_;
    CheckConstants({R_, n_, c_, chi0_, g_, h_});
}

double OS_Projection::Chi(double phi) const
{
    // At a pole w is infinite or 0 and the quotient below undefined; χ is the pole itself.
    if (std::fabs(phi) == App::Pi / 2.0)
        return phi;
    // w = c·(Sa·Sb^e)^n = c·exp(2·n·ψ) and sin χ = (w − 1)/(w + 1) = tanh(n·ψ + ln(c)/2):
    // the same χ without Sa, which overflows within 1e-8 rad of a pole.
    return std::atan(std::sinh(n_ * NearPoleIsometricLatitude(phi, GetEllipsoid().e) + 0.5 * std::log(c_)));
}

// R·cosχ·dΛ against ν·cosφ·dλ with dΛ = n·dλ. Towards a pole cosχ/cosφ
// behaves like δ^(n−1) (δ the angular distance), so it tends to 0 for n > 1.
double OS_Projection::SphereScale(double phi, double chi) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double sinPhi = std::sin(phi);
    const double nu = ellipsoid.a / std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi);
    if (std::fabs(phi) == App::Pi / 2.0) {
        if (n_ != 1.0)
            return 0.0;
        const double e = ellipsoid.e;
        const double Sb = (1.0 - e * sinPhi) / (1.0 + e * sinPhi);
        return R_ / (nu * std::sqrt(c_) * std::pow(Sb, e / 2.0));
    }
    return R_ * n_ * std::cos(chi) / (nu * std::cos(phi));
}

bool OS_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    // Λ − Λ0. Reduced first: n is not 1, so a longitude written a turn away
    // would otherwise land kilometres from the same point written normally.
    const double dLambda = n_ * ReduceLongitudeOnce(lon - lambda0_);
    const double chi = Chi(lat);
    const double sinChi = std::sin(chi);
    const double cosChi = std::cos(chi);
    const double sinChi0 = std::sin(chi0_);
    const double cosChi0 = std::cos(chi0_);
    const double B = 1.0 + sinChi * sinChi0 + cosChi * cosChi0 * std::cos(dLambda);
    // B is 0 only at the antipode of the origin, which has no image.
    if (B == 0.0)
        return false;
    E = FE_ + 2.0 * R_ * k0_ * cosChi * std::sin(dLambda) / B;
    N = FN_ + 2.0 * R_ * k0_ * (sinChi * cosChi0 - cosChi * sinChi0 * std::cos(dLambda)) / B;
    if (wantFactors) {
        // The two-argument arctangent: more than a quarter turn from the origin
        // the quotient alone gave the convergence a half turn wrong.
        convergence = -std::atan2(std::sin(dLambda) * (sinChi + sinChi0),
                                  cosChi0 * cosChi + (1.0 + sinChi * sinChi0) * std::cos(dLambda));
        // Stereographic scale 2·k0/B on the sphere times the scale onto the sphere.
        scale = 2.0 * k0_ / B * SphereScale(lat, chi);
    }
    return true;
}

bool OS_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double e = GetEllipsoid().e;
    const double e2 = GetEllipsoid().e2;
    const double x = E - FE_;
    const double y = N - FN_;
    // Two-argument arctangents: they equal the plain arctangents of the
    // quotients wherever h + ΔN and g − ΔN are positive, and beyond (points more
    // than a quarter turn from the origin) the quotients put points a world away.
    const double i = std::atan2(x, h_ + y);
    const double j = std::atan2(x, g_ - y) - i;
    const double chi = chi0_ + 2.0 * std::atan((y - x * std::tan(j / 2.0)) / (2.0 * R_ * k0_));
    const double Lambda = j + 2.0 * i + Lambda0_;
    lon = ReduceLongitudeOnce((Lambda - Lambda0_) / n_ + Lambda0_);
    const double sinChi = std::sin(chi);
    if (std::fabs(sinChi) == 1.0) {
        lat = chi;
        return true;
    }
    const double psi = 0.5 * std::log((1.0 + sinChi) / (c_ * (1.0 - sinChi))) / n_;
    if (!std::isfinite(psi))
        return false;

    // Newton's method on the isometric latitude: a few passes settle it, so
    // reaching the limit means the point has no latitude.
    constexpr double LatitudeTolerance = 1e-11;
    constexpr int MaxIterations = 50;
    double phi = 2.0 * std::atan(std::exp(psi)) - App::Pi / 2.0;
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        const double sinPhi = std::sin(phi);
        const double psiI =
            std::log(std::tan(phi / 2.0 + App::Pi / 4.0) * std::pow((1.0 - e * sinPhi) / (1.0 + e * sinPhi), e / 2.0));
        const double next = phi - (psiI - psi) * std::cos(phi) * (1.0 - e2 * sinPhi * sinPhi) / (1.0 - e2);
        if (!std::isfinite(next))
            return false;
        const bool settled = std::fabs(next - phi) <= LatitudeTolerance;
        phi = next;
        if (settled) {
            lat = phi;
            return true;
        }
    }
    return false;
}

bool OS_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool OS_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
