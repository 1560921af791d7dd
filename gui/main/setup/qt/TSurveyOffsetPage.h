#pragma once
// The Survey Offset page of the project setup frame: a shift by range and bearing
// applied to the survey polygon and the exclusion polygons when they are loaded.
// Every edit makes the survey inputs reload, once the observer agrees to what it
// takes the place of (SurveyInputsReplacing); refused, the edit goes back.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QCheckBox;
class QLineEdit;

namespace Gui {

class TProjectSetupFrame;

class TSurveyOffsetPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Survey Offset panel.
    explicit TSurveyOffsetPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;

    QCheckBox* SurveyOffsetApplyToSurveyPolygon = nullptr;
    QCheckBox* SurveyOffsetApplyToExclusionPolygon = nullptr;
    QLineEdit* SurveyOffsetRange = nullptr;
    QLineEdit* SurveyOffsetBearing = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void CheckClicked(QCheckBox* check);

    SetupPageControls controls;
};

}  // namespace Gui
