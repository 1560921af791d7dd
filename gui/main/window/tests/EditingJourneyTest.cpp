// Journeys through the main window's smaller forms and pages: the users' locks
// chosen with the keys, the header comments typed on a read-only project, the
// new-project dialog after a refused name.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/AppUtils.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/TDialog.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/admin/qt/UserManagerForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The desktop's dialogs, but message boxes recorded and answered OK.
class DialogsOnlyPrompter : public Gui::QtPrompter {
public:
    // Only the message box is replaced; the other prompts keep QtPrompter's behaviour, so the
    // new-project dialog opens as a real modal widget the test can type into.
    int ShowMessageBox(const std::string& text, int, int) override
    {
        messages.push_back(text);
        return Gui::ResultOk;
    }
    std::vector<std::string> messages;
};

class EditingJourneyTest : public Journey::MainWindowJourney {};

TEST_F(EditingJourneyTest, AUserChosenWithTheKeysInManageUsersHasTheirLocksShownAndForcedOpen)
{
    const std::string shared = SetMultiuserSettings("ann", {"ann", "bob"});
    const std::string annsFile = PathOf("north.kvprj");
    const std::string bobsFile = PathOf("south.kvprj");
    {
        // This manager lives only in the inner block: both locks are taken, and the manager gone,
        // before the window starts.
        Domain::UserManager users(shared);
        ASSERT_TRUE(users.LockFile(annsFile, "ann"));
        ASSERT_TRUE(users.LockFile(bobsFile, "bob"));
    }
    Start();
    std::vector<std::string> shownLocks;
    // Set up before the menu is chosen, since the form is modal: the handler works it while
    // ChooseMenu below is still under way.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* manager = dynamic_cast<Gui::TUserManagerForm*>(modal);
        // A failed ASSERT here returns from the lambda only, not from the test body.
        ASSERT_NE(manager, nullptr);
        // ann first; the Down key chooses bob.
        manager->UsersGrid->setFocus();
        QTest::keyClick(manager->UsersGrid, Qt::Key_Down);
        // The texts are copied out before the unlock, while bob's lock is still there to be
        // listed.
        for (int row = 0; row < manager->FileLocksGrid->rowCount(); ++row)
            shownLocks.push_back(manager->FileLocksGrid->item(row, 0)->text().toStdString());
        prompter.messageAnswers = {Gui::ResultYes};
        Click(manager->ForceUnlockButton);
        Click(manager->CloseButton);
    });
    ASSERT_TRUE(ChooseMenu({"User", "Manage"}));
    // Exactly one row, bob's, in LockKey form: with ann still chosen it would be the north file's
    // key.
    EXPECT_EQ(shownLocks, std::vector<std::string>{Domain::UserManager::LockKey(bobsFile)});
    // A new manager on the same shared settings checks the locks themselves, not what the form
    // showed: bob's is gone, ann's untouched.
    Domain::UserManager users(shared);
    std::string holder;
    EXPECT_FALSE(users.GetFileLockOwner(bobsFile, holder));
    ASSERT_TRUE(users.GetFileLockOwner(annsFile, holder));
    EXPECT_EQ(holder, "ann");
}

TEST_F(EditingJourneyTest, TypingHeaderCommentsOnAReadOnlyProjectWarnsOnceAndKeepsWhatWasTyped)
{
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    const std::string shared = SetMultiuserSettings("ann", {"ann", "bob"});
    {
        Domain::UserManager users(shared);
        // The lock is bob's while the settings' user is ann, which makes the project read-only for
        // the window opened next.
        ASSERT_TRUE(users.LockFile(path, "bob"));
    }
    StartOn(fs::weakly_canonical(path).string());
    ASSERT_TRUE(Window().Controller().GetControlStates().MultiuserReadOnly);
    ASSERT_TRUE(ShowSetupPage("Px Header"));
    auto* comments = Named<QPlainTextEdit>("PxHeaderComments");
    ASSERT_NE(comments, nullptr);
    comments->setFocus(Qt::MouseFocusReason);
    // A text edit is a scroll area, so mouse events go to its viewport, not to the widget itself.
    QTest::mouseClick(comments->viewport(), Qt::LeftButton);
    comments->selectAll();
    // Boxes shown while opening the project must not count towards the one expected from typing.
    prompter.dialogs.clear();
    // Sixteen characters, so sixteen keystrokes; the first replaces the selected text.
    QTest::keyClicks(comments, "Shot by Vessel A");
    // One "Parameter Changes" box for the whole text, not one a keystroke.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Parameter Changes");
    EXPECT_EQ(Project().info.header_client_comment, std::vector<std::string>{"Shot by Vessel A"});
}

TEST_F(EditingJourneyTest, ANameRefusedInTheNewProjectDialogLeavesTheProjectsFolderAsTheBase)
{
    Start();
    DialogsOnlyPrompter desktop;
    // Declared after the prompter it refers to, so it is destroyed first.
    const Gui::ScopedPrompter scope(desktop);
    const std::string projects = App::DefaultProjectsFolder();
    std::vector<std::string> folders;
    // The name with a "/" first, refused; then the dialog again, and "North".
    const auto answer = [&folders](QWidget* modal, const QString& name) {
        auto* dialog = dynamic_cast<Gui::TDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Edit1->selectAll();
        QTest::keyClicks(dialog->Edit1, name);
        // Read after the name is typed, so it holds the folder made from that name.
        folders.push_back(dialog->Edit2->text().toStdString());
        dialog->OkButton->click();
    };
    QtTestSupport::WhenModal([&](QWidget* modal) {
        // The second dialog's handler is set before the first is answered, because the refusal
        // brings the dialog back within that OK click.
        QtTestSupport::WhenModal([&](QWidget* again) { answer(again, "North"); });
        answer(modal, "a/b");
    });
    ASSERT_TRUE(ChooseMenu({"File", "New"}));
    EXPECT_EQ(desktop.messages, std::vector<std::string>{"Invalid project name: \"a/b\""});
    // The second folder is projects/North, not projects/a/North: the refused "a/b" leaves nothing
    // in the base.
    EXPECT_EQ(folders, (std::vector<std::string>{projects + "/a/b", projects + "/North"}));
    EXPECT_EQ(Project().path, projects + "/North/North.kvprj");
    EXPECT_TRUE(fs::exists(projects + "/North/North.kvprj"));
}

}  // namespace
