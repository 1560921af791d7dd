// Stepping shot points along a segment ends on the segment's last shot point
// for every increment, and ends at all on numbers a double cannot step, on more
// points than any line has, and on an abort. The writers of a pass, each on a
// thread of its own, are given every line in order with its stepped points, all
// of them before any is ended, and a writer's exception ends the pass.

#include "domain/preplot/output/PreplotFileWriter.h"

#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Domain::LineShotPoints;
using Domain::PreplotFileWriterData;
using Domain::PreplotLine;
using Domain::PreplotLineSegment;
using Domain::ShotPointStepper;

// A north-going segment from fsp to lsp, its shot points interval apart.
PreplotLineSegment SteppedSegment(double fsp, double lsp, double inc, double interval)
{
    // The end northing given here is a placeholder that is replaced below, once the number of
    // steps is known.
    PreplotLineSegment segment = OutputFixture::Segment(fsp, lsp, 1000.0, 2000.0, 1000.0, 2000.0);
    // Rounding takes out the error of dividing decimal fractions. From 1000.4 to 1040.4 by 0.5
    // there are 80 steps, so 81 shot points and an end northing of 2000 + 80 * 25 = 4000.
    const double steps = std::round((lsp - fsp) / inc);
    segment.num_sp = static_cast<int>(steps) + 1;
    segment.N2 = 2000.0 + steps * interval;
    return segment;
}

class ShotPointSteppingTest : public ::testing::Test {
protected:
    // Grid distances and an interval of 25 keep the geometry simple: on a segment going due north
    // each shot point adds 25 to the northing.
    ShotPointSteppingTest()
    {
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.interval = 25.0;
    }
    std::unique_ptr<PreplotFileWriterData> MakeBundle() const
    {
        return std::make_unique<PreplotFileWriterData>(project, "/nonexistent");
    }
    Domain::KorvatelProject project;
};

TEST_F(ShotPointSteppingTest, EveryIncrementStepsEachShotPointBetweenTheEndsOnce)
{
    struct Case {
        double fsp, lsp, inc;
    };
    // 0.5 from 1000.4 once lost 1039.9 (the end test was "last SP - 1").
    const Case cases[] = {{1000.4, 1040.4, 0.5}, {1001, 1061, 3}, {1, 2, 0.1}, {1001, 1010, 1}, {1001, 1081, 2}};
    for (const Case& c : cases) {
        project.shot_points.inc = c.inc;
        auto data = MakeBundle();
        const PreplotLineSegment segment = SteppedSegment(c.fsp, c.lsp, c.inc, 25.0);
        // The second argument is the step count: 1 asks for every shot point, 2 for every other
        // one.
        ShotPointStepper stepper(*data, 1);
        LineShotPoints points;
        ASSERT_TRUE(stepper.StepLine(OutputFixture::Line("1", {segment}), points)) << stepper.GetError();
        // The ends are the writers' own: the stepped points are the rest.
        ASSERT_EQ(points.points.size(), static_cast<std::size_t>(segment.num_sp - 2)) << c.inc;
        for (std::size_t k = 0; k < points.points.size(); ++k) {
            // Index 0 is the first point after the start: 1000.4 + 0.5 = 1000.9, at northing 2025.
            // Comparing with a product and not a running sum shows up any drift.
            EXPECT_NEAR(points.points[k].sp, c.fsp + (k + 1) * c.inc, 1e-9) << c.inc;
            EXPECT_NEAR(points.points[k].n, 2000.0 + (k + 1) * 25.0, 1e-6) << c.inc;
        }
    }
}

TEST_F(ShotPointSteppingTest, ADitherTableHoldsAnOffsetForEverySteppedPoint)
{
    project.shot_points.inc = 0.5;
    project.shot_points.dithering = true;
    project.shot_points.output_interval = 1;
    project.shot_points.dither_range = 5.0;
    project.output.file_type = Domain::OutputFileType::SPS_S;
    auto data = MakeBundle();
    data->sailLines = {OutputFixture::Line("1", {SteppedSegment(1000.4, 1040.4, 0.5, 25.0)})};
    // A number the increment does not move, whatever count the segment claims.
    PreplotLineSegment stuck = SteppedSegment(1e17, 1e17 + 1024, 0.5, 25.0);
    // The claimed count is made huge on purpose: a table sized from it would need gigabytes, so
    // the table must follow the points really stepped.
    stuck.num_sp = INT_MAX;
    data->sailLines.push_back(OutputFixture::Line("2", {stuck}));
    // Both lines have to be in the bundle before Prepare, which builds the dither tables from
    // them.
    data->Prepare();
    ASSERT_TRUE(data->project.IsDitheringApplied());
    const std::vector<double>* offsets = data->FindDitherOffsets(data->sailLines[0].segments[0]);
    ASSERT_NE(offsets, nullptr);
    // The same 79 as the stepped points, 81 less the two ends. A table of another length would not
    // match the points it is meant for.
    EXPECT_EQ(offsets->size(), 79u);
    const std::vector<double>* none = data->FindDitherOffsets(data->sailLines[1].segments[0]);
    // A segment that cannot be stepped still has an entry, only an empty one. A null pointer would
    // mean that no table was found.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
}

TEST_F(ShotPointSteppingTest, NumbersAnIncrementCannotMoveEndWithTheValuesNamed)
{
    struct Case {
        double fsp, lsp, inc;
        std::string named;
    };
    // From 2^53 on, adding 1 gives the number itself.
    const Case cases[] = {{9007199254740992.0, 9007199254741092.0, 1.0, "Shot point number 9007199254740992"},
                          {1e17, 1e17 + 1024, 1.0, "Shot point number 1e+17"},
                          {1000.0, 1010.0, 1e-300, "the increment 1e-300"}};
    for (const Case& c : cases) {
        project.shot_points.inc = c.inc;
        auto data = MakeBundle();
        PreplotLineSegment segment = OutputFixture::Segment(c.fsp, c.lsp, 0.0, 0.0, 0.0, 2500.0);
        ShotPointStepper stepper(*data, 1);
        LineShotPoints points;
        EXPECT_FALSE(stepper.StepLine(OutputFixture::Line("1001", {segment}), points));
        EXPECT_NE(stepper.GetError().find(c.named), std::string::npos) << stepper.GetError();
        EXPECT_NE(stepper.GetError().find("Line 1001: "), std::string::npos) << stepper.GetError();
        EXPECT_TRUE(points.points.empty());
        // The failed segment still gets its place in segmentEnds although it has no points, so the
        // two lists stay consistent.
        ASSERT_EQ(points.segmentEnds.size(), 2u);

        // The writer's own stepping says so once and stops.
        Domain::PreplotFileWriter writer(*data, nullptr);
        double sp = segment.fsp, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
        EXPECT_FALSE(writer.ComputeShotPoint(segment, 1, 0.0, false, sp, distance, e, n, lat, lon));
        // The repeated call fails again, but the error is kept once. A writer that goes on asking
        // does not fill its list with copies.
        EXPECT_FALSE(writer.ComputeShotPoint(segment, 1, 0.0, false, sp, distance, e, n, lat, lon));
        ASSERT_EQ(writer.GetErrors().size(), 1u);
        EXPECT_NE(writer.GetErrors()[0].find(c.named), std::string::npos) << writer.GetErrors()[0];
    }
}

TEST_F(ShotPointSteppingTest, MoreShotPointsThanAnyLineHasAreRefused)
{
    project.shot_points.inc = 1.0;
    // A tiny interval keeps the segment at 3 km while it holds three million steps, so it is the
    // number of points that is refused and not the length.
    project.shot_points.interval = 0.001;
    auto data = MakeBundle();
    const PreplotLineSegment segment = SteppedSegment(0.0, 3000000.0, 1.0, 0.001);
    ShotPointStepper stepper(*data, 1);
    LineShotPoints points;
    EXPECT_FALSE(stepper.StepLine(OutputFixture::Line("7", {segment}), points));
    EXPECT_NE(stepper.GetError().find("more than 1000000 shot points"), std::string::npos) << stepper.GetError();
    // The points stepped before the refusal stay in the list, so a caller has to go by the
    // returned false and not by an empty list.
    EXPECT_EQ(points.points.size(), Domain::MaxShotPointsPerSegment);
}

TEST_F(ShotPointSteppingTest, AnAbortEndsTheSteppingOfALongSegment)
{
    project.shot_points.inc = 1.0;
    auto data = MakeBundle();
    data->abortRequested = true;
    const PreplotLineSegment segment = SteppedSegment(0.0, 500000.0, 1.0, 25.0);
    ShotPointStepper stepper(*data, 1);
    LineShotPoints points;
    EXPECT_FALSE(stepper.StepLine(OutputFixture::Line("7", {segment}), points));
    // False without an error text is how an abort differs from a failure. An abort by the user is
    // not reported as a fault in the line.
    EXPECT_TRUE(stepper.GetError().empty());
    // The abort flag is looked at only every so many steps, so some points may have been stepped
    // although it was set from the start.
    EXPECT_LE(points.points.size(), Domain::StepsPerAbortTest);
}

TEST_F(ShotPointSteppingTest, AnAbortEndsTheSteppingOfALineOfManyShortSegments)
{
    // A curved survey's line: a chord of one interval per segment.
    project.shot_points.inc = 1.0;
    auto data = MakeBundle();
    data->abortRequested = true;
    // A chord from 1000 to 1001 has no shot point between its ends. An abort test counted by
    // stepped points alone would never come up, and the false result shows that segments count
    // too.
    std::vector<PreplotLineSegment> chords;
    for (int k = 0; k < 3 * static_cast<int>(Domain::StepsPerAbortTest); ++k)
        chords.push_back(SteppedSegment(1000.0 + k, 1001.0 + k, 1.0, 25.0));
    ShotPointStepper stepper(*data, 1);
    LineShotPoints points;
    EXPECT_FALSE(stepper.StepLine(OutputFixture::Line("7", chords), points));
    EXPECT_TRUE(stepper.GetError().empty());
    EXPECT_LE(points.points.size(), Domain::StepsPerAbortTest);
}

// A line writer that keeps the lines it was given and ends once.
class KeptLinesWriter : public Domain::PreplotFileWriter, public Domain::LineWriter {
public:
    using PreplotFileWriter::PreplotFileWriter;
    // Both writers of the pass below ask for every shot point, so they share the same stepped
    // points.
    std::vector<int> StepCounts() const override { return {1}; }
    void WriteLine(std::size_t, const PreplotLine& line, Domain::LinePointsByCount&) override
    {
        names.push_back(line.name);
    }
    void EndLines() override { ++ended; }
    std::vector<std::string> names;
    int ended = 0;
};

TEST_F(ShotPointSteppingTest, ALineThatCannotBeSteppedEndsThePassWithOneError)
{
    project.shot_points.inc = 1.0;
    auto data = MakeBundle();
    const std::vector<PreplotLine> lines = {
        OutputFixture::Line("1", {SteppedSegment(1001, 1010, 1.0, 25.0)}),
        OutputFixture::Line("2", {OutputFixture::Segment(1e17, 1e17 + 64, 0.0, 0.0, 0.0, 100.0)}),
        OutputFixture::Line("3", {SteppedSegment(1001, 1010, 1.0, 25.0)})};
    KeptLinesWriter first(*data, nullptr);
    KeptLinesWriter second(*data, nullptr);
    Domain::WriteLinesOnce(*data, lines, {&first, &second});
    EXPECT_EQ(first.names, std::vector<std::string>{"1"});
    EXPECT_EQ(second.names, std::vector<std::string>{"1"});
    // After a line that cannot be stepped the writers are still ended, once each. After a writer's
    // exception they are not, as the last test shows.
    EXPECT_EQ(first.ended, 1);
    EXPECT_EQ(second.ended, 1);
    // The error goes to the first writer alone, so the user sees it once however many files are
    // written.
    ASSERT_EQ(first.GetErrors().size(), 1u);
    EXPECT_NE(first.GetErrors()[0].find("Line 2: Shot point number 1e+17"), std::string::npos);
    EXPECT_TRUE(second.GetErrors().empty());
}

// A line writer that keeps what it was given: each line's name and stepped
// shot point numbers, the thread it wrote on, and whether any writer of the
// pass had been ended before a line reached it.
class RecordingWriter : public Domain::PreplotFileWriter, public Domain::LineWriter {
public:
    RecordingWriter(const PreplotFileWriterData& data, std::atomic<int>& endedWriters, int count, int throwAt = -1)
        : PreplotFileWriter(data, nullptr), endedWriters(endedWriters), count(count), throwAt(throwAt)
    {
    }
    std::vector<int> StepCounts() const override { return {count}; }
    void WriteLine(std::size_t index, const PreplotLine& line, Domain::LinePointsByCount& points) override
    {
        // The index is cast so that the default of -1 matches no line. The throw comes before
        // anything is recorded, so names holds only the lines before it.
        if (static_cast<int>(index) == throwAt)
            throw std::runtime_error("writer failed");
        // Once set, this stays set. The counter is shared by all writers of the pass, so one that
        // was ended early by another thread is noticed here.
        lateLine = lateLine || endedWriters > 0;
        thread = std::this_thread::get_id();
        names.push_back(line.name);
        std::vector<double> numbers;
        // The result of Find is used without a check, as the pass has stepped each count that
        // StepCounts asked for.
        for (const Domain::SteppedShotPoint& point : points.Find(count)->points)
            numbers.push_back(point.sp);
        shotPoints.push_back(numbers);
    }
    void EndLines() override
    {
        // The shared counter is atomic because writers end on different threads. The plain one
        // beside it belongs to this writer only.
        ++endedWriters;
        ++ended;
    }
    // Held by reference, so the counter has to be declared before the writers and outlive them.
    std::atomic<int>& endedWriters;
    int count;
    int throwAt;
    bool lateLine = false;
    int ended = 0;
    std::thread::id thread;
    std::vector<std::string> names;
    std::vector<std::vector<double>> shotPoints;
};

TEST_F(ShotPointSteppingTest, WritersOfAPassGetEveryLineInOrderOnThreadsOfTheirOwnBeforeAnyIsEnded)
{
    project.shot_points.inc = 1.0;
    auto data = MakeBundle();
    std::vector<PreplotLine> lines;
    std::vector<std::string> names;
    // More lines than are stepped ahead of the writers.
    for (int k = 0; k < 40; ++k) {
        names.push_back(std::to_string(k));
        lines.push_back(OutputFixture::Line(names.back(), {SteppedSegment(1001 + k, 1011 + 2 * k, 1.0, 25.0)}));
    }
    std::atomic<int> ended{0};
    // Two writers ask for count 1 and one for count 2, so the pass serves both a shared and a
    // separate set of points.
    RecordingWriter everyPoint(*data, ended, 1), everyOther(*data, ended, 2), alsoEveryPoint(*data, ended, 1);
    const std::size_t stepped = Domain::WriteLinesOnce(*data, lines, {&everyPoint, &everyOther, &alsoEveryPoint});
    std::size_t expected = 0;
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        // The points between the ends of 1001 + k .. 1011 + 2k, every one and every other.
        std::vector<double> every, other;
        for (int sp = 1002 + k; sp < 1011 + 2 * k; ++sp)
            every.push_back(sp);
        for (int sp = 1003 + k; sp < 1011 + 2 * k; sp += 2)
            other.push_back(sp);
        EXPECT_EQ(everyPoint.shotPoints[k], every);
        EXPECT_EQ(alsoEveryPoint.shotPoints[k], every);
        EXPECT_EQ(everyOther.shotPoints[k], other);
        expected += every.size() + other.size();
    }
    EXPECT_EQ(stepped, expected);
    for (const RecordingWriter* writer : {&everyPoint, &everyOther, &alsoEveryPoint}) {
        EXPECT_EQ(writer->names, names);
        EXPECT_EQ(writer->ended, 1);
        EXPECT_FALSE(writer->lateLine);
        EXPECT_NE(writer->thread, std::this_thread::get_id());
    }
    EXPECT_NE(everyPoint.thread, everyOther.thread);
    EXPECT_NE(everyPoint.thread, alsoEveryPoint.thread);

    // Written in turn, on the calling thread: the same lines and points.
    data->writersInTurn = true;
    // A new counter, because the first pass left the other one at 3 and each line would be marked
    // as late.
    std::atomic<int> endedInTurn{0};
    RecordingWriter inTurn(*data, endedInTurn, 1), otherInTurn(*data, endedInTurn, 2);
    // The total equals that of the three writers above, since leaving out the second one with
    // count 1 saves no stepping.
    EXPECT_EQ(Domain::WriteLinesOnce(*data, lines, {&inTurn, &otherInTurn}), expected);
    EXPECT_EQ(inTurn.thread, std::this_thread::get_id());
    EXPECT_EQ(inTurn.shotPoints, everyPoint.shotPoints);
    EXPECT_EQ(otherInTurn.shotPoints, everyOther.shotPoints);
}

TEST_F(ShotPointSteppingTest, AWritersExceptionEndsThePassWithoutEndingAWriterAndIsThrownOn)
{
    project.shot_points.inc = 1.0;
    auto data = MakeBundle();
    std::vector<PreplotLine> lines;
    for (int k = 0; k < 30; ++k)
        lines.push_back(OutputFixture::Line(std::to_string(k), {SteppedSegment(1001, 1010, 1.0, 25.0)}));
    std::atomic<int> ended{0};
    // The second writer throws at index 5, the sixth line, while the first has no fault of its
    // own.
    RecordingWriter first(*data, ended, 1), failing(*data, ended, 1, 5);
    EXPECT_THROW(Domain::WriteLinesOnce(*data, lines, {&first, &failing}), std::runtime_error);
    // Ending a writer would complete its output, which must not happen after a failed pass, even
    // for the writer that did nothing wrong.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(failing.names.size(), 5u);
}

}  // namespace
