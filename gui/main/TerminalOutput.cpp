/*
 * Writes log lines and a replaceable status line to one stream under one mutex, so that threads do
 * not mix their text. statusShown records that an unfinished status line must be erased first; it
 * becomes true only on a terminal, so other outputs get no escape codes.
 */
#include "gui/main/TerminalOutput.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr int BarWidth = 20;
// Back to the start of the line and erase it.
constexpr const char* EraseLine = "\r\033[K";

}  // namespace

// The caller holds the lock.
void TerminalOutput::ClearStatus()
{
    if (statusShown)
        out << EraseLine;
    statusShown = false;
}

void TerminalOutput::Line(const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock);
    ClearStatus();
    out << text << '\n';
    out.flush();
}

void TerminalOutput::Status(const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!isTerminal) {
        out << text << '\n';
    } else {
        out << EraseLine << text;
        statusShown = true;
    }
    out.flush();
}

bool TerminalOutput::IsClosed()
{
    std::lock_guard<std::mutex> guard(lock);
    return !out.good();
}

void TerminalOutput::EndStatus()
{
    std::lock_guard<std::mutex> guard(lock);
    ClearStatus();
    out.flush();
}

void TerminalOutput::Progress(int step, int steps, const std::string& title)
{
    const std::string counter = std::to_string(step) + "/" + std::to_string(steps) + " " + title;
    {
        // The lock ends with this block because Status takes the same non-recursive mutex and
        // would otherwise deadlock.
        std::lock_guard<std::mutex> guard(lock);
        if (counter == lastProgress)
            return;
        lastProgress = counter;
    }
    if (!isTerminal) {
        Status("Progress: " + counter);
        return;
    }
    // Step 3 of 4 fills 3 * 20 / 4 = 15 cells. The clamp keeps both string lengths from going
    // negative when step is out of range.
    const int filled = steps > 0 ? std::clamp(step * BarWidth / steps, 0, BarWidth) : 0;
    Status("[" + std::string(filled, '#') + std::string(BarWidth - filled, ' ') + "] " + counter);
}

}  // namespace Gui
