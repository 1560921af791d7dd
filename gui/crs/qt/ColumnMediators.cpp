/*
 * Connects the list mediators to Qt widgets: a combo box with a table as its popup, or a table
 * view, each filled from an EntityListModel. A holder base creates the ListView adapter, the
 * ListControlMediator base gets a reference to it, and the mediator's constructor then turns on
 * the images and sets the layout. A combo also reports its resizes, so that its columns are laid
 * out again. The models are children of their widgets, so the adapters do not delete them.
 */
#include "gui/crs/qt/ColumnMediators.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <QTableView>

#include "gui/crs/qt/EntityListModel.h"

#include <cmath>
#include <functional>
#include <utility>

namespace Gui {

namespace {

// Swallows wheel events of the object it watches.
class WheelBlocker : public QObject {
public:
    explicit WheelBlocker(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the event here, so turning the wheel over a closed combo cannot
        // change its selection.
        if (event->type() == QEvent::Wheel)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Characters a closed combo leaves room for, whatever the names it lists.
constexpr int MinimumNameLength = 20;

void SetUpTable(QTableView* table)
{
    table->horizontalHeader()->hide();
    // Without this the style's least section width would widen columns meant to be narrower.
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
}

// A five-digit code (every table's user codes have five) with the view's cell
// margins; the advance is rounded up, as a hinted font may draw it a fraction wider.
int CodeTextWidth(const QTableView* table)
{
    // With a focus margin of 2 and digits 35.2 wide this gives 36 + 1 + 2 * 3 = 43 pixels.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const qreal digits = QFontMetricsF(table->font()).horizontalAdvance(QStringLiteral("00000"));
    return static_cast<int>(std::ceil(digits)) + 1 + 2 * margin;
}

// Calls back when the object it watches is resized.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), callback(std::move(resized)) {}
    // The callback runs before the watched object handles the event, but Qt has already set the
    // new size by then, so a width read in the callback is the new one. The event is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && callback)
            callback();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> callback;
};

}  // namespace

// Adapts a combo box to ListView, with index -1 for no selection. The combo owns the model and the
// popup, which leaves only the resize watch for this class to delete.
class ComboListView : public ListView {
public:
    explicit ComboListView(QComboBox* comboBox)
        : combo(comboBox), model(new EntityListModel(comboBox)), popup(new QTableView)
    {
        combo->setModel(model);
        // The longest entity name would otherwise set the combo's and so the
        // form's least width: a CRS form grew wider than the screen.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(MinimumNameLength);
        SetUpTable(popup);
        combo->setView(popup);  // the combo owns the popup from here
        combo->installEventFilter(new WheelBlocker(combo));
        // Strong focus leaves out the wheel, which a combo accepts by default, so turning it does
        // not move the focus here either.
        combo->setFocusPolicy(Qt::StrongFocus);
    }

    // The callback points into the mediator, which may go before the combo; a later resize would
    // then call a destroyed object. If the combo went first, it deleted the watch as its child and
    // the QPointer is null.
    ~ComboListView() override { delete resizeWatch.data(); }

    // The popup's name column follows the combo's width: laid out before the
    // form was, it would otherwise keep the width of a combo not yet sized
    // (no room for a name at all).
    void WatchResize(std::function<void()> resized)
    {
        // Call this once for a view: the destructor deletes only the latest watch.
        resizeWatch = new ResizeWatch(combo, std::move(resized));
        combo->installEventFilter(resizeWatch.data());
    }

    int GetWidth() const override { return combo->width(); }
    int GetCodeTextWidth() const override { return CodeTextWidth(popup); }
    void AddColumn(const ListColumn& column) override
    {
        // The model gets the column first, because the popup can only size a section that exists;
        // the new column is the last one.
        model->AddColumn(column);
        popup->setColumnWidth(model->columnCount() - 1, column.width);
        UpdatePopupWidth();
    }
    void SetColumnWidth(int index, int width) override
    {
        popup->setColumnWidth(index, width);
        UpdatePopupWidth();
    }
    void SetIncrementalLookup(int textIndex) override
    {
        // The model column is the one the closed combo shows; a text without a column leaves it
        // unchanged.
        const int column = model->ColumnOfText(textIndex);
        if (column >= 0)
            combo->setModelColumn(column);
    }
    const std::vector<ListItem>& GetItems() const override { return model->GetItems(); }
    void SetItems(std::vector<ListItem> items) override
    {
        model->SetItems(std::move(items));
        // Qt may select the first entry when an empty combo is filled; nothing is to be chosen
        // until the caller sets an index.
        combo->setCurrentIndex(-1);
    }
    void AppendItem(ListItem item) override
    {
        // Qt selects the first row put into an empty combo, so the earlier index, -1 in that case,
        // is put back.
        const int index = combo->currentIndex();
        model->AppendItem(std::move(item));
        combo->setCurrentIndex(index);
    }
    void RemoveItem(int index) override { model->RemoveItem(index); }
    int GetItemIndex() const override { return combo->currentIndex(); }
    void SetItemIndex(int index) override { combo->setCurrentIndex(index); }

    QComboBox* combo;
    EntityListModel* model;
    QTableView* popup;
    QPointer<QObject> resizeWatch;

private:
    void UpdatePopupWidth()
    {
        // The popup has no horizontal scroll bar, so its least width is the sum of the widths
        // recorded in the model's columns.
        int width = 0;
        for (const ListColumn& column : model->GetColumns())
            width += column.width;
        popup->setMinimumWidth(width);
    }
};

// Adapts a table view to ListView. The chosen row is kept nowhere but in the table's selection
// model, so a click by the user and SetItemIndex have the same effect on GetItemIndex.
class TableListView : public ListView {
public:
    explicit TableListView(QTableView* tableView) : table(tableView), model(new EntityListModel(tableView))
    {
        table->setModel(model);
        SetUpTable(table);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    int GetWidth() const override { return table->width(); }
    int GetCodeTextWidth() const override { return CodeTextWidth(table); }
    void AddColumn(const ListColumn& column) override
    {
        model->AddColumn(column);
        table->setColumnWidth(model->columnCount() - 1, column.width);
    }
    void SetColumnWidth(int index, int width) override { table->setColumnWidth(index, width); }
    // The column is only remembered here and takes effect at the next SetItemIndex; a text without
    // a column falls back to column 0.
    void SetIncrementalLookup(int textIndex) override { lookupColumn = std::max(model->ColumnOfText(textIndex), 0); }
    const std::vector<ListItem>& GetItems() const override { return model->GetItems(); }
    void SetItems(std::vector<ListItem> items) override { model->SetItems(std::move(items)); }
    void AppendItem(ListItem item) override { model->AppendItem(std::move(item)); }
    void RemoveItem(int index) override { model->RemoveItem(index); }
    int GetItemIndex() const override
    {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    void SetItemIndex(int index) override
    {
        // An index outside the rows, -1 included, clears both the selection and the current cell.
        if (index < 0 || index >= model->rowCount()) {
            table->selectionModel()->clear();
            return;
        }
        // Qt's keyboard search looks in the column of the current cell, so the current index goes
        // to the lookup column although the whole row is selected.
        const QModelIndex current = model->index(index, lookupColumn);
        table->selectionModel()->setCurrentIndex(current,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->scrollTo(current);
    }

    QTableView* table;
    EntityListModel* model;
    int lookupColumn = 0;
};

namespace Detail {
// The holders are bases of the mediators because the view must exist before ListControlMediator is
// constructed with it; a member of the mediator would come too late. Their destructors stand here,
// where the view classes are complete and can be deleted.
ComboViewHolder::ComboViewHolder(QComboBox* combo) : comboView(std::make_unique<ComboListView>(combo)) {}
ComboViewHolder::~ComboViewHolder() = default;
TableViewHolder::TableViewHolder(QTableView* table) : tableView(std::make_unique<TableListView>(table)) {}
TableViewHolder::~TableViewHolder() = default;
}  // namespace Detail

ColumnComboMediator::ColumnComboMediator(QComboBox* combo, ListLayout layout)
    : ComboViewHolder(combo), ListControlMediator(*comboView)
{
    ActivateImages();
    SetLayout(layout);
    // Connected last, so that a resize cannot ask for new column widths before the layout is set.
    // The lambda keeps this mediator's address, which is why the view deletes the watch when it is
    // destroyed.
    comboView->WatchResize([this] { ResizeColumns(); });
}

ColumnComboMediator::~ColumnComboMediator() = default;

QComboBox* ColumnComboMediator::GetCombo() const { return comboView->combo; }

EntityListModel* ColumnComboMediator::GetModel() const { return comboView->model; }

QTableView* ColumnComboMediator::GetPopup() const { return comboView->popup; }

void ColumnComboMediator::SetImageList(EPSGImageList list) { comboView->model->SetImageList(list); }

CRS_ColumnComboMediator::CRS_ColumnComboMediator(QComboBox* combo, QAbstractButton* selectButton)
    : ColumnComboMediator(combo, ListLayout::WithKind)
{
    SetButtonImage(selectButton, SelectEntityButtonImage);
}

CRSIntegrity_ColumnComboMediator::CRSIntegrity_ColumnComboMediator(QComboBox* combo, QAbstractButton* selectButton)
    : ColumnComboMediator(combo, ListLayout::Integrity)
{
    SetButtonImage(selectButton, SelectEntityButtonImage);
    SetImageList(IntegrityStatusImageList_16);
}

// Unlike the combo, the table gets no resize watch: a new width does not lay out the columns again
// from here, and the horizontal scroll bar reaches what no longer fits.
ColumnListBoxMediator::ColumnListBoxMediator(QTableView* table, ListLayout layout)
    : TableViewHolder(table), ListControlMediator(*tableView)
{
    ActivateImages();
    SetLayout(layout);
}

ColumnListBoxMediator::~ColumnListBoxMediator() = default;

QTableView* ColumnListBoxMediator::GetTable() const { return tableView->table; }

EntityListModel* ColumnListBoxMediator::GetModel() const { return tableView->model; }

CRS_ColumnListBoxMediator::CRS_ColumnListBoxMediator(QTableView* table)
    : ColumnListBoxMediator(table, ListLayout::WithKind)
{
}

}  // namespace Gui
