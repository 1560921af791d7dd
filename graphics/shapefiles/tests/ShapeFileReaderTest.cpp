/*
 * Checks how shapefiles and their DBF tables are read back into memory, using small files built on
 * disk inside each test. Geometry tests write raw records, pass an extent to a reader, call Read
 * and then inspect the vector for that shape type. Attribute access follows its own path: the
 * table is opened, cells are fetched by row and column, and the table is closed. Several cases pin
 * down what remains after records are dropped, since the position of a shape in its vector can
 * then differ from its record number.
 */
#include "graphics/shapefiles/ShapeFileReader.h"

#include "app/tests/TestSupport.h"
#include "graphics/shapefiles/tests/ShapefileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace App::Shapefiles;
using namespace ShapefileTest;

namespace {

class ShapeFileReaderTest : public TestSupport::FolderTest {
protected:
    // A value-initialised extent, passed where no shape may be filtered out.
    const extent_struct noLimits{};
};

// Vertices step by 1 in x at a constant y, so Line(10, 3) gives (10,10), (11,10), (12,10). The
// first x therefore tells which record a polyline came from.
RawShape Line(double offset, int vertices = 2) {
    RawShape shape;
    shape.parts = {0};
    for (int i = 0; i < vertices; ++i) {
        shape.x.push_back(offset + i);
        shape.y.push_back(offset);
    }
    return shape;
}

}  // namespace

// The vector keeps one slot per record, here 5, but the good shapes close up over the null one.
// Records 3 and 4 land in slots 2 and 3, and slot 4 is left without points or parts.
TEST_F(ShapeFileReaderTest, SkipsANullRecordAndLeavesAnEmptyPolylineAtTheEnd) {
    const std::string path = PathOf("lines.shp");
    RawShape null;
    null.null = true;
    WriteRawShapefile(path, SHPT_ARC, {Line(0), Line(10), null, Line(30), Line(40)});
    ShapeFileReader reader(path, noLimits);
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.polylines.size(), 5u);
    const double expected[] = {0, 10, 30, 40};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(reader.polylines[i].points.size(), 2u);
        EXPECT_EQ(reader.polylines[i].points[0].x, expected[i]);
        EXPECT_EQ(reader.polylines[i].parts, std::vector<int>{0});
    }
    EXPECT_TRUE(reader.polylines[4].points.empty());
    EXPECT_TRUE(reader.polylines[4].parts.empty());
    EXPECT_TRUE(reader.polygons.empty());
    EXPECT_TRUE(reader.points.empty());
}

TEST_F(ShapeFileReaderTest, KeepsPolygonsWhoseBoxMeetsTheLimits) {
    const std::string path = PathOf("polygons.shp");
    // Boxes: x 0..10, 20..30 (Xmax just below Emin 30.5), 30.5..40 (touches), 100..110, 25..35 with hole.
    RawShape withHole = Square(25, 0, 10);
    // The square fills vertices 0 to 4, its closing point included, so the hole starts at vertex
    // 5.
    withHole.parts = {0, 5};
    for (double v : {27.0, 28.0, 28.0, 27.0, 27.0}) withHole.x.push_back(v);
    for (double v : {2.0, 2.0, 3.0, 3.0, 2.0}) withHole.y.push_back(v);
    WriteRawShapefile(path, SHPT_POLYGON,
                      {Square(0, 0, 10), Square(20, 0, 10.4999), Square(20.5, 0, 10), Square(100, 0, 10), withHole});
    // Only x decides here, as y -5..5 overlaps all the boxes. Box 2 ends at 20 + 10.4999 = 30.4999
    // and misses 30.5; box 3 ends exactly on it and counts as meeting. The hole polygon straddles
    // the limit and is kept whole, with all 10 points. Unlike the null polyline case, no empty
    // slots are left behind.
    ShapeFileReader limited(path, App::MakeExtent(30.5, 50, -5, 5));
    ASSERT_TRUE(limited.Read());
    ASSERT_EQ(limited.polygons.size(), 2u);
    EXPECT_EQ(limited.polygons[0].points[0].x, 20.5);
    EXPECT_EQ(limited.polygons[1].parts, (std::vector<int>{0, 5}));
    EXPECT_EQ(limited.polygons[1].points.size(), 10u);

    // An extent without width turns filtering off instead of matching nothing. Applied literally,
    // x = 5 would meet only the first box, so a count of 5 proves that the limits were ignored.
    ShapeFileReader all(path, App::MakeExtent(5, 5, 0, 10));  // Emin equals Emax: not valid
    ASSERT_TRUE(all.Read());
    EXPECT_EQ(all.polygons.size(), 5u);
}

TEST_F(ShapeFileReaderTest, ReadsPointsWithZAndMultipoints) {
    const std::string points = PathOf("points.shp");
    RawShape point;
    point.x = {1};
    point.y = {2};
    point.z = {3};
    point.m = {4};
    WriteRawShapefile(points, SHPT_POINTZ, {point, point, point});
    ShapeFileReader reader(points, noLimits);
    // The flag describes what has been read, so it must still be false between construction and
    // Read.
    EXPECT_FALSE(reader.HasZOrM());
    ASSERT_TRUE(reader.Read());
    EXPECT_TRUE(reader.HasZOrM());
    ASSERT_EQ(reader.points.size(), 3u);
    EXPECT_EQ(reader.points[2].z, 3.0);
    EXPECT_EQ(reader.points[2].m, 4.0);

    const std::string multipoints = PathOf("multi.shp");
    RawShape multi;
    multi.x = {1, 2, 3};
    multi.y = {4, 5, 6};
    WriteRawShapefile(multipoints, SHPT_MULTIPOINT, {multi});
    ShapeFileReader multiReader(multipoints, noLimits);
    ASSERT_TRUE(multiReader.Read());
    ASSERT_EQ(multiReader.multipoints.size(), 1u);
    // A multipoint record has no part table, so its three vertices arrive in one entry with parts
    // left empty.
    EXPECT_TRUE(multiReader.multipoints[0].parts.empty());
    EXPECT_EQ(multiReader.multipoints[0].points.size(), 3u);
    EXPECT_EQ(multiReader.multipoints[0].points[2].y, 6.0);
}

TEST_F(ShapeFileReaderTest, UnsupportedOrMissingFiles) {
    const std::string patch = PathOf("patch.shp");
    WriteRawShapefile(patch, SHPT_MULTIPATCH, {});
    ShapeFileReader multipatch(patch, noLimits);
    // An unsupported shape type is not a failure: Read succeeds and simply fills none of the
    // vectors.
    EXPECT_TRUE(multipatch.Read());
    EXPECT_TRUE(multipatch.points.empty() && multipatch.polylines.empty() && multipatch.polygons.empty() &&
                multipatch.multipoints.empty());

    ShapeFileReader missing(PathOf("missing.shp"), noLimits);
    // The count is taken after construction, so the check covers only what Read itself adds. A
    // missing file makes Read return false without logging an error or a further warning.
    const std::size_t warnings = missing.GetWarnings().size();
    EXPECT_FALSE(missing.Read());
    EXPECT_FALSE(missing.HasErrors());
    EXPECT_EQ(missing.GetWarnings().size(), warnings);
    // Starts with an entry to prove that the list is cleared even when there is no table to read.
    std::vector<std::string> names{"x"};
    missing.GetFieldNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(missing.OpenAttributeTable());
    EXPECT_EQ(missing.recordCount, 0);
}

TEST_F(ShapeFileReaderTest, SkipsARecordWhosePartTableLiesBeyondItsVertices) {
    const std::string path = PathOf("damaged.shp");
    WriteRawShapefile(path, SHPT_ARC, {Line(0, 3), Line(10, 3)});
    // The first part start of record 0: file header 100, record header 8, type 4, box 32,
    // part and point counts 8.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // 100 + 8 + 4 + 32 + 8 = 152. Only this value changes, so the record still claims three
    // vertices while its part starts at vertex 1000.
    file.seekp(152);
    const std::int32_t start = 1000;
    file.write(reinterpret_cast<const char*>(&start), sizeof start);
    // Closing flushes the patched bytes before the reader opens the same path.
    file.close();
    ShapeFileReader reader(path, noLimits);
    ASSERT_TRUE(reader.Read());
    // The damaged record is treated like a null one: the second line moves to slot 0 and the spare
    // slot at the end stays empty.
    ASSERT_EQ(reader.polylines.size(), 2u);
    EXPECT_EQ(reader.polylines[0].points.front().x, 10.0);
    EXPECT_TRUE(reader.polylines[1].points.empty());
}

TEST_F(ShapeFileReaderTest, ReadsTheAttributeTable) {
    const std::string path = PathOf("table.shp");
    // Only the .dbf is created. The reader gets the .shp name and must open the table without any
    // geometry and without a call to Read.
    DBFHandle table = DBFCreate(PathOf("table.dbf").c_str());
    DBFAddField(table, "LineName", FTString, 12, 0);
    DBFAddField(table, "Depth", FTDouble, 8, 2);
    DBFWriteStringAttribute(table, 0, 0, "L1001");
    DBFWriteDoubleAttribute(table, 0, 1, 12.5);
    DBFWriteNULLAttribute(table, 1, 0);
    DBFWriteNULLAttribute(table, 1, 1);
    DBFClose(table);

    ShapeFileReader reader(path, noLimits);
    ASSERT_TRUE(reader.OpenAttributeTable());
    EXPECT_EQ(reader.recordCount, 2);
    EXPECT_EQ(reader.fieldCount, 2);
    std::vector<std::string> names;
    reader.GetFieldNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"LineName", "Depth"}));
    std::string text;
    double value = -1;
    ASSERT_TRUE(reader.ReadStringAttribute(0, 0, text));
    EXPECT_EQ(text, "L1001");
    ASSERT_TRUE(reader.ReadDoubleAttribute(0, 1, value));
    EXPECT_EQ(value, 12.5);
    // Null cells read as empty text and 0.
    ASSERT_TRUE(reader.ReadStringAttribute(1, 0, text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(reader.ReadDoubleAttribute(1, 1, value));
    EXPECT_EQ(value, 0.0);
    reader.CloseAttributeTable();
    // Closing ends cell access, but the record count found on opening stays available.
    EXPECT_FALSE(reader.ReadStringAttribute(0, 0, text));
    EXPECT_EQ(reader.recordCount, 2);
}
