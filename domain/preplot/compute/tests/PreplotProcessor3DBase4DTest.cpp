/*
 * Checks how the 3D processor turns the sail lines of a base survey into two sets, one for each
 * shooting direction. The fixture fills a project, and Prepare() builds the data from it with a
 * processor that points at that data, so project settings have to be made before the call. Four
 * tests drive single steps (naming, extending, reversing, shifting) on hand-made lines; the other
 * two call Run() and read the result lists from the shared data. In the combined lists the forward
 * lines are expected first and the reversed ones after them, which the index arithmetic relies on.
 */
#include "app/Logger.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::PreplotLine;
using Domain::PreplotLineSegment;

// A 3D base survey of a 2 km square in UTM 31N: two sources 200 m behind the
// vessel, two streamers of 240 receivers 12.5 m apart 300 m behind it (a
// layback of 100 m, a mean streamer of 3000 m), shot points every 25 m.
class Base4DTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A fatal failure inside a helper ends that helper but not its caller, so it has to be
        // looked for here before the project is filled any further.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.general.is_4d_base = true;
        project.geometry.polyfile_parms = PolygonFile(
            "survey.csv", {{500000, 5600000}, {502000, 5600000}, {502000, 5602000}, {500000, 5602000}});
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.vessel.rx_interval = 12.5;
        // Two streamers 100 m apart and two sources 50 m apart give the four CMP lines per sail
        // line that the run is checked for.
        project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, -300.0);
        project.vessel.CentreStreamers();
        project.bin_grid.bin_len = 6.25;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    }

    // Builds data and processor anew from the project as it stands. The reference and whatever was
    // read from the old data by reference end with the next call, so a loop over cases has to
    // fetch both again.
    Domain::PreplotProcessor3D& Prepare()
    {
        data = ProcessingFixture::PrepareData(project, folder.string());
        processor = std::make_unique<Domain::PreplotProcessor3D>();
        processor->SetData(data.get(), &logger);
        return *processor;
    }

    // One line of one segment from (E1, N1) to (E2, N2) with its shot point numbers.
    static PreplotLine Line(const std::string& name, double E1, double N1, double E2, double N2, double fsp, double lsp)
    {
        PreplotLine line;
        line.name = name;
        PreplotLineSegment segment;
        // The first shot point lies on the start of the segment. The steps have to keep the two
        // together when they move or turn a line, and the tests compare them afterwards.
        segment.E1 = segment.fspE = E1;
        segment.N1 = segment.fspN = N1;
        segment.E2 = E2;
        segment.N2 = N2;
        segment.fsp = fsp;
        segment.lsp = lsp;
        line.segments.push_back(segment);
        return line;
    }

    Logger logger{false};
    // Declared before the processor, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the processor goes first.
    std::unique_ptr<Domain::PreplotData> data;
    std::unique_ptr<Domain::PreplotProcessor3D> processor;
};

TEST_F(Base4DTest, NamesEndInTheShootingDirection)
{
    if (IsSkipped())
        return;
    struct Case {
        double direction;
        std::string name;
        bool reversed;
        std::string result;
    };
    // The suffix is the whole degrees of the direction in three digits, cut and not rounded (45.9
    // gives 045). A reversed line adds 180 and wraps at 360: 270 + 180 = 450 gives 090.
    const Case cases[] = {
        {45.0, "1001", false, "1001_045"},
        {45.0, "1001", true, "1001_225"},
        {270.0, "1001", false, "1001_270"},
        {270.0, "1001", true, "1001_090"},
        {45.9, "1234A", false, "1234A_045"},
        // 17 characters and the suffix: the last 19 are kept.
        {45.0, "ABCDEFGHIJKLMNOPQ", false, "CDEFGHIJKLMNOPQ_045"},
    };
    Domain::PreplotProcessor3D& p = Prepare();
    for (const Case& c : cases) {
        data->project.geometry.line_direction = c.direction;
        // Only the name matters here; the coordinates and shot point numbers are fillers.
        std::vector<PreplotLine> lines{Line(c.name, 0, 0, 0, 1, 1, 2)};
        p.AppendDirectionToNames(lines, c.reversed);
        EXPECT_EQ(lines[0].name, c.result);
    }
}

// The extension is half the mean streamer taken to the next whole interval above it, and a length
// that already fits gets one more: 3000 / 25 = 120 gives 121 intervals, 3010 / 25 = 120.4 gives
// 121 as well, 1500 / 25 = 60 gives 61.
TEST_F(Base4DTest, LinesAreExtendedByHalfTheStreamerRaisedToAWholeInterval)
{
    if (IsSkipped())
        return;
    struct Case {
        int receivers;
        double receiverInterval;
        double extension;
    };
    // Streamers of 6000 m (L 3000, a whole extra interval) and of 6020 m (L 3010).
    const Case cases[] = {{480, 12.5, 3025.0}, {301, 20.0, 3025.0}, {240, 12.5, 1525.0}};
    for (const Case& c : cases) {
        // Interval and streamers go into the project before Prepare(), as the mean streamer length
        // has to be that of this case.
        project.vessel.rx_interval = c.receiverInterval;
        project.vessel.SetDefaultStreamers(2, 1, c.receivers, 100.0, -300.0);
        Domain::PreplotProcessor3D& p = Prepare();
        const double steps = c.extension / 25.0;
        // 4975 m hold 199 intervals, so the shot points 1001 to 1200 fit the line exactly. With
        // 121 more the last number becomes 1321 and the count 321.
        std::vector<PreplotLine> forward{Line("1001", 500000, 5600000, 500000, 5604975, 1001, 1200)};
        ASSERT_TRUE(p.ExtendLines(forward, false));
        const PreplotLineSegment& f = forward[0].segments[0];
        EXPECT_NEAR(f.N2, 5604975 + c.extension, 1e-6) << c.receivers;
        EXPECT_EQ(f.lsp, 1200 + steps) << c.receivers;
        EXPECT_EQ(f.num_sp, static_cast<int>(200 + steps));

        // Reversed, 1200 down to 1001, and extended backwards.
        std::vector<PreplotLine> reversed{Line("1001", 500000, 5600000, 500000, 5604975, 1001, 1200)};
        // Reversing comes first because the extension is added at the second end, whichever way
        // the line runs. The numbers then go on falling: 1001 - 121 = 880.
        p.ReverseLines(reversed);
        ASSERT_TRUE(p.ExtendLines(reversed, true));
        const PreplotLineSegment& r = reversed[0].segments[0];
        EXPECT_EQ(r.fsp, 1200);
        EXPECT_EQ(r.lsp, 1001 - steps) << c.receivers;
        EXPECT_NEAR(r.N2, 5600000 - c.extension, 1e-6);
    }
}

TEST_F(Base4DTest, ReversedLineStartsAtItsOldEndWithItsFirstShotPointThere)
{
    if (IsSkipped())
        return;
    Domain::PreplotProcessor3D& p = Prepare();
    std::vector<PreplotLine> lines{Line("1001", 500000, 5600000, 500000, 5604975, 1001, 1200)};
    // A value other than 0 shows that the half turn is added to the azimuth the segment had.
    lines[0].segments[0].grid_az = 0.25;
    p.ReverseLines(lines);
    const PreplotLineSegment& s = lines[0].segments[0];
    EXPECT_TRUE(lines[0].reversed);
    EXPECT_EQ(s.N1, 5604975);
    EXPECT_EQ(s.N2, 5600000);
    // The first shot point has to move to the new start as well; left behind, it would lie at the
    // far end of the line.
    EXPECT_EQ(s.fspE, s.E1);
    EXPECT_EQ(s.fspN, s.N1);
    EXPECT_DOUBLE_EQ(s.grid_az, 0.25 + M_PI);
    EXPECT_EQ(s.fsp, 1200);
    EXPECT_EQ(s.lsp, 1001);
}

TEST_F(Base4DTest, LinesMoveByHalfTheLaybackAlongTheShootingDirection)
{
    if (IsSkipped())
        return;
    Domain::PreplotProcessor3D& p = Prepare();
    // 90 degrees is due east, so the move shows in E alone: half the layback of 100 m is +50 m,
    // and -50 m for the reversed line.
    data->project.geometry.line_direction = 90.0;
    for (const bool reversed : {false, true}) {
        std::vector<PreplotLine> lines{Line("1001", 500000, 5600000, 501000, 5600000, 1001, 1041)};
        ASSERT_TRUE(p.ShiftLines(lines, reversed));
        const PreplotLineSegment& s = lines[0].segments[0];
        const double moved = reversed ? -50.0 : 50.0;
        EXPECT_NEAR(s.E1, 500000 + moved, 1e-9);
        EXPECT_NEAR(s.E2, 501000 + moved, 1e-9);
        EXPECT_NEAR(s.N1, 5600000, 1e-9);
        EXPECT_NEAR(s.fspE, s.E1, 1e-9);
    }
    // A line without segments has nothing to move. The step has to refuse it by name, and the
    // error list holds this one entry, so the two moves before it left none.
    std::vector<PreplotLine> empty{PreplotLine()};
    empty[0].name = "1002";
    EXPECT_FALSE(p.ShiftLines(empty, false));
    EXPECT_EQ(p.GetErrors(), App::StringList{"4D base lines: line 1002 has no segment"});
}

// Runs the same project with the base setting off and on. Off, both direction lists stay empty and
// no name carries a direction suffix.
TEST_F(Base4DTest, BaseSurveyRunGivesEveryLineInBothDirections)
{
    if (IsSkipped())
        return;
    for (const bool base : {false, true}) {
        project.general.is_4d_base = base;
        Domain::PreplotProcessor3D& p = Prepare();
        ASSERT_TRUE(p.Run()) << p.GetErrorText();
        const auto& sailLines = data->lines[Domain::SailLines];
        const auto& cmpLines = data->lines[Domain::CMPLines];
        const auto& forward = data->lines[Domain::SailLinesForward];
        const auto& reversed = data->lines[Domain::SailLinesReversed];
        if (!base) {
            EXPECT_TRUE(forward.empty());
            EXPECT_TRUE(reversed.empty());
            for (const PreplotLine& line : sailLines)
                EXPECT_EQ(line.name.find('_'), std::string::npos) << line.name;
            continue;
        }
        // Sail lines 100 m apart across the 2 km square, each with four CMP lines.
        ASSERT_EQ(forward.size(), 20u);
        // 2000 m / 100 m gives 20 positions, shot both ways 40 sail lines, and with four CMP lines
        // each 160, or 80 per direction.
        ASSERT_EQ(reversed.size(), 20u);
        ASSERT_EQ(sailLines.size(), 40u);
        ASSERT_EQ(cmpLines.size(), 160u);
        EXPECT_EQ(data->lines[Domain::CMPLinesForward].size(), 80u);
        EXPECT_EQ(data->lines[Domain::CMPLinesReversed].size(), 80u);
        // Entry q and entry 20 + q are the same position shot the two ways, so they can be
        // compared directly.
        for (std::size_t q = 0; q < 20; ++q) {
            const PreplotLineSegment& f = sailLines[q].segments.at(0);
            const PreplotLineSegment& r = sailLines[20 + q].segments.at(0);
            EXPECT_EQ(sailLines[q].name, forward[q].name);
            EXPECT_TRUE(sailLines[q].name.ends_with("_000")) << sailLines[q].name;
            EXPECT_TRUE(sailLines[20 + q].name.ends_with("_180")) << sailLines[20 + q].name;
            EXPECT_FALSE(sailLines[q].reversed);
            EXPECT_TRUE(sailLines[20 + q].reversed);
            // Moved 50 m north (south when reversed), extended 1525 m past the end.
            EXPECT_NEAR(f.N1, 5600000 + 50, 1e-6);
            EXPECT_NEAR(f.N2, 5602000 + 50 + 1525, 1e-6);
            EXPECT_NEAR(r.N1, 5602000 - 50, 1e-6);
            EXPECT_NEAR(r.N2, 5600000 - 50 - 1525, 1e-6);
            // The forward line ends 61 intervals (1525 / 25) past its old last shot point. Taking
            // them off gives the number at which the reversed line starts; that line then counts
            // down to 61 below the forward line's first number.
            EXPECT_EQ(r.fsp, f.lsp - 61);
            EXPECT_EQ(r.lsp, f.fsp - 61);
            EXPECT_EQ(r.fspN, r.N1);
            // The reversed line's CMP lines follow the forward ones.
            EXPECT_EQ(sailLines[20 + q].first_cmp_index, sailLines[q].first_cmp_index + 80);
            EXPECT_TRUE(cmpLines[80 + 4 * q].name.ends_with("_180"));
            // Ends in the bin grid and on the ellipsoid.
            double I = 0.0, J = 0.0;
            // The bin positions have to belong to the end after the shift and the extension, so
            // the final projected end is converted again and compared.
            ASSERT_TRUE(data->ProjectedToBinGrid(r.E2, r.N2, I, J));
            EXPECT_NEAR(r.I2, I, 1e-9);
            EXPECT_NEAR(r.J2, J, 1e-9);
            EXPECT_GT(r.ellip_len, 3000.0);
        }
    }
}

TEST_F(Base4DTest, DirectionListsCarryTheGeographicEndsOfTheLinesTheyCopy)
{
    if (IsSkipped())
        return;
    // The copies were once made before the ends were converted: latitude 0, longitude 0.
    for (const int mode : {Domain::DistanceMode::Grid, Domain::DistanceMode::Ellipsoid}) {
        project.shot_points.distance_mode = mode;
        Domain::PreplotProcessor3D& p = Prepare();
        ASSERT_TRUE(p.Run()) << p.GetErrorText();
        const auto& sailLines = data->lines[Domain::SailLines];
        const auto& cmpLines = data->lines[Domain::CMPLines];
        // Pairs each direction list with the combined list that holds the same lines.
        const std::pair<const std::vector<PreplotLine>*, const std::vector<PreplotLine>*> lists[] = {
            {&data->lines[Domain::SailLinesForward], &sailLines},
            {&data->lines[Domain::SailLinesReversed], &sailLines},
            {&data->lines[Domain::CMPLinesForward], &cmpLines},
            {&data->lines[Domain::CMPLinesReversed], &cmpLines}};
        for (const auto& [list, all] : lists) {
            ASSERT_FALSE(list->empty());
            for (const PreplotLine& line : *list) {
                // Positions differ between the two lists, so the partner is found by name and
                // direction. It stays null when there is none, which ends the test before it is
                // used.
                const PreplotLine* same = nullptr;
                for (const PreplotLine& candidate : *all)
                    if (candidate.name == line.name && candidate.reversed == line.reversed)
                        same = &candidate;
                ASSERT_NE(same, nullptr) << line.name;
                const PreplotLineSegment& s = line.segments.at(0);
                const PreplotLineSegment& t = same->segments.at(0);
                // In radians; the tolerance of 0.01 is a little over half a degree, wide enough
                // for the whole square and far too narrow for a latitude left at 0.
                EXPECT_NEAR(s.lat1, 50.54 * M_PI / 180, 0.01) << line.name;
                // The square starts on the central meridian of zone 31, 3 degrees east, so a
                // longitude of exactly 0 can only be one that was not converted.
                EXPECT_NE(s.lon1, 0.0) << line.name;
                // Compared exactly: the entries are meant to be copies, not results worked out a
                // second time.
                EXPECT_EQ(s.lat1, t.lat1);
                EXPECT_EQ(s.lon1, t.lon1);
                EXPECT_EQ(s.lat2, t.lat2);
                EXPECT_EQ(s.lon2, t.lon2);
                EXPECT_EQ(s.for_az, t.for_az);
                EXPECT_EQ(s.ellip_len, t.ellip_len);
                EXPECT_GT(s.ellip_len, 3000.0);
                EXPECT_EQ(s.fsp, t.fsp);
                EXPECT_EQ(s.lsp, t.lsp);
            }
        }
    }
}

}  // namespace
