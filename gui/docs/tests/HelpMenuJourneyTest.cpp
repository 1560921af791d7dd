// The Help menu of the real main window, on a copy of the 3D example, opens the
// documents the build made through the desktop's opener (faked here), from the
// folder the program in the build tree looks in.

#include "app/AppUtils.h"
#include "gui/common/HelpMenuItems.h"
#include "gui/docs/tests/DocsTestSupport.h"
#include "gui/main/window/tests/MainWindowJourney.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecordingOpener : public Utils::DesktopOpener {
public:
    int Open(const std::vector<std::string>& arguments) override
    {
        opened.push_back(arguments.front());
        return 42;  // opened
    }
    std::vector<std::string> opened;
};

class HelpMenuJourneyTest : public Journey::MainWindowJourney {
protected:
    void TearDown() override
    {
        Utils::SetDesktopOpener(nullptr);
        MainWindowJourney::TearDown();
    }
    RecordingOpener opener;
};

TEST_F(HelpMenuJourneyTest, EachDocumentItemOpensItsBuiltDocument)
{
    Start();
    Utils::SetDesktopOpener(&opener);
    const std::size_t messagesBefore = prompter.messages.size();
    const struct {
        const char* item;
        const char* document;
        const char* title;
    } cases[] = {
        {"Manual", "Manual/Korvatel_Manual.pdf", "Korvatel User Manual"},
        {"CRS Manual", "Manual/CRS_Manual.pdf", "Korvatel CRS Manual"},
        {"Release Notes", "Korvatel_Release.pdf", "Korvatel Release Notes"},
    };
    for (const auto& test : cases) {
        opener.opened.clear();
        ASSERT_TRUE(ChooseMenu({"Help", test.item})) << test.item;
        const std::string expected = (std::filesystem::path(Gui::GetHelpFolder()) / test.document).string();
        ASSERT_EQ(opener.opened, std::vector<std::string>{expected}) << test.item;
        ASSERT_TRUE(std::filesystem::is_regular_file(expected));
        EXPECT_EQ(DocsTest::PdfLines(expected, 1).front(), test.title);
    }
    EXPECT_EQ(prompter.messages.size(), messagesBefore);
}

}  // namespace
