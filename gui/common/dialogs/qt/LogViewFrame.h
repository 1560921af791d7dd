#pragma once
// The log pane: the log viewer's text control embedded in a panel of a dialog (the
// online services' upload progress, the update form's messages), with find, replace,
// filter, open, save and print on its popup menu. Whoever owns a logger writing into
// the pane deletes it before the pane.

#include "app/Logger.h"
#include "gui/common/dialogs/qt/LogTextEdit.h"

#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace Gui {

class TFindReplaceDialog;

class TLogViewFrame : public QWidget, public App::LogViewFrame {
public:
    // Fills the panel; plain text, read only, the status bar hidden.
    TLogViewFrame(QWidget* panel, const std::string& fileName, const std::string& title);

    void AddLine(const std::string& text) override;
    void UpdateLastLine(const std::string& text, int matchLength, int start) override;
    void Clear() override;

    // Rich-text mode on or off; the file filters follow ("Rich Text Files" in rich mode only).
    void SetRichText(bool on);
    // Read only when off; "Replace", "Paste", "Open", "Save" and "Save As" only when on.
    void SetEditable(bool on);
    void SetWordWrap(bool on);
    void ScrollToTop();
    void ScrollToEnd();
    std::string Text() { return Log->Text(); }
    const std::string& GetFileName() const { return m_FileName; }

    // The popup commands.
    void ShowFind();
    void ShowReplace();
    void Filter();
    // "Save changes?" first when the text was edited; a Save that does not happen
    // (a failed write, a cancelled Save As) abandons the open.
    void Open();
    bool Save();
    // A cancelled Save As counts as done.
    bool SaveAs();
    void Print();
    void FindAgain();
    // The application title, then " - " and the title when there is one.
    std::string PrintTitle() const;
    // The choosers' filters of the current mode, and the one shown first.
    std::vector<std::string> FileFilters() const;
    int DefaultFilter() const;

    // Every added line scrolls the pane to its end.
    bool AutoScroll = true;

    TLogTextEdit* Log = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* WaitPanel = nullptr;
    QMenu* PopupMenu = nullptr;
    TFindReplaceDialog* FindDialog = nullptr;
    QAction* ReplaceItem = nullptr;
    QAction* PasteItem = nullptr;
    QAction* OpenItem = nullptr;
    QAction* SaveItem = nullptr;
    QAction* SaveAsItem = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveAsOutcome { Saved, Cancelled, Failed };
    SaveAsOutcome ChooseAndSave();
    void ShowStatus();

    std::string m_FileName;
    std::string m_Title;
};

}  // namespace Gui
