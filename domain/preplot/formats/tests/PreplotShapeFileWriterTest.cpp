// The preplot shapefile writer: line and leg shapes with their attributes,
// point-M labels, polygon rings and their measures, the .prj beside every
// file; everything read back with shapelib.

#include "domain/preplot/formats/PreplotShapeFileWriter.h"

#include "domain/preplot/formats/tests/GraphicsOutputTestSupport.h"

#include <shapefil.h>

#include <filesystem>

namespace {

using GraphicsOutputTest::WriterFixture;
using Domain::PreplotShapeFileWriter;

// Checks a shapefile writer by writing lines, points and polygons from fixture data and reading
// the files back with shapelib. ShapefileRead opens the shapes and their attribute table together
// and returns vertices as ShapeRead, so a test can compare record k of one with row k of the
// other. The fixture tries to open one coordinate system before each of its tests, and
// REQUIRE_GEODETICS skips a test that depends on it. Further cases cover missing geodetics, files
// that cannot be created or written, and aborts.
struct ShapeRead {
    std::vector<double> x, y, m;
};

// The shapes and the .dbf of a written shapefile.
class ShapefileRead {
public:
    // DBFOpen replaces the extension of the path with .dbf, so the .shp path serves both calls.
    // Either handle is null when its file cannot be opened.
    explicit ShapefileRead(const std::string& path)
        : shapes(SHPOpen(path.c_str(), "rb")), table(DBFOpen(path.c_str(), "rb"))
    {
    }
    ~ShapefileRead()
    {
        // Each handle is tested separately because one file may have opened without the other.
        if (shapes)
            SHPClose(shapes);
        if (table)
            DBFClose(table);
    }
    // Assert this before using the other methods: they pass the handles to shapelib without a
    // test.
    bool IsOpen() const { return shapes && table; }
    int ShapeCount() const
    {
        int count = 0;
        SHPGetInfo(shapes, &count, nullptr, nullptr, nullptr);
        return count;
    }
    int RowCount() const { return DBFGetRecordCount(table); }
    ShapeRead Shape(int index) const
    {
        ShapeRead read;
        SHPObject* object = SHPReadObject(shapes, index);
        // A shape that cannot be read gives empty vectors. A shape without a measure array gives
        // 0.0 for each vertex, which keeps m as long as x and y.
        for (int k = 0; object && k < object->nVertices; ++k) {
            read.x.push_back(object->padfX[k]);
            read.y.push_back(object->padfY[k]);
            read.m.push_back(object->padfM ? object->padfM[k] : 0.0);
        }
        // SHPReadObject allocates the object and leaves it to the caller to release.
        if (object)
            SHPDestroyObject(object);
        return read;
    }
    std::string Text(int row, const char* field) const
    {
        // shapelib returns a pointer into a buffer that it reuses, so the text is copied into the
        // returned string at once.
        return DBFReadStringAttribute(table, row, Field(field));
    }
    double Number(int row, const char* field) const { return DBFReadDoubleAttribute(table, row, Field(field)); }
    // Looks the column up directly, because Field would fail the test for a column that is meant
    // to be absent.
    bool HasField(const char* name) const { return DBFGetFieldIndex(table, name) >= 0; }
    int Field(const char* name) const
    {
        // The index is -1 for an unknown column. The failure then names the column, which a wrong
        // value alone would not.
        const int field = DBFGetFieldIndex(table, name);
        EXPECT_GE(field, 0) << name;
        return field;
    }

private:
    SHPHandle shapes;
    DBFHandle table;
};

class ShapeWriterTest : public WriterFixture {
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        // The result is kept and the skip left to each test, since a skip here would also stop the
        // tests that open another system or need none.
        opened = OpenGeodetics(23031);
    }

    // Three legs heading north, north-east, north.
    Domain::PreplotLine ThreeLegLine(const std::string& name)
    {
        // The legs are 625 m, 625 m (375 east and 500 north) and 1237.5 m long. At 12.5 m per shot
        // point they take 50, 50 and 99 intervals, so the vertices fall on 1001, 1051, 1101 and
        // 1200.
        return MakeLine(name, 1001.0,
                        {{450000.0, 5700000.0}, {450000.0, 5700625.0}, {450375.0, 5701125.0}, {450375.0, 5702362.5}});
    }

    bool opened = false;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on.
#define REQUIRE_GEODETICS() \
    if (!opened)            \
    GTEST_SKIP() << skipReason

TEST_F(ShapeWriterTest, LegsGiveOneShapePerSegmentWithAzimuthChanges)
{
    REQUIRE_GEODETICS();
    const Domain::PreplotLine line = ThreeLegLine("1001");
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePolylineM(PathOf("survey"), true, {line});
    EXPECT_FALSE(writer.HasMessages()) << writer.GetMessageText();
    ShapefileRead read(PathOf("survey.polylinem.shp"));
    ASSERT_TRUE(read.IsOpen());
    ASSERT_EQ(read.ShapeCount(), 3);
    ASSERT_EQ(read.RowCount(), 3);
    const double azimuths[] = {0.0, 36.8698976, 0.0};
    // Each change is the leg's azimuth minus that of the leg before, and 0 for the first leg. The
    // second leg heads atan(375 / 500) = 36.87 degrees, so the turn back to north is negative.
    const double changes[] = {0.0, 36.8698976, -36.8698976};
    for (int leg = 0; leg < 3; ++leg) {
        EXPECT_EQ(read.Number(leg, "Leg"), leg + 1);
        EXPECT_NEAR(read.Number(leg, "Grd_Az"), azimuths[leg], 0.05);
        EXPECT_NEAR(read.Number(leg, "Grd_DeltAz"), changes[leg], 0.05);
        EXPECT_EQ(read.Text(leg, "Record"), "S");
        EXPECT_EQ(read.Text(leg, "LineName"), "1001");
    }
    const ShapeRead second = read.Shape(1);
    // Each leg is a shape of its own with two vertices, measured by the shot points at its ends.
    // The vertex at 1051 thus ends the first leg and starts the second.
    ASSERT_EQ(second.m.size(), 2u);
    EXPECT_EQ(second.m[0], 1051.0);
    EXPECT_EQ(second.m[1], 1101.0);
    EXPECT_NEAR(read.Number(1, "Grd_Dist"), 625.0, 1e-9);
    // The end-of-line columns of a leg row hold that leg's own end, here the end of the third
    // segment.
    EXPECT_EQ(read.Text(2, "EOL_Lat"), PreplotShapeFileWriter::FormatDegreeText(line.segments[2].lat2, false));
    EXPECT_EQ(read.Text(2, "EOL_Lon"), PreplotShapeFileWriter::FormatDegreeText(line.segments[2].lon2, true));
    EXPECT_TRUE(std::filesystem::exists(PathOf("survey.polylinem.prj")));
}

TEST_F(ShapeWriterTest, AzimuthsAndTheirChangesWrapAroundNorth)
{
    REQUIRE_GEODETICS();
    struct Case {
        std::vector<std::pair<double, double>> vertices;
        double azimuth;  // of the last leg, degrees
        double change;
    };
    const double e = 450000.0, n = 5700000.0;
    // Offsets of a 1000 m leg heading 10 degrees either side of north. Going out by s10 and back
    // again gives two legs that cross north at the shared vertex.
    const double s10 = 1000.0 * std::sin(10.0 * GraphicsOutputTest::Pi / 180.0);
    const double c10 = 1000.0 * std::cos(10.0 * GraphicsOutputTest::Pi / 180.0);
    // Azimuths lie between 0 and 360, so due west is 270 and not -90. Changes take the shorter way
    // round: 10 - 350 = -340 becomes 20, and 350 - 10 = 340 becomes -20. Turning right back gives
    // +180, not -180.
    const Case cases[] = {
        {{{e, n}, {e - 1000.0, n}}, 270.0, 0.0},                                  // due west
        {{{e, n}, {e - s10, n + c10}, {e, n + 2 * c10}}, 10.0, 20.0},            // 350 to 10
        {{{e, n}, {e + s10, n + c10}, {e, n + 2 * c10}}, 350.0, -20.0},          // 10 to 350
        {{{e, n}, {e, n + 1000.0}, {e, n}}, 180.0, 180.0},                       // turning back
    };
    int k = 0;
    for (const Case& test : cases) {
        const std::string base = PathOf("case" + std::to_string(k++));
        PreplotShapeFileWriter writer(*data, &logger);
        writer.WritePolylineM(base, true, {MakeLine("L", 1001.0, test.vertices)});
        ShapefileRead read(base + ".polylinem.shp");
        ASSERT_TRUE(read.IsOpen());
        // The last row is the last leg, the one the expected values describe.
        const int last = read.RowCount() - 1;
        EXPECT_NEAR(read.Number(last, "Grd_Az"), test.azimuth, 0.05) << base;
        EXPECT_NEAR(read.Number(last, "Grd_DeltAz"), test.change, 0.05) << base;
    }
}

TEST_F(ShapeWriterTest, LinesGiveOneShapeEachAndRowsStayWithTheirShapes)
{
    REQUIRE_GEODETICS();
    Domain::PreplotLine empty;
    empty.name = "EMPTY";
    PreplotShapeFileWriter writer(*data, &logger);
    // The line without segments stands between two real ones. If it wrote an attribute row but no
    // shape, the row of "L2" would no longer match its shape.
    writer.WritePolylineM(PathOf("survey"), false, {ThreeLegLine("L0"), empty, ThreeLegLine("L2")});
    EXPECT_FALSE(writer.HasMessages()) << writer.GetMessageText();
    ShapefileRead read(PathOf("survey.polylinem.shp"));
    ASSERT_TRUE(read.IsOpen());
    ASSERT_EQ(read.ShapeCount(), 2);
    ASSERT_EQ(read.RowCount(), 2);
    EXPECT_EQ(read.Text(1, "LineName"), "L2");
    EXPECT_EQ(read.Number(1, "Leg"), 2);  // the line's position in the list
    const ShapeRead shape = read.Shape(1);
    ASSERT_EQ(shape.x.size(), 4u);
    // A whole line is one shape, with inner vertices written once: three segments give four
    // vertices, not six.
    EXPECT_EQ(shape.m, (std::vector<double>{1001.0, 1051.0, 1101.0, 1200.0}));
    EXPECT_EQ(read.Number(1, "FSP"), 1001.0);
    EXPECT_EQ(read.Number(1, "LSP"), 1200.0);
    EXPECT_EQ(read.Number(1, "EOL_N"), 5702362.5);
    EXPECT_FALSE(read.HasField("Grd_Az"));  // no grid columns for whole lines
    EXPECT_TRUE(read.HasField("SOL_Lat"));
}

TEST_F(ShapeWriterTest, LabelIntervalLeavesUnlabelledPointsWithoutMeasure)
{
    REQUIRE_GEODETICS();
    data->project.output.shapefile_output_sp_interval = 1;
    data->project.output.shapefile_output_label_interval = 10;
    // Segments 1001-1005 and 1005-1021.
    const Domain::PreplotLine line =
        MakeLine("P1", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700050.0}, {450000.0, 5700250.0}});
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePointM(PathOf("survey"), {line});
    EXPECT_FALSE(writer.HasMessages()) << writer.GetMessageText();
    ShapefileRead read(PathOf("survey.pointm.shp"));
    ASSERT_TRUE(read.IsOpen());
    ASSERT_EQ(read.ShapeCount(), read.RowCount());
    // The shared point 1005 appears once, as the start of the second segment, giving 21 rows.
    ASSERT_EQ(read.RowCount(), 4 + 1 + 15 + 1);  // start, 1002-1004, start, 1006-1020, end
    for (int row = 0; row < read.RowCount(); ++row) {
        const double sp = read.Number(row, "SP");
        const bool segmentEnd = sp == 1001.0 || sp == 1005.0 || sp == 1021.0;
        const bool labelled = segmentEnd || static_cast<long long>(sp) % 10 == 0;
        // Unlabelled points are still written and keep their number in the SP column. Their
        // measure is a large negative value, since shapefiles treat measures below -1e38 as no
        // data.
        EXPECT_EQ(read.Shape(row).m.at(0), labelled ? sp : -1e+40) << "SP " << sp;
    }
    // Rows run from 1001 without gaps or repeats, so row 9 is 1001 + 9 = 1010, the first label due
    // to the interval.
    EXPECT_EQ(read.Number(9, "SP"), 1010.0);
    EXPECT_EQ(read.Shape(9).m.at(0), 1010.0);
    EXPECT_EQ(read.Text(0, "LineName"), "P1");
    EXPECT_EQ(read.Number(0, "VesselID"), 1.0);
    EXPECT_EQ(read.Text(0, "Latitude"),
              PreplotShapeFileWriter::FormatDegreeText(line.segments[0].lat1, false));
    EXPECT_EQ(read.Text(0, "Longitude"),
              PreplotShapeFileWriter::FormatDegreeText(line.segments[0].lon1, true));
    EXPECT_TRUE(std::filesystem::exists(PathOf("survey.pointm.prj")));
}

TEST(ShapeDegreeTextTest, FitsTheLatitudeAndLongitudeColumns)
{
    const double toRadians = GraphicsOutputTest::Pi / 180.0;
    EXPECT_EQ(PreplotShapeFileWriter::FormatDegreeText(51.5 * toRadians, false), "51 30 00.00N");
    EXPECT_EQ(PreplotShapeFileWriter::FormatDegreeText(-3.25 * toRadians, true), "003 15 00.00W");
    // 59.999 seconds round to 60.00 at two decimals. That has to carry through the minutes into
    // the degrees, because "33 59 60.00S" is not a valid angle.
    EXPECT_EQ(PreplotShapeFileWriter::FormatDegreeText(-(33.0 + 59.0 / 60.0 + 59.999 / 3600.0) * toRadians, false),
              "34 00 00.00S");
    // 179.999999 degrees is 179 59 59.9964, which also carries, to 180. The text must still be 13
    // characters long, the length of the other longitude above.
    EXPECT_EQ(PreplotShapeFileWriter::FormatDegreeText(179.999999 * toRadians, true).size(), 13u);
}

TEST_F(ShapeWriterTest, PolygonsAreWrittenClockwiseAndClosedWithMeasuresInKilometres)
{
    REQUIRE_GEODETICS();
    const std::vector<std::pair<double, double>> counterClockwise = {
        {450000.0, 5700000.0}, {452000.0, 5700000.0}, {452000.0, 5701000.0}, {450000.0, 5701000.0}};
    // The same rectangle is given in both directions: the survey polygon has to be reversed when
    // written, the full-fold polygon must not be. Shapefiles expect outer rings to run clockwise.
    data->surveyPolygon = OutputFixture::Polygon(counterClockwise);
    data->fullFoldPolygon = OutputFixture::Polygon({counterClockwise.rbegin(), counterClockwise.rend()});
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePolygon(PathOf("survey"));
    writer.WriteFullFoldPolygon(PathOf("survey"));
    EXPECT_FALSE(writer.HasMessages()) << writer.GetMessageText();

    for (const char* name : {"survey_polygon.shp", "survey_ff_polygon.shp"}) {
        ShapefileRead read(PathOf(name));
        ASSERT_TRUE(read.IsOpen()) << name;
        ASSERT_EQ(read.ShapeCount(), 1);
        ASSERT_EQ(read.RowCount(), 1);
        const ShapeRead ring = read.Shape(0);
        // Four nodes become five vertices, because the ring repeats its first vertex at the end.
        // NumNodes below leaves out that repeat.
        ASSERT_EQ(ring.x.size(), 5u);
        EXPECT_EQ(ring.x.front(), ring.x.back());
        EXPECT_EQ(ring.y.front(), ring.y.back());
        NodeVec asNodes;
        for (std::size_t k = 0; k < 5; ++k)
            asNodes.push_back(poly_node_struct::Make(ring.x[k], ring.y[k]));
        EXPECT_EQ(Utils::NodePolygonOrientation(asNodes), 1) << name;
        EXPECT_EQ(read.Number(0, "NumNodes"), 4.0);
        EXPECT_EQ(read.Text(0, "Units"), "Grid Km");
        // The sides are 2000 m and 1000 m: 2 * (2000 + 1000) = 6000 m is 6 km, and 2000 * 1000 =
        // 2,000,000 square metres is 2 square kilometres.
        EXPECT_DOUBLE_EQ(read.Number(0, "Perimeter"), 6.0);
        EXPECT_DOUBLE_EQ(read.Number(0, "Area"), 2.0);
    }
    // The clockwise full-fold polygon keeps its node order.
    ShapefileRead fullFold(PathOf("survey_ff_polygon.shp"));
    // The polygon was given as the reversed list, whose second node is counterClockwise[2].
    // Another reversal, or a different starting node, would put another corner here.
    EXPECT_EQ(fullFold.Shape(0).x[1], counterClockwise[2].first);
    EXPECT_EQ(fullFold.Shape(0).y[1], counterClockwise[2].second);
    EXPECT_TRUE(std::filesystem::exists(PathOf("survey_polygon.prj")));
}

TEST_F(ShapeWriterTest, PolygonMeasuresOnAFeetGridAreInThousandsOfGridUnits)
{
    // Replaces the system opened in SetUp, so the shared skip macro does not apply.
    if (!OpenGeodetics(2227))  // NAD83 / California zone 3 (ftUS)
        GTEST_SKIP() << skipReason;
    data->surveyPolygon =
        OutputFixture::Polygon({{6000000.0, 2000000.0}, {6003000.0, 2000000.0}, {6003000.0, 2001000.0}});
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePolygon(PathOf("feet"));
    EXPECT_FALSE(writer.HasMessages()) << writer.GetMessageText();
    ShapefileRead read(PathOf("feet_polygon.shp"));
    ASSERT_TRUE(read.IsOpen());
    EXPECT_EQ(read.Text(0, "Units"), "Grid units x 1000");
    // Lengths are divided by 1000 and areas by 1000 * 1000, without conversion to metres. The
    // sides add up to about 7162.28 feet, hence 7.162 within the tolerance, while the area 3000 *
    // 1000 / 2 gives exactly 1.5.
    EXPECT_NEAR(read.Number(0, "Perimeter"), (3000.0 + 1000.0 + std::hypot(3000.0, 1000.0)) / 1000.0, 1e-3);
    EXPECT_DOUBLE_EQ(read.Number(0, "Area"), 1.5);
}

TEST_F(ShapeWriterTest, PolygonOfTwoNodesIsRefused)
{
    REQUIRE_GEODETICS();
    data->fullFoldPolygon = OutputFixture::Polygon({{450000.0, 5700000.0}, {452000.0, 5700000.0}});
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WriteFullFoldPolygon(PathOf("survey"));
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_EQ(writer.GetErrors()[0], "Polygon requires at least 3 points");
    // The node count is checked before anything is created, so a refused polygon leaves no empty
    // shapefile behind.
    EXPECT_FALSE(std::filesystem::exists(PathOf("survey_ff_polygon.shp")));
}

TEST_F(ShapeWriterTest, WithoutGeodeticsNothingIsWrittenAndNothingReported)
{
    data->epsg = nullptr;
    // Three nodes are enough for a polygon, so the silence below comes from the missing geodetics
    // and not from a refusal.
    data->surveyPolygon = OutputFixture::Polygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}});
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePolylineM(PathOf("survey"), true, {ThreeLegLine("L")});
    writer.WritePointM(PathOf("survey"), {ThreeLegLine("L")});
    writer.WritePolygon(PathOf("survey"));
    EXPECT_FALSE(writer.HasMessages());
    // Looks at the whole folder, so a stray .dbf or .prj would be noticed as well as a .shp.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ShapeWriterTest, UncreatableFileGivesTheOpenErrorOnly)
{
    REQUIRE_GEODETICS();
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePointM(PathOf("missing/survey"), {ThreeLegLine("L")});
    ASSERT_FALSE(writer.GetErrors().empty());
    EXPECT_EQ(writer.GetErrors()[0],
              "Unable to open shapefile " + PathOf("missing/survey.pointm.shp") + ": No such file or directory");
    // Other open errors may follow the first, but a file that never opened must not be reported as
    // a failed write too.
    for (const std::string& error : writer.GetErrors())
        EXPECT_EQ(error.find("Cannot write file"), std::string::npos) << error;
}

TEST_F(ShapeWriterTest, FailedWriteIsReportedWithThePath)
{
    REQUIRE_GEODETICS();
    // A shapefile whose disk is full.
    std::filesystem::create_symlink("/dev/full", PathOf("survey.pointm.shp"));
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePointM(PathOf("survey"), {ThreeLegLine("L")});
    const App::StringList errors = writer.GetErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Cannot write file: " + PathOf("survey.pointm.shp") + ": No space left on device"),
              errors.end())
        << writer.GetErrorText();
}

TEST_F(ShapeWriterTest, AbortEndsTheFileWithTheShapesWrittenSoFar)
{
    REQUIRE_GEODETICS();
    // Set before writing starts, so the first look at the flag ends the work. The result is a
    // shapefile that still opens, with no shapes, no rows and no error.
    data->abortRequested = true;
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePointM(PathOf("survey"), {ThreeLegLine("L")});
    EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
    ShapefileRead read(PathOf("survey.pointm.shp"));
    ASSERT_TRUE(read.IsOpen());
    EXPECT_EQ(read.ShapeCount(), 0);
    EXPECT_EQ(read.RowCount(), 0);
}

TEST_F(ShapeWriterTest, AbortEndsTheLegsOfALineOfManyChordsPartWay)
{
    REQUIRE_GEODETICS();
    // A curved survey's line: a chord of one shot point interval per segment.
    std::vector<std::pair<double, double>> vertices;
    // Gives three times as many legs as the abort interval, so the flag is read well before the
    // line ends.
    for (int k = 0; k <= 3 * static_cast<int>(Domain::StepsPerAbortTest); ++k)
        vertices.emplace_back(450000.0, 5700000.0 + 25.0 * k);
    data->abortRequested = true;
    PreplotShapeFileWriter writer(*data, &logger);
    writer.WritePolylineM(PathOf("survey"), true, {MakeLine("S1", 1001.0, vertices)});
    EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
    ShapefileRead read(PathOf("survey.polylinem.shp"));
    ASSERT_TRUE(read.IsOpen());
    // The abort is read at every StepsPerAbortTest-th leg.
    EXPECT_EQ(read.ShapeCount(), static_cast<int>(Domain::StepsPerAbortTest) - 1);
    // Shapes and rows must stop at the same leg, or the last rows would have no shape.
    EXPECT_EQ(read.RowCount(), read.ShapeCount());
}

}  // namespace
