// A run of the example project killed part way, then its folder copied,
// moved, shared with a second project or left with a journal the next run
// cannot read: the recovery acts only inside the project's own folder and on
// its own files, ends the project all old or all new, and leaves no hidden
// folder behind. The kills are made on the program itself, started as a child
// process that holds at a named step (KORVATEL_PAUSE_AT).

#include "app/DateTime.h"
#include "app/FileUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"
#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::FolderTreeOf;
using RunRecoverySupport::RunRecoveryTest;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

TEST_F(RunRecoveryTest, CopiedFolderOfAKilledRunIsRecoveredInsideItselfAndTheOriginalStaysAsItWas)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "placing");
    ASSERT_EQ(HiddenFoldersOf(folder).size(), 2u);
    const std::map<std::string, std::string> original = FolderTreeOf(folder);
    const fs::path copy = root / "copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);

    // The copy's recovery undoes its own copy of the killed run, and its run then writes all new.
    ASSERT_TRUE(Open(copy / "survey3d.kvprj"));
    EXPECT_EQ(Differences(old, StateOf(copy)), "");
    EXPECT_TRUE(HiddenFoldersOf(copy).empty());
    ASSERT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(HiddenFoldersOf(copy).empty());
    EXPECT_FALSE(StateOf(copy) == old);
    EXPECT_EQ(StateOf(copy).files.size(), old.files.size());

    // The original, byte for byte, with its own killed run still to recover.
    EXPECT_TRUE(FolderTreeOf(folder) == original);
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    EXPECT_EQ(StateOf(folder).files.size(), old.files.size());
}

TEST_F(RunRecoveryTest, FolderCopiedWhileARunGoesOnIsRecoveredInsideItselfAndTheRunEndsInItsOwn)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions("placing-3"));
    ASSERT_TRUE(held.WaitForPause("placing-3")) << held.errorText << held.Log();
    const fs::path copy = root / "copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);

    // The copy's journal is no run of the copy's: undone by its next run, which writes all new.
    ASSERT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(HiddenFoldersOf(copy).empty());
    const State copied = StateOf(copy);
    EXPECT_FALSE(copied == old);
    EXPECT_EQ(copied.files.size(), old.files.size());

    // The run held goes on to its end in its own folder; the copy keeps its own run.
    held.Resume();
    EXPECT_EQ(held.Wait(), Gui::ExitCode::Success) << held.errorText << held.Log();
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    EXPECT_FALSE(StateOf(folder) == old);
    EXPECT_EQ(StateOf(folder).files.size(), old.files.size());
    ASSERT_TRUE(Open(copy / "survey3d.kvprj"));
    EXPECT_EQ(Differences(copied, StateOf(copy)), "");
}

TEST_F(RunRecoveryTest, MovedFolderOfARunKilledPartWayThroughThePlacingOpensAllOld)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    struct Case {
        const char* name;
        fs::path projectFolder;  // after the move
        fs::path versionFolder;  // relative to it
    };
    for (const Case& c : {Case{"project folder moved", root / "moved", "Output/Version_1"},
                          Case{"version folder renamed", root / "moved", "Output/Version_1_renamed"}}) {
        SCOPED_TRACE(c.name);
        // Killed with three of its files moved into the version folder.
        KillAt(ProjectPath(), "placing-3");
        ASSERT_FALSE(TestSupport::FilesOf(VersionOf(folder), true) == old.files);
        if (folder != c.projectFolder)
            fs::rename(folder, c.projectFolder);
        folder = c.projectFolder;
        if (c.versionFolder != "Output/Version_1")
            fs::rename(VersionOf(folder), folder / c.versionFolder);

        ASSERT_TRUE(Open(ProjectPath()));
        const fs::path version = folder / c.versionFolder;
        EXPECT_TRUE(TestSupport::FilesOf(version, true) == old.files);
        EXPECT_EQ(TestSupport::StoreDump(PathOf("survey3d.db")), old.preplotDB);
        EXPECT_TRUE(NamesStarting(folder, ".korvatel-journal-").empty());
        EXPECT_TRUE(NamesStarting(version, ".korvatel-run-").empty());
        // The next case starts from the old version folder under its own name again.
        if (version != VersionOf(folder)) {
            fs::remove_all(VersionOf(folder));
            fs::rename(version, VersionOf(folder));
        }
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
    }
}

TEST_F(RunRecoveryTest, TwoProjectsInOneFolderKeepToTheirOwnFilesAndTheirOwnRecovery)
{
    fs::copy_file(PathOf("survey3d.kvprj"), PathOf("other.kvprj"));
    fs::copy_file(PathOf("survey3d.gpf"), PathOf("other.gpf"));
    ExampleRunSupport::SetProjectKeys(PathOf("other.kvprj"), {{"root_file_name", "other"}});
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::map<std::string, std::string> first = TestSupport::FilesOf(VersionOf(folder), true);
    ASSERT_EQ(RunProgram(PathOf("other.kvprj")), Gui::ExitCode::Success) << lastLog << lastErrors;
    // Each project's files beside the other's: none of the first set aside by the second.
    std::map<std::string, std::string> both = TestSupport::FilesOf(VersionOf(folder), true);
    for (const auto& [name, bytes] : first)
        EXPECT_EQ(both[name], bytes) << name;
    EXPECT_EQ(both.size(), 2 * first.size());

    // A kill of one, then a run of the other: the killed run's folders and
    // files stay for its own recovery.
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "placing-2");
    const auto notOther = [](std::map<std::string, std::string> tree) {
        std::erase_if(tree, [](const auto& entry) { return entry.first.find("other") != std::string::npos; });
        return tree;
    };
    const std::map<std::string, std::string> killed = notOther(FolderTreeOf(folder));
    ASSERT_EQ(HiddenFoldersOf(folder).size(), 2u);
    ASSERT_EQ(RunProgram(PathOf("other.kvprj")), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(notOther(FolderTreeOf(folder)) == killed);

    // Its own recovery: all its old files (the other's are newer by its run).
    ASSERT_TRUE(Open(ProjectPath()));
    State before = old;
    State now = StateOf(folder);
    before.files = notOther(before.files);
    now.files = notOther(now.files);
    EXPECT_EQ(Differences(before, now), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

TEST_F(RunRecoveryTest, RunKilledAfterItDatedTheProjectFileOpensAsTheFileIsPutBack)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    // The parameters changed after that run: its preplot is not current.
    Edit([](Domain::KorvatelProject& project) { project.parms_changed_date = App::Now(); });
    const State old = TurnTheLines();
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    KillAt(ProjectPath(), "dated");
    ASSERT_NE(TestSupport::ReadFile(ProjectPath()), projectFile);

    Gui::MainFormController window(nullptr, (root / "config" / "korvatel" / "korvatel.ini").string());
    ASSERT_TRUE(window.OpenProject(ProjectPath(), false));
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
    Domain::KorvatelProject restored;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(ProjectPath(), restored)) << manager.GetErrorText();
    // The window holds the project file as the recovery put it back, not the killed run's date.
    EXPECT_EQ(window.GetModel().project.preplot_last_run_date, restored.preplot_last_run_date);
    EXPECT_FALSE(window.IsPreplotCurrent());
    window.CloseProject();
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

// The killed run's folders and journal renamed to the process id 1 (a process
// that runs now, as a reused id does).
void ClaimForProcessOne(const fs::path& projectFolder)
{
    const auto VersionOf = [](const fs::path& top) { return top / "Output" / "Version_1"; };
    // ".korvatel-…-<host>-<pid>.<boot>.<start>-XXXXXX"
    const auto renamed = [](const std::string& name) {
        const std::size_t marks = name.rfind('-', name.rfind('-') - 1) + 1;
        return name.substr(0, marks) + "1" + name.substr(name.find('.', marks));
    };
    const std::vector<std::string> journals = NamesStarting(projectFolder, ".korvatel-journal-");
    const std::vector<std::string> writings = NamesStarting(VersionOf(projectFolder), ".korvatel-run-");
    ASSERT_EQ(journals.size(), 1u);
    ASSERT_EQ(writings.size(), 1u);
    const fs::path journalFile = projectFolder / journals[0] / "journal";
    std::string text = TestSupport::ReadFile(journalFile);
    const std::size_t at = text.find(writings[0]);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, writings[0].size(), renamed(writings[0]));
    // In the form without a check line, which an edit keeps readable.
    text.replace(0, text.find('\n'), "korvatel-run-journal 3");
    text.erase(text.rfind("check\t"));
    TestSupport::WriteFile(journalFile, text);
    fs::rename(VersionOf(projectFolder) / writings[0], VersionOf(projectFolder) / renamed(writings[0]));
    fs::rename(projectFolder / journals[0], projectFolder / renamed(journals[0]));
}

TEST_F(RunRecoveryTest, RunOfAReusedProcessIdIsRecoveredAndAJournalThatCannotBeReadIsRefused)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "placing-2");
    ClaimForProcessOne(folder);
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());

    // An empty journal: what the run changed is not known, so nothing is run or opened.
    KillAt(ProjectPath(), "placing-2");
    const std::vector<std::string> journals = NamesStarting(folder, ".korvatel-journal-");
    ASSERT_EQ(journals.size(), 1u);
    const fs::path journal = folder / journals[0] / "journal";
    TestSupport::WriteFile(journal, "");
    const std::map<std::string, std::string> killed = FolderTreeOf(folder);
    EXPECT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::RunFailed) << lastLog;
    EXPECT_NE(lastErrors.find("the journal " + journal.string() + " cannot be read"), std::string::npos)
        << lastErrors;
    EXPECT_FALSE(Open(ProjectPath()));
    std::map<std::string, std::string> now = FolderTreeOf(folder);
    // The lock file the run and the opening took is the only one added.
    std::erase_if(now, [&](const auto& entry) { return !killed.count(entry.first); });
    EXPECT_TRUE(now == killed);
}

TEST_F(RunRecoveryTest, ProjectFileThatCannotBeWrittenFailsTheRunAndChangesNothing)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    // A file size limit above every file a run writes, below the project file's size.
    std::uintmax_t largest = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            largest = std::max(largest, entry.file_size());
    const std::uintmax_t limit = 2 * largest + 65536;
    Edit([&](Domain::KorvatelProject& project) {
        project.general.version_description = std::string(limit + 4096, 'd');
        project.geometry.line_direction += 10.0;
    });
    const State old = StateOf(folder);
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    ASSERT_GT(projectFile.size(), limit);

    ChildRun::Options options = ChildOptions();
    options.fileSizeLimit = limit;
    EXPECT_EQ(RunProgram(ProjectPath(), options), Gui::ExitCode::RunFailed) << lastLog;
    EXPECT_NE(lastLog.find("File too large"), std::string::npos) << lastLog;
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

TEST_F(RunRecoveryTest, ClosedOutputPipeAbortsTheRunAndChangesNothing)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    // "korvatel --run … | head -3": the reader goes after three lines.
    TestSupport::WriteFile(root / "pipe.sh",
                           "cd '" + root.string() + "'\nexport XDG_CONFIG_HOME='" + (root / "config").string() +
                               "' TMPDIR='" + (root / "tmp").string() + "'\n'" + RunTestSupport::Program() +
                               "' --run '" + ProjectPath() +
                               "' 2>errors.txt | head -3 >/dev/null\necho ${PIPESTATUS[0]} >status.txt\n");
    ASSERT_EQ(std::system(("bash '" + (root / "pipe.sh").string() + "'").c_str()), 0);
    EXPECT_EQ(TestSupport::ReadFile(root / "status.txt"), std::to_string(Gui::ExitCode::Aborted) + "\n");
    EXPECT_EQ(TestSupport::ReadFile(root / "errors.txt"), "korvatel: standard output was closed: the run was aborted\n");
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

}  // namespace

namespace {

TEST_F(RunRecoveryTest, UndoThatCannotFinishSaysTheProjectWasLeftChangedAndTheNextOpeningPutsItBack)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions("writing"));
    ASSERT_TRUE(held.WaitForPause("writing")) << held.errorText << held.Log();
    // The journal's copy of the preplot database spoilt: the undo cannot write it back.
    const std::vector<std::string> journals = NamesStarting(folder, ".korvatel-journal-");
    ASSERT_EQ(journals.size(), 1u);
    const fs::path copy = folder / journals[0] / "copy.db";
    const std::string good = TestSupport::ReadFile(copy);
    TestSupport::WriteFile(copy, "not a database");
    held.Signal(SIGTERM);
    EXPECT_EQ(held.Wait(), Gui::ExitCode::LeftChanged) << held.errorText;
    EXPECT_NE(held.errorText.find("korvatel: the run failed and could not be undone: the project " + ProjectPath() +
                                  " was left changed; its next opening or run puts it back as it was before the "
                                  "run, and is refused until it can\n"),
              std::string::npos)
        << held.errorText;
    // The window's message: why, and what the next opening does.
    EXPECT_NE(held.errorText.find("The run could not be undone: the project was left changed (Cannot restore file: " +
                                  PathOf("survey3d.db") + ": "),
              std::string::npos)
        << held.errorText;
    EXPECT_NE(held.errorText.find("Its next opening or run puts it back as it was before the run, from the copies "
                                  "kept in " + (folder / journals[0]).string() + ", and is refused until it can."),
              std::string::npos)
        << held.errorText;

    // Refused while the copy cannot be written back; then all old.
    EXPECT_FALSE(Open(ProjectPath()));
    TestSupport::WriteFile(copy, good);
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

TEST_F(RunRecoveryTest, LinkedOutputFolderOfACopiedProjectIsLeftToTheOriginalsRecovery)
{
    // Output a link to a folder outside the project's, which a copy's link shares.
    const fs::path shared = root / "shared";
    fs::create_directories(shared);
    fs::create_directory_symlink(shared, folder / "Output");
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "placing-5");
    const std::map<std::string, std::string> sharedTree = FolderTreeOf(shared);
    const std::string originalDB = TestSupport::StoreDump(PathOf("survey3d.db"));
    const fs::path copy = root / "copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);

    // The copy puts back its own stores; the shared folder holds the original's
    // set-aside files, which only the original can put back: its run is refused.
    EXPECT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_NE((lastLog + lastErrors).find("Cannot write the output files into " + (copy / "Output/Version_1").string() +
                                          ": it holds the previous files of a run that ended before it was complete"),
              std::string::npos)
        << lastLog << lastErrors;
    EXPECT_TRUE(FolderTreeOf(shared) == sharedTree);
    EXPECT_EQ(TestSupport::StoreDump(PathOf("survey3d.db")), originalDB);
    EXPECT_EQ(TestSupport::StoreDump(copy / "survey3d.db"), old.preplotDB);
    EXPECT_TRUE(NamesStarting(copy, ".korvatel-journal-").empty());

    // The original undoes its killed run there and runs; then the copy runs into the shared folder too.
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    const State ran = StateOf(folder);
    EXPECT_FALSE(ran == old);
    EXPECT_EQ(ran.files.size(), old.files.size());
    EXPECT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_EQ(StateOf(copy).files.size(), old.files.size());
    EXPECT_TRUE(NamesStarting(shared / "Version_1", ".korvatel-run-").empty());
}

TEST_F(RunRecoveryTest, ProjectFolderMovedDuringARunIsNeverMadeAgainAtItsOldPlace)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    const fs::path place = folder;
    for (const char* step : {"computing", "storing", "writing", "placing", "placing-3", "dated"}) {
        SCOPED_TRACE(step);
        ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions(step));
        ASSERT_TRUE(held.WaitForPause(step)) << held.errorText << held.Log();
        const fs::path moved = root / "moved";
        fs::rename(place, moved);
        folder = moved;
        held.Resume();
        EXPECT_EQ(held.Wait(), Gui::ExitCode::RunFailed) << held.errorText;
        EXPECT_FALSE(fs::exists(place)) << held.errorText << held.Log();
        EXPECT_NE(held.errorText.find("The project folder " + place.string() +
                                      " was moved or removed during the run: the run stops, and nothing is written "
                                      "at its old place."),
                  std::string::npos)
            << held.errorText;

        // The run put the moved project back where it is now: all old, no hidden folder left.
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        ASSERT_TRUE(Open(ProjectPath()));
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        fs::remove_all(place);
        fs::rename(moved, place);
        folder = place;
    }
    // Removed: nothing made again either.
    ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions("writing"));
    ASSERT_TRUE(held.WaitForPause("writing")) << held.errorText << held.Log();
    // The held run makes its lock file again as soon as it is gone, so a removal
    // may find the folder not empty once; the folder goes at a later try.
    std::error_code removal;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::remove_all(place, removal);
        if (!fs::exists(place))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(fs::exists(place)) << removal.message();
    held.Resume();
    EXPECT_EQ(held.Wait(), Gui::ExitCode::RunFailed) << held.errorText;
    EXPECT_FALSE(fs::exists(place)) << held.errorText << held.Log();
}

TEST_F(RunRecoveryTest, WritingFolderOfARunKilledBeforeItsNoteIsRemovedByTheNextOpening)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "writing-folder");
    ASSERT_EQ(NamesStarting(VersionOf(folder), ".korvatel-run-").size(), 1u);
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
}

// The killed run's journal and writing folders turned into those of the first
// form: names without the project's tag, of process 1 (which runs now), and
// whole paths in the journal.
void ToFirstForm(const fs::path& projectFolder)
{
    const fs::path version = projectFolder / "Output" / "Version_1";
    const std::vector<std::string> journals = NamesStarting(projectFolder, ".korvatel-journal-");
    const std::vector<std::string> writings = NamesStarting(version, ".korvatel-run-");
    ASSERT_EQ(journals.size(), 1u);
    ASSERT_EQ(writings.size(), 1u);
    // ".korvatel-journal-<tag>-<host>-<pid>.<boot>.<start>-XXXXXX"
    const auto firstForm = [](const std::string& name, const std::string& prefix) {
        const std::size_t hostStart = name.find('-', prefix.size()) + 1;
        const std::string host = name.substr(hostStart, name.find('-', hostStart) - hostStart);
        return prefix + host + "-1-" + name.substr(name.size() - 6);
    };
    const std::string journalName = firstForm(journals[0], ".korvatel-journal-");
    const std::string writingName = firstForm(writings[0], ".korvatel-run-");
    std::string text;
    for (const std::string& line : ExampleRunSupport::Lines(TestSupport::ReadFile(projectFolder / journals[0] / "journal"))) {
        const std::vector<std::string> fields = [&] {
            std::vector<std::string> parts;
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                parts.push_back(line.substr(start, tab - start));
            parts.push_back(line.substr(start));
            return parts;
        }();
        if (fields[0] == "korvatel-run-journal 5")
            text += "korvatel-run-journal 1\n";
        else if (fields[0] == "folder" || fields[0] == "check")
            continue;
        else if (fields[0] == "writing")
            text += "writing\t" + (version / writingName).string() + "\n";
        else if (fields[0] == "version")
            text += "version\t" + version.string() + "\n";
        else if (fields[0] == "place" || fields[0] == "remove")
            text += fields[0] + "\t" + fields[1] + "\n";
        else
            text += line + "\n";
    }
    TestSupport::WriteFile(projectFolder / journals[0] / "journal", text);
    fs::rename(version / writings[0], version / writingName);
    fs::rename(projectFolder / journals[0], projectFolder / journalName);
}

TEST_F(RunRecoveryTest, FolderOfTheFirstNameFormIsRecoveredWhateverRunsUnderItsIdAndItsCopyInsideItself)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    KillAt(ProjectPath(), "placing-2");
    ToFirstForm(folder);
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());

    // Copied: the copy runs, undoing its own copy of the killed run; the original stays as it was.
    KillAt(ProjectPath(), "placing-2");
    ToFirstForm(folder);
    const std::map<std::string, std::string> original = FolderTreeOf(folder);
    const fs::path copy = root / "copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);
    ASSERT_EQ(RunProgram(copy / "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(HiddenFoldersOf(copy).empty());
    EXPECT_EQ(StateOf(copy).files.size(), old.files.size());
    EXPECT_TRUE(FolderTreeOf(folder) == original);
    ASSERT_TRUE(Open(ProjectPath()));
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

}  // namespace
