/*
 * Keeps one row of widgets in step with four things: the store picked by the radio buttons, the
 * filter on its entities, the list's current row and the read-only and use flags. The store
 * mediator names the database, Refill loads that database's filtered entities into the list, and
 * UpdateDisplay then works out from the flags and the selected code which widgets show and what
 * they say. No copy of the chosen code is kept: GetCode asks the list. A click handler brings the
 * row up to date before it tells the observer, so that the observer can read the new state back.
 * Both mediators must exist before the first UpdateDisplay.
 */
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "domain/epsg/crs/RecentCodes.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/DetailForms.h"
#include "gui/crs/qt/StoreMediators.h"
#include "gui/crs/qt/TEntitySearchDialog.h"

namespace Gui {

using Domain::EPSG::EntityType;

namespace {

constexpr int StoreColumnWidth = 30;  // under the store legend's images, 30 pixels apart
constexpr int ButtonWidth = 28;
// A saved code the chosen store lacks, named with that store as its radio button calls it.
QString MissingText(int storeKind)
{
    // The position is the store kind, in the order of the radio button ids. Kind 1 gives "(not in
    // the User DB)"; a kind outside 0 to 2 gives "(not in the chosen database)" and never indexes
    // the array.
    static const char* const stores[] = {"EPSG DB", "User DB", "Working DB"};
    return QString("(not in the %1)").arg(storeKind >= 0 && storeKind <= 2 ? stores[storeKind] : "chosen database");
}

}  // namespace

TEPSG_EntitySelectionFrame::TEPSG_EntitySelectionFrame(QWidget* panel, EPSG_EntitySelectionFrameObserver* observer,
                                                       EntityType entityType, const std::string& labelText,
                                                       int labelWidth)
    : QWidget(panel), entityType(entityType), observer(observer),
      selectAllowed(entityType == EntityType::CoordRefSys || entityType == EntityType::CoordOp)
{
    RegisterDetailForms();  // its details button opens them
    FillPanel(panel, this);

    // The label column: the use check box left of the label.
    auto* labelColumn = new QWidget(this);
    // The width is fixed, so frames built with the same labelWidth have their lists start at the
    // same distance from the left edge.
    labelColumn->setFixedWidth(labelWidth);
    UseEntity = new QCheckBox(labelColumn);
    UseEntity->hide();
    EntityLabel = new QLabel(QString::fromStdString(labelText), labelColumn);
    auto* labelLayout = new QHBoxLayout(labelColumn);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->addWidget(UseEntity);
    labelLayout->addWidget(EntityLabel, 1);

    Entity = new QComboBox(this);
    Entity->setMinimumWidth(120);

    EntitySavedPanel = new QFrame(this);
    EntitySavedPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    EntityCodeLabel = new QLabel(EntitySavedPanel);
    EntityCodeLabel->setMinimumWidth(50);
    EntityNameLabel = new QLabel(EntitySavedPanel);
    auto* savedLayout = new QHBoxLayout(EntitySavedPanel);
    savedLayout->setContentsMargins(4, 1, 4, 1);
    savedLayout->addWidget(EntityCodeLabel);
    savedLayout->addWidget(EntityNameLabel, 1);

    EntityDB = new QWidget(this);
    EntityDBGroup = new QButtonGroup(EntityDB);
    auto* storeLayout = new QHBoxLayout(EntityDB);
    storeLayout->setContentsMargins(0, 0, 0, 0);
    storeLayout->setSpacing(0);
    // The loop index becomes the button's id in the group and must keep the order reference, user,
    // working. The buttons start disabled, and this class does not enable them itself.
    for (int id = 0; id < 3; ++id) {
        auto* button = new QRadioButton(EntityDB);
        button->setFixedWidth(StoreColumnWidth);
        button->setEnabled(false);
        EntityDBGroup->addButton(button, id);
        storeLayout->addWidget(button);
    }

    EntityDisplayButton = new QPushButton("...", this);
    EntityDisplayButton->setFixedWidth(ButtonWidth);
    EntitySelectButton = new QPushButton(this);
    EntitySelectButton->setFixedWidth(ButtonWidth + 4);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(labelColumn);
    layout->addWidget(Entity, 1);
    layout->addWidget(EntitySavedPanel, 1);
    layout->addWidget(EntityDB);
    layout->addWidget(EntityDisplayButton);
    layout->addWidget(EntitySelectButton);

    // The list mediator has to be there before UpdateDisplay below, which asks it for the selected
    // code and name.
    listMediator = std::make_unique<CRS_ColumnComboMediator>(Entity, nullptr);
    SetButtonImage(EntitySelectButton, SelectEntityButtonImage);
    // A choice among three null stores stands in until SetStores, so that GetStore has a mediator
    // to ask from the start.
    storeChoice = std::make_unique<DBSelectionMediator>(EntityDBGroup, nullptr, nullptr, nullptr);
    EntitySelectButton->setVisible(selectAllowed);
    UpdateDisplay();
    listMediator->ResizeColumns();

    // These signals come from the user's actions. Setting the check box or the list's index from
    // code raises neither clicked nor activated, so SetEntityUsed and SelectCode do not come back
    // through the handlers.
    QObject::connect(UseEntity, &QCheckBox::clicked, this, [this] { UseEntityClick(); });
    QObject::connect(Entity, &QComboBox::activated, this, [this] { EntityChange(); });
    QObject::connect(EntityDBGroup, &QButtonGroup::idClicked, this, [this] { EntityDBClick(); });
    QObject::connect(EntityDisplayButton, &QPushButton::clicked, this, [this] { EntityDisplayButtonClick(); });
    QObject::connect(EntitySelectButton, &QPushButton::clicked, this, [this] { EntitySelectButtonClick(); });
}

// Defined here, where both mediator types are complete: the unique_ptr members need that to delete
// them, and the header has forward declarations only.
TEPSG_EntitySelectionFrame::~TEPSG_EntitySelectionFrame() = default;

void TEPSG_EntitySelectionFrame::SetReadOnly(bool value)
{
    readOnly = value;
    UpdateDisplay();
}

void TEPSG_EntitySelectionFrame::SetStores(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                                           Domain::EPSG::EPSG_DB* workingStore)
{
    // The mediator is replaced as a whole, over the same button group. The list still holds the
    // former store's entities at this point, hence the Refill.
    storeChoice = std::make_unique<DBSelectionMediator>(EntityDBGroup, referenceStore, userStore, workingStore);
    Refill();
}

void TEPSG_EntitySelectionFrame::SetCRSSearch(const std::string& caption, int kindFilter)
{
    crsSearchCaption = caption;
    crsSearchKind = kindFilter;
}

void TEPSG_EntitySelectionFrame::SetCoordOpSearch(const std::string& caption, int typeFilter)
{
    coordOpSearchCaption = caption;
    coordOpSearchType = typeFilter;
}

void TEPSG_EntitySelectionFrame::SetSimpleFilter(int type)
{
    SetFilter(Domain::EPSG::SimpleFilter(type));
}

void TEPSG_EntitySelectionFrame::SetFilter(const Domain::EPSG::Filter& filter)
{
    // Kept as a member because a later change of store refills the list through the same filter.
    listFilter = filter;
    Refill();
}

void TEPSG_EntitySelectionFrame::EnableUseOption()
{
    // Sets the flag alone. The check box appears with the next UpdateDisplay, which SetReadOnly,
    // SetStores, SetFilter and SelectCode each bring about.
    useOption = true;
}

void TEPSG_EntitySelectionFrame::SetEntityUsed(bool used)
{
    UseEntity->setChecked(used);
}

bool TEPSG_EntitySelectionFrame::IsEntityUsed() const
{
    return UseEntity->isChecked();
}

void TEPSG_EntitySelectionFrame::SelectStoreKind(int kind)
{
    storeChoice->SelectStoreKind(kind);
    Refill();
    UpdateDisplay();
}

int TEPSG_EntitySelectionFrame::GetStoreKind() const
{
    const Domain::EPSG::EPSG_DB* store = GetStore();
    // With no store to ask, the kind reported is Working, so callers get a valid kind in this case
    // too.
    return store ? static_cast<int>(store->GetKind()) : static_cast<int>(Domain::EPSG::StoreKind::Working);
}

Domain::EPSG::EPSG_DB* TEPSG_EntitySelectionFrame::GetStore() const
{
    return storeChoice->GetSelectedStore();
}

void TEPSG_EntitySelectionFrame::SelectCode(std::int32_t code)
{
    // A selection ends any earlier missing code, even if the list turns out not to hold the new
    // one. An owner that wants the "not in" text must therefore call ShowMissingCode after
    // SelectCode; the other way round the text is wiped.
    missingCode = 0;
    listMediator->SelectCode(code);
    UpdateDisplay();
}

void TEPSG_EntitySelectionFrame::ShowMissingCode(std::int32_t code)
{
    // The list's selection is left alone. UpdateDisplay uses this code while nothing is selected,
    // and its text stands in the saved panel, which is visible in read-only state.
    missingCode = code;
    UpdateDisplay();
}

std::int32_t TEPSG_EntitySelectionFrame::GetCode() const
{
    return listMediator->GetSelectedCode();
}

void TEPSG_EntitySelectionFrame::Refill()
{
    // Without a store the list is emptied, so that no codes of a former store can still be chosen.
    if (Domain::EPSG::EPSG_DB* store = GetStore())
        listMediator->FillWithFilter(store->GetDAO(entityType), listFilter);
    else
        listMediator->ClearItems();
    UpdateDisplay();
}

void TEPSG_EntitySelectionFrame::UpdateDisplay()
{
    // Without the use option the entity counts as used, whatever the hidden check box holds.
    const bool used = !useOption || UseEntity->isChecked();
    // The label goes in one case only: read-only, with the option on and the box unchecked. The
    // row is then blank; while it is editable the label stays beside the box, so the user can
    // switch the entity on.
    EntityLabel->setVisible(!(useOption && readOnly && !UseEntity->isChecked()));
    UseEntity->setVisible(!readOnly && useOption);
    // An unused entity needs no texts or button states. They are set afresh when the box is
    // checked, since UseEntityClick calls this method again.
    if (!used) {
        for (QWidget* control : {static_cast<QWidget*>(Entity), static_cast<QWidget*>(EntityDisplayButton), EntityDB,
                                 static_cast<QWidget*>(EntitySelectButton), static_cast<QWidget*>(EntitySavedPanel)})
            control->hide();
        return;
    }
    Entity->setVisible(!readOnly);
    EntityDB->setVisible(!readOnly);
    EntitySelectButton->setVisible(!readOnly && selectAllowed);
    EntitySavedPanel->setVisible(readOnly);
    EntityDisplayButton->show();
    const std::int32_t code = listMediator->GetSelectedCode();
    // "..." shows the chosen entity's details: with none chosen it cannot, and says so.
    EntityDisplayButton->setEnabled(code > 0);
    EntityDisplayButton->setToolTip(code > 0 ? QString("Show the details of %1").arg(code)
                                             : QString("Nothing chosen to show"));
    // A selected code wins over a missing one. With missingCode 32632, no selection and the user
    // store chosen, the panel reads "32632" and "(not in the User DB)".
    if (code == 0 && missingCode != 0) {
        EntityCodeLabel->setText(QString::number(missingCode));
        EntityNameLabel->setText(MissingText(GetStoreKind()));
        return;
    }
    EntityCodeLabel->setText(code > 0 ? QString::number(code) : QString());
    EntityNameLabel->setText(QString::fromStdString(listMediator->GetSelectedName()));
}

void TEPSG_EntitySelectionFrame::UseEntityClick()
{
    UpdateDisplay();
    if (observer)
        observer->UseEntityChanged(UseEntity->isChecked());
}

void TEPSG_EntitySelectionFrame::EntityChange()
{
    // The user's own choice replaces a saved code that could not be found, so its text must not
    // return at the next update.
    missingCode = 0;
    UpdateDisplay();
    RememberUsedCode();
    TellSelectionChanged();
}

void TEPSG_EntitySelectionFrame::RememberUsedCode()
{
    // Chosen from the list, or the one in use when the search opens, it is recently
    // used: the search opened on an empty "RECENTLY USED" right after the project's
    // CRS was chosen.
    Domain::EPSG::EPSG_DB* store = GetStore();
    const std::int32_t code = GetCode();
    if (store != nullptr && code > 0 &&
        (entityType == EntityType::CoordRefSys || entityType == EntityType::CoordOp))
        Domain::EPSG::RecentCodes(store->GetRecentCodesPath(), entityType).AddCode(code);
}

void TEPSG_EntitySelectionFrame::EntityDBClick()
{
    // The group has already checked the new button when idClicked arrives, so Refill reads from
    // the newly chosen store.
    Refill();
    TellSelectionChanged();
}

void TEPSG_EntitySelectionFrame::EntityDisplayButtonClick()
{
    if (Domain::EPSG::EPSG_DB* store = GetStore())
        DBFormFactory::ShowForm(entityType, window(), GetCode(), store);
}

void TEPSG_EntitySelectionFrame::EntitySelectButtonClick()
{
    // Comes before the search opens, so that the code in use is already among the recent ones the
    // search can offer.
    RememberUsedCode();
    std::int32_t code = 0;
    if (entityType == EntityType::CoordRefSys)
        code = SelectCRS(crsSearchCaption, crsSearchKind, GetStore(), true);
    else if (entityType == EntityType::CoordOp)
        code = SelectCoordOp(coordOpSearchCaption, coordOpSearchType, GetStore(), true);
    // 0 means cancelled or no store. The former selection stays and the observer hears nothing.
    if (code == 0)
        return;
    // SelectCode does not notify, so the observer is told separately. The search dialog's OK has
    // itself recorded the code as recently used.
    SelectCode(code);
    TellSelectionChanged();
}

void TEPSG_EntitySelectionFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    listMediator->ResizeColumns();
}

void TEPSG_EntitySelectionFrame::TellSelectionChanged()
{
    if (observer)
        observer->EntitySelectionChanged(entityType);
}

}  // namespace Gui
