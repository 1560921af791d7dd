/*
 * Builds and runs a two-step wizard page that creates a coordinate transformation or a
 * concatenated operation in the user or working store. The widgets hold what is typed, mediators
 * map list rows to entity codes, and CRSManager does the creation. Most changes go through
 * RefreshTransformationWizard, which refills the lists from the chosen store in dependency order:
 * method first, then the parameter grid, then the CRS lists the method allows. The refreshing flag
 * keeps the signals raised by that refilling from starting another refresh. On the last step the
 * widgets are gathered into TransformationOptions and handed to the manager.
 */
#include "gui/crs/qt/TCreateTransformationPage.h"

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EPSGImages.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/StoreMediators.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/WizardPageParts.h"
#include "gui/common/dialogs/qt/ListDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <tuple>

namespace Gui {

namespace {

using Domain::EPSG::EntitySource;
using Domain::EPSG::EntityType;
using WizardPage::MakeToolButton;
using WizardPage::Named;
using WizardPage::MetaFrameIndent;
using WizardPage::StoreImageSize;

constexpr int StepDialogWidth = 300;
// Kind filters of the store lists.
constexpr int TransformationMethodFilter = 18;
// BuildTransformationOptions writes one of these two values into the kind of the options,
// following the type radio buttons.
constexpr int ConcatenatedKind = 2;
constexpr int TransformationKind = 1;

// The candidates in a list dialog owned by the page, 300 pixels wide.
int ChooseInListDialog(QWidget* owner, const std::vector<std::string>& names)
{
    // The dialog lives on the stack, so SelectedIndex has to be read before returning. Items are
    // added in the order of names, which lets the caller use the index directly on its own
    // candidate list.
    TListDialog dialog(owner);
    dialog.resize(StepDialogWidth, dialog.height());
    for (const std::string& name : names)
        dialog.ListBox->addItem(QString::fromStdString(name));
    dialog.exec();
    return dialog.SelectedIndex;
}

}  // namespace

// The default store is the first one present of working, user and reference. It serves the name
// check of the wizard steps, which looks it up at each call through the captured page. The step
// chooser starts as the modal list dialog but is held as a callable, so another one can stand in
// for it.
TCreateTransformationPage::TCreateTransformationPage(QWidget* parent, Domain::EPSG::CRSManager* crsManager,
                                                     Domain::EPSG::EPSG_DB* reference, Domain::EPSG::EPSG_DB* user,
                                                     Domain::EPSG::EPSG_DB* working)
    : QWidget(parent),
      manager(crsManager),
      referenceStore(reference),
      userStore(user),
      workingStore(working),
      defaultStore(working ? working : (user ? user : reference)),
      steps([this](const std::string& name) { return CoordOpNameTaken(defaultStore, name); }),
      chooseStep(ChooseInListDialog)
{
    // The controls must exist first, because every mediator below is given pointers to them.
    BuildControls();
    // InitTransformationWizard
    sourceCRS = std::make_unique<CRS_ColumnComboMediator>(TransformationSourceCRS, TransformationSelectSourceCRSButton);
    targetCRS = std::make_unique<CRS_ColumnComboMediator>(TransformationTargetCRS, TransformationSelectTargetCRSButton);
    method = std::make_unique<ColumnComboMediator>(TransformationMethod, ListLayout::Plain);
    extent = std::make_unique<ColumnComboMediator>(TransformationExtent, ListLayout::Plain);
    stepList = std::make_unique<ColumnComboMediator>(TransformationStep, ListLayout::Numbered);
    // The default store is only a starting value: each refresh gives the grid the store chosen
    // under "Create In".
    parmGrid = std::make_unique<ParmGridMediator>(TransformationMethodParameters, defaultStore);
    parmGrid->SetReasonLabel(TransformationParametersReason);
    extentStore = std::make_unique<DBSelectionMediator>(TransformationExtentDB, referenceStore, userStore, workingStore);
    extentStoreImages = std::make_unique<DBImageMediator>(TransformationExtentDBPanel);
    extentStoreImages->StandOver({TransformationExtentDB});
    metaFrame = new TEntityMetaFrame(TransformationEntityMetaPanel, true, nullptr);
    metaFrame->setObjectName("TransformationEntityMetaFrame");
    metaFrame->Indent(MetaFrameIndent);
    metaFrame->HideChangeId();
    TransformationTypeTrans->setChecked(true);
    // Signals are connected only once the mediators exist, since the handlers dereference them.
    // The reset then sets the starting values, and the refresh fills the lists from the store that
    // the reset has chosen.
    Connect();
    ResetTransformationWizard();
    RefreshTransformationWizard();
}

// Defaulted here, where the mediator types owned by the page are complete and can be destroyed.
TCreateTransformationPage::~TCreateTransformationPage() = default;

// Creates the widgets and lays them out; no list is filled and no signal is connected here. The
// details and info panels share the same place in the page layout, and
// UpdateTransformationWizardPage shows one of them at a time. Each control gets an object name
// equal to its member name.
void TCreateTransformationPage::BuildControls()
{
    auto* page = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Create In:", this));
    // The ids carry meaning: 0 is the user store and 1 the working store, and
    // GetTransformationCreationStore and the reset rely on them. The group also keeps this pair
    // apart from the type buttons, which have the same parent.
    TransformationCreationDBSelection = new QButtonGroup(this);
    auto* createInUser = Named(new QRadioButton("User DB", this), "TransformationCreationUserDB");
    auto* createInWorking = Named(new QRadioButton("Working DB", this), "TransformationCreationWorkingDB");
    TransformationCreationDBSelection->addButton(createInUser, 0);
    TransformationCreationDBSelection->addButton(createInWorking, 1);
    top->addWidget(createInUser);
    top->addWidget(createInWorking);
    TransformationCreationDBSelectionImage = Named(new QLabel(this), "TransformationCreationDBSelectionImage");
    TransformationCreationDBSelectionImage->setFixedSize(StoreImageSize, StoreImageSize);
    top->addWidget(TransformationCreationDBSelectionImage);
    top->addSpacing(20);
    top->addWidget(new QLabel("Type:", this));
    // These two are in no button group. They exclude each other through Qt's auto-exclusive rule
    // for radio buttons with the same parent, so moving just one of them to another parent would
    // let both be checked.
    TransformationTypeTrans = Named(new QRadioButton("Transformation", this), "TransformationTypeTrans");
    TransformationTypeConcat = Named(new QRadioButton("Concatenated Operation", this), "TransformationTypeConcat");
    top->addWidget(TransformationTypeTrans);
    top->addWidget(TransformationTypeConcat);
    top->addStretch();
    page->addLayout(top);

    TransformationWizardLabel = Named(new QLabel(this), "TransformationWizardLabel");
    page->addWidget(TransformationWizardLabel);

    TransformationWizardDetailsPanel = Named(new QWidget(this), "TransformationWizardDetailsPanel");
    auto* details = new QGridLayout(TransformationWizardDetailsPanel);
    QWidget* panel = TransformationWizardDetailsPanel;
    details->addWidget(new QLabel("Transformation name:", panel), 0, 0);
    TransformationName = Named(new QLineEdit(panel), "TransformationName");
    LimitTyping(TransformationName, EntityNameLimit);
    details->addWidget(TransformationName, 0, 1, 1, 3);
    details->addWidget(new QLabel("Source CRS:", panel), 1, 0);
    TransformationSourceCRS = WizardPage::MakeList(panel, "TransformationSourceCRS");
    TransformationSelectSourceCRSButton = MakeToolButton(panel, "TransformationSelectSourceCRSButton", {});
    TransformationDisplaySourceCRSButton = MakeToolButton(panel, "TransformationDisplaySourceCRSButton", "...");
    details->addWidget(TransformationSourceCRS, 1, 1);
    details->addWidget(TransformationSelectSourceCRSButton, 1, 2);
    details->addWidget(TransformationDisplaySourceCRSButton, 1, 3);
    details->addWidget(new QLabel("Target CRS:", panel), 2, 0);
    TransformationTargetCRS = WizardPage::MakeList(panel, "TransformationTargetCRS");
    TransformationSelectTargetCRSButton = MakeToolButton(panel, "TransformationSelectTargetCRSButton", {});
    TransformationDisplayTargetCRSButton = MakeToolButton(panel, "TransformationDisplayTargetCRSButton", "...");
    details->addWidget(TransformationTargetCRS, 2, 1);
    details->addWidget(TransformationSelectTargetCRSButton, 2, 2);
    details->addWidget(TransformationDisplayTargetCRSButton, 2, 3);
    // Takes the text of ShowMissingCRSs, right under the two lists it speaks of.
    TransformationCRSReason = WizardPage::MakeReasonLabel(panel, "TransformationCRSReason");
    details->addWidget(TransformationCRSReason, 3, 1, 1, 3);

    // The step row sits in a widget of its own so that a refresh can hide or show it as a whole;
    // it is shown only for a concatenated operation.
    TransformationStepPanel = Named(new QWidget(panel), "TransformationStepPanel");
    auto* stepRow = new QHBoxLayout(TransformationStepPanel);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->addWidget(new QLabel("Step:", TransformationStepPanel));
    TransformationStep = WizardPage::MakeList(TransformationStepPanel, "TransformationStep");
    stepRow->addWidget(TransformationStep, 1);
    TransformationAddStepBtn = MakeToolButton(TransformationStepPanel, "TransformationAddStepBtn", "+", "Add New Step");
    TransformationDeleteStepBtn =
        MakeToolButton(TransformationStepPanel, "TransformationDeleteStepBtn", "-", "Delete Last Step");
    TransformationStepBtn = MakeToolButton(TransformationStepPanel, "TransformationStepBtn", "...");
    stepRow->addWidget(TransformationAddStepBtn);
    stepRow->addWidget(TransformationDeleteStepBtn);
    stepRow->addWidget(TransformationStepBtn);
    details->addWidget(TransformationStepPanel, 4, 0, 1, 4);

    details->addWidget(new QLabel("Method:", panel), 5, 0);
    TransformationMethod = WizardPage::MakeList(panel, "TransformationMethod");
    TransformationDisplayMethodButton = MakeToolButton(panel, "TransformationDisplayMethodButton", "...");
    details->addWidget(TransformationMethod, 5, 1, 1, 2);
    details->addWidget(TransformationDisplayMethodButton, 5, 3);
    details->addWidget(new QLabel("Transformation parameters:", panel), 6, 0, 1, 4);
    TransformationMethodParameters = WizardPage::MakeParameterGrid(panel, "TransformationMethodParameters");
    details->addWidget(TransformationMethodParameters, 7, 0, 1, 4);
    TransformationParametersReason = WizardPage::MakeReasonLabel(panel, "TransformationParametersReason");
    details->addWidget(TransformationParametersReason, 8, 0, 1, 4);
    details->setColumnStretch(1, 1);
    page->addWidget(TransformationWizardDetailsPanel, 1);

    TransformationWizardInfoPanel = Named(new QWidget(this), "TransformationWizardInfoPanel");
    panel = TransformationWizardInfoPanel;
    auto* info = new QGridLayout(panel);
    TransformationExtentDBPanel = Named(new QWidget(panel), "TransformationExtentDBPanel");
    TransformationExtentDBPanel->setFixedHeight(20);
    info->addWidget(TransformationExtentDBPanel, 0, 0, 1, 5);
    info->addWidget(new QLabel("Extent:", panel), 1, 0);
    TransformationExtent = WizardPage::MakeList(panel, "TransformationExtent");
    TransformationExtentButton = MakeToolButton(panel, "TransformationExtentButton", "...", "Extent Details");
    info->addWidget(TransformationExtent, 1, 1, 1, 2);
    info->addWidget(TransformationExtentButton, 1, 3);
    TransformationExtentDB = new QButtonGroup(this);
    auto* storeChoice = new QHBoxLayout;
    // The ids 0 to 2 are the store kinds that the extent store mediator selects by; the reset
    // picks 2 or 1. The buttons have no text of their own, and the image mediator is set to stand
    // over them in the panel above.
    for (int id = 0; id < 3; ++id) {
        auto* button = new QRadioButton(panel);
        button->setObjectName(QString("TransformationExtentDB%1").arg(id));
        TransformationExtentDB->addButton(button, id);
        storeChoice->addWidget(button);
    }
    info->addLayout(storeChoice, 1, 4);
    info->addWidget(new QLabel("Scope:", panel), 2, 0);
    TransformationScope = Named(new LimitedPlainTextEdit(panel, EntityLongNameLimit), "TransformationScope");
    info->addWidget(TransformationScope, 2, 1, 1, 4);
    TransformationEntityMetaPanel = Named(new QWidget(panel), "TransformationEntityMetaPanel");
    info->addWidget(TransformationEntityMetaPanel, 3, 0, 1, 5);
    info->setColumnStretch(1, 1);
    // The empty row 4 takes the spare height, which keeps the extent, scope and metadata rows
    // together at the top.
    info->setRowStretch(4, 1);
    page->addWidget(TransformationWizardInfoPanel, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    TransformationWizardBackButton = Named(new QPushButton("<< Back", this), "TransformationWizardBackButton");
    TransformationWizardNextButton = Named(new QPushButton("Next >>", this), "TransformationWizardNextButton");
    TransformationWizardCancelButton = Named(new QPushButton("Cancel", this), "TransformationWizardCancelButton");
    bottom->addWidget(TransformationWizardBackButton);
    bottom->addWidget(TransformationWizardNextButton);
    bottom->addWidget(TransformationWizardCancelButton);
    page->addLayout(bottom);
}

// Wires the controls to their handlers. It is called once, from the constructor; a second call
// would connect each handler twice.
void TCreateTransformationPage::Connect()
{
    // The guard matters for the combo boxes: currentIndexChanged is also emitted when code changes
    // the index, so refilling the method list would otherwise call the refresh from within itself.
    // The radio button signals used here come only from clicks, not from setChecked.
    auto refresh = [this] {
        if (!refreshing)
            RefreshTransformationWizard();
    };
    connect(TransformationCreationDBSelection, &QButtonGroup::idClicked, this, refresh);
    connect(TransformationExtentDB, &QButtonGroup::idClicked, this, refresh);
    connect(TransformationTypeTrans, &QRadioButton::clicked, this, refresh);
    connect(TransformationTypeConcat, &QRadioButton::clicked, this, refresh);
    connect(TransformationMethod, &QComboBox::currentIndexChanged, this, refresh);
    connect(TransformationStep, &QComboBox::currentIndexChanged, this, refresh);
    // These lists do not need a full refresh, since nothing else on the page is derived from the
    // chosen CRS. The handler has no refreshing guard because it changes neither list's selection
    // and so cannot start itself again.
    for (QComboBox* crs : {TransformationSourceCRS, TransformationTargetCRS})
        connect(crs, &QComboBox::currentIndexChanged, this, [this] { ShowMissingCRSs(); });
    connect(TransformationSelectSourceCRSButton, &QToolButton::clicked, this,
            [this] { TransformationSelectSourceCRSButtonClick(); });
    connect(TransformationSelectTargetCRSButton, &QToolButton::clicked, this,
            [this] { TransformationSelectTargetCRSButtonClick(); });
    connect(TransformationDisplaySourceCRSButton, &QToolButton::clicked, this, [this] {
        ShowEntity(EntityType::CoordRefSys, GetTransformationCreationStore(), sourceCRS->GetSelectedCode());
    });
    connect(TransformationDisplayTargetCRSButton, &QToolButton::clicked, this, [this] {
        ShowEntity(EntityType::CoordRefSys, GetTransformationCreationStore(), targetCRS->GetSelectedCode());
    });
    connect(TransformationStepBtn, &QToolButton::clicked, this, [this] {
        ShowEntity(EntityType::CoordOp, GetTransformationCreationStore(), stepList->GetSelectedCode());
    });
    connect(TransformationDisplayMethodButton, &QToolButton::clicked, this,
            [this] { ShowEntity(EntityType::CoordOpMethod, defaultStore, method->GetSelectedCode()); });
    // The extent is looked up in the store of its own choice, which can differ from the store the
    // operation is created in.
    connect(TransformationExtentButton, &QToolButton::clicked, this,
            [this] { ShowEntity(EntityType::Extent, extentStore->GetSelectedStore(), extent->GetSelectedCode()); });
    connect(TransformationAddStepBtn, &QToolButton::clicked, this, [this] { TransformationAddStepBtnClick(); });
    connect(TransformationDeleteStepBtn, &QToolButton::clicked, this, [this] { TransformationDeleteStepBtnClick(); });
    connect(TransformationWizardNextButton, &QPushButton::clicked, this,
            [this] { TransformationWizardNextButtonClick(); });
    connect(TransformationWizardBackButton, &QPushButton::clicked, this,
            [this] { TransformationWizardBackButtonClick(); });
    connect(TransformationWizardCancelButton, &QPushButton::clicked, this,
            [this] { TransformationWizardCancelButtonClick(); });
}

// Any checked id other than 1, including the -1 that Qt gives for no checked button, means the
// user store. The result can be null when the page was given no such store, so callers test it.
Domain::EPSG::EPSG_DB* TCreateTransformationPage::GetTransformationCreationStore() const
{
    return TransformationCreationDBSelection->checkedId() == 1 ? workingStore : userStore;
}

// Puts the fields back to their starting values without refilling the lists or moving the wizard
// step. Callers follow it with RefreshTransformationWizard, which brings lists, grid and panels
// into line with the new state.
void TCreateTransformationPage::ResetTransformationWizard()
{
    // The old value is restored at the end instead of plain false, so a reset made while a refresh
    // is under way would not lift the guard of the outer call.
    const bool wasRefreshing = refreshing;
    refreshing = true;
    sourceCRS->SetItemIndex(-1);
    targetCRS->SetItemIndex(-1);
    method->SetItemIndex(-1);
    extent->SetItemIndex(-1);
    stepList->ClearItems();
    parmGrid->ShowEmpty();
    // Forgetting the method makes the next refresh fill the grid anew, so that parameter values
    // typed for the previous operation do not carry over.
    typedMethodCode = NoTypedMethod;
    TransformationTypeTrans->setChecked(true);
    TransformationName->setText("new Transformation");
    TransformationScope->clear();
    metaFrame->Clear();
    // Without a working store its button is disabled and the user store, id 0, is checked. With
    // one, the working store, id 1, becomes the default. The extent store follows the same
    // preference.
    TransformationCreationDBSelection->button(1)->setEnabled(workingStore != nullptr);
    TransformationCreationDBSelection->button(workingStore ? 1 : 0)->setChecked(true);
    extentStore->SelectStoreKind(workingStore ? 2 : 1);
    refreshing = wasRefreshing;
}

// Brings the label, the buttons and the visible panel into line with the current wizard step. Step
// 0 shows the details panel and any other step the info panel. It does not touch the lists, so
// moving back and forth keeps what was typed.
void TCreateTransformationPage::UpdateTransformationWizardPage()
{
    const CreationWizardStepLook& look = steps.GetLook();
    TransformationWizardLabel->setText(QString::fromStdString(look.label));
    TransformationWizardBackButton->setEnabled(look.backEnabled);
    TransformationWizardNextButton->setText(QString::fromStdString(look.nextCaption));
    const bool details = steps.GetStep() == 0;
    // isVisibleTo tells whether a panel would show if the page did, so the test also works while
    // the page itself is still hidden. Only a panel in the wrong state is switched: at step 1
    // details is false, so a visible details panel is hidden and a hidden info panel is shown.
    if (TransformationWizardDetailsPanel->isVisibleTo(this) != details)
        TransformationWizardDetailsPanel->setVisible(details);
    if (TransformationWizardInfoPanel->isVisibleTo(this) == details)
        TransformationWizardInfoPanel->setVisible(!details);
}

// Rebuilds everything that depends on the chosen store, type, method or step. The order matters:
// the method list is filled first, the grid follows the method, and the CRS filters are taken only
// when the method is final. A null store gives null DAOs to the lists.
void TCreateTransformationPage::RefreshTransformationWizard()
{
    const bool wasRefreshing = refreshing;
    refreshing = true;
    UpdateTransformationWizardPage();
    Domain::EPSG::EPSG_DB* store = GetTransformationCreationStore();
    method->FillFiltered(store ? store->GetCoordOpMethodDAO() : nullptr, TransformationMethodFilter);
    parmGrid->SetStore(store);
    const bool concatenated = TransformationTypeConcat->isChecked();
    if (!concatenated) {
        TransformationStepPanel->setVisible(false);
        parmGrid->SetReadOnly(false);
        // Typed values stay while the method and the store stay.
        const std::int32_t methodCode = method->GetSelectedCode();
        // For example, changing the extent store refreshes the page but leaves method and store
        // equal, so the grid is not rebuilt. Moving from the user to the working store rebuilds it
        // even when the method code is the same.
        if (methodCode != typedMethodCode || store != typedStore) {
            parmGrid->ShowMethod(methodCode);
            typedMethodCode = methodCode;
            typedStore = store;
        }
    } else {
        // The grid now shows the values of a step instead of typed ones. Forgetting the method
        // makes a return to the plain transformation rebuild the grid, even if the same method is
        // selected.
        typedMethodCode = NoTypedMethod;
        TransformationStepPanel->setVisible(true);
        parmGrid->SetReadOnly(true);
        const Domain::EPSG::CoordOp* operation = nullptr;
        if (stepList->GetCount() > 0 && store) {
            try {
                // A step that cannot be read counts as no operation: the exception ends here and
                // the method selection is left as it is.
                operation = store->GetCoordOpDAO()->Get(stepList->GetSelectedCode());
            } catch (const std::exception&) {
                operation = nullptr;
            }
        }
        // For a concatenated operation the method shown is that of the selected step, so picking
        // another step changes method and grid together.
        if (operation)
            method->SelectCode(operation->coord_op_method_code);
        if (stepList->GetCount() > 0) {
            parmGrid->ShowOperation(stepList->GetSelectedCode());
        } else {
            // With no steps there is nothing to derive a method from, so both the method and the
            // grid are emptied.
            method->SetItemIndex(-1);
            parmGrid->ShowEmpty();
        }
    }
    // Must come after the branches above, because a concatenated operation may just have changed
    // the selected method. Taken earlier, the filters would belong to the previous method.
    const TransformationCRSFilters filters = GetTransformationCRSFilters(method->GetSelectedCode(), concatenated);
    Domain::EPSG::EPSG_DAO* crsDAO = store ? store->GetCoordRefSysDAO() : nullptr;
    sourceCRS->FillFiltered(crsDAO, filters.source);
    targetCRS->FillFiltered(crsDAO, filters.target);
    Domain::EPSG::EPSG_DB* extentSource = extentStore->GetSelectedStore();
    extent->FillFromDAO(extentSource ? extentSource->GetExtentDAO() : nullptr);
    WizardPage::ShowCreationStoreImage(TransformationCreationDBSelectionImage,
                                       TransformationCreationDBSelection->checkedId());
    // Called outright because Qt emits currentIndexChanged only when the index really changes; a
    // refill that ends on the same index would leave the marks and the text as they were.
    ShowMissingCRSs();
    refreshing = wasRefreshing;
}

// Marks each CRS list that has no choice and writes the reasons beneath them. It only informs: the
// Next button stays enabled.
void TCreateTransformationPage::ShowMissingCRSs()
{
    // The manager refuses an operation without either end: say which is missing before it does.
    std::string missing;
    const std::tuple<QComboBox*, const CRS_ColumnComboMediator*, const char*> ends[] = {
        {TransformationSourceCRS, sourceCRS.get(), "Source CRS: none chosen"},
        {TransformationTargetCRS, targetCRS.get(), "Target CRS: none chosen"}};
    for (const auto& [list, mediator, text] : ends) {
        // Code 0 stands for no selection, and a mediator that does not exist yet is treated the
        // same way.
        const bool empty = !mediator || mediator->GetSelectedCode() == 0;
        SetFieldMarked(list, empty);
        // The line break goes in only before a second reason. With both ends missing the label
        // reads "Source CRS: none chosen" and, on the next line, "Target CRS: none chosen"; with
        // both chosen the text is empty and the label is hidden.
        if (empty)
            missing += (missing.empty() ? "" : "\n") + std::string(text);
    }
    TransformationCRSReason->setText(QString::fromStdString(missing));
    TransformationCRSReason->setVisible(!missing.empty());
}

// Gathers the widgets into the options for the manager without checking them. Each entity is
// passed as a code together with its store, since a code alone does not say which store it belongs
// to. Both CRSs, the method and the steps come from the creation store, the extent from its own.
Domain::EPSG::TransformationOptions TCreateTransformationPage::BuildTransformationOptions() const
{
    Domain::EPSG::EPSG_DB* store = GetTransformationCreationStore();
    Domain::EPSG::TransformationOptions options;
    const bool concatenated = TransformationTypeConcat->isChecked();
    options.kind = concatenated ? ConcatenatedKind : TransformationKind;
    options.name = TransformationName->text().toStdString();
    options.sourceCRS = EntitySource(sourceCRS->GetSelectedCode(), store);
    options.targetCRS = EntitySource(targetCRS->GetSelectedCode(), store);
    if (concatenated) {
        // The steps go in list order, which is the order they were chained in. A concatenated
        // operation gets steps and no method, a plain transformation a method and no steps.
        for (int index = 0; index < stepList->GetCount(); ++index)
            options.steps.emplace_back(stepList->GetCode(index), store);
    } else {
        options.method = EntitySource(method->GetSelectedCode(), store);
    }
    options.extent = EntitySource(extent->GetSelectedCode(), extentStore->GetSelectedStore());
    options.scope = TransformationScope->toPlainText().toStdString();
    metaFrame->StoreMetaData(options.metadata);
    options.parameters = parmGrid->GetParmOptions();
    return options;
}

// Runs the creation through the wizard steps, which receive the name, the label of the target
// store, the action and a way to fetch the manager's last error. Success clears the fields; a
// refusal keeps them for correction. The refresh runs in both cases.
void TCreateTransformationPage::CreateTransformation()
{
    const std::string name = TransformationName->text().toStdString();
    Domain::EPSG::EPSG_DB* store = GetTransformationCreationStore();
    // One store transaction inside the manager: a refused operation leaves the store as it was.
    parmGrid->ClearMark();
    const bool created = steps.Create(
        name, CreationStoreLabel(TransformationCreationDBSelection->checkedId()),
        [&] {
            Domain::EPSG::TransformationOptions options = BuildTransformationOptions();
            // A missing manager or store counts as a refusal, and the short circuit keeps either
            // from being dereferenced.
            const bool made = manager && store && manager->CreateTransformation(*store, options);
            // A refused parameter value is marked where it was typed.
            if (!made && manager)
                parmGrid->MarkParameter(manager->GetRefusedParameter());
            return made;
        },
        [&] { return WizardPage::LastError(manager); });
    if (created)
        ResetTransformationWizard();
    // After a refusal of a plain transformation the method and store are unchanged, so this
    // refresh does not rebuild the grid and the typed values remain.
    RefreshTransformationWizard();
}

// Appends a step to the chain of a concatenated operation. The candidates depend on where the
// chain ends so far, the user picks one in the dialog, and the new step is selected so that the
// refresh shows its method and parameters. A full chain, a missing store or no choice leaves the
// page unchanged.
void TCreateTransformationPage::TransformationAddStepBtnClick()
{
    if (!CanAddTransformationStep(stepList->GetCount()))
        return;
    Domain::EPSG::EPSG_DB* store = GetTransformationCreationStore();
    if (!store)
        return;
    std::vector<Domain::EPSG::EntitySummary> candidates;
    try {
        // The code 0 stands for no required starting CRS and is what the first step uses. Later
        // steps pass the target CRS of the last one: if that step ends in CRS 4326, the candidates
        // are requested for 4326.
        std::int32_t crsCode = 0;
        if (stepList->GetCount() > 0) {
            const Domain::EPSG::CoordOp* last = store->GetCoordOpDAO()->Get(stepList->GetCode(stepList->GetCount() - 1));
            crsCode = last ? last->target_crs_code : 0;
        }
        store->GetCoordOpDAO()->GetSummariesForCRSOrTransformations(crsCode, candidates, true);
    } catch (const std::exception&) {
        // Drops whatever was collected before the failure. The dialog then opens with an empty
        // list, and the range check below returns.
        candidates.clear();
    }
    std::vector<std::string> names;
    for (const Domain::EPSG::EntitySummary& candidate : candidates)
        names.push_back(candidate.name);
    const int chosen = chooseStep ? chooseStep(this, names) : -1;
    // Covers both a negative index for no choice and an index past the end, since the chooser is a
    // replaceable callable. The cast below relies on this check.
    if (chosen < 0 || chosen >= static_cast<int>(candidates.size()))
        return;
    Domain::EPSG::EntitySummary step;
    step.code = candidates[static_cast<std::size_t>(chosen)].code;
    step.name = candidates[static_cast<std::size_t>(chosen)].name;
    // Step numbers start at 1 while list indexes start at 0: with two steps present, the new one
    // is numbered 3 and lands at index 2.
    step.listIndex = stepList->GetCount() + 1;
    // Adding and selecting the item would each be able to trigger a refresh through the step
    // list's signal. The guard holds them back, so the single refresh below sees the finished
    // list.
    refreshing = true;
    stepList->AddItem(step);
    stepList->SetItemIndex(stepList->GetCount() - 1);
    refreshing = false;
    RefreshTransformationWizard();
}

// Removes only the last step, whichever one is selected, so the remaining steps still follow on
// from each other.
void TCreateTransformationPage::TransformationDeleteStepBtnClick()
{
    if (stepList->GetCount() == 0)
        return;
    refreshing = true;
    stepList->DeleteItem(stepList->GetCount() - 1);
    // Selects the new last step. When the only step was deleted the count is 0 and the index
    // becomes -1, no selection, after which the refresh empties the method and the grid.
    stepList->SetItemIndex(stepList->GetCount() - 1);
    refreshing = false;
    RefreshTransformationWizard();
}

// The wizard steps decide whether the click moves on or asks for the creation. The page is updated
// in either case, because a plain move does not go through a refresh.
void TCreateTransformationPage::TransformationWizardNextButtonClick()
{
    if (steps.Next(TransformationName->text().toStdString()) == CreationWizardNext::Create)
        CreateTransformation();
    UpdateTransformationWizardPage();
}

void TCreateTransformationPage::TransformationWizardBackButtonClick()
{
    steps.Back();
    UpdateTransformationWizardPage();
}

void TCreateTransformationPage::TransformationWizardCancelButtonClick()
{
    // The step is reset before the refresh, which reads it to choose the panel and captions.
    // Resetting the fields alone would leave the wizard on its current step.
    steps.Reset();
    ResetTransformationWizard();
    RefreshTransformationWizard();
}

// Opens the CRS search on the creation store, so the code it returns fits the CRS lists, which are
// filled from the same store.
std::int32_t TCreateTransformationPage::SelectCRSCode(const std::string& caption, int scope) const
{
    return SelectCRS(caption, scope, GetTransformationCreationStore(), true);
}

void TCreateTransformationPage::TransformationSelectSourceCRSButtonClick()
{
    // The filters are worked out at the click, so they match the current method and type. The
    // search takes its own scope value, separate from the filter used to fill the list.
    const TransformationCRSFilters filters =
        GetTransformationCRSFilters(method->GetSelectedCode(), TransformationTypeConcat->isChecked());
    sourceCRS->SelectCode(SelectCRSCode("Select Source Coordinate Reference System", filters.sourceSearch));
}

void TCreateTransformationPage::TransformationSelectTargetCRSButtonClick()
{
    const TransformationCRSFilters filters =
        GetTransformationCRSFilters(method->GetSelectedCode(), TransformationTypeConcat->isChecked());
    targetCRS->SelectCode(SelectCRSCode("Select Target Coordinate Reference System", filters.targetSearch));
}

// Passes the request to the shared wizard helper together with the page's form callback, so the
// page itself does not depend on any entity form.
void TCreateTransformationPage::ShowEntity(EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code) const
{
    WizardPage::ShowEntity(showEntityForm, type, store, code);
}

}  // namespace Gui
