/*
 * Edits the survey offset: two ticks for the polygons it applies to, a range and a bearing. Show
 * and Store copy the four values from and to the project's survey_offset. A clicked tick first has
 * to be accepted by the frame and is then told as a SurveyInputs change, while ApplyRules decides
 * on the whole page and not on single controls.
 */
#include "gui/main/setup/qt/TSurveyOffsetPage.h"

#include "domain/project/data/ModuleData.h"
#include "gui/main/setup/OBNPageRules.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace Gui {

TSurveyOffsetPage::TSurveyOffsetPage(TProjectSetupFrame& frame) : controls(frame)
{
    using Kind = ProjectChangeKind;
    auto* grid = new QGridLayout(frame.PagePanel(SetupPage::SurveyOffset));
    // The lambda captures this and reads the member at click time; the pointer is still null while
    // AddCheck runs, so capturing its value here would pass null later.
    SurveyOffsetApplyToSurveyPolygon =
        controls.AddCheck(grid, 0, 0, "Apply to survey polygon", "SurveyOffsetApplyToSurveyPolygon",
                          [this] { CheckClicked(SurveyOffsetApplyToSurveyPolygon); });
    SurveyOffsetApplyToExclusionPolygon =
        controls.AddCheck(grid, 1, 0, "Apply to exclusion polygons", "SurveyOffsetApplyToExclusionPolygon",
                          [this] { CheckClicked(SurveyOffsetApplyToExclusionPolygon); });
    SurveyOffsetRange = controls.AddEdit(grid, 2, 0, "Range:", "SurveyOffsetRange", ProjectSetupEditType::SignedFloat,
                                         Kind::SurveyInputs, SetupUnit::Length);
    SurveyOffsetBearing = controls.AddEdit(grid, 3, 0, "Bearing:", "SurveyOffsetBearing",
                                           ProjectSetupEditType::SignedFloat, Kind::SurveyInputs, SetupUnit::Angle);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
}

void TSurveyOffsetPage::CheckClicked(QCheckBox* check)
{
    // Refused, the tick goes back: the polygons stay as edited.
    if (!controls.Frame().InputsReplacing(InputsReplaced::TypedValue)) {
        // The box has already flipped when this runs, so inverting it restores the earlier state:
        // a box just ticked becomes unticked. Returning here leaves the change untold.
        check->setChecked(!check->isChecked());
        return;
    }
    controls.Frame().NotifyChanged(ProjectChangeKind::SurveyInputs);
}

void TSurveyOffsetPage::Show()
{
    const Domain::SurveyOffsetParms& offset = controls.Frame().GetProject().survey_offset;
    SurveyOffsetApplyToSurveyPolygon->setChecked(offset.apply_to_survey_polygon);
    SurveyOffsetApplyToExclusionPolygon->setChecked(offset.apply_to_exclusion_polygon);
    controls.ShowFloat(SurveyOffsetRange, offset.range);
    controls.ShowFloat(SurveyOffsetBearing, offset.bearing);
}

// Writes all four values unconditionally; the question put to the user belongs to CheckClicked,
// not to storing.
void TSurveyOffsetPage::Store()
{
    Domain::SurveyOffsetParms& offset = controls.Frame().GetProject().survey_offset;
    offset.apply_to_survey_polygon = SurveyOffsetApplyToSurveyPolygon->isChecked();
    offset.apply_to_exclusion_polygon = SurveyOffsetApplyToExclusionPolygon->isChecked();
    controls.StoreFloat(SurveyOffsetRange, offset.range);
    controls.StoreFloat(SurveyOffsetBearing, offset.bearing);
}

void TSurveyOffsetPage::ApplyRules()
{
    // Hides or shows the page itself, following the OBN rules for the current project; the values
    // in its controls stay as they are.
    controls.Frame().SetPageVisible(SetupPage::SurveyOffset,
                                    GetOBNPageRules(controls.Frame().GetProject()).SurveyOffsetPage);
}

}  // namespace Gui
