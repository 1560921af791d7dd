/*
 * Checks the text that a preplot bundle produces for report and listing headers, and the
 * statistics behind it. A test sets the project, makes a bundle from it, fills in lines, polygons
 * or angles by hand, then either runs Prepare and reads the strings it stored or calls one text
 * function on a list of its own. Project settings are always changed before the bundle that should
 * show them is made. Expected lines are compared whole wherever spacing matters, because the
 * reports are read as fixed columns. The last test needs a reference geodetic store and skips
 * itself when that cannot be opened.
 */
#include "domain/preplot/output/PreplotFileWriterData.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/preplot/output/tests/OutputFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::PreplotFileWriterData;
using Lines = std::vector<std::string>;
using OutputFixture::Line;
using OutputFixture::Segment;

// The bundle and its segments hold angles in radians, while the reports print degrees. Multiplying
// by this keeps the test inputs readable as degrees.
constexpr double Deg = App::DegToRad;

// Builds the expected form of a labelled line: the label filled with spaces to 35 columns and the
// value straight after it. A unit or hemisphere letter has to be part of the value.
std::string Padded(const std::string& label, const std::string& value) { return Utils::PadText(label, 35, false) + value; }

// Matches the whole line, so a change of padding, decimals or unit fails the test as surely as a
// wrong value.
bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Searching backwards from position 0 can only match at the start of the line, which makes this a
// prefix test. A short label therefore covers several lines: "SP number" stands for both the grid
// origin and the increment line.
bool HasLabel(const Lines& lines, const std::string& label)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(label, 0) == 0; });
}

class ReportTextTest : public ::testing::Test {
protected:
    // 3D is the starting point for each test. Tests of other survey types overwrite it before they
    // call Bundle().
    ReportTextTest() { project.general.survey_type = Domain::SurveyType::ThreeD; }

    // Each call makes a new bundle from the project as it stands at that moment, so a test that
    // changes a setting must call this again to see the effect. The path need not exist, as the
    // tests read only text held in memory.
    std::unique_ptr<PreplotFileWriterData> Bundle() const
    {
        return std::make_unique<PreplotFileWriterData>(project, "/nonexistent");
    }

    Domain::KorvatelProject project;
};

// --- Statistics, extents and bearings -------------------------------------------

TEST_F(ReportTextTest, OutputStatsInKilometresWithTheNetArea)
{
    auto data = Bundle();
    data->sailLines = {Line("1", {}), Line("2", {})};
    // Lengths go in as metres and come out as kilometres: 25000 over two lines gives a total of 25
    // and an average of 12.5, and 25010 gives an ellipsoidal average of 12.505.
    data->sailLineGridLength = 25000.0;
    data->sailLineEllipsoidalLength = 25010.0;
    // Three CMP positions along 25000 m of sail line make 3 * 25000 = 75000 m of CMP line once
    // Prepare has run.
    data->cmpPositions.resize(3);
    // A square of 10 km by 10 km is 100 sq. km, and the exclusion polygon of 2 km by 1 km takes
    // away 2, which leaves the net area of 98.
    data->surveyPolygon = OutputFixture::Polygon({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
    data->exclusionPolygons = {OutputFixture::Polygon({{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}})};
    // Prepare comes before ComputeOutputStats, since the statistics are worked out from the areas
    // and lengths it leaves in the bundle.
    data->Prepare();
    EXPECT_DOUBLE_EQ(data->cmpLineGridLength, 75000.0);
    ASSERT_EQ(data->surveyAreas.size(), 2u);
    ASSERT_EQ(data->fullFoldAreas.size(), 1u);
    EXPECT_EQ(data->fullFoldAreas[0], 0.0);

    const Domain::PreplotOutputStats stats = Domain::ComputeOutputStats(*data);
    EXPECT_TRUE(stats.isMetric);
    EXPECT_EQ(stats.lengthUnit, "km");
    EXPECT_EQ(stats.areaUnit, "sq. km");
    EXPECT_EQ(stats.sailLineCount, 2);
    EXPECT_DOUBLE_EQ(stats.sailGridLengthTotal, 25.0);
    EXPECT_DOUBLE_EQ(stats.sailGridLengthAverage, 12.5);  // the divisor once, not twice
    EXPECT_DOUBLE_EQ(stats.sailEllipsoidalLengthAverage, 12.505);
    EXPECT_DOUBLE_EQ(stats.cmpGridLengthTotal, 75.0);
    // The three CMP positions set above do not count as CMP lines. With a count of zero the
    // average must be 0 and not 75 divided by zero.
    EXPECT_EQ(stats.cmpLineCount, 0);
    EXPECT_EQ(stats.cmpGridLengthAverage, 0.0);  // no CMP lines
    // The survey polygon's area comes first and the exclusion polygons follow, so the order of
    // this vector matters to whoever prints it.
    EXPECT_EQ(stats.surveyAreas, (std::vector<double>{100.0, 2.0}));
    EXPECT_DOUBLE_EQ(stats.netSurveyArea, 98.0);
}

TEST_F(ReportTextTest, OutputStatsInGridUnitsForANonMetricGrid)
{
    auto data = Bundle();
    // With this flag off nothing is divided by 1000: a length of 3000 stays 3000, and the unit
    // names lose their "k".
    data->isMetricGrid = false;
    data->sailLines = {Line("1", {})};
    data->sailLineGridLength = 3000.0;
    // Half of a 100 by 100 square, so the area is 5000 square grid units. Without exclusion
    // polygons the net area is the same number.
    data->surveyPolygon = OutputFixture::Polygon({{0, 0}, {100, 0}, {100, 100}});
    data->Prepare();
    const Domain::PreplotOutputStats stats = Domain::ComputeOutputStats(*data);
    // Without a CRS to name it, the grid's unit is the metre's name.
    EXPECT_EQ(stats.lengthUnit, "metre");
    EXPECT_EQ(stats.areaUnit, "sq. metre");
    EXPECT_DOUBLE_EQ(stats.sailGridLengthTotal, 3000.0);
    EXPECT_DOUBLE_EQ(stats.sailGridLengthAverage, 3000.0);
    ASSERT_EQ(stats.surveyAreas.size(), 1u);
    EXPECT_DOUBLE_EQ(stats.surveyAreas[0], 5000.0);
    EXPECT_DOUBLE_EQ(stats.netSurveyArea, 5000.0);
}

TEST_F(ReportTextTest, AxisBearingsStayInOneTurn)
{
    struct Case {
        double lineDirection;  // degrees
        bool inline_;
        double i, j;
    };
    const Case cases[] = {
        {45.0, true, 45.0, 315.0},
        {90.0, true, 90.0, 0.0},
        {0.0, true, 0.0, 270.0},  // J bearing -90 becomes 270
        {359.99999999, true, 0.0, 270.0},  // rounds to 360, which is 0
        {270.0, false, 0.0, 270.0},
        {30.0, false, 120.0, 30.0},
    };
    for (const Case& c : cases) {
        project.bin_grid.iaxis_inline = c.inline_;
        auto data = Bundle();
        data->lineDirection = c.lineDirection * Deg;
        // The tolerance is tighter than the 1e-8 degrees by which the fourth case falls short of
        // 360. A bearing that was wrapped but not rounded would fail here, for J as well as for I.
        EXPECT_NEAR(data->GetIAxisBearing(), c.i, 1e-9) << c.lineDirection;
        EXPECT_NEAR(data->GetJAxisBearing(), c.j, 1e-9) << c.lineDirection;
    }
}

TEST_F(ReportTextTest, BinCentreExtentsMoveInByHalfAnIncrement)
{
    project.bin_grid.i_inc = 2.0;
    project.bin_grid.j_inc = 4.0;
    auto corner = Bundle();
    corner->binGridExtent.i_min = 1.0;
    corner->binGridExtent.i_max = 101.0;
    corner->binGridExtent.j_min = 10.0;
    corner->binGridExtent.j_max = 50.0;
    // With the origin at the bin corner, the project's default, the extent is returned unchanged.
    Domain::BinGridDataExtents extents = corner->ComputeBinGridExtents();
    EXPECT_EQ(extents.iMin, 1.0);
    EXPECT_EQ(extents.iMax, 101.0);
    EXPECT_EQ(extents.jMin, 10.0);
    EXPECT_EQ(extents.jMax, 50.0);

    project.bin_grid.origin_location = Domain::BinGridOriginLocation::BinCentre;
    auto centre = Bundle();
    centre->binGridExtent = corner->binGridExtent;
    extents = centre->ComputeBinGridExtents();
    EXPECT_EQ(extents.iMin, 2.0);
    EXPECT_EQ(extents.iMax, 100.0);
    EXPECT_EQ(extents.jMin, 12.0);
    EXPECT_EQ(extents.jMax, 48.0);
}

// --- Labelled lines and angles ------------------------------------------------------

TEST_F(ReportTextTest, LabelledLinesPadTheLabelTo35Characters)
{
    Lines lines;
    PreplotFileWriterData::AddReportLine(lines, "Short:", "value");
    // A label that already fills the 35 columns gets no separating space, so the value follows it
    // directly.
    PreplotFileWriterData::AddReportLine(lines, std::string(35, 'L'), "v");
    // Without a value the label is not padded, which leaves no trailing spaces. An empty label and
    // value together give an empty line, which is how a blank row can be written.
    PreplotFileWriterData::AddReportLine(lines, "Label only", "");
    PreplotFileWriterData::AddReportLine(lines, "", "");
    PreplotFileWriterData::AddReportInteger(lines, "Count:", -12);
    // The unit is appended as given, with no space in between. A caller who wants one has to put
    // it into the unit text.
    PreplotFileWriterData::AddReportNumber(lines, "Length:", 12.5, 6, "km");
    // Forty decimals are asked for and nine are printed, so a wild setting cannot stretch the
    // line.
    PreplotFileWriterData::AddReportNumber(lines, "Clamped:", 1.0, 40, "");
    PreplotFileWriterData::AddReportEntity(lines, "CRS:", 4326, "WGS 84");
    // Code 100001 is left out and only the name is printed, while 4326 above appears in front of
    // its name.
    PreplotFileWriterData::AddReportEntity(lines, "CRS:", 100001, "My grid");
    EXPECT_EQ(lines, (Lines{"Short:                             value", std::string(35, 'L') + "v", "Label only", "",
                            Padded("Count:", "-12"), Padded("Length:", "12.500000km"),
                            Padded("Clamped:", "1.000000000"), Padded("CRS:", "4326 WGS 84"),
                            Padded("CRS:", "My grid")}));
}

TEST_F(ReportTextTest, AnglesCarrySixtySecondsIntoTheMinute)
{
    Lines lines;
    // At three decimals 59.9996 seconds would print as 60.000. The carry has to pass through the
    // minutes, which are also 59, and on into the degrees: 10 59 59.9996 becomes 11 00 00.000.
    const double latitude = (10.0 + 59.0 / 60.0 + 59.9996 / 3600.0) * Deg;
    // The sign only chooses the hemisphere letter. The carry works on the magnitude, so -3 59
    // 59.9999 becomes 004 00 00.000 W and does not move toward zero.
    const double longitude = -(3.0 + 59.0 / 60.0 + 59.9999 / 3600.0) * Deg;
    PreplotFileWriterData::AddReportLatitude(lines, "Lat:", latitude, true);
    PreplotFileWriterData::AddReportLongitude(lines, "Lon:", longitude, true);
    // The last argument chooses the symbols: true prints degree, minute and second signs, false
    // leaves plain spaces for output that should stay ASCII.
    PreplotFileWriterData::AddReportLatitude(lines, "Lat:", -latitude, false);
    PreplotFileWriterData::AddReportLongitude(lines, "Lon:", (12.0 + 3.0 / 60.0 + 4.5 / 3600.0) * Deg, false);
    EXPECT_EQ(lines, (Lines{Padded("Lat:", "11\u00B0 00' 00.000\" N"), Padded("Lon:", "004\u00B0 00' 00.000\" W"),
                            Padded("Lat:", "11 00 00.000 S"), Padded("Lon:", "012 03 04.500 E")}));
    // The degree sign is one column.
    EXPECT_EQ(Utils::Utf8Length(lines[0]), 35u + 17u);
}

// --- Sections -------------------------------------------------------------------------

TEST_F(ReportTextTest, GeophysicalSectionFollowsTheOutputFileType)
{
    // Sources at -25 and 25 are 50 apart, which is the separation expected below.
    project.vessel.sources = {{1, -25.0, 0.0}, {2, 25.0, 0.0}};
    project.vessel.SetDefaultStreamers(3, 1, 240, 100.0, 0.0);
    struct Case {
        int fileType;
        Lines expected;
    };
    // P1 speaks of streamers, the SPS types of cables. SPS_R describes receivers only and so lists
    // no sources, while SPS_Pair lists the sources first and then the cables.
    const Case cases[] = {
        {Domain::OutputFileType::P1,
         {Padded("Number of sources:", "2"), Padded("Source separation:", "50.000000"),
          Padded("Number of streamers:", "3"), Padded("Streamer separation:", "100.000000")}},
        {Domain::OutputFileType::SPS_R, {Padded("Number of cables:", "3"), Padded("Cable separation:", "100.000000")}},
        {Domain::OutputFileType::SPS_Pair,
         {Padded("Number of sources:", "2"), Padded("Source separation:", "50.000000"),
          Padded("Number of cables:", "3"), Padded("Cable separation:", "100.000000")}},
    };
    for (const Case& c : cases) {
        project.output.file_type = c.fileType;
        Lines lines;
        Bundle()->MakeGeophysicalText(lines);
        // Comparing the whole list also catches an extra line or a changed order, which a search
        // for single lines would miss.
        EXPECT_EQ(lines, c.expected) << c.fileType;
    }
}

TEST_F(ReportTextTest, PreplotParametersWithoutABinGridOperation)
{
    TestSupport::CommaLocale comma;  // numbers keep "." whatever the locale
    project.bin_grid.bin_len = 6.25;
    project.bin_grid.bin_wid = 25.0;
    project.bin_grid.iaxis_inline = true;
    project.shot_points.first_num = 1000.0;
    project.shot_points.inc = 2.0;
    auto data = Bundle();
    data->lineDirection = 30.0 * Deg;
    Lines report, comments;
    // The flag decides how angles are written: true for the report with degree signs, false for
    // comment text without them. The two latitude checks below show both forms of the same zero.
    data->MakePreplotParametersText(report, true);
    data->MakePreplotParametersText(comments, false);
    EXPECT_EQ(report.front(), Padded("Preplot type:", "3D"));
    // The line direction of 30 degrees comes from the bundle. The origin, the orientation and the
    // scale factor have no bin grid operation to come from, so they appear as zeros and a scale of
    // 1 and their lines are not dropped.
    for (const std::string& line :
         {Padded("Line direction:", "30.000000"), Padded("I-Axis direction:", "Along Line"),
          Padded("Bin origin E:", "0.000"), Padded("Bin origin N:", "0.000"),
          Padded("Bin grid origin latitude:", "00\u00B0 00' 00.000\" N"),
          Padded("Bin grid origin longitude:", "000\u00B0 00' 00.000\" E"),
          Padded("Bin grid orientation J axis:", "0.000000 deg"), Padded("Scale factor:", "1.000000"),
          Padded("Bin width I:", "6.250000"), Padded("Bin width J:", "25.000000"),
          Padded("Bin node offset from bin centre:", "-0.5, -0.5 (Bin corner)"), Padded("Distance mode:", "Grid"),
          Padded("Shotpoint dithering:", "Off"), Padded("SP number at grid origin:", "1000.000"),
          Padded("SP number increment:", "2.000"), std::string("Line name prefix:")})
        EXPECT_TRUE(Contains(report, line)) << line;
    EXPECT_TRUE(Contains(comments, Padded("Bin grid origin latitude:", "00 00 00.000 N")));
    // An offset that is not applied leaves no trace. The prefix covers both the "Survey offset:"
    // and the "Survey offset range:" line.
    EXPECT_FALSE(HasLabel(report, "Survey offset"));
}

TEST_F(ReportTextTest, PreplotParametersOfOtherSurveyTypes)
{
    // An OBN survey gets no shot point numbering at all, neither the 3D labels nor the 2D one.
    project.general.survey_type = Domain::SurveyType::OBN;
    Lines obn;
    Bundle()->MakePreplotParametersText(obn, true);
    EXPECT_FALSE(HasLabel(obn, "SP number"));
    EXPECT_FALSE(HasLabel(obn, "First SP"));

    project.general.survey_type = Domain::SurveyType::TwoD;
    auto twoD = Bundle();
    // When the line file brings its own shot point numbers, a first number from the project would
    // be misleading and is left out. The increment is still printed.
    twoD->lineFileHasSPNumbers = true;
    Lines twoDLines;
    twoD->MakePreplotParametersText(twoDLines, true);
    EXPECT_FALSE(HasLabel(twoDLines, "First SP number:"));
    EXPECT_TRUE(HasLabel(twoDLines, "SP number increment:"));
    EXPECT_FALSE(HasLabel(twoDLines, "Bin width I:"));

    project.general.survey_type = Domain::SurveyType::Circle;
    // For a circle the azimuth is printed as the direction from the centre to the start of line,
    // and "Line direction:" holds a sense of turn in place of a bearing.
    project.geometry.spiral_azimuth = 45.5;
    Lines circle;
    Bundle()->MakePreplotParametersText(circle, true);
    EXPECT_TRUE(Contains(circle, Padded("Direction centre to SOL:", "45.500000 deg")));
    EXPECT_TRUE(Contains(circle, Padded("Line direction:", "Clockwise")));
    EXPECT_FALSE(HasLabel(circle, "Minimum radius:"));
    EXPECT_FALSE(HasLabel(circle, "Line spacing:"));

    project.general.survey_type = Domain::SurveyType::Coil;
    // This flag turns the printed sense from the "Clockwise" seen for the circle above to
    // "Anti-clockwise".
    project.geometry.spiral_dir = true;
    Lines coil;
    Bundle()->MakePreplotParametersText(coil, true);
    EXPECT_TRUE(HasLabel(coil, "Radius:"));
    EXPECT_TRUE(HasLabel(coil, "Coil spacing:"));
    EXPECT_TRUE(Contains(coil, Padded("Line direction:", "Anti-clockwise")));

    project.general.survey_type = Domain::SurveyType::ThreeD;
    // Only the exclusion polygons are selected, and the text must name just those. The range line
    // appears as soon as an offset is applied.
    project.survey_offset.apply_to_exclusion_polygon = true;
    project.survey_offset.range = 100.0;
    Lines offset;
    Bundle()->MakePreplotParametersText(offset, true);
    EXPECT_TRUE(Contains(offset, Padded("Survey offset:", "Applied to exclusion polygons")));
    EXPECT_TRUE(Contains(offset, Padded("Survey offset range:", "100.000000")));
}

TEST_F(ReportTextTest, PolygonSectionListsOriginalAndAdjustedNodes)
{
    project.output.dmm = false;
    auto data = Bundle();
    data->surveyPolygon = OutputFixture::Polygon({{500000, 5600000}, {510000, 5600000}, {510000, 5610000}});
    Lines lines;
    data->MakePolygonText(lines);
    // The column titles, then for each of the two lists a blank line, a title and three nodes: 1 +
    // 2 * (2 + 3) = 11 lines. That puts the second list's title at index 7 and its first node at
    // index 8.
    ASSERT_EQ(lines.size(), 1u + 2u * (2u + 3u));
    EXPECT_EQ(lines[0], "       Easting      Northing      Latitude        Longitude     I        J       ");
    EXPECT_EQ(lines[0].size(), 81u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Polygon (original):");
    // Without a projection and a bin grid the angles and I/J are zero.
    EXPECT_EQ(lines[3], "     1   500000.000  5600000.000  00 00  0.000 N  000 00 00.000 E     0.00     0.00");
    EXPECT_EQ(lines[7], "Polygon (adjusted):");
    EXPECT_EQ(lines[8], lines[3]);  // no file nodes: the same nodes twice

    // A 2D survey has no polygon section, so not even the column titles are written.
    project.general.survey_type = Domain::SurveyType::TwoD;
    Lines none;
    Bundle()->MakePolygonText(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ReportTextTest, ComputationResultUnitsAndStatistics)
{
    project.output.file_type = Domain::OutputFileType::P1;
    project.output.dmm = false;
    auto data = Bundle();
    data->sailLines = {Line("1", {})};
    data->sailLineGridLength = 12500.0;
    data->sailLineEllipsoidalLength = 12500.0;
    data->sailLineSeparation = 400.0;
    // The first separation stands beside the label. Further ones go on lines of their own behind
    // 35 blanks, so the values stay in one column.
    data->cmpLineSeparations = {25.0, 50.0};
    // 4000 m by 5000 m gives 20 sq. km. Without exclusion polygons the net area would repeat that
    // figure, so its line is left out.
    data->surveyPolygon = OutputFixture::Polygon({{0, 0}, {4000, 0}, {4000, 5000}, {0, 5000}});
    data->Prepare();
    const Lines& lines = data->reportStrings.computationResultText;
    EXPECT_TRUE(Contains(lines, Padded("Survey Polygon:", "20.000000 sq. km")));
    EXPECT_FALSE(HasLabel(lines, "Net Polygon Area:"));
    EXPECT_TRUE(Contains(lines, Padded("Total sail length grid:", "12.500000km")));
    EXPECT_TRUE(Contains(lines, Padded("Average sail length grid:", "12.500000km")));
    EXPECT_TRUE(Contains(lines, Padded("Sail line separation:", "400.000")));
    EXPECT_TRUE(Contains(lines, Padded("CMP Line Separation:", "25.000000")));
    EXPECT_TRUE(Contains(lines, std::string(35, ' ') + "50.000000"));
    EXPECT_TRUE(Contains(lines, Padded("Number of CMP lines:", "0")));
    // With no CMP lines there is no average to print, so the label is missing too and no zero is
    // shown.
    EXPECT_FALSE(HasLabel(lines, "Average CMP length grid:"));
    EXPECT_TRUE(Contains(lines, "(Line lengths do not include runouts)"));
    EXPECT_TRUE(Contains(lines, "Bin grid origin Io, Jo cell 0.00, 0.00:"));
    EXPECT_TRUE(Contains(lines, "Corner        0.000        0.000  00 00 00.000 N  000 00  0.000 E     0.00     0.00")) << Utils::Join(lines, "\n");

    project.output.file_type = Domain::OutputFileType::SPS_R;
    auto receivers = Bundle();
    // Half of a 1 km square is 0.5 sq. km, and 20 - 0.5 gives the net 19.5. One exclusion polygon
    // is enough to bring the net line back.
    receivers->exclusionPolygons = {OutputFixture::Polygon({{0, 0}, {1000, 0}, {1000, 1000}})};
    receivers->surveyPolygon = data->surveyPolygon;
    receivers->Prepare();
    const Lines& sps = receivers->reportStrings.computationResultText;
    EXPECT_FALSE(HasLabel(sps, "Number of sail lines:"));
    EXPECT_TRUE(Contains(sps, Padded("Exclusion Polygon 1:", "0.500000 sq. km")));
    EXPECT_TRUE(Contains(sps, Padded("Net Polygon Area:", "19.500000 sq. km")));
    // This type fills no receiver line list at all, not even the header that SPS_Pair gets below.
    EXPECT_TRUE(receivers->reportStrings.receiverLineList.empty());

    project.output.file_type = Domain::OutputFileType::SPS_Pair;
    auto pair = Bundle();
    pair->Prepare();
    EXPECT_TRUE(HasLabel(pair->reportStrings.computationResultText, "Number of rcvr_lines lines:"));
    EXPECT_EQ(pair->reportStrings.receiverLineList.size(), 1u);  // its column header only
}

// --- Line list ---------------------------------------------------------------------

// The index one past the last character of each column of the 3D Segmented
// list, and whether the column is right-aligned.
std::vector<std::pair<std::size_t, bool>> SegmentedColumnEnds()
{
    // The sixteen widths add up to 144, and fifteen single spaces between them give 159, the
    // length the test expects of the header and of a full row. A changed column width has to be
    // changed here too.
    const int widths[] = {4, 12, 11, 5, 9, 10, 8, 8, 9, 8, 13, 14, 9, 8, 8, 8};
    std::vector<std::pair<std::size_t, bool>> ends;
    std::size_t end = 0;
    for (int k = 0; k < 16; ++k) {
        // The first column has no space in front of it: the ends run 4, then 4 + 1 + 12 = 17, then
        // 17 + 1 + 11 = 29.
        end += widths[k] + (k > 0 ? 1 : 0);
        // Columns 1, 10 and 11 are Name, Latitude and Longitude, the ones that are left-aligned.
        ends.emplace_back(end, k != 1 && k != 10 && k != 11);
    }
    return ends;
}

TEST_F(ReportTextTest, SegmentedLineListRowsLineUpUnderTheirTitles)
{
    project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    // One decimal for shot point numbers, which is why 1001 appears as 1001.0 in the rows below.
    project.shot_points.ndp = 1;
    project.output.dmm = false;
    auto data = Bundle();
    Domain::PreplotLineSegment first = Segment(1001, 1041, 500000.0, 5600000.0, 500000.0, 5601000.0);
    first.grid_az = 350.0 * Deg;
    first.grid_len = 1000.0;
    first.ellip_len = 1000.4;
    first.lat1 = 50.5 * Deg;
    first.lon1 = 3.25 * Deg;
    Domain::PreplotLineSegment second = Segment(1041, 1081, 500000.0, 5601000.0, 500200.0, 5602000.0);
    // From 350 to 10 degrees is a turn of +20 through north, not -340. The third segment turns
    // back from 10 to 350, which must give -20.
    second.grid_az = 10.0 * Deg;
    second.grid_len = 1020.0;
    second.ellip_len = 1020.5;
    Domain::PreplotLineSegment third = second;
    third.grid_az = -10.0 * Deg;  // stored negative: 350 degrees
    Domain::PreplotLineSegment single = first;
    single.grid_az = -0.5;  // printed and kept as -0.5 + 2 pi
    // The empty line in the middle prints nothing but still uses up a sequence number, so "SINGLE"
    // is listed as number 3.
    data->sailLines = {Line("SEG-1", {first, second, third}), Line("EMPTY", {}), Line("SINGLE", {single})};
    Lines lines;
    // This call also changes its input: a negative grid azimuth is written back to the segment as
    // its positive equivalent. The check on segment 0 of the third line relies on it.
    data->MakeLineListText(lines, data->sailLines);

    const std::string& header = lines[0];
    EXPECT_EQ(header.size(), 159u);
    EXPECT_EQ(header.substr(0, 27), " Seq Name                  ");
    ASSERT_EQ(lines.size(), 1u + 3u + 1u + 2u + 1u + 1u);  // line 2 has no segments and no rows

    // The second row is used because all its columns are filled. The first row ends before Delta
    // Az.
    const std::string& secondRow = lines[2];
    EXPECT_EQ(secondRow.size(), 159u);
    for (const auto& [end, rightAligned] : SegmentedColumnEnds()) {
        if (!rightAligned)
            continue;  // Name, Latitude and Longitude start under their titles
        // A right-aligned title and the number below it must end in the same column, with a blank
        // or the end of the line after it.
        EXPECT_NE(header[end - 1], ' ') << end;
        EXPECT_TRUE(end == header.size() || header[end] == ' ') << end;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(secondRow[end - 1]))) << end << "\n" << secondRow;
        EXPECT_TRUE(end == secondRow.size() || secondRow[end] == ' ') << end;
    }
    EXPECT_EQ(secondRow.substr(151), "  20.000");
    // Characters 85 to 92 are the grid azimuth column. The stored -10 degrees prints as 350, and
    // for the single segment -0.5 radians prints as 360 - 28.648 = 331.352.
    EXPECT_EQ(lines[3].substr(85, 8), " 350.000");
    EXPECT_EQ(lines[3].substr(151), " -20.000");
    EXPECT_EQ(lines[7].substr(85, 8), " 331.352");
    EXPECT_NEAR(data->sailLines[2].segments[0].grid_az, 2.0 * App::Pi - 0.5, 1e-12);
    EXPECT_EQ(lines[1].substr(0, 30), "   1 SEG-1             1001.0 ");
    EXPECT_EQ(lines[1].substr(94, 29), "50 30 00.000N 003 15 00.000E ");
    EXPECT_EQ(lines[1].size(), 150u);  // no Delta Az on a line's first segment

    // The end row: the last SP, the end point and its position, nothing else.
    EXPECT_EQ(lines[4].substr(0, 30), std::string(18, ' ') + "     1081.0 ");
    // The two summary rows: first SP, then last SP with the totals under Grid Len and Ellip Len.
    EXPECT_EQ(lines[5], std::string(18, ' ') + "     1001.0 ");
    const std::string& totals = lines[6];
    EXPECT_EQ(totals.substr(18, 11), "     1081.0");
    // The totals stand under their own columns: 1000 + 1020 + 1020 = 3040 for the grid and 1000.4
    // + 1020.5 + 1020.5 = 3041.4 for the ellipsoid.
    EXPECT_EQ(totals.substr(75, 9), "   3040.0");
    EXPECT_EQ(totals.substr(123, 9), "   3041.4");
    // A one-segment line has no summary rows.
    EXPECT_EQ(lines[7].substr(0, 4), "   3");
    EXPECT_EQ(lines.size(), 9u);
}

TEST_F(ReportTextTest, TwoDimensionalLineListRowsAndDecimals)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    project.output.dmm = true;
    struct Case {
        int ndp;
        std::string sp;
    };
    // The number of decimals is held between 0 and 9: -4 prints like 0, and 250 prints nine. Nine
    // decimals make a number of 14 characters in a column of 11, which pushes the rest of the row
    // to the right.
    for (const Case& c : {Case{0, "       1001"}, Case{3, "   1001.000"}, Case{-4, "       1001"}, Case{250, "1001.000000000"}}) {
        project.shot_points.ndp = c.ndp;
        auto data = Bundle();
        Domain::PreplotLineSegment segment = Segment(1001, 1010, 500000.0, 5600000.0, 500000.0, 5600225.0);
        segment.grid_az = 0.5;
        segment.for_az = 0.5;
        // The back azimuth is the forward one plus half a turn: 28.648 becomes 208.648.
        segment.back_az = 0.5 + App::Pi;
        segment.grid_len = 225.0;
        segment.ellip_len = 225.3;
        // A southern latitude in degrees and minutes: the sign goes into the letter and 30.5
        // minutes prints with four decimals.
        segment.lat1 = -(50.0 + 30.5 / 60.0) * Deg;
        data->sailLines = {Line("L1", {segment})};
        Lines lines;
        data->MakeLineListText(lines, data->sailLines);
        ASSERT_EQ(lines.size(), 3u);
        // The header still ends with Delta Az, although a line of one segment leaves that column
        // out of its row.
        EXPECT_EQ(lines[0].rfind("Delta Az"), lines[0].size() - 8);
        EXPECT_EQ(lines[1], "   1 L1           " + c.sp + "    10  500000.0  5600000.0     225.0   28.648   50 30.5000S "
                                "  000 00.0000E     225.3   28.648  208.648");
        // The end row shows the last shot point with the same decimals as the first. Its position
        // is zero because the segment's end latitude and longitude were not set.
        EXPECT_EQ(lines[2], std::string(18, ' ') + Utils::PadText(c.sp == "       1001" ? "1010" : c.ndp == 3 ? "1010.000" : "1010.000000000", 11, true) +
                                "        500000.0  5600225.0                      00 00.0000N   000 00.0000E");
    }
}

// Latitude and longitude start under their titles in the node tables and the line
// list, in degrees-minutes and in degrees-minutes-seconds: the node rows' latitude
// stood a column left of its title, the line list's two columns right.
TEST_F(ReportTextTest, AnglesStartUnderTheirTitles)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    for (const bool dmm : {true, false}) {
        project.output.dmm = dmm;
        // The node table needs a 3D survey, as 2D prints none, and the line list is then made from
        // a second bundle set to 2D.
        project.general.survey_type = Domain::SurveyType::ThreeD;
        auto data = Bundle();
        data->surveyPolygon = OutputFixture::Polygon({{500000, 5600000}, {510000, 5600000}, {510000, 5610000}});
        Lines nodes;
        data->MakePolygonText(nodes);
        project.general.survey_type = Domain::SurveyType::TwoD;
        data = Bundle();
        Domain::PreplotLineSegment segment = Segment(1001, 1010, 500000.0, 5600000.0, 500000.0, 5600225.0);
        segment.lat1 = (50.0 + 30.5 / 60.0) * Deg;
        segment.lon1 = 3.25 * Deg;
        data->sailLines = {Line("L1", {segment})};
        Lines list;
        data->MakeLineListText(list, data->sailLines);
        ASSERT_GE(nodes.size(), 4u);
        ASSERT_EQ(list.size(), 3u);
        // Three pairs of header and row: the first polygon node, the segment's own row, and the
        // end row, which is built differently and could drift by itself.
        for (const auto& [header, row] : {std::pair{nodes[0], nodes[3]}, std::pair{list[0], list[1]}, std::pair{list[0], list[2]}})
            for (const char* title : {"Latitude", "Longitude"}) {
                const std::size_t column = header.find(title);
                ASSERT_NE(column, std::string::npos);
                ASSERT_GT(row.size(), column) << row;
                // A digit under the first letter of the title with a blank before it means the
                // angle starts exactly there. A digit alone would also pass for an angle that
                // started further left.
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(row[column])) && row[column - 1] == ' ')
                    << (dmm ? "DM " : "DMS ") << title << "\n" << header << "\n" << row;
            }
    }
}

TEST_F(ReportTextTest, NamesCountInCharactersNotBytes)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    auto data = Bundle();
    const Domain::PreplotLineSegment segment = Segment(1, 2, 0.0, 0.0, 0.0, 25.0);
    data->sailLines = {Line("NORD-1", {segment}), Line("N\u00D8RD-1", {segment})};
    Lines lines;
    data->MakeLineListText(lines, data->sailLines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Utils::Utf8Length(lines[3]), Utils::Utf8Length(lines[1]));
    // The comparison starts at column 18, behind the sequence number and the name, the only parts
    // that may differ between the two rows.
    EXPECT_EQ(Utils::Utf8Substr(lines[3], 18), Utils::Utf8Substr(lines[1], 18));
}

TEST_F(ReportTextTest, AListOverNoLinesHoldsItsHeaderOnly)
{
    project.general.survey_type = Domain::SurveyType::ThreeD;
    auto data = Bundle();
    data->Prepare();
    ASSERT_EQ(data->reportStrings.sailLineList.size(), 1u);
    // The plain 3D list has no Delta Az column, which takes nine characters off the 159 of the
    // segmented list.
    EXPECT_EQ(data->reportStrings.sailLineList[0].size(), 150u);
    EXPECT_EQ(data->reportStrings.sailLineList[0].find("Delta Az"), std::string::npos);
}

TEST_F(ReportTextTest, AStoppedPreparingEndsTheLineListOfALineOfManySegments)
{
    // A curved survey's line: a row per chord.
    project.general.survey_type = Domain::SurveyType::TwoD;
    std::vector<Domain::PreplotLineSegment> chords;
    for (int k = 0; k < 10000; ++k)
        chords.push_back(Segment(1001 + k, 1002 + k, 500000.0, 5600000.0 + 25.0 * k, 500000.0, 5600025.0 + 25.0 * k));
    auto whole = Bundle();
    whole->sailLines = {Line("L1", chords)};
    // Preparing without a stop function runs to the end and gives a row per chord. This shows that
    // the short list further down comes from the stop.
    whole->Prepare();
    EXPECT_GT(whole->reportStrings.sailLineList.size(), 10000u);

    auto stopped = Bundle();
    stopped->sailLines = whole->sailLines;
    int asked = 0;
    // The function says stop the first time it is asked. The count of one shows that the answer is
    // remembered and not asked for again.
    stopped->Prepare([&asked] { return ++asked > 0; });
    EXPECT_EQ(asked, 1);
    // Asking only between lines would be too late here, since a single line holds all 10000 rows.
    // The limit of 5000 shows that the list broke off within the line.
    EXPECT_LT(stopped->reportStrings.sailLineList.size(), 5000u);
}

// --- The geodetic section on the reference store -----------------------------------

TEST(ReportGeodeticTest, CRSDatumTestPointAndWGS84Position)
{
    OutputFixture::ReferenceGeodetics geodetics;
    std::string reason;
    // Without the reference store there is nothing to compare with, so the test is skipped with
    // the reason and does not fail.
    if (!geodetics.Open(23031, reason))
        GTEST_SKIP() << reason;
    Domain::KorvatelProject project;
    PreplotFileWriterData data(project, "/nonexistent");
    // The bundle only borrows this pointer. The store is declared first and so outlives the
    // bundle.
    data.epsg = geodetics.epsg.get();
    Lines lines;
    data.MakeGeodeticText(lines);
    EXPECT_TRUE(Contains(lines, Padded("CRS:", "23031 ED50 / UTM zone 31N"))) << Utils::Join(lines, "\n");
    EXPECT_TRUE(Contains(lines, Padded("Datum:", "6230 European Datum 1950")));
    EXPECT_TRUE(Contains(lines, Padded("Grid units:", "Metres")));
    EXPECT_TRUE(Contains(lines, Padded("Grid to metric conv", "1.0")));
    EXPECT_FALSE(HasLabel(lines, "Test Point"));  // neither polygon nodes nor sail lines

    // The test point: the mean of the sail line ends; a line without segments does not count.
    data.sailLines = {Line("A", {Segment(1, 2, 499000.0, 5600000.0, 501000.0, 5600000.0)}), Line("B", {})};
    Lines withPoint;
    data.MakeGeodeticText(withPoint);
    // The lines after this title are read by position: datum name, latitude, longitude. An
    // insertion between them would break the checks below.
    const auto testPoint = std::find(withPoint.begin(), withPoint.end(), "Test Point");
    ASSERT_NE(testPoint, withPoint.end()) << Utils::Join(withPoint, "\n");
    EXPECT_EQ(*(testPoint + 1), "ED50");
    const std::string latitude = Padded("Latitude:", " 50\u00B0 ");
    const std::string longitude = Padded("Longitude:", "003\u00B0 ");
    EXPECT_EQ((testPoint + 2)->substr(0, latitude.size()), latitude);
    EXPECT_EQ((testPoint + 3)->substr(0, longitude.size()), longitude);
    EXPECT_TRUE(Contains(withPoint, Padded("Easting:", "500000.000")));
    EXPECT_TRUE(Contains(withPoint, Padded("Northing:", "5600000.000")));
    EXPECT_EQ(*(testPoint + 2), Padded("Latitude:", " 50\u00B0 33' 03.271\" N"));
    EXPECT_EQ(*(testPoint + 3), Padded("Longitude:", "003\u00B0 00' 00.000\" E"));
    // ED50 reaches WGS 84 through a stored transformation: its step, then the shifted position.
    EXPECT_TRUE(HasLabel(withPoint, "Transformation:"));
    EXPECT_TRUE(HasLabel(withPoint, "Method:"));
    const auto wgs84 = std::find(withPoint.begin(), withPoint.end(), "WGS-84");
    ASSERT_NE(wgs84, withPoint.end());
    // The WGS 84 block closes the section with its title, a latitude and a longitude, so nothing
    // may follow it.
    ASSERT_EQ(withPoint.end() - wgs84, 3);
    // The first 38 characters are the 35 of the label and the degrees " 50". The exact position is
    // left open, and the next check only asks that it differs from the ED50 latitude.
    EXPECT_EQ((wgs84 + 1)->substr(0, 38), Padded("Latitude:", " 50"));
    EXPECT_NE(*(wgs84 + 1), *(testPoint + 2));
}

}  // namespace
