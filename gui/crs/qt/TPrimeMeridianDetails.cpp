/*
 * Shows and edits one prime meridian: its Greenwich longitude, the unit of that longitude, and the
 * identification and metadata frames. The constructor loads the record, fills the unit list and
 * then shows the values. For saving, CheckNumbers reads the longitude text into a member and
 * StoreEntity writes that member to the record, so the check has to come first.
 */
#include "gui/crs/qt/TPrimeMeridianDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/RecordFormLayout.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// Largest difference between the longitude shown and the one stored that still counts as no
// change. It absorbs rounding from writing the number as text and reading it back: a difference of
// 4e-10 is ignored, one of 1e-8 is an edit.
constexpr double LongitudeTolerance = 1e-9;

}  // namespace

TPrimeMeridianDetails::TPrimeMeridianDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Prime Meridian Details");
    const RecordFormLayout parts = MakeRecordFormLayout(this, false, ui.buttons, 520, 380);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    ui.gLon = new QLineEdit(parts.rows);
    ui.gLon->setMaxLength(LongitudeLength);
    auto* caption = new QWidget(parts.rows);
    auto* captionLayout = new QVBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(0);
    captionLayout->addWidget(new QLabel("Greenwich", caption));
    captionLayout->addWidget(new QLabel("Longitude:", caption));
    parts.grid->addWidget(caption, 0, 0);
    parts.grid->addWidget(ui.gLon, 0, 1);
    ui.uom = new QComboBox(parts.rows);
    ui.uomBtn = MakeDetailButton(parts.rows, "Unit of Measure Details");
    AddGridRow(parts.grid, 1, "Unit of Measure:", ui.uom, nullptr, ui.uomBtn);

    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    AddDetailControl(ui.uomBtn);
    uomMediator = std::make_unique<ColumnComboMediator>(ui.uom, ListLayout::Plain);
    QObject::connect(ui.uom, &QComboBox::currentIndexChanged, this, [this] { RestoreListSelection(ui.uom); });
    OnResize(ui.editPanel, [this] { uomMediator->ResizeColumns(); });
    // Opens the unit now selected in the list, which may differ from the one stored in the record.
    QObject::connect(ui.uomBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::UOM, this, uomMediator->GetSelectedCode(), GetStore());
    });
    ConnectBrowseButtons(this, ui.buttons);

    LoadEntity(code);
    // A missing store or an unknown code ends the setup here, before anything that needs a record.
    if (!meridian)
        return;
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), meridian, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), meridian));
    EnableBrowseButtons(store->GetPrimeMeridianDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    // The list is filled before ShowEntity, because SelectCode there needs the units to choose
    // from.
    FillAllLists();
    ShowEntity();
}

TPrimeMeridianDetails::~TPrimeMeridianDetails() = default;

void TPrimeMeridianDetails::LoadEntity(std::int32_t code)
{
    meridian = GetStore() ? GetStore()->GetPrimeMeridianDAO()->Get(code) : nullptr;
    SetEntity(meridian);
}

// The unit list is the only one on this form, so other entity types are ignored.
void TPrimeMeridianDetails::FillList(EntityType type)
{
    if (type != EntityType::UOM || !GetStore())
        return;
    RefillLocked(ui.uom, IsEditable(), [this] { uomMediator->FillFromDAO(GetStore()->GetUOMDAO()); });
}

void TPrimeMeridianDetails::FillAllLists()
{
    FillList(EntityType::UOM);
}

void TPrimeMeridianDetails::ShowEntity()
{
    if (!meridian)
        return;
    const bool editable = IsEditable();
    // Each change of the list's index runs RestoreListSelection, so the tag is set free before
    // SelectCode moves the selection. The last line then tags a read-only list with the index just
    // selected, which is why it has to follow SelectCode.
    SetListTag(ui.uom, FreeListTag);
    setWindowTitle(QString::fromStdString("Prime Meridian: " + meridian->prime_meridian_name));
    ui.gLon->setText(QString::fromStdString(GeneralNumberText(meridian->greenwich_longitude)));
    uomMediator->SelectCode(meridian->uom_code);
    ShowFrames(meridian);
    ui.gLon->setReadOnly(!editable);
    SetListTag(ui.uom, editable ? FreeListTag : ui.uom->currentIndex());
}

// Compares what is on screen with the record; with no record there is nothing to lose, so it
// reports no change. The text is read in the record's own unit, not in the one selected, and a
// changed unit is caught by the last test. The same digits under another unit therefore still
// count as a change.
bool TPrimeMeridianDetails::IsUnchanged()
{
    if (!meridian)
        return true;
    if (FramesChanged())
        return false;
    const double shown = CheckNumberText(ui.gLon->text().toStdString(), meridian->GetUOM()).value;
    if (std::fabs(shown - meridian->greenwich_longitude) > LongitudeTolerance)
        return false;
    return !uomMediator->Differs(meridian->GetUOM());
}

// A unit has to be selected, so a negative index fails and moves the focus to the list.
bool TPrimeMeridianDetails::Validate()
{
    if (uomMediator->GetItemIndex() >= 0)
        return true;
    ui.uom->setFocus();
    return false;
}

// Leaves the number read in longitude for StoreEntity and returns whether the field could be read.
bool TPrimeMeridianDetails::CheckNumbers()
{
    // The longitude is read in the unit chosen for it: a sexagesimal text only in a unit that writes one.
    const UOM* unit = GetStore() ? GetStore()->GetUOMDAO()->Get(uomMediator->GetSelectedCode()) : nullptr;
    return ReadNumberField(ui.gLon, "Greenwich longitude", longitude, unit);
}

// Takes longitude as CheckNumbers left it and does not read the edit again. The frames write their
// part into the record first, so that Save gets the complete record; its result is returned.
bool TPrimeMeridianDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    if (!meridian || !store)
        return false;
    const std::int32_t unitCode = uomMediator->GetSelectedCode();
    StoreFrames();
    meridian->greenwich_longitude = longitude;
    meridian->uom_code = unitCode;
    return store->GetPrimeMeridianDAO()->Save(meridian);
}

}  // namespace Gui
