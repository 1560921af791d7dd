#pragma once
// The batch command's stand-ins for the main window: a view that shows the
// controller's progress on the terminal and a prompter that prints each
// message to standard error and answers each question No, without a word.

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

// Declines every question without printing it (No where the box has it,
// else Cancel) and prints each message to standard error, as "<title>: <text>".
class BatchPrompter final : public DecliningPrompter {
public:
    explicit BatchPrompter(std::ostream& err) : DecliningPrompter(err) {}

    // Ctrl+C asked to stop the run: its "ABORT PROCESS?" is answered Yes.
    void SetInterrupted() { interrupted = true; }

    int ShowMessageBox(const std::string& text, int kind, int buttons) override;

private:
    std::atomic<bool> interrupted{false};
};

}  // namespace Gui
