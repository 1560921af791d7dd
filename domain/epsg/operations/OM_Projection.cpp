#include "domain/epsg/operations/OM_Projection.h"

#include <algorithm>
#include <cmath>

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "domain/epsg/operations/NearPoleLatitude.h"

namespace Domain::EPSG {

namespace {

double Sign(double x) { return x < 0.0 ? -1.0 : x > 0.0 ? 1.0 : 0.0; }

// asin(G·tan γ0) = B·(λc − λ0). Where the initial line runs east-west (αc at
// 90°, the Hungarian and Swiss grids) G·tan γ0 is 1, and asin there turns one
// unit of rounding in its argument into 1.5e-8 rad, 4 cm on the ground (90°
// read through the dataset's degree factor is also 2e-15 rad short of π/2).
// Off the equator G² = D² − 1 and sin γ0 = sin αc/D, so the same angle is
// atan2(G·sin αc, D·|cos αc|), which loses nothing near 90°.
double NaturalOriginAngle(double G, double D, double phiC, double alphaC, double gamma0)
{
    if (phiC == 0.0 || D * D < 1.0)  // F = D there, and G is not √(D² − 1)
        return std::asin(G * std::tan(gamma0));
    return std::atan2(G * std::sin(alphaC), D * std::fabs(std::cos(alphaC)));
}

}  // namespace

OM_Projection::OM_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetVariant(definition.methodCode == 9815 ? VariantB : VariantA);
    SetRequiredParameterCount(7);
}

// Older releases named both variants A; a variant B definition must say B.
std::string OM_Projection::GetName() const
{
    return "Hotine Oblique Mercator Variant " + GetVariantLabel(GetVariant());
}

void OM_Projection::LoadParameters()
{
    phiC_ = GetParameterValue(8811);
    lambdaC_ = GetParameterValue(8812);
    kC_ = GetParameterValue(8815);
    alphaC_ = GetParameterValue(8813);
    gammaC_ = GetParameterValue(8814);
    Ec_ = GetParameterValue(8816);
    Nc_ = GetParameterValue(8817);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, methods 9812 and 9815.
void OM_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double a = ellipsoid.a;
    const double e = ellipsoid.e;
    const double e2 = ellipsoid.e2;
    const std::string& name = Definition().conversionName;
    if (!(kC_ > 0.0)) {
        SetError(name + "\n\nScale factor on initial line must be above 0");
        return;
    }
    if (std::fabs(phiC_) >= App::Pi / 2.0) {
        SetError(name + "\n\nLatitude of projection centre must lie between the poles");
        return;
    }
    const double sinPhiC = std::sin(phiC_);
    const double cosPhiC = std::cos(phiC_);
    const double oneMinusE2Sin2 = 1.0 - e2 * sinPhiC * sinPhiC;
    B_ = std::sqrt(1.0 + e2 * std::pow(cosPhiC, 4) / (1.0 - e2));
    A_ = a * B_ * kC_ * std::sqrt(1.0 - e2) / oneMinusE2Sin2;
    const double t0 = std::exp(-IsometricLatitude(phiC_, e));
    const double D = B_ * std::sqrt(1.0 - e2) / (cosPhiC * std::sqrt(oneMinusE2Sin2));
    const double D2 = D * D >= 1.0 ? D * D : 1.0;
    const double F = D + std::sqrt(D2 - 1.0) * Sign(phiC_);
    H_ = F * std::pow(t0, B_);
    const double G = (F - 1.0 / F) / 2.0;
    // D is 1 or more; a hair below 1 is rounding at an equatorial centre.
    constexpr double RoundingAllowance = 1e-12;
    const double sinGamma0 = std::sin(alphaC_) / D;
    if (!(std::fabs(sinGamma0) <= 1.0 + RoundingAllowance)) {
        SetError(name + "\n\nAzimuth of initial line is not possible at the projection centre");
        return;
    }
    gamma0_ = std::asin(std::clamp(sinGamma0, -1.0, 1.0));
    lambda0_ = lambdaC_ - NaturalOriginAngle(G, D, phiC_, alphaC_, gamma0_) / B_;
    // 90° as the dataset gives it is π/2 only to rounding; both forms agree there.
    constexpr double RightAngleTolerance = 1e-12;
    if (std::fabs(std::fabs(alphaC_) - App::Pi / 2.0) <= RightAngleTolerance)
        uc_ = A_ * (lambdaC_ - lambda0_);
    else
        uc_ = (A_ / B_) * std::atan(std::sqrt(D2 - 1.0) / std::cos(alphaC_)) * Sign(phiC_);
    gammaR_ = gammaC_;
    E0_ = GetVariant() == VariantB ? Ec_ : FE_;
    N0_ = GetVariant() == VariantB ? Nc_ : FN_;
    series_ = ConformalLatitudeSeries(e2);
    CheckConstants({B_, A_, H_, gamma0_, lambda0_, uc_});
}

bool OM_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    const double deltaLambda = ReduceLongitudeOnce(lon - lambda0_);
    const double cosBDeltaLambda = std::cos(B_ * deltaLambda);
    const double V = std::sin(B_ * deltaLambda);
    const bool pole = std::fabs(lat) == App::Pi / 2.0;
    double u = 0.0;
    double v = 0.0;
    double Q = 0.0;
    double S = 0.0;
    double T = 0.0;
    double U = 0.0;
    if (pole) {
        u = A_ * lat / B_;
        v = PoleV(lat);
    } else {
        // t = exp(−ψ), so Q = H/t^B = H·exp(B·ψ).
        Q = H_ * std::exp(B_ * NearPoleIsometricLatitude(lat, GetEllipsoid().e));
        S = (Q - 1.0 / Q) / 2.0;
        T = (Q + 1.0 / Q) / 2.0;
        U = (-V * std::cos(gamma0_) + S * std::sin(gamma0_)) / T;
        v = std::fabs(U) == 1.0 ? 0.0 : A_ * std::log((1.0 - U) / (1.0 + U)) / (2.0 * B_);
        // The two-argument arctangent keeps u continuous where cos(B·Δλ)
        // changes sign. The quotient alone jumps by A·π/B there, and for an
        // initial line at 90° (Switzerland) that is the centre meridian itself;
        // special cases for an azimuth of exactly 90° missed 90° read with
        // rounding, and u = A·B·Δλ at cos(B·Δλ) = 0 was kilometres out.
        u = A_ * std::atan2(S * std::cos(gamma0_) + V * std::sin(gamma0_), cosBDeltaLambda) / B_;
    }

    const double us = GetVariant() == VariantB ? u - std::fabs(uc_) * Sign(phiC_) : u;
    E = v * std::cos(gammaR_) + us * std::sin(gammaR_) + E0_;
    N = us * std::cos(gammaR_) - v * std::sin(gammaR_) + N0_;

    if (wantFactors) {
        if (pole) {
            scale = PoleScale(lat);
            convergence = PoleConvergence(lat, deltaLambda);
        } else {
            scale = PointScale(lat, T, U);
            convergence = Convergence(Q, S, V, U, cosBDeltaLambda);
        }
    }
    return true;
}

// k = A·cos(B·u/A)·√(1 − e²·sin²φ) / (a·cosφ·cos(B·Δλ)) in the form that
// keeps its sign and needs no case where cos(B·Δλ) is 0: cos(B·u/A)/cos(B·Δλ)
// is 1/(T·√(1 − U²)) wherever the former is defined.
double OM_Projection::PointScale(double phi, double T, double U) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double sinPhi = std::sin(phi);
    return A_ * std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi) /
           (ellipsoid.a * std::cos(phi) * T * std::sqrt(1.0 - U * U));
}

// The direction of the meridian from the derivatives of v and u with respect
// to latitude; their common factor ∂Q/∂t·∂t/∂φ cancels in the quotient.
double OM_Projection::Convergence(double Q, double S, double V, double U, double cosBDeltaLambda) const
{
    const double sinGamma0 = std::sin(gamma0_);
    const double cosGamma0 = std::cos(gamma0_);
    const double vU = A_ / (B_ * (U * U - 1.0));
    const double UQ = (4.0 * Q * sinGamma0 + 2.0 * V * cosGamma0 * (Q * Q - 1.0)) / std::pow(Q * Q + 1.0, 2);
    const double X = S * cosGamma0 + V * sinGamma0;
    const double c = cosBDeltaLambda;
    const double uS = A_ * cosGamma0 * c / (B_ * (c * c + X * X));
    const double SQ = Q == 0.0 ? 0.5 : 0.5 + 0.5 / (Q * Q);
    const double vPhi = vU * UQ;
    const double uPhi = uS * SQ;
    const double EPhi = std::cos(gammaR_) * vPhi + std::sin(gammaR_) * uPhi;
    const double NPhi = std::cos(gammaR_) * uPhi - std::sin(gammaR_) * vPhi;
    // The two-argument arctangent: where the meridian runs southwards on the
    // grid (more than a quarter turn along the centre line) the quotient alone
    // gave the convergence a half turn wrong.
    return std::atan2(EPhi, NPhi);
}

// At a pole S/T tends to ±1, so U tends to ±sin γ0.
double OM_Projection::PoleV(double phi) const
{
    const double U = (phi > 0.0 ? 1.0 : -1.0) * std::sin(gamma0_);
    return std::fabs(U) == 1.0 ? 0.0 : A_ * std::log((1.0 - U) / (1.0 + U)) / (2.0 * B_);
}

// T·cosφ grows like δ^(1−B) towards a pole (δ its angular distance), so the
// scale tends to 0 whenever B exceeds 1; with B = 1 it has a finite limit.
double OM_Projection::PoleScale(double phi) const
{
    if (B_ != 1.0)
        return 0.0;
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double e = ellipsoid.e;
    const double g = std::pow((1.0 - e) / (1.0 + e), e / 2.0);
    const double TcosPhi = phi > 0.0 ? H_ * g : g / H_;
    return A_ * std::sqrt(1.0 - ellipsoid.e2) / (ellipsoid.a * TcosPhi * std::cos(gamma0_));
}

// The limit of the general convergence: vφ/uφ tends to ∓tan(B·Δλ) at the north and south pole.
double OM_Projection::PoleConvergence(double phi, double deltaLambda) const
{
    const double r = (phi > 0.0 ? -1.0 : 1.0) * std::tan(B_ * deltaLambda);
    return std::atan((std::cos(gammaR_) * r + std::sin(gammaR_)) / (std::cos(gammaR_) - std::sin(gammaR_) * r));
}

bool OM_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double Ep = E - E0_;
    const double Np = N - N0_;
    const double vp = Ep * std::cos(gammaR_) - Np * std::sin(gammaR_);
    double up = Ep * std::sin(gammaR_) + Np * std::cos(gammaR_);
    if (GetVariant() == VariantB)
        up += std::fabs(uc_) * Sign(phiC_);
    const double Qp = std::exp(-B_ * vp / A_);
    const double Sp = (Qp - 1.0 / Qp) / 2.0;
    const double Tp = (Qp + 1.0 / Qp) / 2.0;
    const double Vp = std::sin(B_ * up / A_);
    const double Up = (Vp * std::cos(gamma0_) + Sp * std::sin(gamma0_)) / Tp;
    if (!(std::fabs(Up) <= 1.0))
        return false;
    if (std::fabs(Up) == 1.0) {
        lat = Up * App::Pi / 2.0;
        lon = lambda0_;
        return true;
    }
    const double tp = std::pow(H_ / std::sqrt((1.0 + Up) / (1.0 - Up)), 1.0 / B_);
    const double chi = App::Pi / 2.0 - 2.0 * std::atan(tp);
    lat = series_.Latitude(chi);
    lon = ReduceLongitudeOnce(
        lambda0_ - Utils::SafeAtan2(Sp * std::cos(gamma0_) - Vp * std::sin(gamma0_), std::cos(B_ * up / A_)) / B_);
    return true;
}

bool OM_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

// Grid points in metres like every other projection; older releases took them in axis units here.
bool OM_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
