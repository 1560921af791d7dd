/*
 * Shows one unit of measure for viewing or editing and writes it back to the store. The
 * constructor builds the widgets, wires their signals, loads the unit and only then fills the
 * lists and shows the values. Saving depends on state handed from one method to another:
 * CheckNumbers parses the two factor fields into members, and StoreEntity copies those members,
 * not the field texts, into the unit. The unit pointer comes from the store's DAO and is null
 * without a store, so the methods that use it test it first.
 */
#include "gui/crs/qt/TUOMDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/RecordFormLayout.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// An absolute margin, not a relative one: against a stored factor of 1, a field reading
// 1.0000000001 counts as unchanged and 1.00000001 as an edit.
constexpr double FactorTolerance = 1e-9;

// Passes on the value alone, without saying whether the text was a valid number; saving goes
// through ReadNumberField in CheckNumbers instead.
double FieldNumber(const QLineEdit* field)
{
    return CheckNumberText(field->text().toStdString()).value;
}

// Trims first, so a field holding only blanks counts as empty.
bool FieldEmpty(const QLineEdit* field)
{
    return Utils::Trim(field->text().toStdString()).empty();
}

}  // namespace

TUOMDetails::TUOMDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("UOM Details");
    BuildControls();
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    AddDetailControl(ui.targetUOMBtn);
    typeMediator = std::make_unique<SingleColumnComboMediator>(ui.type);
    targetMediator = std::make_unique<ColumnComboMediator>(ui.target, ListLayout::Plain);
    // Works with the tags ShowEntity sets: a list tagged with a row goes back to it after a
    // change, while FreeListTag lets the user choose.
    for (QComboBox* list : {ui.type, ui.target})
        QObject::connect(list, &QComboBox::currentIndexChanged, this, [this, list] { RestoreListSelection(list); });
    OnResize(ui.editPanel, [this] { targetMediator->ResizeColumns(); });
    QObject::connect(ui.targetUOMBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, targetMediator->GetSelectedCode(), GetStore());
    });
    for (QLineEdit* factor : {ui.factorB, ui.factorC})
        QObject::connect(factor, &QLineEdit::textChanged, this, [this] { FactorChange(); });
    ConnectBrowseButtons(this, ui.buttons);

    // Without a unit the constructor stops after this call, leaving the form without frames and
    // with unfilled lists.
    LoadEntity(code);
    if (!unit)
        return;
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), unit, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), unit));
    EnableBrowseButtons(store->GetUOMDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // The type names must be in the list before ShowEntity selects one of them by index.
    typeMediator->SetItems(GetUOMTypeNames());
    FillAllLists();
    ShowEntity();
}

TUOMDetails::~TUOMDetails() = default;

void TUOMDetails::BuildControls()
{
    const RecordFormLayout parts = MakeRecordFormLayout(this, false, ui.buttons, 520, 440);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    QWidget* rows = parts.rows;
    ui.type = new QComboBox(rows);
    AddGridRow(parts.grid, 0, "Type:", ui.type);
    ui.target = new QComboBox(rows);
    ui.targetUOMBtn = MakeDetailButton(rows, "Unit of Measure Details");
    AddGridRow(parts.grid, 1, "Target:", ui.target, nullptr, ui.targetUOMBtn);
    ui.factorB = new QLineEdit(rows);
    AddGridRow(parts.grid, 2, "Factor B:", ui.factorB);
    ui.factorC = new QLineEdit(rows);
    AddGridRow(parts.grid, 3, "Factor C:", ui.factorC);
    ui.conversion = new QLabel(rows);
    ui.conversion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddGridRow(parts.grid, 4, "Conversion to Target:", ui.conversion);
}

void TUOMDetails::LoadEntity(std::int32_t code)
{
    unit = GetStore() ? GetStore()->GetUOMDAO()->Get(code) : nullptr;
    SetEntity(unit);
}

void TUOMDetails::FillList(EntityType type)
{
    if (type != EntityType::UOM || !GetStore())
        return;
    RefillLocked(ui.target, IsEditable(), [this] { targetMediator->FillFromDAO(GetStore()->GetUOMDAO()); });
}

void TUOMDetails::FillAllLists()
{
    FillList(EntityType::UOM);
}

void TUOMDetails::ShowEntity()
{
    if (!unit)
        return;
    const bool editable = IsEditable();
    // Both lists are freed first, or a row tagged by an earlier call could undo the selections
    // made below.
    SetListTag(ui.type, FreeListTag);
    SetListTag(ui.target, FreeListTag);
    setWindowTitle(QString::fromStdString("Unit of Measure: " + unit->unit_of_meas_name));
    typeMediator->SetItemIndex(unit->unit_of_meas_type);
    targetMediator->SelectCode(unit->target_uom_code);
    ui.factorB->setText(FigureText(unit->factor_b));
    ui.factorC->setText(FigureText(unit->factor_c));
    // Called directly because QLineEdit emits textChanged only when the text differs, so the two
    // setText calls may not trigger it.
    FactorChange();
    ui.targetUOMBtn->setVisible(DetailsEnabled() && !unit->IsBaseUnit());
    ShowFrames(unit);
    // Must follow the selections above: on a read-only form the tag is the row selected at this
    // moment.
    SetListTag(ui.type, editable ? FreeListTag : typeMediator->GetItemIndex());
    SetListTag(ui.target, editable ? FreeListTag : ui.target->currentIndex());
    ui.factorB->setReadOnly(!editable);
    ui.factorC->setReadOnly(!editable);
}

void TUOMDetails::FactorChange()
{
    // B = 1 and C = 4 show 0.25. This runs on every change of either field, so half-typed text has
    // to be tolerated here and not reported.
    const double b = FieldNumber(ui.factorB);
    const double c = FieldNumber(ui.factorC);
    // A C that reads 0 leaves the quotient undefined: nothing is shown.
    if (ui.factorC->text().isEmpty() || b == 0.0 || c == 0.0)
        ui.conversion->clear();
    else
        ui.conversion->setText(QString::fromStdString(GeneralNumberText(b / c)));
}

bool TUOMDetails::IsUnchanged()
{
    // With no unit loaded there is nothing to store, so the form counts as unchanged.
    if (!unit)
        return true;
    if (FramesChanged())
        return false;
    if (typeMediator->GetItemIndex() != unit->unit_of_meas_type || targetMediator->Differs(unit->GetTargetUOM()))
        return false;
    return std::fabs(FieldNumber(ui.factorB) - unit->factor_b) <= FactorTolerance &&
           std::fabs(FieldNumber(ui.factorC) - unit->factor_c) <= FactorTolerance;
}

bool TUOMDetails::Validate()
{
    // Each failing test takes the focus: the last failing one keeps it.
    const bool failing[] = {typeMediator->GetItemIndex() < 0, targetMediator->GetItemIndex() < 0,
                            FieldEmpty(ui.factorB), FieldEmpty(ui.factorC)};
    // Same order as the tests above: entry i here is the control that failing[i] speaks of.
    QWidget* const controls[] = {ui.type, ui.target, ui.factorB, ui.factorC};
    bool valid = true;
    for (int i = 0; i < 4; ++i)
        if (failing[i]) {
            controls[i]->setFocus();
            valid = false;
        }
    return valid;
}

bool TUOMDetails::CheckNumbers()
{
    // Stops at the first refused field, so factorC keeps its earlier value when Factor B fails.
    return ReadNumberField(ui.factorB, "Factor B", factorB) && ReadNumberField(ui.factorC, "Factor C", factorC);
}

bool TUOMDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!unit || !store)
        return false;
    const int type = typeMediator->GetItemIndex();
    const std::int32_t targetCode = targetMediator->GetSelectedCode();
    StoreFrames();
    unit->unit_of_meas_type = type;
    unit->target_uom_code = targetCode;
    // The factors are those CheckNumbers last parsed, or 0.0 if it never ran, so it must succeed
    // before this method is called.
    unit->factor_b = factorB;
    unit->factor_c = factorC;
    return store->GetUOMDAO()->Save(unit);
}

}  // namespace Gui
