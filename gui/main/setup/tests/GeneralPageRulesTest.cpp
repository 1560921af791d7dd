/*
 * Checks what the general page offers for a survey type and an output file type. Each row of one
 * table sets both on a new project and compares the rules computed from it. The results hang
 * together: a stored file type that is not offered is replaced, and the SPS flag follows the
 * replacement, not the stored value.
 */
#include "gui/main/setup/GeneralPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace FileType = Domain::OutputFileType;

TEST(GeneralPageRulesTest, EachSurveyTypeAndOutputFileType)
{
    struct Case {
        int surveyType;
        int fileType;
        bool fourDBaseline;
        bool spsPairOffered;
        int selected;
        bool spsFormat;
    };
    // The pair of SPS files is offered for the two 3D types and OBN. A 2D project that stores the
    // pair therefore gets P1 selected and no SPS format, while a single SPS_R file stays as it is.
    // The 4D baseline goes with plain ThreeD only.
    const std::vector<Case> cases = {
        {Domain::SurveyType::ThreeD, FileType::SPS_Pair, true, true, FileType::SPS_Pair, true},
        {Domain::SurveyType::ThreeD, FileType::P1, true, true, FileType::P1, false},
        {Domain::SurveyType::TwoD, FileType::SPS_Pair, false, false, FileType::P1, false},
        {Domain::SurveyType::TwoD, FileType::SPS_R, false, false, FileType::SPS_R, true},
        {Domain::SurveyType::OBN, FileType::SPS_Pair, false, true, FileType::SPS_Pair, true},
        {Domain::SurveyType::ThreeDSegmented, FileType::SPS_S, false, true, FileType::SPS_S, true},
        {Domain::SurveyType::Spiral, FileType::SPS_Pair, false, false, FileType::P1, false},
        {Domain::SurveyType::Circle, FileType::SPS_S, false, false, FileType::SPS_S, true},
        {Domain::SurveyType::Coil, FileType::P1, false, false, FileType::P1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "survey type " << test.surveyType << ", file type " << test.fileType);
        Domain::KorvatelProject project;
        project.general.survey_type = test.surveyType;
        project.output.file_type = test.fileType;
        const Gui::GeneralPageRules rules = Gui::GetGeneralPageRules(project);
        EXPECT_EQ(rules.FourDBaseline, test.fourDBaseline);
        // The order counts in the comparison: the three types common to all rows come first and
        // the pair, if offered, last.
        std::vector<int> offered = {FileType::P1, FileType::SPS_S, FileType::SPS_R};
        if (test.spsPairOffered)
            offered.push_back(FileType::SPS_Pair);
        EXPECT_EQ(rules.OutputFileTypes, offered);
        EXPECT_EQ(rules.OutputFileType, test.selected);
        EXPECT_EQ(rules.SPSFormat, test.spsFormat);
    }
}

}  // namespace
