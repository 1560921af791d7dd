#pragma once
// A polygon with its edges filed by place, so that a segment or a point is tested against the
// few edges near it instead of every edge: a grid of cells over the polygon's extent for
// segments, horizontal bands for points. The answers are those of Utils::SegmentCrossesPolygon
// and Utils::PointInPolygon on the same nodes, to the bit: the same edges are tried in the same
// way, only edges that cannot give anything but '0' are left out, and edges whose crossing of a
// point's rays is sure whatever the rounding are counted without being tried. Those routines'
// tolerances (a flat triangle of twice-area 0.5, a parameter rounded to 6 decimals, numerators
// snapped to zero) reach past an edge's ends, so a segment's search area is widened by the most
// they can reach (SegmentIntersectionReach); a small polygon, or a segment too short to bound
// the reach, has every edge tried. Built once, then read-only: any number of threads may ask.
// The nodes are read where they lie: the list must outlive the index and keep its nodes.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/GeometryUtils.h"

namespace Utils {

// What tells a list of nodes given new nodes or moved: its size, place, first, middle and last.
class NodesSnapshot {
public:
    explicit NodesSnapshot(const NodeVec& nodes);
    bool Matches(const NodeVec& nodes) const;

private:
    std::size_t size;
    const poly_node_struct* place;
    poly_node_struct first, middle, last;
};

class PolygonEdgeIndex {
public:
    PolygonEdgeIndex();
    // Without indexEdges every edge is tried, as for a small polygon (for the tests that compare).
    explicit PolygonEdgeIndex(const NodeVec& polygon, bool indexEdges = true);
    PolygonEdgeIndex(NodeVec&&, bool = true) = delete;

    // As SegmentCrossesPolygon(a, b, p, nodes): 2, 1 or 0. p is scratch.
    int SegmentCrosses(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p) const;
    // As PointInPolygon(q, nodes): 'v', 'e', 'i' or 'o'.
    char PointIn(const poly_node_struct& q) const;

    const NodeVec& Nodes() const { return nodes; }
    // Widens the box e0..e1, n0..n1 to take in every node, as std::min and std::max folding
    // the nodes into it would (coordinates that are not a number left out).
    void TakeInNodes(double& e0, double& e1, double& n0, double& n1) const;

private:
    // Every edge is tried when there are fewer.
    static constexpr std::size_t LeastIndexedNodes = 24;
    // Nodes whose N bounds a band of points: every this many in order of N, at first.
    static constexpr std::size_t NodesPerBand = 16;
    // Of which every this many are sorted to find them.
    static constexpr std::size_t SampleStep = 4;
    // Taller bands when the edges would be filed more often than this many times each.
    static constexpr std::size_t MostBandEntriesPerEdge = 16;
    // From this many nodes the cells are filed on a thread of their own while the bands are.
    static constexpr std::size_t LeastNodesFiledApart = 4096;

    // The edges in the cells within the tests' reach of segment a-b that may meet it.
    void CollectSegmentEdges(const poly_node_struct& a, const poly_node_struct& b, double reachE, double reachN,
                             std::vector<std::int32_t>& found) const;
    // An edge's ends, c then d, as E and N.
    using EdgeEnds = std::array<double, 4>;
    struct SegmentBounds {
        EdgeEnds a;  // the segment's ends
        double lowE, highE, lowN, highN, spanE, spanN;
        double largestE, slack;
    };
    SegmentBounds BoundsOf(const poly_node_struct& a, const poly_node_struct& b) const;
    // True when NodeSegmentIntersection of the segment and the edge can only answer '0'.
    static bool SurelyMisses(const SegmentBounds& segment, const EdgeEnds& edge);
    int TryEdge(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p, std::int32_t edge) const;
    // The cells' reach of each edge, with the extent widened by the most of them.
    std::vector<double> PlaceCells();
    // False when the edges would be filed too often.
    bool FileCells(const std::vector<double>& pads);
    // The edges by the E of their western ends (then by number), as the bands file them.
    std::vector<std::int32_t> EdgesByLowE() const;
    void BuildBands(const std::function<std::vector<std::int32_t>()>& edgesByLowE);

    const NodeVec& nodes;
    bool indexed = false;  // false: every edge is tried
    double minE = 0.0, maxE = 0.0, minN = 0.0, maxN = 0.0;
    double nodeMinE = HUGE_VAL, nodeMaxE = -HUGE_VAL, nodeMinN = HUGE_VAL, nodeMaxN = -HUGE_VAL;

    // Cells: columns along E, rows along N; edge i runs from node i to node i + 1 (closing).
    int columns = 1, rows = 1;
    double cellWidth = 1.0, cellHeight = 1.0;
    std::vector<std::int32_t> cellStart;  // columns * rows + 1 offsets into cellEdges
    std::vector<std::int32_t> cellEdges;
    std::vector<EdgeEnds> cellEnds;  // the ends of each entry's edge
    // Edges of about no length, tried for every segment, and edges of a hair's width along E,
    // tried for every segment of constant E (SegmentIntersectionReach).
    std::vector<std::int32_t> shortEdges;
    std::vector<std::int32_t> hairEdges;

    // Bands along N for points, bounded at every few nodes' N in order of N, so that few edges
    // end in a band; edge i here runs from node i - 1 to node i, as PointInPolygon walks. An edge
    // whose ends lie below a band's floor and above its ceiling by the snap or more (a spanning
    // edge) straddles both rays of every point of the band: if both its ends lie east of the
    // point by the snap or more it crosses the east ray alone, both west the west ray alone, so
    // such edges are counted by binary search and only the rest are tried.
    std::size_t BandOf(double n) const;
    // BandOf of a few values at once.
    static constexpr std::size_t SearchLanes = 8;
    std::array<std::size_t, SearchLanes> BandsOf(const std::array<double, SearchLanes>& values) const;
    std::vector<double> bandBounds;       // floors of the bands, then the last one's ceiling
    std::vector<std::int32_t> bandStart;  // into bandEdges: the edges reaching a band, not spanning it
    std::vector<std::int32_t> bandEdges;
    std::vector<double> edgeLowE, edgeHighE;  // per edge: the E of its western and eastern ends
    std::vector<std::int32_t> spanStart;      // into spanByLowE
    std::vector<std::int32_t> spanByLowE;     // a band's spanning edges by edgeLowE
    std::vector<double> spanWidth;         // per band: the most a spanning edge runs along E
};

}  // namespace Utils
