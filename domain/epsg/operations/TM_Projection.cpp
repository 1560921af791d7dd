#include "domain/epsg/operations/TM_Projection.h"

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/ConformalLatitude.h"

namespace Domain::EPSG {

namespace {

constexpr int SeriesOrder = 4;

// Beyond |η| = 1.5 (about 60° of longitude from the central meridian at the
// equator) the neglected n⁵ terms of the series exceed a decimetre and grow
// with cosh 10η; points out there are rejected rather than returned wrong.
constexpr double MaxEta = 1.5;

// Σ h_j·sin(2jζ) for the complex ζ = ξ + iη by Clenshaw's summation, from one
// sine, cosine, sinh and cosh; returns the real part in dXi and the imaginary in dEta.
void KruegerSeries(const double (&h)[SeriesOrder], double xi, double eta, double& dXi, double& dEta)
{
    const double s0 = std::sin(2.0 * xi);
    const double c0 = std::cos(2.0 * xi);
    const double expTwoEta = std::exp(2.0 * eta);
    const double sh0 = (expTwoEta - 1.0 / expTwoEta) / 2.0;
    const double ch0 = (expTwoEta + 1.0 / expTwoEta) / 2.0;
    // A = 2·cos 2ζ
    const double ar = 2.0 * c0 * ch0;
    const double ai = -2.0 * s0 * sh0;
    double b1r = 0.0, b1i = 0.0;  // b_{k+1}
    double b2r = 0.0, b2i = 0.0;  // b_{k+2}
    for (int k = SeriesOrder - 1; k >= 0; --k) {
        const double br = h[k] + ar * b1r - ai * b1i - b2r;
        const double bi = ar * b1i + ai * b1r - b2i;
        b2r = b1r;
        b2i = b1i;
        b1r = br;
        b1i = bi;
    }
    // b_1·sin 2ζ, sin 2ζ = sin 2ξ·cosh 2η + i·cos 2ξ·sinh 2η
    const double sr = s0 * ch0;
    const double si = c0 * sh0;
    dXi = b1r * sr - b1i * si;
    dEta = b1r * si + b1i * sr;
}

}  // namespace

TM_Projection::TM_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(5);
}

void TM_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    k0_ = GetParameterValue(8805);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, method 9807.
void TM_Projection::ComputeConstants()
{
    if (!(k0_ > 0.0)) {
        SetError(Definition().conversionName + "\n\nScale factor at natural origin must be above 0");
        return;
    }
    if (std::fabs(phi0_) > App::Pi / 2.0) {
        SetError(Definition().conversionName + "\n\nLatitude of natural origin must lie between -90 and 90 degrees");
        return;
    }
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double n = ellipsoid.n;
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    B_ = ellipsoid.a / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
    h_[0] = n / 2.0 - 2.0 / 3.0 * n2 + 5.0 / 16.0 * n3 + 41.0 / 180.0 * n4;
    h_[1] = 13.0 / 48.0 * n2 - 3.0 / 5.0 * n3 + 557.0 / 1440.0 * n4;
    h_[2] = 61.0 / 240.0 * n3 - 103.0 / 140.0 * n4;
    h_[3] = 49561.0 / 161280.0 * n4;
    hInverse_[0] = n / 2.0 - 2.0 / 3.0 * n2 + 37.0 / 96.0 * n3 - 1.0 / 360.0 * n4;
    hInverse_[1] = 1.0 / 48.0 * n2 + 1.0 / 15.0 * n3 - 437.0 / 1440.0 * n4;
    hInverse_[2] = 17.0 / 480.0 * n3 - 37.0 / 840.0 * n4;
    hInverse_[3] = 4397.0 / 161280.0 * n4;

    // Pole tolerance of the latitude of origin, radians.
    constexpr double PoleTolerance = 1e-12;
    if (phi0_ == 0.0) {
        M0_ = 0.0;
    } else if (std::fabs(phi0_ - App::Pi / 2.0) < PoleTolerance) {
        M0_ = B_ * App::Pi / 2.0;
    } else if (std::fabs(phi0_ + App::Pi / 2.0) < PoleTolerance) {
        M0_ = -B_ * App::Pi / 2.0;
    } else {
        // ξ0 on the central meridian is the conformal latitude β0 plus the series.
        const double beta0 = std::atan(ConformalTangent(std::tan(phi0_), ellipsoid.e));
        double dXi = 0.0;
        double dEta = 0.0;
        KruegerSeries(h_, beta0, 0.0, dXi, dEta);
        M0_ = B_ * (beta0 + dXi);
    }
    CheckConstants({B_, M0_});
}

double TM_Projection::RedfearnConvergence(double phi, double omega) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double w = 1.0 - ellipsoid.e2 * sinPhi * sinPhi;
    const double psi = w / (1.0 - ellipsoid.e2);  // ν/ρ
    return -omega * sinPhi - omega * omega * omega / 3.0 * sinPhi * cosPhi * cosPhi * (2.0 * psi * psi - psi);
}

bool TM_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    const double omega = ReduceLongitudeOnce(lon - lambda0_);
    const double e = GetEllipsoid().e;
    // Gauss-Schreiber: conformal latitude, then ξ0 and η0 on the sphere.
    const double tanBeta = ConformalTangent(std::tan(lat), e);
    const double sinOmega = std::sin(omega);
    const double cosOmega = std::cos(omega);
    const double xi0 = std::atan2(tanBeta, cosOmega);
    const double eta0 = std::asinh(sinOmega / std::hypot(tanBeta, cosOmega));
    if (!(std::fabs(eta0) <= MaxEta))
        return false;
    double dXi = 0.0;
    double dEta = 0.0;
    KruegerSeries(h_, xi0, eta0, dXi, dEta);
    E = FE_ + orientation_ * k0_ * B_ * (eta0 + dEta);
    N = FN_ + orientation_ * k0_ * (B_ * (xi0 + dXi) - M0_);

    if (wantFactors) {
        const EllipsoidShape& ellipsoid = GetEllipsoid();
        const double sinPhi = std::sin(lat);
        const double cosPhi = std::cos(lat);
        const double t = std::tan(lat);
        const double t2 = t * t;
        const double psi = (1.0 - ellipsoid.e2 * sinPhi * sinPhi) / (1.0 - ellipsoid.e2);
        const double w2 = omega * omega;
        const double c2 = cosPhi * cosPhi;
        convergence = RedfearnConvergence(lat, omega);
        scale = k0_ * (1.0 + w2 / 2.0 * psi * c2 +
                       w2 * w2 / 24.0 * c2 * c2 *
                           (4.0 * psi * psi * psi * (1.0 - 6.0 * t2) + psi * psi * (1.0 + 24.0 * t2) - 4.0 * psi * t2) +
                       w2 * w2 * w2 / 720.0 * c2 * c2 * c2 * (61.0 - 148.0 * t2 + 16.0 * t2 * t2));
    }
    return true;
}

bool TM_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double etaPrime = orientation_ * (E - FE_) / (B_ * k0_);
    const double xiPrime = (orientation_ * (N - FN_) + k0_ * M0_) / (B_ * k0_);
    if (!(std::fabs(etaPrime) <= MaxEta))
        return false;
    double dXi = 0.0;
    double dEta = 0.0;
    KruegerSeries(hInverse_, xiPrime, etaPrime, dXi, dEta);
    const double xi0 = xiPrime - dXi;
    const double eta0 = etaPrime - dEta;
    const double sinhEta0 = std::sinh(eta0);
    const double cosXi0 = std::cos(xi0);
    // tan β′ and λ − λ0 on the sphere, then the geodetic latitude from β′.
    const double tanBeta = std::sin(xi0) / std::hypot(sinhEta0, cosXi0);
    double tanPhi = 0.0;
    if (!GeodeticTangentFromConformal(tanBeta, GetEllipsoid().e, tanPhi))
        return false;
    lat = std::atan(tanPhi);
    lon = ReduceLongitudeOnce(lambda0_ + std::atan2(sinhEta0, cosXi0));
    return true;
}

bool TM_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double phi = 0.0;
    double lambda = 0.0;
    if (!GridToGeogMetres(E, N, phi, lambda))
        return false;
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double Eprime = E - FE_;
    const double omega = ReduceLongitudeOnce(lambda - lambda0_);
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double w = 1.0 - ellipsoid.e2 * sinPhi * sinPhi;
    const double nu = ellipsoid.a / std::sqrt(w);
    const double rho = ellipsoid.a * (1.0 - ellipsoid.e2) / (w * std::sqrt(w));
    const double R2 = k0_ * k0_ * rho * nu;
    const double eta2 = ellipsoid.ep2 * cosPhi * cosPhi;
    const double E2 = Eprime * Eprime;
    scale = k0_ * (1.0 + E2 / (2.0 * R2) + (1.0 + 4.0 * eta2) * E2 * E2 / (24.0 * R2 * R2));
    convergence = RedfearnConvergence(phi, omega);
    return true;
}

bool TM_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return SimpsonLineScaleFactor(E1, N1, E2, N2, scale);
}

TM_SO_Projection::TM_SO_Projection(const ProjectionDefinition& definition) : TM_Projection(definition)
{
    orientation_ = -1.0;
}

}  // namespace Domain::EPSG
