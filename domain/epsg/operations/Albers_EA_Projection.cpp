#include "domain/epsg/operations/Albers_EA_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

Albers_EA_Projection::Albers_EA_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(6);
}

void Albers_EA_Projection::LoadParameters()
{
    phiF_ = GetParameterValue(8821);
    lambdaF_ = GetParameterValue(8822);
    phi1_ = GetParameterValue(8823);
    phi2_ = GetParameterValue(8824);
    EF_ = GetParameterValue(8826);
    NF_ = GetParameterValue(8827);
}

// EPSG Guidance Note 7-2, method 9822; q(φ) is the guidance note's α.
void Albers_EA_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double e = ellipsoid.e;
    const double e2 = ellipsoid.e2;
    const std::string& name = Definition().conversionName;
    if (std::fabs(phi1_) > App::Pi / 2.0 || std::fabs(phi2_) > App::Pi / 2.0 || std::fabs(phiF_) > App::Pi / 2.0) {
        SetError(name + "\n\nLatitudes must lie between the poles");
        return;
    }
    const double alphaF = AuthalicQ(phiF_, e);
    const double alpha1 = AuthalicQ(phi1_, e);
    const double alpha2 = AuthalicQ(phi2_, e);
    const double m1 = ParallelRadius(phi1_, e2);
    const double m2 = ParallelRadius(phi2_, e2);
    // One standard parallel (φ1 = φ2) is the tangent cone, the limit of the quotient.
    n_ = phi1_ == phi2_ ? std::sin(phi1_) : (m1 * m1 - m2 * m2) / (alpha2 - alpha1);
    if (n_ == 0.0) {
        SetError(name + "\n\nStandard parallels symmetric about the equator do not define a cone");
        return;
    }
    C_ = m1 * m1 + n_ * alpha1;
    rhoF_ = ellipsoid.a * std::sqrt(C_ - n_ * alphaF) / n_;
    qP_ = AuthalicQ(App::Pi / 2.0, e);
    series_ = AuthalicLatitudeSeries(e2);
    CheckConstants({n_, C_, rhoF_, qP_});
}

bool Albers_EA_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                        double& convergence, double& scale) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double alpha = AuthalicQ(lat, ellipsoid.e);
    const double radicand = C_ - n_ * alpha;
    // Negative only for a cone that does not reach this latitude.
    if (radicand < 0.0)
        return false;
    const double rho = ellipsoid.a * std::sqrt(radicand) / n_;
    // Reduced first: n is not 1, so a longitude written a turn away would
    // otherwise land on another meridian.
    const double theta = n_ * ReduceLongitudeOnce(lon - lambdaF_);
    E = EF_ + rho * std::sin(theta);
    N = NF_ + rhoF_ - rho * std::cos(theta);
    if (wantFactors) {
        // The meridians run straight to the apex, turned by θ from grid north.
        convergence = -theta;
        // Along the parallel; along the meridian it is the reciprocal.
        scale = std::sqrt(radicand) / ParallelRadius(lat, ellipsoid.e2);
    }
    return true;
}

bool Albers_EA_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double x = E - EF_;
    const double y = N - NF_;
    // The guidance note's two-argument form, signs reversed for a cone opening
    // southwards; the plain quotient would fold |θ| beyond a quarter turn back.
    const double sign = n_ < 0.0 ? -1.0 : 1.0;
    const double thetaPrime = std::atan2(sign * x, sign * (rhoF_ - y));
    const double rhoPrime = std::hypot(x, rhoF_ - y);
    const double alphaPrime = (C_ - rhoPrime * rhoPrime * n_ * n_ / (ellipsoid.a * ellipsoid.a)) / n_;
    // A hair beyond ±1 is rounding at a pole; more is a point beyond the pole.
    constexpr double RoundingAllowance = 1e-12;
    if (!(std::fabs(alphaPrime / qP_) <= 1.0 + RoundingAllowance))
        return false;
    if (!LatitudeFromAuthalicQ(alphaPrime, qP_, ellipsoid.e, series_, lat))
        return false;
    lon = ReduceLongitudeOnce(lambdaF_ + thetaPrime / n_);
    return true;
}

bool Albers_EA_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool Albers_EA_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
