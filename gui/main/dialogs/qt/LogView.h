#pragma once
// The log and text viewer: a top-level window showing a text that the user may find
// in, replace in, filter, print, open and save. The main window keeps one for the
// program's life as its "Log" (AllowClose false: closing only hides it, and it keeps
// taking lines); other callers show one on a file and let it free itself on close.

#include "app/Logger.h"
#include "gui/main/dialogs/LogText.h"
#include "gui/main/dialogs/TextFileContent.h"

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

namespace App {
class RichTextDocument;
}

class QLabel;
class QMenu;
class QStatusBar;
class QTextEdit;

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
    bool IsFiltered() const { return m_Filtered; }
    // Shows the document formatted, the viewer in rich mode.
    void SetRichContent(const App::RichTextDocument& document);
    bool IsRichMode() const { return !m_PlainText; }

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

    QTextEdit* Memo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* WaitPanel = nullptr;
    QMenu* PopupMenu = nullptr;
    TFindReplaceDialog* FindDialog = nullptr;

    // "Text Files (*.txt)|*.txt|Log Files (*.log)|*.LOG|Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*"
    static const char* const FileFilter;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Flush();
    void SetText(const QString& text);
    void ShowStatus();
    // As plain text when plain, else as RTF; through a QSaveFile, so a failed write
    // leaves the file as it was.
    bool WriteFile(const std::string& path, bool plain);
    bool ReadFileInto(const std::string& path, std::string& error);
    bool FindNext(bool down);
    void ReplaceSelection();
    void ReplaceAllInText();
    bool MatchesFilters(const QString& line) const;

    std::string m_FileName;
    std::string m_Folder;
    bool m_AskToSave = false;
    TextEncoding m_Encoding = TextEncoding::Utf8;
    std::string m_LineEnd = "\r\n";
    bool m_PlainText = true;
    bool m_HasLines = false;
    // Lines added in this event-loop turn, inserted in one step.
    QStringList m_Pending;
    bool m_FlushQueued = false;
    // Filters applied in turn, and the whole text from before the first; lines added
    // while filtered join it too.
    struct FilterPhrase {
        std::u16string phrase;
        bool caseSensitive = false;
    };
    std::vector<FilterPhrase> m_Filters;
    QStringList m_Unfiltered;
    bool m_Filtered = false;
    bool m_Filtering = false;
    bool m_CancelFilter = false;
    std::vector<App::LogViewObserver*> m_Observers;
};

}  // namespace Gui
