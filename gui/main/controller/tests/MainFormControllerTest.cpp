/*
 * Runs the main form controller against copied example projects and checks its model, the recorded
 * messages and dialogs, the log and the files on disk. Tests that depend on stored settings write
 * them before the controller is made, then drive it through StartUp, OpenProject and change
 * notices. The fixture's prompter outlives a controller, so its dialogs add up across two
 * controllers in one test, and a test that wants a fresh message list clears it. The read-only
 * tests share a multiuser project whose lock another user holds.
 */
#include "gui/main/controller/tests/ControllerFixture.h"

#include "app/IniSettings.h"
#include "domain/project/data/ProjectStateManager.h"

namespace {

using ControllerTest::ControllerFixture;
using Gui::ProjectChangeKind;

class MainFormControllerTest : public ControllerFixture {};

// Start-up with an empty argument list, where the test stores no last project, has to pass
// quietly: no message, an empty project path and no refresh of the view.
TEST_F(MainFormControllerTest, StartUpWithoutProjectOpensNothing)
{
    auto controller = MakeController();
    controller->StartUp({});
    EXPECT_TRUE(controller->GetModel().project.path.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_TRUE(controller->GetControlStates().NoMultiuserProject);
}

TEST_F(MainFormControllerTest, MissingCommandLineProjectWarnsThenOpensTheLastProject)
{
    const std::string last = CopyExample("survey3d");
    // The second argument is the project the settings name as current; start-up falls back to it
    // once the command line's path turns out to be missing.
    SetSetting(false, last);
    auto controller = MakeController();
    const std::string missing = PathOf("projects/missing.kvprj");
    controller->StartUp({missing});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to find project file:\n\n    " + missing});
    EXPECT_EQ(controller->GetModel().project.path, last);
    EXPECT_TRUE(Logged("Opened project: survey3d Version 1"));
}

// Both projects exist, so the path in the model shows which source wins: the command line goes
// before the settings.
TEST_F(MainFormControllerTest, CommandLineProjectIsOpened)
{
    SetSetting(false, CopyExample("survey3d"));
    // The second argument gives this copy a path of its own; without it the final comparison could
    // not tell the two projects apart.
    const std::string named = CopyExample("survey3d", "other");
    auto controller = MakeController();
    controller->StartUp({named});
    EXPECT_EQ(controller->GetModel().project.path, named);
}

TEST_F(MainFormControllerTest, MissingLastProjectIsRefusedAndNoFolderIsMade)
{
    const std::string missing = PathOf("gone/gone.kvprj");
    SetSetting(false, missing);
    auto controller = MakeController();
    controller->StartUp({});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to find project file:\n\n    " + missing});
    EXPECT_TRUE(controller->GetModel().project.path.empty());
    // The missing file's folder is checked too, because a refused open must not leave an empty
    // folder behind as a side effect.
    EXPECT_FALSE(std::filesystem::exists(PathOf("gone")));
}

TEST_F(MainFormControllerTest, ShutDownWritesTheCurrentProject)
{
    const std::string path = CopyExample("survey3d");
    {
        // A window that opened no project (a second window refused by the lock)
        // leaves the project the settings name.
        auto controller = MakeController();
        App::Settings settings(settingsPath);
        settings.settings.CurrentProject = "/somewhere/else.kvprj";
        // ShutDown changes the settings record it is given. Here no project is open, so the name
        // already in the record has to survive.
        controller->ShutDown(settings);
        EXPECT_EQ(settings.settings.CurrentProject, "/somewhere/else.kvprj");
    }
    {
        auto controller = MakeController();
        ASSERT_TRUE(controller->OpenProject(path));
        App::Settings settings(settingsPath);
        controller->ShutDown(settings);
        settings.Save();
        EXPECT_TRUE(Logged("Closed project: survey3d"));
    }
    // A new settings object reads the file again, which proves that the path reached the disk and
    // not just the record in memory.
    App::Settings reread(settingsPath);
    EXPECT_EQ(reread.settings.CurrentProject, path);
}

// Gives each test a multiuser project that is locked by bob while ann is the current user, with
// multiuser mode switched on.
class ReadOnlyProjectTest : public MainFormControllerTest {
protected:
    void SetUp() override
    {
        MainFormControllerTest::SetUp();
        path = CopyExample("survey3d");
        MakeMultiuser(path);
        SetSetting(true);
        // Another user holds the lock.
        SetMultiuserSettings("ann", {"ann", "bob"});
        // The lock is taken directly in the shared database, with no second controller. Bob must
        // already be among its users. If this assertion fails, the test body does not run.
        Domain::UserManager users(PathOf("shared"));
        ASSERT_TRUE(users.LockFile(path, "bob"));
    }

    // Each call makes a new controller and starts it with no arguments, so calling it twice in a
    // test stands for two runs of the program.
    std::unique_ptr<Gui::MainFormController> StartController()
    {
        auto controller = MakeController();
        controller->StartUp({});
        return controller;
    }

    std::string path;
};

TEST_F(ReadOnlyProjectTest, OpensReadOnlyWithoutTheLock)
{
    auto controller = StartController();
    // A lock held by someone else is not a failure to open: OpenProject still returns true, and
    // the control states tell that the project is read only.
    ASSERT_TRUE(controller->OpenProject(path));
    const ControlStates states = controller->GetControlStates();
    EXPECT_TRUE(states.MultiuserReadOnly);
    EXPECT_FALSE(states.Saveable);
    EXPECT_FALSE(states.FileLocked);
    EXPECT_TRUE(Logged("Project edit mode set to read only."));
}

TEST_F(ReadOnlyProjectTest, WarningCanBeSuppressedUntilTheProgramEnds)
{
    const std::string warning = "Any parameter changes made when the project is in read only mode will not be saved.";
    {
        auto controller = StartController();
        ASSERT_TRUE(controller->OpenProject(path));
        Gui::DialogResult ticked;
        ticked.Ok = true;
        ticked.Checked = true;
        // One answer is queued, with the box ticked, and the first warning uses it up.
        prompter.dialogAnswers.push_back(ticked);
        controller->ProjectChanged(ProjectChangeKind::Preplot);
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::MessageWithCheckBox);
        EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Parameter Changes");
        // The text is compared as the two fields joined, so it does not matter where the wording
        // is split between them.
        EXPECT_EQ(prompter.dialogs[0].parms.Prompt1 + prompter.dialogs[0].parms.Text1, warning);
        EXPECT_EQ(prompter.dialogs[0].parms.CheckBoxCaption, "Do not show this again");
        EXPECT_TRUE(prompter.dialogs[0].parms.OkOnly);
        controller->ProjectChanged(ProjectChangeKind::OutputOnly);
        EXPECT_EQ(prompter.dialogs.size(), 1u);
    }
    // The ticked box is remembered by the controller, not by the settings. A second controller
    // warns again, and the shared prompter's count goes from 1 to 2.
    auto controller = StartController();
    ASSERT_TRUE(controller->OpenProject(path));
    controller->ProjectChanged(ProjectChangeKind::Display);
    EXPECT_EQ(prompter.dialogs.size(), 2u);
}

TEST_F(ReadOnlyProjectTest, SaveIsRefused)
{
    auto controller = StartController();
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{"File is already locked by user: \"bob\""});
    // Drops the lock notice from opening, so that the next comparison sees the refusal to save and
    // nothing else.
    prompter.messages.clear();
    const std::string before = TestSupport::ReadFile(path);
    // The model now differs from the file by 5.0. A save that slipped through would change the
    // bytes compared at the end.
    controller->GetModel().project.shot_points.interval += 5.0;
    EXPECT_FALSE(controller->SaveProject());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Multiuser project cannot be saved when in read only mode."});
    // Nothing can be saved, so leaving asks nothing.
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
}

TEST_F(ReadOnlyProjectTest, RefusedWhileMultiuserModeIsOff)
{
    // Replaces the mode set in SetUp; it has to be written before the controller is made.
    SetSetting(false);
    const std::string open = CopyExample("survey3d", "open");
    auto controller = MakeController();
    controller->StartUp({});
    ASSERT_TRUE(controller->OpenProject(open));
    EXPECT_FALSE(controller->OpenProject(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "The project \"survey3d\" is a multiuser project,\nyou must activate multiuser mode "
                              "before you can open it.\n(This can be done using Tools / Options)"});
    // The refusal comes before the open project is given up: that one stays loaded and can still
    // be saved.
    EXPECT_EQ(controller->GetModel().project.path, open);
    EXPECT_EQ(controller->GetControlStates().Saveable, true);
}

TEST_F(MainFormControllerTest, OutputOnlyChangeOnlyStampsTheTime)
{
    const std::string path = CopyExample("survey3d");
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(path));
    const int refreshes = view.refreshes;
    const std::string before = TestSupport::ReadFile(path);
    // Zero is put in first, so a value above the bound can only come from the change notice.
    controller->GetModel().project.parms_changed_date = 0.0;
    controller->ProjectChanged(ProjectChangeKind::OutputOnly);
    EXPECT_GT(controller->GetModel().project.parms_changed_date, 40000.0);
    EXPECT_EQ(view.refreshes, refreshes);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(MainFormControllerTest, ReloadRefreshesTheView)
{
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(CopyExample("survey3d")));
    // Counted from here because opening may refresh the view as well. From n, Reload gives n + 1,
    // TemplateApplied n + 2, and Preplot leaves it at n + 2.
    const int refreshes = view.refreshes;
    controller->ProjectChanged(ProjectChangeKind::Reload);
    EXPECT_EQ(view.refreshes, refreshes + 1);
    controller->TemplateApplied();
    EXPECT_EQ(view.refreshes, refreshes + 2);
    controller->ProjectChanged(ProjectChangeKind::Preplot);
    EXPECT_EQ(view.refreshes, refreshes + 2);
}

TEST_F(MainFormControllerTest, SurveyInputsChangeReloadsTheLineFile)
{
    const std::string path = CopyExample("lines2d");
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(path, false));
    const std::size_t lines = controller->GetModel().lines[Domain::SailLines].size();
    // The example must start with more than one sail line, or the drop to one below would prove
    // nothing.
    ASSERT_GT(lines, 1u);
    // Both rows carry line number 2001 and differ only in the last column, so they are two points
    // of a single line and the reload must end with a count of 1.
    TestSupport::WriteFile(std::filesystem::path(path).parent_path() / "Input" / "lines.csv",
                           "2001,,490250.00,5730000.00\n2001,,490250.00,5732010.00\n");
    controller->ProjectChanged(ProjectChangeKind::SurveyInputs);
    EXPECT_EQ(controller->GetModel().lines[Domain::SailLines].size(), 1u);
}

TEST_F(MainFormControllerTest, MultiuserChangeWritesTheFlagAndEndsReadOnly)
{
    SetSetting(true);
    const std::string path = CopyExample("survey3d");
    auto controller = MakeController();
    controller->StartUp({});
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(controller->GetControlStates().NoMultiuserProject);
    controller->GetModel().project.multiuser = true;
    controller->ProjectChanged(ProjectChangeKind::Multiuser);
    EXPECT_TRUE(Domain::KorvatelProjectManager::ReadMultiuserFlag(path));
    // Reads the key straight from the project file. The default is false, so a key that was never
    // written fails the check.
    const App::IniSettings ini(path, true);
    EXPECT_TRUE(ini.ReadBool("MULTIUSER", "multiuser", false));
    EXPECT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    // The warning is not for the multi-user option itself.
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(MainFormControllerTest, ControlStatesFollowTheProject)
{
    // Turns the states into eight digits by index, so one comparison covers them together:
    // "10010010" means that indexes 0, 3 and 6 are set.
    auto flags = [](const ControlStates& states) {
        std::string text;
        for (int i = 0; i < 8; ++i)
            text += states[i] ? '1' : '0';
        return text;
    };
    SetSetting(true);
    const std::string single = CopyExample("survey3d");
    const std::string shared = CopyExample("survey3d", "shared");
    MakeMultiuser(shared);
    auto controller = MakeController();
    controller->StartUp({});
    EXPECT_EQ(flags(controller->GetControlStates()), "10010010");
    ASSERT_TRUE(controller->OpenProject(single));
    EXPECT_EQ(flags(controller->GetControlStates()), "10010010");
    ASSERT_TRUE(controller->OpenProject(shared));
    // Opening the shared project clears indexes 0 and 6 and sets 2 and 4, while 3 stays set.
    // Closing it must bring back the first pattern.
    EXPECT_EQ(flags(controller->GetControlStates()), "00111000");
    controller->CloseProject();
    EXPECT_EQ(flags(controller->GetControlStates()), "10010010");
}

TEST_F(MainFormControllerTest, ProcessorMessagesAreLogged)
{
    auto controller = MakeController();
    controller->ShowMessage("Line 1001 clipped");
    EXPECT_TRUE(Logged("Line 1001 clipped"));
    // A running state must not count as a stop; the finished state that follows raises the count
    // from 0 to 1.
    controller->StateChanged(App::StateRunning);
    EXPECT_EQ(view.processStops, 0);
    controller->StateChanged(App::StateFinished);
    EXPECT_EQ(view.processStops, 1);
}

}  // namespace
