#pragma once
// The program's command line: "--help"; "--run PROJECT.kvprj [--version N]"
// to compute a project's preplot without a window; else the main window, with
// the project named by the one positional argument.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Gui {

struct CommandLineOptions {
    bool help = false;
    bool run = false;
    std::string projectPath;    // of --run
    std::string windowProject;  // the main window's project; may be empty
    int version = 0;  // 0: the project file's current version
};

// Exit codes of the batch command.
namespace ExitCode {
// LeftBehind: the run's files are in place, but it left what the log names (a
// hidden folder of its own that could not be removed, which its next run or
// opening removes; a file under a name a killed run placed that is not that
// run's file any more, kept as it is).
enum : int { Success = 0, RunFailed = 1, BadArguments = 2, Aborted = 3, LeftChanged = 4, LeftBehind = 5 };
}

// The arguments after the program name. False with a message for arguments
// the program does not understand.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options, std::string& errorText);

// What "--help" prints.
std::string GetUsageText();

// The program's last guard: the body's exit code, or, when an exception still
// escapes the body, "korvatel: internal error: <what>" on err and RunFailed
// (never an abort with a core dump).
int RunGuarded(const std::function<int()>& body, std::ostream& err);

}  // namespace Gui
