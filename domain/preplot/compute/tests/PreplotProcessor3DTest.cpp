/*
 * Runs the 3D preplot computation on small made-up surveys and checks the sail lines, CMP lines,
 * shot point numbers, names and full-fold outlines that come out. Project settings go into the
 * fixture's project, Prepare turns them into processing data with a processor on it, and a test
 * may then alter that data by hand before it calls Run or a single step. Results are read back
 * from the same data object, from the processor's errors and from the kept log lines. Each Prepare
 * replaces data and processor, so settings belong before it, and hand-made changes and references
 * to results after it.
 */
#include "app/Logger.h"
#include "app/MathUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A 3D project in UTM 31N with two sources and two streamers (CMP lines 25 m
// apart, sail lines 100 m apart), shot points every 25 m; the processing data
// is prepared as a run prepares it.
class Processor3DTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or fatal failure in either call above only leaves that call, so SetUp has to ask
        // for it here before it goes on to write survey files.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, -300.0);
        project.vessel.CentreStreamers();
        project.bin_grid.bin_len = 6.25;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        logger.AddStream(new ProcessingFixture::KeptLogLines(logLines));
    }

    // The processing data of the project as it stands, and a processor on it.
    Domain::PreplotProcessor3D& Prepare()
    {
        // A second call in one test destroys the earlier data, so references into it, such as to
        // its lines or polygon nodes, must be taken again afterwards.
        data = ProcessingFixture::PrepareData(project, folder.string());
        processor = std::make_unique<Domain::PreplotProcessor3D>();
        // The processor gets plain pointers; the fixture goes on owning both the data and the
        // logger.
        processor->SetData(data.get(), &logger);
        return *processor;
    }

    // Finds the text as a part of any kept line. Prepare does not clear logLines, so a line logged
    // by an earlier run of the same test counts too.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Declared before the logger, whose stream writes into it, so that it is destroyed after the
    // logger.
    std::vector<std::string> logLines;
    Logger logger{false};
    // Declared before the processor that points to it: members are destroyed in reverse order, so
    // the processor goes first.
    std::unique_ptr<Domain::PreplotData> data;
    std::unique_ptr<Domain::PreplotProcessor3D> processor;
};

TEST_F(Processor3DTest, FrontEndsLieACentimetreInsideHalfTheSeparation)
{
    // Manual mode makes the 50 m below count instead of the 100 m that sources and streamers would
    // give.
    project.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
    project.geometry.sail_line_separation = 50.0;
    Domain::PreplotProcessor3D& p = Prepare();
    // The step vectors must be set up before StepAlongLine can move anything; until then the step
    // is zero.
    p.SetUpStepVectors();
    p.PE = 505000.0;
    p.PN = 5605000.0;
    p.SetFrontEnds();
    // Half of 50 m less one centimetre is 24.99 m on each side of P, so the front is 2 * 24.99 =
    // 49.98 m wide.
    EXPECT_NEAR(std::hypot(p.B.E - p.A.E, p.B.N - p.A.N), 49.98, 1e-9);
    EXPECT_NEAR((p.A.E + p.B.E) / 2, p.PE, 1e-9);
    // Two steps in the grid move P two intervals along the line.
    p.StepAlongLine(1);
    p.StepAlongLine(1);
    EXPECT_NEAR(std::hypot(p.PE - 505000.0, p.PN - 5605000.0), 50.0, 1e-9);
    EXPECT_NEAR(std::hypot(p.B.E - p.A.E, p.B.N - p.A.N), 49.98, 1e-9);
}

TEST_F(Processor3DTest, HalfBinShiftOnlyForCentreTargetOnEdgePolygon)
{
    struct Case {
        int target;
        int polygon;
        bool shift;
    };
    // All four combinations are tried: the shift is wanted when the target is 1 and the polygon 0,
    // and not when the two agree or are the other way round.
    for (const Case& c : {Case{1, 0, true}, Case{0, 1, false}, Case{0, 0, false}, Case{1, 1, false}}) {
        project.bin_grid.target_alignment = c.target;
        project.bin_grid.polygon_alignment = c.polygon;
        EXPECT_EQ(Prepare().IsHalfBinShiftNeeded(), c.shift) << c.target << " " << c.polygon;
    }
}

TEST_F(Processor3DTest, ShotPointNumbersFollowTheAlongLineBinCoordinate)
{
    struct Case {
        int target;
        double J2;
        double fsp;
        double lsp;
        int count;
    };
    // bin_len 6.25, interval 25: a quarter of a shot point per bin.
    for (const Case& c : {Case{Domain::PolygonAlignment::BinEdge, 410.0, 1001.0, 1101.0, 101},
                          Case{Domain::PolygonAlignment::BinCentre, 14.0, 1000.875, 1001.875, 2}}) {
        // On bin edges, J 10 to 410 is 400 bins or 100 intervals: 1001 to 1101, 101 points. With a
        // bin centre target the first number belongs to J 10.5, so J 10 lies half a bin before it,
        // at 1001 - 0.5 * 0.25 = 1000.875, and J 14 at 1001 + 3.5 * 0.25 = 1001.875. Those are one
        // interval apart, hence two points.
        project.bin_grid.target_alignment = c.target;
        // The expected 1000.875 needs three decimals; with fewer it would be rounded away.
        project.shot_points.ndp = 3;
        Domain::PreplotProcessor3D& p = Prepare();
        // Shot point numbers are counted from the lower J limit of the grid, so it is pinned to
        // the J where the segment starts. It has to be set after Prepare, which builds new data.
        data->binGridExtent.j_min = 10.0;
        Domain::PreplotLine line;
        Domain::PreplotLineSegment segment;
        ASSERT_TRUE(data->BinGridToProjected(20.0, 10.0, segment.E1, segment.N1));
        ASSERT_TRUE(data->BinGridToProjected(20.0, c.J2, segment.E2, segment.N2));
        line.segments.push_back(segment);
        // Replaces whatever lines there are with this single one, so index 0 below is certain to
        // be it.
        data->lines[Domain::SailLines] = {line};
        p.ComputeSailLineShotPoints();
        const Domain::PreplotLineSegment& result = data->lines[Domain::SailLines][0].segments[0];
        EXPECT_DOUBLE_EQ(result.fsp, c.fsp);
        EXPECT_DOUBLE_EQ(result.lsp, c.lsp);
        EXPECT_EQ(result.num_sp, c.count);
        // The line runs along I = 20, and that coordinate becomes its number.
        EXPECT_EQ(data->lines[Domain::SailLines][0].num, 20);
        EXPECT_NEAR(result.grid_len, (c.J2 - 10.0) * 6.25, 1e-6);
    }
}

TEST_F(Processor3DTest, ParameterChecksStopTheRunWithTheirMessages)
{
    Domain::PreplotProcessor3D& p = Prepare();
    data->surveyPolygon.nodes.resize(2);
    EXPECT_FALSE(p.Run());
    // Too few polygon nodes end the run with a log message and leave the error list empty, unlike
    // the checks further down, which do fill it.
    EXPECT_FALSE(p.HasErrors());
    EXPECT_TRUE(Logged("Number of polygon nodes less than 3"));

    struct Case {
        int source;
        std::string error;
    };
    // Both cases get the same bad sizes below; the definition source alone decides which of the
    // two messages comes out.
    for (const Case& c : {Case{Domain::BinGridDefinitionSource::Auto,
                               "Polygon is 40m wide but CMP separation is 50m\n\nDecrease source separation"},
                          Case{Domain::BinGridDefinitionSource::Manual,
                               "Binning grid does not contain the polygon\n\nCheck binning grid origin coordinates "
                               "or set source to automatic"}}) {
        // Fresh data brings back the full polygon, so the node count check above cannot stop this
        // run first.
        Domain::PreplotProcessor3D& q = Prepare();
        data->project.bin_grid.definition_source = c.source;
        data->project.bin_grid.bin_wid = 50.0;
        // 40 m of extent against a bin width of 50 m: not even one CMP line fits across the
        // polygon.
        data->binGridExtent.length_i = 40.0;
        EXPECT_FALSE(q.Run());
        EXPECT_EQ(q.GetErrors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(data->lines[Domain::SailLines].empty());
    }

    Domain::PreplotProcessor3D& r = Prepare();
    data->sailLineSeparation = 0.0;
    EXPECT_FALSE(r.Run());
    // The whole list is compared, so a second error from a later check would fail the test as
    // well.
    EXPECT_EQ(r.GetErrors(), std::vector<std::string>{"sail line separation must be a positive value"});
}

TEST_F(Processor3DTest, ZeroShotPointIntervalIsRefusedBeforeTheSweep)
{
    Domain::PreplotProcessor3D& p = Prepare();
    // Set on the prepared data and not on the project, so that the preparation still works with 25
    // m and Run is the one to meet the zero. The sweep moves along a line by this interval and
    // would stand still with it.
    data->project.shot_points.interval = 0.0;
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.GetErrors(), std::vector<std::string>{"Shot point interval must be a positive value"});
    EXPECT_TRUE(data->lines[Domain::SailLines].empty());
}

TEST_F(Processor3DTest, RepeatedSailLineNamesGetSuffixLetters)
{
    project.line_name.numbering_mode = Domain::LineNumberingMode::Manual;
    project.line_name.first_sail_line_number = 1001;
    project.line_name.sail_line_number_increment = 1;
    Domain::PreplotProcessor3D& p = Prepare();
    // The name comes from the swath: 1001 + 0 * 1 = 1001 and 1001 + 1 * 1 = 1002. The last line
    // returns to swath 0 after another swath has come between, and must still get B, so repeats
    // have to be counted per name and not by comparing with the line before.
    for (int swath : {0, 0, 1, 0}) {
        Domain::PreplotLine line;
        line.swath_index = swath;
        data->lines[Domain::SailLines].push_back(line);
    }
    p.NameSailLines();
    const std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
    const char* names[] = {"1001", "1001A", "1002", "1001B"};
    const char* suffixes[] = {"", "A", "", "B"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].name, names[i]);
        EXPECT_EQ(lines[i].suffix, suffixes[i]);
    }
}

TEST(LineSuffixTest, LettersSkipUAndVAndNeverRunOut)
{
    // A to Z without U and V gives 24 letters and a to z another 26, so 0 to 49 take a single
    // letter: 19 is T, 20 is W, 49 is z. Two letters start at 50 with AA, and each first letter
    // covers 50 values, so 100 is BA.
    EXPECT_EQ(Domain::GetLineSuffixLetters(0), "A");
    EXPECT_EQ(Domain::GetLineSuffixLetters(20), "W");
    EXPECT_EQ(Domain::GetLineSuffixLetters(49), "z");
    EXPECT_EQ(Domain::GetLineSuffixLetters(50), "AA");
    EXPECT_EQ(Domain::GetLineSuffixLetters(51), "AB");
    EXPECT_EQ(Domain::GetLineSuffixLetters(100), "BA");
    Domain::LineSuffixCounter counter;
    std::vector<std::string> seen;
    // Sixty lines of one name go past the 50 single letters, so the change to two letters is
    // tested for clashes as well.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "1234" + counter.Take("1234");
        for (const std::string& earlier : seen)
            ASSERT_NE(name, earlier);
        seen.push_back(name);
    }
    // Lettering begins with the second line of a name, so seen[i] carries the letters of i - 1:
    // seen[1] those of 0, which is A, and seen[51] those of 50, which is AA.
    EXPECT_EQ(seen[1], "1234A");
    EXPECT_EQ(seen[51], "1234AA");
}

TEST_F(Processor3DTest, CMPLinesOfOnePositionShareTheirNumberWithSuffixes)
{
    Domain::PreplotProcessor3D& p = Prepare();
    // A single definition with no offset gives one CMP line for each sail line, lying on top of
    // it, so the three lines below compete for one number.
    data->cmpDefinitions = {{1, 1, 0.0}};
    for (int i = 0; i < 3; ++i) {
        Domain::PreplotLine line;
        line.num = 1234;
        Domain::PreplotLineSegment segment;
        // The three pieces lie one behind the other on the same I, with J from 10 to 60, 110 to
        // 160 and 210 to 260. I 1234.5 comes out as number 1234.
        ASSERT_TRUE(data->BinGridToProjected(1234.5, 10.0 + 100 * i, segment.E1, segment.N1));
        ASSERT_TRUE(data->BinGridToProjected(1234.5, 60.0 + 100 * i, segment.E2, segment.N2));
        line.segments.push_back(segment);
        data->lines[Domain::SailLines].push_back(line);
    }
    p.ComputeCMPLines();
    const std::vector<Domain::PreplotLine>& cmpLines = data->lines[Domain::CMPLines];
    ASSERT_EQ(cmpLines.size(), 3u);
    EXPECT_EQ(cmpLines[0].name, "1234");
    EXPECT_EQ(cmpLines[1].name, "1234A");
    EXPECT_EQ(cmpLines[2].name, "1234B");
    // First and last index are both inclusive, so a sail line with a single CMP line has the same
    // value in both.
    EXPECT_EQ(data->lines[Domain::SailLines][2].first_cmp_index, 2);
    EXPECT_EQ(data->lines[Domain::SailLines][2].last_cmp_index, 2);
}

TEST_F(Processor3DTest, CMPLinesFollowEachSailLineSortedByNumber)
{
    Domain::PreplotProcessor3D& p = Prepare();
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const auto& sailLines = data->lines[Domain::SailLines];
    const auto& cmpLines = data->lines[Domain::CMPLines];
    // Two sources times two streamers.
    ASSERT_EQ(data->cmpDefinitions.size(), 4u);
    ASSERT_FALSE(sailLines.empty());
    ASSERT_EQ(cmpLines.size(), 4 * sailLines.size());
    for (std::size_t q = 0; q < sailLines.size(); ++q) {
        EXPECT_EQ(sailLines[q].first_cmp_index, static_cast<int>(4 * q));
        EXPECT_EQ(sailLines[q].last_cmp_index, static_cast<int>(4 * q + 3));
        for (int j = 1; j < 4; ++j)
            EXPECT_LT(cmpLines[4 * q + j - 1].num, cmpLines[4 * q + j].num);
        // Auto from CMP, Low: the lower of the two central CMP lines.
        EXPECT_EQ(sailLines[q].num, cmpLines[4 * q + 1].num);
    }
    // The 10 km square: the full-fold outline is the square itself.
    ASSERT_EQ(data->fullFoldPolygon.GetNodeCount(), 4);
    EXPECT_NEAR(data->fullFoldPolygon.nodes[0].E, 500000.0, 1e-6);
    EXPECT_NEAR(data->fullFoldPolygon.nodes[0].N, 5600000.0, 1e-6);
    EXPECT_NEAR(data->fullFoldPolygon.nodes[2].E, 510000.0, 1e-6);
    EXPECT_NEAR(data->fullFoldPolygon.nodes[2].N, 5610000.0, 1e-6);
    EXPECT_TRUE(Logged("Computing sail lines"));
    EXPECT_TRUE(Logged("Computing CMP lines"));
    // Each step's progress line ends on the number of the last line, counted from 1.
    const std::string lastLine = "Line " + std::to_string(sailLines.size());
    for (const char* step : {"Computing sail lines", "Computing CMP lines"}) {
        // Unlike Logged, this needs a line equal to the whole title. The entry straight after it
        // must already be the last progress text, so the progress of a step may take up just one
        // kept line, however many sail lines there are.
        const auto title = std::find(logLines.begin(), logLines.end(), step);
        ASSERT_NE(title, logLines.end()) << step;
        ASSERT_NE(title + 1, logLines.end()) << step;
        EXPECT_EQ(title[1], lastLine) << step;
    }
}

}  // namespace

namespace {

// Distance from a point to a segment.
double PointSegmentDistance(double E, double N, const poly_node_struct& a, const poly_node_struct& b)
{
    const double dE = b.E - a.E;
    const double dN = b.N - a.N;
    const double lengthSquared = dE * dE + dN * dN;
    // t is the place of the foot of the perpendicular along a-b, 0 at a and 1 at b. A segment of
    // zero length would divide by zero, so it counts as the point a.
    double t = lengthSquared > 0 ? ((E - a.E) * dE + (N - a.N) * dN) / lengthSquared : 0.0;
    // Past either end the nearest point is that end. For a = (0, 0), b = (10, 0) and the point
    // (13, 4), t is 1.3, becomes 1, and the distance is hypot(3, 4) = 5.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(E - (a.E + t * dE), N - (a.N + t * dN));
}

// How far the segment a-b lies from the polygon: 0 when it meets or enters it.
double DistanceToPolygon(const poly_node_struct& a, const poly_node_struct& b, const NodeVec& polygon)
{
    poly_node_struct scratch;
    // The crossing test finds a segment that cuts the edge, the point test one that lies wholly
    // inside. Testing a alone is enough, for if just one end were inside, the segment would cross
    // the edge. The point that the crossing test puts in scratch is not used.
    if (Utils::SegmentCrossesPolygon(a, b, scratch, polygon) != 0 || Utils::PointInPolygon(a, polygon) != 'o')
        return 0.0;
    double distance = 1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const poly_node_struct& p = polygon[i];
        // The modulo joins the last node to the first, so the closing edge is measured too.
        const poly_node_struct& q = polygon[(i + 1) % polygon.size()];
        // Two segments that do not cross are closest at an end of one of them, so the four
        // distances from an end to the other segment cover every case.
        distance = std::min({distance, PointSegmentDistance(p.E, p.N, a, b), PointSegmentDistance(q.E, q.N, a, b),
                             PointSegmentDistance(a.E, a.N, p, q), PointSegmentDistance(b.E, b.N, p, q)});
    }
    return distance;
}

ProjectFixture::Points Rotated(const ProjectFixture::Points& points, double degrees, double E0, double N0)
{
    // Turns clockwise, as azimuths do: at 90 degrees a point 100 m east of the centre lands 100 m
    // south of it.
    const double r = degrees * M_PI / 180.0;
    ProjectFixture::Points rotated;
    for (const auto& [E, N] : points)
        rotated.emplace_back(E0 + (E - E0) * std::cos(r) + (N - N0) * std::sin(r),
                             N0 - (E - E0) * std::sin(r) + (N - N0) * std::cos(r));
    return rotated;
}

}  // namespace

// Surveys of several shapes and line directions: the swath of every sail line
// meets the survey polygon, each line overruns its edge by at most one shot point and the bin
// behind the front, lines of neighbouring positions lie one separation apart,
// and shot point numbers step by the interval along each line.
TEST_F(Processor3DTest, SailLinesKeepToThePolygonOnGeneratedSurveys)
{
    struct Case {
        std::string name;
        ProjectFixture::Points polygon;
        double lineDirection;
        bool iInline;
    };
    // Arms 1500 m wide with a gap of 3000 m between them, open to the north above N 5602000. Lines
    // running east meet both arms and break in the gap; lines running north stay within one arm or
    // the base.
    const ProjectFixture::Points uShape = {{500000, 5600000}, {506000, 5600000}, {506000, 5606000}, {504500, 5606000},
                                          {504500, 5602000}, {501500, 5602000}, {501500, 5606000}, {500000, 5606000}};
    const ProjectFixture::Points lShape = {{500000, 5600000}, {508000, 5600000}, {508000, 5603000},
                                          {503000, 5603000}, {503000, 5607000}, {500000, 5607000}};
    const std::vector<Case> cases = {
        {"U across its arms", uShape, 90.0, false},
        {"U along its arms", uShape, 0.0, false},
        {"rotated square, oblique lines", Rotated(SurveySquare(), 20.0, 505000, 5605000), 35.0, false},
        {"L, I axis in-line", lShape, 0.0, true},
        {"L, lines at 300 degrees", lShape, 300.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.geometry.polyfile_parms = PolygonFile("survey.csv", c.polygon);
        project.geometry.line_direction = c.lineDirection;
        project.bin_grid.iaxis_inline = c.iInline;
        // Rounding to six decimals moves the difference of two numbers by at most 0.000001, or
        // 0.000025 m at a 25 m interval and an increment of 1, well inside the 1e-4 m allowed
        // below. Three decimals could be 0.025 m out.
        project.shot_points.ndp = 6;
        Domain::PreplotProcessor3D& p = Prepare();
        ASSERT_TRUE(p.Run()) << p.GetErrorText();
        const NodeVec& polygon = data->surveyPolygon.nodes;
        const auto& lines = data->lines[Domain::SailLines];
        ASSERT_GT(lines.size(), 3u);
        const double separation = data->sailLineSeparation;
        const double interval = project.shot_points.interval;
        // Azimuths count from north, so the sine is the east part and the cosine the north part of
        // the unit vector across the lines.
        const double sinC = std::sin(data->crossLineAzimuth);
        const double cosC = std::cos(data->crossLineAzimuth);
        const double half = separation / 2;
        bool twoPieces = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].segments.size(), 1u);
            const Domain::PreplotLineSegment& s = lines[i].segments[0];
            const poly_node_struct start = poly_node_struct::Make(s.E1, s.N1);
            const poly_node_struct end = poly_node_struct::Make(s.E2, s.N2);
            // A line beside a corner may lie outside while its swath covers the corner.
            EXPECT_LE(DistanceToPolygon(start, end, polygon), half) << "line " << i << " lies outside";
            for (const poly_node_struct& tip : {start, end}) {
                // a and b are the ends of the front at this tip, half a separation to each side of
                // the line. The front is measured and not the tip, because a line may stop where
                // just the edge of its swath still touches the polygon.
                const poly_node_struct a = poly_node_struct::Make(tip.E - half * sinC, tip.N - half * cosC);
                const poly_node_struct b = poly_node_struct::Make(tip.E + half * sinC, tip.N + half * cosC);
                // One interval of 25 m, one bin of 6.25 m and a centimetre of slack: 31.26 m.
                EXPECT_LE(DistanceToPolygon(a, b, polygon), interval + project.bin_grid.bin_len + 0.01)
                    << "line " << i;
            }
            EXPECT_NEAR(std::fabs(s.lsp - s.fsp) / project.shot_points.inc * interval, s.grid_len, 1e-4) << i;
            // remainder measures to the nearest multiple on either side: a length of 2499.99999 m
            // gives -0.00001, where fmod would give 24.99999 and fail.
            EXPECT_NEAR(std::remainder(s.grid_len, interval), 0.0, 1e-4) << i;
            // A line has one point more than it has intervals. Rounding matters here, since
            // cutting off 99.9999999 would lose a point.
            EXPECT_EQ(s.num_sp, static_cast<int>(std::lround(s.grid_len / interval)) + 1) << i;
            if (i == 0)
                continue;
            const Domain::PreplotLineSegment& r = lines[i - 1].segments[0];
            // The projection on the cross-line direction leaves out how far along the line each
            // piece starts, so lines with staggered starts can be compared.
            const double across = (s.E1 - r.E1) * sinC + (s.N1 - r.N1) * cosC;
            const int positions = lines[i].swath_index - lines[i - 1].swath_index;
            EXPECT_NEAR(across, positions * separation, 1e-4) << "line " << i;
            // Pieces of one broken line share their swath index, lie 0 m apart across and carry
            // consecutive part numbers.
            if (positions == 0) {
                twoPieces = true;
                EXPECT_EQ(lines[i].part_num, lines[i - 1].part_num + 1);
            }
        }
        // Without this the part number check could pass simply because no line was ever broken.
        if (c.name == "U across its arms")
            EXPECT_TRUE(twoPieces);
        EXPECT_GE(data->fullFoldPolygon.GetNodeCount(), 4);
    }
}

TEST_F(Processor3DTest, InnerExclusionPolygonIsBridgedAndOutlinedOnItsOwn)
{
    // The second one crosses the east edge of the survey polygon.
    project.geometry.excl_polyfile_parms = {
        PolygonFile("exclusion.csv", {{504000, 5604000}, {506000, 5604000}, {506000, 5606000}, {504000, 5606000}}),
        PolygonFile("edge.csv", {{509000, 5601000}, {511000, 5601000}, {511000, 5602000}, {509000, 5602000}})};
    Domain::PreplotProcessor3D& p = Prepare();
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const auto& lines = data->lines[Domain::SailLines];
    int following = 0;
    int followingEdge = 0;
    for (const Domain::PreplotLine& line : lines) {
        // line.index is compared with the position of a polygon in the exclusion list above, 0 for
        // the inner square and 1 for the one at the edge.
        if (line.index == 0)
            ++following;
        if (line.index == 1)
            ++followingEdge;
    }
    // The inner square is 2000 m wide, room for about 20 lines at 100 m. The other has 1000 m
    // inside the survey, room for about 10. The limits are half of that, so the exact placing of
    // the lines does not matter.
    EXPECT_GT(following, 10);
    EXPECT_GT(followingEdge, 5);
    EXPECT_FALSE(p.exclusionCrossings.at(0));
    EXPECT_TRUE(p.exclusionCrossings.at(1));
    // No notch at the inner one; the outline follows the gap at the edge.
    EXPECT_GT(data->fullFoldPolygon.GetNodeCount(), 4);
    for (const poly_node_struct& node : data->fullFoldPolygon.nodes)
        EXPECT_FALSE(node.E > 503000 && node.E < 507000 && node.N > 5603000 && node.N < 5607000);
    // The list keeps one entry for each exclusion polygon, so the indexes still match. The second
    // stays empty because its gap is already part of the outer outline.
    ASSERT_EQ(data->fullFoldExclusionPolygons.size(), 2u);
    EXPECT_TRUE(data->fullFoldExclusionPolygons[1].IsEmpty());
    const NodeVec& gap = data->fullFoldExclusionPolygons[0].nodes;
    ASSERT_GE(gap.size(), 4u);
    for (const poly_node_struct& node : gap) {
        // The gap may be wider than the 2000 m square by up to one separation, 100 m, on each
        // side.
        EXPECT_GT(node.E, 503900.0);
        EXPECT_LT(node.E, 506100.0);
        EXPECT_GT(node.N, 5603900.0);
        EXPECT_LT(node.N, 5606100.0);
    }
}

TEST_F(Processor3DTest, OBNLineSpacingIsTheMeanNearestCrossLineDistance)
{
    struct Case {
        std::string name;
        ProjectFixture::Points nodes;
        double spacing;
    };
    // A node is compared with the nodes after it in the list, so the last one finds nothing and is
    // left out of the mean: two nodes 100 m apart give 100 and not 50. With no neighbour beside
    // the line at all the result is 0.
    const std::vector<Case> cases = {
        {"one node", {{500000, 5600000}}, 0.0},
        {"beside the line, right", {{500000, 5600000}, {500100, 5600000}}, 100.0},
        {"beside the line, left", {{500000, 5600000}, {499900, 5600000}}, 100.0},
        {"at 45 degrees", {{500000, 5600000}, {500070.71, 5600070.71}}, 0.0},
        {"behind", {{500000, 5600000}, {500000, 5599900}}, 0.0},
        // Two node lines 400 m apart, nodes 100 m apart along them: the nodes
        // on the same line and the farther nodes of the next line do not count.
        {"two lines",
         {{500000, 5600000}, {500000, 5600100}, {500000, 5600200}, {500400, 5600000}, {500400, 5600100},
          {500400, 5600200}},
         400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Domain::PreplotProcessor3D& p = Prepare();
        data->obnNodes.clear();
        for (const auto& [E, N] : c.nodes)
            data->obnNodes.push_back(poly_node_struct::Make(E, N));
        // A value the computation cannot give, so an expected 0 proves that the result was really
        // written.
        data->project.vessel.streamer_sep = -1.0;
        p.ComputeOBNLineSpacing();
        EXPECT_NEAR(data->project.vessel.streamer_sep, c.spacing, 1e-6);
    }
}

TEST_F(Processor3DTest, OBNSurveyLaysSourceLinesOverTheSourcePolygonWithoutFullFold)
{
    project.general.survey_type = Domain::SurveyType::OBN;
    std::string nodes;
    for (int line = 0; line < 6; ++line) {
        for (int node = 0; node < 11; ++node)
            nodes += std::to_string(502000 + 400 * line) + "," + std::to_string(5602000 + 300 * node) + "\n";
    }
    project.obn.nodefile_parms = PolygonFile("nodes.csv", {});
    // PolygonFile supplies the file settings with an empty point list; the path is then turned to
    // the file holding the 6 * 11 = 66 nodes.
    project.obn.nodefile_parms.data_file_path = Write("nodes.csv", nodes);
    project.obn.offset_radius = 1000.0;
    // Source lines two sources times two bins apart.
    project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
    project.bin_grid.bin_wid = 25.0;
    // Set to manual on purpose, so that the change to NearestBin checked below can be seen to come
    // from the run.
    project.line_name.numbering_mode = Domain::LineNumberingMode::Manual;
    Domain::PreplotProcessor3D& p = Prepare();
    ASSERT_EQ(data->obnNodes.size(), 66u) << data->GetErrorText();
    ASSERT_GE(data->surveyPolygon.GetNodeCount(), 3);
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    EXPECT_NEAR(data->project.vessel.streamer_sep, 400.0, 1e-6);
    EXPECT_EQ(data->project.line_name.numbering_mode, Domain::LineNumberingMode::NearestBin);
    const auto& lines = data->lines[Domain::SailLines];
    ASSERT_GT(lines.size(), 10u);
    // 2 sources * 2 bins * 25 m.
    EXPECT_NEAR(data->sailLineSeparation, 100.0, 1e-9);
    // An even number of sources: the first line at half a bin less a bin from the start corner.
    double I = 0.0;
    double J = 0.0;
    ASSERT_TRUE(data->ProjectedToBinGrid(lines[0].segments[0].E1, lines[0].segments[0].N1, I, J));
    EXPECT_NEAR((I - data->binGridExtent.i_min) * 25.0, 12.5 - 25.0, 1e-6);
    EXPECT_TRUE(data->fullFoldPolygon.IsEmpty());
    EXPECT_TRUE(data->fullFoldExclusionPolygons.empty());
}

TEST_F(Processor3DTest, OBNLineSpacingOfScatteredNodesMatchesEveryPairCompared)
{
    Domain::PreplotProcessor3D& p = Prepare();
    // The fixed seed gives the same nodes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-5000.0, 5000.0);
    for (double direction : {0.0, 37.0, 300.0}) {
        data->obnNodes.clear();
        for (int i = 0; i < 400; ++i)
            data->obnNodes.push_back(poly_node_struct::Make(500000 + offset(random), 5600000 + offset(random) / 4));
        data->project.geometry.line_direction = direction;
        // Every later node beside the line, the nearest across it, averaged.
        const NodeVec& nodes = data->obnNodes;
        double sum = 0.0;
        int count = 0;
        for (std::size_t c = 0; c < nodes.size(); ++c) {
            double nearest = -1.0;
            for (std::size_t i = c + 1; i < nodes.size(); ++i) {
                const double dE = nodes[i].E - nodes[c].E;
                const double dN = nodes[i].N - nodes[c].N;
                // The bearing to the other node relative to the line direction, brought into 0 to
                // 360 degrees by the loops below so that the sector limits can be compared
                // directly.
                double r = Utils::SafeAtan2(dE, dN) * 57.29577951308232 - direction;
                while (r < 0)
                    r += 360.0;
                while (r >= 360.0)
                    r -= 360.0;
                // Sectors to the right and left of the line, limits included. Nodes ahead or
                // behind are passed over, as they mostly belong to the same node line.
                if (!((r >= 60 && r <= 150) || (r >= 210 && r <= 330)))
                    continue;
                // Turning by a quarter circle makes the cosine the across part: 100 m at a
                // relative bearing of 90 degrees gives 100 m, at 150 degrees 50 m.
                const double d = std::fabs(std::hypot(dE, dN) * std::cos(r * 0.017453292519943295 + M_PI / 2));
                if (d > 0 && (nearest < 0 || d < nearest))
                    nearest = d;
            }
            // nearest stays at -1 when no later node lies beside the line; such a node is left out
            // of the mean instead of pulling it down as a zero.
            if (nearest >= 0) {
                sum += nearest;
                ++count;
            }
        }
        p.ComputeOBNLineSpacing();
        // The comparison allows just a few units in the last digit, so the processor has to find
        // the very same nearest distances, and add them up in much the same order.
        EXPECT_DOUBLE_EQ(data->project.vessel.streamer_sep, sum / count) << direction;
    }
}

TEST_F(Processor3DTest, EllipsoidDistanceModeSpacesShotPointsByTheIntervalOnTheEllipsoid)
{
    project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    Domain::PreplotProcessor3D& p = Prepare();
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const auto& lines = data->lines[Domain::SailLines];
    ASSERT_GT(lines.size(), 10u);
    for (const Domain::PreplotLine& line : lines) {
        const Domain::PreplotLineSegment& s = line.segments[0];
        ASSERT_GT(s.num_sp, 100);
        // In UTM near E 500000 the grid scale is 0.9996, so points 25 m apart on the grid would be
        // 25.010 m apart on the ellipsoid. The tolerance of 0.001 m tells the two modes apart.
        EXPECT_NEAR(s.ellip_len / (s.num_sp - 1), 25.0, 0.001) << line.name;
    }
    // Neighbouring lines one separation apart on the ellipsoid too.
    const Domain::PreplotLineSegment& a = lines[0].segments[0];
    const Domain::PreplotLineSegment& b = lines[1].segments[0];
    // The same scale would turn 100 m on the grid into 100.04 m on the ellipsoid, four times the
    // tolerance.
    EXPECT_NEAR(p.GeodesicLength(a.E1, a.N1, b.E1, b.N1), data->sailLineSeparation, 0.01);
}

TEST_F(Processor3DTest, BackingOutWithoutAStepGivesUpInsteadOfLooping)
{
    Domain::PreplotProcessor3D& p = Prepare();
    // No step vectors set up: the step is zero.
    p.PE = 505000.0;
    p.PN = 5605000.0;
    p.SetFrontEnds();
    EXPECT_FALSE(p.BackOutOfPolygon());
}

TEST_F(Processor3DTest, BinCentreTargetStartsLinesHalfABinOnWithTheFirstNumber)
{
    project.bin_grid.target_alignment = Domain::PolygonAlignment::BinCentre;
    project.shot_points.ndp = 3;
    Domain::PreplotProcessor3D& p = Prepare();
    // Makes sure that the default polygon alignment calls for the shift; otherwise the checks
    // below would not test it.
    ASSERT_TRUE(p.IsHalfBinShiftNeeded());
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const auto& lines = data->lines[Domain::SailLines];
    ASSERT_GT(lines.size(), 10u);
    for (const Domain::PreplotLine& line : lines) {
        const Domain::PreplotLineSegment& s = line.segments[0];
        // Half a bin is 3.125 m. The line itself starts there, so its first number is the full
        // 1001, whereas a start on the bin edge would give 1000.875.
        EXPECT_NEAR(s.J1 - data->binGridExtent.j_min, 0.5, 1e-6) << line.name;
        EXPECT_DOUBLE_EQ(s.fsp, 1001.0) << line.name;
    }
    // The swaths reach half a bin behind the first shot point: the square again.
    EXPECT_EQ(data->fullFoldPolygon.GetNodeCount(), 4);
    EXPECT_NEAR(data->fullFoldPolygon.nodes[0].N, 5600000.0, 1e-6);
}

TEST_F(Processor3DTest, InnerExclusionIsBridgedWhenTheIAxisRunsAlongTheLines)
{
    project.bin_grid.iaxis_inline = true;
    project.geometry.excl_polyfile_parms = {
        PolygonFile("exclusion.csv", {{504000, 5604000}, {506000, 5604000}, {506000, 5606000}, {504000, 5606000}})};
    Domain::PreplotProcessor3D& p = Prepare();
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    // The far end of the joined swath is its far end along I: the square again.
    EXPECT_EQ(data->fullFoldPolygon.GetNodeCount(), 4);
    ASSERT_EQ(data->fullFoldExclusionPolygons.size(), 1u);
    EXPECT_GE(data->fullFoldExclusionPolygons[0].GetNodeCount(), 4);
}

TEST_F(Processor3DTest, ABinNumberIncrementThatCannotMoveTheBinNumberEndsTheSearchWithTheValue)
{
    if (IsSkipped())
        return;
    // 1e-300 added to bin number 1 is 1: the search once ran 100,000,000 steps.
    struct Case {
        bool iAxisInline;
        double iIncrement, jIncrement;
        std::string named;
    };
    const Case cases[] = {{true, 1e-300, 1.0, "Bin number increment I 1e-300"},
                          {false, 1.0, 1e-300, "Bin number increment J 1e-300"}};
    for (const Case& c : cases) {
        project.bin_grid.iaxis_inline = c.iAxisInline;
        project.bin_grid.i_inc = c.iIncrement;
        project.bin_grid.j_inc = c.jIncrement;
        Domain::PreplotProcessor3D& p = Prepare();
        EXPECT_FALSE(p.Run());
        EXPECT_NE(p.GetErrorText().find(c.named), std::string::npos) << p.GetErrorText();
    }
}

TEST_F(Processor3DTest, AnAbortEndsTheSearchForALineStart)
{
    if (IsSkipped())
        return;
    Domain::PreplotProcessor3D& p = Prepare();
    p.SetUpStepVectors();
    // 10,000 km short of the survey, stepping towards it 25 m at a time: the
    // search would find it after 400,000 steps.
    p.PE = 505000.0 - std::sin(data->sailLineAzimuth) * 1e7;
    p.PN = 5605000.0 - std::cos(data->sailLineAzimuth) * 1e7;
    p.SetFrontEnds();
    // The front and the coverage box are made from the new P before the search, which is called
    // here on its own without Run to prepare them.
    p.SetCoverageBox();
    // Asked for before the search begins, so the test needs no second thread and no timing.
    p.Abort();
    int counter = 0;
    int exclusionIndex = -1;
    constexpr int limit = Domain::PreplotProcessor3D::IterationLimit;
    EXPECT_FALSE(p.FindLineStart(counter, limit, exclusionIndex));
    // The counter comes back at the limit although far fewer steps were taken, and an abort is not
    // recorded as an error.
    EXPECT_EQ(counter, limit);
    EXPECT_FALSE(p.HasErrors()) << p.GetErrorText();
}
