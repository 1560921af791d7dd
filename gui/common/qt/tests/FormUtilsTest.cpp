#include "gui/common/qt/FormUtils.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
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
    QWidget other;
    QWidget form;
};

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
    Gui::SetMainForm(nullptr);
    const QPoint before = form.pos();
    Gui::PlaceFormNearMainForm(&form, 0, 0);
    Gui::PlaceFormRightOfMainForm(&form, 0, 0);
    EXPECT_EQ(form.pos(), before);
}

TEST_F(FormUtilsTest, RightOfEndsAtTheDesktopEdge)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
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
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 128, 255));
    EXPECT_GT(Gui::GetPixelsPerInch(&form), 0);
    EXPECT_GT(Gui::GetPixelsPerInch(nullptr), 0);
}

TEST_F(FormUtilsTest, FillPanelAddsTheFrameToThePanelsLayout)
{
    QWidget panel;
    auto* first = new QWidget(&panel);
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
