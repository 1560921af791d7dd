// The overlay readers of shapefiles, DXF drawings and CSV polygons, and the factory that
// picks one by extension, over small files made by each test.

#include "graphics/overlays/GraphicsFileReaderCSV.h"
#include "graphics/overlays/GraphicsFileReaderDXF.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"
#include "graphics/overlays/GraphicsFileReaderSHP.h"

#include "app/tests/TestSupport.h"
#include "graphics/GraphicsFileCoordConverter.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace App;
using Shapefiles::shPoint_struct;

// Shared helpers for the three readers. Shapefile() writes the input through the project's own
// writer, and ExpectOnly() makes sure that a reader filled no list it should have left alone.
class OverlayReadersTest : public TestSupport::FolderTest {
protected:
    // kind 1 point, 2 polyline, 3 polygon, 4 multipoint; dimension 0 plain, 1 M, 2 Z.
    template <typename Write>
    std::string Shapefile(const std::string& name, int kind, int dimension, Write write) {
        // The callback receives an open writer and only adds shapes; closing is done and checked
        // here, so the file is complete before a reader sees it. The check is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        const std::string path = PathOf(name);
        Shapefiles::ShapeFileWriter writer(path, kind, dimension);
        write(writer);
        EXPECT_TRUE(writer.Close()) << writer.GetErrorText();
        return path;
    }

    static std::vector<shPoint_struct> Points(std::initializer_list<std::pair<double, double>> xy) {
        std::vector<shPoint_struct> points;
        for (const auto& [x, y] : xy) points.push_back({x, y, 0.0, 0.0});
        return points;
    }

    static void ExpectOnly(const GraphicsFileReader& reader, std::initializer_list<GRObjectKind> filled) {
        // The order of this array has to follow the numeric values of GRObjectKind, because the
        // index is compared with the kinds cast to int. If the enumeration is reordered, the wrong
        // list is checked.
        const std::size_t sizes[] = {reader.points.size(),  reader.lines.size(), reader.polylines.size(),
                                     reader.polygons.size(), reader.circles.size(), reader.arcs.size(),
                                     reader.texts.size()};
        for (int kind = 0; kind < 7; ++kind) {
            bool expected = false;
            for (GRObjectKind k : filled) expected |= static_cast<int>(k) == kind;
            // Kinds named in filled are skipped, not required to hold something; the tests check
            // those sizes themselves.
            if (!expected) EXPECT_EQ(sizes[kind], 0u) << "list " << kind;
        }
    }
};

// Records what the reader hands it; converts nothing.
class RecordingConverter : public GraphicsFileCoordConverter {
public:
    // Reports ready and success and leaves coordinates as they are, so what a test finds in
    // sourceSummary and unitFactor was put there by the reader.
    void Initialise() override { ready = true; }
    bool Convert(double&, double&) override { return true; }
};

// --- Factory ---------------------------------------------------------------------

TEST_F(OverlayReadersTest, FactoryChoosesTheReaderByTheLastExtensionInAnyCase) {
    // Only the text after the last dot of the file name counts, so poly.dxf.csv is a CSV file. In
    // folder.shp/file the dot belongs to the folder and no reader is made. The companion file
    // coast.shx is refused as well.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\maps\\coast.shp", "SHP"}, {"coast.SHP", "SHP"},  {"coast.Shp", "SHP"},    {"/data/grid.dxf", "DXF"},
        {"poly.csv", "CSV"},            {"poly.dxf.csv", "CSV"}, {"notes.txt", nullptr}, {"coast.shx", nullptr},
        {"archive.zip", nullptr},       {"coastline", nullptr},  {"", nullptr},          {"folder.shp/file", nullptr},
    };
    const extent_struct limits = MakeExtent(0, 10, 50, 60);
    for (const auto& [name, expected] : cases) {
        const std::unique_ptr<GraphicsFileReader> reader = CreateGraphicsFileReaderWithOptions(name, limits);
        // A dynamic_cast of a null pointer gives null, so this chain also works when the factory
        // made no reader.
        const char* made = dynamic_cast<GraphicsFileReaderSHP*>(reader.get())   ? "SHP"
                           : dynamic_cast<GraphicsFileReaderDXF*>(reader.get()) ? "DXF"
                           : dynamic_cast<GraphicsFileReaderCSV*>(reader.get()) ? "CSV"
                                                                                : nullptr;
        // Checks both directions: a known extension must give a reader, and any other name in the
        // table must give none.
        EXPECT_EQ(reader == nullptr, expected == nullptr) << name;
        if (expected && made) EXPECT_STREQ(made, expected) << name;
        if (reader) EXPECT_EQ(reader->fileName, name);
    }
}

TEST_F(OverlayReadersTest, FactoryCopiesTheLimitsAndGivesNoneWithoutThem) {
    extent_struct limits = MakeExtent(0, 10, 50, 60);
    const auto limited = CreateGraphicsFileReaderWithOptions("coast.shp", limits);
    // Changed after the reader was made. The reader must still hold the old value, which shows
    // that it keeps a copy and does not refer to the caller's variable.
    limits.Emax = 99;
    EXPECT_TRUE(extent_struct::Equals(static_cast<GraphicsFileReaderSHP&>(*limited).limits, MakeExtent(0, 10, 50, 60)));
    const auto unlimited = CreateGraphicsFileReader("coast.shp");
    // An invalid extent stands for no limits, and readers made from it or from extent_struct{}
    // take in all records.
    EXPECT_FALSE(static_cast<GraphicsFileReaderSHP&>(*unlimited).limits.IsValid());
}

// --- Shapefile reader ------------------------------------------------------------

TEST_F(OverlayReadersTest, MakePointTakesTheMeasureAboveMinusOneE39Only) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double m;
        bool hasZOrM;
        bool hasZ;
        double z;
    };
    // The measure ends up in z if it is at least -1e39: that value itself is accepted, while -1e40
    // counts as no data. NaN is refused, as it fails any such comparison. The last case has a
    // usable measure but a file without one, so the flag decides. Where hasZ is false, z stays 0.
    const Case cases[] = {
        {-1e40, true, false, 0.0}, {-5e38, true, true, -5e38}, {-1e39, true, true, -1e39}, {12.5, true, true, 12.5},
        {nan, true, false, 0.0},   {12.5, false, false, 0.0},
    };
    for (const Case& test : cases) {
        // The Z coordinate of 99 matches none of the expected values, so it would show at once if
        // it were taken in place of the measure.
        const GR_Point point = GraphicsFileReaderSHP::MakePoint(shPoint_struct{1.5, 2.5, 99.0, test.m}, test.hasZOrM);
        EXPECT_EQ(point.x, 1.5);
        EXPECT_EQ(point.y, 2.5);
        EXPECT_EQ(point.hasZ, test.hasZ) << test.m;
        EXPECT_EQ(point.z, test.z) << test.m;
        EXPECT_FALSE(point.selected);
    }
}

TEST_F(OverlayReadersTest, PointFilesCarryTheMeasureNotTheZCoordinate) {
    struct Case {
        int dimension;  // 0 plain, 1 M, 2 Z (with M)
        double m;
        bool hasZ;
        double z;
    };
    // A plain file does not store the measure, so the 7 is lost. A Z file stores both numbers, and
    // the 7 comes back, not the 42 or 43. In the M files -1e40 is dropped as no data and -5e38 is
    // kept.
    const Case cases[] = {{0, 7.0, false, 0.0}, {2, 7.0, true, 7.0}, {1, -1e40, false, 0.0}, {1, -5e38, true, -5e38}};
    int file = 0;
    for (const Case& test : cases) {
        const std::string path = Shapefile("points" + std::to_string(++file) + ".shp", 1, test.dimension,
                                           [&](Shapefiles::ShapeFileWriter& writer) {
                                               // The two records have different positions and Z
                                               // values, so the checks on the second one below also
                                               // show that records are not mixed up.
                                               writer.WritePoint(0, shPoint_struct{500000, 6000000, 42.0, test.m});
                                               writer.WritePoint(1, shPoint_struct{500100, 6000100, 43.0, test.m});
                                           });
        GraphicsFileReaderSHP reader(path, extent_struct{});
        ASSERT_TRUE(reader.Load()) << path;
        ASSERT_EQ(reader.points.size(), 2u);
        EXPECT_EQ(reader.points[1].x, 500100);
        EXPECT_EQ(reader.points[1].y, 6000100);
        EXPECT_EQ(reader.points[1].hasZ, test.hasZ) << test.dimension << " " << test.m;
        EXPECT_EQ(reader.points[1].z, test.z) << test.dimension << " " << test.m;
        ExpectOnly(reader, {GRObjectKind::Point});
    }
}

TEST_F(OverlayReadersTest, PolylineRecordGivesOneLinePerPart) {
    const std::string path = Shapefile("lines.shp", 2, 0, [](Shapefiles::ShapeFileWriter& writer) {
        Shapefiles::shPolyline_struct three;
        // Starts at 0, 2 and 5 split the seven points into parts of 2, 3 and 2.
        three.parts = {0, 2, 5};
        three.points = Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
        writer.WritePolyline(0, three);
        Shapefiles::shPolyline_struct one;
        one.parts = {0};
        one.points = Points({{10, 10}, {11, 11}});
        writer.WritePolyline(1, one);
    });
    // These limits lie far from all the points, so a filter on polylines would leave the list
    // empty.
    GraphicsFileReaderSHP reader(path, MakeExtent(100, 200, 100, 200));  // polylines are never filtered
    ASSERT_TRUE(reader.Read());
    // One polyline per record, with the parts as lines inside it. The checks on the first point of
    // the second part and the last of the third would catch a split that is off by one.
    ASSERT_EQ(reader.polylines.size(), 2u);
    const auto& lines = reader.polylines[0].lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points.size(), 2u);
    EXPECT_EQ(lines[1].points.size(), 3u);
    EXPECT_EQ(lines[2].points.size(), 2u);
    EXPECT_EQ(lines[1].points.front().x, 2);
    EXPECT_EQ(lines[2].points.back().y, 6);
    ASSERT_EQ(reader.polylines[1].lines.size(), 1u);
    EXPECT_EQ(reader.polylines[1].lines[0].points.size(), 2u);
    ExpectOnly(reader, {GRObjectKind::PolyLine});
}

TEST_F(OverlayReadersTest, PolygonWithAHoleGivesTwoClosedPolygonsAndLimitsFilterRecords) {
    const auto write = [](Shapefiles::ShapeFileWriter& writer) {
        Shapefiles::shPolygon_struct holed;
        // Points 0 to 4 are the outer ring and 5 to 9 the hole.
        holed.parts = {0, 5};
        holed.points = Points(
            {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}});
        writer.WritePolygon(0, holed);
        Shapefiles::shPolygon_struct far;
        far.parts = {0};
        far.points = Points({{100, 100}, {100, 110}, {110, 110}, {100, 100}});
        writer.WritePolygon(1, far);
    };
    const std::string path = Shapefile("polygons.shp", 3, 0, write);

    GraphicsFileReaderSHP all(path, extent_struct{});
    ASSERT_TRUE(all.Read());
    // Each ring becomes a polygon of its own, so the first record gives two and the second one.
    // Nothing in the result marks the second polygon as a hole; only its position after the outer
    // ring tells.
    ASSERT_EQ(all.polygons.size(), 3u);
    for (const GR_Polygon& polygon : {all.polygons[0], all.polygons[1]}) {
        // Five points with equal ends: the closing vertex in the file is kept and not added a
        // second time.
        ASSERT_EQ(polygon.points.size(), 5u);
        EXPECT_EQ(polygon.points.front().x, polygon.points.back().x);
        EXPECT_EQ(polygon.points.front().y, polygon.points.back().y);
    }
    EXPECT_EQ(all.polygons[1].points[1].x, 4);
    ExpectOnly(all, {GRObjectKind::Polygon});

    // The box from -5 to 5 only overlaps the first record, which spans 0 to 10, and that is enough
    // to keep it with both rings. The second record starts at 100 and drops out.
    GraphicsFileReaderSHP limited(path, MakeExtent(-5, 5, -5, 5));
    ASSERT_TRUE(limited.Read());
    EXPECT_EQ(limited.polygons.size(), 2u);
}

TEST_F(OverlayReadersTest, ShapefileHandsItsPrjToTheConverterAndAMissingFileGivesNothing) {
    const std::string path = Shapefile("geo.shp", 1, 0, [](Shapefiles::ShapeFileWriter& writer) {
        writer.WritePoint(0, shPoint_struct{3.5, 52.25, 0, 0});
    });
    // Written beside geo.shp under the same base name, before the reader is created.
    TestSupport::WriteFile(PathOf("geo.prj"),
                           "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                           "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    GraphicsFileReaderSHP reader(path, extent_struct{});
    // The converter has to be in place before Load, because the reader passes on the description
    // while it loads. Ownership moves to the reader, so the test looks at the converter through
    // it.
    reader.SetCoordConverter(std::make_unique<RecordingConverter>());
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.coordConverter->sourceSummary.geographicCRS.name, "GCS_WGS_1984");
    EXPECT_DOUBLE_EQ(reader.coordConverter->sourceSummary.ellipsoid.semiMajorAxis, 6378137.0);
    EXPECT_DOUBLE_EQ(reader.coordConverter->unitFactor, 0.0174532925199433);

    GraphicsFileReaderSHP missing(PathOf("missing.shp"), extent_struct{});
    // One point is placed in the list first, to show that a load that fails does not clear what
    // was there. The failure is told by the result alone, without a message.
    missing.points.emplace_back(1, 2);
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.HasMessages());
    EXPECT_EQ(missing.points.size(), 1u);
}

// --- DXF reader ------------------------------------------------------------------

std::string Dxf(std::initializer_list<std::string> entities) {
    // Wraps complete entities in an ENTITIES section, with CR LF line ends, so the reader has to
    // cope with the carriage return after each code and value.
    std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    for (const std::string& entity : entities) text += entity;
    return text + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

// The insertion point is (1, 2) and the optional alignment point (7, 8), so a test can tell which
// of them was used. Groups 72 and 73 carry the horizontal and vertical justification.
std::string Text(double rotation, int group72, int group73, bool alignment, const std::string& value = "T") {
    std::string text = "0\r\nTEXT\r\n8\r\n0\r\n10\r\n1.0\r\n20\r\n2.0\r\n30\r\n0.0\r\n40\r\n2.5\r\n1\r\n" + value +
                       "\r\n50\r\n" + std::to_string(rotation) + "\r\n72\r\n" + std::to_string(group72) + "\r\n";
    if (alignment) text += "11\r\n7.0\r\n21\r\n8.0\r\n";
    return text + "73\r\n" + std::to_string(group73) + "\r\n";
}

TEST_F(OverlayReadersTest, DxfEntitiesBecomePlotObjects) {
    // The text with the byte B0 holds a degree sign in a single-byte encoding. The expected result
    // further down has it as the two UTF-8 bytes C2 B0.
    const std::string path = Write(
        "drawing.DXF",
        Dxf({"0\r\nPOINT\r\n8\r\n0\r\n10\r\n10.0\r\n20\r\n20.0\r\n30\r\n5.0\r\n",
             "0\r\nLINE\r\n8\r\n0\r\n10\r\n0.0\r\n20\r\n0.0\r\n11\r\n100.0\r\n21\r\n50.0\r\n",
             "0\r\nLWPOLYLINE\r\n8\r\n0\r\n90\r\n4\r\n70\r\n1\r\n10\r\n0.0\r\n20\r\n0.0\r\n10\r\n1.0\r\n20\r\n0.0\r\n"
             "10\r\n1.0\r\n20\r\n1.0\r\n10\r\n0.0\r\n20\r\n1.0\r\n",
             "0\r\nCIRCLE\r\n8\r\n0\r\n10\r\n5.0\r\n20\r\n6.0\r\n40\r\n3.0\r\n",
             "0\r\nARC\r\n8\r\n0\r\n10\r\n1.0\r\n20\r\n2.0\r\n40\r\n4.0\r\n50\r\n0.0\r\n51\r\n90.0\r\n",
             Text(30, 0, 0, false, "60\xB0N"), Text(0, 2, 3, true), Text(-15, 3, 4, true), Text(0, 4, 1, true),
             Text(0, 5, -1, true), Text(0, -2, 2, true)}));
    GraphicsFileReaderDXF reader(path);
    ASSERT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasMessages());
    // PolyLine is absent from this list on purpose: the LWPOLYLINE is taken apart into single
    // lines, and the polyline list must stay empty.
    ExpectOnly(reader, {GRObjectKind::Point, GRObjectKind::Line, GRObjectKind::Circle, GRObjectKind::Arc,
                        GRObjectKind::Text});

    ASSERT_EQ(reader.points.size(), 1u);
    EXPECT_EQ(reader.points[0].x, 10);
    EXPECT_EQ(reader.points[0].y, 20);
    // The drawing gives this point a height of 5, which is not carried over.
    EXPECT_EQ(reader.points[0].z, 0);
    EXPECT_FALSE(reader.points[0].hasZ);

    // One LINE plus four segments. The polyline has four vertices, and the closed flag in group 70
    // adds the segment back to the start.
    ASSERT_EQ(reader.lines.size(), 5u);
    for (const GR_Line& line : reader.lines) EXPECT_EQ(line.points.size(), 2u);
    EXPECT_EQ(reader.lines[0].points[1].x, 100);
    EXPECT_EQ(reader.lines[0].points[1].y, 50);
    // The closed LWPOLYLINE's last segment runs from the fourth vertex back to the first.
    EXPECT_EQ(reader.lines[4].points[0].y, 1);
    EXPECT_EQ(reader.lines[4].points[1].x, 0);
    EXPECT_EQ(reader.lines[4].points[1].y, 0);

    ASSERT_EQ(reader.circles.size(), 1u);
    EXPECT_EQ(reader.circles[0].centre.x, 5);
    EXPECT_EQ(reader.circles[0].radius, 3);

    ASSERT_EQ(reader.arcs.size(), 1u);
    // The angles go from degrees counted anticlockwise from the x axis to radians counted
    // clockwise from north, that is 90 minus the DXF angle. The start at 0 becomes 90 degrees or
    // pi/2, and the end at 90 becomes 0.
    EXPECT_EQ(reader.arcs[0].startAngle, 1.5707963267948966);
    EXPECT_EQ(reader.arcs[0].endAngle, 0.0);
    EXPECT_EQ(reader.arcs[0].radius, 4);

    ASSERT_EQ(reader.texts.size(), 6u);
    const GR_Text& first = reader.texts[0];
    // Text rotation only changes its sign and stays in degrees, so 30 gives -30 and, in the third
    // text, -15 gives 15.
    EXPECT_EQ(first.rotation, -30);
    EXPECT_EQ(first.text, "60\xC2\xB0N");
    EXPECT_EQ(first.height, 2.5);
    EXPECT_EQ(first.alignmentPoint.x, 1);  // the insertion point when groups 11 and 21 are absent
    EXPECT_EQ(first.alignmentPoint.y, 2);
    EXPECT_EQ(reader.texts[1].alignmentPoint.x, 7);
    EXPECT_EQ(reader.texts[1].rotation, 0);
    EXPECT_EQ(reader.texts[2].rotation, 15);
    // Horizontal values 0 to 2 pass unchanged, and the others tried here, 3, 4, 5 and -2, become
    // 1. Vertical values 0 to 3 pass, while 4 and -1 become 2. So the pair (3, 4) ends as (1, 2)
    // and (4, 1) as (1, 1).
    const std::pair<int, int> justification[] = {{0, 0}, {2, 3}, {1, 2}, {1, 1}, {1, 2}, {1, 2}};
    for (std::size_t i = 0; i < std::size(justification); ++i) {
        EXPECT_EQ(reader.texts[i].hJustification, justification[i].first) << i;
        EXPECT_EQ(reader.texts[i].vJustification, justification[i].second) << i;
    }
}

TEST_F(OverlayReadersTest, DxfWithoutEntitiesIsReadAndAMissingOneIsNot) {
    GraphicsFileReaderDXF empty(Write("empty.dxf", Dxf({})));
    // A drawing with an empty section counts as read, so the result tells a readable file from a
    // missing one, not whether there is something to draw.
    EXPECT_TRUE(empty.Read());
    ExpectOnly(empty, {});
    GraphicsFileReaderDXF missing(PathOf("missing.dxf"));
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.HasMessages());
}

// --- CSV reader ------------------------------------------------------------------

TEST_F(OverlayReadersTest, CsvLinesBecomeTheVerticesOfOnePolygon) {
    struct Case {
        std::string text;
        std::vector<std::pair<double, double>> vertices;
    };
    // Blanks and the carriage return around a number are dropped, and fields after the second are
    // ignored, so 1,5,2,5 is the vertex (1, 5). An empty or non-numeric field gives 0 and not an
    // error, which turns a header line into a vertex at the origin. The last line needs no line
    // end. The final case has fields of 150,000 characters and more, to show that long lines are
    // read whole.
    const Case cases[] = {
        {"100,200\n300,200\n300,400\n", {{100, 200}, {300, 200}, {300, 400}}},
        {"  1.5 ,  2.5  \r\n", {{1.5, 2.5}}},
        {"1,2,3\n1,2,\n,5\n", {{1, 2}, {1, 2}, {0, 5}}},
        {"x,y\n7,8", {{0, 0}, {7, 8}}},
        {"1,5,2,5\n", {{1, 5}}},
        {"", {}},
        {std::string(200000, ' ') + "9," + std::string(150000, '0') + "3\n", {{9, 3}}},
    };
    int file = 0;
    for (const Case& test : cases) {
        GraphicsFileReaderCSV reader(Write("poly" + std::to_string(++file) + ".csv", test.text));
        // Only the first 40 characters go into the failure message, because one of the texts is
        // hundreds of thousands of characters long.
        ASSERT_TRUE(reader.Load()) << test.text.substr(0, 40) << reader.GetErrorText();
        EXPECT_FALSE(reader.HasMessages());
        // Even the empty file gives one polygon, with no vertices.
        ASSERT_EQ(reader.polygons.size(), 1u);
        const auto& points = reader.polygons[0].points;
        ASSERT_EQ(points.size(), test.vertices.size()) << test.text.substr(0, 40);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, test.vertices[i].first) << file << " vertex " << i;
            EXPECT_EQ(points[i].y, test.vertices[i].second) << file << " vertex " << i;
            EXPECT_FALSE(points[i].hasZ);
        }
        ExpectOnly(reader, {GRObjectKind::Polygon});
    }
}

TEST_F(OverlayReadersTest, CsvLineWithoutCommaEndsTheReadWithItsNumber) {
    // An empty line has no comma either, so the first text fails at its third line. Line numbers
    // count from one.
    const std::pair<std::string, int> cases[] = {{"1,1\n2,2\n\n4,4\n", 3}, {"1;2\n", 1}, {"1,1\n2 2\n3,3\n", 2}};
    for (const auto& [text, line] : cases) {
        GraphicsFileReaderCSV reader(Write("bad.csv", text));
        EXPECT_FALSE(reader.Load());
        // The whole list is compared, so a second error for a later line would fail the test.
        EXPECT_EQ(reader.GetErrors(), (StringList{"Error reading CSV file at line " + std::to_string(line) +
                                                  ".\n\nCheck that coordinates are comma delimited."}));
        EXPECT_FALSE(reader.HasWarnings());
        ASSERT_EQ(reader.polygons.size(), 1u);
        EXPECT_EQ(reader.polygons[0].points.size(), static_cast<std::size_t>(line - 1));
    }
}

TEST_F(OverlayReadersTest, MissingCsvFileIsReportedWithoutAPolygon) {
    // Unlike the shapefile and DXF readers, this one reports a missing file. No polygon is added,
    // which sets this apart from a file that fails at one of its lines.
    GraphicsFileReaderCSV reader(PathOf("missing.csv"));
    EXPECT_FALSE(reader.Load());
    EXPECT_EQ(reader.GetErrors(), (StringList{"CSV file could not be read."}));
    EXPECT_TRUE(reader.polygons.empty());
}

}  // namespace
