/*
 * Runs the wizard page that creates a coordinate reference system in the user or the working
 * store. Each choice on the page is an entry of a map of lists, found by name, which ties a combo
 * box to its mediator, its buttons and, for some, its own store choice. A change of type, store or
 * method refills the lists the type needs, while the Next and Back buttons only move the step
 * object and show its panel. At the last step the input is gathered into one options object and
 * handed to the manager. The controls must be built before anything looks up a list, and a reset
 * must be followed by a refresh, which fills the lists again.
 */
#include "gui/crs/qt/TCreateCRSPage.h"
#include "gui/common/Prompter.h"

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EPSGImages.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/StoreMediators.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/WizardPageParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Gui {

namespace {

using Domain::EPSG::EntitySource;
using Domain::EPSG::EntityType;
using WizardPage::MakeToolButton;
using WizardPage::Named;

// The height of the store legends over the store columns.
constexpr int LegendHeight = 20;
// Kind filters of the lists (SimpleFilter types).
constexpr int NoKindFilter = 0;
// These numbers go unchanged into SimpleFilter, so each has to agree with the filter types defined
// there; renumbering one here alone would fill a list with the wrong kind of entity.
constexpr int GeographicCRSFilter = 1;
constexpr int HorizontalCRSFilter = 7;
constexpr int VerticalCRSFilter = 8;
constexpr int ConversionFilter = 10;
constexpr int ProjectionMethodFilter = 17;
constexpr int Cartesian2DFilter = 21;
constexpr int Ellipsoidal2DFilter = 22;
constexpr int Ellipsoidal3DFilter = 23;
constexpr int Vertical1DFilter = 24;
constexpr int GeodeticDatumFilter = 25;
constexpr int VerticalDatumFilter = 26;
constexpr int EngineeringDatumFilter = 27;
// Joined to a kind filter when deprecated entities are hidden, and used alone for the lists that
// have no kind, which are the two extent lists.
constexpr int NotDeprecatedFilter = 30;
// Scopes of the CRS and operation searches.
constexpr int GeographicCRSSearch = 1;
constexpr int VerticalCRSSearch = 5;
// Has the same value as the geographic CRS scope but no clash comes of it: this one goes to the
// operation search, the other to the CRS search.
constexpr int ConversionSearch = 1;

// Hands back both the panel and, through the reference, its grid. Column 1 takes the spare width,
// which is where AddList puts the combo boxes, so the labels and buttons beside them keep their
// size.
QWidget* MakePanel(QWidget* parent, const char* name, QGridLayout*& grid)
{
    auto* panel = Named(new QWidget(parent), name);
    grid = new QGridLayout(panel);
    grid->setColumnStretch(1, 1);
    return panel;
}

}  // namespace

// An entry owns its mediators and can be moved but not copied. AddList relies on the move to put a
// finished entry into the map.
TCreateCRSPage::EntityList::EntityList() = default;
TCreateCRSPage::EntityList::EntityList(EntityList&&) noexcept = default;
TCreateCRSPage::EntityList::~EntityList() = default;

// The argument counts only for a list without a store choice. A list with one answers with
// whatever its choice gives, and does not fall back on the argument.
Domain::EPSG::EPSG_DB* TCreateCRSPage::EntityList::Store(Domain::EPSG::EPSG_DB* otherwise) const
{
    return store ? store->GetSelectedStore() : otherwise;
}

// Pairs the selected code with the store it is to be read from, because a code alone does not tell
// the manager which store is meant. The mediator is used unchecked; AddList sets one for every
// list.
EntitySource TCreateCRSPage::EntityList::Source(Domain::EPSG::EPSG_DB* otherwise) const
{
    return EntitySource(mediator->GetSelectedCode(), Store(otherwise));
}

// The default store is the first one given in the order working, user, reference: with no working
// store but a user store, it is the user store. The name check handed to the step object reads it
// through this page, so it may only be called while the page lives.
TCreateCRSPage::TCreateCRSPage(QWidget* parent, Domain::EPSG::CRSManager* crsManager, Domain::EPSG::EPSG_DB* reference,
                               Domain::EPSG::EPSG_DB* user, Domain::EPSG::EPSG_DB* working)
    : QWidget(parent),
      manager(crsManager),
      referenceStore(reference),
      userStore(user),
      workingStore(working),
      defaultStore(working ? working : (user ? user : reference)),
      steps([this](const std::string& name) { return CRSNameTaken(defaultStore, name); })
{
    // Has to come first: the parameter mediator and the metadata frames below are built on widgets
    // it makes, and each List lookup needs the entries it adds.
    BuildControls();
    // InitCRSWizard
    parmGrid = std::make_unique<ParmGridMediator>(CRSProjectionMethodParameters, defaultStore);
    parmGrid->SetReasonLabel(CRSProjectionParametersReason);
    crsMetaFrame = new TEntityMetaFrame(CRSEntityMetaPanel, true, nullptr);
    crsMetaFrame->setObjectName("CRSEntityMetaFrame");
    projectionMetaFrame = new TEntityMetaFrame(CRSProjectionEntityMetaPanel, true, nullptr);
    projectionMetaFrame->setObjectName("CRSProjectionEntityMetaFrame");
    for (TEntityMetaFrame* frame : {crsMetaFrame, projectionMetaFrame}) {
        frame->Indent(WizardPage::MetaFrameIndent);
        frame->HideChangeId();
    }

    // Filling or resetting combo boxes moves their current index, which emits the very signals
    // connected here. The flag keeps such a change from starting a refresh within a refresh; only
    // changes made outside one get through.
    auto refresh = [this] {
        if (!refreshing)
            RefreshCRSWizard();
    };
    // idClicked comes from clicks only, so checking a radio button from code, as the reset does,
    // starts nothing. currentIndexChanged also comes from changes made in code, which is why the
    // shared handler tests the flag.
    connect(CRSCreationDBSelection, &QButtonGroup::idClicked, this, refresh);
    connect(CRSType, &QComboBox::currentIndexChanged, this, refresh);
    connect(List("CRSProjectionMethod").combo, &QComboBox::currentIndexChanged, this, refresh);
    // The box only switches controls on and off and changes no list content, so it needs no full
    // refresh.
    connect(NewProjection, &QCheckBox::clicked, this, [this] { UpdateNewProjection(); });
    for (auto& [name, list] : lists)
        if (list.storeChoice)
            connect(list.storeChoice, &QButtonGroup::idClicked, this, refresh);
    connect(List("HCompoundCRS").selectButton, &QToolButton::clicked, this, [this] {
        Select(List("HCompoundCRS"), "Select Horizontal Coordinate Reference System", true, GeographicCRSSearch);
    });
    connect(List("VCompoundCRS").selectButton, &QToolButton::clicked, this, [this] {
        Select(List("VCompoundCRS"), "Select Vertical Coordinate Reference System", true, VerticalCRSSearch);
    });
    connect(List("BaseGeographicCRS").selectButton, &QToolButton::clicked, this, [this] {
        Select(List("BaseGeographicCRS"), "Select Base Geographic Coordinate Reference System", true,
               GeographicCRSSearch);
    });
    connect(List("Projection").selectButton, &QToolButton::clicked, this,
            [this] { Select(List("Projection"), "Select Projection", false, ConversionSearch); });

    // The detail form of each list's selection: from its chosen store, coordinate systems and methods from the default store.
    const std::vector<std::pair<std::string, EntityType>> shown = {
        {"HCompoundCRS", EntityType::CoordRefSys},     {"VCompoundCRS", EntityType::CoordRefSys},
        {"BaseGeographicCRS", EntityType::CoordRefSys}, {"GeodeticDatum", EntityType::Datum},
        {"VerticalDatum", EntityType::Datum},           {"EngineeringDatum", EntityType::Datum},
        {"Projection", EntityType::CoordOp},            {"GeographicCS", EntityType::CoordSys},
        {"ProjectedCS", EntityType::CoordSys},          {"VerticalCS", EntityType::CoordSys},
        {"EngineeringCS", EntityType::CoordSys},        {"CRSProjectionMethod", EntityType::CoordOpMethod},
        {"CRSExtent", EntityType::Extent},              {"CRSProjectionExtent", EntityType::Extent}};
    for (const auto& [name, type] : shown) {
        // The address is kept in the handler for the life of the page, so entries must not be
        // removed from the map or replaced. Store and code are read at the click, not here, and so
        // follow the current selection.
        EntityList* list = &List(name);
        connect(list->displayButton, &QToolButton::clicked, this, [this, list, entityType = type] {
            ShowEntity(entityType, list->Store(defaultStore), list->mediator->GetSelectedCode());
        });
    }
    connect(CRSWizardNextButton, &QPushButton::clicked, this, [this] { CRSWizardNextButtonClick(); });
    connect(CRSWizardBackButton, &QPushButton::clicked, this, [this] { CRSWizardBackButtonClick(); });
    connect(CRSWizardCancelButton, &QPushButton::clicked, this, [this] { CRSWizardCancelButtonClick(); });

    // The reset leaves no type chosen, so the refresh after it hides all five options panels until
    // the user picks a type.
    ResetCRSWizard();
    RefreshCRSWizard();
}

TCreateCRSPage::~TCreateCRSPage() = default;

// Builds one row: label, combo box, optional search button, display button and optional store
// radio buttons, in columns 0 to 4. The name is both the key in the map and the stem of the object
// names: "Projection" gives "SelectProjectionButton" and "ProjectionDB0". It must be unique, as
// emplace keeps an entry that is already there and would return that one.
TCreateCRSPage::EntityList& TCreateCRSPage::AddList(QWidget* panel, QGridLayout* grid, int row, const char* label,
                                                    const std::string& name, bool crsList, bool withSelect,
                                                    bool withStore, const char* displayName)
{
    EntityList list;
    grid->addWidget(new QLabel(label, panel), row, 0);
    list.combo = WizardPage::MakeList(panel, QString::fromStdString(name));
    grid->addWidget(list.combo, row, 1);
    if (withSelect) {
        list.selectButton = MakeToolButton(panel, QString::fromStdString("Select" + name + "Button"), {});
        grid->addWidget(list.selectButton, row, 2);
    }
    list.displayButton = MakeToolButton(
        panel, displayName ? QString(displayName) : QString::fromStdString("Display" + name + "Button"), "...");
    grid->addWidget(list.displayButton, row, 3);
    // The CRS mediator takes the search button along with the combo box, whereas the plain one
    // knows nothing of it; that is why the button's image is set here only for a list that is not
    // a CRS list.
    if (crsList)
        list.mediator = std::make_unique<CRS_ColumnComboMediator>(list.combo, list.selectButton);
    else
        list.mediator = std::make_unique<ColumnComboMediator>(list.combo, ListLayout::Plain);
    if (list.selectButton && !crsList)
        SetButtonImage(list.selectButton, SelectEntityButtonImage);  // the projection's search
    if (withStore) {
        list.storeChoice = new QButtonGroup(this);
        auto* choice = new QHBoxLayout;
        // The ids follow the order reference 0, user 1, working 2. The mediator below gets the
        // stores in that order, and ResetCRSWizard and UpdateNewProjection count on it too.
        for (int id = 0; id < 3; ++id) {
            auto* button = new QRadioButton(panel);
            button->setObjectName(QString::fromStdString(name + "DB" + std::to_string(id)));
            list.storeChoice->addButton(button, id);
            choice->addWidget(button);
        }
        grid->addLayout(choice, row, 4);
        list.store = std::make_unique<DBSelectionMediator>(list.storeChoice, referenceStore, userStore, workingStore);
    }
    return lists.emplace(name, std::move(list)).first->second;
}

void TCreateCRSPage::BuildControls()
{
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Create In:", this));
    CRSCreationDBSelection = new QButtonGroup(this);
    auto* createInUser = Named(new QRadioButton("User DB", this), "CRSCreationUserDB");
    auto* createInWorking = Named(new QRadioButton("Working DB", this), "CRSCreationWorkingDB");
    // These ids differ from those of the lists' store choices: here user is 0 and working is 1,
    // there user is 1 and working is 2. The reference store is not offered, so nothing can be
    // created in it from this page.
    CRSCreationDBSelection->addButton(createInUser, 0);
    CRSCreationDBSelection->addButton(createInWorking, 1);
    top->addWidget(createInUser);
    top->addWidget(createInWorking);
    CRSCreationDBSelectionImage = Named(new QLabel(this), "CRSCreationDBSelectionImage");
    CRSCreationDBSelectionImage->setFixedSize(WizardPage::StoreImageSize, WizardPage::StoreImageSize);
    top->addWidget(CRSCreationDBSelectionImage);
    top->addStretch();
    page->addLayout(top);
    CRSWizardLabel = Named(new QLabel(this), "CRSWizardLabel");
    page->addWidget(CRSWizardLabel);

    // Step 0: name, type and the options panel of the type.
    QGridLayout* grid = nullptr;
    CRSWizardCRSDetailsPanel = MakePanel(this, "CRSWizardCRSDetailsPanel", grid);
    QWidget* step = CRSWizardCRSDetailsPanel;
    auto* imagePanel = Named(new QWidget(step), "CRSDetailsDBImagePanel");
    imagePanel->setFixedHeight(LegendHeight);
    detailsImages = std::make_unique<DBImageMediator>(imagePanel);
    grid->addWidget(imagePanel, 3, 0, 1, 6);  // just over the options panels
    grid->addWidget(new QLabel("CRS name:", step), 1, 0);
    CRSName = Named(new QLineEdit(step), "CRSName");
    LimitTyping(CRSName, EntityNameLimit);
    grid->addWidget(CRSName, 1, 1, 1, 3);
    grid->addWidget(new QLabel("CRS type:", step), 2, 0);
    CRSType = Named(new QComboBox(step), "CRSType");
    // The tag travels as item data, so the rest of the page works with tags and the order of the
    // entries can change freely. The first entry added becomes current by itself; no handler is
    // connected yet, and the reset clears it later.
    for (const CRSWizardType& type : CRSWizardTypes())
        CRSType->addItem(type.text, type.tag);
    grid->addWidget(CRSType, 2, 1);

    QGridLayout* options = nullptr;
    CompoundCRSOptionsPanel = MakePanel(step, "CompoundCRSOptionsPanel", options);
    AddList(CompoundCRSOptionsPanel, options, 0, "H. Compound CRS:", "HCompoundCRS", true, true, true);
    AddList(CompoundCRSOptionsPanel, options, 1, "V. Compound CRS:", "VCompoundCRS", true, true, true);
    GeographicCRSOptionsPanel = MakePanel(step, "GeographicCRSOptionsPanel", options);
    AddList(GeographicCRSOptionsPanel, options, 0, "Geodetic datum:", "GeodeticDatum", false, false, true);
    AddList(GeographicCRSOptionsPanel, options, 1, "Coordinate system:", "GeographicCS", false, false, false);
    ProjectedCRSOptionsPanel = MakePanel(step, "ProjectedCRSOptionsPanel", options);
    AddList(ProjectedCRSOptionsPanel, options, 0, "Base geographic CRS:", "BaseGeographicCRS", true, true, true);
    AddList(ProjectedCRSOptionsPanel, options, 1, "Projection:", "Projection", false, true, true);
    NewProjection = Named(new QCheckBox("New", ProjectedCRSOptionsPanel), "NewProjection");
    // Column 5, just past the store radio buttons that AddList puts in column 4 of the same row.
    options->addWidget(NewProjection, 1, 5);
    AddList(ProjectedCRSOptionsPanel, options, 2, "Coordinate system:", "ProjectedCS", false, false, false);
    VerticalCRSOptionsPanel = MakePanel(step, "VerticalCRSOptionsPanel", options);
    AddList(VerticalCRSOptionsPanel, options, 0, "Vertical datum:", "VerticalDatum", false, false, true);
    AddList(VerticalCRSOptionsPanel, options, 1, "Coordinate system:", "VerticalCS", false, false, false);
    EngineeringCRSOptionsPanel = MakePanel(step, "EngineeringCRSOptionsPanel", options);
    AddList(EngineeringCRSOptionsPanel, options, 0, "Engineering datum:", "EngineeringDatum", false, false, true);
    AddList(EngineeringCRSOptionsPanel, options, 1, "Coordinate system:", "EngineeringCS", false, false, false);
    // Each options panel gets a row of its own from 4 on, below the legend in row 3. At most one
    // is visible after a refresh and hidden ones take no space, so they all seem to stand in the
    // same place.
    int row = 4;
    for (QWidget* panel : {CompoundCRSOptionsPanel, GeographicCRSOptionsPanel, ProjectedCRSOptionsPanel,
                           VerticalCRSOptionsPanel, EngineeringCRSOptionsPanel})
        grid->addWidget(panel, row++, 0, 1, 6);
    // The legend stands over the store columns of whichever kind's options show.
    detailsImages->StandOver({List("HCompoundCRS").storeChoice, List("BaseGeographicCRS").storeChoice,
                              List("GeodeticDatum").storeChoice, List("VerticalDatum").storeChoice,
                              List("EngineeringDatum").storeChoice});
    // After five panels the row counter is 9, the first free row. Giving that empty row the
    // stretch pushes everything above it to the top.
    grid->setRowStretch(row, 1);
    page->addWidget(CRSWizardCRSDetailsPanel, 1);

    // Step 1: the new projection's name, method and parameters.
    CRSWizardProjectionDetailsPanel = MakePanel(this, "CRSWizardProjectionDetailsPanel", grid);
    step = CRSWizardProjectionDetailsPanel;
    grid->addWidget(new QLabel("Projection name:", step), 0, 0);
    CRSProjectionName = Named(new QLineEdit(step), "CRSProjectionName");
    LimitTyping(CRSProjectionName, EntityNameLimit);
    grid->addWidget(CRSProjectionName, 0, 1, 1, 3);
    AddList(step, grid, 1, "Method:", "CRSProjectionMethod", false, false, false, "CRSProjectionMethodButton");
    grid->addWidget(new QLabel("Projection parameters:", step), 2, 0, 1, 4);
    CRSProjectionMethodParameters = WizardPage::MakeParameterGrid(step, "CRSProjectionMethodParameters");
    grid->addWidget(CRSProjectionMethodParameters, 3, 0, 1, 5);
    CRSProjectionParametersReason = WizardPage::MakeReasonLabel(step, "CRSProjectionParametersReason");
    grid->addWidget(CRSProjectionParametersReason, 4, 0, 1, 5);
    page->addWidget(CRSWizardProjectionDetailsPanel, 1);

    // Steps 2 and 3: extent, scope and metadata of the projection, then of the CRS.
    auto addInformation = [&](const char* panelName, const char* imagesName, std::unique_ptr<DBImageMediator>& images,
                              const std::string& extentName, const char* extentButton, const char* scopeName,
                              LimitedPlainTextEdit*& scope, const char* metaName, QWidget*& metaPanel) {
        // The shared grid variable is pointed at the new panel first, so the rows below land in
        // it. The widgets made go out through the reference parameters, which lets one body serve
        // both information steps.
        QWidget* panel = MakePanel(this, panelName, grid);
        auto* legend = Named(new QWidget(panel), imagesName);
        legend->setFixedHeight(LegendHeight);
        images = std::make_unique<DBImageMediator>(legend);
        grid->addWidget(legend, 0, 0, 1, 6);
        AddList(panel, grid, 1, "Extent:", extentName, false, false, true, extentButton);
        // Must follow AddList, which makes the radio buttons that the legend is placed over.
        images->StandOver({lists.at(extentName).storeChoice});
        lists.at(extentName).displayButton->setToolTip("Extent Details");
        grid->addWidget(new QLabel("Scope:", panel), 2, 0);
        scope = Named(new LimitedPlainTextEdit(panel, EntityLongNameLimit), scopeName);
        grid->addWidget(scope, 2, 1, 1, 4);
        metaPanel = Named(new QWidget(panel), metaName);
        grid->addWidget(metaPanel, 3, 0, 1, 6);
        grid->setRowStretch(4, 1);
        page->addWidget(panel, 1);
        return panel;
    };
    CRSWizardProjectionInfoPanel =
        addInformation("CRSWizardProjectionInfoPanel", "CRSProjectionInfoDBPanel", projectionInfoImages,
                       "CRSProjectionExtent", "CRSProjectionExtentButton", "CRSProjectionScope", CRSProjectionScope,
                       "CRSProjectionEntityMetaPanel", CRSProjectionEntityMetaPanel);
    CRSWizardCRSInfoPanel = addInformation("CRSWizardCRSInfoPanel", "CRSInfoDBImagePanel", infoImages, "CRSExtent",
                                           "CRSExtentButton", "CRSScope", CRSScope, "CRSEntityMetaPanel",
                                           CRSEntityMetaPanel);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    CRSWizardBackButton = Named(new QPushButton("<< Back", this), "CRSWizardBackButton");
    CRSWizardNextButton = Named(new QPushButton("Next >>", this), "CRSWizardNextButton");
    CRSWizardCancelButton = Named(new QPushButton("Cancel", this), "CRSWizardCancelButton");
    bottom->addWidget(CRSWizardBackButton);
    bottom->addWidget(CRSWizardNextButton);
    bottom->addWidget(CRSWizardCancelButton);
    page->addLayout(bottom);
}

// Anything but id 1 means the user store, also when no button is checked. The result can be null
// when that store was not given: the refresh then fills with a null DAO, and CreateCRS refuses.
Domain::EPSG::EPSG_DB* TCreateCRSPage::GetCRSCreationStore() const
{
    return CRSCreationDBSelection->checkedId() == 1 ? workingStore : userStore;
}

// The test for no selection is needed because the data of no entry would convert to 0, which could
// pass for a tag. With -1 the switches on the type go to their default branch.
int TCreateCRSPage::GetCRSTypeTag() const
{
    return CRSType->currentIndex() < 0 ? -1 : CRSType->currentData().toInt();
}

// The flag is read when lists are filled and when a search dialog opens, so the refresh brings the
// lists on show into line at once.
void TCreateCRSPage::SetShowDeprecated(bool show)
{
    showDeprecated = show;
    RefreshCRSWizard();
}

// Puts the controls and the step object back to their starting state but fills no list and updates
// no panel. Each caller therefore runs RefreshCRSWizard afterwards.
void TCreateCRSPage::ResetCRSWizard()
{
    // The old value is kept and put back at the end, so that a reset called while the flag is
    // already set does not clear it too early.
    const bool wasRefreshing = refreshing;
    refreshing = true;
    steps.Reset();
    CRSType->setCurrentIndex(-1);
    for (auto& [name, list] : lists)
        list.mediator->SetItemIndex(-1);
    parmGrid->ShowEmpty();
    // Has to go together with emptying the grid. Were it left at, say, 5, and method 5 selected
    // again, the refresh would see no change and the grid would stay empty.
    shownMethodCode = 0;
    CRSCreationDBSelection->button(1)->setEnabled(workingStore != nullptr);
    // Prefers the working store when there is one. Checking from code emits no idClicked, so the
    // lists are not refilled here.
    CRSCreationDBSelection->button(workingStore ? 1 : 0)->setChecked(true);
    // Counts in the ids of the lists' store choices, not in those of the creation choice above:
    // the working store is 2 here but button 1 there.
    const int kind = workingStore ? 2 : 1;
    for (auto& [name, list] : lists)
        if (list.store)
            list.store->SelectStoreKind(kind);
    CRSName->setText("new CRS");
    // setChecked does not emit clicked, so the controls for an existing projection are not
    // switched here. That happens in the next refresh, through UpdateCRSWizardPage.
    NewProjection->setChecked(true);
    CRSProjectionName->clear();
    CRSScope->clear();
    CRSProjectionScope->clear();
    crsMetaFrame->Clear();
    projectionMetaFrame->Clear();
    refreshing = wasRefreshing;
}

// Carries the state of the step object over to the label, the buttons and the panels. It fills no
// list, so moving between steps leaves the selections and typed text alone.
void TCreateCRSPage::UpdateCRSWizardPage()
{
    const CreationWizardStepLook& look = steps.GetLook();
    CRSWizardLabel->setText(QString::fromStdString(look.label));
    CRSWizardBackButton->setEnabled(look.backEnabled);
    CRSWizardNextButton->setText(QString::fromStdString(look.nextCaption));
    // The order is that of the step numbers, as the index is compared with the current step: step
    // 2 shows the projection's information panel. A new step needs its panel at the matching place
    // and a higher loop limit.
    const QWidget* panels[] = {CRSWizardCRSDetailsPanel, CRSWizardProjectionDetailsPanel,
                               CRSWizardProjectionInfoPanel, CRSWizardCRSInfoPanel};
    for (int index = 0; index < 4; ++index) {
        auto* panel = const_cast<QWidget*>(panels[index]);
        const bool wanted = index == steps.GetStep();
        // isVisibleTo asks whether the panel would show if the page did. isVisible would be false
        // for every panel while the page itself is hidden, and unwanted panels would then never be
        // hidden.
        if (panel->isVisibleTo(this) != wanted)
            panel->setVisible(wanted);
    }
    CRSType->setEnabled(steps.GetStep() == 0);
    UpdateNewProjection();
}

// An existing projection can be picked only while the New box is not ticked. Runs on a click on
// the box and on each update of the page, which covers changes made from code.
void TCreateCRSPage::UpdateNewProjection()
{
    const bool existing = !NewProjection->isChecked();
    EntityList& projection = List("Projection");
    projection.combo->setEnabled(existing);
    projection.selectButton->setEnabled(existing);
    projection.displayButton->setEnabled(existing);
    // Same order as the radio button ids 0, 1 and 2. A store's button needs both conditions: with
    // the box unticked and no user store, button 1 stays off while those of the stores present
    // come on.
    Domain::EPSG::EPSG_DB* const stores[] = {referenceStore, userStore, workingStore};
    for (int id = 0; id < 3; ++id)
        projection.storeChoice->button(id)->setEnabled(existing && stores[id] != nullptr);
}

// Chooses among four fills by two questions: is there a kind, and are deprecated entities shown.
// For vertical CRSs with deprecated ones hidden, filters 8 and 30 are combined; with them shown, 8
// goes in alone. The DAO may be null when there is no store to read, and is passed on as it is.
void TCreateCRSPage::FillEntityList(EntityList& list, Domain::EPSG::EPSG_DAO* dao, int filterType) const
{
    const Domain::EPSG::SimpleFilter notDeprecated(NotDeprecatedFilter);
    if (filterType == NoKindFilter) {
        if (showDeprecated)
            list.mediator->FillFromDAO(dao);
        else
            list.mediator->FillWithFilter(dao, notDeprecated);
        return;
    }
    if (showDeprecated)
        list.mediator->FillFiltered(dao, filterType);
    else
        list.mediator->FillWithFilter(dao, Domain::EPSG::CombinedFilter(Domain::EPSG::SimpleFilter(filterType),
                                                                          notDeprecated));
}

// Brings the panels and lists into line with the chosen type, stores and method. Only the lists of
// the current type are filled; those of other types keep what they had, out of sight, until their
// type is chosen and the refresh runs again.
void TCreateCRSPage::RefreshCRSWizard()
{
    const bool wasRefreshing = refreshing;
    refreshing = true;
    UpdateCRSWizardPage();
    Domain::EPSG::EPSG_DB* creation = GetCRSCreationStore();
    // The DAO getter comes as a plain function pointer, called only when there is a store. The
    // small lambdas below capture nothing, which is what lets them convert to that pointer.
    auto fill = [this](const char* name, Domain::EPSG::EPSG_DB* store, Domain::EPSG::EPSG_DAO* (*dao)(Domain::EPSG::EPSG_DB&),
                       int filter) {
        FillEntityList(List(name), store ? dao(*store) : nullptr, filter);
    };
    auto crsDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetCoordRefSysDAO(); };
    auto datumDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetDatumDAO(); };
    auto csDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetCoordSysDAO(); };
    auto opDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetCoordOpDAO(); };
    auto extentDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetExtentDAO(); };
    auto methodDAO = [](Domain::EPSG::EPSG_DB& s) -> Domain::EPSG::EPSG_DAO* { return s.GetCoordOpMethodDAO(); };
    // Meant for lists with their own store choice; for any other it gives null. Lists without a
    // choice are filled from the creation store instead.
    auto chosen = [this](const char* name) { return List(name).Store(nullptr); };

    // Filled whatever the type is, as each CRS takes its extent from this list on the last page.
    fill("CRSExtent", chosen("CRSExtent"), extentDAO, NoKindFilter);
    // Hiding all five first means each case has only its own panel to show, and that none stays
    // when no type is chosen.
    for (QWidget* panel : {CompoundCRSOptionsPanel, GeographicCRSOptionsPanel, ProjectedCRSOptionsPanel,
                           VerticalCRSOptionsPanel, EngineeringCRSOptionsPanel})
        panel->setVisible(false);
    switch (GetCRSTypeTag()) {
    case CRSTypeCompound:
        fill("HCompoundCRS", chosen("HCompoundCRS"), crsDAO, HorizontalCRSFilter);
        fill("VCompoundCRS", chosen("VCompoundCRS"), crsDAO, VerticalCRSFilter);
        CompoundCRSOptionsPanel->setVisible(true);
        break;
    // Both kinds share the panel and its two lists. Only the coordinate system filter tells them
    // apart: 22 for two dimensions, 23 for three.
    case CRSTypeGeographic2D:
    case CRSTypeGeographic3D:
        fill("GeodeticDatum", chosen("GeodeticDatum"), datumDAO, GeodeticDatumFilter);
        fill("GeographicCS", creation, csDAO,
             GetCRSTypeTag() == CRSTypeGeographic2D ? Ellipsoidal2DFilter : Ellipsoidal3DFilter);
        GeographicCRSOptionsPanel->setVisible(true);
        break;
    // Also fills the method and extent lists of the later projection steps, since moving on with
    // Next does not refill anything. They are filled even when an existing projection is to be
    // used.
    case CRSTypeProjected: {
        fill("BaseGeographicCRS", chosen("BaseGeographicCRS"), crsDAO, GeographicCRSFilter);
        fill("Projection", chosen("Projection"), opDAO, ConversionFilter);
        fill("ProjectedCS", creation, csDAO, Cartesian2DFilter);
        fill("CRSProjectionExtent", chosen("CRSProjectionExtent"), extentDAO, NoKindFilter);
        fill("CRSProjectionMethod", creation, methodDAO, ProjectionMethodFilter);
        // Typed values stay while the method stays.
        const std::int32_t methodCode = List("CRSProjectionMethod").mediator->GetSelectedCode();
        // The code is read after the method list has been refilled, as that may change the
        // selection. If method 5 is shown and a click on another store leaves 5 selected, the grid
        // is not touched; a change to 6 rebuilds it and drops the typed values.
        if (methodCode != shownMethodCode) {
            parmGrid->ShowMethod(methodCode);
            shownMethodCode = methodCode;
        }
        ProjectedCRSOptionsPanel->setVisible(true);
        break;
    }
    case CRSTypeVertical:
        fill("VerticalDatum", chosen("VerticalDatum"), datumDAO, VerticalDatumFilter);
        fill("VerticalCS", creation, csDAO, Vertical1DFilter);
        VerticalCRSOptionsPanel->setVisible(true);
        break;
    case CRSTypeEngineering:
        fill("EngineeringDatum", chosen("EngineeringDatum"), datumDAO, EngineeringDatumFilter);
        // Uses the same two-dimensional Cartesian filter as the projected type, but fills a list
        // of its own, so the two selections do not disturb each other.
        fill("EngineeringCS", creation, csDAO, Cartesian2DFilter);
        EngineeringCRSOptionsPanel->setVisible(true);
        break;
    default:
        break;
    }
    WizardPage::ShowCreationStoreImage(CRSCreationDBSelectionImage, CRSCreationDBSelection->checkedId());
    // Restores instead of clearing, so an outer refresh or reset stays guarded until its own end.
    refreshing = wasRefreshing;
}

// Gathers the input of all steps into one object. Name, metadata, extent and scope are taken for
// any type; beyond these only the members of the chosen type are set and the others keep their
// defaults, so leftovers in hidden lists do not reach the manager.
Domain::EPSG::CRSOptions TCreateCRSPage::BuildCRSOptions() const
{
    // List is not available on a const object, hence the cast; the entries are only read here.
    auto& self = const_cast<TCreateCRSPage&>(*this);
    Domain::EPSG::CRSOptions options;
    const int type = GetCRSTypeTag();
    options.kind = CRSKindOfType(type);
    options.name = CRSName->text().toStdString();
    crsMetaFrame->StoreMetaData(options.metadata);
    options.extent = self.List("CRSExtent").Source(nullptr);
    options.scope = CRSScope->toPlainText().toStdString();
    switch (type) {
    case CRSTypeCompound:
        options.horizontalCRS = self.List("HCompoundCRS").Source(nullptr);
        options.verticalCRS = self.List("VCompoundCRS").Source(nullptr);
        break;
    case CRSTypeGeographic2D:
    case CRSTypeGeographic3D:
        options.geodeticDatum = self.List("GeodeticDatum").Source(nullptr);
        options.coordinateSystem = self.List("GeographicCS").Source(defaultStore);
        break;
    case CRSTypeProjected:
        options.baseCRS = self.List("BaseGeographicCRS").Source(nullptr);
        options.coordinateSystem = self.List("ProjectedCS").Source(defaultStore);
        // Decides which half is filled: the source of an existing projection, or the full
        // description of a new one with method, extent, scope, metadata and parameters. Text typed
        // for a new projection is ignored when the box is unticked.
        options.createProjection = NewProjection->isChecked();
        if (!options.createProjection) {
            options.projection = self.List("Projection").Source(nullptr);
        } else {
            Domain::EPSG::ProjectionOptions& projection = options.projectionOptions;
            projection.name = CRSProjectionName->text().toStdString();
            projection.method = self.List("CRSProjectionMethod").Source(defaultStore);
            projection.extent = self.List("CRSProjectionExtent").Source(nullptr);
            projection.scope = CRSProjectionScope->toPlainText().toStdString();
            projectionMetaFrame->StoreMetaData(projection.metadata);
            projection.parameters = parmGrid->GetParmOptions();
        }
        break;
    case CRSTypeVertical:
        options.verticalDatum = self.List("VerticalDatum").Source(nullptr);
        options.coordinateSystem = self.List("VerticalCS").Source(defaultStore);
        break;
    case CRSTypeEngineering:
        options.engineeringDatum = self.List("EngineeringDatum").Source(nullptr);
        options.coordinateSystem = self.List("EngineeringCS").Source(defaultStore);
        break;
    default:
        break;
    }
    return options;
}

// Reached from Next when the step object answers Create. On success the page starts over; on
// failure the input stays, so that it can be corrected and tried again.
void TCreateCRSPage::CreateCRS()
{
    const std::string name = CRSName->text().toStdString();
    Domain::EPSG::EPSG_DB* store = GetCRSCreationStore();
    // One store transaction inside the manager: a refused CRS leaves the store as it was.
    parmGrid->ClearMark();
    // The callbacks hold the local variables by reference, so they must run before Create returns.
    // The first does the work and tells whether it succeeded; the second supplies the manager's
    // error text.
    const bool created = steps.Create(
        name, CreationStoreLabel(CRSCreationDBSelection->checkedId()),
        [&] {
            Domain::EPSG::CRSOptions options = BuildCRSOptions();
            // The tests run from left to right, so a missing manager or store counts as a refusal
            // and nothing is called on null.
            const bool made = manager && store && manager->CreateCRS(*store, options);
            // A refused value of the new projection is marked where it was typed.
            if (!made && manager)
                parmGrid->MarkParameter(manager->GetRefusedParameter());
            return made;
        },
        [&] { return WizardPage::LastError(manager); });
    if (created)
        ResetCRSWizard();
    // Needed in both cases: after a reset to fill the lists and show the first page, and after a
    // refusal to bring the page into line with the step object.
    RefreshCRSWizard();
}

// Returns the warning for the first needed list that has no entries, or an empty string when there
// is none. It looks at what a list offers, not at what is selected, and relies on the last refresh
// having filled it. With no type chosen it reports nothing and leaves the matter to the step
// object.
std::string TCreateCRSPage::MissingChoice()
{
    struct Needed {
        const char* list;
        const char* what;
    };
    std::vector<Needed> needed;
    switch (GetCRSTypeTag()) {
    case CRSTypeCompound:
        needed = {{"HCompoundCRS", "horizontal CRS"}, {"VCompoundCRS", "vertical CRS"}};
        break;
    case CRSTypeGeographic2D:
    case CRSTypeGeographic3D:
        needed = {{"GeodeticDatum", "geodetic datum"}, {"GeographicCS", "coordinate system"}};
        break;
    case CRSTypeProjected:
        needed = {{"BaseGeographicCRS", "base geographic CRS"}, {"ProjectedCS", "coordinate system"}};
        // The box decides which list matters: a new projection needs a method, an existing one
        // needs an entry in the projection list. The other list may be empty without stopping the
        // user.
        needed.push_back(NewProjection->isChecked() ? Needed{"CRSProjectionMethod", "projection method"}
                                                    : Needed{"Projection", "projection"});
        break;
    case CRSTypeVertical:
        needed = {{"VerticalDatum", "vertical datum"}, {"VerticalCS", "coordinate system"}};
        break;
    case CRSTypeEngineering:
        needed = {{"EngineeringDatum", "engineering datum"}, {"EngineeringCS", "coordinate system"}};
        break;
    default:
        return {};
    }
    // The order of the needed lists is the order of reporting, and one message is given at a time.
    // The wording for a list without its own store adds an "s" to the name, which works because
    // only coordinate systems and projection methods come that way.
    for (const Needed& item : needed) {
        EntityList& list = List(item.list);
        if (list.mediator->GetCount() != 0)
            continue;
        // The coordinate systems and methods come from the store the CRS is made in.
        if (!list.store)
            return std::string("The ") + CreationStoreLabel(CRSCreationDBSelection->checkedId()) + " offers no " +
                   item.what + " for the new CRS: its table of " + item.what +
                   "s is empty.";
        // Here the list has radio buttons of its own, so the user can cure the lack by picking
        // another store for it.
        return std::string("The chosen database offers no ") + item.what + " for the new CRS: choose another.";
    }
    return {};
}

void TCreateCRSPage::CRSWizardNextButtonClick()
{
    // What the CRS cannot be made without is asked for on the first page, not
    // found missing when it is created.
    if (steps.GetStep() == 0) {
        // Asked only on the first step because the choices it checks depend on the type and the
        // New box, which are set there. Returning here leaves the step object untouched, so the
        // page does not move.
        const std::string missing = MissingChoice();
        if (!missing.empty()) {
            ShowWarning(missing);
            return;
        }
    }
    // The type and the New box go along because they are what the way through the steps can depend
    // on. Any answer but Create needs nothing more than the update below.
    if (steps.Next(CRSName->text().toStdString(), GetCRSTypeTag(), NewProjection->isChecked()) ==
        CreationWizardNext::Create)
        CreateCRS();
    UpdateCRSWizardPage();
}

void TCreateCRSPage::CRSWizardBackButtonClick()
{
    // Gets the same type and box as Next, so that the way back can match the way forward.
    steps.Back(GetCRSTypeTag(), NewProjection->isChecked());
    UpdateCRSWizardPage();
}

// Throws away the input and starts over on the first page; the page itself stays open.
void TCreateCRSPage::CRSWizardCancelButtonClick()
{
    steps.Reset();
    ResetCRSWizard();
    RefreshCRSWizard();
}

// Searches in the store chosen for the list, so that the code found belongs to the store the list
// was filled from. The meaning of the scope number depends on the flag: 1 stands for geographic
// CRSs in one search and for conversions in the other.
void TCreateCRSPage::Select(EntityList& list, const std::string& caption, bool crs, int scope)
{
    Domain::EPSG::EPSG_DB* store = list.Store(nullptr);
    const std::int32_t code =
        crs ? SelectCRS(caption, scope, store, showDeprecated) : SelectCoordOp(caption, scope, store, showDeprecated);
    // The combo boxes of the lists that can be searched are not connected to the refresh, so
    // selecting here does not refill anything.
    list.mediator->SelectCode(code);
}

// Passes the request on together with the page's own form callback. The store goes along with the
// code so that the form opens on the entity of the store the list shows.
void TCreateCRSPage::ShowEntity(EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code) const
{
    WizardPage::ShowEntity(showEntityForm, type, store, code);
}

}  // namespace Gui
