/*
 * Shows one coordinate operation in a detail form and writes the edited fields back to its record.
 * Construction builds and wires the widgets, loads the record, fills the lists and then selects
 * the record's codes in them. List tags hold the locks: a tag below -1 leaves a list free, while a
 * higher one pins the list to that index. The parameter grid follows the selected method, or the
 * selected step of a concatenated operation. On saving, CheckNumbers has to run before
 * StoreEntity, because it leaves the parsed parameter values in checkedValues for StoreEntity to
 * take.
 */
#include "gui/crs/qt/TCoordOpDetails.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/common/NumberText.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/UsageStore.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/FillUtils.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/common/dialogs/qt/ListDialog.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// These numbers are compared both with the record's coord_op_type and with TypeIndex(), which gets
// its number from the type name on screen, so both sources must use the same numbering.
constexpr int ConversionType = 0;
constexpr int TransformationType = 1;
constexpr int ConcatenatedType = 2;

// The filters of the method list (Domain::EPSG::SimpleFilter types).
constexpr int ConversionMethodFilter = 19;
constexpr int TransformationMethodFilter = 20;

// The search kinds of SelectCRS.
constexpr int GeographicSearch = 1;
constexpr int ProjectedSearch = 2;
constexpr int EngineeringSearch = 6;

constexpr int VersionLimit = 24;
constexpr int ScopeLimit = 254;
constexpr int StepDialogWidth = 300;
// Grid cells carry a code beside their text: the parameter code in the type column, the unit code
// in the units column, and 0 in value and header cells. RowCode and GetGridRows read it back, so a
// cell replaced without its code loses its parameter or unit.
constexpr int CodeRole = Qt::UserRole;

// The item has no owner until setItem hands it to the table, which then deletes the item it
// replaces. A new item is editable by default, so ApplyGridEditing has to run after cells are
// made.
QTableWidgetItem* MakeCell(const std::string& text, std::int32_t code)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setData(CodeRole, code);
    return item;
}

}  // namespace

// The order matters: the mediators wrap combo boxes made by BuildControls, the frames take the
// loaded operation, and the lists are filled before ShowEntity selects codes in them.
TCoordOpDetails::TCoordOpDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coord Operation Details");
    BuildControls();
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    for (QWidget* button : {ui.sourceCRSBtn, ui.targetCRSBtn, ui.extentBtn, ui.stepBtn, ui.methodBtn, ui.sourceUOMBtn,
                            ui.targetUOMBtn})
        AddDetailControl(button);
    sourceCRSMediator = std::make_unique<CRS_ColumnComboMediator>(ui.sourceCRS, ui.selectSourceCRSButton);
    targetCRSMediator = std::make_unique<CRS_ColumnComboMediator>(ui.targetCRS, ui.selectTargetCRSButton);
    extentMediator = std::make_unique<ColumnComboMediator>(ui.extent, ListLayout::Plain);
    sourceUOMMediator = std::make_unique<ColumnComboMediator>(ui.sourceUOM, ListLayout::Plain);
    targetUOMMediator = std::make_unique<ColumnComboMediator>(ui.targetUOM, ListLayout::Plain);
    stepMediator = std::make_unique<ColumnComboMediator>(ui.step, ListLayout::Numbered);
    methodMediator = std::make_unique<ColumnComboMediator>(ui.method, ListLayout::Plain);
    ConnectHandlers();

    // With an unknown code or no store the constructor stops early and leaves a form without
    // frames or list contents. A caller therefore tests HasEntity before showing it, as
    // StepBtnClick does.
    LoadEntity(code);
    if (!operation)
        return;
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), operation, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), operation));
    EnableBrowseButtons(store->GetCoordOpDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    ui.type->setText(QString::fromStdString(GetCoordOpTypeName(operation->coord_op_type)));
    EditPanelResize();
    FillAllLists();
    ShowEntity();
}

TCoordOpDetails::~TCoordOpDetails() = default;

// Builds the panels from top to bottom without reading the record. Panels that depend on the type
// or method are kept in ui so that ShowEntity and ApplyUnitPanelRule can hide them whole, labels
// included.
void TCoordOpDetails::BuildControls()
{
    ui.editPanel = new QWidget(this);
    QWidget* panel = ui.editPanel;
    ui.entityIdPanel = new QWidget(panel);
    ui.entityMetaPanel = new QWidget(panel);

    // MakeRowPanel points this at the layout of the panel it has just made, so each AddGridRow
    // adds to the latest panel. Moving a row past the next MakeRowPanel call would put it in
    // another panel.
    QGridLayout* grid = nullptr;
    QWidget* typePanel = MakeRowPanel(panel, grid);
    ui.type = new QLineEdit(typePanel);
    ui.type->setReadOnly(true);
    ui.type->setEnabled(false);
    AddGridRow(grid, 0, "Type:", ui.type);

    ui.crsPanel = MakeRowPanel(panel, grid);
    ui.sourceCRS = new QComboBox(ui.crsPanel);
    ui.selectSourceCRSButton = MakeSelectButton(ui.crsPanel);
    ui.selectSourceCRSButton->setToolTip("Source Coordinate Reference System Details");
    ui.sourceCRSBtn = MakeDetailButton(ui.crsPanel, "Source Coordinate Reference System Details");
    AddGridRow(grid, 0, "Source CRS:", ui.sourceCRS, ui.selectSourceCRSButton, ui.sourceCRSBtn);
    ui.targetCRS = new QComboBox(ui.crsPanel);
    ui.selectTargetCRSButton = MakeSelectButton(ui.crsPanel);
    ui.selectTargetCRSButton->setToolTip("Source Coordinate Reference System Details");
    ui.targetCRSBtn = MakeDetailButton(ui.crsPanel, "Target Coordinate Reference System Details");
    AddGridRow(grid, 1, "Target CRS:", ui.targetCRS, ui.selectTargetCRSButton, ui.targetCRSBtn);

    QWidget* middle = MakeRowPanel(panel, grid);
    ui.version = new QLineEdit(middle);
    LimitTyping(ui.version, VersionLimit);
    AddGridRow(grid, 0, "Version:", ui.version);
    ui.extent = new QComboBox(middle);
    ui.extentBtn = MakeDetailButton(middle, "Extent Details");
    ui.extentLabel = AddGridRow(grid, 1, "Extent:", ui.extent, nullptr, ui.extentBtn);
    ui.scope = new LimitedPlainTextEdit(middle, ScopeLimit);
    ui.scope->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.scope->setMaximumHeight(60);
    AddGridRow(grid, 2, "Scope:", ui.scope);

    ui.stepPanel = MakeRowPanel(panel, grid);
    ui.step = new QComboBox(ui.stepPanel);
    ui.stepBtn = MakeDetailButton(ui.stepPanel, "Source Coordinate Operation Details");
    auto* stepButtons = new QWidget(ui.stepPanel);
    auto* stepLayout = new QHBoxLayout(stepButtons);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    ui.addStepBtn = new QPushButton("+", stepButtons);
    ui.addStepBtn->setToolTip("Add New Step");
    ui.deleteStepBtn = new QPushButton("-", stepButtons);
    ui.deleteStepBtn->setToolTip("Delete Last Step");
    // Without autoDefault off, Enter in a dialog could press one of these buttons and change the
    // steps by accident.
    for (QPushButton* button : {ui.addStepBtn, ui.deleteStepBtn}) {
        button->setFixedWidth(28);
        button->setAutoDefault(false);
        stepLayout->addWidget(button);
    }
    AddGridRow(grid, 0, "Step:", ui.step, stepButtons, ui.stepBtn);

    QWidget* methodPanel = MakeRowPanel(panel, grid);
    ui.method = new QComboBox(methodPanel);
    ui.methodBtn = MakeDetailButton(methodPanel, "Method Details");
    AddGridRow(grid, 0, "Method:", ui.method, nullptr, ui.methodBtn);

    ui.uomPanel = MakeRowPanel(panel, grid);
    ui.sourceUOM = new QComboBox(ui.uomPanel);
    ui.sourceUOMBtn = MakeDetailButton(ui.uomPanel, "Source Unit of Measure Details");
    AddGridRow(grid, 0, "Source UoM:", ui.sourceUOM, nullptr, ui.sourceUOMBtn);
    ui.targetUOM = new QComboBox(ui.uomPanel);
    ui.targetUOMBtn = MakeDetailButton(ui.uomPanel, "Target Unit of Measure Details");
    AddGridRow(grid, 1, "Target UoM:", ui.targetUOM, nullptr, ui.targetUOMBtn);

    ui.parametersPanel = new QWidget(panel);
    auto* parametersLayout = new QVBoxLayout(ui.parametersPanel);
    parametersLayout->setContentsMargins(0, 0, 0, 0);
    parametersLayout->addWidget(new QLabel("Parameters:", ui.parametersPanel));
    ui.grid = new QTableWidget(ui.parametersPanel);
    ui.grid->setColumnCount(3);
    ui.grid->horizontalHeader()->hide();
    ui.grid->verticalHeader()->hide();
    ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The customContextMenuRequested signal, which ConnectHandlers uses to open the popup menu, is
    // emitted only under this policy.
    ui.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    ui.grid->setMinimumHeight(140);
    parametersLayout->addWidget(ui.grid, 1);
    // The unit editor is a child of the viewport, so the cell rectangles from visualRect can be
    // used as its geometry without conversion.
    ui.parmUnit = new QComboBox(ui.grid->viewport());
    ui.parmUnit->hide();
    ui.gridPopupMenu = new QMenu(ui.grid);
    ui.parmTypeDetails = ui.gridPopupMenu->addAction("Parameter Type Details");
    ui.unitofMeasureDetails = ui.gridPopupMenu->addAction("Unit of Measure Details");
    // Both real headers are hidden, and row 0 of the table holds the captions instead. Parameter
    // n, counted from 0, is therefore in grid row n + 1, and code that reads the grid starts at
    // row 1.
    ui.grid->setRowCount(1);
    ui.grid->setItem(0, TypeColumn, MakeCell("Type", 0));
    ui.grid->setItem(0, ValueColumn, MakeCell("Value / File", 0));
    ui.grid->setItem(0, UnitsColumn, MakeCell("Units", 0));

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(ui.entityIdPanel);
    for (QWidget* part : {typePanel, ui.crsPanel, middle, ui.stepPanel, methodPanel, ui.uomPanel})
        layout->addWidget(part);
    // Only this panel stretches, so it takes the spare height, including the height freed when the
    // unit, step or CRS panel is hidden.
    layout->addWidget(ui.parametersPanel, 1);
    layout->addWidget(ui.entityMetaPanel);

    QWidget* bar = MakeButtonBar(this, true, ui.buttons);
    ui.buttons.newBtn->setToolTip("Create new record");
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(ui.editPanel, 1);
    formLayout->addWidget(bar);
    resize(660, 720);
}

// currentIndexChanged also fires when code changes the index, which is why programmatic changes to
// the method and step lists are made under a QSignalBlocker. The unit editor uses activated, which
// fires only on a pick by the user.
void TCoordOpDetails::ConnectHandlers()
{
    for (QComboBox* combo : {ui.sourceCRS, ui.targetCRS, ui.extent, ui.sourceUOM, ui.targetUOM})
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { RestoreListSelection(combo); });
    QObject::connect(ui.method, &QComboBox::currentIndexChanged, this, [this] { MethodChange(); });
    QObject::connect(ui.step, &QComboBox::currentIndexChanged, this, [this] { StepChange(); });
    OnResize(ui.grid->viewport(), [this] { EditPanelResize(); });
    QObject::connect(ui.sourceCRSBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordRefSys, this, sourceCRSMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.targetCRSBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordRefSys, this, targetCRSMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.methodBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordOpMethod, this, methodMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.sourceUOMBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, sourceUOMMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.targetUOMBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, targetUOMMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.extentBtn, &QPushButton::clicked, this,
                     [this] { ShowExtentForm(this, *extentMediator, GetStore()); });
    QObject::connect(ui.selectSourceCRSButton, &QToolButton::clicked, this, [this] { SelectSourceCRSButtonClick(); });
    QObject::connect(ui.selectTargetCRSButton, &QToolButton::clicked, this, [this] { SelectTargetCRSButtonClick(); });
    QObject::connect(ui.addStepBtn, &QPushButton::clicked, this, [this] { AddStepBtnClick(); });
    QObject::connect(ui.deleteStepBtn, &QPushButton::clicked, this, [this] { DeleteStepBtnClick(); });
    QObject::connect(ui.stepBtn, &QPushButton::clicked, this, [this] { StepBtnClick(); });
    // Two signals lead to GridClick: currentCellChanged covers moves by keyboard, and cellClicked
    // covers a click on the cell that is already current, which changes nothing and so sends no
    // other signal.
    QObject::connect(ui.grid, &QTableWidget::currentCellChanged, this, [this] { GridClick(); });
    QObject::connect(ui.grid, &QTableWidget::cellClicked, this, [this] { GridClick(); });
    QObject::connect(ui.grid, &QTableWidget::cellDoubleClicked, this, [this] { GridDblClick(); });
    // Scrolling closes the unit editor. Clicking the same units cell again brings it back through
    // cellClicked.
    QObject::connect(ui.grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ui.parmUnit->hide(); });
    QObject::connect(ui.grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ui.parmUnit->hide(); });
    // The item visibility is set just before the menu opens. For a scroll area the signal's point
    // is in viewport coordinates, so it is mapped from the viewport and not from the grid.
    QObject::connect(ui.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        GridPopupMenuPopup();
        ui.gridPopupMenu->popup(ui.grid->viewport()->mapToGlobal(point));
    });
    QObject::connect(ui.parmTypeDetails, &QAction::triggered, this, [this] { ParmTypeDetailsClick(); });
    QObject::connect(ui.unitofMeasureDetails, &QAction::triggered, this, [this] { UnitofMeasureDetailsClick(); });
    QObject::connect(ui.parmUnit, &QComboBox::activated, this, [this] { ParmUnitChange(); });
    ui.grid->installEventFilter(this);
    ui.parmUnit->installEventFilter(this);
    const DetailButtons& buttons = ui.buttons;
    QObject::connect(buttons.saveBtn, &QPushButton::clicked, this, [this] { SaveEntity(); });
    QObject::connect(buttons.newBtn, &QPushButton::clicked, this, [this] {
        if (operation)
            NewCoordOp(operation->coord_op_type);
    });
    QObject::connect(buttons.copyBtn, &QPushButton::clicked, this, [this] { NewCoordOpCopy(operation); });
    QObject::connect(buttons.deleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    ConnectBrowseButtons(this, buttons);
}

// Gives the unit editor its keyboard path: Enter in the grid moves to the editor and drops its
// list open, but only while the editor is up. Otherwise Enter goes on to the base class and the
// grid.
bool TCoordOpDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ui.parmUnit->isHidden()) {
            ui.parmUnit->setFocus();
            ui.parmUnit->showPopup();
            return true;
        }
    }
    if (watched == ui.parmUnit && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
         event->type() == QEvent::KeyRelease)) {
        // Escape leaves the unit editor for the grid; it does not close the form.
        event->accept();
        // The focus moves on the release and not on the press, because a key release goes to the
        // widget that has the focus, and the grid would then receive the second half of the same
        // Escape.
        if (event->type() == QEvent::KeyRelease)
            ui.grid->setFocus();
        return event->type() != QEvent::ShortcutOverride;
    }
    return DBForm::eventFilter(watched, event);
}

// operation becomes null when there is no store or the lookup finds nothing, and the base class is
// told the same. The methods that read the record test for this first.
void TCoordOpDetails::LoadEntity(std::int32_t code)
{
    operation = GetStore() ? GetStore()->GetCoordOpDAO()->Get(code) : nullptr;
    SetEntity(operation);
}

// Refills the lists that show one kind of entity and keeps read-only lists locked. FillExtentList
// is called for every kind because it receives the kind itself.
void TCoordOpDetails::FillList(EntityType type)
{
    EPSG_DB* store = GetStore();
    if (!store || !operation)
        return;
    const bool editable = IsEditable();
    FillExtentList(*extentMediator, *store, type, editable);
    switch (type) {
    case EntityType::CoordOpMethod: {
        // Filling the list changes its index, and without the blocker that would run MethodChange
        // and reload the parameters. The tag is read first because a lock is an index: after the
        // refill the method may stand elsewhere, so a locked list is locked again at its new
        // index.
        const QSignalBlocker quiet(ui.method);
        const int tag = GetListTag(ui.method);
        // A concatenated operation falls to the last branch and gets the unfiltered list, since
        // the box then shows the method of the selected step, which may be a conversion or a
        // transformation.
        if (operation->coord_op_type == ConversionType)
            methodMediator->FillFiltered(store->GetCoordOpMethodDAO(), ConversionMethodFilter);
        else if (operation->coord_op_type == TransformationType)
            methodMediator->FillFiltered(store->GetCoordOpMethodDAO(), TransformationMethodFilter);
        else
            methodMediator->FillFromDAO(store->GetCoordOpMethodDAO());
        if (tag != FreeListTag)
            SetListTag(ui.method, ui.method->currentIndex());
        break;
    }
    case EntityType::CoordRefSys:
        RefillLocked(ui.sourceCRS, editable, [&] { sourceCRSMediator->FillFromDAO(store->GetCoordRefSysDAO()); });
        RefillLocked(ui.targetCRS, editable, [&] { targetCRSMediator->FillFromDAO(store->GetCoordRefSysDAO()); });
        break;
    case EntityType::UOM:
        RefillLocked(ui.sourceUOM, editable, [&] { sourceUOMMediator->FillFromDAO(store->GetUOMDAO()); });
        RefillLocked(ui.targetUOM, editable, [&] { targetUOMMediator->FillFromDAO(store->GetUOMDAO()); });
        {
            // The grid's unit editor shares this refill because it offers the same units as the
            // two difference-unit lists.
            const QSignalBlocker quiet(ui.parmUnit);
            FillComboFromDAO(ui.parmUnit, store->GetUOMDAO());
        }
        break;
    default:
        break;
    }
}

void TCoordOpDetails::FillAllLists()
{
    if (!GetStore())
        return;
    // Which kind the extent list holds depends on the store, so it is asked for here, while the
    // other kinds are fixed.
    FillList(ExtentKind(*GetStore()));
    for (EntityType type : {EntityType::CoordRefSys, EntityType::CoordOpMethod, EntityType::UOM})
        FillList(type);
}

// Reads the type from the screen, so it is right only after ui.type has been set. The field is
// read-only and disabled, which keeps a user from changing it. IsConcatenatedType asks the record
// instead.
int TCoordOpDetails::TypeIndex() const
{
    return GetCoordOpTypeIndex(ui.type->text().toStdString());
}

bool TCoordOpDetails::IsConcatenatedType() const
{
    return operation && operation->coord_op_type == ConcatenatedType;
}

// The blocker keeps MethodChange from running, so a caller has to call ShowParameters and
// ApplyUnitPanelRule itself, as ShowEntity and StepChange do.
void TCoordOpDetails::SelectMethodQuietly(std::int32_t code)
{
    const QSignalBlocker quiet(ui.method);
    methodMediator->SelectCode(code);
}

// Works in three phases: free all lists, select the record's values, then lock the lists again if
// the form is read-only. It can be called again for the same form, so it also resets whatever an
// earlier record left behind.
void TCoordOpDetails::ShowEntity()
{
    EPSG_DB* store = GetStore();
    if (!operation || !store)
        return;
    TWaitCursor hourglass;
    const bool editable = IsEditable();
    const std::vector<QComboBox*> lists = {ui.sourceCRS, ui.targetCRS, ui.extent, ui.sourceUOM, ui.targetUOM};
    // The lists are freed first because their change handlers call RestoreListSelection, which
    // would work against the new selection while an old lock still stood.
    for (QComboBox* list : lists)
        SetListTag(list, FreeListTag);
    SetListTag(ui.method, FreeListTag);
    const std::string& name = operation->coord_op_name;
    if (operation->IsConversion())
        setWindowTitle(QString::fromStdString("Projection: " + name));
    else if (operation->IsTransformation())
        setWindowTitle(QString::fromStdString("Datum Transformation: " + name));
    else if (operation->IsConcatenated())
        setWindowTitle(QString::fromStdString("Concatenated Operation: " + name));
    else
        setWindowTitle(QString::fromStdString("Operation: " + name));
    ui.type->setText(QString::fromStdString(GetCoordOpTypeName(operation->coord_op_type)));
    sourceCRSMediator->SelectCode(operation->source_crs_code);
    targetCRSMediator->SelectCode(operation->target_crs_code);
    SetShownText(ui.version, QString::fromStdString(operation->coord_tfm_version));
    ui.scope->setPlainText(QString::fromStdString(operation->GetScopeText()));
    sourceUOMMediator->SelectCode(operation->uom_code_source_coord_diff);
    targetUOMMediator->SelectCode(operation->uom_code_target_coord_diff);
    ShowExtent(*extentMediator, ui.extentLabel, *store, *operation, operation->area_of_use_code);

    {
        // The steps are cleared for every type, so that a form going from a concatenated operation
        // to another type keeps no old steps for StoreEntity or the step button to find.
        const QSignalBlocker quiet(ui.step);
        stepMediator->ClearItems();
    }
    // Only a conversion may be without CRSs; every concatenated operation may get steps.
    const bool concatenated = IsConcatenatedType();
    // A conversion with codes 0 and 0 hides the panel. One with source 4326 and target 0 still
    // shows it, and so does a transformation with both at 0.
    ui.crsPanel->setVisible(!(operation->coord_op_type == ConversionType && operation->source_crs_code == 0 &&
                              operation->target_crs_code == 0));
    ui.stepPanel->setVisible(concatenated);
    if (concatenated) {
        std::vector<EntitySummary> steps;
        // Null steps are left out, so the list may be shorter than GetSteps(). The list is filled
        // and its first item selected with signals off, then StepChange is called once to load
        // that step's method and parameters.
        for (const CoordOp* step : operation->GetSteps())
            if (step) {
                EntitySummary summary;
                summary.code = step->coord_op_code;
                summary.name = step->coord_op_name;
                steps.push_back(summary);
            }
        {
            const QSignalBlocker quiet(ui.step);
            stepMediator->Fill(steps);
        }
        if (!steps.empty()) {
            const QSignalBlocker quiet(ui.step);
            stepMediator->SetItemIndex(0);
        }
        if (!steps.empty())
            StepChange();
        else
            ShowParameters(0, 0);
    } else {
        SelectMethodQuietly(operation->coord_op_method_code);
        ShowParameters(operation->coord_op_code, operation->coord_op_method_code);
    }
    // This has to follow the method selection above, because the panel's visibility is worked out
    // from the selected method.
    ApplyUnitPanelRule();
    ShowFrames(operation);

    // In a read-only form each list is locked at what it now shows. A list without a selection
    // gets -1, which still counts as locked, since only tags below -1 are free.
    for (QComboBox* list : lists)
        SetListTag(list, editable ? FreeListTag : list->currentIndex());
    // The method of a concatenated operation belongs to its step, so its list stays locked even in
    // an editable form.
    SetListTag(ui.method, editable && !concatenated ? FreeListTag : ui.method->currentIndex());
    ui.version->setReadOnly(!editable);
    ui.scope->setReadOnly(!editable);
    ui.addStepBtn->setEnabled(editable && concatenated);
    ui.deleteStepBtn->setEnabled(editable && concatenated);
    // ShowParameters has already applied the flags with the previous value of gridEditable, so
    // they are applied again after the change.
    gridEditable = editable && !concatenated;
    ApplyGridEditing();
    EnableRecordButtons(ui.buttons, editable);
}

// Call this after any change of the selected method. IsUnchanged also relies on the result: it
// compares the two difference units only while this panel is not hidden.
void TCoordOpDetails::ApplyUnitPanelRule()
{
    // The parameters panel takes the unit panel's room while it is hidden (the layout does that).
    ui.uomPanel->setVisible(IsPolynomialMethod(methodMediator->GetSelectedCode()));
}

// Replaces the grid's contents with the parameters of the given method and the values of the given
// operation. Passing the operation's code with a newly picked method is how MethodChange shows
// another set of parameters before anything is saved.
void TCoordOpDetails::ShowParameters(std::int32_t operationCode, std::int32_t methodCode)
{
    // The editor lies over a cell that is about to be replaced, so it goes first.
    ui.parmUnit->hide();
    EPSG_DB* store = GetStore();
    const ParmRows rows = store ? ReadParmRows(*store, operationCode, methodCode) : ParmRows{};
    if (!rows.method) {
        ui.grid->setRowCount(1);  // the header row alone
        return;
    }
    // The message does not end the work: the rows that were read are still shown.
    if (!rows.error.empty())
        ShowError(rows.error);
    const int count = static_cast<int>(rows.rows.size()) + 1;
    // The count includes the caption row: 5 parameters give 6 rows. A method without parameters
    // gives 1, which is raised to 2, so one blank row stays under the captions.
    ui.grid->setRowCount(count < 2 ? 2 : count);
    // Row 1 is blanked first so that, for a method without parameters, the first parameter of the
    // previous method does not remain. With parameters the loop below overwrites it.
    for (int column = 0; column < 3; ++column)
        ui.grid->setItem(1, column, MakeCell("", 0));
    int row = 1;
    for (const ParmRow& parm : rows.rows) {
        ui.grid->setItem(row, TypeColumn, MakeCell(parm.name, parm.parameterCode));
        ui.grid->setItem(row, ValueColumn, MakeCell(parm.value, 0));
        ui.grid->setItem(row, UnitsColumn, MakeCell(parm.unitName, parm.unitCode));
        ++row;
    }
    ApplyGridEditing();
}

// Collects the grid as it stands, edits included, for the comparison in IsUnchanged and the number
// check in CheckNumbers. The order is kept because CheckNumbers turns an index here back into a
// grid row.
std::vector<ParmRow> TCoordOpDetails::GetGridRows() const
{
    std::vector<ParmRow> rows;
    for (int row = 1; row < ui.grid->rowCount(); ++row) {
        const QTableWidgetItem* name = ui.grid->item(row, TypeColumn);
        const QTableWidgetItem* value = ui.grid->item(row, ValueColumn);
        const QTableWidgetItem* unit = ui.grid->item(row, UnitsColumn);
        ParmRow parm;
        parm.parameterCode = name ? name->data(CodeRole).toInt() : 0;
        parm.name = name ? name->text().toStdString() : std::string();
        parm.value = value ? value->text().toStdString() : std::string();
        parm.unitCode = unit ? unit->data(CodeRole).toInt() : 0;
        parm.unitName = unit ? unit->text().toStdString() : std::string();
        // Rows without a parameter code are dropped, except row 1, which is kept until the test
        // below. For a method without parameters that leaves one row with code 0, and the result
        // becomes empty.
        if (parm.parameterCode != 0 || row == 1)
            rows.push_back(parm);
    }
    if (rows.size() == 1 && rows[0].parameterCode == 0)
        rows.clear();  // the empty row of a method without parameters
    return rows;
}

// Gives 0 for the caption row, for a missing cell and for the row -1 that currentRow returns when
// nothing is current, so callers can pass currentRow unchecked.
std::int32_t TCoordOpDetails::RowCode(int row, int column) const
{
    const QTableWidgetItem* item = row > 0 ? ui.grid->item(row, column) : nullptr;
    return item ? item->data(CodeRole).toInt() : 0;
}

// Editing needs both the item flag and the edit triggers. Only value cells below the captions get
// the flag; units are changed through the unit editor. GridClick later narrows the triggers to the
// current column.
void TCoordOpDetails::ApplyGridEditing()
{
    for (int row = 0; row < ui.grid->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            if (QTableWidgetItem* item = ui.grid->item(row, column)) {
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (gridEditable && row > 0 && column == ValueColumn)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
            }
    ui.grid->setEditTriggers(gridEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
}

void TCoordOpDetails::EditPanelResize()
{
    const int width = ui.grid->viewport()->width();
    // The widths are shared out 3 : 2 : 3 in eighths, with at least 10 pixels left over. A
    // viewport of 650 gives a part of 80 and columns of 240, 160 and 240, or 640 in all.
    const int part = (width - 10) / 8;
    ui.grid->setColumnWidth(TypeColumn, 3 * part);
    ui.grid->setColumnWidth(ValueColumn, 2 * part);
    ui.grid->setColumnWidth(UnitsColumn, 3 * part);
    // The element type is written out because the pointers have different derived types, from
    // which a common one cannot be deduced.
    for (ListControlMediator* mediator : std::initializer_list<ListControlMediator*>{
             sourceCRSMediator.get(), targetCRSMediator.get(), extentMediator.get(), sourceUOMMediator.get(),
             targetUOMMediator.get(), stepMediator.get(), methodMediator.get()})
        if (mediator)
            mediator->ResizeColumns();
    // An open unit editor has to move with its column, since its geometry is computed only in
    // ShowUnitEditor.
    if (!ui.parmUnit->isHidden())
        ShowUnitEditor();
}

// Runs on a pick in the method list. A locked list is first put back to its pinned item and
// nothing else happens; with a free list the unit panel and the parameter grid are brought into
// line with the new method.
void TCoordOpDetails::MethodChange()
{
    RestoreListSelection(ui.method);
    if (GetListTag(ui.method) >= -1)
        return;  // locked: a concatenated operation's or a read-only form's method
    ApplyUnitPanelRule();
    const std::int32_t code = IsConcatenatedType() ? stepMediator->GetSelectedCode() : GetCode();
    ShowParameters(code, methodMediator->GetSelectedCode());
}

// Shows the selected step's own method and parameters. It is called directly wherever the step
// list changes with signals off. A step that the store does not find leaves the display as it is.
void TCoordOpDetails::StepChange()
{
    if (!GetStore())
        return;
    const CoordOp* step = GetStore()->GetCoordOpDAO()->Get(stepMediator->GetSelectedCode());
    if (!step)
        return;
    const std::int32_t stepCode = step->coord_op_code;
    const std::int32_t methodCode = step->coord_op_method_code;
    // The lock state is read before the selection moves, and a locked list is then pinned again at
    // the new index. With the old tag, the list would remain tied to the previous step's method.
    const bool free = GetListTag(ui.method) < -1;
    SelectMethodQuietly(methodCode);
    SetListTag(ui.method, free ? FreeListTag : ui.method->currentIndex());
    ShowParameters(stepCode, methodCode);
    ApplyUnitPanelRule();
}

// Appends a step to the list on screen only; the record gets its steps in StoreEntity. The limit
// is checked before the dialog opens, so a full list ends with the message.
void TCoordOpDetails::AddStepBtnClick()
{
    EPSG_DB* store = GetStore();
    if (!store)
        return;
    const int count = stepMediator->GetCount();
    if (count >= MaxSteps) {
        ShowInformation("Maximum " + std::to_string(MaxSteps) + " steps allowed");
        return;
    }
    // The next step is sought by the CRS where the chain ends. If the last step's target is 4326,
    // then 4326 is passed on; with no steps, or a last step that is not found, 0 is passed.
    std::int32_t chainCRS = 0;
    if (count > 0)
        if (const CoordOp* last = store->GetCoordOpDAO()->Get(stepMediator->GetCode(count - 1)))
            chainCRS = last->target_crs_code;
    std::vector<EntitySummary> candidates;
    store->GetCoordOpDAO()->GetSummariesForCRSOrTransformations(chainCRS, candidates, true);
    TListDialog dialog(this);
    dialog.setWindowTitle("Add New Step");
    dialog.resize(StepDialogWidth, dialog.height());
    // Items are added in the order of candidates, which lets the picked row serve as an index into
    // that vector below. Sorting the box would break this.
    for (const EntitySummary& candidate : candidates) {
        auto* item = new QListWidgetItem(QString::fromStdString(candidate.name), dialog.ListBox);
        item->setData(CodeRole, candidate.code);
    }
    dialog.exec();
    const int picked = dialog.SelectedIndex;
    // A negative index means nothing was picked, and the list of steps stays unchanged.
    if (picked < 0 || picked >= static_cast<int>(candidates.size()))
        return;
    {
        const QSignalBlocker quiet(ui.step);
        stepMediator->AddItem(candidates[static_cast<std::size_t>(picked)]);
        stepMediator->SetItemIndex(stepMediator->GetCount() - 1);
    }
    StepChange();
}

// Steps go from the end only, so the rest of the chain stays joined. With 3 steps, item 2 is
// deleted and item 1 selected. With 1 step the index becomes -1, and Validate then refuses the
// form until a step is added.
void TCoordOpDetails::DeleteStepBtnClick()
{
    const int count = stepMediator->GetCount();
    if (count == 0)
        return;
    {
        const QSignalBlocker quiet(ui.step);
        stepMediator->DeleteItem(count - 1);
        stepMediator->SetItemIndex(count - 2);
    }
    StepChange();
}

// Opens the step in a second form of this same class, 20 pixels down and to the right so that both
// can be seen. It is shown only if its record was loaded and it has not been released meanwhile.
void TCoordOpDetails::StepBtnClick()
{
    const std::int32_t code = stepMediator->GetSelectedCode();
    if (code == 0 || !GetStore())
        return;
    auto* form = new TCoordOpDetails(this, GetStore(), x() + 20, y() + 20, code);
    if (form->HasEntity() && !form->IsReleased())
        form->show();
}

// For a seismic bin grid method the source is searched among projected CRSs and the target among
// engineering ones; other methods search geographic CRSs on both sides. In a read-only form the
// search still opens, but its result is not used.
void TCoordOpDetails::SearchCRS(CRS_ColumnComboMediator* mediator, const char* caption, bool source)
{
    const bool binGrid = IsSeismicBinGridMethodCode(methodMediator->GetSelectedCode());
    const int kind = binGrid ? (source ? ProjectedSearch : EngineeringSearch) : GeographicSearch;
    const std::int32_t code = SelectCRS(caption, kind, GetStore(), true);
    if (IsEditable())
        mediator->SelectCode(code);  // 0 (cancelled) clears
}

void TCoordOpDetails::SelectSourceCRSButtonClick()
{
    SearchCRS(sourceCRSMediator.get(), "Select Source Coordinate Reference System", true);
}

void TCoordOpDetails::SelectTargetCRSButtonClick()
{
    SearchCRS(targetCRSMediator.get(), "Select Target Coordinate Reference System", false);
}

// Allows in-place typing only while the current cell is in the value column, and puts the unit
// editor over a units cell. The caption row and the blank row, whose parameter code is 0, get no
// unit editor.
void TCoordOpDetails::GridClick()
{
    const int column = ui.grid->currentColumn();
    const bool valueCell = column == ValueColumn && IsEditable() && gridEditable;
    ui.grid->setEditTriggers(valueCell ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    if (column == UnitsColumn && ui.grid->currentRow() > 0 && RowCode(ui.grid->currentRow(), TypeColumn) != 0)
        ShowUnitEditor();
    else
        ui.parmUnit->hide();
}

void TCoordOpDetails::ShowUnitEditor()
{
    const int row = ui.grid->currentRow();
    const QRect cell = ui.grid->visualRect(ui.grid->model()->index(row, UnitsColumn));
    // One pixel more on each side lets the box cover the grid lines around the cell.
    ui.parmUnit->setGeometry(cell.adjusted(-1, -1, 1, 1));
    // Remembers the unit the cell has now. ParmUnitChange needs it as the unit to convert from,
    // because by then the box already shows the new pick.
    parmUnitTag = RowCode(row, UnitsColumn);
    {
        const QSignalBlocker quiet(ui.parmUnit);
        SelectComboObject(ui.parmUnit, parmUnitTag);
    }
    ui.parmUnit->show();
    ui.parmUnit->raise();
}

// Applies a picked unit by converting the value and replacing both the value and unit cells. The
// editor also opens in a read-only form, where a pick is answered by showing the record's
// parameters again.
void TCoordOpDetails::ParmUnitChange()
{
    EPSG_DB* store = GetStore();
    if (!store || !operation)
        return;
    if (!IsEditable()) {
        ShowParameters(operation->coord_op_code, operation->coord_op_method_code);
        return;
    }
    const int row = ui.grid->currentRow();
    if (row < 1)
        return;
    const UOM* newUnit = store->GetUOMDAO()->Get(GetComboObject(ui.parmUnit));
    if (!newUnit)
        return;
    const UOM* oldUnit = store->GetUOMDAO()->Get(parmUnitTag);
    const CoordOpParm* parameter = store->GetCoordOpParmDAO()->Get(RowCode(row, TypeColumn));
    QTableWidgetItem* valueCell = ui.grid->item(row, ValueColumn);
    const std::string text = valueCell ? valueCell->text().toStdString() : std::string();
    const std::optional<std::string> converted = ConvertParmText(parameter, oldUnit, *newUnit, text);
    // When the text cannot be converted, the grid stays as it was and the box goes back to the old
    // unit, or stays on the new one if no old unit was known.
    if (!converted) {
        const QSignalBlocker quiet(ui.parmUnit);
        SelectComboObject(ui.parmUnit, oldUnit ? oldUnit->uom_code : newUnit->uom_code);
        return;
    }
    ui.grid->setItem(row, ValueColumn, MakeCell(*converted, 0));
    ui.grid->setItem(row, UnitsColumn, MakeCell(newUnit->unit_of_meas_name, newUnit->uom_code));
    // The two cells just made have default flags, which would allow typing in the units column.
    ApplyGridEditing();
    // The next pick converts from this unit. After a change from 9001 to 9002 the tag is 9002, so
    // going back converts from 9002; with the old tag the value would be scaled wrongly.
    parmUnitTag = newUnit->uom_code;
}

void TCoordOpDetails::GridDblClick()
{
    if (!DetailsEnabled() || !operation || !operation->GetMethod())
        return;
    // Grid row 1 is parameter 0. The caption row gives -1 and opens nothing.
    const int index = ui.grid->currentRow() - 1;
    const auto& parameters = operation->GetMethod()->GetParameters();
    if (index >= 0 && index < static_cast<int>(parameters.size()) && parameters[static_cast<std::size_t>(index)])
        DBFormFactory::ShowForm(EntityType::CoordOpParm, this,
                                parameters[static_cast<std::size_t>(index)]->parameter_code, GetStore());
}

void TCoordOpDetails::GridPopupMenuPopup()
{
    ui.parmTypeDetails->setVisible(DetailsEnabled());
    ui.unitofMeasureDetails->setVisible(DetailsEnabled());
}

void TCoordOpDetails::ParmTypeDetailsClick()
{
    DBFormFactory::ShowForm(EntityType::CoordOpParm, this, RowCode(ui.grid->currentRow(), TypeColumn), GetStore());
}

void TCoordOpDetails::UnitofMeasureDetailsClick()
{
    DBFormFactory::ShowForm(EntityType::UOM, this, RowCode(ui.grid->currentRow(), UnitsColumn), GetStore());
}

// Compares the screen with the record, field by field, and stops at the first difference. Without
// a record or store there is nothing to save, so the answer is true.
bool TCoordOpDetails::IsUnchanged()
{
    EPSG_DB* store = GetStore();
    if (!operation || !store)
        return true;
    if (FramesChanged())
        return false;
    if (ui.type->text().toStdString() != GetCoordOpTypeName(operation->coord_op_type))
        return false;
    // CRSs are not compared for a conversion, because StoreEntity writes 0 for both whatever the
    // lists show.
    if (TypeIndex() != ConversionType && (sourceCRSMediator->Differs(operation->GetSourceCRS()) ||
                                          targetCRSMediator->Differs(operation->GetTargetCRS())))
        return false;
    if (ui.version->text().toStdString() != operation->coord_tfm_version)
        return false;
    if (ExtentDiffers(*extentMediator, *store, *operation) || ui.scope->toPlainText().toStdString() != operation->GetScopeText())
        return false;
    // isHidden tells only whether the panel itself was hidden. isVisible would also be false while
    // the whole form is not on screen, and the units would then be skipped.
    if (!ui.uomPanel->isHidden() && (sourceUOMMediator->Differs(operation->GetSourceDifferenceUOM()) ||
                                     targetUOMMediator->Differs(operation->GetTargetDifferenceUOM())))
        return false;
    if (methodMediator->GetItemIndex() < 0)
        return false;
    if (IsConcatenatedType())
        return stepMediator->GetCount() > 0 &&
               stepMediator->GetCount() == static_cast<int>(operation->GetSteps().size());
    if (operation->GetMethod() &&
        methodMediator->GetSelectedName() != operation->GetMethod()->coord_op_method_name)
        return false;
    // The values are compared under the method selected on screen, against the grid's current
    // rows. If the store does not find that method, there are no parameters to compare.
    const CoordOpMethod* method = store->GetCoordOpMethodDAO()->Get(methodMediator->GetSelectedCode());
    if (!method)
        return true;
    return ParmRowsMatch(*store, *method, operation->GetParameterValues(), GetGridRows());
}

// Checks only that the required selections are made and puts the focus on the first one missing.
// Whether the values are numbers is CheckNumbers' task.
bool TCoordOpDetails::Validate()
{
    if (TypeIndex() != ConversionType) {
        for (auto [mediator, list] : {std::pair{sourceCRSMediator.get(), ui.sourceCRS},
                                      std::pair{targetCRSMediator.get(), ui.targetCRS}}) {
            if (mediator->GetItemIndex() < 0) {
                list->setCurrentIndex(-1);
                list->setFocus();
                return false;
            }
        }
    }
    if (TypeIndex() == ConcatenatedType && stepMediator->GetItemIndex() < 0) {
        ui.step->setFocus();
        return false;
    }
    if (methodMediator->GetItemIndex() < 0) {
        ui.method->setFocus();
        return false;
    }
    return true;
}

// Parses the grid into checkedValues, which StoreEntity then takes over. The marks and values of
// an earlier check are dropped first. A concatenated operation has no values of its own, so it
// passes with an empty list.
bool TCoordOpDetails::CheckNumbers()
{
    checkedValues.clear();
    for (int row = 1; row < ui.grid->rowCount(); ++row)
        if (QTableWidgetItem* cell = ui.grid->item(row, ValueColumn)) {
            cell->setBackground(QBrush());  // a mark of an earlier check goes, with its reason
            cell->setToolTip({});
        }
    EPSG_DB* store = GetStore();
    if (!store || TypeIndex() == ConcatenatedType)
        return true;
    const CoordOpMethod* method = store->GetCoordOpMethodDAO()->Get(methodMediator->GetSelectedCode());
    if (!method)
        return true;
    const std::vector<ParmRow> rows = GetGridRows();
    std::size_t badRow = 0;
    if (MakeParmValues(*store, GetCode(), *method, rows, checkedValues, badRow))
        return true;
    // badRow counts from 0 without the caption row: 2 means grid row 3. If it lies past the rows
    // read, the message is made from an empty row.
    const int row = static_cast<int>(badRow) + 1;
    const ParmRow bad = badRow < rows.size() ? rows[badRow] : ParmRow{};
    if (QTableWidgetItem* cell = ui.grid->item(row, ValueColumn)) {
        cell->setBackground(QBrush(Qt::red));
        // The marked cell keeps saying why once the message is gone.
        cell->setToolTip(QString::fromStdString(NotANumberText(bad.name, bad.value)));
    }
    // Making the cell current also runs GridClick, which closes the unit editor and allows typing
    // in the cell. The focus is set after the message box, which takes it while open.
    ui.grid->setCurrentCell(row, ValueColumn);
    ShowError(NumberCheckMessage(bad.name, bad.value));
    ui.grid->setFocus();
    return false;
}

// Copies the form into the record and saves it. CheckNumbers must have run just before: for an
// operation that is not concatenated, an empty checkedValues would be stored as no parameter
// values at all.
bool TCoordOpDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!operation || !store)
        return false;
    // Everything is read before the first store call: the save re-shows the form.
    const int type = TypeIndex();
    const std::int32_t sourceCode = sourceCRSMediator->GetSelectedCode();
    const std::int32_t targetCode = targetCRSMediator->GetSelectedCode();
    const std::int32_t methodCode = methodMediator->GetSelectedCode();
    const std::int32_t sourceUOM = sourceUOMMediator->GetSelectedCode();
    const std::int32_t targetUOM = targetUOMMediator->GetSelectedCode();
    const std::int32_t extentCode = extentMediator->GetSelectedCode();
    const std::string version = ui.version->text().toStdString();
    const std::string scopeText = ui.scope->toPlainText().toStdString();
    const std::vector<EntitySummary> steps = stepMediator->GetItems();
    const bool v10 = store->IsV10Model();
    StoreFrames();
    // The optional codes start at 0 and are filled in below only if the type or method uses them.
    // A unit picked before changing to a method that is not polynomial is therefore not kept.
    operation->source_crs_code = 0;
    operation->target_crs_code = 0;
    operation->uom_code_source_coord_diff = 0;
    operation->uom_code_target_coord_diff = 0;
    operation->coord_op_method_code = methodCode;
    operation->coord_tfm_version = version;
    // In the V10 model the extent belongs to the usage stored after the save, so the record's own
    // field is left alone.
    if (!v10)
        operation->area_of_use_code = extentCode;
    if (type != ConversionType) {
        operation->source_crs_code = sourceCode;
        operation->target_crs_code = targetCode;
    }
    if (IsPolynomialMethod(methodCode)) {
        operation->uom_code_source_coord_diff = sourceUOM;
        operation->uom_code_target_coord_diff = targetUOM;
    }
    if (type == ConcatenatedType) {
        std::vector<CoordOp*> path;
        for (const EntitySummary& step : steps)
            if (CoordOp* stepOperation = store->GetCoordOpDAO()->Get(step.code))
                path.push_back(stepOperation);
        operation->SetSteps(std::move(path));
    } else {
        // The operation gets plain pointers, and moving the unique_ptrs to storedValues does not
        // move the values they point to. The new list is set before storedValues is replaced,
        // because that assignment destroys the values of the previous save.
        std::vector<CoordOpParmVal*> list;
        for (const auto& value : checkedValues)
            list.push_back(value.get());
        operation->SetParameterValues(std::move(list));
        // The operation points to these until the save reads its values back.
        storedValues = std::move(checkedValues);
        // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
        checkedValues.clear();
    }
    // The code is taken before the save because it is needed for the usage afterwards.
    const std::int32_t code = operation->coord_op_code;
    // The release loop below runs even when the save fails, since some values may already have
    // been handed over. Released entries stay in storedValues as nulls, hence the null test when a
    // later save of a concatenated operation walks the same vector.
    const bool saved = store->GetCoordOpDAO()->Save(operation);
    // Values the save wrote are the value access object's now (while its cache is on).
    for (auto& value : storedValues)
        if (value && store->GetCoordOpParmValDAO()->OwnsRecord(value.get()))
            value.release();
    if (!saved)
        return false;
    if (!v10)
        return true;
    // The usage refers to the operation by its code, so it is stored only after the operation
    // itself has been saved. It holds the extent and scope read from the screen at the start.
    if (!StoreObjectUsage(*store, EntityType::CoordOp, code, extentCode, scopeText))
        return false;
    store->GetCoordOpDAO()->ResolveReferences(operation);
    return true;
}

void TCoordOpDetails::DeleteBtnClick()
{
    DeleteShownEntity(UnableToDeleteText);
}

}  // namespace Gui
