#include "tools/ShorelineAssembly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace App::Coastlines {

namespace {

// GMT writes the same double for a point where two bins meet; a tenth of a micro-degree
// (1 cm) only keeps apart points that GSHHG itself keeps apart (its finest step is
// 1.5e-5 degrees).
constexpr double KeyScale = 1e7;
// A point on the map's edge: within this of -180, 180, -90 or 90 degrees.
constexpr double EdgeTolerance = 1e-9;

std::uint64_t KeyOf(const GeoPoint& point)
{
    const auto lon = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(point.lon * KeyScale)));
    const auto lat = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(point.lat * KeyScale)));
    return (static_cast<std::uint64_t>(lon) << 32) | lat;
}

bool OnEdge(const GeoPoint& point)
{
    return std::abs(std::abs(point.lon) - 180.0) <= EdgeTolerance ||
           std::abs(std::abs(point.lat) - 90.0) <= EdgeTolerance;
}

// Distance along the map's edge counter-clockwise (the map's inside on the left) from
// the south-west corner: the south edge 0 to 360, the east edge 360 to 540, the north
// edge 540 to 900, the west edge 900 to 1080.
double EdgePosition(const GeoPoint& point)
{
    if (point.lat <= -90.0 + EdgeTolerance)
        return point.lon + 180.0;
    if (point.lon >= 180.0 - EdgeTolerance)
        return 360.0 + (point.lat + 90.0);
    if (point.lat >= 90.0 - EdgeTolerance)
        return 540.0 + (180.0 - point.lon);
    return 900.0 + (90.0 - point.lat);
}

struct Corner {
    double position;
    GeoPoint point;
};
constexpr std::array<Corner, 4> Corners = {{{0.0, {-180.0, -90.0}},
                                            {360.0, {180.0, -90.0}},
                                            {540.0, {180.0, 90.0}},
                                            {900.0, {-180.0, 90.0}}}};

// The corners passed walking counter-clockwise from one edge position to another.
void AddCornersBetween(double from, double to, std::vector<Detail::RingPart>& parts)
{
    const auto add = [&parts](const Corner& corner) {
        Detail::RingPart part;
        part.edgePoint = corner.point;
        parts.push_back(part);
    };
    if (to >= from) {
        for (const Corner& corner : Corners)
            if (corner.position > from && corner.position < to)
                add(corner);
        return;
    }
    // Past the south-west corner, where the positions start again.
    for (const Corner& corner : Corners)
        if (corner.position > from)
            add(corner);
    for (const Corner& corner : Corners)
        if (corner.position < to)
            add(corner);
}

// Twice the signed area in square degrees: positive counter-clockwise.
double TwiceSignedArea(const GeoRing& ring)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
    return sum;
}

}  // namespace

// --- The dump ---------------------------------------------------------------------------

void ShorelinePieces::Append(const char* bytes, std::size_t size)
{
    std::size_t at = 0;
    if (!pending.empty()) {
        const std::size_t take = std::min(sizeof(double) - pending.size(), size);
        pending.append(bytes, take);
        at = take;
        if (pending.size() < sizeof(double))
            return;
        double value = 0.0;
        std::memcpy(&value, pending.data(), sizeof value);
        pending.clear();
        TakeValue(value);
    }
    for (; at + sizeof(double) <= size; at += sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, bytes + at, sizeof value);
        TakeValue(value);
    }
    pending.assign(bytes + at, size - at);
}

void ShorelinePieces::TakeValue(double value)
{
    if (!haveHalf) {
        half = value;
        haveHalf = true;
        return;
    }
    haveHalf = false;
    const double lon = half;
    const double lat = value;
    if (std::isnan(lon) || std::isnan(lat)) {
        EndPiece();
        open = true;
        return;
    }
    if (!(std::abs(lon) <= 180.0 + EdgeTolerance) || !(std::abs(lat) <= 90.0 + EdgeTolerance)) {
        ++badPoints;
        return;
    }
    if (!open) {
        EndPiece();
        open = true;
    }
    points.push_back({std::clamp(lon, -180.0, 180.0), std::clamp(lat, -90.0, 90.0)});
}

void ShorelinePieces::EndPiece()
{
    const std::size_t first = pieces.empty() ? 0 : pieces.back().first + pieces.back().count;
    const std::size_t count = points.size() - first;
    if (count >= 2)
        pieces.push_back({first, count});
    else
        points.resize(first);  // a piece of one point joins nothing
}

bool ShorelinePieces::Finish(std::string& error)
{
    EndPiece();
    open = false;
    if (!pending.empty() || haveHalf) {
        error = "the shoreline dump ends inside a point";
        return false;
    }
    if (badPoints > 0) {
        error = "the shoreline dump holds " + std::to_string(badPoints) + " points outside -180 to 180, -90 to 90";
        return false;
    }
    return true;
}

// --- Joining the pieces -----------------------------------------------------------------

namespace Detail {

AssembledRings Assemble(const ShorelinePieces& shoreline)
{
    AssembledRings result;
    const std::vector<GeoPoint>& points = shoreline.Points();
    const std::vector<ShorelinePieces::Piece>& pieces = shoreline.Pieces();
    const long count = static_cast<long>(pieces.size());
    result.counts.pieces = pieces.size();
    const auto firstOf = [&](long i) { return points[pieces[i].first]; };
    const auto lastOf = [&](long i) { return points[pieces[i].first + pieces[i].count - 1]; };
    const auto piecePart = [](long i) {
        RingPart part;
        part.piece = i;
        return part;
    };

    // Pieces that close on themselves are rings already; the others join end to start.
    std::unordered_multimap<std::uint64_t, long> startsAt;
    std::vector<char> closed(pieces.size(), 0);
    for (long i = 0; i < count; ++i) {
        closed[i] = KeyOf(firstOf(i)) == KeyOf(lastOf(i));
        if (closed[i])
            result.rings.push_back({piecePart(i)});
        else
            startsAt.emplace(KeyOf(firstOf(i)), i);
    }
    std::vector<long> next(pieces.size(), -1), previous(pieces.size(), -1);
    for (long i = 0; i < count; ++i) {
        if (closed[i])
            continue;
        const auto [begin, end] = startsAt.equal_range(KeyOf(lastOf(i)));
        for (auto it = begin; it != end; ++it) {
            if (previous[it->second] < 0 && it->second != i) {
                next[i] = it->second;
                previous[it->second] = i;
                break;
            }
        }
    }

    // Runs of pieces from a piece that nothing precedes: shorelines that end on the edge.
    struct EdgeRun {
        std::vector<long> pieces;
        double start = 0.0;
        double end = 0.0;
    };
    std::vector<EdgeRun> runs;
    std::vector<char> used(pieces.size(), 0);
    for (long i = 0; i < count; ++i) {
        if (closed[i] || previous[i] >= 0)
            continue;
        EdgeRun run;
        for (long j = i; j >= 0 && !used[j]; j = next[j]) {
            used[j] = 1;
            run.pieces.push_back(j);
        }
        const GeoPoint start = firstOf(run.pieces.front());
        const GeoPoint end = lastOf(run.pieces.back());
        if (!OnEdge(start) || !OnEdge(end)) {
            ++result.counts.unclosed;
            continue;
        }
        run.start = EdgePosition(start);
        run.end = EdgePosition(end);
        runs.push_back(std::move(run));
    }
    // What is left goes round in circles: shorelines closed across the bins.
    for (long i = 0; i < count; ++i) {
        if (closed[i] || used[i])
            continue;
        std::vector<RingPart> ring;
        long j = i;
        for (; j >= 0 && !used[j]; j = next[j]) {
            used[j] = 1;
            ring.push_back(piecePart(j));
        }
        if (j == i)
            result.rings.push_back(std::move(ring));
        else
            ++result.counts.unclosed;
    }

    // A shoreline that leaves the map continues, along the edge counter-clockwise,
    // with the first shoreline that enters it there.
    std::vector<std::size_t> byStart(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        byStart[i] = i;
    std::sort(byStart.begin(), byStart.end(), [&runs](std::size_t a, std::size_t b) { return runs[a].start < runs[b].start; });
    const auto following = [&](const EdgeRun& run) {
        const auto it = std::lower_bound(byStart.begin(), byStart.end(), run.end,
                                         [&runs](std::size_t index, double value) { return runs[index].start < value; });
        return it == byStart.end() ? byStart.front() : *it;
    };
    std::vector<char> joined(runs.size(), 0);
    for (std::size_t first = 0; first < runs.size(); ++first) {
        if (joined[first])
            continue;
        std::vector<RingPart> ring;
        std::vector<std::size_t> members;
        std::size_t at = first;
        bool closes = false;
        while (!joined[at]) {
            joined[at] = 1;
            members.push_back(at);
            for (long piece : runs[at].pieces)
                ring.push_back(piecePart(piece));
            const std::size_t then = following(runs[at]);
            AddCornersBetween(runs[at].end, runs[then].start, ring);
            closes = then == first;
            at = then;
        }
        if (closes) {
            result.rings.push_back(std::move(ring));
            ++result.counts.closedAlongEdges;
        } else {
            result.counts.unclosed += members.size();
        }
    }
    return result;
}

bool MakeRing(const ShorelinePieces& shoreline, const std::vector<RingPart>& parts, GeoRing& ring)
{
    ring.clear();
    const std::vector<GeoPoint>& points = shoreline.Points();
    for (const RingPart& part : parts) {
        if (part.piece < 0) {
            ring.push_back(part.edgePoint);
            continue;
        }
        const ShorelinePieces::Piece& piece = shoreline.Pieces()[static_cast<std::size_t>(part.piece)];
        std::size_t from = piece.first;
        // Where two pieces meet, the point is the same: keep it once.
        if (!ring.empty() && KeyOf(ring.back()) == KeyOf(points[from]))
            ++from;
        ring.insert(ring.end(), points.begin() + static_cast<long>(from),
                    points.begin() + static_cast<long>(piece.first + piece.count));
    }
    // GMT's bins leave a shoreline that only touches a bin edge as a spike of one step
    // out and back (A, B, A): B goes, and a point repeated at once is kept once.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (kept >= 1 && KeyOf(ring[kept - 1]) == KeyOf(ring[i]))
            continue;
        if (kept >= 2 && KeyOf(ring[kept - 2]) == KeyOf(ring[i])) {
            --kept;
            continue;
        }
        ring[kept++] = ring[i];
    }
    ring.resize(kept);
    if (ring.empty())
        return false;
    if (KeyOf(ring.back()) == KeyOf(ring.front()))
        ring.back() = ring.front();
    else
        ring.push_back(ring.front());
    // A ring needs three corners besides its closing point and some area.
    if (ring.size() < 4)
        return false;
    const double area = TwiceSignedArea(ring);
    if (area == 0.0)
        return false;
    if (area > 0.0)
        std::reverse(ring.begin(), ring.end());
    return true;
}

}  // namespace Detail

AssemblyCounts AssembleShorelines(const ShorelinePieces& pieces, std::vector<GeoRing>& rings)
{
    return AssembleShorelines(pieces, [&rings](const GeoRing& ring) { rings.push_back(ring); });
}

}  // namespace App::Coastlines
