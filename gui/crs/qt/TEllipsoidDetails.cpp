/*
 * Shows an ellipsoid record in an editable form and writes it back, with two of its three figures
 * as given and the third derived. LoadEntity fetches the record from the store, ShowEntity copies
 * it to the fields, and IsUnchanged compares the fields with it. On saving, CheckNumbers parses
 * the fields into three members, and StoreEntity takes the figures from there, so it must run
 * after CheckNumbers. The record belongs to the store and has to be fetched again after a save.
 * The unit list must be filled before ShowEntity can select the record's unit in it.
 */
#include "gui/crs/qt/TEllipsoidDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/RecordFormLayout.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// Differences up to these limits count as the same figure, so text that shows a stored value
// slightly rounded is not taken for an edit. A semi-major axis of 6378137 against a field of
// 6378137.0000005 differs by 0.0000005 and is unchanged.
constexpr double AxisTolerance = 1e-6;
constexpr double InverseFlatteningTolerance = 1e-9;

double FieldNumber(const QLineEdit* field)
{
    return CheckNumberText(field->text().toStdString()).value;
}

// A given, non-zero figure against its field; derived and zero figures are not compared.
bool FigureKept(double stored, bool derived, const QLineEdit* field, double tolerance)
{
    return derived || stored == 0.0 || std::fabs(stored - FieldNumber(field)) <= tolerance;
}

}  // namespace

TEllipsoidDetails::TEllipsoidDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Ellipsoid Details");
    BuildControls();
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    AddDetailControl(ui.uomBtn);
    uomMediator = std::make_unique<ColumnComboMediator>(ui.uom, ListLayout::Plain);
    ConnectHandlers();

    // The record comes before the frames, which are built around it. If the code is not found, the
    // form ends up without frames and with an empty unit list.
    LoadEntity(code);
    if (!ellipsoid)
        return;
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), ellipsoid, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), ellipsoid));
    EnableBrowseButtons(store->GetEllipsoidDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // Filled before ShowEntity, which looks for the record's unit among the rows.
    FillList(EntityType::UOM);
    ShowEntity();
}

TEllipsoidDetails::~TEllipsoidDetails() = default;

void TEllipsoidDetails::BuildControls()
{
    const RecordFormLayout parts = MakeRecordFormLayout(this, true, ui.buttons, 560, 460);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    QWidget* rows = parts.rows;
    QGridLayout* grid = parts.grid;
    ui.sma = new QLineEdit(rows);
    ui.compA = new QLabel("*", rows);
    AddGridRow(grid, 0, "Semi-major Axis:", ui.sma, ui.compA);
    ui.invFlattening = new QLineEdit(rows);
    ui.compF = new QLabel("*", rows);
    AddGridRow(grid, 1, "Inv. Flattening:", ui.invFlattening, ui.compF);
    ui.sminA = new QLineEdit(rows);
    ui.compB = new QLabel("*", rows);
    AddGridRow(grid, 2, "Semi-minor Axis:", ui.sminA, ui.compB);
    ui.compLabel = new QLabel("* computed", rows);
    grid->addWidget(ui.compLabel, 3, 1);
    ui.uom = new QComboBox(rows);
    ui.uomBtn = MakeDetailButton(rows, "Unit of Measure Details");
    AddGridRow(grid, 4, "Unit of Measure:", ui.uom, nullptr, ui.uomBtn);
}

void TEllipsoidDetails::ConnectHandlers()
{
    // On a read-only form the list's tag holds the row it has to stay on, and any other choice is
    // put back. ShowEntity sets that tag.
    QObject::connect(ui.uom, &QComboBox::currentIndexChanged, this, [this] { RestoreListSelection(ui.uom); });
    OnResize(ui.editPanel, [this] { uomMediator->ResizeColumns(); });
    QObject::connect(ui.uomBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, uomMediator->GetSelectedCode(), GetStore());
    });
    const DetailButtons& buttons = ui.buttons;
    // New and Copy share one method: null asks for a blank record, the shown record serves as the
    // pattern. The member is read at the time of the click, so Copy follows browsing.
    QObject::connect(buttons.newBtn, &QPushButton::clicked, this, [this] { NewEllipsoid(nullptr); });
    QObject::connect(buttons.copyBtn, &QPushButton::clicked, this, [this] { NewEllipsoid(ellipsoid); });
    QObject::connect(buttons.saveBtn, &QPushButton::clicked, this, [this] { SaveEntity(); });
    QObject::connect(buttons.deleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(buttons.previousBtn, &QPushButton::clicked, this,
                     [this] { NextPrevBtnClick(ui.buttons.previousBtn); });
    QObject::connect(buttons.nextBtn, &QPushButton::clicked, this, [this] { NextPrevBtnClick(ui.buttons.nextBtn); });
}

void TEllipsoidDetails::LoadEntity(std::int32_t code)
{
    // Without a store the record is null, and the base form is told so too through SetEntity.
    ellipsoid = GetStore() ? GetStore()->GetEllipsoidDAO()->Get(code) : nullptr;
    // A record read again after the cache was dropped has its third figure derived as at construction.
    if (ellipsoid && !ellipsoid->AreConstantsComputed())
        ellipsoid->ComputeConstants();
    SetEntity(ellipsoid);
}

void TEllipsoidDetails::FillList(EntityType type)
{
    if (type != EntityType::UOM || !GetStore())
        return;
    RefillLocked(ui.uom, IsEditable(), [this] { uomMediator->FillFromDAO(GetStore()->GetUOMDAO()); });
}

void TEllipsoidDetails::FillAllLists()
{
    FillList(EntityType::UOM);
}

void TEllipsoidDetails::ShowEntity()
{
    if (!ellipsoid)
        return;
    const bool editable = IsEditable();
    // The list is freed first, or the handler in ConnectHandlers would undo SelectCode below. When
    // a read-only form goes from a record whose unit is in row 3 to one in row 5, the tag 3 would
    // pull the list back.
    SetListTag(ui.uom, FreeListTag);
    setWindowTitle(QString::fromStdString("Ellipsoid: " + ellipsoid->ellipsoid_name));
    ui.sma->setText(FigureText(ellipsoid->semi_major_axis));
    ui.sminA->setText(FigureText(ellipsoid->semi_minor_axis));
    ui.invFlattening->clear();
    // For a sphere the inverse flattening a / (a - b) divides by zero, so the field stays empty.
    // Axes of 6371000 and 6371000 leave it blank; 6378137 and 6356752.314 show about 298.257.
    if (ellipsoid->semi_major_axis != ellipsoid->semi_minor_axis)
        ui.invFlattening->setText(FigureText(ellipsoid->inv_flattening));
    ui.compA->setVisible(ellipsoid->IsSemiMajorAxisDerived());
    ui.compB->setVisible(ellipsoid->IsSemiMinorAxisDerived());
    ui.compF->setVisible(ellipsoid->IsInverseFlatteningDerived());
    uomMediator->SelectCode(ellipsoid->uom_code);
    ShowFrames(ellipsoid);
    for (QLineEdit* field : {ui.sma, ui.invFlattening, ui.sminA})
        field->setReadOnly(!editable);
    // Locks a read-only list on the row just selected, so this has to follow SelectCode.
    SetListTag(ui.uom, editable ? FreeListTag : ui.uom->currentIndex());
    EnableRecordButtons(ui.buttons, editable);
}

bool TEllipsoidDetails::IsUnchanged()
{
    // With no record there is nothing to save, and the form counts as unchanged.
    if (!ellipsoid)
        return true;
    if (FramesChanged())
        return false;
    if (!FigureKept(ellipsoid->semi_major_axis, ellipsoid->IsSemiMajorAxisDerived(), ui.sma, AxisTolerance) ||
        !FigureKept(ellipsoid->inv_flattening, ellipsoid->IsInverseFlatteningDerived(), ui.invFlattening,
                    InverseFlatteningTolerance) ||
        !FigureKept(ellipsoid->semi_minor_axis, ellipsoid->IsSemiMinorAxisDerived(), ui.sminA, AxisTolerance))
        return false;
    return !uomMediator->Differs(ellipsoid->GetUOM());
}

bool TEllipsoidDetails::Validate()
{
    // Emptiness as typed: a text of blanks counts as filled.
    const int filled = !ui.sma->text().isEmpty() + !ui.invFlattening->text().isEmpty() + !ui.sminA->text().isEmpty();
    // Two figures define the ellipsoid, and the semi-major axis must be one of them. The axis with
    // either other figure gives filled = 2 and passes; inverse flattening and semi-minor axis
    // without it also give 2 but fail on the first condition.
    bool valid = !ui.sma->text().isEmpty() && filled >= 2;
    if (uomMediator->GetItemIndex() < 0) {
        ui.uom->setFocus();
        valid = false;
    }
    return valid;
}

bool TEllipsoidDetails::CheckNumbers()
{
    // Stops at the first field that cannot be read, leaving the members after it at their former
    // values. StoreEntity may use the three numbers only when this returned true.
    return ReadNumberField(ui.sma, "Semi-major axis", semiMajor) &&
           ReadNumberField(ui.invFlattening, "Inverse flattening", inverseFlattening) &&
           ReadNumberField(ui.sminA, "Semi-minor axis", semiMinor);
}

bool TEllipsoidDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!ellipsoid || !store)
        return false;
    // Everything is read before the save, whose notice re-shows the form.
    const double a = semiMajor;
    const double inverseF = inverseFlattening;
    // The inverse flattening takes precedence: if it is not zero, the semi-minor axis is stored as
    // 0, which marks it as the figure to derive. With 298.257 and a typed semi-minor axis, the
    // typed axis is dropped; with an inverse flattening of 0 it is kept.
    const double b = inverseF != 0.0 ? 0.0 : semiMinor;
    const std::int32_t unitCode = uomMediator->GetSelectedCode();
    const std::int32_t code = ellipsoid->ellipsoid_code;
    StoreFrames();
    ellipsoid->semi_major_axis = a;
    ellipsoid->inv_flattening = inverseF;
    ellipsoid->semi_minor_axis = b;
    ellipsoid->uom_code = unitCode;
    // The unit object is set along with its code, because IsUnchanged compares the list with the
    // object.
    ellipsoid->SetUOM(store->GetUOMDAO()->Get(unitCode));
    if (!store->GetEllipsoidDAO()->Save(ellipsoid))
        return false;
    // The stored figures, whatever the save's notice left in the record, derive the third.
    ellipsoid = store->GetEllipsoidDAO()->Get(code);
    // The pointer held before the save may no longer be the store's record, so the form goes on
    // with the one fetched by code, or fails if there is none.
    if (!ellipsoid)
        return false;
    ellipsoid->semi_major_axis = a;
    ellipsoid->inv_flattening = inverseF;
    ellipsoid->semi_minor_axis = b;
    ellipsoid->SetUOM(store->GetUOMDAO()->Get(unitCode));
    // The former derived state must go first, so that the third figure is worked out from the
    // figures just set.
    ellipsoid->ResetConstants();
    const bool computed = ellipsoid->ComputeConstants();
    ShowEntity();
    // An ellipsoid whose third figure cannot be derived is not kept: the save rolls back.
    return computed;
}

void TEllipsoidDetails::DeleteBtnClick()
{
    DeleteShownEntity(std::string());
}

void TEllipsoidDetails::NextPrevBtnClick(QPushButton* sender)
{
    // Browsing leaves the record just as closing does. If CanClose refuses, the form stays on it.
    if (!CanClose())
        return;
    // The direction follows from whether the sender is the Previous button.
    BrowseFrom(sender, ui.buttons.previousBtn);
}

}  // namespace Gui
