#include "app/MathUtils.h"

#include <cmath>

namespace Utils {

double RoundTo(double x, int n)
{
    const double f = std::pow(10.0, static_cast<double>(n));
    const double y = x * f;
    const double lower = std::floor(y);
    const double r = (y - lower) < 0.5 ? lower : std::ceil(y);
    return r / f;
}

double RoundHalfUp(double x)
{
    const double lower = std::floor(x);
    return (x - lower) < 0.5 ? lower : std::ceil(x);
}

double RoundUpToMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double r = std::fmod(x, step);
    if (r > 0.0)
        return x + (step - r);
    if (r < 0.0)
        return x - r;
    return x;
}

double RoundDownToMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double r = std::fmod(x, step);
    if (r > 0.0)
        return x - r;
    if (r < 0.0)
        return x - (step + r);
    return x;
}

double RoundToNearestMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double up = RoundUpToMultiple(x, step);
    const double down = RoundDownToMultiple(x, step);
    return std::fabs(x - up) < std::fabs(x - down) ? up : down;
}

bool NearlyEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

bool NearlyEqual9(double a, double b)
{
    return NearlyEqual(a, b, 1e-9);
}

}  // namespace Utils
