/*
 * Edits the parameter values of a coordinate operation in a three-column table. Row 0 is the
 * header, and row n belongs to parameter n-1 of the current method, with its unit code at the same
 * index in unitCodes. ShowMethod lays out rows without values, ShowOperation calls it and then
 * fills them, and GetParmOptions reads texts and unit codes back. Typed text reaches the
 * itemChanged handler, which puts angles in their unit's form and has ShowMarks judge the rows.
 * The showing flag silences that handler while code writes cells.
 */
#include "gui/crs/qt/ParmGridMediator.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <exception>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "app/StringUtils.h"
#include "gui/common/NumberText.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/OperationParmRows.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"

namespace Gui {

using namespace Domain::EPSG;

// The unit cells' editor: a plain-layout combo of every unit of the store.
class UnitCellDelegate : public QStyledItemDelegate {
public:
    UnitCellDelegate(ParmGridMediator& owner, QObject* parent) : QStyledItemDelegate(parent), owner(owner) {}

    void SetStore(EPSG_DB* unitStore) { store = unitStore; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != ParmGridMediator::UnitsColumn)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("UnitEditor"));
        combo->resize(option.rect.width(), combo->sizeHint().height());
        mediator = std::make_unique<ColumnComboMediator>(combo, ListLayout::Plain);
        mediator->FillFromDAO(store ? store->GetUOMDAO() : nullptr);
        editedRow = index.row();
        // Selected before the signal is connected, so opening the editor does not count as a
        // change of unit.
        mediator->SelectCode(owner.GetUnitCode(editedRow));
        // The code goes to the owner as soon as the choice changes, not when the editor closes, so
        // the row's value is judged by the new unit at once. With the combo as context object the
        // connection ends with it; the null test covers a signal after destroyEditor has reset the
        // list.
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] {
            if (mediator)
                owner.SetUnitCode(editedRow, mediator->GetSelectedCode());
        });
        return combo;
    }

    // A marked value keeps its colour while selected; the focus frame shows it current.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown(option);
        if (index.column() == ParmGridMediator::ValueColumn && owner.IsValueCellMarked(index.row()))
            shown.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, shown, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The unit combo got its selection by code in createEditor, so the default transfer from
        // the cell's text is skipped.
        if (index.column() != ParmGridMediator::UnitsColumn)
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (index.column() != ParmGridMediator::UnitsColumn) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // Stores just the name for display; the code reached unitCodes through SetUnitCode when
        // the choice changed.
        if (mediator)
            model->setData(index, QString::fromStdString(mediator->GetSelectedName()));
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // The list mediator works on the combo, so it is released while the combo still exists.
        if (index.column() == ParmGridMediator::UnitsColumn)
            mediator.reset();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    // A plain reference: the delegate must not outlive the mediator, whose destructor deletes it.
    ParmGridMediator& owner;
    EPSG_DB* store = nullptr;
    // The open editor's list; one editor is open at a time.
    mutable std::unique_ptr<ColumnComboMediator> mediator;
    mutable int editedRow = -1;
};

namespace {

constexpr int ColumnCount = 3;
constexpr int HeaderRow = 0;
// The background of a refused value, as the operation form marks one.
const QColor RefusedValueColour(Qt::red);

}  // namespace

ParmGridMediator::ParmGridMediator(QTableWidget* table, EPSG_DB* parmStore)
    : grid(table), connections(std::make_unique<QObject>()), popupMenu(std::make_unique<QMenu>())
{
    ActivateImages();
    grid->clear();
    grid->setColumnCount(ColumnCount);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Equal widths by integer division: a grid 320 wide gives (320 - 20) / 3 = 100 per column.
    const int width = (grid->width() - 20) / ColumnCount;
    for (int column = 0; column < ColumnCount; ++column)
        grid->setColumnWidth(column, width);
    // setItemDelegate does not take ownership. The grid is the parent, but the destructor normally
    // deletes the delegate earlier.
    unitDelegate = new UnitCellDelegate(*this, grid);
    grid->setItemDelegate(unitDelegate);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    QAction* parameterAction = popupMenu->addAction(QStringLiteral("Parameter Type Details"));
    QAction* unitAction = popupMenu->addAction(QStringLiteral("Unit of Measure Details"));
    // The connections object is the context of these lambdas, which capture this: when it is
    // destroyed with the mediator, they are disconnected even if the grid lives on.
    QObject::connect(parameterAction, &QAction::triggered, connections.get(), [this] { ShowParameterDetails(); });
    QObject::connect(unitAction, &QAction::triggered, connections.get(), [this] { ShowUnitDetails(); });
    QObject::connect(grid, &QTableWidget::itemChanged, connections.get(), [this](QTableWidgetItem* item) {
        // Writes made by the mediator, the header and the other columns need no judging here; a
        // change of unit is handled in SetUnitCode.
        if (showing || item->column() != ValueColumn || item->row() == HeaderRow)
            return;
        // The mark set by MarkParameter holds for one exact text. Once the user types something
        // else, the row is judged like the others again.
        if (markedRow != 0 && item->row() == markedRow && item->text().toStdString() != markedText)
            markedRow = 0;
        // Reformatting comes first, so that ShowMarks judges the text the cell finally holds.
        ShowAngleInItsUnit(item);
        ShowMarks();
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, connections.get(),
                     [this](const QPoint& point) { popupMenu->popup(grid->viewport()->mapToGlobal(point)); });
    // Needs unitDelegate, which is why the delegate is created earlier in the constructor.
    SetStore(parmStore);
    ShowEmpty();
}

ParmGridMediator::~ParmGridMediator()
{
    // The store would otherwise go on notifying a destroyed observer. After StoreClosing the
    // pointer is null and there is nothing to leave.
    if (store)
        store->RemoveObserver(this);
    if (grid) {
        // Detached before deletion, since the grid may outlive the mediator and would paint
        // through a dangling delegate.
        grid->setItemDelegate(nullptr);
        delete unitDelegate;
    }
}

void ParmGridMediator::SetStore(EPSG_DB* newStore)
{
    if (store == newStore)
        return;
    if (store)
        store->RemoveObserver(this);
    store = newStore;
    if (store)
        store->AddObserver(this);
    unitDelegate->SetStore(store);
    // The method object came from the previous store, so it cannot be used with the new one. The
    // cells stay until the next Show call.
    method = nullptr;
}

void ParmGridMediator::SetReadOnly(bool value)
{
    readOnly = value;
    // Both depend on readOnly: the flags open or close the cells, and ShowMarks stops judging
    // unmarked rows in a read-only grid, which clears their red.
    ApplyEditFlags();
    ShowMarks();
}

void ParmGridMediator::SetReasonLabel(QLabel* label)
{
    reasonLabel = label;
    if (reasonLabel) {
        reasonLabel->setWordWrap(true);
        reasonLabel->setTextFormat(Qt::PlainText);
    }
    ShowMarks();
}

// ---------------------------------------------------------------------------
// Cells

void ParmGridMediator::SetCell(int row, int column, const std::string& text)
{
    // Cells have no item after clearContents, so one is made on first use; setItem hands it to the
    // grid.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(QString::fromStdString(text));
}

std::string ParmGridMediator::CellText(int row, int column) const
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

bool ParmGridMediator::CanEdit(int row, int column) const
{
    return !readOnly && row > HeaderRow && row < grid->rowCount() &&
           (column == ValueColumn || column == UnitsColumn);
}

void ParmGridMediator::ApplyEditFlags()
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            if (!item)
                continue;
            // Built from nothing each time, so a cell that was editable loses the flag once
            // CanEdit says no.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (CanEdit(row, column))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    }
}

std::int32_t ParmGridMediator::GetUnitCode(int row) const
{
    // Row 1 maps to index 0. The header gives -1, which returns 0 for no unit, as does a row past
    // the last parameter.
    const int index = row - 1;
    return index >= 0 && index < static_cast<int>(unitCodes.size()) ? unitCodes[static_cast<std::size_t>(index)] : 0;
}

std::string ParmGridMediator::AngleText(const CoordOpParm* parameter, std::int32_t unitCode, double value) const
{
    const UOM* unit = store && unitCode != 0 ? store->GetUOMDAO()->Get(unitCode) : nullptr;
    if (!unit)
        return {};
    // The hemisphere kind comes from the parameter, as the unit and value alone do not tell which
    // pair of letters applies.
    const std::string text = ParmValueText(*unit, value, ParmHemisphereKind(parameter));
    // Only the units whose values are texts of degrees, minutes, seconds and hemisphere.
    return ReadNumber(text).IsNumber() ? std::string() : text;
}

void ParmGridMediator::ShowAngleInItsUnit(QTableWidgetItem* item)
{
    // An angle typed in a degree-minute-second-hemisphere unit as a bare number ("3")
    // shows in the unit's own form, so that its cell says what the unit reads.
    const int index = item->row() - 1;
    // Indexes both the unit codes and the parameters, so the row must lie within both.
    if (!method || !store || index < 0 || index >= static_cast<int>(unitCodes.size()) ||
        index >= static_cast<int>(method->GetParameters().size()))
        return;
    const UOM* unit = unitCodes[static_cast<std::size_t>(index)] != 0
                          ? store->GetUOMDAO()->Get(unitCodes[static_cast<std::size_t>(index)])
                          : nullptr;
    const std::string typed = item->text().toStdString();
    std::string error;
    const double value = unit && !typed.empty() ? unit->ParseValue(typed, &error) : 0.0;
    // Text the unit cannot parse stays as typed, and ShowMarks then marks it.
    if (!unit || typed.empty() || !error.empty())
        return;
    const std::string shown =
        AngleText(method->GetParameters()[static_cast<std::size_t>(index)], unit->uom_code, value);
    // AngleText is empty for units whose values read as plain numbers; those keep the user's own
    // spelling.
    if (shown.empty() || shown == typed)
        return;
    // setText emits itemChanged, which would enter the handler again. The old flag value is
    // restored instead of false, so a caller that is itself showing stays silenced.
    const bool wasShowing = showing;
    showing = true;
    item->setText(QString::fromStdString(shown));
    showing = wasShowing;
}

void ParmGridMediator::SetUnitCode(int row, std::int32_t unitCode)
{
    const int index = row - 1;
    if (index >= 0 && index < static_cast<int>(unitCodes.size()))
        unitCodes[static_cast<std::size_t>(index)] = unitCode;
    // A text one unit reads may be refused by another (a sexagesimal angle).
    ShowMarks();
}

// ---------------------------------------------------------------------------
// Showing

void ParmGridMediator::ShowEmpty()
{
    // Saved and restored because this also runs inside ShowMethod and ShowOperation. In a nested
    // call showing stays true and the ShowMarks below returns at once, leaving the marking to the
    // outermost caller.
    const bool wasShowing = showing;
    showing = true;
    markedRow = 0;
    method = nullptr;
    methodCode = 0;
    unitCodes.clear();
    grid->clearContents();
    // The header and one blank row. With method null that row has no parameter, so it is neither
    // judged nor returned by GetParmOptions.
    grid->setRowCount(2);
    SetCell(HeaderRow, TypeColumn, "Type");
    SetCell(HeaderRow, ValueColumn, "Value / File");
    SetCell(HeaderRow, UnitsColumn, "Units");
    for (int column = 0; column < ColumnCount; ++column)
        SetCell(1, column, "");
    ApplyEditFlags();
    showing = wasShowing;
    ShowMarks();
}

void ParmGridMediator::ShowMethod(std::int32_t code)
{
    const CoordOpMethod* found = nullptr;
    try {
        // A failed lookup is treated like a code the store does not know: the grid goes empty and
        // no exception reaches the form.
        found = store ? store->GetCoordOpMethodDAO()->Get(code) : nullptr;
    } catch (const std::exception&) {
        found = nullptr;
    }
    if (!found || found->GetParameters().empty()) {
        ShowEmpty();
        // ShowEmpty resets method and methodCode, so they are set after it. A method without
        // parameters thus stays current although the grid shows no rows for it.
        method = found;
        methodCode = found ? code : 0;
        return;
    }
    const bool wasShowing = showing;
    showing = true;
    method = found;
    methodCode = code;
    markedRow = 0;
    const std::vector<CoordOpParm*>& parameters = method->GetParameters();
    // One code per parameter, in row order. Three parameters give three codes and four grid rows,
    // and row 2 uses unitCodes[1].
    unitCodes.assign(parameters.size(), 0);
    grid->clearContents();
    grid->setRowCount(static_cast<int>(parameters.size()) + 1);
    SetCell(HeaderRow, TypeColumn, "Type");
    SetCell(HeaderRow, ValueColumn, "Value / File");
    SetCell(HeaderRow, UnitsColumn, "Units");
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        const CoordOpParm* parameter = parameters[index];
        SetCell(row, TypeColumn, parameter ? parameter->parameter_name : std::string());
        SetCell(row, ValueColumn, "");
        // Each row starts with its parameter's default unit; a null parameter or unknown unit
        // leaves the name blank and the code 0.
        const UOM* unit = parameter ? store->GetUOMDAO()->Get(parameter->GetDefaultUOMCode()) : nullptr;
        SetCell(row, UnitsColumn, unit ? unit->unit_of_meas_name : std::string());
        unitCodes[index] = unit ? unit->uom_code : 0;
    }
    ApplyEditFlags();
    showing = wasShowing;
    ShowMarks();
}

void ParmGridMediator::ShowOperation(std::int32_t opCode)
{
    const CoordOp* operation = nullptr;
    try {
        operation = store ? store->GetCoordOpDAO()->Get(opCode) : nullptr;
    } catch (const std::exception&) {
        operation = nullptr;
    }
    if (!operation) {
        ShowEmpty();
        return;
    }
    const bool wasShowing = showing;
    showing = true;
    // Must come before the values: it sets the rows, the default units and the size of unitCodes
    // that bounds the loop below. Since showing is already true, its own ShowMarks does nothing
    // and rows are judged once, when filled.
    ShowMethod(operation->coord_op_method_code);
    const std::vector<CoordOpParmVal*>& values = operation->GetParameterValues();
    for (std::size_t index = 0; index < values.size() && index < unitCodes.size(); ++index) {
        const CoordOpParmVal* value = values[index];
        if (!value)
            continue;
        const int row = static_cast<int>(index) + 1;
        const UOM* unit = value->uom_code != 0 ? store->GetUOMDAO()->Get(value->uom_code) : nullptr;
        // In its unit's own form: an angle in degree minute second hemisphere showed
        // its decimal degrees ("3" for 3°E), which the unit reads as 3 seconds.
        const CoordOpParm* parameter = nullptr;
        if (method)
            for (const CoordOpParm* candidate : method->GetParameters())
                if (candidate && candidate->parameter_code == value->parameter_code)
                    parameter = candidate;
        // A file reference is no angle, so it goes straight to GetValueText, as do values for
        // which AngleText returns nothing.
        const std::string angleText = value->param_value_file_ref.empty() && unit
                                          ? AngleText(parameter, unit->uom_code, value->parameter_value)
                                          : std::string();
        SetCell(row, ValueColumn, !angleText.empty() ? angleText : value->GetValueText());
        SetCell(row, UnitsColumn, unit ? unit->unit_of_meas_name : std::string());
        // Replaces the default unit from ShowMethod, also with 0 when the value names no unit that
        // is found.
        unitCodes[index] = unit ? unit->uom_code : 0;
    }
    ApplyEditFlags();
    showing = wasShowing;
    ShowMarks();
}

ParmOptionsMap ParmGridMediator::GetParmOptions() const
{
    ParmOptionsMap options;
    if (!method)
        return options;
    const std::vector<CoordOpParm*>& parameters = method->GetParameters();
    for (std::size_t index = 0; index < parameters.size() && index < unitCodes.size(); ++index) {
        // Keyed by parameter code, with the text as it stands in the cell, so blank values are
        // included. If two rows shared a code, the later one would win.
        if (parameters[index])
            options[parameters[index]->parameter_code] =
                ParmOptions(CellText(static_cast<int>(index) + 1, ValueColumn), unitCodes[index]);
    }
    return options;
}

// ---------------------------------------------------------------------------
// Refused values

bool ParmGridMediator::MarkParameter(std::int32_t parameterCode)
{
    // An earlier mark goes even when this call finds no row and returns false.
    ClearMark();
    if (!method || parameterCode == 0)
        return false;
    const std::vector<CoordOpParm*>& parameters = method->GetParameters();
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (!parameters[index] || parameters[index]->parameter_code != parameterCode)
            continue;
        const int row = static_cast<int>(index) + 1;
        QTableWidgetItem* cell = grid->item(row, ValueColumn);
        if (!cell)
            return false;
        // The text is remembered with the row, so the itemChanged handler can tell a real edit
        // from a change that leaves the text alone. Both are set before ShowMarks, which reads
        // markedRow.
        markedText = cell->text().toStdString();
        markedRow = row;
        ShowMarks();
        grid->setCurrentCell(row, ValueColumn, QItemSelectionModel::ClearAndSelect);
        grid->scrollToItem(cell);
        grid->setFocus();
        return true;
    }
    return false;
}

void ParmGridMediator::ClearMark()
{
    markedRow = 0;
    ShowMarks();
}

bool ParmGridMediator::IsValueCellMarked(int row) const
{
    // The delegate asks this at each paint. It needs a recorded refusal as well as the red
    // background, so a row without a refusal is painted normally.
    const QTableWidgetItem* cell = !GetRefusal(row).empty() ? grid->item(row, ValueColumn) : nullptr;
    return cell && cell->background() == QBrush(RefusedValueColour);
}

std::string ParmGridMediator::GetRefusal(int row) const
{
    const int index = row - 1;
    return index >= 0 && index < static_cast<int>(refusals.size()) ? refusals[static_cast<std::size_t>(index)]
                                                                    : std::string();
}

std::string ParmGridMediator::JudgeValue(int row, bool valueRequired) const
{
    // For row 0 the subtraction wraps to a huge index; the row test below comes before the index
    // is used.
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const CoordOpParm* parameter =
        method && row > HeaderRow && index < method->GetParameters().size() ? method->GetParameters()[index] : nullptr;
    if (!parameter)
        return {};
    const std::string text = CellText(row, ValueColumn);
    // Blanks alone count as empty. That is a refusal only if a value is required, so a newly shown
    // method does not start out all red.
    if (Utils::Trim(text).empty())
        return valueRequired ? parameter->parameter_name + " has no value" : std::string();
    if (parameter->IsFileReference())
        return {};
    // Without a unit the pointer is null and CheckNumberText judges the text with no unit to go
    // by.
    const UOM* unit = store && index < unitCodes.size() && unitCodes[index] != 0
                          ? store->GetUOMDAO()->Get(unitCodes[index])
                          : nullptr;
    // The CRS manager reads the value so: what it would refuse is marked as typed.
    return CheckNumberText(text, unit).accepted ? std::string() : NotANumberText(parameter->parameter_name, text);
}

void ParmGridMediator::ShowMarks()
{
    // Background and tooltip changes emit itemChanged too, so showing is raised for the whole
    // pass. A call during a fill returns here, and the filling method calls again when done.
    if (!grid || showing)
        return;
    showing = true;
    const int dataRows = method ? static_cast<int>(method->GetParameters().size()) : 0;
    // Cleared and sized to the current method, so refusals of a previous method cannot remain.
    refusals.assign(static_cast<std::size_t>(dataRows), std::string());
    std::string reasons;
    for (int row = 1; row <= dataRows && row < grid->rowCount(); ++row) {
        // Typed texts are judged as they stand; an empty value only once a creation asked for it.
        std::string refusal;
        // A marked row is judged with a value required, even in a read-only grid, and always ends
        // with a reason: if JudgeValue accepts the text, the fallback names the parameter and the
        // text.
        if (row == markedRow) {
            refusal = JudgeValue(row, true);
            if (refusal.empty())  // refused by a reading of its own: the text still is why
                refusal = NotANumberText(grid->item(row, TypeColumn) ? grid->item(row, TypeColumn)->text().toStdString()
                                                                     : std::string(),
                                         CellText(row, ValueColumn));
        } else if (!readOnly) {
            refusal = JudgeValue(row, false);
        }
        QTableWidgetItem* cell = grid->item(row, ValueColumn);
        if (!cell)
            continue;
        // An empty brush returns an accepted cell to its default look, so the same pass both sets
        // and removes marks.
        cell->setBackground(refusal.empty() ? QBrush() : QBrush(RefusedValueColour));
        cell->setToolTip(QString::fromStdString(refusal));
        // Reasons are joined by line breaks in row order: two refused rows give two lines in the
        // label, and none hides it.
        if (!refusal.empty())
            reasons += (reasons.empty() ? "" : "\n") + refusal;
        // Moved last, because the tooltip and the reasons above still read the text.
        refusals[static_cast<std::size_t>(row - 1)] = std::move(refusal);
    }
    if (reasonLabel) {
        reasonLabel->setText(QString::fromStdString(reasons));
        reasonLabel->setVisible(!reasons.empty());
    }
    // The delegate's painting depends on refusals, which changed after the cells did, so the whole
    // view is repainted.
    grid->viewport()->update();
    showing = false;
}

// ---------------------------------------------------------------------------
// Popup

std::int32_t ParmGridMediator::CurrentDataRow() const
{
    const int row = grid->currentRow();
    // No current cell gives -1 in Qt; that and the header both become 0, which the popup actions
    // take as nothing to show.
    return row > HeaderRow ? row : 0;
}

void ParmGridMediator::ShowParameterDetails()
{
    const int row = CurrentDataRow();
    if (!method || method->GetParameters().empty() || row == 0 ||
        row > static_cast<int>(method->GetParameters().size()))
        return;
    const CoordOpParm* parameter = method->GetParameters()[static_cast<std::size_t>(row - 1)];
    if (parameter)
        DBFormFactory::ShowForm(EntityType::CoordOpParm, grid->window(), parameter->parameter_code, store);
}

void ParmGridMediator::ShowUnitDetails()
{
    const int row = CurrentDataRow();
    if (!method || method->GetParameters().empty() || row == 0)
        return;
    // Taken from unitCodes and not from the cell's name, so it follows a choice in a unit editor
    // that is still open.
    const std::int32_t unitCode = GetUnitCode(row);
    if (unitCode != 0)
        DBFormFactory::ShowForm(EntityType::UOM, grid->window(), unitCode, store);
}

// ---------------------------------------------------------------------------
// Store notices

void ParmGridMediator::EntitiesChanged(EntityType type)
{
    // Method and parameter objects are reached through the kept pointer. Units are looked up by
    // code at each use, so a change to them leaves nothing stale here.
    if (type == EntityType::CoordOpMethod || type == EntityType::CoordOpParm)
        AllEntitiesChanged();
}

void ParmGridMediator::AllEntitiesChanged()
{
    // The cached method may have been dropped: look it up again, rows unchanged.
    try {
        // methodCode outlives the pointer for this purpose. If the method is gone or the lookup
        // fails, method becomes null and GetParmOptions returns an empty map.
        method = store && methodCode != 0 ? store->GetCoordOpMethodDAO()->Get(methodCode) : nullptr;
    } catch (const std::exception&) {
        method = nullptr;
    }
}

void ParmGridMediator::StoreClosing()
{
    // Clearing the pointer also keeps the destructor and SetStore from calling RemoveObserver on a
    // closed store. The delegate holds its own copy, which is cleared too; a unit editor opened
    // later is filled from a null table.
    store = nullptr;
    method = nullptr;
    if (unitDelegate)
        unitDelegate->SetStore(nullptr);
}

}  // namespace Gui
