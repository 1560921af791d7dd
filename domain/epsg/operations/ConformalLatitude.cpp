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
    return Latitude(chi, std::sin(2.0 * chi), std::cos(2.0 * chi));
}

double ConformalLatitudeSeries::Latitude(double chi, double s2, double k2) const
{
    return chi + Correction(s2, k2);
}

double ConformalLatitudeSeries::Correction(double s2, double k2) const
{
    // sin 2kχ by the double-angle recurrences.
    const double s4 = 2.0 * s2 * k2;
    const double k4 = 2.0 * k2 * k2 - 1.0;
    const double s6 = s4 * k2 + k4 * s2;
    const double s8 = 2.0 * s4 * k4;
    return c2 * s2 + c4 * s4 + c6 * s6 + c8 * s8;
}

}  // namespace Domain::EPSG
