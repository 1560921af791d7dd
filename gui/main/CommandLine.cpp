/*
 * Turns the program's arguments into a CommandLineOptions record, supplies the help text and turns
 * an escaping exception into an exit code. ParseCommandLine walks the arguments once from left to
 * right; the check that concerns two options together waits until the walk is over. The functions
 * share no state, and RunGuarded wraps whatever body the caller passes.
 */
#include "gui/main/CommandLine.h"

#include <charconv>
#include <exception>

namespace Gui {

namespace {

// from_chars accepts no leading blank or plus sign and ignores the locale. The whole text must be
// used up: "12" gives 12, "12a" stops at the letter, "0" and "-3" fail the range test, and a
// number too large for an int sets the error. A rejected text may still have changed version, as
// "12a" stores 12.
bool ParseVersion(const std::string& text, int& version)
{
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, version);
    return error == std::errc() && next == end && version > 0;
}

}  // namespace

// After a false result the options hold what was read before the bad argument, so they are
// complete only when the result is true. errorText is written on failure only.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options, std::string& errorText)
{
    options = CommandLineOptions();
    bool versionGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--run") {
            if (options.run) {
                errorText = "--run is given twice";
                return false;
            }
            // rfind from position 0 tests only the start of the text. "--run --version 3" is thus
            // reported as lacking a project file instead of taking "--version" as the path.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1].rfind("--", 0) == 0) {
                errorText = "--run needs a project file";
                return false;
            }
            options.run = true;
            options.projectPath = arguments[++i];
        } else if (argument == "--version") {
            if (i + 1 >= arguments.size() || !ParseVersion(arguments[i + 1], options.version)) {
                errorText = "--version needs a version number from 1";
                return false;
            }
            versionGiven = true;
            ++i;
        } else if (argument.rfind("-", 0) == 0) {
            errorText = "unknown option " + argument;
            return false;
        } else if (!options.windowProject.empty() || options.run) {
            // The window takes one project, so "a.kvprj b.kvprj" stops at the second name. After
            // --run no further name is accepted, as the project is already given.
            errorText = "unexpected argument " + argument;
            return false;
        } else {
            options.windowProject = argument;
        }
    }
    // Help wins over the pairing check below but not over errors found in the loop: "--help
    // --version 3" is accepted, "--help --other" is not.
    if (options.help)
        return true;
    // Checked after the loop because --version may stand before --run.
    if (versionGiven && !options.run) {
        errorText = "--version is used with --run";
        return false;
    }
    return true;
}

std::string GetUsageText()
{
    // The exit statuses described here are the values of ExitCode, so a change to one needs the
    // same change in the other.
    return "Usage: korvatel [PROJECT.kvprj]\n"
           "       korvatel --run PROJECT.kvprj [--version N]\n"
           "       korvatel --help\n"
           "\n"
           "Without --run the main window opens, with the project when one is named\n"
           "(else the project open when the program last closed).\n"
           "\n"
           "With --run the program computes the preplot of a project without a window\n"
           "(no display needed):\n"
           "  1. opens the project file (its current version, or version N),\n"
           "  2. brings the CRSs and transformations the project names into its\n"
           "     geodetic file (PROJECT.gpf) from the reference EPSG database when they\n"
           "     are missing, and checks the project set-up; a project that fails\n"
           "     either is not run and nothing of it on disk changes,\n"
           "  3. runs the preplot on a worker thread, showing its progress (a bar on a\n"
           "     terminal, plain lines otherwise),\n"
           "  4. in this order: loads and checks the input files (a missing or unreadable\n"
           "     one stops the run, naming the file and record), computes the preplot,\n"
           "     stores the lines and polygons of the version in the project's preplot\n"
           "     database (PROJECT.db), writes every selected output file that this\n"
           "     build can write into a hidden folder of the run, runs the secondary CRS\n"
           "     pass when the project has one (the preplot computed again from the\n"
           "     inputs converted into that CRS, with its own files), and only then moves\n"
           "     the files into the version's output folder; a run that fails, is\n"
           "     aborted or killed leaves the .db, the .gpf, the project file and the\n"
           "     version folder as they were (the next run or opening completes or\n"
           "     undoes a killed one),\n"
           "  5. prints the run's log, then its errors and warnings.\n"
           "\n"
           "Ctrl+C, SIGTERM and SIGHUP abort the run (exit status 3); once the run has\n"
           "begun to change the project, further signals wait for it to put the project\n"
           "back.\n"
           "\n"
           "Exit status: 0 the run finished without errors; 1 the project check or the\n"
           "run failed, or it computed no shot point or stored no line (the messages say\n"
           "why); 2 bad arguments; 3 the run was aborted; 4 the run failed or was aborted\n"
           "and could not be undone: the project was left changed, and its next opening\n"
           "or run puts it back first (refused until it can); 5 the run's files are in\n"
           "place, but it left what the log names: a hidden folder of its own that could\n"
           "not be removed (its next run or opening removes it), or a file under a name\n"
           "a killed run placed that is not that run's file any more (kept as it is).\n";
}

// The body's own exit code passes through unchanged. An empty function throws
// std::bad_function_call, which is caught like the rest. Only exceptions on the calling thread
// arrive here; one that leaves another thread's function still ends the program.
int RunGuarded(const std::function<int()>& body, std::ostream& err)
{
    std::string what;
    try {
        return body();
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    err << "korvatel: internal error: " << what << '\n';
    err.flush();
    return ExitCode::RunFailed;
}

}  // namespace Gui
