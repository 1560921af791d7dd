/*
 * Lets the user search a store for a coordinate reference system or operation and returns its
 * code, or 0 if none was chosen. The Select functions at the end pack their arguments into a
 * request, which goes to an installed runner or else to the dialog. The dialog holds the widgets,
 * while an EntitySearch object holds the categories, the chosen category and the matching. Any
 * change of category, extent or filter text ends in RefreshResults, which asks that object again
 * and refills the entity list. ShowModal waits in an event loop of its own until Done records a
 * result, and the chosen code is read after that.
 */
#include "gui/crs/qt/TEntitySearchDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/Prompter.h"
#include "gui/crs/EntitySearch.h"
#include "gui/crs/EntitySearchRunner.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EPSGImages.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

constexpr int SelectionListWidth = 160;
constexpr int ExtentListWidth = 320;
constexpr int EntityListWidth = 480;
constexpr int ListHeight = 360;

}  // namespace

std::unique_ptr<TEntitySearchDialog> TEntitySearchDialog::ForCRS(bool includeDeprecated, EPSG_DB* store, int scope,
                                                                 const std::string& caption)
{
    // The two factories differ in the EntitySearch they pass. The dialog itself works the same for
    // both kinds and learns the kind from that object when it opens a detail form.
    return std::unique_ptr<TEntitySearchDialog>(new TEntitySearchDialog(
        store, std::make_unique<CRSEntitySearch>(scope, store, includeDeprecated), caption));
}

std::unique_ptr<TEntitySearchDialog> TEntitySearchDialog::ForCoordOp(bool includeDeprecated, EPSG_DB* store,
                                                                     int scope, const std::string& caption)
{
    return std::unique_ptr<TEntitySearchDialog>(new TEntitySearchDialog(
        store, std::make_unique<CoordOpEntitySearch>(scope, store, includeDeprecated), caption));
}

TEntitySearchDialog::TEntitySearchDialog(EPSG_DB* store, std::unique_ptr<EntitySearch> entitySearch,
                                         const std::string& caption)
    : DBForm(nullptr, store), search(std::move(entitySearch))
{
    // No close box: the dialog ends through OK, Cancel or Escape.
    setWindowFlags(Qt::Window | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromStdString(caption));
    SetPosition(0, 0);
    BuildControls();
    entityHeaderLabel->setText(QString::fromStdString(search->GetTitle()));
    // The mediators wrap the tables made by BuildControls, and ShowEntity fills the lists through
    // them, so the order is controls, mediators, ShowEntity. The signals are connected by now, but
    // nothing in between changes a row or a text.
    extentMediator = std::make_unique<ColumnListBoxMediator>(extentList, ListLayout::Plain);
    entityMediator = std::make_unique<CRS_ColumnListBoxMediator>(entityList);
    SetButtonImage(clearExtentFilterButton, ClearFilterButtonImage);
    SetButtonImage(clearEntityFilterButton, ClearFilterButtonImage);
    ShowEntity();
}

TEntitySearchDialog::~TEntitySearchDialog() = default;

void TEntitySearchDialog::BuildControls()
{
    selectionHeaderLabel = new QLabel(QStringLiteral("Type"), this);
    selectionList = new QListWidget(this);
    selectionList->setFixedWidth(SelectionListWidth);
    filterByExtent = new QCheckBox(QStringLiteral("Filter by Extent"), this);
    extentHeaderLabel = new QLabel(QStringLiteral("Extent"), this);

    extentPanel = new QWidget(this);
    auto* extentFilterLabel = new QLabel(QStringLiteral("Filter:"), extentPanel);
    extentFilter = new QLineEdit(extentPanel);
    clearExtentFilterButton = new QToolButton(extentPanel);
    clearExtentFilterButton->setToolTip(QStringLiteral("Clear filter"));
    extentList = new QTableView(extentPanel);
    extentList->resize(ExtentListWidth, ListHeight);
    extentList->setMinimumSize(ExtentListWidth, ListHeight);
    auto* extentFilterRow = new QHBoxLayout;
    extentFilterRow->addWidget(extentFilterLabel);
    extentFilterRow->addWidget(extentFilter, 1);
    extentFilterRow->addWidget(clearExtentFilterButton);
    auto* extentLayout = new QVBoxLayout(extentPanel);
    extentLayout->setContentsMargins(0, 0, 0, 0);
    extentLayout->addLayout(extentFilterRow);
    extentLayout->addWidget(extentList, 1);

    entityHeaderLabel = new QLabel(this);
    auto* entityFilterLabel = new QLabel(QStringLiteral("Filter:"), this);
    entityFilter = new QLineEdit(this);
    clearEntityFilterButton = new QToolButton(this);
    clearEntityFilterButton->setToolTip(QStringLiteral("Clear filter"));
    entityList = new QTableView(this);
    entityList->resize(EntityListWidth, ListHeight);
    entityList->setMinimumSize(EntityListWidth, ListHeight);

    okBtn = new QPushButton(QStringLiteral("OK"), this);
    okBtn->setDefault(true);
    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    detailsBtn = new QPushButton(QStringLiteral("Details"), this);

    auto* selectionColumn = new QVBoxLayout;
    selectionColumn->addWidget(selectionHeaderLabel);
    selectionColumn->addWidget(selectionList, 1);
    selectionColumn->addWidget(filterByExtent);
    auto* extentColumn = new QVBoxLayout;
    extentColumn->addWidget(extentHeaderLabel, 0, Qt::AlignTop);
    extentColumn->addWidget(extentPanel, 1);
    auto* entityFilterRow = new QHBoxLayout;
    entityFilterRow->addWidget(entityFilterLabel);
    entityFilterRow->addWidget(entityFilter, 1);
    entityFilterRow->addWidget(clearEntityFilterButton);
    auto* entityColumn = new QVBoxLayout;
    entityColumn->addWidget(entityHeaderLabel);
    entityColumn->addLayout(entityFilterRow);
    entityColumn->addWidget(entityList, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(selectionColumn);
    lists->addLayout(extentColumn);
    lists->addLayout(entityColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttons->addWidget(detailsBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // This signal also comes when code moves the row. EntityFilterReturn relies on that to start a
    // new search, while ShowEntity has to block it.
    connect(selectionList, &QListWidget::currentRowChanged, this, [this] { SelectionListClick(); });
    connect(filterByExtent, &QCheckBox::clicked, this, [this] { FilterByExtentClick(); });
    connect(extentList, &QTableView::clicked, this, [this] { ExtentListClick(); });
    // Sent at each change of the text, by typing or by code, so the lists follow as the user types
    // and the clear buttons have to block it.
    connect(extentFilter, &QLineEdit::textChanged, this, [this] { ExtentFilterChange(); });
    connect(clearExtentFilterButton, &QToolButton::clicked, this, [this] { ClearExtentFilterButtonClick(); });
    connect(entityFilter, &QLineEdit::textChanged, this, [this] { EntityFilterChange(); });
    connect(entityFilter, &QLineEdit::returnPressed, this, [this] { EntityFilterReturn(); });
    connect(extentFilter, &QLineEdit::returnPressed, this, [this] { ExtentFilterChange(); });
    connect(clearEntityFilterButton, &QToolButton::clicked, this, [this] { ClearEntityFilterButtonClick(); });
    // A double click opens the details of the row; it does not accept the row as OK does.
    connect(entityList, &QTableView::doubleClicked, this, [this] { DetailsBtnClick(); });
    connect(detailsBtn, &QPushButton::clicked, this, [this] { DetailsBtnClick(); });
    connect(okBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(cancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

ColumnListBoxMediator& TEntitySearchDialog::GetExtentMediator() const
{
    return *extentMediator;
}

CRS_ColumnListBoxMediator& TEntitySearchDialog::GetEntityMediator() const
{
    return *entityMediator;
}

void TEntitySearchDialog::SetCandidates(const std::vector<EntitySummary>& list)
{
    // The search gets the list to choose from in place of the store's entities. The categories are
    // shown again as well, since they come from the same search object.
    search->SetCandidates(list);
    ShowEntity();
}

// ---------------------------------------------------------------------------
// Showing

void TEntitySearchDialog::ShowEntity()
{
    {
        // Clearing the list and setting its row would otherwise run SelectionListClick, which
        // writes the row of a half-filled list into the search before GetSelectedIndex is read
        // below.
        const QSignalBlocker blocker(selectionList);
        selectionList->clear();
        for (const std::string& item : search->GetSelectionItems())
            selectionList->addItem(QString::fromStdString(item));
        selectionList->setCurrentRow(search->GetSelectedIndex());
    }
    // The extent list comes first, because RefreshResults reads the extent selected in it.
    RefreshExtentList();
    RefreshResults();
}

void TEntitySearchDialog::RefreshExtentList()
{
    const bool filtering = filterByExtent->isChecked();
    extentHeaderLabel->setEnabled(filtering);
    extentPanel->setVisible(filtering);
    EPSG_DB* store = GetStore();
    // With the box off the list is hidden and keeps its old rows. They do no harm, as
    // RefreshResults does not look at them then.
    if (!filtering || !store)
        return;
    const std::string text = extentFilter->text().toStdString();
    // Stores of the v10 model keep areas of use as extents, older ones as areas, each with its own
    // DAO and filter. In both cases an empty text lists everything through a default Filter.
    if (store->IsV10Model()) {
        extentMediator->FillWithFilter(store->GetExtentDAO(),
                                       text.empty() ? Filter() : Filter(FilterByPartialExtentNameOrCode(text)));
    } else {
        extentMediator->FillWithFilter(store->GetAreaDAO(),
                                       text.empty() ? Filter() : Filter(FilterByPartialAreaNameOrCode(text)));
    }
}

void TEntitySearchDialog::RefreshResults()
{
    // The box decides, not the list: once it is off, 0 is passed even if the hidden list still has
    // a selected row.
    const std::int32_t extentCode = filterByExtent->isChecked() ? extentMediator->GetSelectedCode() : 0;
    entityMediator->Fill(search->Find(extentCode, entityFilter->text().toStdString()));
    // The first match is chosen at once, so OK and Details have a row to work on without a click.
    // An empty result leaves none chosen, and OkBtnClick checks for that.
    if (entityMediator->GetCount() > 0)
        entityMediator->SetItemIndex(0);
}

// ---------------------------------------------------------------------------
// Handlers

void TEntitySearchDialog::SelectionListClick()
{
    // The row number is the search's category index, as ShowEntity adds the items in the search's
    // own order.
    search->SetSelectedIndex(selectionList->currentRow());
    RefreshResults();
}

void TEntitySearchDialog::FilterByExtentClick()
{
    // Switching the box changes both lists: the extents are shown or hidden, and the results gain
    // or lose the limit by extent.
    RefreshExtentList();
    RefreshResults();
}

void TEntitySearchDialog::ExtentListClick()
{
    RefreshResults();
}

void TEntitySearchDialog::ExtentFilterChange()
{
    RefreshExtentList();
    // Refilling the extents can change which one is selected, so the results have to be found
    // again too.
    RefreshResults();
}

void TEntitySearchDialog::ClearExtentFilterButtonClick()
{
    {
        // Without the blocker, clear would run ExtentFilterChange and both lists would be filled
        // twice, once from the signal and once below.
        const QSignalBlocker blocker(extentFilter);
        extentFilter->clear();
    }
    RefreshExtentList();
    RefreshResults();
}

void TEntitySearchDialog::EntityFilterChange()
{
    RefreshResults();
}

void TEntitySearchDialog::EntityFilterReturn()
{
    // Enter takes the chosen row, as OK does. With no row in a category other than
    // "ALL" (a fresh "RECENTLY USED" is empty) the text is looked for in "ALL", its
    // first row chosen for the next Enter: Enter neither filtered nor accepted.
    RefreshResults();
    if (entityMediator->GetCount() > 0) {
        OkBtnClick();
        return;
    }
    const int all = search->GetAllIndex();
    // Moving the row is enough: the signal runs SelectionListClick, which tells the search and
    // refreshes the results. A negative index means there is no such category, and if it is
    // already chosen or the text is empty a second look would find nothing more.
    if (all >= 0 && search->GetSelectedIndex() != all && !entityFilter->text().isEmpty())
        selectionList->setCurrentRow(all);
}

void TEntitySearchDialog::ClearEntityFilterButtonClick()
{
    {
        const QSignalBlocker blocker(entityFilter);
        entityFilter->clear();
    }
    RefreshResults();
}

void TEntitySearchDialog::DetailsBtnClick()
{
    const std::int32_t code = entityMediator->GetSelectedCode();
    // The form opens over this dialog on the same store. No code means no selection, and nothing
    // happens.
    if (code != 0 && GetStore())
        DBFormFactory::ShowForm(search->GetEntityType(), this, code, GetStore());
}

void TEntitySearchDialog::OkBtnClick()
{
    // With no row chosen the user gets a message and the dialog stays open.
    if (entityMediator->GetItemIndex() < 0) {
        ShowError(NothingSelectedText);
        return;
    }
    // Code and name are copied out of the list because the caller asks for them after the dialog
    // has ended.
    chosenCode = entityMediator->GetSelectedCode();
    chosenName = entityMediator->GetSelectedName();
    search->AddRecentCode(chosenCode);
    Done(ResultOk);
}

void TEntitySearchDialog::CancelBtnClick()
{
    Done(ResultCancel);
}

// ---------------------------------------------------------------------------
// Modal run

int TEntitySearchDialog::ShowModal()
{
    // 0 means no result yet. It is reset at the start, or the result of an earlier run would end
    // this one at once.
    modalResult = 0;
    if (!GetStore())
        return ResultCancel;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    modalLoop = &loop;
    // Showing the dialog can already end it, for instance through StoreClosing. Done then found no
    // loop to quit, and since a quit before exec has no effect, starting the loop now would wait
    // with the dialog hidden.
    if (modalResult == 0)
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer is cleared before it goes; a later Done then
    // leaves it alone.
    modalLoop = nullptr;
    return modalResult;
}

void TEntitySearchDialog::Done(int result)
{
    // The one way out for OK, Cancel, closing and a closing store. The dialog is hidden, not
    // deleted, so its owner can still read the choice.
    modalResult = result;
    hide();
    if (modalLoop)
        modalLoop->quit();
}

void TEntitySearchDialog::StoreClosing()
{
    // The caller that opened the dialog destroys it; it ends as cancelled.
    ForgetStore();
    // The search has its own pointer to the store. Both are dropped before Done lets ShowModal
    // return, so nothing that follows can reach the closing store.
    search->ForgetStore();
    Done(ResultCancel);
}

void TEntitySearchDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A close that comes from outside the buttons counts as Cancel; if a result is already set, it
    // is kept.
    Done(modalResult == 0 ? ResultCancel : modalResult);
}

void TEntitySearchDialog::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not passed on, so that Escape ends the run through Done with a result.
    if (event->key() == Qt::Key_Escape) {
        CancelBtnClick();
        return;
    }
    DBForm::keyPressEvent(event);
}

void TEntitySearchDialog::resizeEvent(QResizeEvent* event)
{
    DBForm::resizeEvent(event);
    // A resize can arrive before the constructor has made the mediators, so each is tested first.
    if (extentMediator)
        extentMediator->ResizeColumns();
    if (entityMediator)
        entityMediator->ResizeColumns();
}

// ---------------------------------------------------------------------------
// Selection operations

namespace {

class DialogSearchRunner : public EntitySearchRunner {
public:
    std::int32_t Run(const EntitySearchRequest& request) override
    {
        // CoordOp opens the operation search; any other type gets the CRS search.
        std::unique_ptr<TEntitySearchDialog> dialog =
            request.entityType == EntityType::CoordOp
                ? TEntitySearchDialog::ForCoordOp(request.showDeprecated, request.store, request.scope, request.caption)
                : TEntitySearchDialog::ForCRS(request.showDeprecated, request.store, request.scope, request.caption);
        // An empty list means no restriction, which is what SelectCRS and SelectCoordOp ask for.
        if (!request.candidates.empty())
            dialog->SetCandidates(request.candidates);
        // The code is copied into the return value before the dialog is destroyed at the end of
        // the scope. Any result but OK gives 0, which callers take as no choice.
        return dialog->ShowModal() == ResultOk ? dialog->GetChosenCode() : 0;
    }
};

std::int32_t RunSearch(EntitySearchRequest request)
{
    // Checked ahead of any runner, so a runner can rely on a store being there.
    if (!request.store)
        return 0;
    // An installed runner answers in place of the dialog, and then no window is opened here.
    if (EntitySearchRunner* runner = GetEntitySearchRunner())
        return runner->Run(request);
    DialogSearchRunner dialogRunner;
    return dialogRunner.Run(request);
}

}  // namespace

std::int32_t SelectCRS(const std::string& caption, int crsKind, EPSG_DB* store, bool showDeprecated)
{
    // The braces fill the request by position: caption, entity type, scope, store, deprecated
    // flag, candidates. A caller passing crsKind 2 thus sets the scope to 2, projected systems. A
    // field added in the middle of the request would shift these values.
    return RunSearch({caption, EntityType::CoordRefSys, crsKind, store, showDeprecated, {}});
}

std::int32_t SelectCoordOp(const std::string& caption, int opKind, EPSG_DB* store, bool showDeprecated)
{
    return RunSearch({caption, EntityType::CoordOp, opKind, store, showDeprecated, {}});
}

std::int32_t SelectCoordOpFromList(const std::string& caption, int opKind, const std::vector<EntitySummary>& summaries,
                                   EPSG_DB* store)
{
    // Deprecated operations are asked for as well, so that flag takes nothing out of the list the
    // caller passed in.
    return RunSearch({caption, EntityType::CoordOp, opKind, store, true, summaries});
}

}  // namespace Gui
