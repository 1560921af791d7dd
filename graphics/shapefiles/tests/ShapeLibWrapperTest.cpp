/*
 * Tests a wrapper around shapelib by writing shapefiles and tables and then checking them by a
 * second route: shapelib's own calls, readers of raw headers and cells, or ogrinfo. A wrapper that
 * writes usually lives in an inner block, so that it is gone before its files are read. Several
 * tests produce the same data twice, through the wrapper and the library or through slow and fast
 * calls, and compare the files byte for byte. Shape objects belong to the caller, who must hand
 * them to DestroyObject. Two tests lower the file size limit of the whole process and restore it
 * before judging the result.
 */
#include "graphics/shapefiles/ShapeLibWrapper.h"

#include "app/tests/TestSupport.h"
#include "graphics/shapefiles/tests/ShapefileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>

using namespace App::Shapefiles;
using namespace ShapefileTest;

namespace {

class ShapeLibWrapperTest : public TestSupport::FolderTest {};

// The measure comes last, so a test that needs only m passes 0 for z, as in Point(i, i, 0, i).
shPoint_struct Point(double x, double y, double z = 0, double m = 0) { return shPoint_struct{x, y, z, m}; }

}  // namespace

TEST_F(ShapeLibWrapperTest, CreatesTheTypeOfEachKindAndDimension) {
    struct Case {
        int kind, dimension, type;
    };
    // Kinds 1 to 4 have the plain types 1, 3, 5 and 8. Dimension 1 adds 20 for a measure, while 2
    // and 3 both add 10 for a z: kind 4 with dimension 3 gives 8 + 10 = 18.
    const Case cases[] = {{1, 0, 1},  {1, 1, 21}, {1, 2, 11}, {1, 3, 11}, {2, 0, 3},  {2, 1, 23},
                          {3, 0, 5},  {3, 2, 15}, {4, 0, 8},  {4, 1, 28}, {4, 3, 18}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = PathOf("kind" + std::to_string(n++) + ".shp");
        {
            // The block ends the wrapper's life before ReadInfo looks at the file, so the type is
            // checked as stored on disk and not only as the wrapper remembers it.
            ShapeLibWrapper wrapper(path);
            ASSERT_TRUE(wrapper.CreateSHP(c.kind, c.dimension));
            EXPECT_EQ(wrapper.shapeType, c.type);
            EXPECT_EQ(wrapper.GetShapeKind(), c.kind);
        }
        EXPECT_EQ(ReadInfo(path).type, c.type);
    }
    // One step outside the accepted ranges on either side: kinds run from 1 to 4 and dimensions
    // from 0 to 3. A refusal leaves shapeType at 0.
    const Case refused[] = {{0, 0, 0}, {5, 0, 0}, {1, 4, 0}, {2, -1, 0}};
    for (const Case& c : refused) {
        ShapeLibWrapper wrapper(PathOf("refused.shp"));
        EXPECT_FALSE(wrapper.CreateSHP(c.kind, c.dimension));
        EXPECT_EQ(wrapper.shapeType, 0);
    }
    // The arguments must be checked before anything is created, or a refused call would leave an
    // empty shapefile or index behind.
    EXPECT_FALSE(std::filesystem::exists(PathOf("refused.shp")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("refused.shx")));
}

TEST_F(ShapeLibWrapperTest, OpensAnyTypeAndTellsZOrM) {
    const std::string multipatch = PathOf("patch.shp");
    WriteRawShapefile(multipatch, SHPT_MULTIPATCH, {});
    ShapeLibWrapper patch(multipatch);
    ASSERT_TRUE(patch.OpenSHP());
    // A multipatch opens, but it is none of the kinds 1 to 4, so its kind is 0, and HasZOrM
    // answers false for it too.
    EXPECT_EQ(patch.GetShapeKind(), 0);
    EXPECT_FALSE(patch.HasZOrM());

    const std::string pointM = PathOf("pointm.shp");
    RawShape point;
    point.x = {1};
    point.y = {2};
    point.m = {3};
    WriteRawShapefile(pointM, SHPT_POINTM, {point, point});
    ShapeLibWrapper wrapper(pointM);
    ASSERT_TRUE(wrapper.OpenSHP());
    EXPECT_TRUE(wrapper.HasZOrM());
    EXPECT_EQ(wrapper.GetEntityCount(), 2);
    // Two records were written, so 0 and 1 are the valid indexes. The neighbours on both sides, 2
    // and -1, give a null object further down.
    ShapeObject* object = wrapper.ReadObject(1);
    ASSERT_NE(object, nullptr);
    const shPoint_struct vertex = wrapper.GetVertex(object, 0);
    EXPECT_EQ(vertex.x, 1.0);
    EXPECT_EQ(vertex.m, 3.0);
    ShapeLibWrapper::DestroyObject(object);
    EXPECT_EQ(wrapper.ReadObject(2), nullptr);
    EXPECT_EQ(wrapper.ReadObject(-1), nullptr);

    const std::string polygon = PathOf("polygon.shp");
    WriteRawShapefile(polygon, SHPT_POLYGON, {Square(0, 0, 1)});
    ShapeLibWrapper plain(polygon);
    ASSERT_TRUE(plain.OpenSHP());
    EXPECT_FALSE(plain.HasZOrM());
    EXPECT_FALSE(ShapeLibWrapper(PathOf("missing.shp")).OpenSHP());
}

// Found by fuzzing: an index whose header declares some 160 million records made the
// library allocate and clear their table before finding the file short.
TEST_F(ShapeLibWrapperTest, RefusesAnIndexDeclaringMoreThanItHolds) {
    const std::string polygon = PathOf("polygon.shp");
    WriteRawShapefile(polygon, SHPT_POLYGON, {Square(0, 0, 1)});
    // The intact file must open first. Otherwise the refusal below could have some other cause
    // than the four bytes changed in between.
    ASSERT_TRUE(ShapeLibWrapper(polygon).OpenSHP());
    {
        // Opening for both input and output keeps the existing content; output alone would
        // truncate the index. The block closes the stream so that the change is on disk before the
        // wrapper opens the file.
        std::fstream index(PathOf("polygon.shx"), std::ios::binary | std::ios::in | std::ios::out);
        // Byte 24 of the header holds the file length as a big-endian count of 16-bit words. The
        // bytes 27 0a 00 00 make 654,966,784 words, or about 1.3 billion bytes, which at 8 bytes
        // an index entry gives nearly 164 million records, where the file holds one.
        index.seekp(24);
        const char declared[4] = {0x27, 0x0a, 0x00, 0x00};
        index.write(declared, sizeof declared);
    }
    ShapeLibWrapper damaged(polygon);
    EXPECT_FALSE(damaged.OpenSHP());
    EXPECT_EQ(damaged.GetEntityCount(), 0);
}

TEST_F(ShapeLibWrapperTest, KeepsThePartsOfPolylinesAndPolygons) {
    const std::string path = PathOf("lines.shp");
    {
        ShapeLibWrapper wrapper(path);
        ASSERT_TRUE(wrapper.CreateSHP(2, 0));
        shPolyline_struct twoParts;
        // Each entry is the index of a part's first point, so {0, 2} over four points makes the
        // parts 0-1 and 2-3.
        twoParts.parts = {0, 2};
        twoParts.points = {Point(0, 0), Point(1, 1), Point(5, 5), Point(6, 6)};
        // An empty part table is accepted and means one part holding all the points, which the
        // library confirms below with nParts of 1 and three vertices.
        shPolyline_struct noParts;
        noParts.points = {Point(0, 0), Point(1, 1), Point(2, 2)};
        for (const shPolyline_struct* line : {&twoParts, &noParts}) {
            ShapeObject* object = wrapper.CreatePolylineObject(0, *line);
            ASSERT_NE(object, nullptr);
            // WriteObject returns the index of the record it wrote, which counts up from 0 in the
            // order of writing.
            EXPECT_EQ(wrapper.WriteObject(object), line == &twoParts ? 0 : 1);
            ShapeLibWrapper::DestroyObject(object);
        }
        // A part table that does not fit the points makes no object.
        shPolyline_struct bad;
        // Index 7 lies past the two points. The second table, {1, 0}, neither starts at 0 nor
        // ascends.
        bad.parts = {0, 7};
        bad.points = {Point(0, 0), Point(1, 1)};
        EXPECT_EQ(wrapper.CreatePolylineObject(0, bad), nullptr);
        bad.parts = {1, 0};
        EXPECT_EQ(wrapper.CreatePolylineObject(0, bad), nullptr);
    }
    // Reading with shapelib directly keeps an error shared by the wrapper's writer and reader from
    // hiding itself.
    SHPHandle handle = SHPOpen(path.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    SHPObject* first = SHPReadObject(handle, 0);
    ASSERT_EQ(first->nParts, 2);
    EXPECT_EQ(first->panPartStart[1], 2);
    SHPObject* second = SHPReadObject(handle, 1);
    EXPECT_EQ(second->nParts, 1);
    EXPECT_EQ(second->nVertices, 3);
    SHPDestroyObject(first);
    SHPDestroyObject(second);
    SHPClose(handle);
}

// With neither CreateDBF nor OpenDBF called before, counts are 0, AddField gives -1 and reads and
// writes give false instead of crashing.
TEST_F(ShapeLibWrapperTest, TableOperationsNeedATable) {
    ShapeLibWrapper wrapper(PathOf("table.shp"));
    EXPECT_EQ(wrapper.GetFieldCount(), 0);
    EXPECT_EQ(wrapper.GetRecordCount(), 0);
    EXPECT_EQ(wrapper.AddField(0, "Name", 10, 0), -1);
    EXPECT_FALSE(wrapper.WriteStringAttribute(0, 0, "x"));
    // The starting values "kept" and 7 show that a failed read leaves its output argument
    // untouched. GetFieldNames differs: it clears its vector even without a table.
    std::string text = "kept";
    EXPECT_FALSE(wrapper.ReadStringAttribute(0, 0, text));
    EXPECT_EQ(text, "kept");
    double value = 7;
    EXPECT_FALSE(wrapper.ReadDoubleAttribute(0, 0, value));
    EXPECT_EQ(value, 7.0);
    std::vector<std::string> names{"old"};
    wrapper.GetFieldNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(wrapper.OpenDBF());
}

TEST_F(ShapeLibWrapperTest, WritesAndReadsCellsWithAPointInAnyLocale) {
    // While this object lives, numbers formatted by the C library may carry a decimal comma, which
    // a table must not contain. Without such a locale on the machine the test would prove nothing,
    // so it is skipped.
    TestSupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    const std::string path = PathOf("cells.shp");
    {
        ShapeLibWrapper wrapper(path);
        ASSERT_TRUE(wrapper.CreateDBF());
        EXPECT_EQ(wrapper.AddField(0, "LineName", 12, 0), 0);
        EXPECT_EQ(wrapper.AddField(1, "Count", 3, 0), 1);
        EXPECT_EQ(wrapper.AddField(2, "Depth", 8, 2), 2);
        EXPECT_TRUE(wrapper.WriteStringAttribute(0, 0, "Ærø 1001"));
        EXPECT_TRUE(wrapper.WriteIntegerAttribute(0, 1, 42));
        // Rounded to two decimals this is 1234.57, seven characters, so the cell of width 8 gets
        // one leading blank.
        EXPECT_TRUE(wrapper.WriteDoubleAttribute(0, 2, 1234.567));
        // Too wide: left blank, never cut to other digits.
        EXPECT_FALSE(wrapper.WriteIntegerAttribute(1, 1, 1000));
        EXPECT_FALSE(wrapper.WriteDoubleAttribute(1, 2, 123456.78));
        // Text is treated unlike numbers: the call also returns false, but the first 12 bytes are
        // kept, giving "A line name " with its trailing blank.
        EXPECT_FALSE(wrapper.WriteStringAttribute(1, 0, "A line name too long"));
        EXPECT_FALSE(wrapper.WriteIntegerAttribute(5, 1, 1));  // beyond the next row
    }
    const std::string dbf = PathOf("cells.dbf");
    EXPECT_EQ(ReadRawCell(dbf, 0, 2), " 1234.57");
    EXPECT_EQ(ReadRawCell(dbf, 0, 1), " 42");
    EXPECT_EQ(ReadRawCell(dbf, 1, 1), "   ");
    EXPECT_EQ(ReadRawCell(dbf, 1, 2), "        ");
    EXPECT_EQ(ReadRawCell(dbf, 1, 0), "A line name ");

    ShapeLibWrapper reader(path);
    ASSERT_TRUE(reader.OpenDBF());
    EXPECT_EQ(reader.GetRecordCount(), 2);
    std::vector<std::string> names;
    reader.GetFieldNames(names);
    // The second call shows that the names replace the vector's content; if they were appended,
    // six would be found.
    reader.GetFieldNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"LineName", "Count", "Depth"}));
    std::string text;
    EXPECT_TRUE(reader.ReadStringAttribute(0, 0, text));
    EXPECT_EQ(text, "Ærø 1001");
    double value = 0;
    EXPECT_TRUE(reader.ReadDoubleAttribute(0, 2, value));
    // Exact comparison works because the cell's text and this literal stand for the same decimal
    // number. A reader that followed the comma locale would stop at the point and yield 1234.
    EXPECT_EQ(value, 1234.57);
    // Out of range: empty and 0, still true.
    EXPECT_TRUE(reader.ReadStringAttribute(9, 0, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.ReadDoubleAttribute(9, 2, value));
    EXPECT_EQ(value, 0.0);
}

TEST_F(ShapeLibWrapperTest, RemembersAFailedWrite) {
    // A file size limit makes the writes beyond it fail, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    bool failed = false;
    {
        ShapeLibWrapper wrapper(PathOf("full.shp"));
        ASSERT_TRUE(wrapper.CreateSHP(1, 1));
        EXPECT_FALSE(wrapper.WriteFailed());
        rlimit limit = saved;
        // Only the soft limit is lowered, so the process may raise it again afterwards. A point
        // with a measure takes 36 bytes, so 2000 of them need about 72,000 and run far past 4096.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 2000; ++i) {
            ShapeObject* object = wrapper.CreatePointObject(i, Point(i, i, 0, i));
            wrapper.WriteObject(object);
            ShapeLibWrapper::DestroyObject(object);
        }
        // Records may still sit in a buffer until the file is closed, so the failure is asked for
        // only after closing.
        wrapper.CloseSHP();
        failed = wrapper.WriteFailed();
    }
    // Limit and signal handling apply to the whole process. They are restored before the
    // expectation, so that reporting a failure or running later tests is not affected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(failed);
}

namespace {

// The same shapes and rows written through the wrapper and through shapelib's own
// stdio hooks, which seek before every record and rewrite the table's end byte after
// every row: a point-M file and a polyline file of more records than one stream
// buffer, a table whose writing reads a row back and rewrites an earlier one midway.
struct SameFilesCase {
    // libraryType must be the shapelib type that kind and dimension select in the wrapper, as 2
    // and 0 select SHPT_ARC; otherwise the two sets of files could not match.
    int kind, dimension, libraryType, records;
};

// Builds five points in two parts of unequal length, points 0-1 and 2-4, so that a mistake in part
// boundaries shows up in the bytes.
shPolyline_struct LineOf(int i) {
    shPolyline_struct line;
    line.parts = {0, 2};
    line.points = {Point(i, 0), Point(i, 1), Point(i + 0.5, 2), Point(i + 0.5, 3), Point(i + 0.5, 4)};
    return line;
}

// Aligns to the right: "42" at width 6 gets four blanks. The digits must not be longer than the
// width, because the subtraction is unsigned and would wrap to a huge length.
std::string Padded(const std::string& digits, int width) { return std::string(width - digits.size(), ' ') + digits; }

// The field names, widths and decimals, the values and the order of the steps must stay the same
// as in WriteThroughLibraryHooks, since the resulting files are compared byte for byte.
void WriteThroughWrapper(const std::string& path, const SameFilesCase& c) {
    ShapeLibWrapper wrapper(path);
    ASSERT_TRUE(wrapper.CreateSHP(c.kind, c.dimension));
    ASSERT_TRUE(wrapper.CreateDBF());
    wrapper.AddField(0, "Name", 12, 0);
    wrapper.AddField(1, "Count", 6, 0);
    wrapper.AddField(2, "Value", 10, 2);
    for (int i = 0; i < c.records; ++i) {
        // Quarters are exact both in binary and with two decimals, as 7 * 0.25 = 1.75, so tests
        // can compare what they read back without a tolerance.
        ShapeObject* object = c.kind == 1 ? wrapper.CreatePointObject(i, Point(i, -i, 0, i * 0.25))
                                          : wrapper.CreatePolylineObject(i, LineOf(i));
        ASSERT_EQ(wrapper.WriteObject(object), i);
        ShapeLibWrapper::DestroyObject(object);
        EXPECT_TRUE(wrapper.WriteStringAttribute(i, 0, "L" + std::to_string(i)));
        EXPECT_TRUE(wrapper.WriteIntegerAttribute(i, 1, i));
        EXPECT_TRUE(wrapper.WriteDoubleAttribute(i, 2, i * 0.25));
        // With 5000 records this happens after row 2500: row 1250 is read back and row 3 is
        // rewritten, and the next pass must carry on at row 2501 undisturbed.
        if (i == c.records / 2) {
            std::string text;
            wrapper.ReadStringAttribute(i / 2, 0, text);
            EXPECT_EQ(text, "L" + std::to_string(i / 2));
            EXPECT_TRUE(wrapper.WriteStringAttribute(3, 0, "again"));
        }
    }
    wrapper.CloseSHP();
    wrapper.CloseDBF();
    EXPECT_FALSE(wrapper.WriteFailed());
}

void WriteThroughLibraryHooks(const std::string& path, const SameFilesCase& c) {
    SHPHandle shapes = SHPCreate(path.c_str(), c.libraryType);
    DBFHandle table = DBFCreate(std::filesystem::path(path).replace_extension(".dbf").c_str());
    ASSERT_TRUE(shapes && table);
    DBFAddField(table, "Name", FTString, 12, 0);
    DBFAddField(table, "Count", FTInteger, 6, 0);
    DBFAddField(table, "Value", FTDouble, 10, 2);
    char value[16];
    for (int i = 0; i < c.records; ++i) {
        SHPObject* object = nullptr;
        if (c.kind == 1) {
            double x = i, y = -i, z = 0, m = i * 0.25;
            object = SHPCreateObject(c.libraryType, i, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
        } else {
            const shPolyline_struct line = LineOf(i);
            std::vector<double> x, y;
            for (const shPoint_struct& p : line.points) {
                x.push_back(p.x);
                y.push_back(p.y);
            }
            object = SHPCreateObject(c.libraryType, i, 2, line.parts.data(), nullptr, static_cast<int>(x.size()),
                                     x.data(), y.data(), nullptr, nullptr);
        }
        // Shape number -1 tells shapelib to append the object as a new record.
        SHPWriteObject(shapes, -1, object);
        SHPDestroyObject(object);
        DBFWriteStringAttribute(table, i, 0, ("L" + std::to_string(i)).c_str());
        std::string count = Padded(std::to_string(i), 6);
        // This call copies the bytes as they are, so the text must already fill the field: 6
        // characters here and 10 for the value below.
        DBFWriteAttributeDirectly(table, i, 1, count.data());
        std::snprintf(value, sizeof value, "%10.2f", i * 0.25);
        DBFWriteAttributeDirectly(table, i, 2, value);
        if (i == c.records / 2) {
            // The text read is not used. The call repeats the wrapper's halfway read so that both
            // tables go through the same sequence of operations.
            DBFReadStringAttribute(table, i / 2, 0);
            DBFWriteStringAttribute(table, 3, 0, "again");
        }
    }
    SHPClose(shapes);
    DBFClose(table);
}

}  // namespace

TEST_F(ShapeLibWrapperTest, WritesTheFilesTheLibraryWritesByteForByte) {
    // The last case writes no records, so it compares files that consist of little more than their
    // headers.
    const SameFilesCase cases[] = {{1, 1, SHPT_POINTM, 5000}, {2, 0, SHPT_ARC, 3000}, {1, 0, SHPT_POINT, 0}};
    for (const SameFilesCase& c : cases) {
        SCOPED_TRACE(c.libraryType);
        const std::string ours = PathOf("ours" + std::to_string(c.libraryType) + ".shp");
        const std::string library = PathOf("library" + std::to_string(c.libraryType) + ".shp");
        WriteThroughWrapper(ours, c);
        WriteThroughLibraryHooks(library, c);
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            SCOPED_TRACE(extension);
            const std::string a = TestSupport::ReadFile(std::filesystem::path(ours).replace_extension(extension));
            const std::string b = TestSupport::ReadFile(std::filesystem::path(library).replace_extension(extension));
            EXPECT_GT(a.size(), 0u);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files; the
            // two sizes are shown instead.
            EXPECT_TRUE(a == b) << a.size() << " bytes against " << b.size();
        }
        int rows = 0;
        ReadFields(std::filesystem::path(ours).replace_extension(".dbf"), &rows);
        EXPECT_EQ(rows, c.records);
        EXPECT_EQ(ReadInfo(ours).count, c.records);
        if (c.records > 3) {
            EXPECT_EQ(ReadRawCell(std::filesystem::path(ours).replace_extension(".dbf"), 3, 0), "again       ");
        }
    }
}

TEST_F(ShapeLibWrapperTest, ReadsBackWhatItWroteInAnyOrder) {
    const SameFilesCase points{1, 1, SHPT_POINTM, 2000};
    const std::string path = PathOf("points.shp");
    WriteThroughWrapper(path, points);
    ShapeLibWrapper reader(path);
    ASSERT_TRUE(reader.OpenSHP());
    ASSERT_TRUE(reader.OpenDBF());
    ASSERT_EQ(reader.GetEntityCount(), points.records);
    // The order jumps from the last record to the first, takes two neighbours in the middle and
    // ends near the end, so a reader that relies on moving forward would return wrong records.
    // Record 1999 must give 499.75.
    for (int i : {1999, 0, 1000, 1001, 7, 1998}) {
        ShapeObject* object = reader.ReadObject(i);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(reader.GetVertex(object, 0).m, i * 0.25);
        ShapeLibWrapper::DestroyObject(object);
        double value = 0;
        EXPECT_TRUE(reader.ReadDoubleAttribute(i, 2, value));
        EXPECT_EQ(value, i * 0.25);
    }
}

// The fast paths of the per-point writers: points through the one kept object and
// rows written whole give the files, and the results, that one object per point and
// one call per cell give.
TEST_F(ShapeLibWrapperTest, KeptPointObjectAndWholeRowsWriteWhatObjectsAndCellsWrite) {
    struct Row {
        std::string text;
        int integer;
        double number;
    };
    // The rows sit on the limits of widths 12, 3 and 8: text of exactly 12 bytes, 999 against
    // 1000, and 1e300, which cannot fit. The string with a NUL is given its length of 9, as it
    // would otherwise end after "nul".
    const Row rows[] = {
        {"L1001", 42, 1234.567},     {"Ærø 1001", -7, -0.004},   {"A line name too long", 1000, 123456.78},
        {"exactly12chr", 999, -99.99}, {std::string("nul\0after", 9), 0, std::nan("")}, {"", -99, 1e300},
    };
    struct Case {
        int dimension;
        const char* name;
    };
    for (const Case& c : {Case{0, "plain"}, Case{1, "m"}, Case{2, "z"}}) {
        SCOPED_TRACE(c.name);
        const std::string cells = PathOf(std::string("cells_") + c.name + ".shp");
        const std::string whole = PathOf(std::string("whole_") + c.name + ".shp");
        std::vector<bool> cellResults, rowResults;
        for (const std::string& path : {cells, whole}) {
            const bool fast = path == whole;
            ShapeLibWrapper wrapper(path);
            ASSERT_TRUE(wrapper.CreateSHP(1, c.dimension));
            ASSERT_TRUE(wrapper.CreateDBF());
            wrapper.AddField(0, "Name", 12, 0);
            wrapper.AddField(1, "Count", 3, 0);
            wrapper.AddField(2, "Value", 8, 2);
            int i = 0;
            for (const Row& row : rows) {
                // Odd rows carry a measure of -1e40. The shapefile format takes values below -1e38
                // as "no data", so both ways of writing must treat such a measure alike.
                const shPoint_struct point = Point(500000.0 + i, 6000000.0 - i, 10.0 * i, i % 2 ? -1e40 : 1001.0 + i);
                if (fast) {
                    EXPECT_EQ(wrapper.WritePoint(i, point), i);
                    wrapper.BeginRow();
                    // The single & makes all three calls run even after one is refused. With &&
                    // the later cells would stay unset and the files would differ. The
                    // cell-by-cell branch below needs it for the same reason.
                    const bool set = wrapper.SetTextCell(0, row.text) & wrapper.SetIntegerCell(1, row.integer) &
                                     wrapper.SetDoubleCell(2, row.number);
                    // WriteRow stands first so that the row is written even when a cell was
                    // refused. Skipping it would leave a gap and make the following row one beyond
                    // the next.
                    rowResults.push_back(wrapper.WriteRow(i) && set);
                } else {
                    ShapeObject* object = wrapper.CreatePointObject(i, point);
                    EXPECT_EQ(wrapper.WriteObject(object), i);
                    ShapeLibWrapper::DestroyObject(object);
                    cellResults.push_back(wrapper.WriteStringAttribute(i, 0, row.text) &
                                          wrapper.WriteIntegerAttribute(i, 1, row.integer) &
                                          wrapper.WriteDoubleAttribute(i, 2, row.number));
                }
                ++i;
            }
            // Beyond the next row: refused either way.
            wrapper.BeginRow();
            // After the loop i is 6 and rows 0 to 5 exist, so row 6 would be accepted and row 7 is
            // refused.
            EXPECT_FALSE(fast ? wrapper.WriteRow(i + 1) : wrapper.WriteIntegerAttribute(i + 1, 1, 1));
        }
        EXPECT_EQ(rowResults, cellResults);
        // Comparing the two lists alone would pass if both were wrong in the same way, so the
        // expected outcome is spelled out: row 2 fails on its too-wide values and the last row on
        // 1e300.
        EXPECT_EQ(cellResults, (std::vector<bool>{true, true, false, true, false, false}));
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            SCOPED_TRACE(extension);
            const std::string a = TestSupport::ReadFile(std::filesystem::path(cells).replace_extension(extension));
            const std::string b = TestSupport::ReadFile(std::filesystem::path(whole).replace_extension(extension));
            EXPECT_GT(a.size(), 100u);
            EXPECT_TRUE(a == b) << a.size() << " bytes against " << b.size();
        }
    }
    // Neither CreateSHP nor CreateDBF was called: BeginRow may still be called, the row functions
    // return false and WritePoint gives -1 in place of a record index.
    ShapeLibWrapper noTable(PathOf("none.shp"));
    noTable.BeginRow();
    EXPECT_FALSE(noTable.SetTextCell(0, "x"));
    EXPECT_FALSE(noTable.WriteRow(0));
    EXPECT_EQ(noTable.WritePoint(0, Point(1, 2)), -1);
}

namespace {

// A table's rows through the library alone, each written whole with its default hooks.
struct TableRow {
    std::string name;
    int count;
    double value;
};

// Builds a complete record: a leading blank that marks the row as not deleted, then fields of 12,
// 6 and 10 characters, 29 bytes together. These widths must match the fields added in the test, as
// DBFWriteTuple copies the bytes without checking the layout.
std::string RowBytes(const TableRow& row) {
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, " %-12.12s%6d%10.2f", row.name.c_str(), row.count, row.value);
    return bytes;
}

}  // namespace

// Rows written whole in order go straight to the table's file; whatever else is done
// with the table in between (a row read back, an earlier row written again, its
// counts asked, a row beyond the next refused) gives it back to the library, and the
// rows after that are streamed again. Every way gives the file the library writes,
// which GDAL reads whole.
TEST_F(ShapeLibWrapperTest, StreamedRowsWriteTheTableTheLibraryWrites) {
    struct Case {
        const char* name;
        int rows;
        bool interrupted;
    };
    for (const Case& c : {Case{"none", 0, false}, Case{"one", 1, false}, Case{"many", 6000, false},
                          Case{"interrupted", 6000, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<TableRow> rows;
        for (int i = 0; i < c.rows; ++i) rows.push_back({"L" + std::to_string(i), i % 1000, i * 0.25});
        const std::string ours = PathOf(std::string("streamed_") + c.name + ".shp");
        const std::string library = PathOf(std::string("library_") + c.name + ".dbf");
        {
            ShapeLibWrapper wrapper(ours);
            ASSERT_TRUE(wrapper.CreateDBF());
            wrapper.AddField(0, "Name", 12, 0);
            wrapper.AddField(1, "Count", 6, 0);
            wrapper.AddField(2, "Value", 10, 2);
            for (int i = 0; i < c.rows; ++i) {
                wrapper.BeginRow();
                const TableRow& row = rows[static_cast<std::size_t>(i)];
                EXPECT_TRUE(wrapper.SetTextCell(0, row.name) & wrapper.SetIntegerCell(1, row.count) &
                            wrapper.SetDoubleCell(2, row.value));
                ASSERT_TRUE(wrapper.WriteRow(i));
                if (c.interrupted && i == 2500) {
                    // The count must include the row just written, 0 to 2500 making 2501, even if
                    // the library has not seen the streamed rows yet.
                    EXPECT_EQ(wrapper.GetRecordCount(), 2501);
                    std::string text;
                    EXPECT_TRUE(wrapper.ReadStringAttribute(1200, 0, text));
                    EXPECT_EQ(text, "L1200");
                    EXPECT_TRUE(wrapper.WriteStringAttribute(3, 0, "again"));
                    // The library's table is written later from this same list, so the change made
                    // to row 3 has to be entered here as well.
                    rows[3].name = "again";
                    wrapper.BeginRow();
                    // Row i + 1 is the next one, so i + 2 is refused. The refusal must not use up
                    // row i + 1, which the next pass writes.
                    EXPECT_FALSE(wrapper.WriteRow(i + 2));
                }
            }
            wrapper.CloseDBF();
            EXPECT_FALSE(wrapper.WriteFailed());
        }
        DBFHandle table = DBFCreate(library.c_str());
        ASSERT_NE(table, nullptr);
        DBFAddField(table, "Name", FTString, 12, 0);
        DBFAddField(table, "Count", FTInteger, 6, 0);
        DBFAddField(table, "Value", FTDouble, 10, 2);
        for (int i = 0; i < c.rows; ++i) {
            std::string bytes = RowBytes(rows[static_cast<std::size_t>(i)]);
            DBFWriteTuple(table, i, bytes.data());
        }
        DBFClose(table);
        const std::string a = TestSupport::ReadFile(std::filesystem::path(ours).replace_extension(".dbf"));
        const std::string b = TestSupport::ReadFile(library);
        // Even a table without rows passes this, as its header takes 32 + 3 * 32 + 1 = 129 bytes.
        EXPECT_GT(a.size(), 90u);
        EXPECT_TRUE(a == b) << a.size() << " bytes against " << b.size();
        if (c.rows > 3) EXPECT_EQ(ReadRawCell(library, 3, 0), c.interrupted ? "again       " : "L3          ");

        // The check with GDAL runs only where ogrinfo is installed; elsewhere the byte comparison
        // above has to suffice.
        if (TestSupport::CommandOutput("command -v ogrinfo 2>/dev/null").empty()) continue;
        const std::string dbf = std::filesystem::path(ours).replace_extension(".dbf").string();
        // Error output is merged into the captured text, so that the search for "ERROR" below also
        // sees what GDAL complains about while opening the table.
        const std::string info = TestSupport::CommandOutput("ogrinfo -ro -so -al '" + dbf + "' 2>&1");
        EXPECT_NE(info.find("Feature Count: " + std::to_string(c.rows)), std::string::npos) << info;
        EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
        // Features count from 0, so only the cases with 6000 rows have number 5999. Its value is
        // 5999 * 0.25 = 1499.75, and in the interrupted case it was written after the
        // interruption.
        if (c.rows > 5999) {
            const std::string last = TestSupport::CommandOutput("ogrinfo -ro -al -q -fid 5999 '" + dbf + "' 2>&1");
            EXPECT_NE(last.find("Name (String) = L5999"), std::string::npos) << last;
            EXPECT_NE(last.find("Value (Real) = 1499.75"), std::string::npos) << last;
        }
    }
}

// A failed write of a streamed row, as on a full disk, is remembered as the library's are.
TEST_F(ShapeLibWrapperTest, RemembersAFailedWriteOfStreamedRows) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    bool failed = false;
    int errorNumber = 0;
    {
        ShapeLibWrapper wrapper(PathOf("fulltable.shp"));
        ASSERT_TRUE(wrapper.CreateDBF());
        wrapper.AddField(0, "Name", 100, 0);
        rlimit limit = saved;
        // A row takes 101 bytes with its deletion mark, so the limit is reached after about 648 of
        // the 5000 rows.
        limit.rlim_cur = 65536;
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 5000; ++i) {
            wrapper.BeginRow();
            wrapper.SetTextCell(0, "row " + std::to_string(i));
            // The result is ignored because a buffered row can be accepted before its bytes fail
            // to reach the disk. The verdict comes from WriteFailed after closing.
            wrapper.WriteRow(i);
        }
        wrapper.CloseDBF();
        failed = wrapper.WriteFailed();
        errorNumber = wrapper.GetErrorNumber();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(failed);
    // EFBIG is the error the system gives for a write beyond the file size limit, so the wrapper
    // must have kept the cause of the failure through the later rows and the closing.
    EXPECT_EQ(errorNumber, EFBIG);
}
