/*
 * Checks how command arguments become options, error messages, help text and exit codes. Three
 * tests pass argument lists to Gui::ParseCommandLine in process, with fresh options for each case,
 * and compare the fields or the message it leaves; two search the text of Gui::GetUsageText.
 * Another starts the built program through a shell, so that exit status, both output streams and
 * the settings folder are seen from outside. The last hands throwing functions to Gui::RunGuarded
 * and reads what it wrote to the stream. The tests share no state and can run in any order.
 */
#include "gui/main/CommandLine.h"

#include "app/tests/TestSupport.h"
#include "gui/main/tests/ChildRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Gui::CommandLineOptions;

TEST(CommandLineTest, ReadsTheRunAndItsVersion)
{
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        std::string project;
        int version;
    };
    // Version 0 stands for no --version given; it cannot be confused with a number from the user,
    // because "--version 0" is rejected. The last case has the options in the other order.
    const std::vector<Case> cases = {
        {{"--help"}, true, "", 0},
        {{"-h"}, true, "", 0},
        {{"--run", "a.kvprj"}, false, "a.kvprj", 0},
        {{"--run", "a b.kvprj", "--version", "3"}, false, "a b.kvprj", 3},
        {{"--version", "2", "--run", "a.kvprj"}, false, "a.kvprj", 2},
    };
    for (const Case& c : cases) {
        CommandLineOptions options;
        std::string errorText;
        ASSERT_TRUE(Gui::ParseCommandLine(c.arguments, options, errorText)) << errorText;
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.projectPath, c.project);
        EXPECT_EQ(options.version, c.version);
    }
}

TEST(CommandLineTest, RejectsArgumentsItDoesNotUnderstand)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // An option is not taken as the value of the one before it, so "--run --version 2" lacks its
    // project file. "2x" must fail as a whole, not be read as 2.
    const std::vector<Case> cases = {
        {{"--run"}, "--run needs a project file"},
        {{"--run", "--version", "2"}, "--run needs a project file"},
        {{"--run", "a.kvprj", "--version"}, "--version needs a version number from 1"},
        {{"--run", "a.kvprj", "--version", "0"}, "--version needs a version number from 1"},
        {{"--run", "a.kvprj", "--version", "2x"}, "--version needs a version number from 1"},
        {{"--version", "2"}, "--version is used with --run"},
        {{"--run", "a.kvprj", "--run", "b.kvprj"}, "--run is given twice"},
        {{"--fast"}, "unknown option --fast"},
        {{"a.kvprj", "b.kvprj"}, "unexpected argument b.kvprj"},
        {{"--run", "a.kvprj", "b.kvprj"}, "unexpected argument b.kvprj"},
    };
    for (const Case& c : cases) {
        CommandLineOptions options;
        std::string errorText;
        EXPECT_FALSE(Gui::ParseCommandLine(c.arguments, options, errorText));
        // The whole text is compared, and the program's own test below expects some of the same
        // messages, so a new wording has to be changed in both.
        EXPECT_EQ(errorText, c.message);
    }
}

TEST(CommandLineTest, WithoutRunTheWindowOpensWithTheOnePositionalProject)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"a.kvprj"}, "a.kvprj"},
        {{"/p/North North.kvprj"}, "/p/North North.kvprj"},
    };
    for (const auto& [arguments, project] : cases) {
        CommandLineOptions options;
        std::string errorText;
        ASSERT_TRUE(Gui::ParseCommandLine(arguments, options, errorText)) << errorText;
        EXPECT_FALSE(options.run);
        EXPECT_FALSE(options.help);
        // The two paths stay apart: a positional project goes to windowProject, and projectPath is
        // filled only by --run.
        EXPECT_EQ(options.windowProject, project);
        EXPECT_EQ(options.projectPath, "");
    }
}

TEST(CommandLineTest, HelpNamesTheRunAndTheExitStatus)
{
    const std::string usage = Gui::GetUsageText();
    EXPECT_NE(usage.find("korvatel --run PROJECT.kvprj [--version N]"), std::string::npos);
    EXPECT_NE(usage.find("korvatel [PROJECT.kvprj]"), std::string::npos);
    EXPECT_NE(usage.find("Exit status"), std::string::npos);
    // What --run does is said once.
    const std::string what = "the preplot of a project without a window";
    const size_t first = usage.find(what);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(usage.find(what, first + 1), std::string::npos) << usage;
}

// The help tells the run's steps in the order the run takes them, and every
// signal that aborts it.
TEST(CommandLineTest, HelpTellsTheRunsOrderAndItsSignals)
{
    const std::string usage = Gui::GetUsageText();
    std::size_t at = 0;
    for (const char* step : {"loads and checks the input files", "computes the preplot", "stores the lines and polygons",
                             "writes every selected output file", "runs the secondary CRS", "only then moves"}) {
        // The search goes on from the step found before, so a step told too early in the text is
        // not found again and fails here.
        const std::size_t found = usage.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << usage;
        at = found;
    }
    EXPECT_NE(usage.find("Ctrl+C, SIGTERM and SIGHUP abort the run"), std::string::npos);
    // Every line fits a terminal of 80 columns.
    std::size_t start = 0;
    // The length leaves out the newline, so a line of exactly 80 passes. A last line without a
    // newline is measured to the end of the text, and start then moves past the end to stop the
    // loop.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        EXPECT_LE((end == std::string::npos ? usage.size() : end) - start, 80u) << usage.substr(start, end - start);
        start = end == std::string::npos ? usage.size() : end + 1;
    }
}

// The program itself, given arguments it does not understand: exit status 2, the
// reason and where to read on, on standard error, nothing on standard output, and
// neither a window nor a run.
TEST(CommandLineTest, ProgramExitsWithStatusTwoOnArgumentsItDoesNotUnderstand)
{
    const TestSupport::TempFolder folder("korvatel-arguments");
    const std::string out = folder.File("out.txt");
    const std::string err = folder.File("err.txt");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--fast", "unknown option --fast"},
        {"--run", "--run needs a project file"},
        {"--run a.kvprj --version 0", "--version needs a version number from 1"},
        {"--version 2", "--version is used with --run"},
        {"a.kvprj b.kvprj", "unexpected argument b.kvprj"},
    };
    for (const auto& [arguments, reason] : cases) {
        SCOPED_TRACE(arguments);
        // The arguments stand unquoted so that the shell splits them into words. Both streams go
        // to files, which leaves the exit status printed by echo as the only output of the
        // command.
        const std::string command = "cd '" + folder.Path().string() + "' && XDG_CONFIG_HOME='" + folder.File("config") +
                                    "' '" + RunTestSupport::Program() + "' " + arguments + " >'" + out + "' 2>'" +
                                    err + "'; echo $?";
        EXPECT_EQ(TestSupport::CommandOutput(command), std::to_string(Gui::ExitCode::BadArguments) + "\n");
        EXPECT_EQ(TestSupport::ReadFile(err), "korvatel: " + reason + "\nTry 'korvatel --help'.\n");
        EXPECT_EQ(TestSupport::ReadFile(out), "");
        // The settings folder was named to the program but not created by the test, so its
        // existence would show that the program got as far as making it.
        EXPECT_FALSE(std::filesystem::exists(folder.File("config")));
    }
}

TEST(CommandLineTest, LastGuardTurnsAnEscapedFailureIntoExitOne)
{
    std::ostringstream err;
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void.
    const int code = Gui::RunGuarded([]() -> int { throw std::runtime_error("injected failure"); }, err);
    EXPECT_EQ(code, Gui::ExitCode::RunFailed);
    EXPECT_EQ(err.str(), "korvatel: internal error: injected failure\n");

    err.str("");
    // An int is no std::exception and has no text of its own, hence the fixed words in the
    // message.
    EXPECT_EQ(Gui::RunGuarded([]() -> int { throw 42; }, err), Gui::ExitCode::RunFailed);
    EXPECT_EQ(err.str(), "korvatel: internal error: unknown exception\n");

    err.str("");
    // A function that returns normally has its code passed on unchanged, and nothing is written.
    EXPECT_EQ(Gui::RunGuarded([] { return Gui::ExitCode::Aborted; }, err), Gui::ExitCode::Aborted);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
