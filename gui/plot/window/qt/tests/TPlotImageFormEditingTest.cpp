// The editing tool buttons of the plot window under QTest: their panels, hints and
// sizes, and a sticky node drag with its undo on a copy of the 2D example.
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

using Gui::PlotToolButton;
using Strings = std::vector<std::string>;

class TPlotImageFormEditingTest : public QtTestSupport::ApplicationTest {
protected:
    std::unique_ptr<Gui::TPlotImageForm> Open(const char* example, const char* file)
    {
        const std::filesystem::path source = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / example;
        std::filesystem::copy(source, folder.Path(), std::filesystem::copy_options::recursive);
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(folder.File(file), project));
        model.SetProject(project);
        auto form = std::make_unique<Gui::TPlotImageForm>(nullptr, &observer, PlotOptions(), model, folder.File("k.ini"));
        form->Controller().ReloadAll();
        return form;
    }
    QPoint Pixel(Gui::TPlotImageForm& form, double e, double n)
    {
        const Gui::PlotCoord p = form.PlotFrame()->Frame().GetTransform().WorldToScreen(e, n);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
    Domain::ModuleData model{App::DefaultDatabasesFolder()};
    Gui::Testing::RecordingPlotImageFormObserver observer;
};

TEST_F(TPlotImageFormEditingTest, ToolButtonsStandInTheirPanelsWithTheirHints)
{
    model.project.general.survey_type = Domain::SurveyType::ThreeD;
    model.project.path = folder.File("plot.kvprj");
    Gui::TPlotImageForm form(nullptr, &observer, PlotOptions(), model, folder.File("k.ini"));
    form.Controller().ReloadAll();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const char* panels[] = {"EditButtonsPanel", "UndoButtonPanel", "SnapPanel", "ActionButtonsPanel",
                            "AttributesButtonPanel"};
    for (const Gui::PlotToolButtonInfo& info : Gui::PlotToolButtons) {
        QToolButton* button = form.ToolButton(info.button);
        EXPECT_EQ(button->parentWidget()->objectName().toStdString(), panels[static_cast<int>(info.panel)]);
        EXPECT_EQ(button->toolTip().toStdString(), info.hint);
        EXPECT_EQ(button->size(), QSize(30, 30));
        EXPECT_TRUE(button->isCheckable());
        EXPECT_FALSE(button->icon().isNull());
    }
    // Left to right in the edit panel: move, add, remove, align (line tools hidden on 3D).
    EXPECT_LT(form.ToolButton(PlotToolButton::NodeMove)->x(), form.ToolButton(PlotToolButton::NodeAdd)->x());
    EXPECT_LT(form.ToolButton(PlotToolButton::NodeDelete)->x(), form.ToolButton(PlotToolButton::AdjustToGrid)->x());
    EXPECT_FALSE(form.ToolButton(PlotToolButton::LineAdd)->isVisible());
    EXPECT_TRUE(form.ToolButton(PlotToolButton::SnapToGrid)->isVisible());
    EXPECT_FALSE(form.ToolButton(PlotToolButton::NodeMove)->isEnabled()) << "no polygon";

    QTest::mouseClick(form.ToolButton(PlotToolButton::SnapToGrid), Qt::LeftButton);
    QTest::mouseClick(form.ToolButton(PlotToolButton::SnapToObject), Qt::LeftButton);
    EXPECT_FALSE(form.ToolButton(PlotToolButton::SnapToGrid)->isChecked());
    EXPECT_TRUE(form.ToolButton(PlotToolButton::SnapToObject)->isChecked());
    EXPECT_FALSE(form.Controller().GetPlotData().SnapToGrid);
    EXPECT_TRUE(form.Controller().GetPlotData().SnapToObject);
}

TEST_F(TPlotImageFormEditingTest, ShiftClickedMoveNodeDragsTwiceThenUndoes)
{
    auto form = Open("lines2d", "lines2d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto& lines = model.lines[Domain::LineType::SailLines];
    ASSERT_FALSE(lines.empty());
    QToolButton* move = form->ToolButton(PlotToolButton::NodeMove);
    ASSERT_TRUE(move->isVisible());
    ASSERT_TRUE(move->isEnabled());
    QTest::mouseClick(move, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(move->isChecked());

    const Domain::PreplotLineSegment before = lines[0].segments[0];
    QWidget* image = form->PlotFrame()->ImageWidget();
    const QPoint from = Pixel(*form, before.E1, before.N1);
    const QPoint to = from + QPoint(20, 15);
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, from + QPoint(10, 8));
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);

    const Domain::PreplotLineSegment after = lines[0].segments[0];
    EXPECT_NE(after.E1, before.E1);
    EXPECT_NE(after.N1, before.N1);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    EXPECT_TRUE(move->isChecked()) << "sticky";
    EXPECT_EQ(form->Controller().GetPlotData().Editor.GetMode(), Domain::PlotEditMode::MoveNode);

    QToolButton* undo = form->ToolButton(PlotToolButton::UndoEdit);
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(lines[0].segments[0].E1, before.E1);
    EXPECT_EQ(lines[0].segments[0].N1, before.N1);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(observer.calls, (Strings{"PreplotEdited", "PreplotEdited"}));

    // A plain click releases the tool and ends the mode.
    QTest::mouseClick(move, Qt::LeftButton);
    EXPECT_FALSE(move->isChecked());
    EXPECT_EQ(form->Controller().GetPlotData().Editor.GetMode(), Domain::PlotEditMode::None);
}

TEST_F(TPlotImageFormEditingTest, SnappedToTheGridAMovedNodeLandsOnAHalfIncrementBinPosition)
{
    auto form = Open("survey3d", "survey3d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_FALSE(model.surveyPolygon.nodes.empty());
    QTest::mouseClick(form->ToolButton(PlotToolButton::SnapToGrid), Qt::LeftButton);
    QTest::mouseClick(form->ToolButton(PlotToolButton::NodeMove), Qt::LeftButton);

    const poly_node_struct node = model.surveyPolygon.nodes[0];
    QWidget* image = form->PlotFrame()->ImageWidget();
    const QPoint from = Pixel(*form, node.E, node.N);
    const QPoint to = from + QPoint(37, -23);
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);

    const poly_node_struct moved = model.surveyPolygon.nodes[0];
    ASSERT_NE(moved.E, node.E);
    double I = 0.0;
    double J = 0.0;
    ASSERT_TRUE(model.ProjectedToBinGrid(moved.E, moved.N, I, J));
    const double halfI = model.project.bin_grid.i_inc / 2.0;
    const double halfJ = model.project.bin_grid.j_inc / 2.0;
    const double offI = (I - model.iOffset) / halfI;
    const double offJ = (J - model.jOffset) / halfJ;
    EXPECT_NEAR(offI, std::round(offI), 1e-6);
    EXPECT_NEAR(offJ, std::round(offJ), 1e-6);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
}

TEST_F(TPlotImageFormEditingTest, SegmentDirectionDialogOpensOverTheWindowAndClosesOnce)
{
    auto form = Open("corridor", "corridor.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::vector<int> nodes = model.project.geometry.segment_direction_nodes;
    ASSERT_EQ(nodes, (std::vector<int>{0, 1, 2}));
    form->Controller().SetDefiningSegmentDirectionNodes(true);
    Gui::TSegmentDirectionDialog* dialog = form->SegmentDirectionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), form.get());
    EXPECT_EQ(dialog->FirstNode()->text(), "1");
    EXPECT_EQ(dialog->LastNode()->text(), "3");
    EXPECT_LT(std::abs(dialog->geometry().center().x() - form->geometry().center().x()), 4);
    // Cancel keeps the project's nodes and tells the main window so.
    dialog->FirstNode()->setText("2");
    dialog->CancelButton()->click();
    EXPECT_EQ(model.project.geometry.segment_direction_nodes, nodes);
    EXPECT_EQ(observer.calls, Strings{"SegmentDirectionNodesChanged false"});
    EXPECT_FALSE(form->Controller().IsSegmentDirectionDialogOpen());
    // Ended by the main window: the dialog goes, told once.
    observer.calls.clear();
    form->Controller().SetDefiningSegmentDirectionNodes(true);
    ASSERT_NE(form->SegmentDirectionDialog(), nullptr);
    form->Controller().SetDefiningSegmentDirectionNodes(false);
    EXPECT_EQ(form->SegmentDirectionDialog(), nullptr);
    EXPECT_EQ(observer.calls, Strings{"SegmentDirectionNodesChanged false"});
}

TEST_F(TPlotImageFormEditingTest, TrimDialogConfirmedTrimsOnceAndReleasesTheButton)
{
    auto form = Open("lines2d", "lines2d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Controller().ToolButtonClick(PlotToolButton::TrimToContour, true);
    Gui::TTrimToContourDialog* dialog = form->TrimToContourDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->OkButton()->click();
    dialog->OkButton()->click();
    EXPECT_EQ(observer.calls, Strings{"LinesTrimmed"});
    EXPECT_FALSE(form->Controller().IsToolButtonDown(PlotToolButton::TrimToContour));
    EXPECT_FALSE(form->Controller().IsTrimDialogOpen());
    // Released with the dialog open: closed, nothing told.
    observer.calls.clear();
    form->Controller().ToolButtonClick(PlotToolButton::TrimToContour, true);
    ASSERT_NE(form->TrimToContourDialog(), nullptr);
    form->Controller().ToolButtonClick(PlotToolButton::TrimToContour, false);
    EXPECT_EQ(form->TrimToContourDialog(), nullptr);
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(TPlotImageFormEditingTest, LineAttributesButtonOpensAndClosesTheWindow)
{
    auto form = Open("lines2d", "lines2d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QToolButton* button = form->ToolButton(PlotToolButton::LineAttributes);
    ASSERT_TRUE(button->isVisible());
    button->click();
    ASSERT_NE(form->LineInfoWindow(), nullptr);
    EXPECT_TRUE(form->LineInfoWindow()->isVisible());
    button->click();
    EXPECT_EQ(form->LineInfoWindow(), nullptr);
    EXPECT_FALSE(form->Controller().IsLineInfoOpen());
    // Closing the window raises the button.
    button->click();
    ASSERT_NE(form->LineInfoWindow(), nullptr);
    form->LineInfoWindow()->close();
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(form->Controller().IsToolButtonDown(PlotToolButton::LineAttributes));
}

}  // namespace
