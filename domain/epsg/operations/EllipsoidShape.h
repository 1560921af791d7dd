#pragma once
// The numbers of one ellipsoid that the projections and geodetic functions
// work from, derived once from the defining semi-major axis and inverse
// flattening (or semi-minor axis).

#include <cmath>
#include <string>

namespace Domain::EPSG {

class Ellipsoid;

struct EllipsoidShape {
    // From an ellipsoid record, after computing its constants; false when
    // they cannot be computed.
    static bool FromEntity(Ellipsoid& ellipsoid, EllipsoidShape& shape, std::string& errorText);
    // a in metres, inverse flattening 1/f; 1/f = 0 is a sphere (f = 0).
    static bool FromInverseFlattening(double a, double inverseFlattening, EllipsoidShape& shape,
                                      std::string& errorText);
    // a and b in metres; b = a is a sphere.
    static bool FromAxes(double a, double b, EllipsoidShape& shape, std::string& errorText);

    bool IsSphere() const { return f == 0.0; }

    double a = 0.0;                  // semi-major axis, metres
    double b = 0.0;                  // semi-minor axis, metres
    double f = 0.0;                  // flattening
    double inverseFlattening = 0.0;  // 0 for a sphere
    double e = 0.0;                  // first eccentricity
    double e2 = 0.0;                 // e²
    double ep2 = 0.0;                // second eccentricity squared e′² = e²/(1 − e²)
    double n = 0.0;                  // third flattening f/(2 − f)
    double e1 = 0.0;                 // footpoint constant (1 − √(1 − e²))/(1 + √(1 − e²))
};

// m = cos φ/(1 − e²·sin²φ)^½ of the guidance note: the radius of the parallel
// at φ in units of a.
inline double ParallelRadius(double phi, double e2)
{
    const double sinPhi = std::sin(phi);
    return std::cos(phi) / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
}

}  // namespace Domain::EPSG
