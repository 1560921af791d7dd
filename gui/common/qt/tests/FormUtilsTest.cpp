/*
 * Checks where forms are placed against each other, against the registered main form and against
 * the screen, along with the small helpers for images, resolution and panels. Expected positions
 * are worked out from the geometry of the widgets and of the primary screen at run time, so the
 * tests do not depend on one screen size. Tests on windows kept on the screen show real windows
 * and wait for them, since a window manager may move or frame them later.
 */
#include "gui/common/qt/FormUtils.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QTest>
#include <QLayout>
#include <QScreen>

namespace {

class FormUtilsTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        other.setGeometry(100, 50, 400, 300);
        form.resize(200, 100);
    }
    // Members are constructed after the base class but before SetUp, so the application must
    // already exist once the base class is built.
    QWidget other;
    QWidget form;
};

// Offsets of 0, 0 stand for the default step of 20 right and 60 down; a single zero is taken as
// given. With the other form at (100, 50), the first call gives (120, 110) and the second, with 0,
// 5, gives (100, 55).
TEST_F(FormUtilsTest, RelativeToMovesAgainstTheOtherForm)
{
    Gui::PlaceFormRelativeTo(&form, &other, 0, 0);
    EXPECT_EQ(form.pos(), QPoint(other.x() + 20, other.y() + 60));
    Gui::PlaceFormRelativeTo(&form, &other, 0, 5);
    EXPECT_EQ(form.pos(), QPoint(other.x(), other.y() + 5));
}

TEST_F(FormUtilsTest, MainFormHelpersUseTheRegisteredForm)
{
    Gui::SetMainForm(&other);
    Gui::PlaceFormNearMainForm(&form, 0, 0);
    EXPECT_EQ(form.pos(), QPoint(other.x() + 20, other.y() + 60));
    // The registered pointer must not outlive the fixture's widget. With no main form registered,
    // both helpers leave the form where it is.
    Gui::SetMainForm(nullptr);
    const QPoint before = form.pos();
    Gui::PlaceFormNearMainForm(&form, 0, 0);
    Gui::PlaceFormRightOfMainForm(&form, 0, 0);
    EXPECT_EQ(form.pos(), before);
}

TEST_F(FormUtilsTest, RightOfEndsAtTheDesktopEdge)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // QRect::right() is the last pixel inside, so the 1 makes the frame end exactly at the edge:
    // on a desktop 800 wide from 0, right() is 799 and a frame of 400 starts at 400. No room is
    // left to the right, and the form has to be pulled back.
    other.move(desktop.right() + 1 - other.frameGeometry().width(), 50);
    Gui::PlaceFormRightOf(&form, &other, 0, 0);
    EXPECT_EQ(form.frameGeometry().right(), desktop.right());
}

TEST_F(FormUtilsTest, CentreOverAndClearImage)
{
    Gui::CentreFormOver(&form, &other, 0, 0);
    EXPECT_EQ(form.frameGeometry().center(), other.frameGeometry().center());
    QImage image(4, 3, QImage::Format_RGB32);
    Gui::ClearImage(image, 0x00FF8000);  // blue 255, green 128, red 0
    // Pixel (3, 2) is the last one of a 4 by 3 image, so the fill must have reached the end.
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 128, 255));
    EXPECT_GT(Gui::GetPixelsPerInch(&form), 0);
    // Without a widget there is still a resolution to calculate with.
    EXPECT_GT(Gui::GetPixelsPerInch(nullptr), 0);
}

TEST_F(FormUtilsTest, FillPanelAddsTheFrameToThePanelsLayout)
{
    QWidget panel;
    auto* first = new QWidget(&panel);
    // The first call gives the panel a layout without margins; the second finds that layout and
    // appends to it, so the frames keep the order of the calls.
    Gui::FillPanel(&panel, first);
    ASSERT_NE(panel.layout(), nullptr);
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins());
    auto* second = new QWidget(&panel);
    Gui::FillPanel(&panel, second);
    EXPECT_EQ(panel.layout()->indexOf(first), 0);
    EXPECT_EQ(panel.layout()->indexOf(second), 1);
    Gui::FillPanel(nullptr, second);
}

}  // namespace

namespace {

// Tests the whole frame with its title bar, not just the client area, against the area left free
// by panels and docks.
bool OnTheScreen(const QWidget& window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.contains(window.frameGeometry());
}

}  // namespace

// Wherever a window was put (a saved position from a larger screen, an owner near
// the edge), it shows wholly on the screen's available area, made smaller when larger.
TEST(KeepWindowsOnScreenTest, EveryWindowShowsOnTheScreenWhereverItWasPut)
{
    QtTestSupport::Application();
    Gui::KeepWindowsOnScreen();
    Gui::KeepWindowsOnScreen();  // once is enough; twice does no harm
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The windows start beyond the bottom right corner, beyond the top left corner, across the
    // right edge (300 wide with about 100 left), and larger than the area in both directions.
    const struct {
        QPoint at;
        QSize size;
    } cases[] = {{area.bottomRight() + QPoint(200, 100), {300, 200}},
                 {area.topLeft() - QPoint(150, 80), {300, 200}},
                 {{area.right() - 100, area.top() + 10}, {300, 200}},
                 {area.topLeft(), area.size() + QSize(400, 300)}};
    for (const auto& c : cases) {
        QWidget window;
        window.resize(c.size);
        window.move(c.at);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Under a window manager, once it has framed the window (the frame is known only then).
        EXPECT_TRUE(QTest::qWaitFor([&window] { return OnTheScreen(window); }, 2000)) << c.at.x() << "," << c.at.y();
    }
    // A dialog is checked as well as a plain window: 200 wide and starting 20 from the right edge,
    // it would hang over by about 180.
    QDialog dialog;
    dialog.resize(200, 100);
    dialog.move(area.right() - 20, area.bottom() - 20);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return OnTheScreen(dialog); }, 2000));
}

TEST_F(FormUtilsTest, BesideTheOwnerWhereTheScreenHasRoom)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    other.setGeometry(area.left(), area.top(), area.width() / 2, area.height() / 2);
    // An empty rectangle means there is nothing to keep clear of. The owner takes a quarter of the
    // area, so the right half is free.
    Gui::PlaceFormBeside(&form, &other, QRect());
    EXPECT_GE(form.frameGeometry().left(), other.frameGeometry().right());
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    // No room beside a window that fills the screen: inside it, clear of the survey
    // in its top right corner.
    other.setGeometry(area);
    // On an area of 800 by 600 from (0, 0) the survey spans 399 to 798 across and 0 to 299 down,
    // which leaves the left half and the bottom for the form.
    const QRect survey(area.center().x(), area.top(), area.width() / 2, area.height() / 2);
    Gui::PlaceFormBeside(&form, &other, survey);
    EXPECT_FALSE(form.frameGeometry().intersects(survey));
    EXPECT_TRUE(area.contains(form.frameGeometry()));
}
