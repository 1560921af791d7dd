/*
 * Checks how the base preplot writer steps along a line, dithers positions, offsets points to a
 * source, builds labels and logs, without writing a file. The usual path is to adjust a small
 * project, wrap it in a data bundle, construct a writer on the bundle and compare its results with
 * positions worked out by hand. The writer keeps state between calls, namely the reported errors
 * and the random seed, so a check that must start fresh builds another writer. The ellipsoid test
 * takes its expected values from a reference projection instead and is skipped when that cannot be
 * opened.
 */
#include "domain/preplot/output/PreplotFileWriter.h"

#include "app/AppTypes.h"
#include "app/Logger.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Domain::PreplotFileWriter;
using Domain::PreplotFileWriterData;
using Domain::PreplotLineSegment;
using OutputFixture::Segment;

struct Step {
    bool produced;
    double sp;
};

// Gives its tests a 3D project in grid distance mode whose shot points count up from 1000 by 1, 25
// m apart. The tests change project first and call Bundle afterwards, so that the bundle is built
// from the changed settings.
class WriterBaseTest : public ::testing::Test {
protected:
    WriterBaseTest()
    {
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.first_num = 1000.0;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 25.0;
    }

    // The caller owns the bundle and keeps it in a local declared before the writer, which makes
    // it outlive the writer built on it.
    std::unique_ptr<PreplotFileWriterData> Bundle() const
    {
        return std::make_unique<PreplotFileWriterData>(project, "/nonexistent");
    }

    // Every step of one segment until ComputeShotPoint says no more.
    static std::vector<double> StepAll(PreplotFileWriter& writer, const PreplotLineSegment& segment, bool reversed)
    {
        // ComputeShotPoint takes sp as the current position and overwrites it with the next one,
        // so the loop starts at fsp and collects what follows. The size test runs after the call:
        // a writer that never stops ends the loop on its 101st success, with 100 values kept.
        std::vector<double> sps;
        double sp = segment.fsp, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
        while (writer.ComputeShotPoint(segment, 1, segment.grid_az, reversed, sp, distance, e, n, lat, lon) &&
               sps.size() < 100)
            sps.push_back(sp);
        return sps;
    }

    Domain::KorvatelProject project;
};

// The segment is 225 m long, which is nine intervals of 25 m from 1001 to 1010. A step moves
// before it reports, so the first result is 1002, and the last shot point itself is not produced.
TEST_F(WriterBaseTest, StepsToTheLastShotPointButOneThenStops)
{
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    const PreplotLineSegment segment = Segment(1001, 1010, 1000.0, 2000.0, 1000.0, 2225.0);
    EXPECT_EQ(StepAll(writer, segment, false), (std::vector<double>{1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}));
    EXPECT_FALSE(writer.HasErrors());
}

// A count of 2 moves two increments in one call: 1001 + 2 x 1 = 1003 and 2 x 25 = 50 m. With an
// azimuth of a quarter turn from north the whole distance goes into the easting, 1000 + 50 = 1050.
TEST_F(WriterBaseTest, PlacesGridPointsAlongTheSegmentAzimuth)
{
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    PreplotLineSegment segment = Segment(1001, 1010, 1000.0, 2000.0, 1225.0, 2000.0);
    segment.grid_az = App::Pi / 2.0;
    double sp = 1001, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
    ASSERT_TRUE(writer.ComputeShotPoint(segment, 2, segment.grid_az, false, sp, distance, e, n, lat, lon));
    EXPECT_DOUBLE_EQ(sp, 1003);
    EXPECT_DOUBLE_EQ(distance, 50.0);
    EXPECT_NEAR(e, 1050.0, 1e-9);
    EXPECT_NEAR(n, 2000.0, 1e-9);
}

// The increment stays +1, yet the shot points must fall from 1010 towards 1005. As in the forward
// case both ends are left out, which leaves 1009 to 1006.
TEST_F(WriterBaseTest, AReversedLineOfA4DBaseSurveyStepsDownward)
{
    project.general.is_4d_base = true;
    auto data = Bundle();
    // A precondition: if the project did not count as a 4D base survey, the stepping below would
    // test another case.
    ASSERT_TRUE(data->project.Is4DBaseSurvey());
    PreplotFileWriter writer(*data, nullptr);
    const PreplotLineSegment segment = Segment(1010, 1005, 0.0, 0.0, 0.0, 125.0);
    EXPECT_EQ(StepAll(writer, segment, true), (std::vector<double>{1009, 1008, 1007, 1006}));
}

TEST_F(WriterBaseTest, RefusesAZeroIncrementOrCountInsteadOfLoopingForever)
{
    project.shot_points.inc = 0.0;
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    const PreplotLineSegment segment = Segment(1001, 1010, 0.0, 0.0, 0.0, 225.0);
    EXPECT_TRUE(StepAll(writer, segment, false).empty());
    // The second run meets the same zero increment, yet the writer must hold one error and not
    // two, so a long line cannot fill the list with repeats.
    EXPECT_TRUE(StepAll(writer, segment, false).empty());
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_NE(writer.GetErrors()[0].find("increment is 0"), std::string::npos);

    // The table dither neither divides by the zero increment nor moves the point.
    project.vessel.sources = {{1, -25.0, 0.0}, {2, 25.0, 0.0}};
    auto withSources = Bundle();
    PreplotFileWriter tableWriter(*withSources, nullptr);
    // No source has the id 7, so finding it unchanged proves that the call assigned no source.
    int sourceId = 7;
    double e = 10.0, n = 20.0;
    tableWriter.ApplyTableDither(1003, sourceId, App::Pi / 2.0, e, n);
    EXPECT_EQ(sourceId, 7);
    EXPECT_EQ(e, 10.0);
    EXPECT_EQ(n, 20.0);
    EXPECT_TRUE(tableWriter.HasErrors());

    // The default output interval is 0: a count below 1 gives nothing at once.
    project.shot_points.inc = 1.0;
    auto normal = Bundle();
    PreplotFileWriter countWriter(*normal, nullptr);
    double sp = 1001, distance = 0.0, lat = 0.0, lon = 0.0;
    // Zero and negative counts are refused without touching sp and, unlike a zero increment,
    // without recording an error.
    EXPECT_FALSE(countWriter.ComputeShotPoint(segment, 0, 0.0, false, sp, distance, e, n, lat, lon));
    EXPECT_FALSE(countWriter.ComputeShotPoint(segment, -3, 0.0, false, sp, distance, e, n, lat, lon));
    EXPECT_EQ(sp, 1001);
    EXPECT_FALSE(countWriter.HasErrors());
}

// The source follows from the number of increments since shot point 1000, wrapped over the three
// sources. 1003 is 3 steps on and returns to source 1. The wrap must also hold below the first
// number: 999 is -1 step and gives source 3, and 997 is -3 steps and gives source 1.
TEST_F(WriterBaseTest, TableDitherTakesTheSourceThatFiresAtTheShotPoint)
{
    project.vessel.sources = {{1, -25.0, 0.0}, {2, 0.0, 0.0}, {3, 25.0, 0.0}};
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    const std::vector<std::pair<double, int>> cases = {{1000, 1}, {1001, 2}, {1002, 3}, {1003, 1}, {999, 3}, {997, 1}};
    for (const auto& [sp, expectedId] : cases) {
        int sourceId = 0;
        double e = 0.0, n = 0.0;
        writer.ApplyTableDither(sp, sourceId, App::Pi / 2.0, e, n);
        EXPECT_EQ(sourceId, expectedId) << "SP " << sp;
        // The ids run 1 to 3 in list order, so id - 1 is the index. At this azimuth a source's X
        // offset lands wholly in the easting.
        EXPECT_NEAR(e, data->project.vessel.sources[expectedId - 1].X, 1e-9) << "SP " << sp;
        EXPECT_NEAR(n, 0.0, 1e-9);
    }
}

// Without the flag the coordinates pass through and sourceId keeps its 0. With it the only source,
// id 4, is chosen and its 12.5 m is added along azimuth 0, so the northing becomes 6 + 12.5 =
// 18.5.
TEST_F(WriterBaseTest, MakePreplotPointAppliesTheSourceOffsetOnlyWhenAsked)
{
    project.vessel.sources = {{4, 12.5, 0.0}};
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    int sourceId = 0;
    const Domain::PreplotPoint plain = writer.MakePreplotPoint(false, 0.0, 0.0, 1000, 5.0, 6.0, 0.1, 0.2, sourceId);
    EXPECT_EQ(sourceId, 0);
    EXPECT_EQ(plain.e, 5.0);
    EXPECT_EQ(plain.lat, 0.1);
    EXPECT_TRUE(plain.label.empty());
    const Domain::PreplotPoint shifted = writer.MakePreplotPoint(true, 0.0, 0.0, 1000, 5.0, 6.0, 0.1, 0.2, sourceId);
    EXPECT_EQ(sourceId, 4);
    EXPECT_NEAR(shifted.n, 18.5, 1e-9);
    EXPECT_EQ(shifted.sp, 1000);
}

// Pins the exact draws, because the dithered positions in files depend on them. A change to the
// generator or to the order of draws would move points that were output before.
TEST_F(WriterBaseTest, RandomDitherRepeatsItsDrawsAfterEveryWriterConstruction)
{
    Domain::DitherRandom random;
    EXPECT_EQ(random.Draw(1001), 31u);
    random.seed = 31;
    EXPECT_EQ(random.Draw(100), 97u);

    project.shot_points.dither_range = 10.0;
    auto data = Bundle();
    double firstE = 0.0, firstN = 0.0;
    {
        PreplotFileWriter writer(*data, nullptr);
        // The bundle is shared and the writer is new, so the first dither comes from the start of
        // the sequence. Azimuth 0 puts all of it in the northing.
        writer.ApplyRandomDither(1001, 0.0, firstE, firstN);
        EXPECT_EQ(writer.ditherRandom.seed, 4178050204u);  // the draw of 97 after the seed 31
    }
    EXPECT_NEAR(firstN, 9.4, 1e-12);  // 0.94 x dither_range, along the azimuth
    EXPECT_NEAR(firstE, 0.0, 1e-12);

    // A second writer and a sequence of points: the same positions again.
    std::vector<double> runs[2];
    for (auto& run : runs) {
        // A new writer in each run restarts the sequence; reusing one would carry its seed over
        // into the second run.
        PreplotFileWriter writer(*data, nullptr);
        for (double sp = 1001; sp <= 1020; ++sp) {
            double e = 0.0, n = 0.0;
            writer.ApplyRandomDither(sp, App::Pi / 2.0, e, n);
            // The bounds are not symmetric. They agree with draws of 0 to 99 scaled as (draw - 50)
            // / 50 x 10, which gives -10 for 0, 9.4 for 97 and 9.8 for 99.
            EXPECT_GE(e, -10.0);
            EXPECT_LE(e, 9.8);
            run.push_back(e);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(WriterBaseTest, ComputeShotPointDithersWhenTheProjectAsksForIt)
{
    project.shot_points.dithering = true;
    project.shot_points.output_interval = 1;
    project.shot_points.record_type = Domain::OutputRecordType::Source;
    project.shot_points.dither_range = 10.0;
    project.output.file_type = Domain::OutputFileType::P1;
    auto data = Bundle();
    // Guards the set-up: dithering has to count as applied for these settings, or the expected
    // northing below would be the plain 25.
    ASSERT_TRUE(data->project.IsDitheringApplied());
    PreplotFileWriter writer(*data, nullptr);
    const PreplotLineSegment segment = Segment(1000, 1010, 0.0, 0.0, 0.0, 250.0);
    double sp = 1000, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
    ASSERT_TRUE(writer.ComputeShotPoint(segment, 1, 0.0, false, sp, distance, e, n, lat, lon));
    EXPECT_NEAR(n, 25.0 + 9.4, 1e-9);
}

// Ordinary labels are cut to 12 characters and shorter ones are not padded. The affix on a line
// name depends on its position setting, on the first flag and on the survey type: a spiral survey
// gets none even when it is asked for.
TEST_F(WriterBaseTest, LabelsAndLineNames)
{
    project.line_name.name = "AB";
    project.line_name.pos = Domain::LineNamePosition::Prefix;
    auto data = Bundle();
    PreplotFileWriter writer(*data, nullptr);
    EXPECT_EQ(writer.FormatPointLabel("ABCDEFGHIJKLMNOP", 1.0, 2.0), "ABCDEFGHIJKL");
    EXPECT_EQ(writer.FormatPointLabel("L100", 1.0, 2.0), "L100");
    EXPECT_EQ(writer.MakeLineName("1001", true, true), "AB1001");
    EXPECT_EQ(writer.MakeLineName("1001", false, true), "1001");

    project.line_name.pos = Domain::LineNamePosition::Suffix;
    auto suffix = Bundle();
    EXPECT_EQ(PreplotFileWriter(*suffix, nullptr).MakeLineName("1001", true, true), "1001AB");

    project.general.survey_type = Domain::SurveyType::Spiral;
    auto curved = Bundle();
    EXPECT_EQ(PreplotFileWriter(*curved, nullptr).MakeLineName("1001", true, true), "1001");

    project.general.survey_type = Domain::SurveyType::OBN;
    project.bin_grid.iaxis_inline = true;
    auto obn = Bundle();
    PreplotFileWriter obnWriter(*obn, nullptr);
    // For OBN the text is ignored and the label is a number, here the second one, right aligned in
    // 7 characters with two decimals. 1234.567 fills the width exactly as 1234.57.
    EXPECT_EQ(obnWriter.FormatPointLabel("ignored", 3.5, 12.25), "  12.25");
    EXPECT_EQ(obnWriter.FormatPointLabel("ignored", 3.5, 1234.567), "1234.57");
}

TEST_F(WriterBaseTest, LogsTheWritingLineAndNamesTheProgram)
{
    class Capture : public LogStream {
    public:
        explicit Capture(std::vector<std::string>& lines) : lines_(lines) {}
        void WriteLine(const std::string& line) override { lines_.push_back(line); }
        void Clear() override {}
        void ReplaceLastLine(const std::string&, int, int, bool) override {}

    private:
        std::vector<std::string>& lines_;
    };
    // Declared before the logger, so the vector that the capture stream refers to is destroyed
    // after it.
    std::vector<std::string> lines;
    Logger logger(false);
    logger.AddStream(new Capture(lines));
    auto data = Bundle();
    PreplotFileWriter writer(*data, &logger);
    writer.outputPath = "/out/survey.p190";
    writer.LogWriting("sail line P190 file");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Writing sail line P190 file: /out/survey.p190"), std::string::npos);
    // A search limited to position 0 that returns 0 means the text starts with this prefix; the
    // version that follows is left open.
    EXPECT_EQ(writer.GetGeneratedByText().rfind("Generated by Vorn Ltd. - Korvatel version ", 0), 0u);

    PreplotFileWriter silent(*data, nullptr);
    silent.LogWriting("P111 file");  // no logger: nothing happens
}

// Stands outside the fixture because it needs real geodetic definitions. It is skipped, not
// failed, where those cannot be opened.
TEST(WriterBaseEllipsoidTest, StepsAlongTheEllipsoidAndProjectsThePoint)
{
    OutputFixture::ReferenceGeodetics geodetics;
    std::string reason;
    if (!geodetics.Open(32631, reason))
        GTEST_SKIP() << reason;
    Domain::KorvatelProject project;
    project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    project.shot_points.inc = 1.0;
    project.shot_points.interval = 25.0;
    PreplotFileWriterData data(project, "/nonexistent");
    // The bundle gets a plain pointer while geodetics keeps the ownership, so geodetics has to
    // outlive data, as the order of declaration ensures.
    data.epsg = geodetics.epsg.get();

    PreplotLineSegment segment = Segment(1000, 1100, 500000.0, 5600000.0, 500000.0, 5602500.0);
    const auto* projection = geodetics.epsg->GetProjection();
    // Ellipsoid stepping starts from the geographic position of the segment's first point, so it
    // must be filled in before the step.
    ASSERT_TRUE(projection->GridToGeog(segment.E1, segment.N1, segment.lat1, segment.lon1));
    // Differs from the azimuth of 0.0 passed to the call, so the result shows that the segment's
    // forward azimuth is the one followed.
    segment.for_az = 0.3;
    PreplotFileWriter writer(data, nullptr);
    double sp = 1000, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
    ASSERT_TRUE(writer.ComputeShotPoint(segment, 4, 0.0, false, sp, distance, e, n, lat, lon));

    double expectedLat = 0.0, expectedLon = 0.0, back = 0.0, expectedE = 0.0, expectedN = 0.0;
    // Repeats the step independently: 4 points x 25 m = 100 m by the direct geodetic solution,
    // then projected to the map.
    ASSERT_TRUE(Domain::EPSG::GeodeticDirect(geodetics.epsg->GetBaseGeographicCRS(), segment.lat1, segment.lon1,
                                             100.0, 0.3, expectedLat, expectedLon, back));
    ASSERT_TRUE(projection->GeogToGrid(expectedLat, expectedLon, expectedE, expectedN));
    EXPECT_DOUBLE_EQ(lat, expectedLat);
    EXPECT_DOUBLE_EQ(lon, expectedLon);
    EXPECT_DOUBLE_EQ(e, expectedE);
    EXPECT_DOUBLE_EQ(n, expectedN);
    // 100 m along an azimuth of 0.3 rad, within the scale of the projection.
    EXPECT_NEAR(std::hypot(e - segment.E1, n - segment.N1), 100.0, 0.1);
}

}  // namespace

namespace {

// Random dither must belong to the shot point and not to the visit. A file with every third point
// would otherwise place its sources differently from a file with all of them.
TEST_F(WriterBaseTest, EveryWriterDithersABundleShotPointAlikeWhicheverPointsItVisits)
{
    project.shot_points.dithering = true;
    project.shot_points.output_interval = 1;
    project.shot_points.record_type = Domain::OutputRecordType::Source;
    project.shot_points.dither_range = 10.0;
    project.output.file_type = Domain::OutputFileType::P1;
    auto data = Bundle();
    for (int q = 0; q < 3; ++q) {
        Domain::PreplotLine line;
        line.segments = {Segment(1000, 1010, 100.0 * q, 0.0, 100.0 * q, 250.0),
                         Segment(1011, 1020, 100.0 * q, 275.0, 100.0 * q, 500.0)};
        data->sailLines.push_back(line);
    }
    // Called once the lines are in place and before the first writer is built.
    data->Prepare();
    // Northings by shot point, stepping every count points through every segment.
    auto walk = [&](int count) {
        PreplotFileWriter writer(*data, nullptr);
        std::vector<std::vector<std::pair<double, double>>> northings;
        for (const Domain::PreplotLine& line : data->sailLines) {
            for (const PreplotLineSegment& segment : line.segments) {
                // Each segment gets an entry even if it yields no point, so index k means the same
                // segment in both walks. The reference is used only until the next entry is added,
                // which could move the storage.
                auto& points = northings.emplace_back();
                double sp = segment.fsp, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
                while (writer.ComputeShotPoint(segment, count, 0.0, false, sp, distance, e, n, lat, lon))
                    points.emplace_back(sp, n);
            }
        }
        return northings;
    };
    // On a segment from 1000 to 1010 this visits 1001 to 1009, while the walk by three visits
    // 1003, 1006 and 1009.
    const auto everyPoint = walk(1);
    const auto everyThird = walk(3);
    ASSERT_EQ(everyPoint.size(), everyThird.size());
    bool dithered = false;
    for (std::size_t k = 0; k < everyPoint.size(); ++k) {
        for (const auto& [sp, n] : everyThird[k]) {
            const auto same = std::find_if(everyPoint[k].begin(), everyPoint[k].end(),
                                           [sp = sp](const auto& point) { return point.first == sp; });
            ASSERT_NE(same, everyPoint[k].end()) << sp;
            EXPECT_EQ(same->second, n) << sp;
        }
        // There are two segments to a line, so k = 3 is the second segment of the second line.
        const PreplotLineSegment& segment = data->sailLines[k / 2].segments[k % 2];
        for (const auto& [sp, n] : everyPoint[k])
            dithered = dithered || std::fabs(n - (segment.N1 + (sp - segment.fsp) * 25.0)) > 1e-9;
    }
    // Without this, two walks that both left dithering out would agree and the test would still
    // pass.
    EXPECT_TRUE(dithered);
    // The first file's sequence: drawn in the order every point is visited, from seed 1.
    PreplotFileWriter chained(*data, nullptr);
    double e = 0.0, n = 0.0;
    // Starting from 0, n is the dither alone. It must equal the northing of 1001 less its 25 m
    // along the line.
    chained.ApplyRandomDither(1001, 0.0, e, n);
    EXPECT_NEAR(everyPoint[0][0].second - 25.0, n, 1e-9);
}

}  // namespace
