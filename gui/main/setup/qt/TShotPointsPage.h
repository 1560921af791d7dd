#pragma once
// The Shotpoints page of the project setup frame: numbering and spacing of the
// shot points, the record type and shooting point of P1 output, dithering, the
// SPS-only run-in and run-out SPs and instrument codes, and the maximum SPs per
// line of spiral and coil surveys.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace Gui {

class TProjectSetupFrame;

class TShotPointsPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Shotpoints panel.
    explicit TShotPointsPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;
    // The survey type handler's step: "CMP" for 3D, "Source" for every other type.
    void SurveyTypeChanged(int surveyType) override;

    QLineEdit* ShotPointFirstSP = nullptr;
    QLineEdit* ShotPointInc = nullptr;
    QComboBox* ShotPointNDP = nullptr;
    QLineEdit* ShotPointInterval = nullptr;
    QComboBox* ShotPointDistanceMode = nullptr;
    QComboBox* ShotPointRecord = nullptr;
    QLineEdit* ShotPointOutputInterval = nullptr;
    QComboBox* ShotPointShootingPoint = nullptr;
    QLineEdit* ShotPointMaxSPs = nullptr;
    QCheckBox* ShotPointAlignSP = nullptr;
    QCheckBox* ShotPointDithering = nullptr;
    QLineEdit* ShotPointDitherRange = nullptr;
    QWidget* ShotPointSPSPanel1 = nullptr;
    QLineEdit* ShotPointRuninSP = nullptr;
    QLineEdit* ShotPointRunoutSP = nullptr;
    QWidget* ShotPointSPSPanel2 = nullptr;
    QLineEdit* ShotPointInstrCodeSrc = nullptr;
    QLineEdit* ShotPointInstrCodeRx = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void RecordChanged();

    SetupPageControls controls;
};

}  // namespace Gui
