// A run of the example project on a small file system of its own (a tmpfs the
// test mounts, so it runs as root only), its free space stepped from none to
// more than the run needs: each run ends with the project all old or all new,
// never the new lines beside the old files, and never needs more room for its
// undo than it found; the next run on the still full disk (which opens the
// project first) runs or is refused without changing anything.

#include "app/tests/TestSupport.h"
#include "gui/main/tests/SmallDiskFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::SmallDiskTest;

class RunFullDiskTest : public SmallDiskTest {
protected:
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
        PutBack(pristine, free);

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
