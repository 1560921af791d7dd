/*
 * Converts between latitude, longitude, height and earth-centred X, Y, Z, solves the direct and
 * inverse geodesic problems by iteration, and supplies a fixed table of polynomial coefficients.
 * The functions share no state: the geodetic ones take the ellipsoid constants ready-made and
 * first reject a semi-major axis of zero or less and non-finite coordinates. Every false return
 * comes before the outputs are written, so the caller's variables then keep their old values.
 */
#include "domain/epsg/operations/Geodetic.h"

#include <cmath>
#include <initializer_list>

#include "app/AppTypes.h"
#include "domain/epsg/operations/EllipsoidShape.h"

namespace Domain::EPSG {

namespace {

bool AllFinite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

}  // namespace

bool GeographicToGeocentric(const EllipsoidShape& ellipsoid, double primeMeridian, double lat, double lon,
                            double h, double& X, double& Y, double& Z)
{
    if (ellipsoid.a <= 0.0 || !AllFinite({lat, lon, h, primeMeridian}))
        return false;
    const double lambdaG = lon + primeMeridian;
    const double sinPhi = std::sin(lat);
    const double cosPhi = std::cos(lat);
    // ν is the radius of curvature in the prime vertical. At the equator it equals a, so latitude
    // 0 at Greenwich gives X = a + h; at the pole (1 − e²)·ν equals b, so Z = b + h.
    const double nu = ellipsoid.a / std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi);
    X = (nu + h) * cosPhi * std::cos(lambdaG);
    Y = (nu + h) * cosPhi * std::sin(lambdaG);
    Z = ((1.0 - ellipsoid.e2) * nu + h) * sinPhi;
    return true;
}

bool GeocentricToGeographic(const EllipsoidShape& ellipsoid, double primeMeridian, double X, double Y, double Z,
                            double& lat, double& lon, double& h)
{
    if (ellipsoid.a <= 0.0 || !AllFinite({X, Y, Z, primeMeridian}))
        return false;
    const double a = ellipsoid.a;
    const double b = ellipsoid.b;
    const double p = std::sqrt(X * X + Y * Y);
    if (p == 0.0) {
        // On the polar axis the longitude is undefined; report 0 and the pole.
        if (Z == 0.0)
            return false;
        lat = Z > 0.0 ? App::Pi / 2.0 : -App::Pi / 2.0;
        // Longitudes are counted from the datum's meridian, so minus its Greenwich longitude is
        // what stands for Greenwich 0 here.
        lon = -primeMeridian;
        h = std::fabs(Z) - b;
        return true;
    }
    // Bowring: θ = atan(Z·a/(b·p)); sin θ and cos θ come from the same ratio.
    const double tanTheta = Z * a / (b * p);
    const double cosTheta = 1.0 / std::sqrt(1.0 + tanTheta * tanTheta);
    const double sinTheta = tanTheta * cosTheta;
    const double numerator = Z + ellipsoid.ep2 * b * sinTheta * sinTheta * sinTheta;
    const double denominator = p - ellipsoid.e2 * a * cosTheta * cosTheta * cosTheta;
    const double hyp = std::sqrt(numerator * numerator + denominator * denominator);
    const double sinPhi = numerator / hyp;
    const double cosPhi = denominator / hyp;
    const double nu = a / std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi);
    // p·cosφ + Z·sinφ − a²/ν holds at every latitude, unlike X/cosφ/cosλ − ν,
    // which divides by zero on the axes.
    const double height = p * cosPhi + Z * sinPhi - a * a / nu;
    const double phi = std::atan2(numerator, denominator);
    // The difference is not wrapped: a Greenwich longitude of −179° with a prime meridian at 2°
    // comes back as −181°.
    const double lambda = std::atan2(Y, X) - primeMeridian;
    if (!AllFinite({phi, lambda, height}))
        return false;
    lat = phi;
    lon = lambda;
    h = height;
    return true;
}

// Vincenty (1975), in the form of the National Geodetic Survey routine DIRCT1.
bool EllipsoidDirect(const EllipsoidShape& ellipsoid, double lat1, double lon1, double distance, double azimuth,
                     double& lat2, double& lon2, double& backAzimuth)
{
    if (ellipsoid.a <= 0.0 || !AllFinite({lat1, lon1, distance, azimuth}))
        return false;
    const double a = ellipsoid.a;
    const double f = ellipsoid.f;
    const double r = 1.0 - f;
    double tu = r * std::sin(lat1) / std::cos(lat1);
    const double sf = std::sin(azimuth);
    const double cf = std::cos(azimuth);
    // Until the loop ends baz holds 2σ1, twice the arc from the equator crossing to the first
    // point, with tan σ1 = tu/cos(azimuth). Only afterwards is it reused for the azimuth at the
    // second point.
    double baz = cf != 0.0 ? 2.0 * std::atan2(tu, cf) : 0.0;
    const double cu = 1.0 / std::sqrt(tu * tu + 1.0);
    const double su = tu * cu;
    // sa is the sine of the azimuth at which the geodesic crosses the equator. It is constant
    // along the line, so it and c2a, its squared cosine, are computed once outside the loop.
    const double sa = cu * sf;
    const double c2a = 1.0 - sa * sa;
    // x becomes the expansion parameter (√(1 + u²) − 1)/(√(1 + u²) + 1) with u² = e′²·c2a, and c
    // and d are the series coefficients built from it. On a sphere x = 0, c = 1 and d = 0, so the
    // arc is simply distance/a and the loop settles in its first pass.
    double x = std::sqrt((1.0 / (r * r) - 1.0) * c2a + 1.0) + 1.0;
    x = (x - 2.0) / x;
    double c = (x * x / 4.0 + 1.0) / (1.0 - x);
    double d = (0.375 * x * x - 1.0) * x;
    tu = distance / (r * a * c);
    double y = tu;

    constexpr double Tolerance = 5e-13;  // radians of arc on the auxiliary sphere
    constexpr int MaxIterations = 100;
    double sy = 0.0;
    double cy = 0.0;
    double cz = 0.0;
    double e = 0.0;
    bool converged = false;
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        sy = std::sin(y);
        cy = std::cos(y);
        cz = std::cos(baz + y);
        e = 2.0 * cz * cz - 1.0;
        // Saved before y is overwritten, since y briefly carries 2e − 1 as a factor of the series
        // before it receives the new arc.
        const double yPrevious = y;
        x = e * cy;
        y = 2.0 * e - 1.0;
        y = (((4.0 * sy * sy - 3.0) * y * cz * d / 6.0 + x) * d / 4.0 - cz) * sy * d + tu;
        if (!std::isfinite(y))
            return false;
        if (std::fabs(y - yPrevious) <= Tolerance) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return false;

    // sy, cy, cz and e still belong to the arc before the last update, which differs from y by no
    // more than the tolerance.
    baz = cu * cy * cf - su * sy;
    const double phi2 = std::atan2(su * cy + cu * sy * cf, r * std::sqrt(sa * sa + baz * baz));
    c = cu * cy - su * sy * cf;
    x = std::atan2(sy * sf, c);
    c = ((-3.0 * c2a + 4.0) * f + 4.0) * c2a * f / 16.0;
    d = ((e * cy * c + cz) * sy * c + y) * sa;
    double lambda2 = lon1 + x - (1.0 - c) * d * f;
    // atan2 gives the onward direction at the second point; adding π turns it round towards the
    // first and puts the result between 0 and 2π.
    const double back = std::atan2(sa, baz) + App::Pi;
    // Brings the longitude back across the date line: a start at 179° and a run of 3° east give
    // 182°, returned as −178°.
    if (lambda2 > App::Pi) {
        lambda2 -= 2.0 * App::Pi;
        if (lambda2 > App::Pi)
            lambda2 -= 2.0 * App::Pi;
    } else if (lambda2 < -App::Pi) {
        lambda2 += 2.0 * App::Pi;
    }
    if (!AllFinite({phi2, lambda2, back}))
        return false;
    lat2 = phi2;
    lon2 = lambda2;
    backAzimuth = back;
    return true;
}

// Vincenty (1975), in the form of the National Geodetic Survey routine INVER1.
bool EllipsoidInverse(const EllipsoidShape& ellipsoid, double lat1, double lon1, double lat2, double lon2,
                      double& distance, double& azimuth, double& backAzimuth)
{
    if (ellipsoid.a <= 0.0 || !AllFinite({lat1, lon1, lat2, lon2}))
        return false;
    const double a = ellipsoid.a;
    const double f = ellipsoid.f;
    const double r = 1.0 - f;
    double tu1 = r * std::sin(lat1) / std::cos(lat1);
    double tu2 = r * std::sin(lat2) / std::cos(lat2);
    const double cu1 = 1.0 / std::sqrt(tu1 * tu1 + 1.0);
    const double su1 = cu1 * tu1;
    const double cu2 = 1.0 / std::sqrt(tu2 * tu2 + 1.0);
    // In terms of the reduced latitudes U1 and U2, s is cos U1·cos U2, baz is cos U1·sin U2 and
    // faz is sin U1·sin U2. They do not depend on the longitude, so the loop only reads them.
    double s = cu1 * cu2;
    const double baz = s * tu2;
    const double faz = baz * tu1;
    double x = lon2 - lon1;

    // Coincident points have no direction, so north is reported with south as its reverse. The
    // comparison is exact, and longitudes a full turn apart do not take this exit.
    if (lat1 == lat2 && x == 0.0) {
        distance = 0.0;
        azimuth = 0.0;
        backAzimuth = App::Pi;
        return true;
    }

    // The longitude on the auxiliary sphere settles to 5e-13 rad within a
    // dozen steps except near the antipode, where it may not settle at all.
    constexpr double Tolerance = 5e-13;
    constexpr int MaxIterations = 200;
    double sx = 0.0;
    double cx = 0.0;
    double sy = 0.0;
    double cy = 0.0;
    double y = 0.0;
    double sa = 0.0;
    double c2a = 0.0;
    double cz = 0.0;
    double e = 0.0;
    double c = 0.0;
    bool converged = false;
    // x starts as the plain longitude difference and is corrected for the flattening in each pass.
    // It enters only through its sine and cosine, so 179° to −179°, a difference of −358°, is
    // treated as 2° east without any wrapping.
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        sx = std::sin(x);
        cx = std::cos(x);
        tu1 = cu2 * sx;
        tu2 = baz - su1 * cu2 * cx;
        sy = std::sqrt(tu1 * tu1 + tu2 * tu2);
        cy = s * cx + faz;
        y = std::atan2(sy, cy);
        // sy is 0 for coincident or exactly opposite points on the auxiliary sphere, where the
        // quotient would be 0/0.
        sa = sy != 0.0 ? s * sx / sy : 0.0;
        c2a = 1.0 - sa * sa;
        cz = 2.0 * faz;
        // For two points on the equator c2a is 0 and the division must be skipped; cz then stays
        // at 2·faz, which is also 0.
        if (c2a > 0.0)
            cz = cy - cz / c2a;
        e = 2.0 * cz * cz - 1.0;
        c = ((-3.0 * c2a + 4.0) * f + 4.0) * c2a * f / 16.0;
        const double xPrevious = x;
        x = (1.0 - c) * ((e * cy * c + cz) * sy * c + y) * sa * f + lon2 - lon1;
        if (!std::isfinite(x))
            return false;
        if (std::fabs(xPrevious - x) <= Tolerance) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return false;

    // The two azimuths have different ranges: forward lies between −π and π, back between 0 and
    // 2π. One degree west along the equator gives −90° forward and 90° back.
    const double forward = std::atan2(tu1, tu2);
    double back = std::atan2(cu1 * sx, baz * cx - su1 * cu2) + App::Pi;
    if (back > 2.0 * App::Pi)
        back -= 2.0 * App::Pi;
    // The same series coefficients as in EllipsoidDirect, used here to turn the arc y into a
    // length. On a sphere they reduce the length to y·a.
    x = std::sqrt((1.0 / (r * r) - 1.0) * c2a + 1.0) + 1.0;
    x = (x - 2.0) / x;
    c = (x * x / 4.0 + 1.0) / (1.0 - x);
    const double d = (0.375 * x * x - 1.0) * x;
    x = e * cy;
    s = 1.0 - 2.0 * e;
    const double length = ((((4.0 * sy * sy - 3.0) * s * cz * d / 6.0 - x) * d / 4.0 + cz) * sy * d + y) * c * a * r;
    if (!AllFinite({forward, back, length}))
        return false;
    distance = length;
    azimuth = forward;
    backAzimuth = back;
    return true;
}

std::array<PolynomialCoefficient, BuiltInPolynomialCoefficientCount> GetBuiltInPolynomialCoefficients(bool reverse)
{
    // The parameter codes do not run on with the position (8723 is followed by 8632), so a code
    // has to be read from its entry, not computed from an index.
    std::array<PolynomialCoefficient, BuiltInPolynomialCoefficientCount> table = {{
        {8623, "A0", -5.56098e-06},    {8716, "Au1v0", -1.55391e-06}, {8717, "Au0v1", -4.0262e-07},
        {8718, "Au2v0", -5.09693e-07}, {8719, "Au1v1", -8.19775e-07}, {8720, "Au0v2", -2.47592e-07},
        {8721, "Au3v0", 1.36682e-07},  {8722, "Au2v1", 1.86198e-07},  {8723, "Au1v2", 1.2335e-07},
        {8632, "Au0v3", 5.68797e-08},  {8633, "Au4v0", -2.32217e-09}, {8634, "Au3v1", -7.69931e-09},
        {8635, "Au2v2", -7.86953e-09}, {8636, "Au1v3", -6.12216e-09}, {8637, "Au0v4", -4.01382e-09},
        {8639, "B0", 1.48944e-05},     {8724, "Bu1v0", 2.68191e-06},  {8725, "Bu0v1", 2.4529e-06},
        {8726, "Bu2v0", 2.944e-07},    {8643, "Bu1v1", 1.5226e-06},   {8644, "Bu0v2", 9.10592e-07},
        {8645, "Bu3v0", -3.68241e-07}, {8646, "Bu2v1", -8.51732e-07}, {8647, "Bu1v2", -5.66713e-07},
        {8648, "Bu0v3", -1.85188e-07}, {8649, "Bu4v0", 2.84312e-08},  {8650, "Bu3v1", 6.84853e-08},
        {8651, "Bu2v2", 5.00828e-08},  {8652, "Bu1v3", 4.15937e-08},  {8653, "Bu0v4", 7.62236e-09},
    }};
    // The table is a local built on each call, so changing the signs, constant terms A0 and B0
    // included, does not carry over to a later call.
    if (reverse)
        for (auto& coefficient : table)
            coefficient.value = -coefficient.value;
    return table;
}

}  // namespace Domain::EPSG
