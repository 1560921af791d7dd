/*
 * Turns a semi-major axis, paired with either an inverse flattening or a semi-minor axis, into the
 * full set of derived ellipsoid constants. Both entry points check their own second argument and
 * reduce it to a flattening. One shared routine then checks the axis and the flattening and fills
 * the shape.
 */
#include "domain/epsg/operations/EllipsoidShape.h"

#include <cmath>

namespace Domain::EPSG {

namespace {

bool Finish(double a, double f, EllipsoidShape& shape, std::string& errorText)
{
    if (!std::isfinite(a) || a <= 0.0) {
        errorText = "Ellipsoid semi-major axis must be a positive number of metres";
        return false;
    }
    if (!std::isfinite(f) || f < 0.0 || f >= 1.0) {
        errorText = "Ellipsoid flattening must lie between 0 and 1";
        return false;
    }
    // The constants are built in a local and assigned at the end, after the checks, so a rejected
    // ellipsoid leaves the caller's shape untouched.
    EllipsoidShape s;
    s.a = a;
    s.f = f;
    s.inverseFlattening = f == 0.0 ? 0.0 : 1.0 / f;
    s.b = a * (1.0 - f);
    s.e2 = f * (2.0 - f);
    s.e = std::sqrt(s.e2);
    s.ep2 = s.e2 / (1.0 - s.e2);
    s.n = f / (2.0 - f);
    const double root = std::sqrt(1.0 - s.e2);
    s.e1 = (1.0 - root) / (1.0 + root);
    shape = s;
    return true;
}

}  // namespace

bool EllipsoidShape::FromInverseFlattening(double a, double inverseFlattening, EllipsoidShape& shape,
                                           std::string& errorText)
{
    if (!std::isfinite(inverseFlattening) || (inverseFlattening != 0.0 && inverseFlattening <= 1.0)) {
        errorText = "Ellipsoid inverse flattening must be above 1, or 0 for a sphere";
        return false;
    }
    const double f = inverseFlattening == 0.0 ? 0.0 : 1.0 / inverseFlattening;
    return Finish(a, f, shape, errorText);
}

bool EllipsoidShape::FromAxes(double a, double b, EllipsoidShape& shape, std::string& errorText)
{
    if (!std::isfinite(b) || b <= 0.0 || b > a) {
        errorText = "Ellipsoid semi-minor axis must be positive and not above the semi-major axis";
        return false;
    }
    if (!Finish(a, (a - b) / a, shape, errorText))
        return false;
    // Puts back the given b, because a·(1 − (a − b)/a) can differ from it in the last digits.
    shape.b = b;
    return true;
}

}  // namespace Domain::EPSG
