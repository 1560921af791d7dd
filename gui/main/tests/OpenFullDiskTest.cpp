// The example project opened in the window's controller, as File > Open does,
// on a small file system of its own whose free space is stepped from none to
// more than an opening writes: an opening never changes what is stored unless
// it stores the whole of a change; where it cannot, it says so in a message and
// the project's stores and file stay byte for byte as SQLite dumps them.

#include "app/tests/TestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/tests/SmallDiskFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::SmallDiskTest;

class OpenFullDiskTest : public SmallDiskTest {
protected:
    struct Opening {
        bool opened = false;
        std::vector<Gui::FakePrompter::Message> messages;
        // The texts of the error messages shown.
        std::string Errors() const
        {
            std::string text;
            for (const Gui::FakePrompter::Message& message : messages)
                if (message.kind == Gui::MessageError)
                    text += message.text + "\n";
            return text;
        }
    };
    // The project opened and closed again in the window's controller.
    Opening OpenInWindow()
    {
        Gui::FakePrompter prompter;
        Gui::ScopedPrompter scope(prompter);
        Opening opening;
        {
            Gui::MainFormController window(nullptr, (root / "config" / "korvatel" / "korvatel.ini").string());
            opening.opened = window.OpenProject(ProjectPath(), false);
            window.CloseProject();
        }
        opening.messages = prompter.messages;
        return opening;
    }
    // The free spaces tried: every page up to 160 kB, then larger steps.
    static std::vector<std::uintmax_t> FreeSpaces()
    {
        std::vector<std::uintmax_t> spaces;
        for (std::uintmax_t free = 0; free <= 160 * 1024; free += 4096)
            spaces.push_back(free);
        for (std::uintmax_t free : {256 * 1024, 512 * 1024, 1024 * 1024})
            spaces.push_back(free);
        return spaces;
    }
};

// A run stored its lines and its bin grid: the opening finds nothing to change,
// and at no free space writes anything.
TEST_F(OpenFullDiskTest, AnOpeningAfterARunChangesNothingStoredAtAnyFreeSpace)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const fs::path pristine = root / "pristine";
    ASSERT_EQ(Shell("cp -a '" + folder.string() + "' '" + pristine.string() + "'"), 0);
    const State stored = StateOf(folder);
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    ASSERT_NE(stored.geodetics.find("bin grid transformation"), std::string::npos);

    for (std::uintmax_t free : FreeSpaces()) {
        SCOPED_TRACE(std::to_string(free) + " bytes free");
        PutBack(pristine, free);
        const Opening opening = OpenInWindow();
        EXPECT_EQ(Differences(stored, StateOf(folder)), "");
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        // Nothing to store: the opening reads, and has nothing to tell. One
        // refused (no room for its lock) says why.
        if (opening.opened)
            EXPECT_EQ(opening.Errors(), "");
        else
            EXPECT_FALSE(opening.messages.empty());
        if (free >= 64 * 1024)
            EXPECT_TRUE(opening.opened);
    }
}

// The project file was edited outside the window (the lines turned): the
// opening sets up the turned bin grid in the geodetic file. With room it stores
// the whole of it; without, it stores none of it and says so.
TEST_F(OpenFullDiskTest, AnOpeningThatMustStoreABinGridStoresAllOfItOrNothingAndSaysSo)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    Edit([](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    const fs::path pristine = root / "pristine";
    ASSERT_EQ(Shell("cp -a '" + folder.string() + "' '" + pristine.string() + "'"), 0);
    const State old = StateOf(folder);
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    // What an opening on a roomy disk stores.
    ASSERT_TRUE(OpenInWindow().opened);
    const State fresh = StateOf(folder);
    ASSERT_NE(Differences(old, fresh), "");
    ASSERT_EQ(old.preplotDB, fresh.preplotDB);

    int refused = 0;
    int stored = 0;
    for (std::uintmax_t free : FreeSpaces()) {
        SCOPED_TRACE(std::to_string(free) + " bytes free");
        PutBack(pristine, free);
        const Opening opening = OpenInWindow();
        const State now = StateOf(folder);
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        if (!opening.opened) {
            EXPECT_EQ(Differences(old, now), "");
            EXPECT_FALSE(opening.messages.empty());
        } else if (now == old) {
            ++refused;
            EXPECT_NE(opening.Errors().find("Cannot save the bin grid"), std::string::npos) << opening.Errors();
        } else {
            ++stored;
            EXPECT_EQ(Differences(fresh, now), "");
            EXPECT_EQ(opening.Errors(), "");
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(stored, 0);
}

}  // namespace
