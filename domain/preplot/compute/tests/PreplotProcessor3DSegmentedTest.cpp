/*
 * Checks the processor for corridors that bend, from single steps up to whole runs. The fixture
 * lays out a corridor of two legs, and Prepare() builds data and processor from the project; some
 * tests then change the data directly to bring about a special case before they call a step,
 * Compute() or Run(). The runs are judged by their geometry: sail lines bend at the border between
 * the legs, shot points keep their spacing across it, and the CMP lines of sail line q lie at q
 * times the number of CMP definitions. The last test numbers a hand-made line without any project.
 */
#include "app/Logger.h"
#include "app/MathUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3DSegmented.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Degree = M_PI / 180.0;

// Asks the processor to stop when a progress line names the given text.
class AbortOnProgress : public LogStream {
public:
    // Takes the pointer by reference because the stream is added to the logger before the
    // processor exists. The test fills the pointer in later, and the stream then sees it.
    AbortOnProgress(Domain::PreplotProcessor*& processor, std::string text) : processor(processor), text(std::move(text)) {}
    void WriteLine(const std::string&) override {}
    void Clear() override {}
    void ReplaceLastLine(const std::string& line, int, int, bool) override
    {
        if (line == text && processor)
            processor->Abort();
    }
    Domain::PreplotProcessor*& processor;
    std::string text;
};

// A corridor in UTM 31N, 3 km wide: 10 km east, then 10 km turned 30 degrees
// to the south-east. The segment direction nodes are the southern nodes 0, 1
// and 2. Two sources and two streamers: CMP lines 25 m apart, sail lines
// 100 m apart; shot points every 25 m in the grid.
class Processor3DSegmentedTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        if (IsSkipped() || HasFatalFailure())
            return;
        project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
        project.geometry.polyfile_parms = PolygonFile("corridor.csv", Corridor());
        // Three nodes make two directions: node 0 to 1 at 90 degrees and node 1 to 2 at 120
        // degrees.
        project.geometry.segment_direction_nodes = {0, 1, 2};
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, -300.0);
        project.vessel.CentreStreamers();
        project.bin_grid.bin_len = 6.25;
        project.bin_grid.auto_grid_orientation = true;
        project.bin_grid.method = Domain::BinGridMethod::JMinus90;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    }

    static ProjectFixture::Points Corridor()
    {
        // Azimuths run clockwise from north, so the sine gives the E part and the cosine the N
        // part of the second leg.
        const double s = std::sin(120 * Degree), c = std::cos(120 * Degree);
        // The northern border has to bend where both legs are still 3000 m wide. That is on the
        // line halving the 30 degree turn, 3000 x tan(15) = 803.8 m further east than the southern
        // bend.
        const double bendE = 510000.0 + 3000.0 * std::tan(15 * Degree);
        return {{500000, 5600000},
                {510000, 5600000},
                {510000 + 10000 * s, 5600000 + 10000 * c},
                {510000 + 10000 * s + 3000 * std::sin(30 * Degree), 5600000 + 10000 * c + 3000 * std::cos(30 * Degree)},
                {bendE, 5603000},
                {500000, 5603000}};
    }

    // Project settings have to be made before this call, changes to the data after it. Each call
    // replaces data and processor, so references taken from the earlier ones are no longer valid.
    Domain::PreplotProcessor3DSegmented& Prepare()
    {
        data = ProcessingFixture::PrepareData(project, folder.string());
        processor = std::make_unique<Domain::PreplotProcessor3DSegmented>();
        processor->SetData(data.get(), &logger);
        return *processor;
    }

    Logger logger{false};
    std::unique_ptr<Domain::PreplotData> data;
    std::unique_ptr<Domain::PreplotProcessor3DSegmented> processor;
};

// The distance of point (E, N) from the straight line through a segment.
double DistanceFromLine(const Domain::PreplotLineSegment& s, double E, double N)
{
    // The cross product of the segment with the vector to the point, divided by the segment
    // length. The line counts as endless in both directions, the side is lost through fabs, and
    // the two ends must not coincide.
    const double dE = s.E2 - s.E1, dN = s.N2 - s.N1;
    return std::fabs((E - s.E1) * dN - (N - s.N1) * dE) / std::hypot(dE, dN);
}

TEST_F(Processor3DSegmentedTest, SailLinesBendOnTheBorderAndStayOneSeparationApart)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
    ASSERT_GT(lines.size(), 10u);
    int bent = 0;
    for (std::size_t q = 0; q < lines.size(); ++q) {
        const Domain::PreplotLine& line = lines[q];
        ASSERT_FALSE(line.segments.empty());
        // Lines that do not cross the bend in two segments are passed over. The count of bent
        // lines after the loop makes sure that the checks below were really reached.
        if (line.segments.size() != 2)
            continue;
        ++bent;
        const Domain::PreplotLineSegment& first = line.segments[0];
        const Domain::PreplotLineSegment& second = line.segments[1];
        EXPECT_NEAR(first.grid_az, 90 * Degree, 1e-6);
        EXPECT_NEAR(second.grid_az, 120 * Degree, 1e-6);
        // Shot points run on across the bend, one interval apart.
        EXPECT_EQ(second.fsp, first.lsp + 1);
        const double gap = std::hypot(second.fspE - first.E2, second.fspN - first.N2);
        // What remains of the first segment after its last shot point counts towards the next
        // interval: a segment of 1010 m carries 10 m, so the next shot point lies 15 m beyond the
        // bend.
        const double carried = std::fmod(first.grid_len, 25.0);
        EXPECT_NEAR(gap, 25.0 - carried, 1e-6);
        // Every whole interval fits: the last segment ends on a shot point, whole
        // intervals on from its first one past the border.
        EXPECT_NEAR(std::fmod(std::hypot(second.E2 - second.fspE, second.N2 - second.fspN) + 1e-9, 25.0), 0.0, 1e-6);
        EXPECT_EQ(second.lsp - second.fsp,
                  std::round(std::hypot(second.E2 - second.fspE, second.N2 - second.fspN) / 25.0));
        // The next position lies one separation across, on both sides of the bend.
        if (q + 1 < lines.size() && lines[q + 1].segments.size() == 2 &&
            lines[q + 1].swath_index == line.swath_index + 1) {
            const Domain::PreplotLine& next = lines[q + 1];
            // The first segments are compared at their starts and the second ones at their ends,
            // away from the bend.
            EXPECT_NEAR(DistanceFromLine(first, next.segments[0].E1, next.segments[0].N1), data->sailLineSeparation,
                        0.01);
            EXPECT_NEAR(DistanceFromLine(second, next.segments[1].E2, next.segments[1].N2), data->sailLineSeparation,
                        0.01);
        }
    }
    EXPECT_GT(bent, 10);
    // Each CMP line bends with its sail line, every segment at its offset.
    const std::vector<Domain::PreplotLine>& cmpLines = data->lines[Domain::CMPLines];
    const std::size_t nD = data->cmpDefinitions.size();
    ASSERT_EQ(nD, 4u);
    // The layout rests on this size: CMP line j of sail line q is entry q x 4 + j, and
    // first_cmp_index has to point at j = 0.
    ASSERT_EQ(cmpLines.size(), lines.size() * nD);
    for (std::size_t q = 0; q < lines.size(); ++q) {
        EXPECT_EQ(lines[q].first_cmp_index, static_cast<int>(q * nD));
        for (std::size_t j = 0; j < nD; ++j) {
            const Domain::PreplotLine& cmpLine = cmpLines[q * nD + j];
            // A CMP line with fewer segments than its sail line would make the access by k below
            // run past its end.
            ASSERT_EQ(cmpLine.segments.size(), lines[q].segments.size());
            for (std::size_t k = 0; k < lines[q].segments.size(); ++k) {
                const Domain::PreplotLineSegment& cmp = cmpLine.segments[k];
                // Offsets are signed, to port or starboard, while the distance has no sign, hence
                // the absolute value.
                EXPECT_NEAR(DistanceFromLine(lines[q].segments[k], cmp.E1, cmp.N1),
                            std::fabs(data->cmpDefinitions[j].offset), 1e-6);
            }
        }
    }
    // Every sail line and CMP line name is its own.
    std::set<std::string> names;
    // insert() reports false for a name already in the set, so the message shows the duplicate.
    for (const Domain::PreplotLine& line : lines)
        EXPECT_TRUE(names.insert(line.name).second) << line.name;
    EXPECT_NE(lines.front().num, lines.back().num);
    std::set<std::string> cmpNames;
    for (const Domain::PreplotLine& line : cmpLines)
        EXPECT_TRUE(cmpNames.insert(line.name).second) << line.name;
}

TEST_F(Processor3DSegmentedTest, EveryLineStartsAtTheFirstNumberInEveryNumberingMode)
{
    namespace LineNumberingMode = Domain::LineNumberingMode;
    // The numbering mode is meant to change line numbers and nothing in the shot point numbers, so
    // the same checks run for each mode.
    for (int mode : {LineNumberingMode::AutoFromCMP, LineNumberingMode::CmpLineLowHigh, LineNumberingMode::Manual,
                     LineNumberingMode::NearestBin}) {
        project.line_name.numbering_mode = mode;
        Domain::PreplotProcessor3DSegmented& p = Prepare();
        ASSERT_TRUE(p.Run()) << p.GetErrorText();
        // first_num less r times the smallest J (1): 1001 - 0.25, rounded to 1001.
        ASSERT_EQ(data->binGridExtent.j_min, 1.0);
        const std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
        const std::vector<Domain::PreplotLine>& cmpLines = data->lines[Domain::CMPLines];
        const int nD = static_cast<int>(data->cmpDefinitions.size());
        ASSERT_GT(lines.size(), 10u);
        for (std::size_t q = 0; q < lines.size(); ++q) {
            const Domain::PreplotLine& line = lines[q];
            EXPECT_EQ(line.segments.front().fsp, 1001.0) << mode << " " << line.name;
            // No bin positions on the sail line segments.
            for (const Domain::PreplotLineSegment& segment : line.segments)
                EXPECT_TRUE(segment.I1 == 0 && segment.J1 == 0 && segment.I2 == 0 && segment.J2 == 0) << line.name;
            // CMP lines numbered from the provisional sail numbers 0, nD, 2nD ...
            for (int j = 0; j < nD; ++j) {
                const Domain::PreplotLine& cmp = cmpLines[q * nD + j];
                EXPECT_EQ(cmp.num, static_cast<int>(q) * nD + j - nD / 2) << mode << " " << q << " " << j;
                EXPECT_EQ(cmp.segments.front().fsp, 1001.0);
                // Unlike the sail lines, the CMP segments do carry bin positions.
                EXPECT_NE(cmp.segments.front().I1, 0.0);
            }
        }
        if (mode != LineNumberingMode::NearestBin)
            continue;
        // The nearest bin across the line, as the line's own start converts.
        for (const Domain::PreplotLine& line : lines) {
            double I = 0.0, J = 0.0;
            ASSERT_TRUE(data->ProjectedToBinGrid(line.segments[0].E1, line.segments[0].N1, I, J));
            const double across = project.bin_grid.iaxis_inline ? J : I;
            EXPECT_EQ(line.num, static_cast<int>(Utils::RoundTo(across, 0))) << line.name;
        }
        EXPECT_NE(lines.front().num, lines.back().num);
    }
}

TEST_F(Processor3DSegmentedTest, ExclusionAcrossTheCorridorSplitsEachPositionInTwoPieces)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    Domain::PreplotPolygon exclusion;
    exclusion.type = Domain::PreplotPolygon::Exclusion;
    // The band is 500 m wide and reaches 1000 m past the corridor to the south and north, so it
    // cuts right through the first leg. It goes straight into the data, between Prepare() and
    // Run().
    for (const auto& [E, N] : ProjectFixture::Points{{503000, 5599000}, {503500, 5599000}, {503500, 5604000}, {503000, 5604000}})
        exclusion.nodes.push_back(poly_node_struct::Make(E, N));
    data->exclusionPolygons.push_back(exclusion);
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
    ASSERT_GT(lines.size(), 20u);
    int split = 0;
    for (std::size_t q = 0; q + 1 < lines.size(); ++q) {
        // Two pieces of one position stand next to each other with the same swath index; a change
        // of index means a new position.
        if (lines[q + 1].swath_index != lines[q].swath_index)
            continue;
        ++split;
        EXPECT_EQ(lines[q].part_num, 0);
        EXPECT_EQ(lines[q + 1].part_num, 1);
        // The first piece ends at the first shot point whose front meets the
        // exclusion (lengthened to a whole interval), the next starts beyond it.
        EXPECT_LE(lines[q].segments.back().E2, 503000.0 + 2 * 25.0);
        EXPECT_GE(lines[q + 1].segments.front().E1, 503500.0 - 25.0);
    }
    EXPECT_GT(split, 10);
    // Pieces of one position share its swath index, so their names have to be told apart in some
    // other way, and the same goes for their CMP lines.
    std::set<std::string> names;
    for (const Domain::PreplotLine& line : lines)
        EXPECT_TRUE(names.insert(line.name).second) << line.name;
    std::set<std::string> cmpNames;
    for (const Domain::PreplotLine& line : data->lines[Domain::CMPLines])
        EXPECT_TRUE(cmpNames.insert(line.name).second) << line.name;
}

TEST_F(Processor3DSegmentedTest, AbortAfterThreeLinesFinishesThem)
{
    // Stays null until Prepare() has returned, so nothing logged during preparation can ask for an
    // abort.
    Domain::PreplotProcessor* aborting = nullptr;
    logger.AddStream(new AbortOnProgress(aborting, "Sail Line 3"));
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    aborting = &p;
    // An abort is not an error: Run() still succeeds, and the line being reported when the abort
    // came is kept as the third.
    ASSERT_TRUE(p.Run()) << p.GetErrorText();
    const std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(data->lines[Domain::CMPLines].size(), 3 * data->cmpDefinitions.size());
    for (const Domain::PreplotLine& line : lines) {
        // Name, whole last interval and ellipsoidal length show that the steps after the search
        // still ran for the lines found so far.
        EXPECT_FALSE(line.name.empty());
        const Domain::PreplotLineSegment& last = line.segments.back();
        EXPECT_NEAR(std::fmod(std::hypot(last.E2 - last.fspE, last.N2 - last.fspN) + 1e-9, 25.0), 0.0, 1e-6);
        EXPECT_GT(line.total_ellip_len, 0.0);
    }
}

TEST_F(Processor3DSegmentedTest, ShortEndSegmentsAreDropped)
{
    struct Case {
        std::vector<double> lengths;  // in intervals
        std::vector<double> kept;
    };
    // End pieces of 1.5 or 1.9 intervals go, at the start, at the finish or at both, and those of
    // 10 stay. A line is never emptied: a single short segment stays, and of two short ones one is
    // left.
    const Case cases[] = {
        {{10, 20, 1.5}, {10, 20}},
        {{1.9, 20, 10}, {20, 10}},
        {{1.9, 20, 1.5}, {20}},
        {{1.5}, {1.5}},
        {{1.5, 1.5}, {1.5}},
    };
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    for (const Case& c : cases) {
        Domain::PreplotLine line;
        double E = 505000.0;
        for (double length : c.lengths) {
            Domain::PreplotLineSegment segment;
            segment.E1 = E;
            segment.N1 = 5601000.0;
            // The segments are laid end to end due east, so the difference in E is the length.
            E += length * 25.0;
            segment.E2 = E;
            segment.N2 = 5601000.0;
            line.segments.push_back(segment);
        }
        p.DropShortEndSegments(line);
        std::vector<double> kept;
        for (const Domain::PreplotLineSegment& segment : line.segments)
            kept.push_back((segment.E2 - segment.E1) / 25.0);
        EXPECT_EQ(kept, c.kept) << c.lengths.size();
    }
}

TEST_F(Processor3DSegmentedTest, FirstPositionLiesHalfABinLessTheSmallestCMPOffsetAcross)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    // Set by hand so that the steps across come out in round numbers; the step vectors are set up
    // after it and before the first position is asked for.
    data->sailLineSeparation = 200.0;
    p.SetUpStepVectors();
    // Half a bin (6.25) plus 75, less one separation of 200. The separation is taken off because
    // StartLinePosition() moves on by one before it places the point: -118.75 + 200 = 81.25.
    const double X0 = 12.5 / 2 - 200.0 + 75.0;
    EXPECT_DOUBLE_EQ(X0, -118.75);
    double X = X0;
    // An index beyond the two segments shows that a new position goes back to the first one
    // whatever was there before.
    int segmentIndex = 5;
    p.StartLinePosition(segmentIndex, 505000.0, 5600000.0, X, 0.0);
    EXPECT_EQ(segmentIndex, 0);
    EXPECT_NEAR(std::hypot(p.PE - 505000.0, p.PN - 5600000.0), 81.25, 1e-9);
    EXPECT_NEAR(data->sailLineAzimuth, 90 * Degree, 1e-9);
    // X is not touched between the calls, so the second one goes on from the first: 81.25 + 200 =
    // 281.25.
    p.StartLinePosition(segmentIndex, 505000.0, 5600000.0, X, 0.0);
    EXPECT_NEAR(std::hypot(p.PE - 505000.0, p.PN - 5600000.0), 281.25, 1e-9);
}

TEST_F(Processor3DSegmentedTest, RefusesGridOrientationFarFromTheCorridor)
{
    struct Case {
        double orientation;
        double azimuth;
        std::string error;
    };
    // The azimuth is reported between 0 and 360, so -90 reads 270. The last row, with grid and
    // corridor at right angles, is accepted and has to compute.
    const Case cases[] = {
        {10, -90, "Grid orientation is 10.0\u00b0 but azimuth first to last segment is 270.0\u00b0"},
        {10, 220, "Grid orientation is 10.0\u00b0 but azimuth first to last segment is 220.0\u00b0"},
        {0, 90, ""},
    };
    for (const Case& c : cases) {
        Domain::PreplotProcessor3DSegmented& p = Prepare();
        // Overwrites what the preparation worked out, in radians, so that Compute() meets the
        // mismatch.
        data->gridOrientation = c.orientation * Degree;
        data->segmentedSurveyAzimuth = c.azimuth * Degree;
        const bool computed = p.Compute();
        if (c.error.empty()) {
            EXPECT_TRUE(computed) << p.GetErrorText();
        } else {
            EXPECT_FALSE(computed);
            EXPECT_EQ(p.GetErrors(), std::vector<std::string>{c.error});
        }
    }
}

TEST_F(Processor3DSegmentedTest, RefusesMissingSegmentDirections)
{
    // One node gives no direction at all. The other list goes round all six corners back to the
    // first, which describes the outline and not a way along it.
    for (const std::vector<int>& nodes : {std::vector<int>{0}, std::vector<int>{0, 1, 2, 3, 4, 5, 0}}) {
        project.geometry.segment_direction_nodes = nodes;
        Domain::PreplotProcessor3DSegmented& p = Prepare();
        EXPECT_FALSE(p.Compute());
        EXPECT_EQ(p.GetErrors(), std::vector<std::string>{"Segment directions have not been defined"});
        // The refusal comes before any line is made.
        EXPECT_TRUE(data->lines[Domain::SailLines].empty());
    }
}

TEST_F(Processor3DSegmentedTest, SegmentTurnedBackFailsAtOnce)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    // 100 degrees is just beyond the limit of 90. The message counts segments from 1, so index 1
    // is reported as segment 2.
    data->segmentDirections[1].azimuth = data->segmentDirections[0].azimuth + 100 * Degree;
    EXPECT_FALSE(p.Compute());
    EXPECT_EQ(p.GetErrors(), std::vector<std::string>{"Segment 2 turns by more than 90\u00b0 from the segment before it"});
}

TEST_F(Processor3DSegmentedTest, StartPointSearchRefusesAZeroInterval)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    // The search moves back by shot point intervals, so with an interval of 0 it would stay on the
    // same point; it has to refuse before it starts.
    data->project.shot_points.interval = 0.0;
    double E0 = 0.0, N0 = 0.0;
    EXPECT_FALSE(p.ComputeStartPoint(E0, N0));
    EXPECT_EQ(p.GetErrors(), std::vector<std::string>{"Shot point interval must be a positive value"});
}

TEST_F(Processor3DSegmentedTest, StartPointIsTheFirstDirectionNodeWhenTheCrossLineCrossesCleanly)
{
    Domain::PreplotProcessor3DSegmented& p = Prepare();
    double E0 = 0.0, N0 = 0.0;
    ASSERT_TRUE(p.ComputeStartPoint(E0, N0));
    // The cross line through node 0 runs along the corridor's western edge
    // (a touch), so the start moves back one interval.
    EXPECT_NEAR(E0, 500000.0 - 25.0, 1e-6);
    EXPECT_NEAR(N0, 5600000.0, 1e-6);
}

TEST(SegmentShotPointsTest, SegmentsNumberOnAcrossTheBend)
{
    Domain::PreplotLine line;
    // The coordinates stay at their defaults, so at first start and first shot point coincide and
    // the whole length counts.
    line.segments.resize(2);
    line.segments[0].grid_len = 1025.0;
    line.segments[1].grid_len = 500.0;
    // 1025 / 25 = 41 intervals give 1001 to 1042 and 42 shot points. The second segment starts one
    // increment on at 1043, and its 500 m add 20.
    Domain::NumberSegmentShotPoints(line, 1001.0, 25.0, 1.0, 0, true);
    EXPECT_EQ(line.segments[0].fsp, 1001.0);
    EXPECT_EQ(line.segments[0].lsp, 1042.0);
    EXPECT_EQ(line.segments[0].num_sp, 42);
    EXPECT_EQ(line.segments[1].fsp, 1043.0);
    EXPECT_EQ(line.segments[1].lsp, 1063.0);
    // After a bend the segment's shot points start past its start: its length
    // counts from its first shot point, 10 m on, so 490 m hold 19 intervals.
    line.segments[1].fspN = 10.0;
    Domain::NumberSegmentShotPoints(line, 1001.0, 25.0, 1.0, 0, true);
    EXPECT_EQ(std::pair(line.segments[1].lsp, line.segments[1].num_sp), std::pair(1062.0, 20));
    // In ellipsoid mode the ellipsoidal length counts.
    line.segments[0].ellip_len = 1000.0;
    Domain::NumberSegmentShotPoints(line, 1000.75, 25.0, 1.0, 2, false);
    EXPECT_EQ(line.segments[0].fsp, 1000.75);
    EXPECT_EQ(line.segments[0].lsp, 1040.75);
}

}  // namespace
