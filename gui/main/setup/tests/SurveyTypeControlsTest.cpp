/*
 * Holds the controls that each survey type shows against one table. A row names a control, points
 * at its flag in SurveyTypeControls and lists seven expected values, one per survey type number.
 * The table tests put a survey type in a new project, ask for the controls once and walk the rows,
 * so a control added to the table is covered by both without more code.
 */
#include "gui/main/setup/SurveyTypeControls.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Gui::SurveyTypeControls;

struct Row {
    const char* name;
    // A pointer to member: controls.*flag reads the named flag from whichever result is at hand,
    // so one loop serves all rows.
    bool SurveyTypeControls::*flag;
    // 3D, 2D, OBN, 3D Segmented, Spiral, Circle, Coil
    std::array<bool, 7> shown;
};

constexpr bool Y = true;
constexpr bool N = false;

// Each row: the page or control and, per survey type in the order of their
// numbers, whether the survey type shows it.
const std::vector<Row>& Table()
{
    // Built once, on the first call, and handed out by reference, which stays valid for later
    // callers.
    static const std::vector<Row> rows = {
        {"4D Baseline", &SurveyTypeControls::FourDBaseline, {Y, N, N, N, N, N, N}},
        {"SPS Pair", &SurveyTypeControls::SPSPairOutput, {Y, N, Y, Y, N, N, N}},
        {"Bin Grid page", &SurveyTypeControls::BinGridPage, {Y, N, Y, Y, N, N, N}},
        {"bin grid orientation mode", &SurveyTypeControls::BinGridOrientationMode, {N, N, N, Y, N, N, N}},
        {"alignment and bin width mode", &SurveyTypeControls::BinGridAlignmentAndWidthMode, {Y, N, N, Y, N, N, N}},
        {"Streamers group", &SurveyTypeControls::StreamersGroup, {Y, N, N, Y, N, N, N}},
        {"OBN page", &SurveyTypeControls::OBNPage, {N, N, Y, N, N, N, N}},
        {"Survey Offset page", &SurveyTypeControls::SurveyOffsetPage, {Y, N, Y, Y, N, N, N}},
        {"Sail line numbering method", &SurveyTypeControls::SailLineNumbering, {Y, N, N, Y, N, N, N}},
        {"Max SPs per line", &SurveyTypeControls::MaxSPsPerLine, {N, N, N, N, Y, N, Y}},
        {"Align SPs", &SurveyTypeControls::AlignSPs, {N, Y, N, N, N, N, N}},
        {"run-in and run-out SPs", &SurveyTypeControls::RunInRunOutSPs, {Y, N, N, Y, N, N, N}},
        {"source instrument code", &SurveyTypeControls::SourceInstrumentCode, {Y, N, Y, Y, N, N, N}},
        {"CMP Lines group", &SurveyTypeControls::CMPLinesGroup, {Y, N, Y, Y, N, N, N}},
        {"Bin Definition group", &SurveyTypeControls::BinDefinitionGroup, {Y, N, Y, Y, N, N, N}},
    };
    return rows;
}

TEST(SurveyTypeControlsTest, EachSurveyTypeShowsTheRowsOfTheTable)
{
    // A row added or removed must change this count too.
    ASSERT_EQ(Table().size(), 15u);
    const std::array<const char*, 7> types = {"3D", "2D", "OBN", "3D Segmented", "Spiral", "Circle", "Coil"};
    // The loop number is both the survey type and the index into shown and types, so the columns
    // must keep the numeric order: type 3 reads the "3D Segmented" column.
    for (int type = 0; type < 7; ++type) {
        Domain::KorvatelProject project;
        project.general.survey_type = type;
        const SurveyTypeControls controls = Gui::GetSurveyTypeControls(project);
        for (const Row& row : Table())
            EXPECT_EQ(controls.*row.flag, row.shown[type]) << types[type] << ": " << row.name;
    }
}

TEST(SurveyTypeControlsTest, UnknownSurveyTypeShowsNone)
{
    // The numbers just outside the range of 0 to 6. They have no column, so the table serves here
    // only for its pointers and names.
    for (int type : {-1, 7}) {
        Domain::KorvatelProject project;
        project.general.survey_type = type;
        const SurveyTypeControls controls = Gui::GetSurveyTypeControls(project);
        for (const Row& row : Table())
            EXPECT_FALSE(controls.*row.flag) << type << ": " << row.name;
    }
}

TEST(SurveyTypeControlsTest, FourDBaselineFlagDoesNotChangeTheTable)
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    // Both flags below are Y for 3D in the table, and the baseline flag must leave them so.
    project.general.is_4d_base = true;
    EXPECT_TRUE(Gui::GetSurveyTypeControls(project).FourDBaseline);
    EXPECT_TRUE(Gui::GetSurveyTypeControls(project).StreamersGroup);
}

}  // namespace
