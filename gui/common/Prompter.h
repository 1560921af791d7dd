#pragma once
// Every question the program asks a person goes through one installed prompter:
// the message box, the generic parameter dialog, the open, save and folder choosers
// and the wait cursor. The GUI installs one that shows Qt windows; tests install a
// fake; without one, messages go to standard error and every question is declined.
// Used from the GUI thread only.

#include "gui/common/DialogParms.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Gui {

// Message kinds; any other value shows the box without a title or icon.
constexpr int MessageInformation = 0;
constexpr int MessageWarning = 1;
constexpr int MessageError = 2;

// Button sets, in the platform's message-box codes; any other value (2 among them) is OK alone.
constexpr int ButtonsOk = 0;
constexpr int ButtonsOkCancel = 1;
constexpr int ButtonsYesNoCancel = 3;
constexpr int ButtonsYesNo = 4;
constexpr int ButtonsRetryCancel = 5;

// Results, the platform's modal results.
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
constexpr int ResultAbort = 3;
constexpr int ResultRetry = 4;
constexpr int ResultIgnore = 5;
constexpr int ResultYes = 6;
constexpr int ResultNo = 7;

// "Information", "Warning", "Error"; empty for any other kind.
std::string MessageTitle(int kind);
// The results of a button set's buttons, in their order: set 4 gives Yes and No.
std::vector<int> MessageButtonResults(int buttons);
// Results 2 to 7 pass through; anything else becomes OK.
int MapMessageResult(int result);

// An open, save or folder chooser. The start comes from the remembered path and the
// default folder as the dialog helpers resolve them (gui/common/DialogFolders.h).
struct FileChooserParms {
    std::string Title;
    // Name filters as "PDF files (*.pdf)"; none means every file.
    std::vector<std::string> Filters;
    // The filter shown first (index into Filters); -1 for the first.
    int SelectedFilter = -1;
    // Added to a saved name typed without extension ("pdf", no dot).
    std::string DefaultSuffix;
    std::string Path;
    std::string DefaultFolder;
    // The chooser starts on the path's file name too, not only on its folder.
    bool PresetFileName = false;
    // Open chooser only: several files may be chosen.
    bool MultiSelect = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Modal message box; the result of the pressed button, 2 for Escape or the close box.
    virtual int ShowMessageBox(const std::string& text, int kind, int buttons) = 0;
    // The generic parameter dialog; Ok false when cancelled.
    virtual DialogResult ShowDialog(DialogKind kind, const DialogParms& parms) = 0;
    // The chosen files; none when cancelled.
    virtual std::vector<std::string> ChooseOpenFiles(const FileChooserParms& parms) = 0;
    // The chosen file; empty when cancelled. Never asks about overwriting: callers
    // ask with their own text.
    virtual std::optional<std::string> ChooseSaveFile(const FileChooserParms& parms) = 0;
    // The chosen folder; empty when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& defaultFolder) = 0;
    // The hourglass from BeginWait to its EndWait; calls nest.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

// Without a GUI (the batch command, tools): a message goes to the stream as
// "<title>: <text>" and every question is answered as by a person who declines.
class DecliningPrompter : public Prompter {
public:
    explicit DecliningPrompter(std::ostream& out) : out(out) {}

    int ShowMessageBox(const std::string& text, int kind, int buttons) override;
    DialogResult ShowDialog(DialogKind, const DialogParms&) override { return {}; }
    std::vector<std::string> ChooseOpenFiles(const FileChooserParms&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileChooserParms&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void BeginWait() override {}
    void EndWait() override {}

private:
    std::ostream& out;
};

// Installs the process's prompter (null restores the declining one); the caller
// keeps it alive while installed.
void SetPrompter(Prompter* prompter);
Prompter& GetPrompter();

// Installs a prompter for the object's lifetime, then puts back the one before.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& prompter);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_Previous;
};

// The message box of the installed prompter, its result mapped by MapMessageResult.
int ShowMessageBox(const std::string& text, int kind, int buttons);
int ShowInformation(const std::string& text, int buttons = ButtonsOk);
int ShowWarning(const std::string& text, int buttons = ButtonsOk);
int ShowError(const std::string& text, int buttons = ButtonsOk);

// The choosers of the installed prompter.
std::optional<std::string> ChooseOpenFile(FileChooserParms parms);
std::vector<std::string> ChooseOpenFiles(FileChooserParms parms);
std::optional<std::string> ChooseSaveFile(const FileChooserParms& parms);
std::optional<std::string> ChooseFolder(const std::string& title, const std::string& defaultFolder);

// The hourglass for the object's lifetime, on every path out of the scope.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    Prompter& m_Prompter;
};

}  // namespace Gui
