#pragma once
// The batch command's stand-ins for the main window: a view that shows the
// controller's progress on the terminal and a prompter that prints each box's
// text to standard error and answers No.

#include "gui/common/Prompter.h"
#include "gui/main/controller/MainFormView.h"

#include <atomic>
#include <ostream>
#include <string>

namespace Gui {

class TerminalOutput;

class BatchConsoleView final : public MainFormView {
public:
    explicit BatchConsoleView(TerminalOutput& output) : output(output) {}

    void Refresh() override {}
    void ProcessStarted() override { stopped = false; }
    void ProcessStopped() override;
    // Nothing is chosen without a person.
    bool AskSaveFileName(std::string&) override { return false; }
    void UserModeChanged(const App::Settings&) override {}
    bool HasUnsavedGeodeticChanges() override { return false; }
    void RedrawPlotter(const std::string&) override {}
    // The progress line of the terminal.
    void ShowProgress(int step, int steps, const std::string& title) override;

    bool HasStopped() const { return stopped; }

private:
    TerminalOutput& output;
    bool stopped = false;
};

class BatchPrompter final : public Prompter {
public:
    explicit BatchPrompter(std::ostream& err) : err(err) {}

    // Ctrl+C asked to stop the run: its "ABORT PROCESS?" is answered Yes.
    void SetInterrupted() { interrupted = true; }

    int ShowMessageBox(const std::string& text, int kind, int buttons) override;
    DialogResult ShowDialog(DialogKind, const DialogParms&) override { return {}; }
    std::vector<std::string> ChooseOpenFiles(const FileChooserParms&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileChooserParms&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void BeginWait() override {}
    void EndWait() override {}

private:
    std::ostream& err;
    std::atomic<bool> interrupted{false};
};

}  // namespace Gui
