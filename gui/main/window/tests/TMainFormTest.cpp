// The main window over the real controller on copies of the example projects,
// with the fake prompter and recording forms.

#include "gui/main/window/TMainForm.h"

#include "app/AboutInfo.h"
#include "app/AppUtils.h"
#include "app/OwnedFolder.h"
#include "app/tests/TestSupport.h"
#include "app/tests/ThreadsRefused.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/common/qt/StatusBarMediator.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/TDialog.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/crs/qt/TCoordConvertForm.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/admin/SettingsFormValues.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/controller/tests/ControllerFixture.h"
#include "gui/main/tests/ProgramOutputWriters.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/main/online/ImportP6Options.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Gui::ProjectChangeKind;

// Drives the main window with its real controller on copies of example projects and checks menus,
// status texts, runs, dialogs, saved settings and closing. The fixture writes a settings file,
// then Start builds and activates the window and waits until it reports itself started. The forms
// are replaced by recorders that log into one list, and questions are answered from the prompter's
// queues, so an answer has to be queued before the action that asks. A run goes on while the event
// loop turns, so tests wait for its end before they check the idle state or start another.
struct WithApplication {
    WithApplication() { WidgetTest::Application(); }
};

// Resolves the part of the path that exists and tidies up the rest, so it also works for a file
// not yet created. The tests need it because the project holds its path in this form.
std::string Canonical(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }

// Captions come in menu order, so comparing the result with a list checks the sorting too.
std::vector<std::string> Captions(const QMenu* menu)
{
    std::vector<std::string> captions;
    for (const QAction* action : menu->actions())
        captions.push_back(action->text().toStdString());
    return captions;
}

// Base classes are built before members, so the Qt application already exists when the dispatcher
// and later the window are made.
class TMainFormTest : public ControllerTest::ControllerFixture, private WithApplication {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The settings go to disk here because the window is given only the file's path.
        // NewProject later offers this projects folder as its default.
        App::Settings settings(settingsPath);
        settings.settings.MasterProjectsDir = PathOf("projects");
        settings.Save();
        std::filesystem::create_directories(PathOf("projects"));
    }

    void TearDown() override
    {
        // The recorders write into calls, which is declared after form and so would be destroyed
        // before it. Dropping the window here, while the whole fixture still stands, keeps a late
        // callback from reaching a dead list.
        form.reset();
        ControllerFixture::TearDown();
    }

    // Every form replaced by a recorder.
    Gui::MainFormForms RecordingForms()
    {
        // The lambdas capture the fixture, so it has to outlive the window that holds them. Each
        // entry starts with the form's name followed by the arguments worth checking.
        Gui::MainFormForms forms;
        forms.UserManager = [this](QWidget*, const std::string& folder) { calls.push_back("UserManager " + folder); };
        forms.Settings = [this](QWidget*, const KorvatelSettings&, bool mayClear, Gui::SettingsFormValues&) {
            calls.push_back(std::string("Settings ") + (mayClear ? "1" : "0"));
            return false;
        };
        // The number of versions is logged too: a project with one version gives "ChangeLog
        // survey3d 1". The null result means that no window was made.
        forms.ChangeLog = [this](QWidget*, const Gui::ChangeLogFormParms& parms) -> QWidget* {
            calls.push_back("ChangeLog " + parms.ProjectName + " " + std::to_string(parms.Versions.size()));
            return nullptr;
        };
        // The observer is kept so that a test can send a notice in place of the template manager.
        forms.TemplateManager = [this](QWidget*, Domain::KorvatelProject& project, const std::string&,
                                       Domain::TemplateManagerObserver* observer) -> QWidget* {
            calls.push_back("TemplateManager " + project.GetProjectName());
            templateObserver = observer;
            return nullptr;
        };
        forms.OnlineServices = [this](QWidget*, const Gui::OnlineServicesDialogParms& parms) {
            calls.push_back("OnlineServices " + parms.ProjectName);
            return Gui::OnlineServicesDialogResult{};
        };
        forms.About = [this](const std::string& caption, const App::AboutInfo&) { calls.push_back("About " + caption); };
        forms.PeriodicUpdateCheck = [this](const std::string& product, int&, App::TDateTime&) {
            calls.push_back("PeriodicUpdateCheck " + product);
        };
        forms.UpdateCheckNow = [this](const std::string& product) { calls.push_back("UpdateCheckNow " + product); };
        forms.ImportP6 = [this](Gui::ImportP6Options&, const std::string& file) {
            calls.push_back("ImportP6 " + file);
            return false;
        };
        return forms;
    }

    // The window started on the project, as by "korvatel PATH".
    Gui::TMainForm& Start(const std::string& project = {}) { return Start(project, RecordingForms()); }
    // The path is handed over before the activation, because the start opens it. An empty path
    // starts the window without a project. Activation is called directly, so the test does not
    // depend on the window system to activate the window.
    Gui::TMainForm& Start(const std::string& project, Gui::MainFormForms forms)
    {
        form = std::make_unique<Gui::TMainForm>(settingsPath, std::move(forms));
        if (!project.empty())
            form->SetStartUpArguments({project});
        form->show();
        form->FormActivate();
        // The start finishes in the event loop, hence the wait of up to 5 seconds. EXPECT is used
        // because ASSERT can stand only in a function that returns void.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->IsStarted(); }, 5000));
        return *form;
    }

    // Ends almost at once when no run is active, so it may also be called where a run is only
    // possible.
    void WaitForRun()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Controller().IsProcessRunning(); }, 120000));
        // Gives events still waiting when the run ends a turn in the loop before the test looks at
        // the button, the log or the messages.
        QTest::qWait(10);
    }

    // Panels are counted from 0 in the order of the bar's label children. An index past the last
    // one gives an empty string, the same as an empty panel.
    std::string StatusText(QStatusBar* bar, int panel) const
    {
        const auto labels = bar->findChildren<QLabel*>();
        return panel < labels.size() ? labels[panel]->text().toStdString() : std::string();
    }

    // This is the controller's live model, not a copy. A test that writes to it has to call
    // UpdateView or send a change notice itself before it checks the window.
    Domain::KorvatelProject& Project() { return form->Controller().GetModel().project; }
    // The image number is read from a dynamic property of the button, and toInt gives 0 if that is
    // not set. The tests expect 7 during a run, 6 when a run is due and 0 when the preplot is
    // current.
    int RunImage() const { return form->RunButton->property("imageIndex").toInt(); }

    // Declared before the window, so it is destroyed after it.
    Gui::QtGuiDispatcher dispatcher;
    std::unique_ptr<Gui::TMainForm> form;
    std::vector<std::string> calls;
    Domain::TemplateManagerObserver* templateObserver = nullptr;
};

TEST_F(TMainFormTest, StartsOnceOnTheFirstActivationWithTheCommandLineProject)
{
    const std::string path = CopyExample("survey3d");
    // The path takes a detour through "..", and the project must still end up with the plain
    // canonical one.
    Gui::TMainForm& window = Start(path + "/../survey3d.kvprj");
    EXPECT_EQ(Project().path, Canonical(path));
    EXPECT_TRUE(window.SetupFrame()->isVisible());
    EXPECT_EQ(calls, std::vector<std::string>{"PeriodicUpdateCheck Korvatel"});
    // A second activation must not start again: the startup timer stays idle, and after 20 ms of
    // events the update check has still been called just once.
    window.FormActivate();
    EXPECT_FALSE(window.StartupTimer->isActive());
    QTest::qWait(20);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(window.windowTitle().toStdString().find("Korvatel") != std::string::npos, true);
}

TEST_F(TMainFormTest, StatusShowsTheVersionTitleTheFinalMarkAndTheGridUnits)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // The example has one version, which is also its final one, so the mark shows from the start.
    EXPECT_EQ(StatusText(window.StatusBar, 0), "Project: survey3d Version 1 (FINAL)");
    EXPECT_EQ(StatusText(window.GridUnitsStatusBar, 0), "Grid Units: metre");
    EXPECT_EQ(StatusText(window.StatusBar, 1), "");
    // One version: Delete Version is disabled and empty.
    EXPECT_EQ(Captions(window.MainMenuVersionOpenVersion), std::vector<std::string>{"Version 1 (final)"});
    EXPECT_FALSE(window.MainMenuVersionDeleteVersion->menuAction()->isEnabled());
    EXPECT_TRUE(window.MainMenuVersionDeleteVersion->actions().isEmpty());

    // Two new versions on top of the first give three, and the newest becomes the open one, as the
    // title below shows.
    window.Controller().NewVersion();
    window.Controller().NewVersion();
    ASSERT_EQ(window.Controller().GetVersions().size(), 3u);
    // Written straight into the model, which does not tell the window, so UpdateView has to
    // follow.
    Project().final_version = 3;
    window.UpdateView();
    EXPECT_EQ(StatusText(window.StatusBar, 0), "Project: survey3d Version 3 (FINAL)");
    // Newest first, with the final mark on the entry whose number equals final_version.
    EXPECT_EQ(Captions(window.MainMenuVersionOpenVersion),
              (std::vector<std::string>{"Version 3 (final)", "Version 2", "Version 1"}));
    EXPECT_TRUE(window.MainMenuVersionDeleteVersion->menuAction()->isEnabled());
    EXPECT_EQ(Captions(window.MainMenuVersionDeleteVersion), Captions(window.MainMenuVersionOpenVersion));
    // The title carries the mark only while the open version is the final one: with version 3 open
    // and version 1 final, "(FINAL)" goes away.
    Project().final_version = 1;
    window.UpdateView();
    EXPECT_EQ(StatusText(window.StatusBar, 0), "Project: survey3d Version 3");
}

TEST_F(TMainFormTest, SingleUserProjectIdleMaySaveAndMakeVersions)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    EXPECT_TRUE(window.MainMenuProjectSave->isEnabled());
    EXPECT_TRUE(window.MainMenuVersionNewVersion->isEnabled());
    // isVisibleTo asks whether the widget would show along with the window, so the answer does not
    // hang on whether the window itself is on screen.
    EXPECT_FALSE(window.ProjectEditModeSelection->isVisibleTo(&window));
    EXPECT_FALSE(window.MainMenuUserMenu->menuAction()->isVisible());
}

TEST_F(TMainFormTest, ReadOnlyMultiuserProjectMayNotSaveNorChangeVersions)
{
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    // Ann is the current user, and bob is the other one who may hold the project.
    SetMultiuserSettings("ann", {"ann", "bob"});
    {
        // Bob takes the lock before the window starts, so ann's opening finds the project taken.
        // The lock outlasts this manager object, as the read-only state below shows.
        Domain::UserManager users(PathOf("shared"));
        ASSERT_TRUE(users.LockFile(path, "bob"));
    }
    // Answers the one message that opening a locked project brings up. The count of 1 further down
    // is this message.
    prompter.messageAnswers.push_back(Gui::ResultOk);
    Gui::TMainForm& window = Start(path);
    ASSERT_TRUE(window.Controller().GetControlStates().MultiuserReadOnly);
    EXPECT_FALSE(window.MainMenuProjectSave->isEnabled());
    EXPECT_FALSE(window.MainMenuVersionNewVersion->isEnabled());
    EXPECT_FALSE(window.MainMenuVersionDeleteVersion->menuAction()->isEnabled());
    EXPECT_TRUE(window.ProjectEditModeSelection->isVisibleTo(&window));
    EXPECT_EQ(window.ProjectEditModeSelection->text().toStdString(), "Read Only");
    EXPECT_TRUE(window.MainMenuUserMenu->menuAction()->isVisible());
    EXPECT_EQ(StatusText(window.StatusBar, 1), "User: ann");

    // Set from code, the switch asks nothing of the controller.
    const std::string logged = window.LogWindow()->Text();
    // The switch is moved both ways from code. The caption follows, but an unchanged log and
    // message count show that no lock was requested or given up.
    window.SetEditModeSwitch(true);
    EXPECT_EQ(window.ProjectEditModeSelection->text().toStdString(), "Read Write");
    window.SetEditModeSwitch(false);
    EXPECT_EQ(window.LogWindow()->Text(), logged);
    EXPECT_EQ(Messages().size(), 1u);

    // Moving the switch to "Read Write" is refused while bob holds the lock: the
    // switch shows the real mode.
    window.ProjectEditModeSelection->click();
    // The click asks the controller for the lock, which bob still holds. The switch therefore has
    // to fall back to unchecked instead of keeping the state the click gave it.
    EXPECT_FALSE(window.Controller().GetControlStates().FileLocked);
    EXPECT_FALSE(window.ProjectEditModeSelection->isChecked());
    EXPECT_EQ(window.ProjectEditModeSelection->text().toStdString(), "Read Only");
}

TEST_F(TMainFormTest, DuringARunTheProjectCommandsAreDisabledAndRunOffersToAbort)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // isHidden tells whether the bar itself was hidden, which is what the window switches at the
    // start and end of a run.
    EXPECT_TRUE(window.ProgressMarquee->isHidden());
    window.RunButton->click();
    ASSERT_TRUE(window.Controller().IsProcessRunning());
    EXPECT_TRUE(window.RunButton->isChecked());
    EXPECT_EQ(window.RunButton->toolTip().toStdString(), "Stop");
    EXPECT_FALSE(window.ProgressMarquee->isHidden());
    // A submenu is greyed out through its menuAction, so that action is checked for the four menus
    // in this list.
    for (QAction* action : {window.MainMenuProjectNew, window.MainMenuProjectOpen, window.MainMenuProjectSaveAs,
                            window.MainMenuProjectRecent->menuAction(), window.MainMenuVersionMenu->menuAction(),
                            window.MainMenuUserMenu->menuAction(), window.MainMenuToolsMenu->menuAction()})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // The button stops the run: it shows the stop image, not the play one (6).
    EXPECT_EQ(RunImage(), 7);

    // Closing during a run asks whether to stop it; No lets it go on.
    EXPECT_FALSE(window.close());
    // No answer is queued for this question or the next one, and the prompter's reply then leaves
    // the run going.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processing is still running.\n\nStop it and close Korvatel?"});
    EXPECT_TRUE(window.Controller().IsProcessRunning());
    // Cleared so that the next check sees the abort question alone.
    prompter.messages.clear();

    // Stop asks, and No lets the run go on.
    window.RunButton->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"ABORT PROCESS?"});
    EXPECT_TRUE(window.RunButton->isChecked());
    // The run is left to finish by itself, which is why its outcome below is Succeeded and not
    // Aborted.
    WaitForRun();
    EXPECT_FALSE(window.RunButton->isChecked());
    EXPECT_EQ(window.RunButton->toolTip().toStdString(), "Run");
    EXPECT_TRUE(window.ProgressMarquee->isHidden());
    EXPECT_TRUE(window.MainMenuProjectNew->isEnabled());
    ASSERT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
    // Image 0 only while the preplot is current and no run is active.
    EXPECT_EQ(RunImage(), 0);
    EXPECT_NE(window.LogWindow()->Text().find("Processing finished."), std::string::npos);
    // An output change makes the finished preplot out of date without starting a run, so the image
    // goes from 0 back to 6.
    window.HandleProjectChange(ProjectChangeKind::OutputOnly);
    EXPECT_EQ(RunImage(), 6);
}

TEST_F(TMainFormTest, A2DProjectRunsAgainAfterChangesThatTouchThePreplotOnly)
{
    Gui::TMainForm& window = Start(CopyExample("lines2d"));
    WaitForRun();  // the automatic run after opening
    ASSERT_TRUE(Project().Is2DGeometry());
    // Auto refresh is off, so the runs below come from the project being 2D and not from that
    // option.
    ASSERT_FALSE(window.Autorun->isChecked());
    // Each change kind is paired with whether it must start a run. Changes to the output or to the
    // user state leave the preplot as it is, so those two must not.
    const std::vector<std::pair<ProjectChangeKind, bool>> cases = {
        {ProjectChangeKind::Display, true},    {ProjectChangeKind::Preplot, true},
        {ProjectChangeKind::SurveyInputs, true}, {ProjectChangeKind::OutputOnly, false},
        {ProjectChangeKind::Reload, true},     {ProjectChangeKind::Multiuser, false},
    };
    for (const auto& [kind, runs] : cases) {
        window.HandleProjectChange(kind);
        EXPECT_EQ(window.Controller().IsProcessRunning(), runs) << static_cast<int>(kind);
        // Each run has to end before the next notice, or a kind that starts nothing would still
        // find the previous run active.
        WaitForRun();
    }
}

TEST_F(TMainFormTest, PlotNoticesAreProjectChangesAndPlotOptionsAreSaved)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // A 3D survey without Auto refresh: an edit changes the project but starts no run.
    const double before = Project().parms_changed_date;
    // The changed date must move forward even though no run follows, since the edit itself counts
    // as a change to the project.
    window.PreplotEdited();
    EXPECT_GT(Project().parms_changed_date, before);
    EXPECT_FALSE(window.Controller().IsProcessRunning());
    // Turns auto refresh on, so from here on the same sort of notice does start a run in this 3D
    // project.
    window.Autorun->click();
    window.LinesTrimmed();
    EXPECT_TRUE(window.Controller().IsProcessRunning());
    WaitForRun();
    // Sent only after the previous run has ended, so the run found active next was started by this
    // notice.
    window.LineDirectionChanged();
    EXPECT_TRUE(window.Controller().IsProcessRunning());
    WaitForRun();
    // A cancelled segment direction definition changed nothing; an accepted one did.
    const double beforeSegments = Project().parms_changed_date;
    // The argument tells whether the definition was accepted. With false, neither the date nor the
    // run state may change.
    window.SegmentDirectionNodesChanged(false);
    EXPECT_EQ(Project().parms_changed_date, beforeSegments);
    EXPECT_FALSE(window.Controller().IsProcessRunning());
    window.SegmentDirectionNodesChanged(true);
    EXPECT_GT(Project().parms_changed_date, beforeSegments);
    WaitForRun();

    window.PlotWindow()->Controller().GetPlotData().Options.SailLinesColour = 0x00123456;
    // The colour is set in the plot window's own options, and the notice has to carry it into the
    // settings file.
    window.PlotOptionsChanged();
    // A new Settings object reads the file again, so the value must have reached the disk and not
    // just the window's memory.
    EXPECT_EQ(App::Settings(settingsPath).settings.PlotOptions.SailLinesColour, 0x00123456);
}

TEST_F(TMainFormTest, SetupFramesDirectionModesReachThePlotWindow)
{
    Gui::TMainForm& window = Start(CopyExample("corridor"));
    // The window only passes these notices on, so the result is read from the plot window's
    // controller. Each mode is ended before the next one starts.
    Gui::PlotImageFormController& plot = window.PlotWindow()->Controller();
    window.LineDirectionPickStarted();
    EXPECT_TRUE(plot.IsDefiningLineDirection());
    window.LineDirectionPickEnded();
    EXPECT_FALSE(plot.IsDefiningLineDirection());
    window.SegmentDirectionDefinitionStarted();
    EXPECT_TRUE(plot.IsDefiningSegmentDirectionNodes());
    window.SegmentDirectionDefinitionEnded();
    EXPECT_FALSE(plot.IsDefiningSegmentDirectionNodes());
}

TEST_F(TMainFormTest, FileButtonsFollowTheSurveyType)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // Both buttons are checked relative to the window, since the survey type decides whether they
    // are shown at all.
    EXPECT_TRUE(window.EditFileButton->isVisibleTo(&window));
    EXPECT_EQ(window.EditFileButton->toolTip().toStdString(), "Edit Poly File");
    EXPECT_EQ(window.SaveFileButton->toolTip().toStdString(),
              "Save Poly File (nothing to save until a polygon is edited on the plot)");
    EXPECT_FALSE(window.SaveFileButton->isEnabled());
    // A moved node makes it a button to press, and its hint plain.
    window.Controller().GetModel().surveyPolygon.nodes.at(0).E += 10.0;
    // Moving the node by 10 in the model tells nobody. This notice makes the window look again and
    // enable the Save button.
    window.PreplotEdited();
    EXPECT_TRUE(window.SaveFileButton->isEnabled());
    EXPECT_EQ(window.SaveFileButton->toolTip().toStdString(), "Save Poly File");
    // The same window goes on with another project, so the buttons have to follow every opening
    // and not just the start.
    ASSERT_TRUE(window.Controller().OpenProject(Canonical(CopyExample("circle"))));
    WaitForRun();
    EXPECT_FALSE(window.EditFileButton->isVisibleTo(&window));
    EXPECT_FALSE(window.SaveFileButton->isVisibleTo(&window));
    // The button that was hidden for the previous project comes back here with a hint that names
    // the source polygon.
    ASSERT_TRUE(window.Controller().OpenProject(Canonical(CopyExample("obn"))));
    EXPECT_EQ(window.EditFileButton->toolTip().toStdString(), "Edit Source Poly File");
}

TEST_F(TMainFormTest, EveryToolButtonImageFillsItsButton)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    for (QToolButton* button : {window.RunButton, window.OpenOutputFolderButton, window.OpenPDFReportButton,
                                window.OpenTextReportButton, window.EditFileButton, window.SaveFileButton}) {
        EXPECT_EQ(button->iconSize(), QSize(32, 32)) << button->toolTip().toStdString();
        // actualSize does not enlarge a small image: one of 16 x 16 would give 16 here and fail.
        // The longer side is compared, so an image that is not square still passes if it reaches
        // 32 one way.
        const QSize image = button->icon().actualSize(button->iconSize());
        EXPECT_EQ(std::max(image.width(), image.height()), 32) << button->toolTip().toStdString();
    }
}

TEST_F(TMainFormTest, AutoRefreshOnlyWritesTheProjectFlag)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // Turning the option on starts no run by itself; only a later change to the project does.
    window.Autorun->click();
    EXPECT_TRUE(Project().auto_refresh);
    EXPECT_FALSE(window.Controller().IsProcessRunning());
}

TEST_F(TMainFormTest, ClosingWithGeodeticEditsWarnsAndStaysOpen)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // The setup frame hands out its coordinate system frame under another type, so the cast is
    // needed to reach the Edit button.
    auto* crsFrame = dynamic_cast<Gui::TMultiCRSSelectionFrame*>(window.SetupFrame()->GetCRSFrame());
    ASSERT_NE(crsFrame, nullptr);
    // Going into edit mode is enough to count as unsaved, with no value changed.
    crsFrame->EditButton->click();
    ASSERT_TRUE(window.HasUnsavedGeodeticChanges());
    EXPECT_FALSE(window.close());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Please save your changes in the Geodetic tab before closing the project."});
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TMainFormTest, NewSaveAsAndLindrelImportAskForNameAndFolder)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // No answers are queued, so each command comes back after its first dialog and leaves just
    // that one on record.
    window.SaveProjectAs();
    window.ImportLindrelProject();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Save Korvatel Project As");
    EXPECT_EQ(prompter.dialogs[1].parms.Caption, "New Korvatel Project");
    for (const auto& dialog : prompter.dialogs) {
        EXPECT_EQ(dialog.parms.Prompt1, "Project name:");
        EXPECT_EQ(dialog.parms.Prompt2, "Project folder");
    }
    // Save As offers the current name and leaves the folder alone while another name is typed,
    // whereas a new project's folder follows the name.
    EXPECT_EQ(prompter.dialogs[0].parms.Text1, "survey3d");
    EXPECT_FALSE(prompter.dialogs[0].parms.MirrorIntoText2);
    EXPECT_TRUE(prompter.dialogs[1].parms.MirrorIntoText2);

    // New: a bad name is refused and asked again with the texts kept; then the
    // project lies in a folder of its own name under the projects folder.
    prompter.dialogs.clear();
    const std::string projects = PathOf("projects");
    // Joined to the projects folder, these names would give the folder itself, its parent and a
    // folder two levels down, so none of them makes a folder of its own name there.
    for (const std::string& name : {std::string(), std::string(".."), std::string("a/b")}) {
        Gui::DialogResult bad;
        bad.Ok = true;
        bad.Text1 = name;
        bad.Text2 = projects + "/" + name;
        prompter.dialogAnswers.push_back(bad);
    }
    // Comes fourth in the queue, after the three refused answers, so a single call of NewProject
    // works through all of them.
    Gui::DialogResult good;
    good.Ok = true;
    good.Text1 = "North";
    good.Text2 = projects + "/North";
    prompter.dialogAnswers.push_back(good);
    window.NewProject();
    // Three refusals and one accepted name make four dialogs.
    ASSERT_EQ(prompter.dialogs.size(), 4u);
    EXPECT_EQ(prompter.dialogs[0].parms.Text1, "");
    EXPECT_EQ(prompter.dialogs[0].parms.Text2, projects);
    EXPECT_TRUE(prompter.dialogs[0].parms.MirrorIntoText2);
    // The last dialog still offers the name refused just before it, so the user can correct it.
    EXPECT_EQ(prompter.dialogs[3].parms.Text1, "a/b");
    // The folder that followed a refused name is not kept as the base: asked again,
    // the folder follows the next name from the projects folder.
    for (const auto& dialog : prompter.dialogs) {
        EXPECT_EQ(dialog.parms.Text2, projects);
        EXPECT_TRUE(dialog.parms.MirrorIntoText2);
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid project name: \"\"", "Invalid project name: \"..\"",
                                                    "Invalid project name: \"a/b\""}));
    // The folder followed the name, so the project gets a folder North with North.kvprj in it.
    EXPECT_EQ(Project().path, Canonical(projects + "/North/North.kvprj"));
}

TEST_F(TMainFormTest, AFolderTheUserTypedStaysAfterARefusedName)
{
    Start();
    const std::string elsewhere = PathOf("elsewhere");
    Gui::DialogResult bad;
    bad.Ok = true;
    bad.Text1 = "a/b";
    bad.Text2 = elsewhere;
    // Copied from the refused answer, so only the name differs and the folder stays the typed one.
    Gui::DialogResult good = bad;
    good.Text1 = "North";
    prompter.dialogAnswers = {bad, good};
    form->NewProject();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[1].parms.Text1, "a/b");
    // This folder is not the projects folder plus the refused name, so it counts as the user's
    // choice: it is offered again, and mirroring is switched off so that the next name does not
    // overwrite it.
    EXPECT_EQ(prompter.dialogs[1].parms.Text2, elsewhere);
    EXPECT_FALSE(prompter.dialogs[1].parms.MirrorIntoText2);
    // A chosen folder is used as it is: the file lies directly in it, with no further folder North
    // between.
    EXPECT_EQ(Project().path, Canonical(elsewhere + "/North.kvprj"));
}

TEST_F(TMainFormTest, TypedNameIsMirroredIntoTheDefaultedFolderAndTheProjectGetsAFolderOfItsName)
{
    Gui::TMainForm& window = Start();
    // The real dialog: the name typed shows in the folder edit.
    Gui::QtPrompter qtPrompter;
    // Puts the real prompter in place of the fake one for this test. Declared after it, so it is
    // destroyed first and does not outlive the prompter it refers to.
    const Gui::ScopedPrompter scope(qtPrompter);
    const std::string projects = PathOf("projects");
    std::string mirrored;
    std::string caption;
    // Has to be set up before NewProject, which does not return until the dialog is closed. The
    // texts are copied out here and compared afterwards.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<Gui::TDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle().toStdString();
        // Typed as key presses, so the folder edit is filled in by the dialog's own reaction to
        // typing.
        QTest::keyClicks(dialog->Edit1, "North");
        mirrored = dialog->Edit2->text().toStdString();
        dialog->OkButton->click();
    });
    window.NewProject();
    EXPECT_EQ(caption, "New Korvatel Project");
    EXPECT_EQ(mirrored, projects + "/North");
    EXPECT_EQ(Project().path, Canonical(projects + "/North/North.kvprj"));
    EXPECT_TRUE(std::filesystem::exists(projects + "/North/North.kvprj"));
}

TEST_F(TMainFormTest, DeleteRemovesTheProjectFromRecentOnlyWhenDeleted)
{
    const std::string open = Canonical(CopyExample("survey3d"));
    // A second copy of the same example in a folder of its own, so that one project can be open
    // while the other is deleted.
    const std::string other = Canonical(CopyExample("survey3d", "other"));
    Gui::TMainForm& window = Start(other);
    ASSERT_TRUE(window.Controller().OpenProject(open));
    auto recent = [&] {
        App::Settings settings(settingsPath);
        return Captions(window.MainMenuProjectRecent);
    };
    // Two projects have been opened, yet the menu holds one entry. Deleting the other project
    // below empties it.
    ASSERT_EQ(recent().size(), 1u);

    // The open project is refused: it stays in the list.
    prompter.openAnswers.push_back({open});
    prompter.messageAnswers.push_back(Gui::ResultYes);
    window.DeleteProject();
    // The question comes up for the open project as well. Even after Yes the file must still be
    // there, so the refusal happens after the answer.
    EXPECT_EQ(prompter.messages.at(0).text, "You are about to delete the project:\n\n" + open + "\n\nAre you sure?");
    EXPECT_EQ(prompter.messages.at(0).buttons, Gui::ButtonsYesNo);
    EXPECT_EQ(prompter.openChoosers.at(0).Title, "Delete Korvatel Project");
    EXPECT_EQ(prompter.openChoosers.at(0).Filters, std::vector<std::string>{"Korvatel project files (*.kvprj)"});
    EXPECT_TRUE(std::filesystem::exists(open));

    prompter.openAnswers.push_back({other});
    prompter.messageAnswers.push_back(Gui::ResultYes);
    window.DeleteProject();
    // With a project that is not open, the same answers delete the file and take its entry out of
    // the menu.
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(recent().empty());
}

TEST_F(TMainFormTest, RecentEntryWhoseFileIsGoneOpensNothingAndStays)
{
    const std::string path = Canonical(CopyExample("survey3d"));
    Gui::TMainForm& window = Start(path);
    const std::string gone = PathOf("projects/gone/gone.kvprj");
    // The path leads to no file. The call reports false without a message, and the project that
    // was open stays open.
    EXPECT_FALSE(window.RecentFileSelected(gone));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Project().path, path);
}

TEST_F(TMainFormTest, ViewPlotHidesAndShowsThePlotWindowAndItsCloseBoxUnchecksIt)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    ASSERT_TRUE(window.MainMenuViewPlot->isChecked());
    ASSERT_TRUE(window.PlotWindow()->isVisible());
    window.MainMenuViewPlot->trigger();
    EXPECT_FALSE(window.PlotWindow()->isVisible());
    EXPECT_FALSE(window.MainMenuViewPlot->isChecked());
    window.MainMenuViewPlot->trigger();
    EXPECT_TRUE(window.PlotWindow()->isVisible());
    // Closing the window by its own box has to uncheck the menu item too, or the next click on the
    // item would try to hide a window already gone.
    window.PlotWindow()->close();
    EXPECT_FALSE(window.MainMenuViewPlot->isChecked());
    window.LogWindow()->close();
    EXPECT_FALSE(window.MainMenuViewLog->isChecked());
    EXPECT_FALSE(window.LogWindow()->isVisible());
}

TEST_F(TMainFormTest, EachFormIsReachedWithTheControllersArguments)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    // Drops the update check logged during the start, so the list below holds just the calls made
    // here.
    calls.clear();
    Gui::MainFormController& controller = window.Controller();
    controller.OpenChangeLog();
    controller.OpenTemplateManager();
    controller.OpenOnlineServices();
    controller.ShowAbout();
    controller.CheckForUpdates();
    // The import form is a recorder that takes only the path, so the file does not have to exist.
    prompter.openAnswers.push_back({PathOf("projects/survey3d/Input/line.p6")});
    window.ImportP6File();
    controller.ManageUsers();
    controller.EditSettings();
    // One string for each form, in the order of the calls above. The folder after "UserManager "
    // is empty because no shared folder is set in this test, and the 1 after "Settings" is the
    // mayClear flag.
    EXPECT_EQ(calls, (std::vector<std::string>{"ChangeLog survey3d 1", "TemplateManager survey3d",
                                               "OnlineServices survey3d", "About " + Utils::GetApplicationTitle(),
                                               "UpdateCheckNow Korvatel",
                                               "ImportP6 " + PathOf("projects/survey3d/Input/line.p6"),
                                               "UserManager ", "Settings 1"}));
    // The template manager's notices reach the controller through the window.
    ASSERT_NE(templateObserver, nullptr);
    // The observer was handed over when the template manager was opened; the notice is sent here
    // as that form would send it.
    templateObserver->TemplateApplied();
    EXPECT_EQ(prompter.openChoosers.back().Title, "Import P6 File");
    EXPECT_EQ(prompter.openChoosers.back().Filters, (std::vector<std::string>{"P6 files (*p6*)", "All files (*)"}));

    // The text viewer: the path as caption, 1000 x 600, the file's text.
    const std::string file = Write("notes.txt", "first line\n");
    window.ShowTextFile(file, file);
    ASSERT_EQ(window.TextViewers().size(), 1u);
    Gui::TLogView* viewer = window.TextViewers().front();
    EXPECT_EQ(viewer->windowTitle().toStdString(), file);
    EXPECT_EQ(viewer->size(), QSize(1000, 600));
    // With this attribute off, a viewer left open does not keep the program running once the main
    // window has closed.
    EXPECT_FALSE(viewer->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_NE(viewer->Text().find("first line"), std::string::npos);
}

TEST_F(TMainFormTest, CoordinateConversionsOpenTheConversionFormOnTheProjectsGeodeticFile)
{
    Gui::MainFormForms forms = RecordingForms();
    // This one form is the program's own while the others stay recorders, so the test covers the
    // real form and the file it loads.
    forms.CoordinateConversions = Gui::DefaultMainFormForms().CoordinateConversions;
    Gui::TMainForm& window = Start(CopyExample("survey3d"), std::move(forms));
    window.Controller().OpenCoordinateConversions();
    // Found as a child of the main window, which therefore also destroys it.
    Gui::TCoordConvertForm* conversions = window.findChild<Gui::TCoordConvertForm*>();
    ASSERT_NE(conversions, nullptr);
    EXPECT_TRUE(conversions->isVisible());
    EXPECT_FALSE(conversions->InitFailed());
    EXPECT_EQ(conversions->windowTitle().toStdString(), "Coordinate Conversions");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TMainFormTest, ClosingAsksTheTextViewersWithEditsAndCancelKeepsTheProgramOpen)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    const std::string file = Write("notes.txt", "first line\n");
    window.ShowTextFile(file, file);
    Gui::TLogView* viewer = window.TextViewers().front();
    viewer->Memo->setPlainText("first line\nedited");
    // setPlainText leaves the document marked as unmodified, so the flag is set by hand to stand
    // for an edit by the user.
    viewer->Memo->document()->setModified(true);
    // Cancel has to stop the closing of the whole program, not just of this viewer: the viewer is
    // still listed afterwards.
    prompter.messageAnswers.push_back(Gui::ResultCancel);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(window.TextViewers().size(), 1u);
}

TEST_F(TMainFormTest, ClosingWritesTheWindowSettings)
{
    const std::string path = Canonical(CopyExample("survey3d"));
    Start(path);
    // Hides the log while the plot stays shown, so the two saved flags differ and a mix-up between
    // them would be noticed.
    form->MainMenuViewLog->trigger();
    EXPECT_TRUE(form->close());
    // The window is destroyed before the file is read, so what is checked is what remains on disk
    // after it.
    form.reset();
    const App::Settings settings(settingsPath);
    EXPECT_TRUE(settings.settings.PlotShowing);
    EXPECT_FALSE(settings.settings.LogShowing);
    EXPECT_EQ(settings.settings.CurrentProject, path);
    ASSERT_FALSE(settings.settings.RecentProjects.empty());
    EXPECT_EQ(settings.settings.RecentProjects.front(), path);
    // The file is also read as plain text, because reading it back through Settings would not show
    // a change in the names of its keys.
    std::ifstream in(settingsPath);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* key : {"[PLOT]", "Main_Width", "Main_Left", "Log_Width", "Log_Visible"})
        EXPECT_NE(text.str().find(key), std::string::npos) << key;
}

}  // namespace

namespace {

TEST(PrinterSetupTest, IsThePrinterDialogInSetUpMode)
{
    // This test has no fixture, so it sets up the application itself; widgets and the printer need
    // one.
    WidgetTest::Application();
    // Declared before the dialog, which keeps a pointer to it, so the printer is destroyed last.
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = Gui::CreatePrinterSetupDialog(printer, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Printer Setup");
    EXPECT_EQ(dialog->printer(), &printer);
    // A set-up chooses the printer and its pages; it prints nothing, so no range or copies.
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintShowPageSize));
    for (const auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintSelection,
                              QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintCollateCopies,
                              QAbstractPrintDialog::PrintCurrentPage})
        EXPECT_FALSE(dialog->testOption(option)) << option;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // Collects the button texts by role, which shows that there is just one accepting button and
    // that it reads OK.
    std::vector<std::string> accepting;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accepting.push_back(button->text().toStdString());
    EXPECT_EQ(accepting, std::vector<std::string>{"OK"});
}

TEST_F(TMainFormTest, StopOfARunWithBigFilesIsAnsweredAtOnceAndTheFilesItSetAsideGoAfterward)
{
    const std::string project = CopyExample("survey3d");
    const std::filesystem::path projectFolder = std::filesystem::path(project).parent_path();
    // A 40 km square, every line file at every shot point: half a gigabyte of files.
    TestSupport::WriteFile(projectFolder / "Input" / "survey_polygon.csv",
                           "490000.00,5730000.00\r\n530000.00,5730000.00\r\n530000.00,5770000.00\r\n"
                           "490000.00,5770000.00\r\n");
    {
        // The project file is changed on disk before the window starts, so the window reads the
        // heavy output settings when it opens the project. The manager is gone again by then.
        Domain::KorvatelProject edited;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(project, edited)) << manager.GetErrorText();
        Domain::OutputParms& output = edited.output;
        // Three formats of the same lines, together with an output interval of 1, multiply the
        // amount written.
        output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = true;
        edited.shot_points.output_interval = 1;
        ASSERT_TRUE(manager.WriteProject(edited)) << manager.GetErrorText();
    }
    Gui::TMainForm& window = Start(project);
    const std::filesystem::path version = projectFolder / "Output" / "Version_1";
    // Lists what is left of the run's journals in the project folder. rfind with position 0 can
    // match only at the start of the name, so this is a test for the prefix.
    const auto journals = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(projectFolder))
            if (entry.path().filename().string().rfind(".korvatel-journal-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    // The stop's few syncs wait on the machine's disk, which another
    // program's writes can hold for a second: the best of three stops.
    double best = 1e9;
    // Ends as soon as one stop takes under a second. With stops of 1.4 and 0.6 seconds the loop
    // ends after the second, and best is 0.6.
    for (int attempt = 1; attempt <= 3 && best >= 1.0; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        window.RunButton->click();
        ASSERT_TRUE(window.Controller().IsProcessRunning());
        // Waits until 150 million bytes are written, so the stop has plenty to clear away while
        // much of the output is still to come. The check after it makes sure the run has not ended
        // by then.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return App::OwnedFolder::BytesUnder(version.string()) >= 150000000u; }, 120000));
        ASSERT_TRUE(window.Controller().IsProcessRunning());
        // Queued before the click, because the click itself asks whether to abort.
        prompter.messageAnswers.push_back(Gui::ResultYes);
        // The time is taken just before the click, so it covers the question, the stop and the
        // window's return to idle, but not the removal of the files afterwards.
        const auto asked = std::chrono::steady_clock::now();
        window.RunButton->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Controller().IsProcessRunning(); }, 20000));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        std::printf("stopped %.3f s after Yes\n", seconds);
        best = std::min(best, seconds);
        EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Aborted);
        EXPECT_NE(window.LogWindow()->Text().find("Processing aborted."), std::string::npos);
        // The files the run set aside go on a thread of their own while the window goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return journals().empty(); }, 30000)) << journals().size();
        // The version's folder may be gone or still there, but nothing of the aborted run may be
        // left in it.
        EXPECT_TRUE(!std::filesystem::exists(version) || std::filesystem::is_empty(version));
    }
    EXPECT_LT(best, 1.0);
}

TEST_F(TMainFormTest, RunWhoseThreadCannotStartFailsAndTheWindowReturnsToIdle)
{
    Gui::TMainForm& window = Start(CopyExample("survey3d"));
    {
        // No thread to be had while the run is launched.
        const TestSupport::ThreadsRefused refused;
        // Threads are refused only inside this block, so just the launch is hit and the later run
        // can start normally.
        window.RunButton->click();
    }
    // The run may already be over here, but the short wait at the end still lets waiting events
    // reach the window.
    WaitForRun();
    EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Failed);
    EXPECT_FALSE(window.RunButton->isChecked());
    EXPECT_EQ(window.RunButton->toolTip().toStdString(), "Run");
    EXPECT_TRUE(window.MainMenuProjectNew->isEnabled());
    // The words after the colon are the system's text for the error given when a thread cannot be
    // created for lack of resources.
    EXPECT_NE(window.LogWindow()->Text().find("Cannot start the run's thread: Resource temporarily unavailable"),
              std::string::npos);
    // The failure is told once in a message as well as in the log, with the same reason.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processing failed:\n\nCannot start the run's thread: Resource "
                                                   "temporarily unavailable"});
    // Nothing written, and the next run goes.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Project().path).parent_path() / "Output" / "Version_1"));
    // Cleared before a second run, which must succeed: a failed launch may not leave the
    // controller believing that a run is active.
    prompter.messages.clear();
    window.RunButton->click();
    WaitForRun();
    EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
}

}  // namespace
