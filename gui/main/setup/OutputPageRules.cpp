/*
 * Turns project values into switches for the Output and Map pages, and prepares whole-degree
 * coastline limits. Survey type, file type and stored choices are combined afresh on each call, so
 * the result is as current as the project passed in. The limit functions refuse values that do not
 * fit instead of storing them.
 */
#include "gui/main/setup/OutputPageRules.h"

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/SetupEdits.h"
#include "gui/main/setup/SurveyTypeControls.h"

#include <cmath>
#include <limits>

namespace Gui {

OutputRules GetOutputRules(const Domain::KorvatelProject& project, bool hasTransformationToWGS84)
{
    const SurveyTypeControls surveyType = GetSurveyTypeControls(project);
    const Domain::OutputParms& output = project.output;
    OutputRules rules;
    rules.P1Boxes = project.IsP1OutputFormat();
    rules.SPSBoxes = project.IsSPSOutputFormat();
    // The stored P190 choice counts only while the output format is P1.
    rules.LineLengthAndFeather = rules.P1Boxes && output.output_sail_lines_p190;
    rules.CMPLinesGroup = surveyType.CMPLinesGroup;
    rules.BinDefinitionGroup = surveyType.BinDefinitionGroup;
    rules.ShapefileCMPBoxes = surveyType.CMPLinesGroup;
    // Either polyline choice, sail or CMP lines, is enough; the point intervals below work the
    // same way.
    rules.LegsAsSeparateLines = output.output_shapefile_polylineM || output.output_shapefile_polylineM_cmp;
    rules.PointIntervals = output.output_shapefile_pointM || output.output_shapefile_pointM_cmp;
    rules.KMLOptions = output.output_kml;
    rules.SeisintelEnabled = hasTransformationToWGS84;
    return rules;
}

MapRules GetMapRules(const Domain::KorvatelProject& project)
{
    MapRules rules;
    rules.SPInterval = project.map.sp;
    rules.TickInterval = project.map.tick;
    rules.ManualLimits = project.map.coastline_limits_mode == Domain::CoastlineLimitsMode::Manual;
    return rules;
}

std::optional<extent_struct> WholeDegreeLimits(const extent_struct& automaticLimits)
{
    if (!automaticLimits.IsValid())
        return std::nullopt;
    extent_struct limits;
    limits.Emin = Utils::RoundTo(automaticLimits.Emin, 0);
    limits.Emax = Utils::RoundTo(automaticLimits.Emax, 0);
    limits.Nmin = Utils::RoundTo(automaticLimits.Nmin, 0);
    limits.Nmax = Utils::RoundTo(automaticLimits.Nmax, 0);
    // Rounding can bring two borders together, 3.1 and 3.4 both to 3, so the rounded extent is
    // tested again.
    if (!limits.IsValid())
        return std::nullopt;
    return limits;
}

bool StoreWholeDegrees(std::string_view text, int& field)
{
    double degrees = 0.0;
    if (!StoreSetupFloat(text, degrees))
        return false;
    // Cuts toward zero, so "-2.7" gives -2.
    const double whole = std::trunc(degrees);
    // Has to come before the cast, since converting a double outside the range of int is
    // undefined. Written as a negated comparison, it turns away NaN too.
    if (!(std::fabs(whole) <= std::numeric_limits<int>::max()))
        return false;
    field = static_cast<int>(whole);
    return true;
}

}  // namespace Gui
