#pragma once
// The outer boundary of the union of four-sided swath polygons: every corner
// and every point where sides of two swaths meet becomes a vertex of one
// planar graph, whose outside is walked clockwise from the vertex nearest the
// south-west corner, always taking the leftmost turn; vertices on a straight
// line between their neighbours are dropped. Works in any plane coordinates.
//
// One object serves one set of swaths: construct, SetSwaths once, GetOutline.
// Only the connected group of swaths holding the south-west-most vertex is
// outlined.

#include "domain/preplot/compute/PolygonUnionDefinitions.h"

#include <cstdint>
#include <map>
#include <vector>

namespace App {

class PolygonUnion {
public:
    PolygonUnion() = default;

    // Copies the swaths and runs the whole computation.
    void SetSwaths(const std::vector<Swath>& swaths);
    // The outline's corners in walk order (clockwise), the first not repeated;
    // empty without swaths.
    std::vector<coord_struct> GetOutline() const;

private:
    void AddSwathVertices();
    Vertex FindOrAddVertex(const coord_struct& point);
    void BuildEdges();
    void FindSideIntersections(const PolygonSide& side, const std::vector<PolygonSide>& others,
                               std::vector<Intersect>& contacts) const;
    void SplitSide(const PolygonSide& side, std::vector<Intersect>& contacts);
    void AddEdge(std::int32_t a, std::int32_t b);
    std::int32_t FindStartVertex() const;
    double EdgeBearing(const Edge& edge, std::int32_t from) const;
    static double TurnAngle(double heading, double bearing);
    void TraceOutline(std::int32_t start);
    void RemoveCollinearVertices();

    std::vector<Swath> swaths;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
    std::vector<std::int32_t> outline;
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> edgeIndex;
};

}  // namespace App
