/*
 * Converts between geographic coordinates and a Mercator grid on the ellipsoid. Both variants are
 * reduced to one equatorial scale, K_, after which the conversions no longer depend on the
 * variant. Easting is linear in longitude and northing in isometric latitude; the inverse recovers
 * the conformal latitude first and turns it into the geographic one by a series. Parameters must
 * be loaded and the constants computed before any conversion.
 */
#include "domain/epsg/operations/Mercator_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

Mercator_Projection::Mercator_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    if (definition.methodCode == 9805) {
        SetVariant(VariantB);
        SetRequiredParameterCount(4);
    } else {
        SetVariant(VariantA);
        SetRequiredParameterCount(5);
    }
}

void Mercator_Projection::LoadParameters()
{
    if (GetVariant() == VariantA) {
        k0_ = GetParameterValue(8805);
        // The formulas here do not use this latitude: northings count from the equator whatever
        // its value.
        phi0_ = GetParameterValue(8801);
    } else {
        phi1_ = GetParameterValue(8823);
    }
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, methods 9804 and 9805.
void Mercator_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    if (GetVariant() == VariantA) {
        // Written as a negation so that NaN is rejected along with zero and negative values.
        if (!(k0_ > 0.0)) {
            SetError(Definition().conversionName + "\n\nScale factor at natural origin must be above 0");
            return;
        }
        K_ = k0_;
    } else {
        if (std::fabs(phi1_) >= App::Pi / 2.0) {
            SetError(Definition().conversionName + "\n\nThe standard parallel must lie between the poles");
            return;
        }
        const double sinPhi1 = std::sin(std::fabs(phi1_));
        // The standard parallel's radius divided by a, which makes the point scale 1 on that
        // parallel. On a sphere at 60°, K_ is 0.5 and PointScale(60°) is 0.5 / 0.5 = 1.
        K_ = std::cos(std::fabs(phi1_)) / std::sqrt(1.0 - ellipsoid.e2 * sinPhi1 * sinPhi1);
    }
    series_ = ConformalLatitudeSeries(ellipsoid.e2);
    CheckConstants({K_});
}

double Mercator_Projection::PointScale(double phi) const
{
    const double sinPhi = std::sin(phi);
    return K_ * std::sqrt(1.0 - GetEllipsoid().e2 * sinPhi * sinPhi) / std::cos(phi);
}

bool Mercator_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                       double& convergence, double& scale) const
{
    // The poles lie at infinity; tan(π/2) as a double would give a finite northing.
    constexpr double PoleDistance = 1e-10;  // radians
    if (std::fabs(lat) > App::Pi / 2.0 - PoleDistance)
        return false;
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double aK = ellipsoid.a * K_;
    // Reduced, so that a CRS used across the antimeridian (λ0 = 150°E over the
    // Pacific) does not put points east of 180° a whole circumference west.
    E = FE_ + aK * ReduceLongitudeOnce(lon - lambda0_);
    N = FN_ + aK * IsometricLatitude(lat, ellipsoid.e);
    if (wantFactors) {
        convergence = 0.0;
        scale = PointScale(lat);
    }
    return true;
}

bool Mercator_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double aK = GetEllipsoid().a * K_;
    // Inverts the northing: N = FN gives t = 1, atan(t) = π/4 and so χ = 0, the equator. Larger
    // northings shrink t towards 0 and move χ towards the north pole.
    const double t = std::exp((FN_ - N) / aK);
    const double chi = App::Pi / 2.0 - 2.0 * std::atan(t);
    lat = series_.Latitude(chi);
    lon = ReduceLongitudeOnce((E - FE_) / aK + lambda0_);
    return true;
}

bool Mercator_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    // Only the latitude is needed from the inverse, since scale does not vary with longitude and
    // the meridians run parallel to grid north.
    if (!GridToGeogMetres(E, N, lat, lon))
        return false;
    convergence = 0.0;
    scale = PointScale(lat);
    return true;
}

bool Mercator_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return SimpsonLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
