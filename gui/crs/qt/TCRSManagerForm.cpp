/*
 * Builds the window that shows, copies, deletes and imports coordinate records in up to three
 * stores: reference, user and working. Widgets are made first, then wrapped in list mediators,
 * then filled, and that order matters because the fill steps read the mediators. A click handler
 * works out its store from a radio group and its entity type from a list tag, asks the manager to
 * do the work, and reports the outcome. The window also observes the stores, so their change
 * notices refill the lists. When a store closes or the window is destroyed, it unregisters and
 * clears its store pointers.
 */
#include "gui/crs/qt/TCRSManagerForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/EPSG_IntegrityChecker.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TCreateCRSPage.h"
#include "gui/crs/qt/TCreateTransformationPage.h"
#include "gui/crs/qt/EPSGImages.h"
#include "gui/crs/qt/TCRSInspector.h"
#include "gui/crs/qt/TEntitySearchDialog.h"

namespace Gui {

namespace {

using Domain::EPSG::CRSManager;
using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;
using Domain::EPSG::UsageSummary;
using Domain::EPSG::UsageSummaryList;

// These three index the stores member, and they double as the button ids of the "Copy From" group.
// The groups that offer just the user and working stores number them 0 and 1, so those ids must go
// through UserOrWorking before they index stores.
constexpr int ReferenceIndex = 0;
constexpr int UserIndex = 1;
constexpr int WorkingIndex = 2;
// Passed as the filter to the entity lists while "Show deprecated" is unchecked; see FilterType.
constexpr int NotDeprecatedFilter = 30;

// The entity types of the copy and delete pages, in their order.
const std::pair<const char*, EntityType> PageEntityTypes[] = {
    {"Coordinate Operation", EntityType::CoordOp}, {"Coordinate Reference System", EntityType::CoordRefSys},
    {"Datum", EntityType::Datum},                  {"Ellipsoid", EntityType::Ellipsoid},
    {"Extent", EntityType::Extent},                {"Prime Meridian", EntityType::PrimeMeridian},
};

// The order in which deleted records go: users before what they use.
const EntityType DeletionOrder[] = {EntityType::CoordOp,   EntityType::CoordRefSys,   EntityType::Datum,
                                    EntityType::Ellipsoid, EntityType::PrimeMeridian, EntityType::Area,
                                    EntityType::Extent};

// Button ids are the positions in items, so the order of the captions is part of the contract with
// the code that reads GetIndex. No button is checked here, and GetIndex gives -1 until SetIndex or
// a click picks one.
StoreRadioGroup MakeRadioGroup(QWidget* parent, const QString& title, const QStringList& items)
{
    StoreRadioGroup radio;
    radio.box = new QGroupBox(title, parent);
    radio.group = new QButtonGroup(radio.box);
    auto* layout = new QVBoxLayout(radio.box);
    for (int index = 0; index < items.size(); ++index) {
        auto* button = new QRadioButton(items[index], radio.box);
        radio.group->addButton(button, index);
        layout->addWidget(button);
    }
    return radio;
}

// The label starts without a picture; ShowStoreImage sets it later. The fixed size keeps the row
// from shifting when the picture changes.
QLabel* MakeImage(QWidget* parent, int size)
{
    auto* image = new QLabel(parent);
    image->setFixedSize(size, size);
    return image;
}

// The store choice of a page: its radio group and images in a row, left-aligned.
void AddStoreRow(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    layout->addLayout(row);
}

// Each row carries its entity type as an integer tag, which GetCopyType and GetDeleteType cast
// back. The row position therefore has no meaning outside this function.
void FillTypeList(SingleColumnComboMediator& list)
{
    list.Clear();
    for (const auto& [text, type] : PageEntityTypes)
        list.AddItem(text, static_cast<int>(type));
    // Row 1 is "Coordinate Reference System", so both pages open on that type. Reordering
    // PageEntityTypes would change the default.
    list.SetItemIndex(1);
}

// Every entry ends with a newline, including the last, and an empty list gives an empty string.
std::string DependentLines(const UsageSummaryList& list)
{
    std::string lines;
    for (const UsageSummary& item : list)
        lines += CRSManager::FormatDependent(item) + "\n";
    return lines;
}

// The entries of the list that are not in any of the others, each once.
UsageSummaryList NotListedIn(const UsageSummaryList& list, std::initializer_list<const UsageSummaryList*> others)
{
    UsageSummaryList fresh;
    // Two entries are the same when type and code both match; names are not compared. The type has
    // to be part of the test because entities of different types may carry the same number.
    const auto listed = [](const UsageSummaryList& in, const UsageSummary& item) {
        return std::any_of(in.begin(), in.end(), [&](const UsageSummary& entry) {
            return entry.entityType == item.entityType && entry.summary.code == item.summary.code;
        });
    };
    for (const UsageSummary& item : list) {
        // Looking in the result so far is what drops repeats. For the list A, B, A with B in one
        // of the others, the first A is added, B is skipped as listed and the second A is skipped
        // as already in fresh, which leaves just A.
        bool seen = listed(fresh, item);
        for (const UsageSummaryList* other : others)
            seen = seen || listed(*other, item);
        if (!seen)
            fresh.push_back(item);
    }
    return fresh;
}

}  // namespace

// Installs the function that makes this window, unless a creator is already set, so the first
// registration wins and repeated calls do nothing.
void RegisterCRSManagerForm()
{
    if (HasCRSManagerFormCreator())
        return;
    SetCRSManagerFormCreator([](CRSManager* manager, EPSG_DB* referenceStore, EPSG_DB* userStore,
                                EPSG_DB* workingStore) -> CRSManagerForm* {
        // The window gets no owner, so no parent deletes it. It disposes of itself through
        // closeEvent.
        return new TCRSManagerForm(nullptr, manager, referenceStore, userStore, workingStore);
    });
}

// Returns -1 when no button is checked, which callers must test before using the result as an
// index.
int StoreRadioGroup::GetIndex() const
{
    return group->checkedId();
}

// An id without a button is ignored. Checking a button from code does not emit the group's
// idClicked signal, so a caller that needs the page updated must refresh it itself. A disabled
// button can still be checked this way.
void StoreRadioGroup::SetIndex(int index)
{
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

void StoreRadioGroup::Enable(int index, bool enabled)
{
    if (QAbstractButton* button = group->button(index))
        button->setEnabled(enabled);
}

// An id that has no button counts as disabled.
bool StoreRadioGroup::IsEnabled(int index) const
{
    const QAbstractButton* button = group->button(index);
    return button && button->isEnabled();
}

// ---------------------------------------------------------------------------
// Construction

TCRSManagerForm::TCRSManagerForm(QWidget* owner, CRSManager* crsManager, EPSG_DB* referenceStore, EPSG_DB* userStore,
                                 EPSG_DB* workingStore)
    : QWidget(owner, Qt::Window), stores{referenceStore, userStore, workingStore}, manager(crsManager)
{
    setWindowTitle("CRS Manager");
    resize(900, 800);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    ShowDeprecatedOption = new QCheckBox("Show deprecated", this);
    top->addWidget(ShowDeprecatedOption);
    layout->addLayout(top);
    MainPageControl = new QTabWidget(this);
    layout->addWidget(MainPageControl, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton("Close", this);
    bottom->addWidget(CloseButton);
    layout->addSpacing(20);
    layout->addLayout(bottom);

    // Any of the three stores may be absent, so each is tested before it is used. Registration
    // here is paired with the removal in Forget.
    for (EPSG_DB* store : stores)
        if (store)
            store->AddObserver(this);
    // Prefers the working store, then the user store, then the reference store, and stays null
    // when none was given.
    defaultStore = workingStore ? workingStore : (userStore ? userStore : referenceStore);

    // A checker compares one of the other stores with the reference store, so without a reference
    // store neither check runs. The checks come before the lists are first filled.
    if (referenceStore && userStore) {
        userChecker = std::make_unique<Domain::EPSG::EPSG_IntegrityChecker>(referenceStore, userStore);
        userChecker->CheckAll();
    }
    if (referenceStore && workingStore) {
        workingChecker = std::make_unique<Domain::EPSG::EPSG_IntegrityChecker>(referenceStore, workingStore);
        workingChecker->CheckAll();
    }
    // The caller may pass no manager. The window then owns one, and from here on manager is never
    // null, which the handlers and the two wizard pages created below depend on.
    if (!manager) {
        ownManager = std::make_unique<CRSManager>();
        manager = ownManager.get();
    }
    ActivateImages();

    // The order of the addTab calls sets the tab indexes that ShowPage and InspectPage refer to,
    // so a new tab in the middle shifts the ones after it.
    MainPageControl->addTab(BuildInspectPage(), "View Databases");
    MainPageControl->addTab(BuildCopyPage(), "Copy Data");
    MainPageControl->addTab(BuildDeletePage(), "Delete Data");
    CreateCRSWizard = new TCreateCRSPage(MainPageControl, manager, referenceStore, userStore, workingStore);
    CreateTransformationWizard =
        new TCreateTransformationPage(MainPageControl, manager, referenceStore, userStore, workingStore);
    // The wizards open entity forms through this callback, which makes this window the parent
    // passed to the form factory.
    const auto showEntity = [this](EntityType type, EPSG_DB* store, std::int32_t code) {
        DBFormFactory::ShowForm(type, this, code, store);
    };
    CreateCRSWizard->SetEntityFormShower(showEntity);
    CreateTransformationWizard->SetEntityFormShower(showEntity);
    MainPageControl->addTab(CreateCRSWizard, "Create CRS");
    MainPageControl->addTab(CreateTransformationWizard, "Create Transformation");
    MainPageControl->addTab(BuildImportPage(), "Import Geo File");
    MainPageControl->setCurrentIndex(InspectPage);

    // Reacts to the user's click, not to a change of state made from code.
    connect(ShowDeprecatedOption, &QCheckBox::clicked, this, [this] { RefreshAllPages(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });

    // The Init calls create the mediators around the combo boxes that the Build calls made, so
    // they cannot run earlier. RefreshAllPages has to come last because it reads the selected
    // types through those mediators.
    InitCopyPage();
    InitDeletePage();
    InitImportPage();
    RefreshAllPages();
}

// Unregisters, so that no store keeps a pointer to a destroyed window.
TCRSManagerForm::~TCRSManagerForm()
{
    Forget();
}

// Takes the window off the observer list of its stores and clears the pointers. Both StoreClosing
// and the destructor call this; the second call finds nulls and does nothing. Afterwards the store
// getters return null, which the handlers treat as no store.
void TCRSManagerForm::Forget()
{
    // The loop variable is a reference to the pointer, otherwise the assignment would clear just a
    // copy.
    for (EPSG_DB*& store : stores) {
        if (store)
            store->RemoveObserver(this);
        store = nullptr;
    }
    defaultStore = nullptr;
}

QWidget* TCRSManagerForm::BuildInspectPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* layout = new QHBoxLayout(page);
    const EPSGImages& images = ActivateImages();
    // Pairs each caption with the member that receives the button. The position serves three
    // purposes at once: the image index, the slot in stores and the argument of InspectStore, so
    // the rows must stay in store order.
    const std::pair<const char*, QToolButton**> buttons[] = {
        {"EPSG DB", &InspectRefDBButton}, {"User DB", &InspectUserDBButton}, {"Working DB", &InspectWorkingDBButton}};
    layout->addStretch(1);
    for (int index = 0; index < 3; ++index) {
        auto* button = new QToolButton(page);
        button->setText(buttons[index].first);
        button->setIcon(images.Icon(DBImageList_96, index));
        button->setIconSize(images.Size(DBImageList_96));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumSize(160, 150);
        connect(button, &QToolButton::clicked, this, [this, index] { InspectStore(index); });
        layout->addWidget(button);
        *buttons[index].second = button;
    }
    layout->addStretch(1);
    // The other two buttons stay enabled even without a store; clicking one then has no effect
    // because InspectStore returns early.
    InspectWorkingDBButton->setEnabled(stores[WorkingIndex] != nullptr);
    return page;
}

// Makes and connects the widgets of the copy page but fills nothing. The lambdas look up the
// mediators when they run, which is why they can be connected before InitCopyPage has created
// them.
QWidget* TCRSManagerForm::BuildCopyPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* layout = new QVBoxLayout(page);
    // The ids of this group equal the indexes in stores, while those of the "Copy To" group are
    // one lower, since the reference store is not a target.
    CopyFromRadioGroup = MakeRadioGroup(page, "Copy From:", {"EPSG DB", "User DB", "Working DB"});
    CopyToRadioGroup = MakeRadioGroup(page, "Copy To:", {"User DB", "Working DB"});
    CopyFromImage = MakeImage(page, 96);
    CopyArrowImage = MakeImage(page, 96);
    CopyToImage = MakeImage(page, 96);
    AddStoreRow(layout, {CopyFromRadioGroup.box, CopyFromImage, CopyArrowImage, CopyToImage, CopyToRadioGroup.box});

    auto* items = new QGroupBox("Items To Copy", page);
    auto* grid = new QGridLayout(items);
    CopyEntityTypeList = new QComboBox(items);
    CopyEntityList = new QComboBox(items);
    CopyEntityList->setMinimumWidth(420);
    CopySelectEntityButton = new QToolButton(items);
    CopyDisplayEntityButton = new QPushButton("...", items);
    CopyEntityButton = new QPushButton("Copy", items);
    CopyTransformationsLabel = new QLabel("Transformations for geographic CRS:", items);
    CopyTransformations = new QComboBox(items);
    CopySelectTransformationButton = new QToolButton(items);
    CopyDisplayTransformationsButton = new QPushButton("...", items);
    CopyTransformationButton = new QPushButton("Copy", items);
    grid->addWidget(CopyEntityTypeList, 0, 0, 1, 2);
    grid->addWidget(CopyEntityList, 1, 0);
    grid->addWidget(CopySelectEntityButton, 1, 1);
    grid->addWidget(CopyDisplayEntityButton, 1, 2);
    grid->addWidget(CopyEntityButton, 1, 3);
    grid->addWidget(CopyTransformationsLabel, 2, 0);
    grid->addWidget(CopyTransformations, 3, 0);
    grid->addWidget(CopySelectTransformationButton, 3, 1);
    grid->addWidget(CopyDisplayTransformationsButton, 3, 2);
    grid->addWidget(CopyTransformationButton, 3, 3);
    grid->setColumnStretch(0, 1);
    layout->addWidget(items);
    layout->addStretch(1);

    // Signal idClicked comes from user clicks alone. That lets the two handlers set each other's
    // group without calling each other in a loop.
    connect(CopyFromRadioGroup.group, &QButtonGroup::idClicked, this, [this] { CopyFromRadioGroupClick(); });
    connect(CopyToRadioGroup.group, &QButtonGroup::idClicked, this, [this] { CopyToRadioGroupClick(); });
    // Signal activated is sent when the user picks a row, not when code fills the list or selects
    // an entry. Code that selects an entry must update what depends on it.
    connect(CopyEntityTypeList, &QComboBox::activated, this, [this] { CopyEntityTypeListChange(); });
    connect(CopyEntityList, &QComboBox::activated, this, [this] { CopyEntityListChange(); });
    connect(CopyTransformations, &QComboBox::activated, this, [this] { CopyTransformationButton->setFocus(); });
    connect(CopySelectEntityButton, &QToolButton::clicked, this, [this] { CopySelectEntityButtonClick(); });
    connect(CopySelectTransformationButton, &QToolButton::clicked, this,
            [this] { CopySelectTransformationButtonClick(); });
    connect(CopyDisplayEntityButton, &QPushButton::clicked, this,
            [this] { ShowEntityForm(*copyEntityList, GetCopyType(), GetCopySource()); });
    connect(CopyDisplayTransformationsButton, &QPushButton::clicked, this,
            [this] { ShowEntityForm(*copyTransformations, EntityType::CoordOp, GetCopySource()); });
    connect(CopyEntityButton, &QPushButton::clicked, this, [this] { CopyEntityButtonClick(); });
    connect(CopyTransformationButton, &QPushButton::clicked, this, [this] { CopyTransformationButtonClick(); });
    return page;
}

QWidget* TCRSManagerForm::BuildDeletePage()
{
    auto* page = new QWidget(MainPageControl);
    auto* layout = new QVBoxLayout(page);
    DeleteFromRadioGroup = MakeRadioGroup(page, "Delete From:", {"User DB", "Working DB"});
    DeleteFromImage = MakeImage(page, 96);
    AddStoreRow(layout, {DeleteFromRadioGroup.box, DeleteFromImage});
    auto* items = new QGroupBox("Items To Delete", page);
    auto* grid = new QGridLayout(items);
    DeleteEntityTypeList = new QComboBox(items);
    DeleteEntityList = new QComboBox(items);
    DeleteEntityList->setMinimumWidth(420);
    DeleteEntitySearchButton = new QToolButton(items);
    DeleteDisplayEntityButton = new QPushButton("...", items);
    DeleteEntityButton = new QPushButton("Delete", items);
    grid->addWidget(DeleteEntityTypeList, 0, 0, 1, 2);
    grid->addWidget(DeleteEntityList, 1, 0);
    grid->addWidget(DeleteEntitySearchButton, 1, 1);
    grid->addWidget(DeleteDisplayEntityButton, 1, 2);
    grid->addWidget(DeleteEntityButton, 1, 3);
    grid->setColumnStretch(0, 1);
    layout->addWidget(items);
    layout->addStretch(1);

    // A new store or a new type both need the image, search button and list brought up to date, so
    // the two signals share one refresh.
    connect(DeleteFromRadioGroup.group, &QButtonGroup::idClicked, this, [this] { RefreshDeletePage(); });
    connect(DeleteEntityTypeList, &QComboBox::activated, this, [this] { RefreshDeletePage(); });
    connect(DeleteEntitySearchButton, &QToolButton::clicked, this, [this] { DeleteEntitySearchButtonClick(); });
    connect(DeleteDisplayEntityButton, &QPushButton::clicked, this,
            [this] { ShowEntityForm(*deleteEntityList, GetDeleteType(), GetDeleteStore()); });
    connect(DeleteEntityButton, &QPushButton::clicked, this, [this] { DeleteEntityButtonClick(); });
    // Uses currentIndexChanged, unlike the other lists, so the Delete button also follows
    // selections made by code, such as a refill or a choice from the search dialog.
    connect(DeleteEntityList, &QComboBox::currentIndexChanged, this, [this] { UpdateDeleteButton(); });
    return page;
}

// The four name fields are plain text edits: choosing a file fills them with suggestions, and the
// import takes whatever they hold when the button is pressed.
QWidget* TCRSManagerForm::BuildImportPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* layout = new QVBoxLayout(page);
    ImportGeoDB = MakeRadioGroup(page, "Import To:", {"User DB", "Working DB"});
    ImportGeoDBImage = MakeImage(page, 96);
    AddStoreRow(layout, {ImportGeoDB.box, ImportGeoDBImage});
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel("Geo File:", page));
    ImportGeoPath = new QLineEdit(page);
    ImportGeoOpenFileButton = new QPushButton("...", page);
    pathRow->addWidget(ImportGeoPath, 1);
    pathRow->addWidget(ImportGeoOpenFileButton);
    layout->addLayout(pathRow);
    auto* items = new QGroupBox("Items To Import", page);
    auto* form = new QFormLayout(items);
    ImportGeoGeographicCRS = new QLineEdit(items);
    ImportGeoProjectedCRS = new QLineEdit(items);
    ImportGeoTransformation = new QLineEdit(items);
    ImportGeoEllipsoid = new QLineEdit(items);
    form->addRow("Geographic CRS Name:", ImportGeoGeographicCRS);
    form->addRow("Projected CRS Name:", ImportGeoProjectedCRS);
    form->addRow("Transformation Name:", ImportGeoTransformation);
    form->addRow("Ellipsoid Name:", ImportGeoEllipsoid);
    ImportGeoImportButton = new QPushButton("Import", items);
    form->addRow(ImportGeoImportButton);
    layout->addWidget(items);
    layout->addStretch(1);

    connect(ImportGeoDB.group, &QButtonGroup::idClicked, this, [this] { UpdateImportImage(); });
    connect(ImportGeoOpenFileButton, &QPushButton::clicked, this, [this] { ImportGeoOpenFileButtonClick(); });
    connect(ImportGeoImportButton, &QPushButton::clicked, this, [this] { ImportGeoImportButtonClick(); });
    // Signal textChanged also fires for setText, so choosing a file enables the Import button just
    // as typing does.
    connect(ImportGeoPath, &QLineEdit::textChanged, this, [this] { UpdateImportButton(); });
    return page;
}

// ---------------------------------------------------------------------------
// The window

void TCRSManagerForm::ShowForm()
{
    // Works for a window that is already open as well: it is brought to the front and given the
    // focus.
    show();
    raise();
    activateWindow();
}

void TCRSManagerForm::ShowPage(int index)
{
    MainPageControl->setCurrentIndex(index);
}

// Needs the mediators and both wizards, so it can run only once construction has reached its end.
void TCRSManagerForm::RefreshAllPages()
{
    RefreshCopyPage();
    RefreshDeletePage();
    CreateCRSWizard->SetShowDeprecated(ShowDeprecatedOption->isChecked());
    CreateTransformationWizard->RefreshTransformationWizard();
    UpdateImportImage();
}

// Called with the type that changed in a store. A list is refilled only when it shows that type: a
// changed datum leaves a page that lists ellipsoids alone. The wizards are refreshed whatever the
// type.
void TCRSManagerForm::EntitiesChanged(EntityType type)
{
    // During a copy started here the source list keeps its contents and selection. The delete list
    // below has no such exception, since the copy may have added to the store it shows.
    if (type == GetCopyType() && !copyInProgress)
        FillCopyEntityList();
    if (type == GetDeleteType())
        FillDeleteEntityList();
    CreateCRSWizard->RefreshCRSWizard();
    CreateTransformationWizard->RefreshTransformationWizard();
}

// The same as EntitiesChanged without the test on the type, for changes that may touch any of
// them.
void TCRSManagerForm::AllEntitiesChanged()
{
    if (!copyInProgress)
        FillCopyEntityList();
    FillDeleteEntityList();
    CreateCRSWizard->RefreshCRSWizard();
    CreateTransformationWizard->RefreshTransformationWizard();
}

void TCRSManagerForm::StoreClosing()
{
    // One of the stores is going away: none of them hears from this form again.
    Forget();
    // Closing goes on to closeEvent, which tells the observer and schedules the deletion of the
    // window.
    close();
}

void TCRSManagerForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A second close can arrive before the scheduled deletion happens, for example when a store
    // closes just after the user shut the window. The flag makes sure the observer is told once.
    if (closing)
        return;
    closing = true;
    // The observer hears of the closing while the window still exists, so it can let go of its
    // pointer in time.
    if (observer)
        observer->FormClosed();
    // Deletion waits for the event loop, because the window is still in the middle of handling its
    // own event here.
    deleteLater();
}

// Opens a new inspector on the store in the given slot and returns it, or returns null if the slot
// is empty. An index outside the slots makes at() throw.
QWidget* TCRSManagerForm::InspectStore(int storeIndex)
{
    EPSG_DB* store = stores.at(static_cast<std::size_t>(storeIndex));
    if (!store)
        return nullptr;
    std::string title;
    if (storeIndex == ReferenceIndex) {
        title = "EPSG Database version " + store->GetVersionLabel();
    } else if (storeIndex == UserIndex) {
        title = "User Database";
    } else {
        title = "Working Database";
        // A working store with a path also gets the name of its folder in the title, which tells
        // the stores of different projects apart.
        if (!store->GetPath().empty())
            title += " - " + Utils::GetFileName(Utils::GetDirectoryName(store->GetPath()));
    }
    auto* inspector = new TCRSInspectorForm(this, 0, title, store);
    inspector->show();
    inspector->raise();
    inspector->activateWindow();
    return inspector;
}

// Code 0 stands for no selection, so with an empty list or an absent store the button quietly does
// nothing.
void TCRSManagerForm::ShowEntityForm(const ListControlMediator& list, EntityType type, EPSG_DB* store)
{
    const std::int32_t code = list.GetSelectedCode();
    if (code == 0 || !store)
        return;
    DBFormFactory::ShowForm(type, this, code, store);
}

// With the box checked the result is 0, which lets deprecated entries into the list.
int TCRSManagerForm::FilterType() const
{
    return ShowDeprecatedOption->isChecked() ? 0 : NotDeprecatedFilter;
}

// Turns a button id of a two-store group into a store: id 0 gives stores[1], the user store, and
// id 1 gives stores[2], the working store. The result is null when nothing is checked, and also
// when that slot is empty, so callers have to test it.
EPSG_DB* TCRSManagerForm::UserOrWorking(const StoreRadioGroup& group) const
{
    const int index = group.GetIndex();
    if (index < 0)
        return nullptr;
    return stores.at(static_cast<std::size_t>(index + 1));
}

// The index picks a picture from the image list, which holds the copy arrow as well as the stores,
// so it is not always a slot in stores.
void TCRSManagerForm::ShowStoreImage(QLabel* image, int storeIndex) const
{
    const EPSGImages& images = ActivateImages();
    image->setPixmap(images.Icon(DBImageList_96, storeIndex).pixmap(images.Size(DBImageList_96)));
    // The index is kept on the label too, since it cannot be read back from the pixmap.
    image->setProperty("storeImage", storeIndex);
}

EPSG_DB* TCRSManagerForm::GetCopySource() const
{
    // No shift by one here, unlike UserOrWorking, because this group offers all three stores.
    const int index = CopyFromRadioGroup.GetIndex();
    return index < 0 ? nullptr : stores.at(static_cast<std::size_t>(index));
}

EPSG_DB* TCRSManagerForm::GetCopyTarget() const
{
    return UserOrWorking(CopyToRadioGroup);
}

EPSG_DB* TCRSManagerForm::GetDeleteStore() const
{
    return UserOrWorking(DeleteFromRadioGroup);
}

EPSG_DB* TCRSManagerForm::GetImportStore() const
{
    return UserOrWorking(ImportGeoDB);
}

// Relies on the tags set by FillTypeList, so it must not be called before InitCopyPage has run.
EntityType TCRSManagerForm::GetCopyType() const
{
    return static_cast<EntityType>(copyEntityTypeList->GetSelectedTag());
}

EntityType TCRSManagerForm::GetDeleteType() const
{
    return static_cast<EntityType>(deleteEntityTypeList->GetSelectedTag());
}

// ---------------------------------------------------------------------------
// Copy page

void TCRSManagerForm::InitCopyPage()
{
    // The constant needs its namespace because the label member of the same name hides it inside
    // this class.
    ShowStoreImage(CopyArrowImage, Gui::CopyArrowImage);
    // The mediators come first: filling the type list and all later reads of the selection go
    // through them.
    copyEntityTypeList = std::make_unique<SingleColumnComboMediator>(CopyEntityTypeList);
    copyEntityList = std::make_unique<CRS_ColumnComboMediator>(CopyEntityList, CopySelectEntityButton);
    copyTransformations = std::make_unique<ColumnComboMediator>(CopyTransformations, ListLayout::Plain);
    SetButtonImage(CopySelectTransformationButton, SelectEntityButtonImage);
    FillTypeList(*copyEntityTypeList);
    const bool working = stores[WorkingIndex] != nullptr;
    const bool reference = stores[ReferenceIndex] != nullptr;
    // The user store can be a source only when there is a working store, because that is the one
    // target its copies can go to. The working store as a source needs to exist itself, so both
    // buttons follow the same flag.
    CopyFromRadioGroup.Enable(ReferenceIndex, reference);
    CopyFromRadioGroup.Enable(UserIndex, working);
    CopyFromRadioGroup.Enable(WorkingIndex, working);
    CopyToRadioGroup.Enable(1, working);
    // Without a reference store the user store is the source, when the working store can take its copies.
    CopyFromRadioGroup.SetIndex(reference || !working ? ReferenceIndex : UserIndex);
    // With a reference and a working store the page starts on EPSG DB to Working DB; with a
    // reference store alone, on EPSG DB to User DB; with a working store but no reference store,
    // on User DB to Working DB. These calls send no click signal, so the images and lists wait for
    // RefreshAllPages.
    CopyToRadioGroup.SetIndex(working ? 1 : 0);
}

void TCRSManagerForm::RefreshCopyPage()
{
    // The lower bound turns the -1 of an unchecked group into a valid image index.
    ShowStoreImage(CopyFromImage, std::max(0, CopyFromRadioGroup.GetIndex()));
    ShowStoreImage(CopyToImage, CopyToRadioGroup.GetIndex() == 1 ? WorkingStoreImage : UserStoreImage);
    const EntityType type = GetCopyType();
    // The search dialogs exist for these two types only; see CopySelectEntityButtonClick.
    CopySelectEntityButton->setVisible(type == EntityType::CoordRefSys || type == EntityType::CoordOp);
    FillCopyEntityList();
}

// Refills the list from the source store with the current type and filter, which moves the
// selection back to the first entry. Without a source store the page is left as it was.
void TCRSManagerForm::FillCopyEntityList()
{
    EPSG_DB* source = GetCopySource();
    if (!source)
        return;
    const EntityType type = GetCopyType();
    copyEntityList->FillFiltered(source->GetDAO(type), FilterType());
    copyEntityList->SetItemIndex(0);
    // The transformation row makes sense for a coordinate reference system alone, so it is hidden
    // for the other types.
    const bool crs = type == EntityType::CoordRefSys;
    for (QWidget* control : std::initializer_list<QWidget*>{CopyTransformationsLabel, CopyTransformations,
                                                             CopySelectTransformationButton,
                                                             CopyDisplayTransformationsButton, CopyTransformationButton})
        control->setVisible(crs);
    // Comes after the first entry has been selected, because the transformations are looked up for
    // the selected code.
    if (crs)
        FillCopyTransformations();
}

void TCRSManagerForm::FillCopyTransformations()
{
    // Cleared before anything can return or fail to match, so the transformations of the previous
    // CRS never stay next to a new one.
    copyTransformations->ClearItems();
    EPSG_DB* source = GetCopySource();
    if (!source)
        return;
    const Domain::EPSG::CoordRefSys* crs = source->GetCoordRefSysDAO()->Get(copyEntityList->GetSelectedCode());
    const Domain::EPSG::CoordRefSys* geographic = nullptr;
    // Transformations are tied to the geographic CRS, so a projected one is replaced by its base.
    // Choosing 32633, UTM zone 33N on WGS 84, lists the operations of its base 4326. Geographic
    // and engineering systems stand for themselves. Any other kind, a missing CRS or a missing
    // base leaves geographic null, and the list stays empty and disabled.
    if (crs && (crs->IsGeographic() || crs->IsEngineering()))
        geographic = crs;
    else if (crs && crs->IsProjected())
        geographic = crs->GetBaseGeographicCRS();
    CopyTransformationsLabel->setEnabled(geographic != nullptr);
    CopyTransformations->setEnabled(geographic != nullptr);
    if (geographic) {
        std::vector<Domain::EPSG::EntitySummary> operations;
        source->GetCoordOpDAO()->GetSummariesForCRS(geographic->GetCode(), operations,
                                                     ShowDeprecatedOption->isChecked());
        copyTransformations->Fill(operations);
    }
    copyTransformations->SetItemIndex(0);
}

// Keeps source and target different: the user store as source forces the working store as target,
// and the reverse. The reference store goes with either target, so the current one is kept.
void TCRSManagerForm::CopyFromRadioGroupClick()
{
    const int source = CopyFromRadioGroup.GetIndex();
    if (source == UserIndex)
        CopyToRadioGroup.SetIndex(1);
    else if (source == WorkingIndex)
        CopyToRadioGroup.SetIndex(0);
    RefreshCopyPage();
}

void TCRSManagerForm::CopyToRadioGroupClick()
{
    // The mirror of CopyFromRadioGroupClick. With User DB to Working DB showing, a click on the
    // target User DB makes the wanted source WorkingIndex, so the pair becomes Working DB to User
    // DB. A reference source never clashes and is left alone.
    if (CopyFromRadioGroup.GetIndex() != ReferenceIndex) {
        const int wanted = CopyToRadioGroup.GetIndex() == 0 ? WorkingIndex : UserIndex;
        if (CopyFromRadioGroup.GetIndex() != wanted) {
            CopyFromRadioGroup.SetIndex(wanted);
            CopyFromRadioGroupClick();
        }
    }
    // Needed even when the source stays the same, since the target image has to follow the click.
    ShowStoreImage(CopyFromImage, std::max(0, CopyFromRadioGroup.GetIndex()));
    ShowStoreImage(CopyToImage, CopyToRadioGroup.GetIndex() == 1 ? WorkingStoreImage : UserStoreImage);
}

void TCRSManagerForm::CopyEntityTypeListChange()
{
    RefreshCopyPage();
}

void TCRSManagerForm::CopyEntityListChange()
{
    // Another CRS has other transformations. For the remaining types that row is hidden and needs
    // no refill.
    if (GetCopyType() == EntityType::CoordRefSys)
        FillCopyTransformations();
    CopyEntityButton->setFocus();
}

void TCRSManagerForm::CopySelectEntityButtonClick()
{
    EPSG_DB* source = GetCopySource();
    if (!source)
        return;
    const EntityType type = GetCopyType();
    if (type == EntityType::CoordRefSys) {
        const std::int32_t code = SelectCRS("Select Coordinate Reference System to Copy", 0, source,
                                            ShowDeprecatedOption->isChecked());
        // Code 0 means nothing was chosen, and the current selection then stays.
        if (code != 0) {
            copyEntityList->SelectCode(code);
            // Selecting by code does not send the activated signal, so the handler that normally
            // refills the transformations does not run and this has to be done here.
            FillCopyTransformations();
        }
    } else if (type == EntityType::CoordOp) {
        const std::int32_t code =
            SelectCoordOp("Select Coordinate Operation to Copy", 0, source, ShowDeprecatedOption->isChecked());
        if (code != 0)
            copyEntityList->SelectCode(code);
    }
}

void TCRSManagerForm::CopySelectTransformationButtonClick()
{
    EPSG_DB* source = GetCopySource();
    if (!source)
        return;
    // The dialog is given the entries already in the combo box, so the code it returns has a row
    // there to select.
    const std::int32_t code =
        SelectCoordOpFromList("Select Transformation to Copy", 2, copyTransformations->GetItems(), source);
    if (code != 0)
        copyTransformations->SelectCode(code);
}

void TCRSManagerForm::CopyEntityButtonClick()
{
    CopyEntity(GetCopyType(), copyEntityList->GetSelectedCode(), copyEntityList->GetSelectedName());
}

void TCRSManagerForm::CopyTransformationButtonClick()
{
    CopyEntity(EntityType::CoordOp, copyTransformations->GetSelectedCode(), copyTransformations->GetSelectedName());
}

// Copies one entity from the chosen source to the chosen target and reports the result. Both Copy
// buttons end here, the second with the coordinate operation type fixed.
void TCRSManagerForm::CopyEntity(EntityType type, std::int32_t code, const std::string& name)
{
    EPSG_DB* source = GetCopySource();
    EPSG_DB* target = GetCopyTarget();
    if (!source || !target) {
        ShowError("Error accessing EPSG databases");
        return;
    }
    std::int32_t copied = 0;
    {
        // The inner block ends the wait cursor and clears the flag before a message box opens.
        TWaitCursor wait;
        // The copy's notices must not refill the list whose choice was copied.
        copyInProgress = true;
        // The destructor clears the flag on every way out of the block. If it stayed set, the copy
        // list would no longer follow changes in the stores.
        struct ClearFlag {
            bool& flag;
            ~ClearFlag() { flag = false; }
        } clearFlag{copyInProgress};
        try {
            // The result is the code of the imported entity, with 0 for failure. An exception is
            // turned into 0 as well, so both kinds of failure lead to the same message.
            copied = manager->ImportEntity(*source, *target, type, code);
        } catch (const std::exception&) {
            copied = 0;  // the import's transaction rolled back
        }
    }
    const std::string typeName = Domain::EPSG::GetEntityTypeName(static_cast<int>(type));
    const std::string description = name.empty() ? typeName + ": " : typeName + ": \"" + name + "\"";
    // Success shows the code that the import returned, failure the code that was asked for.
    if (copied != 0)
        ShowInformation("Successfully imported:\n\n" + description + " ( code " + std::to_string(copied) + " )");
    else
        ShowError("Unable to import:\n\n" + description + " ( code " + std::to_string(code) + " )");
}

// ---------------------------------------------------------------------------
// Delete page

void TCRSManagerForm::InitDeletePage()
{
    // The mediators have to exist before the type list is filled and before anything asks for the
    // selected type or code.
    deleteEntityTypeList = std::make_unique<SingleColumnComboMediator>(DeleteEntityTypeList);
    deleteEntityList = std::make_unique<CRS_ColumnComboMediator>(DeleteEntityList, DeleteEntitySearchButton);
    FillTypeList(*deleteEntityTypeList);
    const bool working = stores[WorkingIndex] != nullptr;
    // The reference store is not among the choices, so nothing can be deleted from it on this
    // page. The working store is preselected when there is one.
    DeleteFromRadioGroup.Enable(1, working);
    DeleteFromRadioGroup.SetIndex(working ? 1 : 0);
}

void TCRSManagerForm::RefreshDeletePage()
{
    ShowStoreImage(DeleteFromImage, DeleteFromRadioGroup.GetIndex() == 1 ? WorkingStoreImage : UserStoreImage);
    const EntityType type = GetDeleteType();
    DeleteEntitySearchButton->setVisible(type == EntityType::CoordRefSys || type == EntityType::CoordOp);
    FillDeleteEntityList();
}

// Without a store the list keeps its contents, but the update at the end disables the Delete
// button.
void TCRSManagerForm::FillDeleteEntityList()
{
    EPSG_DB* store = GetDeleteStore();
    if (store) {
        deleteEntityList->FillFiltered(store->GetDAO(GetDeleteType()), FilterType());
        deleteEntityList->SetItemIndex(0);
    }
    // Called directly because a refill can leave the current index at the same number, and then no
    // index signal arrives.
    UpdateDeleteButton();
}

void TCRSManagerForm::UpdateDeleteButton()
{
    // The test for the mediator covers index signals that arrive before InitDeletePage has created
    // it.
    DeleteEntityButton->setEnabled(deleteEntityList && GetDeleteStore() && deleteEntityList->GetSelectedCode() != 0);
}

void TCRSManagerForm::DeleteEntitySearchButtonClick()
{
    EPSG_DB* store = GetDeleteStore();
    if (!store)
        return;
    // Stays 0 for types without a search dialog and when nothing was chosen, and the selection is
    // then left alone. The Delete button needs no update here, as it follows the index signal.
    std::int32_t code = 0;
    if (GetDeleteType() == EntityType::CoordRefSys)
        code = SelectCRS("Select Coordinate Reference System to Delete", 0, store, ShowDeprecatedOption->isChecked());
    else if (GetDeleteType() == EntityType::CoordOp)
        code = SelectCoordOp("Select Coordinate Operation to Delete", 0, store, ShowDeprecatedOption->isChecked());
    if (code != 0)
        deleteEntityList->SelectCode(code);
}

// Gives one line for each use in the open project that refers to an entity about to be deleted. An
// entity used in two ways gets two lines, each with its own use in brackets.
std::string TCRSManagerForm::ProjectUseLines(Domain::EPSG::EPSG_DB& store, const UsageSummaryList& deleted) const
{
    // The open project keeps its choice in its working store alone.
    if (!projectStoreUse || &store != stores[WorkingIndex])
        return {};
    std::string lines;
    for (const ProjectStoreUse& use : projectStoreUse())
        for (const UsageSummary& item : deleted)
            if (item.entityType == use.type && item.summary.code == use.code) {
                lines += CRSManager::FormatDependent(item) + " (" + use.use + ")\n";
                // One match is enough for a use, so a repeated entry in the list cannot repeat its
                // line.
                break;
            }
    return lines;
}

// Puts together the part of a question that names side effects: what else goes, and what the open
// project would lose. The result is empty when there is neither, which the caller uses to leave
// the section out.
std::string TCRSManagerForm::DeletionDetails(Domain::EPSG::EPSG_DB& store, const UsageSummaryList& deleted,
                                             const UsageSummaryList& takenAlong, const std::string& with) const
{
    std::string text;
    if (!takenAlong.empty())
        text += "\n" + with + "\n\n" + DependentLines(takenAlong);
    // The project may depend on something that is merely taken along, so both lists are checked
    // for its uses.
    UsageSummaryList all = deleted;
    all.insert(all.end(), takenAlong.begin(), takenAlong.end());
    const std::string used = ProjectUseLines(store, all);
    if (!used.empty()) {
        // Each use ends with a newline, so counting newlines counts the uses and decides between
        // "it" and "them".
        const bool one = std::count(used.begin(), used.end(), '\n') == 1;
        text += "\nThe open project uses:\n\n" + used + "\nWithout " + (one ? "it" : "them") +
                " the project cannot run, nor show its coordinates, until another choice is saved on its "
                "Geodetic page.\n";
    }
    return text;
}

// Works in four steps: refuse if something still uses the entity, confirm the deletion with its
// side effects, offer to delete what only this entity used, then delete everything in one
// transaction. Nothing in the store is changed before the last step.
void TCRSManagerForm::DeleteEntityButtonClick()
{
    EPSG_DB* store = GetDeleteStore();
    const std::int32_t code = deleteEntityList->GetSelectedCode();
    if (!store || code == 0)
        return;
    const EntityType type = GetDeleteType();
    const std::string name = deleteEntityList->GetSelectedName();
    const std::string typeName = Domain::EPSG::GetEntityTypeName(static_cast<int>(type));
    const std::string codeText = std::to_string(code);

    UsageSummaryList dependents;
    // An entity in use is refused outright, with its users listed, so there is no way to force the
    // deletion from here.
    if (manager->FindDependents(*store, type, code, dependents)) {
        ShowError(typeName + " " + codeText + " " + name + " cannot be deleted" +
                  " because it is still used by the following:\n\n" + DependentLines(dependents));
        return;
    }
    // What goes with it unasked (a CRS's operations) is named before the question.
    UsageSummary self;
    self.entityType = type;
    self.summary.code = code;
    self.summary.name = name;
    const UsageSummaryList chosen{self};
    const UsageSummaryList takenAlong = NotListedIn(manager->OperationsDeletedWith(*store, type, code), {&chosen});
    const std::string details = DeletionDetails(*store, chosen, takenAlong, "Deleted with it:");
    // Any answer other than Yes, including closing the dialog, stops here with nothing deleted.
    if (ShowWarning("The " + typeName + " with code " + codeText + " will be deleted, are you sure?" +
                        (details.empty() ? "" : "\n" + details),
                    ButtonsYesNo) != ResultYes)
        return;
    // Has to be collected before the deletion, since the references that lead to these items go
    // with the entity.
    UsageSummaryList exclusive;
    manager->CollectExclusiveReferences(*store, type, code, exclusive);
    // Entries that go anyway are taken out, so the second question offers just the ones the user
    // can still decide on.
    exclusive = NotListedIn(exclusive, {&chosen, &takenAlong});
    bool withExclusive = false;
    if (!exclusive.empty()) {
        // The CRSs among them take their own operations along too.
        UsageSummaryList theirOperations;
        for (const UsageSummary& item : exclusive) {
            const UsageSummaryList operations = manager->OperationsDeletedWith(*store, item.entityType, item.summary.code);
            theirOperations.insert(theirOperations.end(), operations.begin(), operations.end());
        }
        // An operation may belong to several of these CRSs, or be listed already, so repeats are
        // removed before it is shown.
        theirOperations = NotListedIn(theirOperations, {&chosen, &takenAlong, &exclusive});
        // No at this point keeps the extra items but does not cancel: the entity itself was
        // confirmed by the first question and is still deleted.
        withExclusive = ShowWarning("The following items are used only by this " + typeName + ":\n\n" +
                                        DependentLines(exclusive) +
                                        DeletionDetails(*store, exclusive, theirOperations, "Deleted with them:") +
                                        "\nDo you wish to delete these as well?",
                                    ButtonsYesNo) == ResultYes;
    }

    // The entity and what only it used go together or not at all.
    std::string error;
    try {
        TWaitCursor wait;
        // Without the Commit below, whether through a failed deletion or an exception, leaving the
        // block undoes what was deleted so far.
        Domain::EPSG::StoreTransactionGuard transaction(*store);
        bool deleted = manager->DeleteEntity(*store, type, code);
        // The outer loop sets the order by type. A datum goes before the ellipsoid it uses; the
        // other way round, the ellipsoid would still be in use when its turn came. After the first
        // failure the flag stops further deletions. An item whose type is not in DeletionOrder
        // would be passed over, so a new type must be added there.
        if (deleted && withExclusive)
            for (EntityType kind : DeletionOrder)
                for (const UsageSummary& item : exclusive)
                    if (deleted && item.entityType == kind)
                        deleted = manager->DeleteEntity(*store, kind, item.summary.code);
        if (deleted)
            transaction.Commit();
        else
            error = manager->GetLastError();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Shown once the transaction and the wait cursor are finished. The lists are not refilled
    // here; that is left to the change notices from the store.
    if (!error.empty())
        ShowError(error);
}

// ---------------------------------------------------------------------------
// Import page

void TCRSManagerForm::InitImportPage()
{
    // The same default as on the delete page: the working store when there is one, otherwise the
    // user store.
    const bool working = stores[WorkingIndex] != nullptr;
    ImportGeoDB.Enable(1, working);
    ImportGeoDB.SetIndex(working ? 1 : 0);
    // The path is empty at the start, so this disables the Import button until one is entered.
    UpdateImportButton();
}

// A path of spaces alone counts as empty. Whether the file exists is not checked here.
void TCRSManagerForm::UpdateImportButton()
{
    ImportGeoImportButton->setEnabled(!ImportGeoPath->text().trimmed().isEmpty());
}

void TCRSManagerForm::UpdateImportImage()
{
    ShowStoreImage(ImportGeoDBImage, ImportGeoDB.GetIndex() == 1 ? WorkingStoreImage : UserStoreImage);
}

// Lets the user pick a file and reads the names in it as suggestions for the import. A path typed
// by hand does not go through here, so its name fields are left for the user to fill.
void TCRSManagerForm::ImportGeoOpenFileButtonClick()
{
    FileChooserParms parms;
    parms.Title = "Open";
    parms.Filters = {"Geodetic parameter files (*.geo)", "All files (*)"};
    parms.SelectedFilter = 0;
    parms.Path = ImportGeoPath->text().toStdString();
    parms.DefaultFolder = App::DefaultProjectsFolder();
    const std::optional<std::string> path = ChooseOpenFile(parms);
    // No path means the dialog was cancelled, and the path and names already entered stay.
    if (!path)
        return;
    // Set before the file is read, so the chosen path remains visible even if reading fails.
    ImportGeoPath->setText(QString::fromStdString(*path));
    std::string geographic, projected, transformation, ellipsoid;
    if (!manager->ReadGeoFileNames(*path, geographic, projected, transformation, ellipsoid)) {
        // Clears the names, because those of a file chosen earlier would otherwise be imported
        // with the new path.
        for (QLineEdit* edit : {ImportGeoGeographicCRS, ImportGeoProjectedCRS, ImportGeoTransformation, ImportGeoEllipsoid})
            edit->clear();
        ShowWarning("Unable to read file:\n\n" + *path);
        return;
    }
    ImportGeoGeographicCRS->setText(QString::fromStdString(geographic));
    ImportGeoProjectedCRS->setText(QString::fromStdString(projected));
    ImportGeoTransformation->setText(QString::fromStdString(transformation));
    ImportGeoEllipsoid->setText(QString::fromStdString(ellipsoid));
}

// Imports the file into the chosen store under the names in the four fields, which the user may
// have changed since the file was read.
void TCRSManagerForm::ImportGeoImportButtonClick()
{
    EPSG_DB* store = GetImportStore();
    // The store can be missing although a button is checked, for instance when no user store was
    // given.
    if (!store) {
        ShowWarning("No database found, please check the database settings");
        return;
    }
    const std::string path = ImportGeoPath->text().toStdString();
    bool imported = false;
    {
        // The block restores the cursor before the result is shown.
        TWaitCursor wait;
        imported = manager->ImportGeoFile(*store, path, ImportGeoGeographicCRS->text().toStdString(),
                                          ImportGeoProjectedCRS->text().toStdString(),
                                          ImportGeoTransformation->text().toStdString(),
                                          ImportGeoEllipsoid->text().toStdString());
    }
    if (imported)
        ShowInformation("Geo file successfully imported\n\n" + path);
    else
        ShowError("Unable to import geo file\n\n" + path + "\n\n" + manager->GetLastError());
}

}  // namespace Gui
