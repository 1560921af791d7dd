// The editing tool buttons of the plot window under QTest: their panels, hints and
// sizes, and a sticky node drag with its undo on a copy of the 2D example.
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/PlotImageMouseHandler.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

using Gui::PlotToolButton;
using Strings = std::vector<std::string>;

// Holds what the form works on and reports to. Tests read edits back from the model and notices
// from the observer, so both must outlive the form; the forms are locals of the test bodies and go
// first.
class TPlotImageFormEditingTest : public QtTestSupport::ApplicationTest {
protected:
    // Works on a copy of the example in the temporary folder, so nothing a test saves reaches the
    // source tree. The model gets its project before the form is built, and ReloadAll then fills
    // the window from it.
    std::unique_ptr<Gui::TPlotImageForm> Open(const char* example, const char* file)
    {
        const std::filesystem::path source = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / example;
        std::filesystem::copy(source, folder.Path(), std::filesystem::copy_options::recursive);
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        // An EXPECT rather than an ASSERT, because a fatal assertion can't be used in a function
        // that returns a value. A failed read is reported, but the test still runs on.
        EXPECT_TRUE(manager.ReadProject(folder.File(file), project));
        model.SetProject(project);
        auto form = std::make_unique<Gui::TPlotImageForm>(nullptr, &observer, PlotOptions(), model, folder.File("k.ini"));
        form->Controller().ReloadAll();
        return form;
    }
    // The value beside the label in the line information window, or "<none>".
    static std::string LineInfoValue(Gui::TLineInfoForm& window, const std::string& label)
    {
        const QTableWidget* grid = window.Info();
        // The first row with the label wins. A row that has the label but no value item gives an
        // empty string, which keeps it apart from a label that isn't there at all.
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0) != nullptr && grid->item(row, 0)->text().toStdString() == label)
                return grid->item(row, 1) != nullptr ? grid->item(row, 1)->text().toStdString() : std::string();
        return "<none>";
    }
    static std::string LineInfoLabel(Gui::TLineInfoForm& window, int row)
    {
        const QTableWidgetItem* item = window.Info()->item(row, 0);
        return item != nullptr ? item->text().toStdString() : "<none>";
    }
    // Turns world coordinates into a pixel of the plot image for the mouse events. The fractions
    // are cut off, so the pixel can lie up to one pixel from the exact position; a node has to be
    // picked with some tolerance.
    QPoint Pixel(Gui::TPlotImageForm& form, double e, double n)
    {
        const Gui::PlotCoord p = form.PlotFrame()->Frame().GetTransform().WorldToScreen(e, n);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    // Declared after the prompter it refers to, so it is destroyed before it. Keep this order.
    Gui::ScopedPrompter scope{prompter};
    Domain::ModuleData model{App::DefaultDatabasesFolder()};
    Gui::Testing::RecordingPlotImageFormObserver observer;
};

TEST_F(TPlotImageFormEditingTest, ToolButtonsStandInTheirPanelsWithTheirHints)
{
    // Built without Open, on a project that has no polygon. That is why the move button is
    // expected to be disabled further down.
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
        // The panel's enum value is the index into the names above, so the array must keep the
        // order of the enum; a panel added there needs its name here too.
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
    // The two snap modes exclude each other: pressing the second must raise the first, in the
    // buttons as well as in the flags the plot data holds.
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
    // A reference into the model, so reading it again after the drag and after the undo shows the
    // current state. The segment kept in "before" is a copy and doesn't follow.
    auto& lines = model.lines[Domain::LineType::SailLines];
    ASSERT_FALSE(lines.empty());
    QToolButton* move = form->ToolButton(PlotToolButton::NodeMove);
    ASSERT_TRUE(move->isVisible());
    ASSERT_TRUE(move->isEnabled());
    // Shift makes the tool sticky: it stays down after the drag. The plain click on the button at
    // the end of the test is what releases it.
    QTest::mouseClick(move, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(move->isChecked());

    const Domain::PreplotLineSegment before = lines[0].segments[0];
    QWidget* image = form->PlotFrame()->ImageWidget();
    const QPoint from = Pixel(*form, before.E1, before.N1);
    // Both offsets differ from zero, so easting and northing must both change. The move through a
    // halfway point makes it a real drag with more than one step.
    const QPoint to = from + QPoint(20, 15);
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, from + QPoint(10, 8));
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);

    const Domain::PreplotLineSegment after = lines[0].segments[0];
    EXPECT_NE(after.E1, before.E1);
    EXPECT_NE(after.N1, before.N1);
    // One notice for the whole drag, although the mouse moved twice: the edit is reported once and
    // not for each step.
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    EXPECT_TRUE(move->isChecked()) << "sticky";
    EXPECT_EQ(form->Controller().GetPlotData().Editor.GetMode(), Domain::PlotEditMode::MoveNode);

    QToolButton* undo = form->ToolButton(PlotToolButton::UndoEdit);
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    // Compared exactly, with no tolerance: undo has to put the stored coordinates back, not work
    // them out again from pixels, which would lose the fraction.
    EXPECT_EQ(lines[0].segments[0].E1, before.E1);
    EXPECT_EQ(lines[0].segments[0].N1, before.N1);
    // The drag was the one edit made, so a single undo empties the list. Had each mouse move been
    // stored as its own edit, the button would still be enabled here.
    EXPECT_FALSE(undo->isEnabled());
    // The undo changes the lines as well, so the owner is told a second time with the same notice.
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
    // Snapping is switched on before the move tool is pressed and the drag starts, so the whole
    // drag runs with it.
    QTest::mouseClick(form->ToolButton(PlotToolButton::SnapToGrid), Qt::LeftButton);
    QTest::mouseClick(form->ToolButton(PlotToolButton::NodeMove), Qt::LeftButton);

    const poly_node_struct node = model.surveyPolygon.nodes[0];
    QWidget* image = form->PlotFrame()->ImageWidget();
    const QPoint from = Pixel(*form, node.E, node.N);
    // The offsets are not chosen to match the grid, so the landing place on a half increment has
    // to come from the snapping.
    const QPoint to = from + QPoint(37, -23);
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);

    const poly_node_struct moved = model.surveyPolygon.nodes[0];
    // Stops the test if the drag missed the node. A node left where it was could pass the grid
    // check below without any snapping.
    ASSERT_NE(moved.E, node.E);
    double I = 0.0;
    double J = 0.0;
    ASSERT_TRUE(model.ProjectedToBinGrid(moved.E, moved.N, I, J));
    const double halfI = model.project.bin_grid.i_inc / 2.0;
    const double halfJ = model.project.bin_grid.j_inc / 2.0;
    // Counts half increments from the grid's offset; a snapped position gives a whole number. With
    // an increment of 1 and an offset of 0, I = 10.5 gives 21 and passes, while I = 10.3 gives
    // 20.6, which is 0.4 from the nearest whole number, and fails.
    const double offI = (I - model.iOffset) / halfI;
    const double offJ = (J - model.jOffset) / halfJ;
    EXPECT_NEAR(offI, std::round(offI), 1e-6);
    EXPECT_NEAR(offJ, std::round(offJ), 1e-6);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
}

TEST_F(TPlotImageFormEditingTest, SegmentDirectionDialogOpensOnTheScreenAndClosesOnce)
{
    auto form = Open("corridor", "corridor.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // A copy, since the test later compares the project with it to show that Cancel changed
    // nothing.
    const std::vector<int> nodes = model.project.geometry.segment_direction_nodes;
    ASSERT_EQ(nodes, (std::vector<int>{0, 1, 2}));
    form->Controller().SetDefiningSegmentDirectionNodes(true);
    Gui::TSegmentDirectionDialog* dialog = form->SegmentDirectionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), form.get());
    // The dialog counts nodes from 1 and the project from 0, so the run 0, 1, 2 reads as first
    // node 1 and last node 3.
    EXPECT_EQ(dialog->FirstNode()->text(), "1");
    EXPECT_EQ(dialog->LastNode()->text(), "3");
    // Its place (beside the plot, clear of the survey) is checked below; here it is
    // wholly on the screen.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->frameGeometry()));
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
    // The owner ends the mode here, without any button of the dialog. The dialog must go at once,
    // and the notice must not come twice, once from the closing and once from the mode.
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
    // The second press stands for a double click. The dialog object must still exist after the
    // first press has closed it, and the second must not trim again, hence the single notice
    // below.
    dialog->OkButton()->click();
    EXPECT_EQ(observer.calls, Strings{"LinesTrimmed"});
    EXPECT_FALSE(form->Controller().IsToolButtonDown(PlotToolButton::TrimToContour));
    EXPECT_FALSE(form->Controller().IsTrimDialogOpen());
    // Released with the dialog open: closed, nothing told.
    observer.calls.clear();
    form->Controller().ToolButtonClick(PlotToolButton::TrimToContour, true);
    ASSERT_NE(form->TrimToContourDialog(), nullptr);
    // Raising the button acts as a cancel: the dialog is dropped and the lines stay untrimmed, so
    // no notice is expected.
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
    // The second click must remove the window and not just hide it, since the accessor has to
    // return null.
    EXPECT_EQ(form->LineInfoWindow(), nullptr);
    EXPECT_FALSE(form->Controller().IsLineInfoOpen());
    // Closing the window raises the button.
    button->click();
    ASSERT_NE(form->LineInfoWindow(), nullptr);
    // The window is closed from its own side this time. Button and controller must follow, or the
    // next click would try to close a window that is already gone.
    form->LineInfoWindow()->close();
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(form->Controller().IsToolButtonDown(PlotToolButton::LineAttributes));
}

TEST_F(TPlotImageFormEditingTest, LineInfoWindowTakesTheRowsOfARefreshedProject)
{
    auto form = Open("lines2d", "lines2d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ToolButton(PlotToolButton::LineAttributes)->click();
    // The pointer is kept to compare with the window after the refresh: the open window must be
    // relabelled in place, not replaced by a new one.
    Gui::TLineInfoForm* window = form->LineInfoWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(model.IsMetricGrid());
    EXPECT_EQ(window->Info()->rowCount(), 20);
    EXPECT_EQ(LineInfoLabel(*window, 1), "Name:");
    EXPECT_EQ(LineInfoLabel(*window, 5), "Total Grid Length (Km):");
    // The project changes to a 3D segmented survey on a grid in US survey feet.
    Domain::KorvatelProject changed = model.project;
    changed.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    changed.geodetic.selected_crs_code = 2227;  // NAD83 / California zone 3 (ftUS)
    std::vector<std::string> log;
    std::string error;
    // Loads the definition of the newly chosen system into the copied project. Setting the code
    // alone is not relied on; the check after SetProject confirms that the model now sees a grid
    // that isn't metric.
    ASSERT_TRUE(Domain::ImportProjectCRSs(changed.GetGeodeticFilePath(), App::DefaultDatabasesFolder(),
                                          changed.geodetic, Domain::SurveyArea{}, log, error))
        << error;
    model.SetProject(changed);
    ASSERT_FALSE(model.IsMetricGrid());
    // Comes after SetProject, because the refresh takes survey type and units from the model to
    // rebuild the rows.
    form->Controller().RefreshFromProject(false);
    ASSERT_EQ(form->LineInfoWindow(), window);
    EXPECT_EQ(window->Info()->rowCount(), 21);
    EXPECT_EQ(LineInfoLabel(*window, 1), "Swath:");
    EXPECT_EQ(LineInfoLabel(*window, 2), "Name:");
    EXPECT_EQ(LineInfoLabel(*window, 9), "SEGMENT");
    // The four length rows, one lower than in the 2D table (5, 6, 12 and 13) because of the added
    // Swath row. Their unit must have changed from Km to Kunit.
    for (int row : {6, 7, 13, 14})
        EXPECT_NE(LineInfoLabel(*window, row).find("(Kunit):"), std::string::npos) << row;
    EXPECT_EQ(LineInfoLabel(*window, 20), "Endpoint (I, J):");
}

TEST_F(TPlotImageFormEditingTest, LineInfoWindowFedFromTheCursorShowsJFirstAndKeepsItBeyondEverySegment)
{
    auto form = Open("survey3d", "survey3d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(model.project.UsesBinGrid());
    model.project.bin_grid.iaxis_inline = true;
    // Two lines running north, 200 apart.
    std::vector<Domain::PreplotLine>& lines = model.lines[Domain::LineType::SailLines];
    // The example's own sail lines are dropped so that the distances from the cursor to the lines
    // are known exactly.
    lines.clear();
    for (int k = 0; k < 2; ++k) {
        Domain::PreplotLine line;
        line.name = "L" + std::to_string(k + 1);
        Domain::PreplotLineSegment segment;
        // Equal eastings at both ends make the line run due north: L1 stands at easting 1000 and
        // L2 at 1200.
        segment.E1 = segment.E2 = 1000.0 + 200.0 * k;
        segment.N2 = 2000.0;
        segment.I1 = 10.5 + k;
        segment.J1 = 20.25;
        segment.I2 = 10.5 + k;
        segment.J2 = 60.0;
        line.segments.push_back(segment);
        lines.push_back(line);
    }
    form->ToolButton(PlotToolButton::LineAttributes)->click();
    Gui::TLineInfoForm* window = form->LineInfoWindow();
    ASSERT_NE(window, nullptr);
    Gui::PlotImageFormController& controller = form->Controller();
    // At easting 1050 the cursor is 50 from L1 and 150 from L2, so L1 is shown. Its start has I
    // 10.5 and J 20.25, written with J first and two decimals as "20.25, 10.50".
    controller.OnMouseMoveDone(0, 0, 1050.0, 1000.0, false);
    EXPECT_EQ(LineInfoValue(*window, "Name:"), "L1");
    EXPECT_EQ(LineInfoValue(*window, "Startpoint (I, J):"), "20.25, 10.50");
    EXPECT_EQ(LineInfoValue(*window, "Endpoint (I, J):"), "60.00, 10.50");
    // North of both lines no perpendicular meets a segment: the values stay.
    ASSERT_FALSE(controller.GetPlotData().Editor.FindNearestLineSegment(1100.0, 5000.0).IsFound());
    // Northing 5000 lies far beyond the lines' end at 2000, so the search finds nothing and the
    // window must go on showing L1.
    controller.OnMouseMoveDone(0, 0, 1100.0, 5000.0, false);
    EXPECT_EQ(LineInfoValue(*window, "Name:"), "L1");
    EXPECT_EQ(LineInfoValue(*window, "Startpoint (I, J):"), "20.25, 10.50");
    // Now 180 from L1 and 20 from L2, so the values change. This shows that the window was keeping
    // its values before and had not stopped listening.
    controller.OnMouseMoveDone(0, 0, 1180.0, 1000.0, false);
    EXPECT_EQ(LineInfoValue(*window, "Name:"), "L2");
    EXPECT_EQ(LineInfoValue(*window, "Startpoint (I, J):"), "20.25, 11.50");
}

TEST_F(TPlotImageFormEditingTest, FirstPlotClickShowsItsNodeWithoutFeedingBack)
{
    auto form = Open("corridor", "corridor.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The test clicks the nodes at indices 1 and 3, so at least four must exist.
    ASSERT_GE(model.surveyPolygon.GetNodeCount(), 4);
    form->Controller().SetDefiningSegmentDirectionNodes(true);
    Gui::TSegmentDirectionDialog* dialog = form->SegmentDirectionDialog();
    ASSERT_NE(dialog, nullptr);
    // Empties the run taken from the project, so that the next click on the plot is the first of a
    // new run.
    dialog->ClearButton()->click();
    EXPECT_EQ(dialog->RunLabel()->text(), "Run: empty");
    // The first click holds one node; shown in both boxes, it must not become the
    // empty run from the node to itself.
    const poly_node_struct& second = model.surveyPolygon.nodes[1];
    // The click is placed by its world coordinates, exactly on the node; the screen position is
    // passed as 0, 0.
    form->Controller().OnClick(Gui::MouseButtonLeft, 0, 0, second.E, second.N);
    // A reference to the controller's live data, so the run read through it after the second click
    // is the updated one.
    const Gui::PlotData& data = form->Controller().GetPlotData();
    EXPECT_EQ(data.SegmentDirections.GetRun(), std::vector<int>{1});
    EXPECT_EQ(dialog->FirstNode()->text(), "2");
    EXPECT_EQ(dialog->LastNode()->text(), "2");
    EXPECT_EQ(dialog->RunLabel()->text(), "Run: node 2");
    const poly_node_struct& fourth = model.surveyPolygon.nodes[3];
    form->Controller().OnClick(Gui::MouseButtonLeft, 0, 0, fourth.E, fourth.N);
    // Just the two ends are pinned. The nodes between them depend on the way the run takes along
    // the polygon, so the whole run is kept to compare with what OK stores.
    const std::vector<int> run = data.SegmentDirections.GetRun();
    ASSERT_EQ(run.front(), 1);
    ASSERT_EQ(run.back(), 3);
    EXPECT_EQ(dialog->LastNode()->text(), "4");
    dialog->OkButton()->click();
    EXPECT_EQ(model.project.geometry.segment_direction_nodes, run);
    EXPECT_EQ(observer.calls, Strings{"SegmentDirectionNodesChanged true"});
}

}  // namespace

namespace {

// How many of the widget's pixels differ from black.
int LitPixels(QWidget* widget)
{
    // The grab paints the widget into an image, so the count reflects what its paint code draws at
    // this moment. The mask below drops the alpha byte; without it opaque black would count as
    // lit.
    const QImage image = widget->grab().toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += (image.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    return lit;
}

}  // namespace

// A pan and a zoom band dragged on the plot leave it drawn (it went black until the
// next zoom) and Qt never refuses a second painter on the plot image.
TEST_F(TPlotImageFormEditingTest, DraggedPlotStaysDrawnWithOnePainterOnItsImage)
{
    auto form = Open("survey3d", "survey3d.kvprj");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The mouse events go to the image widget, while the pixels are counted on the base.
    QWidget* image = form->PlotFrame()->ImageWidget();
    QWidget* base = form->PlotFrame()->ImageBase();
    ASSERT_GT(LitPixels(base), 1000) << "drawn before the drags";
    // Capturing starts before the first drag and lasts to the end of the test, so a painter
    // warning from either tool is caught by the last check.
    QtTestSupport::CapturedQtMessages messages;
    for (Gui::PlotFrameButton tool : {Gui::PlotFrameButton::Pan, Gui::PlotFrameButton::ZoomWindow}) {
        form->PlotFrame()->Button(tool)->click();
        // Around the survey polygon's first corner, which stays in view either way.
        const poly_node_struct& corner = model.surveyPolygon.nodes.at(0);
        // Starts 30 left of and 20 above the corner and ends 60 by 40 further on, so the corner
        // lies in the middle of the zoom band.
        const QPoint from = Pixel(*form, corner.E, corner.N) - QPoint(30, 20);
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        QTest::mouseMove(image, from + QPoint(30, 20));
        QTest::mouseMove(image, from + QPoint(60, 40));
        QTest::mouseRelease(image, Qt::LeftButton, {}, from + QPoint(60, 40));
        // Lets pending paint events run before the pixels are counted.
        QApplication::processEvents();
        EXPECT_GT(LitPixels(base), 100) << (tool == Gui::PlotFrameButton::Pan ? "pan" : "zoom");
    }
    EXPECT_EQ(messages.Containing("QPainter"), Strings{});
}

namespace {

// The screen points of the survey polygon's nodes and, on 2D surveys, of the
// exclusion polygons' nodes and the sail lines' segment ends.
std::vector<QPoint> WhatTheDialogsAskAbout(Gui::TPlotImageForm& form, const Domain::ModuleData& model)
{
    // World positions are gathered first and converted together below. The survey type isn't
    // tested here; a list that is empty simply adds no points.
    std::vector<coord_struct> points;
    for (const poly_node_struct& node : model.surveyPolygon.nodes)
        points.push_back(coord_struct::Make(node.E, node.N));
    for (const Domain::PreplotPolygon& polygon : model.exclusionPolygons)
        for (const poly_node_struct& node : polygon.nodes)
            points.push_back(coord_struct::Make(node.E, node.N));
    for (const Domain::PreplotLine& line : model.lines[Domain::LineType::SailLines])
        for (const Domain::PreplotLineSegment& segment : line.segments) {
            points.push_back(coord_struct::Make(segment.E1, segment.N1));
            points.push_back(coord_struct::Make(segment.E2, segment.N2));
        }
    std::vector<QPoint> onScreen;
    for (const coord_struct& point : points) {
        const Gui::PlotCoord p = form.PlotFrame()->Frame().GetTransform().WorldToScreen(point.E, point.N);
        // Mapped to global coordinates because the dialog's frame geometry is global too; points
        // relative to the widget could not be compared with it.
        onScreen.push_back(form.PlotFrame()->ImageWidget()->mapToGlobal(QPoint(static_cast<int>(p.x), static_cast<int>(p.y))));
    }
    return onScreen;
}

}  // namespace

// The segment direction and trim dialogs open beside the plot or in its corner clear
// of the survey, never over the nodes and lines they ask the user to click; centred
// over the window they hid them. Both stay on the screen.
class TPlotImageFormDialogPlacementTest : public TPlotImageFormEditingTest,
                                          public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(TPlotImageFormDialogPlacementTest, ToolDialogOpensClearOfWhatItAsksAbout)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto form = Open(GetParam().first, GetParam().second);
    // The window is given the whole available screen before it is shown, which leaves no free room
    // beside it and forces the dialog into the plot.
    form->setGeometry(screen);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QDialog* dialog = nullptr;
    // The example decides which dialog is tested: a segmented 3D survey opens the segment
    // direction dialog, and other surveys the trim dialog.
    if (model.project.Is3DSegmented()) {
        form->Controller().SetDefiningSegmentDirectionNodes(true);
        dialog = form->SegmentDirectionDialog();
    } else {
        form->Controller().StartTrimToContour();
        dialog = form->TrimToContourDialog();
    }
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    const QRect placed = dialog->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height() << " window " << form->frameGeometry().width() << "x"
                                         << form->frameGeometry().height();
    // On this small screen the plot fills it: the dialog stands in the plot's corner
    // that covers least of the survey, never over more of what it asks about than
    // centred over the window, where it stood before.
    const std::vector<QPoint> asked = WhatTheDialogsAskAbout(*form, model);
    ASSERT_FALSE(asked.empty());
    // The same frame moved to the window's centre, so the two places are compared with equal size.
    QRect centred = placed;
    centred.moveCenter(form->frameGeometry().center());
    const auto covered = [&asked](const QRect& rect) {
        return std::count_if(asked.begin(), asked.end(), [&rect](const QPoint& p) { return rect.contains(p); });
    };
    // Guards the comparison: if a centred dialog hid none of the points, the strict less-than
    // check below could not hold and the example would prove nothing.
    EXPECT_GT(covered(centred), 0) << "centred, it hid what it asks about";
    EXPECT_LT(covered(placed), covered(centred));
    if (model.project.Is3DSegmented())
        EXPECT_EQ(covered(placed), 0) << "the corridor's nodes all in view";
    // Closes the dialog while form, model and observer are still alive.
    dialog->reject();
}

// Each pair is an example folder and its project file. An example added here needs survey points
// around the window's centre, since the test demands that a centred dialog would cover at least
// one.
INSTANTIATE_TEST_SUITE_P(SegmentAndTrim, TPlotImageFormDialogPlacementTest,
                         ::testing::Values(std::pair{"corridor", "corridor.kvprj"},
                                           std::pair{"lines2d", "lines2d.kvprj"}));
