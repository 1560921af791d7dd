/*
 * Derives from a project's values which parts of the Bin Grid page are shown, editable or
 * computed. The result depends on three things: the survey type, the definition source and the
 * modes stored in the grid. It changes neither the project nor the page, so the caller asks again
 * after a change and applies the new rules.
 */
#include "gui/main/setup/BinGridPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/SurveyTypeControls.h"

namespace Gui {

BinGridPageRules GetBinGridPageRules(const Domain::KorvatelProject& project)
{
    const ::BinGridParms& binGrid = project.bin_grid;
    const SurveyTypeControls surveyType = GetSurveyTypeControls(project);
    const bool automatic = binGrid.definition_source == Domain::BinGridDefinitionSource::Auto;
    BinGridPageRules rules;
    rules.Page = surveyType.BinGridPage;
    rules.OriginReadOnly = automatic;
    rules.OriginCoordsType = !automatic;
    rules.OriginDerivedLabel = automatic;
    rules.GeographicOrigin = binGrid.origin_coords_type == Domain::CoordSystemType::Geographic;
    rules.Maxima = binGrid.extent_mode == Domain::BinGridExtentMode::Manual;
    rules.OrientationMode = surveyType.BinGridOrientationMode;
    // An angle can be entered only if the survey type has an orientation at all and the grid does
    // not work it out itself.
    rules.Orientation = surveyType.BinGridOrientationMode && !binGrid.auto_grid_orientation;
    rules.PolygonAlignment = automatic && !project.IsOBN();
    // Drops out only when an automatic grid aligns by bin centre; a manual definition keeps it for
    // any polygon alignment.
    rules.TargetAlignment = !(binGrid.polygon_alignment == Domain::PolygonAlignment::BinCentre && automatic);
    rules.BinWidthMode = !project.IsOBN();
    // A hidden page keeps its width.
    rules.AutomaticBinWidth = rules.Page && binGrid.bin_wid_calc_mode == Domain::BinWidCalcMode::Auto;
    rules.Offsets = automatic;
    return rules;
}

}  // namespace Gui
