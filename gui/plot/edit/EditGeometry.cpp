/*
 * Measures how far a point lies from a segment along a line at right angles to a given bearing, by
 * intersecting a very long probe with that segment.
 */
#include "gui/plot/edit/EditGeometry.h"

namespace Domain::EditGeometry {

namespace {

constexpr double ProbeHalfLength = 10000000.0;
constexpr double HalfPi = 3.141592653589793 / 2.0;

}  // namespace

bool ProbeCrossingDistance(double E, double N, double bearing, const poly_node_struct& from,
                           const poly_node_struct& to, double& distance)
{
    // Bearing 0 turns into pi/2, so sinP is 10,000,000 and cosP about 0: the probe runs east-west
    // through the cursor.
    const double perpendicular = bearing + HalfPi;
    const double sinP = std::sin(perpendicular) * ProbeHalfLength;
    const double cosP = std::cos(perpendicular) * ProbeHalfLength;
    const poly_node_struct probeStart = poly_node_struct::Make(E - sinP, N - cosP);
    const poly_node_struct probeEnd = poly_node_struct::Make(E + sinP, N + cosP);
    poly_node_struct crossing;
    // Without a crossing, distance keeps the caller's value.
    if (Utils::NodeSegmentIntersection(probeStart, probeEnd, from, to, crossing) != '1')
        return false;
    distance = std::sqrt(SquaredDistance(E, N, crossing.E, crossing.N));
    return true;
}

}  // namespace Domain::EditGeometry
