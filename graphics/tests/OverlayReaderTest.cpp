// The overlay reader base on objects a test puts in directly: loading with a converter,
// the extent, picking, selection and clipping.

#include "graphics/GraphicsFileReader.h"

#include "app/AppTypes.h"
#include "app/GeometryUtils.h"
#include "app/SeriesStats.h"
#include "graphics/GraphicsFileCoordConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <memory>
#include <vector>

using namespace App;

namespace {

// Holds what the test puts in; Read only reports the outcome the test chose.
class TestReader : public GraphicsFileReader {
public:
    // The name just satisfies the base class; Read below never opens a file.
    TestReader() : GraphicsFileReader("test.overlay") {}
    // A failing read leaves its own message, so a test can tell it from what Load might add.
    bool Read() override {
        ++reads;
        if (!readSucceeds) AddError("cannot read");
        return readSucceeds;
    }
    bool readSucceeds = true;
    int reads = 0;
};

// Shifts every position by (1000, 2000) unless the position is one the test marks as failing.
class ShiftConverter : public GraphicsFileCoordConverter {
public:
    // With becomesReady false the converter stays unready after Initialise. The counter belongs to
    // the test, because the converter itself is handed over to the reader and cannot be asked
    // afterwards.
    explicit ShiftConverter(bool becomesReady = true, int* initialised = nullptr)
        : becomesReady(becomesReady), initialised(initialised) {}
    void Initialise() override {
        ready = becomesReady;
        if (initialised) ++*initialised;
    }
    // Failure is decided before x and y are touched, so a failed position keeps its file
    // coordinates. failing sees the position as it was in the file, not the shifted one.
    bool Convert(double& x, double& y) override {
        if (!ready || (failing && failing(x, y))) return false;
        x += 1000.0;
        y += 2000.0;
        return true;
    }
    bool becomesReady;
    int* initialised;
    std::function<bool(double, double)> failing;
};

GR_Line Line(std::initializer_list<std::pair<double, double>> nodes) {
    GR_Line line;
    for (const auto& [x, y] : nodes) line.points.emplace_back(x, y);
    return line;
}

GR_Polygon Polygon(std::initializer_list<std::pair<double, double>> nodes) {
    GR_Polygon polygon;
    for (const auto& [x, y] : nodes) polygon.points.emplace_back(x, y);
    return polygon;
}

GR_Circle Circle(double x, double y, double radius) {
    GR_Circle circle;
    circle.centre = GR_Point(x, y);
    circle.radius = radius;
    return circle;
}

// The order is Emin, Emax, Nmin, Nmax: the range of one axis, then that of the other, not two
// corners.
void ExpectExtent(const extent_struct& extent, double emin, double emax, double nmin, double nmax) {
    EXPECT_DOUBLE_EQ(extent.Emin, emin);
    EXPECT_DOUBLE_EQ(extent.Emax, emax);
    EXPECT_DOUBLE_EQ(extent.Nmin, nmin);
    EXPECT_DOUBLE_EQ(extent.Nmax, nmax);
}

// Reads the flags of the lines themselves; those of their nodes are not looked at.
std::vector<bool> LineFlags(const TestReader& reader) {
    std::vector<bool> flags;
    for (const GR_Line& line : reader.lines) flags.push_back(line.selected);
    return flags;
}

}  // namespace

TEST(OverlayReaderExtent, WidensEmptyAndDegenerateRangesByOne) {
    TestReader empty;
    // Without objects both ranges collapse to 0 and are widened to -1 and 1, so a caller always
    // gets an extent with a width and a height here. A single point at 500 gives 499 to 501 in the
    // same way.
    ExpectExtent(empty.GetExtent(), -1, 1, -1, 1);

    TestReader single;
    single.points.emplace_back(500, 200);
    ExpectExtent(single.GetExtent(), 499, 501, 199, 201);

    TestReader row;  // differ only in x: only the northing range is widened
    row.points = {GR_Point(10, 5), GR_Point(30, 5)};
    ExpectExtent(row.GetExtent(), 10, 30, 4, 6);

    TestReader circle;  // the radius does not count
    circle.circles.push_back(Circle(0, 0, 1000));
    ExpectExtent(circle.GetExtent(), -1, 1, -1, 1);
}

TEST(OverlayReaderExtent, SkipsUnsetCoordinatesPerAxisAndCountsEveryKind) {
    TestReader unset;
    // The first point counts for its northing although its easting is unset. Eastings thus come
    // from 10 alone, widened to 9 and 11, while northings span 20 to 50 and need no widening.
    unset.points = {GR_Point(UnsetDouble, 50), GR_Point(10, 20)};
    ExpectExtent(unset.GetExtent(), 9, 11, 20, 50);

    // The limits come from different kinds: -4 from the polyline, 7 from the arc's centre, -3 from
    // the line and 11 from the text's alignment point.
    TestReader all;
    all.lines.push_back(Line({{1, 1}, {2, -3}}));
    GR_PolyLine polyline;
    polyline.lines.push_back(Line({{-4, 0}}));
    all.polylines.push_back(polyline);
    all.polygons.push_back(Polygon({{0, 9}}));
    GR_Arc arc;
    arc.centre = GR_Point(7, 0);
    all.arcs.push_back(arc);
    GR_Text text;
    text.insertionPoint = GR_Point(0, 0);
    text.alignmentPoint = GR_Point(0, 11);
    all.texts.push_back(text);
    ExpectExtent(all.GetExtent(), -4, 7, -3, 11);
}

TEST(OverlayReaderLoad, ConvertsEveryPositionButNoRadiusOrAngle) {
    // Each position has its own pair of numbers from 1 to 16, odd for x and even for y, so an
    // expected value such as 2012 can only be the y of the arc's centre.
    TestReader reader;
    reader.points.emplace_back(1, 2);
    reader.lines.push_back(Line({{3, 4}}));
    GR_PolyLine polyline;
    polyline.lines.push_back(Line({{5, 6}}));
    reader.polylines.push_back(polyline);
    reader.polygons.push_back(Polygon({{7, 8}}));
    reader.circles.push_back(Circle(9, 10, 5));
    GR_Arc arc;
    arc.centre = GR_Point(11, 12);
    arc.startAngle = 0.5;
    reader.arcs.push_back(arc);
    GR_Text text;
    text.insertionPoint = GR_Point(13, 14);
    text.alignmentPoint = GR_Point(15, 16);
    text.rotation = 30;
    reader.texts.push_back(text);
    reader.SetCoordConverter(std::make_unique<ShiftConverter>());

    ASSERT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasErrors()) << reader.GetErrorText();
    EXPECT_DOUBLE_EQ(reader.points[0].x, 1001);
    EXPECT_DOUBLE_EQ(reader.lines[0].points[0].y, 2004);
    EXPECT_DOUBLE_EQ(reader.polylines[0].lines[0].points[0].x, 1005);
    EXPECT_DOUBLE_EQ(reader.polygons[0].points[0].y, 2008);
    EXPECT_DOUBLE_EQ(reader.circles[0].centre.x, 1009);
    // Radius, start angle and rotation keep their file values; the conversion moves positions and
    // does not scale or turn the objects.
    EXPECT_DOUBLE_EQ(reader.circles[0].radius, 5);
    EXPECT_DOUBLE_EQ(reader.arcs[0].centre.y, 2012);
    EXPECT_DOUBLE_EQ(reader.arcs[0].startAngle, 0.5);
    EXPECT_DOUBLE_EQ(reader.texts[0].insertionPoint.x, 1013);
    EXPECT_DOUBLE_EQ(reader.texts[0].alignmentPoint.y, 2016);
    EXPECT_DOUBLE_EQ(reader.texts[0].rotation, 30);
}

TEST(OverlayReaderLoad, FailedReadLeavesTheConverterAlone) {
    TestReader reader;
    reader.readSucceeds = false;
    int initialised = 0;
    reader.SetCoordConverter(std::make_unique<ShiftConverter>(true, &initialised));
    // Load gives up as soon as Read fails: the converter is not even initialised, and no message
    // about the conversion is added to the one from Read.
    EXPECT_FALSE(reader.Load());
    EXPECT_EQ(initialised, 0);
    EXPECT_EQ(reader.GetErrors(), StringList{"cannot read"});
}

TEST(OverlayReaderLoad, ConverterNotReadyKeepsFileCoordinatesAndReportsIt) {
    TestReader reader;
    reader.points.emplace_back(1, 2);
    reader.SetCoordConverter(std::make_unique<ShiftConverter>(false));
    // Load still succeeds, because the objects were read and can be used in file coordinates. A
    // caller learns from the errors, not from the result, that nothing was converted.
    EXPECT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetErrors(), StringList{"Coordinates have not been converted"});
    EXPECT_DOUBLE_EQ(reader.points[0].x, 1);
}

// The EPSG converter reads the stores; one that the engine cannot read fails
// the conversion with its message instead of ending the program.
class FailingConverter : public GraphicsFileCoordConverter {
public:
    void Initialise() override { throw std::runtime_error("DB error: database disk image is malformed"); }
    // Convert would report success, so the unchanged coordinate checked below proves that it is
    // not called after Initialise has thrown.
    bool Convert(double&, double&) override { return true; }
};

TEST(OverlayReaderLoad, ConverterThatThrowsKeepsFileCoordinatesAndReportsIt) {
    TestReader reader;
    reader.points.emplace_back(1, 2);
    reader.SetCoordConverter(std::make_unique<FailingConverter>());
    EXPECT_TRUE(reader.Load());
    // The exception's own text comes first, followed by the same message as for a converter that
    // is not ready.
    EXPECT_EQ(reader.GetErrors(), (StringList{"DB error: database disk image is malformed",
                                              "Coordinates have not been converted"}));
    EXPECT_DOUBLE_EQ(reader.points[0].x, 1);
}

TEST(OverlayReaderLoad, WithoutConverterNothingIsConverted) {
    TestReader reader;
    reader.points.emplace_back(1, 2);
    // ConvertCoordinates reports that it did nothing, but Load does not treat a missing converter
    // as a problem and adds no error.
    EXPECT_FALSE(reader.ConvertCoordinates());
    EXPECT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasErrors());
    EXPECT_DOUBLE_EQ(reader.points[0].x, 1);
}

TEST(OverlayReaderLoad, InitialisesTheConverterOnEveryConversion) {
    TestReader reader;
    int initialised = 0;
    reader.SetCoordConverter(std::make_unique<ShiftConverter>(true, &initialised));
    // The reader is empty, and the converter is initialised all the same. Two conversions mean two
    // calls, so an Initialise has to stand being repeated.
    EXPECT_TRUE(reader.ConvertCoordinates());
    EXPECT_TRUE(reader.ConvertCoordinates());
    EXPECT_EQ(initialised, 2);
}

TEST(OverlayReaderLoad, FailedPositionStopsItsListOrItsLineOnly) {
    TestReader reader;
    for (int i = 0; i < 10; ++i) reader.points.emplace_back(i, 0);
    for (int i = 0; i < 4; ++i)
        reader.lines.push_back(Line({{0, 100.0 + i}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
    auto converter = std::make_unique<ShiftConverter>();
    // Point 3 and node 5 of line 2 fail (marked by their y).
    converter->failing = [](double x, double y) { return (x == 3 && y == 0.5) || (x == 5 && y == 0.25); };
    reader.points[3].y = 0.5;
    reader.lines[2].points[5].y = 0.25;
    reader.SetCoordConverter(std::move(converter));

    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetErrors(), (StringList{"point 3", "line 2 point 5"}));
    // Points 0 to 2 were converted before the failure, giving 1000, 1001 and 1002. From point 3 on
    // they keep their file values, so the list ends up with a mix of both coordinate systems.
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(reader.points[i].x, i < 3 ? 1000 + i : i) << "point " << i;
    for (int j = 0; j < 7; ++j) {
        EXPECT_DOUBLE_EQ(reader.lines[2].points[j].x, j < 5 ? 1000 + j : j) << "line 2 node " << j;
        EXPECT_DOUBLE_EQ(reader.lines[3].points[j].x, 1000 + j) << "line 3 node " << j;
    }
}

TEST(OverlayReaderLoad, FailuresOfTheOtherKindsNameTheirIndicesAndStopAsTheirKindSays) {
    // Every position at x -1 fails.
    TestReader reader;
    GR_PolyLine polyline;
    polyline.lines = {Line({{0, 0}, {-1, 0}, {2, 0}}), Line({{3, 0}})};
    reader.polylines = {polyline};
    reader.polygons.push_back(Polygon({{0, 0}, {-1, -1}, {2, 2}}));
    reader.polygons.push_back(Polygon({{3, 3}}));
    reader.circles = {Circle(-1, 0, 1), Circle(5, 0, 1)};
    GR_Arc arc;
    arc.centre = GR_Point(-1, 0);
    // Both arcs would fail, and so would both texts, yet one message of each kind is expected:
    // these lists stop at their first failure.
    reader.arcs = {arc, arc};
    GR_Text text;
    text.insertionPoint = GR_Point(1, 1);
    text.alignmentPoint = GR_Point(-1, -1);
    reader.texts = {text, text};
    auto converter = std::make_unique<ShiftConverter>();
    converter->failing = [](double x, double) { return x == -1; };
    reader.SetCoordConverter(std::move(converter));

    ASSERT_TRUE(reader.ConvertCoordinates());
    // The message gives the indices down to the failing position. For circles, arcs and texts the
    // index of the object is enough.
    EXPECT_EQ(reader.GetErrors(), (StringList{"polyline 0 line 0 point 1", "polygon 0 point 1", "circle 0", "arc 0",
                                              "text 0"}));
    EXPECT_DOUBLE_EQ(reader.polylines[0].lines[0].points[0].x, 1000);
    // The node after the failed one keeps its 2, while the next line of the same polyline is
    // converted from 3 to 1003. Polygons behave likewise, one ring not affecting the next.
    EXPECT_DOUBLE_EQ(reader.polylines[0].lines[0].points[2].x, 2);
    EXPECT_DOUBLE_EQ(reader.polylines[0].lines[1].points[0].x, 1003);
    EXPECT_DOUBLE_EQ(reader.polygons[0].points[2].x, 2);
    EXPECT_DOUBLE_EQ(reader.polygons[1].points[0].x, 1003);
    EXPECT_DOUBLE_EQ(reader.circles[1].centre.x, 5);  // the rest of the list stays
    EXPECT_DOUBLE_EQ(reader.texts[0].insertionPoint.x, 1001);  // converted before its alignment point failed
    // The list stopped at text 0, so nothing of text 1 was converted, not even its valid insertion
    // point.
    EXPECT_DOUBLE_EQ(reader.texts[1].insertionPoint.x, 1);
}

TEST(OverlayReaderPicking, CircleDistanceIsFromTheRim) {
    TestReader reader;
    reader.circles.push_back(Circle(0, 0, 10));
    Utils::SeriesStats distances;
    GRObjectKind kind = GRObjectKind::Text;
    int index = -1;
    ASSERT_TRUE(reader.FindNearestObject(3, 4, distances, kind, index));
    EXPECT_EQ(kind, GRObjectKind::Circle);
    EXPECT_EQ(index, 0);
    // The distance is that to the centre less the radius, with its sign kept: (3,4) lies 5 from
    // the centre, and 5 - 10 = -5. Anywhere inside a circle the value is negative.
    EXPECT_DOUBLE_EQ(distances.GetMin(), -5);

    TestReader inside;  // the centre of a big circle beats a node 1 unit away
    inside.lines.push_back(Line({{1, 0}}));
    inside.circles.push_back(Circle(0, 0, 100));
    Utils::SeriesStats fresh;
    // The node is 1 away and the rim -100, and the smaller value wins. A click inside a circle
    // therefore prefers the circle to any node, however close.
    ASSERT_TRUE(inside.FindNearestObject(0, 0, fresh, kind, index));
    EXPECT_EQ(kind, GRObjectKind::Circle);
    EXPECT_DOUBLE_EQ(fresh.GetMin(), -100);
}

TEST(OverlayReaderPicking, PointsArcsAndTextsAreNotSearched) {
    TestReader reader;
    reader.points.emplace_back(0, 0);
    reader.arcs.emplace_back();
    reader.texts.emplace_back();
    Utils::SeriesStats distances;
    GRObjectKind kind = GRObjectKind::Text;
    // kind and index start with recognisable values to show that a search without a result leaves
    // them as they were.
    int index = 42;
    EXPECT_FALSE(reader.FindNearestObject(0, 0, distances, kind, index));
    EXPECT_EQ(kind, GRObjectKind::Text);
    EXPECT_EQ(index, 42);
}

TEST(OverlayReaderPicking, OneSearchOverTwoReadersKeepsTheFirstOfEqualDistances) {
    TestReader first, second;
    first.lines.push_back(Line({{5, 0}}));
    second.polygons.push_back(Polygon({{0, 5}}));
    // The statistics carry the smallest distance from one reader to the next, so one object has to
    // be passed through all the calls of a search. A fresh one would let each reader win on its
    // own.
    Utils::SeriesStats distances;
    GRObjectKind kind = GRObjectKind::Point;
    int index = -1;
    EXPECT_TRUE(first.FindNearestObject(0, 0, distances, kind, index));
    EXPECT_EQ(kind, GRObjectKind::Line);
    // The polygon node is also 5 away. False means that this reader has nothing nearer, and kind
    // still describes the find in the first reader.
    EXPECT_FALSE(second.FindNearestObject(0, 0, distances, kind, index));
    EXPECT_EQ(kind, GRObjectKind::Line);
    // The distance of the second reader was added although it did not win.
    EXPECT_EQ(distances.GetCount(), 2);
}

TEST(OverlayReaderPicking, LaterKindWinsOnlyWhenStrictlyNearer) {
    TestReader reader;
    reader.lines.push_back(Line({{9, 9}, {4, 0}}));
    GR_PolyLine polyline;
    polyline.lines = {Line({{8, 8}}), Line({{3, 0}})};
    // The line's nearest node is at 4 and the polyline's at 3, in its second line, so the polyline
    // takes over. The identical polyline after it only ties, which keeps the index at 0.
    reader.polylines = {polyline, polyline};
    reader.polygons.push_back(Polygon({{0, 3}}));  // ties with the polyline: not taken
    Utils::SeriesStats distances;
    GRObjectKind kind = GRObjectKind::Point;
    int index = -1;
    ASSERT_TRUE(reader.FindNearestObject(0, 0, distances, kind, index));
    EXPECT_EQ(kind, GRObjectKind::PolyLine);
    EXPECT_EQ(index, 0);
}

TEST(OverlayReaderPicking, SummaryDescribesTheNearestNode) {
    TestReader reader;
    reader.points.emplace_back(50, 50);
    reader.lines.push_back(Line({{20, 20}}));
    GR_Polygon polygon = Polygon({{9, 9}, {1, 2}});
    polygon.points[1].z = 7;
    polygon.points[1].hasZ = true;
    reader.polygons.push_back(polygon);
    reader.circles.push_back(Circle(30, 30, 29));  // the radius does not count here
    // As in FindNearestObject, the distances are handed on to the second reader below, which then
    // has to beat the find of the first.
    Utils::SeriesStats distances;
    PlotObjectSummary summary;
    ASSERT_TRUE(reader.GetObjectSummaryAt(0, 0, distances, summary));
    EXPECT_TRUE(summary.valid);
    // The node (1,2) is about 2.2 away and the nearest of all the candidates. The summary gives
    // its kind in words and its point with the z value.
    EXPECT_EQ(summary.description, "Polygon node");
    EXPECT_DOUBLE_EQ(summary.point.x, 1);
    EXPECT_DOUBLE_EQ(summary.point.z, 7);
    EXPECT_TRUE(summary.point.hasZ);

    TestReader farther;
    farther.points.emplace_back(5, 5);
    PlotObjectSummary untouched;
    // The point at (5,5) is about 7.1 away, farther than the 2.2 already recorded, so the summary
    // is not filled in.
    EXPECT_FALSE(farther.GetObjectSummaryAt(0, 0, distances, untouched));
    EXPECT_FALSE(untouched.valid);
}

TEST(OverlayReaderSelection, ChainsLinesForwardThenBackwardInOnePassEach) {
    const GR_Line a = Line({{0, 0}, {10, 0}});
    const GR_Line b = Line({{10, 0}, {20, 0}});
    const GR_Line c = Line({{20, 0}, {30, 0}});
    struct Case {
        std::vector<GR_Line> lines;
        int clicked;
        std::vector<bool> selected;
    };
    // A line joins when its first node equals the last node of the chain, or, going backward, when
    // its last node equals the chain's first. Each direction goes through the list once, so the
    // list order matters: backward from C, B has to be met before A. Lines are never turned round,
    // and a gap of 1e-9 is already enough to break the chain.
    const Case cases[] = {
        {{a, b, c}, 0, {true, true, true}},
        {{c, b, a}, 2, {false, true, true}},  // C is passed before B joins the chain
        {{a, b, c}, 2, {true, true, true}},   // backward from C: B, then A
        {{a, Line({{20, 0}, {10, 0}})}, 0, {true, false}},  // touches with its last node
        {{a, Line({{10.000000001, 0}, {20, 0}})}, 0, {true, false}},
    };
    for (const Case& test : cases) {
        TestReader reader;
        reader.lines = test.lines;
        reader.SelectObject(GRObjectKind::Line, test.clicked);
        EXPECT_EQ(LineFlags(reader), test.selected) << "clicked " << test.clicked;
    }
}

TEST(OverlayReaderSelection, ChainsPolylinesByTheirOuterNodes) {
    GR_PolyLine first, second, loose;
    first.lines = {Line({{0, 0}, {1, 1}}), Line({{1, 1}, {5, 5}})};
    second.lines = {Line({{5, 5}, {6, 6}})};
    loose.lines = {Line({{1, 1}, {2, 2}})};  // starts on an inner node only
    TestReader reader;
    // The first polyline ends at (5,5), where the second starts. The loose one starts at (1,1),
    // where two lines of the first meet, and such an inner joint does not connect.
    reader.polylines = {first, loose, second};
    reader.SelectObject(GRObjectKind::PolyLine, 0);
    EXPECT_TRUE(reader.polylines[0].selected);
    EXPECT_FALSE(reader.polylines[1].selected);
    EXPECT_TRUE(reader.polylines[2].selected);
}

TEST(OverlayReaderSelection, IgnoresIndexOutsideItsListAndKindAboveText) {
    TestReader reader;
    reader.lines.push_back(Line({{0, 0}, {1, 0}}));
    // One past the end and -1 are both ignored, as is index 0 for the points, whose list is empty.
    // None of these calls may select something else or read outside a list.
    reader.SelectObject(GRObjectKind::Line, 1);
    reader.SelectObject(GRObjectKind::Line, -1);
    reader.SelectObject(GRObjectKind::Point, 0);
    reader.SelectObject(static_cast<GRObjectKind>(7), 0);
    EXPECT_FALSE(reader.lines[0].selected);
}

TEST(OverlayReaderSelection, ClearSelectionClearsObjectsNodesAndLines) {
    TestReader reader;
    reader.lines.push_back(Line({{0, 0}, {1, 0}}));
    // Flags on a node and on a line within a polyline are set by hand, so that the test shows the
    // clearing going down to the parts and not just undoing SelectObject.
    reader.lines[0].points[1].selected = true;
    GR_PolyLine polyline;
    polyline.lines.push_back(Line({{0, 0}}));
    polyline.lines[0].selected = true;
    reader.polylines.push_back(polyline);
    reader.texts.emplace_back();
    reader.SelectObject(GRObjectKind::Line, 0);
    reader.SelectObject(GRObjectKind::PolyLine, 0);
    reader.SelectObject(GRObjectKind::Text, 0);
    reader.ClearSelection();
    EXPECT_FALSE(reader.lines[0].selected);
    EXPECT_FALSE(reader.lines[0].points[1].selected);
    EXPECT_FALSE(reader.polylines[0].selected);
    EXPECT_FALSE(reader.polylines[0].lines[0].selected);
    EXPECT_FALSE(reader.texts[0].selected);
}

TEST(OverlayReaderSelection, SegmentsOfSelectedLinesAndOfEveryPolygon) {
    TestReader reader;
    reader.lines.push_back(Line({{0, 0}, {1, 5}, {2, 5}, {3, 5}, {4, 0}}));
    reader.lines.push_back(Line({{50, 50}, {60, 60}}));  // not selected
    GR_PolyLine polyline;
    polyline.lines = {Line({{7, 7}, {8, 8}, {9, 9}}), Line({{10, 10}, {11, 11}})};
    reader.polylines.push_back(polyline);
    reader.polygons.push_back(Polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    reader.lines[0].selected = true;
    reader.polylines[0].selected = true;

    // The reader appends, so index 0 is the element that was there before and the results start at
    // 1.
    std::vector<simple_line_struct> segments(1);  // not emptied first
    reader.GetSelectedSegments(segments);
    // One segment was there, the selected line adds one, the polyline one for each of its two
    // lines, and the polygon three: 1 + 1 + 2 + 3 = 7. The line that is not selected adds none.
    ASSERT_EQ(segments.size(), 7u);
    const auto expect = [&](std::size_t i, double x1, double y1, double x2, double y2) {
        EXPECT_DOUBLE_EQ(segments[i].x1, x1) << i;
        EXPECT_DOUBLE_EQ(segments[i].y1, y1) << i;
        EXPECT_DOUBLE_EQ(segments[i].x2, x2) << i;
        EXPECT_DOUBLE_EQ(segments[i].y2, y2) << i;
    };
    // A line gives a single segment from its first to its last node. The three nodes between them,
    // at y 5, do not appear.
    expect(1, 0, 0, 4, 0);
    expect(2, 7, 7, 9, 9);
    expect(3, 10, 10, 11, 11);
    // The polygon was not selected but is included. Its four nodes give the three segments between
    // neighbours; none leads from the last node back to the first.
    expect(4, 0, 0, 0, 1);
    expect(6, 1, 1, 1, 0);
}

TEST(OverlayReaderClip, KeepsWhatIsInsideOrOnTheSquare) {
    const GR_Polygon square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TestReader reader;
    reader.points = {GR_Point(5, 5), GR_Point(11, 5), GR_Point(10, 5), GR_Point(0, 0)};
    reader.points[2].selected = true;
    // The middle node lies outside. Lines are filtered node by node and not cut at the edge, so
    // this one becomes (5,5) to (5,6) with no new node at x 10.
    reader.lines.push_back(Line({{5, 5}, {15, 5}, {5, 6}}));
    reader.lines.push_back(Line({{20, 20}, {30, 30}}));
    GR_PolyLine polyline;
    polyline.lines = {Line({{-5, -5}}), Line({{1, 1}})};
    reader.polylines = {polyline};
    GR_PolyLine outside;
    outside.lines = {Line({{-5, -5}})};
    reader.polylines.push_back(outside);
    // Polygons, unlike lines, are cut: what remains is the square from 0 to 5, again with four
    // nodes, though at other places.
    reader.polygons.push_back(Polygon({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}));
    reader.polygons.push_back(Polygon({{20, 20}, {20, 30}, {30, 30}}));
    // The first circle reaches into the square from 7 to 10, but its centre is at 12, so it is
    // removed.
    reader.circles = {Circle(12, 5, 5), Circle(5, 5, 1)};
    GR_Text text;
    text.insertionPoint = GR_Point(5, 5);
    text.alignmentPoint = GR_Point(15, 5);
    reader.texts = {text};

    reader.ClipToPolygon(square);
    // Points on the edge (10,5) and on the corner (0,0) count as inside; only (11,5) goes. The
    // order and the selected flag are kept.
    ASSERT_EQ(reader.points.size(), 3u);
    EXPECT_DOUBLE_EQ(reader.points[0].x, 5);
    EXPECT_DOUBLE_EQ(reader.points[1].x, 10);
    EXPECT_TRUE(reader.points[1].selected);
    EXPECT_DOUBLE_EQ(reader.points[2].x, 0);
    // A line whose nodes all lie outside is removed and not left behind empty.
    ASSERT_EQ(reader.lines.size(), 1u);
    ASSERT_EQ(reader.lines[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(reader.lines[0].points[1].y, 6);
    ASSERT_EQ(reader.polylines.size(), 1u);
    // The polyline loses the line that was outside and stays with the other; the second polyline
    // had nothing left and is gone.
    EXPECT_EQ(reader.polylines[0].lines.size(), 1u);
    ASSERT_EQ(reader.polygons.size(), 1u);
    EXPECT_EQ(reader.polygons[0].points.size(), 4u);
    ASSERT_EQ(reader.circles.size(), 1u);
    EXPECT_DOUBLE_EQ(reader.circles[0].centre.x, 5);
    // The insertion point is inside, but the alignment point at x 15 is enough to remove the text.
    EXPECT_TRUE(reader.texts.empty());
}
