#include "domain/epsg/operations/ConformalLatitude.h"

#include <cmath>

namespace Domain::EPSG {

double IsometricLatitude(double phi, double e)
{
    // asinh(tan φ) = atanh(sin φ); the sine alone is cheaper, and at a pole
    // gives the infinite value the formula calls for.
    const double sinPhi = std::sin(phi);
    return std::atanh(sinPhi) - EccentricAtanh(e, sinPhi);
}

double ConformalTangent(double sinPhi, double cosPhi, double e)
{
    return ConformalNumerator(sinPhi, e) / cosPhi;
}

ConformalLatitudeSeries::ConformalLatitudeSeries(double e2)
{
    // n = (1 − b/a)/(1 + b/a), written without the cancellation of 1 − b/a.
    const double root = 1.0 + std::sqrt(1.0 - e2);
    const double n = e2 / (root * root);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;
    const double n6 = n5 * n;
    c[0] = 2.0 * n - 2.0 / 3.0 * n2 - 2.0 * n3 + 116.0 / 45.0 * n4 + 26.0 / 45.0 * n5 - 2854.0 / 675.0 * n6;
    c[1] = 7.0 / 3.0 * n2 - 8.0 / 5.0 * n3 - 227.0 / 45.0 * n4 + 2704.0 / 315.0 * n5 + 2323.0 / 945.0 * n6;
    c[2] = 56.0 / 15.0 * n3 - 136.0 / 35.0 * n4 - 1262.0 / 105.0 * n5 + 73814.0 / 2835.0 * n6;
    c[3] = 4279.0 / 630.0 * n4 - 332.0 / 35.0 * n5 - 399572.0 / 14175.0 * n6;
    c[4] = 4174.0 / 315.0 * n5 - 144838.0 / 6237.0 * n6;
    c[5] = 601676.0 / 22275.0 * n6;
}

double ConformalLatitudeSeries::Latitude(double chi) const
{
    return Latitude(chi, std::sin(2.0 * chi), std::cos(2.0 * chi));
}

}  // namespace Domain::EPSG
