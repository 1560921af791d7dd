#include "gui/main/BatchConsole.h"

#include "gui/main/TerminalOutput.h"

namespace Gui {

namespace {

constexpr const char* AbortQuestion = "ABORT PROCESS?";

}  // namespace

void BatchConsoleView::ProcessStopped()
{
    output.EndStatus();
    stopped = true;
}

void BatchConsoleView::ShowProgress(int step, int steps, const std::string& title)
{
    if (steps > 0)
        output.Progress(step, steps, title);
}

int BatchPrompter::ShowMessageBox(const std::string& text, int kind, int buttons)
{
    // The question Ctrl+C answered is not shown: the interrupt was the answer.
    if (interrupted && text == AbortQuestion)
        return ResultYes;
    // A question is the window's, asked of a person: the batch run takes the
    // declining answer (the box's first No or Cancel) without a word. Only
    // messages are told.
    if (buttons != ButtonsOk) {
        for (int answer : MessageButtonResults(buttons))
            if (answer == ResultNo || answer == ResultCancel)
                return answer;
        return ResultOk;
    }
    return DecliningPrompter::ShowMessageBox(text, kind, buttons);
}

}  // namespace Gui
