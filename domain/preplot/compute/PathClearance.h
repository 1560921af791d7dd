#pragma once
// How far a point can move in one direction and stay clear of a polygon's
// edges, for the sweep that moves the swath front along the sail lines: with
// the edges of a large polygon filed by their distance to the side of the
// direction of travel, a path meets only the edges of its own band.

#include "app/GeometryUtils.h"
#include "app/PolygonEdgeIndex.h"

#include <cstdint>
#include <vector>

namespace Domain {

class PathClearance {
public:
    // (uE, uN): the unit vector of travel.
    PathClearance(const NodeVec& polygon, double uE, double uN);
    PathClearance(NodeVec&&, double, double) = delete;

    // The polygon and direction it was built for, still holding the same nodes.
    bool Serves(const NodeVec& polygon, double uE, double uN) const;

    // How far p can move along the direction staying farther than margin from
    // every edge: 0 when it is that near already or the numbers cannot be
    // trusted (fewer than 3 nodes, non-finite values), infinite when no edge
    // lies ahead.
    double Run(const poly_node_struct& p, double margin) const;

private:
    // Edges of polygons with fewer nodes are all tried.
    static constexpr std::size_t LeastBandedNodes = 64;
    // Each edge is filed in the bands it reaches within this much to its sides;
    // a wider margin tries every edge.
    static constexpr double BandPad = 1.0;

    double Side(const poly_node_struct& p) const;

    const NodeVec& nodes;  // read where they lie: the list outlives this
    Utils::NodesSnapshot snapshot;
    double uE;
    double uN;
    double originE = 0.0;
    double originN = 0.0;
    bool banded = false;
    double firstSide = 0.0;
    double bandWidth = 1.0;
    int bands = 1;
    std::vector<std::int32_t> bandStart;  // bands + 1 offsets into bandEdges
    std::vector<std::int32_t> bandEdges;  // edge i runs from node i - 1 to node i
};

}  // namespace Domain
