// Journeys through smaller parts of the main window's forms: the text report as it
// opens, the plot's Move Node tool after an edit that starts a run.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "gui/common/dialogs/qt/LogTextEdit.h"
#include "gui/common/dialogs/qt/LogView.h"

#include "app/AppTypes.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>

#include <cmath>

#include <string>

namespace {

class WindowDetailsJourneyTest : public Journey::MainWindowJourney {};

// The text report opened scrolled below its title block: it opens on its first line.
TEST_F(WindowDetailsJourneyTest, TheTextReportOpensOnItsFirstLine)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    Click(Window().OpenTextReportButton);
    auto* report = dynamic_cast<Gui::TLogView*>(WindowTitled(QString::fromStdString(Project().GetOutputBaseName() + ".txt")));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    QTest::qWait(100);
    Gui::TLogTextEdit* text = report->findChild<Gui::TLogTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_EQ(text->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
    EXPECT_EQ(text->textCursor().position(), 0);
}

// With "Auto refresh" a node moved on the plot starts a run, whose end refreshes the
// plot: Move Node still showed pressed while the left button already dragged a zoom
// window. It comes up with the edit, and the next drag zooms.
TEST_F(WindowDetailsJourneyTest, MoveNodeComesUpAfterItsEditAndTheNextDragZooms)
{
    Start();
    if (!Window().Autorun->isChecked())
        Click(Window().Autorun);
    WaitForRun();
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    plot->resize(960, 700);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    QTest::qWait(50);
    QToolButton* moveNode = plot->ToolButton(Gui::PlotToolButton::NodeMove);
    QTest::mouseClick(moveNode, Qt::LeftButton);
    ASSERT_TRUE(moveNode->isChecked());
    const poly_node_struct node = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
    Journey::DragOnPlot(*plot, Journey::PlotPixel(*plot, node.E, node.N),
                        Journey::PlotPixel(*plot, node.E - 100.0, node.N));
    ASSERT_TRUE(WaitForRun());
    QTest::qWait(50);
    ASSERT_NE(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, node.E);
    EXPECT_FALSE(moveNode->isChecked());
    EXPECT_FALSE(plot->Controller().IsToolButtonDown(Gui::PlotToolButton::NodeMove));

    const poly_node_struct moved = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
    const extent_struct before = plot->Controller().GetPlotFrame().GetView();
    const QPoint corner = Journey::PlotPixel(*plot, moved.E, moved.N);
    Journey::DragOnPlot(*plot, corner, corner + QPoint(80, 80));
    QTest::qWait(50);
    EXPECT_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, moved.E);
    EXPECT_FALSE(extent_struct::Equals(plot->Controller().GetPlotFrame().GetView(), before));
}

}  // namespace
