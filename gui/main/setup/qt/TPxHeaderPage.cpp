/*
 * Shows the project's header items in one of two grids, P1 or SPS, and writes the edited text
 * back. Each row of the row tables holds an item name, a value kind and a member pointer into the
 * project's info, so one loop fills a grid and a matching loop stores it. ShowHeader notes the
 * output format in showsP1, and the later store reads the grid picked then. Cells hold plain text;
 * a delegate supplies the editors and checks integers at commit. The comment box bypasses the
 * grids and stores at each text change.
 */
#include "gui/main/setup/qt/TPxHeaderPage.h"

#include "app/DateTime.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/main/setup/OutputPageRules.h"
#include "gui/main/setup/PxHeaderRows.h"
#include "gui/main/setup/SetupEdits.h"
#include "gui/main/setup/qt/HeaderGrids.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

#include <optional>
#include <string>

namespace Gui {

namespace {

// Dates always carry four year digits: a two-digit year would be read back in
// the wrong century at the next store.
QString DateText(App::TDateTime value)
{
    // Formats with the same locale and DateEditFormat that ReadDate and the date editor parse
    // with; the three must stay in step or a shown date cannot be read back.
    const App::DateParts parts = App::DecodeDate(value);
    return QLocale().toString(QDate(parts.year, parts.month, parts.day), DateEditFormat());
}

// Gives no value for empty text, for text in another format and for a day that does not exist,
// such as 31 February. TryEncodeDate may still refuse a date that Qt accepts, so callers must test
// the result.
std::optional<App::TDateTime> ReadDate(const QString& text)
{
    const QDate date = QLocale().toDate(text.trimmed(), DateEditFormat());
    if (!date.isValid())
        return std::nullopt;
    return App::TryEncodeDate(date.year(), date.month(), date.day());
}

// Column 1's editors: a date editor on the date rows, a number box on the
// integer rows, a plain box on the others.
class HeaderDelegate : public QStyledItemDelegate {
public:
    // The span does not own its rows: the table behind it must outlive the delegate.
    HeaderDelegate(std::span<const HeaderRow> rows, QObject* parent) : QStyledItemDelegate(parent), rows(rows) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        switch (Kind(index)) {
        case HeaderValueKind::Date: {
            auto* editor = new QDateEdit(parent);
            editor->setDisplayFormat(DateEditFormat());
            editor->setCalendarPopup(true);
            return editor;
        }
        case HeaderValueKind::Integer:
            // Every key is taken; the text is judged when the edit ends.
            return new QLineEdit(parent);
        case HeaderValueKind::Text:
            break;
        }
        // Reached by text rows only, since the other two kinds have returned their own editor.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
            const QDate date = QLocale().toDate(index.data().toString(), DateEditFormat());
            // Text that is no date leaves the new editor on its initial date.
            if (date.isValid())
                dateEdit->setDate(date);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
            // Puts formatted text in the cell, since StoreHeader parses text; the base class would
            // hand over the editor's date value instead.
            model->setData(index, QLocale().toString(dateEdit->date(), DateEditFormat()));
            return;
        }
        // A refused number returns before the model is touched: the cell keeps its former text, no
        // itemChanged follows and so no change is told.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr && Kind(index) == HeaderValueKind::Integer) {
            // The index needs no check of its own, because Kind gives Integer only for a row
            // inside the span.
            const std::string item = rows[static_cast<std::size_t>(index.row())].item;
            if (!TakeNumberCell(item, line->text().toStdString(), NumberLimits{true, {}, {}}))
                return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    HeaderValueKind Kind(const QModelIndex& index) const
    {
        const int row = index.row();
        // A row outside the table counts as text, which gets the standard editor.
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].kind : HeaderValueKind::Text;
    }

    std::span<const HeaderRow> rows;
};

}  // namespace

// Calls back when the user takes the focus elsewhere in the window; a box or
// another window taking it for a while does not count.
class TPxHeaderPage::FocusLeaveWatcher : public QObject {
public:
    FocusLeaveWatcher(QWidget* widget, std::function<void()> left) : widget(widget), left(std::move(left))
    {
        widget->installEventFilter(this);
    }
    ~FocusLeaveWatcher() override
    {
        // The page owns the watcher while the panel owns the box, so either may go first; the
        // QPointer is null once the box is gone.
        if (widget)
            widget->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                left();
        }
        // False lets the event go on to the box, which still has to handle its own loss of focus.
        return false;
    }

private:
    QPointer<QWidget> widget;
    std::function<void()> left;
};

namespace {

QTableWidget* MakeHeaderGrid(const char* name, std::span<const HeaderRow> rows, QWidget* parent)
{
    QTableWidget* grid = MakeItemDescriptionGrid(name, static_cast<int>(rows.size()), parent);
    // The grid is made the delegate's parent because a Qt view does not take ownership of a
    // delegate set on it.
    grid->setItemDelegateForColumn(1, new HeaderDelegate(rows, grid));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        SetCellText(grid, row, 0, rows[row].item, false);
        SetCellText(grid, row, 1, {}, true);
    }
    return grid;
}

}  // namespace

// Both grids are filled before itemChanged is connected, so building the page tells no change.
TPxHeaderPage::TPxHeaderPage(TProjectSetupFrame& frame) : frame(frame)
{
    QWidget* panel = frame.PagePanel(SetupPage::PxHeader);
    auto* layout = new QVBoxLayout(panel);
    PxHeaderP1 = MakeHeaderGrid("PxHeaderP1", P1HeaderRows(), panel);
    PxHeaderSPS = MakeHeaderGrid("PxHeaderSPS", SPSHeaderRows(), panel);
    // The stretches are 3, 3 and 1; with one grid hidden, the other and the comment box share
    // spare height 3 to 1.
    layout->addWidget(PxHeaderP1, 3);
    layout->addWidget(PxHeaderSPS, 3);
    layout->addWidget(new QLabel("Comments:", panel));
    PxHeaderComments = new QPlainTextEdit(panel);
    PxHeaderComments->setObjectName("PxHeaderComments");
    layout->addWidget(PxHeaderComments, 1);
    // A grid cell tells its change once, when its editor commits it.
    for (QTableWidget* grid : {PxHeaderP1, PxHeaderSPS})
        QObject::connect(grid, &QTableWidget::itemChanged, grid,
                         [&frame] { frame.NotifyChanged(ProjectChangeKind::OutputOnly); });
    // The comment lines go into the project at every keystroke, but the change is
    // told once per visit of the box: each notice stores every page, redraws the
    // window and, on a read-only project, asks its modal question.
    QObject::connect(PxHeaderComments, &QPlainTextEdit::textChanged, PxHeaderComments, [this] {
        // Stored ahead of the notice, so that whatever the notice starts already finds the new
        // lines. Typing "abc" stores three times and tells once.
        StoreComments();
        if (commentsChangeTold)
            return;
        // Set before the call, so a text change arriving while the notice still runs does not tell
        // it again.
        commentsChangeTold = true;
        this->frame.NotifyChanged(ProjectChangeKind::OutputOnly);
    });
    commentsFocusWatcher = std::make_unique<FocusLeaveWatcher>(PxHeaderComments, [this] { commentsChangeTold = false; });
}

// Defined here because the unique_ptr needs the complete FocusLeaveWatcher, which the header only
// declares.
TPxHeaderPage::~TPxHeaderPage() = default;

void TPxHeaderPage::StoreComments()
{
    frame.GetProject().info.header_client_comment = CommentLines(PxHeaderComments->toPlainText().toStdString());
}

QTableWidget* TPxHeaderPage::ActiveGrid() const { return showsP1 ? PxHeaderP1 : PxHeaderSPS; }

// Follows the same flag as ActiveGrid, which keeps row n of the grid on row n of the table.
std::span<const HeaderRow> TPxHeaderPage::ActiveRows() const { return showsP1 ? P1HeaderRows() : SPSHeaderRows(); }

void TPxHeaderPage::Show() { ShowHeader(); }

void TPxHeaderPage::Store() { StoreHeader(); }

void TPxHeaderPage::ApplyRules()
{
    // The page's enum value serves as its tab index, so the enum and the tabs must keep the same
    // order.
    frame.PageControl->setTabText(static_cast<int>(SetupPage::PxHeader), frame.GetProject().HeaderPageCaption());
    // Has to precede the two setVisible calls, because it brings showsP1 up to date.
    ShowHeader();
    PxHeaderP1->setVisible(showsP1);
    PxHeaderSPS->setVisible(!showsP1);
}

void TPxHeaderPage::ShowHeader()
{
    const Domain::InfoParms& info = frame.GetProject().info;
    showsP1 = frame.GetProject().IsP1OutputFormat();
    QTableWidget* grid = ActiveGrid();
    const std::span<const HeaderRow> rows = ActiveRows();
    {
        // Without the blocker each cell written here would raise itemChanged and be reported as a
        // user's change.
        const QSignalBlocker blocker(grid);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const HeaderRow& header = rows[row];
            QString text;
            switch (header.kind) {
            case HeaderValueKind::Text:
                text = QString::fromStdString(info.*header.text);
                break;
            case HeaderValueKind::Integer:
                text = QString::number(info.*header.integer);
                break;
            case HeaderValueKind::Date:
                text = DateText(info.*header.date);
                break;
            }
            SetCellText(grid, row, 1, text, true);
        }
    }
    grid->viewport()->update();
    std::string comments;
    // Puts a break between lines but none after the last: "A" and "B" become "A\nB", and an empty
    // list clears the box.
    for (std::size_t index = 0; index < info.header_client_comment.size(); ++index)
        comments += (index == 0 ? "" : "\n") + info.header_client_comment[index];
    // Unblocked, setPlainText would run the textChanged handler, storing the comments again and
    // telling a change.
    const QSignalBlocker blocker(PxHeaderComments);
    PxHeaderComments->setPlainText(QString::fromStdString(comments));
}

void TPxHeaderPage::StoreHeader()
{
    Domain::InfoParms& info = frame.GetProject().info;
    // If the format went from P1 to SPS since the last ShowHeader, this is still the P1 grid,
    // where the edits are.
    const QTableWidget* grid = ActiveGrid();
    const std::span<const HeaderRow> rows = ActiveRows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const HeaderRow& header = rows[row];
        const QString text = CellText(grid, row, 1);
        switch (header.kind) {
        case HeaderValueKind::Text:
            // Not trimmed here, unlike the integer and date text; an emptied cell empties the
            // field.
            info.*header.text = text.toStdString();
            break;
        case HeaderValueKind::Integer:
            // Text that is not (yet) a number leaves the field.
            StoreSetupInteger(text.trimmed().toStdString(), info.*header.integer);
            break;
        case HeaderValueKind::Date:
            // An unreadable date leaves the stored one, without a message.
            if (const std::optional<App::TDateTime> date = ReadDate(text))
                info.*header.date = *date;
            break;
        }
    }
    StoreComments();
}

}  // namespace Gui
