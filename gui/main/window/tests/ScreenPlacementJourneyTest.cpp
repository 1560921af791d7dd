// The windows of a first start and of a later one on a 1280 by 800 screen: every
// frame, title bar included, on the screen, the plot and the log beside the main
// window, never over its pages. The test program's own screen is another size, so
// the test runs itself again on an offscreen screen of that size.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "app/IniSettings.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 800;

// Runs this test program's named test on an offscreen screen of 1280 by 800 pixels;
// its output when it fails.
bool PassesOnTheSmallScreen(const std::string& test, const fs::path& scratch, std::string& output)
{
    fs::create_directories(scratch);
    const fs::path screens = scratch / "screen-1280x800.json";
    std::ofstream(screens) << R"({ "screens": [ { "name": "Small", "x": 0, "y": 0, "width": )" << ScreenWidth
                           << R"(, "height": )" << ScreenHeight
                           << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
    const fs::path log = scratch / "small-screen.log";
    const std::string command = "QT_QPA_PLATFORM='offscreen:configfile=" + screens.string() + "' '" +
                                fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter='" + test +
                                "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    return status == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos;
}

QRect Frame(const QWidget* window) { return window->frameGeometry(); }

std::string Describe(const QRect& rect)
{
    return std::to_string(rect.left()) + "," + std::to_string(rect.top()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

class ScreenPlacementJourneyTest : public Journey::MainWindowJourney {
protected:
    static bool OnTheSmallScreen()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr && screen->geometry().size() == QSize(ScreenWidth, ScreenHeight);
    }

    static std::string ThisTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name();
    }

    // The main window, the plot and the log: each frame whole on the screen's
    // available area, neither companion over the main window.
    void ExpectEveryWindowOnTheScreenBesideTheMainWindow(const char* when)
    {
        Gui::TMainForm& window = Window();
        ASSERT_NE(window.PlotWindow(), nullptr);
        ASSERT_NE(window.LogWindow(), nullptr);
        ASSERT_TRUE(window.PlotWindow()->isVisible()) << when;
        ASSERT_TRUE(window.LogWindow()->isVisible()) << when;
        QTest::qWait(50);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (!shown->isVisible() || shown->windowType() == Qt::Popup || shown->windowType() == Qt::ToolTip)
                continue;
            EXPECT_TRUE(area.contains(Frame(shown)))
                << when << ": " << shown->windowTitle().toStdString() << " at " << Describe(Frame(shown));
        }
        const QRect main = Frame(&window);
        EXPECT_FALSE(main.intersects(Frame(window.PlotWindow())))
            << when << ": main " << Describe(main) << ", plot " << Describe(Frame(window.PlotWindow()));
        EXPECT_FALSE(main.intersects(Frame(window.LogWindow())))
            << when << ": main " << Describe(main) << ", log " << Describe(Frame(window.LogWindow()));
    }
};

TEST_F(ScreenPlacementJourneyTest, AFirstStartOnA1280By800ScreenPutsEveryWindowOnItBesideTheMainWindow)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    StartOn("");
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("first start");
    // The next start restores what the first one left.
    ASSERT_TRUE(CloseWindow());
    StartOn("");
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("second start");
}

TEST_F(ScreenPlacementJourneyTest, APlotSavedWithItsTitleBarAboveTheScreenComesBackOnIt)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    StartOn("");
    ASSERT_TRUE(CloseWindow());
    {
        // The plot's frame saved 30 pixels above the screen, as a client area at
        // the top of the screen was.
        App::IniSettings ini(XdgSettingsPath(), false);
        ini.WriteInteger("Window", "Plot_Top", -30);
    }
    StartOn("");
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("after a placement above the screen");
    EXPECT_GE(Frame(Window().PlotWindow()).top(), 0);
}

// A placement saved as the frame's and put back as the client area's moved the
// plot and the log up by their title bars at every start.
TEST_F(ScreenPlacementJourneyTest, TenRestartsPutEveryWindowBackToThePixel)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    const auto places = [this] {
        QTest::qWait(50);
        return std::vector<QRect>{Window().geometry(), Window().PlotWindow()->geometry(),
                                  Window().LogWindow()->geometry()};
    };
    Start();
    // The plot moved and made smaller by the user, its title bar at the top of the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int titleBar = Window().PlotWindow()->geometry().top() - Window().PlotWindow()->frameGeometry().top();
    Window().PlotWindow()->setGeometry(area.left() + 300, area.top() + titleBar, 700, 500);
    const std::vector<QRect> first = places();
    for (int start = 1; start <= 10; ++start) {
        Restart();
        EXPECT_EQ(places(), first) << "start " << start;
    }
    for (const QWidget* window : {static_cast<QWidget*>(&Window()), static_cast<QWidget*>(Window().PlotWindow()),
                                  static_cast<QWidget*>(Window().LogWindow())})
        EXPECT_TRUE(area.contains(Frame(window))) << Describe(Frame(window));
}

// With fresh settings the first restart moved the windows once more (the log up by its
// title bar, the plot a pixel left) where the later ones kept them: what the first
// start saves is where its windows stand, and the next starts put them there.
TEST_F(ScreenPlacementJourneyTest, TheFirstRestartWithFreshSettingsKeepsEveryWindowWhereTheFirstStartPutIt)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    const auto saved = [this] {
        const App::IniSettings ini(XdgSettingsPath(), true);
        std::vector<std::string> keys;
        for (const char* window : {"Main", "Plot", "Log"})
            for (const char* key : {"_Left", "_Top", "_Width", "_Height", "_State", "_Visible"})
                keys.push_back(std::string(window) + key + "=" +
                               std::to_string(ini.ReadInteger("Window", std::string(window) + key, -99999)));
        return keys;
    };
    const auto shown = [this] {
        QTest::qWait(50);
        std::vector<std::string> places;
        for (const QWidget* window : {static_cast<QWidget*>(&Window()), static_cast<QWidget*>(Window().PlotWindow()),
                                      static_cast<QWidget*>(Window().LogWindow())})
            places.push_back(Describe(window->geometry()) + " frame " + Describe(Frame(window)));
        return places;
    };
    const std::string example = fs::weakly_canonical(CopyExample("survey3d")).string();
    for (const std::string& project : {std::string(), example}) {
        SCOPED_TRACE(project.empty() ? "without a project" : "on the 3D example");
        // Fresh settings: no placement saved.
        App::IniSettings(XdgSettingsPath(), false).EraseSection("Window");
        StartOn(project);
        const std::vector<std::string> firstShown = shown();
        const QRect plot = Window().PlotWindow()->geometry();
        const QRect log = Window().LogWindow()->geometry();
        ASSERT_TRUE(CloseWindow());
        const std::vector<std::string> first = saved();
        // The client areas as they stood.
        const App::IniSettings ini(XdgSettingsPath(), true);
        for (const auto& [name, place] : {std::pair{"Plot", plot}, std::pair{"Log", log}}) {
            const App::WindowPlacement placement = ini.ReadWindowPlacement("Window", name, {});
            EXPECT_EQ(QRect(placement.left, placement.top, placement.width, placement.height), place) << name;
        }
        StartOn(project);
        EXPECT_EQ(shown(), firstShown) << "the first restart";
        ASSERT_TRUE(CloseWindow());
        EXPECT_EQ(saved(), first) << "after the first restart";
        StartOn(project);
        EXPECT_EQ(shown(), firstShown) << "the second restart";
        ASSERT_TRUE(CloseWindow());
        EXPECT_EQ(saved(), first) << "after the second restart";
    }
}

// A plot window remembered over the whole main window (saved so on a larger screen,
// or left so without a window manager to drag it off: the offscreen platform has
// none) goes beside the main window at the start, and stays there at the next.
TEST_F(ScreenPlacementJourneyTest, ARememberedPlotOverTheWholeMainWindowGoesBesideIt)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    Start();
    ASSERT_TRUE(CloseWindow());
    {
        App::IniSettings ini(XdgSettingsPath(), false);
        const App::WindowPlacement main = ini.ReadWindowPlacement("Window", "Main", {});
        App::WindowPlacement plot = main;
        plot.width = main.width + 60;
        plot.height = main.height + 40;
        plot.visible = true;
        ini.WriteWindowPlacement("Window", "Plot", plot);
    }
    StartOn(ProjectPath());
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("the start after");
    const QRect beside = Window().PlotWindow()->geometry();
    Restart();
    QTest::qWait(50);
    EXPECT_EQ(Window().PlotWindow()->geometry(), beside) << "the next start";
}

// The layers beside the main window keep their width through an edit on the plot: at
// the first node moved they widened from 135 to 233 pixels over the plot.
TEST_F(ScreenPlacementJourneyTest, TheLayersKeepTheirWidthWhenANodeIsMovedOnThePlot)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    // The first start, without a project; then the 3D example opened.
    StartOn("");
    prompter.openAnswers = {{fs::weakly_canonical(CopyExample("survey3d")).string()}};
    ASSERT_TRUE(ChooseMenu({"File", "Open"}));
    // The edit then starts a run, whose end builds the layers again.
    if (!Window().Autorun->isChecked())
        Click(Window().Autorun);
    WaitForRun();
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    const QWidget* layers = Named<QWidget>("OptionsPanel", plot);
    ASSERT_NE(layers, nullptr);
    QTest::qWait(50);
    const int before = layers->width();
    const int plotBefore = plot->PlotFrame()->ImageBase()->width();
    QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
    const poly_node_struct node = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
    Journey::DragOnPlot(*plot, Journey::PlotPixel(*plot, node.E, node.N),
                        Journey::PlotPixel(*plot, node.E - 100.0, node.N));
    WaitForRun();
    QTest::qWait(100);
    ASSERT_NE(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, node.E);
    EXPECT_EQ(layers->width(), before);
    EXPECT_EQ(plot->PlotFrame()->ImageBase()->width(), plotBefore);
}

// Beside the main window the plot window is narrow: the layers gave it half, and
// the plot between its rulers was a strip of some 50 pixels. From a first start
// without a project, the project File > Open opens, and a restart on it.
TEST_F(ScreenPlacementJourneyTest, ThePlotBesideTheMainWindowKeepsItsLeastWidthBetweenItsRulers)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    constexpr int LeastPlotWidth = 80;
    const std::string path = fs::weakly_canonical(CopyExample("survey3d")).string();
    const auto plotWidth = [this] {
        QTest::qWait(50);
        return Window().PlotWindow()->PlotFrame()->ImageBase()->width();
    };
    StartOn("");
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("first start");
    prompter.openAnswers = {{path}};
    ASSERT_TRUE(ChooseMenu({"File", "Open"}));
    ASSERT_EQ(Project().path, path);
    EXPECT_GE(plotWidth(), LeastPlotWidth);
    Restart();
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("second start");
    EXPECT_GE(plotWidth(), LeastPlotWidth);
    // The layers keep their least width.
    const QWidget* layers = Named<QWidget>("OptionsPanel", Window().PlotWindow());
    ASSERT_NE(layers, nullptr);
    EXPECT_GE(layers->width(), layers->minimumSizeHint().width());
}

// The large windows opened from the main window on a 1280 by 800 screen: the CRS
// Manager (900 by 800), the CRS Inspector over it (1000 by 800) and the text
// report (1000 by 600) each wholly on the screen, title bar and Close button too.
TEST_F(ScreenPlacementJourneyTest, TheLargeWindowsOpenWhollyOnA1280By800Screen)
{
    if (!OnTheSmallScreen()) {
        std::string output;
        EXPECT_TRUE(PassesOnTheSmallScreen(ThisTest(), PathOf("small-screen"), output)) << output;
        return;
    }
    // As the program does at its start.
    Gui::KeepWindowsOnScreen();
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    Click(Window().OpenTextReportButton);
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    Click("CRS Manager", SetupPage("Geodetic"));
    auto* manager = dynamic_cast<Gui::TCRSManagerForm*>(WindowTitled("CRS Manager"));
    ASSERT_NE(manager, nullptr);
    Click(manager->InspectRefDBButton);
    for (const char* title : {"CRS Manager", "CRS Inspector - EPSG Database version"}) {
        const QWidget* shown = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().startsWith(title))
                shown = window;
        EXPECT_NE(shown, nullptr) << title;
    }
    EXPECT_NE(WindowTitled(QString::fromStdString(Project().GetOutputBaseName() + ".txt")), nullptr);
    // Under a window manager, once it has framed them.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::qWaitFor(
        [&area] {
            for (const QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && !area.contains(Frame(window)))
                    return false;
            return true;
        },
        2000);
    ExpectEveryWindowOnTheScreenBesideTheMainWindow("the large windows open");
}

}  // namespace
