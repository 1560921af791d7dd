/*
 * Merges four-cornered swaths into one outline polygon. Corners become shared vertices, each side
 * is cut where it meets sides of other swaths, and the pieces become edges of a graph linked by
 * index. A walk over that graph from the low-E, low-N corner gives the outline, and vertices on
 * straight runs are then dropped. SetSwaths runs these steps in order, since each reads what the
 * one before left in the members, and GetOutline gives the result. Hashed unit cells and sorted
 * bounding boxes only narrow the search for equal vertices and nearby swaths.
 */
#include "domain/preplot/compute/PolygonUnion.h"

#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/PeriodicStop.h"
#include "app/SeriesStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace App {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Two vertices closer than this in both E and N are never joined.
constexpr double MinimumEdgeExtent = 0.001;
// Vertices are filed by unit cell; equal ones (coord_struct::Equals) share a cell or touch.
constexpr double FarthestFiledCoordinate = 1e15;

// The unit cells of E and N from low to high that may hold a vertex equal to the point
// (coord_struct::Equals: within 1e-10 in both); false when it is too far out for a cell.
struct CellSpan {
    std::int64_t lowColumn, highColumn, lowRow, highRow;
};

bool VertexCells(const coord_struct& point, CellSpan& span)
{
    // Negating the less-than also turns NaN away. Within the limit the floors below fit a 64-bit
    // integer, so the casts are defined.
    if (!(std::fabs(point.E) < FarthestFiledCoordinate && std::fabs(point.N) < FarthestFiledCoordinate))
        return false;
    constexpr double reach = 1e-9;  // beyond Equals' tolerance and its rounding
    span.lowColumn = static_cast<std::int64_t>(std::floor(point.E - reach));
    span.highColumn = static_cast<std::int64_t>(std::floor(point.E + reach));
    span.lowRow = static_cast<std::int64_t>(std::floor(point.N - reach));
    span.highRow = static_cast<std::int64_t>(std::floor(point.N + reach));
    return true;
}

// The casts to unsigned make negative cells and the overflowing product wrap round instead of
// being undefined.
std::uint64_t VertexCellKey(std::int64_t column, std::int64_t row)
{
    // Two cells of one key only share a list; the vertices are compared anyway.
    return static_cast<std::uint64_t>(column) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(row);
}

}  // namespace

Swath::Swath(const coord_struct& c1, const coord_struct& c2, const coord_struct& c3, const coord_struct& c4)
    : corners{c1, c2, c3, c4}
{
}

// Needs cornerVertex filled in first. Side k runs from corner k to the next, and the last returns
// to corner 0, so the corners must be given in order round the swath.
void Swath::BuildSides()
{
    for (int corner = 0; corner < 4; ++corner)
        sides[corner] = {cornerVertex[corner], cornerVertex[(corner + 1) % 4]};
}

// False means stop answered true, and no outline is to be used. True with an empty outline is
// possible, as when there are no swaths and so no vertices.
bool PolygonUnion::SetSwaths(const std::vector<Swath>& newSwaths, const std::function<bool()>& stop)
{
    swaths = newSwaths;
    AddSwathVertices();
    if (!BuildEdges(stop))
        return false;
    const std::int32_t start = FindStartVertex();
    if (start < 0)
        return true;
    // A stopped trace leaves part of a ring behind; it is cleared so that GetOutline cannot pass
    // it off as a whole one.
    if (!TraceOutline(start, stop)) {
        outline.clear();
        return false;
    }
    RemoveCollinearVertices();
    return true;
}

// The points come in the order of the walk. The ring is open: the start is not repeated at the end
// when the walk closes on it.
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
        // Corners that coincide, in one swath or several, get the same vertex id.
        // FindSideIntersections and AddEdge rely on this, as they tell shared sides by ids and not
        // by coordinates.
        for (int corner = 0; corner < static_cast<int>(swath.corners.size()) && corner < 4; ++corner)
            swath.cornerVertex[corner] = FindOrAddVertex(swath.corners[corner]);
        swath.BuildSides();
    }
}

// Looks through the loose vertices and the chains of the cells about the point, and adds a vertex
// only when none is equal. The id is the index into vertices and nextInCell, so both lists must
// grow together. Adding may move the vertices in memory: hold no reference to one across this
// call.
std::int32_t PolygonUnion::FindOrAddVertex(const coord_struct& point)
{
    // The last vertex added that equals the point, as a walk over all of them would find.
    std::int32_t found = -1;
    const auto matchFrom = [&](std::int32_t id) {
        // nextInCell links the vertices of a chain by id, and a negative id ends it. The whole
        // chain is walked because the highest matching id is wanted, whichever cell it is in.
        for (; id >= 0; id = nextInCell[id])
            if (id > found && coord_struct::Equals(vertices[id].coord, point))
                found = id;
    };
    for (const std::int32_t id : looseVertices)
        if (id > found && coord_struct::Equals(vertices[id].coord, point))
            found = id;
    CellSpan span{};
    const bool filed = VertexCells(point, span);
    if (filed) {
        for (std::int64_t c = span.lowColumn; c <= span.highColumn; ++c)
            for (std::int64_t r = span.lowRow; r <= span.highRow; ++r)
                matchFrom(vertexCells.Find(VertexCellKey(c, r)));
    }
    if (found >= 0)
        return found;
    const auto id = static_cast<std::int32_t>(vertices.size());
    vertices.emplace_back(id, point);
    nextInCell.push_back(-1);
    if (filed) {
        const auto column = static_cast<std::int64_t>(std::floor(point.E));
        const auto row = static_cast<std::int64_t>(std::floor(point.N));
        // Head may have just made this slot, and it counts as empty until a head of 0 or more is
        // written. The id must be stored at once, before another call can move the slots.
        std::int32_t& head = vertexCells.Head(VertexCellKey(column, row));
        nextInCell[id] = head;
        head = id;
    } else {
        looseVertices.push_back(id);
    }
    return id;
}

// Open addressing: a key lies in the slot Spread gives or in one after it, going round at the end.
// The search ends at an empty slot, which exists because Head keeps the table at most half full.
std::int32_t PolygonUnion::CellTable::Find(std::uint64_t key) const
{
    if (slots.empty())
        return -1;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = Spread(key) & mask;; slot = (slot + 1) & mask) {
        if (slots[slot].head < 0)
            return -1;
        if (slots[slot].key == key)
            return slots[slot].head;
    }
}

std::int32_t& PolygonUnion::CellTable::Head(std::uint64_t key)
{
    // Grows before the slot is looked for, so the reference returned points into the new table.
    // With 64 slots, 32 keys fit; a call made with 32 in use finds 66 > 64 and grows to 128.
    if (2 * (used + 1) > slots.size())
        Grow();
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = Spread(key) & mask;
    for (; slots[slot].head >= 0 && slots[slot].key != key; slot = (slot + 1) & mask) {
    }
    if (slots[slot].head < 0) {
        slots[slot].key = key;
        ++used;
    }
    return slots[slot].head;
}

void PolygonUnion::CellTable::Grow()
{
    std::vector<Slot> old = std::move(slots);
    // The size starts at 64 and doubles, so it stays a power of two, as masking with size - 1
    // needs. Every entry is placed afresh because its slot depends on the mask.
    const std::size_t size = std::max<std::size_t>(64, 2 * old.size());
    slots.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (const Slot& entry : old) {
        if (entry.head < 0)
            continue;
        std::size_t slot = Spread(entry.key) & mask;
        for (; slots[slot].head >= 0; slot = (slot + 1) & mask) {
        }
        slots[slot] = entry;
    }
}

// The mask keeps only the low bits, so the high bits of the key are folded down into them;
// otherwise keys differing only high up would crowd the same slots.
std::size_t PolygonUnion::CellTable::Spread(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

// Prepares what FindNearSwaths reads: each swath's bounding box, the order by low edge across the
// chosen axis, the widest extent and the lists of swaths with very short or nearly north-south
// sides. It uses the sides, so the swath vertices must be added first.
void PolygonUnion::SortSwathsAcross()
{
    const std::size_t count = swaths.size();
    std::vector<double> lowE(count), highE(count), lowN(count), highN(count);
    bool anyNotFinite = false;
    double sumE = 0.0, sumN = 0.0;
    double minE = std::numeric_limits<double>::infinity(), maxE = -minE, minN = minE, maxN = -minE;
    for (std::size_t k = 0; k < count; ++k) {
        lowE[k] = lowN[k] = std::numeric_limits<double>::infinity();
        highE[k] = highN[k] = -lowE[k];
        for (const std::int32_t corner : swaths[k].cornerVertex) {
            const coord_struct& point = vertices[corner].coord;
            if (!std::isfinite(point.E) || !std::isfinite(point.N))
                anyNotFinite = true;
            // min and max pass over a NaN here and keep the earlier value, so the box alone would
            // not show it; anyNotFinite records it instead.
            lowE[k] = std::min(lowE[k], point.E);
            highE[k] = std::max(highE[k], point.E);
            lowN[k] = std::min(lowN[k], point.N);
            highN[k] = std::max(highN[k], point.N);
        }
        sumE += highE[k] - lowE[k];
        sumN += highN[k] - lowN[k];
        minE = std::min(minE, lowE[k]);
        maxE = std::max(maxE, highE[k]);
        minN = std::min(minN, lowN[k]);
        maxN = std::max(maxN, highN[k]);
        for (const PolygonSide& side : swaths[k].sides) {
            const coord_struct& a = vertices[side.vertexA].coord;
            const coord_struct& b = vertices[side.vertexB].coord;
            // A swath may be listed more than once, one time for each such side; FindNearSwaths
            // removes the repeats.
            if (std::hypot(b.E - a.E, b.N - a.N) < Utils::ShortestReachedEdge)
                shortSideSwaths.push_back(static_cast<std::int32_t>(k));
            else if (a.E != b.E && std::fabs(b.E - a.E) < Utils::HairWidth)
                hairSideSwaths.push_back(static_cast<std::int32_t>(k));
        }
    }
    // Across the axis on which a point lies in the fewest swaths (side by side sail lines).
    acrossIsE = sumE * (maxN - minN) <= sumN * (maxE - minE);
    lowAcross = acrossIsE ? lowE : lowN;
    highAcross = acrossIsE ? highE : highN;
    lowAlong = acrossIsE ? lowN : lowE;
    highAlong = acrossIsE ? highN : highE;
    byLowAcross.resize(count);
    widestAcross = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        byLowAcross[k] = static_cast<std::int32_t>(k);
        // A swath of no finite extent is near every side.
        const double width = highAcross[k] - lowAcross[k];
        widestAcross = std::max(widestAcross, std::isfinite(width) ? width : std::numeric_limits<double>::infinity());
    }
    // Sides through points not finite meet others in ways no place bounds: all are tried.
    if (anyNotFinite)
        widestAcross = std::numeric_limits<double>::infinity();
    std::sort(byLowAcross.begin(), byLowAcross.end(),
              [this](std::int32_t x, std::int32_t y) { return lowAcross[x] < lowAcross[y]; });
}

// Fills near with the swaths whose sides may meet this side, in ascending order, without repeats
// and without the swath itself. When the reach cannot be bounded, all the others are listed.
void PolygonUnion::FindNearSwaths(std::size_t swath, const PolygonSide& side, std::vector<std::int32_t>& near) const
{
    near.clear();
    const coord_struct& a = vertices[side.vertexA].coord;
    const coord_struct& b = vertices[side.vertexB].coord;
    double reachE = 0.0;
    double reachN = 0.0;
    if (tryEverySwath || !Utils::SegmentIntersectionReach(a.E, a.N, b.E, b.N, reachE, reachN) ||
        !std::isfinite(widestAcross)) {
        for (std::size_t k = 0; k < swaths.size(); ++k)
            if (k != swath)
                near.push_back(static_cast<std::int32_t>(k));
        return;
    }
    // The stretch from 2a - b to b, widened by the reach.
    const double fromE = 2 * a.E - b.E;
    // With a.E = 10 and b.E = 30 the stretch in E runs from -10 to 30, so it goes as far behind a
    // as the side goes ahead.
    const double fromN = 2 * a.N - b.N;
    const double lowE = std::min(fromE, b.E) - reachE;
    const double highE = std::max(fromE, b.E) + reachE;
    const double lowN = std::min(fromN, b.N) - reachN;
    const double highN = std::max(fromN, b.N) + reachN;
    const double low = acrossIsE ? lowE : lowN;
    const double high = acrossIsE ? highE : highN;
    const double lowOther = acrossIsE ? lowN : lowE;
    const double highOther = acrossIsE ? highN : highE;
    // No swath is wider than widestAcross, so one that starts before low - widestAcross ends
    // before low. With low = 500 and a widest of 100, the search can start at swaths from 400 on.
    auto k = std::lower_bound(byLowAcross.begin(), byLowAcross.end(), low - widestAcross,
                              [this](std::int32_t id, double value) { return lowAcross[id] < value; });
    for (; k != byLowAcross.end() && lowAcross[*k] <= high; ++k) {
        if (highAcross[*k] >= low && highAlong[*k] >= lowOther && lowAlong[*k] <= highOther)
            near.push_back(*k);
    }
    near.insert(near.end(), shortSideSwaths.begin(), shortSideSwaths.end());
    if (a.E == b.E)
        near.insert(near.end(), hairSideSwaths.begin(), hairSideSwaths.end());
    // Ascending order matters: contacts at equal distance keep the order in which they were found,
    // so the result is the same as when every swath is tried.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    near.erase(std::remove(near.begin(), near.end(), static_cast<std::int32_t>(swath)), near.end());
}

// Each pair of near swaths is met from both sides, and each turn cuts only the side in hand. The
// two cuts join up because FindOrAddVertex gives equal crossing points one vertex.
bool PolygonUnion::BuildEdges(const std::function<bool()>& stop)
{
    SortSwathsAcross();
    PeriodicStop periodic(stop);
    std::vector<std::int32_t> near;
    std::vector<Intersect> contacts;
    for (std::size_t i = 0; i < swaths.size(); ++i) {
        for (const PolygonSide& side : swaths[i].sides) {
            // A stop here leaves the edges incomplete, so the caller must not trace them.
            if (periodic.Step())
                return false;
            contacts.clear();
            // Sides of swaths out of reach meet nothing: only the near ones are tried, in order.
            FindNearSwaths(i, side, near);
            for (const std::int32_t k : near)
                FindSideIntersections(side, swaths[k].sides, contacts);
            SplitSide(side, contacts);
        }
    }
    return true;
}

// Only collects contacts and adds no vertex, so the references to a and b stay valid throughout;
// SplitSide adds the vertices afterwards.
void PolygonUnion::FindSideIntersections(const PolygonSide& side, const std::array<PolygonSide, 4>& others,
                                         std::vector<Intersect>& contacts) const
{
    const coord_struct& a = vertices[side.vertexA].coord;
    const coord_struct& b = vertices[side.vertexB].coord;
    for (const PolygonSide& other : others) {
        // The same side in another swath, in either direction, cuts nothing. AddEdge later keeps a
        // single edge for the two.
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

// Joins the side's start, its contacts by distance from the start, and its end. Contacts at 7 and
// 3 on a side of length 10 give the edges 0 to 3, 3 to 7 and 7 to 10.
void PolygonUnion::SplitSide(const PolygonSide& side, std::vector<Intersect>& contacts)
{
    if (contacts.empty()) {
        AddEdge(side.vertexA, side.vertexB);
        return;
    }
    std::stable_sort(contacts.begin(), contacts.end(), IntersectCloser);
    std::int32_t previous = -1;
    for (const Intersect& contact : contacts) {
        const std::int32_t vertex = FindOrAddVertex(contact.point);
        // A contact on the start vertex makes an edge from a vertex to itself, which AddEdge
        // ignores; the same holds at the end. Several swaths meeting the side at one point give
        // the same vertex again, which is skipped.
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
    // Either way round, a pair of vertices is joined once: the edges of the end with fewer tell.
    const std::int32_t fewer = vertices[a].edgeIds.size() <= vertices[b].edgeIds.size() ? a : b;
    const std::int32_t other = fewer == a ? b : a;
    for (const std::int32_t id : vertices[fewer].edgeIds)
        if (edges[id].vertexA == other || edges[id].vertexB == other)
            return;
    const coord_struct& pa = vertices[a].coord;
    const coord_struct& pb = vertices[b].coord;
    if (Utils::NearlyEqual(pa.E, pb.E, MinimumEdgeExtent) && Utils::NearlyEqual(pa.N, pb.N, MinimumEdgeExtent))
        return;
    Edge edge;
    // The id is the edge's index in edges, and it goes into the lists of both ends. The search
    // above looks at one end only, so the two lists must be kept in step.
    edge.id = static_cast<std::int32_t>(edges.size());
    edge.vertexA = a;
    edge.vertexB = b;
    edges.push_back(edge);
    vertices[a].edgeIds.push_back(edge.id);
    vertices[b].edgeIds.push_back(edge.id);
}

// Picks the vertex nearest to the corner of least E and least N, a point that need not be a vertex
// itself. On a tie the first one added wins; -1 means there are no vertices.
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

// Degrees clockwise from grid north, as seen from the end given: E comes first in the arctangent,
// so due east is 90. The vertex passed as from must be an end of the edge.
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

// The clockwise turn from heading to bearing. A heading of 180 and a bearing of 90 give -90, and
// so 270.
double PolygonUnion::TurnAngle(double heading, double bearing)
{
    double turn = bearing - heading;
    if (turn < 0)
        turn += 360.0;
    return turn;
}

// Walks the edges, each at most once, taking the smallest clockwise turn from the direction back
// to the last vertex. This keeps to the outer side and goes round clockwise. On a square, the
// start at the low corner sees north at a turn of 90 and east at 180, and goes north.
bool PolygonUnion::TraceOutline(std::int32_t start, const std::function<bool()>& stop)
{
    PeriodicStop periodic(stop);
    std::int32_t current = start;
    // There is no last vertex yet, so the walk begins as if it had come from the west.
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
        if (periodic.Step())
            return false;
        // No unused edge is left, as on coming back to a start with two edges. The vertex is not
        // added, so the start does not appear twice.
        if (chosen < 0)
            break;
        outline.push_back(current);
        Edge& edge = edges[chosen];
        edge.used = true;
        current = edge.vertexA == current ? edge.vertexB : edge.vertexA;
        // Taken from the new vertex, this is the bearing back along the edge just walked, not the
        // direction of travel.
        heading = EdgeBearing(edge, current);
    } while (steps < edgeCount);
    return true;
}

// Keeps a vertex only where the ring turns. The anchor is the last corner found, and middle moves
// on while it lies in line with the anchor and the next vertex. For (0,0), (0,5), (0,10), (10,10),
// (10,0) the vertex (0,5) is dropped and four remain.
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
    // The first vertex may itself lie on a straight run through the ring's closing point; the walk
    // then starts at the second and the first is left out.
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
    // After the loop middle is the last vertex. It is tested against the first one to close the
    // ring, which also holds if the first was dropped, as that lies on the same line.
    if (!collinear(outline[anchor], outline[n - 1], outline[0]))
        kept.push_back(outline[n - 1]);
    outline = std::move(kept);
}

}  // namespace App
