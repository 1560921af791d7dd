#pragma once
// The detail form of a coordinate operation: a conversion (shown as a
// projection), a transformation or a concatenated operation of steps. It shows
// the type, source and target CRS, version, extent (area of use in an
// older-model store), scope, method and parameter values in their units, the
// units of the coordinate differences of polynomial methods and the steps; in
// an editable store it edits them, converts a value into another unit, builds
// the step list, and saves, makes, copies and deletes operations.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/crs/OperationParmRows.h"
#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace Domain::EPSG {
class CoordOp;
class CoordOpParmVal;
}  // namespace Domain::EPSG

namespace Gui {

class ColumnComboMediator;
class CRS_ColumnComboMediator;
class LimitedPlainTextEdit;

class TCoordOpDetails : public DBForm {
public:
    static constexpr int MaxSteps = 10;
    static constexpr int TypeColumn = 0;
    static constexpr int ValueColumn = 1;
    static constexpr int UnitsColumn = 2;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QLineEdit* type = nullptr;
        QWidget* crsPanel = nullptr;
        QComboBox* sourceCRS = nullptr;
        QToolButton* selectSourceCRSButton = nullptr;
        QPushButton* sourceCRSBtn = nullptr;
        QComboBox* targetCRS = nullptr;
        QToolButton* selectTargetCRSButton = nullptr;
        QPushButton* targetCRSBtn = nullptr;
        QLineEdit* version = nullptr;
        QLabel* extentLabel = nullptr;
        QComboBox* extent = nullptr;
        QPushButton* extentBtn = nullptr;
        LimitedPlainTextEdit* scope = nullptr;
        QWidget* stepPanel = nullptr;
        QComboBox* step = nullptr;
        QPushButton* stepBtn = nullptr;
        QPushButton* addStepBtn = nullptr;
        QPushButton* deleteStepBtn = nullptr;
        QComboBox* method = nullptr;
        QPushButton* methodBtn = nullptr;
        QWidget* uomPanel = nullptr;
        QComboBox* sourceUOM = nullptr;
        QPushButton* sourceUOMBtn = nullptr;
        QComboBox* targetUOM = nullptr;
        QPushButton* targetUOMBtn = nullptr;
        QWidget* parametersPanel = nullptr;
        QTableWidget* grid = nullptr;
        QComboBox* parmUnit = nullptr;
        QMenu* gridPopupMenu = nullptr;
        QAction* parmTypeDetails = nullptr;
        QAction* unitofMeasureDetails = nullptr;
        DetailButtons buttons;
    };

    TCoordOpDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TCoordOpDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    // Reads every value of the grid in its unit; a text that does not read
    // marks its cell and names the parameter and the text.
    bool CheckNumbers() override;
    bool StoreEntity() override;

    // Handlers.
    void EditPanelResize();
    void MethodChange();
    void StepChange();
    void AddStepBtnClick();
    void DeleteStepBtnClick();
    void StepBtnClick();
    void SelectSourceCRSButtonClick();
    void SelectTargetCRSButtonClick();
    void GridClick();
    void GridDblClick();
    void GridPopupMenuPopup();
    void ParmTypeDetailsClick();
    void UnitofMeasureDetailsClick();
    // A unit chosen in the unit editor: the value converted into it, or the old unit back.
    void ParmUnitChange();
    // Asks, then deletes through the CRS manager; the form stays after No and after a failure.
    void DeleteBtnClick();

    const Controls& GetControls() const { return ui; }
    Domain::EPSG::CoordOp* GetOperation() const { return operation; }
    ColumnComboMediator* GetMethodMediator() const { return methodMediator.get(); }
    ColumnComboMediator* GetStepMediator() const { return stepMediator.get(); }
    CRS_ColumnComboMediator* GetSourceCRSMediator() const { return sourceCRSMediator.get(); }
    CRS_ColumnComboMediator* GetTargetCRSMediator() const { return targetCRSMediator.get(); }
    // The grid's data rows as the rules read them.
    std::vector<ParmRow> GetGridRows() const;

private:
    void BuildControls();
    void ConnectHandlers();
    void ShowParameters(std::int32_t operationCode, std::int32_t methodCode);
    void ApplyUnitPanelRule();
    void ApplyGridEditing();
    void ShowUnitEditor();
    void SelectMethodQuietly(std::int32_t code);
    int TypeIndex() const;
    bool IsConcatenatedType() const;
    std::int32_t RowCode(int row, int column) const;
    void SearchCRS(CRS_ColumnComboMediator* mediator, const char* caption, bool source);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Domain::EPSG::CoordOp* operation = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<CRS_ColumnComboMediator> sourceCRSMediator;
    std::unique_ptr<CRS_ColumnComboMediator> targetCRSMediator;
    std::unique_ptr<ColumnComboMediator> extentMediator;
    std::unique_ptr<ColumnComboMediator> sourceUOMMediator;
    std::unique_ptr<ColumnComboMediator> targetUOMMediator;
    std::unique_ptr<ColumnComboMediator> stepMediator;
    std::unique_ptr<ColumnComboMediator> methodMediator;
    std::int32_t parmUnitTag = 0;  // the unit the editor's row had when it opened
    bool gridEditable = false;
    // Value records read by CheckNumbers for StoreEntity, and those handed to the
    // operation by the last save (the operation may still point to them).
    std::vector<std::unique_ptr<Domain::EPSG::CoordOpParmVal>> checkedValues;
    std::vector<std::unique_ptr<Domain::EPSG::CoordOpParmVal>> storedValues;
};

}  // namespace Gui
