#pragma once
// The log and text viewer: a top-level window showing a text that the user may find
// in, replace in, filter, print, open and save. The main window keeps one for the
// program's life as its "Log" (AllowClose false: closing only hides it, and it keeps
// taking lines); other callers show one on a file and let it free itself on close.

#include "app/Logger.h"
#include "gui/common/dialogs/qt/LogTextEdit.h"

#include <QWidget>

#include <string>
#include <vector>

namespace App {
class RichTextDocument;
}

class QLabel;
class QMenu;
class QStatusBar;

namespace Gui {

class TFindReplaceDialog;

class TLogView : public QWidget, public App::LogView {
public:
    // An empty viewer.
    explicit TLogView(QWidget* owner = nullptr);
    // Remembers the file without loading it.
    TLogView(QWidget* owner, const std::string& fileName, bool plainText);
    // Remembers the file, loads it when asked, then sets AskToSave.
    TLogView(QWidget* owner, const std::string& fileName, bool load, bool askToSave, bool plainText);
    // Tells every observer that the viewer is gone.
    ~TLogView() override;

    void SetFileName(const std::string& fileName);
    const std::string& GetFileName() const { return m_FileName; }
    const std::string& GetFolder() const { return m_Folder; }
    // With load: the file's lines replace the text ("Unable to find file: " when it
    // is missing); the text is then unmodified.
    void LoadFile(bool load);

    void AddLine(const std::string& text) override;
    void UpdateLastLine(const std::string& text, int matchLength, int start) override;
    void ClearLog() override;
    void AddObserver(App::LogViewObserver* observer) override;
    void RemoveObserver(App::LogViewObserver* observer) override;

    void SetPosition(int top, int left);
    void SetReadOnly(bool readOnly);
    void MoveCaretToStart();
    void SetAskToSave(bool askToSave) { m_AskToSave = askToSave; }
    // The text shown, lines ended by "\n" (lines added in this event-loop turn included).
    std::string Text();
    bool IsFiltered() const { return Memo->IsFiltered(); }
    // Shows the document formatted, the viewer in rich mode.
    void SetRichContent(const App::RichTextDocument& document) { Memo->SetRichContent(document); }
    bool IsRichMode() const { return Memo->IsRichMode(); }

    // The commands of the popup menu.
    void ShowFind();
    void ShowReplace();
    void Filter();
    // Writes FileName; on failure offers Save As and gives its result.
    bool Save();
    bool SaveAs();
    void Open();
    void Print();
    // Finds the dialog's text again in its direction (F3).
    void FindAgain();

    // False: closing hides the window and tells the observers; it keeps its text.
    bool AllowClose = true;

    TLogTextEdit* Memo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* WaitPanel = nullptr;
    QMenu* PopupMenu = nullptr;
    TFindReplaceDialog* FindDialog = nullptr;

    // "Text Files (*.txt)|*.txt|Log Files (*.log)|*.LOG|Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*"
    static const char* const FileFilter;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ShowStatus();
    void ReadInto(const std::string& path, const std::string& failure);

    std::string m_FileName;
    std::string m_Folder;
    bool m_AskToSave = false;
    // A file read before the window first shows opens on its first line.
    bool m_OpenAtStart = false;
    std::vector<App::LogViewObserver*> m_Observers;
};

}  // namespace Gui
