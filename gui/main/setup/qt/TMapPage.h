#pragma once
// The Map page of the project setup frame: the layout of the preplot map a run
// writes as PDF or DXF (graticule, information panel, paper size, the eleven
// layers, annotations, margins) and the coastline, which the plot window also
// draws. Map settings send OutputOnly, the coastline's Display.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Gui {

class TProjectSetupFrame;

class TMapPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Map panel.
    explicit TMapPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;

    QLineEdit* MapGridSpacing = nullptr;
    QComboBox* MapInfoPos = nullptr;
    QComboBox* MapPaperSize = nullptr;
    // By the map layer array's index.
    std::array<QCheckBox*, 11> MapLayers{};
    QPushButton* MapLayersAllButton = nullptr;
    QPushButton* MapLayersNoneButton = nullptr;
    QCheckBox* MapSP = nullptr;
    QLineEdit* MapSPInterval = nullptr;
    QCheckBox* MapSPUseModulusInterval = nullptr;
    QCheckBox* MapTick = nullptr;
    QLineEdit* MapTickInterval = nullptr;
    QLineEdit* MapSize = nullptr;
    QLineEdit* MapMarginTop = nullptr;
    QLineEdit* MapMarginBottom = nullptr;
    QLineEdit* MapMarginLeft = nullptr;
    QLineEdit* MapMarginRight = nullptr;
    QComboBox* CoastlinesResolution = nullptr;
    QComboBox* CoastlinesLimit = nullptr;
    QWidget* CoastlineManualLimitsPanel = nullptr;
    QLineEdit* CoastlinesLimitMaxLat = nullptr;
    QLineEdit* CoastlinesLimitMinLat = nullptr;
    QLineEdit* CoastlinesLimitMinLon = nullptr;
    QLineEdit* CoastlinesLimitMaxLon = nullptr;
    QWidget* CoastlineAutoLimitsPanel = nullptr;
    QLineEdit* CoastlinesAutoBorder = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void SetAllLayers(bool checked);
    void LimitsChanged();

    SetupPageControls controls;
};

}  // namespace Gui
