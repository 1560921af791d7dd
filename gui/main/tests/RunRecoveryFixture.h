#pragma once
// The example project in a folder of its own, run by the program itself as a
// child process (held at a named step with KORVATEL_PAUSE_AT, killed there),
// its folder copied, moved or linked: what a project folder holds of a run, the
// stores as SQLite dumps them, and where two such states differ.

#include "app/tests/TestSupport.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace RunRecoverySupport {

namespace fs = std::filesystem;
using ExampleRunSupport::ExampleRun;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

// Every file under a folder by its path in it, with its bytes, and every
// folder (as an empty entry ending in "/").
inline std::map<std::string, std::string> FolderTreeOf(const fs::path& top)
{
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        const std::string name = entry.path().lexically_relative(top).string();
        if (entry.is_directory())
            tree[name + "/"] = "";
        else if (entry.is_regular_file())
            tree[name] = TestSupport::ReadFile(entry.path());
    }
    return tree;
}

class RunRecoveryTest : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        // The project in a folder of its own, so that it can be copied and moved beside itself.
        root = folder;
        folder = root / "survey";
        fs::create_directories(folder);
        Copy("survey3d");
        fs::create_directories(root / "config");
        fs::create_directories(root / "tmp");
    }
    void TearDown() override
    {
        if (!root.empty())
            folder = root;
        ExampleRun::TearDown();
    }

    ChildRun::Options ChildOptions(const std::string& pauseAt = {}) const
    {
        ChildRun::Options options;
        options.environment = {{"XDG_CONFIG_HOME", (root / "config").string()},
                               {"TMPDIR", (root / "tmp").string()}};
        if (!pauseAt.empty())
            options.environment.emplace_back("KORVATEL_PAUSE_AT", pauseAt);
        return options;
    }
    // A whole run of the program on the project file; its exit status.
    int RunProgram(const fs::path& project, const ChildRun::Options& options)
    {
        ChildRun run(project.string(), (root / "run.log").string(), options);
        const int code = run.Wait();
        lastLog = run.Log();
        lastErrors = run.errorText;
        return code;
    }
    int RunProgram(const fs::path& project) { return RunProgram(project, ChildOptions()); }
    // A run killed where it holds at the step.
    void KillAt(const fs::path& project, const std::string& step)
    {
        ChildRun run(project.string(), (root / "killed.log").string(), ChildOptions(step));
        ASSERT_TRUE(run.WaitForPause(step)) << run.errorText << run.Log();
        run.Signal(SIGKILL);
        ASSERT_EQ(run.Wait(), 128 + SIGKILL);
    }
    // The project opened in the window's controller, as File > Open does.
    bool Open(const fs::path& project)
    {
        Gui::MainFormController window(nullptr, (root / "config" / "korvatel" / "korvatel.ini").string());
        const bool opened = window.OpenProject(project.string(), false);
        window.CloseProject();
        return opened;
    }
    static fs::path VersionOf(const fs::path& projectFolder) { return projectFolder / "Output" / "Version_1"; }
    // What a project folder holds of a run: its version folder's files with the
    // hidden ones, and its stores as SQLite reads them.
    struct State {
        std::map<std::string, std::string> files;
        std::string preplotDB;
        std::string geodetics;
        bool operator==(const State&) const = default;
    };
    static State StateOf(const fs::path& projectFolder, const std::string& name = "survey3d")
    {
        return {TestSupport::FilesOf(VersionOf(projectFolder), true),
                TestSupport::StoreDump(projectFolder / (name + ".db")),
                TestSupport::StoreDump(projectFolder / (name + ".gpf"))};
    }
    // Lines 10 degrees round from the first run's: a run that stored or wrote
    // anything would show. The project as an opening leaves it (the opening
    // sets up the turned bin grid in the geodetic file), which a run that is
    // undone comes back to.
    State TurnTheLines()
    {
        Edit([](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
        EXPECT_TRUE(Open(ProjectPath()));
        return StateOf(folder);
    }
    // Where two states differ: the names of the files, the first line of a store's dump.
    static std::string Differences(const State& a, const State& b)
    {
        std::string text;
        for (const auto& [name, bytes] : a.files)
            if (!b.files.count(name) || b.files.at(name) != bytes)
                text += "file " + name + "\n";
        for (const auto& [name, bytes] : b.files)
            if (!a.files.count(name))
                text += "file " + name + " added\n";
        for (const auto& [dumpA, dumpB, store] : {std::tuple{a.preplotDB, b.preplotDB, "db"},
                                                   std::tuple{a.geodetics, b.geodetics, "gpf"}}) {
            const std::vector<std::string> linesA = ExampleRunSupport::Lines(dumpA);
            const std::vector<std::string> linesB = ExampleRunSupport::Lines(dumpB);
            for (std::size_t i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
                const std::string lineA = i < linesA.size() ? linesA[i] : "(end)";
                const std::string lineB = i < linesB.size() ? linesB[i] : "(end)";
                if (lineA != lineB) {
                    text += std::string(store) + ": " + lineA.substr(0, 200) + "\n  now: " + lineB.substr(0, 200) + "\n";
                    break;
                }
            }
        }
        return text;
    }
    // The hidden folders a run leaves beside the project file and in its version folder.
    static std::vector<std::string> HiddenFoldersOf(const fs::path& projectFolder)
    {
        std::vector<std::string> names = NamesStarting(projectFolder, ".korvatel-journal-");
        for (const std::string& name : NamesStarting(VersionOf(projectFolder), ".korvatel-run-"))
            names.push_back(name);
        return names;
    }

    fs::path root;
    std::string lastLog;
    std::string lastErrors;
};

}  // namespace RunRecoverySupport
