/*
 * Evaluates isometric latitude in closed form; with e = 0 only the first term remains.
 */
#include "domain/epsg/operations/NearPoleLatitude.h"

#include <cmath>

namespace Domain::EPSG {

double NearPoleIsometricLatitude(double phi, double e)
{
    return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

}  // namespace Domain::EPSG
