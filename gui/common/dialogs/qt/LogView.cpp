/*
 * Builds a window around one text control and joins that control to a find dialog, a popup menu, a
 * status bar and the file commands. Text arrives line by line from a log or whole from a file;
 * nearly all text work is passed on to Memo, while the window keeps the file name, the folder, the
 * observers and the rules for saving and closing. Memo's document carries the modified flag, which
 * loading and saving clear and closing reads. Build must run before anything else, as the other
 * methods use the widgets it creates without a check.
 */
#include "gui/common/dialogs/qt/LogView.h"

#include <QScrollBar>

#include "app/FileUtils.h"
#include "gui/common/Prompter.h"
#include "gui/common/dialogs/qt/FindReplaceDialog.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Gui {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Same order as the entries of FileFilter: SaveAs uses one index for both lists, so an entry added
// or moved in one must be changed in the other.
const std::vector<std::string> ChooserFilters = {"Text Files (*.txt)", "Log Files (*.log)",
                                                 "Rich Text Files (*.rtf)", "All Files (*)"};

// The list passed has one element, so a match can only be entry 0.
bool HasExtension(const std::string& path, const char* extension)
{
    return FilterEntryForFile({extension}, path) == 0;
}

}  // namespace

const char* const TLogView::FileFilter =
    "Text Files (*.txt)|*.txt|Log Files (*.log)|*.LOG|Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*";

TLogView::TLogView(QWidget* owner) : QWidget(owner, Qt::Window) { Build(); }

// The delegated constructor has run Build by now, so Memo exists.
TLogView::TLogView(QWidget* owner, const std::string& fileName, bool plainText) : TLogView(owner)
{
    SetFileName(fileName);
    Memo->SetRichMode(!plainText);
}

TLogView::TLogView(QWidget* owner, const std::string& fileName, bool load, bool askToSave, bool plainText)
    : TLogView(owner)
{
    SetFileName(fileName);
    LoadFile(load);
    m_AskToSave = askToSave;
    Memo->SetRichMode(!plainText);
}

// Observers are told but not deleted; each pointer must stay valid until it is removed or the
// viewer is gone. The child widgets still exist here, since QWidget's destructor deletes them
// afterwards.
TLogView::~TLogView()
{
    // Copied first: an observer may remove itself while told.
    const std::vector<App::LogViewObserver*> observers = m_Observers;
    for (App::LogViewObserver* observer : observers)
        observer->LogViewDestroyed();
}

void TLogView::Build()
{
    setWindowTitle("LogView");
    resize(760, 310);
    Memo = new TLogTextEdit(this);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setTabChangesFocus(false);
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    Memo->setFont(font);
    WaitPanel = new QLabel("Please wait", this);
    WaitPanel->setAlignment(Qt::AlignCenter);
    WaitPanel->setAutoFillBackground(true);
    WaitPanel->setStyleSheet("background: white");
    WaitPanel->hide();
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo, 1);
    // Shares the stretch of Memo, so whichever of the two is visible fills the space above the
    // status bar.
    layout->addWidget(WaitPanel, 1);
    layout->addWidget(StatusBar);

    PopupMenu = Memo->CreatePopupMenu(
                         this, [this] { ShowFind(); }, [this] { ShowReplace(); }, [this] { Filter(); })
                    .menu;
    PopupMenu->addAction("Print", this, [this] { Print(); });
    PopupMenu->addAction("Save As", this, [this] { SaveAs(); });
    PopupMenu->addAction("Open", this, [this] { Open(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction("Close", this, [this] { close(); });

    FindDialog = new TFindReplaceDialog(this);
    Memo->AttachFindDialog(*FindDialog);
    // A log follows what arrives, as a run writes it: the newest line in view,
    // wherever the view was scrolled to.
    Memo->OnLinesInserted = [this] { Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum()); };
    // Set after AttachFindDialog so that this handler is the one in force; it adds the wait cursor
    // and the status update.
    FindDialog->OnFind = [this] { FindAgain(); };

    connect(Memo, &QTextEdit::cursorPositionChanged, this, [this] { ShowStatus(); });
    // Both objects are watched because Memo is hidden while a filter runs, and Esc may then reach
    // the window instead.
    Memo->installEventFilter(this);
    installEventFilter(this);
    ShowStatus();
}

void TLogView::SetFileName(const std::string& fileName)
{
    m_FileName = fileName;
    m_Folder = Utils::GetDirectoryName(fileName);
}

// On failure the title and the modified flag stay as they were; failure is the text put before the
// path in the message.
void TLogView::ReadInto(const std::string& path, const std::string& failure)
{
    TWaitCursor wait;
    std::string error;
    if (!Memo->ReadFile(path, error)) {
        ShowError(failure + path);
        return;
    }
    setWindowTitle(ToQString(path));
    Memo->document()->setModified(false);
}

void TLogView::LoadFile(bool load)
{
    if (!load)
        return;
    if (!QFileInfo::exists(ToQString(m_FileName)))
        ShowError("Unable to find file: " + m_FileName);
    else
        ReadInto(m_FileName, "Unable to open file:\n\n");
    Memo->document()->setModified(false);
    // A window already visible keeps its scroll position; otherwise the first showEvent uses this
    // flag.
    m_OpenAtStart = !isVisible();
}

void TLogView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_OpenAtStart)
        return;
    // Cleared at once, so hiding and showing the window again keeps the place the user had
    // scrolled to.
    m_OpenAtStart = false;
    // Once laid out at its size: a report opened scrolled below its title block.
    QTimer::singleShot(0, this, [this] {
        // The caret goes first, as moving it can scroll the view; the bars are set last and decide
        // the position.
        Memo->MoveCaretToStart();
        Memo->verticalScrollBar()->setValue(0);
        Memo->horizontalScrollBar()->setValue(0);
    });
}

void TLogView::AddLine(const std::string& text) { Memo->AddLine(ToQString(text)); }

void TLogView::UpdateLastLine(const std::string& text, int matchLength, int start)
{
    Memo->UpdateLastLine(ToQString(text), matchLength, start);
}

void TLogView::ClearLog() { Memo->ClearLines(); }

// Duplicates are not filtered out: an observer added twice is told twice, and RemoveObserver takes
// out one entry per call.
void TLogView::AddObserver(App::LogViewObserver* observer) { m_Observers.push_back(observer); }

void TLogView::RemoveObserver(App::LogViewObserver* observer)
{
    const auto found = std::find(m_Observers.begin(), m_Observers.end(), observer);
    if (found != m_Observers.end())
        m_Observers.erase(found);
}

void TLogView::SetPosition(int top, int left) { move(left, top); }

void TLogView::SetReadOnly(bool readOnly) { Memo->setReadOnly(readOnly); }

void TLogView::MoveCaretToStart() { Memo->MoveCaretToStart(); }

std::string TLogView::Text() { return Memo->Text(); }

void TLogView::ShowStatus() { StatusBar->showMessage(Memo->StatusText()); }

void TLogView::ShowFind()
{
    // Lines still waiting to be inserted are put into the text first, so the search can find them.
    Memo->Flush();
    FindDialog->ShowFor(false);
}

void TLogView::ShowReplace()
{
    Memo->Flush();
    FindDialog->ShowFor(true);
}

void TLogView::FindAgain()
{
    TWaitCursor wait;
    Memo->FindAgain(*FindDialog);
    ShowStatus();
}

void TLogView::Filter() { Memo->FilterCommand(WaitPanel); }

// True means that the text was written, here or by SaveAs; closeEvent relies on this before it
// lets the window go.
bool TLogView::Save()
{
    std::string error;
    if (Memo->WriteFile(m_FileName, !Memo->IsRichMode(), error)) {
        Memo->document()->setModified(false);
        return true;
    }
    return SaveAs();
}

bool TLogView::SaveAs()
{
    if (FindDialog->IsReplacing())
        FindDialog->close();
    const std::vector<std::string> extensions = ExtensionsFromFilter(FileFilter);
    const int entry = FilterEntryForFile(extensions, m_FileName);
    FileChooserParms parms;
    parms.Title = "Save File";
    parms.Filters = ChooserFilters;
    parms.SelectedFilter = entry;
    if (entry >= 0)
        parms.DefaultSuffix = extensions[static_cast<std::size_t>(entry)];
    parms.Path = m_FileName;
    parms.DefaultFolder = m_Folder;
    parms.PresetFileName = true;
    const std::optional<std::string> chosen = ChooseSaveFile(parms);
    // A cancelled chooser counts as not saved, which also keeps a closing window open.
    if (!chosen)
        return false;
    // A name typed without extension takes the entry's; one with an extension keeps it.
    const bool typedExtension = !Utils::GetExtension(*chosen).empty() && chosen->back() != '*';
    // With "notes.rtf" as the current file, entry is 2: typing "copy" passes extensions[2], typing
    // "copy.log" passes an empty extension. A name ending in "*" counts as typed without one. An
    // entry below 0 means no match and must not be used as an index.
    const std::string name =
        SavedFileName(*chosen, typedExtension || entry < 0 ? std::string() : extensions[static_cast<std::size_t>(entry)]);
    SetFileName(name);
    if (QFileInfo::exists(ToQString(name)) &&
        ShowWarning(name + "\n\nOverwrite existing file?", ButtonsYesNo) != ResultYes)
        return false;
    // A txt name is written plain and an rtf name as RTF, whatever the mode; other names follow
    // the mode. "run.log" in rich mode gives false || (true && false), so it is written as RTF.
    const bool plain = HasExtension(name, "txt") || (!HasExtension(name, "rtf") && !Memo->IsRichMode());
    std::string error;
    if (!Memo->WriteFile(name, plain, error)) {
        ShowError("Unable to save file:\n\n    " + name + "\n\n" + error);
        return false;
    }
    Memo->document()->setModified(false);
    setWindowTitle(ToQString(m_FileName));
    return true;
}

void TLogView::Open()
{
    // A running filter processes events, so this command can arrive in the middle of one; reading
    // a file then would replace the text being filtered.
    if (Memo->IsFiltering())
        return;
    if (FindDialog->IsReplacing())
        FindDialog->close();
    FileChooserParms parms;
    parms.Title = "Open File";
    parms.Filters = ChooserFilters;
    parms.Path = m_Folder;
    const std::optional<std::string> chosen = ChooseOpenFile(parms);
    if (!chosen)
        return;
    TWaitCursor wait;
    std::string error;
    if (!Memo->ReadFile(*chosen, error)) {
        ShowError("Unable to open file:\n\n" + *chosen);
        return;
    }
    // The opened file is the one Save writes from now on.
    SetFileName(*chosen);
    setWindowTitle(ToQString(*chosen));
    Memo->document()->setModified(false);
}

void TLogView::Print()
{
    if (FindDialog->IsReplacing())
        FindDialog->close();
    Memo->Print(m_FileName);
}

// Ends in one of three ways: refused, hidden with the text kept, or closed for good. When hidden,
// no save question is asked and observers hear LogViewClosed each time; when closed for good,
// LogViewDestroyed follows from the destructor.
void TLogView::closeEvent(QCloseEvent* event)
{
    if (Memo->IsFiltering()) {
        // Closing waits until the running filter ends.
        event->ignore();
        return;
    }
    Memo->Flush();
    // A copy, since an observer may remove itself during the call and so change m_Observers.
    const std::vector<App::LogViewObserver*> observers = m_Observers;
    if (!AllowClose) {
        event->ignore();
        hide();
        for (App::LogViewObserver* observer : observers)
            observer->LogViewClosed();
        return;
    }
    if (m_AskToSave && Memo->document()->isModified()) {
        raise();
        const int answer = ShowWarning("Save changes?", ButtonsYesNoCancel);
        // Cancel, or Yes with a save that failed or was cancelled, keeps the window and its text;
        // No goes on and drops the changes.
        if (answer == ResultCancel || (answer == ResultYes && !Save())) {
            event->ignore();
            return;
        }
    }
    for (App::LogViewObserver* observer : observers)
        observer->LogViewClosed();
    FindDialog->close();
    event->accept();
    // Deferred because this handler is still running on the object. The viewer must therefore be
    // created with new and not be deleted by its owner as well.
    deleteLater();
}

// One Esc stroke does two things: the press in Memo closes the find dialog, the release cancels a
// filter. Neither is consumed here, whereas F3 and Ctrl+F return true and do not reach Memo. The
// modifiers must equal Ctrl exactly, so Ctrl+Shift+F passes through.
bool TLogView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Memo->CancelFilter();
    } else if (event->type() == QEvent::KeyPress && watched == Memo) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            FindDialog->close();
        } else if (key->key() == Qt::Key_F3) {
            FindAgain();
            return true;
        } else if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            ShowFind();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
