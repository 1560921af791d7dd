// The main window started on a project on a full disk whose project file was
// edited outside it (the lines turned, so the opening must store a new bin
// grid in the geodetic file): at each free space the opening stores the whole
// grid, or nothing and says so in a message; closing the window stores nothing.

#include "app/tests/TestSupport.h"
#include "gui/main/tests/SmallDisk.h"
#include "gui/main/window/tests/MainWindowJourney.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the project once, turns its lines in the closed project file, then opens a fresh copy on a
// small mounted disk at several amounts of free space. Dumps of the project's stores, taken before
// the opening, after it and after closing, tell a complete save from a refused one.
class OpenFullDiskJourneyTest : public Journey::MainWindowJourney {
protected:
    void TearDown() override
    {
        // Runs after a skip or a failed assertion too, so the disk may not have been mounted by
        // then.
        smallDisk.Unmount();
        MainWindowJourney::TearDown();
    }
    struct Stores {
        std::string preplotDB;
        std::string geodetics;
        std::string projectFile;
        bool operator==(const Stores&) const = default;
    };
    static Stores StoresOf(const fs::path& projectFolder)
    {
        return {TestSupport::StoreDump(projectFolder / "survey3d.db"),
                TestSupport::StoreDump(projectFolder / "survey3d.gpf"),
                TestSupport::ReadFile(projectFolder / "survey3d.kvprj")};
    }
    static int Shell(const std::string& command) { return std::system(command.c_str()); }
    std::string ErrorTexts() const
    {
        // Other kinds of message are left out, so only an error counts as the window saying so.
        std::string text;
        for (const Gui::FakePrompter::Message& message : prompter.messages)
            if (message.kind == Gui::MessageError)
                text += message.text + "\n";
        return text;
    }

    RunTestSupport::SmallDisk smallDisk;
};

TEST_F(OpenFullDiskJourneyTest, TheWindowStoresTheWholeBinGridOrNothingAndSaysSo)
{
    const fs::path example = fs::path(Start()).parent_path();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_TRUE(CloseWindow());
    EditProjectFile((example / "survey3d.kvprj").string(),
                    [](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    const fs::path disk = PathOf("disk");
    if (const std::string reason = smallDisk.Mount(disk); !reason.empty())
        GTEST_SKIP() << "no small file system can be mounted here (" << reason << ")";
    // Kept off the small disk, so every pass starts from the same edited project with the old grid
    // still in its stores.
    const fs::path pristine = PathOf("pristine");
    ASSERT_EQ(Shell("cp -a '" + example.string() + "' '" + pristine.string() + "'"), 0);
    const fs::path survey = disk / "survey";
    const Stores old = StoresOf(pristine);

    // On the roomy disk first: what the opening stores.
    std::optional<Stores> fresh;
    int refused = 0;
    // The 16 MiB pass must come first because it sets fresh, which the passes from 0 to 64 KiB are
    // compared with.
    for (std::uintmax_t free : {std::uintmax_t{16 << 20}, std::uintmax_t{0}, std::uintmax_t{8 << 10},
                                std::uintmax_t{16 << 10}, std::uintmax_t{24 << 10}, std::uintmax_t{32 << 10},
                                std::uintmax_t{40 << 10}, std::uintmax_t{64 << 10}}) {
        SCOPED_TRACE(std::to_string(free) + " bytes free");
        // The order matters: the last pass's filling would leave no room for the copy, and filling
        // before copying would let the copy use up the space meant for the opening.
        smallDisk.Unfill();
        fs::remove_all(survey);
        ASSERT_EQ(Shell("cp -a '" + pristine.string() + "' '" + survey.string() + "'"), 0);
        ASSERT_TRUE(smallDisk.LeaveFree(free));
        prompter.messages.clear();

        StartOn((survey / "survey3d.kvprj").string());
        const Stores now = StoresOf(survey);
        if (!fresh) {
            // Were the grid unchanged here, old and fresh would not differ and the later passes
            // would prove nothing.
            ASSERT_NE(now.geodetics, old.geodetics);
            EXPECT_EQ(now.preplotDB, old.preplotDB);
            EXPECT_EQ(ErrorTexts(), "");
            fresh = now;
        } else if (now == old) {
            ++refused;
            EXPECT_NE(ErrorTexts().find("Cannot save the bin grid transformation in the geodetic database " +
                                        (survey / "survey3d.gpf").string()),
                      std::string::npos)
                << ErrorTexts();
        } else {
            // A partly written grid matches neither old nor fresh, so it ends up here and fails.
            EXPECT_TRUE(now == *fresh);
            EXPECT_EQ(ErrorTexts(), "");
        }
        ASSERT_TRUE(CloseWindow());
        EXPECT_TRUE(StoresOf(survey) == now);
    }
    // Without at least one refusal, the error message would never have been checked.
    EXPECT_GT(refused, 0);
}

}  // namespace
