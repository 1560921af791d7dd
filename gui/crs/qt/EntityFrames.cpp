/*
 * Shows and edits what EPSG records have in common: one frame for the code, name, deprecated flag
 * and integrity status, another for remarks, sources, revision date and change ID. Each
 * constructor builds its widgets, puts the frame into the panel and ends with ShowEntity, which
 * may be called again for another record. The frames hold a plain pointer to the entity, which
 * must stay alive while it is shown. Edits stay in the widgets until StoreEntity, and IsChanged
 * compares the widgets with the entity. A null entity is ignored by the first frame, but empties
 * the second and makes it writable.
 */
#include "gui/crs/qt/EntityFrames.h"

#include "gui/common/qt/FormUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/DateTime.h"
#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/crs/qt/TIntegrityCheckDetailsForm.h"
#include "gui/crs/qt/TypingLimits.h"

namespace Gui {

namespace {

constexpr int StatusImageSize = 24;

// Uses the panel's vertical layout or makes one. A panel with another kind of layout is left as it
// is, and the frame is then just its child; a null panel does nothing.
void FillPanelWithoutMargins(QWidget* panel, QWidget* frame)
{
    if (!panel)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    // The cast above is null both for no layout and for one of another kind, so the panel is asked
    // again: a second layout cannot be installed over an existing one.
    if (!panel->layout())
        layout = new QVBoxLayout(panel);
    if (layout) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
    }
}

// An empty widget of width 0 takes no room until Indent widens it.
QWidget* IndentSpace(QWidget* parent)
{
    auto* space = new QWidget(parent);
    space->setFixedWidth(0);
    return space;
}

QDate ToQDate(App::TDateTime value)
{
    // Out-of-range values give a null date before DecodeDate sees them; the two bounds themselves
    // are accepted. The isfinite test is needed for NaN, for which both comparisons are false.
    if (!std::isfinite(value) || value < -657434.0 || value > 2958465.0)
        return {};
    const App::DateParts parts = App::DecodeDate(value);
    return QDate(parts.year, parts.month, parts.day);
}

App::TDateTime FromQDate(const QDate& date)
{
    // A date that cannot be encoded is stored as 0.0.
    return App::TryEncodeDate(date.year(), date.month(), date.day()).value_or(0.0);
}

}  // namespace

TEntityIDFrame::TEntityIDFrame(QWidget* panel, bool frameEditable, Domain::EPSG::Entity* shownEntity,
                               Domain::EPSG::EPSG_DB* recordStore)
    : QWidget(panel), store(recordStore)
{
    codeCaption = new QLabel(QStringLiteral("Code:"), this);
    epsgCode = new QLabel(this);
    integrityStatus = new QLabel(this);
    integrityStatus->setFixedSize(StatusImageSize, StatusImageSize);
    integrityStatus->setAlignment(Qt::AlignCenter);
    reportIntegrityErrors = new QPushButton(QStringLiteral("Report"), this);
    reportIntegrityErrors->setToolTip(QStringLiteral("Integrity error details"));
    deprecatedLabel = new QLabel(QStringLiteral("Deprecated:"), this);
    deprecated = new QComboBox(this);
    yesNo = std::make_unique<YesNoSingleColumnComboMediator>(deprecated);
    nameLabel = new QLabel(QStringLiteral("Name:"), this);
    name = new QLineEdit(this);
    // Both name editors exist from the start and share the name row; the long one stays hidden
    // until UseLongName swaps them.
    LimitTyping(name, EntityNameLimit);
    longName = new LimitedPlainTextEdit(this, EntityLongNameLimit);
    longName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for three lines of text and 10 pixels more: with a line spacing of 16 that is 3 * 16 +
    // 10 = 58.
    longName->setFixedHeight(3 * fontMetrics().lineSpacing() + 10);
    longName->hide();
    codeIndent = IndentSpace(this);
    nameIndent = IndentSpace(this);

    auto* top = new QHBoxLayout;
    top->addWidget(codeCaption);
    top->addWidget(codeIndent);
    top->addWidget(epsgCode);
    top->addWidget(integrityStatus);
    top->addWidget(reportIntegrityErrors);
    top->addStretch();
    top->addWidget(deprecatedLabel);
    top->addWidget(deprecated);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel, 0, Qt::AlignTop);
    nameRow->addWidget(nameIndent);
    nameRow->addWidget(name, 1, Qt::AlignTop);
    nameRow->addWidget(longName, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addLayout(nameRow);

    // Connected after yesNo is made, since DeprecatedChange works through it.
    connect(reportIntegrityErrors, &QPushButton::clicked, this, [this] { ReportIntegrityErrorsClick(); });
    connect(deprecated, &QComboBox::currentIndexChanged, this, [this] { DeprecatedChange(); });
    FillPanelWithoutMargins(panel, this);
    // Comes last because it writes to the widgets made above.
    ShowEntity(shownEntity, frameEditable);
}

// Defined here, where the mediator's type is complete, as deleting yesNo requires.
TEntityIDFrame::~TEntityIDFrame() = default;

void TEntityIDFrame::ShowEntity(Domain::EPSG::Entity* shownEntity, bool frameEditable)
{
    if (!shownEntity)
        return;
    entity = shownEntity;
    editable = frameEditable;
    epsgCode->setText(QString::number(entity->GetCode()));
    const std::int32_t status = entity->GetIntegrityStatus();
    // 0 shows the errors image and the Report button, 1 the matches image without the button, and
    // -1, for other statuses, hides both.
    statusImage = status == Domain::EPSG::IntegrityHasErrors          ? 0
                  : status == Domain::EPSG::IntegrityMatchesReference ? 1
                                                                      : -1;
    if (statusImage >= 0) {
        const QString file = statusImage == 0 ? QStringLiteral(":/epsg/status_errors_24.png")
                                              : QStringLiteral(":/epsg/status_matches_24.png");
        integrityStatus->setPixmap(QIcon(file).pixmap(StatusImageSize, StatusImageSize));
    } else {
        integrityStatus->clear();
    }
    integrityStatus->setVisible(statusImage >= 0);
    reportIntegrityErrors->setVisible(statusImage == 0);

    const QString shownName = QString::fromStdString(entity->GetName());
    SetShownText(name, shownName);
    longName->setPlainText(shownName);

    // -2 means no lock; -1 would not do, as it is the index of a combo box without a choice. With
    // the old lock still in place, DeprecatedChange could put back the choice of the entity shown
    // before.
    lockedIndex = -2;  // the choice below is the entity's, not a user's
    yesNo->SetValue(entity->metadata.deprecated);
    deprecatedLabel->setStyleSheet(entity->metadata.deprecated ? QStringLiteral("color: red;")
                                                               : QStringLiteral("color: black;"));
    name->setReadOnly(!editable);
    longName->setReadOnly(!editable);
    // Taken after SetValue, so that a read-only frame is locked at this entity's own choice.
    lockedIndex = editable ? -2 : deprecated->currentIndex();
}

void TEntityIDFrame::HideDeprecated()
{
    deprecatedLabel->hide();
    deprecated->hide();
}

void TEntityIDFrame::HideName()
{
    nameLabel->hide();
    name->hide();
    longName->hide();
}

// May be called before or after ShowEntity, which fills both editors and leaves their visibility
// alone.
void TEntityIDFrame::UseLongName()
{
    name->hide();
    longName->show();
}

// Both rows get the same width after their captions, so the code and the name move right together.
void TEntityIDFrame::Indent(int pixels)
{
    codeIndent->setFixedWidth(pixels);
    nameIndent->setFixedWidth(pixels);
}

void TEntityIDFrame::StoreEntity()
{
    if (!entity)
        return;
    entity->SetName(name->text().toStdString());
    entity->metadata.deprecated = yesNo->GetValue();
}

bool TEntityIDFrame::IsChanged() const
{
    if (!entity)
        return false;
    return name->text().toStdString() != entity->GetName() || yesNo->GetValue() != entity->metadata.deprecated;
}

// A combo box has no read-only mode, so a read-only frame lets the choice change and then puts it
// back. Locked at 1, a user's pick of 0 is set to 1 again; should that raise the signal once more,
// the index equals the lock and the call ends.
void TEntityIDFrame::DeprecatedChange()
{
    if (!editable && lockedIndex != -2 && deprecated->currentIndex() != lockedIndex)
        yesNo->SetItemIndex(lockedIndex);
}

void TEntityIDFrame::ReportIntegrityErrorsClick()
{
    if (!entity)
        return;
    auto* form = new TIntegrityCheckDetailsForm(this, store, entity);
    // 20 pixels right of and below the frame's corner, in screen coordinates. The form is moved
    // before KeepFormOnScreen, which works from that position, and shown last so that it does not
    // jump.
    form->move(mapToGlobal(QPoint(20, 20)));
    KeepFormOnScreen(form);
    form->show();
    detailsForm = form;
}

TEntityMetaFrame::TEntityMetaFrame(QWidget* panel, bool frameEditable, Domain::EPSG::Entity* shownEntity)
    : QWidget(panel)
{
    dropDownIndent = IndentSpace(this);
    dropDown = new QToolButton(this);
    dropDown->setText(QStringLiteral("Record Metadata"));
    dropDown->setCheckable(true);
    dropDown->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dropDown->setArrowType(Qt::RightArrow);
    dropDown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    metaPanel = new QWidget(this);
    remarks = new LimitedPlainTextEdit(metaPanel, MetaTextLimit);
    informationSource = new LimitedPlainTextEdit(metaPanel, MetaTextLimit);
    for (LimitedPlainTextEdit* memo : {remarks, informationSource}) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Room for four lines of text and 10 pixels more.
        memo->setFixedHeight(4 * fontMetrics().lineSpacing() + 10);
    }
    dataSource = new QLineEdit(metaPanel);
    LimitTyping(dataSource, DataSourceLimit);
    revisionDate = new QDateEdit(metaPanel);
    revisionDate->setDisplayFormat(DateEditFormat());
    revisionDate->setCalendarPopup(true);
    changeIdLabel = new QLabel(QStringLiteral("Change ID:"), metaPanel);
    changeId = new QLineEdit(metaPanel);
    LimitTyping(changeId, ChangeIdLimit);

    auto* grid = new QGridLayout(metaPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Remarks:"), metaPanel), 0, 0, Qt::AlignTop);
    grid->addWidget(remarks, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Information\nSource:"), metaPanel), 1, 0, Qt::AlignTop);
    grid->addWidget(informationSource, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data Source:"), metaPanel), 2, 0);
    grid->addWidget(dataSource, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Revision Date:"), metaPanel), 3, 0);
    grid->addWidget(revisionDate, 3, 1, Qt::AlignLeft);
    grid->addWidget(changeIdLabel, 4, 0);
    grid->addWidget(changeId, 4, 1);
    grid->setColumnStretch(1, 1);

    auto* dropDownRow = new QHBoxLayout;
    dropDownRow->addWidget(dropDownIndent);
    dropDownRow->addWidget(dropDown, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(dropDownRow);
    layout->addWidget(metaPanel);
    // Hidden while the button is still unchecked, so the frame starts collapsed and the first
    // toggle opens it.
    metaPanel->hide();

    connect(dropDown, &QToolButton::toggled, this, [this](bool expanded) { SetExpanded(expanded); });
    FillPanelWithoutMargins(panel, this);
    ShowEntity(shownEntity, frameEditable);
}

TEntityMetaFrame::~TEntityMetaFrame() = default;

// Clicks arrive through toggled, other callers directly. For the latter setChecked emits toggled
// and so calls this again, but the inner call finds the button already set and goes no deeper.
void TEntityMetaFrame::SetExpanded(bool expanded)
{
    if (dropDown->isChecked() != expanded)
        dropDown->setChecked(expanded);
    dropDown->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    metaPanel->setVisible(expanded);
}

void TEntityMetaFrame::ShowEntity(Domain::EPSG::Entity* shownEntity, bool frameEditable)
{
    entity = shownEntity;
    editable = frameEditable;
    // A null entity yields default metadata, so the same lines either show a record or empty the
    // fields.
    const Domain::EPSG::EntityMetaData metadata = entity ? entity->metadata : Domain::EPSG::EntityMetaData();
    remarks->setPlainText(QString::fromStdString(metadata.remarks));
    informationSource->setPlainText(QString::fromStdString(metadata.informationSource));
    SetShownText(dataSource, QString::fromStdString(metadata.dataSource));
    revisionDate->setDate(ToQDate(metadata.revisionDate));
    SetShownText(changeId, QString::fromStdString(metadata.changeId));
    // Without an entity the fields are writable whatever frameEditable says, so that values can be
    // typed and collected with StoreMetaData.
    const bool writable = !entity || editable;
    remarks->setReadOnly(!writable);
    informationSource->setReadOnly(!writable);
    dataSource->setReadOnly(!writable);
    changeId->setReadOnly(!writable);
    revisionDate->setEnabled(writable);
}

// Also drops the entity, after which StoreEntity does nothing and IsChanged answers false. The
// editable flag is passed back unchanged.
void TEntityMetaFrame::Clear() { ShowEntity(nullptr, editable); }

void TEntityMetaFrame::Indent(int pixels) { dropDownIndent->setFixedWidth(pixels); }

// Needs no entity: the values go into whatever metadata the caller passes. Members not set here
// keep their value, among them deprecated, which TEntityIDFrame stores.
void TEntityMetaFrame::StoreMetaData(Domain::EPSG::EntityMetaData& metadata) const
{
    metadata.remarks = remarks->toPlainText().toStdString();
    metadata.informationSource = informationSource->toPlainText().toStdString();
    metadata.dataSource = dataSource->text().toStdString();
    metadata.changeId = changeId->text().toStdString();
    metadata.revisionDate = FromQDate(revisionDate->date());
}

void TEntityMetaFrame::StoreEntity()
{
    if (entity)
        StoreMetaData(entity->metadata);
}

bool TEntityMetaFrame::IsChanged() const
{
    // With no entity there is nothing to compare with, so typed text does not count as a change.
    if (!entity)
        return false;
    const Domain::EPSG::EntityMetaData& metadata = entity->metadata;
    // The stored date goes through ToQDate first, so whole days are compared and a time of day in
    // the record is not seen as a change.
    return remarks->toPlainText().toStdString() != metadata.remarks ||
           informationSource->toPlainText().toStdString() != metadata.informationSource ||
           dataSource->text().toStdString() != metadata.dataSource ||
           changeId->text().toStdString() != metadata.changeId || revisionDate->date() != ToQDate(metadata.revisionDate);
}

// Only hides the row: the field keeps its text, and StoreMetaData still writes it.
void TEntityMetaFrame::HideChangeId()
{
    changeIdLabel->hide();
    changeId->hide();
}

}  // namespace Gui
