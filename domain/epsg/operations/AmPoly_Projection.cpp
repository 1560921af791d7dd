#include "domain/epsg/operations/AmPoly_Projection.h"

#include <cmath>

#include "app/AppTypes.h"
#include "app/MathUtils.h"

namespace Domain::EPSG {

AmPoly_Projection::AmPoly_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(4);
}

void AmPoly_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// Snyder, USGS Professional Paper 1395, eqs. 3-21, 18-1 to 18-25.
void AmPoly_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    a_ = ellipsoid.a;
    e2_ = ellipsoid.e2;
    const double e4 = e2_ * e2_;
    const double e6 = e4 * e2_;
    m0_ = 1.0 - e2_ / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    m2_ = 3.0 * e2_ / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0;
    m4_ = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    m6_ = 35.0 * e6 / 3072.0;
    M0_ = M(phi0_);
    CheckConstants({m0_, m2_, m4_, m6_, M0_});
}

double AmPoly_Projection::M(double phi) const
{
    return a_ * (m0_ * phi - m2_ * std::sin(2.0 * phi) + m4_ * std::sin(4.0 * phi) - m6_ * std::sin(6.0 * phi));
}

double AmPoly_Projection::MPrime(double phi) const
{
    return m0_ - 2.0 * m2_ * std::cos(2.0 * phi) + 4.0 * m4_ * std::cos(4.0 * phi) - 6.0 * m6_ * std::cos(6.0 * phi);
}

bool AmPoly_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                     double& convergence, double& scale) const
{
    // Reduced first: Δλ·sinφ is not periodic, so a longitude written a turn
    // away would otherwise land elsewhere.
    const double dLambda = ReduceLongitudeOnce(lon - lambda0_);
    if (lat == 0.0) {
        E = FE_ + a_ * dLambda;
        N = FN_ - M0_;
        if (wantFactors) {
            scale = (dLambda * dLambda / 2.0 + MPrime(lat)) / (1.0 - e2_);
            convergence = 0.0;
        }
        return true;
    }
    const double sinPhi = std::sin(lat);
    const double cosPhi = std::cos(lat);
    const double sin2 = sinPhi * sinPhi;
    const double nu = a_ / std::sqrt(1.0 - e2_ * sin2);
    const double cotPhi = Utils::Cot(lat);
    const double Ebar = dLambda * sinPhi;
    // 1 − cos Ē as 2·sin²(Ē/2): near the equator Ē is so small that 1 − cos Ē
    // rounds to 0 while ν·cot φ is huge, and the northing lost millimetres
    // (15 mm at 30° from the central meridian).
    const double sinHalf = std::sin(Ebar / 2.0);
    const double oneMinusCosEbar = 2.0 * sinHalf * sinHalf;
    E = FE_ + nu * cotPhi * std::sin(Ebar);
    N = FN_ + M(lat) - M0_ + nu * cotPhi * oneMinusCosEbar;
    if (!wantFactors)
        return true;

    // The scale along the meridian; along the parallel it is 1.
    // sec²φ − cos Ē written as tan²φ + (1 − cos Ē), which does not cancel near the equator.
    const double tanPhi = std::tan(lat);
    const double D = std::atan((Ebar - std::sin(Ebar)) /
                               (tanPhi * tanPhi + oneMinusCosEbar - e2_ * sin2 / (1.0 - e2_ * sin2)));
    scale = (1.0 - e2_ + 2.0 * (1.0 - e2_ * sin2) * sinHalf * sinHalf / (tanPhi * tanPhi)) /
            ((1.0 - e2_) * std::cos(D));

    // The meridian's direction from ∂E/∂φ and ∂N/∂φ.
    constexpr double Negligible = 1e-10;
    if (std::fabs(dLambda) < Negligible || std::fabs(lat) < Negligible || oneMinusCosEbar < Negligible) {
        convergence = 0.0;
        return true;
    }
    const double nuPrime = a_ * e2_ * sinPhi * cosPhi / std::pow(1.0 - e2_ * sin2, 1.5);
    const double q = (1.0 / sin2) / cotPhi;
    const double xPhi = nu * cotPhi * std::sin(Ebar) * (nuPrime / nu - q + dLambda * cosPhi * Utils::Cot(Ebar));
    const double yPhi = a_ * MPrime(lat) + nu * cotPhi * oneMinusCosEbar *
                                               (nuPrime / nu - q + std::sin(Ebar) * dLambda * cosPhi / oneMinusCosEbar);
    // Past the fold of the parallels the meridian runs southwards on the grid,
    // which the arctangent of the quotient alone turned a half turn.
    convergence = std::atan2(xPhi, yPhi);
    return true;
}

bool AmPoly_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double x = E - FE_;
    const double y = N - FN_;
    if (y == -M0_) {
        lat = 0.0;
        lon = ReduceLongitudeOnce(x / a_ + lambda0_);
        return true;
    }
    const double A = (y + M0_) / a_;
    const double B = A * A + x * x / (a_ * a_);

    // Newton's method on latitude. It converges quadratically, so the corrected
    // value is kept: the value before the last correction may still be off by
    // that correction (up to centimetres at a loose tolerance).
    constexpr double LatitudeTolerance = 1e-12;
    constexpr int MaxIterations = 30;
    double phi = A;
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        const double sinPhi = std::sin(phi);
        const double C = std::sqrt(1.0 - e2_ * sinPhi * sinPhi) * std::tan(phi);
        const double Ma = M(phi) / a_;
        const double MPrimeN = MPrime(phi);
        const double sin2Phi = std::sin(2.0 * phi);
        const double next =
            phi - (A * (C * Ma + 1.0) - Ma - 0.5 * (Ma * Ma + B) * C) /
                      (e2_ * sin2Phi * (Ma * Ma + B - 2.0 * A * Ma) * C / 4.0 + (A - Ma) * (C * MPrimeN - 2.0 / sin2Phi) -
                       MPrimeN);
        if (!std::isfinite(next))
            return false;
        const bool settled = std::fabs(next - phi) <= LatitudeTolerance;
        phi = next;
        if (settled)
            break;
        if (iteration == MaxIterations - 1)
            return false;
    }
    const double sinPhi = std::sin(phi);
    const double C = std::sqrt(1.0 - e2_ * sinPhi * sinPhi) * std::tan(phi);
    const double sinArgument = x * C / a_;
    // Beyond ±1 the grid point lies outside the projection's image.
    if (!(std::fabs(sinArgument) <= 1.0) || sinPhi == 0.0)
        return false;
    // sin Ē alone cannot tell Ē from π − Ē: where the parallel's arc turns
    // past a quarter circle (cos Ē = 1 − (ΔN + M0 − M(φ))·C/a below 0) the
    // arcsine returned a point on the other side of the fold.
    const double cosEbar = 1.0 - (y + M0_ - M(phi)) * C / a_;
    const double Ebar =
        cosEbar >= 0.0 ? std::asin(sinArgument) : std::copysign(App::Pi, sinArgument) - std::asin(sinArgument);
    lat = phi;
    lon = ReduceLongitudeOnce(Ebar / sinPhi + lambda0_);
    return true;
}

bool AmPoly_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool AmPoly_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
