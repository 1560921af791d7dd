#pragma once
// The outer boundary of the union of four-sided swath polygons: every corner
// and every point where sides of two swaths meet becomes a vertex of one
// planar graph, whose outside is walked clockwise from the vertex nearest the
// south-west corner, always taking the leftmost turn; vertices on a straight
// line between their neighbours are dropped. Works in any plane coordinates.
//
// One object serves one set of swaths: construct, SetSwaths once, GetOutline.
// Only the connected group of swaths holding the south-west-most vertex is
// outlined. The sides of each swath are tried only against the swaths near
// them (sorted along the axis across which the swaths lie side by side), and
// vertices are found by their place, so the time grows with the swaths, not
// with their square.

#include "domain/preplot/compute/PolygonUnionDefinitions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace App {

class PolygonUnion {
public:
    PolygonUnion() = default;

    // Copies the swaths and runs the whole computation, asking stop every few
    // thousand steps: false, with no outline, when it said stop.
    bool SetSwaths(const std::vector<Swath>& swaths, const std::function<bool()>& stop = {});
    // The outline's corners in walk order (clockwise), the first not repeated;
    // empty without swaths.
    std::vector<coord_struct> GetOutline() const;
    // Every side against every other swath, as before the swaths were sorted (for the tests
    // that compare the two); before SetSwaths.
    void TryEverySwath(bool on) { tryEverySwath = on; }

private:
    void AddSwathVertices();
    // The id of the vertex at the point, added when there is none.
    std::int32_t FindOrAddVertex(const coord_struct& point);
    bool BuildEdges(const std::function<bool()>& stop);
    // The swaths whose sides may meet the side by SegmentIntersection's tolerances, in order.
    void FindNearSwaths(std::size_t swath, const PolygonSide& side, std::vector<std::int32_t>& near) const;
    void SortSwathsAcross();
    void FindSideIntersections(const PolygonSide& side, const std::array<PolygonSide, 4>& others,
                               std::vector<Intersect>& contacts) const;
    void SplitSide(const PolygonSide& side, std::vector<Intersect>& contacts);
    void AddEdge(std::int32_t a, std::int32_t b);
    std::int32_t FindStartVertex() const;
    double EdgeBearing(const Edge& edge, std::int32_t from) const;
    static double TurnAngle(double heading, double bearing);
    bool TraceOutline(std::int32_t start, const std::function<bool()>& stop);
    void RemoveCollinearVertices();

    std::vector<Swath> swaths;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
    std::vector<std::int32_t> outline;
    // The first vertex of each unit cell by the cell's key, open addressed; the rest of a
    // cell's vertices follow on nextInCell (-1 ends). Vertices too far out for a cell are
    // kept apart.
    class CellTable {
    public:
        std::int32_t Find(std::uint64_t key) const;  // -1 when none
        std::int32_t& Head(std::uint64_t key);       // -1 when new

    private:
        void Grow();
        static std::size_t Spread(std::uint64_t key);
        struct Slot {
            std::uint64_t key = 0;
            std::int32_t head = -1;  // -1: a free slot
        };
        std::vector<Slot> slots;
        std::size_t used = 0;
    };
    CellTable vertexCells;
    std::vector<std::int32_t> nextInCell;
    std::vector<std::int32_t> looseVertices;
    // Each swath's extent over its side vertices, along the sorting axis (lowAcross,
    // highAcross) and the other (lowAlong, highAlong); swath ids by lowAcross.
    bool acrossIsE = true;
    std::vector<double> lowAcross, highAcross, lowAlong, highAlong;
    std::vector<std::int32_t> byLowAcross;
    double widestAcross = 0.0;
    bool tryEverySwath = false;
    // Swaths with sides of about no length, or a hair's width along E (SegmentIntersectionReach).
    std::vector<std::int32_t> shortSideSwaths, hairSideSwaths;
};

}  // namespace App
