// What a killed or unfinished run leaves, met the ways a surveyor meets it,
// through the program itself: a copy of the project folder made by a tool that
// keeps no file times, a version folder that refuses the run's clean-up for a
// moment, the project's three files renamed, a copy sharing the original's
// Output folder through a link, a kill inside the storing transaction.

#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"
#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::FolderTreeOf;
using RunRecoverySupport::RunRecoveryTest;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class RunLeftoversRecoveryTest : public RunRecoveryTest {
protected:
    // The project's three files under another name.
    void RenameProject(const fs::path& projectFolder, const std::string& from, const std::string& to)
    {
        for (const char* extension : {".kvprj", ".db", ".gpf"})
            fs::rename(projectFolder / (from + extension), projectFolder / (to + extension));
    }
    // The first run done, the survey CRS's short name changed (every file of
    // the next run has a new name), the project opened as the window leaves
    // it: the state the next run must come back to if it is undone.
    State RunThenChangeTheOutputNames()
    {
        EXPECT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
        Edit([](Domain::KorvatelProject& project) { project.geodetic.crs_id_1 = "ZZ31"; });
        EXPECT_TRUE(Open(ProjectPath()));
        return StateOf(folder);
    }
    static std::size_t NamesWith(const std::map<std::string, std::string>& files, const std::string& part)
    {
        return static_cast<std::size_t>(std::count_if(
            files.begin(), files.end(), [&](const auto& file) { return file.first.find(part) != std::string::npos; }));
    }
};

// Killed after five of its files with new names were placed, then the
// project folder copied by a tool that keeps the times or not: the copy's run
// finds the version folder as it was before the killed run (its recovery knows
// the killed run's files by their bytes), then writes the new set alone. A file
// the user changed after the kill is not the run's: it stays, and the log names
// it; when the next run does not write that name, the exit status says so too.
TEST_F(RunLeftoversRecoveryTest, CopyOfARunKilledWhilePlacingNewNamesRecoversWhateverItKeptOfTheTimes)
{
    const State old = RunThenChangeTheOutputNames();
    KillAt(ProjectPath(), "placing-5");
    ASSERT_EQ(NamesWith(TestSupport::FilesOf(VersionOf(folder), true), "_ZZ31_"), 5u);
    const std::string changed = "survey3d_ZZ31_V1.P111";
    ASSERT_TRUE(fs::exists(VersionOf(folder) / changed));
    struct Case {
        const char* name;
        std::string command;  // copies the folder FROM into TO
        std::function<void(const fs::path& copy)> after;
        bool left;           // the changed file stays after the recovery
        bool earlierNames;   // the copy's project set back to the earlier names before its run
    };
    const auto none = [](const fs::path&) {};
    const auto change = [&](const fs::path& copy) {
        std::string bytes = TestSupport::ReadFile(VersionOf(copy) / changed);
        bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'x' ? 'y' : 'x';
        TestSupport::WriteFile(VersionOf(copy) / changed, bytes);
    };
    std::vector<Case> cases = {
        {"cp -a", "cp -a FROM TO", none, false, false},
        {"cp -r", "cp -r FROM TO", none, false, false},
        {"a placed file touched after cp -a", "cp -a FROM TO",
         [&](const fs::path& copy) { ASSERT_EQ(std::system(("touch '" + (VersionOf(copy) / changed).string() + "'").c_str()), 0); },
         false, false},
        {"zip and unzip (times to two seconds)",
         "cd FROM/.. && zip -qry archive.zip survey && unzip -q archive.zip -d unzipped && mv unzipped/survey TO && "
         "rmdir unzipped && rm archive.zip",
         none, false, false},
        {"a placed file changed by the user after cp -a", "cp -a FROM TO", change, true, false},
        {"a placed file changed, its name not written again", "cp -a FROM TO", change, true, true},
    };
    if (ExampleRunSupport::HasTool("rsync"))
        cases.insert(cases.begin() + 2, {"rsync without times", "rsync -r FROM/ TO/", none, false, false});
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = root / ("copy" + std::to_string(++number));
        std::string command = c.command;
        for (const auto& [mark, path] : {std::pair{"FROM", folder}, std::pair{"TO", copy}})
            for (std::size_t at; (at = command.find(mark)) != std::string::npos;)
                command.replace(at, std::string(mark).size(), "'" + path.string() + "'");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        c.after(copy);
        State expected = old;
        if (c.left)
            expected.files[changed] = TestSupport::ReadFile(VersionOf(copy) / changed);
        if (c.earlierNames)
            ExampleRunSupport::SetProjectKeys(copy / "survey3d.kvprj", {{"crs_id_1", "UTM31"}});

        // The copy's run, held once its recovery is done.
        ChildRun run((copy / "survey3d.kvprj").string(), (root / "copy.log").string(), ChildOptions("checking"));
        ASSERT_TRUE(run.WaitForPause("checking")) << run.errorText << run.Log();
        EXPECT_EQ(Differences(expected, StateOf(copy)), "");
        run.Resume();
        const int code = run.Wait();
        const std::string log = run.Log();
        EXPECT_EQ(code, c.left && c.earlierNames ? Gui::ExitCode::LeftBehind : Gui::ExitCode::Success)
            << run.errorText << log;
        const std::string note = "Warning: The file " + (VersionOf(copy) / changed).string() +
                                 " is left as it is: a run that ended before it was complete placed a file of that "
                                 "name, and this one differs from it in its bytes (it was changed since).";
        EXPECT_EQ(log.find(note) != std::string::npos, c.left) << log;
        if (c.left && c.earlierNames)
            EXPECT_NE(run.errorText.find("korvatel: the run's files are in place, but the recovery of a run that "
                                         "ended before it was complete left what the log names"),
                      std::string::npos)
                << run.errorText;
        // One set of files: the new run's (and the changed file where the run did not write its name).
        const std::map<std::string, std::string> files = TestSupport::FilesOf(VersionOf(copy));
        EXPECT_EQ(files.size(), old.files.size() - 1 + (c.left && c.earlierNames ? 1 : 0));
        EXPECT_EQ(NamesWith(files, c.earlierNames ? "_UTM31_" : "_ZZ31_"), old.files.size() - 1);
        EXPECT_TRUE(HiddenFoldersOf(copy).empty());
    }
    // The original recovers its own killed run as before.
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

// The version folder refuses the clean-up a moment after the run's last file
// is placed (read-only, or immutable for root): the run says so in its log and
// its exit status; the next run, or the next opening, removes the hidden
// folder, also where only the folder is left (as an earlier program left it,
// without its journal).
TEST_F(RunLeftoversRecoveryTest, HiddenFolderACompleteRunCouldNotRemoveIsToldAndRemovedByTheNextRunOrOpening)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    for (const std::string road : {"the next run", "the next opening", "the next run, the journal gone"}) {
        SCOPED_TRACE(road);
        TurnTheLines();
        ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions("dated"));
        ASSERT_TRUE(held.WaitForPause("dated")) << held.errorText << held.Log();
        const std::vector<std::string> writings = NamesStarting(VersionOf(folder), ".korvatel-run-");
        ASSERT_EQ(writings.size(), 1u);
        const fs::path writing = VersionOf(folder) / writings[0];
        State placed;
        {
            TestSupport::Unremovable version(VersionOf(folder));
            TestSupport::Unremovable setAside(writing / ".korvatel-replaced");
            if (!version.IsMade() || !setAside.IsMade())
                GTEST_SKIP() << "a folder cannot be made unremovable here";
            held.Resume();
            EXPECT_EQ(held.Wait(), Gui::ExitCode::LeftBehind) << held.errorText << held.Log();
            EXPECT_NE(held.Log().find("Processing finished."), std::string::npos) << held.Log();
            EXPECT_NE(held.Log().find("Warning: The run's files are in place, but the hidden folder " +
                                      writing.string() + " could not be removed (" +
                                      TestSupport::Unremovable::RefusalText() +
                                      "): the next run or opening of the project removes it."),
                      std::string::npos)
                << held.Log();
            EXPECT_NE(held.errorText.find("korvatel: the run's files are in place, but a hidden folder of the run "
                                          "could not be removed (the log names it): the next run or opening of the "
                                          "project removes it\n"),
                      std::string::npos)
                << held.errorText;
            placed = StateOf(folder);
        }
        // The run's files all placed, one set; the previous ones still in the hidden folder.
        EXPECT_FALSE(fs::is_empty(writing / ".korvatel-replaced"));
        if (road == "the next run, the journal gone") {
            for (const std::string& journal : NamesStarting(folder, ".korvatel-journal-"))
                fs::remove_all(folder / journal);
            fs::remove(writing / ".korvatel-journal");
        }
        if (road == "the next opening") {
            // Nothing of the complete run undone.
            ASSERT_TRUE(Open(ProjectPath()));
            EXPECT_EQ(Differences(placed, StateOf(folder)), "");
        } else {
            ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
            EXPECT_EQ(TestSupport::FilesOf(VersionOf(folder), true).size(), placed.files.size());
        }
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
}

// The project's three files renamed together after a kill: the recovery
// takes the killed run's journal as the project's own (its preplot database
// is the same file), and the run takes the version folder's list under the
// earlier name as its own: it is neither refused as another project's nor
// leaves two sets. A copy made with cp -r and renamed after a run killed once
// it had dated the project file cannot be told to be the same project: its run
// is refused saying what was found and how to put it back, and that way works.
TEST_F(RunLeftoversRecoveryTest, ProjectWhoseFilesWereRenamedAfterAKillIsRecoveredOrToldHowToPutItBack)
{
    const State old = RunThenChangeTheOutputNames();
    const std::string refusal = "a run never removes another project's files";

    {
        SCOPED_TRACE("a copy made with cp -r, renamed");
        KillAt(ProjectPath(), "dated");
        const fs::path copy = root / "copy";
        ASSERT_EQ(std::system(("cp -r '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);
        RenameProject(copy, "survey3d", "renamed");
        const std::vector<std::string> journals = NamesStarting(copy, ".korvatel-journal-");
        ASSERT_EQ(journals.size(), 1u);
        const std::map<std::string, std::string> copied = FolderTreeOf(copy);
        EXPECT_EQ(RunProgram(copy / "renamed.kvprj"), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
        EXPECT_NE(lastErrors.find("korvatel: Cannot undo the run of " + (copy / "renamed.kvprj").string() +
                                  " that ended before it was complete (" + (copy / journals[0]).string() +
                                  "): it is a run of survey3d.kvprj, which is no longer in the folder, and nothing "
                                  "tells it to be this project's: if this project was renamed from survey3d.kvprj, "
                                  "give its files back their names (survey3d.kvprj, survey3d.db, survey3d.gpf) and "
                                  "open or run it there, which puts that run back, then rename them again; if "
                                  "survey3d.kvprj was removed, remove " + (copy / journals[0]).string() + "\n"),
                  std::string::npos)
            << lastErrors;
        // Only its lock file is added.
        std::map<std::string, std::string> now = FolderTreeOf(copy);
        now.erase("renamed.lock");
        EXPECT_TRUE(now == copied);
        // As the message says.
        RenameProject(copy, "renamed", "survey3d");
        ASSERT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        RenameProject(copy, "survey3d", "renamed");
        ASSERT_EQ(RunProgram(copy / "renamed.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        const std::map<std::string, std::string> files = TestSupport::FilesOf(VersionOf(copy), true);
        EXPECT_EQ(files.size(), old.files.size());
        EXPECT_EQ(NamesWith(files, "_ZZ31_"), old.files.size() - 1);
        EXPECT_TRUE(files.count(".korvatel-placed-renamed.kvprj"));
        EXPECT_TRUE(HiddenFoldersOf(copy).empty());
        // The original's own killed run, undone.
        ASSERT_TRUE(Open(ProjectPath()));
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
    }
    {
        SCOPED_TRACE("killed, renamed, opened");
        KillAt(ProjectPath(), "placing-5");
        RenameProject(folder, "survey3d", "renamed");
        ASSERT_TRUE(Open(folder / "renamed.kvprj"));
        EXPECT_EQ(Differences(old, StateOf(folder, "renamed")), "");
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
    {
        SCOPED_TRACE("killed, renamed, run");
        RenameProject(folder, "renamed", "survey3d");
        KillAt(ProjectPath(), "placing-5");
        RenameProject(folder, "survey3d", "renamed");
        ASSERT_EQ(RunProgram(folder / "renamed.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        EXPECT_EQ(lastErrors.find(refusal), std::string::npos) << lastErrors;
        EXPECT_NE(lastLog.find("is this project's under its earlier name: it is undone here."), std::string::npos)
            << lastLog;
        const std::map<std::string, std::string> files = TestSupport::FilesOf(VersionOf(folder), true);
        EXPECT_EQ(files.size(), old.files.size());
        EXPECT_EQ(NamesWith(files, "_ZZ31_"), old.files.size() - 1);
        EXPECT_TRUE(files.count(".korvatel-placed-renamed.kvprj"));
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
    {
        SCOPED_TRACE("renamed without a kill, other names, run");
        RenameProject(folder, "renamed", "survey3d");
        Edit([](Domain::KorvatelProject& project) { project.geodetic.crs_id_1 = "ED50"; });
        RenameProject(folder, "survey3d", "third");
        ASSERT_EQ(RunProgram(folder / "third.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
        EXPECT_EQ(lastErrors.find(refusal), std::string::npos) << lastErrors;
        const std::map<std::string, std::string> files = TestSupport::FilesOf(VersionOf(folder), true);
        EXPECT_EQ(files.size(), old.files.size());
        EXPECT_EQ(NamesWith(files, "_ED50_"), old.files.size() - 1);
        EXPECT_TRUE(files.count(".korvatel-placed-third.kvprj"));
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
}

// The Output folder a link to a folder the copy shares, holding the original's
// run killed while it placed files under new names: the copy's run is refused
// and the shared folder stays byte for byte; the original then recovers whole.
TEST_F(RunLeftoversRecoveryTest, CopysRunLeavesASharedOutputFolderHoldingTheOriginalsKilledRunUnderNewNamesAlone)
{
    const fs::path shared = root / "shared";
    fs::create_directories(shared);
    fs::create_directory_symlink(shared, folder / "Output");
    const State old = RunThenChangeTheOutputNames();
    KillAt(ProjectPath(), "placing-5");
    ASSERT_EQ(NamesWith(TestSupport::FilesOf(shared / "Version_1", true), "_ZZ31_"), 5u);
    const std::map<std::string, std::string> sharedTree = FolderTreeOf(shared);
    const fs::path copy = root / "copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);

    EXPECT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_NE((lastLog + lastErrors)
                  .find("Cannot write the output files into " + (copy / "Output/Version_1").string() +
                        ": it holds the files of a run that ended before it was complete (" +
                        (copy / "Output/Version_1").string() + "/.korvatel-run-"),
              std::string::npos)
        << lastLog << lastErrors;
    EXPECT_NE((lastLog + lastErrors)
                  .find("which only that run's project folder (" + folder.string() +
                        ") can undo: open or run the project there first"),
              std::string::npos)
        << lastLog << lastErrors;
    EXPECT_TRUE(FolderTreeOf(shared) == sharedTree);
    EXPECT_EQ(TestSupport::StoreDump(copy / "survey3d.db"), old.preplotDB);

    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    // Then both run into the shared folder, each in its turn.
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    ASSERT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_EQ(TestSupport::FilesOf(shared / "Version_1").size(), old.files.size() - 1);
    EXPECT_TRUE(NamesStarting(shared / "Version_1", ".korvatel-run-").empty());
}

// Killed inside the transaction that stores the lines, before its journal's
// first sync: SQLite's journal beside the preplot database has a header of
// zeros and is no hot journal. The next opening, or the recovery of the next
// run, leaves the project as before the run and no journal beside the store.
TEST_F(RunLeftoversRecoveryTest, KillInsideTheStoringTransactionLeavesNoJournalBesideTheStore)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    const fs::path journal = PathOf("survey3d.db-journal");
    for (const std::string road : {"the next opening", "the next run's recovery"}) {
        SCOPED_TRACE(road);
        KillAt(ProjectPath(), "storing-rows");
        ASSERT_TRUE(fs::exists(journal));
        EXPECT_EQ(TestSupport::ReadFile(journal).substr(0, 8), std::string(8, '\0'));
        if (road == "the next opening") {
            ASSERT_TRUE(Open(ProjectPath()));
        } else {
            // Held once the recovery is done, then ended as an aborted run.
            ChildRun run(ProjectPath(), (root / "held.log").string(), ChildOptions("checking"));
            ASSERT_TRUE(run.WaitForPause("checking")) << run.errorText << run.Log();
            EXPECT_FALSE(fs::exists(journal));
            run.Signal(SIGTERM);
            EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText;
        }
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
}

}  // namespace
