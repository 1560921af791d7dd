/*
 * Embeds a log text control in a panel and wires find, replace, filter, file and print commands to
 * it, from a popup menu and, for some, from keys. The text work is passed on to the control, while
 * this code adds the choosers, the questions about unsaved edits and the status line. The file
 * commands share m_FileName: Save writes to it, the choosers start from it, and a successful Open
 * replaces it, while Save As leaves it alone. The document's modified flag decides whether Open
 * asks before it goes on.
 */
#include "gui/common/dialogs/qt/LogViewFrame.h"

#include "app/AppUtils.h"
#include "app/FileUtils.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/dialogs/qt/FindReplaceDialog.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace Gui {

TLogViewFrame::TLogViewFrame(QWidget* panel, const std::string& fileName, const std::string& title)
    : QWidget(panel), m_FileName(fileName), m_Title(title)
{
    FillPanel(panel, this);
    Log = new TLogTextEdit(this);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    Log->setFont(font);
    Log->setLineWrapMode(QTextEdit::NoWrap);
    WaitPanel = new QLabel("Please wait", this);
    WaitPanel->setAlignment(Qt::AlignCenter);
    WaitPanel->hide();
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The log and the wait label have the same stretch, and a hidden widget takes no room in a
    // layout, so showing one and hiding the other gives the visible one the whole area above the
    // status bar.
    layout->addWidget(Log, 1);
    layout->addWidget(WaitPanel, 1);
    layout->addWidget(StatusBar);

    // The control builds the first part of the menu and hands back the items whose visibility
    // depends on editing; the file and print items are then appended, so the order of these calls
    // is the order on screen.
    const TLogTextEdit::PopupItems items =
        Log->CreatePopupMenu(this, [this] { ShowFind(); }, [this] { ShowReplace(); }, [this] { Filter(); });
    PopupMenu = items.menu;
    ReplaceItem = items.replace;
    PasteItem = items.paste;
    OpenItem = PopupMenu->addAction("Open", this, [this] { Open(); });
    SaveItem = PopupMenu->addAction("Save", this, [this] { Save(); });
    SaveAsItem = PopupMenu->addAction("Save As", this, [this] { SaveAs(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction("Print", this, [this] { Print(); });

    FindDialog = new TFindReplaceDialog(this);
    Log->AttachFindDialog(*FindDialog);
    // AutoScroll is read on each call, so an owner can switch it at any time and the next inserted
    // lines follow it.
    Log->OnLinesInserted = [this] {
        if (AutoScroll)
            Log->MoveCaretToEnd();
        ShowStatus();
    };
    connect(Log, &QTextEdit::cursorPositionChanged, this, [this] { ShowStatus(); });
    // The filter sees the control's keys first, which lets eventFilter take the shortcuts before
    // the text control acts on them.
    Log->installEventFilter(this);
    SetRichText(false);
    // Has to stay after the menu is built, because SetEditable goes through the five item pointers
    // set above.
    SetEditable(false);
}

void TLogViewFrame::AddLine(const std::string& text) { Log->AddLine(QString::fromStdString(text)); }

void TLogViewFrame::UpdateLastLine(const std::string& text, int matchLength, int start)
{
    Log->UpdateLastLine(QString::fromStdString(text), matchLength, start);
    ShowStatus();
}

void TLogViewFrame::Clear()
{
    Log->ClearLines();
    ShowStatus();
}

void TLogViewFrame::SetRichText(bool on) { Log->SetRichMode(on); }

std::vector<std::string> TLogViewFrame::FileFilters() const
{
    std::vector<std::string> filters = {"Text files (*.txt)", "Log files (*.log)"};
    if (Log->IsRichMode())
        filters.push_back("Rich Text Files (*.rtf)");
    filters.push_back("All files (*)");
    return filters;
}

// An index into FileFilters: the rich text entry is pushed after two fixed ones and so sits at 2.
// Reordering that list means changing this number too.
int TLogViewFrame::DefaultFilter() const { return Log->IsRichMode() ? 2 : 0; }

void TLogViewFrame::SetEditable(bool on)
{
    Log->setReadOnly(!on);
    for (QAction* item : {ReplaceItem, PasteItem, OpenItem, SaveItem, SaveAsItem})
        item->setVisible(on);
}

void TLogViewFrame::SetWordWrap(bool on)
{
    Log->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Lines wrapped to the widget's width have nothing to scroll sideways.
    Log->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TLogViewFrame::ScrollToTop()
{
    Log->MoveCaretToStart();
    Log->verticalScrollBar()->setValue(0);
    ShowStatus();
}

void TLogViewFrame::ScrollToEnd()
{
    // The flush goes before the caret move, so the end is that of the document as the flush leaves
    // it.
    Log->Flush();
    Log->MoveCaretToEnd();
    ShowStatus();
}

void TLogViewFrame::ShowStatus() { StatusBar->showMessage(Log->StatusText()); }

void TLogViewFrame::ShowFind()
{
    Log->Flush();
    FindDialog->ShowFor(false);
}

void TLogViewFrame::ShowReplace()
{
    Log->Flush();
    FindDialog->ShowFor(true);
}

void TLogViewFrame::FindAgain()
{
    Log->FindAgain(*FindDialog);
    ShowStatus();
}

void TLogViewFrame::Filter() { Log->FilterCommand(WaitPanel); }

void TLogViewFrame::Open()
{
    // Checked before the question about edits, so nobody is asked to save for an open that will
    // not run.
    if (Log->IsFiltering())
        return;
    if (Log->document()->isModified()) {
        const int answer = ShowInformation("Save changes?", ButtonsYesNoCancel);
        if (answer == ResultCancel)
            return;
        // A cancelled Save As keeps the edits: the open does not go on over them.
        std::string error;
        // The order of the tests matters: No writes nothing, Yes tries the current file, and the
        // chooser appears when that write fails. ChooseAndSave is called directly because SaveAs
        // returns true for a cancelled chooser as well, which would let the open go on.
        if (answer == ResultYes && !Log->WriteFile(m_FileName, !Log->IsRichMode(), error) &&
            ChooseAndSave() != SaveAsOutcome::Saved)
            return;
    }
    FindDialog->close();
    FileChooserParms parms;
    parms.Title = "Open File";
    parms.Filters = FileFilters();
    parms.SelectedFilter = DefaultFilter();
    parms.Path = Utils::GetDirectoryName(m_FileName);
    const std::optional<std::string> chosen = ChooseOpenFile(parms);
    if (!chosen)
        return;
    std::string error;
    // On failure the function leaves before m_FileName and the modified flag are touched, so a
    // later Save still goes to the earlier file.
    if (!Log->ReadFile(*chosen, error)) {
        ShowError("Unable to open file:\n\n    " + *chosen + "\n\n" + error);
        return;
    }
    // The opened file is the one Save writes from now on.
    m_FileName = *chosen;
    // Freshly read text is no edit; with the flag left set, the next Open would ask to save it.
    Log->document()->setModified(false);
    ShowStatus();
}

bool TLogViewFrame::Save()
{
    std::string error;
    if (Log->WriteFile(m_FileName, !Log->IsRichMode(), error)) {
        Log->document()->setModified(false);
        return true;
    }
    return SaveAs();
}

bool TLogViewFrame::SaveAs() { return ChooseAndSave() != SaveAsOutcome::Failed; }

// Tells apart the three endings that SaveAs folds into a bool. A declined overwrite counts as
// cancelled, like a closed chooser, and neither writes nor clears the modified flag.
TLogViewFrame::SaveAsOutcome TLogViewFrame::ChooseAndSave()
{
    FileChooserParms parms;
    parms.Title = "Save File";
    parms.Filters = FileFilters();
    parms.SelectedFilter = DefaultFilter();
    parms.Path = m_FileName;
    parms.PresetFileName = true;
    const std::optional<std::string> chosen = ChooseSaveFile(parms);
    if (!chosen)
        return SaveAsOutcome::Cancelled;
    // The toolkit's chooser asks nothing: the pane asks before replacing a file.
    if (QFileInfo::exists(QString::fromStdString(*chosen)) &&
        ShowWarning(*chosen + "\n\nOverwrite existing file?", ButtonsYesNo) != ResultYes)
        return SaveAsOutcome::Cancelled;
    // The extension goes before the mode: "a.txt" is written plain even in rich mode, "a.rtf" as
    // rich text even in plain mode, and another name such as "a.log" follows the current mode.
    const bool plain = FilterEntryForFile({"txt"}, *chosen) == 0 ||
                       (FilterEntryForFile({"rtf"}, *chosen) != 0 && !Log->IsRichMode());
    std::string error;
    if (!Log->WriteFile(*chosen, plain, error)) {
        ShowError("Unable to save file:\n\n    " + *chosen + "\n\n" + error);
        return SaveAsOutcome::Failed;
    }
    Log->document()->setModified(false);
    return SaveAsOutcome::Saved;
}

std::string TLogViewFrame::PrintTitle() const
{
    const std::string title = Utils::GetApplicationTitle();
    return m_Title.empty() ? title : title + " - " + m_Title;
}

void TLogViewFrame::Print() { Log->Print(PrintTitle()); }

bool TLogViewFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is not consumed: after the dialog is closed and the filter cancelled, the event still
    // goes on to the control through the base call at the end.
    if (watched == Log && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FindDialog->close();
        Log->CancelFilter();
    } else if (watched == Log && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Compares the whole modifier set, so Ctrl+Shift+F is not taken as Ctrl+F. F3 below is
        // tested without it and works with any modifiers.
        const bool control = key->modifiers() == Qt::ControlModifier;
        if (key->key() == Qt::Key_F3) {
            FindAgain();
            return true;
        }
        if (control && key->key() == Qt::Key_F) {
            ShowFind();
            return true;
        }
        if (control && key->key() == Qt::Key_B) {
            Log->ToggleBold();
            return true;
        }
        if (control && key->key() == Qt::Key_I) {
            Log->ToggleItalic();
            return true;
        }
        if (control && key->key() == Qt::Key_U) {
            Log->ToggleUnderline();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
