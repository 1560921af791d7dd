/*
 * Checks the shapefiles and DBF tables that the writer produces, by reading them back through
 * helper functions, the project's own reader and, where installed, ogrinfo. A writer is built with
 * a shape kind and a measure flag, then takes shapes and attribute rows as separate calls sharing
 * a record index; rows need CreateAttributeTable first. Files are inspected only after the writer
 * has been closed or has gone out of scope. The remaining cases cover values that do not fit their
 * column, refused shape kinds and failures reported by the file system.
 */
#include "graphics/shapefiles/ShapeFileWriter.h"

#include "app/tests/TestSupport.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeLibWrapper.h"
#include "graphics/shapefiles/tests/ShapefileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>

using namespace App::Shapefiles;
using namespace ShapefileTest;

namespace {

class ShapeFileWriterTest : public TestSupport::FolderTest {};

std::vector<std::string> Names(const std::vector<FieldInfo>& fields) {
    std::vector<std::string> names;
    for (const FieldInfo& field : fields) names.push_back(field.name);
    return names;
}

// Line name, SP and easting vary with the index while the other cells stay constant. Vessel and
// source IDs are single digits because their columns are one character wide.
DBRecordP1Point SomePoint(int index) {
    DBRecordP1Point record;
    record.Record = "S";
    record.LineName = "L" + std::to_string(1000 + index);
    record.VesselID = 1;
    record.SourceID = 2;
    record.OtherID = "1";
    record.SP = 1000.5 + index;
    record.Latitude = "57°10'05.1\"N";
    record.Longitude = "002°03'04.5\"W";
    record.Easting = 456789.12 + index;
    record.Northing = 6345678.9;
    record.WaterDepth = 123.4;
    record.DayofYear = 350;
    record.Time = "12:34:56";
    return record;
}

}  // namespace

TEST_F(ShapeFileWriterTest, WritesPointMShapesAndRowsReadBackByShapelib) {
    // With a decimal comma in force, any number formatted through the C locale would put a comma
    // in the table. The test means nothing without such a locale, hence the skip.
    TestSupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    const std::string path = PathOf("points.shp");
    {
        // Kind 1 with the measure flag set gives SHPT_POINTM, as checked below.
        ShapeFileWriter writer(path, 1, 1);
        ASSERT_FALSE(writer.HasErrors());
        ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::P1PointLayout, true, false));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(writer.WritePoint(i, shPoint_struct{100.0 + i, 200.0 + i, 0, 1000.5 + i}));
            EXPECT_TRUE(writer.WriteP1PointRecord(i, SomePoint(i)));
        }
        // A writer made for points refuses a polyline, and the refusal must not make Close fail or
        // add to the record count.
        EXPECT_FALSE(writer.WritePolyline(0, shPolyline_struct()));
        EXPECT_TRUE(writer.Close());
    }
    const ShapefileInfo info = ReadInfo(path);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.type, SHPT_POINTM);
    EXPECT_EQ(info.count, 3);
    // Bounds are ordered x, y, z, m. The last point, i = 2, gives a y maximum of 200 + 2 = 202 and
    // an m maximum of 1000.5 + 2 = 1002.5.
    EXPECT_EQ(info.min[0], 100.0);
    EXPECT_EQ(info.max[1], 202.0);
    EXPECT_EQ(info.max[3], 1002.5);

    int rows = 0;
    const std::vector<FieldInfo> fields = ReadFields(PathOf("points.dbf"), &rows);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"Record", "LineName", "VesselID", "SourceID", "OtherID", "SP",
                                                       "Latitude", "Longitude", "Easting", "Northing", "WaterDepth",
                                                       "DayofYear", "Time"}));
    EXPECT_EQ(fields[5].width, 11);
    EXPECT_EQ(fields[5].decimals, 3);

    ShapeFileReader reader(path, extent_struct{});
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.points.size(), 3u);
    EXPECT_EQ(reader.points[1].m, 1001.5);
    ASSERT_TRUE(reader.OpenAttributeTable());
    double easting = 0;
    ASSERT_TRUE(reader.ReadDoubleAttribute(2, 8, easting));
    // Row 2 was given 456789.12 + 2 = 456791.12; the column keeps one decimal, so 456791.1 comes
    // back.
    EXPECT_DOUBLE_EQ(easting, 456791.1);
    std::string text;
    ASSERT_TRUE(reader.ReadStringAttribute(0, 6, text));
    EXPECT_EQ(text, "57°10'05.1\"N");
    // The raw cell shows right alignment in 11 characters, three decimals and a point despite the
    // comma locale.
    EXPECT_EQ(ReadRawCell(PathOf("points.dbf"), 0, 5), "   1000.500");
}

TEST_F(ShapeFileWriterTest, AVesselIdTooWideFailsItsRowButWritesTheOtherCells) {
    const std::string path = PathOf("wide.shp");
    {
        ShapeFileWriter writer(path, 1, 1);
        ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::P1PointLayout, true, false));
        DBRecordP1Point record = SomePoint(0);
        // Two digits cannot fit the one-character column. The call returns false, yet the row is
        // still written with this cell blank, so a false result does not mean that the row is
        // absent.
        record.VesselID = 10;
        EXPECT_FALSE(writer.WriteP1PointRecord(0, record));
        ASSERT_TRUE(writer.Close());
    }
    const std::string dbf = PathOf("wide.dbf");
    EXPECT_EQ(ReadRawCell(dbf, 0, 2), " ");  // blank, not "1"
    EXPECT_EQ(ReadRawCell(dbf, 0, 3), "2");
    // Text is left-aligned and padded with spaces to the column's 12 characters.
    EXPECT_EQ(ReadRawCell(dbf, 0, 1), "L1000       ");
    EXPECT_EQ(ReadRawCell(dbf, 0, 12), "12:34:56");
}

// Point rows that repeat cells of the row before (the constant columns, a line's
// name, a value cut or left blank twice) give the table, and the results, that each
// row written in full gives; a value that only looks the same (0 after -0, a NaN)
// is written again. GDAL reads the file whole.
TEST_F(ShapeFileWriterTest, RepeatedCellsOfPointRowsWriteWhatFullRowsWrite) {
    std::vector<DBRecordP1Point> rows;
    DBRecordP1Point record = SomePoint(0);
    rows.push_back(record);
    record.SP += 1;
    record.Northing += 12.5;
    rows.push_back(record);
    rows.push_back(record);                   // every cell as before
    // Twenty characters against a width of 12. The name stays in the record until row 8, so rows 3
    // to 7 all have to report failure, even where the cell merely repeats.
    record.LineName = "A line name too long";  // cut
    rows.push_back(record);
    rows.push_back(record);
    // Needs 7 characters in a column of 6.
    record.WaterDepth = 12345.6;  // too wide: blank
    rows.push_back(record);
    rows.push_back(record);
    // -0.0 == 0.0 is true in C++, so a plain comparison with the previous row would leave "-0.0"
    // standing in row 8.
    record.WaterDepth = -0.0;
    rows.push_back(record);
    record.WaterDepth = 0.0;
    record.LineName = "L1001";
    rows.push_back(record);
    // NaN never equals itself, so the second NaN row cannot be recognised as a repeat by
    // comparison. Both rows must fail.
    record.SP = std::nan("");
    rows.push_back(record);
    rows.push_back(record);
    record.SP = 1003;
    record.Latitude = "Ærø";
    rows.push_back(record);
    rows.push_back(record);

    const std::string held = PathOf("held.shp");
    std::vector<bool> heldResults;
    {
        ShapeFileWriter writer(held, 1, 1);
        ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::P1PointLayout, true, false));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A point goes with each row so that shapes and table rows match in number when
            // ogrinfo reads the file.
            ASSERT_TRUE(writer.WritePoint(static_cast<int>(i), shPoint_struct{100.0 + i, 200.0, 0, 1.0}));
            heldResults.push_back(writer.WriteP1PointRecord(static_cast<int>(i), rows[i]));
        }
        ASSERT_TRUE(writer.Close());
    }
    // The same rows, every cell set in a blank row.
    const std::vector<FieldInfo> fields = ReadFields(PathOf("held.dbf"));
    ASSERT_EQ(fields.size(), 13u);
    const std::string full = PathOf("full.shp");
    std::vector<bool> fullResults;
    {
        ShapeLibWrapper wrapper(full);
        ASSERT_TRUE(wrapper.CreateDBF());
        for (const FieldInfo& field : fields)
            wrapper.AddField(field.type == FTString ? 0 : field.type == FTInteger ? 1 : 2, field.name, field.width,
                             field.decimals);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const DBRecordP1Point& r = rows[i];
            wrapper.BeginRow();
            // Joined with & rather than && so that each cell is set even after one has failed.
            // With &&, a line name that is cut would leave the later columns of that row blank.
            bool set = wrapper.SetTextCell(0, r.Record) & wrapper.SetTextCell(1, r.LineName) &
                       wrapper.SetIntegerCell(2, r.VesselID) & wrapper.SetIntegerCell(3, r.SourceID) &
                       wrapper.SetTextCell(4, r.OtherID) & wrapper.SetDoubleCell(5, r.SP) &
                       wrapper.SetTextCell(6, r.Latitude) & wrapper.SetTextCell(7, r.Longitude) &
                       wrapper.SetDoubleCell(8, r.Easting) & wrapper.SetDoubleCell(9, r.Northing) &
                       wrapper.SetDoubleCell(10, r.WaterDepth) & wrapper.SetIntegerCell(11, r.DayofYear) &
                       wrapper.SetTextCell(12, r.Time);
            // WriteRow stands first because && would otherwise skip it when a cell had failed, and
            // the row would be lost.
            fullResults.push_back(wrapper.WriteRow(static_cast<int>(i)) && set);
        }
    }
    EXPECT_EQ(heldResults, fullResults);
    // Rows 3 to 7 fail for the long name, with rows 5 and 6 also too deep; rows 9 and 10 fail for
    // NaN. Row 8 passes as its name and depth both fit again.
    EXPECT_EQ(heldResults, (std::vector<bool>{true, true, true, false, false, false, false, false, true, false, false,
                                              true, true}));
    const std::string a = TestSupport::ReadFile(PathOf("held.dbf"));
    const std::string b = TestSupport::ReadFile(PathOf("full.dbf"));
    // Guards the comparison below, since two files that could not be read might compare equal as
    // empty strings.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << a.size() << " bytes against " << b.size();
    EXPECT_EQ(ReadRawCell(PathOf("held.dbf"), 7, 10), "  -0.0");
    EXPECT_EQ(ReadRawCell(PathOf("held.dbf"), 8, 10), "   0.0");

    // The byte comparison has already run by now, so a missing tool skips only the GDAL checks.
    if (TestSupport::CommandOutput("command -v ogrinfo 2>/dev/null").empty()) GTEST_SKIP() << "no ogrinfo";
    const std::string info = TestSupport::CommandOutput("ogrinfo -ro -so -al '" + held + "' 2>&1");
    EXPECT_NE(info.find("Feature Count: 13"), std::string::npos) << info;
    EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
    // Feature ids count from 0, so this is the third row, an exact repeat of the second. Its
    // values, 1000.5 + 1 = 1001.5 and 6345678.9 + 12.5 = 6345691.4, show that repeated cells carry
    // over.
    const std::string row = TestSupport::CommandOutput("ogrinfo -ro -al -q -fid 2 '" + held + "' 2>&1");
    EXPECT_NE(row.find("SP (Real) = 1001.500"), std::string::npos) << row;
    EXPECT_NE(row.find("Northing (Real) = 6345691.4"), std::string::npos) << row;
    EXPECT_NE(row.find("LineName (String) = L1000"), std::string::npos) << row;
}

TEST_F(ShapeFileWriterTest, LineLegColumnsFollowTheFlags) {
    struct Case {
        bool geographic, grid;
        std::size_t columns;
    };
    // Nine columns are fixed, the geographic flag adds 4 and the grid flag adds 3, giving 16 with
    // both.
    const Case cases[] = {{false, false, 9}, {true, false, 13}, {false, true, 12}, {true, true, 16}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "legs" + std::to_string(n++);
        const std::string path = PathOf(name + ".shp");
        DBRecordPolylineLeg leg;
        leg.Record = "L";
        leg.LineName = "1001";
        leg.Leg = 1;
        leg.EOL_N = 6000000.5;
        // Set in all four cases: without the grid flag the value has no column, and the row must
        // still succeed.
        leg.Grd_DeltAz = 12.3;
        shPolyline_struct polyline;
        polyline.points = {shPoint_struct{0, 0, 0, 1}, shPoint_struct{10, 0, 0, 2}};
        {
            ShapeFileWriter writer(path, 2, 1);
            // Shapes may be written before the table exists. The polyline has no part list, which
            // is accepted too.
            EXPECT_TRUE(writer.WritePolyline(0, polyline));
            ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::LineLegLayout, c.geographic, c.grid));
            EXPECT_TRUE(writer.WritePolylineLegRecord(0, leg));
        }
        const std::vector<FieldInfo> fields = ReadFields(PathOf(name + ".dbf"));
        ASSERT_EQ(fields.size(), c.columns);
        // The four geographic columns come before EOL_N and push it from index 8 to 12. The grid
        // columns follow it, so they do not move it, and Grd_DeltAz is last.
        const int eolN = c.geographic ? 12 : 8;
        EXPECT_EQ(fields[eolN].name, "EOL_N");
        EXPECT_EQ(ReadRawCell(PathOf(name + ".dbf"), 0, eolN), "  6000000.5");
        if (c.grid) {
            EXPECT_EQ(fields.back().name, "Grd_DeltAz");
            EXPECT_EQ(ReadRawCell(PathOf(name + ".dbf"), 0, static_cast<int>(c.columns) - 1), "       12.3");
        }
        EXPECT_EQ(ReadInfo(path).type, SHPT_ARCM);
    }
}

TEST_F(ShapeFileWriterTest, PolygonWithItsRowAndSeparateRings) {
    const std::string path = PathOf("survey.shp");
    shPolygon_struct polygon;
    // The outer ring runs clockwise and the hole, from vertex 5, runs the other way, which is how
    // the shapefile format tells them apart.
    polygon.parts = {0, 5};
    polygon.points = {{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0},
                      {2, 2, 0, 0}, {3, 2, 0, 0},  {3, 3, 0, 0},   {2, 3, 0, 0},  {2, 2, 0, 0}};
    {
        ShapeFileWriter writer(path, 3, 0);
        EXPECT_TRUE(writer.WritePolygon(0, polygon));
        ASSERT_TRUE(writer.CreateAttributeTable(ShapeFileWriter::PolygonLayout, false, false));
        // Perimeter 40 and area 100 belong to the 10 by 10 outer ring alone; the hole is not
        // counted.
        EXPECT_TRUE(writer.WritePolygonRecord(0, DBRecordPolygon{5, "metres", 40.0, 100.0}));
    }
    const std::vector<FieldInfo> fields = ReadFields(PathOf("survey.dbf"));
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"NumNodes", "Units", "Perimeter", "Area"}));
    const int widths[] = {3, 17, 13, 16};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i].width, widths[i]);

    // There is no call to Close above, so this also relies on the destructor to finish the files.
    ShapeFileReader reader(path, extent_struct{});
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.polygons.size(), 1u);
    EXPECT_EQ(reader.polygons[0].parts, (std::vector<int>{0, 5}));
    EXPECT_EQ(ReadInfo(path).max[0], 10.0);
}

TEST_F(ShapeFileWriterTest, LeavesADbfWithoutColumnsWhenNoTableWasMade) {
    { ShapeFileWriter writer(PathOf("bare.shp"), 3, 0); }
    EXPECT_TRUE(std::filesystem::exists(PathOf("bare.shx")));
    // Starts at -1 so that the 0 expected below must come from reading the table.
    int rows = -1;
    EXPECT_TRUE(ReadFields(PathOf("bare.dbf"), &rows).empty());
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(ReadInfo(PathOf("bare.shp")).count, 0);
}

TEST_F(ShapeFileWriterTest, FailedCreationBlocksEveryShape) {
    const std::string path = PathOf("no/such/folder/x.shp");
    ShapeFileWriter writer(path, 1, 0);
    // The message carries both the path and the system's reason. Later writes return false because
    // no file is open behind the writer.
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Unable to open shapefile " + path + ": No such file or directory"});
    EXPECT_FALSE(writer.WritePoint(0, shPoint_struct{}));

    ShapeFileWriter multipoint(PathOf("multi.shp"), 4, 0);
    // Kind 4 is a valid kind, so creation succeeds, but WritePoint is refused because it belongs
    // to kind 1. Kind 5 is rejected on construction.
    EXPECT_FALSE(multipoint.HasErrors());
    EXPECT_FALSE(multipoint.WritePoint(0, shPoint_struct{}));
    ShapeFileWriter badKind(PathOf("bad.shp"), 5, 0);
    EXPECT_TRUE(badKind.HasErrors());
}

TEST_F(ShapeFileWriterTest, AFailedWriteIsReported) {
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with "File too large" instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const std::string path = PathOf("full.shp");
    App::StringList errors;
    bool closed = true;
    {
        ShapeFileWriter writer(path, 1, 1);
        rlimit limit = saved;
        // Only the soft limit is lowered, so it can be raised again afterwards. This happens once
        // the writer has been constructed, so creation itself is not affected.
        limit.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &limit);
        // A PointM record takes 36 bytes with its header, so 5000 points need about 180000 bytes
        // against a limit of 8192. Single results are ignored; Close has to report the failure.
        for (int i = 0; i < 5000; ++i) writer.WritePoint(i, shPoint_struct{1.0 * i, 2.0, 0, 3.0});
        closed = writer.Close();
        errors = writer.GetErrors();
    }
    // The limit and the signal action apply to the whole process, so both are restored before any
    // check and before other tests run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(closed);
    // Exactly one message is expected, however many of the writes failed.
    EXPECT_EQ(errors, App::StringList{"Unable to write shapefile " + path + ": File too large"});
}
