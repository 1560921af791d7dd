/*
 * Shows and edits three linked kinds of record: a coordinate system, an axis and the name an axis
 * bears. The three constructors follow one path: lay out and connect the controls, load the record
 * by its code, stop if there is none, and only then add frames, fill lists and show values. Lists
 * are filled before ShowEntity, since it selects entries in them by code. StoreEntity copies the
 * controls into the record obtained from the store and passes it to the DAO's Save; it relies on
 * Validate having refused empty choices and, for an axis, on CheckNumbers having read the order
 * into a member.
 */
#include "gui/crs/qt/TCoordSysDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/RecordFormLayout.h"
#include "gui/crs/qt/TypingLimits.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// The form is the context object of the connections, so they end with it. The list pointer is
// captured by value because the loop variable is gone when the signal comes.
void ConnectListChange(DBForm* form, std::initializer_list<QComboBox*> lists)
{
    for (QComboBox* list : lists)
        QObject::connect(list, &QComboBox::currentIndexChanged, form,
                         [form, list] { form->RestoreListSelection(list); });
}

// Gives 0 for a text that is not accepted as a number and for a fraction: "2" reads as 2, "2.5" as
// 0. It reports nothing, so it suits a comparison; CheckNumbers is the one that tells the user.
std::int32_t ReadOrder(const QLineEdit* field)
{
    const NumberCheck check = CheckNumberText(field->text().toStdString());
    return check.accepted && check.value == std::trunc(check.value) ? static_cast<std::int32_t>(check.value) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Coordinate system

TCoordSysDetails::TCoordSysDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coord System Details");
    const RecordFormLayout parts = MakeRecordFormLayout(this, false, ui.buttons, 600, 480);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    ui.type = new QComboBox(parts.rows);
    AddGridRow(parts.grid, 0, "Type:", ui.type);
    ui.dimension = new QComboBox(parts.rows);
    AddGridRow(parts.grid, 1, "Dimensions:", ui.dimension);
    static const char* const captions[AxisCount] = {"Axis 1:", "Axis 2:", "Axis 3:"};
    static const char* const hints[AxisCount] = {"Axis 1 Details", "Axis 2 Details", "Axis 3 Details"};
    for (int i = 0; i < AxisCount; ++i) {
        ui.axes[i] = new QComboBox(parts.rows);
        ui.axisBtns[i] = MakeDetailButton(parts.rows, hints[i]);
        // Rows 0 and 1 hold the type and the dimension, so axis i lands in row 2 + i.
        AddGridRow(parts.grid, 2 + i, captions[i], ui.axes[i], nullptr, ui.axisBtns[i]);
    }

    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    for (QPushButton* button : ui.axisBtns)
        AddDetailControl(button);
    for (int i = 0; i < AxisCount; ++i)
        axisMediators[i] = std::make_unique<ColumnComboMediator>(ui.axes[i], ListLayout::Plain);
    typeMediator = std::make_unique<SingleColumnComboMediator>(ui.type);
    dimensionMediator = std::make_unique<SingleColumnComboMediator>(ui.dimension);
    ConnectListChange(this, {ui.axes[0], ui.axes[1], ui.axes[2], ui.type, ui.dimension});
    OnResize(ui.editPanel, [this] {
        for (const auto& mediator : axisMediators)
            mediator->ResizeColumns();
    });
    // The index is captured by value, while the code is looked up at the click, so the button
    // opens the axis selected at that moment.
    for (int i = 0; i < AxisCount; ++i)
        QObject::connect(ui.axisBtns[i], &QPushButton::clicked, this, [this, i] {
            DBFormFactory::ShowForm(EntityType::CoordAxis, this, axisMediators[i]->GetSelectedCode(), GetStore());
        });
    ConnectBrowseButtons(this, ui.buttons);

    LoadEntity(code);
    // A null store ends here too, because LoadEntity then leaves no record; the lines below use
    // store without a test.
    if (!coordSys)
        return;
    auto* identification = new TEntityIDFrame(ui.entityIdPanel, IsEditable(), coordSys, store);
    identification->UseLongName();
    SetFrames(identification, new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), coordSys));
    EnableBrowseButtons(store->GetCoordSysDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // The type is kept as an index into this list: ShowEntity selects by coord_sys_type and
    // StoreEntity writes the index back. The order of the names must therefore match the stored
    // type values.
    typeMediator->SetItems(GetCoordSysTypeNames());
    FillList(EntityType::CoordAxis);
    ShowEntity();
}

TCoordSysDetails::~TCoordSysDetails() = default;

void TCoordSysDetails::LoadEntity(std::int32_t code)
{
    coordSys = GetStore() ? GetStore()->GetCoordSysDAO()->Get(code) : nullptr;
    SetEntity(coordSys);
}

// An axis takes its name from an axis name record, so a change in either kind alters the texts of
// the axis lists. The summaries are fetched once and shared by the three lists.
void TCoordSysDetails::FillList(EntityType type)
{
    EPSG_DB* store = GetStore();
    if (!store || (type != EntityType::CoordAxis && type != EntityType::CoordAxisName))
        return;
    std::vector<EntitySummary> axes;
    store->GetCoordAxisDAO()->GetAllSummaries(axes);
    // The lambda refers to the local summaries and to the loop index, so the fill has to run
    // within this call.
    for (int i = 0; i < AxisCount; ++i)
        RefillLocked(ui.axes[i], IsEditable(), [&] { axisMediators[i]->Fill(axes); });
}

void TCoordSysDetails::FillAllLists()
{
    FillList(EntityType::CoordAxis);
    FillList(EntityType::CoordAxisName);
}

// The order matters: the tags are freed first, because each change of index runs
// RestoreListSelection, then the values are selected, and last a read-only form tags every list
// with the index it now shows.
void TCoordSysDetails::ShowEntity()
{
    if (!coordSys)
        return;
    const bool editable = IsEditable();
    const std::initializer_list<QComboBox*> lists = {ui.type, ui.dimension, ui.axes[0], ui.axes[1], ui.axes[2]};
    for (QComboBox* list : lists)
        SetListTag(list, FreeListTag);
    setWindowTitle(QString::fromStdString("Coord System: " + coordSys->coord_sys_name));
    typeMediator->SetItemIndex(coordSys->coord_sys_type);
    dimensionMediator->SetItems({"1", "2", "3"});
    // The entries "1" to "3" sit at indexes 0 to 2, so a dimension of 2 selects index 1.
    // StoreEntity adds the 1 back.
    dimensionMediator->SetItemIndex(coordSys->dimension - 1);
    for (int i = 0; i < AxisCount; ++i) {
        // GetAxis counts from 1, the lists from 0. A coordinate system with fewer than three axes
        // gets no selection in the remaining lists, rather than keeping that of the record shown
        // before.
        const CoordAxis* axis = coordSys->GetAxis(i + 1);
        if (axis)
            axisMediators[i]->SelectCode(axis->coord_axis_code);
        else
            axisMediators[i]->SetItemIndex(-1);
    }
    ShowFrames(coordSys);
    for (QComboBox* list : lists)
        SetListTag(list, editable ? FreeListTag : list->currentIndex());
}

// Without a record there is nothing to save, so the form counts as unchanged.
bool TCoordSysDetails::IsUnchanged()
{
    if (!coordSys)
        return true;
    if (FramesChanged() || typeMediator->GetItemIndex() != coordSys->coord_sys_type)
        return false;
    const int d = dimensionMediator->GetItemIndex();
    if (d + 1 != coordSys->dimension)
        return false;
    // Here d is an index, one below the dimension, hence i <= d: dimension 2 gives d = 1 and
    // compares axes 1 and 2. Lists beyond the dimension are ignored.
    for (int i = 0; i < AxisCount && i <= d; ++i) {
        const CoordAxis* axis = coordSys->GetAxis(i + 1);
        // An axis the record lacks, or a list with no selection, does not count as a change.
        if (axis && axisMediators[i]->GetItemIndex() >= 0 && axisMediators[i]->SelectionDiffers(axis->coord_axis_code))
            return false;
    }
    return true;
}

bool TCoordSysDetails::Validate()
{
    // Every test runs; the focus rests on the last failing list.
    bool valid = true;
    const auto require = [&valid](bool chosen, QComboBox* list) {
        if (!chosen) {
            list->setFocus();
            valid = false;
        }
    };
    require(typeMediator->GetItemIndex() >= 0, ui.type);
    const int d = dimensionMediator->GetItemIndex();
    require(d >= 0, ui.dimension);
    // Only the axes within the chosen dimension are required: index 1, dimension 2, asks for axes
    // 1 and 2 and lets the third stay empty. With no dimension chosen, d is -1 and the loop is
    // skipped, leaving the focus to the earlier tests.
    for (int i = 0; d >= 0 && i <= d && i < AxisCount; ++i)
        require(axisMediators[i]->GetItemIndex() >= 0, ui.axes[i]);
    return valid;
}

bool TCoordSysDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!coordSys || !store)
        return false;
    // The axes are shown and checked but not stored: each axis names its coordinate system.
    const int type = typeMediator->GetItemIndex();
    // Counts on Validate: with nothing selected the index is -1, which would become dimension 0
    // and type -1.
    const int dimension = dimensionMediator->GetItemIndex() + 1;
    StoreFrames();
    coordSys->coord_sys_type = type;
    coordSys->dimension = dimension;
    return store->GetCoordSysDAO()->Save(coordSys);
}

// ---------------------------------------------------------------------------
// Axis

TCoordAxisDetails::TCoordAxisDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coordinate Axis Details");
    const RecordFormLayout parts = MakeRecordFormLayout(this, false, ui.buttons, 520, 340);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    parts.entityMetaPanel->hide();  // the axis has no metadata frame
    QWidget* rows = parts.rows;
    ui.name = new QComboBox(rows);
    ui.nameBtn = MakeDetailButton(rows, "");
    AddGridRow(parts.grid, 0, "Name:", ui.name, nullptr, ui.nameBtn);
    ui.orientation = new QLineEdit(rows);
    AddGridRow(parts.grid, 1, "Orientation:", ui.orientation);
    ui.abbreviation = new QLineEdit(rows);
    AddGridRow(parts.grid, 2, "Abbreviation:", ui.abbreviation);
    ui.uom = new QComboBox(rows);
    ui.uomBtn = MakeDetailButton(rows, "Unit of Measure Details");
    AddGridRow(parts.grid, 3, "Unit of Measure:", ui.uom, nullptr, ui.uomBtn);
    ui.order = new QLineEdit(rows);
    AddGridRow(parts.grid, 4, "Order:", ui.order);
    for (QLineEdit* edit : {ui.orientation, ui.abbreviation, ui.order})
        LimitTyping(edit, TextLength);

    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    AddDetailControl(ui.nameBtn);
    AddDetailControl(ui.uomBtn);
    nameMediator = std::make_unique<ColumnComboMediator>(ui.name, ListLayout::Plain);
    uomMediator = std::make_unique<ColumnComboMediator>(ui.uom, ListLayout::Plain);
    ConnectListChange(this, {ui.name, ui.uom});
    OnResize(ui.editPanel, [this] {
        nameMediator->ResizeColumns();
        uomMediator->ResizeColumns();
    });
    // Both buttons read the selected code when clicked, so they follow a choice that has not been
    // saved yet.
    QObject::connect(ui.nameBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::CoordAxisName, this, nameMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.uomBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, uomMediator->GetSelectedCode(), GetStore());
    });
    ConnectBrowseButtons(this, ui.buttons);

    LoadEntity(code);
    if (!axis)
        return;
    auto* identification = new TEntityIDFrame(ui.entityIdPanel, IsEditable(), axis, store);
    // The axis has no name of its own to edit; it is chosen in the name list, which stores the
    // code of an axis name record.
    identification->HideDeprecated();
    identification->HideName();
    SetFrames(identification, nullptr);
    EnableBrowseButtons(store->GetCoordAxisDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // The lists must have their entries before ShowEntity selects the name and unit by code.
    FillAllLists();
    ShowEntity();
}

TCoordAxisDetails::~TCoordAxisDetails() = default;

void TCoordAxisDetails::LoadEntity(std::int32_t code)
{
    axis = GetStore() ? GetStore()->GetCoordAxisDAO()->Get(code) : nullptr;
    SetEntity(axis);
}

// Each kind feeds one list, and other kinds are ignored. RefillLocked is told whether the form is
// editable, as a refill also happens in a form whose lists are held to one index.
void TCoordAxisDetails::FillList(EntityType type)
{
    EPSG_DB* store = GetStore();
    if (!store)
        return;
    if (type == EntityType::CoordAxisName)
        RefillLocked(ui.name, IsEditable(), [&] { nameMediator->FillFromDAO(store->GetCoordAxisNameDAO()); });
    else if (type == EntityType::UOM)
        RefillLocked(ui.uom, IsEditable(), [&] { uomMediator->FillFromDAO(store->GetUOMDAO()); });
}

void TCoordAxisDetails::FillAllLists()
{
    FillList(EntityType::CoordAxisName);
    FillList(EntityType::UOM);
}

void TCoordAxisDetails::OnEntitiesChanged(EntityType type)
{
    // The caption is the axis name record's name.
    if (type == EntityType::CoordAxisName)
        ShowEntity();
}

void TCoordAxisDetails::OnAllEntitiesChanged()
{
    ShowEntity();
}

// Frees the list tags before selecting and sets them again at the end, as the coordinate system
// form does. The line edits use Qt's read-only flag instead, which QComboBox does not have.
void TCoordAxisDetails::ShowEntity()
{
    if (!axis)
        return;
    const bool editable = IsEditable();
    SetListTag(ui.name, FreeListTag);
    SetListTag(ui.uom, FreeListTag);
    setWindowTitle(QString::fromStdString("Coordinate Axis: " + axis->GetName()));
    nameMediator->SelectCode(axis->coord_axis_name_code);
    ui.orientation->setText(QString::fromStdString(axis->coord_axis_orientation));
    ui.abbreviation->setText(QString::fromStdString(axis->coord_axis_abbreviation));
    uomMediator->SelectCode(axis->uom_code);
    ui.order->setText(QString::number(axis->coord_axis_order));
    // This form passes no metadata frame to SetFrames, so just the identification frame is
    // refreshed, if it has been created.
    if (idFrame)
        idFrame->ShowEntity(axis, editable);
    SetListTag(ui.name, editable ? FreeListTag : ui.name->currentIndex());
    SetListTag(ui.uom, editable ? FreeListTag : ui.uom->currentIndex());
    for (QLineEdit* edit : {ui.orientation, ui.abbreviation, ui.order})
        edit->setReadOnly(!editable);
}

// The order is compared through ReadOrder. A text that does not read gives 0, so against a stored
// order of 2 it counts as a change.
bool TCoordAxisDetails::IsUnchanged()
{
    if (!axis)
        return true;
    if (FramesChanged())
        return false;
    return !nameMediator->Differs(axis->GetAxisName()) && !uomMediator->Differs(axis->GetUOM()) &&
           ui.orientation->text().toStdString() == axis->coord_axis_orientation &&
           ui.abbreviation->text().toStdString() == axis->coord_axis_abbreviation &&
           ReadOrder(ui.order) == axis->coord_axis_order;
}

// Both lists are tested even if the first fails; with both empty the focus ends on the unit. The
// order is left to CheckNumbers.
bool TCoordAxisDetails::Validate()
{
    bool valid = true;
    if (nameMediator->GetItemIndex() < 0) {
        ui.name->setFocus();
        valid = false;
    }
    if (uomMediator->GetItemIndex() < 0) {
        ui.uom->setFocus();
        valid = false;
    }
    return valid;
}

// Reads the order into the member that StoreEntity writes, so it has to succeed before a save. The
// member is left as it was when the text is refused.
bool TCoordAxisDetails::CheckNumbers()
{
    double value = 0.0;
    if (!ReadNumberField(ui.order, "Order", value))
        return false;
    // "3" passes; 2.5 is refused because trunc gives 2. The limit of 1e9 lies below the 32-bit
    // maximum of 2147483647, which keeps the cast below within range. Negative whole numbers pass.
    if (value != std::trunc(value) || std::fabs(value) > 1e9) {
        // An order is a whole number: a fraction is refused like any other text.
        SetFieldMarked(ui.order, true);
        ShowError(NumberCheckMessage("Order", ui.order->text().toStdString()));
        ui.order->setFocus();
        return false;
    }
    order = static_cast<std::int32_t>(value);
    return true;
}

bool TCoordAxisDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!axis || !store)
        return false;
    // The identification frame stores nothing: it shows neither name nor deprecated choice.
    axis->coord_axis_name_code = nameMediator->GetSelectedCode();
    // Both codes come from the current selections, which Validate requires to exist.
    axis->uom_code = uomMediator->GetSelectedCode();
    axis->coord_axis_orientation = Utils::Trim(ui.orientation->text().toStdString());
    axis->coord_axis_abbreviation = Utils::Trim(ui.abbreviation->text().toStdString());
    // Taken from CheckNumbers, not read again from the field.
    axis->coord_axis_order = order;
    return store->GetCoordAxisDAO()->Save(axis);
}

// ---------------------------------------------------------------------------
// Axis name

TCoordAxisNameDetails::TCoordAxisNameDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coordinate Axis Name Details");
    const RecordFormLayout parts = MakeRecordFormLayout(this, false, ui.buttons, 520, 400);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    // The edit is given DescriptionLimit when it is made, so the limit is in place before
    // ShowEntity puts in a text.
    ui.description = new LimitedPlainTextEdit(parts.rows, DescriptionLimit);
    ui.description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddGridRow(parts.grid, 0, "Description:", ui.description);
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    ConnectBrowseButtons(this, ui.buttons);

    LoadEntity(code);
    // Leaves the form without frames and with an empty description when the code finds no record.
    if (!axisName)
        return;
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), axisName, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), axisName));
    EnableBrowseButtons(store->GetCoordAxisNameDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    ShowEntity();
}

void TCoordAxisNameDetails::LoadEntity(std::int32_t code)
{
    axisName = GetStore() ? GetStore()->GetCoordAxisNameDAO()->Get(code) : nullptr;
    SetEntity(axisName);
}

// The same record feeds the caption, the description and the frames, so browsing to another code
// needs LoadEntity first.
void TCoordAxisNameDetails::ShowEntity()
{
    if (!axisName)
        return;
    setWindowTitle(QString::fromStdString("Coordinate Axis Name: " + axisName->coord_axis_name));
    ui.description->setPlainText(QString::fromStdString(axisName->description));
    ShowFrames(axisName);
    ui.description->setReadOnly(!IsEditable());
}

// The null test comes first, since the right side reads the record. The description is compared
// exactly, blanks and line breaks included.
bool TCoordAxisNameDetails::IsUnchanged()
{
    return !axisName || (!FramesChanged() && ui.description->toPlainText().toStdString() == axisName->description);
}

bool TCoordAxisNameDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!axisName || !store)
        return false;
    // The text is taken from the field before StoreFrames runs, and it is stored untrimmed, unlike
    // the texts of an axis.
    const std::string description = ui.description->toPlainText().toStdString();
    StoreFrames();
    axisName->description = description;
    return store->GetCoordAxisNameDAO()->Save(axisName);
}

}  // namespace Gui
