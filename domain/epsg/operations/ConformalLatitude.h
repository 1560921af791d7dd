#pragma once
// Conformal and isometric latitude on an ellipsoid of eccentricity e: the
// pieces the conformal projections share.

namespace Domain::EPSG {

// Isometric latitude ψ = asinh(tan φ) − e·atanh(e·sin φ); exp(−ψ) is the
// guidance note's t(φ) of the Lambert, Mercator and polar stereographic methods.
double IsometricLatitude(double phi, double e);

// tan χ of the conformal latitude χ for tan φ.
double ConformalTangent(double tanPhi, double e);

// tan φ for the tangent of a conformal latitude, by Newton's method.
// False when the iteration does not settle (non-finite input).
bool GeodeticTangentFromConformal(double tanChi, double e, double& tanPhi);

// The closed series from conformal latitude χ to geodetic latitude φ:
// φ = χ + c2·sin 2χ + c4·sin 4χ + c6·sin 6χ + c8·sin 8χ, the coefficients
// polynomials in e² to e⁸.
class ConformalLatitudeSeries {
public:
    ConformalLatitudeSeries() = default;
    explicit ConformalLatitudeSeries(double e2);

    double Latitude(double chi) const;

    double c2 = 0.0;
    double c4 = 0.0;
    double c6 = 0.0;
    double c8 = 0.0;
};

}  // namespace Domain::EPSG
