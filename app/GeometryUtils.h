#pragma once
// Plane geometry on grid coordinates (eastings and northings of one projected CRS):
// segment intersection with a classification code, point in polygon, segment and polyline
// against polygon, points moved along bearings, polygon area, perimeter and orientation;
// and the wrapping of report texts into padded lines. Pure functions, any thread.
//
// Bearings are radians clockwise from grid north: distance d along bearing B from (E, N)
// is (E + d sin B, N + d cos B). A polygon's last node need not repeat its first; the
// routines close it themselves, except PolylineCrossesPolygon.
//
// Intersection codes: '1' proper crossing, 'v' an end point touches the other segment,
// 'e' collinear overlap, '0' no common point, '?' undecided.
// Point in polygon: 'v' on a vertex, 'e' on an edge, 'i' inside, 'o' outside (empty polygon too).

#include <cstdint>
#include <string>
#include <vector>

struct coord_struct;

// One polygon or polyline node. Aux1/Aux2 and the tags belong to the preplot computation
// (a swath corner keeps its bin I and J in Aux1 and Aux2); this module only compares and
// copies them.
struct poly_node_struct {
    static poly_node_struct Make(double e, double n);
    static poly_node_struct MakeWithExtra(double e, double n, double aux1, double aux2);
    // Changes E and N only.
    void SetEN(double e, double n);

    double E = 0.0;
    double N = 0.0;
    double Aux1 = 0.0;
    double Aux2 = 0.0;
    std::int32_t Tag1 = 0;
    std::int32_t Tag2 = 0;
    std::int32_t Tag3 = 0;
};
using NodeVec = std::vector<poly_node_struct>;

namespace Utils {

// The four doubles each within 1e-10 (strict) and the three tags exactly equal.
bool NodesEqual(const poly_node_struct& a, const poly_node_struct& b);
bool NodesDiffer(const poly_node_struct& a, const poly_node_struct& b);

// +1 when c lies left of the directed line a to b, -1 right, 0 collinear. Twice the triangle
// area must exceed 0.5 (coordinate units squared) to count: a triangle of area 0.25 is flat.
int AreaSign(const coord_struct& a, const coord_struct& b, const coord_struct& c);
int NodeAreaSign(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c);
bool IsCollinear(const coord_struct& a, const coord_struct& b, const coord_struct& c);
bool NodeIsCollinear(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c);
bool IsLeftOf(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c);
// c between a and b along E, or along N when a and b have exactly equal E; bounds inclusive.
bool IsBetween(const coord_struct& a, const coord_struct& b, const coord_struct& c);
bool NodeIsBetween(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c);

// Segment a-b against c-d. p receives the point at parameter s on the line a-b whatever the
// code (also for '0'); in the parallel case the shared point, or nothing.
char SegmentIntersection(const coord_struct& a, const coord_struct& b, const coord_struct& c,
                         const coord_struct& d, coord_struct& p);
// As SegmentIntersection with the parameter along c-d rounded to 6 decimals; only E and N of p
// are written, except in the parallel case, which copies the whole shared node.
char NodeSegmentIntersection(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c,
                             const poly_node_struct& d, poly_node_struct& p);
char ParallelIntersection(const coord_struct& a, const coord_struct& b, const coord_struct& c,
                          const coord_struct& d, coord_struct& p);
char NodeParallelIntersection(const poly_node_struct& a, const poly_node_struct& b, const poly_node_struct& c,
                              const poly_node_struct& d, poly_node_struct& p);

// A node's E or N less than this from q's counts as q's own (the difference, as computed).
inline constexpr double PointInPolygonZeroSnap = 1e-8;
char PointInPolygon(const poly_node_struct& q, const NodeVec& polygon);
// PointInPolygon over the edges listed, edge i running from node i - 1 to node i (edge 0 the
// closing one), with the crossings of the rays east and west of q by the edges not listed
// counted by the caller; the list must hold every edge whose N range reaches within 1e-7 of q's
// and whose crossings are not counted, the others add nothing.
char PointInPolygonEdges(const poly_node_struct& q, const NodeVec& polygon, const std::int32_t* edges,
                         std::size_t count, int rightCrossings = 0, int leftCrossings = 0);
// 2 when some edge is crossed properly, 1 when there are only touches or overlaps, 0 when none.
// p is scratch for the caller and carries no meaning afterwards.
int SegmentCrossesPolygon(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p,
                          const NodeVec& polygon);
// How far an edge may lie from the segment a-b and SegmentIntersection still find a common
// point, by its tolerances: reachE across E and reachN across N around the stretch from
// 2a - b to b (a numerator snapped to zero reaches back from a by the segment's length), the
// twice-area dead band reaching 0.5 / |dE| across N. Edges shorter than ShortestReachedEdge,
// and edges narrower than HairWidth along E for a segment of constant E, reach further and are
// to be tried whatever their place. False when nothing bounds the reach (a segment shorter
// than ShortestReachingSegment or not finite).
inline constexpr double ShortestReachingSegment = 0.1;
inline constexpr double ShortestReachedEdge = 1e-6;
inline constexpr double HairWidth = 1e-6;
bool SegmentIntersectionReach(double aE, double aN, double bE, double bN, double& reachE, double& reachN);
// Walks only the edges between consecutive entries of both lists. Strict: a proper crossing, or
// touches at two different points; otherwise any common point.
bool PolylineCrossesPolygon(const NodeVec& polyline, const NodeVec& polygon, bool strict);

// Both ends moved outward by distance (inward when negative).
void ExtendSegment(poly_node_struct& a, poly_node_struct& b, double distance);
// The point moved away from the reference by distance; a point on the reference moves north.
void MovePointAway(double refE, double refN, coord_struct& point, double distance);
void PointAtBearing(double e, double n, double distance, double bearing, double& outE, double& outN);

// Unsigned shoelace area; 0 for fewer than three nodes.
double PolygonArea(const NodeVec& polygon);
// Closed perimeter; 0 for an empty list. Raises Utils::X_EMathError when it overflows.
double PolygonPerimeter(const NodeVec& polygon);
// +1 clockwise (east right, north up), -1 counter-clockwise, 0 flat or empty.
int PolygonOrientation(const std::vector<coord_struct>& polygon);
// As PolygonOrientation, leaving out a last node that repeats the first.
int NodePolygonOrientation(const NodeVec& polygon);

// Breaks a text at its line ends ("\r\n", "\r" or "\n") and each line at the last blank that
// keeps a piece within width characters (hard break when there is none), every piece padded
// with blanks to width. Characters, not bytes, are counted. A width below 1 breaks only at line
// ends and pads nothing. An empty text gives no lines.
std::vector<std::string> WrapText(int width, const std::string& text);
std::vector<std::string> WrapLines(int width, const std::vector<std::string>& texts);

}  // namespace Utils
