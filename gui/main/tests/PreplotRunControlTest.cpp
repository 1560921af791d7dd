// The main window controller's run control with the real worker over copies of
// the example projects; the run's notices reach the controller on the test's
// thread, which serves them while it waits, as the window's event loop does.

#include "app/db/SQLite.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/main/controller/CallQueueDispatcher.h"
#include "gui/main/controller/tests/ControllerFixture.h"

#include <chrono>
#include <functional>

namespace {

using ControllerTest::ControllerFixture;
using Gui::ProjectChangeKind;
using Gui::RunOutcome;

// A prompter that lets the test act while a box is open.
class HookPrompter : public Gui::FakePrompter {
public:
    // The hook runs before the base class is called, so while it acts the box is neither recorded
    // nor answered. An answer set in messageAnswers is therefore given only after whatever the
    // hook did.
    int ShowMessageBox(const std::string& text, int kind, int buttons) override
    {
        if (hook)
            hook(text);
        return FakePrompter::ShowMessageBox(text, kind, buttons);
    }
    // Left empty, the prompter behaves as its base class does. It is handed the text of every box,
    // so a test interested in one box has to compare the text itself.
    std::function<void(const std::string&)> hook;
};

// Runs here are asynchronous. RunPreplot returns with the worker under way, and the controller
// learns of its end only when the test serves the dispatcher, so what a run leaves behind can be
// checked only after Wait.
class PreplotRunControlTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the skip is decided. A skip raised in SetUp keeps
        // the test body from running at all, so no test needs its own check for the reference
        // store.
        ControllerFixture::SetUp();
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }

    // Serves the run's notices until the run has ended.
    void Wait(Gui::MainFormController& controller)
    {
        // The assertion is fatal, but it leaves this helper only, not the calling test. Callers
        // that go on to read results check HasFatalFailure themselves. With no run active the
        // condition already holds, so waiting then is harmless.
        ASSERT_TRUE(dispatcher.ServeUntil([&] { return !controller.IsProcessRunning(); },
                                          std::chrono::milliseconds(5), std::chrono::seconds(60)));
    }
    // A failed opening is reported by a non-fatal check, since a fatal one cannot be used in a
    // function that returns a value. The controller comes back either way. With autoRun false a 2D
    // project stays idle after opening.
    std::unique_ptr<Gui::MainFormController> Open(const std::string& path, bool autoRun = false)
    {
        auto controller = MakeController();
        EXPECT_TRUE(controller->OpenProject(path, autoRun));
        return controller;
    }
    // Counts the sail lines, type 0, over all versions in the database. A missing file counts as
    // 0, so a zero means that no line was stored, whether or not the database was created.
    static int LineCount(const std::string& databasePath)
    {
        // Checked first because a read-only opening does not create a database, so one on a
        // missing file would fail instead of giving a count.
        if (!std::filesystem::exists(databasePath))
            return 0;
        DB::SQLite database(databasePath, DB::SQLite::ModeReadOnly);
        return database.ExecuteScalar("select count(*) from preplot_line where type=0");
    }
    // Lists the names in the output folder of version 1, in no particular order. Tests ask only
    // whether the list is empty.
    static std::vector<std::string> OutputFiles(const std::string& projectPath)
    {
        std::vector<std::string> names;
        std::error_code error;
        const std::filesystem::path outputs = std::filesystem::path(projectPath).parent_path() / "Output" / "Version_1";
        // With the error code passed in, a folder that does not exist gives an empty iteration
        // instead of an exception. A run that wrote nothing thus yields an empty list.
        for (const auto& entry : std::filesystem::directory_iterator(outputs, error))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Reads the project file afresh with a manager of its own, so the result is what is on the
    // disk and not what the controller's model holds. The example copies start with 0.0, which
    // tests take as "never stamped".
    static double StoredLastRun(const std::string& path)
    {
        Domain::KorvatelProject stored;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(path, stored));
        return stored.preplot_last_run_date;
    }
    // Compares whole lines, not parts of them. "Processing aborted." and "Processing aborted by
    // user." are therefore counted apart although they begin alike.
    std::size_t Count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }

    // A member of the fixture, so it outlives the controllers, which are locals of the test bodies
    // and are destroyed before it.
    Gui::CallQueueDispatcher dispatcher;
};

TEST_F(PreplotRunControlTest, RunLaunchesStampsTheLaunchAndReturnsToIdle)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    // Taken before the launch as a lower bound for the stamp. A value left from before the run
    // would fall below it.
    const double beforeLaunch = App::Now();
    // The second argument separates the two kinds of run: false is the Run button's, which stores
    // into the project, and true is an automatic one, which leaves the project's files alone.
    controller->RunPreplot(false, false);
    // Certain even if the worker is very fast: its end reaches the controller only through the
    // dispatcher, and nothing has been served yet.
    EXPECT_TRUE(controller->IsProcessRunning());
    EXPECT_TRUE(controller->GetControlStates().ProcessRunning);
    EXPECT_EQ(view.processStarts, 1);
    const auto launch = std::find(log.begin(), log.end(), "Launching preplot process for project: survey3d");
    ASSERT_NE(launch, log.end());
    // A blank line sets the launch apart from what was logged before it.
    EXPECT_EQ(*(launch - 1), "");
    Wait(*controller);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(view.processStops, 1);
    EXPECT_FALSE(controller->GetControlStates().ProcessRunning);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_EQ(Count("Processing finished."), 1u);
    // The text after the check is evaluated only when the check fails, and then the list has at
    // least one message, so front() is never called on an empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_GT(LineCount(controller->GetModel().project.GetPreplotDBPath()), 0);
    EXPECT_FALSE(OutputFiles(path).empty());
    // The launch time, not the end.
    const double stamped = StoredLastRun(path);
    EXPECT_GE(stamped, beforeLaunch);
    // Compared exactly: the stamp must come back from the project file as the same number the
    // model holds, with nothing lost in the writing.
    EXPECT_EQ(stamped, controller->GetModel().project.preplot_last_run_date);
    EXPECT_TRUE(controller->IsPreplotCurrent());
    // Telling the controller of a preplot change is enough to clear the mark, even though no value
    // in the model was altered here.
    controller->ProjectChanged(ProjectChangeKind::Preplot);
    EXPECT_FALSE(controller->IsPreplotCurrent());
}

TEST_F(PreplotRunControlTest, RunWhileActiveAsksToAbortAndNoLeavesItGoing)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    controller->RunPreplot(false, false);
    // Fatal because the rest of the test has a meaning only while a run is active: an abort of an
    // idle controller would ask nothing.
    ASSERT_TRUE(controller->IsProcessRunning());
    // The Run button of a running project aborts; a second launch does nothing.
    prompter.messageAnswers = {Gui::ResultNo};
    // The question is asked and answered within this call, which is why the answer is set
    // beforehand. The messages can be checked as soon as it returns, before the run has ended.
    controller->AbortProcess();
    EXPECT_EQ(Messages(), std::vector<std::string>{"ABORT PROCESS?"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    controller->RunPreplot(false, false);
    EXPECT_EQ(Count("Launching preplot process for project: survey3d"), 1u);
    Wait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_EQ(Count("Processing aborted by user."), 0u);
    EXPECT_EQ(Count("Processing finished."), 1u);
}

// Follows an abort through its two log lines: the user's decision, logged within AbortProcess, and
// the end of the run, found in the log once the run's notices have been served.
TEST_F(PreplotRunControlTest, AbortedRunLogsAbortedAndStampsNothing)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    controller->RunPreplot(false, false);
    prompter.messageAnswers = {Gui::ResultYes};
    controller->AbortProcess();
    // Checked before Wait on purpose: the line must appear as soon as the question is answered,
    // not when the worker has stopped.
    EXPECT_EQ(Count("Processing aborted by user."), 1u);
    Wait(*controller);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Aborted);
    EXPECT_EQ(Count("Processing aborted."), 1u);
    EXPECT_EQ(Count("Processing finished."), 0u);
    // No failure box: only the question.
    EXPECT_EQ(Messages(), std::vector<std::string>{"ABORT PROCESS?"});
    // Although the stamp is the launch time, launching alone does not leave it in the file: after
    // an abort the stored value is still 0.0.
    EXPECT_EQ(StoredLastRun(path), 0.0);
    EXPECT_FALSE(controller->IsPreplotCurrent());
    EXPECT_EQ(view.processStops, 1);
}

TEST_F(PreplotRunControlTest, AbortAnsweredAfterTheRunEndedReportsNoAbort)
{
    HookPrompter hooked;
    // Puts the hooked prompter in place of the fixture's for this test. The controller is created
    // later and so destroyed earlier, which keeps the prompter alive for as long as the controller
    // may ask something.
    const Gui::ScopedPrompter scope(hooked);
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    controller->RunPreplot(false, false);
    // The run ends while the question is open.
    hooked.hook = [&](const std::string& text) {
        // Waiting inside the hook serves the run's notices in the middle of AbortProcess, as a
        // window's event loop does under an open box. The Yes that follows then answers a question
        // about a run that is already over.
        if (text == "ABORT PROCESS?")
            Wait(*controller);
    };
    hooked.messageAnswers = {Gui::ResultYes};
    controller->AbortProcess();
    EXPECT_FALSE(controller->IsProcessRunning());
    EXPECT_EQ(Count("Processing aborted by user."), 0u);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    // The question went with the run: the view closed it as the run ended.
    EXPECT_EQ(view.dismissals, 1);
}

TEST_F(PreplotRunControlTest, FailingCheckIsLoggedByAnAutomaticRunAndBoxedByTheRunButton)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    // Changed in the model only. The check looks at the model, so nothing has to be saved for it
    // to fail.
    controller->GetModel().project.shot_points.interval = 0.0;
    App::KorvatelProjectChecker checker;
    // The expected texts are taken from the checker itself, so the test does not depend on the
    // full list of errors. One known message is looked for further down to show that the list
    // holds the right one.
    checker.CheckProject(controller->GetModel());
    ASSERT_TRUE(checker.HasErrors());

    // Removes what the opening logged, because the log is compared as a whole below.
    log.clear();
    controller->RunPreplot(false, true);
    // The shape of the automatic run's report: a blank line, the heading, each error indented by
    // four spaces, and a closing blank line.
    std::vector<std::string> expected{"", "Project setup incomplete, autorun will not continue:"};
    std::string boxText;
    for (const std::string& error : checker.GetErrors()) {
        expected.push_back("    " + error);
        boxText += error + "\n";
    }
    expected.push_back("");
    EXPECT_EQ(log, expected);
    EXPECT_NE(boxText.find("Shotpoints: SP Interval must be a positive number\n"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(controller->IsProcessRunning());
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::NotStarted);

    log.clear();
    controller->RunPreplot(false, false);
    // The same errors without the indent, each ended by a line break, all in one box. Nothing was
    // boxed by the automatic run before, so this is the first message.
    EXPECT_EQ(Messages(), std::vector<std::string>{boxText});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view.processStarts, 0);
}

// Two paths matter here. The project's own path stays fixed, while the model's GetPreplotDBPath
// gives the temporary database as long as there is one and the project's otherwise. Comparing the
// two shows which database is in use.
TEST_F(PreplotRunControlTest, ReadOnlyMultiuserRunsUseATemporaryDatabase)
{
    SetSetting(true);
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    auto controller = MakeController();
    controller->StartUp({});
    ASSERT_TRUE(controller->OpenProject(path));
    // Fatal, since in a project open for editing the run would store into the project's database
    // and every check below would test something else.
    ASSERT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    const std::string projectDB = controller->GetModel().project.GetPreplotDBPath();

    controller->RunPreplot(false, false);
    Wait(*controller);
    if (HasFatalFailure())
        return;
    const std::string temporary = controller->GetModel().GetPreplotDBPath(false);
    EXPECT_NE(temporary, projectDB);
    EXPECT_GT(LineCount(temporary), 0);
    EXPECT_EQ(LineCount(projectDB), 0);
    EXPECT_TRUE(OutputFiles(path).empty());
    EXPECT_EQ(StoredLastRun(path), 0.0);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);

    // Reused by the next run, discarded at a version change and at the close.
    controller->RunPreplot(false, false);
    Wait(*controller);
    EXPECT_EQ(controller->GetModel().GetPreplotDBPath(false), temporary);
    controller->OpenVersion(1);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(controller->GetModel().GetPreplotDBPath(false), projectDB);
    controller->RunPreplot(false, false);
    Wait(*controller);
    // Kept before the close, because afterwards the path is needed to see that the file itself is
    // gone.
    const std::string second = controller->GetModel().GetPreplotDBPath(false);
    EXPECT_NE(second, projectDB);
    EXPECT_TRUE(std::filesystem::exists(second));
    controller->CloseProject();
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(LineCount(projectDB), 0);
}

TEST_F(PreplotRunControlTest, ReadOnlyRunWithoutATemporaryDatabaseIsNotStarted)
{
    SetSetting(true);
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    auto controller = MakeController();
    controller->StartUp({});
    ASSERT_TRUE(controller->OpenProject(path));
    ASSERT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    // Read only because no multi-user database is set up; that was told at the opening.
    prompter.messages.clear();
    {
        // Points the temporary folder at a path that does not exist, so creating the database
        // fails. The block limits this to the one call, and the environment is restored before the
        // checks.
        const TestSupport::ScopedEnvironment noTemporaryFolder("TMPDIR", PathOf("missing").c_str());
        controller->RunPreplot(false, false);
    }
    ASSERT_EQ(Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text. The rest is the reason for the failure and is left open.
    EXPECT_EQ(Messages()[0].rfind("Cannot create a temporary preplot database: ", 0), 0u) << Messages()[0];
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_FALSE(controller->IsProcessRunning());
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::NotStarted);
    EXPECT_EQ(LineCount(controller->GetModel().project.GetPreplotDBPath()), 0);
}

// Goes through three runs of one project: from the files, from an edited model, and a real one.
// The line counts tell which input was used, and the database paths tell where the lines went.
TEST_F(PreplotRunControlTest, AutomaticRunTakesTheModelsInputsAndWritesNothing)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    const std::string projectDatabase = controller->GetModel().project.GetPreplotDBPath();
    // AutoRun reads the inputs from their files; its lines go to a temporary
    // database of the window's, never to the project's.
    controller->AutoRun();
    Wait(*controller);
    if (HasFatalFailure())
        return;
    const std::string database = controller->GetModel().GetPreplotDBPath(false);
    ASSERT_NE(database, projectDatabase);
    const int fromFile = LineCount(database);
    // More than two lines are needed for the later comparison, where half the width must give
    // fewer lines but still at least one.
    ASSERT_GT(fromFile, 2);
    EXPECT_EQ(LineCount(projectDatabase), 0);

    // The polygon as edited on the plot: half as wide, held by the model only.
    Domain::PreplotPolygon& polygon = controller->GetModel().surveyPolygon;
    // The west edge is found in a pass of its own before any node moves, since every node is
    // placed relative to it.
    double west = polygon.nodes[0].E;
    for (const auto& node : polygon.nodes)
        west = std::min(west, node.E);
    // Halves each node's distance from the west edge. With the edge at 490000, a node at 492000
    // goes to 491000, and the nodes on the edge stay where they are.
    for (auto& node : polygon.nodes)
        node.E = west + (node.E - west) / 2.0;
    controller->RunPreplot(false, true);
    Wait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    const int fromModel = LineCount(database);
    EXPECT_GT(fromModel, 0);
    // Fewer lines than before also shows that the second run replaced the first one's lines in the
    // temporary database and did not add to them.
    EXPECT_LT(fromModel, fromFile);
    EXPECT_EQ(controller->GetModel().GetPreplotDBPath(false), database);
    EXPECT_EQ(LineCount(projectDatabase), 0);
    EXPECT_TRUE(OutputFiles(path).empty());
    EXPECT_EQ(StoredLastRun(path), 0.0);
    EXPECT_FALSE(controller->IsPreplotCurrent());

    // A real run (the edited polygon saved first) stores into the project's
    // database; the temporary one goes.
    prompter.messageAnswers = {Gui::ResultOk};
    controller->RunPreplot(false, false);
    Wait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_EQ(controller->GetModel().GetPreplotDBPath(false), projectDatabase);
    EXPECT_FALSE(std::filesystem::exists(database));
    // The same count as the automatic run from the model: the edited polygon went to its file and
    // was laid out from there without a difference.
    EXPECT_EQ(LineCount(projectDatabase), fromModel);
}

TEST_F(PreplotRunControlTest, AutomaticRunOfA2DProjectTakesTheModelsLines)
{
    const std::string path = CopyExample("lines2d");
    auto controller = Open(path);
    // Removed once the model has its lines. Opening started no run that could still be reading the
    // file, so a success below can come only from the lines in memory.
    std::filesystem::remove(std::filesystem::path(path).parent_path() / "Input" / "lines.csv");
    controller->RunPreplot(false, true);
    Wait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_TRUE(OutputFiles(path).empty());
}

TEST_F(PreplotRunControlTest, Opening2DGeometryProjectRunsAutomaticallyAfterTheReload)
{
    const std::string path = CopyExample("lines2d");
    auto controller = MakeController();
    // Calls OpenProject without its second argument, unlike the Open helper, which passes false
    // and so keeps a 2D project from running at once.
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(controller->IsProcessRunning());
    EXPECT_EQ(view.processStarts, 1);
    const auto opened = std::find(log.begin(), log.end(), "Opened project: lines2d Version 1");
    const auto launched = std::find(log.begin(), log.end(), "Launching preplot process for project: lines2d");
    // A missing "Opened" line would be the end of the log and fail here. A missing launch line
    // would pass this check, which is why the next one is needed.
    EXPECT_LT(opened, launched);
    EXPECT_NE(launched, log.end());
    Wait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_GT(LineCount(controller->GetModel().GetPreplotDBPath(false)), 0);
    EXPECT_EQ(LineCount(controller->GetModel().project.GetPreplotDBPath()), 0);
    EXPECT_TRUE(OutputFiles(path).empty());
    EXPECT_EQ(StoredLastRun(path), 0.0);

    // A 3D project is not run on opening.
    auto other = MakeController();
    ASSERT_TRUE(other->OpenProject(CopyExample("survey3d")));
    EXPECT_FALSE(other->IsProcessRunning());
}

// A run that only warns counts as a success: it is stamped and its outcome is Succeeded, but a box
// of the warning kind still tells the user.
TEST_F(PreplotRunControlTest, WarningsOnlyRunStampsAndShowsTheFailureBox)
{
    HookPrompter hooked;
    const Gui::ScopedPrompter scope(hooked);
    const std::string path = CopyExample("survey3d");
    // The survey polygon across UTM zone 31's edge at 6 degrees east: the run
    // warns that its nodes leave the CRS's area of use.
    TestSupport::WriteFile(std::filesystem::path(path).parent_path() / "Input" / "survey_polygon.csv",
                           "705000.00,5730000.00\r\n709000.00,5730000.00\r\n709000.00,5732000.00\r\n"
                           "705000.00,5732000.00\r\n");
    // Opened after the polygon file was replaced, so the file is not seen as changed since it was
    // read and the run asks nothing about it.
    auto controller = Open(path);
    const double beforeLaunch = App::Now();
    controller->RunPreplot(false, false);
    // An edit while the box is open starts no run: the finished worker still waits on its notice.
    bool runningInBox = false;
    // The polygon is 4 km wide and only its two nodes at 709000 lie past the zone's edge, hence "2
    // input positions". The same text is expected twice: in the box under a heading and in the log
    // after "Warning: ".
    const std::string warning =
        "2 input positions lie outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631) (latitude 0 "
        "to 84, longitude 0 to 6), the farthest 2 km outside: Survey polygon node 3 (latitude 51.7000, longitude "
        "6.0246); the projection's scale error grows there";
    const std::string box = "Processing finished with warnings:\n\n" + warning;
    hooked.hook = [&](const std::string& text) {
        if (text != box)
            return;
        // The controller still counts as running while it shows the box, because it is in the
        // middle of handling the worker's last notice. That is what makes the automatic run asked
        // for here start nothing.
        runningInBox = controller->IsProcessRunning();
        controller->ProjectChanged(ProjectChangeKind::Display);
        controller->RunPreplot(false, true);
    };
    Wait(*controller);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(hooked.MessageTexts(), std::vector<std::string>{box});
    EXPECT_EQ(hooked.messages[0].kind, Gui::MessageWarning);
    EXPECT_TRUE(runningInBox);
    EXPECT_EQ(Count("Launching preplot process for project: survey3d"), 1u);
    EXPECT_EQ(Count("Warning: " + warning), 1u);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded);
    EXPECT_GE(StoredLastRun(path), beforeLaunch);
    // Changed during the run: not current.
    EXPECT_FALSE(controller->IsPreplotCurrent());
}

TEST_F(PreplotRunControlTest, FinishedNoticeWithoutARunOnlyShowsTheIdleState)
{
    auto controller = MakeController();
    // Sent directly, with no worker behind it. The view is told to show the idle state, but there
    // is no run to report on, so nothing is logged or boxed.
    controller->StateChanged(App::StateFinished);
    EXPECT_EQ(view.processStops, 1);
    EXPECT_FALSE(controller->IsProcessRunning());
    EXPECT_FALSE(controller->GetControlStates().ProcessRunning);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Messages().empty());
    // None means that no run was ever asked for. It differs from NotStarted, which is the outcome
    // of a run that was asked for and refused.
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::None);
}

TEST_F(PreplotRunControlTest, ProgressReachesTheView)
{
    auto controller = Open(CopyExample("survey3d"));
    controller->RunPreplot(false, false);
    Wait(*controller);
    EXPECT_FALSE(view.progress.empty());
    // Each entry holds the step, the number of steps and the step's text. One known entry is
    // looked for, so the others may change without breaking the test.
    EXPECT_NE(std::find(view.progress.begin(), view.progress.end(), "2/4 Computing preplot"), view.progress.end());
}

TEST_F(PreplotRunControlTest, EditModeCannotChangeWhileARunIsActive)
{
    SetMultiuserSettings("ann", {"ann"});
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    auto controller = MakeController();
    controller->StartUp({});
    ASSERT_TRUE(controller->OpenProject(path));
    // Fatal: without the lock the project would be read only, and refusing the edit mode would say
    // nothing about the run.
    ASSERT_TRUE(controller->GetControlStates().FileLocked);
    controller->RunPreplot(false, false);
    ASSERT_TRUE(controller->IsProcessRunning());
    EXPECT_FALSE(controller->SetEditMode(0, true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"You cannot change the edit mode while a process is running."});
    Wait(*controller);
    EXPECT_TRUE(controller->GetControlStates().MultiuserEditableIdle);
    // The refused change must not have cost the lock, so its holder is read again once the run is
    // over.
    EXPECT_EQ(LockHolder(path), "ann");
}

TEST_F(PreplotRunControlTest, TheCheckNamesThePageAndFieldOfWhatTheRunWouldRefuse)
{
    const std::string path = CopyExample("survey3d");
    // A case is a change to a valid project and the complete text of the box it leads to. As the
    // text is compared whole, each change must raise exactly one error.
    struct Case {
        const char* name;
        std::function<void(Domain::KorvatelProject&)> change;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"no source", [](Domain::KorvatelProject& p) { p.vessel.sources.clear(); },
         "Vessel: define at least one source\n"},
        {"one source, one streamer",
         [](Domain::KorvatelProject& p) {
             p.vessel.sources.resize(1);
             p.vessel.streamers.resize(1);
         },
         "Vessel: one source and one streamer give no sail line separation: add a source or a streamer, or choose "
         "a manual separation on the Geometry page\n"},
        {"manual separation of 0",
         [](Domain::KorvatelProject& p) {
             p.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
             p.geometry.sail_line_separation = 0.0;
         },
         "Geometry: Sail line separation must be a positive number\n"},
        {"one source, one streamer, manual separation, automatic bin width",
         [](Domain::KorvatelProject& p) {
             // The same vessel as in the second case, but the manual separation of 400 removes the
             // complaint about sail lines, so the one about the automatic bin width is what
             // remains.
             p.vessel.sources.resize(1);
             p.vessel.streamers.resize(1);
             p.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
             p.geometry.sail_line_separation = 400.0;
         },
         "Binning Grid: one source and one streamer give no automatic Bin width acrossline: choose Manual and enter the "
         "width, or add a source or a streamer on the Vessel page\n"},
    };
    for (const Case& c : cases) {
        // Every case opens the same copy again. The changes are made in memory and never saved, so
        // none of them carries over to the next case.
        auto controller = Open(path);
        c.change(controller->GetModel().project);
        prompter.messages.clear();
        controller->RunPreplot(false, false);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.box}) << c.name;
        EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::NotStarted) << c.name;
        EXPECT_FALSE(controller->IsProcessRunning()) << c.name;
        // The log is not cleared between cases, so the zero covers all the cases up to this one.
        EXPECT_EQ(Count("Launching preplot process for project: survey3d"), 0u) << c.name;
    }
}

TEST_F(PreplotRunControlTest, ARunWithoutAProjectIsRefusedWithTheReason)
{
    auto controller = MakeController();
    controller->RunPreplot(false, false);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Open or create a project first"});
    // The automatic run is refused in silence: the count of messages stays at one, and nothing is
    // logged either.
    controller->RunPreplot(false, true);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::NotStarted);
    EXPECT_EQ(view.processStarts, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(PreplotRunControlTest, ARunThatStoresNoLineSaysSoAndShowsTheLog)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    // Two nodes are no polygon: the processor logs why and stores nothing.
    controller->GetModel().surveyPolygon.nodes.resize(2);
    controller->RunPreplot(false, true);
    Wait(*controller);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::NothingStored);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processing failed: no line was stored.\n\nThe log window shows why."});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // Brought up once, together with the box that refers the user to the log.
    EXPECT_EQ(view.logShows, 1);
    // The same outcome of the next automatic run is not boxed again.
    controller->RunPreplot(false, true);
    Wait(*controller);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(PreplotRunControlTest, RunningTheFinalVersionAgainAsksFirst)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    // The question depends on two things, the version being the final one and output files being
    // there. The first is established here, so the run below changes only the second.
    ASSERT_TRUE(controller->GetModel().project.IsFinalVersion());
    // Nothing written yet: nothing to replace, no question.
    EXPECT_TRUE(controller->ConfirmFinalVersionRun());
    EXPECT_TRUE(Messages().empty());
    controller->RunPreplot(false, false);
    Wait(*controller);
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(OutputFiles(path).empty());
    const std::string question = "Version 1 is the final version of the project.\n\nRun it again and replace its "
                                 "output files?";
    // Used in order: the first call is told No and returns false, the second is told Yes and
    // returns true. A refusal is not remembered, so the question comes again.
    prompter.messageAnswers = {Gui::ResultNo, Gui::ResultYes};
    EXPECT_FALSE(controller->ConfirmFinalVersionRun());
    EXPECT_TRUE(controller->ConfirmFinalVersionRun());
    EXPECT_EQ(Messages(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    // Another version is not the final one.
    controller->GetModel().project.final_version = 2;
    EXPECT_TRUE(controller->ConfirmFinalVersionRun());
    EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace

namespace {

// The east half of the example's square.
const std::string EastHalf =
    "491000.00,5730000.00\r\n492000.00,5730000.00\r\n492000.00,5732000.00\r\n491000.00,5732000.00\r\n";

}  // namespace

// A polygon file changed after the project was opened is read again before
// the run, with a line in the log; when the polygon was also moved on the plot
// the user chooses: the file (Yes), the edits (No) or no run (Cancel).
TEST_F(PreplotRunControlTest, PolygonFileChangedSinceItWasReadIsTakenOrAskedAboutBeforeTheRun)
{
    // The number of sail lines tells which polygon was used: the example's square gives 20, its
    // east half 10. A cancelled run gives 0, since nothing was stored before it.
    struct Case {
        const char* name;
        bool edited;
        int answer;  // 0: no question
        int sailLines;
        bool runs;
    };
    for (const Case& c : {Case{"not edited", false, 0, 10, true}, Case{"edited, file taken", true, Gui::ResultYes, 10, true},
                          Case{"edited, edits kept", true, Gui::ResultNo, 20, true},
                          Case{"edited, cancelled", true, Gui::ResultCancel, 0, false}}) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        log.clear();
        // The answer's number makes the folder name, so each case works on a fresh copy and the
        // files changed by one do not reach another.
        const std::string path = CopyExample("survey3d", std::string("survey") + std::to_string(c.answer));
        const std::string polygonFile = (std::filesystem::path(path).parent_path() / "Input" / "survey_polygon.csv").string();
        auto controller = Open(path);
        Domain::ModuleData& model = controller->GetModel();
        if (c.edited) {
            // A corner moved 1 m north and saved: still 20 lines.
            model.surveyPolygon.nodes[2].N += 1.0;
            // Saving at once leaves no unsaved polygon, so the run has no reason to ask about
            // saving and the question about the changed file comes first.
            model.SaveInputPolygons();
        }
        // Written after the opening, and after the save in the edited cases, so the file on the
        // disk no longer matches what the controller last read or wrote.
        TestSupport::WriteFile(polygonFile, EastHalf);
        if (c.answer != 0)
            prompter.messageAnswers.push_back(c.answer);
        controller->RunPreplot(false, false);
        Wait(*controller);
        if (HasFatalFailure())
            return;
        const std::vector<std::string> messages = Messages();
        if (c.answer != 0) {
            ASSERT_FALSE(messages.empty());
            // Only the first message is compared, which leaves room for others after it.
            EXPECT_EQ(messages.front(), "The survey polygon file has changed since it was read:\n\n" + polygonFile +
                                            "\n\nIt has also been edited on the plot since. Use the file as it is "
                                            "now (Yes) or keep the edited version (No)?");
        } else {
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
        EXPECT_EQ(controller->GetLastRunOutcome(), c.runs ? RunOutcome::Succeeded : RunOutcome::NotStarted);
        EXPECT_EQ(LineCount(model.project.GetPreplotDBPath()), c.sailLines);
        const std::string changed = "The survey polygon file " + polygonFile + " has changed since it was read";
        EXPECT_EQ(Logged(changed + ": read again"), c.runs && c.sailLines == 10);
        EXPECT_EQ(Logged(changed + ": the edited version is kept"), c.answer == Gui::ResultNo);
        // Asked once: the answer stands for the runs after.
        if (c.runs) {
            // The second run gets no answer prepared and must ask nothing. The equal line count
            // shows that it used the same polygon as the first.
            prompter.messages.clear();
            controller->RunPreplot(false, false);
            Wait(*controller);
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(LineCount(model.project.GetPreplotDBPath()), c.sailLines);
        }
        controller->CloseProject();
    }
}

namespace {

// What a run computes is what the project file says: edits are saved before
// the run, on OK, or the run does not start.
TEST_F(PreplotRunControlTest, ARunOfAnEditedProjectSavesItFirstOrDoesNotStart)
{
    // The saved direction is read from the project file after the run. It is 10.0 only where the
    // direction was edited and the save agreed to; a polygon edit leaves it at 0.0.
    struct Case {
        const char* name;
        std::function<void(Gui::MainFormController&)> edit;
        int answer;  // 0: no question
        RunOutcome outcome;
        double savedDirection;
    };
    // Both edits change the model and then tell the controller, so that it knows there is
    // something to save.
    const auto direction = [](Gui::MainFormController& c) {
        c.GetModel().project.geometry.line_direction = 10.0;
        c.ProjectChanged(ProjectChangeKind::Preplot);
    };
    const auto polygon = [](Gui::MainFormController& c) {
        c.GetModel().surveyPolygon.nodes[0].E -= 500.0;
        c.ProjectChanged(ProjectChangeKind::Preplot);
    };
    const std::vector<Case> cases = {
        {"nothing edited", [](Gui::MainFormController&) {}, 0, RunOutcome::Succeeded, 0.0},
        {"direction, OK", direction, Gui::ResultOk, RunOutcome::Succeeded, 10.0},
        {"direction, Cancel", direction, Gui::ResultCancel, RunOutcome::NotStarted, 0.0},
        {"polygon, OK", polygon, Gui::ResultOk, RunOutcome::Succeeded, 0.0},
        {"polygon, Cancel", polygon, Gui::ResultCancel, RunOutcome::NotStarted, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop holds a reference into the vector, so the difference of the addresses is the
        // case's index, 0 to 4, and gives each case a folder of its own.
        const std::string path = CopyExample("survey3d", std::string("edited") + std::to_string(&c - cases.data()));
        auto controller = Open(path);
        c.edit(*controller);
        prompter.messages.clear();
        if (c.answer != 0)
            prompter.messageAnswers.push_back(c.answer);
        controller->RunPreplot(false, false);
        // On Cancel no run is started and there is nothing to wait for.
        if (controller->IsProcessRunning())
            Wait(*controller);
        if (HasFatalFailure())
            return;
        // The list is compared whole, so a case with nothing edited must show no box, and the
        // others must show the save question and no other.
        EXPECT_EQ(Messages(), c.answer != 0 ? std::vector<std::string>{Gui::SaveBeforeRunText}
                                            : std::vector<std::string>{});
        EXPECT_EQ(controller->GetLastRunOutcome(), c.outcome);
        Domain::KorvatelProject stored;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(path, stored));
        EXPECT_EQ(stored.geometry.line_direction, c.savedDirection);
        // Run, then nothing is left unsaved and the mark says so; not run, the
        // edits stay unsaved and the mark stays off.
        const bool ran = c.outcome == RunOutcome::Succeeded;
        EXPECT_EQ(controller->IsPreplotCurrent(), ran);
        EXPECT_EQ(controller->IsProjectEdited(), !ran);
        controller->CloseProject();
    }
}

TEST_F(PreplotRunControlTest, APolygonEditedAfterARunLeavesItNoLongerCurrent)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    controller->RunPreplot(false, false);
    Wait(*controller);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(controller->IsPreplotCurrent());
    // A node moved on the plot, as the plot window moves it: no parameter changes.
    controller->GetModel().surveyPolygon.nodes[0].E -= 500.0;
    // The controller was not told of the edit, so the mark must come from comparing the polygon
    // with the one that was run. Moving the node back by the same 500 m therefore makes the run
    // current again.
    EXPECT_FALSE(controller->IsPreplotCurrent());
    controller->GetModel().surveyPolygon.nodes[0].E += 500.0;
    EXPECT_TRUE(controller->IsPreplotCurrent());
}

// A 2D survey's run reads its lines from the line file: lines edited on the
// plot go there first, through the save chooser, and the run lays them out.
TEST_F(PreplotRunControlTest, LinesEditedOnThePlotAreWrittenToTheLineFileBeforeTheRun)
{
    const std::string path = CopyExample("lines2d");
    auto controller = Open(path);
    Domain::ModuleData& model = controller->GetModel();
    // Moved as the plot window moves it: the edit told to the model.
    const Domain::PreplotLine before = model.lines[Domain::SailLines].at(0);
    Domain::PreplotLineSegment& segment = model.lines[Domain::SailLines].at(0).segments.at(0);
    segment.E1 += 100.0;
    const double edited = segment.E1;
    model.NoteLineEdit(&before, &model.lines[Domain::SailLines].at(0));
    EXPECT_FALSE(controller->IsPreplotCurrent());
    const std::string lineFile = (std::filesystem::path(path).parent_path() / "Input" / "lines.csv").string();
    // The name the save chooser will return. It is the project's own line file, so the edited
    // lines replace the ones the run would otherwise read.
    view.saveNames.push_back(lineFile);
    prompter.messageAnswers.push_back(Gui::ResultYes);
    controller->RunPreplot(false, false);
    if (controller->IsProcessRunning())
        Wait(*controller);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveLinesBeforeRunText});
    ASSERT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded) << ::testing::PrintToString(log);
    EXPECT_FALSE(model.IsEdited());
    EXPECT_TRUE(controller->IsPreplotCurrent());
    DB::SQLite database(model.project.GetPreplotDBPath(), DB::SQLite::ModeReadOnly);
    // Looks for the moved end under both E1 and E2, so it does not matter in which direction the
    // run stored the line. The tolerance of 0.01 allows for rounding in the line file, and exactly
    // one segment may match.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line_segment where abs(E1 - " +
                                     std::to_string(edited) + ") < 0.01 or abs(E2 - " + std::to_string(edited) +
                                     ") < 0.01"),
              1);
}

// Lines edited and run without the line file saved (No), or edited and undone:
// the file stays byte for byte; only an edit still there is asked about.
TEST_F(PreplotRunControlTest, LinesRunWithoutSavingOrUndoneLeaveTheLineFileAndOnlyAnEditLeftIsAskedAbout)
{
    // The two cases make the same edit and differ in whether it is undone before the run. The
    // questions expected and the state afterwards both follow from that.
    struct Case {
        const char* name;
        bool undo;
        std::vector<std::string> questions;
        bool editedAfter;
    };
    const std::vector<Case> cases = {
        {"run without saving", false, {Gui::SaveLinesBeforeRunText}, true},
        {"undone", true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = CopyExample("lines2d", std::string("lines") + std::to_string(&c - cases.data()));
        const std::string lineFile = (std::filesystem::path(path).parent_path() / "Input" / "lines.csv").string();
        const std::string entered = TestSupport::ReadFile(lineFile);
        auto controller = Open(path);
        Domain::ModuleData& model = controller->GetModel();
        const Domain::PreplotLine before = model.lines[Domain::SailLines].at(3);
        model.lines[Domain::SailLines].at(3).segments.back().E2 += 150.0;
        model.NoteLineEdit(&before, &model.lines[Domain::SailLines].at(3));
        ASSERT_TRUE(model.IsEdited());
        if (c.undo)
            model.UndoLineEdit();
        prompter.messages.clear();
        // Set for both cases. In the undone one the answer is never used, as the empty list of
        // questions shows.
        prompter.messageAnswers = {Gui::ResultNo};
        controller->RunPreplot(false, false);
        if (controller->IsProcessRunning())
            Wait(*controller);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Messages(), c.questions);
        EXPECT_EQ(controller->GetLastRunOutcome(), RunOutcome::Succeeded) << ::testing::PrintToString(log);
        // Answering No skips the save chooser altogether, so no file name is asked for.
        EXPECT_TRUE(view.askedFileNames.empty());
        EXPECT_EQ(TestSupport::ReadFile(lineFile), entered);
        EXPECT_EQ(model.IsEdited(), c.editedAfter);
        // A finished run is not enough for the mark: an edit still held by the model alone keeps
        // it off, while an undone edit leaves model and file in agreement.
        EXPECT_EQ(controller->IsPreplotCurrent(), !c.editedAfter);
    }
}

}  // namespace
