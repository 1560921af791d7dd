/*
 * Checks which controls of the shot points page and of line naming show for a project, and which
 * record type and shooting point follow from a choice. Most tests build a project in memory, set
 * the fields a rule depends on, ask the rules function once per row of a table and compare the
 * returned flags. No window is opened and the tests share no state, so their order does not
 * matter.
 */
#include "gui/main/setup/ShotPointsPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Domain;

constexpr bool Y = true;
constexpr bool N = false;

// Fields not named here keep the defaults of a new project, so a test that needs another one, such
// as is_4d_base, sets it on the returned copy before asking for the rules.
Domain::KorvatelProject Project(int surveyType, int fileType)
{
    Domain::KorvatelProject project;
    project.general.survey_type = surveyType;
    project.output.file_type = fileType;
    return project;
}

// The five flags stand in the order in which the test compares them; moved is held against
// SPSPanel2AtPanel1Left.
struct SPSRow {
    int surveyType;
    int fileType;
    bool panel1, panel2, source, receiver, moved;
};

TEST(ShotPointsPageRulesTest, SPSPanelsFollowTheSurveyTypeAndTheOutputRecords)
{
    // Two relations hold through these rows. The second panel shows exactly when at least one of
    // the instrument codes does, and it moves to the left of panel 1 exactly when it shows while
    // panel 1 is hidden. OBN with SPS_S hides panel 1, so panel 2 moves; 3D with SPS_S shows both
    // and nothing moves.
    const std::vector<SPSRow> rows = {
        {SurveyType::ThreeD, OutputFileType::SPS_Pair, Y, Y, Y, Y, N},
        {SurveyType::ThreeD, OutputFileType::SPS_S, Y, Y, Y, N, N},
        {SurveyType::ThreeD, OutputFileType::SPS_R, N, Y, N, Y, Y},
        {SurveyType::ThreeD, OutputFileType::P1, N, N, N, N, N},
        {SurveyType::ThreeDSegmented, OutputFileType::SPS_S, Y, Y, Y, N, N},
        {SurveyType::OBN, OutputFileType::SPS_S, N, Y, Y, N, Y},
        {SurveyType::OBN, OutputFileType::SPS_Pair, N, Y, Y, Y, Y},
        {SurveyType::TwoD, OutputFileType::SPS_S, N, N, N, N, N},
        {SurveyType::TwoD, OutputFileType::SPS_R, N, Y, N, Y, Y},
        {SurveyType::Spiral, OutputFileType::SPS_S, N, N, N, N, N},
        {SurveyType::Coil, OutputFileType::SPS_R, N, Y, N, Y, Y},
    };
    for (const SPSRow& row : rows) {
        const Gui::ShotPointsRules rules = Gui::GetShotPointsRules(Project(row.surveyType, row.fileType));
        // The comparisons below do not stop at a failure, so the trace puts the row's numbers
        // beside each one that fails.
        SCOPED_TRACE(testing::Message() << "survey type " << row.surveyType << ", file type " << row.fileType);
        EXPECT_EQ(rules.SPSPanel1, row.panel1);
        EXPECT_EQ(rules.SPSPanel2, row.panel2);
        EXPECT_EQ(rules.SourceInstrumentCode, row.source);
        EXPECT_EQ(rules.ReceiverInstrumentCode, row.receiver);
        EXPECT_EQ(rules.SPSPanel2AtPanel1Left, row.moved);
    }
}

TEST(ShotPointsPageRulesTest, MaxSPsShowForSpiralAndCoilAndAlignSPsFor2D)
{
    struct Row {
        int surveyType;
        bool maxSPs, alignSPs;
    };
    for (const Row& row : std::vector<Row>{{SurveyType::ThreeD, N, N},
                                           {SurveyType::TwoD, N, Y},
                                           {SurveyType::OBN, N, N},
                                           {SurveyType::ThreeDSegmented, N, N},
                                           {SurveyType::Spiral, Y, N},
                                           {SurveyType::Circle, N, N},
                                           {SurveyType::Coil, Y, N}}) {
        // The file type stays P1 in each row, so a difference between rows can come only from the
        // survey type.
        const Gui::ShotPointsRules rules = Gui::GetShotPointsRules(Project(row.surveyType, OutputFileType::P1));
        EXPECT_EQ(rules.MaxSPsPerLine, row.maxSPs) << row.surveyType;
        EXPECT_EQ(rules.AlignSPs, row.alignSPs) << row.surveyType;
    }
}

TEST(ShotPointsPageRulesTest, RecordShowsForP1AndIsFixedFor4DBaseline)
{
    struct Row {
        int surveyType;
        int fileType;
        bool fourDBase;
        bool record, enabled;
    };
    // Record and RecordEnabled are separate answers: the SPS_S row expects the control hidden yet
    // still enabled. Only the 3D baseline row turns enabled off.
    for (const Row& row : std::vector<Row>{{SurveyType::ThreeD, OutputFileType::P1, N, Y, Y},
                                           {SurveyType::ThreeD, OutputFileType::SPS_S, N, N, Y},
                                           {SurveyType::ThreeD, OutputFileType::P1, Y, Y, N},
                                           // The 4D flag counts only for 3D.
                                           {SurveyType::TwoD, OutputFileType::P1, Y, Y, Y}}) {
        Domain::KorvatelProject project = Project(row.surveyType, row.fileType);
        project.general.is_4d_base = row.fourDBase;
        const Gui::ShotPointsRules rules = Gui::GetShotPointsRules(project);
        EXPECT_EQ(rules.Record, row.record);
        EXPECT_EQ(rules.RecordEnabled, row.enabled);
    }
}

TEST(ShotPointsPageRulesTest, DitherRangeShowsWhileDithering)
{
    // The first check relies on a new project having dithering off.
    Domain::KorvatelProject project;
    EXPECT_FALSE(Gui::GetShotPointsRules(project).DitherRange);
    project.shot_points.dithering = true;
    EXPECT_TRUE(Gui::GetShotPointsRules(project).DitherRange);
}

TEST(ShotPointsPageRulesTest, LineNamingFollowsSurveyTypeNumberingAnd4DBaseline)
{
    struct Row {
        int surveyType;
        int numbering;
        bool fourDBase;
        bool mode, cmpChoice, manual, direction;
    };
    // The CMP choice needs both a survey type that shows the numbering mode and AutoFromCMP, so
    // OBN with AutoFromCMP expects none. Direction appears only in the row that joins 3D with the
    // baseline flag; 2D with the same flag expects none.
    const std::vector<Row> rows = {
        {SurveyType::ThreeD, LineNumberingMode::AutoFromCMP, N, Y, Y, N, N},
        {SurveyType::ThreeD, LineNumberingMode::CmpLineLowHigh, N, Y, N, N, N},
        {SurveyType::ThreeD, LineNumberingMode::NearestBin, N, Y, N, N, N},
        {SurveyType::ThreeD, LineNumberingMode::Manual, N, Y, N, Y, N},
        {SurveyType::ThreeD, LineNumberingMode::AutoFromCMP, Y, Y, Y, N, Y},
        {SurveyType::ThreeDSegmented, LineNumberingMode::AutoFromCMP, N, Y, Y, N, N},
        {SurveyType::OBN, LineNumberingMode::AutoFromCMP, N, N, N, N, N},
        {SurveyType::TwoD, LineNumberingMode::AutoFromCMP, Y, N, N, N, N},
        // Manual numbering shows its boxes whatever the survey type.
        {SurveyType::TwoD, LineNumberingMode::Manual, N, N, N, Y, N},
        {SurveyType::Circle, LineNumberingMode::Manual, N, N, N, Y, N},
    };
    for (const Row& row : rows) {
        Domain::KorvatelProject project = Project(row.surveyType, OutputFileType::P1);
        project.line_name.numbering_mode = row.numbering;
        project.general.is_4d_base = row.fourDBase;
        const Gui::LineNamingRules rules = Gui::GetLineNamingRules(project);
        SCOPED_TRACE(testing::Message() << "survey type " << row.surveyType << ", numbering " << row.numbering);
        EXPECT_EQ(rules.NumberingMode, row.mode);
        EXPECT_EQ(rules.CMPForLineNumber, row.cmpChoice);
        EXPECT_EQ(rules.FirstNumberAndIncrement, row.manual);
        EXPECT_EQ(rules.IncludeDirection, row.direction);
    }
}

TEST(ShotPointsPageRulesTest, RecordAndShootingPointChoices)
{
    // 3D is the one survey type here that gives CMP. Taken together with the checks below, 3D
    // leads to MeanCMP, while OBN leads to Source and from there to MeanGunNoSkew.
    EXPECT_EQ(Gui::RecordTypeForSurveyType(SurveyType::ThreeD), OutputRecordType::CMP);
    for (int type : {SurveyType::TwoD, SurveyType::OBN, SurveyType::ThreeDSegmented, SurveyType::Spiral,
                     SurveyType::Circle, SurveyType::Coil})
        EXPECT_EQ(Gui::RecordTypeForSurveyType(type), OutputRecordType::Source) << type;
    EXPECT_EQ(Gui::ShootingPointForRecordType(OutputRecordType::Source), ShootingPoint::MeanGunNoSkew);
    for (int record : {OutputRecordType::CMP, OutputRecordType::Vessel, OutputRecordType::Other})
        EXPECT_EQ(Gui::ShootingPointForRecordType(record), ShootingPoint::MeanCMP) << record;
}

}  // namespace
