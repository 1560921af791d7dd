#pragma once
// The Bin Grid page of the project setup frame: the bin grid definition (source,
// origin, method, alignments, I axis, extent, orientation) and the bin definition
// (bin length and width, origin bin, increments, offsets), with the J bearing and
// scale factor derived from the grid shown when the project is shown.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace Gui {

class TProjectSetupFrame;

class TBinGridPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Bin Grid panel.
    explicit TBinGridPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;

    // Group "Bin Grid Definition".
    QComboBox* BinGridDefinitionSourceMode = nullptr;
    QComboBox* BinGridOriginCoordsType = nullptr;
    QLabel* BinGridOriginDerivedValuesLabel = nullptr;
    QLineEdit* BinGridOriginEasting = nullptr;
    QLineEdit* BinGridOriginNorthing = nullptr;
    QComboBox* BinGridTransMethod = nullptr;
    QComboBox* BinGridPolygonAlignment = nullptr;
    QComboBox* BinGridTargetAlignment = nullptr;
    QComboBox* BinGridIAxisDir = nullptr;
    QComboBox* BinGridExtent = nullptr;
    QLineEdit* BinGridExtentIMax = nullptr;
    QLineEdit* BinGridExtentJMax = nullptr;
    QLabel* BinGridBinNumberLabel = nullptr;
    QComboBox* BinGridOrientationMode = nullptr;
    QLineEdit* BinGridOrientation = nullptr;
    // Group "Bin Definition".
    QLineEdit* BinGridBinLength = nullptr;
    QComboBox* BinGridBinWidthMode = nullptr;
    QLineEdit* BinGridBinWidth = nullptr;
    QLineEdit* BinGridBinOriginI = nullptr;
    QLineEdit* BinGridBinOriginJ = nullptr;
    QComboBox* BinGridBinOrigin = nullptr;
    QLineEdit* BinGridBinIncrementI = nullptr;
    QLineEdit* BinGridBinIncrementJ = nullptr;
    QLabel* BinGridBinOffsetLabel = nullptr;
    QLineEdit* BinGridBinOffsetI = nullptr;
    QLineEdit* BinGridBinOffsetJ = nullptr;
    QLineEdit* BinGridJBearing = nullptr;
    QLineEdit* BinGridScaleFactor = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void BuildDefinitionGroup(QGridLayout* page);
    void BuildBinGroup(QGridLayout* page);
    // An angle kept in radians shown in degrees, and a box read as degrees stored in radians.
    void ShowDegrees(QLineEdit* edit, double radians) const;
    void StoreRadians(QLineEdit* edit, double& radians) const;

    SetupPageControls controls;
};

}  // namespace Gui
