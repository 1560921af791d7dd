#pragma once
// The example project on a small file system of its own (a tmpfs the test
// mounts, so it runs as root only; elsewhere the test is skipped).

#include "gui/main/tests/RunRecoveryFixture.h"
#include "gui/main/tests/SmallDisk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace RunRecoverySupport {

class SmallDiskTest : public RunRecoveryTest {
protected:
    void SetUp() override
    {
        RunRecoveryTest::SetUp();
        if (IsSkipped())
            return;
        disk = root / "disk";
        if (const std::string reason = smallDisk.Mount(disk); !reason.empty()) {
            disk.clear();
            GTEST_SKIP() << "no small file system can be mounted here (" << reason << ")";
        }
        ASSERT_EQ(Shell("cp -a '" + folder.string() + "' '" + disk.string() + "/'"), 0);
        fs::remove_all(folder);
        folder = disk / "survey";
    }

    void TearDown() override
    {
        smallDisk.Unmount();
        RunRecoveryTest::TearDown();
    }

    static int Shell(const std::string& command) { return std::system(command.c_str()); }
    std::uintmax_t FreeBytes() const { return smallDisk.FreeBytes(); }
    bool LeaveFree(std::uintmax_t bytes) { return smallDisk.LeaveFree(bytes); }
    // The project folder put back as the copy at the path left it, the disk
    // then filled but for the bytes given.
    void PutBack(const fs::path& copy, std::uintmax_t free)
    {
        smallDisk.Unfill();
        fs::remove_all(folder);
        ASSERT_EQ(Shell("cp -a '" + copy.string() + "' '" + folder.string() + "'"), 0);
        ASSERT_TRUE(LeaveFree(free));
    }

    RunTestSupport::SmallDisk smallDisk;
    fs::path disk;
};

}  // namespace RunRecoverySupport
