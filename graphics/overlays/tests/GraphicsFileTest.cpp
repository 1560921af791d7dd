// Outlines and lines taken out of shapefiles and DXF files written on the spot, and the
// attribute table of a shapefile.

#include "graphics/overlays/GraphicsFile.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeFileWriter.h"
#include "graphics/shapefiles/tests/ShapefileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace App;
using namespace App::Shapefiles;

namespace {

using Coords = std::vector<coord_struct>;
using Parts = std::vector<Coords>;

// Reduces the coordinates to plain pairs, so that whole outlines can be compared with literal
// lists in one exact comparison.
std::vector<std::pair<double, double>> XY(const Coords& coords) {
    std::vector<std::pair<double, double>> values;
    for (const coord_struct& coord : coords) values.emplace_back(coord.E, coord.N);
    return values;
}

std::vector<shPoint_struct> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<shPoint_struct> points;
    for (const auto& [x, y] : xy) points.push_back(shPoint_struct{x, y, 0, 0});
    return points;
}

// A DXF ENTITIES section of LINE records, each given as x1, y1, x2, y2.
std::string DxfLines(const std::vector<std::vector<double>>& lines) {
    // DXF text alternates between a line with a group code and a line with its value. Code 0
    // starts a section or an entity, and code 8 names the layer.
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const std::vector<double>& line : lines) {
        text += "0\nLINE\n8\n0\n";
        // Codes 10 and 20 hold the start and 11 and 21 the end. Each line must supply four
        // numbers, since the index is not checked. The round-trip format keeps a value such as
        // 1e-12, which a fixed number of decimals would turn into zero.
        const char* codes[] = {"10", "20", "11", "21"};
        for (int i = 0; i < 4; ++i) text += std::string(codes[i]) + "\n" + Utils::FloatToStrRoundTrip(line[i]) + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

class GraphicsFileTest : public ::testing::Test {
protected:
    std::string WriteDxf(const std::string& name, const std::vector<std::vector<double>>& lines) {
        const std::string path = folder.File(name);
        TestSupport::WriteFile(path, DxfLines(lines));
        return path;
    }

    TestSupport::TempFolder folder{"korvatel-graphics-file"};
    // Shared output lists for GetPoints. Some tests pass them again while they are still filled,
    // which shows whether a call replaces or keeps the earlier contents.
    Coords points;
    Parts parts;
};

}  // namespace

TEST_F(GraphicsFileTest, TakesTheRingsOfTheFirstPolygonOnly) {
    const std::string path = folder.File("area.shp");
    {
        ShapeFileWriter writer(path, 3, 0);
        shPolygon_struct withHole;
        // Each entry is the index of a ring's first point, so points 0 to 4 form the outer ring
        // and 5 to 8 the hole.
        withHole.parts = {0, 5};
        withHole.points = Points({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {3, 2}, {3, 3}, {2, 2}});
        shPolygon_struct other;
        other.parts = {0};
        other.points = Points({{50, 50}, {50, 60}, {60, 60}, {50, 50}});
        ASSERT_TRUE(writer.WritePolygon(0, withHole));
        ASSERT_TRUE(writer.WritePolygon(1, other));
        // Two further polygons follow, so a version that collected all of them would give 9 + 4 +
        // 4 = 17 points and not 9.
        ASSERT_TRUE(writer.WritePolygon(2, other));
        ASSERT_TRUE(writer.Close());
    }
    GraphicsFile file(path);
    // Read is not called first: GetPoints reads the file itself, as isRead shows afterwards.
    ASSERT_TRUE(file.GetPoints(points, parts));
    EXPECT_TRUE(file.isRead);
    EXPECT_TRUE(parts.empty());
    // Both rings run on in one list without a separator. Index 4 closes the outer ring, index 5
    // starts the hole and index 8 closes it.
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(XY(points)[4], std::make_pair(0.0, 0.0));
    EXPECT_EQ(XY(points)[5], std::make_pair(2.0, 2.0));
    EXPECT_EQ(XY(points)[8], std::make_pair(2.0, 2.0));
}

TEST_F(GraphicsFileTest, GivesOneEntryPerPolylineWithAllItsParts) {
    const std::string path = folder.File("lines.shp");
    {
        ShapeFileWriter writer(path, 2, 0);
        shPolyline_struct twoParts;
        // The first part is points 0 and 1, the second points 2 to 4.
        twoParts.parts = {0, 2};
        twoParts.points = Points({{0, 0}, {1, 0}, {5, 5}, {6, 5}, {7, 5}});
        shPolyline_struct single;
        // The parts list is left empty here, and the line must still come back with both of its
        // points.
        single.points = Points({{100, 0}, {200, 0}});
        ASSERT_TRUE(writer.WritePolyline(0, twoParts));
        ASSERT_TRUE(writer.WritePolyline(1, single));
        ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::LineLegLayout, false, false));
        DBRecordPolylineLeg leg;
        // The same record object is filled again for the second line. The index passed to
        // WritePolylineLegRecord ties each record to the shape with that index.
        leg.LineName = "1001";
        leg.FSP = 101.5;
        ASSERT_TRUE(writer.WritePolylineLegRecord(0, leg));
        leg.LineName = "1002";
        leg.FSP = 201.25;
        ASSERT_TRUE(writer.WritePolylineLegRecord(1, leg));
        ASSERT_TRUE(writer.Close());
    }
    GraphicsFile file(path);
    ASSERT_TRUE(file.GetPoints(points, parts));
    EXPECT_TRUE(points.empty());
    // Two entries for two polylines, although the file holds three parts. The second part of the
    // first line simply continues at index 2 with (5, 5).
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].size(), 5u);
    EXPECT_EQ(XY(parts[0])[2], std::make_pair(5.0, 5.0));
    EXPECT_EQ(XY(parts[1]), (std::vector<std::pair<double, double>>{{100, 0}, {200, 0}}));

    // The external data reader's order: names, then one cell per line and field.
    ASSERT_TRUE(file.OpenAttributeTable());
    // The list must be replaced, not extended: a leftover entry would move each field name up by
    // one and the checks at 1 and 3 would fail.
    std::vector<std::string> names{"stale"};
    file.GetAttributeFieldNames(names);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[1], "LineName");
    EXPECT_EQ(names[3], "FSP");
    std::string name;
    // The record comes first and the field second, both counted from zero, so this is LineName of
    // the second line.
    ASSERT_TRUE(file.ReadStringAttribute(1, 1, name));
    EXPECT_EQ(name, "1002");
    double value = 0;
    ASSERT_TRUE(file.ReadDoubleAttribute(0, 3, value));
    EXPECT_DOUBLE_EQ(value, 101.5);

    // Indexes outside the table are refused and leave the value alone.
    const std::pair<int, int> outside[] = {{2, 1}, {-1, 1}, {0, -1}, {0, static_cast<int>(names.size())}};
    for (const auto& [record, field] : outside) {
        std::string text = "kept";
        double number = 7;
        EXPECT_FALSE(file.ReadStringAttribute(record, field, text)) << record << "," << field;
        EXPECT_FALSE(file.ReadDoubleAttribute(record, field, number)) << record << "," << field;
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(number, 7);
    }
    // After closing, indexes that worked before are refused too, and the output again keeps its
    // value.
    file.CloseAttributeTable();
    name = "kept";
    EXPECT_FALSE(file.ReadStringAttribute(0, 1, name));
    EXPECT_EQ(name, "kept");
}

TEST_F(GraphicsFileTest, PointShapefilesGiveNothing) {
    const std::string path = folder.File("spots.shp");
    {
        ShapeFileWriter writer(path, 1, 0);
        ASSERT_TRUE(writer.WritePoint(0, shPoint_struct{1, 2, 0, 0}));
        ASSERT_TRUE(writer.Close());
    }
    GraphicsFile file(path);
    // Both lists are filled beforehand, so finding them empty proves that they were cleared. The
    // result is false without an error, because the file was read but holds nothing usable as an
    // outline.
    points = {coord_struct::Make(9, 9)};
    parts = {points};
    EXPECT_FALSE(file.GetPoints(points, parts));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(parts.empty());
    EXPECT_FALSE(file.HasErrors());
}

TEST_F(GraphicsFileTest, LeavesOutAPolygonWhoseRingsStartOutOfOrder) {
    const std::string path = folder.File("broken.shp");
    ShapefileTest::RawShape broken;
    // The third start, 2, lies before the second, 4, so the rings cannot be cut out of the seven
    // points in order.
    broken.parts = {0, 4, 2};
    broken.x = {0, 0, 1, 1, 5, 5, 6};
    broken.y = {0, 1, 1, 0, 5, 6, 6};
    ShapefileTest::WriteRawShapefile(path, SHPT_POLYGON, {broken, ShapefileTest::Square(0, 0, 1)});
    GraphicsFile file(path);
    // The damaged polygon is left out; the outline is the next one, whole.
    ASSERT_TRUE(file.GetPoints(points, parts));
    EXPECT_EQ(XY(points), (std::vector<std::pair<double, double>>{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}));
}

TEST_F(GraphicsFileTest, ReadingAShapefileTwiceGivesTheSameShapes) {
    const std::string path = folder.File("twice.shp");
    ShapefileTest::WriteRawShapefile(path, SHPT_POLYGON, {ShapefileTest::Square(0, 0, 1)});
    GraphicsFile file(path);
    // An explicit Read followed by GetPoints must leave one polygon in the reader; shapes kept
    // from an earlier pass would make it two.
    ASSERT_TRUE(file.Read());
    ASSERT_TRUE(file.GetPoints(points, parts));
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(file.shapeReader->polygons.size(), 1u);
}

TEST_F(GraphicsFileTest, DxfOutlineStopsAtTheLineThatClosesOnTheFirstStart) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> lines;
        std::vector<std::pair<double, double>> expected;
    };
    // The outline takes the start of each line, up to and including the line that ends on the very
    // first start. In the first case the third line returns to (0, 0), so the fourth is ignored.
    // In the open case the final end (20, 20) is not added. A first line that closes on itself
    // does not stop the run, so the origin appears twice.
    const Case cases[] = {
        {"closed", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {10, 10, 20, 20}}, {{0, 0}, {10, 0}, {10, 10}}},
        {"open", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0}, {10, 0}, {10, 10}}},
        {"first closes itself", {{0, 0, 0, 0}, {0, 0, 5, 5}, {5, 5, 0, 0}}, {{0, 0}, {0, 0}, {5, 5}}},
        {"nearly closed", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 1e-12, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
    };
    for (const Case& test : cases) {
        GraphicsFile file(WriteDxf(std::string(test.name) + ".dxf", test.lines));
        Coords outline;
        Parts none;
        ASSERT_TRUE(file.GetPoints(outline, none)) << test.name;
        EXPECT_EQ(XY(outline), test.expected) << test.name;
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(GraphicsFileTest, SecondDxfReadAppendsToTheEmbeddedReader) {
    // GetPoints reads again after the explicit Read, and the DXF reader keeps its earlier lines:
    // two lines read twice give four starts.
    GraphicsFile open(WriteDxf("open.dxf", {{0, 0, 1, 0}, {1, 0, 2, 0}}));
    ASSERT_TRUE(open.Read());
    ASSERT_TRUE(open.GetPoints(points, parts));
    EXPECT_EQ(points.size(), 4u);

    // The lines are doubled here as well, but the second one ends on the first start and stops the
    // outline before the repeated ones.
    GraphicsFile closed(WriteDxf("closed.dxf", {{0, 0, 1, 0}, {1, 0, 0, 0}}));
    ASSERT_TRUE(closed.Read());
    ASSERT_TRUE(closed.GetPoints(points, parts));
    EXPECT_EQ(points.size(), 2u);
}

TEST_F(GraphicsFileTest, FailuresNameTheFileAndCsvIsSilent) {
    GraphicsFile dxf(folder.File("missing.dxf"));
    // When the file cannot be read, the call returns before the lists are cleared, unlike the
    // point shapefile above, which is read and then clears them.
    points = {coord_struct::Make(1, 1)};
    EXPECT_FALSE(dxf.GetPoints(points, parts));
    EXPECT_EQ(points.size(), 1u);  // untouched
    EXPECT_EQ(dxf.GetErrors(), StringList{"unable to read DXF file: " + folder.File("missing.dxf")});

    GraphicsFile shp(folder.File("missing.shp"));
    EXPECT_FALSE(shp.Read());
    EXPECT_EQ(shp.GetErrors(), StringList{"Unable to read Shapefile: " + folder.File("missing.shp")});
    EXPECT_FALSE(shp.Read());
    EXPECT_EQ(shp.GetErrors().size(), 1u);  // each read starts with empty lists

    const std::string csvPath = folder.File("outline.csv");
    TestSupport::WriteFile(csvPath, "1,2\n3,4\n");
    GraphicsFile csv(csvPath);
    // The CSV file exists, yet the read gives false without a message. No attribute table can be
    // opened either, and asking for the names still empties the list.
    EXPECT_FALSE(csv.Read());
    EXPECT_FALSE(csv.HasMessages());
    EXPECT_FALSE(csv.OpenAttributeTable());
    std::vector<std::string> names{"stale"};
    csv.GetAttributeFieldNames(names);
    EXPECT_TRUE(names.empty());
}
