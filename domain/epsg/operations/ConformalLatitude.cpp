#include "domain/epsg/operations/ConformalLatitude.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Domain::EPSG {

double IsometricLatitude(double phi, double e)
{
    return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

double ConformalTangent(double tanPhi, double e)
{
    const double secPhi = std::hypot(1.0, tanPhi);
    const double sigma = std::sinh(e * std::atanh(e * tanPhi / secPhi));
    return std::hypot(1.0, sigma) * tanPhi - sigma * secPhi;
}

// Newton's method on τ = tan φ (Karney 2011, "Transverse Mercator with an
// accuracy of a few nanometers", eq. 19-21); it replaces the slower fixed-point
// iteration on the isometric latitude and agrees with it to rounding.
bool GeodeticTangentFromConformal(double tanChi, double e, double& tanPhi)
{
    constexpr int MaxIterations = 8;
    const double tolerance = std::sqrt(std::numeric_limits<double>::epsilon()) / 10.0;
    if (!std::isfinite(tanChi))
        return false;
    const double e2m = 1.0 - e * e;
    double tau = tanChi / e2m;
    const double stepTolerance = tolerance * std::max(1.0, std::fabs(tanChi));
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        const double tauChi = ConformalTangent(tau, e);
        const double step =
            (tanChi - tauChi) * (1.0 + e2m * tau * tau) / (e2m * std::hypot(1.0, tau) * std::hypot(1.0, tauChi));
        tau += step;
        if (!std::isfinite(tau))
            return false;
        if (std::fabs(step) < stepTolerance) {
            tanPhi = tau;
            return true;
        }
    }
    return false;
}

ConformalLatitudeSeries::ConformalLatitudeSeries(double e2)
{
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double e8 = e6 * e2;
    c2 = e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0;
    c4 = 7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0;
    c6 = 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0;
    c8 = 4279.0 * e8 / 161280.0;
}

double ConformalLatitudeSeries::Latitude(double chi) const
{
    // sin 2kχ by the double-angle recurrences, from one sine and cosine.
    const double s2 = std::sin(2.0 * chi);
    const double k2 = std::cos(2.0 * chi);
    const double s4 = 2.0 * s2 * k2;
    const double k4 = 2.0 * k2 * k2 - 1.0;
    const double s6 = s4 * k2 + k4 * s2;
    const double s8 = 2.0 * s4 * k4;
    return chi + c2 * s2 + c4 * s4 + c6 * s6 + c8 * s8;
}

}  // namespace Domain::EPSG
