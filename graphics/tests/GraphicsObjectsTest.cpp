/*
 * Pins down the plain value types that hold drawn objects: their defaults, the end points that
 * lines and polylines report, how far Deselect reaches, what a copy carries, and the conversions
 * to coordinates and segments. The objects are built in memory, with no reader or file involved.
 * ExpectNewPoint serves two purposes: it checks freshly made points, and it recognises the default
 * point that comes back when a line has no end point to give.
 */
#include "graphics/GraphicsObjects.h"

#include <gtest/gtest.h>

using namespace App;

namespace {

// Compares exactly, since the defaults are assigned values and not results of arithmetic.
void ExpectNewPoint(const GR_Point& point) {
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.z, 0.0);
    EXPECT_FALSE(point.hasZ);
    EXPECT_FALSE(point.selected);
}

// The points are copied whole, so a z value or a selected flag set beforehand is carried into the
// line.
GR_Line MakeLine(std::initializer_list<GR_Point> points) {
    GR_Line line;
    line.points = points;
    return line;
}

}  // namespace

TEST(GraphicsObjects, NewObjectsCarryTheirDefaults) {
    // Both angles start at 1.0, not at 0, so a new arc has equal start and end angles. Code that
    // fills in an arc has to set both.
    const GR_Arc arc;
    EXPECT_EQ(arc.radius, 1.0);
    EXPECT_EQ(arc.startAngle, 1.0);
    EXPECT_EQ(arc.endAngle, 1.0);
    ExpectNewPoint(arc.centre);
    EXPECT_FALSE(arc.selected);

    const GR_Circle circle;
    EXPECT_EQ(circle.radius, 1.0);
    ExpectNewPoint(circle.centre);

    const GR_Text text;
    EXPECT_EQ(text.height, 1.0);
    EXPECT_EQ(text.rotation, 0.0);
    EXPECT_EQ(text.hJustification, 1);
    EXPECT_EQ(text.vJustification, 2);
    EXPECT_TRUE(text.text.empty());
    ExpectNewPoint(text.insertionPoint);
    ExpectNewPoint(text.alignmentPoint);

    const GR_Point point(3.0, 4.0);
    EXPECT_EQ(point.x, 3.0);
    EXPECT_EQ(point.y, 4.0);
    EXPECT_FALSE(point.hasZ);

    const PlotObjectSummary summary;
    EXPECT_FALSE(summary.valid);
    ExpectNewPoint(summary.point);
    EXPECT_TRUE(summary.description.empty());

    const simple_line_struct segment;
    EXPECT_EQ(segment.x1 + segment.y1 + segment.x2 + segment.y2, 0.0);
}

TEST(GraphicsObjects, EndPointsOfLinesAndPolylines) {
    // Asking an empty line for an end point is allowed and gives a default point, so a caller that
    // must tell it from a real point at the origin has to ask HasPoints.
    GR_Line empty;
    EXPECT_FALSE(empty.HasPoints());
    ExpectNewPoint(empty.FirstPoint());
    ExpectNewPoint(empty.LastPoint());

    GR_Point marked(5, 6);
    marked.z = 7;
    marked.hasZ = true;
    marked.selected = true;
    const GR_Line line = MakeLine({GR_Point(1, 2), marked});
    EXPECT_TRUE(line.HasPoints());
    EXPECT_EQ(line.FirstPoint().x, 1.0);
    // The end point comes back complete, with its z and flags, and not just as a position.
    const GR_Point last = line.LastPoint();
    EXPECT_EQ(last.y, 6.0);
    EXPECT_EQ(last.z, 7.0);
    EXPECT_TRUE(last.hasZ);
    EXPECT_TRUE(last.selected);

    // Only the first line decides whether a polyline has points.
    GR_PolyLine firstEmpty;
    firstEmpty.lines = {GR_Line(), line};
    EXPECT_FALSE(firstEmpty.HasPoints());
    ExpectNewPoint(firstEmpty.FirstPoint());
    ExpectNewPoint(firstEmpty.LastPoint());

    // HasPoints is true here although the last line is empty. LastPoint does not step back to the
    // line before, so HasPoints says nothing about the last point.
    GR_PolyLine lastEmpty;
    lastEmpty.lines = {line, GR_Line()};
    EXPECT_TRUE(lastEmpty.HasPoints());
    EXPECT_EQ(lastEmpty.FirstPoint().x, 1.0);
    ExpectNewPoint(lastEmpty.LastPoint());

    // The first point comes from the first line (9) and the last point from the end of the last
    // line (5).
    GR_PolyLine twoLines;
    twoLines.lines = {MakeLine({GR_Point(9, 9)}), line};
    EXPECT_EQ(twoLines.FirstPoint().x, 9.0);
    EXPECT_EQ(twoLines.LastPoint().x, 5.0);
}

TEST(GraphicsObjects, DeselectClearsDownwardsOnly) {
    GR_Point point(1, 1);
    point.selected = true;
    // The points and lines are copied into their containers. Deselecting the polyline therefore
    // leaves this line and its points selected, which the checks at the end of the test rely on.
    GR_Line line = MakeLine({point, point});
    line.selected = true;
    GR_PolyLine polyline;
    polyline.lines = {line, line};
    polyline.selected = true;
    polyline.Deselect();
    EXPECT_FALSE(polyline.selected);
    for (const GR_Line& part : polyline.lines) {
        EXPECT_FALSE(part.selected);
        for (const GR_Point& node : part.points) EXPECT_FALSE(node.selected);
    }

    GR_Polygon polygon;
    polygon.points = {point};
    polygon.selected = true;
    polygon.Deselect();
    EXPECT_FALSE(polygon.points[0].selected);

    GR_Circle circle;
    circle.selected = true;
    circle.centre.selected = true;
    // A circle clears its own flag but not that of its centre, unlike the polyline and polygon,
    // which pass Deselect on to their points.
    circle.Deselect();
    EXPECT_FALSE(circle.selected);
    EXPECT_TRUE(circle.centre.selected);

    // Deselecting a point leaves its line selected.
    line.points[0].Deselect();
    EXPECT_TRUE(line.selected);
    EXPECT_TRUE(line.points[1].selected);
}

TEST(GraphicsObjects, CopiesAreDeep) {
    GR_Point point(1, 2);
    point.selected = true;
    point.hasZ = true;
    const GR_Line source = MakeLine({point});
    // The copy has its own points: moving one to 99 and adding another must leave the source with
    // one point at x 1.
    GR_Line copy = source;
    EXPECT_TRUE(copy.points[0].selected);
    EXPECT_TRUE(copy.points[0].hasZ);
    copy.points[0].x = 99;
    copy.points.push_back(GR_Point());
    EXPECT_EQ(source.points.size(), 1u);
    EXPECT_EQ(source.points[0].x, 1.0);
}

TEST(GraphicsObjects, SummarySetKeepsOrCopiesThePointFields) {
    PlotObjectSummary summary;
    summary.point.hasZ = true;
    summary.point.z = 4;
    // Set with two numbers writes x and y and leaves the rest of the point, so the z of 4 given
    // before the call is still there.
    summary.Set(10, 20, "node 5");
    EXPECT_TRUE(summary.valid);
    EXPECT_EQ(summary.point.x, 10.0);
    EXPECT_EQ(summary.point.y, 20.0);
    EXPECT_TRUE(summary.point.hasZ);
    EXPECT_EQ(summary.point.z, 4.0);
    EXPECT_EQ(summary.description, "node 5");

    GR_Point found(1, 2);
    found.selected = true;
    PlotObjectSummary other;
    // Set with a point takes over the whole point, its selected flag included.
    other.Set(found, "vertex");
    EXPECT_TRUE(other.valid);
    EXPECT_TRUE(other.point.selected);
    EXPECT_FALSE(other.point.hasZ);
    EXPECT_EQ(other.point.x, 1.0);
}

TEST(GraphicsObjects, ConversionsToCoordinatesAndSegments) {
    EXPECT_TRUE(GR_PointCoordinates({}).empty());
    // x becomes E and y becomes N, in the order of the points.
    const std::vector<coord_struct> coordinates = GR_PointCoordinates({GR_Point(1, 2), GR_Point(3, 4)});
    ASSERT_EQ(coordinates.size(), 2u);
    EXPECT_EQ(coordinates[1].E, 3.0);
    EXPECT_EQ(coordinates[1].N, 4.0);

    const simple_line_struct segment = MakeSimpleLine(GR_Point(1, 2), GR_Point(3, 4));
    EXPECT_EQ(segment.x1, 1.0);
    EXPECT_EQ(segment.y1, 2.0);
    EXPECT_EQ(segment.x2, 3.0);
    EXPECT_EQ(segment.y2, 4.0);
}
