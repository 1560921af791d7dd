#pragma once
// Conformal and isometric latitude on an ellipsoid of eccentricity e: the
// pieces the conformal projections share.

#include <cmath>

namespace Domain::EPSG {

// e·atanh(e·x) for |x| ≤ 1. For the eccentricities of real ellipsoids (e² at
// most 0.01) the Taylor series in (e·x)² reaches rounding within seven terms
// and costs less than a logarithm; flatter shapes take the library function.
inline double EccentricAtanh(double e, double x)
{
    const double ex = e * x;
    const double z = ex * ex;
    if (e * e > 0.01)
        return e * std::atanh(ex);
    // The last term kept, z⁶/13, is 5e-17 of the sum at e² = 0.01. Estrin's
    // scheme: short dependency chains matter more here than operation count.
    // Here and below the coefficients are written as products with folded
    // reciprocals: x / 7 would stay a division, twenty cycles on the chain.
    const double z2 = z * z;
    const double sum = (1.0 + z * (1.0 / 3)) +
                       z2 * ((1.0 / 5 + z * (1.0 / 7)) + z2 * ((1.0 / 9 + z * (1.0 / 11)) + z2 * (1.0 / 13)));
    return e * ex * sum;
}

// sin x and cos x of a small x (|x| ≤ 0.01), to rounding: the first terms
// left out, x⁷/5040 and x⁸/40320, stay below 3e-18. Estrin's scheme keeps
// the chain short: these corrections lie on the inverse projections' path.
inline void SmallSinCos(double x, double& sinX, double& cosX)
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    sinX = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120));
    cosX = (1.0 - 0.5 * x2) + x4 * (1.0 / 24 - x2 * (1.0 / 720));
}

// sinh x and cosh x of a small x (|x| ≤ 0.01), to rounding: the first terms
// left out, x⁷/5040 and x⁸/40320, stay below 3e-18.
inline void SmallSinhCosh(double x, double& sinhX, double& coshX)
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    sinhX = x + x * x2 * (1.0 / 6 + x2 * (1.0 / 120));
    coshX = (1.0 + 0.5 * x2) + x4 * (1.0 / 24 + x2 * (1.0 / 720));
}

// Isometric latitude ψ = asinh(tan φ) − e·atanh(e·sin φ); exp(−ψ) is the
// guidance note's t(φ) of the Lambert, Mercator and polar stereographic methods.
double IsometricLatitude(double phi, double e);

// sin φ·cosh x − sinh x with x = e·atanh(e·sin φ): the conformal latitude's
// tangent is this over cos φ.
inline double ConformalNumerator(double sinPhi, double e)
{
    const double x = EccentricAtanh(e, sinPhi);
    if (std::fabs(x) > 0.01)
        return sinPhi * std::cosh(x) - std::sinh(x);
    double sinhX = 0.0;
    double coshX = 0.0;
    SmallSinhCosh(x, sinhX, coshX);
    return sinPhi * coshX - sinhX;
}

// tan χ of the conformal latitude χ for sin φ and cos φ.
double ConformalTangent(double sinPhi, double cosPhi, double e);

// The closed series from conformal latitude χ to geodetic latitude φ in the
// third flattening n (Karney 2011, to n⁶): φ = χ + Σ c_j·sin 2jχ, j = 1…6.
// For the Earth's ellipsoids the terms left out stay below 1e-17 rad; the
// series in e² to e⁸ used before left 2e-12 rad (13 µm).
class ConformalLatitudeSeries {
public:
    ConformalLatitudeSeries() = default;
    explicit ConformalLatitudeSeries(double e2);

    double Latitude(double chi) const;
    // From χ with sin 2χ and cos 2χ already known.
    double Latitude(double chi, double sin2Chi, double cos2Chi) const;
    // φ − χ from sin 2χ and cos 2χ.
    double Correction(double sin2Chi, double cos2Chi) const;

    double c[6] = {};  // c_1 … c_6
};

// Inline: the inverses call these once a point.
inline double ConformalLatitudeSeries::Latitude(double chi, double s2, double k2) const
{
    return chi + Correction(s2, k2);
}

inline double ConformalLatitudeSeries::Correction(double s2, double k2) const
{
    // sin 2jχ by the multiple-angle recurrences, in three levels of products.
    const double s4 = 2.0 * s2 * k2;
    const double k4 = (k2 - s2) * (k2 + s2);
    const double s6 = s4 * k2 + k4 * s2;
    const double k6 = k4 * k2 - s4 * s2;
    const double s8 = 2.0 * s4 * k4;
    const double s10 = s6 * k4 + k6 * s4;
    const double s12 = 2.0 * s6 * k6;
    return (c[0] * s2 + c[1] * s4) + (c[2] * s6 + c[3] * s8) + (c[4] * s10 + c[5] * s12);
}

}  // namespace Domain::EPSG
