#pragma once
// The polygons of an ocean-bottom node survey: the node boundary (the receiver
// polygon, a ring through the outer nodes) and the source polygon (that ring
// offset outward, its convex corners filled with arcs). Rings are open: the
// first node is not repeated at the end.

#include "app/GeometryUtils.h"

#include <string>

namespace Domain {

struct PreplotPolygon;

// Walks clockwise round the nodes from the easternmost one, each step at most
// maxDistance long. False, with the reason in message (none for an empty node
// list), when no ring closes; the boundary then keeps the nodes walked so far.
bool ComputeNodeBoundary(PreplotPolygon& boundary, const NodeVec& nodes, double maxDistance, std::string& message);
// Replaces source by the ring offset by radius, with arc points every
// angularStep degrees (at least 1) round the corners. Always true.
bool ComputeSourcePolygon(PreplotPolygon& source, const NodeVec& ring, double radius, double angularStep);

}  // namespace Domain
