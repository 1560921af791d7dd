/*
 * Checks the plane geometry and text wrapping helpers in Utils against small figures whose results
 * can be worked out by hand. Many functions exist in two forms, one for coord_struct and one for
 * poly_node_struct, and the tests record where the node form behaves differently. Segment and
 * point tests answer with a character code, and intersections also write a point through a
 * reference, so both are checked. Polygons are given as node lists with or without the first node
 * repeated at the end; area, perimeter and point location must not depend on that, while the
 * polyline test does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/GeometryUtils.h"
#include "app/MathUtils.h"

namespace {


poly_node_struct Node(double e, double n)
{
    return poly_node_struct::Make(e, n);
}

// The nodes run counter-clockwise and the first isn't repeated; tests that need a closed ring
// append it themselves.
NodeVec UnitSquare()
{
    return {Node(0, 0), Node(1, 0), Node(1, 1), Node(0, 1)};
}

TEST(GeometryUtils, NodesStartZeroAndCompareWithinTolerance)
{
    const poly_node_struct zero;
    EXPECT_EQ(zero.E, 0.0);
    EXPECT_EQ(zero.Aux2, 0.0);
    EXPECT_EQ(zero.Tag3, 0);
    poly_node_struct node = poly_node_struct::MakeWithExtra(1.0, 2.0, 3.0, 4.0);
    node.Tag1 = 9;
    // SetEN replaces the position alone, so the extra values and the tag set before must survive.
    node.SetEN(5.0, 6.0);
    EXPECT_EQ(node.E, 5.0);
    EXPECT_EQ(node.N, 6.0);
    EXPECT_EQ(node.Aux1, 3.0);
    EXPECT_EQ(node.Aux2, 4.0);
    EXPECT_EQ(node.Tag1, 9);

    poly_node_struct other = node;
    // The first offset, 5e-11, is within the tolerance; the second brings the total to 1.5e-10,
    // which is beyond it. Tags are compared exactly, so a difference of 1 is enough further down.
    other.Aux2 += 5e-11;
    EXPECT_TRUE(Utils::NodesEqual(node, other));
    other.Aux2 += 1e-10;
    EXPECT_TRUE(Utils::NodesDiffer(node, other));
    other = node;
    other.Tag3 = 1;
    EXPECT_TRUE(Utils::NodesDiffer(node, other));
}

TEST(GeometryUtils, AreaSignHasADeadBandOfHalfAUnit)
{
    const coord_struct a{0, 0}, b{1, 0};
    EXPECT_TRUE(Utils::IsCollinear(a, b, {0.5, 0.3}));  // twice the area is 0.3
    EXPECT_EQ(Utils::AreaSign(a, b, {0.5, 0.6}), 1);
    EXPECT_EQ(Utils::AreaSign(a, b, {0.5, -0.6}), -1);
    EXPECT_TRUE(Utils::IsLeftOf(Node(0, 0), Node(1, 0), Node(0.5, 0.6)));
    EXPECT_FALSE(Utils::IsLeftOf(Node(0, 0), Node(1, 0), Node(0.5, -0.6)));
    // The dead band applies to twice the triangle's area, not to the distance from the line. On
    // this 10-unit base an offset of 0.04 gives 0.4 and counts as collinear, while 0.06 gives 0.6
    // and doesn't. Longer segments therefore tolerate smaller offsets.
    EXPECT_TRUE(Utils::NodeIsCollinear(Node(0, 0), Node(10, 0), Node(20, 0.04)));
    EXPECT_EQ(Utils::NodeAreaSign(Node(0, 0), Node(10, 0), Node(20, 0.06)), 1);
}

TEST(GeometryUtils, IsBetweenUsesNorthingsForVerticalSegments)
{
    EXPECT_TRUE(Utils::IsBetween({0, 0}, {10, 0}, {10, 0}));
    EXPECT_TRUE(Utils::IsBetween({10, 0}, {0, 0}, {3, 7}));  // no collinearity test of its own
    EXPECT_FALSE(Utils::IsBetween({0, 0}, {10, 0}, {11, 0}));
    // Both ends have the same easting, which can't order the points, so northings decide. The ends
    // are included and may come in either order.
    EXPECT_TRUE(Utils::IsBetween({2, 0}, {2, 10}, {2, 5}));
    EXPECT_FALSE(Utils::IsBetween({2, 0}, {2, 10}, {2, -1}));
    EXPECT_TRUE(Utils::NodeIsBetween(Node(2, 10), Node(2, 0), Node(2, 10)));
}

TEST(GeometryUtils, ClassifiesSegmentIntersections)
{
    struct Case {
        coord_struct a, b, c, d;
        char code;
        coord_struct point;
    };
    const coord_struct untouched{99, 99};
    // A value no row computes, so a point still holding it shows that the function didn't write
    // one. In the rows, '1' is a crossing inside both segments, 'v' a meeting at an end, 'e' a
    // collinear overlap and '0' no contact. For 'e' the point is an end of the second segment
    // lying on the first: its start (5,0) in one row, its end (10,0) in the other.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, '1', {5, 0}},
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, 'v', {10, 0}},
        {{0, 0}, {10, 0}, {20, -5}, {20, 5}, '0', {20, 0}},  // the point is written for "0" too
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 'e', {5, 0}},
        {{5, 0}, {15, 0}, {0, 0}, {10, 0}, 'e', {10, 0}},     // d lies between a and b
        {{0, 0}, {1, 0}, {5, 0}, {6, 0}, '0', untouched},     // collinear, disjoint
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, '0', untouched},   // parallel, apart
    };
    for (const auto& c : cases) {
        // Reset for each row; a point left by the previous row would hide a missing write.
        coord_struct p = untouched;
        EXPECT_EQ(Utils::SegmentIntersection(c.a, c.b, c.c, c.d, p), c.code)
            << c.c.E << "," << c.c.N << " " << c.d.E << "," << c.d.N;
        EXPECT_DOUBLE_EQ(p.E, c.point.E);
        EXPECT_DOUBLE_EQ(p.N, c.point.N);
    }
}

TEST(GeometryUtils, NodeIntersectionWritesOnlyPositionUnlessParallel)
{
    poly_node_struct p = poly_node_struct::MakeWithExtra(0, 0, 7.0, 8.0);
    p.Tag2 = 3;
    EXPECT_EQ(Utils::NodeSegmentIntersection(Node(0, 0), Node(10, 0), Node(5, -5), Node(5, 5), p), '1');
    EXPECT_EQ(p.E, 5.0);
    EXPECT_EQ(p.N, 0.0);
    EXPECT_EQ(p.Aux1, 7.0);
    EXPECT_EQ(p.Tag2, 3);

    poly_node_struct shared = poly_node_struct::MakeWithExtra(5, 0, 1.5, 2.5);
    shared.Tag1 = 11;
    // For an overlap the whole node is copied, extra values and tags included, whereas the
    // crossing above set just E and N. Code that keeps its own data in the output node loses it
    // here.
    EXPECT_EQ(Utils::NodeSegmentIntersection(Node(0, 0), Node(10, 0), shared, Node(15, 0), p), 'e');
    EXPECT_TRUE(Utils::NodesEqual(p, shared));
}

TEST(GeometryUtils, NodeIntersectionRoundsTheSecondParameter)
{
    // The crossing lies 1e-6 along a 10-unit segment: t = 1e-7 rounds to 0 for nodes.
    coord_struct p;
    EXPECT_EQ(Utils::SegmentIntersection({0, 0}, {10, 0}, {5, -1e-6}, {5, 10 - 1e-6}, p), '1');
    poly_node_struct q;
    // The rounded parameter no longer lies strictly between 0 and 1, so the crossing isn't
    // reported as '1'. Callers of the node form must be ready for the code '?'.
    EXPECT_EQ(Utils::NodeSegmentIntersection(Node(0, 0), Node(10, 0), Node(5, -1e-6), Node(5, 10 - 1e-6), q), '?');
}

TEST(GeometryUtils, PointInUnitSquare)
{
    struct Case {
        double e, n;
        char code;
    };
    // The codes are 'i' inside, 'o' outside, 'v' on a vertex and 'e' on an edge. The point (1e-9,
    // -1e-9) lies just outside the square but is within tolerance of the corner, so it counts as
    // the vertex.
    const Case cases[] = {{0.5, 0.5, 'i'}, {0, 0, 'v'}, {0.5, 0, 'e'}, {2, 0.5, 'o'},
                          {1, 0.5, 'e'},   {1e-9, -1e-9, 'v'}, {-0.5, 0.5, 'o'}, {0.5, 1.0, 'e'}};
    NodeVec closed = UnitSquare();
    closed.push_back(Node(0, 0));
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::PointInPolygon(Node(c.e, c.n), UnitSquare()), c.code) << c.e << "," << c.n;
        EXPECT_EQ(Utils::PointInPolygon(Node(c.e, c.n), closed), c.code) << c.e << "," << c.n;
    }
    EXPECT_EQ(Utils::PointInPolygon(Node(0, 0), {}), 'o');
}

TEST(GeometryUtils, PointInConcavePolygon)
{
    // A U shape open to the north: the notch is outside.
    const NodeVec u = {Node(0, 0), Node(30, 0), Node(30, 30), Node(20, 30), Node(20, 10), Node(10, 10),
                       Node(10, 30), Node(0, 30)};
    // The point lies between the two arms and above the notch floor at northing 10, so a test of
    // the bounding box alone would wrongly call it inside.
    EXPECT_EQ(Utils::PointInPolygon(Node(15, 20), u), 'o');
    EXPECT_EQ(Utils::PointInPolygon(Node(15, 5), u), 'i');
    EXPECT_EQ(Utils::PointInPolygon(Node(5, 20), u), 'i');
    EXPECT_EQ(Utils::PointInPolygon(Node(15, 10), u), 'e');
    EXPECT_EQ(Utils::PointInPolygon(Node(20, 30), u), 'v');
}

TEST(GeometryUtils, SegmentAgainstPolygon)
{
    const NodeVec square = {Node(0, 0), Node(10, 0), Node(10, 10), Node(0, 10)};
    poly_node_struct p;
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(-5, 5), Node(5, 5), p, square), 2);  // closing edge crossed
    // The result is a grade and not a count: 2 for a crossing, however many edges are cut, 1 for
    // touching a corner and 0 for no contact. A segment wholly inside also gives 0, so containment
    // needs a separate point test.
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(-5, 5), Node(15, 5), p, square), 2);
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(10, 10), Node(15, 15), p, square), 1);
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(20, 20), Node(30, 20), p, square), 0);
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(2, 2), Node(3, 3), p, square), 0);
    EXPECT_EQ(Utils::SegmentCrossesPolygon(Node(2, 2), Node(3, 3), p, {}), 0);
}

TEST(GeometryUtils, PolylineAgainstPolygon)
{
    const NodeVec closed = {Node(0, 0), Node(10, 0), Node(10, 10), Node(0, 10), Node(0, 0)};
    const NodeVec open = {Node(0, 0), Node(10, 0), Node(10, 10), Node(0, 10)};

    const NodeVec oneTouch = {Node(5, 20), Node(5, 10)};
    // The last argument allows a single touch: with true, ending on the top edge isn't a crossing,
    // with false it is.
    EXPECT_FALSE(Utils::PolylineCrossesPolygon(oneTouch, closed, true));
    EXPECT_TRUE(Utils::PolylineCrossesPolygon(oneTouch, closed, false));

    // The same touch reached from two adjacent segments is one touch.
    const NodeVec bounce = {Node(3, 15), Node(3, 10), Node(6, 15)};
    EXPECT_FALSE(Utils::PolylineCrossesPolygon(bounce, closed, true));
    // The touches at (3,10) and (7,10) are different points, which is more than the one allowed.
    const NodeVec twoTouches = {Node(3, 15), Node(3, 10), Node(7, 15), Node(7, 10)};
    EXPECT_TRUE(Utils::PolylineCrossesPolygon(twoTouches, closed, true));

    const NodeVec through = {Node(-5, 5), Node(5, 5)};
    EXPECT_TRUE(Utils::PolylineCrossesPolygon(through, closed, true));
    // Only consecutive list entries are edges: the unrepeated closing edge is not tested.
    EXPECT_FALSE(Utils::PolylineCrossesPolygon(through, open, true));
    EXPECT_FALSE(Utils::PolylineCrossesPolygon(through, open, false));
    EXPECT_FALSE(Utils::PolylineCrossesPolygon({Node(1, 1)}, closed, false));
}

TEST(GeometryUtils, MovesPointsAlongBearings)
{
    poly_node_struct a = Node(0, 0);
    poly_node_struct b = Node(0, 10);
    // Each end moves outward by the full distance, so the length grows from 10 to 20.
    Utils::ExtendSegment(a, b, 5.0);
    EXPECT_EQ(a.N, -5.0);
    EXPECT_EQ(b.N, 15.0);
    EXPECT_EQ(a.E, 0.0);

    a = Node(100, 100);
    b = Node(103, 104);
    Utils::ExtendSegment(a, b, -1.0);  // shrinks: 3-4-5 triangle
    EXPECT_NEAR(a.E, 100.6, 1e-12);
    EXPECT_NEAR(a.N, 100.8, 1e-12);
    EXPECT_NEAR(b.E, 102.4, 1e-12);
    EXPECT_NEAR(b.N, 103.2, 1e-12);

    coord_struct point{4, 5};
    // The point starts 5 units from (1,1) in direction (0.6, 0.8), so 5 more adds (3,4) and gives
    // (7,9).
    Utils::MovePointAway(1, 1, point, 5.0);
    EXPECT_NEAR(point.E, 7.0, 1e-12);
    EXPECT_NEAR(point.N, 9.0, 1e-12);
    coord_struct onReference{1, 1};
    // A point on the reference has no direction away from it, so it moves due north instead of
    // dividing by a zero length.
    Utils::MovePointAway(1, 1, onReference, 2.0);
    EXPECT_EQ(onReference.E, 1.0);
    EXPECT_EQ(onReference.N, 3.0);

    double e = 0.0, n = 0.0;
    // The bearing is in radians clockwise from north, so the easting takes the sine and the
    // northing the cosine: 1000 units at 30 degrees add 500 and about 866.025.
    Utils::PointAtBearing(500000.0, 6000000.0, 1000.0, App::Pi / 6.0, e, n);
    EXPECT_NEAR(e, 500500.0, 1e-9);
    EXPECT_NEAR(n, 6000866.0254037844, 1e-8);
}

TEST(GeometryUtils, AreaPerimeterAndOrientation)
{
    NodeVec closed = UnitSquare();
    closed.push_back(Node(0, 0));
    EXPECT_EQ(Utils::PolygonArea(UnitSquare()), 1.0);
    // The repeated node adds an edge of zero length, which changes neither area nor perimeter.
    EXPECT_EQ(Utils::PolygonArea(closed), 1.0);
    EXPECT_EQ(Utils::PolygonPerimeter(UnitSquare()), 4.0);
    EXPECT_EQ(Utils::PolygonPerimeter(closed), 4.0);

    const std::vector<coord_struct> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<coord_struct> reversed(square.rbegin(), square.rend());
    // Counter-clockwise order gives -1 and clockwise 1, the opposite of AreaSign, where a left
    // turn is positive. Zero means no orientation, as for an empty or collinear list.
    EXPECT_EQ(Utils::PolygonOrientation(square), -1);
    EXPECT_EQ(Utils::PolygonOrientation(reversed), 1);
    EXPECT_EQ(Utils::PolygonOrientation({}), 0);
    EXPECT_EQ(Utils::PolygonOrientation({{0, 0}, {1, 1}, {2, 2}}), 0);
    EXPECT_EQ(Utils::NodePolygonOrientation(closed), -1);
    EXPECT_EQ(Utils::NodePolygonOrientation(NodeVec(closed.rbegin(), closed.rend())), 1);
    EXPECT_EQ(Utils::NodePolygonOrientation({}), 0);

    // A survey block in UTM metres: 5 km by 3 km, exact at these magnitudes.
    const NodeVec block = {Node(500000, 6000000), Node(505000, 6000000), Node(505000, 6003000),
                           Node(500000, 6003000)};
    // Products of these coordinates are around 3e12, far below 2^53, where doubles still hold
    // whole numbers exactly, so strict equality is justified.
    EXPECT_EQ(Utils::PolygonArea(block), 15000000.0);
    EXPECT_EQ(Utils::PolygonPerimeter(block), 16000.0);
}

TEST(GeometryUtils, PerimeterOfDegenerateListsAndOverflow)
{
    EXPECT_EQ(Utils::PolygonPerimeter({}), 0.0);
    EXPECT_EQ(Utils::PolygonPerimeter({Node(3, 4)}), 0.0);
    // The closing edge counts even for two nodes, so the 5-unit distance is added there and back.
    EXPECT_EQ(Utils::PolygonPerimeter({Node(0, 0), Node(3, 4)}), 10.0);
    EXPECT_EQ(Utils::PolygonArea({}), 0.0);
    // The easting difference of 2e308 is beyond the largest double, about 1.8e308, and must raise
    // an error instead of returning infinity.
    EXPECT_THROW(Utils::PolygonPerimeter({Node(-1e308, 0), Node(1e308, 0)}), Utils::X_EMathError);
}

TEST(GeometryUtils, WrapsTextIntoPaddedPieces)
{
    using Lines = std::vector<std::string>;
    struct Case {
        int width;
        std::string text;
        Lines expected;
    };
    // Pieces are filled with spaces to the width, and the space at a break is dropped. A word
    // longer than the width is cut, and CR LF counts as one line end. A leading space before such
    // a word yields a blank piece first. Width counts characters, not bytes: three two-byte
    // letters fit a width of 3. A tab counts as one character and offers no place to break.
    const Case cases[] = {
        {10, "abc def ghi jkl", {"abc def   ", "ghi jkl   "}},
        {4, "abcdefghij", {"abcd", "efgh", "ij  "}},
        {4, "ab\r\ncd\ref", {"ab  ", "cd  ", "ef  "}},
        {4, "ab\n\ncd", {"ab  ", "    ", "cd  "}},
        {4, " abcdefgh", {"    ", "abcd", "efgh"}},
        {5, "ab\tcd ef", {"ab\tcd", "ef   "}},
        {7, "abc def ", {"abc def"}},
        {3, "\xC3\x85\xC3\x85\xC3\x85 \xC3\x85\xC3\x85", {"\xC3\x85\xC3\x85\xC3\x85", "\xC3\x85\xC3\x85 "}},
        {10, "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::WrapText(c.width, c.text), c.expected) << c.width << " '" << c.text << "'";
}

TEST(GeometryUtils, WrapWithWidthBelowOneBreaksOnlyAtLineEnds)
{
    using Lines = std::vector<std::string>;
    // Without a usable width there is nothing to pad to, so the lines come back at their own
    // length.
    EXPECT_EQ(Utils::WrapText(0, "abc def\r\nghi"), (Lines{"abc def", "ghi"}));
    EXPECT_EQ(Utils::WrapText(-3, "abc"), (Lines{"abc"}));
    // An empty list entry yields no piece, unlike an empty line within a text, which becomes a row
    // of spaces.
    EXPECT_EQ(Utils::WrapLines(4, {"ab", "", "abcdef"}), (Lines{"ab  ", "abcd", "ef  "}));
}

}  // namespace
