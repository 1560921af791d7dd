// A run's journal makes the project's stores and its version folder change all
// or nothing: rolled back at any point of the placing, completed or undone
// after a kill by the next recovery, and a version folder never left with two
// runs' sets of files.

#include "app/FileUtils.h"
#include "app/OwnedFolder.h"
#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/preplot/compute/tests/EarlierJournalForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Domain::PreplotRunJournal;
using JournalTestSupport::EarlierJournalForm;

// The hidden entries of a folder.
std::vector<std::string> HiddenNamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

class PreplotRunJournalTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no sqlite3 program";
        projectPath = PathOf("survey.kvprj");
        TestSupport::WriteFile(projectPath, "[GENERAL]\r\n");
        for (const char* store : {"survey.db", "survey.gpf"}) {
            DB::SQLite connection(PathOf(store), DB::SQLite::ModeReadWrite);
            connection.ExecuteScript("create table rows(x text); insert into rows values ('previous');");
        }
        version = folder / "Output" / "Version_1";
        fs::create_directories(version);
        TestSupport::WriteFile(version / "survey_V1.P190", "previous P1/90");
        TestSupport::WriteFile(version / "survey_V1.shp", "previous shapes");
        previousFiles = TestSupport::FilesOf(version);
        previousStores = Stores();
    }

    std::string Stores() const
    {
        return TestSupport::StoreDump(PathOf("survey.db")) + TestSupport::StoreDump(PathOf("survey.gpf"));
    }

    // What a run does before it places its files: the lines stored, the bin
    // grid set up, its files written into a writing folder of the version folder.
    std::string ChangeAndWrite(const std::map<std::string, std::string>& files, const std::string& project = "survey")
    {
        for (const char* extension : {".db", ".gpf"}) {
            DB::SQLite connection(PathOf(project + extension), DB::SQLite::ModeReadWrite);
            connection.ExecuteScript("delete from rows; insert into rows values ('new');");
        }
        const fs::path writing = version / ".korvatel-run-test";
        fs::create_directories(writing);
        for (const auto& [name, bytes] : files)
            TestSupport::WriteFile(writing / name, bytes);
        return writing.string();
    }

    // A child process begins the run's journal (and, when named, another
    // project's), changes the stores, writes the files and places them until
    // the given number of moves, then dies there; -1: before placing, 99: after
    // every move.
    void KilledRun(int movesBeforeKill, const std::string& otherProject = {})
    {
        const pid_t child = ::fork();
        if (child == 0) {
            std::string error;
            std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
            std::unique_ptr<PreplotRunJournal> other =
                otherProject.empty() ? nullptr : PreplotRunJournal::Begin(otherProject, error);
            if (!journal || (!otherProject.empty() && !other))
                ::_exit(2);
            const std::string writing = ChangeAndWrite(newFiles);
            if (movesBeforeKill < 0)
                ::_exit(0);
            int asked = 0;
            (void)journal->PlaceFiles(writing, version.string(), [&] {
                if (asked++ == movesBeforeKill)
                    ::_exit(0);
                return false;
            }, error);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::map<std::string, std::string> newFiles = {{"survey_V1.P190", "new P1/90"},
                                                         {"survey_V1.shx", "new index"},
                                                         {"survey_V1.shp", "new shapes"}};
    std::string projectPath;
    fs::path version;
    std::map<std::string, std::string> previousFiles;
    std::string previousStores;
};

TEST_F(PreplotRunJournalTest, FailureAtAnyPointOfThePlacingLeavesEverythingAsBefore)
{
    struct Case {
        const char* name;
        std::function<void()> before;  // after the files are written
        int stopAtMove;                // the moves made before the stop; -1: none
        bool placed;                   // PlaceFiles succeeds (the rollback comes after)
    };
    const std::vector<Case> cases = {
        {"an output name that is a folder", [this] { fs::create_directory(version / "survey_V1.shx"); }, -1, false},
        {"stopped before the first move", [] {}, 0, false},
        {"stopped after the first move", [] {}, 1, false},
        {"stopped after the second move", [] {}, 2, false},
        {"rolled back after every move", [] {}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
        ASSERT_TRUE(journal) << error;
        const std::string writing = ChangeAndWrite(newFiles);
        c.before();
        int asked = 0;
        const bool placed = journal->PlaceFiles(
            writing, version.string(), [&] { return c.stopAtMove >= 0 && asked++ >= c.stopAtMove; }, error);
        EXPECT_EQ(placed, c.placed) << error;
        if (c.stopAtMove < 0 && !c.placed)
            EXPECT_EQ(error, "Cannot write file: " + (version / "survey_V1.shx").string() + ": Is a directory");
        EXPECT_TRUE(journal->Rollback(error)) << error;
        fs::remove_all(version / "survey_V1.shx");
        // Refused before the journal took it in, the writing folder is still the run's own to remove.
        if (c.stopAtMove < 0 && !c.placed)
            fs::remove_all(writing);
        EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
        EXPECT_EQ(Stores(), previousStores);
        // Neither the writing folder, nor the journal's, nor a list of placed files.
        EXPECT_TRUE(HiddenNamesIn(version).empty());
        EXPECT_TRUE(HiddenNamesIn(folder).empty());
    }
}

TEST_F(PreplotRunJournalTest, CommittedRunLeavesOnlyItsOwnSetOfFiles)
{
    TestSupport::WriteFile(version / "notes.txt", "the user's own");
    std::string error;
    auto place = [&](const std::map<std::string, std::string>& files, bool commit) {
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
        ASSERT_TRUE(journal) << error;
        ASSERT_TRUE(journal->PlaceFiles(ChangeAndWrite(files), version.string(), nullptr, error)) << error;
        if (commit)
            EXPECT_TRUE(journal->Commit(error)) << error;
        else
            EXPECT_TRUE(journal->Rollback(error)) << error;
    };
    // The first run with the list writes the survey CRS's names; the next one's names changed.
    place({{"survey_UTM31_V1.P190", "UTM31"}, {"survey_UTM31_V1.shp", "UTM31"}}, true);
    const std::map<std::string, std::string> first = TestSupport::FilesOf(version);
    place({{"survey_ED50_V1.P190", "ED50"}}, false);
    EXPECT_EQ(TestSupport::FilesOf(version), first);
    place({{"survey_ED50_V1.P190", "ED50"}}, true);
    // The files before the list was kept, and the user's, are never the program's to remove.
    std::map<std::string, std::string> expected = previousFiles;
    expected["notes.txt"] = "the user's own";
    expected["survey_ED50_V1.P190"] = "ED50";
    EXPECT_EQ(TestSupport::FilesOf(version), expected);
    // The names, after the line that names the project's preplot database (no file's name has a "/").
    const std::string list = TestSupport::ReadFile(version / PreplotRunJournal::PlacedListName("survey.kvprj"));
    EXPECT_EQ(list.rfind("/store\t", 0), 0u) << list;
    EXPECT_EQ(list.substr(list.find('\n') + 1), "survey_ED50_V1.P190\n");
    EXPECT_EQ(HiddenNamesIn(folder), std::vector<std::string>{});
}

// A child process runs as far as the case says and dies there; the next
// recovery undoes it, or completes it once every move was made.
TEST_F(PreplotRunJournalTest, RunKilledAtAnyStepIsUndoneOrCompletedByTheNextRecovery)
{
    struct Case {
        const char* name;
        int movesBeforeKill;  // -1: killed after the stores changed, before placing; 99: after every move
        bool completed;
    };
    for (const Case& c : {Case{"between storing and moving", -1, false}, Case{"at the first move", 0, false},
                          Case{"after the first move", 1, false}, Case{"after the third move", 3, false},
                          Case{"after every move", 99, true}}) {
        SCOPED_TRACE(c.name);
        KilledRun(c.movesBeforeKill);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(HiddenNamesIn(folder).size(), 1u);
        std::string error;
        EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
        if (c.completed) {
            std::map<std::string, std::string> expected = newFiles;
            EXPECT_EQ(TestSupport::FilesOf(version), expected);
            EXPECT_NE(Stores(), previousStores);
            EXPECT_EQ(HiddenNamesIn(version), std::vector<std::string>{PreplotRunJournal::PlacedListName("survey.kvprj")});
            // The next case starts from the old state again.
            fs::remove_all(version);
            fs::create_directories(version);
            for (const auto& [name, bytes] : previousFiles)
                TestSupport::WriteFile(version / name, bytes);
            for (const char* store : {"survey.db", "survey.gpf"}) {
                DB::SQLite connection(PathOf(store), DB::SQLite::ModeReadWrite);
                connection.ExecuteScript("delete from rows; insert into rows values ('previous');");
            }
        } else {
            EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
            EXPECT_EQ(Stores(), previousStores);
            // The writing folder of a run killed before placing goes with the next run's writing folder.
            fs::remove_all(version / ".korvatel-run-test");
            EXPECT_TRUE(HiddenNamesIn(version).empty());
        }
        EXPECT_TRUE(HiddenNamesIn(folder).empty());
    }
}

// A run killed on another host of a shared folder: its journal names that
// host, whose processes this one cannot see; the caller holds the project's
// lock, so no run of the project goes on there, and the recovery undoes it. A
// run of another project of the folder is left to that project.
TEST_F(PreplotRunJournalTest, RunKilledOnAnotherHostIsUndoneAndAnotherProjectsRunIsLeftAlone)
{
    const std::string otherProject = PathOf("other.kvprj");
    TestSupport::WriteFile(otherProject, "[GENERAL]\r\n");
    KilledRun(1, otherProject);
    if (HasFatalFailure())
        return;
    std::vector<std::string> journals = HiddenNamesIn(folder);
    ASSERT_EQ(journals.size(), 2u);
    // ".korvatel-journal-<project tag>-<host>-<pid>…": the host made another.
    for (const std::string& name : journals) {
        const std::size_t host = name.find('-', std::string(".korvatel-journal-").size()) + 1;
        const std::string renamed = name.substr(0, host) + "otherhost" + name.substr(name.find('-', host));
        fs::rename(folder / name, folder / renamed);
    }
    const std::vector<std::string> renamed = HiddenNamesIn(folder);
    ASSERT_NE(TestSupport::FilesOf(version), previousFiles);

    std::string error;
    EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
    EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
    EXPECT_EQ(Stores(), previousStores);
    // Only the other project's journal is left, for its own recovery.
    const std::vector<std::string> left = HiddenNamesIn(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), left[0]), renamed.end());
    EXPECT_TRUE(PreplotRunJournal::Recover(otherProject, error)) << error;
    EXPECT_TRUE(HiddenNamesIn(folder).empty());
}

// The run writes the project file's last-run date after its last move; a
// rollback after that (or after a writer that failed) puts the file back, a
// symlinked one at its target with the link kept.
TEST_F(PreplotRunJournalTest, ProjectFileWrittenByTheRunIsPutBackByItsRollback)
{
    const std::string before = "[GENERAL]\r\n";
    const fs::path target = folder / "elsewhere" / "survey.kvprj";
    for (const bool symlinked : {false, true}) {
        for (const bool writerFails : {false, true}) {
            SCOPED_TRACE(std::string(symlinked ? "symlinked" : "plain") + (writerFails ? ", writer fails" : ""));
            fs::remove(projectPath);
            if (symlinked) {
                fs::create_directories(target.parent_path());
                TestSupport::WriteFile(target, before);
                fs::create_symlink(target, projectPath);
            } else {
                TestSupport::WriteFile(projectPath, before);
            }
            std::string error;
            std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
            ASSERT_TRUE(journal) << error;
            journal->SetProjectFileWriter([&](std::string& failure) {
                if (writerFails) {
                    failure = "could not save the project file";
                    return false;
                }
                const std::string written = symlinked ? target.string() : projectPath;
                return Utils::ReplaceFileWhole(written, "[GENERAL]\r\npreplot_last_run_date=46000\r\n") == 0;
            });
            const bool placed = journal->PlaceFiles(ChangeAndWrite(newFiles), version.string(), nullptr, error);
            EXPECT_EQ(placed, !writerFails) << error;
            if (writerFails)
                EXPECT_EQ(error, "could not save the project file");
            EXPECT_TRUE(journal->Rollback(error)) << error;
            EXPECT_EQ(TestSupport::ReadFile(projectPath), before);
            EXPECT_EQ(fs::is_symlink(projectPath), symlinked);
            EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
            EXPECT_EQ(Stores(), previousStores);
            EXPECT_TRUE(HiddenNamesIn(folder).empty());
        }
    }
}

}  // namespace

namespace {

TEST_F(PreplotRunJournalTest, UndoCutShortAfterTheRunsOwnFilesWentIsFinishedByTheNextRecovery)
{
    for (const int moves : {1, 2, 3}) {
        SCOPED_TRACE(moves);
        KilledRun(moves);
        const std::vector<std::string> hidden = HiddenNamesIn(folder);
        ASSERT_EQ(hidden.size(), 1u);
        const fs::path journalFolder = folder / hidden[0];
        const fs::path kept = folder / "kept";
        ASSERT_EQ(std::system(("cp -a '" + journalFolder.string() + "' '" + kept.string() + "'").c_str()), 0);
        std::string error;
        ASSERT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
        // The undo as a kill would leave it after the run's files and its
        // writing folder went: the journal's folder still there.
        fs::rename(kept, journalFolder);
        EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
        EXPECT_EQ(Stores(), previousStores);
        EXPECT_TRUE(HiddenNamesIn(version).empty());
        EXPECT_TRUE(HiddenNamesIn(folder).empty());
    }
}

}  // namespace

namespace {

// The journal of a run killed after its first move, spoilt from outside: the
// recovery acts on none of it and keeps it as it is, until it reads whole again.
TEST_F(PreplotRunJournalTest, JournalThatFailsItsOwnCheckIsRefusedWholeAndKeptAsItIs)
{
    KilledRun(1);
    ASSERT_EQ(HiddenNamesIn(folder).size(), 1u);
    const fs::path journal = folder / HiddenNamesIn(folder)[0] / "journal";
    const std::string good = TestSupport::ReadFile(journal);
    const std::map<std::string, std::string> killed = TestSupport::FilesOf(version, true);
    const std::string killedStores = Stores();
    ASSERT_EQ(good.rfind("korvatel-run-journal 5\n", 0), 0u) << good;
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    std::string digit = good;
    digit[digit.size() - 2] = digit[digit.size() - 2] == '0' ? '1' : '0';
    std::string keyword = good;
    keyword.replace(keyword.find("\nplace\t") + 1, 5, "plaze");
    const std::string lines = good.substr(0, good.rfind("check\t"));
    for (const Case& c : {
             Case{"cut in half", good.substr(0, good.size() / 2), "its last line is cut"},
             Case{"cut after a whole line", good.substr(0, good.find('\n', good.size() / 2) + 1),
                  "its check line is missing"},
             Case{"its last line feed gone", good.substr(0, good.size() - 1), "its last line is cut"},
             Case{"a checksum digit changed", digit, "its length or checksum does not match its text"},
             Case{"a keyword changed", keyword, "its length or checksum does not match its text"},
             Case{"a keyword changed in the landed form",
                  "korvatel-run-journal 3" + lines.substr(lines.find('\n')) + "plaze\tsurvey_V1.P190\n",
                  "line " + std::to_string(std::count(lines.begin(), lines.end(), '\n') + 1) + " is no journal line"},
         }) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(journal, c.text);
        std::string error;
        EXPECT_FALSE(PreplotRunJournal::Recover(projectPath, error));
        EXPECT_NE(error.find("the journal " + journal.string() + " cannot be read: it is damaged (" + c.why + ")"),
                  std::string::npos)
            << error;
        EXPECT_EQ(TestSupport::ReadFile(journal), c.text);
        EXPECT_EQ(TestSupport::FilesOf(version, true), killed);
        EXPECT_EQ(Stores(), killedStores);
    }
    TestSupport::WriteFile(journal, good);
    std::string error;
    EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
    EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
    EXPECT_EQ(Stores(), previousStores);
}

// A run killed once its files were placed, one of them under a name the
// previous run did not write; the project folder copied with cp -a: the
// copy's recovery takes out exactly the run's files, which it knows by their
// size and time (a copy has other inodes), and puts the previous ones back.
TEST_F(PreplotRunJournalTest, CopyOfAFolderKilledWhilePlacingNewNamesTakesOutExactlyTheRunsFiles)
{
    KilledRun(3);
    ASSERT_TRUE(fs::exists(version / "survey_V1.shx"));
    const fs::path copy = folder.parent_path() / (folder.filename().string() + "-copy");
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);
    std::string error;
    ASSERT_TRUE(PreplotRunJournal::Recover((copy / "survey.kvprj").string(), error)) << error;
    EXPECT_EQ(TestSupport::FilesOf(copy / "Output" / "Version_1"), previousFiles);
    EXPECT_TRUE(HiddenNamesIn(copy / "Output" / "Version_1").empty());
    EXPECT_TRUE(HiddenNamesIn(copy).empty());
    // The original's own recovery, the same.
    ASSERT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
    EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
    fs::remove_all(copy);
}

// Two projects of one folder given one root file name by hand: the second's
// run would set aside, and so remove, what the first placed.
TEST_F(PreplotRunJournalTest, PlacingThatWouldRemoveAnotherProjectsPlacedFilesIsRefusedNamingIt)
{
    std::string error;
    {
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
        ASSERT_TRUE(journal) << error;
        ASSERT_TRUE(journal->PlaceFiles(ChangeAndWrite(newFiles), version.string(), nullptr, error)) << error;
        ASSERT_TRUE(journal->Commit(error)) << error;
    }
    const std::map<std::string, std::string> placed = TestSupport::FilesOf(version, true);
    const std::string otherProject = PathOf("other.kvprj");
    TestSupport::WriteFile(otherProject, "[GENERAL]\r\n");
    std::unique_ptr<PreplotRunJournal> other = PreplotRunJournal::Begin(otherProject, error);
    ASSERT_TRUE(other) << error;
    EXPECT_FALSE(other->PlaceFiles(ChangeAndWrite({{"survey_V1.shx", "other index"}}), version.string(), nullptr,
                                   error));
    EXPECT_EQ(error, "Cannot write file " + (version / "survey_V1.shx").string() + ": the project " + projectPath +
                         " placed it there, and a run never removes another project's files: give one of the two "
                         "projects another output root file name");
    EXPECT_TRUE(other->Rollback(error)) << error;
    fs::remove_all(version / ".korvatel-run-test");
    EXPECT_EQ(TestSupport::FilesOf(version, true), placed);
}

}  // namespace

TEST_F(PreplotRunJournalTest, StoppedRunSetsItsBigFilesAsideAtOnceAndTheyGoAfterItsAnswer)
{
    struct Case {
        const char* name;
        bool stopped;          // by the user; else failed
        std::uintmax_t bytes;  // of the new P1/90
        int stopAtMove;        // the moves made before the stop
        bool setAside;
    };
    constexpr std::uintmax_t Big = 100u << 20;
    const std::vector<Case> cases = {
        {"stopped before the first move", true, Big, 0, true},
        {"stopped after the big file's move", true, Big, 1, true},
        {"stopped after the second move", true, Big, 2, true},
        {"stopped with small files", true, 1000, 1, false},
        {"failed with big files (the undo needs their room)", false, Big, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
        ASSERT_TRUE(journal) << error;
        const fs::path writing = ChangeAndWrite(newFiles);
        // Sparse: the size counts, not the room.
        fs::resize_file(writing / "survey_V1.P190", c.bytes);
        int asked = 0;
        EXPECT_FALSE(journal->PlaceFiles(
            writing.string(), version.string(), [&] { return asked++ >= c.stopAtMove; }, error));
        if (c.stopped)
            journal->SetStopped();
        EXPECT_TRUE(journal->Rollback(error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
        EXPECT_EQ(Stores(), previousStores);
        EXPECT_TRUE(HiddenNamesIn(version).empty());
        const std::vector<std::string> left = HiddenNamesIn(folder);
        if (!c.setAside) {
            EXPECT_TRUE(left.empty());
            continue;
        }
        // One folder, without its journal (a leftover for any recovery), with the run's files whole.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind(".korvatel-journal-", 0), 0u);
        EXPECT_FALSE(fs::exists(folder / left[0] / "journal"));
        EXPECT_GE(App::OwnedFolder::BytesUnder(PathOf(left[0])), Big);
        App::OwnedFolder::RemoveSetAside(false);
        EXPECT_TRUE(HiddenNamesIn(folder).empty());
        // Nothing else is left to a recovery.
        EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
    }
}

TEST_F(PreplotRunJournalTest, StoppedRunBeforeItsFilesSetsBigCopiesAsideToo)
{
    // A preplot database of 70 MB: its copy is as big.
    {
        DB::SQLite connection(PathOf("survey.db"), DB::SQLite::ModeReadWrite);
        connection.ExecuteScript("create table blobs(b blob); insert into blobs values (zeroblob(70000000));");
    }
    previousStores = Stores();
    std::string error;
    std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
    ASSERT_TRUE(journal) << error;
    for (const char* store : {"survey.db", "survey.gpf"}) {
        DB::SQLite connection(PathOf(store), DB::SQLite::ModeReadWrite);
        connection.ExecuteScript("delete from rows; insert into rows values ('new');");
    }
    journal->SetStopped();
    EXPECT_TRUE(journal->Rollback(error)) << error;
    EXPECT_EQ(Stores(), previousStores);
    EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
    const std::vector<std::string> left = HiddenNamesIn(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / left[0] / "journal"));
    App::OwnedFolder::RemoveSetAside(false);
    EXPECT_TRUE(HiddenNamesIn(folder).empty());
}

namespace {

// A journal of an earlier form, without the check line, cut at the end of any
// of its lines (the whole one too): the recovery either refuses it and leaves
// the killed run's state and the journal as they are, or puts back the state
// before the run whole; never a project half undone.
TEST_F(PreplotRunJournalTest, EarlierFormJournalCutAtALineEndIsNeverActedOnInPart)
{
    for (const int form : {1, 2, 3}) {
        for (const int moves : {-1, 1}) {
            SCOPED_TRACE("form " + std::to_string(form) + (moves < 0 ? ", killed before placing" : ", killed placing"));
            KilledRun(moves);
            ASSERT_EQ(HiddenNamesIn(folder).size(), 1u);
            fs::path journal = folder / HiddenNamesIn(folder)[0] / "journal";
            const std::string text = EarlierJournalForm(TestSupport::ReadFile(journal), form, folder);
            const auto lineCount = std::count(text.begin(), text.end(), '\n');
            int refusals = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1)) {
                const std::string cut = text.substr(0, end + 1);
                SCOPED_TRACE(std::to_string(std::count(cut.begin(), cut.end(), '\n')) + " of " +
                             std::to_string(lineCount) + " lines");
                TestSupport::WriteFile(journal, cut);
                const std::map<std::string, std::string> killed = TestSupport::FilesOf(version, true);
                const std::string killedStores = Stores();
                std::string error;
                if (!PreplotRunJournal::Recover(projectPath, error)) {
                    ++refusals;
                    EXPECT_NE(error.find("the journal " + journal.string() + " cannot be read: it is damaged ("),
                              std::string::npos)
                        << error;
                    EXPECT_EQ(TestSupport::ReadFile(journal), cut);
                    EXPECT_EQ(TestSupport::FilesOf(version, true), killed);
                    EXPECT_EQ(Stores(), killedStores);
                    continue;
                }
                EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
                EXPECT_EQ(Stores(), previousStores);
                EXPECT_TRUE(HiddenNamesIn(folder).empty());
                fs::remove_all(version / ".korvatel-run-test");
                if (cut == text)
                    break;
                // The next cut of a run killed the same way.
                KilledRun(moves);
                ASSERT_EQ(HiddenNamesIn(folder).size(), 1u);
                journal = folder / HiddenNamesIn(folder)[0] / "journal";
                const std::string again = EarlierJournalForm(TestSupport::ReadFile(journal), form, folder);
                ASSERT_EQ(std::count(again.begin(), again.end(), '\n'), lineCount);
            }
            // The whole journal is acted on, and every cut that would leave the project mixed is refused.
            EXPECT_TRUE(HiddenNamesIn(folder).empty());
            EXPECT_GE(refusals, moves < 0 ? 3 : static_cast<int>(lineCount) - 1);
        }
    }
}

// A copy of the project folder holding a run killed after three moves (two
// files replaced, one under a new name): its recovery knows the run's files by
// their bytes, whatever the copy kept of their times; a file changed since it
// was placed, or one of a journal without digests in a copy without times,
// cannot be told from the user's: it stays, and a note names it.
TEST_F(PreplotRunJournalTest, CopyOfAKilledRunKnowsTheRunsFilesByTheirBytes)
{
    struct Case {
        const char* name;
        const char* copy;                      // the command, given the folder and the copy; null: none
        std::function<void(const fs::path&)> after;  // on the copy (or the folder)
        bool earlierForm;
        bool left;  // survey_V1.shx, the new name, stays
    };
    const std::vector<Case> cases = {
        {"cp -a", "cp -a", [](const fs::path&) {}, false, false},
        {"cp -r", "cp -r", [](const fs::path&) {}, false, false},
        {"no copy, the new file touched", nullptr,
         [](const fs::path& place) { fs::last_write_time(place / "Output/Version_1/survey_V1.shx", fs::file_time_type::clock::now()); },
         false, false},
        {"cp -a, the new file touched", "cp -a",
         [](const fs::path& copy) { fs::last_write_time(copy / "Output/Version_1/survey_V1.shx", fs::file_time_type::clock::now()); },
         false, false},
        {"cp -a, the new file changed", "cp -a",
         [](const fs::path& copy) { TestSupport::WriteFile(copy / "Output/Version_1/survey_V1.shx", "new indeX"); },
         false, true},
        {"cp -r, a journal without digests", "cp -r", [](const fs::path&) {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KilledRun(3);
        ASSERT_TRUE(fs::exists(version / "survey_V1.shx"));
        if (c.earlierForm) {
            const fs::path journal = folder / HiddenNamesIn(folder)[0] / "journal";
            TestSupport::WriteFile(journal, EarlierJournalForm(TestSupport::ReadFile(journal), 3, folder));
        }
        const fs::path copy = c.copy ? folder.parent_path() / (folder.filename().string() + "-copy") : folder;
        if (c.copy) {
            fs::remove_all(copy);
            ASSERT_EQ(std::system((std::string(c.copy) + " '" + folder.string() + "' '" + copy.string() + "'").c_str()),
                      0);
        }
        c.after(copy);
        const fs::path copiedVersion = copy / "Output" / "Version_1";
        std::map<std::string, std::string> expected = previousFiles;
        if (c.left)
            expected["survey_V1.shx"] = TestSupport::ReadFile(copiedVersion / "survey_V1.shx");
        std::string error;
        PreplotRunJournal::RecoveryNotes notes;
        ASSERT_TRUE(PreplotRunJournal::Recover((copy / "survey.kvprj").string(), error, nullptr, &notes)) << error;
        EXPECT_EQ(TestSupport::FilesOf(copiedVersion), expected);
        EXPECT_EQ(TestSupport::StoreDump(copy / "survey.db") + TestSupport::StoreDump(copy / "survey.gpf"),
                  previousStores);
        EXPECT_TRUE(HiddenNamesIn(copiedVersion).empty());
        EXPECT_TRUE(HiddenNamesIn(copy).empty());
        EXPECT_EQ(notes.LeftFilesStay(), c.left);
        ASSERT_EQ(notes.texts.size(), c.left ? 1u : 0u);
        if (c.left)
            EXPECT_EQ(notes.texts[0].rfind("The file " + (copiedVersion / "survey_V1.shx").string() +
                                               " is left as it is: a run that ended before it was complete placed a "
                                               "file of that name, and this one differs from it in ",
                                           0),
                      0u)
                << notes.texts[0];
        if (!c.copy)
            continue;
        // The original's own recovery.
        ASSERT_TRUE(PreplotRunJournal::Recover(projectPath, error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(version), previousFiles);
        EXPECT_EQ(Stores(), previousStores);
        fs::remove_all(copy);
    }
}

TEST_F(PreplotRunJournalTest, CommitThatCannotRemoveItsHiddenFolderSaysSoAndTheNextRecoveryRemovesIt)
{
    std::string error;
    std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
    ASSERT_TRUE(journal) << error;
    const std::string writing = ChangeAndWrite(newFiles);
    ASSERT_TRUE(journal->PlaceFiles(writing, version.string(), nullptr, error)) << error;
    const std::map<std::string, std::string> placed = TestSupport::FilesOf(version);
    {
        // The previous files the run set aside cannot go.
        TestSupport::Unremovable held(fs::path(writing) / ".korvatel-replaced");
        if (!held.IsMade())
            GTEST_SKIP() << "the folder cannot be made unremovable here";
        EXPECT_FALSE(journal->Commit(error));
        EXPECT_EQ(error, "The run's files are in place, but the hidden folder " + writing +
                             " could not be removed (" + TestSupport::Unremovable::RefusalText() +
                             "): the next run or opening of the project removes it.");
        // The run's files stay placed; its journal stays for the clean-up.
        EXPECT_EQ(TestSupport::FilesOf(version), placed);
        EXPECT_TRUE(fs::exists(writing));
        ASSERT_EQ(HiddenNamesIn(folder).size(), 1u);
        // While it still cannot be removed the recovery says so and goes on.
        PreplotRunJournal::RecoveryNotes notes;
        EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error, nullptr, &notes)) << error;
        ASSERT_EQ(notes.texts.size(), 1u);
        EXPECT_NE(notes.texts[0].find("): the hidden folder " + writing + " could not be removed ("),
                  std::string::npos)
            << notes.texts[0];
        EXPECT_TRUE(notes.leftFiles.empty());
    }
    PreplotRunJournal::RecoveryNotes notes;
    EXPECT_TRUE(PreplotRunJournal::Recover(projectPath, error, nullptr, &notes)) << error;
    EXPECT_TRUE(notes.texts.empty());
    EXPECT_EQ(TestSupport::FilesOf(version), placed);
    EXPECT_NE(Stores(), previousStores);
    EXPECT_EQ(HiddenNamesIn(version), std::vector<std::string>{PreplotRunJournal::PlacedListName("survey.kvprj")});
    EXPECT_TRUE(HiddenNamesIn(folder).empty());
}

// The project's three files renamed together after a run was killed: the
// recovery knows the journal as the project's by its preplot database, which
// a rename keeps (in a copy of the folder, by the project file's bytes), and
// undoes it under the new names. A journal of a project whose files are gone
// that cannot be told to be this one's refuses the recovery, saying how to
// put it back; one whose project is still there (only its project file
// renamed) is left to it.
TEST_F(PreplotRunJournalTest, RunKilledBeforeTheProjectsFilesWereRenamedIsRecoveredUnderTheNewNames)
{
    struct Case {
        const char* name;
        std::vector<const char*> renamed;  // the extensions renamed
        bool copied;                       // the folder copied with cp -a first (the copy renamed)
        bool edited;                       // the renamed project file edited since
        bool otherDatabase;                // the renamed preplot database another file of its bytes
        int outcome;                       // 1: recovered, 0: left alone, -1: refused
    };
    for (const Case& c :
         {Case{"the three files renamed", {"kvprj", "db", "gpf"}, false, false, false, 1},
          Case{"the three files renamed, the project file edited", {"kvprj", "db", "gpf"}, false, true, false, 1},
          Case{"the three files renamed, the database copied over itself", {"kvprj", "db", "gpf"}, false, false, true, 1},
          Case{"the three files renamed, the project file edited and the database copied over itself",
               {"kvprj", "db", "gpf"}, false, true, true, -1},
          Case{"the three files of a copy renamed", {"kvprj", "db", "gpf"}, true, false, false, 1},
          Case{"the three files of a copy renamed, the project file edited", {"kvprj", "db", "gpf"}, true, true, false,
               -1},
          Case{"the project file alone renamed", {"kvprj"}, false, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        KilledRun(1);
        const fs::path place = c.copied ? folder.parent_path() / (folder.filename().string() + "-copy") : folder;
        if (c.copied) {
            fs::remove_all(place);
            ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + place.string() + "'").c_str()), 0);
        }
        for (const char* extension : c.renamed)
            fs::rename(place / (std::string("survey.") + extension), place / (std::string("renamed.") + extension));
        const std::string project = TestSupport::ReadFile(place / "renamed.kvprj");
        // Saved as the program saves it, a new file renamed over the old one.
        if (c.edited) {
            TestSupport::WriteFile(place / "edited.kvprj", project + "[EDITED]\r\n");
            fs::rename(place / "edited.kvprj", place / "renamed.kvprj");
        }
        const std::string database = TestSupport::ReadFile(place / "renamed.db");
        if (c.otherDatabase) {
            TestSupport::WriteFile(place / "other.db", database);
            fs::rename(place / "other.db", place / "renamed.db");
        }
        const fs::path placeVersion = place / "Output" / "Version_1";
        const std::map<std::string, std::string> killed = TestSupport::FilesOf(placeVersion, true);
        const std::vector<std::string> journals = HiddenNamesIn(place);
        ASSERT_EQ(journals.size(), 1u);
        std::string error;
        PreplotRunJournal::RecoveryNotes notes;
        const bool recovered = PreplotRunJournal::Recover((place / "renamed.kvprj").string(), error, nullptr, &notes);
        EXPECT_EQ(recovered, c.outcome >= 0) << error;
        if (c.outcome == 1) {
            EXPECT_EQ(TestSupport::FilesOf(placeVersion), previousFiles);
            EXPECT_EQ(TestSupport::StoreDump(place / "renamed.db") + TestSupport::StoreDump(place / "renamed.gpf"),
                      previousStores);
            EXPECT_TRUE(HiddenNamesIn(place).empty());
            ASSERT_EQ(notes.texts.size(), 1u);
            EXPECT_EQ(notes.texts[0], "The run of survey.kvprj that ended before it was complete (" +
                                          (place / journals[0]).string() +
                                          ") is this project's under its earlier name: it is undone here.");
        } else {
            EXPECT_EQ(TestSupport::FilesOf(placeVersion, true), killed);
            EXPECT_EQ(HiddenNamesIn(place), journals);
            EXPECT_TRUE(notes.texts.empty());
        }
        if (c.outcome < 0)
            EXPECT_EQ(error, "Cannot undo the run of " + (place / "renamed.kvprj").string() +
                                 " that ended before it was complete (" + (place / journals[0]).string() +
                                 "): it is a run of survey.kvprj, which is no longer in the folder, and nothing "
                                 "tells it to be this project's: if this project was renamed from survey.kvprj, give "
                                 "its files back their names (survey.kvprj, survey.db, survey.gpf) and open or run "
                                 "it there, which puts that run back, then rename them again; if survey.kvprj was "
                                 "removed, remove " +
                                 (place / journals[0]).string());
        // Back to the names of the run, whose own recovery puts everything back.
        TestSupport::WriteFile(place / "renamed.kvprj", project);
        for (const char* extension : c.renamed)
            fs::rename(place / (std::string("renamed.") + extension), place / (std::string("survey.") + extension));
        ASSERT_TRUE(PreplotRunJournal::Recover((place / "survey.kvprj").string(), error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(placeVersion), previousFiles);
        EXPECT_TRUE(HiddenNamesIn(place).empty());
        fs::remove_all(placeVersion / ".korvatel-run-test");
        if (c.copied)
            fs::remove_all(place);
    }
}

// The project's files renamed after a run that placed its files: the next
// run takes the version folder's list under the old name as its own (told by
// the preplot database), sets aside the files of it that it does not write and
// the list with them; a list of an earlier program, without that mark, is
// refused with what was found and how to put it back.
TEST_F(PreplotRunJournalTest, RunOfARenamedProjectTakesItsListUnderTheEarlierNameAsItsOwn)
{
    std::string error;
    {
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(projectPath, error);
        ASSERT_TRUE(journal) << error;
        ASSERT_TRUE(journal->PlaceFiles(ChangeAndWrite(newFiles), version.string(), nullptr, error)) << error;
        ASSERT_TRUE(journal->Commit(error)) << error;
    }
    const fs::path oldList = version / PreplotRunJournal::PlacedListName("survey.kvprj");
    const std::string listed = TestSupport::ReadFile(oldList);
    for (const bool earlierList : {true, false}) {
        SCOPED_TRACE(earlierList ? "a list without the mark" : "a list with the mark");
        TestSupport::WriteFile(oldList, earlierList ? listed.substr(listed.find('\n') + 1) : listed);
        for (const char* extension : {"kvprj", "db", "gpf"})
            fs::rename(PathOf(std::string("survey.") + extension), PathOf(std::string("renamed.") + extension));
        const std::string renamed = PathOf("renamed.kvprj");
        std::unique_ptr<PreplotRunJournal> journal = PreplotRunJournal::Begin(renamed, error);
        ASSERT_TRUE(journal) << error;
        // Another set of names but for one: the P1/90 of the first run goes with the list.
        const bool placed = journal->PlaceFiles(ChangeAndWrite({{"survey_V1.shp", "renamed shapes"}}, "renamed"),
                                                version.string(), nullptr, error);
        if (earlierList) {
            EXPECT_FALSE(placed);
            EXPECT_EQ(error, "Cannot write file " + (version / "survey_V1.shp").string() + ": the project " +
                                 projectPath + " placed it there, and a run never removes another project's files: "
                                 "no project file survey.kvprj is there now; if this project was renamed from it, "
                                 "give its files back their names (survey.kvprj, survey.db, survey.gpf), run it "
                                 "there once and rename them again; if that project is gone, remove " +
                                 oldList.string());
            EXPECT_TRUE(journal->Rollback(error)) << error;
            fs::remove_all(version / ".korvatel-run-test");
            for (const char* extension : {"kvprj", "db", "gpf"})
                fs::rename(PathOf(std::string("renamed.") + extension), PathOf(std::string("survey.") + extension));
            continue;
        }
        ASSERT_TRUE(placed) << error;
        ASSERT_TRUE(journal->Commit(error)) << error;
        EXPECT_EQ(TestSupport::FilesOf(version), (std::map<std::string, std::string>{
                                                     {"survey_V1.shp", "renamed shapes"}}));
        EXPECT_EQ(HiddenNamesIn(version), std::vector<std::string>{PreplotRunJournal::PlacedListName("renamed.kvprj")});
    }
}

}  // namespace
