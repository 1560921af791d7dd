/*
 * Checks the streamers group of the vessel page and how many source counts it offers. The first
 * test sets survey type and file type in a new project and compares the returned rules; the second
 * passes a plain number of sources and needs no project.
 */
#include "gui/main/setup/VesselPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace D = Domain;

TEST(VesselPageRulesTest, TheStreamerGroupForEachSurveyTypeAndOutput)
{
    struct Case {
        int surveyType;
        int fileType;
        bool shown;
        const char* caption;
    };
    // The two answers are independent: the survey type decides whether the group shows, the file
    // type decides its caption. The caption is set even for a hidden group, as in 2D with SPS_R,
    // which expects "Cables".
    const std::vector<Case> cases = {
        {D::SurveyType::ThreeD, D::OutputFileType::P1, true, "Streamers"},
        {D::SurveyType::ThreeD, D::OutputFileType::SPS_S, true, "Cables"},
        {D::SurveyType::ThreeDSegmented, D::OutputFileType::SPS_Pair, true, "Cables"},
        {D::SurveyType::ThreeDSegmented, D::OutputFileType::P1, true, "Streamers"},
        {D::SurveyType::TwoD, D::OutputFileType::SPS_R, false, "Cables"},
        {D::SurveyType::OBN, D::OutputFileType::P1, false, "Streamers"},
        {D::SurveyType::Spiral, D::OutputFileType::P1, false, "Streamers"},
        {D::SurveyType::Circle, D::OutputFileType::P1, false, "Streamers"},
        {D::SurveyType::Coil, D::OutputFileType::P1, false, "Streamers"},
    };
    for (const Case& test : cases) {
        D::KorvatelProject project;
        project.general.survey_type = test.surveyType;
        project.output.file_type = test.fileType;
        const Gui::VesselPageRules rules = Gui::GetVesselPageRules(project);
        EXPECT_EQ(rules.StreamersGroup, test.shown) << test.surveyType << " " << test.fileType;
        EXPECT_EQ(rules.StreamersCaption, test.caption) << test.surveyType << " " << test.fileType;
    }
}

TEST(VesselPageRulesTest, TenSourceCountsOrAsManyAsTheVesselHas)
{
    // The expected count is the larger of 10 and the number of sources: 1 source gives 10 and 11
    // give 11.
    const std::vector<std::pair<int, int>> cases = {{0, 10}, {1, 10}, {10, 10}, {11, 11}, {25, 25}};
    for (const auto& [sources, choices] : cases)
        EXPECT_EQ(Gui::SourceCountChoices(sources), choices) << sources;
}

}  // namespace
