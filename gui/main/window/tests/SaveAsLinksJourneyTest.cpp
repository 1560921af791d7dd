// A journey through the main window: the 3D example run, a link back to its own
// folder put in its input folder ("Input/back" -> ".."), then File > Save As
// into another folder. The copy holds the link as a link, no copy of itself and
// of the run's files under it, and runs in its new folder.

#include "gui/main/window/tests/MainWindowJourney.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SaveAsLinksJourneyTest : public Journey::MainWindowJourney {
protected:
    // The bytes of the regular files under the folder, links never followed.
    static std::uintmax_t Bytes(const fs::path& folder)
    {
        std::uintmax_t bytes = 0;
        for (const auto& [name, size] : TestSupport::RealFilesUnder(folder))
            bytes += size;
        return bytes;
    }
};

TEST_F(SaveAsLinksJourneyTest, SaveAsOfAProjectWithALinkBackToItsFolderCopiesTheLinkNotTheFolder)
{
    const fs::path original = fs::path(Start()).parent_path();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    // Larger than the copy may be, had the link been followed.
    TestSupport::WriteFile(original / "Output/Version_1/earlier-run.bin", std::string(1 << 20, 'x'));
    fs::create_directory_symlink("..", original / "Input/back");

    const fs::path copy = PathOf("elsewhere/copy3d");
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", copy.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_EQ(fs::path(Project().path), copy / "copy3d.kvprj");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(LogText().find("Cannot copy file"), std::string::npos) << LogText();

    EXPECT_LT(Bytes(copy), 1u << 20);
    for (const auto& [name, size] : TestSupport::RealFilesUnder(copy))
        EXPECT_FALSE(name.starts_with("Input/back/")) << name;
    EXPECT_EQ(fs::read_symlink(copy / "Input/back"), fs::path(".."));
    EXPECT_TRUE(fs::equivalent(copy / "Input/back", copy));

    // The copy runs in its own folder; the original's files stay as they were.
    const auto originalFiles = TestSupport::RealFilesUnder(original);
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_TRUE(fs::exists(copy / "Output/Version_1/survey3d_UTM31_V1.P190"));
    EXPECT_EQ(TestSupport::RealFilesUnder(original), originalFiles);
    EXPECT_TRUE(CloseWindow());
}

}  // namespace
