#include "domain/preplot/compute/PolygonUnion.h"

#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Two vertices closer than this in both E and N are never joined.
constexpr double MinimumEdgeExtent = 0.001;

}  // namespace

Swath::Swath(const coord_struct& c1, const coord_struct& c2, const coord_struct& c3, const coord_struct& c4)
    : corners{c1, c2, c3, c4}
{
}

void Swath::BuildSides()
{
    sides.clear();
    for (int corner = 0; corner < 4; ++corner)
        sides.push_back({cornerVertex[corner], cornerVertex[(corner + 1) % 4]});
}

void PolygonUnion::SetSwaths(const std::vector<Swath>& newSwaths)
{
    swaths = newSwaths;
    AddSwathVertices();
    BuildEdges();
    const std::int32_t start = FindStartVertex();
    if (start < 0)
        return;
    TraceOutline(start);
    RemoveCollinearVertices();
}

std::vector<coord_struct> PolygonUnion::GetOutline() const
{
    std::vector<coord_struct> points;
    points.reserve(outline.size());
    for (std::int32_t id : outline)
        points.push_back(vertices[id].coord);
    return points;
}

void PolygonUnion::AddSwathVertices()
{
    for (Swath& swath : swaths) {
        for (int corner = 0; corner < static_cast<int>(swath.corners.size()) && corner < 4; ++corner)
            swath.cornerVertex[corner] = FindOrAddVertex(swath.corners[corner]).id;
        swath.BuildSides();
    }
}

Vertex PolygonUnion::FindOrAddVertex(const coord_struct& point)
{
    std::int32_t found = -1;
    for (const Vertex& vertex : vertices) {
        if (coord_struct::Equals(vertex.coord, point))
            found = vertex.id;
    }
    if (found >= 0)
        return vertices[found];
    vertices.emplace_back(static_cast<std::int32_t>(vertices.size()), point);
    return vertices.back();
}

void PolygonUnion::BuildEdges()
{
    for (std::size_t i = 0; i < swaths.size(); ++i) {
        for (const PolygonSide& side : swaths[i].sides) {
            std::vector<Intersect> contacts;
            for (std::size_t k = 0; k < swaths.size(); ++k) {
                if (k != i)
                    FindSideIntersections(side, swaths[k].sides, contacts);
            }
            SplitSide(side, contacts);
        }
    }
}

void PolygonUnion::FindSideIntersections(const PolygonSide& side, const std::vector<PolygonSide>& others,
                                         std::vector<Intersect>& contacts) const
{
    const coord_struct& a = vertices[side.vertexA].coord;
    const coord_struct& b = vertices[side.vertexB].coord;
    for (const PolygonSide& other : others) {
        if ((other.vertexA == side.vertexA && other.vertexB == side.vertexB) ||
            (other.vertexA == side.vertexB && other.vertexB == side.vertexA))
            continue;
        coord_struct point;
        const char code = Utils::SegmentIntersection(a, b, vertices[other.vertexA].coord,
                                                     vertices[other.vertexB].coord, point);
        if (code == '0')
            continue;
        Intersect contact;
        contact.point = point;
        contact.distance = std::sqrt((point.E - a.E) * (point.E - a.E) + (point.N - a.N) * (point.N - a.N));
        contacts.push_back(contact);
    }
}

void PolygonUnion::SplitSide(const PolygonSide& side, std::vector<Intersect>& contacts)
{
    if (contacts.empty()) {
        AddEdge(side.vertexA, side.vertexB);
        return;
    }
    std::stable_sort(contacts.begin(), contacts.end(), IntersectCloser);
    std::int32_t previous = -1;
    for (const Intersect& contact : contacts) {
        const std::int32_t vertex = FindOrAddVertex(contact.point).id;
        if (previous < 0)
            AddEdge(side.vertexA, vertex);
        else if (vertex != previous)
            AddEdge(previous, vertex);
        previous = vertex;
    }
    AddEdge(previous, side.vertexB);
}

void PolygonUnion::AddEdge(std::int32_t a, std::int32_t b)
{
    if (a == b)
        return;
    auto recorded = [this](std::int32_t from, std::int32_t to) {
        auto row = edgeIndex.find(from);
        return row != edgeIndex.end() && row->second.count(to) > 0;
    };
    if (recorded(a, b) || recorded(b, a))
        return;
    const coord_struct& pa = vertices[a].coord;
    const coord_struct& pb = vertices[b].coord;
    if (Utils::NearlyEqual(pa.E, pb.E, MinimumEdgeExtent) && Utils::NearlyEqual(pa.N, pb.N, MinimumEdgeExtent))
        return;
    Edge edge;
    edge.id = static_cast<std::int32_t>(edges.size());
    edge.vertexA = a;
    edge.vertexB = b;
    edges.push_back(edge);
    vertices[a].edgeIds.push_back(edge.id);
    vertices[b].edgeIds.push_back(edge.id);
    edgeIndex[a][b] = edge.id;
}

std::int32_t PolygonUnion::FindStartVertex() const
{
    if (vertices.empty())
        return -1;
    Utils::CoordSeriesStats stats;
    for (const Vertex& vertex : vertices)
        stats.AddCoord(vertex.coord);
    const double minE = stats.GetMinE();
    const double minN = stats.GetMinN();
    std::int32_t best = -1;
    double bestDistance = 0.0;
    for (const Vertex& vertex : vertices) {
        const double distance = std::sqrt((vertex.coord.E - minE) * (vertex.coord.E - minE) +
                                          (vertex.coord.N - minN) * (vertex.coord.N - minN));
        if (best < 0 || distance < bestDistance) {
            best = vertex.id;
            bestDistance = distance;
        }
    }
    return best;
}

double PolygonUnion::EdgeBearing(const Edge& edge, std::int32_t from) const
{
    const std::int32_t to = edge.vertexA == from ? edge.vertexB : edge.vertexA;
    double bearing = Utils::SafeAtan2(vertices[to].coord.E - vertices[from].coord.E,
                                      vertices[to].coord.N - vertices[from].coord.N) *
                     DegreesPerRadian;
    if (bearing < 0)
        bearing += 360.0;
    return bearing;
}

double PolygonUnion::TurnAngle(double heading, double bearing)
{
    double turn = bearing - heading;
    if (turn < 0)
        turn += 360.0;
    return turn;
}

void PolygonUnion::TraceOutline(std::int32_t start)
{
    std::int32_t current = start;
    double heading = 270.0;
    const std::size_t edgeCount = edges.size();
    std::size_t steps = 0;
    do {
        std::int32_t chosen = -1;
        double bestTurn = 0.0;
        for (std::int32_t id : vertices[current].edgeIds) {
            if (edges[id].used)
                continue;
            const double turn = TurnAngle(heading, EdgeBearing(edges[id], current));
            if (chosen < 0 || turn < bestTurn) {
                chosen = id;
                bestTurn = turn;
            }
        }
        ++steps;
        if (chosen < 0)
            break;
        outline.push_back(current);
        Edge& edge = edges[chosen];
        edge.used = true;
        current = edge.vertexA == current ? edge.vertexB : edge.vertexA;
        heading = EdgeBearing(edge, current);
    } while (steps < edgeCount);
}

void PolygonUnion::RemoveCollinearVertices()
{
    const std::size_t n = outline.size();
    auto collinear = [this](std::int32_t a, std::int32_t b, std::int32_t c) {
        return Utils::IsCollinear(vertices[a].coord, vertices[b].coord, vertices[c].coord);
    };
    if (n < 3)
        return;
    if (n == 3) {
        if (collinear(outline[0], outline[1], outline[2]))
            outline = {outline[0], outline[2]};
        return;
    }
    std::vector<std::int32_t> kept;
    std::size_t anchor = 0;
    std::size_t middle = 1;
    std::size_t next = 2;
    if (collinear(outline[n - 1], outline[0], outline[1])) {
        anchor = 1;
        middle = 2;
        next = 3;
    }
    for (; next <= n - 1; ++next) {
        if (collinear(outline[anchor], outline[middle], outline[next])) {
            middle = next;
        } else {
            kept.push_back(outline[anchor]);
            anchor = middle;
            middle = next;
        }
    }
    kept.push_back(outline[anchor]);
    if (!collinear(outline[anchor], outline[n - 1], outline[0]))
        kept.push_back(outline[n - 1]);
    outline = std::move(kept);
}

}  // namespace App
