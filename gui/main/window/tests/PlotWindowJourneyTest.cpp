// Journeys through the plot window of the real main window: drags on the plot and the
// layers tree's groups across a run.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/plot/window/qt/QtPlotCheckTree.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QImage>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class PlotWindowJourneyTest : public Journey::MainWindowJourney {
protected:
    // The plot window of a run 3D example, shown.
    Gui::TPlotImageForm& RunAndShowThePlot()
    {
        Start("survey3d");
        Gui::TPlotImageForm* plot = Window().PlotWindow();
        EXPECT_NE(plot, nullptr);
        // As wide as a plot window on a large screen: the test program's small screen
        // places it narrow, beside the main window, where the survey shows small.
        plot->resize(960, 700);
        EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded);
        plot->show();
        plot->raise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        return *plot;
    }

    // Pixels of the widget's grab that are not black.
    static int LitPixels(QWidget* widget)
    {
        const QImage image = widget->grab().toImage();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += (image.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    }

    // The first group of the layers tree (a row with rows under it) that shows expanded.
    static QTreeWidgetItem* ExpandedGroup(QTreeWidget& tree)
    {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = tree.topLevelItem(i); item->childCount() > 0 && item->isExpanded())
                return item;
        return nullptr;
    }

    static QTreeWidgetItem* GroupTitled(QTreeWidget& tree, const QString& text)
    {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (tree.topLevelItem(i)->text(0) == text)
                return tree.topLevelItem(i);
        return nullptr;
    }
};

// Pan and zoom band dragged with the mouse on the plot after a run: the plot stays
// drawn (it went black after the drag) and no second painter is begun on its image
// ("QPainter::begin: A paint device can only be painted by one painter at a time").
TEST_F(PlotWindowJourneyTest, ADragLeavesThePlotDrawnWithOnePainter)
{
    Gui::TPlotImageForm& plot = RunAndShowThePlot();
    QWidget* image = plot.PlotFrame()->ImageWidget();
    QWidget* base = plot.PlotFrame()->ImageBase();
    plot.grab().save("/tmp/fdbg/plot-before.png");
    ASSERT_GT(LitPixels(base), 1000) << "drawn before the drags";
    QtTestSupport::CapturedQtMessages messages;
    for (const Gui::PlotFrameButton tool : {Gui::PlotFrameButton::Pan, Gui::PlotFrameButton::ZoomWindow}) {
        QTest::mouseClick(plot.PlotFrame()->Button(tool), Qt::LeftButton);
        EXPECT_TRUE(plot.PlotFrame()->Button(tool)->isChecked());
        const QPoint from = image->rect().center() - QPoint(40, 30);
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(image, from + QPoint(20 * step, 15 * step));
        QTest::mouseRelease(image, Qt::LeftButton, {}, from + QPoint(80, 60));
        Wait(50);
        plot.grab().save(QString("/tmp/fdbg/plot-%1.png").arg(int(tool)));
        EXPECT_GT(LitPixels(base), 100) << (tool == Gui::PlotFrameButton::Pan ? "after the pan" : "after the zoom");
    }
    EXPECT_EQ(messages.Containing("QPainter"), std::vector<std::string>{});
}

// A group of the layers tree collapsed with the keyboard stays collapsed after the
// next run rebuilds the layers (it came back expanded), and an expanded one stays
// expanded.
TEST_F(PlotWindowJourneyTest, ACollapsedGroupStaysCollapsedAfterARun)
{
    Gui::TPlotImageForm& plot = RunAndShowThePlot();
    QTreeWidget& tree = *plot.Layers();
    QTreeWidgetItem* group = ExpandedGroup(tree);
    ASSERT_NE(group, nullptr);
    const QString collapsed = group->text(0);
    tree.setFocus();
    tree.setCurrentItem(group);
    QTest::keyClick(&tree, Qt::Key_Left);
    ASSERT_FALSE(group->isExpanded());
    QTreeWidgetItem* other = ExpandedGroup(tree);
    const QString expanded = other != nullptr ? other->text(0) : QString();

    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded);
    QTreeWidget& rebuilt = *Window().PlotWindow()->Layers();
    QTreeWidgetItem* again = GroupTitled(rebuilt, collapsed);
    ASSERT_NE(again, nullptr) << collapsed.toStdString();
    EXPECT_FALSE(again->isExpanded()) << collapsed.toStdString();
    if (!expanded.isEmpty()) {
        ASSERT_NE(GroupTitled(rebuilt, expanded), nullptr);
        EXPECT_TRUE(GroupTitled(rebuilt, expanded)->isExpanded()) << expanded.toStdString();
    }
}

// Narrowed to stand beside the main window, the window gives up the plot's
// width, not the layers': shared between the two, it left the plot a strip.
TEST_F(PlotWindowJourneyTest, ANarrowedPlotWindowKeepsTheLayersWidthAndThePlotTheRest)
{
    Start();
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    plot->show();
    plot->resize(980, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    Wait(50);
    auto* layers = plot->findChild<QWidget*>("OptionsPanel");
    auto* image = plot->findChild<QWidget*>("PlotPanel");
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(image, nullptr);
    const int layersWidth = layers->width();
    plot->resize(480, 700);
    Wait(50);
    EXPECT_EQ(layers->width(), layersWidth);
    EXPECT_GE(image->width(), 480 - layersWidth - 10);
}

// Without a project the plot showed rulers of a made-up view (boxes of 1000…100,
// "0 m" and "20 m" over each other); they come with the project File > Open opens.
TEST_F(PlotWindowJourneyTest, NoRulersWhileNoProjectIsOpenAndTheOpenedProjectsRulers)
{
    const std::string path = std::filesystem::weakly_canonical(CopyExample("survey3d")).string();
    StartOn("");
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->isVisible());
    ASSERT_NE(plot->PlotFrame(), nullptr);
    const auto shownRulers = [plot] {
        int shown = 0;
        for (Gui::PlotScalePanel panel : {Gui::PlotScalePanel::Left, Gui::PlotScalePanel::Right,
                                          Gui::PlotScalePanel::Top, Gui::PlotScalePanel::Bottom})
            shown += plot->PlotFrame()->ScalePanelWidget(panel)->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(shownRulers(), 0);
    prompter.openAnswers = {{path}};
    ASSERT_TRUE(ChooseMenu({"File", "Open"}));
    ASSERT_EQ(Project().path, path);
    // With room the plot shows its four scales; narrow (beside the main window on a
    // small screen) the left one stands for both sides, leaving the plot the room.
    plot->resize(960, 700);
    QTest::qWait(50);
    EXPECT_EQ(shownRulers(), 4);
    plot->resize(380, 520);
    QTest::qWait(50);
    EXPECT_EQ(shownRulers(), 3);
    EXPECT_TRUE(plot->PlotFrame()->ScalePanelWidget(Gui::PlotScalePanel::Left)->isVisible());
    EXPECT_FALSE(plot->PlotFrame()->ScalePanelWidget(Gui::PlotScalePanel::Right)->isVisible());
}

}  // namespace
