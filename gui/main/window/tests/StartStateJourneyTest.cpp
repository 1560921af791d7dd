// The main window as a start leaves it: what its menus offer with no project open.

#include "gui/main/window/tests/MainWindowJourney.h"


#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks which project commands the main window offers before and after a project is open. The
// helper finds Project menu items by caption and returns their enabled states in the order asked;
// the test compares them with all false after a start without a project, then with all true once a
// copied example is opened through the File menu. The output folder button has to change along
// with the menu.
class StartStateJourneyTest : public Journey::MainWindowJourney {
protected:
    // The enabled state of each named item of the Project menu.
    std::vector<bool> ProjectMenuStates(const std::vector<QString>& captions)
    {
        std::vector<bool> states;
        QMenu* menu = nullptr;
        for (QAction* action : Window().menuBar()->actions())
            if (action->text() == "Project")
                menu = action->menu();
        if (menu == nullptr) {
            ADD_FAILURE() << "no Project menu";
            return states;
        }
        for (const QString& caption : captions) {
            const QAction* found = nullptr;
            for (const QAction* action : menu->actions())
                if (action->text() == caption)
                    found = action;
            // A caption not found fails here and also counts as false below, so a renamed item
            // cannot pass for a disabled one.
            EXPECT_NE(found, nullptr) << caption.toStdString();
            states.push_back(found != nullptr && found->isEnabled());
        }
        return states;
    }
};

TEST_F(StartStateJourneyTest, TheProjectsFoldersAndChangeLogAreOfferedOnlyWithAProjectOpen)
{
    const std::vector<QString> items = {"Open Project Folder", "Open Input Folder", "Open Output Folder",
                                        "Open Reports Folder", "Open Change Log"};
    // Made canonical because it is compared later with the path the project holds.
    const std::string path = std::filesystem::weakly_canonical(CopyExample("survey3d")).string();
    StartOn("");
    ASSERT_TRUE(Project().path.empty());
    EXPECT_EQ(ProjectMenuStates(items), std::vector<bool>(items.size(), false));
    EXPECT_FALSE(Window().OpenOutputFolderButton->isEnabled());
    prompter.openAnswers = {{path}};
    ASSERT_TRUE(ChooseMenu({"File", "Open"}));
    ASSERT_EQ(Project().path, path);
    EXPECT_EQ(ProjectMenuStates(items), std::vector<bool>(items.size(), true));
    EXPECT_TRUE(Window().OpenOutputFolderButton->isEnabled());
}

}  // namespace
