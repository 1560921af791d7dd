// A run of the example project that is killed, interrupted, fills the disk,
// meets a second run or a store a killed run left half written: the project
// stays runnable and its output files whole. The kills are made on the program
// itself, started as a child process that holds at a named step
// (KORVATEL_PAUSE_AT) until the test has signalled it.

#include "app/FileUtils.h"
#include "app/db/SQLite.h"
#include "domain/project/data/MultiuserRecords.h"
#include "domain/project/data/ProjectLock.h"
#include "domain/project/data/Settings.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::ExampleRun;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class RunSafetyTest : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        Copy("survey3d");
        fs::create_directories(folder / "config");
        fs::create_directories(folder / "tmp");
    }

    ChildRun::Options ChildOptions(const std::string& pauseAt = {}) const
    {
        ChildRun::Options options;
        // Settings and scratch folders of the test's own.
        options.environment = {{"XDG_CONFIG_HOME", PathOf("config")}, {"TMPDIR", PathOf("tmp")}};
        if (!pauseAt.empty())
            options.environment.emplace_back("KORVATEL_PAUSE_AT", pauseAt);
        return options;
    }
    std::unique_ptr<ChildRun> StartRun(const ChildRun::Options& options, const std::string& logName = "run.log")
    {
        return std::make_unique<ChildRun>(ProjectPath(), PathOf(logName), options);
    }
    // A whole run of the program; its exit status.
    int RunProgram()
    {
        auto run = StartRun(ChildOptions());
        const int code = run->Wait();
        lastLog = run->Log();
        lastErrors = run->errorText;
        return code;
    }
    fs::path VersionFolder() const { return folder / "Output" / "Version_1"; }
    int SailLineCount() const
    {
        return Database().ExecuteScalar("select count(*) from preplot_line where version=1 and type=0");
    }
    // A store's own check: "ok" when sound.
    static std::string IntegrityOf(const std::string& path)
    {
        DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
        return connection.QuickCheck().IsSound() ? "ok" : connection.QuickCheck().text;
    }
    // Lines 10 degrees round from the first run's: a run that stored or wrote
    // anything would show.
    void TurnTheLines()
    {
        Edit([](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    }

    std::string lastLog;
    std::string lastErrors;
};

TEST_F(RunSafetyTest, KilledOrInterruptedRunLeavesThePreviousFilesAsTheyWere)
{
    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::map<std::string, std::string> previous = TestSupport::FilesOf(VersionFolder(), true);
    ASSERT_GE(previous.size(), 10u);
    const int previousLines = SailLineCount();
    TurnTheLines();
    struct Case {
        int signalNumber;
        const char* step;
        int status;
    };
    // The kills last: every run removes what a killed one left before it.
    for (const Case& c : {Case{SIGINT, "writing", Gui::ExitCode::Aborted},
                          Case{SIGTERM, "computing", Gui::ExitCode::Aborted},
                          Case{SIGHUP, "computing", Gui::ExitCode::Aborted},
                          Case{SIGTERM, "storing", Gui::ExitCode::Aborted}, Case{SIGKILL, "writing", 128 + SIGKILL},
                          Case{SIGKILL, "checking", 128 + SIGKILL}}) {
        SCOPED_TRACE(std::string(strsignal(c.signalNumber)) + " at " + c.step);
        auto run = StartRun(ChildOptions(c.step));
        ASSERT_TRUE(run->WaitForPause(c.step)) << run->errorText << run->Log();
        run->Signal(c.signalNumber);
        EXPECT_EQ(run->Wait(), c.status) << run->errorText << run->Log();
        if (c.status == Gui::ExitCode::Aborted) {
            EXPECT_NE(run->Log().find("Processing aborted."), std::string::npos) << run->Log();
            EXPECT_NE(run->errorText.find("korvatel: the run was aborted"), std::string::npos) << run->errorText;
        }
        // Byte for byte the previous run's files, none added under a final name.
        EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true) == previous);
        // A run killed after it stored its lines is undone by the next run or opening.
        if (c.status != 128 + SIGKILL)
            EXPECT_EQ(SailLineCount(), previousLines);
        EXPECT_EQ(IntegrityOf(PathOf("survey3d.db")), "ok");
        EXPECT_EQ(IntegrityOf(PathOf("survey3d.gpf")), "ok");
    }
    // The run killed at the check undid the one killed while it wrote its files.
    EXPECT_EQ(SailLineCount(), previousLines);
    // Its recovery also removed the folder of files that run had written; the
    // kill at the check left its scratch folder, which the next run removes.
    EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
    EXPECT_EQ(NamesStarting(folder / "tmp", "korvatel-check-").size(), 1u);
    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
    EXPECT_TRUE(NamesStarting(folder / "tmp", "korvatel-check-").empty());
    EXPECT_FALSE(TestSupport::FilesOf(VersionFolder(), true) == previous);
    EXPECT_EQ(TestSupport::FilesOf(VersionFolder(), true).size(), previous.size());
}

TEST_F(RunSafetyTest, TermSignalEndsALongComputationAndChangesNothing)
{
    // The example's survey 30 times as wide and as long, at a shot point every metre.
    ExampleRunSupport::RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [](double E, double N) {
        return std::pair{490000.0 + (E - 490000.0) * 30.0, 5730000.0 + (N - 5730000.0) * 30.0};
    });
    Edit([](Domain::KorvatelProject& project) { project.shot_points.interval = 1.0; });
    auto run = StartRun(ChildOptions("computing"));
    ASSERT_TRUE(run->WaitForPause("computing")) << run->errorText << run->Log();
    run->Resume();
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(), Gui::ExitCode::Aborted) << run->errorText << run->Log();
    EXPECT_NE(run->Log().find("Processing aborted."), std::string::npos) << run->Log();
    EXPECT_EQ(run->Log().find("Processing finished"), std::string::npos) << run->Log();
    EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true).empty());
    EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
    // The version folder the first run made is gone with it; the project's
    // Output folder, made when it opened, stays.
    EXPECT_FALSE(fs::exists(VersionFolder()));
    EXPECT_TRUE(fs::is_directory(folder / "Output"));
    EXPECT_EQ(IntegrityOf(PathOf("survey3d.gpf")), "ok");
}

TEST_F(RunSafetyTest, FullDiskFailsTheRunWithTheSystemsReasonAndKeepsThePreviousFiles)
{
    // A 4 km square: output files larger than the stores.
    TestSupport::WriteFile(folder / "Input" / "survey_polygon.csv",
                           "490000.00,5730000.00\r\n494000.00,5730000.00\r\n494000.00,5734000.00\r\n"
                           "490000.00,5734000.00\r\n");
    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::map<std::string, std::string> previous = TestSupport::FilesOf(VersionFolder(), true);
    const int previousLines = SailLineCount();
    // Room for the stores, not for the largest output files.
    std::uintmax_t stores = 0;
    for (const char* name : {"survey3d.gpf", "survey3d.db"})
        stores = std::max(stores, fs::file_size(folder / name));
    std::size_t largestOutput = 0;
    for (const auto& [name, bytes] : previous)
        largestOutput = std::max(largestOutput, bytes.size());
    const rlim_t limit = stores + 64 * 1024;
    ASSERT_LT(limit, largestOutput) << "the example's outputs are too small for this test";
    TurnTheLines();

    ChildRun::Options options = ChildOptions();
    options.fileSizeLimit = limit;
    auto run = StartRun(options);
    EXPECT_EQ(run->Wait(), Gui::ExitCode::RunFailed) << run->errorText << run->Log();
    const std::string log = run->Log();
    // The file is named where the user finds it, with the system's reason.
    EXPECT_NE(log.find(": " + VersionFolder().string() + "/"), std::string::npos) << log;
    EXPECT_NE(log.find(": File too large"), std::string::npos) << log;
    EXPECT_EQ(log.find(".korvatel-run-"), std::string::npos) << log;
    EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true) == previous);
    EXPECT_EQ(SailLineCount(), previousLines);
    EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
}

TEST_F(RunSafetyTest, SecondRunOfTheProjectIsRefusedWhileTheFirstHoldsIt)
{
    auto first = StartRun(ChildOptions("computing"), "first.log");
    ASSERT_TRUE(first->WaitForPause("computing")) << first->errorText << first->Log();

    const int second = RunProgram();
    EXPECT_EQ(second, Gui::ExitCode::RunFailed) << lastLog;
    EXPECT_EQ(lastErrors, "korvatel: Project " + ProjectPath() + " is in use by another run or window\n");
    EXPECT_FALSE(fs::exists(VersionFolder() / "survey3d_UTM31_V1.P190"));

    first->Resume();
    EXPECT_EQ(first->Wait(), Gui::ExitCode::Success) << first->errorText << first->Log();
    EXPECT_EQ(SailLineCount(), 20);
    EXPECT_TRUE(fs::exists(VersionFolder() / "survey3d_UTM31_V1.P190"));
}

TEST_F(RunSafetyTest, RunIsRefusedWhileTheWindowHasTheProjectOpen)
{
    const std::string settings = PathOf("config/korvatel/korvatel.ini");
    {
        Gui::MainFormController window(nullptr, settings);
        ASSERT_TRUE(window.OpenProject(ProjectPath(), false));
        EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog;
        EXPECT_EQ(lastErrors, "korvatel: Project " + ProjectPath() + " is in use by another run or window\n");
        EXPECT_FALSE(fs::exists(PathOf("survey3d.db")) && SailLineCount() > 0);
        window.CloseProject();
        EXPECT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    }
    EXPECT_EQ(SailLineCount(), 20);
}

// --- In the test's own process -------------------------------------------------

// A transaction cut short by the end of its process, as the killed first run
// that created the store leaves it: the change in the file, the rows it
// replaced in the journal beside it.
void LeaveHotJournal(const std::string& path, const std::string& change)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* connection = nullptr;
        sqlite3_open(path.c_str(), &connection);
        sqlite3_exec(connection, ("PRAGMA cache_size=1; BEGIN; " + change).c_str(), nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_F(RunSafetyTest, JournalLeftByAKilledRunIsRolledBackAndTheNextRunSucceeds)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    struct Case {
        const char* store;
        const char* change;
    };
    for (const Case& c : {Case{"survey3d.gpf", "DELETE FROM epsg_coordoperationparamvalue;"},
                          Case{"survey3d.db", "DELETE FROM preplot_line_segment;"}}) {
        SCOPED_TRACE(c.store);
        LeaveHotJournal(PathOf(c.store), c.change);
        ASSERT_TRUE(fs::exists(PathOf(c.store) + "-journal"));
        EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        EXPECT_EQ(IntegrityOf(PathOf("survey3d.gpf")), "ok");
        EXPECT_EQ(IntegrityOf(PathOf("survey3d.db")), "ok");
        EXPECT_EQ(SailLineCount(), 20);
    }
}

TEST_F(RunSafetyTest, StoredPolygonWithoutNodesIsReadAgainFromItsFile)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    {
        DB::SQLite database(PathOf("survey3d.db"), DB::SQLite::ModeReadWrite);
        database.ExecuteScript("DELETE FROM preplot_polygon_node;");
    }
    EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("The stored survey polygon is incomplete: read again from its file " +
                             PathOf("Input/survey_polygon.csv")),
              std::string::npos)
        << out.str();
    EXPECT_EQ(SailLineCount(), 20);
}

TEST_F(RunSafetyTest, PolygonFileEditedAfterARunGivesTheNewLinesOnTheNextRun)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    ASSERT_EQ(SailLineCount(), 20);
    // The east half of the square.
    TestSupport::WriteFile(folder / "Input" / "survey_polygon.csv",
                           "491000.00,5730000.00\r\n492000.00,5730000.00\r\n492000.00,5732000.00\r\n"
                           "491000.00,5732000.00\r\n");
    EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("The survey polygon file " + PathOf("Input/survey_polygon.csv") +
                             " has changed since it was read: read again"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(SailLineCount(), 10);
    EXPECT_EQ(Database().ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                       "s.preplot_line_id = l.id where l.type=0 and s.E1 < 491000"),
              0);
}

TEST_F(RunSafetyTest, PolygonFileReadOtherwiseByAnEditedProjectFileIsReadAgain)
{
    // Six nodes; from the third record on, the east half of the square.
    TestSupport::WriteFile(folder / "Input" / "survey_polygon.csv",
                           "489000.00,5731000.00\r\n490000.00,5730000.00\r\n491000.00,5730000.00\r\n"
                           "492000.00,5730000.00\r\n492000.00,5732000.00\r\n491000.00,5732000.00\r\n");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    ASSERT_NE(SailLineCount(), 10);
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    struct Case {
        const char* key;
        const char* value;
        int status;
        int sailLines;  // when it succeeds
    };
    // A delimiter the file does not have reads no polygon, as on a fresh copy of
    // the project; the start record reads the four nodes of the east half.
    for (const Case& c : {Case{"polyfile_parms_delimiter", "<<;>>", Gui::ExitCode::RunFailed, 0},
                          Case{"polyfile_parms_start_record", "3", Gui::ExitCode::Success, 10}}) {
        SCOPED_TRACE(c.key);
        TestSupport::WriteFile(ProjectPath(), projectFile);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{c.key, c.value}});
        EXPECT_EQ(Run(), c.status) << out.str() << err.str();
        if (c.status != Gui::ExitCode::Success) {
            EXPECT_NE(err.str().find("the project set-up is incomplete"), std::string::npos) << err.str();
            continue;
        }
        EXPECT_NE(out.str().find("The survey polygon file " + PathOf("Input/survey_polygon.csv") +
                                 " is read again: its nodes differ from those stored, under the same size and "
                                 "time (4 nodes, 6 stored; node 1 differs)"),
                  std::string::npos)
            << out.str();
        EXPECT_EQ(SailLineCount(), c.sailLines);
        EXPECT_EQ(Database().ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                           "s.preplot_line_id = l.id where l.type=0 and s.E1 < 491000"),
                  0);
    }
}

TEST_F(RunSafetyTest, DatabaseThatRefusesTheLinesGetsNoFilesEither)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::map<std::string, std::string> previous = TestSupport::FilesOf(VersionFolder(), true);
    const int previousLines = SailLineCount();
    TurnTheLines();
    {
        // Opened read-only, as a file of a newer program is: root cannot be
        // kept out of a file by its permissions.
        DB::SQLite database(PathOf("survey3d.db"), DB::SQLite::ModeReadWrite);
        database.Execute("pragma user_version = 99");
    }
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str() << err.str();
    EXPECT_NE(out.str().find("Unable to write to database, computed lines will not be saved."), std::string::npos)
        << out.str();
    EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true) == previous);
    EXPECT_EQ(SailLineCount(), previousLines);
}

// A file this process cannot write while the object lives: its mode, or for
// root (whom no mode stops) the immutable attribute; false where neither holds.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : path(path)
    {
        if (::geteuid() != 0)
            made = ::chmod(path.c_str(), 0444) == 0;
        else
            made = std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
    }
    ~ReadOnlyFile()
    {
        if (::geteuid() != 0)
            (void)::chmod(path.c_str(), 0644);
        else if (made)
            (void)std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool made = false;

private:
    std::string path;
};

TEST_F(RunSafetyTest, StoreThatCannotBeWrittenIsRefusedOnceNamingItAndTheReason)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    TurnTheLines();
    for (const char* store : {"survey3d.db", "survey3d.gpf"}) {
        SCOPED_TRACE(store);
        const std::string dump = TestSupport::StoreDump(PathOf(store));
        const std::map<std::string, std::string> files = TestSupport::FilesOf(VersionFolder(), true);
        ReadOnlyFile readOnly(PathOf(store));
        if (!readOnly.made)
            GTEST_SKIP() << "the file cannot be made read-only here";
        const int descriptor = ::open(PathOf(store).c_str(), O_RDWR);
        ASSERT_LT(descriptor, 0);
        const std::string reason = std::strerror(errno);
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
        EXPECT_EQ(err.str(), "korvatel: Cannot write file: " + PathOf(store) + ": " + reason + "\n");
        EXPECT_EQ(out.str().find(PathOf(store)), std::string::npos) << out.str();
        EXPECT_EQ(TestSupport::StoreDump(PathOf(store)), dump);
        EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true) == files);
    }
}

TEST_F(RunSafetyTest, StoreThatIsNoFileIsRefusedNamingIt)
{
    const std::string store = PathOf("survey3d.db");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"folder", [&] { fs::create_directory(store); },
         "korvatel: Cannot open file: " + store + ": Is a directory\n"},
        {"device", [&] { fs::create_symlink("/dev/zero", store); },
         "korvatel: Cannot open file: " + store + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(store);
        c.make();
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
        EXPECT_EQ(err.str(), c.message);
        EXPECT_FALSE(fs::exists(VersionFolder()));
    }
}

TEST_F(RunSafetyTest, MultiuserProjectRunsAsTheWindowOpensIt)
{
    // Multi-user mode on, with users anna (this program's) and bob.
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    Domain::UserManager users(folder.string());
    const auto runAsAnna = [&] { return Run(settingsPath); };
    // Read/write: anna's lock for the run, released after it.
    EXPECT_EQ(runAsAnna(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(SailLineCount(), 20);
    std::string holder;
    EXPECT_FALSE(users.GetFileLockOwner(ProjectPath(), holder)) << holder;
    const std::map<std::string, std::string> previous = TestSupport::FilesOf(VersionFolder(), true);
    ASSERT_FALSE(previous.empty());

    // Read only while bob holds it: nothing shared is written.
    ASSERT_TRUE(users.LockFile(ProjectPath(), "bob"));
    TurnTheLines();
    const std::string database = TestSupport::ReadFile(PathOf("survey3d.db"));
    EXPECT_EQ(runAsAnna(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(err.str().find("File is already locked by user: \"bob\""), std::string::npos) << err.str();
    EXPECT_TRUE(TestSupport::FilesOf(VersionFolder(), true) == previous);
    EXPECT_TRUE(TestSupport::ReadFile(PathOf("survey3d.db")) == database);
    EXPECT_TRUE(users.GetFileLockOwner(ProjectPath(), holder));
    EXPECT_EQ(holder, "bob");
}

// A multi-user database that cannot be used, or a user it does not know, would
// leave the run read only with nothing written: the run fails naming why.
TEST_F(RunSafetyTest, MultiuserRunThatCannotTakeItsLockFailsNamingWhy)
{
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    const std::string database = PathOf("korvatel_multiuser.db");
    const std::string users = TestSupport::ReadFile(database);
    const auto withSettings = [&](const std::string& folderOfDB, const std::string& user) {
        App::Settings settings(settingsPath);
        settings.settings.MultiuserDBDir = folderOfDB;
        settings.settings.CurrentUser = user;
        ASSERT_TRUE(settings.Save());
    };
    const struct {
        std::string what;
        std::string folderOfDB;
        std::string user;
        std::string databaseBytes;
        std::string reason;
    } cases[] = {
        {"its folder missing", PathOf("share"), "anna", users,
         "korvatel: Unable to open the multiuser database: " + PathOf("share/korvatel_multiuser.db")},
        {"damaged", folder.string(), "anna", std::string(4096, 'x'),
         "korvatel: Unable to open the multiuser database: " + database},
        {"an unknown user", folder.string(), "carol", users,
         "korvatel: the user \"carol\" is not a user of the multiuser database " + database + "\n"},
    };
    for (const auto& c : cases) {
        withSettings(c.folderOfDB, c.user);
        TestSupport::WriteFile(database, c.databaseBytes);
        EXPECT_EQ(Run(settingsPath), Gui::ExitCode::RunFailed) << c.what << ": " << out.str() << err.str();
        EXPECT_EQ(err.str().rfind(c.reason, 0), 0u) << c.what << ": " << err.str();
        EXPECT_EQ(out.str().find("Processing finished."), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(VersionFolder())) << c.what;
    }

    // Sound again, held by nobody and a known user: the files are written.
    withSettings(folder.string(), "anna");
    TestSupport::WriteFile(database, users);
    EXPECT_EQ(Run(settingsPath), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(SailLineCount(), 20);
    EXPECT_FALSE(TestSupport::FilesOf(VersionFolder(), true).empty());
}

// A multi-user folder without the users' database, with an empty file or a
// database of something else in its place: "korvatel --run" fails naming it as
// missing, empty or without its tables and writes nothing anywhere, the shared
// folder included (opening it would make or fill a database there).
TEST_F(RunSafetyTest, MultiuserRunWithoutItsSharedDatabaseWritesNothingAnywhere)
{
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    fs::create_directories(folder / "empty");
    fs::create_directories(folder / "zero");
    TestSupport::WriteFile(folder / "zero/korvatel_multiuser.db", "");
    // A database of something else: opening it would add the users' tables.
    fs::create_directories(folder / "other");
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(PathOf("other/korvatel_multiuser.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "create table notes (text text)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    // Every file under the test's folder (the project, its stores, the settings, the
    // scratch folder, the shared folders) with its bytes; not the test's own copy of the log.
    const auto everything = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path() != folder / "run.log")
                files[entry.path().string()] = entry.is_regular_file() ? TestSupport::ReadFile(entry.path()) : "<folder>";
        return files;
    };
    const struct {
        const char* share;
        const char* reason;
    } cases[] = {
        {"empty", " does not exist\n"},
        {"zero", " is empty\n"},
        {"other", " has no user and file lock tables\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        {
            App::Settings settings(settingsPath);
            settings.settings.MultiuserDBDir = PathOf(c.share);
            ASSERT_TRUE(settings.Save());
        }
        const std::map<std::string, std::string> before = everything();
        // The program itself, under these settings.
        EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
        EXPECT_EQ(lastErrors, "korvatel: the multiuser database " + PathOf(c.share) + "/korvatel_multiuser.db" +
                                  c.reason);
        const std::map<std::string, std::string> after = everything();
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << "written: " << name;
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << "removed: " << name;
        EXPECT_FALSE(fs::exists(VersionFolder()));
    }
}

// Another program holds the multi-user database locked past the wait: the run
// fails naming the database instead of running read only.
TEST_F(RunSafetyTest, MultiuserRunWhoseDatabaseStaysLockedFails)
{
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    const std::string database = PathOf("korvatel_multiuser.db");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(Run(settingsPath), Gui::ExitCode::RunFailed) << out.str() << err.str();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_NE(err.str().find(database), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("locked"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(VersionFolder()));
}

// The multi-user database on a read-only file system (a read-only bind mount in a
// mount namespace of the test's own; skipped where none can be had): its lock
// cannot be taken, so the run fails naming the database.
TEST_F(RunSafetyTest, MultiuserRunWhoseDatabaseIsReadOnlyFails)
{
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    fs::create_directories(folder / "share");
    fs::create_directories(folder / "readonly");
    fs::copy_file(folder / "korvatel_multiuser.db", folder / "share/korvatel_multiuser.db");
    const std::string share = PathOf("share");
    const std::string readOnly = PathOf("readonly");
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(share.c_str(), readOnly.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
    if (::mount(nullptr, readOnly.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount2(readOnly.c_str(), MNT_DETACH);
        GTEST_SKIP() << "no read-only mount: " << std::strerror(errno);
    }
    {
        App::Settings settings(settingsPath);
        settings.settings.MultiuserDBDir = readOnly;
        ASSERT_TRUE(settings.Save());
    }
    EXPECT_EQ(Run(settingsPath), Gui::ExitCode::RunFailed) << out.str() << err.str();
    EXPECT_NE(err.str().find(readOnly + "/korvatel_multiuser.db"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("attempt to write a readonly database"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("Processing finished."), std::string::npos);
    EXPECT_FALSE(fs::exists(VersionFolder()));
    ::umount2(readOnly.c_str(), MNT_DETACH);
}

}  // namespace
