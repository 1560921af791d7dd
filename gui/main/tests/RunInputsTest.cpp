// The batch command over copies of the examples, as a newcomer and as an
// adversary use it: input files that cannot be read after a run, a project
// file that cannot be rewritten, a lock that cannot be taken, a bare file name,
// project files without what a run needs, an unusable temporary folder and a
// copied project. The program runs as a child process (its own limits, folder
// and environment).

#include "app/tests/TestSupport.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <grp.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::ExampleRun;
using RunTestSupport::ChildRun;

// Runs the batch program as a child process on copies of the example projects and checks its exit
// status, log, error text and the files it leaves. A test copies an example, damages or rearranges
// something, calls RunProgram and then reads lastLog and lastErrors, which the next RunProgram
// call overwrites. Snapshots from ProjectFiles, compared before and after a run, show whether a
// refused run changed anything. The lock test also holds a ChildRun of its own at a pause, so that
// a second run meets one still in progress.
class RunInputsTest : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked again here.
        if (IsSkipped())
            return;
        // Options points the child at these two folders, so they must exist before the first run;
        // a missing TMPDIR is refused.
        fs::create_directories(folder / "config");
        fs::create_directories(folder / "tmp");
    }

    ChildRun::Options Options(const std::string& pauseAt = {}) const
    {
        ChildRun::Options options;
        // TMPDIR must stay the second entry: the temporary folder cases overwrite it by index.
        options.environment = {{"XDG_CONFIG_HOME", PathOf("config")}, {"TMPDIR", PathOf("tmp")}};
        if (!pauseAt.empty())
            options.environment.emplace_back("KORVATEL_PAUSE_AT", pauseAt);
        return options;
    }
    // A whole run of the program on the project path as given; its exit status.
    int RunProgram(const ChildRun::Options& options, const std::string& projectPath = {})
    {
        // An empty path stands for the example's own project. The log lies inside the project
        // folder, which is why ProjectFiles leaves out run.log.
        ChildRun run(projectPath.empty() ? ProjectPath() : projectPath, PathOf("run.log"), options);
        // Waiting comes first, so that the log and error text are taken after the child has ended.
        const int code = run.Wait();
        lastLog = run.Log();
        lastErrors = run.errorText;
        return code;
    }
    int RunProgram() { return RunProgram(Options()); }

    // Every file of the project (stores, project file, outputs) with its bytes.
    std::map<std::string, std::string> ProjectFiles() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const std::string relative = fs::relative(entry.path(), folder).string();
            // Inputs are left out because tests damage them between two snapshots. These are
            // prefix tests on the relative path, so a top-level file whose name merely starts with
            // "tmp", "config" or "Input" is left out too.
            if (relative.starts_with("tmp") || relative.starts_with("config") || relative == "run.log" ||
                relative.starts_with("Input"))
                continue;
            // Folders are not recorded, so a new empty folder does not show up in a comparison.
            if (entry.is_regular_file())
                files[relative] = TestSupport::ReadFile(entry.path());
        }
        return files;
    }
    // The lines of the log that tell of a changed input file.
    std::string ChangedInputLines() const
    {
        // Stays empty when no line matches; callers compare the whole string, so an extra line
        // fails them as well.
        std::string lines;
        for (const std::string& line : ExampleRunSupport::Lines(lastLog))
            if (line.find("has changed since it was read") != std::string::npos)
                lines += line + "\n";
        return lines;
    }

    std::string lastLog;
    std::string lastErrors;
};

TEST_F(RunInputsTest, InputsThatCannotBeReadAfterARunFailItEveryTimeAndChangeNothing)
{
    struct Case {
        const char* fault;
        const char* example;
        const char* file;
        std::function<void(const fs::path&)> damage;
        // {file} is replaced by the full path of the damaged file before the log is searched.
        const char* told;  // in the log: the record or the file
    };
    const std::vector<Case> cases = {
        {"text in an easting", "survey3d", "Input/survey_polygon.csv",
         [](const fs::path& path) {
             // The bad value is in the second of four records, hence "Record 2" in the expected
             // message.
             TestSupport::WriteFile(path, "490000.00,5730000.00\r\nabc,5730000.00\r\n492000.00,5732000.00\r\n"
                                          "490000.00,5732000.00\r\n");
         },
         "Record 2 of {file}: easting \"abc\" is not a number"},
        {"the polygon file deleted", "survey3d", "Input/survey_polygon.csv",
         [](const fs::path& path) { fs::remove(path); }, "{file}: data file not found"},
        {"the exclusion file a directory", "lines2d", "Input/platform.csv",
         [](const fs::path& path) {
             // The file has to go first, as a directory cannot be created over an existing file.
             fs::remove(path);
             fs::create_directory(path);
         },
         "{file}: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The folder emptied of the case before, but for the run's own folders.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "tmp" && entry.path().filename() != "config")
                fs::remove_all(entry.path());
        Copy(c.example);
        ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
        // Taken after a good run and before the damage, so it holds that run's outputs and stores
        // as the failing runs must leave them.
        const std::map<std::string, std::string> before = ProjectFiles();
        // Keeps the comparison below from passing on a nearly empty snapshot.
        ASSERT_GT(before.size(), 5u);
        const fs::path damaged = folder / c.file;
        c.damage(damaged);
        const std::string told = Utils::ReplaceAll(c.told, "{file}", damaged.string());
        // The second attempt shows that the first failure left nothing behind that lets a later
        // run accept the bad input.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE("run " + std::to_string(attempt));
            EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
            EXPECT_NE(lastLog.find(told), std::string::npos) << lastLog;
            EXPECT_EQ(lastLog.find("Processing finished."), std::string::npos) << lastLog;
            EXPECT_TRUE(ProjectFiles() == before);
        }
    }
}

TEST_F(RunInputsTest, ProjectFileThatCannotBeRewrittenStaysWholeAndFailsTheRun)
{
    Copy("survey3d");
    // A project file larger than every other file the run writes.
    {
        std::string padding = "\r\n[NOTES]\r\n";
        // Each line is 98 bytes plus the digits of its number, so the 4000 lines add 406,890 bytes
        // to the project file.
        for (int i = 0; i < 4000; ++i)
            padding += "note_" + std::to_string(i) + "=" + std::string(90, 'x') + "\r\n";
        std::string text = TestSupport::ReadFile(ProjectPath());
        TestSupport::WriteFile(ProjectPath(), text + padding);
    }
    // This run without a limit makes the outputs that are measured next and leaves the project
    // file in its after-run state.
    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::string before = TestSupport::ReadFile(ProjectPath());
    std::uintmax_t largestOther = 0;
    for (const auto& [name, bytes] : ProjectFiles())
        if (name != "survey3d.kvprj")
            largestOther = std::max<std::uintmax_t>(largestOther, bytes.size());
    // Halfway between the two sizes, so that the project file alone is too big to write. With
    // 100,000 bytes for the largest other file and 420,000 for the project file, the limit is
    // 260,000.
    const rlim_t limit = (largestOther + before.size()) / 2;
    // Leaves the other files 16 KiB to grow. It also proves the project file is over 32 KiB larger
    // than any of them, and so above the limit.
    ASSERT_LT(largestOther + 16 * 1024, limit);

    ChildRun::Options options = Options();
    options.fileSizeLimit = limit;
    EXPECT_EQ(RunProgram(options), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_NE(lastLog.find("could not save the project file " + ProjectPath()), std::string::npos) << lastLog;
    // The system's text for EFBIG, which shows that the size limit stopped the write and not some
    // other fault.
    EXPECT_NE(lastLog.find("File too large"), std::string::npos) << lastLog;
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), before);
    // A failed save must not leave its temporary file beside the project.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".kvprj.tmp"), std::string::npos) << entry.path();
    // The project still runs.
    EXPECT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
}

TEST_F(RunInputsTest, SymlinkedProjectFileIsWrittenThroughItsLinkKeepingModeAndGroup)
{
    Copy("survey3d");
    fs::create_directories(folder / "kept");
    const fs::path target = folder / "kept" / "survey3d.kvprj";
    fs::rename(ProjectPath(), target);
    // The link's text is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink(fs::path("kept") / "survey3d.kvprj", ProjectPath());
    // Group write is a bit that the common umask of 022 would strip from a newly made file, so
    // losing the old mode would show.
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    // A group the file is not in by default, where the system has one.
    gid_t group = static_cast<gid_t>(-1);
    if (const struct group* users = ::getgrnam("users"))
        group = users->gr_gid;
    // The result is ignored because an ordinary user may be refused; the group is compared with
    // what stat reports next, so the check holds either way. A user id of -1 leaves the owner
    // alone.
    if (group != static_cast<gid_t>(-1))
        (void)::chown(target.c_str(), static_cast<uid_t>(-1), group);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    const std::string text = TestSupport::ReadFile(target);

    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(fs::is_symlink(ProjectPath()));
    // The link must keep its relative text, not just still lead to the same file.
    EXPECT_EQ(fs::read_symlink(ProjectPath()), fs::path("kept") / "survey3d.kvprj");
    // The run's date went into the target.
    EXPECT_NE(TestSupport::ReadFile(target), text);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST_F(RunInputsTest, LockThatCannotBeTakenRefusesTheRunNamingTheLockFile)
{
    Copy("survey3d");
    const std::string lock = PathOf("survey3d.lock");
    fs::remove(lock);
    // A directory cannot be opened for writing even by root, whom permission bits would not stop.
    fs::create_directory(lock);
    const std::map<std::string, std::string> before = ProjectFiles();
    EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_EQ(lastErrors, "korvatel: Project " + ProjectPath() + " cannot be locked: Cannot create file: " + lock +
                              ": Is a directory\n");
    EXPECT_TRUE(ProjectFiles() == before);
}

TEST_F(RunInputsTest, LockFileRemovedDuringARunIsMadeAgainAndKeepsASecondRunOut)
{
    Copy("survey3d");
    // Held at "computing" with a log of its own, since the second run writes run.log.
    ChildRun first(ProjectPath(), PathOf("first.log"), Options("computing"));
    ASSERT_TRUE(first.WaitForPause("computing")) << first.errorText << first.Log();
    const std::string lock = PathOf("survey3d.lock");
    ASSERT_TRUE(fs::remove(lock));
    // The holder makes it again and locks it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop ends on the file or on the deadline; the assertion after it tells which.
    while (!fs::exists(lock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(lock));
    EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog;
    EXPECT_EQ(lastErrors, "korvatel: Project " + ProjectPath() + " is in use by another run or window\n");
    // The held run must be released before Wait, which would otherwise wait on a paused child.
    first.Resume();
    EXPECT_EQ(first.Wait(), Gui::ExitCode::Success) << first.errorText << first.Log();
}

TEST_F(RunInputsTest, NewcomersCommandLinesAndProjectFilesGetClearAnswers)
{
    Copy("survey3d");
    const std::string original = TestSupport::ReadFile(ProjectPath());

    // A bare file name in the project's folder runs as "./survey3d.kvprj" does.
    ChildRun::Options inFolder = Options();
    // The bare name is resolved against the child's working directory, not the test's.
    inFolder.workingDirectory = folder.string();
    EXPECT_EQ(RunProgram(inFolder, "survey3d.kvprj"), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_TRUE(lastErrors.empty()) << lastErrors;
    EXPECT_FALSE(OutputFiles("").empty());

    struct Case {
        const char* fault;
        std::function<std::string(std::string)> edit;  // of the project file's text
        const char* told;
    };
    const auto without = [](const std::string& section) {
        // The section name is captured by value because the returned function outlives the
        // argument it came from.
        return [section](std::string text) {
            const std::size_t start = text.find("[" + section + "]");
            const std::size_t end = text.find("\n[", start + 1);
            // Erases from the section's heading up to the next heading at a line start. For
            // "[A]\nx=1\n[B]" without A, start is 0 and end is 7, so 8 characters go and "[B]"
            // remains. The section must be present, or erase throws.
            return text.erase(start, end + 1 - start);
        };
    };
    const std::vector<Case> cases = {
        {"no shot point section", without("SHOT_POINTS"), "Shotpoints: the project file has no section [SHOT_POINTS]"},
        {"version -1",
         [](std::string text) { return Utils::ReplaceAll(text, "current_version=1", "current_version=-1"); },
         "Version: current_version -1 is not a version number (1 or above)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case edits the original text, so the faults do not add up.
        TestSupport::WriteFile(ProjectPath(), c.edit(original));
        EXPECT_EQ(RunProgram(), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
        EXPECT_EQ(lastErrors, "korvatel: the project set-up is incomplete\n");
        EXPECT_NE(lastLog.find(c.told), std::string::npos) << lastLog;
        // The refusal must come before an output folder is made for the bad version number.
        EXPECT_FALSE(fs::exists(folder / "Output" / "Version_-1"));
    }
    // Without the original text, the runs below could fail on the project set-up instead of the
    // temporary folder.
    TestSupport::WriteFile(ProjectPath(), original);

    // A temporary folder that is a file, or missing, is named.
    TestSupport::WriteFile(folder / "not-a-folder", "");
    for (const auto& [tmp, told] : {std::pair{PathOf("not-a-folder"), std::string(" (TMPDIR) is not a folder")},
                                    std::pair{PathOf("missing"), std::string(" (TMPDIR) does not exist")}}) {
        ChildRun::Options options = Options();
        options.environment[1].second = tmp;
        EXPECT_EQ(RunProgram(options), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
        // rfind from position 0 tests that the text starts this way and leaves the rest of the
        // message open.
        EXPECT_EQ(lastErrors.rfind("korvatel: the temporary folder " + tmp + told, 0), 0u) << lastErrors;
        EXPECT_EQ(lastErrors.find("internal error"), std::string::npos) << lastErrors;
    }
}

TEST_F(RunInputsTest, CopiedProjectClaimsNoChangedInputUntilAFileIsEdited)
{
    Copy("survey3d");
    ASSERT_EQ(RunProgram(), Gui::ExitCode::Success) << lastLog << lastErrors;
    // cp -r: every file of the copy carries a new time.
    const fs::path copy = folder / "copy";
    fs::create_directories(copy);
    // The stores go along with the inputs, so the copy knows of the earlier run; its outputs and
    // lock file stay behind.
    for (const char* entry : {"survey3d.kvprj", "survey3d.db", "survey3d.gpf", "Input"})
        fs::copy(folder / entry, copy / entry, fs::copy_options::recursive);
    // An hour ahead makes the times differ from the originals whatever the file system's time
    // resolution.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy))
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() + std::chrono::hours(1));
    const std::string copied = (copy / "survey3d.kvprj").string();
    ASSERT_EQ(RunProgram(Options(), copied), Gui::ExitCode::Success) << lastLog << lastErrors;
    // New times on unchanged bytes must not be reported as a changed input.
    EXPECT_EQ(ChangedInputLines(), "");
    EXPECT_TRUE(lastErrors.empty()) << lastErrors;

    const fs::path polygon = copy / "Input" / "survey_polygon.csv";
    TestSupport::WriteFile(polygon, "490000.00,5730000.00\r\n491500.00,5730000.00\r\n491500.00,5731500.00\r\n"
                                    "490000.00,5731500.00\r\n");
    ASSERT_EQ(RunProgram(Options(), copied), Gui::ExitCode::Success) << lastLog << lastErrors;
    // Exactly one line is expected, and it names the polygon file of the copy, not the one in the
    // original folder.
    EXPECT_EQ(ChangedInputLines(), "The survey polygon file " + polygon.string() +
                                       " has changed since it was read: read again\n");
}

}  // namespace
