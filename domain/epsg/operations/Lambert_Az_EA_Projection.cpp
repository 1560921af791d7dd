#include "domain/epsg/operations/Lambert_Az_EA_Projection.h"

#include <algorithm>
#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

namespace {

// A sine a hair beyond ±1 is rounding at a pole; more is a point outside the domain.
constexpr double RoundingAllowance = 1e-12;
// An origin latitude this close to ±π/2 is the pole: 90° read through the
// dataset's degree factor (3.14159265358979/180) falls 2e-15 rad short of π/2,
// where the oblique constants are 0/0 and gave kilometres of error.
constexpr double PoleTolerance = 1e-10;

// qP − q(φ) for the latitude φ at angular distance χ from the pole on φ's
// side, without the cancellation of the difference: with s = sin|φ| = cos χ
// and x = 1 − s = 2·sin²(χ/2) both terms carry the factor x.
double AuthalicQFromPole(double chi, double e)
{
    const double e2 = e * e;
    const double s = std::cos(chi);
    const double halfSine = std::sin(chi / 2.0);
    const double x = 2.0 * halfSine * halfSine;
    const double algebraic = x * (1.0 + e2 * s) / (1.0 - e2 * s * s);
    const double logarithmic =
        e == 0.0 ? x : (1.0 - e2) / (2.0 * e) * (std::log1p(e * x / (1.0 - e)) - std::log1p(-e * x / (1.0 + e)));
    return algebraic + logarithmic;
}

}  // namespace

Lambert_Az_EA_Projection::Lambert_Az_EA_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(4);
}

void Lambert_Az_EA_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, method 9820, oblique aspect.
void Lambert_Az_EA_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double a = ellipsoid.a;
    const double e = ellipsoid.e;
    const std::string& name = Definition().conversionName;
    if (std::fabs(phi0_) > App::Pi / 2.0 + PoleTolerance) {
        SetError(name + "\n\nLatitude of natural origin must lie between the poles");
        return;
    }
    qP_ = AuthalicQ(App::Pi / 2.0, e);
    Rq_ = a * std::sqrt(qP_ / 2.0);
    series_ = AuthalicLatitudeSeries(ellipsoid.e2);
    // At a pole cos βO is 0 and D is 0/0: the polar aspect has formulas of its own.
    if (std::fabs(phi0_) >= App::Pi / 2.0 - PoleTolerance) {
        aspect_ = phi0_ > 0.0 ? Aspect::NorthPole : Aspect::SouthPole;
        qO_ = phi0_ > 0.0 ? qP_ : -qP_;
        betaO_ = phi0_ > 0.0 ? App::Pi / 2.0 : -App::Pi / 2.0;
        D_ = 1.0;
        CheckConstants({qP_, Rq_});
        return;
    }
    qO_ = AuthalicQ(phi0_, e);
    betaO_ = std::asin(qO_ / qP_);
    const double sinPhi0 = std::sin(phi0_);
    D_ = a * (std::cos(phi0_) / std::sqrt(1.0 - ellipsoid.e2 * sinPhi0 * sinPhi0)) / (Rq_ * std::cos(betaO_));
    CheckConstants({qO_, qP_, betaO_, Rq_, D_});
}

double Lambert_Az_EA_Projection::Beta(double phi) const
{
    return std::asin(std::clamp(AuthalicQ(phi, GetEllipsoid().e) / qP_, -1.0, 1.0));
}

bool Lambert_Az_EA_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                            double& convergence, double& scale) const
{
    if (aspect_ != Aspect::Oblique)
        return PolarGeogToGrid(lat, lon, E, N, wantFactors, convergence, scale);
    const double beta = Beta(lat);
    const double dLambda = lon - lambda0_;
    const double sinBeta = std::sin(beta);
    const double cosBeta = std::cos(beta);
    const double sinBetaO = std::sin(betaO_);
    const double cosBetaO = std::cos(betaO_);
    const double sinDL = std::sin(dLambda);
    const double cosDL = std::cos(dLambda);
    const double denominator = 1.0 + sinBetaO * sinBeta + cosBetaO * cosBeta * cosDL;
    // 0 only at the antipode of the origin, which maps onto a whole circle.
    if (!(denominator > 0.0))
        return false;
    const double B = Rq_ * std::sqrt(2.0 / denominator);
    const double northTerm = cosBetaO * sinBeta - sinBetaO * cosBeta * cosDL;
    E = FE_ + B * D_ * cosBeta * sinDL;
    N = FN_ + (B / D_) * northTerm;
    if (!wantFactors)
        return true;

    // Convergence: the direction of ∂(E, N)/∂β, the meridian's northward direction.
    const double BBeta = -B / (2.0 * denominator) * (sinBetaO * cosBeta - cosBetaO * sinBeta * cosDL);
    const double EBeta = D_ * sinDL * (BBeta * cosBeta - B * sinBeta);
    const double NBeta = (BBeta * northTerm + B * (cosBetaO * cosBeta + sinBetaO * sinBeta * cosDL)) / D_;
    convergence = std::atan2(EBeta, NBeta);

    // Point scale factor along the parallel: |∂(E, N)/∂λ| over ν·cosφ. Both
    // carry a factor cos β, taken out so that the pole keeps its limit.
    const double BLambdaOverCosBeta = B * cosBetaO * sinDL / (2.0 * denominator);
    const double ELambda = D_ * (BLambdaOverCosBeta * cosBeta * sinDL + B * cosDL);
    const double NLambda = (BLambdaOverCosBeta * northTerm + B * sinBetaO * sinDL) / D_;
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double sinPhi = std::sin(lat);
    const double cosPhi = std::cos(lat);
    // ν·cosφ/cosβ, which tends to Rq at a pole.
    constexpr double PoleCosine = 1e-9;
    const double parallelRadiusOverCosBeta =
        cosBeta < PoleCosine ? Rq_ : ellipsoid.a * cosPhi / std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi) / cosBeta;
    scale = std::hypot(ELambda, NLambda) / parallelRadiusOverCosBeta;
    return true;
}

bool Lambert_Az_EA_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    if (aspect_ != Aspect::Oblique)
        return PolarGridToGeog(E, N, lat, lon);
    const double x = E - FE_;
    const double y = N - FN_;
    const double rho = std::hypot(x / D_, D_ * y);
    if (rho == 0.0) {
        lat = phi0_;
        lon = lambda0_;
        return true;
    }
    const double sinHalfC = rho / (2.0 * Rq_);
    // Beyond 2·Rq lies outside the disc the whole ellipsoid maps onto.
    if (!(sinHalfC <= 1.0 + RoundingAllowance))
        return false;
    const double C = 2.0 * std::asin(std::min(sinHalfC, 1.0));
    const double sinBetaO = std::sin(betaO_);
    const double cosBetaO = std::cos(betaO_);
    const double sinBetaPrime = std::cos(C) * sinBetaO + D_ * y * std::sin(C) * cosBetaO / rho;
    if (!(std::fabs(sinBetaPrime) <= 1.0 + RoundingAllowance))
        return false;
    if (!LatitudeFromAuthalicQ(std::clamp(sinBetaPrime, -1.0, 1.0) * qP_, qP_, GetEllipsoid().e, series_, lat))
        return false;
    // The two-argument arctangent: the quotient alone puts points more than a
    // quarter turn of longitude from the origin (across a pole) in the wrong half.
    lon = ReduceLongitudeOnce(
        lambda0_ + std::atan2(x * std::sin(C), D_ * rho * cosBetaO * std::cos(C) - D_ * D_ * y * sinBetaO * std::sin(C)));
    return true;
}

// EPSG Guidance Note 7-2, method 9820, polar aspects: ρ = a·√(qP − q) at the
// north pole and a·√(qP + q) at the south pole, E = FE + ρ·sin(λ − λ0),
// N = FN ∓ ρ·cos(λ − λ0).
double Lambert_Az_EA_Projection::PolarRho(double chi) const
{
    return GetEllipsoid().a * std::sqrt(AuthalicQFromPole(chi, GetEllipsoid().e));
}

// The guidance note's inverse goes through sin β′ = ±(1 − ρ²/(a²·qP)), which
// near the pole fixes the latitude only to √ε (centimetres). Here the authalic
// colatitude 2·asin(ρ/(2·Rq)) and the latitude series start Newton's method on
// ρ(χ), whose derivative a²·(1 − e²)·sin χ/((1 − e²·cos²χ)²·ρ) stays finite
// at the pole.
bool Lambert_Az_EA_Projection::PolarColatitude(double rho, double& chi) const
{
    const double sinHalfChiBeta = rho / (2.0 * Rq_);
    // Beyond 2·Rq lies outside the disc the whole ellipsoid maps onto.
    if (!(sinHalfChiBeta <= 1.0 + RoundingAllowance))
        return false;
    const double chiBeta = 2.0 * std::asin(std::min(sinHalfChiBeta, 1.0));
    // The latitude series written for the colatitude: β = π/2 − χβ.
    chi = chiBeta - series_.b2 * std::sin(2.0 * chiBeta) + series_.b4 * std::sin(4.0 * chiBeta) -
          series_.b6 * std::sin(6.0 * chiBeta);
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    constexpr double ColatitudeTolerance = 1e-14;
    constexpr int MaxIterations = 10;
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        const double rhoChi = PolarRho(chi);
        const double cosChi = std::cos(chi);
        const double w = 1.0 - ellipsoid.e2 * cosChi * cosChi;
        const double step =
            (rhoChi - rho) * rhoChi * w * w / (ellipsoid.a * ellipsoid.a * (1.0 - ellipsoid.e2) * std::sin(chi));
        chi -= step;
        if (!std::isfinite(chi))
            return false;
        if (std::fabs(step) <= ColatitudeTolerance)
            return true;
    }
    return false;
}

bool Lambert_Az_EA_Projection::PolarGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                               double& convergence, double& scale) const
{
    const bool north = aspect_ == Aspect::NorthPole;
    double chi = north ? App::Pi / 2.0 - lat : App::Pi / 2.0 + lat;
    if (!(chi >= -RoundingAllowance))
        return false;
    chi = std::max(chi, 0.0);
    const double rho = PolarRho(chi);
    const double dLambda = ReduceLongitudeOnce(lon - lambda0_);
    E = FE_ + rho * std::sin(dLambda);
    N = north ? FN_ - rho * std::cos(dLambda) : FN_ + rho * std::cos(dLambda);
    if (wantFactors) {
        // The meridians are the radii through the origin; the scale along
        // the parallel is ρ over the parallel's radius, 1 at the pole itself.
        // The parallel's radius from χ as ρ is: cos φ of a latitude near the
        // pole carries the rounding of π/2 (1e-9 of the scale at 1e-7 rad).
        convergence = north ? -dLambda : dLambda;
        const EllipsoidShape& ellipsoid = GetEllipsoid();
        const double cosChi = std::cos(chi);
        const double parallelRadius = ellipsoid.a * std::sin(chi) / std::sqrt(1.0 - ellipsoid.e2 * cosChi * cosChi);
        scale = chi == 0.0 || !(parallelRadius > 0.0) ? 1.0 : rho / parallelRadius;
    }
    return true;
}

bool Lambert_Az_EA_Projection::PolarGridToGeog(double E, double N, double& lat, double& lon) const
{
    const bool north = aspect_ == Aspect::NorthPole;
    const double x = E - FE_;
    const double y = N - FN_;
    const double rho = std::hypot(x, y);
    if (rho == 0.0) {
        lat = north ? App::Pi / 2.0 : -App::Pi / 2.0;
        lon = lambda0_;
        return true;
    }
    double chi = 0.0;
    if (!PolarColatitude(rho, chi))
        return false;
    lat = north ? App::Pi / 2.0 - chi : chi - App::Pi / 2.0;
    lon = ReduceLongitudeOnce(lambda0_ + (north ? std::atan2(x, -y) : std::atan2(x, y)));
    return true;
}

bool Lambert_Az_EA_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool Lambert_Az_EA_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
