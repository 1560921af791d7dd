// A run of the example project on a small file system of its own (a tmpfs the
// test mounts, so it runs as root only), its free space stepped from none to
// more than the run needs: each run ends with the project all old or all new,
// never the new lines beside the old files, and never needs more room for its
// undo than it found; the next run on the still full disk (which opens the
// project first) runs or is refused without changing anything.

#include "app/tests/TestSupport.h"
#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::RunRecoveryTest;

class RunFullDiskTest : public RunRecoveryTest {
protected:
    void SetUp() override
    {
        RunRecoveryTest::SetUp();
        if (IsSkipped())
            return;
        disk = root / "disk";
        fs::create_directories(disk);
        if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32m,mode=0755") != 0) {
            const std::string reason = ::geteuid() != 0 ? "not root" : std::strerror(errno);
            disk.clear();
            GTEST_SKIP() << "no small file system can be mounted here (" << reason << ")";
        }
        mounted = true;
        ASSERT_EQ(Shell("cp -a '" + folder.string() + "' '" + disk.string() + "/'"), 0);
        fs::remove_all(folder);
        folder = disk / "survey";
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(disk.c_str(), MNT_DETACH);
        RunRecoveryTest::TearDown();
    }

    static int Shell(const std::string& command) { return std::system(command.c_str()); }
    std::uintmax_t FreeBytes() const
    {
        struct statvfs status {};
        ::statvfs(disk.c_str(), &status);
        return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
    }
    // The disk filled but for the bytes given (to its pages); false when it cannot be.
    bool LeaveFree(std::uintmax_t bytes)
    {
        fs::remove(disk / "filler");
        const std::uintmax_t available = FreeBytes();
        if (available <= bytes)
            return true;
        const int file = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const bool filled = file >= 0 && ::posix_fallocate(file, 0, static_cast<off_t>(available - bytes)) == 0;
        if (file >= 0)
            ::close(file);
        return filled;
    }
    // The project as its last run left it: the old state, or the new one of a
    // run on a roomy disk (its files, which may carry the time of their run,
    // each the reference's or another than the old).
    std::string Verdict(const State& now, const State& old, const State& fresh) const
    {
        if (now == old)
            return "old";
        if (now.preplotDB != fresh.preplotDB || now.geodetics != fresh.geodetics)
            return "stores neither old nor new:\n" + Differences(old, now);
        std::string mixed;
        for (const auto& [name, bytes] : fresh.files)
            if (!now.files.count(name))
                mixed += name + " missing\n";
        for (const auto& [name, bytes] : now.files)
            if (!fresh.files.count(name))
                mixed += name + " not of the new run\n";
            else if (bytes != fresh.files.at(name) && old.files.count(name) && bytes == old.files.at(name))
                mixed += name + " is the old file beside the new lines\n";
        return mixed.empty() ? "new" : mixed;
    }

    fs::path disk;
    bool mounted = false;
};

TEST_F(RunFullDiskTest, EveryFreeSpaceEndsTheRunAllOldOrAllNewAndTheNextRunChangesNothing)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    const std::string oldProjectFile = TestSupport::ReadFile(ProjectPath());
    const fs::path pristine = root / "pristine";
    ASSERT_EQ(Shell("cp -a '" + folder.string() + "' '" + pristine.string() + "'"), 0);

    // The new state, and the room the run takes, on the roomy disk.
    const std::uintmax_t before = FreeBytes();
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State fresh = StateOf(folder);
    ASSERT_EQ(Verdict(fresh, old, fresh), "new");
    const std::uintmax_t kept = before - FreeBytes();
    // The stores' copies and the files of both sets live side by side while it runs.
    std::uintmax_t room = kept + fs::file_size(PathOf("survey3d.db")) + fs::file_size(PathOf("survey3d.gpf"));
    for (const auto& [name, bytes] : fresh.files)
        room += bytes.size() + 4096;
    constexpr int Steps = 24;
    int failed = 0;
    int succeeded = 0;
    for (int step = 0; step <= Steps; ++step) {
        const std::uintmax_t free = room * step / Steps;
        SCOPED_TRACE(std::to_string(free) + " bytes free");
        fs::remove(disk / "filler");
        fs::remove_all(folder);
        ASSERT_EQ(Shell("cp -a '" + pristine.string() + "' '" + folder.string() + "'"), 0);
        ASSERT_TRUE(LeaveFree(free));

        const int code = RunProgram(ProjectPath());
        const State now = StateOf(folder);
        const std::string verdict = Verdict(now, old, fresh);
        EXPECT_TRUE(HiddenFoldersOf(folder).empty()) << lastLog << lastErrors;
        if (code == Gui::ExitCode::Success) {
            ++succeeded;
            EXPECT_EQ(verdict, "new");
        } else {
            ++failed;
            EXPECT_EQ(code, Gui::ExitCode::RunFailed) << lastErrors;
            EXPECT_EQ(verdict, "old") << lastLog << lastErrors;
            EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), oldProjectFile);
        }

        // Still full: the next run ends as one would, or changes nothing.
        const std::string projectFile = TestSupport::ReadFile(ProjectPath());
        const int next = RunProgram(ProjectPath());
        const State after = StateOf(folder);
        if (next == Gui::ExitCode::Success) {
            EXPECT_EQ(Verdict(after, old, fresh), "new");
        } else {
            EXPECT_EQ(next, Gui::ExitCode::RunFailed) << lastErrors;
            EXPECT_EQ(Differences(now, after), "");
            EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
        }
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
    // The steps cross from a disk too full for the run to one with room for it.
    EXPECT_GT(failed, 0);
    EXPECT_GT(succeeded, 0);
}

}  // namespace
