#pragma once
// The Line Naming page of the project setup frame: how sail lines are named and
// numbered.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Gui {

class TProjectSetupFrame;

class TLineNamingPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Line Naming panel.
    explicit TLineNamingPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;

    QLineEdit* LineName = nullptr;
    QComboBox* LineNameNamePos = nullptr;
    QComboBox* LineNameNumberingMode = nullptr;
    QComboBox* LineNameCMPForLineNum = nullptr;
    QLineEdit* LineNameFirstNum = nullptr;
    QLineEdit* LineNameNumInc = nullptr;
    QCheckBox* LineNameIncludeDir = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    SetupPageControls controls;
};

}  // namespace Gui
