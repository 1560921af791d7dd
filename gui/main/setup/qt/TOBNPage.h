#pragma once
// The OBN page of the project setup frame: where the source polygon of an ocean
// bottom node survey comes from (computed or read from a file, chosen with "..."),
// and the receiver distance, offset radius and angular interpolation of the source
// layout. A chosen or typed file makes the survey inputs reload.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Gui {

class TProjectSetupFrame;

class TOBNPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's OBN panel.
    explicit TOBNPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;
    // The file box shows the project's source polygon file again.
    void RefreshPolygonFileNames() override;

    // "...": the open chooser "Select OBN Source Polygon" in the folder of the file
    // box's path (the project's input folder when it has none); a chosen file goes
    // into the box as chosen, with the SurveyInputs notice; a cancel changes nothing.
    void BrowseSourcePolygonFile();

    QComboBox* OBNSourcePolygonMode = nullptr;
    QLineEdit* OBNSourcePolygonFile = nullptr;
    QPushButton* OBNEditSourcePolygonButton = nullptr;
    QLineEdit* OBNMaxRxDist = nullptr;
    QLineEdit* OBNOffsetRadius = nullptr;
    QLineEdit* OBNInterpolation = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    SetupPageControls controls;
};

}  // namespace Gui
