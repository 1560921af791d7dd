#include "domain/epsg/operations/AuthalicLatitude.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Domain::EPSG {

double AuthalicQ(double phi, double e)
{
    const double e2 = e * e;
    const double sinPhi = std::sin(phi);
    const double atanhTerm = e == 0.0 ? sinPhi : std::atanh(e * sinPhi) / e;
    return (1.0 - e2) * (sinPhi / (1.0 - e2 * sinPhi * sinPhi) + atanhTerm);
}

// EPSG Guidance Note 7-2, methods 9820 and 9822.
AuthalicLatitudeSeries::AuthalicLatitudeSeries(double e2)
{
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    b2 = e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0;
    b4 = 23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0;
    b6 = 761.0 * e6 / 45360.0;
}

double AuthalicLatitudeSeries::Latitude(double beta) const
{
    return beta + b2 * std::sin(2.0 * beta) + b4 * std::sin(4.0 * beta) + b6 * std::sin(6.0 * beta);
}

bool LatitudeFromAuthalicQ(double q, double qP, double e, const AuthalicLatitudeSeries& series, double& phi)
{
    const double sinBeta = std::clamp(q / qP, -1.0, 1.0);
    double latitude = series.Latitude(std::asin(sinBeta));
    // Within this cosine of a pole dq/dφ vanishes and the series is already exact.
    constexpr double PoleCosine = 1e-9;
    constexpr double LatitudeTolerance = 1e-13;
    // Near a pole q changes with cos φ, so a residual at the rounding of q
    // still moves the latitude by more than LatitudeTolerance and the steps
    // never settle (11 m from the pole no point inverted): a latitude whose q
    // is q to within a few units of rounding is as good as q can give.
    const double QTolerance = 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(qP);
    constexpr int MaxIterations = 10;
    const double e2 = e * e;
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        const double cosPhi = std::cos(latitude);
        if (cosPhi < PoleCosine) {
            phi = latitude;
            return true;
        }
        const double residual = q - AuthalicQ(latitude, e);
        if (std::fabs(residual) <= QTolerance && iteration > 0) {
            phi = latitude;
            return true;
        }
        const double sinPhi = std::sin(latitude);
        const double w = 1.0 - e2 * sinPhi * sinPhi;
        // Snyder, USGS Professional Paper 1395, eq. 3-16: dq/dφ = 2·(1 − e²)·cosφ / (1 − e²·sin²φ)².
        const double step = residual * w * w / (2.0 * (1.0 - e2) * cosPhi);
        latitude += step;
        if (!std::isfinite(latitude))
            return false;
        if (std::fabs(step) <= LatitudeTolerance) {
            phi = latitude;
            return true;
        }
    }
    return false;
}

}  // namespace Domain::EPSG
