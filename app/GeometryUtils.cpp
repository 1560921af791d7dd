/*
 * Classifies how points, segments and polygons lie to each other on a plane, moves points along
 * bearings, and breaks text into padded lines. The sign of a triangle's doubled area decides turns
 * and collinearity; the segment intersection solves for a parameter on each segment and hands
 * parallel lines to an overlap test built on that sign. Templates hold these formulas, and the
 * public functions bind them to coord_struct or poly_node_struct. The tests of a segment or
 * polyline against a polygon run the node intersection edge by edge and combine its codes. Nothing
 * is kept between calls.
 */
#include "app/GeometryUtils.h"

#include <algorithm>
#include <cmath>

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

poly_node_struct poly_node_struct::Make(double e, double n)
{
    poly_node_struct node;
    node.SetEN(e, n);
    return node;
}

poly_node_struct poly_node_struct::MakeWithExtra(double e, double n, double aux1, double aux2)
{
    poly_node_struct node = Make(e, n);
    node.Aux1 = aux1;
    node.Aux2 = aux2;
    return node;
}

void poly_node_struct::SetEN(double e, double n)
{
    E = e;
    N = n;
}

namespace Utils {

namespace {

constexpr double NodeTolerance = 1e-10;
// Twice a triangle's area must exceed this to count as a turn (coordinate units squared).
constexpr double AreaSignDeadBand = 0.5;
// Intersection numerators and relative polygon coordinates below this are exactly zero.
constexpr double ZeroSnap = PointInPolygonZeroSnap;

// The formulas read E and N only; one template serves coord_struct and poly_node_struct.
template <typename Point>
int AreaSignOf(const Point& a, const Point& b, const Point& c)
{
    // Cross product of a-b and a-c, positive when c lies left. With a (0,0) and b (10,0), c at
    // (5,0.04) gives 0.4 and counts as flat, while (5,0.06) gives 0.6 and a left turn. The longer
    // a-b is, the narrower the flat strip beside it.
    const double area2 = (b.E - a.E) * (c.N - a.N) - (c.E - a.E) * (b.N - a.N);
    if (area2 > AreaSignDeadBand)
        return 1;
    if (area2 < -AreaSignDeadBand)
        return -1;
    return 0;
}

// Accepts a and b in either order and compares ranges only. It does not test that c is on the
// line, so ParallelIntersectionOf checks collinearity first.
template <typename Point>
bool IsBetweenOf(const Point& a, const Point& b, const Point& c)
{
    if (a.E != b.E)
        return (a.E <= c.E && c.E <= b.E) || (a.E >= c.E && c.E >= b.E);
    return (a.N <= c.N && c.N <= b.N) || (a.N >= c.N && c.N >= b.N);
}

// Expects parallel segments, so testing c against the line a-b settles d as well. The first end
// found inside the other segment, tried in the order c, d, a, b, becomes p: for (0,0)-(10,0)
// against (4,0)-(20,0) that is c. When nothing is shared, p keeps its former value.
template <typename Point>
char ParallelIntersectionOf(const Point& a, const Point& b, const Point& c, const Point& d, Point& p)
{
    if (AreaSignOf(a, b, c) != 0)
        return '0';
    const Point* shared = nullptr;
    if (IsBetweenOf(a, b, c))
        shared = &c;
    else if (IsBetweenOf(a, b, d))
        shared = &d;
    else if (IsBetweenOf(c, d, a))
        shared = &a;
    else if (IsBetweenOf(c, d, b))
        shared = &b;
    if (!shared)
        return '0';
    p = *shared;
    return 'e';
}

// Segment a-b against c-d (O'Rourke's SegSegInt); t is rounded to 6 decimals for nodes.
template <typename Point>
char SegmentIntersectionOf(const Point& a, const Point& b, const Point& c, const Point& d, Point& p,
                           bool roundT)
{
    // Can stay '?' when t is rounded: 0.0000003 becomes 0, which is neither strictly inside the
    // segment nor outside it, while the exact numerator was not 0 either.
    char code = '?';
    // Zero means parallel and must be caught before the divisions below. For a (0,0), b (10,0), c
    // (4,-5), d (4,5) this is -100 and the numerators are -40 and -50, so s = 0.4, t = 0.5, the
    // code is '1' and p is (4,0).
    double denom = a.E * (d.N - c.N) + b.E * (c.N - d.N) + d.E * (b.N - a.N) + c.E * (a.N - b.N);
    if (std::fabs(denom) < ZeroSnap)
        denom = 0.0;
    if (denom == 0.0)
        return ParallelIntersectionOf(a, b, c, d, p);

    double num = a.E * (d.N - c.N) + c.E * (a.N - d.N) + d.E * (c.N - a.N);
    if (std::fabs(num) < ZeroSnap)
        num = 0.0;
    if (num == 0.0 || num == denom)
        code = 'v';
    const double s = num / denom;

    num = -(a.E * (c.N - b.N) + b.E * (a.N - c.N) + c.E * (b.N - a.N));
    if (num == 0.0 || num == denom)
        code = 'v';
    const double t = roundT ? RoundTo(num / denom, 6) : num / denom;

    // The range tests come last because they overrule 'v': with s = 0 and t = 3, a lies on the
    // line through c and d but beyond the segment, which is '0'.
    if (0.0 < s && s < 1.0 && 0.0 < t && t < 1.0)
        code = '1';
    else if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0)
        code = '0';

    p.E = a.E + s * (b.E - a.E);
    p.N = a.N + s * (b.N - a.N);
    return code;
}

// Bearing from (fromE, fromN) to (toE, toN); 0 when the points coincide.
double BearingBetween(double fromE, double fromN, double toE, double toN)
{
    return SafeAtan2(toE - fromE, toN - fromN);
}

// Adds twice the area under each edge, the closing one included, so clockwise comes out positive:
// (0,0), (0,1), (1,1), (1,0) gives 0 + 2 + 0 + 0 = 2. The sum is compared with zero exactly, with
// no dead band. count must not exceed the polygon's size.
template <typename Point>
int OrientationOf(const std::vector<Point>& polygon, size_t count)
{
    if (count == 0)
        return 0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const Point& current = polygon[i];
        const Point& next = polygon[(i + 1) % count];
        sum += (next.E - current.E) * (next.N + current.N);
    }
    if (sum > 0.0)
        return 1;
    if (sum < 0.0)
        return -1;
    return 0;
}

// One line broken into pieces of at most width characters.
void WrapLine(const std::string& line, int width, std::vector<std::string>& pieces)
{
    // Split into whole UTF-8 characters first, so that width counts characters and a hard break
    // cannot cut one in two.
    std::vector<std::string> characters;
    for (size_t pos = 0; pos < line.size();) {
        const size_t start = pos;
        Utf8Next(line, pos);
        characters.emplace_back(line, start, pos - start);
    }
    const auto join = [&characters](size_t first, size_t count) {
        std::string piece;
        for (size_t i = first; i < first + count; ++i)
            piece += characters[i];
        return piece;
    };
    const size_t limit = static_cast<size_t>(width);
    const size_t length = characters.size();
    size_t pos = 0;
    // Runs at least once, so an empty line still gives one piece of blanks.
    do {
        const size_t remaining = length - pos;
        if (remaining <= limit) {
            pieces.push_back(PadText(join(pos, remaining), width, false));
            break;
        }
        // The last blank that still leaves a piece of at most width characters; the blank
        // itself is dropped. Tabs do not count as blanks.
        size_t blank = 0;
        // The search starts one place past the limit, since a blank there is dropped and leaves a
        // full piece. In "hello world" with width 5 the blank is the sixth character: the piece is
        // "hello", pos becomes 6 and "world" fits the rest.
        for (size_t k = limit + 1; k >= 1 && blank == 0; --k)
            if (characters[pos + k - 1] == " ")
                blank = k;
        if (blank != 0) {
            pieces.push_back(PadText(join(pos, blank - 1), width, false));
            pos += blank;
        }
        else {
            pieces.push_back(PadText(join(pos, limit), width, false));
            pos += limit;
        }
    } while (pos < length);
}

}  // namespace

bool NodesEqual(const poly_node_struct& a, const poly_node_struct& b)
{
    return NearlyEqual(a.E, b.E, NodeTolerance) && NearlyEqual(a.N, b.N, NodeTolerance) &&
           NearlyEqual(a.Aux1, b.Aux1, NodeTolerance) && NearlyEqual(a.Aux2, b.Aux2, NodeTolerance) &&
           a.Tag1 == b.Tag1 && a.Tag2 == b.Tag2 && a.Tag3 == b.Tag3;
}

bool NodesDiffer(const poly_node_struct& a, const poly_node_struct& b)
{
    return !NodesEqual(a, b);
}

int AreaSign(const coord_struct& a, const coord_struct& b, const coord_struct& c)
{
    return AreaSignOf(a, b, c);
}

int NodeAreaSign(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c)
{
    return AreaSignOf(a, b, c);
}

bool IsCollinear(const coord_struct& a, const coord_struct& b, const coord_struct& c)
{
    return AreaSignOf(a, b, c) == 0;
}

bool NodeIsCollinear(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c)
{
    return AreaSignOf(a, b, c) == 0;
}

bool IsLeftOf(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c)
{
    return AreaSignOf(a, b, c) == 1;
}

bool IsBetween(const coord_struct& a, const coord_struct& b, const coord_struct& c)
{
    return IsBetweenOf(a, b, c);
}

bool NodeIsBetween(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c)
{
    return IsBetweenOf(a, b, c);
}

char SegmentIntersection(const coord_struct& a, const coord_struct& b, const coord_struct& c,
                         const coord_struct& d, coord_struct& p)
{
    return SegmentIntersectionOf(a, b, c, d, p, false);
}

char NodeSegmentIntersection(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c,
                             const poly_node_struct& d, poly_node_struct& p)
{
    return SegmentIntersectionOf(a, b, c, d, p, true);
}

char ParallelIntersection(const coord_struct& a, const coord_struct& b, const coord_struct& c,
                          const coord_struct& d, coord_struct& p)
{
    return ParallelIntersectionOf(a, b, c, d, p);
}

char NodeParallelIntersection(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c,
                              const poly_node_struct& d, poly_node_struct& p)
{
    return ParallelIntersectionOf(a, b, c, d, p);
}

namespace {

// The crossings of the rays east and west of q by the edges edgeAt(0..count-1) gives, added to
// those counted already.
template <typename EdgeAt>
char PointInPolygonOver(const poly_node_struct& q, const NodeVec& polygon, std::size_t count, EdgeAt edgeAt,
                        int rightCrossings = 0, int leftCrossings = 0)
{
    const size_t n = polygon.size();
    // Tiny differences become exactly zero here, so that the vertex test and the sign tests below
    // can compare with 0.0 and agree with each other.
    const auto relativeOf = [&q](const poly_node_struct& node) {
        coord_struct relative;
        const double e = node.E - q.E;
        const double nn = node.N - q.N;
        relative.E = std::fabs(e) < ZeroSnap ? 0.0 : e;
        relative.N = std::fabs(nn) < ZeroSnap ? 0.0 : nn;
        return relative;
    };
    for (size_t k = 0; k < count; ++k) {
        const size_t i = edgeAt(k);
        const coord_struct current = relativeOf(polygon[i]);
        const coord_struct previous = relativeOf(polygon[(i + n - 1) % n]);
        if (current.E == 0.0 && current.N == 0.0)
            return 'v';
        // A node level with q counts as below for the east ray and as above for the west ray, so
        // the two parities differ when q lies on an edge. For the square (0,0), (0,10), (10,10),
        // (10,0) and q (5,0), the edge at E = 10 adds one on the right, nothing is counted on the
        // left, and the result is 'e'.
        const bool rightStraddle = (current.N > 0.0) != (previous.N > 0.0);
        const bool leftStraddle = (current.N < 0.0) != (previous.N < 0.0);
        if (rightStraddle || leftStraddle) {
            const double x = (current.E * previous.N - previous.E * current.N) / (previous.N - current.N);
            if (rightStraddle && x > 0.0)
                ++rightCrossings;
            if (leftStraddle && x < 0.0)
                ++leftCrossings;
        }
    }
    if ((rightCrossings % 2) != (leftCrossings % 2))
        return 'e';
    return (rightCrossings % 2) == 1 ? 'i' : 'o';
}

}  // namespace

char PointInPolygon(const poly_node_struct& q, const NodeVec& polygon)
{
    return PointInPolygonOver(q, polygon, polygon.size(), [](size_t k) { return k; });
}

char PointInPolygonEdges(const poly_node_struct& q, const NodeVec& polygon, const std::int32_t* edges,
                         std::size_t count, int rightCrossings, int leftCrossings)
{
    return PointInPolygonOver(
        q, polygon, count, [edges](size_t k) { return static_cast<size_t>(edges[k]); }, rightCrossings,
        leftCrossings);
}

int SegmentCrossesPolygon(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p,
                          const NodeVec& polygon)
{
    int result = 0;
    const size_t n = polygon.size();
    // The closing edge is included. Once a proper crossing has set 2, later touches cannot lower
    // it; '?' counts as a touch, like 'v' and 'e'.
    for (size_t i = 0; i < n; ++i) {
        const char code = NodeSegmentIntersection(a, b, polygon[i], polygon[(i + 1) % n], p);
        if (code == '1')
            result = 2;
        else if (code != '0' && result == 0)
            result = 1;
    }
    return result;
}

bool SegmentIntersectionReach(double aE, double aN, double bE, double bN, double& reachE, double& reachN)
{
    // The dead band with room for the rounding of the formulas at the coordinates' size.
    constexpr double DeadBandReach = AreaSignDeadBand * 1.05 + 1e-6;
    const double dE = bE - aE;
    const double length = std::hypot(dE, bN - aN);
    if (!(length >= ShortestReachingSegment) || !std::isfinite(length))
        return false;
    const double slack = 1e-6 + 1e-14 * std::max({std::fabs(aE), std::fabs(aN), std::fabs(bE), std::fabs(bN)});
    // Twice the area is length times distance from the line, or |dE| times the offset along N at a
    // fixed E, hence the two divisors. A length of 100 with dE 50 gives about 0.00525 and 0.0105,
    // plus the slack.
    reachE = DeadBandReach / length + slack;
    reachN = DeadBandReach / (dE != 0.0 ? std::fabs(dE) : length) + slack;
    return std::isfinite(reachN);
}

bool PolylineCrossesPolygon(const NodeVec& polyline, const NodeVec& polygon, bool strict)
{
    bool touchRemembered = false;
    poly_node_struct touch;
    for (size_t i = 1; i < polyline.size(); ++i) {
        for (size_t j = 1; j < polygon.size(); ++j) {
            // Fresh for each pair: a 'v' writes only E and N, so the other fields keep their
            // defaults and NodesDiffer compares two such touches by place alone.
            poly_node_struct scratch;
            const char code = NodeSegmentIntersection(polyline[i - 1], polyline[i], polygon[j - 1], polygon[j], scratch);
            if (!strict) {
                if (code != '0')
                    return true;
                continue;
            }
            if (code == '1')
                return true;
            if (code == 'e' || code == 'v') {
                // The same touch reached from two adjacent segments is not a crossing.
                if (touchRemembered && NodesDiffer(scratch, touch))
                    return true;
                touch = scratch;
                touchRemembered = true;
            }
        }
    }
    return false;
}

void ExtendSegment(poly_node_struct& a, poly_node_struct& b, double distance)
{
    // Taken once, before either end moves. For a (0,0), b (3,4) and distance 5 the step is (3,4),
    // so a becomes (-3,-4) and b (6,8). Coinciding ends part along north and south.
    const double bearing = BearingBetween(a.E, a.N, b.E, b.N);
    const double dE = distance * std::sin(bearing);
    const double dN = distance * std::cos(bearing);
    a.E -= dE;
    a.N -= dN;
    b.E += dE;
    b.N += dN;
}

void MovePointAway(double refE, double refN, coord_struct& point, double distance)
{
    const double bearing = BearingBetween(refE, refN, point.E, point.N);
    point.E += distance * std::sin(bearing);
    point.N += distance * std::cos(bearing);
}

void PointAtBearing(double e, double n, double distance, double bearing, double& outE, double& outN)
{
    outE = e + distance * std::sin(bearing);
    outN = n + distance * std::cos(bearing);
}

double PolygonArea(const NodeVec& polygon)
{
    const size_t n = polygon.size();
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const poly_node_struct& current = polygon[i];
        const poly_node_struct& next = polygon[(i + 1) % n];
        // For two nodes the terms cancel, and a last node repeating the first adds zero. A 10 by
        // 10 square sums to 200 in magnitude, giving 100.
        sum += current.E * next.N - current.N * next.E;
    }
    return std::fabs(sum) / 2.0;
}

double PolygonPerimeter(const NodeVec& polygon)
{
    // An empty list has no last node to close from.
    if (polygon.empty())
        return 0.0;
    const size_t n = polygon.size();
    double perimeter = 0.0;
    for (size_t i = 1; i <= n; ++i) {
        const poly_node_struct& from = polygon[i - 1];
        const poly_node_struct& to = polygon[i % n];
        const double dE = to.E - from.E;
        const double dN = to.N - from.N;
        perimeter += std::hypot(dE, dN);
        CheckFinite(perimeter, "hypot", dE, dN);
    }
    return perimeter;
}

int PolygonOrientation(const std::vector<coord_struct>& polygon)
{
    return OrientationOf(polygon, polygon.size());
}

int NodePolygonOrientation(const NodeVec& polygon)
{
    if (polygon.empty())
        return 0;
    size_t count = polygon.size();
    if (count > 1 && polygon.back().E == polygon.front().E && polygon.back().N == polygon.front().N)
        --count;
    return OrientationOf(polygon, count);
}

std::vector<std::string> WrapText(int width, const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // The pairs go first: replacing a lone "\r" before them would turn "a\r\nb" into "a\n\nb",
    // with an extra line.
    const std::string unified = ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
    for (const std::string& line : Split(unified, '\n', false)) {
        // No piece can hold a character: breaking would never progress.
        if (width < 1)
            pieces.push_back(line);
        else
            WrapLine(line, width, pieces);
    }
    return pieces;
}

std::vector<std::string> WrapLines(int width, const std::vector<std::string>& texts)
{
    std::vector<std::string> pieces;
    for (const std::string& text : texts) {
        std::vector<std::string> wrapped = WrapText(width, text);
        pieces.insert(pieces.end(), wrapped.begin(), wrapped.end());
    }
    return pieces;
}

}  // namespace Utils
