/*
 * Derives the visibility of the OBN and Survey Offset pages from the survey type and the source
 * polygon mode.
 */
#include "gui/main/setup/OBNPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/SurveyTypeControls.h"

namespace Gui {

OBNPageRules GetOBNPageRules(const Domain::KorvatelProject& project)
{
    const SurveyTypeControls surveyType = GetSurveyTypeControls(project);
    OBNPageRules rules;
    rules.OBNPage = surveyType.OBNPage;
    // Set from the mode alone, whatever the survey type.
    rules.SourcePolygonFile = project.obn.source_polygon == Domain::SourcePolygonMode::FromFile;
    rules.SurveyOffsetPage = surveyType.SurveyOffsetPage;
    return rules;
}

}  // namespace Gui
