#pragma once
// The parameter grid of an operation or method form: one row per parameter of
// the method under the header row "Type", "Value / File", "Units". Values are
// typed in the middle column; the unit is chosen from every unit of the store
// in a combo editor. The popup opens the parameter's or the unit's form.
//
// It follows the store for its lifetime: it forgets the store when it closes
// and looks its method up again when every record may have changed.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"

class QLabel;
class QMenu;
class QObject;
class QTableWidget;
class QTableWidgetItem;

namespace Domain::EPSG {
class CoordOpMethod;
class CoordOpParm;
class EPSG_DB;
}

namespace Gui {

class UnitCellDelegate;

class ParmGridMediator : public Domain::EPSG::EPSG_DB_Observer {
public:
    static constexpr int TypeColumn = 0;
    static constexpr int ValueColumn = 1;
    static constexpr int UnitsColumn = 2;

    ParmGridMediator(QTableWidget* grid, Domain::EPSG::EPSG_DB* store);
    ~ParmGridMediator();
    ParmGridMediator(const ParmGridMediator&) = delete;
    ParmGridMediator& operator=(const ParmGridMediator&) = delete;

    void SetStore(Domain::EPSG::EPSG_DB* store);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly; }

    // The header row and one empty row; no method.
    void ShowEmpty();
    // One row per parameter of the method with its default unit; ShowEmpty without one.
    void ShowMethod(std::int32_t methodCode);
    // The method's rows with the operation's values and units; ShowEmpty without the operation.
    void ShowOperation(std::int32_t opCode);
    // Per parameter code its value text and unit code; empty without a method.
    Domain::EPSG::ParmOptionsMap GetParmOptions() const;

    // Marks the value cell of the parameter whose value was refused: the
    // refusal colour, the reason as the cell's hint and in the reason label, the
    // cell current and selected, its text kept. The mark goes when the cell's
    // text changes, with ClearMark and with the rows.
    // False (and nothing marked) when no row holds the parameter.
    bool MarkParameter(std::int32_t parameterCode);
    void ClearMark();
    // The data row (from 1) MarkParameter marked; 0 for none.
    int GetMarkedRow() const { return markedRow; }
    // Whether the row's value cell shows a refusal: the row MarkParameter marked,
    // or, in an editable grid, a typed text that is not a number in the row's unit.
    bool IsValueCellMarked(int row) const;
    // Why the row's value is refused ("X-axis translation \"12,5\" is not a
    // number", "X-axis translation has no value"); empty when it is not marked.
    std::string GetRefusal(int row) const;
    // Shows the reasons of the marked cells, one a line; hidden while none is.
    void SetReasonLabel(QLabel* label);

    // Only the value and unit cells of data rows, and only when not read-only.
    bool CanEdit(int row, int column) const;
    // The unit code of a data row (from 1); 0 for none.
    std::int32_t GetUnitCode(int row) const;
    // A unit chosen in the row's editor.
    void SetUnitCode(int row, std::int32_t unitCode);
    const Domain::EPSG::CoordOpMethod* GetMethod() const { return method; }

    // The popup's actions for the current row: nothing without a method, its
    // parameters or (for the unit) a unit code.
    void ShowParameterDetails();
    void ShowUnitDetails();
    QMenu* GetPopupMenu() const { return popupMenu.get(); }
    QTableWidget* GetGrid() const { return grid; }

    void EntitiesChanged(Domain::EPSG::EntityType type) override;
    void AllEntitiesChanged() override;
    void StoreClosing() override;

private:
    // The value's text in a degree-minute-second-hemisphere unit of the code; empty for
    // a unit whose values are plain numbers.
    std::string AngleText(const Domain::EPSG::CoordOpParm* parameter, std::int32_t unitCode, double value) const;
    void ShowAngleInItsUnit(QTableWidgetItem* item);
    void SetCell(int row, int column, const std::string& text);
    std::string CellText(int row, int column) const;
    void ApplyEditFlags();
    std::int32_t CurrentDataRow() const;
    // The reason the row's text is refused; an empty text only when it must have one.
    std::string JudgeValue(int row, bool valueRequired) const;
    // Every value cell's colour and hint and the reason label, from the texts.
    void ShowMarks();

    QPointer<QTableWidget> grid;
    Domain::EPSG::EPSG_DB* store = nullptr;  // not owned; null once it closed
    // Connections to the grid end with the mediator.
    std::unique_ptr<QObject> connections;
    std::unique_ptr<QMenu> popupMenu;
    UnitCellDelegate* unitDelegate = nullptr;  // the grid's child
    std::vector<std::int32_t> unitCodes;  // per data row
    const Domain::EPSG::CoordOpMethod* method = nullptr;  // the store's
    std::int32_t methodCode = 0;
    bool readOnly = false;
    int markedRow = 0;
    std::string markedText;  // the refused text; another one ends the mark
    std::vector<std::string> refusals;  // per data row; empty where taken
    QPointer<QLabel> reasonLabel;
    bool showing = false;  // the grid's own changes are not the user's typing
};

}  // namespace Gui
