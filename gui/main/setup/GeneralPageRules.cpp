/*
 * Derives the General page's state from the project without changing the project. The survey type
 * decides first whether the SPS pair is offered, and the file type selection and the SPS format
 * flag follow from that.
 */
#include "gui/main/setup/GeneralPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/SurveyTypeControls.h"

#include <algorithm>

namespace Gui {

GeneralPageRules GetGeneralPageRules(const Domain::KorvatelProject& project)
{
    namespace FileType = Domain::OutputFileType;
    const SurveyTypeControls surveyType = GetSurveyTypeControls(project);
    GeneralPageRules rules;
    rules.FourDBaseline = surveyType.FourDBaseline;
    rules.OutputFileTypes = {FileType::P1, FileType::SPS_S, FileType::SPS_R};
    if (surveyType.SPSPairOutput)
        rules.OutputFileTypes.push_back(FileType::SPS_Pair);
    rules.OutputFileType = project.output.file_type;
    if (rules.OutputFileType == FileType::SPS_Pair && !surveyType.SPSPairOutput)
        rules.OutputFileType = FileType::P1;
    // Tested on the type after the fallback: a stored SPS pair that is not offered has become P1
    // here, so the flag is false.
    rules.SPSFormat = rules.OutputFileType == FileType::SPS_S || rules.OutputFileType == FileType::SPS_R ||
                      rules.OutputFileType == FileType::SPS_Pair;
    return rules;
}

}  // namespace Gui
