/*
 * Shows one datum record in a form and writes the edited fields back to its store. Construction
 * builds the controls and their mediators, connects the handlers, loads the record, fills the
 * lists and only then shows the record, because selections need filled lists. Browsing and saving
 * work on the record held in `datum`, and most methods stop early when it or the store is null.
 * The number check leaves the epoch it read in a member that StoreEntity writes for dynamic
 * datums, so the check has to come before storing.
 */
#include "gui/crs/qt/TDatumDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/DatumEpochText.h"
#include "gui/crs/UsageStore.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/RecordFormLayout.h"
#include "gui/crs/qt/TypingLimits.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// These numbers serve both as stored datum_type values and as rows of the type list: ShowEntity
// selects the row from datum_type, and StoreEntity writes the chosen row back. The names from
// GetDatumTypeNames must therefore keep this order, with row 4 the dynamic geodetic type.
constexpr int VerticalType = 1;
constexpr int EngineeringType = 2;
constexpr int DynamicGeodeticType = 4;

// Raises only the first letter of the type name, so a type "vertical" and a datum "Harbour" would
// give "Vertical Datum: Harbour".
std::string CaptionOf(const Datum& datum)
{
    std::string type = GetDatumTypeName(datum.datum_type);
    // An empty name has no first character to change. The cast to unsigned char is needed because
    // toupper is undefined for negative char values, which non-ASCII bytes can be.
    if (!type.empty())
        type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    return type + " Datum: " + datum.datum_name;
}

}  // namespace

TDatumDetails::TDatumDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    // This title lasts only until ShowEntity puts in the record's own caption; it stays when no
    // record is found.
    setWindowTitle("Geodetic Datum Details");
    BuildControls();
    SetPosition(top, left);
    SetEmbedPanel(ui.editPanel);
    for (QWidget* button : {static_cast<QWidget*>(ui.extentBtn), static_cast<QWidget*>(ui.ellipsoidBtn),
                            static_cast<QWidget*>(ui.primeMeridianBtn)})
        AddDetailControl(button);
    // The mediators wrap the combo boxes, so they come after BuildControls. They also come before
    // the handlers and fills, which dereference them without a test.
    ellipsoidMediator = std::make_unique<ColumnComboMediator>(ui.ellipsoid, ListLayout::Plain);
    primeMeridianMediator = std::make_unique<ColumnComboMediator>(ui.primeMeridian, ListLayout::Plain);
    extentMediator = std::make_unique<ColumnComboMediator>(ui.extent, ListLayout::Plain);
    typeMediator = std::make_unique<SingleColumnComboMediator>(ui.type);
    ConnectHandlers();

    LoadEntity(code);
    // Without a record the form gets no frames and no list contents. A null store ends here too,
    // since LoadEntity then leaves `datum` null, which is why the store is used below without a
    // test.
    if (!datum)
        return;
    // The frames must be in place before ShowEntity, which passes the record on to them through
    // ShowFrames.
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), datum, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), datum));
    EnableBrowseButtons(store->GetDatumDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    typeMediator->SetItems(GetDatumTypeNames());
    FillAllLists();
    ShowEntity();
}

TDatumDetails::~TDatumDetails() = default;

void TDatumDetails::BuildControls()
{
    const RecordFormLayout parts = MakeRecordFormLayout(this, true, ui.buttons, 600, 560);
    ui.editPanel = parts.editPanel;
    ui.entityIdPanel = parts.entityIdPanel;
    ui.entityMetaPanel = parts.entityMetaPanel;
    QWidget* rows = parts.rows;
    QGridLayout* grid = parts.grid;
    ui.type = new QComboBox(rows);
    AddGridRow(grid, 0, "Type:", ui.type);
    ui.origin = new LimitedPlainTextEdit(rows, OriginLimit);
    ui.origin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.origin->setMaximumHeight(70);
    AddGridRow(grid, 1, "Origin:", ui.origin);
    ui.publicationDate = new QLineEdit(rows);
    // The label is kept because ShowEntity rewords it to suit the store's data model.
    ui.publicationDateLabel = AddGridRow(grid, 2, "Publication Date:", ui.publicationDate);
    ui.ellipsoid = new QComboBox(rows);
    ui.ellipsoidBtn = MakeDetailButton(rows, "Ellipsoid Details");
    ui.ellipsoidLabel = AddGridRow(grid, 3, "Ellipsoid:", ui.ellipsoid, nullptr, ui.ellipsoidBtn);
    ui.primeMeridian = new QComboBox(rows);
    ui.primeMeridianBtn = MakeDetailButton(rows, "Prime Meridian Details");
    ui.primeMeridianLabel = AddGridRow(grid, 4, "Prime Meridian:", ui.primeMeridian, nullptr, ui.primeMeridianBtn);
    ui.extent = new QComboBox(rows);
    ui.extentBtn = MakeDetailButton(rows, "Extent Details");
    ui.extentLabel = AddGridRow(grid, 5, "Extent:", ui.extent, nullptr, ui.extentBtn);
}

void TDatumDetails::ConnectHandlers()
{
    // Every list change goes through RestoreListSelection, which works with the tag ShowEntity
    // puts on each list; this covers changes made by code as well as by the user.
    for (QComboBox* list : {ui.ellipsoid, ui.primeMeridian, ui.extent, ui.type})
        QObject::connect(list, &QComboBox::currentIndexChanged, this, [this, list] { RestoreListSelection(list); });
    OnResize(ui.editPanel, [this] {
        ellipsoidMediator->ResizeColumns();
        primeMeridianMediator->ResizeColumns();
        extentMediator->ResizeColumns();
    });
    // The code and store are read at the click, so the details opened are those of the current
    // selection, not of the record first loaded.
    QObject::connect(ui.ellipsoidBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::Ellipsoid, this, ellipsoidMediator->GetSelectedCode(), GetStore());
    });
    QObject::connect(ui.primeMeridianBtn, &QPushButton::clicked, this, [this] {
        DBFormFactory::ShowForm(EntityType::PrimeMeridian, this, primeMeridianMediator->GetSelectedCode(),
                                GetStore());
    });
    QObject::connect(ui.extentBtn, &QPushButton::clicked, this,
                     [this] { ShowExtentForm(this, *extentMediator, GetStore()); });
    const DetailButtons& buttons = ui.buttons;
    QObject::connect(buttons.saveBtn, &QPushButton::clicked, this, [this] { SaveEntity(); });
    QObject::connect(buttons.newBtn, &QPushButton::clicked, this, [this] { NewDatum(nullptr); });
    QObject::connect(buttons.copyBtn, &QPushButton::clicked, this, [this] { NewDatum(datum); });
    QObject::connect(buttons.deleteBtn, &QPushButton::clicked, this, [this] { DeleteShownEntity(std::string()); });
    // Both browse buttons share one handler; the button passed along tells it the direction.
    QObject::connect(buttons.previousBtn, &QPushButton::clicked, this,
                     [this] { NextPrevBtnClick(ui.buttons.previousBtn); });
    QObject::connect(buttons.nextBtn, &QPushButton::clicked, this, [this] { NextPrevBtnClick(ui.buttons.nextBtn); });
}

void TDatumDetails::LoadEntity(std::int32_t code)
{
    datum = GetStore() ? GetStore()->GetDatumDAO()->Get(code) : nullptr;
    SetEntity(datum);
}

void TDatumDetails::FillList(EntityType type)
{
    EPSG_DB* store = GetStore();
    if (!store)
        return;
    const bool editable = IsEditable();
    switch (type) {
    case EntityType::Ellipsoid:
        RefillLocked(ui.ellipsoid, editable, [&] { ellipsoidMediator->FillFromDAO(store->GetEllipsoidDAO()); });
        break;
    case EntityType::PrimeMeridian:
        RefillLocked(ui.primeMeridian, editable,
                     [&] { primeMeridianMediator->FillFromDAO(store->GetPrimeMeridianDAO()); });
        break;
    // The extent's entity type depends on the store and comes from ExtentKind at run time, so it
    // has no case of its own. Any type other than the two above is treated as an extent.
    default:
        FillExtentList(*extentMediator, *store, type, editable);
        break;
    }
}

void TDatumDetails::FillAllLists()
{
    if (!GetStore())
        return;
    FillList(ExtentKind(*GetStore()));
    FillList(EntityType::Ellipsoid);
    FillList(EntityType::PrimeMeridian);
}

void TDatumDetails::ShowEntity()
{
    EPSG_DB* store = GetStore();
    if (!datum || !store)
        return;
    const bool editable = IsEditable();
    // The lists are freed first so that the selections below are not held to the row locked for
    // the previously shown record.
    const std::initializer_list<QComboBox*> lists = {ui.type, ui.ellipsoid, ui.primeMeridian, ui.extent};
    for (QComboBox* list : lists)
        SetListTag(list, FreeListTag);
    typeMediator->SetItemIndex(datum->datum_type);
    setWindowTitle(QString::fromStdString(CaptionOf(*datum)));
    ui.origin->setPlainText(QString::fromStdString(datum->origin_description));
    ui.publicationDate->setText(QString::fromStdString(ShownEpochText(datum->GetEpochText(false))));
    // Ensembles show an ellipsoid and prime meridian as geodetic datums do. For other datums the
    // two rows are hidden and their selections left alone.
    const bool withEllipsoid = datum->IsGeodetic() || datum->IsEnsemble();
    if (withEllipsoid) {
        ellipsoidMediator->SelectCode(datum->ellipsoid_code);
        primeMeridianMediator->SelectCode(datum->prime_meridian_code);
    }
    // The casts give labels and combo boxes one common element type, which the braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(ui.ellipsoidLabel), static_cast<QWidget*>(ui.ellipsoid),
                             static_cast<QWidget*>(ui.primeMeridianLabel), static_cast<QWidget*>(ui.primeMeridian)})
        control->setVisible(withEllipsoid);
    ui.ellipsoidBtn->setVisible(withEllipsoid && DetailsEnabled());
    ui.primeMeridianBtn->setVisible(withEllipsoid && DetailsEnabled());
    ui.publicationDateLabel->setText(store->IsV10Model() ? "Publication Date:" : "Realization Epoch:");
    ShowExtent(*extentMediator, ui.extentLabel, *store, *datum, datum->area_of_use_code);
    ShowFrames(datum);
    // Locking comes last, when each list stands on the record's row. In a read-only form a list on
    // row 7 gets tag 7; in an editable one it stays free.
    for (QComboBox* list : lists)
        SetListTag(list, editable ? FreeListTag : list->currentIndex());
    ui.origin->setReadOnly(!editable);
    ui.publicationDate->setReadOnly(!editable);
    EnableRecordButtons(ui.buttons, editable);
}

// Compares the controls with the record in memory, not with a fresh read from the store. With no
// record or store there is nothing to lose, so it reports unchanged.
bool TDatumDetails::IsUnchanged()
{
    EPSG_DB* store = GetStore();
    if (!datum || !store)
        return true;
    if (FramesChanged() || typeMediator->GetItemIndex() != datum->datum_type)
        return false;
    // The epoch is compared in its displayed form, through the same ShownEpochText call that
    // filled the field, so display formatting alone never counts as an edit.
    if (ui.origin->toPlainText().toStdString() != datum->origin_description ||
        ui.publicationDate->text().toStdString() != ShownEpochText(datum->GetEpochText(false)))
        return false;
    return !ellipsoidMediator->Differs(datum->GetEllipsoid()) &&
           !primeMeridianMediator->Differs(datum->GetPrimeMeridian()) &&
           !ExtentDiffers(*extentMediator, *store, *datum);
}

// Stops at the first list without a selection and puts the focus there. An ellipsoid and prime
// meridian are required only of geodetic datums, an extent of every datum.
bool TDatumDetails::Validate()
{
    // The stored type decides, not the one chosen now.
    if (datum && datum->IsGeodetic()) {
        if (ellipsoidMediator->GetItemIndex() < 0) {
            ui.ellipsoid->setFocus();
            return false;
        }
        if (primeMeridianMediator->GetItemIndex() < 0) {
            ui.primeMeridian->setFocus();
            return false;
        }
    }
    if (extentMediator->GetItemIndex() < 0) {
        ui.extent->setFocus();
        return false;
    }
    return true;
}

bool TDatumDetails::CheckNumbers()
{
    // A dynamic datum's epoch is a decimal year.
    if (typeMediator->GetItemIndex() != DynamicGeodeticType)
        return true;
    // On success this fills frameReferenceEpoch, which StoreEntity then writes. Other types pass
    // above without touching that member, and their date stays plain text.
    return ReadNumberField(ui.publicationDate, "Frame reference epoch", frameReferenceEpoch);
}

bool TDatumDetails::StoreEntity()
{
    EPSG_DB* store = GetStore();
    // Only stores with the V10 model are written; the refusal comes before any field of the record
    // changes.
    if (!datum || !store || !store->IsV10Model())
        return false;
    // Everything is read before the save, whose notice re-shows the form.
    const int type = typeMediator->GetItemIndex();
    const std::string origin = ui.origin->toPlainText().toStdString();
    // The record's present epoch text goes in beside the typed one, so this must be read before
    // the fields below are overwritten.
    const std::string epoch = StoredEpochText(ui.publicationDate->text().toStdString(), datum->GetEpochText(false));
    const std::int32_t ellipsoidCode = ellipsoidMediator->GetSelectedCode();
    const std::int32_t meridianCode = primeMeridianMediator->GetSelectedCode();
    const std::int32_t extentCode = extentMediator->GetSelectedCode();
    // The scope has no control among those built here, so its present text is carried over into
    // the usage; a datum without one gets an empty text.
    const std::string scopeText = datum->GetScope() ? datum->GetScope()->scope : std::string();
    const std::int32_t code = datum->datum_code;
    StoreFrames();
    datum->datum_type = type;
    datum->origin_description = origin;
    // These types have no ellipsoid or prime meridian, so both codes become 0 whatever the hidden
    // lists hold. A datum changed to type 1 loses the codes it had.
    if (type == VerticalType || type == EngineeringType) {
        datum->ellipsoid_code = 0;
        datum->prime_meridian_code = 0;
    } else if (type != DynamicGeodeticType) {
        datum->ellipsoid_code = ellipsoidCode;
        datum->prime_meridian_code = meridianCode;
    }  // a dynamic datum keeps the codes it holds
    // Only one of the two date fields is written, according to the new type; the other keeps its
    // value.
    if (type == DynamicGeodeticType)
        datum->frame_reference_epoch = frameReferenceEpoch;
    else
        datum->publication_date = epoch;
    if (!store->GetDatumDAO()->Save(datum))
        return false;
    // The usage is part of the save: when it cannot be written nothing is kept.
    if (!StoreObjectUsage(*store, EntityType::Datum, code, extentCode, scopeText))
        return false;
    // The extent the form shows again is the one just stored.
    if (Datum* stored = store->GetDatumDAO()->Get(code))
        store->GetDatumDAO()->ResolveReferences(stored);
    return true;
}

void TDatumDetails::NextPrevBtnClick(QPushButton* sender)
{
    // Browsing replaces the shown record, so it must first pass the same test as closing the form;
    // a refusal leaves the current record in place.
    if (!CanClose())
        return;
    BrowseFrom(sender, ui.buttons.previousBtn);
}

}  // namespace Gui
