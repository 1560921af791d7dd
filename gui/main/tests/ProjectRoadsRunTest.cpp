// The roads by which a project reaches a run other than the plain one: its
// folder copied or moved after its files were renamed, a read-only user's run
// of a shared project, a project file name too long for the run's own files,
// and signals that come while the run puts the project back. Each is run by
// the program itself as a child process (held at a named step with
// KORVATEL_PAUSE_AT where the test signals it), or by the batch command's
// controller in the test's process.

#include "app/tests/TestSupport.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::FolderTreeOf;
using RunRecoverySupport::RunRecoveryTest;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

constexpr const char* Stores[] = {".kvprj", ".db", ".gpf"};

// The project's files (its three, or the two of one never run) renamed together, in its folder.
void RenameProject(const fs::path& projectFolder, const std::string& from, const std::string& to)
{
    for (const char* extension : Stores)
        if (fs::exists(projectFolder / (from + extension)))
            fs::rename(projectFolder / (from + extension), projectFolder / (to + extension));
}

// A key of the project file set, as a user's text editor would.
void SetKey(const fs::path& project, const std::string& key, const std::string& value)
{
    std::string text = TestSupport::ReadFile(project);
    const std::size_t start = text.find("\n" + key + "=");
    ASSERT_NE(start, std::string::npos) << key;
    const std::size_t end = text.find_first_of("\r\n", start + 1);
    text.replace(start + 1, end - start - 1, key + "=" + value);
    TestSupport::WriteFile(project, text);
}

std::vector<std::string> NamesWith(const fs::path& folder, const std::string& part)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().find(part) != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// survey3d run, its three files renamed s3.*, the folder copied (or moved, or
// left), the copy run under another survey CRS name: it runs as the renamed
// project does in place, the earlier names' files taken out with their list,
// and a later run under the first names is not refused.
TEST_F(RunRecoveryTest, RenamedProjectsFolderCopiedOrMovedRunsAsInPlace)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    ASSERT_EQ(NamesWith(VersionOf(folder), "_UTM31_").size(), 23u);
    RenameProject(folder, "survey3d", "s3");
    const fs::path pristine = root / "pristine";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + pristine.string() + "'").c_str()), 0);
    const struct {
        std::string how;
        std::function<fs::path()> make;
    } cases[] = {
        {"in place", [&] { return folder; }},
        {"cp -a", [&] { return root / "copy-a"; }},
        {"cp -r", [&] { return root / "copy-r"; }},
        {"moved", [&] { return root / "moved"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const fs::path place = c.make();
        if (c.how == "in place") {
        } else if (c.how == "moved") {
            ASSERT_EQ(std::system(("cp -a '" + pristine.string() + "' '" + (root / "to-move").string() + "'").c_str()),
                      0);
            fs::rename(root / "to-move", place);
        } else {
            ASSERT_EQ(std::system(("cp " + c.how.substr(3) + " '" + pristine.string() + "' '" + place.string() + "'")
                                      .c_str()),
                      0);
        }
        SetKey(place / "s3.kvprj", "crs_id_1", "UTMX");
        ASSERT_EQ(RunProgram(place / "s3.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        EXPECT_EQ(NamesWith(VersionOf(place), "_UTM31_"), std::vector<std::string>{}) << lastLog;
        EXPECT_EQ(NamesWith(VersionOf(place), "_UTMX_").size(), 23u);
        EXPECT_EQ(NamesStarting(VersionOf(place), ".korvatel-placed-"),
                  std::vector<std::string>{".korvatel-placed-s3.kvprj"});
        EXPECT_NE(lastLog.find("are this project's under its earlier name (survey3d.kvprj)"), std::string::npos)
            << lastLog;
        EXPECT_TRUE(HiddenFoldersOf(place).empty());

        // Back under the first names: its files again, the list taken on.
        RenameProject(place, "s3", "survey3d");
        SetKey(place / "survey3d.kvprj", "crs_id_1", "UTM31");
        ASSERT_EQ(RunProgram(place / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        EXPECT_EQ(NamesWith(VersionOf(place), "_UTMX_"), std::vector<std::string>{});
        EXPECT_EQ(NamesWith(VersionOf(place), "_UTM31_").size(), 23u);
        EXPECT_EQ(NamesStarting(VersionOf(place), ".korvatel-placed-"),
                  std::vector<std::string>{".korvatel-placed-survey3d.kvprj"});
    }
}

// A list of a project no longer in the folder that nothing tells to be this
// one's (a list of an earlier program, without the marks): its files stay,
// and the log names them.
TEST_F(RunRecoveryTest, FilesOfAProjectNoLongerInTheFolderAreNamedInTheLog)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const fs::path list = VersionOf(folder) / ".korvatel-placed-survey3d.kvprj";
    std::string text = TestSupport::ReadFile(list);
    text = text.substr(text.find("\nsurvey3d_") + 1);
    TestSupport::WriteFile(list, "/store\t\n" + text);
    const fs::path copy = root / "copy";
    RenameProject(folder, "survey3d", "s3");
    fs::copy(folder, copy, fs::copy_options::recursive);
    SetKey(copy / "s3.kvprj", "crs_id_1", "UTMX");
    ASSERT_EQ(RunProgram(copy / "s3.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_EQ(NamesWith(VersionOf(copy), "_UTM31_").size(), 23u);
    EXPECT_NE(lastLog.find("The project survey3d.kvprj, which is no longer in " + copy.string() +
                           ", placed files in " + VersionOf(copy).string() + " that stay there (23): "),
              std::string::npos)
        << lastLog;
    EXPECT_NE(lastLog.find("survey3d_UTM31_V1.P111"), std::string::npos);
}

// A multi-user project that another user holds runs read only: nothing is
// created in its folder (no preplot database, no empty Output or Reports),
// whether it has run before or not; the run's database is a temporary one
// outside it.
TEST_F(RunRecoveryTest, ReadOnlyRunCreatesNothingInTheProjectsFolder)
{
    const fs::path share = root / "share";
    fs::create_directories(share);
    (void)ShareTheProjectWithAnnaAndBob((root / "config" / "korvatel" / "korvatel.ini").string(), share.string());
    const auto runAsAnna = [&] { return RunProgram(ProjectPath()); };
    const struct {
        std::string what;
        bool runFirst;
    } cases[] = {{"a fresh copy, no .db yet", false}, {"a project run before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Domain::UserManager users(share.string());
        users.UnlockFile(ProjectPath(), "bob");
        if (c.runFirst)
            ASSERT_EQ(runAsAnna(), Gui::ExitCode::Success) << lastLog << lastErrors;
        ASSERT_TRUE(users.LockFile(ProjectPath(), "bob"));
        const std::map<std::string, std::string> before = FolderTreeOf(folder);
        ASSERT_EQ(runAsAnna(), Gui::ExitCode::Success) << lastLog << lastErrors;
        EXPECT_NE(lastLog.find("Project edit mode set to read only."), std::string::npos) << lastLog;
        const std::map<std::string, std::string> after = FolderTreeOf(folder);
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name;
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(fs::exists(folder / "survey3d.db"), c.runFirst);
    }
}

// A project file name too long for the files a run keeps beside it (its
// placed-files list ".korvatel-placed-<name>", 17 bytes more) is refused
// before anything is done, naming the name and the limit; one that fits runs.
TEST_F(RunRecoveryTest, ProjectNameTooLongForTheRunsOwnFilesIsRefusedFirst)
{
    const struct {
        std::size_t letters;  // of the name before ".kvprj"
        bool runs;
    } cases[] = {{232, true}, {233, false}, {240, false}, {249, false}};
    std::string current = "survey3d";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        const std::string stem(c.letters, 'q');
        RenameProject(folder, current, stem);
        current = stem;
        fs::remove_all(folder / "Output");
        const std::map<std::string, std::string> before = FolderTreeOf(folder);
        const int code = RunProgram(folder / (stem + ".kvprj"));
        if (c.runs) {
            EXPECT_EQ(code, Gui::ExitCode::Success) << lastLog << lastErrors;
            EXPECT_EQ(NamesStarting(VersionOf(folder), ".korvatel-placed-").size(), 1u);
            continue;
        }
        EXPECT_EQ(code, Gui::ExitCode::RunFailed);
        EXPECT_EQ(lastErrors, "korvatel: The project file name " + stem + ".kvprj is too long for a run: it has " +
                                  std::to_string(c.letters + 6) +
                                  " bytes, and the files a run keeps beside it (\".korvatel-placed-<project file "
                                  "name>\" among them) allow at most 238: give the project a shorter name (Save As)\n");
        EXPECT_TRUE(FolderTreeOf(folder) == before);
    }
}

// survey3d run, first_num changed, run again held at a step of its storing or
// placing and sent signals: however many and however close, the run puts the
// project back, ends with exit status 3 and leaves no journal; the geodetic
// file, which the run changes nothing in, keeps every byte (its header's
// counters too).
TEST_F(RunRecoveryTest, SignalsWhileTheRunPutsTheProjectBackWaitForIt)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    Edit([](Domain::KorvatelProject& project) { project.shot_points.first_num += 1000; });
    const struct {
        std::string step;
        std::vector<int> sent;
        int apartMilliseconds;
    } cases[] = {
        {"storing-rows", {SIGTERM, SIGTERM}, 50},
        {"placing-3", {SIGTERM, SIGTERM}, 50},
        {"placing-3", {SIGTERM, SIGTERM, SIGTERM, SIGTERM, SIGTERM}, 0},
        {"storing-rows", {SIGINT, SIGTERM, SIGHUP}, 1200},
        {"placing-3", {SIGTERM}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step + ", " + std::to_string(c.sent.size()) + " signals " +
                     std::to_string(c.apartMilliseconds) + " ms apart");
        const State before = StateOf(folder);
        const std::string geodetics = TestSupport::ReadFile(folder / "survey3d.gpf");
        const std::string project = TestSupport::ReadFile(ProjectPath());
        ChildRun run(ProjectPath(), (root / "held.log").string(), ChildOptions(c.step));
        ASSERT_TRUE(run.WaitForPause(c.step)) << run.errorText << run.Log();
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(c.apartMilliseconds));
            run.Signal(c.sent[i]);
        }
        EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText << run.Log();
        EXPECT_NE(run.Log().find("Processing aborted."), std::string::npos);
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        EXPECT_EQ(Differences(before, StateOf(folder)), "");
        EXPECT_TRUE(TestSupport::ReadFile(folder / "survey3d.gpf") == geodetics);
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
    }
}

}  // namespace

namespace {

// A run that changes nothing in the geodetic file (the bin grid the same)
// opens it without a write: an aborted or failed one, wherever it stops,
// leaves it byte for byte, its header's change counters too.
TEST_F(RunRecoveryTest, RunThatChangesNothingInTheGeodeticFileLeavesItsBytes)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    Edit([](Domain::KorvatelProject& project) { project.shot_points.first_num += 1000; });
    const fs::path polygon = folder / "Input" / "survey_polygon.csv";
    const std::string polygonBytes = TestSupport::ReadFile(polygon);
    const struct {
        std::string what;
        std::string pauseAt;  // aborted there; empty: the run goes on
        std::function<void()> spoil;
        int code;
    } cases[] = {
        {"aborted while it computes", "computing", [] {}, Gui::ExitCode::Aborted},
        {"failed in its check (a polygon of text)", "",
         [&] { TestSupport::WriteFile(polygon, "E,N\nx,y\n"); }, Gui::ExitCode::RunFailed},
        {"failed before its first move (a folder at an output name)", "",
         [&] {
             fs::remove(VersionOf(folder) / "survey3d_UTM31_V1.P190");
             fs::create_directories(VersionOf(folder) / "survey3d_UTM31_V1.P190" / "kept");
         },
         Gui::ExitCode::RunFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteFile(polygon, polygonBytes);
        const std::string geodetics = TestSupport::ReadFile(folder / "survey3d.gpf");
        c.spoil();
        if (c.pauseAt.empty()) {
            EXPECT_EQ(RunProgram(ProjectPath()), c.code) << lastLog << lastErrors;
        } else {
            ChildRun run(ProjectPath(), (root / "held.log").string(), ChildOptions(c.pauseAt));
            ASSERT_TRUE(run.WaitForPause(c.pauseAt)) << run.errorText << run.Log();
            run.Signal(SIGTERM);
            EXPECT_EQ(run.Wait(), c.code) << run.errorText << run.Log();
        }
        EXPECT_TRUE(TestSupport::ReadFile(folder / "survey3d.gpf") == geodetics);
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
}

}  // namespace
