#pragma once
// The batch command's terminal: log lines, and a status line (progress) that
// the next status or log line replaces when standard output is a terminal and
// that is written as a plain line otherwise. Safe to call from the worker thread.

#include "app/Logger.h"

#include <mutex>
#include <ostream>
#include <string>

namespace Gui {

class TerminalOutput {
public:
    TerminalOutput(std::ostream& out, bool isTerminal) : out(out), isTerminal(isTerminal) {}

    void Line(const std::string& text);
    void Status(const std::string& text);
    // Leaves no status line behind.
    void EndStatus();
    // "[######              ] 2/5 Computing preplot" on a terminal,
    // "Progress: 2/5 Computing preplot" otherwise.
    void Progress(int step, int steps, const std::string& title);
    bool IsTerminal() const { return isTerminal; }
    // A write failed: the reader went away (a closed pipe) or the output cannot take more.
    bool IsClosed();

private:
    void ClearStatus();

    std::ostream& out;
    bool isTerminal;
    bool statusShown = false;
    std::string lastProgress;  // a repeated report of the same step is shown once
    std::mutex lock;
};

// A Logger sink onto the terminal: progress lines of the processors become status lines.
class TerminalLogStream final : public LogStream {
public:
    explicit TerminalLogStream(TerminalOutput& output) : output(output) {}

    void WriteLine(const std::string& line) override { output.Line(line); }
    void Clear() override {}
    void ReplaceLastLine(const std::string& line, int, int, bool) override { output.Status(line); }

private:
    TerminalOutput& output;
};

}  // namespace Gui
