// The Help menu of the real main window opens the documents the build made, through
// the desktop's opener (faked here), from the folder the program in the build tree
// looks in.

#include "app/AppUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/Settings.h"
#include "gui/common/HelpMenuItems.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/docs/tests/DocsTestSupport.h"
#include "gui/main/window/TMainForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

class HelpMenuJourneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTest::Application();
        settingsPath = folder.File("korvatel.ini");
        App::Settings settings(settingsPath);
        settings.settings.MasterProjectsDir = folder.Path().string();
        settings.settings.TemplatesDir = folder.Path().string();
        settings.Save();
        Gui::MainFormForms forms = Gui::DefaultMainFormForms();
        forms.PeriodicUpdateCheck = nullptr;
        window = std::make_unique<Gui::TMainForm>(settingsPath, std::move(forms));
        Utils::SetDesktopOpener(&opener);
    }
    void TearDown() override
    {
        Utils::SetDesktopOpener(nullptr);
        window.reset();
    }

    QMenu* HelpMenu() const
    {
        for (QAction* action : window->menuBar()->actions())
            if (action->text() == "Help")
                return action->menu();
        return nullptr;
    }

    // Opens the Help menu and clicks the item as a user does.
    void Click(const char* caption)
    {
        QMenu* menu = HelpMenu();
        ASSERT_NE(menu, nullptr);
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                item = action;
        ASSERT_NE(item, nullptr) << caption;
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        QTest::qWait(0);
    }

    TestSupport::TempFolder folder;
    std::string settingsPath;
    Gui::QtGuiDispatcher dispatcher;
    Gui::FakePrompterScope prompter;
    RecordingOpener opener;
    std::unique_ptr<Gui::TMainForm> window;
};

TEST_F(HelpMenuJourneyTest, EachDocumentItemOpensItsBuiltDocument)
{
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
        Click(test.item);
        const std::string expected = (std::filesystem::path(Gui::GetHelpFolder()) / test.document).string();
        ASSERT_EQ(opener.opened, std::vector<std::string>{expected}) << test.item;
        ASSERT_TRUE(std::filesystem::is_regular_file(expected));
        EXPECT_EQ(DocsTest::PdfLines(expected, 1).front(), test.title);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

// The program in the build tree finds the documents the build wrote in the build
// tree's share/korvatel, as the installed program finds them beside its bin/.
TEST_F(HelpMenuJourneyTest, BuildTreeProgramLooksWhereTheBuildWrites)
{
    const std::filesystem::path program = std::filesystem::path(KORVATEL_BINARY_DIR) / "gui" / "main";
    EXPECT_EQ(Gui::GetHelpFolderOf(program.string()),
              (std::filesystem::path(KORVATEL_BINARY_DIR) / "share" / "korvatel").string());
    EXPECT_EQ(Gui::GetHelpFolder(), Gui::GetHelpFolderOf(program.string()));
}

}  // namespace
