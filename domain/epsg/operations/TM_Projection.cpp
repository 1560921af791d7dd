#include "domain/epsg/operations/TM_Projection.h"

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Trigonometry.h"

namespace Domain::EPSG {

namespace {

constexpr int SeriesOrder = 4;

// Within |η| = 1.05 (about 51° of longitude from the central meridian at the
// equator, more at higher latitudes) the n⁴ series stay within half a
// millimetre of the exact projection; beyond, the neglected terms grow with
// cosh 10η (8 mm at 60°), so such points are rejected rather than returned wrong.
constexpr double MaxEta = 1.05;

// Σ h_j·sin(2jζ) for the complex ζ = ξ + iη by Clenshaw's summation, given
// sin 2ξ, cos 2ξ, sinh 2η and cosh 2η; the real part goes to dXi and the imaginary to dEta.
void KruegerSeries(const double (&h)[SeriesOrder], double sin2Xi, double cos2Xi, double sh0, double ch0, double& dXi,
                   double& dEta)
{
    // A = 2·cos 2ζ
    const double ar = 2.0 * cos2Xi * ch0;
    const double ai = -2.0 * sin2Xi * sh0;
    double b1r = h[SeriesOrder - 1], b1i = 0.0;  // b_{k+1}
    double b2r = 0.0, b2i = 0.0;                  // b_{k+2}
    for (int k = SeriesOrder - 2; k >= 0; --k) {
        // h_k − b_{k+2} does not wait for b_{k+1}: the chain from one step to
        // the next is one product and two sums.
        const double br = (h[k] - b2r) + (ar * b1r - ai * b1i);
        const double bi = (ar * b1i + ai * b1r) - b2i;
        b2r = b1r;
        b2i = b1i;
        b1r = br;
        b1i = bi;
    }
    // b_1·sin 2ζ, sin 2ζ = sin 2ξ·cosh 2η + i·cos 2ξ·sinh 2η
    const double sr = sin2Xi * ch0;
    const double si = cos2Xi * sh0;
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
    inverseBk0_ = 1.0 / (B_ * k0_);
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
        const double beta0 = std::atan(ConformalTangent(std::sin(phi0_), std::cos(phi0_), ellipsoid.e));
        double dXi = 0.0;
        double dEta = 0.0;
        KruegerSeries(h_, std::sin(2.0 * beta0), std::cos(2.0 * beta0), 0.0, 1.0, dXi, dEta);
        M0_ = B_ * (beta0 + dXi);
    }
    series_ = ConformalLatitudeSeries(ellipsoid.e2);
    CheckConstants({B_, M0_});
}

double TM_Projection::RedfearnConvergence(double sinPhi, double cosPhi, double omega) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double w = 1.0 - ellipsoid.e2 * sinPhi * sinPhi;
    const double psi = w / (1.0 - ellipsoid.e2);  // ν/ρ
    return -omega * sinPhi - omega * omega * omega / 3.0 * sinPhi * cosPhi * cosPhi * (2.0 * psi * psi - psi);
}

bool TM_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    const double omega = ReduceLongitudeOnce(lon - lambda0_);
    double sinPhi = 0.0;
    double cosPhi = 0.0;
    SinCos(lat, sinPhi, cosPhi);
    // Gauss-Schreiber: the conformal latitude β (tan β = S/C), then on the sphere
    // η0 = atanh(cos β·sin ω) and ξ0 = atan2(tan β, cos ω).
    const double S = ConformalNumerator(sinPhi, GetEllipsoid().e);
    const double C = cosPhi;
    double sinOmega = 0.0;
    double cosOmega = 0.0;
    SinCos(omega, sinOmega, cosOmega);
    // With L² = S² + C² and y = cos β·sin ω = C·sin ω/L: sinh 2η0 = 2y/(1 − y²),
    // cosh 2η0 = (1 + y²)/(1 − y²) and S² + C²·cos²ω = L²·(1 − y²), so two
    // divisions serve every term.
    const double inverseL = 1.0 / std::sqrt(S * S + C * C);
    const double y = C * sinOmega * inverseL;
    const double inverseOneMinusY2 = 1.0 / ((1.0 - y) * (1.0 + y));
    const double eta0 = 0.5 * std::log1p(2.0 * y * (1.0 + y) * inverseOneMinusY2);
    if (!(std::fabs(eta0) <= MaxEta))
        return false;
    const double CcosOmega = C * cosOmega;
    const double xi0 = ArcTangent2(S, CcosOmega);
    const double inverseD2 = inverseL * inverseL * inverseOneMinusY2;
    const double sin2Xi = 2.0 * S * CcosOmega * inverseD2;
    const double cos2Xi = (CcosOmega - S) * (CcosOmega + S) * inverseD2;
    const double sinhTwoEta = 2.0 * y * inverseOneMinusY2;
    const double coshTwoEta = (1.0 + y * y) * inverseOneMinusY2;
    double dXi = 0.0;
    double dEta = 0.0;
    KruegerSeries(h_, sin2Xi, cos2Xi, sinhTwoEta, coshTwoEta, dXi, dEta);
    E = FE_ + orientation_ * k0_ * B_ * (eta0 + dEta);
    N = FN_ + orientation_ * k0_ * (B_ * (xi0 + dXi) - M0_);

    if (wantFactors) {
        const EllipsoidShape& ellipsoid = GetEllipsoid();
        const double t = sinPhi / cosPhi;
        const double t2 = t * t;
        const double psi = (1.0 - ellipsoid.e2 * sinPhi * sinPhi) / (1.0 - ellipsoid.e2);
        const double w2 = omega * omega;
        const double c2 = cosPhi * cosPhi;
        convergence = RedfearnConvergence(sinPhi, cosPhi, omega);
        scale = k0_ * (1.0 + w2 / 2.0 * psi * c2 +
                       w2 * w2 / 24.0 * c2 * c2 *
                           (4.0 * psi * psi * psi * (1.0 - 6.0 * t2) + psi * psi * (1.0 + 24.0 * t2) - 4.0 * psi * t2) +
                       w2 * w2 * w2 / 720.0 * c2 * c2 * c2 * (61.0 - 148.0 * t2 + 16.0 * t2 * t2));
    }
    return true;
}

bool TM_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double etaPrime = orientation_ * (E - FE_) * inverseBk0_;
    const double xiPrime = (orientation_ * (N - FN_) + k0_ * M0_) * inverseBk0_;
    if (!(std::fabs(etaPrime) <= MaxEta))
        return false;
    double sinXiPrime = 0.0;
    double cosXiPrime = 0.0;
    SinCos(xiPrime, sinXiPrime, cosXiPrime);
    const double expEtaPrime = std::exp(etaPrime);
    const double inverseExpEtaPrime = 1.0 / expEtaPrime;
    const double exp2 = expEtaPrime * expEtaPrime;
    const double inverseExp2 = inverseExpEtaPrime * inverseExpEtaPrime;
    double dXi = 0.0;
    double dEta = 0.0;
    KruegerSeries(hInverse_, 2.0 * sinXiPrime * cosXiPrime, (cosXiPrime - sinXiPrime) * (cosXiPrime + sinXiPrime),
                  (exp2 - inverseExp2) / 2.0, (exp2 + inverseExp2) / 2.0, dXi, dEta);
    // ξ0 = ξ′ − dXi and η0 = η′ − dEta; the corrections are small (within
    // 0.004 where |η′| ≤ MaxEta), so their sine, cosine and hyperbolic
    // functions come from short series, exact to rounding up to 0.01.
    constexpr double SmallCorrection = 0.01;
    double sinD = 0.0;
    double cosD = 0.0;
    double sinhD = 0.0;
    double coshD = 0.0;
    if (std::fabs(dXi) <= SmallCorrection && std::fabs(dEta) <= SmallCorrection) {
        SmallSinCos(dXi, sinD, cosD);
        SmallSinhCosh(dEta, sinhD, coshD);
    } else {
        SinCos(dXi, sinD, cosD);
        sinhD = std::sinh(dEta);
        coshD = std::cosh(dEta);
    }
    const double sinXi0 = sinXiPrime * cosD - cosXiPrime * sinD;
    const double cosXi0 = cosXiPrime * cosD + sinXiPrime * sinD;
    const double sinhEtaPrime = (expEtaPrime - inverseExpEtaPrime) / 2.0;
    const double coshEtaPrime = (expEtaPrime + inverseExpEtaPrime) / 2.0;
    const double sinhEta0 = sinhEtaPrime * coshD - coshEtaPrime * sinhD;
    // β′ and λ − λ0 on the sphere: sin β′ and cos β′ are sin ξ0 and
    // q = √(sinh²η0 + cos²ξ0) over their root sum of squares (cosh η0). Then
    // the geodetic latitude from β′ by the closed series in n (exact to
    // rounding): no iteration is left to fail to converge.
    const double q2 = sinhEta0 * sinhEta0 + cosXi0 * cosXi0;
    const double q = std::sqrt(q2);
    const double inverseCosh2 = 1.0 / (sinXi0 * sinXi0 + q2);
    lat = series_.Latitude(ArcTangent2(sinXi0, q), 2.0 * sinXi0 * q * inverseCosh2,
                           (q - sinXi0) * (q + sinXi0) * inverseCosh2);
    lon = ReduceLongitudeOnce(lambda0_ + ArcTangent2(sinhEta0, cosXi0));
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
    convergence = RedfearnConvergence(sinPhi, cosPhi, omega);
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
