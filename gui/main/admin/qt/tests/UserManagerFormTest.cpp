// "Manage Users" over a multi-user database in the test's folder: the grids and
// their empty rows, the commands with their questions and refusals, the forced
// unlock and the lock times.

#include "gui/main/admin/qt/UserManagerForm.h"

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/MultiuserDB.h"
#include "domain/project/data/MultiuserRecords.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/admin/UserManager.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Gui::TUserManagerForm;

// Scripts one confirmed text dialog. An empty text therefore means Ok pressed on an empty field,
// which the form has to refuse, and not a cancelled dialog.
Gui::DialogResult Typed(const std::string& text)
{
    Gui::DialogResult answer;
    answer.Ok = true;
    answer.Text1 = text;
    return answer;
}

// Tests fill the database through AddUsers and Lock, then call Open, since the form reads what is
// there when it is built. Whatever is written behind an open form needs a refresh before the grids
// are checked.
class UserManagerFormTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built. XDG_CONFIG_HOME is
        // then pointed into the test's folder, so settings looked up through it do not touch the
        // real user's.
        QtTestSupport::Application();
        FolderTest::SetUp();
        config = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", PathOf("config").c_str());
        std::filesystem::create_directories(Shared());
    }
    void TearDown() override
    {
        // The form goes first, while the environment and the folder it was opened on are still in
        // place; the base class takes its turn last.
        form.reset();
        config.reset();
        FolderTest::TearDown();
    }

    std::string Shared() const { return PathOf("shared"); }

    // Works through a manager of its own, gone before the form opens. A failed ASSERT_TRUE leaves
    // just this helper, so the test body would still run on and fail later.
    void AddUsers(const std::vector<std::string>& names)
    {
        Domain::UserManager manager(Shared());
        for (const std::string& name : names)
            ASSERT_TRUE(manager.CreateUser(Domain::User(name)));
    }
    // Takes a lock by path alone: the project file is not created, here or in the tests. The user
    // should have been added before.
    void Lock(const std::string& project, const std::string& user)
    {
        Domain::UserManager manager(Shared());
        ASSERT_TRUE(manager.LockFile(PathOf(project), user));
    }

    // The form gets no parent, so the unique_ptr is its sole owner. It is shown because the
    // keyboard test needs a visible grid to take the focus.
    void Open()
    {
        form = std::make_unique<TUserManagerForm>(nullptr, Shared());
        form->show();
    }

    // A cell without an item reads as an empty text, so a blank row gives {""} however it was
    // made, while a grid without rows would give an empty vector.
    static std::vector<std::string> Column(QTableWidget* grid, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QTableWidgetItem* item = grid->item(row, column);
            texts.push_back(item != nullptr ? item->text().toStdString() : std::string());
        }
        return texts;
    }

    // Rows count from 1 here and from 0 in the grid, so SelectUser(2) selects grid row 1. The
    // click handler is called by hand because selectRow sends no mouse click.
    void SelectUser(int row)
    {
        form->UsersGrid->selectRow(row - 1);
        form->UsersGridClick();
    }

    // Holds the queued answers and records the dialogs and messages put to the user. Members are
    // destroyed in reverse order, so declared before the form it also outlives it.
    Gui::FakePrompterScope prompter;
    std::unique_ptr<TestSupport::ScopedEnvironment> config;
    std::unique_ptr<TUserManagerForm> form;
};

TEST_F(UserManagerFormTest, WithoutUsersBothGridsShowOneEmptyRowAndNothingCanBeDone)
{
    Open();
    EXPECT_EQ(form->windowTitle(), "Manage Users");
    EXPECT_EQ(form->UsersGrid->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(form->UsersGrid->horizontalHeaderItem(1)->text(), "Has File Locks");
    EXPECT_EQ(form->FileLocksGrid->horizontalHeaderItem(0)->text(), "File Path");
    EXPECT_EQ(form->FileLocksGrid->horizontalHeaderItem(1)->text(), "Lock Time");
    EXPECT_EQ(Column(form->UsersGrid, 0), std::vector<std::string>{""});
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{""});
    EXPECT_FALSE(form->ForceUnlockButton->isEnabled());
    // With the blank row alone, Edit and Delete return without a dialog or message, which is
    // checked before Force Unlock adds its own.
    form->UserEditButtonClick();
    form->UserDeleteButtonClick();
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.messages.empty());
    // The handler is called directly because click() does nothing on a disabled button; the
    // handler has its own check for a missing selection.
    form->ForceUnlockButtonClick();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Please select a file to unlock."});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
}

TEST_F(UserManagerFormTest, CreateAndEditAskForTheNameAndRefuseEmptyAndTakenNames)
{
    Open();
    // One answer is used per dialog, in order: bob and ann are created, the second bob is refused
    // as taken and the empty text as no name.
    prompter.dialogAnswers = {Typed("bob"), Typed("ann"), Typed("bob"), Typed("")};
    form->UserCreateButton->click();
    form->UserCreateButton->click();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::OneText);
    EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Create User");
    EXPECT_EQ(prompter.dialogs[0].parms.Prompt1, "User name: ");
    EXPECT_EQ(prompter.dialogs[0].parms.Text1, "");
    // Bob was created first but ann is listed first, so the grid goes by name and not by order of
    // creation.
    EXPECT_EQ(Column(form->UsersGrid, 0), (std::vector<std::string>{"ann", "bob"}));
    form->UserCreateButtonClick();
    form->UserCreateButtonClick();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"A user with the name \"bob\" already exists.", "Please enter a user name."}));
    EXPECT_EQ(Column(form->UsersGrid, 0), (std::vector<std::string>{"ann", "bob"}));

    prompter.messages.clear();
    SelectUser(1);
    // The first answer is another user's name and is refused; the second, given at the next click,
    // renames ann without selecting her again.
    prompter.dialogAnswers = {Typed("bob"), Typed("anna")};
    form->UserEditButton->click();
    EXPECT_EQ(prompter.dialogs.back().parms.Caption, "Edit User");
    EXPECT_EQ(prompter.dialogs.back().parms.Prompt1, "User name: ");
    // Edit starts from the present name, where Create starts from an empty text.
    EXPECT_EQ(prompter.dialogs.back().parms.Text1, "ann");
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"A user with the name \"bob\" already exists."});
    form->UserEditButton->click();
    EXPECT_EQ(Column(form->UsersGrid, 0), (std::vector<std::string>{"anna", "bob"}));
}

TEST_F(UserManagerFormTest, DeleteAsksAndRefusesAUserHoldingLocks)
{
    AddUsers({"ann", "bob"});
    Lock("survey3d.kvprj", "ann");
    Open();
    EXPECT_EQ(Column(form->UsersGrid, 1), (std::vector<std::string>{"*", ""}));
    // Nothing was selected by hand: the form opens with the first user, ann, chosen. Her lock
    // brings the refusal at once, with no question before it.
    form->UserDeleteButton->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"The user holds file locks and cannot be deleted."});
    EXPECT_EQ(Column(form->UsersGrid, 0), (std::vector<std::string>{"ann", "bob"}));

    prompter.messages.clear();
    SelectUser(2);
    // No message answer is queued, so the question does not come back as Yes and bob must stay.
    // The same click deletes him once ResultYes is queued.
    form->UserDeleteButton->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"You are about to delete the user\n\nbob\n\nAre you sure?"});
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_EQ(Column(form->UsersGrid, 0), (std::vector<std::string>{"ann", "bob"}));
    prompter.messageAnswers = {Gui::ResultYes};
    form->UserDeleteButton->click();
    EXPECT_EQ(Column(form->UsersGrid, 0), std::vector<std::string>{"ann"});
}

TEST_F(UserManagerFormTest, ForceUnlockRemovesTheLockAndTheStarGoesWithTheLastOne)
{
    AddUsers({"ann", "bob"});
    Lock("one.kvprj", "ann");
    Lock("two.kvprj", "ann");
    Open();
    ASSERT_EQ(form->GetLocks().size(), 2u);
    // The grid shows the key the manager stores for a path, so the expected text goes through
    // LockKey instead of repeating the path.
    EXPECT_EQ(Column(form->FileLocksGrid, 0)[0], Domain::UserManager::LockKey(PathOf("one.kvprj")));
    // A four-digit year, as every date shown.
    EXPECT_TRUE(std::regex_match(Column(form->FileLocksGrid, 1)[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << Column(form->FileLocksGrid, 1)[0];
    EXPECT_TRUE(form->ForceUnlockButton->isEnabled());

    // Without a queued answer this click gets the question and no Yes, and both locks have to
    // survive it.
    form->ForceUnlockButton->click();
    const std::string question = "You should only do this if you are certain that the file is not currently being "
                                 "edited by another user, are you sure?";
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{question});
    EXPECT_EQ(form->GetLocks().size(), 2u);
    // Two answers for the two clicks that follow. The first removes one.kvprj, and the second
    // takes two.kvprj without a new selection.
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultYes};
    form->ForceUnlockButton->click();
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{Domain::UserManager::LockKey(PathOf("two.kvprj"))});
    // Refresh reads the users anew. Ann still holds two.kvprj, so her star stays until that lock
    // is gone as well.
    form->RefreshButton->click();
    EXPECT_EQ(Column(form->UsersGrid, 1), (std::vector<std::string>{"*", ""}));
    form->ForceUnlockButton->click();
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{""});
    EXPECT_FALSE(form->ForceUnlockButton->isEnabled());
    form->RefreshButton->click();
    EXPECT_EQ(Column(form->UsersGrid, 1), (std::vector<std::string>{"", ""}));

    // The second user's locks follow the selection.
    Lock("three.kvprj", "bob");
    // Bob's lock was written by another manager while the form was open, so the form has to read
    // the database again before his row is selected.
    form->RefreshButtonClick();
    SelectUser(2);
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{Domain::UserManager::LockKey(PathOf("three.kvprj"))});
}

TEST_F(UserManagerFormTest, ForceUnlockOnADatabaseOfANewerProgramFails)
{
    AddUsers({"ann"});
    Lock("one.kvprj", "ann");
    {
        DB::SQLite connection(DB::MultiuserDB::GetPath(Shared()), DB::SQLite::ModeReadWrite);
        connection.Execute("pragma user_version = 2");
    }
    Open();
    prompter.messageAnswers = {Gui::ResultYes};
    form->ForceUnlockButton->click();
    // The question is recorded first, so the failure is the last message. The lock must still be
    // listed afterwards.
    EXPECT_EQ(prompter.MessageTexts().back(), "Unable to unlock file.");
    EXPECT_EQ(form->GetLocks().size(), 1u);
}

TEST_F(UserManagerFormTest, UnreachableDatabaseIsToldOnceAndTheCommandsAreDisabled)
{
    // The folder "gone" is not created, and the form is built without Open or show, so the message
    // has to come from the constructor. Comparing the whole list proves it is told once.
    form = std::make_unique<TUserManagerForm>(nullptr, PathOf("gone"));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Unable to open the multiuser database:\n\n" + PathOf("gone") +
                                       "/korvatel_multiuser.db\n\nThe folder does not exist."});
    for (QPushButton* button : {form->UserCreateButton, form->UserEditButton, form->UserDeleteButton,
                                form->RefreshButton, form->ForceUnlockButton})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(form->CloseButton->isEnabled());
    EXPECT_EQ(Column(form->UsersGrid, 0), std::vector<std::string>{""});
}

}  // namespace

namespace {

TEST_F(UserManagerFormTest, AUserChosenWithTheKeysShowsAndUnlocksThatUsersLocks)
{
    AddUsers({"ann", "bob"});
    Lock("one.kvprj", "ann");
    Lock("two.kvprj", "bob");
    Open();
    ASSERT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{Domain::UserManager::LockKey(PathOf("one.kvprj"))});
    form->UsersGrid->setFocus();
    // The Down key moves from the current cell, so it is put on ann's row first, by way of bob's,
    // wherever it stood after opening.
    form->UsersGrid->setCurrentCell(1, 0);
    form->UsersGrid->setCurrentCell(0, 0);
    // Down arrow: bob, whose lock the grid and Force Unlock now take.
    QTest::keyClick(form->UsersGrid, Qt::Key_Down);
    // If the key did not move the row, the checks below would say nothing about following it, so
    // the test stops here.
    ASSERT_EQ(form->UsersGrid->currentRow(), 1);
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{Domain::UserManager::LockKey(PathOf("two.kvprj"))});
    prompter.messageAnswers = {Gui::ResultYes};
    form->ForceUnlockButton->click();
    // Reads the database past the form: ann's lock must be left and bob's gone, which shows that
    // the unlock took the lock of the user reached by key.
    Domain::UserManager manager(Shared());
    std::string holder;
    EXPECT_TRUE(manager.GetFileLockOwner(PathOf("one.kvprj"), holder));
    EXPECT_EQ(holder, "ann");
    // The return value alone counts here; holder still may carry the name from the call before.
    EXPECT_FALSE(manager.GetFileLockOwner(PathOf("two.kvprj"), holder));
    // Up again: ann's lock is back in the grid.
    QTest::keyClick(form->UsersGrid, Qt::Key_Up);
    EXPECT_EQ(Column(form->FileLocksGrid, 0), std::vector<std::string>{Domain::UserManager::LockKey(PathOf("one.kvprj"))});
}

}  // namespace
