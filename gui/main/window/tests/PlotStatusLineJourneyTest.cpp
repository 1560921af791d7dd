// The plot window's status line through the real main window: the 2D example's
// lines, the pointer near the end of one line and beside the middle of another.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include <string>
#include <vector>

namespace {

class PlotStatusLineJourneyTest : public Journey::MainWindowJourney {
protected:
    std::vector<std::string> PlotPositionTexts()
    {
        std::vector<std::string> texts;
        if (auto* bar = Named<QStatusBar>("StatusBar", Window().PlotWindow()))
            for (const QLabel* panel : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                texts.push_back(panel->text().toStdString());
        return texts;
    }
};

// 4 m from line 2004's last waypoint, within the length of line 2003 600 m west:
// the status line named "Line: 2003 SP: 1084".
TEST_F(PlotStatusLineJourneyTest, ThePointerNearALinesEndNamesThatLine)
{
    Start("lines2d");
    ASSERT_TRUE(WaitForRun());
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    plot->resize(960, 700);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    QWidget* image = plot->PlotFrame()->ImageWidget();
    const struct {
        double E, N;
        const char* line;
    } cases[] = {
        {491845.9, 5731996.5, "Line: 2004"},
        {491250.0, 5731000.0, "Line: 2003"},
        {491480.0, 5731000.0, "Line: 2003"},  // 230 m from 2003, 270 m from 2004
    };
    for (const auto& c : cases) {
        // A move without a button, as the pointer makes over the plot.
        const QPointF at = Journey::PlotPixel(*plot, c.E, c.N);
        QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QTest::qWait(20);
        const std::vector<std::string> texts = PlotPositionTexts();
        ASSERT_GE(texts.size(), 6u);
        EXPECT_EQ(texts[4], c.line) << c.E << ", " << c.N << ": " << texts[0] << " " << texts[1];
    }
}

}  // namespace
