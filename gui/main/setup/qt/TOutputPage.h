#pragma once
// The Output page of the project setup frame: which files a preplot run writes
// for sail and CMP lines, the reports with their logos and header, the bin
// definition files, shapefiles, map files, the Seisintel track and KML. Output
// choices never change the preplot: every control sends OutputOnly.
//
// Logo files are untrusted pictures: they are read under Qt's image allocation
// limit, and one that cannot be read shows an empty thumbnail, its path kept.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class TProjectSetupFrame;

class TOutputPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Output panel.
    explicit TOutputPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;
    void ApplyRules() override;
    // The thumbnails of the logo boxes' files, read through the project-relative resolver.
    void LoadLogoImages();

    QGroupBox* SailLinesGroupBox = nullptr;
    QCheckBox* OutputSailLinesP190 = nullptr;
    QCheckBox* OutputSailLinesP111 = nullptr;
    QCheckBox* OutputSailLinesSPS = nullptr;
    QLineEdit* OutputSailLineSuffix = nullptr;
    QCheckBox* OutputLineLengthP190 = nullptr;
    QCheckBox* OutputFeatherP190 = nullptr;
    QGroupBox* CMPLinesGroupBox = nullptr;
    QCheckBox* OutputCMPLinesP190 = nullptr;
    QCheckBox* OutputCMPLinesP111 = nullptr;
    QCheckBox* OutputCMPLinesSPS = nullptr;
    QLineEdit* OutputCMPLineSuffix = nullptr;
    QCheckBox* OutputPDFReport = nullptr;
    QCheckBox* OutputTextReport = nullptr;
    QComboBox* OutputDegreeFormat = nullptr;
    QGroupBox* BinDefinitionGroupBox = nullptr;
    QCheckBox* OutputBinDefinitionP698 = nullptr;
    QCheckBox* OutputBinDefinitionP611 = nullptr;
    QLineEdit* OutputLogo1Path = nullptr;
    QPushButton* OutputLogo1Button = nullptr;
    QPushButton* OutputLogo1ClearButton = nullptr;
    QLabel* OutputLogo1Image = nullptr;
    QLineEdit* OutputLogo2Path = nullptr;
    QPushButton* OutputLogo2Button = nullptr;
    QPushButton* OutputLogo2ClearButton = nullptr;
    QLabel* OutputLogo2Image = nullptr;
    QLineEdit* OutputReportHeader = nullptr;
    QCheckBox* OutputShapefilePolyline = nullptr;
    QCheckBox* OutputShapefilePolylineCMP = nullptr;
    QCheckBox* OutputShapefilePolylineLegsSeparate = nullptr;
    QCheckBox* OutputShapefilePoint = nullptr;
    QCheckBox* OutputShapefilePointCMP = nullptr;
    QLineEdit* OutputShapefilePointInterval = nullptr;
    QLineEdit* OutputShapefilePointLabelInterval = nullptr;
    QCheckBox* OutputShapefilePolygon = nullptr;
    QCheckBox* OutputMapPDF = nullptr;
    QCheckBox* OutputDXF = nullptr;
    QCheckBox* OutputSeisintel = nullptr;
    QCheckBox* OutputKML = nullptr;
    QLineEdit* OutputKMLPointInterval = nullptr;
    QCheckBox* OutputKMLZip = nullptr;

    const SetupPageControls& Controls() const { return controls; }

private:
    void BuildLogo(QGridLayout* grid, int row, int number);
    void ChooseLogo(QLineEdit* box, int number);
    void ClearLogo(QLineEdit* box);

    SetupPageControls controls;
};

}  // namespace Gui
