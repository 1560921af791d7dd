// The lock file of a project: only a file locks, and a lock file removed while
// held is made again, unless another process took its place first.

#include "app/FileLock.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Adds to the temporary folder a probe that asks from outside whether a lock is really held.
class FileLockPlaces : public TestSupport::FolderTest {
protected:
    // Whether a forked process gets the lock on the file the path names now.
    static bool LockableByAnotherProcess(const std::string& path)
    {
        // The child opens the path anew, so its lock request competes with the parent's even
        // though it inherited the parent's descriptors. It leaves through _exit, which skips the
        // fixture's clean-up and the remaining tests.
        const pid_t child = ::fork();
        if (child == 0) {
            // Without O_CREAT a missing file is not made but counts as not lockable, so a false
            // answer proves a held lock only if the file exists.
            const int descriptor = ::open(path.c_str(), O_RDWR);
            ::_exit(descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal also counts as not having got the lock.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

TEST_F(FileLockPlaces, OnlyAFileLocksAndWhatStandsInItsPlaceIsNamed)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(const std::string& path);
        const char* reason;
    };
    for (const Case& c :
         {Case{"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
               ": Is a directory"},
          Case{"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
               ": not a regular file"},
          Case{"a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
               ": not a regular file"}}) {
        SCOPED_TRACE(c.what);
        // Drops the leading "a " from the description, so "a pipe" uses the file pipe.lock.
        const std::string path = PathOf(std::string(c.what).substr(2) + ".lock");
        c.make(path);
        // Starts as the opposite of the expected result, so Acquire has to write it.
        App::FileLock::Result result = App::FileLock::Result::Locked;
        std::string error;
        EXPECT_EQ(App::FileLock::Acquire(path, result, error), nullptr);
        EXPECT_EQ(result, App::FileLock::Result::Failed);
        // The message names the resolved path: for the symbolic link that is /dev/null, not the
        // lock file's own name.
        EXPECT_NE(error.find(std::filesystem::weakly_canonical(path).string() + c.reason), std::string::npos)
            << error;
    }
}

TEST_F(FileLockPlaces, ALockFileRemovedWhileHeldIsMadeAgainAndLocked)
{
    const std::string path = PathOf("survey.lock");
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    std::shared_ptr<App::FileLock> lock = App::FileLock::Acquire(path, result, error);
    ASSERT_EQ(result, App::FileLock::Result::Locked) << error;
    EXPECT_TRUE(lock->Keep(error)) << error;

    // Removing the file takes away only its name; the holder's lock stays on the nameless file,
    // where nobody opening the path would meet it.
    std::filesystem::remove(path);
    // A new file in its place would lock another process in.
    EXPECT_TRUE(lock->Keep(error)) << error;
    // Must hold before the next check, because the probe would also answer false for a missing
    // file.
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_FALSE(LockableByAnotherProcess(path));
}

TEST_F(FileLockPlaces, ALockWhoseFolderMovedAwayIsNeverMadeAgainAtTheOldPlace)
{
    const std::filesystem::path place = folder / "project";
    std::filesystem::create_directory(place);
    const std::string path = (place / "survey.lock").string();
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    std::shared_ptr<App::FileLock> lock = App::FileLock::Acquire(path, result, error);
    ASSERT_EQ(result, App::FileLock::Result::Locked) << error;
    EXPECT_TRUE(lock->FolderStays());
    // Moved away, an empty folder made at the old place; then a copy with the lock file gone.
    std::filesystem::rename(place, folder / "moved");
    for (const char* what : {"an empty folder", "a copy without its lock file"}) {
        SCOPED_TRACE(what);
        // Does nothing on the first pass, as the rename already took the folder away; on the
        // second it clears the empty folder of the first.
        std::filesystem::remove_all(place);
        std::filesystem::create_directory(place);
        if (std::string(what) != "an empty folder")
            TestSupport::WriteFile(place / "survey.kvprj", "[GENERAL]\r\n");
        // A folder of the same name stands at the old path in both passes, so the answer must
        // depend on which folder it is and not on its path.
        EXPECT_FALSE(lock->FolderStays());
        EXPECT_FALSE(lock->Keep(error));
        EXPECT_EQ(error, "The lock file " + path + " is no longer in the folder it was taken in: that folder was "
                         "moved or removed");
        // Keep must fail without making a file, which would mark as locked a folder the holder
        // never took.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // The lock went with its folder.
    EXPECT_FALSE(LockableByAnotherProcess((folder / "moved" / "survey.lock").string()));
}

TEST_F(FileLockPlaces, AHolderWhoseLockFileAnotherProcessTookHasLostIt)
{
    const std::string path = PathOf("survey.lock");
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    std::shared_ptr<App::FileLock> lock = App::FileLock::Acquire(path, result, error);
    ASSERT_EQ(result, App::FileLock::Result::Locked) << error;
    std::filesystem::remove(path);

    // Another process makes the file again and holds it until told.
    int ready[2];
    // One pipe tells the parent that the child has the lock, the other tells the child to let go,
    // so the order is fixed without any waiting times.
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The old file has lost its name, so this creates a different one, and the lock on it
        // succeeds although the parent still holds the old file.
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
        const char byte = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        char wait = 0;
        // Blocks while keeping the descriptor open, and with it the lock, until the parent has
        // made its checks.
        [[maybe_unused]] const ssize_t read = ::read(release[0], &wait, 1);
        ::_exit(0);
    }
    char locked = 0;
    // Waits for the child's report; calling Keep earlier could let the parent make the file again
    // first.
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);
    // Unlike after a plain removal, Keep must neither replace the file nor claim success, since
    // the name now belongs to another holder.
    EXPECT_FALSE(lock->Keep(error));
    EXPECT_EQ(error, "The lock file " + std::filesystem::weakly_canonical(path).string() +
                         " was removed and is now held by another run or window");
    // Sent only after the checks, because the child's exit gives up its lock.
    [[maybe_unused]] const ssize_t written = ::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int descriptor : {ready[0], ready[1], release[0], release[1]})
        ::close(descriptor);
}

}  // namespace
