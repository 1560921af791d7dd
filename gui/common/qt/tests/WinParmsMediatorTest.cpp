#include "gui/common/qt/WinParmsMediator.h"

#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class WinParmsMediatorTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        WidgetTest::Application();
        iniPath = PathOf("korvatel.ini");
    }

    void Save(const std::string& name, int top, int left, int height, int width, int state)
    {
        App::IniSettings ini(iniPath);
        App::WindowPlacement placement;
        placement.top = top;
        placement.left = left;
        placement.height = height;
        placement.width = width;
        placement.state = state;
        placement.visible = true;
        ini.WriteWindowPlacement("Window", name, placement);
    }

    std::string iniPath;
};

TEST_F(WinParmsMediatorTest, RestoresTheSavedNormalBoundsNotMaximised)
{
    Save("Log", 40, 60, 300, 400, 2);
    QWidget form;
    form.setGeometry(10, 10, 200, 150);
    Gui::WinParmsMediator placement(&form, "Log", iniPath);
    form.show();
    // The client area's place and size, as saved.
    EXPECT_EQ(form.geometry(), QRect(60, 40, 400, 300));
    EXPECT_FALSE(form.isMaximized());
}

TEST_F(WinParmsMediatorTest, NegativeLeftIsPlacedAtZero)
{
    Save("Log", 40, -1200, 300, 400, 0);
    QWidget form;
    Gui::WinParmsMediator placement(&form, "Log", iniPath);
    form.show();
    // The frame, borders included, at the screen's edge.
    EXPECT_EQ(form.frameGeometry().left(), 0);
    EXPECT_EQ(form.geometry().top(), 40);
}

TEST_F(WinParmsMediatorTest, TinyOrUnsavedPlacementChangesNothing)
{
    Save("Tiny", 40, 60, 9, 400, 0);
    for (const char* name : {"Tiny", "Never"}) {
        QWidget form;
        form.setGeometry(10, 20, 200, 150);
        Gui::WinParmsMediator placement(&form, name, iniPath);
        form.show();
        EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 150)) << name;
    }
}

TEST_F(WinParmsMediatorTest, SizeIsLimitedToTheWorkArea)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    Save("Big", 0, 0, workArea.height() + 500, workArea.width() + 500, 0);
    QWidget form;
    Gui::WinParmsMediator placement(&form, "Big", iniPath);
    form.show();
    // The whole frame fits the work area.
    EXPECT_EQ(form.frameGeometry().size(), workArea.size());
    EXPECT_TRUE(workArea.contains(form.frameGeometry()));
}

// A client area saved at the top of the screen ("Plot_Top=0") had its title bar
// above it: the frame now comes back on the screen, title bar and all.
TEST_F(WinParmsMediatorTest, ASavedPlacementWithTheFrameAboveTheScreenComesBackWhole)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    Save("Plot", -30, 900, 600, 500, 0);
    QWidget form;
    Gui::WinParmsMediator placement(&form, "Plot", iniPath);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A window manager frames the window after it maps it: the frame comes on the screen then.
    QTest::qWaitFor([&] { return workArea.contains(form.frameGeometry()); }, 2000);
    EXPECT_TRUE(workArea.contains(form.frameGeometry())) << form.frameGeometry().top();
    EXPECT_EQ(form.frameGeometry().top(), workArea.top());
    EXPECT_EQ(form.geometry().size(), QSize(500, 600));
}

TEST_F(WinParmsMediatorTest, ClosingWritesTheSixKeys)
{
    {
        QWidget form;
        form.setGeometry(30, 50, 320, 240);
        Gui::WinParmsMediator placement(&form, "ChangeManager", iniPath);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.close();
    }
    App::IniSettings ini(iniPath, true);
    for (const char* key : {"_Top", "_Left", "_Height", "_Width", "_State", "_Visible"})
        EXPECT_TRUE(ini.ValueExists("Window", std::string("ChangeManager") + key)) << key;
    const App::WindowPlacement saved = ini.ReadWindowPlacement("Window", "ChangeManager", {});
    EXPECT_EQ(saved.top, 50);
    EXPECT_EQ(saved.left, 30);
    EXPECT_EQ(saved.height, 240);
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.state, 0);
}

// The frame is known only once the window shows: a placement saved as the frame
// and put back as the client area moved a window up by its title bar at every start.
TEST_F(WinParmsMediatorTest, AWindowClosedAndReopenedTenTimesComesBackToThePixel)
{
    // As the program does at its start.
    Gui::KeepWindowsOnScreen();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<QRect> places;
    for (int start = 0; start < 10; ++start) {
        QWidget form;
        if (start == 0)
            form.setGeometry(140, 3, 420, 310);
        Gui::WinParmsMediator placement(&form, "Plot", iniPath);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Under a window manager, once it has framed the window.
        QTest::qWaitFor([&] { return workArea.contains(form.frameGeometry()); }, 2000);
        QTest::qWait(20);
        places.push_back(form.geometry());
        form.close();
    }
    // The first start keeps the title bar on the screen; every later one puts the window back where it was.
    for (int start = 1; start < 10; ++start)
        EXPECT_EQ(places[start], places[1]) << "start " << start;
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(places[0].size(), QSize(420, 310));
    const App::IniSettings ini(iniPath, true);
    const App::WindowPlacement saved = ini.ReadWindowPlacement("Window", "Plot", {});
    EXPECT_EQ(QRect(saved.left, saved.top, saved.width, saved.height), places[0]);
    EXPECT_GE(places[0].top(), workArea.top());
}

// Hidden (at the program's close), an X11 window loses the window manager's frame and
// reports the frame's corner as its own place; saved so, the first restart moved the
// window up by its title bar and left by its border.
TEST_F(WinParmsMediatorTest, AWindowMovedOnceHiddenIsSavedWhereItLastShowed)
{
    {
        QWidget form;
        form.setGeometry(140, 60, 420, 310);
        Gui::WinParmsMediator placement(&form, "Log", iniPath);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.move(form.pos() + QPoint(7, 11));
        QTest::qWait(20);
        const QRect shown = form.geometry();
        form.hide();
        // Where the unframed window reports itself.
        form.setGeometry(shown.translated(-1, -20));
        QTest::qWait(20);
        placement.Save();
        const App::WindowPlacement saved = App::IniSettings(iniPath, true).ReadWindowPlacement("Window", "Log", {});
        EXPECT_EQ(QRect(saved.left, saved.top, saved.width, saved.height), shown);
        EXPECT_FALSE(saved.visible);
        // Shown again where it now is, that place is what is saved.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.close();
        const App::WindowPlacement again = App::IniSettings(iniPath, true).ReadWindowPlacement("Window", "Log", {});
        EXPECT_EQ(QRect(again.left, again.top, again.width, again.height), shown.translated(-1, -20));
    }
}

TEST_F(WinParmsMediatorTest, SavesOnceAResizeHasSettled)
{
    QWidget form;
    form.setGeometry(30, 50, 320, 240);
    Gui::WinParmsMediator placement(&form, "Main", iniPath);
    form.show();
    form.resize(500, 400);
    QTest::qWait(Gui::WinParmsMediator::ResizeSettleMilliseconds + 200);
    const App::IniSettings ini(iniPath, true);
    const App::WindowPlacement saved = ini.ReadWindowPlacement("Window", "Main", {});
    EXPECT_EQ(saved.width, 500);
    EXPECT_EQ(saved.height, 400);
}

TEST_F(WinParmsMediatorTest, MaximisedWindowKeepsItsNormalBoundsAndState)
{
    QWidget form;
    form.setGeometry(30, 50, 320, 240);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.showMaximized();
    QTest::qWait(50);
    const Gui::WinParms parms = Gui::GetWinParms(&form);
    EXPECT_EQ(parms.state, 2);
    EXPECT_EQ(QRect(parms.left, parms.top, parms.width, parms.height), QRect(30, 50, 320, 240));
    EXPECT_TRUE(parms.visible);
}

TEST_F(WinParmsMediatorTest, FormGoneFirstIsHarmless)
{
    auto form = std::make_unique<QWidget>();
    Gui::WinParmsMediator placement(form.get(), "Gone", iniPath);
    form.reset();
    placement.Save();
    placement.Restore();
    const App::IniSettings ini(iniPath, true);
    EXPECT_FALSE(ini.ValueExists("Window", "Gone_Top"));
    const Gui::WinParms none = Gui::GetWinParms(nullptr);
    EXPECT_EQ(none.height, 0);
    EXPECT_TRUE(none.visible);
}

}  // namespace
