#include "domain/epsg/operations/Lambert_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

Lambert_Projection::Lambert_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    if (definition.methodCode == 9802) {
        SetVariant(VariantSP2);
        SetRequiredParameterCount(6);
    } else {
        SetVariant(VariantSP1);
        SetRequiredParameterCount(5);
    }
}

std::string Lambert_Projection::GetName() const
{
    return "Lambert Conic Conformal Projection " + GetVariantLabel(GetVariant());
}

void Lambert_Projection::LoadParameters()
{
    if (GetVariant() == VariantSP1) {
        phi0_ = GetParameterValue(8801);
        lambda0_ = GetParameterValue(8802);
        k0_ = GetParameterValue(8805);
        FE_ = GetParameterValue(8806);
        FN_ = GetParameterValue(8807);
    } else {
        phi1_ = GetParameterValue(8823);
        phi2_ = GetParameterValue(8824);
        phiF_ = GetParameterValue(8821);
        lambdaF_ = GetParameterValue(8822);
        EF_ = GetParameterValue(8826);
        NF_ = GetParameterValue(8827);
    }
}

// EPSG Guidance Note 7-2, methods 9801 and 9802; t(φ) = exp(−ψ), ψ the isometric latitude.
void Lambert_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double a = ellipsoid.a;
    const double e = ellipsoid.e;
    const double e2 = ellipsoid.e2;
    const std::string& name = Definition().conversionName;
    if (GetVariant() == VariantSP1) {
        if (phi0_ == 0.0 || std::fabs(phi0_) >= App::Pi / 2.0) {
            SetError(name + "\n\nLatitude of natural origin must lie between the equator and a pole");
            return;
        }
        if (!(k0_ > 0.0)) {
            SetError(name + "\n\nScale factor at natural origin must be above 0");
            return;
        }
        n_ = std::sin(phi0_);
        const double t0n = std::exp(-n_ * IsometricLatitude(phi0_, e));
        F_ = ParallelRadius(phi0_, e2) * k0_ / (n_ * t0n);
        r0_ = a * F_ * t0n;
        E0_ = FE_;
        N0_ = FN_;
        phiOrigin_ = phi0_;
        lambdaOrigin_ = lambda0_;
    } else {
        if (std::fabs(phi1_) >= App::Pi / 2.0 || std::fabs(phi2_) >= App::Pi / 2.0 ||
            std::fabs(phiF_) > App::Pi / 2.0) {
            SetError(name + "\n\nStandard parallels must lie between the poles");
            return;
        }
        k0_ = 1.0;
        if (phi1_ == phi2_) {
            // One standard parallel given twice: the tangent cone, which the
            // two-parallel formula leaves as 0/0.
            n_ = std::sin(phi1_);
        } else {
            n_ = (std::log(ParallelRadius(phi1_, e2)) - std::log(ParallelRadius(phi2_, e2))) /
                 (IsometricLatitude(phi2_, e) - IsometricLatitude(phi1_, e));
        }
        if (n_ == 0.0 || !std::isfinite(n_)) {
            SetError(name + "\n\nStandard parallels symmetric about the equator do not define a cone");
            return;
        }
        F_ = ParallelRadius(phi1_, e2) / (n_ * std::exp(-n_ * IsometricLatitude(phi1_, e)));
        r0_ = a * F_ * std::exp(-n_ * IsometricLatitude(phiF_, e));
        E0_ = EF_;
        N0_ = NF_;
        phiOrigin_ = phiF_;
        lambdaOrigin_ = lambdaF_;
    }
    s_ = n_ < 0.0 ? -1.0 : 1.0;
    series_ = ConformalLatitudeSeries(e2);
    CheckConstants({n_, F_, r0_});
}

bool Lambert_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                      double& convergence, double& scale) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double r = ellipsoid.a * F_ * std::exp(-n_ * IsometricLatitude(lat, ellipsoid.e));
    const double deltaLambda = ReduceLongitudeOnce(lon - lambdaOrigin_);
    const double theta = n_ * deltaLambda;
    E = E0_ + r * std::sin(theta);
    N = N0_ + r0_ - r * std::cos(theta);
    if (wantFactors) {
        scale = r * n_ / (ellipsoid.a * ParallelRadius(lat, ellipsoid.e2));
        convergence = -theta;
    }
    return true;
}

bool Lambert_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double dE = E - E0_;
    const double dN = N - N0_;
    const double rPrime = s_ * std::hypot(dE, r0_ - dN);
    if (rPrime == 0.0) {
        // The apex of the cone is the pole.
        lat = s_ * App::Pi / 2.0;
        lon = lambdaOrigin_;
        return true;
    }
    const double tPrime = std::pow(rPrime / (ellipsoid.a * F_), 1.0 / n_);
    const double chi = App::Pi / 2.0 - 2.0 * std::atan(tPrime);
    lat = series_.Latitude(chi);
    // The two-argument arctangent with both arguments turned by the sign of n:
    // the same as the plain arctangent of the quotient wherever r0 − ΔN has the
    // sign of n, and right also where the cone is turned more than a quarter
    // turn (|n·Δλ| > π/2), where the quotient alone put points a half turn wrong.
    const double thetaPrime = std::atan2(s_ * dE, s_ * (r0_ - dN));
    lon = ReduceLongitudeOnce(thetaPrime / n_ + lambdaOrigin_);
    return true;
}

bool Lambert_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

// The older approximation from the northings alone ignored k0 and the eastings;
// the point scale factor is integrated along the line instead.
bool Lambert_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return SimpsonLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
