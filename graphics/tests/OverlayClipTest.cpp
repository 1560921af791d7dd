/*
 * Checks how overlay objects are cut to, or filtered by, a region given as a list of nodes.
 * Polygons are really cut, and ClipPolygon tells by its result whether anything is left; circles,
 * arcs and texts are kept whole or removed according to their reference points. Small rings and
 * regions are built by the helpers, clipped in place and compared node by node. Both node orders
 * are used for the region, and a region without nodes has rules of its own.
 */
#include "graphics/GraphicsFileReader.h"

#include "app/GeometryUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace App;

namespace {

using Nodes = std::vector<poly_node_struct>;

// Nodes are taken as given, and the ring is not closed: a test that wants the first corner
// repeated has to list it twice.
Nodes Region(std::initializer_list<std::pair<double, double>> corners) {
    Nodes nodes;
    for (const auto& [e, n] : corners) nodes.push_back(poly_node_struct::Make(e, n));
    return nodes;
}

// The same square from 0 to 100 in both directions, with E to the right and N up.
const Nodes Clockwise = Region({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
const Nodes CounterClockwise = Region({{0, 0}, {100, 0}, {100, 100}, {0, 100}});

// Four points, clockwise from the south-west corner, without repeating the first one. The order
// matters, because the expected rings are written from the same corner in the same direction.
GR_Polygon Square(double west, double south, double side) {
    GR_Polygon polygon;
    polygon.points = {GR_Point(west, south), GR_Point(west, south + side), GR_Point(west + side, south + side),
                      GR_Point(west + side, south)};
    return polygon;
}

// The start node and the direction count, not just the shape: a ring with the same corners that
// began elsewhere would fail. The size is asserted first, so the loop cannot index past the
// points.
void ExpectRing(const GR_Polygon& polygon, std::initializer_list<std::pair<double, double>> expected) {
    ASSERT_EQ(polygon.points.size(), expected.size());
    std::size_t i = 0;
    for (const auto& [x, y] : expected) {
        // The clip edges are lengthened by 1e7 along their bearing: crossings land within
        // rounding of the exact corner.
        EXPECT_NEAR(polygon.points[i].x, x, 1e-8) << "node " << i;
        EXPECT_NEAR(polygon.points[i].y, y, 1e-8) << "node " << i;
        ++i;
    }
}

}  // namespace

TEST(OverlayClip, CutsAQuarterOfASquareOverTheCorner) {
    // This square spans -5 to 5 on both axes and the region starts at 0, so what they share spans
    // 0 to 5. The cut corner at the origin becomes the first node.
    GR_Polygon polygon = Square(-5, -5, 10);
    polygon.selected = true;
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(polygon, Clockwise));
    ExpectRing(polygon, {{0, 0}, {0, 5}, {5, 5}, {5, 0}});
    EXPECT_TRUE(polygon.selected);
}

TEST(OverlayClip, KeepsAPolygonInsideUnchangedWithFreshPoints) {
    GR_Polygon polygon = Square(10, 10, 20);
    for (GR_Point& point : polygon.points) {
        point.hasZ = true;
        point.z = 3;
        point.selected = true;
    }
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(polygon, Clockwise));
    ExpectRing(polygon, {{10, 10}, {10, 30}, {30, 30}, {30, 10}});
    // Even a polygon that needs no cutting gets new points, so z values and the points' selected
    // flags are lost. The polygon's own selected flag survives, as the test above shows.
    for (const GR_Point& point : polygon.points) {
        EXPECT_FALSE(point.hasZ);
        EXPECT_EQ(point.z, 0.0);
        EXPECT_FALSE(point.selected);
    }
}

TEST(OverlayClip, DropsPolygonsOutsideOrWithoutPoints) {
    GR_Polygon outside = Square(200, 200, 10);
    EXPECT_FALSE(GraphicsFileReader::ClipPolygon(outside, Clockwise));
    // A dropped polygon is also emptied, so its former points cannot be used after a false result.
    EXPECT_TRUE(outside.points.empty());
    GR_Polygon empty;
    EXPECT_FALSE(GraphicsFileReader::ClipPolygon(empty, Clockwise));
    // A polygon without points is dropped even by a region without nodes, which keeps other
    // polygons.
    EXPECT_FALSE(GraphicsFileReader::ClipPolygon(empty, Nodes()));
}

TEST(OverlayClip, TakesACounterClockwiseRegionAsTheSameRegion) {
    GR_Polygon polygon = Square(-5, -5, 10);
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(polygon, CounterClockwise));
    // The expected ring is the result for the clockwise region, so the start node and the
    // direction of the result must not depend on how the region was drawn.
    GR_Polygon expected = Square(-5, -5, 10);
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(expected, Clockwise));
    ASSERT_EQ(polygon.points.size(), expected.points.size());
    for (std::size_t i = 0; i < polygon.points.size(); ++i) {
        EXPECT_NEAR(polygon.points[i].x, expected.points[i].x, 1e-8);
        EXPECT_NEAR(polygon.points[i].y, expected.points[i].y, 1e-8);
    }
}

TEST(OverlayClip, RegionWithoutNodesKeepsPolygonsAndDropsTheRest) {
    GR_Polygon polygon = Square(-5, -5, 10);
    // Without nodes there is nothing to cut against and the polygon comes back whole, while the
    // circles, arcs and texts below are all removed. A caller without a region must therefore not
    // call these functions expecting everything to stay.
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(polygon, Nodes()));
    ExpectRing(polygon, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});

    std::vector<GR_Circle> circles(1);
    std::vector<GR_Arc> arcs(1);
    std::vector<GR_Text> texts(1);
    GraphicsFileReader::ClipCircles(circles, Nodes());
    GraphicsFileReader::ClipArcs(arcs, Nodes());
    GraphicsFileReader::ClipTexts(texts, Nodes());
    EXPECT_TRUE(circles.empty());
    EXPECT_TRUE(arcs.empty());
    EXPECT_TRUE(texts.empty());
}

TEST(OverlayClip, LimitsRectangleWithRepeatedCornerCutsToTheRectangle) {
    // The first corner is listed again at the end, which adds an edge of zero length. The polygon,
    // from -50 to 150, covers the whole rectangle.
    const Nodes limits = Region({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
    GR_Polygon polygon = Square(-50, -50, 200);
    ASSERT_TRUE(GraphicsFileReader::ClipPolygon(polygon, limits));
    for (const GR_Point& point : polygon.points) {
        // Comparing a coordinate with its own clamped value checks that it lies within 0 to 100,
        // give or take 1e-6, without fixing the number or order of the nodes.
        EXPECT_NEAR(point.x, std::clamp(point.x, 0.0, 100.0), 1e-6);
        EXPECT_NEAR(point.y, std::clamp(point.y, 0.0, 100.0), 1e-6);
    }
    std::vector<coord_struct> ring = GR_PointCoordinates(polygon.points);
    EXPECT_EQ(Utils::PolygonOrientation(ring), 1);
}

TEST(OverlayClip, KeepsCirclesArcsAndTextsByTheirPoints) {
    auto circleAt = [](double x, double y, double radius) {
        GR_Circle circle;
        circle.centre = GR_Point(x, y);
        circle.radius = radius;
        return circle;
    };
    // On a vertex, on an edge, inside with a huge radius, outside crossing the region.
    std::vector<GR_Circle> circles = {circleAt(0, 0, 1), circleAt(50, 100, 1), circleAt(50, 50, 1000),
                                      circleAt(-1, 50, 30)};
    circles[1].selected = true;
    // The centre alone decides. The last circle reaches from -31 to 29 and so crosses the region,
    // yet it goes because its centre is at -1. The others keep their order and flags.
    GraphicsFileReader::ClipCircles(circles, Clockwise);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[1].centre.y, 100.0);
    EXPECT_TRUE(circles[1].selected);
    EXPECT_EQ(circles[2].radius, 1000.0);

    std::vector<GR_Arc> arcs(2);
    arcs[0].centre = GR_Point(10, 10);
    arcs[1].centre = GR_Point(-10, 10);
    // Arcs follow the same rule with their centre, here against the region drawn the other way
    // round.
    GraphicsFileReader::ClipArcs(arcs, CounterClockwise);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].centre.x, 10.0);

    std::vector<GR_Text> texts(2);
    texts[0].insertionPoint = GR_Point(10, 10);
    texts[0].alignmentPoint = GR_Point(20, 20);
    texts[0].text = "kept";
    // The insertion point is inside but the alignment point, at 120, is not. Both have to be
    // inside, whatever the justification, which is set to 0 here to show that it makes no
    // difference.
    texts[1].insertionPoint = GR_Point(10, 10);
    texts[1].alignmentPoint = GR_Point(120, 20);
    texts[1].hJustification = 0;
    texts[1].vJustification = 0;
    GraphicsFileReader::ClipTexts(texts, Clockwise);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "kept");
}

TEST(OverlayClip, ConvertsBetweenPointsAndNodes) {
    GR_Point point(1.5, -2.5);
    point.hasZ = true;
    point.selected = true;
    // Nodes carry the position and nothing of the z or the flags, so the way back gives plain
    // points.
    const Nodes nodes = GraphicsFileReader::PointsToNodes({point, GR_Point(3, 4)});
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].E, 1.5);
    EXPECT_EQ(nodes[0].N, -2.5);
    EXPECT_EQ(nodes[0].Aux1, 0.0);
    const std::vector<GR_Point> back = GraphicsFileReader::NodesToPoints(nodes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].x, 1.5);
    EXPECT_FALSE(back[0].hasZ);
    EXPECT_FALSE(back[0].selected);
}
