/*
 * Drives the mediators of a status bar, a progress bar and a hint window over real widgets, then
 * reads the widgets back. Layout and timers work through the event loop, so the tests wait before
 * they read a geometry or the value after Complete. Text widths are measured with the widget's own
 * font where the expectation depends on them. One test deletes the widgets ahead of their
 * mediators, which must then do nothing.
 */
#include "gui/common/qt/HintWindowMediator.h"
#include "gui/common/qt/ProgressBarMediator.h"
#include "gui/common/qt/StatusBarMediator.h"

#include "gui/common/WindowGeometry.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

class BarMediatorsTest : public ::testing::Test {
protected:
    // Before the widgets below: members are made in order.
    QApplication& application = WidgetTest::Application();
};

TEST_F(BarMediatorsTest, PanelWidthInCharactersOfTheBarFont)
{
    QStatusBar bar;
    QFont font = bar.font();
    // A size in pixels, not points, keeps the expected 137 independent of the screen's resolution.
    font.setPixelSize(11);
    bar.setFont(font);
    Gui::StatusBarMediator status(&bar, 3);
    EXPECT_EQ(status.GetPanelCount(), 3);
    status.SetPanelWidthChars(1, 20);
    // The given width is held as the panel's maximum, not as a fixed width, so a panel can still
    // shrink in a narrow bar.
    EXPECT_EQ(status.GetPanel(1)->maximumWidth(), 137);
    status.SetPanelWidth(2, 60);
    EXPECT_EQ(status.GetPanel(2)->maximumWidth(), 60);
    // With room, each panel is as wide as it was given.
    bar.resize(600, 20);
    bar.show();
    // The panels get their widths from the layout, which is settled only once the bar is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(status.GetPanel(1)->width(), 137);
    EXPECT_EQ(status.GetPanel(2)->width(), 60);
}

// Panels wider together than their bar share it, each clipping its text: laid
// over each other, "Grid km:" and "Ellip km:" could not be read.
TEST_F(BarMediatorsTest, PanelsOfANarrowBarNeverOverlap)
{
    QStatusBar bar;
    Gui::StatusBarMediator status(&bar, 4);
    for (int i = 0; i < 4; ++i) {
        // Four panels of 150 ask for 600 pixels; the bar below has 300.
        status.SetPanelWidth(i, 150);
        status.SetPanelText(i, i % 2 == 0 ? "Grid km: 40.000" : "Ellip km: 40.016");
    }
    bar.resize(300, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (int i = 1; i < 4; ++i) {
        const QRect left = status.GetPanel(i - 1)->geometry();
        const QRect right = status.GetPanel(i)->geometry();
        // QRect::right() is left + width - 1, so for panels that just touch it is one less than
        // the next panel's left().
        EXPECT_LE(left.right(), right.left()) << i;
        EXPECT_LE(right.right(), bar.width()) << i;
    }
}

// The plot window's bars show whole panels only: beside the main window on a small
// screen "Grid km: 40.000" was cut to "Grid k", and at 870 pixels "Grid km: 4000." cut.
TEST_F(BarMediatorsTest, WholePanelsShowTheirWholeTextsAndTheOnesWithoutRoomWait)
{
    QStatusBar bar;
    Gui::StatusBarMediator status(&bar, 4);
    status.SetWholePanelsOnly(true);
    const char* texts[] = {"E: 491234.56", "", "Grid km: 4000.000", "Ellip km: 4000.016"};
    for (int i = 0; i < 4; ++i) {
        // Narrower than the texts on purpose: with whole panels only, a shown panel must be wide
        // enough for its text whatever width it was given.
        status.SetPanelWidth(i, 60);
        status.SetPanelText(i, texts[i]);
    }
    const QFontMetrics metrics(status.GetPanel(2)->font());
    // At 800 pixels everything but the empty panel fits, at 10 nothing does. The third width is
    // the texts of panels 0 and 2 plus 60 pixels: enough for their margins, too little for the
    // fourth text.
    const struct {
        int barWidth;
        std::vector<bool> shown;
    } cases[] = {{800, {true, false, true, true}}, {10, {false, false, false, false}},
                 {metrics.horizontalAdvance(texts[0]) + metrics.horizontalAdvance(texts[2]) + 60,
                  {true, false, true, false}}};
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (const auto& c : cases) {
        bar.resize(c.barWidth, 20);
        // Gives the event loop time to lay the panels out again after the resize.
        QTest::qWait(20);
        for (int i = 0; i < 4; ++i) {
            QLabel* panel = status.GetPanel(i);
            EXPECT_EQ(panel->isVisible(), c.shown[i]) << c.barWidth << " panel " << i;
            // A hidden panel keeps no meaningful geometry, so only shown ones are measured.
            if (!panel->isVisible())
                continue;
            EXPECT_GE(panel->contentsRect().width(), metrics.horizontalAdvance(panel->text())) << c.barWidth << " " << i;
            EXPECT_LE(panel->geometry().right(), bar.width()) << c.barWidth << " " << i;
        }
    }
    // A text that comes shows its panel once there is room.
    bar.resize(800, 20);
    // Panel 1 was hidden for its empty text alone; the text brings it back, in its place to the
    // right of panel 0.
    status.SetPanelText(1, "N: 5731000.00");
    QTest::qWait(20);
    EXPECT_TRUE(status.GetPanel(1)->isVisible());
    EXPECT_LE(status.GetPanel(0)->geometry().right(), status.GetPanel(1)->geometry().left());
}

TEST_F(BarMediatorsTest, PanelTextsAndColours)
{
    QStatusBar bar;
    Gui::StatusBarMediator status(&bar, 2);
    status.SetFirstPanelText("Ready");
    status.SetPanelText(1, "User: anna");
    EXPECT_EQ(status.GetPanel(0)->text(), "Ready");
    EXPECT_EQ(status.GetPanel(1)->text(), "User: anna");
    status.SetPanelColour(1, 0x000000FF);  // 0x00BBGGRR: red
    EXPECT_EQ(status.GetPanel(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    status.ClearFirstPanel();
    EXPECT_EQ(status.GetPanel(0)->text(), "");

    // Indexes at or past the count do nothing.
    status.SetPanelText(2, "x");
    status.SetPanelWidth(5, 10);
    status.SetPanelColour(-1, 0);
    // With two panels the valid indexes are 0 and 1; 2 gives null, not a new panel.
    EXPECT_EQ(status.GetPanel(2), nullptr);
    EXPECT_EQ(bar.findChildren<QLabel*>().size(), 2);

    // A new mediator over the same bar replaces the panels.
    Gui::StatusBarMediator again(&bar, 4);
    // The first mediator's labels are gone at once: 4 are found, not 2 + 4 = 6.
    EXPECT_EQ(bar.findChildren<QLabel*>().size(), 4);
}

TEST_F(BarMediatorsTest, CompleteShowsOneHundredThenZero)
{
    QProgressBar bar;
    Gui::ProgressBarMediator progress(&bar);
    EXPECT_EQ(bar.maximum(), 100);
    progress.SetValue(40);
    EXPECT_EQ(bar.value(), 40);
    progress.Complete();
    EXPECT_EQ(bar.value(), 100);
    // The bar must still be full after 1000 ms and empty after 1000 + 1700 = 2700 ms, which leaves
    // slack on both sides for a slow machine.
    QTest::qWait(1000);
    EXPECT_EQ(bar.value(), 100);
    QTest::qWait(1700);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(progress.GetValue(), 0);
}

TEST_F(BarMediatorsTest, NewValueAfterCompleteIsKept)
{
    QProgressBar bar;
    Gui::ProgressBarMediator progress(&bar);
    progress.Complete();
    // Comes while the reset from Complete is pending and must cancel it: after the same 2700 ms
    // the bar holds 30, not 0.
    progress.SetValue(30);
    QTest::qWait(2700);
    EXPECT_EQ(bar.value(), 30);
}

TEST_F(BarMediatorsTest, WidgetsGoneFirstAreHarmless)
{
    // Made on the heap so that they can be deleted while both mediators are still alive.
    auto* progressBar = new QProgressBar;
    auto* statusBar = new QStatusBar;
    Gui::ProgressBarMediator progress(progressBar);
    Gui::StatusBarMediator status(statusBar, 2);
    // Leaves a reset pending, so that its timer runs out after the bar is deleted.
    progress.Complete();
    delete progressBar;
    delete statusBar;
    progress.SetValue(20);
    status.SetPanelText(0, "x");
    status.SetPanelWidthChars(0, 5);
    status.SetVisible(false);
    // The panels were children of the status bar and went with it, so the mediator has none to
    // give.
    EXPECT_EQ(status.GetPanel(0), nullptr);
    QTest::qWait(2600);  // the reset after Complete finds no bar
}

TEST_F(BarMediatorsTest, HintWindowIsPlacedUpAndLeftOfThePoint)
{
    QWidget owner;
    Gui::HintWindowMediator hint(&owner);
    const QFontMetrics metrics(hint.GetWindow()->font());
    const std::vector<std::string> lines = {"Line 1001", "SP 2040 E 500123.4"};
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    hint.ShowLines(QPoint(400, 300), lines);
    // The expected place comes from GetHintRect with one width per line, the line height and the
    // whole screen's size, so this checks that the mediator passes the same values.
    const Gui::ScreenRect expected =
        Gui::GetHintRect(400, 300,
                         {metrics.horizontalAdvance("Line 1001"), metrics.horizontalAdvance("SP 2040 E 500123.4")},
                         metrics.height(), screen.width(), screen.height());
    QLabel* window = hint.GetWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->text(), "Line 1001\nSP 2040 E 500123.4");
    // ScreenRect's right and bottom lie just past the rectangle, so the differences are the width
    // and height QRect takes.
    EXPECT_EQ(window->geometry(), QRect(expected.left, expected.top, expected.right - expected.left,
                                        expected.bottom - expected.top));

    // So near the corner there is no room up and to the left: the window is held at (0, 0) and
    // ends at 25, 5 pixels left of the point.
    hint.ShowText(QPoint(30, 20), "SP 1");
    EXPECT_EQ(window->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window->geometry().right() + 1, 25);
    hint.Hide();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
