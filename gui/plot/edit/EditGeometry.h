#pragma once
// Small plane-geometry steps the plot editor's picks and edits share.

#include "app/GeometryUtils.h"

#include <cmath>
#include <cstddef>

namespace Domain::EditGeometry {

inline bool IsFinitePoint(double E, double N) { return std::isfinite(E) && std::isfinite(N); }

inline double SquaredDistance(double E1, double N1, double E2, double N2)
{
    const double dE = E2 - E1;
    const double dN = N2 - N1;
    return dE * dE + dN * dN;
}

inline bool InRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// Lays a probe through the cursor across the segment from-to, perpendicular to
// the bearing (radians from grid north), 10,000,000 grid units to each side.
// True when it crosses the segment strictly inside (no end touched); the
// distance from the cursor to the crossing comes back.
bool ProbeCrossingDistance(double E, double N, double bearing, const poly_node_struct& from,
                           const poly_node_struct& to, double& distance);

}  // namespace Domain::EditGeometry
