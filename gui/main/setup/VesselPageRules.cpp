/*
 * Works out the streamer group's visibility and caption, and the length of the source count list,
 * from the project's values.
 */
#include "gui/main/setup/VesselPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "gui/main/setup/SurveyTypeControls.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr int SourceCountChoicesOffered = 10;

}  // namespace

VesselPageRules GetVesselPageRules(const Domain::KorvatelProject& project)
{
    VesselPageRules rules;
    rules.StreamersGroup = GetSurveyTypeControls(project).StreamersGroup;
    rules.StreamersCaption = project.IsSPSOutputFormat() ? "Cables" : "Streamers";
    return rules;
}

// 4 sources give a list up to 10, and 12 sources give one up to 12.
int SourceCountChoices(int sources) { return std::max(SourceCountChoicesOffered, sources); }

}  // namespace Gui
