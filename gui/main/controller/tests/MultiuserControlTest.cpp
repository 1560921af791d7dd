// The controller's multi-user operations over copies of the example projects and
// a real multi-user database in the test's folder: the edit mode and its lock, the
// current user, the user manager, the settings form and the folder check.

#include "gui/main/controller/tests/ControllerFixture.h"

#include "app/db/SQLite.h"
#include "domain/project/data/MultiuserDB.h"
#include "domain/project/data/ProjectStateManager.h"
#include "gui/main/admin/SettingsFormValues.h"
#include "tools/ReferenceStoreBuilder.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using ControllerTest::ControllerFixture;
using Gui::ProjectChangeKind;

// A prompter that lets the test act while the generic dialog is open.
class HookPrompter : public Gui::FakePrompter {
public:
    // The hook runs before the base class records the dialog and hands back the queued answer, so
    // whatever it changes has happened by the time the controller sees the choice.
    Gui::DialogResult ShowDialog(Gui::DialogKind kind, const Gui::DialogParms& parms) override
    {
        if (hook)
            hook();
        return FakePrompter::ShowDialog(kind, parms);
    }
    // May stay empty: ShowDialog tests it first, since calling an empty std::function throws.
    std::function<void()> hook;
};

// An accepted choice dialog. The index counts from zero in the list shown, so Chose(1) on "ann",
// "bob" picks bob.
Gui::DialogResult Chose(int index)
{
    Gui::DialogResult answer;
    answer.Ok = true;
    answer.ComboIndex = index;
    return answer;
}

// Sets up a multiuser project, a shared folder whose database knows ann and bob, and ann as the
// current user. No lock is held yet and no controller exists, so a test can still change the
// settings or take locks before it calls Start.
class MultiuserControlTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        path = CopyExample("survey3d");
        MakeMultiuser(path);
        // Returns the shared folder. Tests call this again to change the current user; the users
        // already in the database stay, and an empty list adds none.
        shared = SetMultiuserSettings("ann", {"ann", "bob"});
    }

    // A new controller taken through start-up without arguments, as a fresh run of the program
    // would be. The caller owns it and may drop it to end that run.
    std::unique_ptr<Gui::MainFormController> Start()
    {
        auto controller = MakeController();
        controller->StartUp({});
        return controller;
    }

    // Takes the lock in the database as another session would, without a controller. The user has
    // to exist there. A failed assertion leaves this helper but not the calling test, which goes
    // on with the failure recorded.
    void Lock(const std::string& user)
    {
        Domain::UserManager users(shared);
        ASSERT_TRUE(users.LockFile(path, user)) << users.GetLastError();
    }

    // A copy: moving the record out of a settings object would have it save empty texts.
    KorvatelSettings Stored() const
    {
        // A new object reads the file on each call, so the result is what was stored and not what
        // the controller has in memory.
        const App::Settings settings(settingsPath);
        return settings.settings;
    }

    // Reads the interval from the project file, apart from the controller's model, so tests can
    // tell an edit in memory from a saved one. The read is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    double StoredInterval() const
    {
        Domain::KorvatelProject stored;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(path, stored));
        return stored.shot_points.interval;
    }

    // The multiuser project; the same path names it in the lock calls.
    std::string path;
    // The folder that holds the multiuser database, as stored in the settings.
    std::string shared;
};

// Compared as a whole with the recorded message. The two literals are joined by the compiler, so
// the space that ends the first one is part of the text.
const std::string DiscardQuestion =
    "The project has been edited, switching to read/write mode will discard all changes and reload the project, "
    "do you wish to continue?";

TEST_F(MultiuserControlTest, OpeningTakesTheLockAndClosingReleasesIt)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(Messages().empty());
    const ControlStates states = controller->GetControlStates();
    EXPECT_TRUE(states.MultiuserEditableIdle);
    EXPECT_TRUE(states.FileLocked);
    EXPECT_TRUE(states.Saveable);
    EXPECT_EQ(LockHolder(path), "ann");
    EXPECT_TRUE(Logged("Locked file for project: survey3d, user: ann"));
    EXPECT_TRUE(Logged("Project edit mode set to read/write."));
    controller->CloseProject();
    // An empty name from LockHolder means that nobody holds the lock.
    EXPECT_EQ(LockHolder(path), "");
    EXPECT_TRUE(Logged("Unlocked file for project: survey3d, user: ann"));
    EXPECT_FALSE(controller->GetControlStates().FileLocked);
}

// A signal that ends the program during a run: the lock row goes first, and
// never another user's.
TEST_F(MultiuserControlTest, TheLockRowIsReleasedBeforeTheProgramEndsAtOnce)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    ASSERT_EQ(LockHolder(path), "ann");
    // Called directly here, with the project still open, and it must do its work without showing a
    // message.
    controller->ReleaseEditLockBeforeExit();
    EXPECT_EQ(LockHolder(path), "");
    EXPECT_TRUE(Messages().empty());

    // Bob can take the lock now that ann's row is gone. The controller still has the project open,
    // so its second call must go by who holds the row and not by what it locked earlier.
    Lock("bob");
    controller->ReleaseEditLockBeforeExit();
    EXPECT_EQ(LockHolder(path), "bob");
}

// One project reached by two users through a bind mount and through its real
// path: one of them holds it Read Write. The mount is made in a mount namespace
// of the test's own (as root); skipped where none can be had.
TEST_F(MultiuserControlTest, AProjectThroughABindMountAndItsRealPathHasOneWriter)
{
    const std::filesystem::path mounted = folder / "mounted";
    std::filesystem::create_directories(mounted);
    const std::string projectFolder = std::filesystem::path(path).parent_path().string();
    // The order matters. The process first gets its own mount namespace, then makes the mounts
    // private so that nothing spreads back to the system, and only then binds the project's
    // folder. The chain stops at the first call that fails, so errno in the skip message belongs
    // to that call.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(projectFolder.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
    // The same file under a second path: the text differs from the real path, so a lock keyed on
    // the plain text would let both users in.
    const std::string throughTheMount = (mounted / std::filesystem::path(path).filename()).string();
    ASSERT_TRUE(std::filesystem::exists(throughTheMount));

    auto ann = Start();
    ASSERT_TRUE(ann->OpenProject(path));
    EXPECT_TRUE(ann->GetControlStates().FileLocked);
    // Bob's own settings file, the same shared folder.
    const std::string bobSettings = PathOf("bob.ini");
    // Copied after ann's settings are complete, so that bob gets the same shared folder and
    // multiuser mode; the user name is the one value changed below.
    std::filesystem::copy_file(settingsPath, bobSettings);
    {
        App::Settings settings(bobSettings);
        settings.settings.CurrentUser = "bob";
        ASSERT_TRUE(settings.Save());
    }
    // Bob's controller shares ann's view and dialogs. The message list checked below therefore
    // covers both of them, and it must hold bob's notice alone.
    auto bob = std::make_unique<Gui::MainFormController>(&view, bobSettings);
    bob->SetDialogs(&dialogs);
    bob->StartUp({});
    ASSERT_TRUE(bob->OpenProject(throughTheMount));
    EXPECT_FALSE(bob->GetControlStates().FileLocked);
    EXPECT_TRUE(bob->GetControlStates().MultiuserReadOnly);
    // Bob's attempt must not cost ann her lock.
    EXPECT_TRUE(ann->GetControlStates().FileLocked);
    // The multi-user database itself knows the file through either path, not only
    // the project's lock file on this machine.
    EXPECT_EQ(Messages(), std::vector<std::string>{"File is already locked by user: \"ann\""});
    EXPECT_EQ(LockHolder(throughTheMount), "ann");
    // Both controllers go before the mount is detached, so neither outlives the path it opened.
    bob.reset();
    ann.reset();
    ::umount2(mounted.c_str(), MNT_DETACH);
}

TEST_F(MultiuserControlTest, ProjectLockedByAnotherUserOpensReadOnlyWithTheWarningAndNoQuestion)
{
    // Taken before the controller starts, so the conflict is already there when the project is
    // opened.
    Lock("bob");
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{"File is already locked by user: \"bob\""});
    // A single OK button makes this a notice: the user is told about the read-only mode and not
    // asked to decide anything.
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsOk);
    EXPECT_TRUE(Logged("File is already locked for project: survey3d, by user: bob"));
    EXPECT_TRUE(Logged("Project edit mode set to read only."));
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    EXPECT_FALSE(controller->GetControlStates().FileLocked);
    // Closing leaves another user's lock alone.
    controller->CloseProject();
    EXPECT_EQ(LockHolder(path), "bob");
}

TEST_F(MultiuserControlTest, StaleLockOfThisUserIsReleasedAndTakenAgain)
{
    // A row in ann's name with no controller behind it, as an earlier session that ended early
    // would leave. Opening has to treat it as her own and not report a conflict.
    Lock("ann");
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(Messages().empty());
    const auto unlocked = std::find(log.begin(), log.end(), "Unlocked file for project: survey3d, user: ann");
    const auto locked = std::find(log.begin(), log.end(), "Locked file for project: survey3d, user: ann");
    ASSERT_NE(unlocked, log.end());
    // The iterators compare by position in the log, so this checks that the old lock was released
    // before the new one was taken. The lock's holder is checked separately below.
    EXPECT_LT(unlocked, locked);
    EXPECT_TRUE(controller->GetControlStates().MultiuserEditableIdle);
    EXPECT_EQ(LockHolder(path), "ann");
}

TEST_F(MultiuserControlTest, SwitchingToReadWriteAfterEditsAsksBeforeDroppingThem)
{
    Lock("bob");
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    prompter.messages.clear();
    // Bob has gone; a stale lock of ann's is left from another session.
    {
        Domain::UserManager users(shared);
        // Bob's row has to go first, since a file has one holder at a time.
        ASSERT_TRUE(users.UnlockFile(path, "bob"));
        ASSERT_TRUE(users.LockFile(path, "ann"));
    }
    const double stored = StoredInterval();
    // The edit exists in the model alone. Its distance of 5.0 from the stored value shows later
    // whether it was kept or dropped.
    controller->GetModel().project.shot_points.interval = stored + 5.0;

    prompter.messageAnswers = {Gui::ResultNo};
    // Mode 1 is read/write and mode 0 read only. With the answer No, the call returns false and
    // both the mode and the edit stay as they were.
    EXPECT_FALSE(controller->SetEditMode(1, true));
    EXPECT_EQ(Messages(), std::vector<std::string>{DiscardQuestion});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    EXPECT_EQ(controller->GetModel().project.shot_points.interval, stored + 5.0);
    // The stale lock stays released.
    EXPECT_EQ(LockHolder(path), "");

    const int refreshes = view.refreshes;
    prompter.messageAnswers = {Gui::ResultYes};
    // With Yes the project is reloaded, so the edit gives way to the stored interval, the lock
    // goes to ann and the view is refreshed exactly once.
    EXPECT_TRUE(controller->SetEditMode(1, true));
    EXPECT_TRUE(controller->GetControlStates().MultiuserEditableIdle);
    EXPECT_EQ(controller->GetModel().project.shot_points.interval, stored);
    EXPECT_EQ(LockHolder(path), "ann");
    EXPECT_EQ(view.refreshes, refreshes + 1);
    // The mode line comes last in the log, after the lines about the lock and the reload.
    EXPECT_EQ(log.back(), "Project edit mode set to read/write.");
}

TEST_F(MultiuserControlTest, ReadOnlyReleasesOnlyThisUsersLock)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(controller->SetEditMode(0, true));
    EXPECT_EQ(LockHolder(path), "");
    EXPECT_TRUE(Logged("Unlocked file for project: survey3d, user: ann"));
    EXPECT_EQ(log.back(), "Project edit mode set to read only.");
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);

    Lock("bob");
    // Emptied so that the whole log can be compared: an extra unlock line for bob's lock would
    // fail the test.
    log.clear();
    EXPECT_TRUE(controller->SetEditMode(0, true));
    EXPECT_EQ(LockHolder(path), "bob");
    EXPECT_EQ(log, std::vector<std::string>{"Project edit mode set to read only."});
}

// Two causes give two texts: a user the database does not know gets a hint about the name, and a
// database that refuses the write gets its own error shown.
TEST_F(MultiuserControlTest, FailedLockIsExplainedByItsCause)
{
    // A user unknown to the database.
    SetMultiuserSettings("carl", {});
    {
        // Carl is the current user in the settings, but the empty list above added no row for him,
        // so the lock is refused for the name.
        auto controller = Start();
        ASSERT_TRUE(controller->OpenProject(path));
        EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to lock file, check that your user name is valid."});
        EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    }
    // A database of a newer program, opened read only.
    SetMultiuserSettings("ann", {});
    {
        DB::SQLite connection(DB::MultiuserDB::GetPath(shared), DB::SQLite::ModeReadWrite);
        // Raising the version makes the file look newer than the program knows. The connection
        // lives in this block alone and is closed before the controller opens the database.
        connection.Execute("pragma user_version = 2");
    }
    prompter.messages.clear();
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    ASSERT_EQ(Messages().size(), 1u);
    // Finding the text at position 0 is a test for the start of the message. The rest is the
    // database's own wording and is left open.
    EXPECT_EQ(Messages()[0].rfind("Unable to lock file:\n\nDB error: ", 0), 0u) << Messages()[0];
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
}

TEST_F(MultiuserControlTest, UnreachableDatabaseIsReportedOnceAndTheProjectStaysReadOnly)
{
    {
        // There is no call to Save: the test relies on the settings object writing its file when
        // the block ends, before the controller is made.
        App::Settings settings(settingsPath);
        settings.settings.MultiuserDBDir = PathOf("gone");
    }
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    // The whole list is compared, so a second report of the same missing folder during one open
    // would fail.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to open the multiuser database:\n\n" + PathOf("gone") +
                                                   "/korvatel_multiuser.db\n\nThe folder does not exist."});
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    EXPECT_FALSE(std::filesystem::exists(PathOf("gone")));
}

TEST_F(MultiuserControlTest, ChangeUserMovesThePreviousUsersLockAndKeepsTheEditMode)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    // Index 1 of the list "ann", "bob" is bob. The answer is queued before the call because the
    // dialog returns at once.
    prompter.dialogAnswers = {Chose(1)};
    controller->ChangeUser();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    const Gui::DialogParms& parms = prompter.dialogs[0].parms;
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::Choice);
    EXPECT_EQ(parms.Caption, "Select User");
    EXPECT_EQ(parms.ComboPrompt, "User: ");
    EXPECT_EQ(parms.ComboItems, (std::vector<std::string>{"ann", "bob"}));
    // The current user is preselected, here ann at index 0.
    EXPECT_EQ(parms.ComboIndex, 0);
    EXPECT_FALSE(parms.ComboEditable);

    EXPECT_EQ(Stored().CurrentUser, "bob");
    // The lock follows the change of user: ann's is released and bob's taken, so the project stays
    // editable throughout the log's two lines.
    EXPECT_EQ(LockHolder(path), "bob");
    EXPECT_TRUE(Logged("Unlocked file for project: survey3d, user: ann"));
    EXPECT_TRUE(Logged("Locked file for project: survey3d, user: bob"));
    EXPECT_TRUE(controller->GetControlStates().MultiuserEditableIdle);
    EXPECT_EQ(view.userModeChanges, 1);
    // Closing releases the moved lock in the new user's name.
    controller->CloseProject();
    EXPECT_EQ(LockHolder(path), "");
}

TEST_F(MultiuserControlTest, SelectUserPreselectsTheCurrentUserElseTheFirst)
{
    auto controller = MakeController();
    // Bob is found at index 1. Zed is not among the users, so the list falls back to index 0.
    for (const auto& [current, index] : std::vector<std::pair<std::string, int>>{{"bob", 1}, {"zed", 0}}) {
        SetMultiuserSettings(current, {});
        // Cleared in each round, so the count of one dialog holds for both users.
        prompter.dialogs.clear();
        controller->ChangeUser();
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].parms.ComboIndex, index) << current;
        // Cancelled: nothing changes.
        EXPECT_EQ(Stored().CurrentUser, current);
    }
    EXPECT_EQ(view.userModeChanges, 0);
}

TEST_F(MultiuserControlTest, ChangeUserNeverTouchesAnotherUsersLock)
{
    // Adds carl to ann and bob. He comes after them in the list, so index 1 still picks bob.
    SetMultiuserSettings("ann", {"carl"});
    Lock("carl");
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    prompter.dialogAnswers = {Chose(1)};
    controller->ChangeUser();
    EXPECT_EQ(Stored().CurrentUser, "bob");
    // Neither ann, who leaves, nor bob, who takes over, owns the lock, so it has to stay with carl
    // and the project stays read only.
    EXPECT_EQ(LockHolder(path), "carl");
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
}

TEST_F(MultiuserControlTest, ChangeUserWhoseLockCannotBeTakenEndsReadOnly)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    HookPrompter hooked;
    // Puts the hooked prompter in place of the fixture's until the test ends. It is declared after
    // the prompter and so destroyed first, which means the replacement is over before the prompter
    // is gone.
    const Gui::ScopedPrompter scope(hooked);
    // Bob is deleted while the list is open.
    hooked.hook = [&] { EXPECT_TRUE(Domain::UserManager(shared).DeleteUser(Domain::User("bob"))); };
    hooked.dialogAnswers = {Chose(1)};
    controller->ChangeUser();
    // Read from the hooked prompter, because the fixture's own one records nothing while it is
    // replaced. Ann's lock is already released by now and bob's cannot be taken, which leaves the
    // project without a holder.
    EXPECT_EQ(hooked.MessageTexts(), std::vector<std::string>{"Unable to lock file, check that your user name is valid."});
    EXPECT_EQ(LockHolder(path), "");
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    EXPECT_FALSE(controller->GetControlStates().FileLocked);
    EXPECT_EQ(log.back(), "Project edit mode set to read only.");
}

TEST_F(MultiuserControlTest, ChangeUserWithoutUsersOffersTheUserManager)
{
    SetMultiuserSettings("", {});
    // Removes the database with its users but leaves the folder, so the list of users is empty
    // without the folder being reported as missing.
    std::filesystem::remove(DB::MultiuserDB::GetPath(shared));
    auto controller = MakeController();
    controller->ChangeUser();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"You must create a user before continuing, do you wish to do this now?"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    // No answer was queued, and that does not count as Yes: neither the user manager nor the list
    // of users may open.
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(prompter.dialogs.empty());

    // Stands in for the user manager form. It gets the shared folder from the controller and
    // creates a user there, as a person at the form would.
    dialogs.manageUsers = [](const std::string& folder) {
        EXPECT_TRUE(Domain::UserManager(folder).CreateUser(Domain::User("dora")));
    };
    prompter.messageAnswers = {Gui::ResultYes};
    prompter.dialogAnswers = {Chose(0)};
    controller->ChangeUser();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"users " + shared});
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    // The list has to be read again after the user manager closes; the one read before was empty.
    EXPECT_EQ(prompter.dialogs[0].parms.ComboItems, std::vector<std::string>{"dora"});
    EXPECT_EQ(Stored().CurrentUser, "dora");
    // Once after the user manager, once after the choice.
    EXPECT_EQ(view.userModeChanges, 2);
}

TEST_F(MultiuserControlTest, EditSettingsStoresTheFormsValuesAndTellsTheViewOnce)
{
    auto controller = Start();
    // Stands in for the settings form: it receives the values the controller filled in, changes
    // them in place and returns true for OK.
    dialogs.editSettings = [&](Gui::SettingsFormValues& values) {
        EXPECT_EQ(values.MultiuserDBDir, shared);
        values.Application.DatabasesPath = PathOf("databases");
        values.Application.UpdateCheckFrequency = 0;
        values.Application.UseAppDataPath = true;
        values.MasterProjectsDir = PathOf("masters");
        values.TemplatesDir = PathOf("templates");
        values.MultiuserMode = false;
        values.MultiuserDBDir = PathOf("elsewhere");
        return true;
    };
    controller->EditSettings();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"settings"});
    const KorvatelSettings stored = Stored();
    EXPECT_EQ(stored.DatabasesPath, PathOf("databases"));
    EXPECT_EQ(stored.UpdateCheckFrequency, 0);
    EXPECT_TRUE(stored.UseAppDataPath);
    EXPECT_EQ(stored.MasterProjectsDir, PathOf("masters"));
    EXPECT_EQ(stored.TemplatesDir, PathOf("templates"));
    EXPECT_FALSE(stored.MultiuserMode);
    EXPECT_EQ(stored.MultiuserDBDir, PathOf("elsewhere"));
    EXPECT_EQ(stored.CurrentUser, "ann");
    // Several values changed, but the view is told once for the whole form.
    EXPECT_EQ(view.userModeChanges, 1);
    EXPECT_FALSE(controller->GetControlStates().MultiuserModeEnabled);

    // Cancel changes nothing.
    dialogs.editSettings = [&](Gui::SettingsFormValues& values) {
        // The value is changed before the form is cancelled, so the test shows that the controller
        // drops the edited values when the form returns false.
        values.TemplatesDir = PathOf("other");
        return false;
    };
    controller->EditSettings();
    EXPECT_EQ(Stored().TemplatesDir, PathOf("templates"));
    EXPECT_EQ(view.userModeChanges, 1);
}

TEST_F(MultiuserControlTest, SettingsFormKeepsMultiuserModeWhileAMultiuserProjectIsOpen)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    // No editSettings function is set here. What matters is how the form is opened: the recorded
    // text tells that multiuser mode may not be switched off while the project is open.
    controller->EditSettings();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"settings (multiuser kept)"});
    EXPECT_TRUE(dialogs.settingsShown.MultiuserMode);
}

TEST_F(MultiuserControlTest, ManageUsersOpensTheFormOnTheSharedFolderAndTellsTheView)
{
    auto controller = MakeController();
    controller->ManageUsers();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"users " + shared});
    // The view is told even though the form changed nothing here.
    EXPECT_EQ(view.userModeChanges, 1);
}

TEST_F(MultiuserControlTest, EmptyFolderSettingsGetTheirDefaultsEvenWithAValidDatabasesFolder)
{
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
    {
        App::Settings settings(settingsPath);
        // An existing folder, so nothing is wrong with this setting. The two empty ones below must
        // still get their defaults, and this one must come back unchanged.
        settings.settings.DatabasesPath = folder.string();
        settings.settings.MasterProjectsDir.clear();
        settings.settings.TemplatesDir.clear();
    }
    auto controller = MakeController();
    controller->CheckDatabasesFolder();
    const KorvatelSettings stored = Stored();
    // The environment belongs to the whole process, so it is put back before the checks. A
    // variable that was not set is removed, since an empty value is not the same thing.
    if (before != nullptr)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(stored.MasterProjectsDir, PathOf("data") + "/korvatel/Projects");
    EXPECT_EQ(stored.TemplatesDir, PathOf("data") + "/korvatel/Templates");
    EXPECT_TRUE(std::filesystem::is_directory(stored.MasterProjectsDir));
    EXPECT_TRUE(std::filesystem::is_directory(stored.TemplatesDir));
    EXPECT_EQ(stored.DatabasesPath, folder.string());
}

TEST_F(MultiuserControlTest, MissingDatabasesFolderOffersTheSettingsForm)
{
    {
        App::Settings settings(settingsPath);
        settings.settings.DatabasesPath = PathOf("gone");
    }
    auto controller = MakeController();
    controller->CheckDatabasesFolder();
    const std::string question = "The databases folder seems to be an invalid path, please use Tools / Options to "
                                 "specify the correct path.\n\nWould you like to do this now?";
    EXPECT_EQ(Messages(), std::vector<std::string>{question});
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    // The first call had no Yes queued, so the question alone is shown. The second call below asks
    // again and opens the form.
    EXPECT_TRUE(dialogs.opened.empty());
    prompter.messageAnswers = {Gui::ResultYes};
    controller->CheckDatabasesFolder();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"settings"});
}

TEST_F(MultiuserControlTest, TheSettingsFormOfferedAtStartFindsTheDefaultFoldersMade)
{
    // Points the default folders into the test's own folder and restores the variable when the
    // test ends.
    const TestSupport::ScopedEnvironment data("XDG_DATA_HOME", PathOf("fresh").c_str());
    {
        App::Settings settings(settingsPath);
        settings.settings.DatabasesPath = PathOf("gone");
        settings.settings.MasterProjectsDir.clear();
        settings.settings.TemplatesDir.clear();
    }
    // The form checks its folders as the user closes it: they must be there.
    std::vector<std::string> shownFolders;
    dialogs.editSettings = [&](Gui::SettingsFormValues&) {
        // The look at the disk happens while the form is open. A check after the call could not
        // tell folders made beforehand from folders made once the form had closed.
        for (const std::string& folder : {dialogs.settingsShown.MasterProjectsDir, dialogs.settingsShown.TemplatesDir})
            if (std::filesystem::is_directory(folder))
                shownFolders.push_back(folder);
        return false;
    };
    prompter.messageAnswers = {Gui::ResultYes};
    // The temporary controller lives until the end of this statement, which covers the whole check
    // and the form it opens.
    MakeController()->CheckDatabasesFolder();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"settings"});
    EXPECT_EQ(shownFolders, (std::vector<std::string>{PathOf("fresh") + "/korvatel/Projects",
                                                      PathOf("fresh") + "/korvatel/Templates"}));
}

TEST_F(MultiuserControlTest, ClearingTheMultiuserOptionReleasesTheLockAndReloads)
{
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(path));
    const int refreshes = view.refreshes;
    // The model is changed first and the notice sent afterwards, as the notice writes the flag it
    // finds in the model.
    controller->GetModel().project.multiuser = false;
    controller->ProjectChanged(ProjectChangeKind::Multiuser);
    EXPECT_FALSE(Domain::KorvatelProjectManager::ReadMultiuserFlag(path));
    EXPECT_TRUE(Logged("Unlocked file for project: survey3d, user: ann"));
    EXPECT_TRUE(Logged("Project edit mode set to read only."));
    // The reload has to refresh the view, but the exact number of refreshes is left open.
    EXPECT_GT(view.refreshes, refreshes);
    EXPECT_EQ(LockHolder(path), "");
    EXPECT_TRUE(controller->GetControlStates().NoMultiuserProject);
    EXPECT_TRUE(controller->GetControlStates().Saveable);
}

// The counterpart to switching from read only: this project was writable before, so the edits are
// kept and there is no question about discarding them.
TEST_F(MultiuserControlTest, TickingMultiuserKeepsTheUnsavedEditsOfAWritableProject)
{
    const std::string single = CopyExample("survey3d", "single");
    auto controller = Start();
    ASSERT_TRUE(controller->OpenProject(single));
    Domain::KorvatelProject& project = controller->GetModel().project;
    // The stored interval plus 5.0. A reload on the way to multiuser mode would bring back the
    // stored value and fail the comparison below.
    const double edited = project.shot_points.interval + 5.0;
    project.shot_points.interval = edited;
    project.multiuser = true;
    controller->ProjectChanged(ProjectChangeKind::Multiuser);
    EXPECT_TRUE(controller->GetControlStates().MultiuserEditableIdle);
    EXPECT_EQ(LockHolder(single), "ann");
    EXPECT_EQ(controller->GetModel().project.shot_points.interval, edited);
    EXPECT_TRUE(controller->SaveProject());
}

TEST_F(MultiuserControlTest, ProjectLockedByAnotherUserIsNotDeleted)
{
    Lock("bob");
    auto controller = MakeController();
    // The controller has not been started and has no project open, so the refusal has to come from
    // the lock in the shared database.
    EXPECT_FALSE(controller->DeleteProject(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The project is locked by user: \"bob\" and cannot be deleted."});
    EXPECT_TRUE(std::filesystem::exists(path));
    // With bob's lock gone the same call succeeds, which shows that the lock was the one obstacle.
    Domain::UserManager(shared).UnlockFile(path, "bob");
    EXPECT_TRUE(controller->DeleteProject(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MultiuserControlTest, SettingsFileThatCannotBeWrittenIsTold)
{
    // The settings file's folder becomes a plain file: nothing can be read or written there.
    const std::string folderOfSettings = PathOf("locked-config");
    std::filesystem::create_directories(folderOfSettings);
    // This local name hides the fixture's project path for the rest of the test.
    const std::string path = folderOfSettings + "/korvatel.ini";
    std::filesystem::copy_file(settingsPath, path);
    // MakeController takes its settings file from this member, so it has to change before the
    // controller is made.
    settingsPath = path;
    auto controller = MakeController();
    // The folder is replaced after the controller is made. A plain file in its place blocks
    // writing for root as well, which a permission bit would not.
    std::filesystem::remove_all(folderOfSettings);
    TestSupport::WriteFile(folderOfSettings, "");
    // The default databases folder, its store in place.
    const TestSupport::ScopedEnvironment data("XDG_DATA_HOME", PathOf("data").c_str());
    std::filesystem::create_directories(PathOf("data/korvatel/Databases/EPSG"));
    TestSupport::WriteFile(PathOf("data/korvatel/Databases/EPSG/epsg_v10.db"), "");
    controller->CheckDatabasesFolder();
    // The unread file names no folder: the defaults serve, and are not reported as stored.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot write file: " + path});
}

TEST_F(MultiuserControlTest, FirstStartMakesTheDefaultFoldersAndBuildsTheReferenceStoreOnce)
{
    // The reference store is built from the system's PROJ database; where that is not installed,
    // the test is skipped.
    if (!std::filesystem::exists(Domain::EPSG::DefaultProjDatabasePath))
        GTEST_SKIP() << "no proj.db";
    const TestSupport::ScopedEnvironment data("XDG_DATA_HOME", PathOf("fresh").c_str());
    {
        App::Settings settings(settingsPath);
        settings.settings.DatabasesPath.clear();
        settings.settings.MasterProjectsDir.clear();
        settings.settings.TemplatesDir.clear();
        settings.settings.MultiuserMode = false;
    }
    const std::string home = PathOf("fresh") + "/korvatel";
    // The controller is dropped at once. What is checked below is what it left behind: the files,
    // the settings and the records of the fixture.
    Start();
    // The text after the check is put together only when the check fails, and then the list has a
    // first element.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // One entry in the whole list means one build with its progress shown, and no settings form
    // offered.
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{std::string("progress Korvatel: ") +
                                                       Gui::ReferenceStoreProgressText});
    const std::string store = home + "/Databases/EPSG/epsg_v10.db";
    EXPECT_TRUE(Domain::EPSG::IsReferenceStoreCurrent(store));
    EXPECT_TRUE(std::filesystem::exists(home + "/Databases/NTv2"));
    EXPECT_TRUE(Logged("Built the reference EPSG database: " + store));
    const KorvatelSettings stored = Stored();
    EXPECT_EQ(stored.DatabasesPath, home + "/Databases");
    EXPECT_EQ(stored.MasterProjectsDir, home + "/Projects");
    EXPECT_EQ(stored.TemplatesDir, home + "/Templates");
    for (const std::string& folder : {stored.MasterProjectsDir, stored.TemplatesDir})
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;

    // The next start finds everything in place.
    dialogs.opened.clear();
    // A second run over the same folders: the store is current, so no progress window may open.
    Start();
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MultiuserControlTest, AnEmptyDatabasesFolderChosenInTheOptionsGetsItsReferenceStoreBuilt)
{
    if (!std::filesystem::exists(Domain::EPSG::DefaultProjDatabasePath))
        GTEST_SKIP() << "no proj.db";
    auto controller = Start();
    // The start may have opened windows of its own; they are dropped so that the list below holds
    // what EditSettings opened.
    dialogs.opened.clear();
    const std::string empty = PathOf("empty");
    std::filesystem::create_directories(empty);
    dialogs.editSettings = [&](Gui::SettingsFormValues& values) {
        values.Application.DatabasesPath = empty;
        return true;
    };
    controller->EditSettings();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // The order matters: the build starts after the form has closed with the new folder.
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"settings", std::string("progress Korvatel: ") +
                                                                        Gui::ReferenceStoreProgressText}));
    const std::string store = empty + "/EPSG/epsg_v10.db";
    EXPECT_TRUE(Domain::EPSG::IsReferenceStoreCurrent(store));
    EXPECT_TRUE(Logged("Built the reference EPSG database: " + store));
    EXPECT_EQ(Stored().DatabasesPath, empty);
    // The open model has to follow the new folder at once, not only the settings file.
    EXPECT_EQ(controller->GetModel().databasesFolder, empty);
}

TEST_F(MultiuserControlTest, ADatabasesFolderWhereNoStoreCanBeBuiltIsRefusedWithTheReason)
{
    auto controller = Start();
    const std::string before = Stored().DatabasesPath;
    const std::string blocked = PathOf("blocked");
    // The store's folder is taken by a file.
    std::filesystem::create_directories(blocked);
    // A plain file where the store's folder should be: the folder cannot be created, so the build
    // fails although the chosen folder itself exists.
    TestSupport::WriteFile(blocked + "/EPSG", "");
    dialogs.editSettings = [&](Gui::SettingsFormValues& values) {
        values.Application.DatabasesPath = blocked;
        return true;
    };
    controller->EditSettings();
    // Two messages in a fixed order: first why the build failed, then that the choice was not
    // taken and which folder stays.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].rfind("The reference EPSG database could not be built in " + blocked + ":\n\n", 0), 0u)
        << Messages()[0];
    EXPECT_EQ(Messages()[1], "The databases folder " + blocked + " was not taken: it holds no reference EPSG "
                             "database and none could be built there. The databases folder stays " + before + ".");
    // The new folder must not remain in the settings after the failed build, nor reach the model,
    // or the next start would meet the same failure.
    EXPECT_EQ(Stored().DatabasesPath, before);
    EXPECT_NE(controller->GetModel().databasesFolder, blocked);
}

TEST_F(MultiuserControlTest, AReferenceStoreThatCannotBeBuiltIsTold)
{
    {
        App::Settings settings(settingsPath);
        settings.settings.DatabasesPath = PathOf("databases");
    }
    // The store's folder is taken by a file.
    std::filesystem::create_directories(PathOf("databases"));
    // The same obstacle as with the options form, but met by the check at start, where the failure
    // gives one error message.
    TestSupport::WriteFile(PathOf("databases/EPSG"), "");
    MakeController()->CheckDatabasesFolder();
    ASSERT_EQ(Messages().size(), 1u);
    // The message is compared up to the blank line; the reason after it comes from the failed
    // build and is left open.
    EXPECT_EQ(Messages()[0].rfind("The reference EPSG database could not be built in " + PathOf("databases") + ":\n\n", 0),
              0u)
        << Messages()[0];
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
}

}  // namespace
