/*
 * Checks the rules behind the output and map pages: which boxes are shown or enabled for a
 * project's settings, and how typed or computed degrees become whole numbers. The rules are
 * computed afresh from the project on each call, so a test changes a setting and simply asks
 * again. Tables list the settings beside the expected flags, and each row starts from a new
 * project.
 */
#include "gui/main/setup/OutputPageRules.h"

#include "app/AppTypes.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using namespace Domain;

// Short names that keep the tables below readable as columns of yes and no.
constexpr bool Y = true;
constexpr bool N = false;

TEST(OutputPageRulesTest, OutputBoxesFollowTheSurveyTypeAndFileType)
{
    struct Row {
        int surveyType;
        int fileType;
        bool p1, sps, cmpGroup, binDefinition;
    };
    const std::vector<Row> rows = {
        {SurveyType::ThreeD, OutputFileType::P1, Y, N, Y, Y},
        {SurveyType::ThreeD, OutputFileType::SPS_S, N, Y, Y, Y},
        {SurveyType::ThreeD, OutputFileType::SPS_Pair, N, Y, Y, Y},
        {SurveyType::OBN, OutputFileType::SPS_R, N, Y, Y, Y},
        {SurveyType::ThreeDSegmented, OutputFileType::P1, Y, N, Y, Y},
        {SurveyType::TwoD, OutputFileType::P1, Y, N, N, N},
        {SurveyType::Circle, OutputFileType::SPS_S, N, Y, N, N},
    };
    for (const Row& row : rows) {
        KorvatelProject project;
        project.general.survey_type = row.surveyType;
        project.output.file_type = row.fileType;
        // The second argument decides SeisintelEnabled, which has a test of its own below; here it
        // is just held at true.
        const Gui::OutputRules rules = Gui::GetOutputRules(project, true);
        SCOPED_TRACE(testing::Message() << "survey type " << row.surveyType << ", file type " << row.fileType);
        // The P1 and SPS boxes exclude each other and follow the file type. The CMP and bin boxes
        // follow the survey type: they are on for 3D, segmented 3D and OBN with P1 and SPS files
        // alike, and off for 2D and Circle.
        EXPECT_EQ(rules.P1Boxes, row.p1);
        EXPECT_EQ(rules.SPSBoxes, row.sps);
        EXPECT_EQ(rules.CMPLinesGroup, row.cmpGroup);
        EXPECT_EQ(rules.ShapefileCMPBoxes, row.cmpGroup);
        EXPECT_EQ(rules.BinDefinitionGroup, row.binDefinition);
    }
}

TEST(OutputPageRulesTest, ColumnBoxesShowForP1WithSailLinesP190)
{
    struct Row {
        int fileType;
        bool p190;
        bool shown;
    };
    // Both conditions are needed: with an SPS file the P1/90 sail line setting may still be on,
    // but it no longer shows the columns.
    for (const Row& row : std::vector<Row>{{OutputFileType::P1, Y, Y},
                                           {OutputFileType::P1, N, N},
                                           {OutputFileType::SPS_S, Y, N}}) {
        KorvatelProject project;
        project.output.file_type = row.fileType;
        project.output.output_sail_lines_p190 = row.p190;
        EXPECT_EQ(Gui::GetOutputRules(project, true).LineLengthAndFeather, row.shown);
    }
}

TEST(OutputPageRulesTest, ShapefileOptionsFollowTheirBoxes)
{
    struct Row {
        bool polyline, polylineCMP, point, pointCMP;
        bool legs, intervals;
    };
    // Either box of a pair is enough for its option: the two polyline boxes bring the legs option,
    // the two point boxes the intervals. In the fourth row only pointCMP is on, so the intervals
    // show and the legs don't.
    for (const Row& row : std::vector<Row>{{Y, N, Y, N, Y, Y},
                                           {N, N, N, N, N, N},
                                           {N, Y, N, Y, Y, Y},
                                           {N, N, N, Y, N, Y},
                                           {Y, N, N, N, Y, N}}) {
        KorvatelProject project;
        project.output.output_shapefile_polylineM = row.polyline;
        project.output.output_shapefile_polylineM_cmp = row.polylineCMP;
        project.output.output_shapefile_pointM = row.point;
        project.output.output_shapefile_pointM_cmp = row.pointCMP;
        const Gui::OutputRules rules = Gui::GetOutputRules(project, true);
        EXPECT_EQ(rules.LegsAsSeparateLines, row.legs);
        EXPECT_EQ(rules.PointIntervals, row.intervals);
    }
}

TEST(OutputPageRulesTest, KMLOptionsAndSeisintel)
{
    KorvatelProject project;
    // A new project has KML output off, which makes this the closed state of the options.
    EXPECT_FALSE(Gui::GetOutputRules(project, true).KMLOptions);
    project.output.output_kml = true;
    EXPECT_TRUE(Gui::GetOutputRules(project, true).KMLOptions);
    EXPECT_TRUE(Gui::GetOutputRules(project, true).SeisintelEnabled);
    EXPECT_FALSE(Gui::GetOutputRules(project, false).SeisintelEnabled);
}

TEST(OutputPageRulesTest, MapRulesFollowTheAnnotationsAndLimitsMode)
{
    KorvatelProject project;
    // The three settings are at their defaults here, so all three rules start off; the second call
    // reads the changed project.
    Gui::MapRules rules = Gui::GetMapRules(project);
    EXPECT_FALSE(rules.SPInterval);
    EXPECT_FALSE(rules.TickInterval);
    EXPECT_FALSE(rules.ManualLimits);
    project.map.sp = true;
    project.map.tick = true;
    project.map.coastline_limits_mode = CoastlineLimitsMode::Manual;
    rules = Gui::GetMapRules(project);
    EXPECT_TRUE(rules.SPInterval);
    EXPECT_TRUE(rules.TickInterval);
    EXPECT_TRUE(rules.ManualLimits);
}

TEST(OutputPageRulesTest, ManualLimitsStartFromTheAutomaticOnesInWholeDegrees)
{
    // The values are Emin, Emax, Nmin, Nmax. Each is rounded to the nearest degree, not outwards:
    // 1.4 gives 1 and 3.6 gives 4, but 51.5 gives 52, so the whole-degree limits can be narrower
    // than the automatic ones. Callers must also expect no result at all, as for the default
    // extent below.
    extent_struct automatic{1.4, 3.6, 51.5, 53.2};
    const std::optional<extent_struct> limits = Gui::WholeDegreeLimits(automatic);
    ASSERT_TRUE(limits.has_value());
    EXPECT_DOUBLE_EQ(limits->Emin, 1.0);
    EXPECT_DOUBLE_EQ(limits->Emax, 4.0);
    EXPECT_DOUBLE_EQ(limits->Nmin, 52.0);
    EXPECT_DOUBLE_EQ(limits->Nmax, 53.0);
    EXPECT_FALSE(Gui::WholeDegreeLimits(extent_struct{}).has_value());
    // Limits that collapse to one degree line are no extent either.
    EXPECT_FALSE(Gui::WholeDegreeLimits(extent_struct{0.1, 0.3, 50.0, 51.0}).has_value());
}

TEST(OutputPageRulesTest, BorderTakesWholeDegrees)
{
    struct Row {
        const char* text;
        bool stored;
        int value;
    };
    // The field starts at 7, so a 7 afterwards shows that refused text left it alone. Decimals are
    // cut off, not rounded: 2.7 stores 2 and 0.9 stores 0. The text "1e300" is a complete number,
    // but it does not fit an int and is refused like the unfinished ones.
    for (const Row& row : std::vector<Row>{{"2.7", Y, 2}, {"5", Y, 5}, {"0.9", Y, 0}, {"", N, 7}, {"-", N, 7},
                                           {"1e", N, 7}, {"1e300", N, 7}}) {
        int field = 7;
        EXPECT_EQ(Gui::StoreWholeDegrees(row.text, field), row.stored) << row.text;
        EXPECT_EQ(field, row.value) << row.text;
    }
}

TEST(OutputPageRulesTest, HeaderPageCaptionFollowsTheFileType)
{
    KorvatelProject project;
    EXPECT_STREQ(project.HeaderPageCaption(), "Px Header");
    // The caption is asked again from the same project after each change, so it has to follow the
    // current file type.
    for (int type : {OutputFileType::SPS_S, OutputFileType::SPS_R, OutputFileType::SPS_Pair}) {
        project.output.file_type = type;
        EXPECT_STREQ(project.HeaderPageCaption(), "SPS Header");
    }
}

}  // namespace
