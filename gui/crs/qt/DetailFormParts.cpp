/*
 * Builds the pieces the EPSG detail forms have in common and ties them to DBForm, DBFormFactory
 * and the column mediators. A form makes its button bar first, which fills a DetailButtons, and
 * passes that struct on to ConnectBrowseButtons and EnableRecordButtons. The extent helpers all
 * follow the store's data model, so filling, selecting, comparing and opening an extent row agree
 * on extents or areas of use. The widgets made here have a Qt parent that deletes them, so callers
 * keep plain pointers.
 */
#include "gui/crs/qt/DetailFormParts.h"

#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/StringUtils.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/ScopedEntity.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DBFormFactory.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

QPushButton* AddButton(QHBoxLayout* layout, QWidget* bar, const char* text, const char* hint)
{
    auto* button = new QPushButton(text, bar);
    if (hint)
        button->setToolTip(hint);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a field could
    // then press one of these.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

constexpr int RowLabelWidth = 150;

class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* widget, std::function<void()> action) : QObject(widget), action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            action();  // the new size is already set
        // The base class answer lets the event go on to the widget; answering true here would
        // swallow the resize.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action;
};

}  // namespace

void OnResize(QWidget* widget, std::function<void()> action)
{
    // The pointer is not kept: the constructor makes the watcher a child of the widget, which
    // deletes it.
    new ResizeWatcher(widget, std::move(action));
}

QWidget* MakeButtonBar(QWidget* form, bool recordButtons, DetailButtons& buttons)
{
    auto* bar = new QWidget(form);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 6);
    // Without record buttons these four pointers stay as the caller passed them, null in a fresh
    // DetailButtons, which EnableRecordButtons relies on.
    if (recordButtons) {
        buttons.newBtn = AddButton(layout, bar, "New", nullptr);
        buttons.copyBtn = AddButton(layout, bar, "Copy", "Copy to new record");
        buttons.saveBtn = AddButton(layout, bar, "Save", "Save record (code > 32768 only)");
        buttons.deleteBtn = AddButton(layout, bar, "Delete", "Delete record (code > 32768 only)");
    }
    layout->addStretch(1);
    buttons.previousBtn = AddButton(layout, bar, "<", "Previous");
    buttons.nextBtn = AddButton(layout, bar, ">", "Next");
    buttons.closeBtn = AddButton(layout, bar, "Close", nullptr);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    // Escape works whichever field of the form's window has the focus.
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, form, [form] { form->close(); });
    QObject::connect(buttons.closeBtn, &QPushButton::clicked, form, [form] { form->close(); });
    return bar;
}

QWidget* MakeRowPanel(QWidget* parent, QGridLayout*& grid)
{
    auto* panel = new QWidget(parent);
    grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, RowLabelWidth);
    grid->setColumnStretch(1, 1);
    return panel;
}

QToolButton* MakeSelectButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    return button;
}

// The free tag lifts the lock so that the fill can move the index; a read-only list is then locked
// at the index it has now. A list locked at 3 that stands at 5 after the fill is locked at 5,
// while an editable list stays free.
void RefillLocked(QComboBox* combo, bool editable, const std::function<void()>& fill)
{
    SetListTag(combo, FreeListTag);
    fill();
    if (!editable)
        SetListTag(combo, combo->currentIndex());
}

void ConnectBrowseButtons(DBForm* form, const DetailButtons& buttons)
{
    QPushButton* previous = buttons.previousBtn;
    QPushButton* next = buttons.nextBtn;
    // The first argument is the button pressed and the second is Previous in both connections, so
    // the two are equal just when browsing backwards.
    QObject::connect(previous, &QPushButton::clicked, form, [form, previous] { form->BrowseFrom(previous, previous); });
    QObject::connect(next, &QPushButton::clicked, form, [form, previous, next] { form->BrowseFrom(next, previous); });
}

void EnableRecordButtons(const DetailButtons& buttons, bool editable)
{
    for (QPushButton* button : {buttons.newBtn, buttons.copyBtn, buttons.saveBtn, buttons.deleteBtn})
        if (button)
            button->setEnabled(editable);
}

EntityType ExtentKind(const EPSG_DB& store)
{
    return store.IsV10Model() ? EntityType::Extent : EntityType::Area;
}

void FillExtentList(ColumnComboMediator& list, EPSG_DB& store, EntityType type, bool editable)
{
    // A list of extents must not be refilled for an area, nor the other way round, as the codes
    // belong to different records.
    if (type != ExtentKind(store))
        return;
    // Capturing by reference works because RefillLocked calls the lambda before it returns and
    // does not keep it.
    RefillLocked(list.GetCombo(), editable, [&] {
        if (type == EntityType::Extent)
            list.FillFromDAO(store.GetExtentDAO());
        else
            list.FillFromDAO(store.GetAreaDAO());
    });
}

void ShowExtent(ColumnComboMediator& list, QLabel* label, const EPSG_DB& store, const ScopedEntity& record,
                std::int32_t areaOfUseCode)
{
    if (store.IsV10Model()) {
        label->setText("Extent:");
        if (record.GetExtent())
            list.SelectCode(record.GetExtent()->extent_code);
    } else {
        // The older model selects by the code alone and passes it on as it is, 0 included.
        label->setText("Area of Use:");
        list.SelectCode(areaOfUseCode);
    }
}

bool ExtentDiffers(const ColumnComboMediator& list, const EPSG_DB& store, const ScopedEntity& record)
{
    // The casts give both branches one type, which the conditional needs. A record without an
    // extent or area passes null on to Differs.
    const Entity* shown = store.IsV10Model() ? static_cast<const Entity*>(record.GetExtent())
                                             : static_cast<const Entity*>(record.GetArea());
    return list.Differs(shown);
}

void ShowExtentForm(QWidget* form, const ColumnComboMediator& list, EPSG_DB* store)
{
    // ExtentKind names the same kind the list was filled with, so the selected code is looked up
    // among the right records.
    if (store)
        DBFormFactory::ShowForm(ExtentKind(*store), form, list.GetSelectedCode(), store);
}

QPushButton* MakeDetailButton(QWidget* parent, const char* hint)
{
    auto* button = new QPushButton("...", parent);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    return button;
}

// The columns are fixed: caption 0, field 1, extras 2 and 3. Without extra1 column 2 stays empty
// and extra2 still goes to column 3.
QLabel* AddGridRow(QGridLayout* layout, int row, const char* label, QWidget* field, QWidget* extra1, QWidget* extra2)
{
    auto* caption = new QLabel(label, layout->parentWidget());
    layout->addWidget(caption, row, 0);
    layout->addWidget(field, row, 1);
    if (extra1)
        layout->addWidget(extra1, row, 2);
    if (extra2)
        layout->addWidget(extra2, row, 3);
    return caption;
}

TextDropDown::TextDropDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    button = new QToolButton(this);
    button->setArrowType(Qt::RightArrow);
    button->setCheckable(true);
    line = new QLabel(this);
    // A label guesses its text format by default; plain text shows any markup in a record as
    // characters.
    line->setTextFormat(Qt::PlainText);
    line->setEnabled(false);  // the closed line is never edited
    top->addWidget(button);
    top->addWidget(line, 1);
    layout->addLayout(top);
    view = new QTextEdit(this);
    view->setAcceptRichText(true);
    view->setReadOnly(true);
    view->hide();
    layout->addWidget(view);
    // Connected once the view is hidden and the button is unchecked, so the text starts closed and
    // the first click opens it.
    QObject::connect(button, &QToolButton::toggled, this, [this](bool open) { SetOpen(open); });
}

void TextDropDown::SetText(const std::string& text)
{
    // The view gets the uncut text even while closed, so opening needs no reload.
    line->setText(QString::fromStdString(Utils::TruncateText(text, ShownLength, true)));
    view->setPlainText(QString::fromStdString(text));
}

std::string TextDropDown::GetLineText() const
{
    return line->text().toStdString();
}

bool TextDropDown::IsOpen() const
{
    // isVisible would also be false while the form itself is not shown, and an opened text would
    // then count as closed.
    return !view->isHidden();
}

void TextDropDown::SetOpen(bool open)
{
    // setChecked emits toggled, which calls SetOpen again with the same value. The inner call
    // finds the button already in that state and does not go deeper; the lines below then merely
    // repeat its work.
    if (button->isChecked() != open)
        button->setChecked(open);
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    view->setVisible(open);
}

void TextDropDown::SetReadOnly(bool readOnly)
{
    view->setReadOnly(readOnly);
}

}  // namespace Gui
