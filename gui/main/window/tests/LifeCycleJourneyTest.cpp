// Journeys through the main window's life: the program ends with its window, an
// import never lands in the project that stays open, a first start leads to a
// project, and a run's questions and answers come when they mean something.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/AppUtils.h"
#include "app/VersionInfo.h"
#include "domain/project/data/Settings.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/online/qt/WebUpdateManager.h"
#include "gui/main/online/tests/LocalHttpServer.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"
#include "tools/ReferenceStoreBuilder.h"

#include <QAction>
#include <QComboBox>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Captions(const QMenu* menu)
{
    std::vector<std::string> captions;
    for (const QAction* action : menu->actions())
        captions.push_back(action->text().toStdString());
    return captions;
}

// The visible top-level windows' titles (object names for untitled ones).
std::vector<std::string> VisibleWindows()
{
    std::vector<std::string> visible;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            visible.push_back((window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle())
                                  .toStdString());
    return visible;
}

// What the check says of a streamer survey with one source and one streamer.
const std::string OneSourceText = "Vessel: one source and one streamer give no sail line separation: add a source or a "
                                  "streamer, or choose a manual separation on the Geometry page";

class LifeCycleJourneyTest : public Journey::MainWindowJourney {
protected:
    std::string Projects() const { return App::DefaultProjectsFolder(); }
    // File > Exit while the program's event loop runs, as it runs in the program;
    // the loop's exit code, 2 when it still ran after 30 s and the watchdog ended it.
    int ExitThroughTheMenu()
    {
        QTimer::singleShot(0, [this] { EXPECT_TRUE(ChooseMenu({"File", "Exit"})); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        watchdog.start(30000);
        return QApplication::exec();
    }
    bool Logged(const std::string& text) { return LogText().find(text) != std::string::npos; }

    // File > New of a project named North, then the survey polygon file of the 3D
    // example chosen on the Geometry page.
    void NewProjectWithASurveyPolygon()
    {
        StartOn("");
        prompter.dialogAnswers = {ProjectNameAndFolder("North", Projects() + "/North")};
        ASSERT_TRUE(ChooseMenu({"File", "New"}));
        ASSERT_EQ(Project().path, Projects() + "/North/North.kvprj");
        ChooseTheExamplesSurveyPolygon();
    }
};

// --- The program ends with its window -----------------------------------------

TEST_F(LifeCycleJourneyTest, ClosingTheMainWindowClosesEveryWindowAndTheProgramEnds)
{
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    SetMultiuserSettings("ann", {"ann"});
    Gui::TMainForm& window = StartOn(fs::weakly_canonical(path).string());
    ASSERT_EQ(LockHolder(ProjectPath()), "ann");
    ASSERT_TRUE(window.PlotWindow()->isVisible());
    // The CRS manager, a window of its own, open from the Geodetic page.
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    Click("CRS Manager");
    ASSERT_NE(WindowTitled("CRS Manager"), nullptr);

    EXPECT_EQ(ExitThroughTheMenu(), 0);
    EXPECT_EQ(VisibleWindows(), std::vector<std::string>{});

    // The window goes as the program ends: its settings written, the lock released.
    form.reset();
    EXPECT_EQ(App::Settings(XdgSettingsPath()).settings.CurrentProject, ProjectPath());
    EXPECT_EQ(LockHolder(ProjectPath()), "");
}

// A P6 file that is a FIFO would hold its reader in the opening until a writer
// came: Tools > Import P6 File refuses it at once, and File > Exit then ends the
// program with the multi-user lock released.
TEST_F(LifeCycleJourneyTest, AP6ImportOfAFifoIsRefusedAtOnceAndExitThenEndsTheProgram)
{
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    SetMultiuserSettings("ann", {"ann"});
    StartOn(fs::weakly_canonical(path).string());
    ASSERT_EQ(LockHolder(ProjectPath()), "ann");
    const std::string fifo = PathOf("waiting.p611");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    prompter.openAnswers = {{fifo}};
    ASSERT_TRUE(ChooseMenu({"Tools", "Import P6 File"}));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Cannot open file: " + fifo + ": not a regular file");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(LockHolder(ProjectPath()), "ann");

    EXPECT_EQ(ExitThroughTheMenu(), 0);
    EXPECT_EQ(VisibleWindows(), std::vector<std::string>{});
    form.reset();
    EXPECT_EQ(LockHolder(ProjectPath()), "");
}

// Help > Check For Updates against a local update site: a check that fails says
// why as an error, and "no updates" comes only from a control file that was read.
TEST_F(LifeCycleJourneyTest, CheckForUpdatesSaysWhyAFailedCheckFailed)
{
    Testing::LocalHttpServer server;
    server.Set("/", 200);
    const std::string control = "/media/software/korvatel/Korvatel.inf";
    const auto serveVersion = [&](const std::string& version) {
        server.Set(control, 200,
                   "[Korvatel]\r\nVersion=" + version + "\r\nDownload=files/K.tar.gz\r\nSHA256=" +
                       std::string(64, '0') + "\r\n");
    };
    {
        App::Settings settings(XdgSettingsPath());
        settings.settings.UpdateSite = server.Root();
        ASSERT_TRUE(settings.Save());
    }
    forms.UpdateCheckNow = Gui::ShowUpdateCheckNow;
    StartOn("");
    const struct {
        std::function<void()> serve;
        int kind;
        std::string text;
    } cases[] = {
        {[&] { serveVersion("one.sixteen"); }, Gui::MessageError,
         "The update control file names no valid version: \"one.sixteen\"."},
        {[&] { server.Set(control, 404); }, Gui::MessageError,
         "Cannot read " + server.Url(control) + ": HTTP status 404"},
        {[&] { serveVersion(Utils::GetVersionText()); }, Gui::MessageInformation,
         "There are no updates available at the moment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.messages.clear();
        c.serve();
        ASSERT_TRUE(ChooseMenu({"Help", "Check For Updates"}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !prompter.messages.empty(); }, 10000));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].kind, c.kind);
        EXPECT_EQ(prompter.messages[0].text, c.text);
    }
}

// --- An import never lands in the open project --------------------------------

TEST_F(LifeCycleJourneyTest, ALindrelImportWhoseNewProjectIsRefusedLeavesTheOpenProjectAsItWas)
{
    const std::string path = Start();
    // The name of a project that exists; No to replacing it.
    const std::string taken = CopyExample("survey3d", "North");
    const std::string before = TestSupport::ReadFile(path);
    const std::string takenBefore = TestSupport::ReadFile(taken);
    const std::string sibling = Write("old survey.ppf", "[VERSION]\nMaxVersion=1\nVersion=1\n[General]\nLineDirection=5.0\n");
    prompter.dialogAnswers = {ProjectNameAndFolder("North", PathOf("projects/North"))};
    prompter.openAnswers = {{sibling}};
    prompter.messageAnswers = {Gui::ResultNo};
    ASSERT_TRUE(ChooseMenu({"Tools", "Import Lindrel Preplot Project"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{taken + "\n\nOverwrite existing file?"});
    EXPECT_EQ(Project().path, path);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_EQ(TestSupport::ReadFile(taken), takenBefore);
}

// --- A first start leads to a project ------------------------------------------

TEST_F(LifeCycleJourneyTest, AFirstStartBuildsTheReferenceStoreMakesTheFoldersAndLeadsToANewProject)
{
    if (!fs::exists(Domain::EPSG::DefaultProjDatabasePath))
        GTEST_SKIP() << "no proj.db";
    // A home as a fresh account has it: no store, no folders, nothing in the settings.
    fs::remove(DatabasesFolder() + "/EPSG/epsg_v10.db");
    fs::remove_all(Projects());
    fs::remove_all(App::DefaultTemplatesFolder());
    {
        App::Settings settings(XdgSettingsPath());
        settings.settings.DatabasesPath.clear();
        settings.settings.MasterProjectsDir.clear();
        settings.settings.TemplatesDir.clear();
    }
    std::string progress;
    QtTestSupport::WhenModal([&progress](QWidget* modal) {
        if (auto* window = qobject_cast<QProgressDialog*>(modal))
            progress = window->windowTitle().toStdString() + ": " + window->labelText().toStdString();
    });
    Gui::TMainForm& window = StartOn("");

    // The store built while the progress window showed, the folders made.
    EXPECT_EQ(progress, std::string("Korvatel: ") + Gui::ReferenceStoreProgressText);
    const std::string store = DatabasesFolder() + "/EPSG/epsg_v10.db";
    EXPECT_FALSE(fs::is_symlink(store));
    EXPECT_TRUE(Domain::EPSG::IsReferenceStoreCurrent(store));
    EXPECT_TRUE(Logged("Built the reference EPSG database: " + store));
    EXPECT_TRUE(fs::is_directory(Projects()));
    EXPECT_TRUE(fs::is_directory(App::DefaultTemplatesFolder()));
    EXPECT_TRUE(Messages().empty()) << Messages().front();

    // The windows side by side, not stacked on one another (where exactly is the
    // placement's own test): the plot right of the main window, the log below it.
    const QPoint main = window.pos();
    const QPoint plot = window.PlotWindow()->pos();
    const QPoint log = window.LogWindow()->pos();
    EXPECT_GT(plot.x(), main.x());
    EXPECT_EQ(plot.y(), main.y());
    EXPECT_EQ(log.x(), main.x());
    EXPECT_GT(log.y(), main.y());

    // No project: nothing to edit, nothing to run, and the way to one in the File menu.
    EXPECT_FALSE(window.SetupFrame()->isEnabled());
    EXPECT_EQ(window.windowTitle().toStdString(), Utils::GetApplicationTitle());
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Open or create a project first"});
    EXPECT_FALSE(window.Controller().IsProcessRunning());
    EXPECT_EQ(Captions(window.MainMenuFileMenu),
              (std::vector<std::string>{"New", "Open", "Save", "Save As", "Recent", "", "Printer Setup", "", "Exit"}));
    EXPECT_FALSE(window.MainMenuProjectSave->isEnabled());
    EXPECT_FALSE(window.MainMenuProjectSaveAs->isEnabled());

    prompter.dialogAnswers = {ProjectNameAndFolder("North", Projects() + "/North")};
    ASSERT_TRUE(ChooseMenu({"File", "New"}));
    EXPECT_EQ(Project().path, Projects() + "/North/North.kvprj");
    EXPECT_TRUE(fs::exists(Projects() + "/North/North.kvprj"));
    EXPECT_TRUE(window.SetupFrame()->isEnabled());
    EXPECT_EQ(window.windowTitle().toStdString(), "North - Version 1 - " + Utils::GetApplicationTitle());
    EXPECT_TRUE(window.MainMenuProjectSave->isEnabled());
}

// --- A run's questions and answers --------------------------------------------

TEST_F(LifeCycleJourneyTest, ADoubleClickOnRunStartsOneRunAndAsksNothing)
{
    Start();
    Gui::TMainForm& window = Window();
    // The events of a double click: press, release, double click, release.
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    QTest::mouseDClick(window.RunButton, Qt::LeftButton);
    QTest::mouseRelease(window.RunButton, Qt::LeftButton);
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(LifeCycleJourneyTest, TheAbortQuestionGoesWithTheRunItAskedAbout)
{
    Gui::QtPrompter desktop;
    const Gui::ScopedPrompter scope(desktop);
    Start();
    Gui::TMainForm& window = Window();
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    ASSERT_TRUE(window.Controller().IsProcessRunning());
    std::string asked;
    bool openAfterTheRun = true;
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text().toStdString();
        // The user thinks it over while the run ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Controller().IsProcessRunning(); }, 60000));
        QTest::qWait(20);
        openAfterTheRun = box->isVisible();
        if (openAfterTheRun)
            box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    EXPECT_EQ(asked, "ABORT PROCESS?");
    EXPECT_FALSE(openAfterTheRun);
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
    EXPECT_FALSE(Logged("Processing aborted by user."));
}

TEST_F(LifeCycleJourneyTest, ClosingDuringARunAsksWhetherToStopItAndClosesOnceStopped)
{
    Start();
    Gui::TMainForm& window = Window();
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    ASSERT_TRUE(window.Controller().IsProcessRunning());
    prompter.messageAnswers = {Gui::ResultNo, Gui::ResultYes};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Controller().IsProcessRunning());
    window.close();
    const std::string question = "Processing is still running.\n\nStop it and close Korvatel?";
    EXPECT_EQ(Messages(), (std::vector<std::string>{question, question}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
    EXPECT_EQ(window.Controller().GetLastRunOutcome(), Gui::RunOutcome::Aborted);
    EXPECT_TRUE(Logged("Processing aborted by user."));
}

TEST_F(LifeCycleJourneyTest, RunningTheFinalVersionAgainAsksBeforeItsFilesAreReplaced)
{
    Start();
    Gui::TMainForm& window = Window();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded);
    const fs::path report = fs::path(ProjectPath()).parent_path() / "Output/Version_1/survey3d_UTM31_V1.txt";
    const auto written = fs::last_write_time(report);
    prompter.messageAnswers = {Gui::ResultNo};
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Version 1 is the final version of the project.\n\nRun it again "
                                                   "and replace its output files?"});
    EXPECT_FALSE(window.Controller().IsProcessRunning());
    EXPECT_EQ(fs::last_write_time(report), written);
}

TEST_F(LifeCycleJourneyTest, ANewProjectIsToldBeforeAnyRunWhichVesselFieldToFill)
{
    NewProjectWithASurveyPolygon();

    // Run: the check names the Vessel page's sources among what is missing, and no run starts.
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("\n" + OneSourceText + "\n"), std::string::npos) << Messages()[0];
    EXPECT_FALSE(Logged("Launching preplot process"));
}

TEST_F(LifeCycleJourneyTest, ANewProjectWithItsSurveyCRSSavedIsToldOnlyOfTheSourcesAndRunsOnceTheyAreEntered)
{
    NewProjectWithASurveyPolygon();
    ASSERT_NO_FATAL_FAILURE(ChooseUTM31NAsTheSurveyCRS());

    // Run: the sources are all the check asks for, and no run starts.
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(Messages(), std::vector<std::string>{OneSourceText + "\n"});
    EXPECT_FALSE(Logged("Launching preplot process"));

    // Two sources on the Vessel page: the run saves them (and the CRS) first,
    // succeeds and writes its files.
    EnterTwoSources();
    prompter.messages.clear();
    prompter.messageAnswers.push_back(Gui::ResultOk);
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    const std::string saved = TestSupport::ReadFile(Project().path);
    EXPECT_NE(saved.find("\nselected_crs_code=32631\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nSourceDefinitionCount=2\r\n"), std::string::npos) << saved;
    const fs::path output = fs::path(Projects()) / "North/Output/Version_1";
    for (const char* name : {"North_UTM31_V1.P111", "North_UTM31_V1.P190", "North_UTM31_V1.txt"})
        EXPECT_GT(fs::exists(output / name) ? fs::file_size(output / name) : 0u, 0u) << name;
}

TEST_F(LifeCycleJourneyTest, AProjectWithoutASecondSourceIsToldWhereToAddItAndRunsOnceItIs)
{
    const std::string path = CopyWithOneSourceAndOneStreamer();
    StartOn(fs::weakly_canonical(path).string());
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(Messages(), std::vector<std::string>{OneSourceText + "\n"});
    EXPECT_FALSE(Logged("Launching preplot process"));

    // Two sources on the Vessel page, saved before the run, and the run succeeds.
    EnterTwoSources();
    ASSERT_EQ(Project().vessel.GetNumSources(), 2);
    prompter.messages.clear();
    prompter.messageAnswers.push_back(Gui::ResultOk);
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
}

TEST_F(LifeCycleJourneyTest, TheErrorsOfAnOpenAreShownInABoxAndKeptInTheLog)
{
    const std::string path = CopyExample("survey3d");
    fs::remove(fs::path(path).parent_path() / "Input/survey_polygon.csv");
    StartOn(fs::weakly_canonical(path).string());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Errors found in project: survey3d\n\n", 0), 0u) << Messages()[0];
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_TRUE(Logged("Errors found in project: survey3d"));
}

TEST_F(LifeCycleJourneyTest, FieldsPastTheFormatOfASurveyInputAreToldInTheLogAsTheProjectOpens)
{
    // A depth written after each node of the polygon: read without it, and told.
    const std::string path = CopyExample("survey3d");
    const fs::path polygon = fs::weakly_canonical(fs::path(path).parent_path() / "Input/survey_polygon.csv");
    std::string text;
    std::istringstream lines(TestSupport::ReadFile(polygon.string()));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            text += line.substr(0, line.find('\r')) + ",12.5\r\n";
    TestSupport::WriteFile(polygon.string(), text);
    StartOn(fs::weakly_canonical(path).string());
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(Logged("Warnings found in project: survey3d")) << LogText();
    EXPECT_TRUE(Logged(polygon.string() + ": 4 records give more fields than the format \"xy\" (2 fields), first is "
                                          "record 1 with \"12.5\" past them; those fields are not read"))
        << LogText();
    const Domain::PreplotPolygon& read = Window().Controller().GetModel().surveyPolygon;
    ASSERT_EQ(read.GetNodeCount(), 4);
    EXPECT_DOUBLE_EQ(read.nodes[0].N, 5730000.0);
}

TEST_F(LifeCycleJourneyTest, TheErrorsOfAnEditAreShownInABoxOnceAndKeptInTheLog)
{
    Start();
    const QString missing = QString::fromStdString(PathOf("projects/survey3d/Input/gone.csv"));
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    // The survey polygon file changed to one that is not there.
    QtTestSupport::WhenModal([&missing](QWidget* modal) {
        Type(Beside<QLineEdit>("File:", modal), missing);
        Click("OK", modal);
    });
    Click(PolygonFileButton());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Errors found in project: survey3d\n\n", 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find("gone.csv"), std::string::npos) << Messages()[0];
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_TRUE(Logged("Errors found in project: survey3d"));
    // The next edit that leaves the same error in place says nothing more.
    ASSERT_TRUE(ShowSetupPage("Shotpoints"));
    Type(Beside<QLineEdit>("Interval:", SetupPage("Shotpoints")), "50");
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(LifeCycleJourneyTest, ASecondWindowRefusedItsProjectLeavesTheSettingsProjectAsItWas)
{
    const std::string path = Start();
    {
        App::Settings settings(XdgSettingsPath());
        settings.settings.CurrentProject = path;
        settings.Save();
    }
    // Another project whose lock cannot be taken (a folder in the lock file's place).
    const fs::path other = fs::weakly_canonical(CopyExample("survey3d", "other"));
    fs::create_directory(other.parent_path() / "other.lock");
    prompter.messages.clear();
    {
        Gui::TMainForm second(std::string(), forms);
        second.SetStartUpArguments({other.string()});
        second.show();
        second.FormActivate();
        ASSERT_TRUE(QTest::qWaitFor([&second] { return second.IsStarted(); }, 5000));
        EXPECT_TRUE(second.Controller().GetModel().project.path.empty());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("other.lock"), std::string::npos) << Messages()[0];
        EXPECT_TRUE(second.close());
    }
    EXPECT_EQ(App::Settings(XdgSettingsPath()).settings.CurrentProject, path);
    // The first window goes on, and its exit names its project.
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(App::Settings(XdgSettingsPath()).settings.CurrentProject, path);
}

}  // namespace
