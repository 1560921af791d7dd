#pragma once
// The example project on a small file system of its own (a tmpfs the test
// mounts, so it runs as root only; elsewhere the test is skipped), and its
// free space set to a number of bytes by a filler file.

#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace RunRecoverySupport {

class SmallDiskTest : public RunRecoveryTest {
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
    // The project folder put back as the copy at the path left it, the disk
    // then filled but for the bytes given.
    void PutBack(const fs::path& copy, std::uintmax_t free)
    {
        fs::remove(disk / "filler");
        fs::remove_all(folder);
        ASSERT_EQ(Shell("cp -a '" + copy.string() + "' '" + folder.string() + "'"), 0);
        ASSERT_TRUE(LeaveFree(free));
    }

    fs::path disk;
    bool mounted = false;
};

}  // namespace RunRecoverySupport
