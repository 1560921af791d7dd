/*
 * Shows one coordinate reference system record for viewing, editing and saving, with rows that
 * depend on its kind. The constructor builds the controls, wraps the lists in mediators, connects
 * the signals, loads the record, fills the lists and then shows the record, since a code can be
 * selected only once its list holds it. The kind chosen in Type drives which panels show, and the
 * panels in turn decide which lists are compared for changes and required on validation. Saving
 * works from the chosen kind itself: it copies the controls into the crs record and hands that to
 * the store's DAO.
 */
#include "gui/crs/qt/TCRSDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/UsageStore.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/TypingLimits.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// A kind is also a position in the Type list: ShowEntity sets the list's index from the stored
// kind and SelectedKind reads it back, so the order of GetCRSKindNames must agree with these
// numbers. Kinds not named here take the default paths, with a coordinate system and a datum.
constexpr int CompoundKind = 0;
constexpr int Geographic2DKind = 3;
constexpr int Geographic3DKind = 4;
constexpr int ProjectedKind = 6;
constexpr int VerticalKind = 7;

// The filters of the lists (Domain::EPSG::SimpleFilter types).
constexpr int GeographicCRSFilter = 1;
constexpr int HorizontalCRSFilter = 7;
constexpr int VerticalCRSFilter = 8;
constexpr int ConversionFilter = 10;
constexpr int Cartesian2DFilter = 21;
constexpr int Ellipsoidal2DFilter = 22;
constexpr int Ellipsoidal3DFilter = 23;
constexpr int Vertical1DFilter = 24;

// The search kinds of SelectCRS.
constexpr int GeographicSearch = 1;
constexpr int VerticalSearch = 5;

constexpr int FrameIndent = 17;

}  // namespace

TCRSDetails::TCRSDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coordinate Reference System Details");
    // The controls come first: the embed panel, the detail buttons and the mediators below all
    // take their pointers from ui.
    BuildControls();
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    // The buttons that open other records' forms are registered as detail controls. The list of
    // transformations is not, so its double click tests DetailsEnabled itself.
    for (QWidget* button : {ui.extentBtn, ui.coordSysBtn, ui.datumBtn, ui.sourceCRSBtn, ui.projectionBtn,
                            ui.hCompoundCRSBtn, ui.vCompoundCRSBtn})
        AddDetailControl(button);
    extentMediator = std::make_unique<ColumnComboMediator>(ui.extent, ListLayout::Plain);
    projectionMediator = std::make_unique<ColumnComboMediator>(ui.projection, ListLayout::Plain);
    sourceCRSMediator = std::make_unique<CRS_ColumnComboMediator>(ui.sourceCRS, ui.selectSourceCRSButton);
    datumMediator = std::make_unique<ColumnComboMediator>(ui.datum, ListLayout::Plain);
    coordSysMediator = std::make_unique<ColumnComboMediator>(ui.coordSys, ListLayout::Plain);
    hCompoundMediator = std::make_unique<CRS_ColumnComboMediator>(ui.hCompoundCRS, ui.selectHCompoundCRSButton);
    vCompoundMediator = std::make_unique<CRS_ColumnComboMediator>(ui.vCompoundCRS, ui.selectVCompoundCRSButton);
    transformationsMediator = std::make_unique<ColumnListBoxMediator>(ui.transformations, ListLayout::Plain);
    typeMediator = std::make_unique<SingleColumnComboMediator>(ui.type);
    // Connected after the mediators are made, because filling or selecting in a combo already
    // fires ListChange, which asks typeMediator for the kind.
    ConnectHandlers();

    LoadEntity(code);
    // Without a record there is nothing to frame, browse or fill. The form keeps its empty
    // controls, and FillList, ShowEntity, IsUnchanged and StoreEntity test crs for null.
    if (!crs)
        return;
    auto* idFrame = new TEntityIDFrame(ui.entityIdPanel, IsEditable(), crs, store);
    auto* metaFrame = new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), crs);
    idFrame->Indent(FrameIndent);
    metaFrame->Indent(FrameIndent);
    SetFrames(idFrame, metaFrame);
    EnableBrowseButtons(store->GetCoordRefSysDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // Type needs its names before ShowEntity, which selects the kind by index.
    typeMediator->SetItems(GetCRSKindNames());
    FillAllLists();
    ShowEntity();
}

TCRSDetails::~TCRSDetails() = default;

// Builds the rows of all kinds at once, one panel per group of rows. A change of kind then only
// shows or hides panels, and what was chosen in a hidden panel is still there when the user
// switches back.
void TCRSDetails::BuildControls()
{
    ui.editPanel = new QWidget(this);
    QWidget* panel = ui.editPanel;
    ui.entityIdPanel = new QWidget(panel);
    ui.entityMetaPanel = new QWidget(panel);

    QGridLayout* top = nullptr;
    QWidget* topPanel = MakeRowPanel(panel, top);
    ui.type = new QComboBox(topPanel);
    AddGridRow(top, 0, "Type:", ui.type);
    ui.extent = new QComboBox(topPanel);
    ui.extentBtn = MakeDetailButton(topPanel, "Extent Details");
    ui.extentLabel = AddGridRow(top, 1, "Extent:", ui.extent, nullptr, ui.extentBtn);

    // The variable is reused: each MakeRowPanel call below points it at the new panel's grid, so
    // the row numbers start again at 0.
    QGridLayout* grid = nullptr;
    ui.csPanel = MakeRowPanel(panel, grid);
    ui.coordSys = new QComboBox(ui.csPanel);
    ui.coordSysBtn = MakeDetailButton(ui.csPanel, "Coordinate System Details");
    AddGridRow(grid, 0, "Coordinate System:", ui.coordSys, nullptr, ui.coordSysBtn);

    ui.datumPanel = MakeRowPanel(panel, grid);
    ui.datum = new QComboBox(ui.datumPanel);
    ui.datumBtn = MakeDetailButton(ui.datumPanel, "Datum Details");
    AddGridRow(grid, 0, "Datum:", ui.datum, nullptr, ui.datumBtn);

    ui.projectionPanel = MakeRowPanel(panel, grid);
    ui.sourceCRS = new QComboBox(ui.projectionPanel);
    ui.selectSourceCRSButton = MakeSelectButton(ui.projectionPanel);
    ui.sourceCRSBtn = MakeDetailButton(ui.projectionPanel, "Source Coordinate Reference System Details");
    AddGridRow(grid, 0, "Base geographic CRS:", ui.sourceCRS, ui.selectSourceCRSButton, ui.sourceCRSBtn);
    ui.projection = new QComboBox(ui.projectionPanel);
    ui.projectionBtn = MakeDetailButton(ui.projectionPanel, "Projection Details");
    AddGridRow(grid, 1, "Projection:", ui.projection, nullptr, ui.projectionBtn);

    ui.compoundPanel = MakeRowPanel(panel, grid);
    ui.hCompoundCRS = new QComboBox(ui.compoundPanel);
    ui.selectHCompoundCRSButton = MakeSelectButton(ui.compoundPanel);
    ui.hCompoundCRSBtn = MakeDetailButton(ui.compoundPanel, "Horizontal Coordinate Reference System Details");
    AddGridRow(grid, 0, "H. Compound CRS:", ui.hCompoundCRS, ui.selectHCompoundCRSButton, ui.hCompoundCRSBtn);
    ui.vCompoundCRS = new QComboBox(ui.compoundPanel);
    ui.selectVCompoundCRSButton = MakeSelectButton(ui.compoundPanel);
    ui.vCompoundCRSBtn = MakeDetailButton(ui.compoundPanel, "Vertical Coordinate Reference System Details");
    AddGridRow(grid, 1, "V. Compound CRS:", ui.vCompoundCRS, ui.selectVCompoundCRSButton, ui.vCompoundCRSBtn);

    ui.transformationsLabel = new QLabel("Transformations:", panel);
    ui.transformations = new QTableView(panel);
    ui.transformations->setToolTip("Double click on item to show details");
    ui.transformations->setMinimumHeight(90);
    ui.scope = new LimitedPlainTextEdit(panel, ScopeLimit);
    ui.scope->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.scope->setMaximumHeight(60);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(ui.entityIdPanel);
    for (QWidget* part : {topPanel, ui.csPanel, ui.datumPanel, ui.projectionPanel, ui.compoundPanel})
        layout->addWidget(part);
    layout->addWidget(ui.transformationsLabel);
    // While shown, the list shares the spare height with the closing stretch, three parts to one.
    layout->addWidget(ui.transformations, 3);
    layout->addWidget(new QLabel("Scope:", panel));
    layout->addWidget(ui.scope);
    layout->addWidget(ui.entityMetaPanel);
    layout->addStretch(1);  // the room of the transformations while they are hidden

    QWidget* bar = MakeButtonBar(this, true, ui.buttons);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(ui.editPanel, 1);
    formLayout->addWidget(bar);
    resize(640, 640);
}

void TCRSDetails::ConnectHandlers()
{
    // The lambda carries its combo along, so that ListChange can tell Type from the other lists.
    for (QComboBox* combo : {ui.type, ui.extent, ui.coordSys, ui.datum, ui.sourceCRS, ui.projection, ui.hCompoundCRS,
                             ui.vCompoundCRS})
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { ListChange(combo); });
    OnResize(ui.editPanel, [this] { EditPanelResize(); });
    const DetailButtons& buttons = ui.buttons;
    QObject::connect(ui.extentBtn, &QPushButton::clicked, this, [this] { ExtentBtnClick(); });
    // The code is asked for at the click, so the form opened is that of the choice now in the
    // list, saved or not. The datum and projection buttons work the same way.
    QObject::connect(ui.coordSysBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordSys, this, coordSysMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.datumBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::Datum, this, datumMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.projectionBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordOp, this, projectionMediator->GetSelectedCode(), GetStore());
    });
    for (QPushButton* button : {ui.sourceCRSBtn, ui.hCompoundCRSBtn, ui.vCompoundCRSBtn})
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { CRSBtnClick(button); });
    QObject::connect(ui.transformations, &QTableView::doubleClicked, this, [this] { TransformationsDblClick(); });
    QObject::connect(ui.selectSourceCRSButton, &QToolButton::clicked, this, [this] { SelectSourceCRSButtonClick(); });
    QObject::connect(ui.selectHCompoundCRSButton, &QToolButton::clicked, this,
                     [this] { SelectHCompoundCRSButtonClick(); });
    QObject::connect(ui.selectVCompoundCRSButton, &QToolButton::clicked, this,
                     [this] { SelectVCompoundCRSButtonClick(); });
    QObject::connect(buttons.saveBtn, &QPushButton::clicked, this, [this] { SaveEntity(); });
    QObject::connect(buttons.newBtn, &QPushButton::clicked, this, [this] { NewCRS(nullptr); });
    // The lambda reads crs through the form at the click, so the copy is made from the record held
    // then, not from the one present when the signal was connected.
    QObject::connect(buttons.copyBtn, &QPushButton::clicked, this, [this] { NewCRS(crs); });
    QObject::connect(buttons.deleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    ConnectBrowseButtons(this, buttons);
}

// Sets crs and the form's entity together, null included, so that the two cannot stand for
// different records.
void TCRSDetails::LoadEntity(std::int32_t code)
{
    crs = GetStore() ? GetStore()->GetCoordRefSysDAO()->Get(code) : nullptr;
    SetEntity(crs);
}

// Refills just the lists whose choices are records of the given type and leaves the others alone.
// CoordRefSys feeds three lists, the base, horizontal and vertical CRS, each with its own filter.
void TCRSDetails::FillList(EntityType type)
{
    EPSG_DB* store = GetStore();
    if (!store || !crs)
        return;
    const bool editable = IsEditable();
    // Which entity type serves as the extent depends on the store (see ExtentKind), so it cannot
    // be a fixed case of the switch below.
    FillExtentList(*extentMediator, *store, type, editable);
    switch (type) {
    case EntityType::CoordOp:
        RefillLocked(ui.projection, editable,
                     [&] { projectionMediator->FillFiltered(store->GetCoordOpDAO(), ConversionFilter); });
        break;
    case EntityType::CoordRefSys:
        RefillLocked(ui.sourceCRS, editable,
                     [&] { sourceCRSMediator->FillFiltered(store->GetCoordRefSysDAO(), GeographicCRSFilter); });
        RefillLocked(ui.hCompoundCRS, editable,
                     [&] { hCompoundMediator->FillFiltered(store->GetCoordRefSysDAO(), HorizontalCRSFilter); });
        RefillLocked(ui.vCompoundCRS, editable,
                     [&] { vCompoundMediator->FillFiltered(store->GetCoordRefSysDAO(), VerticalCRSFilter); });
        break;
    case EntityType::CoordSys:
        // The filter follows the kind stored in the CRS, not the one chosen in Type.
        RefillLocked(ui.coordSys, editable, [&] {
            switch (crs->coord_ref_sys_kind) {
            case Geographic2DKind:
                coordSysMediator->FillFiltered(store->GetCoordSysDAO(), Ellipsoidal2DFilter);
                break;
            case Geographic3DKind:
                coordSysMediator->FillFiltered(store->GetCoordSysDAO(), Ellipsoidal3DFilter);
                break;
            case ProjectedKind:
                coordSysMediator->FillFiltered(store->GetCoordSysDAO(), Cartesian2DFilter);
                break;
            case VerticalKind:
                coordSysMediator->FillFiltered(store->GetCoordSysDAO(), Vertical1DFilter);
                break;
            // Compound and the kinds without a case above get the coordinate systems with no
            // filter.
            default:
                coordSysMediator->FillFromDAO(store->GetCoordSysDAO());
                break;
            }
        });
        break;
    case EntityType::Datum:
        RefillLocked(ui.datum, editable, [&] { datumMediator->FillFromDAO(store->GetDatumDAO()); });
        break;
    default:
        break;
    }
}

// Covers the lists that hold records. Type is not among them: its names do not come from the store
// and are set once in the constructor.
void TCRSDetails::FillAllLists()
{
    if (!GetStore())
        return;
    FillList(ExtentKind(*GetStore()));
    for (EntityType type : {EntityType::CoordOp, EntityType::CoordRefSys, EntityType::CoordSys, EntityType::Datum})
        FillList(type);
}

// Runs again when a save re-shows the form, so it has to replace or clear whatever the controls
// held before, and it may not rely on a freshly built form.
void TCRSDetails::ShowEntity()
{
    if (!crs || !GetStore())
        return;
    const bool editable = IsEditable();
    const std::vector<QComboBox*> lists = {ui.extent, ui.type, ui.coordSys, ui.datum,
                                           ui.sourceCRS, ui.projection, ui.hCompoundCRS, ui.vCompoundCRS};
    // The tags are freed before the codes are selected. An earlier read-only showing left them at
    // fixed indexes, and the selections below fire ListChange, which calls RestoreListSelection on
    // the list.
    for (QComboBox* list : lists)
        SetListTag(list, FreeListTag);
    setWindowTitle(QString::fromStdString("Coordinate Ref Sys: " + crs->coord_ref_sys_name));
    ShowExtent(*extentMediator, ui.extentLabel, *GetStore(), *crs, crs->area_of_use_code);
    typeMediator->SetItemIndex(crs->coord_ref_sys_kind);
    coordSysMediator->SelectCode(crs->coord_sys_code);
    datumMediator->SelectCode(crs->datum_code);
    sourceCRSMediator->SelectCode(crs->base_crs_code);
    projectionMediator->SelectCode(crs->projection_conv_code);
    hCompoundMediator->SelectCode(crs->cmpd_horizcrs_code);
    vCompoundMediator->SelectCode(crs->cmpd_vertcrs_code);

    // The stored kind decides here, not the choice in Type, so switching Type in the form neither
    // shows nor hides the transformations until the record is shown again.
    const bool withOperations = crs->coord_ref_sys_kind != ProjectedKind && crs->coord_ref_sys_kind != CompoundKind;
    ui.transformationsLabel->setVisible(withOperations);
    ui.transformations->setVisible(withOperations);
    // Cleared before the test, so that a projected or compound record does not keep the operations
    // listed earlier.
    transformationsMediator->ClearItems();
    if (withOperations) {
        std::vector<EntitySummary> operations;
        GetStore()->GetCoordOpDAO()->GetSummariesForCRS(crs->coord_ref_sys_code, operations, true);
        transformationsMediator->Fill(operations);
        // Index -1 leaves no operation selected after the fill.
        transformationsMediator->SetItemIndex(-1);
    }
    ui.scope->setPlainText(QString::fromStdString(crs->GetScopeText()));
    ShowFrames(crs);
    // A read-only form tags each list with the index it now has, so the selections above must be
    // final by this point. For example, a read-only projected CRS leaves Type tagged with 6. An
    // editable form keeps its lists free.
    for (QComboBox* list : lists)
        SetListTag(list, editable ? FreeListTag : list->currentIndex());
    ui.scope->setReadOnly(!editable);
    EnableRecordButtons(ui.buttons, editable);
    // Called outright because a combo signals only a changed index: when a projected CRS is shown
    // after another one, Type stays at 6 and ListChange never runs.
    ShowPanelsForKind();
}

// The index in Type is the kind's number. Below 0 nothing is chosen, which Validate refuses.
std::int32_t TCRSDetails::SelectedKind() const
{
    return typeMediator->GetItemIndex();
}

// Kind 6 shows the coordinate system and the projection panel, kind 0 the compound panel alone,
// and kind 3 the coordinate system and the datum. With nothing chosen (-1) the result is the same
// as for kind 3. IsUnchanged and Validate read these panels, so a new kind with other rows must be
// added here first.
void TCRSDetails::ShowPanelsForKind()
{
    const int kind = SelectedKind();
    ui.projectionPanel->setVisible(kind == ProjectedKind);
    ui.compoundPanel->setVisible(kind == CompoundKind);
    ui.csPanel->setVisible(kind != CompoundKind);
    ui.datumPanel->setVisible(kind != ProjectedKind && kind != CompoundKind);
}

// Compares the controls with the record in crs and stops at the first difference. Without a record
// or a store there is nothing to save, so the answer is unchanged.
bool TCRSDetails::IsUnchanged()
{
    if (!crs || !GetStore())
        return true;
    if (FramesChanged())
        return false;
    if (ExtentDiffers(*extentMediator, *GetStore(), *crs))
        return false;
    // Once this test passes, the chosen kind is the stored one and the visible panels are those of
    // the record. Choices left in hidden panels are then skipped below and do not count as
    // changes.
    if (SelectedKind() != crs->coord_ref_sys_kind)
        return false;
    // isHidden tells whether the panel itself was switched off. isVisible would also be false
    // while the whole form is not on screen, and the comparison would then be skipped.
    if (!ui.csPanel->isHidden() && coordSysMediator->Differs(crs->GetCoordSys()))
        return false;
    if (!ui.datumPanel->isHidden() && datumMediator->Differs(crs->GetDatum()))
        return false;
    if (!ui.projectionPanel->isHidden() &&
        (sourceCRSMediator->Differs(crs->GetBaseCRS()) || projectionMediator->Differs(crs->GetProjection())))
        return false;
    if (!ui.compoundPanel->isHidden() &&
        (hCompoundMediator->Differs(crs->GetHorizontalCRS()) || vCompoundMediator->Differs(crs->GetVerticalCRS())))
        return false;
    return ui.scope->toPlainText().toStdString() == crs->GetScopeText();
}

// Requires a kind and a choice in each list of the panels that the kind shows; extent and scope
// may stay empty. The first required list without a choice gets the focus.
bool TCRSDetails::Validate()
{
    // The entries follow the order of the panels in the form, so the focus lands on the topmost
    // gap. A projected CRS lacking both source CRS and projection puts it on the source CRS.
    const struct {
        bool required;
        ListControlMediator* mediator;
        QComboBox* list;
    } checks[] = {
        {true, nullptr, ui.type},
        {!ui.csPanel->isHidden(), coordSysMediator.get(), ui.coordSys},
        {!ui.datumPanel->isHidden(), datumMediator.get(), ui.datum},
        {!ui.projectionPanel->isHidden(), sourceCRSMediator.get(), ui.sourceCRS},
        {!ui.projectionPanel->isHidden(), projectionMediator.get(), ui.projection},
        {!ui.compoundPanel->isHidden(), hCompoundMediator.get(), ui.hCompoundCRS},
        {!ui.compoundPanel->isHidden(), vCompoundMediator.get(), ui.vCompoundCRS},
    };
    for (const auto& check : checks) {
        // The null mediator stands for Type, whose choice is judged by SelectedKind.
        const bool chosen = check.mediator ? check.mediator->GetItemIndex() >= 0 : SelectedKind() >= 0;
        if (check.required && !chosen) {
            check.list->setFocus();
            return false;
        }
    }
    return true;
}

bool TCRSDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!crs || !store)
        return false;
    // Everything is read before the first store call: the save re-shows the form.
    const int kind = SelectedKind();
    const std::int32_t extentCode = extentMediator->GetSelectedCode();
    const std::string scopeText = ui.scope->toPlainText().toStdString();
    const std::int32_t coordSysCode = coordSysMediator->GetSelectedCode();
    const std::int32_t datumCode = datumMediator->GetSelectedCode();
    const std::int32_t baseCode = sourceCRSMediator->GetSelectedCode();
    const std::int32_t projectionCode = projectionMediator->GetSelectedCode();
    const std::int32_t horizontalCode = hCompoundMediator->GetSelectedCode();
    const std::int32_t verticalCode = vCompoundMediator->GetSelectedCode();
    const bool v10 = store->IsV10Model();
    StoreFrames();
    // All six references are cleared first and then just those of the chosen kind are set, so a
    // changed kind leaves no stale link. Going from projected (6) to geographic 2D (3) ends with
    // the base CRS and projection codes at 0 and the coordinate system and datum codes filled.
    crs->coord_sys_code = 0;
    crs->datum_code = 0;
    crs->base_crs_code = 0;
    crs->projection_conv_code = 0;
    crs->cmpd_horizcrs_code = 0;
    crs->cmpd_vertcrs_code = 0;
    crs->coord_ref_sys_kind = kind;
    // A V10 store keeps extent and scope in a separate usage, written after the record below. In
    // other stores they are fields of the record and have to be set before Save.
    if (!v10) {
        crs->area_of_use_code = extentCode;
        crs->crs_scope = scopeText;
    }
    if (kind == ProjectedKind) {
        crs->coord_sys_code = coordSysCode;
        crs->base_crs_code = baseCode;
        crs->projection_conv_code = projectionCode;
    } else if (kind == CompoundKind) {
        crs->cmpd_horizcrs_code = horizontalCode;
        crs->cmpd_vertcrs_code = verticalCode;
    } else {
        crs->coord_sys_code = coordSysCode;
        crs->datum_code = datumCode;
    }
    // Taken before the save like the control values, because the usage is stored under this code
    // afterwards.
    const std::int32_t code = crs->coord_ref_sys_code;
    // A failed save ends here, so no usage is written for a record that was not stored.
    if (!store->GetCoordRefSysDAO()->Save(crs))
        return false;
    if (!v10)
        return true;
    if (!StoreObjectUsage(*store, EntityType::CoordRefSys, code, extentCode, scopeText))
        return false;
    // The extent and scope the form shows again are those just stored.
    store->GetCoordRefSysDAO()->ResolveReferences(crs);
    return true;
}

// The hint promises details on a double click, which TransformationsDblClick refuses while details
// are disabled, so the hint goes too.
void TCRSDetails::DetailsHidden()
{
    ui.transformations->setToolTip(QString());
}

// The selection is restored first, so that ShowPanelsForKind reads the kind that remains in Type
// and not one about to be taken back.
void TCRSDetails::ListChange(QComboBox* sender)
{
    RestoreListSelection(sender);
    if (sender == ui.type)
        ShowPanelsForKind();
}

// Refits the columns of the lists to the panel's new width. The list of transformations is
// included; Type is left out, as its mediator has a single column.
void TCRSDetails::EditPanelResize()
{
    for (ListControlMediator* mediator :
         std::initializer_list<ListControlMediator*>{extentMediator.get(), projectionMediator.get(),
                                                     sourceCRSMediator.get(), datumMediator.get(),
                                                     coordSysMediator.get(), hCompoundMediator.get(),
                                                     vCompoundMediator.get(), transformationsMediator.get()})
        if (mediator)
            mediator->ResizeColumns();
}

void TCRSDetails::ExtentBtnClick()
{
    ShowExtentForm(this, *extentMediator, GetStore());
}

// One handler serves three buttons. A sender that is neither the source nor the horizontal button
// is taken as the vertical one, so a further button connected here needs its own branch.
void TCRSDetails::CRSBtnClick(QObject* sender)
{
    CRS_ColumnComboMediator* mediator = sender == ui.sourceCRSBtn       ? sourceCRSMediator.get()
                                        : sender == ui.hCompoundCRSBtn ? hCompoundMediator.get()
                                                                       : vCompoundMediator.get();
    DBFormFactory::ShowForm(EntityType::CoordRefSys, this, mediator->GetSelectedCode(), GetStore());
}

void TCRSDetails::TransformationsDblClick()
{
    if (DetailsEnabled())
        DBFormFactory::ShowForm(EntityType::CoordOp, this, transformationsMediator->GetSelectedCode(), GetStore());
}

// The dialog opens in a read-only form as well, where it serves for looking up; the editable state
// is tested afterwards and the chosen code is then dropped.
void TCRSDetails::SelectInto(CRS_ColumnComboMediator* mediator, const char* caption, int crsKind)
{
    const std::int32_t code = SelectCRS(caption, crsKind, GetStore(), true);
    if (IsEditable())
        mediator->SelectCode(code);  // 0 (cancelled) clears; a code the list lacks changes nothing
}

void TCRSDetails::SelectSourceCRSButtonClick()
{
    SelectInto(sourceCRSMediator.get(), "Select Source Coordinate Reference System", GeographicSearch);
}

void TCRSDetails::SelectHCompoundCRSButtonClick()
{
    SelectInto(hCompoundMediator.get(), "Select Horizontal Coordinate Reference System", GeographicSearch);
}

void TCRSDetails::SelectVCompoundCRSButtonClick()
{
    // The search kinds and the list filters are separate numberings: vertical is 5 for the dialog
    // and 8 for FillFiltered, so a filter constant must not be passed here.
    SelectInto(vCompoundMediator.get(), "Select Vertical Coordinate Reference System", VerticalSearch);
}

void TCRSDetails::DeleteBtnClick()
{
    DeleteShownEntity(std::string());
}

}  // namespace Gui
