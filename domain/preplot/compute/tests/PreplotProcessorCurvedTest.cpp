/*
 * Checks how circle, coil and spiral surveys are laid out as one sail line of short chords, each
 * joining two neighbouring shot points. A test edits the fixture's project and then runs it, which
 * builds new preplot data and a new processor from the project as it stands. The results are read
 * back from that data: the segments, and the radius, which the run may have changed from the one
 * asked for. Layouts that cannot be built are checked by their error text, and the factory by the
 * type of processor it returns.
 */
#include "app/Logger.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor.h"
#include "domain/preplot/compute/PreplotProcessor2D.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/PreplotProcessorCurved.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Domain::PreplotLineSegment;

constexpr double E0 = 500000.0;
constexpr double N0 = 5600000.0;

// A curved survey in UTM 31N centred on (E0, N0): shot points every 25 m from 1001.
class CurvedProcessorTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or fatal failure in the two calls above only returns from those calls, so it has
        // to be tested here before the project is filled in.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.general.survey_type = Domain::SurveyType::Circle;
        project.geometry.spiral_E0 = E0;
        project.geometry.spiral_N0 = N0;
        project.geometry.spiral_max_radius = 1000.0;
        project.line_name.name = "Ring";
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        logger.AddStream(new ProcessingFixture::KeptLogLines(logLines));
    }

    // Settings must be changed before this call, because the data is built from the project here.
    // The returned reference lasts until the next call, which replaces the processor.
    Domain::PreplotProcessor& Prepare()
    {
        data = ProcessingFixture::PrepareData(project, folder.string());
        processor = Domain::CreatePreplotProcessor(*data, &logger);
        EXPECT_NE(dynamic_cast<Domain::PreplotProcessorCurved*>(processor.get()), nullptr);
        return *processor;
    }
    // Clearing the kept lines first makes Logged() answer for this run alone. Errors count as test
    // failures here, so a test that expects a refusal calls Prepare() and runs the processor
    // itself.
    bool Run()
    {
        logLines.clear();
        const bool result = Prepare().Run();
        EXPECT_FALSE(processor->HasErrors()) << processor->GetErrorText();
        return result;
    }
    // Valid only after a run, and the reference points into data, so the next run invalidates it.
    const std::vector<PreplotLineSegment>& Segments()
    {
        EXPECT_EQ(data->lines[Domain::SailLines].size(), 1u);
        return data->lines[Domain::SailLines].at(0).segments;
    }
    // Matches a whole logged line, not a part of one.
    bool Logged(const std::string& text) const
    {
        return std::find(logLines.begin(), logLines.end(), text) != logLines.end();
    }

    // Declared before logger and so destroyed after it: the stream added in SetUp has its target
    // for as long as the logger exists.
    std::vector<std::string> logLines;
    Logger logger{false};
    std::unique_ptr<Domain::PreplotData> data;
    std::unique_ptr<Domain::PreplotProcessor> processor;
};

TEST_F(CurvedProcessorTest, CircleRadiusGivesAWholeNumberOfIntervals)
{
    if (IsSkipped())
        return;
    struct Case {
        double radius;
        double adjusted;
        int intervals;
    };
    // The radius whose circumference is exactly one 25 m interval, about 3.979 m. A radius divided
    // by it gives the intervals round the circle: 1000 / 3.979 = 251.327, and 251 of them give
    // back 998.697.
    const double perInterval = 25.0 / (2 * M_PI);
    const Case cases[] = {
        {1000.0, 998.697, 251},                          // 251.327 intervals: rounded down
        {250.5 * perInterval, 251 * perInterval, 251},  // half an interval rounds up
        {240 * perInterval, 240 * perInterval, 240},    // already whole: kept, nothing logged
    };
    for (const Case& c : cases) {
        project.geometry.spiral_max_radius = c.radius;
        ASSERT_TRUE(Run()) << c.radius;
        const double radius = data->project.geometry.spiral_max_radius;
        EXPECT_NEAR(radius, c.adjusted, 0.0005) << c.radius;
        // The exact comparison of doubles works because the unchanged case computes both values
        // with the same expression.
        EXPECT_EQ(Logged("Radius adjusted for SP interval"), c.radius != c.adjusted) << c.radius;
        // One chord fewer than SP positions: the start is not repeated.
        const std::vector<PreplotLineSegment>& segments = Segments();
        // With 251 intervals there are 251 positions, 1001 to 1251, and so 250 chords. The check
        // is fatal because back() and front() below need a segment.
        ASSERT_EQ(segments.size(), static_cast<std::size_t>(c.intervals - 1)) << c.radius;
        EXPECT_EQ(data->lines[Domain::SailLines][0].name, "Ring");
        EXPECT_EQ(data->lines[Domain::SailLines][0].num, 0);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const PreplotLineSegment& s = segments[k];
            EXPECT_NEAR(std::hypot(s.E2 - E0, s.N2 - N0), radius, 1e-6);
            EXPECT_EQ(s.fsp, 1001 + static_cast<double>(k));
            EXPECT_EQ(s.lsp, s.fsp + 1);
            EXPECT_EQ(s.num_sp, 2);
            EXPECT_EQ(s.fspE, s.E1);
            EXPECT_GT(s.ellip_len, 0.0);
            // Exact equality, without a tolerance: a chord must start at the very easting where
            // the one before it ended.
            if (k > 0)
                EXPECT_EQ(s.E1, segments[k - 1].E2);
        }
        // The gap left open is itself one chord, spanning an angle of 2 pi / n. For 251 intervals
        // it is about 24.9993 m, slightly under the 25 m measured along the arc.
        EXPECT_NEAR(std::hypot(segments.back().E2 - segments.front().E1, segments.back().N2 - segments.front().N1),
                    2 * radius * std::sin(M_PI / c.intervals), 1e-6);
    }
}

TEST_F(CurvedProcessorTest, CircleStartsInItsDirectionAndTurnsTheWayAsked)
{
    if (IsSkipped())
        return;
    project.geometry.spiral_azimuth = 90.0;
    for (const bool anticlockwise : {false, true}) {
        project.geometry.spiral_dir = anticlockwise;
        ASSERT_TRUE(Run());
        const PreplotLineSegment& first = Segments().at(0);
        // Read from the run's data, since the start lies on the adjusted circle and not on the
        // 1000 m one in the project.
        const double radius = data->project.geometry.spiral_max_radius;
        EXPECT_NEAR(first.E1, E0 + radius, 1e-6);
        EXPECT_NEAR(first.N1, N0, 1e-6);
        // Clockwise from east is towards the south.
        if (anticlockwise)
            EXPECT_GT(first.N2, N0);
        else
            EXPECT_LT(first.N2, N0);
    }
}

TEST_F(CurvedProcessorTest, CoilTurnsAboutCentresSteppingTowardsItsEnd)
{
    if (IsSkipped())
        return;
    project.general.survey_type = Domain::SurveyType::Coil;
    project.geometry.spiral_max_radius = 200.0;
    project.geometry.spiral_E1 = E0;
    project.geometry.spiral_N1 = N0 + 1000.0;
    project.geometry.spiral_coil_spacing = 300.0;
    ASSERT_TRUE(Run());
    // 200 m holds 50.265 intervals, so the run rounds to 50 and the radius becomes about 198.944
    // m.
    const double radius = data->project.geometry.spiral_max_radius;
    const std::vector<PreplotLineSegment>& segments = Segments();
    // Heading north and turning clockwise, the coil starts west of its first centre.
    EXPECT_NEAR(segments.at(0).E1, E0 - radius, 1e-6);
    EXPECT_NEAR(segments.at(0).N1, N0, 1e-6);
    std::set<int> centres;
    for (const PreplotLineSegment& s : segments) {
        int found = -1;
        // Centres 0, 300, 600 and 900 m north are tried. The last is not expected, but trying it
        // lets an extra turn there show up in the set compared below.
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(std::hypot(s.E2 - E0, s.N2 - (N0 + 300.0 * c)) - radius) < 1e-6)
                found = c;
        }
        ASSERT_GE(found, 0) << s.E2 << " " << s.N2;
        centres.insert(found);
    }
    EXPECT_EQ(centres, (std::set<int>{0, 1, 2}));
    // Three turns of 50 intervals, each without its closing chord.
    EXPECT_EQ(segments.size(), 3u * 49);
}

TEST_F(CurvedProcessorTest, SpiralEndsWithTheFirstChordBelowItsEndRadius)
{
    if (IsSkipped())
        return;
    project.general.survey_type = Domain::SurveyType::Spiral;
    project.geometry.spiral_max_radius = 1000.0;
    project.geometry.spiral_spacing = 200.0;
    project.geometry.spiral_min_radius = 300.0;
    ASSERT_TRUE(Run());
    // The radius is the spiral's own: not adjusted.
    EXPECT_EQ(data->project.geometry.spiral_max_radius, 1000.0);
    EXPECT_FALSE(Logged("Radius adjusted for SP interval"));
    const std::vector<PreplotLineSegment>& segments = Segments();
    ASSERT_GT(segments.size(), 100u);
    // Starting from the maximum radius requires even the first chord to end inside it.
    double previous = 1000.0;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const double r = std::hypot(segments[k].E2 - E0, segments[k].N2 - N0);
        EXPECT_LT(r, previous) << k;
        // Only the last chord may end below 300 m; an end at exactly 300 m does not stop the
        // spiral.
        if (k + 1 < segments.size()) {
            EXPECT_GE(r, 300.0) << k;
            EXPECT_EQ(segments[k + 1].fsp, segments[k].lsp);
        } else {
            EXPECT_LT(r, 300.0);
        }
        previous = r;
    }
}

TEST_F(CurvedProcessorTest, RefusesLayoutsThatCannotEndWithTheReason)
{
    if (IsSkipped())
        return;
    struct Case {
        int type;
        double spacing;
        double radius;
        double interval;
        std::string error;
    };
    // In the last case the narrowing matters: a circle of radius 20 m is 125.7 m round, but a turn
    // closing evenly from 20 to 10 m averages 15 m, about 94.2 m, which is under the 100 m
    // interval.
    const Case cases[] = {
        {Domain::SurveyType::Coil, 0.0, 200.0, 25.0, "Coil spacing must be a positive number"},
        {Domain::SurveyType::Coil, -5.0, 200.0, 25.0, "Coil spacing must be a positive number"},
        {Domain::SurveyType::Spiral, 0.0, 200.0, 25.0, "Spiral line spacing must be a positive number"},
        {Domain::SurveyType::Circle, 0.0, 200.0, 0.0, "SP Interval must be a positive number"},
        // The first turn is shorter than one interval: no chord can shrink the radius.
        {Domain::SurveyType::Spiral, 10.0, 20.0, 100.0,
         "Spiral turn at radius 20.00 is shorter than one SP interval; increase the minimum radius"},
    };
    for (const Case& c : cases) {
        project.general.survey_type = c.type;
        // Both spacings get the same value, so one column serves coil and spiral cases alike.
        project.geometry.spiral_coil_spacing = c.spacing;
        project.geometry.spiral_spacing = c.spacing;
        project.geometry.spiral_max_radius = c.radius;
        project.shot_points.interval = c.interval;
        Domain::PreplotProcessor& processor = Prepare();
        EXPECT_FALSE(processor.Run()) << c.error;
        // Comparing the whole list also proves that the reason is reported once, with no further
        // errors after it.
        EXPECT_EQ(processor.GetErrors(), App::StringList{c.error});
    }
}

TEST_F(CurvedProcessorTest, FactoryMakesTheProcessorOfEachSurveyType)
{
    if (IsSkipped())
        return;
    // Hides the fixture's member of the same name; the factory is tested on data that has only its
    // survey type set.
    Domain::PreplotData data(folder.string());
    for (int type : {Domain::SurveyType::Spiral, Domain::SurveyType::Circle, Domain::SurveyType::Coil}) {
        data.project.general.survey_type = type;
        // The temporary processor lives until the end of the full expression, so the raw pointer
        // is still valid for the cast. A null result from the factory would fail here too.
        EXPECT_NE(dynamic_cast<Domain::PreplotProcessorCurved*>(Domain::CreatePreplotProcessor(data, nullptr).get()),
                  nullptr);
    }
    data.project.general.survey_type = Domain::SurveyType::TwoD;
    EXPECT_NE(dynamic_cast<Domain::PreplotProcessor2D*>(Domain::CreatePreplotProcessor(data, nullptr).get()), nullptr);
    // A number the factory has no processor for must give a null pointer, which callers have to
    // check.
    data.project.general.survey_type = 7;
    EXPECT_EQ(Domain::CreatePreplotProcessor(data, nullptr), nullptr);
}

}  // namespace
