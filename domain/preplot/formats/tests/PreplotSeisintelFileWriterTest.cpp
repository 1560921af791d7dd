// The vessel-track text writer: the comment head, the sections by survey
// type, polygon lines before and after adjustment, 8-decimal WGS 84
// positions, names that cannot add fields or lines, and the failures.

#include "domain/preplot/formats/PreplotSeisintelFileWriter.h"

#include "domain/preplot/formats/tests/GraphicsOutputTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

using GraphicsOutputTest::WriterFixture;

// Checks a comma-separated text writer by filling the fixture's survey data, writing a file and
// comparing the lines read back from disk. WriteAndRead runs the writer and passes its file to
// ReadLines, and Starting then picks out the records of one kind by their first field. Data has to
// be set, and a coordinate system opened by its EPSG code, before the writer runs. Tests that need
// such a system skip when it cannot be opened. The failure cases use a folder that does not exist,
// a full device and data without a projection.
constexpr double ToRadians = GraphicsOutputTest::Pi / 180.0;

// The lines of the file without their CR LF; every line must end with CR LF.
std::vector<std::string> ReadLines(const std::string& path)
{
    const std::string bytes = TestSupport::ReadFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        // EXPECT_NE records the failure but does not stop the function, so the loop has to end
        // here. With npos as the end, start would wrap round to npos + 2 = 1 and the loop would
        // scan the same bytes again without end.
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(start, end - start));
        // Splitting at CR LF would hide a bare LF inside a line, so it is looked for separately.
        EXPECT_EQ(lines.back().find('\n'), std::string::npos);
        start = end + 2;
    }
    return lines;
}

// Keeps file order, which lets the tests index the result. rfind with position 0 can match only at
// the start of the line, so a prefix further along does not count.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

// Adds a way to compute grid test positions from known latitudes and longitudes, and one call that
// writes and reads back.
class SeisintelWriterTest : public WriterFixture {
protected:
    // The grid position of a latitude and longitude in degrees.
    std::pair<double, double> Grid(double latitude, double longitude) const
    {
        double e = 0.0, n = 0.0;
        // The projection takes radians, latitude first, and gives easting then northing. If it
        // fails, the test is marked as failed but goes on with whatever is in e and n.
        EXPECT_TRUE(Projection().GeogToGrid(latitude * ToRadians, longitude * ToRadians, e, n));
        return {e, n};
    }

    // Passing errors hands the list to the caller and drops the check that there are none, so a
    // test that expects errors must pass it. Warnings are not checked here in either case. A
    // second call in one test writes to the same path.
    std::vector<std::string> WriteAndRead(App::StringList* errors = nullptr, App::StringList* warnings = nullptr)
    {
        Domain::PreplotSeisintelFileWriter writer(*data, &logger);
        writer.Write(PathOf("survey"));
        if (errors)
            *errors = writer.GetErrors();
        else
            EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
        if (warnings)
            *warnings = writer.GetWarnings();
        // The writer was given the bare name "survey" and adds the "_seisintel.txt" ending itself.
        return ReadLines(PathOf("survey_seisintel.txt"));
    }
};

TEST_F(SeisintelWriterTest, WritesTheHeadPolygonsInPairsAndLines)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // The nodes are the polygon after adjustment and file_nodes those before it. The two lists
    // differ in length, three against two, so swapped lists would show in the field counts.
    data->surveyPolygon = OutputFixture::Polygon({{450000.0, 5700000.0}, {452000.0, 5700000.0}, {452000.0, 5701000.0}});
    data->surveyPolygon.file_nodes = OutputFixture::Polygon({{449000.0, 5700000.0}, {452000.0, 5700000.0}}).nodes;
    data->fullFoldPolygon = OutputFixture::Polygon({{450500.0, 5700200.0}, {451500.0, 5700200.0}, {451500.0, 5700800.0}});
    data->exclusionPolygons = {OutputFixture::Polygon({{450100.0, 5700100.0}, {450200.0, 5700100.0}}),
                               OutputFixture::Polygon({{450300.0, 5700100.0}})};
    data->exclusionPolygons[0].file_nodes = OutputFixture::Polygon({{450150.0, 5700150.0}}).nodes;
    // An empty polygon and, below, a line without segments check that a record with no positions
    // is still written, with its name alone.
    data->fullFoldExclusionPolygons = {Domain::PreplotPolygon{}};
    data->sailLines = {MakeLine("1001", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700625.0}, {450375.0, 5701125.0}}),
                       Domain::PreplotLine{}};
    data->sailLines[1].name = "1002";
    const std::vector<std::string> lines = WriteAndRead();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# ------------------------");
    EXPECT_EQ(lines[1], "# Seisintel Vessel Track Import Format");
    EXPECT_EQ(lines[2], "# ");
    EXPECT_EQ(lines[3], "# Version 1.4 (24 July 2018)");
    EXPECT_EQ(Starting(lines, "Project,"), std::vector<std::string>{"Project,North Sea 3D"});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Polygons"), lines.end());

    std::vector<std::string> names;
    // "Polygon," has 8 characters, so the name starts at index 8 and ends before the next comma.
    // With no further comma, find gives npos and substr takes the rest of the line, as for
    // "Polygon,Full Fold Exclusion 1".
    for (const std::string& line : Starting(lines, "Polygon,"))
        names.push_back(line.substr(8, line.find(',', 8) - 8));
    EXPECT_EQ(names, (std::vector<std::string>{"Original", "Adjusted", "Full Fold", "Original Exclusion 1",
                                               "Adjusted Exclusion 1", "Original Exclusion 2", "Adjusted Exclusion 2",
                                               "Full Fold Exclusion 1"}));
    const std::vector<std::string> polygons = Starting(lines, "Polygon,");
    // Counts commas: one before the name and two for each position. Two nodes give 1 + 2 * 2 = 5.
    auto fieldCount = [](const std::string& line) { return std::count(line.begin(), line.end(), ','); };
    EXPECT_EQ(fieldCount(polygons[0]), 1 + 2 * 2);  // the two nodes before adjustment
    EXPECT_EQ(fieldCount(polygons[1]), 1 + 2 * 3);  // not closed by the first node again
    EXPECT_EQ(fieldCount(polygons[3]), 1 + 2 * 1);
    EXPECT_EQ(fieldCount(polygons[4]), 1 + 2 * 2);
    EXPECT_EQ(polygons[7], "Polygon,Full Fold Exclusion 1");

    const std::vector<std::string> preplots = Starting(lines, "Preplot,");
    ASSERT_EQ(preplots.size(), 2u);
    EXPECT_EQ(fieldCount(preplots[0]), 1 + 2 * 3);  // the start and each segment's end
    EXPECT_EQ(preplots[1], "Preplot,1002");
}

TEST_F(SeisintelWriterTest, AbortEndsALineOfManyChordsPartWay)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // A curved survey's line: a chord of one shot point interval per segment.
    std::vector<std::pair<double, double>> vertices;
    // Three times the abort interval makes the line long enough for the abort flag to be read
    // while its segments are being worked through.
    const int chords = 3 * static_cast<int>(Domain::StepsPerAbortTest);
    for (int k = 0; k <= chords; ++k)
        vertices.emplace_back(450000.0, 5700000.0 + 25.0 * k);
    data->sailLines = {MakeLine("S1", 1001.0, vertices)};
    // Written once without an abort, so that the missing line below is known to come from the flag
    // and not from the data.
    const std::vector<std::string> whole = Starting(WriteAndRead(), "Preplot,");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(std::count(whole[0].begin(), whole[0].end(), ','), 1 + 2 * (chords + 1));
    data->abortRequested = true;
    const std::vector<std::string> lines = WriteAndRead();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Preplots"), lines.end());
    // An aborted line is dropped as a whole: a shortened record would look like a complete,
    // shorter line. The section heading stays, and WriteAndRead also checks that an abort is not
    // reported as an error.
    EXPECT_TRUE(Starting(lines, "Preplot,").empty());
}

TEST_F(SeisintelWriterTest, WGS84PositionsHaveEightDecimalsAndSurveysWithoutPolygonWriteNoSection)
{
    if (!OpenGeodetics(32631))
        GTEST_SKIP() << skipReason;
    // The polygon below is valid, so its absence from the file comes from the survey type alone.
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    data->surveyPolygon = OutputFixture::Polygon({{450000.0, 5700000.0}, {452000.0, 5700000.0}, {452000.0, 5701000.0}});
    // The grid is itself on WGS 84, so going to the grid and back should return the same degrees
    // to 8 decimals, about a millimetre on the ground. That allows the exact text comparison
    // below.
    const auto [e1, n1] = Grid(51.5, 3.0);
    const auto [e2, n2] = Grid(51.75, 3.25);
    data->sailLines = {MakeLine("L1", 1001.0, {{e1, n1}, {e2, n2}})};
    const std::vector<std::string> lines = WriteAndRead();
    EXPECT_TRUE(Starting(lines, "Polygon,").empty());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "# Polygons"), lines.end());
    EXPECT_EQ(Starting(lines, "Preplot,"),
              std::vector<std::string>{"Preplot,L1,51.50000000,3.00000000,51.75000000,3.25000000"});
}

TEST_F(SeisintelWriterTest, EmptySecondListMakesOriginalEqualAdjusted)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // file_nodes is left empty, which makes the writer use the adjusted nodes for the "Original"
    // record too.
    data->surveyPolygon = OutputFixture::Polygon({{450000.0, 5700000.0}, {452000.0, 5700000.0}, {452000.0, 5701000.0}});
    const std::vector<std::string> polygons = Starting(WriteAndRead(), "Polygon,");
    ASSERT_GE(polygons.size(), 2u);
    // Cuts off the differing labels so that just the positions are compared.
    EXPECT_EQ(polygons[0].substr(std::string("Polygon,Original").size()),
              polygons[1].substr(std::string("Polygon,Adjusted").size()));
}

TEST_F(SeisintelWriterTest, USFeetGridGivesTrueLatitudes)
{
    if (!OpenGeodetics(2227))  // NAD83 / California zone 3 (ftUS)
        GTEST_SKIP() << skipReason;
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    const auto [e1, n1] = Grid(37.5, -122.5);
    const auto [e2, n2] = Grid(37.6, -122.4);
    data->sailLines = {MakeLine("F1", 1001.0, {{e1, n1}, {e2, n2}})};
    const std::vector<std::string> preplots = Starting(WriteAndRead(), "Preplot,");
    ASSERT_EQ(preplots.size(), 1u);
    // Starts at zero so that a field sscanf cannot read fails the comparisons below.
    double values[4] = {};
    std::sscanf(preplots[0].c_str(), "Preplot,F1,%lf,%lf,%lf,%lf", &values[0], &values[1], &values[2], &values[3]);
    // Feet taken for metres, or the reverse, would miss by far more than this tolerance of 1e-4
    // degrees, about 11 m of latitude.
    EXPECT_NEAR(values[0], 37.5, 1e-4) << preplots[0];
    EXPECT_NEAR(values[1], -122.5, 1e-4);
    EXPECT_NEAR(values[2], 37.6, 1e-4);
}

TEST_F(SeisintelWriterTest, NamesCannotAddFieldsOrLines)
{
    if (!OpenGeodetics(32631))
        GTEST_SKIP() << skipReason;
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    // Unchanged, this name would put a forged "Polygon,Fake" record on a line of its own. The
    // survey type writes no polygons, so any such record would have come from the name.
    data->projectName = "North,Sea\r\nPolygon,Fake";
    data->sailLines = {MakeLine("A,B\nC", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    App::StringList errors, warnings;
    const std::vector<std::string> lines = WriteAndRead(&errors, &warnings);
    EXPECT_TRUE(errors.empty());
    // Each replaced character becomes one blank, so CR LF leaves two blanks between "Sea" and
    // "Polygon".
    EXPECT_EQ(Starting(lines, "Project,"), std::vector<std::string>{"Project,North Sea  Polygon Fake"});
    EXPECT_TRUE(Starting(lines, "Polygon,").empty());
    ASSERT_EQ(Starting(lines, "Preplot,").size(), 1u);
    EXPECT_EQ(Starting(lines, "Preplot,")[0].rfind("Preplot,A B C,", 0), 0u);
    // Both the project name and the line name were changed, yet the file gets a single warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Commas and line breaks in names were replaced by blanks: " + PathOf("survey_seisintel.txt"));
}

TEST_F(SeisintelWriterTest, MissingTransformationStillWritesTheFile)
{
    if (!OpenGeodetics(2099))  // Qatar 1948 / Qatar Grid: no operation to WGS 84
        GTEST_SKIP() << skipReason;
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    data->sailLines = {MakeLine("Q1", 1001.0, {{100000.0, 300000.0}, {100000.0, 300125.0}})};
    App::StringList errors;
    const std::vector<std::string> lines = WriteAndRead(&errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("Cannot create WGS84 transformation", 0), 0u) << errors[0];
    const std::vector<std::string> preplots = Starting(lines, "Preplot,");
    ASSERT_EQ(preplots.size(), 1u);
    // Two positions give 1 + 2 * 2 = 5 commas. The error does not cost the line its position
    // fields, whose values are not compared here.
    EXPECT_EQ(std::count(preplots[0].begin(), preplots[0].end(), ','), 5) << preplots[0];
}

TEST_F(SeisintelWriterTest, OpenAndWriteFailuresAreReported)
{
    {
        Domain::PreplotSeisintelFileWriter writer(*data, &logger);
        writer.Write(PathOf("missing/survey"));
        ASSERT_EQ(writer.GetErrors().size(), 1u);
        EXPECT_EQ(writer.GetErrors()[0], "Cannot open file: " + PathOf("missing/survey_seisintel.txt") + ": No such file or directory");
    }
    // /dev/full can be opened but refuses writes with "No space left on device", so this reaches
    // the write failure and not the open failure above.
    std::filesystem::create_symlink("/dev/full", PathOf("full_seisintel.txt"));
    Domain::PreplotSeisintelFileWriter writer(*data, &logger);
    writer.Write(PathOf("full"));
    const App::StringList errors = writer.GetErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Cannot write file: " + PathOf("full_seisintel.txt") + ": No space left on device"),
              errors.end())
        << writer.GetErrorText();
}

TEST_F(SeisintelWriterTest, PositionsThatCannotBeConvertedAreCountedOnce)
{
    // Without a projection no position converts.
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    // The one segment has two positions. Both are left out and counted in a single error, while
    // the record keeps its name.
    data->sailLines = {MakeLine("L1", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    App::StringList errors;
    const std::vector<std::string> lines = WriteAndRead(&errors);
    EXPECT_EQ(Starting(lines, "Preplot,"), std::vector<std::string>{"Preplot,L1"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "2 positions could not be converted to latitude and longitude and were left out: " +
                             PathOf("survey_seisintel.txt"));
}

}  // namespace
