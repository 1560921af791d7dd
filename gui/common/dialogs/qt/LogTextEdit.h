#pragma once
// The text control of the log viewer and the log pane, with the rules they share:
// lines added in one event-loop turn inserted in one step, progress lines replaced,
// filters that keep lines arriving meanwhile, find and Replace All, and reading and
// writing files (plain text in the file's own encoding and line ends, or RTF through
// the report core's bounded reader and its writer).

#include "gui/common/dialogs/LogText.h"
#include "gui/common/dialogs/TextFileContent.h"

#include <QStringList>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace App {
class RichTextDocument;
}

class QAction;
class QMenu;

namespace Gui {

class TFindReplaceDialog;

class TLogTextEdit : public QTextEdit {
public:
    explicit TLogTextEdit(QWidget* parent);
    ~TLogTextEdit() override;

    void AddLine(const QString& line);
    // A viewer or pane without a line appends.
    void UpdateLastLine(const QString& line, int matchLength, int start);
    void ClearLines();
    // Inserts the lines added in this turn now.
    void Flush();
    // The text shown, lines ended by "\n".
    std::string Text();
    // Replaces the text, keeping the modified flag (the program's writes are no edits).
    void SetText(const QString& text);

    bool IsRichMode() const { return !m_PlainText; }
    void SetRichMode(bool rich);
    void SetRichContent(const App::RichTextDocument& document);

    // An ".rtf" file through the RTF reader (rich mode), any other as text; false with
    // the reason, the text unchanged, when it cannot be read.
    bool ReadFile(const std::string& path, std::string& error);
    // As plain text when plain, else as RTF; through a QSaveFile, so a failed write
    // leaves the file as it was.
    bool WriteFile(const std::string& path, bool plain, std::string& error);

    // Narrows the text shown to the lines holding the phrase; the control is hidden
    // (waitPanel shown) meanwhile, events are processed every 50 ms and CancelFilter
    // (Esc) stops it with the lines found so far.
    void ApplyFilter(const std::u16string& phrase, bool caseSensitive, QWidget* waitPanel);
    // The whole text back, lines added while filtered included.
    void RemoveFilter();
    bool IsFiltered() const { return m_Filtered; }
    bool IsFiltering() const { return m_Filtering; }
    void CancelFilter() { m_CancelFilter = true; }

    // Selects the hit and takes the focus; a miss changes nothing.
    bool FindNext(const std::u16string& find, bool down, const FindOptions& options);
    // Replaces the selection when it is exactly the find text.
    void ReplaceSelection(const std::u16string& find, const std::u16string& replacement);
    ReplaceAllResult ReplaceAllText(const std::u16string& find, const std::u16string& replacement,
                                    const FindOptions& options);

    void MoveCaretToStart();
    void MoveCaretToEnd();
    // "Line: 3  Col: 7", counted from 1.
    QString StatusText() const;
    // Ctrl+B, Ctrl+I, Ctrl+U: the style is removed when the selection has it, else added.
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();

    // The find dialog's buttons act on this text: Find Next, Replace, Replace All (its
    // count in an information box).
    void AttachFindDialog(TFindReplaceDialog& dialog);
    // Finds the dialog's text again in its direction.
    bool FindAgain(const TFindReplaceDialog& dialog);
    // The popup command "Filter": asks for the phrase ("Filter", "Type filter phrase
    // (cancel to remove filter):", "Case sensitive"); Cancel removes the filter.
    void FilterCommand(QWidget* waitPanel);
    // On the shared printer, the printable area inset 10 % on each side; with no
    // printer installed "No printer is installed." and nothing printed.
    void Print(const std::string& jobName);

    struct PopupItems {
        QMenu* menu = nullptr;
        QAction* replace = nullptr;
        QAction* paste = nullptr;
    };
    // The popup menu shown on a right click unless a filter runs, with its first items:
    // "Find", "Replace", "Filter", -, "Select All", "Copy", "Paste", -. The owner adds the rest.
    PopupItems CreatePopupMenu(QWidget* owner, const std::function<void()>& find, const std::function<void()>& replace,
                               const std::function<void()>& filter);

    // Called after added lines were inserted (the pane scrolls to its end).
    std::function<void()> OnLinesInserted;

private:
    bool MatchesFilters(const QString& line) const;
    void InsertPending();
    void WatchDocument(QTextDocument* text);
    void ShowFilteredDocument(const QString& text);
    void UnfilteredChanged() { m_FullDocumentCurrent = false; }

    TextEncoding m_Encoding = TextEncoding::Utf8;
    std::string m_LineEnd = "\r\n";
    // The shown text as plain text, kept up to date by the control's own writes so
    // that filters and finds need not read a long log back from the document.
    const QString& PlainText();
    QString m_Plain;
    bool m_PlainValid = false;
    bool m_OwnEdit = false;
    bool m_PlainText = true;
    bool m_HasLines = false;
    QStringList m_Pending;
    bool m_FlushQueued = false;
    struct FilterPhrase {
        LinePhrase test;
    };
    std::vector<FilterPhrase> m_Filters;
    // The whole text from before the first filter, in memory only.
    QString m_Unfiltered;
    bool m_UnfilteredHasLines = false;
    // The document shown before the first filter, set aside while filters are on: when
    // the text did not change meanwhile, removing the filters shows it again at once,
    // and a long log is neither torn down by the filter nor built anew after it.
    std::unique_ptr<QTextDocument> m_FullDocument;
    bool m_FullDocumentCurrent = false;
    bool m_Filtered = false;
    bool m_Filtering = false;
    bool m_CancelFilter = false;
};

}  // namespace Gui
