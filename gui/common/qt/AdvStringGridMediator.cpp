/*
 * Puts a grid interface over a QTableWidget in which row numbers count the fixed header row: with
 * one fixed row, row 0 is the horizontal header and row 1 is the table's row 0. Callers fill and
 * set up the grid through the mediator, while a nested delegate draws and edits cells and a nested
 * event filter on the viewport follows the mouse, resizing and drops. Both read the mediator's
 * settings through a reference, so a changed setting takes effect at the next paint or event.
 * Column widths come from the header's modes or from FitColumnsToContents.
 */
#include "gui/common/qt/AdvStringGridMediator.h"

#include "app/StringUtils.h"
#include "gui/common/qt/NumberFields.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <set>

namespace Gui {

namespace {

constexpr int DefaultHoverButtonWidth = 20;
constexpr int DefaultRowCount = 2;

// What a number column takes.
NumberLimits LimitsOf(CellNumberKind kind)
{
    // The kinds without a lower bound keep the default Minimum. UnsignedInteger gives whole
    // numbers from 0 up, UnsignedFloat also allows fractions.
    NumberLimits limits;
    limits.Whole = kind == CellNumberKind::Integer || kind == CellNumberKind::UnsignedInteger;
    if (kind == CellNumberKind::UnsignedInteger || kind == CellNumberKind::UnsignedFloat)
        limits.Minimum = 0.0;
    return limits;
}

}  // namespace

// Works on table rows, as the model index gives them; fixedRows is added just where a row is
// handed to the caller. It must not outlive the mediator it refers to.
class AdvStringGridMediator::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(AdvStringGridMediator& mediator) : mediator(mediator) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without an editor the view cannot start an edit, so the fixed columns stay read-only
        // even when editing is on. With fixedColumns at 1, that is column 0.
        if (index.column() < mediator.fixedColumns)
            return nullptr;
        // Every key is taken: a number cell's text is judged when the edit ends.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const CellNumberKind kind = KindOf(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr && kind != CellNumberKind::None) {
            const std::string title = model->headerData(index.column(), Qt::Horizontal).toString().toStdString();
            // Returning here leaves the model untouched, so a refused number keeps the cell's
            // former text. The title from the header is passed along to name the column.
            if (!TakeNumberCell(title, line->text().toStdString(), LimitsOf(kind)))
                return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is const, so the focus flag is cleared in a copy.
        QStyleOptionViewItem cell(option);
        if (mediator.hideFocusRect)
            cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
        // The buttons are drawn after the cell and therefore cover its text.
        if (ShowsButtons(index)) {
            for (const auto& [rect, button] : ButtonRects(option.rect)) {
                QStyleOptionButton buttonOption;
                buttonOption.rect = rect;
                buttonOption.text = QString::fromStdString(button->caption);
                buttonOption.state = QStyle::State_Enabled | QStyle::State_Raised;
                QApplication::style()->drawControl(QStyle::CE_PushButton, &buttonOption, painter);
            }
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Acts on the release, not the press. The hovered row is not asked for, because the event
        // already belongs to the cell under the mouse.
        if (event->type() == QEvent::MouseButtonRelease && mediator.hoverButtonsEnabled &&
            index.column() == mediator.hoverColumn) {
            const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
            for (const auto& [rect, button] : ButtonRects(option.rect)) {
                if (rect.contains(point)) {
                    // The release is consumed even without a handler, so a click on a button does
                    // not reach the cell's default handling.
                    if (mediator.hoverButtonHandler)
                        mediator.hoverButtonHandler(index.row() + mediator.fixedRows, button->tag);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (ShowsButtons(index)) {
            for (const auto& [rect, button] : ButtonRects(option.rect)) {
                // A button without a hint falls through to the cell's own tool tip.
                if (rect.contains(event->pos()) && !button->hint.empty()) {
                    QToolTip::showText(event->globalPos(), QString::fromStdString(button->hint), view);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    CellNumberKind KindOf(int column) const
    {
        // A column outside the list counts as having no number kind, and its text is then stored
        // unchecked.
        const auto& kinds = mediator.numberKinds;
        return column >= 0 && column < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(column)]
                                                                       : CellNumberKind::None;
    }

    bool ShowsButtons(const QModelIndex& index) const
    {
        return mediator.hoverButtonsEnabled && index.column() == mediator.hoverColumn &&
               index.row() == mediator.hoveredRow;
    }

    // The buttons side by side, the last one at the cell's right edge.
    std::vector<std::pair<QRect, const HoverButton*>> ButtonRects(const QRect& cell) const
    {
        // The pointers lead into the mediator's button list, so the result is for use at once and
        // must not be kept while buttons are added.
        std::vector<std::pair<QRect, const HoverButton*>> rects;
        // QRect::right() is the last pixel inside, hence the 1. In a cell from 0 to 99 with
        // buttons 20 and 30 wide, the last one takes 70 to 99 and the first 50 to 69.
        int right = cell.right() + 1;
        for (auto it = mediator.hoverButtons.rbegin(); it != mediator.hoverButtons.rend(); ++it) {
            const int width = it->width > 0 ? it->width : DefaultHoverButtonWidth;
            rects.emplace_back(QRect(right - width, cell.top(), width, cell.height()), &*it);
            right -= width;
        }
        return rects;
    }

    AdvStringGridMediator& mediator;
};

// The hovered row of the hover buttons, and drops left to the caller.
class AdvStringGridMediator::ViewportFilter : public QObject {
public:
    explicit ViewportFilter(AdvStringGridMediator& mediator) : mediator(mediator) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QTableWidget* grid = mediator.grid.data();
        if (grid == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            // rowAt gives -1 below the last row, which fits no index and so shows no buttons. The
            // event goes on to the grid afterwards.
            const int row = grid->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            SetHoveredRow(grid, row);
            break;
        }
        case QEvent::Leave:
            SetHoveredRow(grid, -1);
            break;
        case QEvent::Resize:
            // This does nothing unless widths are shared by contents; then the new viewport width
            // has to be divided again.
            mediator.FitColumnsToContents();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Drags are taken over only with a handler set; without one the table's own drag and
            // drop applies. Returning true keeps the table from handling the event as well.
            if (mediator.rowDropHandler) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (mediator.rowDropHandler) {
                auto* drop = static_cast<QDropEvent*>(event);
                std::vector<int> rows;
                if (drop->source() == grid) {
                    // The selection lists cells, so a row with three selected cells comes up three
                    // times. The set keeps it once and puts the rows in ascending order.
                    std::set<int> selected;
                    for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
                        selected.insert(index.row() + mediator.fixedRows);
                    rows.assign(selected.begin(), selected.end());
                }
                const int target = grid->rowAt(drop->position().toPoint().y());
                drop->acceptProposedAction();
                // Rows are empty for a drag from elsewhere. The target is -1 when the drop falls
                // below the last row, otherwise it counts the header like the rows do.
                mediator.rowDropHandler(rows, target < 0 ? -1 : target + mediator.fixedRows);
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void SetHoveredRow(QTableWidget* grid, int row)
    {
        // Moving within one row would otherwise repaint the viewport with each mouse move.
        if (row == mediator.hoveredRow)
            return;
        mediator.hoveredRow = row;
        if (mediator.hoverButtonsEnabled)
            grid->viewport()->update();
    }

    AdvStringGridMediator& mediator;
};

// A negative column count becomes 0. The list of number kinds is sized from the member, since the
// parameter of the same name still holds the unclamped value.
AdvStringGridMediator::AdvStringGridMediator(QTableWidget* grid, int columnCount)
    : grid(grid), delegate(std::make_unique<Delegate>(*this)),
      viewportFilter(std::make_unique<ViewportFilter>(*this)), columnCount(std::max(columnCount, 0)),
      numberKinds(static_cast<std::size_t>(this->columnCount), CellNumberKind::None)
{
    if (grid == nullptr)
        return;
    // The view does not take ownership of a delegate, so the mediator keeps it and has to detach
    // it in the destructor.
    grid->setItemDelegate(delegate.get());
    grid->viewport()->installEventFilter(viewportFilter.get());
    // Without tracking, mouse moves arrive only while a button is held down, and the hovered row
    // would not follow the pointer.
    grid->viewport()->setMouseTracking(true);
    grid->setColumnCount(this->columnCount);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->show();
    grid->horizontalHeader()->setStretchLastSection(false);
    SetRowCount(DefaultRowCount);
    ApplyEditing();
    ApplyColumnModes();
}

// Takes the filter and the delegate off the grid before they are destroyed with the mediator. A
// delegate set by someone else in the meantime is left in place.
AdvStringGridMediator::~AdvStringGridMediator()
{
    if (!grid)
        return;
    grid->viewport()->removeEventFilter(viewportFilter.get());
    if (grid->itemDelegate() == delegate.get())
        grid->setItemDelegate(nullptr);
}

void AdvStringGridMediator::ApplyEditing()
{
    if (grid)
        grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                      : QAbstractItemView::NoEditTriggers);
}

void AdvStringGridMediator::ApplyColumnModes()
{
    if (!grid)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const QHeaderView::ResizeMode normal = columnSizing ? QHeaderView::Interactive : QHeaderView::Fixed;
    for (int column = 0; column < columnCount; ++column) {
        // A single stretch column applies only while stretch is on and stretchAll is off. Columns
        // that do not stretch can be dragged by the user only after AllowColumnSizing.
        const bool stretches = stretch && (stretchAll || column == stretchColumn);
        header->setSectionResizeMode(column, stretches ? QHeaderView::Stretch : normal);
    }
}

void AdvStringGridMediator::DisableEditing()
{
    editing = false;
    ApplyEditing();
}

void AdvStringGridMediator::AllowColumnSizing()
{
    columnSizing = true;
    ApplyColumnModes();
}

// Hides the selection by giving it the colours of ordinary cells. The cells remain selected, so
// the selection queries still report them.
void AdvStringGridMediator::SetShowSelection(bool show)
{
    if (!grid)
        return;
    QPalette palette = grid->palette();
    const QPalette standard = QApplication::palette(grid);
    palette.setColor(QPalette::Highlight, show ? standard.color(QPalette::Highlight) : standard.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText,
                     show ? standard.color(QPalette::HighlightedText) : standard.color(QPalette::Text));
    grid->setPalette(palette);
}

void AdvStringGridMediator::HideFocusRect()
{
    hideFocusRect = true;
    Refresh();
}

void AdvStringGridMediator::SetFixedColsRows(int columns, int rows)
{
    fixedColumns = std::max(columns, 0);
    // The table has one horizontal header, so at most one row can be fixed.
    const int newFixedRows = std::clamp(rows, 0, 1);
    if (!grid || newFixedRows == fixedRows)
        return;
    // The row count stays: the header row becomes the first data row, or the other way.
    if (newFixedRows == 0) {
        // One header and 3 table rows make 4 rows; with the header's texts in a new first row
        // there are 4 table rows and still 4 in all.
        grid->insertRow(0);
        for (int column = 0; column < columnCount; ++column) {
            QTableWidgetItem* header = grid->horizontalHeaderItem(column);
            grid->setItem(0, column, new QTableWidgetItem(header != nullptr ? header->text() : QString()));
        }
        grid->horizontalHeader()->hide();
    } else {
        for (int column = 0; column < columnCount; ++column) {
            QTableWidgetItem* first = grid->rowCount() > 0 ? grid->item(0, column) : nullptr;
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(first != nullptr ? first->text() : QString()));
        }
        // The titles were copied to the header above, as removing the row deletes its items. Texts
        // are carried over, but not check boxes or other item data.
        if (grid->rowCount() > 0)
            grid->removeRow(0);
        grid->horizontalHeader()->show();
    }
    fixedRows = newFixedRows;
}

// Fills the columns from left to right, one for each call; calls beyond the column count are
// ignored. Row 0 is the header or the first data row, depending on fixedRows.
void AdvStringGridMediator::AddColumn(const std::string& title, int width)
{
    if (nextColumn >= columnCount)
        return;
    SetCell(nextColumn, 0, title);
    if (fixedRows == 0 && grid) {
        // Without a fixed row the title goes into the hidden header too.
        grid->setHorizontalHeaderItem(nextColumn, new QTableWidgetItem(QString::fromStdString(title)));
    }
    SetColWidth(nextColumn, width);
    ++nextColumn;
}

void AdvStringGridMediator::SetColWidth(int column, int width)
{
    if (grid && column >= 0 && column < columnCount)
        grid->setColumnWidth(column, width);
}

// Turning stretch off also ends StretchAll; turning it on stretches just the column set by
// SetStretchColumn, unless StretchAll is in force.
void AdvStringGridMediator::SetStretch(bool on)
{
    stretch = on;
    if (!on)
        stretchAll = false;
    ApplyColumnModes();
}

void AdvStringGridMediator::SetStretchColumn(int column)
{
    stretchColumn = column;
    ApplyColumnModes();
}

void AdvStringGridMediator::StretchAll()
{
    stretch = true;
    stretchAll = true;
    shareByContents = false;
    ApplyColumnModes();
}

// Stretching has to be off first, because the header sets the width of stretched columns itself
// and ignores setColumnWidth.
void AdvStringGridMediator::ShareWidthByContents()
{
    stretch = false;
    stretchAll = false;
    shareByContents = true;
    ApplyColumnModes();
    FitColumnsToContents();
}

void AdvStringGridMediator::FitColumnsToContents()
{
    if (!grid || !shareByContents || columnCount == 0)
        return;
    const int available = grid->viewport()->width();
    std::vector<int> wanted(static_cast<std::size_t>(columnCount));
    int total = 0;
    for (int column = 0; column < columnCount; ++column) {
        wanted[static_cast<std::size_t>(column)] = ContentWidth(column, true);
        total += wanted[static_cast<std::size_t>(column)];
    }
    if (available <= 0 || total <= 0)
        return;
    int used = 0;
    for (int column = 0; column < columnCount; ++column) {
        const int want = wanted[static_cast<std::size_t>(column)];
        // Spare room is split evenly: wanted widths 50, 100 and 60 in 300 pixels leave 90, so 30
        // each, giving 80, 130 and 90. Too little room is split in proportion: 100 and 200 in 100
        // pixels give 33 and 67. The product is taken in long long so that it cannot overflow an
        // int.
        int width = total <= available ? want + (available - total) / columnCount
                                       : static_cast<int>(static_cast<long long>(want) * available / total);
        if (column == columnCount - 1)
            width = available - used;  // the last column takes what rounding left
        grid->setColumnWidth(column, width);
        used += grid->columnWidth(column);  // the header keeps its minimum section size
    }
}

// Sets the widths once, from the present contents. Unlike ShareWidthByContents, it does not fill
// the viewport or follow later changes.
void AdvStringGridMediator::AutoFitColumns(bool includeFixedCells)
{
    if (!grid)
        return;
    for (int column = 0; column < columnCount; ++column)
        grid->setColumnWidth(column, ContentWidth(column, includeFixedCells));
}

int AdvStringGridMediator::ContentWidth(int column, bool includeHeader) const
{
    // Public in QAbstractItemView, protected in QTableView.
    int width = static_cast<const QAbstractItemView*>(grid.data())->sizeHintForColumn(column);
    // The header counts only while it stands for a row; a hidden one must not widen the column.
    if (includeHeader && fixedRows == 1)
        width = std::max(width, grid->horizontalHeader()->sectionSizeHint(column));
    return width;
}

void AdvStringGridMediator::SetColumnNumberKind(int column, CellNumberKind kind)
{
    if (column >= 0 && column < columnCount)
        numberKinds[static_cast<std::size_t>(column)] = kind;
}

// The count includes the fixed row: 2 rows with a header give one table row. A count below
// fixedRows leaves no table rows, but the header remains.
void AdvStringGridMediator::SetRowCount(int rows)
{
    if (grid)
        grid->setRowCount(std::max(rows - fixedRows, 0));
}

int AdvStringGridMediator::GetRowCount() const
{
    return grid ? grid->rowCount() + fixedRows : 0;
}

bool AdvStringGridMediator::IsCell(int column, int row) const
{
    return grid && column >= 0 && column < columnCount && row >= 0 && row < GetRowCount();
}

// Gives null for a header cell or one out of range. An empty cell has no item until one is made,
// so without create the result can be null there too.
QTableWidgetItem* AdvStringGridMediator::Item(int column, int row, bool create) const
{
    if (!IsCell(column, row) || IsHeaderRow(row))
        return nullptr;
    QTableWidgetItem* item = grid->item(TableRow(row), column);
    if (item == nullptr && create) {
        item = new QTableWidgetItem;
        grid->setItem(TableRow(row), column, item);
    }
    return item;
}

void AdvStringGridMediator::SetCell(int column, int row, const std::string& text)
{
    if (!IsCell(column, row))
        return;
    const QString value = QString::fromStdString(text);
    if (IsHeaderRow(row)) {
        if (QTableWidgetItem* header = grid->horizontalHeaderItem(column))
            header->setText(value);
        else
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(value));
        return;
    }
    // The cell is in range and not in the header at this point, so Item finds or makes one and
    // does not return null.
    Item(column, row, true)->setText(value);
}

// A cell out of range and a cell without an item both read as empty text, and reading does not
// create items.
std::string AdvStringGridMediator::GetCell(int column, int row) const
{
    if (!IsCell(column, row))
        return {};
    const QTableWidgetItem* item =
        IsHeaderRow(row) ? grid->horizontalHeaderItem(column) : grid->item(TableRow(row), column);
    return item != nullptr ? item->text().toStdString() : std::string();
}

int AdvStringGridMediator::GetCellInt(int column, int row) const
{
    return Utils::TextToInt(GetCell(column, row), 0);
}

double AdvStringGridMediator::GetCellFloat(int column, int row) const
{
    return Utils::TextToFloat(GetCell(column, row), 0.0);
}

// Texts beyond the last column are dropped by SetCell, and columns without a text keep what they
// had.
void AdvStringGridMediator::SetRowTexts(int row, const std::vector<std::string>& texts)
{
    for (std::size_t column = 0; column < texts.size(); ++column)
        SetCell(static_cast<int>(column), row, texts[column]);
}

void AdvStringGridMediator::GetRowTexts(int row, std::string& first, std::string& second) const
{
    first = GetCell(0, row);
    second = GetCell(1, row);
}

// Empties the texts but keeps the items, so check boxes stay. Items are not created merely to be
// blank.
void AdvStringGridMediator::ClearRow(int row)
{
    for (int column = 0; column < columnCount; ++column) {
        if (IsHeaderRow(row))
            SetCell(column, row, {});
        else if (QTableWidgetItem* item = Item(column, row, false))
            item->setText({});
    }
}

// Both ends are included: 1 and 3 clear three rows. A last row before the first clears nothing.
void AdvStringGridMediator::ClearRows(int firstRow, int lastRow)
{
    for (int row = firstRow; row <= lastRow; ++row)
        ClearRow(row);
}

void AdvStringGridMediator::SelectRow(int row)
{
    if (!IsCell(0, row) || IsHeaderRow(row))
        return;
    // The old selection goes first, so that the new row is not added to it where several rows can
    // be selected.
    grid->clearSelection();
    grid->selectRow(TableRow(row));
}

// When the header is the only row, SelectRow ignores it and the selection stays as it was.
void AdvStringGridMediator::SelectLastRow()
{
    if (GetRowCount() > 0)
        SelectRow(GetRowCount() - 1);
}

void AdvStringGridMediator::ClearRowSelect()
{
    if (grid)
        grid->clearSelection();
}

int AdvStringGridMediator::GetSelectedRowCount() const
{
    if (!grid)
        return 0;
    // Counts distinct rows: two cells in one row and one in another make 2.
    std::set<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return static_cast<int>(rows.size());
}

// Gives the topmost selected row, whatever order the cells were selected in. 0 stands for no
// selection; with a fixed row it cannot be a selected row, since the header is 0.
int AdvStringGridMediator::GetFirstSelectedRow() const
{
    if (!grid)
        return 0;
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return 0;
    int first = selected.front().row();
    for (const QModelIndex& index : selected)
        first = std::min(first, index.row());
    return first + fixedRows;
}

bool AdvStringGridMediator::IsRowSelected(int row) const
{
    if (!IsCell(0, row) || IsHeaderRow(row))
        return false;
    // One selected cell is enough; the whole row need not be selected.
    return grid->selectionModel()->rowIntersectsSelection(TableRow(row), {});
}

int AdvStringGridMediator::GetSelectedCellCount() const
{
    return grid ? static_cast<int>(grid->selectionModel()->selectedIndexes().size()) : 0;
}

void AdvStringGridMediator::AddCheckBox(int column, int row, bool checked)
{
    if (QTableWidgetItem* item = Item(column, row, true)) {
        // The checkable flag is what marks a cell as having a check box; SetCheckBoxState and
        // GetCheckBoxState both test it.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool AdvStringGridMediator::SetCheckBoxState(int column, int row, bool checked)
{
    QTableWidgetItem* item = Item(column, row, false);
    if (item == nullptr || !item->flags().testFlag(Qt::ItemIsUserCheckable))
        return false;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

// False means unchecked or no check box at all; SetCheckBoxState tells the two apart by its
// result.
bool AdvStringGridMediator::GetCheckBoxState(int column, int row) const
{
    const QTableWidgetItem* item = Item(column, row, false);
    return item != nullptr && item->flags().testFlag(Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

void AdvStringGridMediator::AddHoverButton(int column, const std::string& caption, const std::string& hint, int tag,
                                           int width)
{
    // The buttons share one column, so a call with another column moves the earlier ones there
    // too. Adding a button also switches them on again after SetHoverButtonsEnabled(false).
    hoverColumn = column;
    hoverButtonsEnabled = true;
    hoverButtons.push_back({caption, hint, tag, width});
    Refresh();
}

void AdvStringGridMediator::SetHoverButtonsEnabled(bool enabled)
{
    hoverButtonsEnabled = enabled;
    Refresh();
}

void AdvStringGridMediator::SetHoverButtonHandler(std::function<void(int row, int tag)> handler)
{
    hoverButtonHandler = std::move(handler);
}

// Long texts are cut at the cell's edge instead of ending in an ellipsis; fonts and widths stay
// the same.
void AdvStringGridMediator::EnableEnhancedTextSize()
{
    if (grid)
        grid->setTextElideMode(Qt::ElideNone);
}

// Makes the grid both source and target of drags. What a drop does is left to the handler of
// SetRowDropHandler, which the viewport filter calls.
void AdvStringGridMediator::EnableOleDragDrop()
{
    if (!grid)
        return;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setDragEnabled(true);
    grid->setAcceptDrops(true);
    grid->viewport()->setAcceptDrops(true);
    grid->setDragDropMode(QAbstractItemView::DragDrop);
    // After a drag that ends as a move, the view removes the dragged items itself. Copying as the
    // default leaves them for the handler to deal with.
    grid->setDefaultDropAction(Qt::CopyAction);
    grid->setDragDropOverwriteMode(false);
    grid->setDropIndicatorShown(true);
}

void AdvStringGridMediator::SetRowDropHandler(std::function<void(const std::vector<int>& rows, int targetRow)> handler)
{
    rowDropHandler = std::move(handler);
}

void AdvStringGridMediator::Refresh()
{
    if (grid)
        grid->viewport()->update();
}

void AdvStringGridMediator::BeginUpdate() { batch.Begin(grid.data()); }

void AdvStringGridMediator::EndUpdate()
{
    // The batch ends before the columns are fitted, so that the widths are measured from the
    // finished contents. SetCell does not refit them by itself.
    batch.End(grid.data());
    FitColumnsToContents();
}

}  // namespace Gui
