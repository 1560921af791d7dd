// The SPS receiver lines and run-outs of the 3D processor: receiver line
// positions and the sail lines each spans, names, the refused set-ups, and the
// run-in and run-out in bin units and shot point numbers.

#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/preplot/compute/tests/RunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The run fixture's 3D project with its sources 50 m apart, half the
// streamer separation, prepared as a run prepares it.
class ReceiverLinesTest : public RunFixture::RunTest {
protected:
    // The base set-up fills the project first; the sources and the first number set here then
    // replace its values.
    void SetUp() override
    {
        RunTest::SetUp();
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.shot_points.first_num = 1001.0;
    }

    // Reads the project as it stands, so settings made on the project come before the call. The
    // tests of single steps also write into the data, which has to happen after it, as each call
    // replaces the data.
    Domain::PreplotProcessor3D& Prepare()
    {
        data = ProcessingFixture::PrepareData(project, folder.string());
        processor = std::make_unique<Domain::PreplotProcessor3D>();
        // No logger is given; errors and warnings are read from the processor itself.
        processor->SetData(data.get(), nullptr);
        return *processor;
    }

    // Sail lines along J at I = 10, 18, 26, … (100 m apart in bins 12.5 m
    // wide), line k from J = 100 + k to J = 300 - k; receiver lines start at I
    // offset 2 and the survey reaches I 1000.
    void SetSailLines(int count)
    {
        // Stands in for the sail line steps of a run, so that the receiver line and run-out steps
        // can be called alone. Call it after Prepare(), because it writes into the prepared data.
        data->project.bin_grid.bin_wid = 12.5;
        data->binGridExtent.i_min = 0.0;
        data->binGridExtent.i_max = 1000.0;
        // With the smallest J at 0 nothing is taken off the shot point numbers, and they follow
        // from J alone.
        data->binGridExtent.j_min = 0.0;
        data->iOffset = 2.0;
        std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
        // A count of 0 leaves an empty list, which the refused set-ups use.
        lines.assign(static_cast<std::size_t>(count), Domain::PreplotLine());
        for (int k = 0; k < count; ++k) {
            Domain::PreplotLineSegment segment;
            segment.I1 = segment.I2 = 10.0 + 8.0 * k;
            // Each line is one bin shorter at both ends than the one before, so the J range of a
            // receiver line tells which sail line it came from.
            segment.J1 = 100.0 + k;
            segment.J2 = 300.0 - k;
            lines[k].num = static_cast<int>(segment.I1);
            lines[k].segments = {segment};
        }
    }

    const std::vector<Domain::PreplotLine>& ReceiverLines() const { return data->lines[Domain::ReceiverLines]; }

    std::unique_ptr<Domain::PreplotData> data;
    std::unique_ptr<Domain::PreplotProcessor3D> processor;
};

TEST_F(ReceiverLinesTest, EachReceiverLineSpansTheSailLinesItLiesBetween)
{
    // The last receiver line starts at J 105, which gives 1001 + 0.5 x 105 = 1053.5; one decimal
    // keeps the half.
    project.shot_points.ndp = 1;
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(6);
    // Streamers twice the source separation apart: two sail lines per receiver line.
    ASSERT_TRUE(p.ComputeSPSReceiverLines()) << p.GetErrorText();
    // (50 - 10) * 12.5 / 100 / 2 + 2 = 4.5 lines, 16 bins apart from I = 2.
    const std::vector<Domain::PreplotLine>& lines = ReceiverLines();
    // The 4.5 is cut to 4 lines.
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        double I;
        double J1;
        double J2;
        int num;
        int swath;
        const char* name;
    };
    // The last receiver line stays on the last sail line.
    const Expected expected[] = {{2, 100, 300, 2, 0, "002"},
                                 {18, 102, 298, 18, 16, "018"},
                                 {34, 104, 296, 34, 32, "034"},
                                 {50, 105, 295, 50, 48, "050"}};
    // Shot points per J bin: 12.5 m / 25 m. A half is exact in a float too, so the comparisons
    // lose nothing by the type.
    const float ratio = 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Expected& e = expected[i];
        ASSERT_EQ(lines[i].segments.size(), 1u);
        const Domain::PreplotLineSegment& s = lines[i].segments[0];
        EXPECT_EQ(s.I1, e.I) << i;
        EXPECT_EQ(s.I2, e.I) << i;
        EXPECT_EQ(s.J1, e.J1) << i;
        EXPECT_EQ(s.J2, e.J2) << i;
        EXPECT_EQ(lines[i].num, e.num);
        EXPECT_EQ(lines[i].swath_index, e.swath);
        EXPECT_EQ(lines[i].name, e.name);
        EXPECT_DOUBLE_EQ(s.fsp, 1001.0 + ratio * e.J1);
        EXPECT_DOUBLE_EQ(s.lsp, 1001.0 + ratio * e.J2);
        // Both ends count: the first line has 0.5 x 200 + 1 = 101 shot points, the last 0.5 x 190
        // + 1 = 96.
        EXPECT_EQ(s.num_sp, static_cast<int>(ratio * (e.J2 - e.J1) + 1));
        double E = 0.0;
        double N = 0.0;
        // The projected start has to be the conversion of the bin position, and length and azimuth
        // then have to agree with the projected ends; the azimuth runs clockwise from north, hence
        // E before N in atan2.
        ASSERT_TRUE(data->BinGridToProjected(e.I, e.J1, E, N));
        EXPECT_DOUBLE_EQ(s.E1, E);
        EXPECT_DOUBLE_EQ(s.N1, N);
        EXPECT_EQ(s.fspE, s.E1);
        EXPECT_EQ(s.fspN, s.N1);
        EXPECT_NEAR(s.grid_len, (e.J2 - e.J1) * 12.5, 1e-6);
        EXPECT_NEAR(s.grid_az, std::atan2(s.E2 - s.E1, s.N2 - s.N1), 1e-12);
    }
}

TEST_F(ReceiverLinesTest, TheLinePastTheSurveyIsTheLastOneKept)
{
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(6);
    // The lines would lie at I 2, 18, 34 and 50. 34 is the first beyond 30 and is still kept, so
    // that the edge of the survey is covered; 50 is dropped.
    data->binGridExtent.i_max = 30.0;
    ASSERT_TRUE(p.ComputeSPSReceiverLines());
    ASSERT_EQ(ReceiverLines().size(), 3u);
    EXPECT_EQ(ReceiverLines().back().segments[0].I1, 34.0);
}

TEST_F(ReceiverLinesTest, FirstAndLastSailLineTogetherGiveTwoReceiverLines)
{
    Domain::PreplotProcessor3D& p = Prepare();
    // First and last sail line are the same, so the width between them is 0 and the count is 0 +
    // 2.
    SetSailLines(1);
    ASSERT_TRUE(p.ComputeSPSReceiverLines());
    ASSERT_EQ(ReceiverLines().size(), 2u);
    // Both span the one sail line.
    EXPECT_EQ(ReceiverLines()[1].segments[0].J1, 100.0);
    EXPECT_EQ(ReceiverLines()[1].segments[0].J2, 300.0);
}

TEST_F(ReceiverLinesTest, ReceiverLinesOfOneNumberGetSuffixLetters)
{
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(6);
    // Receiver lines 0.32 bins apart from I = 2: numbers 2, 2, 2, 2, 3.
    data->project.vessel.streamer_sep = 2.0;
    // The positions are 2, 2.32, 2.64, 2.96 and 3.28. The number is the whole part, so 2.96 still
    // gives 2, and 3.28 is the one line kept past I 3.
    data->binGridExtent.i_max = 3.0;
    ASSERT_TRUE(p.ComputeSPSReceiverLines());
    std::vector<std::string> names;
    for (const Domain::PreplotLine& line : ReceiverLines())
        names.push_back(line.name);
    // The first line of a number keeps the bare name; letters start with the second, and the next
    // number starts without one again.
    EXPECT_EQ(names, (std::vector<std::string>{"002", "002A", "002B", "002C", "003"}));
    EXPECT_EQ(ReceiverLines()[1].suffix, "A");
}

TEST_F(ReceiverLinesTest, SetUpsWithoutReceiverLinesAreRefusedWithTheirReason)
{
    struct Case {
        const char* what;
        int sailLines;
        double streamerSeparation;
        double binWidth;
        double secondSourceX;
        double lastCrossLine;  // cross-line position of the last sail line; 0 keeps it
        const char* error;
    };
    // Each row spoils one setting and leaves the others valid, so the reason reported belongs to
    // that setting.
    const Case cases[] = {
        {"no sail lines", 0, 100.0, 12.5, 25.0, 0.0, "Number of sail lines is 0"},
        {"zero streamer separation", 6, 0.0, 12.5, 25.0, 0.0, "positive streamer separation and bin width"},
        {"zero bin width", 6, 100.0, 0.0, 25.0, 0.0, "positive streamer separation and bin width"},
        {"sources at one offset", 6, 100.0, 12.5, -25.0, 0.0, "source separation is 0"},
        {"last sail line far before the first", 6, 100.0, 12.5, 25.0, -200.0, "less than 1"},
    };
    for (const Case& c : cases) {
        // New data for each case, as the changes below would otherwise carry over into the next
        // one.
        Domain::PreplotProcessor3D& p = Prepare();
        SetSailLines(c.sailLines);
        data->project.vessel.streamer_sep = c.streamerSeparation;
        data->project.bin_grid.bin_wid = c.binWidth;
        data->project.vessel.sources[1].X = c.secondSourceX;
        // Moving the last line to I -200 gives (-200 - 10) x 12.5 / 100 / 2 + 2 = -11.125 lines,
        // below the one line needed.
        if (c.lastCrossLine != 0.0)
            data->lines[Domain::SailLines].back().segments[0].I1 = c.lastCrossLine;
        EXPECT_FALSE(p.ComputeSPSReceiverLines()) << c.what;
        EXPECT_NE(p.GetErrorText().find(c.error), std::string::npos) << c.what << ": " << p.GetErrorText();
        // A refused set-up must not leave a part of the list behind for later steps to read.
        EXPECT_TRUE(ReceiverLines().empty()) << c.what;
    }
}

TEST_F(ReceiverLinesTest, AnAbortEndsTheLoopWithTheListAtItsSize)
{
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(6);
    // Set before the step starts, so the loop stops before it fills the first line. The list
    // already has its four entries by then, but without segments: after an abort segments[0] must
    // not be read unchecked.
    p.Abort();
    // The run is discarded by the process; the step itself does not fail.
    EXPECT_TRUE(p.ComputeSPSReceiverLines());
    ASSERT_EQ(ReceiverLines().size(), 4u);
    EXPECT_TRUE(ReceiverLines()[0].segments.empty());
}

TEST_F(ReceiverLinesTest, RunOutsMoveTheEndsByWholeShotPointIntervals)
{
    project.shot_points.run_in = 10;
    project.shot_points.run_out = 5;
    // An increment other than 1 shows that the numbers move by intervals times the increment,
    // while the ends move by intervals alone.
    project.shot_points.inc = 2.0;
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(6);
    ASSERT_TRUE(p.ComputeSPSReceiverLines());
    // Copies, because the run-out step changes the segments in place.
    const Domain::PreplotLineSegment sailBefore = data->lines[Domain::SailLines][0].segments[0];
    const Domain::PreplotLineSegment receiverBefore = ReceiverLines()[0].segments[0];
    p.ComputeSPSRunOuts();
    EXPECT_FALSE(p.HasWarnings()) << p.GetWarningText();
    // 10 x 25 / 12.5 = 20 bins back, 5 x 25 / 12.5 = 10 bins on.
    for (const Domain::PreplotLineSegment* before : {&sailBefore, &receiverBefore}) {
        const Domain::PreplotLineSegment& after = before == &sailBefore
                                                      ? data->lines[Domain::SailLines][0].segments[0]
                                                      : ReceiverLines()[0].segments[0];
        EXPECT_EQ(after.J1, 80.0);
        EXPECT_EQ(after.J2, 310.0);
        EXPECT_EQ(after.I1, before->I1);
        // fsp goes down by 10 x inc and lsp up by 5 x inc, the polygon's
        // smallest J still taken off.
        EXPECT_DOUBLE_EQ(after.fsp, 1001.0 + 2.0 * 0.5 * 80.0);
        EXPECT_DOUBLE_EQ(after.lsp, 1001.0 + 2.0 * 0.5 * 310.0);
        // 230 bins of 12.5 m hold 115 intervals, so 116 shot points.
        EXPECT_EQ(after.num_sp, 116);
        EXPECT_NEAR(after.grid_len, 230 * 12.5, 1e-6);
        EXPECT_EQ(after.fspE, after.E1);
    }
}

TEST_F(ReceiverLinesTest, ShotPointNumbersKeepTheSmallestInlineBinOfTheSurvey)
{
    project.shot_points.run_in = 1;
    // Both have to be above 0 for the ends to move, though just the first number is checked here.
    project.shot_points.run_out = 1;
    Domain::PreplotProcessor3D& p = Prepare();
    SetSailLines(2);
    data->binGridExtent.j_min = 40.0;
    // Called without receiver lines: the step has to manage with an empty list of them.
    p.ComputeSPSRunOuts();
    // J1 = 100 - 2 = 98: 1001 + 0.5 x 98 - 0.5 x 40.
    EXPECT_DOUBLE_EQ(data->lines[Domain::SailLines][0].segments[0].fsp, 1030.0);
}

// The whole computation for SPS Pair output: receiver lines over the square,
// and run-outs that the CMP lines follow.
TEST_F(ReceiverLinesTest, SPSPairRunAddsReceiverLinesAndRunOuts)
{
    project.output.file_type = Domain::OutputFileType::SPS_Pair;
    Domain::PreplotProcessor3D& plain = Prepare();
    ASSERT_TRUE(plain.Run()) << plain.GetErrorText();
    // Copied by value, since the second Prepare() below replaces the data these lines belong to.
    const Domain::PreplotLineSegment sail = data->lines[Domain::SailLines][0].segments[0];
    const Domain::PreplotLineSegment cmp = data->lines[Domain::CMPLines][0].segments[0];
    const std::size_t receiverCount = ReceiverLines().size();
    // 10 km across with receiver lines 200 m apart.
    EXPECT_GE(receiverCount, 45u);
    EXPECT_GT(ReceiverLines()[0].segments[0].ellip_len, 9000.0);
    EXPECT_GT(data->receiverLineTotalGridLength, 0.0);

    project.shot_points.run_in = 10;
    project.shot_points.run_out = 5;
    Domain::PreplotProcessor3D& extended = Prepare();
    ASSERT_TRUE(extended.Run()) << extended.GetErrorText();
    // Run-in and run-out lengthen the lines along J and leave the number of receiver lines across
    // the survey alone.
    EXPECT_EQ(ReceiverLines().size(), receiverCount);
    const Domain::PreplotLineSegment& sailAfter = data->lines[Domain::SailLines][0].segments[0];
    const Domain::PreplotLineSegment& cmpAfter = data->lines[Domain::CMPLines][0].segments[0];
    // 10 + 5 intervals of 25 m make 375 m.
    EXPECT_NEAR(sailAfter.grid_len - sail.grid_len, 15 * 25.0, 1e-6);
    EXPECT_NEAR(cmpAfter.grid_len - cmp.grid_len, 15 * 25.0, 1e-6);
}

TEST_F(ReceiverLinesTest, ALoneRunInOrRunOutIsNamedInAWarningAndAddsNothing)
{
    struct Case {
        int fileType, runIn, runOut;
        bool warned;
    };
    // Two rows give SPS output with one of the numbers missing and expect the warning. The other
    // two expect silence: nothing was asked for, or the file type is not SPS.
    const Case cases[] = {{Domain::OutputFileType::SPS_S, 4, 0, true},
                          {Domain::OutputFileType::SPS_Pair, 0, 5, true},
                          {Domain::OutputFileType::SPS_S, 0, 0, false},
                          {Domain::OutputFileType::P1, 4, 0, false}};
    for (const Case& c : cases) {
        project.output.file_type = c.fileType;
        // The project outlives each case, so the numbers of the case before have to be cleared for
        // the plain run.
        project.shot_points.run_in = 0;
        project.shot_points.run_out = 0;
        Domain::PreplotProcessor3D& plain = Prepare();
        ASSERT_TRUE(plain.Run()) << plain.GetErrorText();
        const double length = data->lines[Domain::SailLines][0].segments[0].grid_len;

        project.shot_points.run_in = c.runIn;
        project.shot_points.run_out = c.runOut;
        Domain::PreplotProcessor3D& p = Prepare();
        ASSERT_TRUE(p.Run()) << p.GetErrorText();
        // Compared exactly, as the line has to come out of the same computation unchanged and not
        // merely close to it.
        EXPECT_EQ(data->lines[Domain::SailLines][0].segments[0].grid_len, length);
        if (!c.warned) {
            EXPECT_TRUE(p.GetWarnings().empty()) << p.GetWarningText();
            continue;
        }
        ASSERT_EQ(p.GetWarnings().size(), 1u) << p.GetWarningText();
        EXPECT_EQ(p.GetWarnings()[0], "Run-in SPs " + std::to_string(c.runIn) + " and run-out SPs " +
                                          std::to_string(c.runOut) +
                                          ": the lines are extended only when both are above 0, no shot points added");
    }
}

}  // namespace
