// The helpers a run stays safe with: the project lock between processes, the
// folders a process owns (and the next run removes when their owner was
// killed), the system's reason in file messages and the test hold at a step.

#include "app/FileLock.h"
#include "app/FileUtils.h"
#include "app/OwnedFolder.h"
#include "app/StepPause.h"
#include "app/StreamWriter.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A child process that runs the action, tells the parent through a pipe that
// it is done, and then waits to be killed; or ends at once with exitAfter.
class ChildProcess {
public:
    // Forks, runs the action in the child and returns once the child's byte has come through the
    // pipe, so what the action did to files and locks is in place when the constructor ends.
    // Values the action captures by reference change only in the child's copy of memory.
    template <class Action>
    explicit ChildProcess(Action action, bool exitAfter = false)
    {
        int ready[2];
        // Without a pipe there is no child: pid stays -1 and the destructor has nothing to do.
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            action();
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
            // No destructors, no exit handlers of the test program.
            if (exitAfter)
                ::_exit(0);
            // pause returns after a handled signal, so the loop keeps the child, and the locks it
            // holds, until SIGKILL.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child has written. The parent has closed its own write end by now, so a
        // child that dies early gives end of file here and not an endless wait.
        [[maybe_unused]] const ssize_t read = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        // Waits for the end as well, so the child's id no longer belongs to a process, not even to
        // an unwaited one, when the constructor returns.
        if (exitAfter)
            Reap();
    }
    // Also ends the child when a failed ASSERT leaves the test early.
    ~ChildProcess() { Kill(); }
    // Two copies would kill and wait for the same id.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Kill()
    {
        // kill with -1 or 0 would signal whole groups of processes instead of one child. The check
        // also makes a second call harmless, as Reap sets pid back to -1.
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        // Once the wait returns, the kernel has closed the child's descriptors, and with them its
        // flock locks.
        Reap();
    }

    // Greater than 0 only while a child exists that has not been waited for; -1 before the fork,
    // after a failed one and after Reap.
    pid_t pid = -1;

private:
    void Reap()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The system may give the id to another process after the wait, so it must not be used
        // again.
        pid = -1;
    }
};

class ProjectLockFiles : public TestSupport::FolderTest {};

TEST_F(ProjectLockFiles, HoldersInOneProcessShareTheLockAndAnotherProcessWaitsForTheLast)
{
    const std::string path = PathOf("survey.lock");
    // Starts with the opposite of what is expected, so the check passes only if Acquire has set
    // it.
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    std::shared_ptr<App::FileLock> first = App::FileLock::Acquire(path, result, error);
    ASSERT_EQ(result, App::FileLock::Result::Locked) << error;
    // Another spelling of the same path has to lead to the same lock object, which the comparison
    // of the two pointers shows.
    std::shared_ptr<App::FileLock> second = App::FileLock::Acquire(PathOf("./survey.lock"), result, error);
    EXPECT_EQ(result, App::FileLock::Result::Locked);
    EXPECT_EQ(first, second);

    // Whether another process gets the lock: a forked child, which opens the
    // file for itself (a copy of this process's holders would be no other's).
    auto otherProcessGetsIt = [&] {
        int status = 0;
        const pid_t child = ::fork();
        if (child == 0) {
            // LOCK_NB matters: a child that waited for the lock would hang the parent, which waits
            // for the child. A failed open gives -1, flock then fails too, and the answer is no.
            const int descriptor = ::open(path.c_str(), O_RDWR);
            ::_exit(::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        ::waitpid(child, &status, 0);
        // A lock the child did get goes with its exit, so the probe can be repeated.
        return WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessGetsIt());
    // The second holder still keeps the shared object, and so the lock.
    first.reset();
    EXPECT_FALSE(otherProcessGetsIt());
    second.reset();
    EXPECT_TRUE(otherProcessGetsIt());
}

TEST_F(ProjectLockFiles, AKilledHolderLeavesTheLockFree)
{
    const std::string path = PathOf("survey.lock");
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    ChildProcess holder([&] {
        App::FileLock::Result theirs = App::FileLock::Result::Failed;
        std::string theirError;
        // Kept until the kill.
        new std::shared_ptr<App::FileLock>(App::FileLock::Acquire(path, theirs, theirError));
    });
    // The child has taken the lock before the constructor above returned, so no sleep is needed
    // before this attempt, which is answered with Busy.
    EXPECT_EQ(App::FileLock::Acquire(path, result, error), nullptr);
    EXPECT_EQ(result, App::FileLock::Result::Busy);
    holder.Kill();
    // Kill has waited for the child's end, so the lock is free already. The pointer is a temporary
    // and is let go at the end of the statement.
    EXPECT_NE(App::FileLock::Acquire(path, result, error), nullptr);
    EXPECT_EQ(result, App::FileLock::Result::Locked);
}

TEST_F(ProjectLockFiles, ALockFileThatCannotBeMadeIsReportedWithTheReason)
{
    App::FileLock::Result result = App::FileLock::Result::Locked;
    std::string error;
    const std::string path = PathOf("missing/survey.lock");
    EXPECT_EQ(App::FileLock::Acquire(path, result, error), nullptr);
    EXPECT_EQ(result, App::FileLock::Result::Failed);
    // The reason is the system's text for ENOENT, as the folder "missing" is never made.
    EXPECT_EQ(error, "Cannot create file: " + path + ": No such file or directory");
}

class OwnedFolders : public TestSupport::FolderTest {
protected:
    // The names directly in the test folder, files and folders alike. They are sorted because a
    // directory iterator gives them in no fixed order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OwnedFolders, StaleFoldersOfDeadProcessesGoAndTheOthersStay)
{
    const std::string prefix = ".korvatel-run-";
    // A killed run's folder, with a file half written: the child ends without
    // its destructors.
    ChildProcess([&] {
        // Never deleted, and the child leaves through _exit, so nothing removes the folder in the
        // child.
        auto* owned = new App::OwnedFolder(folder.string(), prefix);
        TestSupport::WriteFile(fs::path(owned->GetPath()) / "survey.P190", "H0100 part");
    }, true);
    const std::vector<std::string> left = Names();
    // Stops the test here if the count differs, since left[0] is read below.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(prefix, 0), 0u);
    // A living process's folder (this one's), a folder of another prefix and a file stay.
    App::OwnedFolder living(folder.string(), prefix);
    // The dead process's own name ending under another prefix: the prefix alone must keep this
    // folder from removal.
    fs::create_directory(folder / ("korvatel-check-" + left[0].substr(prefix.size())));
    TestSupport::WriteFile(folder / "survey.P190", "previous");

    App::OwnedFolder::RemoveStale(folder.string(), prefix);
    // The killed run's folder, left[0], is the one name missing here. The living folder's name has
    // to be read back, as its ending is made when it is created.
    std::vector<std::string> expected = {fs::path(living.GetPath()).filename().string(),
                                         "korvatel-check-" + left[0].substr(prefix.size()), "survey.P190"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

// Takes the name of a real folder apart and builds from its host and ending names that differ in
// one respect each.
TEST_F(OwnedFolders, AReusedProcessIdOrAnotherHostsFolderIsStaleOnlyAsItShouldBe)
{
    const std::string prefix = ".korvatel-journal-";
    App::OwnedFolder living(folder.string(), prefix);
    const std::string name = fs::path(living.GetPath()).filename().string();
    // "<prefix><host>-<pid>.<boot>.<start>-XXXXXX"
    const std::size_t hostEnd = name.find('-', prefix.size());
    // If no dash was found, hostEnd is npos and this search gives npos too, so the one check below
    // covers both.
    const std::size_t marks = name.find('.', hostEnd);
    ASSERT_NE(marks, std::string::npos) << name;
    const std::string host = name.substr(prefix.size(), hostEnd - prefix.size());
    const std::string tail = name.substr(marks);  // ".<boot>.<start>-XXXXXX"
    struct Case {
        std::string name;
        // Expected from FindStale with its default, which judges folders of this host only.
        bool stale;
        // Expected when the third argument is true.
        bool staleWithOtherHosts;
    };
    // Process 1 stands for an id that is always in use. For the earlier boot, find('.', 1) skips
    // the leading dot: an ending ".ab.cd-XYZ" is cut to ".cd-XYZ", which gives
    // "<pid>.00000000.cd-XYZ".
    const std::vector<Case> cases = {
        // The id of a process that runs now, with this process's boot and start: another process.
        {prefix + host + "-1" + tail, true, true},
        // Of an earlier boot.
        {prefix + host + "-" + std::to_string(::getpid()) + ".00000000" + tail.substr(tail.find('.', 1)), true, true},
        // Without the marks, a living id stands for its process.
        {prefix + host + "-1-abcdef", false, false},
        // Another host's: stale only where the caller knows (by the project's lock) that no run goes on.
        {prefix + "otherhost-1" + tail, false, true},
        {prefix + "otherhost-1-abcdef", false, true},
    };
    for (const Case& c : cases)
        fs::create_directory(folder / c.name);
    const auto names = [](const std::vector<std::string>& paths) {
        std::vector<std::string> found;
        for (const std::string& path : paths)
            found.push_back(fs::path(path).filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    std::vector<std::string> stale;
    std::vector<std::string> staleWithOtherHosts;
    for (const Case& c : cases) {
        if (c.stale)
            stale.push_back(c.name);
        if (c.staleWithOtherHosts)
            staleWithOtherHosts.push_back(c.name);
    }
    std::sort(stale.begin(), stale.end());
    std::sort(staleWithOtherHosts.begin(), staleWithOtherHosts.end());
    // FindStale only lists: two of the five folders here, four in the next call, which still finds
    // the first two. The folder of the living object is in neither list.
    EXPECT_EQ(names(App::OwnedFolder::FindStale(folder.string(), prefix)), stale);
    EXPECT_EQ(names(App::OwnedFolder::FindStale(folder.string(), prefix, true)), staleWithOtherHosts);
}

TEST_F(OwnedFolders, FilesMoveOutOneRenameEachAndReplaceTheOldOnes)
{
    TestSupport::WriteFile(folder / "survey.P190", "previous");
    TestSupport::WriteFile(folder / "survey.txt", "kept");
    // Outlives the block, so the folder can be looked for after its owner is gone.
    std::string path;
    {
        // The block's end runs the destructor, which has to remove the emptied folder.
        App::OwnedFolder writing(folder.string(), ".korvatel-run-");
        ASSERT_TRUE(writing.IsCreated()) << writing.GetErrorText();
        path = writing.GetPath();
        TestSupport::WriteFile(fs::path(path) / "survey.P190", "new");
        TestSupport::WriteFile(fs::path(path) / "survey.shp", "shapes");
        std::string error;
        ASSERT_TRUE(writing.MoveFilesInto(folder.string(), error)) << error;
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Names(), (std::vector<std::string>{"survey.P190", "survey.shp", "survey.txt"}));
    EXPECT_EQ(TestSupport::ReadFile(folder / "survey.P190"), "new");
    EXPECT_EQ(TestSupport::ReadFile(folder / "survey.txt"), "kept");
}

// A file cannot be renamed over a folder. The files before and after the blocked one must both be
// absent from the target, so a set is never left half replaced.
TEST_F(OwnedFolders, AFolderInTheWayOfOneFileMovesNone)
{
    fs::create_directory(folder / "survey.shx");
    App::OwnedFolder writing(folder.string(), ".korvatel-run-");
    for (const char* name : {"survey.shp", "survey.shx", "survey.dbf"})
        TestSupport::WriteFile(fs::path(writing.GetPath()) / name, name);
    std::string error;
    EXPECT_FALSE(writing.MoveFilesInto(folder.string(), error));
    // Names the target in the way, not the file that was to be moved.
    EXPECT_EQ(error, "Cannot write file: " + PathOf("survey.shx") + ": Is a directory");
    EXPECT_FALSE(fs::exists(folder / "survey.shp"));
    EXPECT_FALSE(fs::exists(folder / "survey.dbf"));
}

TEST_F(OwnedFolders, FoldersSetAsideGoWhenAskedOnTheCallersThreadOrOnAThreadOfTheirOwn)
{
    const fs::path sparse = folder / "set-aside-1" / "nested" / "survey.P190";
    fs::create_directories(sparse.parent_path());
    TestSupport::WriteFile(sparse, "");
    // Lengthens the empty file to 3 * 1048576 = 3145728 bytes without writing them; BytesUnder has
    // to count the length.
    fs::resize_file(sparse, 3u << 20);
    TestSupport::WriteFile(folder / "set-aside-1" / "survey.P111", "P1/11");
    // The five bytes are the text "P1/11". The nested folder is searched and folders themselves
    // add nothing.
    EXPECT_EQ(App::OwnedFolder::BytesUnder(PathOf("set-aside-1")), (3u << 20) + 5u);
    EXPECT_EQ(App::OwnedFolder::BytesUnder(sparse.string()), 3u << 20);
    EXPECT_EQ(App::OwnedFolder::BytesUnder(PathOf("missing")), 0u);
    fs::create_directory(folder / "set-aside-2");
    fs::create_directory(folder / "kept");
    // Noted only: nothing goes until asked.
    App::OwnedFolder::RemoveAfterward(PathOf("set-aside-1"));
    EXPECT_TRUE(fs::exists(folder / "set-aside-1"));
    // With false the folders are gone on return, so the check follows without a wait.
    App::OwnedFolder::RemoveSetAside(false);
    EXPECT_FALSE(fs::exists(folder / "set-aside-1"));
    App::OwnedFolder::RemoveAfterward(PathOf("set-aside-2"));
    App::OwnedFolder::RemoveSetAside(true);
    // The removal runs on another thread, so this looks up to 500 times, 10 ms apart, about 5
    // seconds at most, and stops as soon as the folder is gone.
    for (int wait = 0; wait < 500 && fs::exists(folder / "set-aside-2"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(folder / "set-aside-2"));
    EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST(FileFailureTexts, CarryTheSystemsReason)
{
    struct Case {
        int errorNumber;
        std::string text;
    };
    // The error number 0 stands for no known reason: the text then ends after the path, with no
    // colon.
    for (const Case& c : {Case{ENOSPC, "Cannot write file: /p/a.P190: No space left on device"},
                          Case{EFBIG, "Cannot write file: /p/a.P190: File too large"},
                          Case{EACCES, "Cannot write file: /p/a.P190: Permission denied"},
                          Case{0, "Cannot write file: /p/a.P190"}})
        EXPECT_EQ(Utils::FileFailureText("Cannot write file", "/p/a.P190", c.errorNumber), c.text);
}

// /dev/full opens normally and fails writes with ENOSPC. The failure must show at the latest in
// Close, and its number must still be readable afterwards.
TEST(FileFailureTexts, TextWriterKeepsTheReasonOfAFullDevice)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    App::TextStreamWriter writer("/dev/full");
    ASSERT_FALSE(writer.HasErrors());
    writer.WriteLine("H0100 SURVEY AREA");
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.GetErrorNumber(), ENOSPC);
}

TEST(FileStamps, ChangeWithTheFileAndAreUnknownForAMissingOne)
{
    TestSupport::TempFolder temporary;
    const std::string path = temporary.File("polygon.csv");
    EXPECT_FALSE(Utils::GetFileStamp(path).IsKnown());
    TestSupport::WriteFile(path, "500000,6000000\r\n");
    const Utils::FileStamp written = Utils::GetFileStamp(path);
    // 6 digits, a comma, 7 digits and the two line end bytes make 16.
    EXPECT_EQ(written.size, 16);
    EXPECT_EQ(Utils::GetFileStamp(path), written);
    // Only the write time changes; the size stays 16, so the stamps can differ by time alone.
    ASSERT_EQ(TestSupport::SetFileLocalTime(path, 2020, 1, 2, 3, 4, 5), 0);
    EXPECT_NE(Utils::GetFileStamp(path), written);
}

TEST(StepPauses, WaitOnlyAtTheNamedStepUntilStoppedOrGivenALine)
{
    // Another step than the one named: no wait at all.
    {
        TestSupport::ScopedEnvironment pauseAt("KORVATEL_PAUSE_AT", "writing");
        // Counts how often stop is asked. The function answers true at once, so a wrong wait would
        // fail the test and not hang it.
        int asked = 0;
        App::PauseAtStep("computing", [&] { return ++asked > 0; });
        EXPECT_EQ(asked, 0);
    }
    // Standard input is a pipe of the test's for the rest.
    int input[2];
    // The write end stays open and nothing is written yet, so standard input holds neither a line
    // nor an end of file that could end the wait.
    ASSERT_EQ(::pipe(input), 0);
    // Kept to put the real standard input back at the end for the tests that follow.
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(input[0], STDIN_FILENO);
    TestSupport::ScopedEnvironment pauseAt("KORVATEL_PAUSE_AT", "computing");
    // The named step waits until stop answers true...
    int asked = 0;
    // Answers false twice and true at the third call.
    App::PauseAtStep("computing", [&] { return ++asked == 3; });
    EXPECT_EQ(asked, 3);
    // ...or until a line comes.
    ASSERT_EQ(::write(input[1], "\n", 1), 1);
    asked = 0;
    // The line is already waiting, so stop is asked once and the pause ends. The large number is a
    // bound: a missed line makes the count wrong instead of waiting forever.
    App::PauseAtStep("computing", [&] { return ++asked == 1000000; });
    EXPECT_EQ(asked, 1);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(input[0]);
    ::close(input[1]);
}

}  // namespace
