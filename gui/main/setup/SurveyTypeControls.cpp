/*
 * Maps the project's survey type to the flags that the setup pages' own rules start from, such as
 * those of the Shotpoints, Line Naming and Vessel pages. The project's own predicates answer for
 * the type, except for the 4D baseline, which compares the stored type.
 */
#include "gui/main/setup/SurveyTypeControls.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

namespace Gui {

SurveyTypeControls GetSurveyTypeControls(const Domain::KorvatelProject& project)
{
    SurveyTypeControls controls;
    controls.FourDBaseline = project.general.survey_type == Domain::SurveyType::ThreeD;
    controls.SPSPairOutput = project.HasSailLines();
    // Shares its condition with SurveyOffsetPage and BinDefinitionGroup below, so the three show
    // and hide together.
    controls.BinGridPage = project.UsesBinGrid();
    controls.BinGridOrientationMode = project.Is3DSegmented();
    controls.BinGridAlignmentAndWidthMode = project.IsStreamer3D();
    controls.StreamersGroup = project.UsesStreamers();
    controls.OBNPage = project.IsOBN();
    controls.SurveyOffsetPage = project.UsesBinGrid();
    controls.SailLineNumbering = project.IsStreamer3D();
    controls.MaxSPsPerLine = project.IsSpiral() || project.IsCoil();
    controls.AlignSPs = project.Is2D();
    controls.RunInRunOutSPs = project.IsStreamer3D();
    controls.SourceInstrumentCode = project.HasSailLines();
    controls.CMPLinesGroup = project.HasCMPLines();
    controls.BinDefinitionGroup = project.UsesBinGrid();
    return controls;
}

}  // namespace Gui
