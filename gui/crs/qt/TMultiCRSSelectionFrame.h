#pragma once
// The frame in which the user chooses an input CRS, an output CRS and the
// transformation between them, each from one of the three EPSG stores: a
// direct transformation when the two CRSs rest on different base geographic
// CRSs, or, when they share one, optionally a pair of transformations through
// WGS 84. With an Edit button it is read-only until "Edit"; "Save" may copy
// the chosen entities into the working store. Its rules are
// MultiCRSSelectionController's; the widgets here only show them.

#include <QWidget>

#include <memory>
#include <string>

#include "gui/crs/MultiCRSSelectionController.h"
#include "gui/crs/MultiCRSSelectionFrame.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Gui {

class DBImageMediator;
class SingleColumnComboMediator;
class TEPSG_EntitySelectionFrame;

class TMultiCRSSelectionFrame : public QWidget, public MultiCRSSelectionFrameInterface, public MultiCRSSelectionView {
public:
    // Wide enough for "Output CRS <--> WGS84:" in the desktop's font.
    static constexpr int RowLabelWidth = 165;

    // Fills the panel. The observer and the logger may be null; the
    // databases folder holds the reference and user stores.
    TMultiCRSSelectionFrame(QWidget* panel, MultiCRSSelectionFrameObserver* observer, Logger* logger,
                            const std::string& databasesFolder, const MultiCRSSelectionGuiConfig& config);
    ~TMultiCRSSelectionFrame() override;

    void Reset() override;
    void SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB* workingStore) override;
    void SetDatabasesFolder(const std::string& folder) override;
    MultiCRSSelectionFrameParms GetParms() override;
    bool IsModified() const override;
    bool CanLeave() const override;
    bool GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason) override;

    MultiCRSSelectionController& GetController() const { return *controller; }

    // MultiCRSSelectionView.
    void SetControlVisible(CRSFrameControl control, bool visible) override;
    void SetControlText(CRSFrameText text, const std::string& value) override;
    std::string GetControlText(CRSFrameText text) const override;
    bool IsApplyWGS84Checked() const override;
    void SetApplyWGS84Checked(bool checked) override;
    bool IsShowAllChecked() const override;
    void SetShowAllChecked(bool checked) override;
    int GetSourceLinkIndex() const override;
    void SetSourceLinkIndex(int index) override;
    int GetTargetLinkIndex() const override;
    void SetTargetLinkIndex(int index) override;

    QWidget* GetControl(CRSFrameControl control) const;

    QPushButton* EditButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CRSManagerButton = nullptr;
    QGroupBox* CRSGroupBox = nullptr;
    QWidget* CRSDBImagePanel = nullptr;
    QWidget* InputCRSSelectionPanel = nullptr;
    QWidget* OutputCRSSelectionPanel = nullptr;
    QLabel* InputCRSIdLabel = nullptr;
    QLabel* OutputCRSIdLabel = nullptr;
    QLineEdit* InputCRSId = nullptr;
    QLineEdit* OutputCRSId = nullptr;
    QFrame* InputCRSIdSavedPanel = nullptr;
    QFrame* OutputCRSIdSavedPanel = nullptr;
    QLabel* InputCRSIdSavedLabel = nullptr;
    QLabel* OutputCRSIdSavedLabel = nullptr;
    QCheckBox* ApplyWGS84Transformation = nullptr;
    QGroupBox* TransformationGroupBox = nullptr;
    QRadioButton* ShowMatchingTransformations = nullptr;
    QRadioButton* ShowAllTransformations = nullptr;
    QWidget* TransformationDBImagePanel = nullptr;
    QWidget* TransformationSelectionPanel = nullptr;
    QWidget* TransformationWGS84InputSelectionPanel = nullptr;
    QWidget* TransformationWGS84OutputSelectionPanel = nullptr;
    QPushButton* NewTransformationButton = nullptr;
    QWidget* TransformationLinkPanel = nullptr;
    QLabel* SourceCRSCode = nullptr;
    QLabel* SourceCRSName = nullptr;
    QLabel* TargetCRSCode = nullptr;
    QLabel* TargetCRSName = nullptr;
    QComboBox* SourceCRSLink = nullptr;
    QComboBox* TargetCRSLink = nullptr;

    TEPSG_EntitySelectionFrame* InputCRSRow = nullptr;
    TEPSG_EntitySelectionFrame* OutputCRSRow = nullptr;
    TEPSG_EntitySelectionFrame* TransformationRow = nullptr;
    TEPSG_EntitySelectionFrame* InputWGS84Row = nullptr;
    TEPSG_EntitySelectionFrame* OutputWGS84Row = nullptr;

private:
    void BuildControls(const MultiCRSSelectionGuiConfig& config);
    void MakeRows(const MultiCRSSelectionGuiConfig& config);
    void Connect();

    std::unique_ptr<MultiCRSSelectionController> controller;
    std::unique_ptr<DBImageMediator> crsLegend;
    std::unique_ptr<DBImageMediator> transformationLegend;
    std::unique_ptr<SingleColumnComboMediator> sourceLink;
    std::unique_ptr<SingleColumnComboMediator> targetLink;
};

}  // namespace Gui
