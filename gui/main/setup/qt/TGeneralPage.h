#pragma once
// The General page of the project setup frame: the project name (read only), the
// multi-user option, the survey type with the 4D baseline flag, the version
// description and the final flag, and the output file type, SPS format, root file
// name and CRS id in file names.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Gui {

class TProjectSetupFrame;

class TGeneralPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's General page panel.
    explicit TGeneralPage(TProjectSetupFrame& frame);
    ~TGeneralPage() override;

    void Show() override;
    void Store() override;
    void ApplyRules() override;
    void MultiuserStateChanged() override;

    QLineEdit* ProjectName = nullptr;
    QCheckBox* ProjectMultiuser = nullptr;
    QComboBox* ProjectSurveyType = nullptr;
    QCheckBox* Base4D = nullptr;
    QLineEdit* VersionDescription = nullptr;
    QCheckBox* VersionFinal = nullptr;
    QComboBox* OutputFileType = nullptr;
    QComboBox* OutputFileSPSFormat = nullptr;
    QLineEdit* OutputRootFileName = nullptr;
    QCheckBox* CRSIdInFileName = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void SurveyTypeChosen();
    void VersionFinalClick();
    void MultiuserClick();

    SetupPageControls controls;
};

}  // namespace Gui
