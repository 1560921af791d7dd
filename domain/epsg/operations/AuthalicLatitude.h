#pragma once
// Authalic (equal-area) latitude on an ellipsoid of eccentricity e: the
// pieces the equal-area projections share.

namespace Domain::EPSG {

// q(φ) = (1 − e²)·[sinφ/(1 − e²·sin²φ) − (1/(2e))·ln((1 − e·sinφ)/(1 + e·sinφ))],
// written with atanh so that a sphere (e = 0) gives its limit 2·sinφ.
double AuthalicQ(double phi, double e);

// The closed series from authalic latitude β to geodetic latitude φ:
// φ = β + b2·sin 2β + b4·sin 4β + b6·sin 6β.
class AuthalicLatitudeSeries {
public:
    AuthalicLatitudeSeries() = default;
    explicit AuthalicLatitudeSeries(double e2);

    double Latitude(double beta) const;

    double b2 = 0.0;
    double b4 = 0.0;
    double b6 = 0.0;
};

// The geodetic latitude whose q(φ) is q, qP being q(π/2): the series as the
// start, then Newton's method on q(φ), because the series alone, cut at e⁶,
// leaves a few millimetres at the edges of a continental area. False when
// the iteration does not settle.
bool LatitudeFromAuthalicQ(double q, double qP, double e, const AuthalicLatitudeSeries& series, double& phi);

}  // namespace Domain::EPSG
