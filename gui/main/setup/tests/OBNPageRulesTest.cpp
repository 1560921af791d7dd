/*
 * Checks which set-up pages and rows a project shows for ocean bottom node surveys, source
 * polygons and survey offsets. Each row of the table puts a survey type and a polygon mode into a
 * new project and compares three flags.
 */
#include "gui/main/setup/OBNPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace D = Domain;

TEST(OBNPageRulesTest, ThePagesForEachSurveyTypeAndTheFileRowForEachMode)
{
    struct Case {
        int surveyType;
        int mode;
        bool obnPage;
        bool fileRow;
        bool surveyOffsetPage;
    };
    // The flags are independent: the OBN page and the survey offset page follow the survey type
    // alone, the file row the mode alone. So Coil with FromFile has the file row set although its
    // OBN page is off. The offset page goes with OBN and the two 3D types.
    const std::vector<Case> cases = {
        {D::SurveyType::OBN, D::SourcePolygonMode::Compute, true, false, true},
        {D::SurveyType::OBN, D::SourcePolygonMode::FromFile, true, true, true},
        {D::SurveyType::ThreeD, D::SourcePolygonMode::Compute, false, false, true},
        {D::SurveyType::ThreeDSegmented, D::SourcePolygonMode::FromFile, false, true, true},
        {D::SurveyType::TwoD, D::SourcePolygonMode::Compute, false, false, false},
        {D::SurveyType::Spiral, D::SourcePolygonMode::Compute, false, false, false},
        {D::SurveyType::Circle, D::SourcePolygonMode::Compute, false, false, false},
        {D::SurveyType::Coil, D::SourcePolygonMode::FromFile, false, true, false},
    };
    for (const Case& test : cases) {
        D::KorvatelProject project;
        project.general.survey_type = test.surveyType;
        project.obn.source_polygon = test.mode;
        const Gui::OBNPageRules rules = Gui::GetOBNPageRules(project);
        EXPECT_EQ(rules.OBNPage, test.obnPage) << test.surveyType << " " << test.mode;
        EXPECT_EQ(rules.SourcePolygonFile, test.fileRow) << test.surveyType << " " << test.mode;
        EXPECT_EQ(rules.SurveyOffsetPage, test.surveyOffsetPage) << test.surveyType << " " << test.mode;
    }
}

}  // namespace
