// The editing tools of the plot window: the tool buttons, the edit mouse handlers
// the factory hands out, the click dispatch, the dialogs through the view, undo,
// alignment and snapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/EditMouseHandlers.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/KorvatelPlotImageMouseHandlerFactory.h"
#include "gui/plot/window/PlotImageFormController.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

namespace SurveyType = Domain::SurveyType;
using Domain::PlotEditMode;
using Gui::PlotToolButton;
using Strings = std::vector<std::string>;

// Pi divided by 180. The expected azimuths are computed in radians and divided by this to compare
// with the degrees the dialog gets.
constexpr double RadiansPerDegree = 0.017453292519943295;

// The azimuth counts from north towards east, so the easting difference goes first into atan2.
// From (100, 500) to (500, 500) that is atan2(400, 0), a quarter turn or 90 degrees.
Domain::PreplotLineSegment Segment(double e1, double n1, double e2, double n2)
{
    Domain::PreplotLineSegment segment;
    segment.E1 = e1;
    segment.N1 = n1;
    segment.E2 = e2;
    segment.N2 = n2;
    segment.grid_az = std::atan2(e2 - e1, n2 - n1);
    return segment;
}

// The controller runs on the fake view but with the real plot frame, so a test mouse press takes
// the frame's path from pixels through the handler factory to the edit.
class PlotEditingToolsTest : public ::testing::Test {
protected:
    // The old controller goes before anything else, since the new one takes over the same view,
    // observer, options and model. The project is filled before the refresh that reads it. The
    // extent of 0 to 1000 both ways keeps the coordinates used below within the view.
    void Make(int surveyType)
    {
        controller.reset();
        model.project.general.survey_type = surveyType;
        model.project.path = folder.File("plot.kvprj");
        controller = std::make_unique<Gui::PlotImageFormController>(view, &observer, options, model);
        controller->SetReadFailureReporter(nullptr);
        controller->RefreshFromProject(false);
        controller->FormShow();
        view.frame->SetExtent(App::MakeExtent(0, 1000, 0, 1000));
    }
    // A 3D survey with a four-node square polygon.
    void MakeSquare()
    {
        // The nodes run from the south-west corner over south-east and north-east to north-west,
        // so index 0 is at (200, 200) and the edge from index 0 to 1 is the south one.
        Make(SurveyType::ThreeD);
        model.surveyPolygon.nodes.clear();
        for (const auto& [e, n] : {std::pair{200.0, 200.0}, {800.0, 200.0}, {800.0, 800.0}, {200.0, 800.0}})
            model.surveyPolygon.nodes.push_back(poly_node_struct::Make(e, n));
        // The nodes were put straight into the model, so the controller has to be told to set its
        // buttons by them.
        controller->UpdateControls();
    }
    // A 2D survey with one line of two segments (100,500)-(500,500)-(900,500) and one
    // line of one segment running north.
    void MakeLines()
    {
        Make(SurveyType::TwoD);
        auto& lines = model.lines[Domain::LineType::SailLines];
        lines.clear();
        Domain::PreplotLine first;
        first.num = 1001;
        first.name = "1001";
        // The second segment falls to northing 450, so the two segments have different azimuths:
        // 90 degrees for the first and about 97.1 for the second. The Extend test depends on that
        // difference.
        first.segments = {Segment(100, 500, 500, 500), Segment(500, 500, 900, 450)};
        Domain::PreplotLine second;
        second.num = 1002;
        second.name = "1002";
        second.segments = {Segment(300, 100, 300, 300)};
        lines = {first, second};
        controller->UpdateControls();
    }
    // The result may lie between pixels. The helpers below cast it to int, as a mouse position is
    // a whole pixel.
    Gui::PlotCoord Screen(double e, double n) { return view.frame->GetTransform().WorldToScreen(e, n); }
    void Press(int button, double e, double n)
    {
        const Gui::PlotCoord p = Screen(e, n);
        view.frame->ImageMouseDown(button, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void MoveTo(double e, double n)
    {
        const Gui::PlotCoord p = Screen(e, n);
        view.frame->ImageMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void Release(int button, double e, double n)
    {
        const Gui::PlotCoord p = Screen(e, n);
        view.frame->ImageMouseUp(button, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Two moves, one half way, give the handler an intermediate position to erase and draw again
    // before the release.
    void Drag(double e1, double n1, double e2, double n2)
    {
        Press(Gui::MouseButtonLeft, e1, n1);
        MoveTo((e1 + e2) / 2, (n1 + n2) / 2);
        MoveTo(e2, n2);
        Release(Gui::MouseButtonLeft, e2, n2);
    }
    // Press and release fall on the same pixel with no move between them, which the node tools
    // treat differently from a drag.
    void Click(int button, double e, double n)
    {
        Press(button, e, n);
        Release(button, e, n);
    }
    // Shift is passed with the mouse down, before the click. The click then asks for the opposite
    // of the button's present state, so a second call for a tool still down releases it.
    void Tool(PlotToolButton button, bool shift = false)
    {
        controller->ToolButtonMouseDown(button, shift);
        controller->ToolButtonClick(button, !controller->IsToolButtonDown(button));
    }
    // The world point of the screen pixel nearest (e, n), where a release lands.
    coord_struct Landed(double e, double n)
    {
        // The cast to int is the same as in Press and Release, so the world point equals the one
        // the edit gets and the tests can compare without a pixel's tolerance.
        const Gui::PlotCoord p = Screen(e, n);
        return view.frame->GetTransform().ScreenToWorld(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // This is the host's log entry for a line to that point, with the pixel truncated as the mouse
    // helpers do it.
    std::string LineToText(double e, double n)
    {
        const Gui::PlotCoord p = Screen(e, n);
        return "LineTo(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    }
    std::string MoveToText(double e, double n)
    {
        const Gui::PlotCoord p = Screen(e, n);
        return "MoveTo(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    }
    // A button is in sight only when its panel is shown as well, so both are asked. The panel
    // comes from the table indexed by the enum's value.
    bool Shown(PlotToolButton button) const
    {
        const Gui::PlotToolPanel panel = Gui::PlotToolButtons[static_cast<int>(button)].panel;
        return controller->IsToolPanelVisible(panel) && controller->IsToolButtonVisible(button);
    }
    // The calls of the edit handler's surfaces since the log was cleared: one surface
    // per step of the drag, each logged when it goes, all before the release's redraw
    // clears the image.
    Strings HandlerCalls() const
    {
        const Strings& log = view.host.log;
        // The search runs backwards to the last "ClearImage". base() of a reverse iterator points
        // one entry further on, so std::prev leads back to the match and the range stops just
        // before it. Without a redraw the whole log is taken.
        const auto redraw = std::find(log.rbegin(), log.rend(), "ClearImage");
        const auto end = redraw == log.rend() ? log.end() : std::prev(redraw.base());
        Strings calls;
        bool inSurface = false;
        for (auto entry = log.begin(); entry != end; ++entry) {
            // The two marker entries switch the flag and are not collected. Entries logged while
            // no surface is alive belong to other drawing and are left out.
            if (*entry == "SurfaceCreated" || *entry == "SurfaceDeleted")
                inSurface = *entry == "SurfaceCreated";
            else if (inSurface)
                calls.push_back(*entry);
        }
        return calls;
    }
    // The list is built anew at each call, so the count reflects the log as it stands now.
    int Count(const std::string& entry) const
    {
        const Strings calls = HandlerCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
    }

    // The controller comes last because it uses the view, the observer, the options and the model.
    // Being destroyed first, it finds them still there. The prompter likewise outlives the scope
    // made from it.
    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
    Domain::ModuleData model{"no-databases"};
    Gui::Testing::RecordingPlotImageFormObserver observer;
    PlotOptions options;
    Gui::Testing::FakePlotImageFormView view;
    std::unique_ptr<Gui::PlotImageFormController> controller;
};

TEST_F(PlotEditingToolsTest, FactoryMeasuresOnTheRightAndEditsOnTheLeftInDragModes)
{
    MakeSquare();
    Gui::PlotData& data = controller->GetPlotData();
    // The test uses a factory of its own over the controller's plot data, so it can ask for
    // handlers without pressing a button.
    Gui::KorvatelPlotImageMouseHandlerFactory factory(data);
    // With Pan down a left press would pan. The drag modes must win over it, and the other modes
    // must leave it working.
    Gui::PlotImageButtonStates pan;
    pan.pan = true;
    for (PlotEditMode mode : {PlotEditMode::None, PlotEditMode::MoveNode, PlotEditMode::AddNode,
                              PlotEditMode::DeleteNode, PlotEditMode::AddLine, PlotEditMode::ExtendLine}) {
        data.Editor.SetMode(mode);
        EXPECT_NE(dynamic_cast<Gui::MeasureMouseHandler*>(factory.CreateHandler(Gui::MouseButtonRight, {}).get()),
                  nullptr);
        // Delete Node and Extend act on a click, so in those modes the left button still gets the
        // pan handler.
        const bool drag = mode == PlotEditMode::MoveNode || mode == PlotEditMode::AddNode || mode == PlotEditMode::AddLine;
        auto left = factory.CreateHandler(Gui::MouseButtonLeft, pan);
        EXPECT_EQ(dynamic_cast<Gui::NodeEditMouseHandler*>(left.get()) != nullptr, drag);
        EXPECT_EQ(dynamic_cast<Gui::PanMouseHandler*>(left.get()) != nullptr, !drag);
        EXPECT_EQ(factory.CreateHandler(Gui::MouseButtonMiddle, {}), nullptr);
    }
    data.Editor.SetMode(PlotEditMode::MoveNode);
    factory.SetEditingLocked(true);
    // Under the lock the mode stays Move Node, but the left button falls back to zooming, here
    // with no navigation button down.
    EXPECT_NE(dynamic_cast<Gui::ZoomMouseHandler*>(factory.CreateHandler(Gui::MouseButtonLeft, {}).get()), nullptr);
    model.project.general.survey_type = SurveyType::TwoD;
    factory.SetEditingLocked(false);
    // The factory looks at the survey type when it makes the handler: the same mode gives a line
    // handler in a 2D survey.
    EXPECT_NE(dynamic_cast<Gui::LineEditMouseHandler*>(factory.CreateHandler(Gui::MouseButtonLeft, {}).get()),
              nullptr);
}

// A right press starts exactly on a node in Move Node, the case where measuring and editing could
// be mixed up.
TEST_F(PlotEditingToolsTest, RightDragInAnEditModeMeasures)
{
    MakeSquare();
    Tool(PlotToolButton::NodeMove);
    Press(Gui::MouseButtonRight, 200, 200);
    MoveTo(400, 400);
    Release(Gui::MouseButtonRight, 400, 400);
    // An exact comparison suits here, since a node that was not edited keeps the very value it was
    // given.
    EXPECT_EQ(model.surveyPolygon.nodes[0].E, 200.0);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_FALSE(controller->GetStatusText().MeasureDistance.empty());
}

// Moving node 0 is the case that needs wrapping: its predecessor is the last node of the polygon.
TEST_F(PlotEditingToolsTest, MoveNodeBandsThroughTheWrapNeighboursAndRedrawsOnceAtTheRelease)
{
    MakeSquare();
    Tool(PlotToolButton::NodeMove);
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::MoveNode);
    // The log is emptied after the tool was started, so drawing done by that start counts neither
    // as band nor as redraw.
    view.host.log.clear();
    const int redraws = view.Redraws();
    // The press is a little off (200, 200), so the node has to be found as the nearest one.
    Press(Gui::MouseButtonLeft, 210, 190);
    MoveTo(300, 300);
    EXPECT_EQ(view.Redraws(), redraws) << "no redraw while dragging";
    Release(Gui::MouseButtonLeft, 300, 300);
    EXPECT_EQ(view.Redraws(), redraws + 1);

    // The band runs from node 3 and to node 1, the wrap-around neighbours of node 0.
    EXPECT_GE(Count(MoveToText(200, 800)), 3);
    // Three is the least: the band drawn at the press, erased at the move and drawn again at the
    // new place.
    EXPECT_GE(Count(LineToText(800, 200)), 3);
    EXPECT_GE(Count("SetPenMode(14)"), 2);
    // Equal counts show that a step which sets this pen mode also sets the polygon's colour.
    EXPECT_EQ(Count("SetPenColor(" + std::to_string(options.PolygonColour) + ")"), Count("SetPenMode(14)"));
    const coord_struct landed = Landed(300, 300);
    // The node ends at the world point of the release's pixel, which need not be exactly (300,
    // 300).
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[0].E, landed.E);
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[0].N, landed.N);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    // A plain click on the tool ends it after one drag.
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::None);
    // The edit left an undo record, so the button is enabled without a separate update by the
    // test.
    EXPECT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
}

// The main window refreshes the plot from the edit's notice (the run it starts ends in
// a refresh) before the release's redraw: Move Node stayed down while the left button
// already dragged a zoom window.
TEST_F(PlotEditingToolsTest, TheToolGoesUpAfterItsEditAlsoWhenTheEditsNoticeRefreshesThePlot)
{
    MakeSquare();
    // The hook puts a full refresh inside the release's own handling, between the edit and the end
    // of the tool.
    observer.onPreplotEdited = [this] { controller->RefreshFromProject(false); };
    Tool(PlotToolButton::NodeMove);
    ASSERT_TRUE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    Drag(210, 190, 300, 300);
    // One entry shows that the refresh inside the notice does not cause a second notice.
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::None);
    // The next left drag zooms and edits nothing.
    const poly_node_struct moved = model.surveyPolygon.nodes[0];
    // The view is remembered because a zoom drag changes it while an edit leaves it as it is.
    const extent_struct before = view.frame->GetView();
    Drag(100, 100, 600, 600);
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[0].E, moved.E);
    EXPECT_FALSE(extent_struct::Equals(view.frame->GetView(), before));
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
}

TEST_F(PlotEditingToolsTest, ShiftClickedToolStaysActiveAcrossDrags)
{
    MakeSquare();
    // Shift held at the mouse down keeps the tool after its edit. The same tool started without it
    // goes up after one drag.
    Tool(PlotToolButton::NodeMove, true);
    const int redraws = view.Redraws();
    Drag(200, 200, 250, 250);
    EXPECT_EQ(view.Redraws(), redraws + 1) << "the restarted tool draws within the release's redraw";
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::MoveNode);
    // The second drag starts at node 1 without a new click on the tool, so its notice proves that
    // the mode was still active.
    Drag(800, 200, 850, 150);
    EXPECT_EQ(observer.calls, (Strings{"PreplotEdited", "PreplotEdited"}));
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    // Released by a click, the mode ends.
    Tool(PlotToolButton::NodeMove);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::None);
}

// A click moves no node (it would take the node to the pixel's place); Add Node
// adds one where it clicks.
TEST_F(PlotEditingToolsTest, AReleaseWithoutAMoveMovesNoNodeAndAddsOneAtThePressPoint)
{
    MakeSquare();
    // A copy is needed, since the comparison below is made after the model may have been changed.
    const std::vector<poly_node_struct> square = model.surveyPolygon.nodes;
    Tool(PlotToolButton::NodeMove);
    const int redraws = view.Redraws();
    Click(Gui::MouseButtonLeft, 203, 197);
    // Also when the mouse went away and came back to the pixel it was pressed at.
    Press(Gui::MouseButtonLeft, 203, 197);
    // The middle position differs from the press, so a handler that noted just whether a move came
    // would take this for a drag. What counts is the pixel of the release.
    MoveTo(300, 300);
    MoveTo(203, 197);
    Release(Gui::MouseButtonLeft, 203, 197);
    EXPECT_EQ(model.surveyPolygon.nodes[0].E, square[0].E);
    EXPECT_EQ(model.surveyPolygon.nodes[0].N, square[0].N);
    EXPECT_EQ(observer.calls, Strings{});
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    // The band drawn at the press is taken off; the tool waits for a drag.
    EXPECT_EQ(view.Redraws(), redraws + 2);
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::MoveNode);

    // A 2D line's node: the same.
    MakeLines();
    // MakeLines has built a new controller, but the observer is the fixture's, so the log checked
    // below still covers both parts.
    const std::vector<Domain::PreplotLine> lines = model.lines[Domain::LineType::SailLines];
    Tool(PlotToolButton::NodeMove);
    Click(Gui::MouseButtonLeft, 503, 497);
    EXPECT_EQ(model.lines[Domain::LineType::SailLines][0].segments[0].E2, lines[0].segments[0].E2);
    // The node at (500, 500) is stored twice, as the end of segment 0 and the start of segment 1.
    // Both copies have to stay the same, or the line would come apart.
    EXPECT_EQ(model.lines[Domain::LineType::SailLines][0].segments[1].N1, lines[0].segments[0].N2);
    EXPECT_EQ(observer.calls, Strings{});

    MakeSquare();
    Tool(PlotToolButton::NodeAdd);
    Click(Gui::MouseButtonLeft, 500, 203);
    // This stops the test when no node was added, before index 1 is read as if it were the new
    // one.
    ASSERT_EQ(model.surveyPolygon.nodes.size(), 5u);
    const coord_struct landed = Landed(500, 203);
    // The point is nearest the south edge, which starts at node 0, so the new node goes in at
    // index 1.
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[1].E, landed.E);
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[1].N, landed.N);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
}

TEST_F(PlotEditingToolsTest, AddNodeInsertsAfterTheEdgeStartAndUndoRemovesIt)
{
    MakeSquare();
    Tool(PlotToolButton::NodeAdd);
    // The press picks the south edge and the release gives the place, so the new node stands at
    // northing 100 outside the square.
    Drag(500, 210, 500, 100);
    ASSERT_EQ(model.surveyPolygon.nodes.size(), 5u);
    EXPECT_DOUBLE_EQ(model.surveyPolygon.nodes[1].N, Landed(500, 100).N);
    ASSERT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    // The Undo button is passed as pressed, as a click on it would do. It holds no state, so it
    // has to be up again afterwards.
    controller->ToolButtonClick(PlotToolButton::UndoEdit, true);
    EXPECT_EQ(model.surveyPolygon.nodes.size(), 4u);
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::UndoEdit));
    // An undo changes the polygon as much as an edit does and is told with the same notice.
    EXPECT_EQ(observer.calls, (Strings{"PreplotEdited", "PreplotEdited"}));
}

TEST_F(PlotEditingToolsTest, MovingTheFirstLineNodeBandsOnlyFromThatSegmentsEnd)
{
    MakeLines();
    Tool(PlotToolButton::NodeMove);
    view.host.log.clear();
    // This picks the first node of the first line. It has one neighbour, the end of segment 0 at
    // (500, 500), so the band has a single leg.
    Press(Gui::MouseButtonLeft, 105, 505);
    MoveTo(100, 600);
    Release(Gui::MouseButtonLeft, 100, 600);
    EXPECT_EQ(Count(MoveToText(500, 500)), 3) << "press, erase, draw";
    // The mode is set once for the press and once for the move, although the move draws twice: to
    // erase and to draw again.
    EXPECT_EQ(Count("SetPenMode(14)"), 2);
    EXPECT_EQ(Count("SetPenColor(" + std::to_string(options.SailLinesColour) + ")"), 2);
    const auto& line = model.lines[Domain::LineType::SailLines][0];
    // The start of the first segment moves; there is no second segment sharing that node.
    EXPECT_DOUBLE_EQ(line.segments[0].N1, Landed(100, 600).N);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
}

TEST_F(PlotEditingToolsTest, LineHandlerDrawsNothingWithoutALine)
{
    MakeLines();
    // The lines are taken out of the model behind the controller's back, so the tool is started
    // with nothing to pick.
    model.lines[Domain::LineType::SailLines].clear();
    Tool(PlotToolButton::NodeMove);
    view.host.log.clear();
    Drag(100, 100, 200, 200);
    // No pen mode means that no band was drawn at the press, the moves or the release.
    EXPECT_EQ(Count("SetPenMode(14)"), 0);
    EXPECT_TRUE(observer.calls.empty()) << "nothing changed";
}

TEST_F(PlotEditingToolsTest, AddLineDrawsFromItsStartAndAddsTheLine)
{
    MakeLines();
    Tool(PlotToolButton::LineAdd);
    Drag(100, 800, 900, 800);
    ASSERT_EQ(model.lines[Domain::LineType::SailLines].size(), 3u);
    // The new line is appended, and its number is one above 1002, the highest in use.
    EXPECT_EQ(model.lines[Domain::LineType::SailLines][2].num, 1003);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::LineAdd));
}

TEST_F(PlotEditingToolsTest, SnapButtonsReleaseEachOtherAndSetThePlotData)
{
    MakeSquare();
    // The snap buttons are clicked without the mouse down that Tool sends, because they are
    // switches with no sticky mode.
    controller->ToolButtonClick(PlotToolButton::SnapToGrid, true);
    EXPECT_TRUE(controller->GetPlotData().SnapToGrid);
    controller->ToolButtonClick(PlotToolButton::SnapToObject, true);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::SnapToGrid));
    // The released button's setting goes with it. Were it left on, two kinds of snapping would be
    // active at once.
    EXPECT_FALSE(controller->GetPlotData().SnapToGrid);
    EXPECT_TRUE(controller->GetPlotData().SnapToObject);
    controller->ToolButtonClick(PlotToolButton::SnapToObject, false);
    // Releasing the button in use leaves both off, so the two are not a pair of which one has to
    // be down.
    EXPECT_FALSE(controller->GetPlotData().SnapToObject);
}

TEST_F(PlotEditingToolsTest, SnappingToObjectsMovesTheNodeOntoTheLineEnd)
{
    MakeLines();
    controller->ToolButtonClick(PlotToolButton::SnapToObject, true);
    Tool(PlotToolButton::NodeMove);
    // The press picks the second line's north end at (300, 300).
    Press(Gui::MouseButtonLeft, 300, 295);
    MoveTo(140, 490);  // nearest object: the first line's start
    Release(Gui::MouseButtonLeft, 140, 490);
    const auto& moved = model.lines[Domain::LineType::SailLines][1].segments[0];
    // The comparison is exact because the snapped node takes the object's own coordinates, not
    // those of the released pixel.
    EXPECT_EQ(moved.E2, 100.0);
    EXPECT_EQ(moved.N2, 500.0);
    // A prefix match is used, so the SP value that follows is left open.
    EXPECT_EQ(controller->GetPlotData().Editor.GetSnapObject().description.rfind("Line 1001 SP ", 0), 0u);
}

TEST_F(PlotEditingToolsTest, StartingAnEditToolReleasesTheOthers)
{
    MakeLines();
    // No drag happens between the tools, so a tool goes up because the next one starts and not
    // because its edit is done.
    Tool(PlotToolButton::NodeMove);
    Tool(PlotToolButton::LineAdd);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::LineAdd));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::AddLine);
    Tool(PlotToolButton::NodeAdd);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::LineAdd));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::AddNode);
}

// The dialog is offered the direction leading away from the line. At the last node that is the
// azimuth of its segment, at the first node the opposite one.
TEST_F(PlotEditingToolsTest, ExtendProposesTheOutwardAzimuthAtEitherEnd)
{
    MakeLines();
    Tool(PlotToolButton::LineExtend);
    Click(Gui::MouseButtonLeft, 110, 500);  // the first node: 90 - 180 wrapped
    Click(Gui::MouseButtonLeft, 890, 452);  // the last node: the last segment's azimuth
    ASSERT_EQ(view.extendAzimuths.size(), 2u);
    // The first segment points to 90 degrees, and 90 - 180 = -90 wraps to 270.
    EXPECT_NEAR(view.extendAzimuths[0], 270.0, 1e-9);
    // The last segment falls from 500 to 450 over 400 of easting, which gives about 97.1 degrees.
    EXPECT_NEAR(view.extendAzimuths[1], std::atan2(400.0, -50.0) / RadiansPerDegree, 1e-9);
    EXPECT_EQ(view.extendLineName, "1001");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(observer.calls.empty()) << "cancelled";
    // With no answer set the dialog counts as cancelled. The tool stays down, which is why the
    // second click above needed no new start.
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::ExtendLine);

    view.extendAnswer = Domain::ExtendLineParms{100.0, 0.0, true};
    Click(Gui::MouseButtonLeft, 110, 500);
    // The start moves 100 to the west, from easting 100 to 0, away from the rest of the line.
    EXPECT_NEAR(model.lines[Domain::LineType::SailLines][0].segments[0].E1, 0.0, 1e-9);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::LineExtend));
}

TEST_F(PlotEditingToolsTest, ExtendRefusesClicksAwayFromALineEnd)
{
    MakeLines();
    Tool(PlotToolButton::LineExtend);
    Click(Gui::MouseButtonLeft, 480, 505);  // the node between the two segments
    Click(Gui::MouseButtonLeft, 1000, 50);  // beyond the ends of every line
    // One message per click, in click order: the first for a node that has a segment on both
    // sides, the second for a click that belongs to no line end.
    EXPECT_EQ(prompter.MessageTexts(), (Strings{"Cannot extend from mid-line waypoint", "Click within line extents"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_TRUE(view.extendAzimuths.empty());
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::ExtendLine);
    // A refused click ends nothing, so the user can click again at once.
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::LineExtend));
}

TEST_F(PlotEditingToolsTest, DeleteNodeClickDeletesAndTellsOnlyAChange)
{
    MakeSquare();
    // The fifth node is index 4, shown as number 5, and lies on the west side between the last
    // corner and the first.
    model.surveyPolygon.nodes.push_back(poly_node_struct::Make(100, 500));
    // The hint of the node under the cursor goes with it: the next move shows its own.
    view.hint = "Node 5  100.000, 500.000";
    Tool(PlotToolButton::NodeDelete);
    Click(Gui::MouseButtonLeft, 110, 500);
    EXPECT_EQ(model.surveyPolygon.nodes.size(), 4u);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
    // The hint named a node that no longer exists, so it must not stay on the plot until the next
    // mouse move.
    EXPECT_FALSE(view.hint);
    // A delete that changed something ends the tool, so it is started again before the next click.
    Tool(PlotToolButton::NodeDelete);
    Click(Gui::MouseButtonLeft, 200, 200);  // three nodes are the least a polygon keeps
    Tool(PlotToolButton::NodeDelete);
    Click(Gui::MouseButtonLeft, 200, 200);
    // The second click takes the polygon from four nodes to three and the third is refused,
    // leaving three.
    EXPECT_EQ(model.surveyPolygon.nodes.size(), 3u);
    // Two notices for three clicks: the refused one is not told.
    EXPECT_EQ(observer.calls, (Strings{"PreplotEdited", "PreplotEdited"}));
}

TEST_F(PlotEditingToolsTest, RightClickMovesTheNodeByTheDialogsShift)
{
    MakeSquare();
    Tool(PlotToolButton::NodeMove);
    // A range of 100 at a bearing of 90 degrees is a shift to the east.
    view.moveAnswer = Domain::PointShift{Domain::PointShift::RangeBearing, 100.0, 90.0};
    Click(Gui::MouseButtonRight, 790, 210);
    // The dialog is given the number counted from one, so index 1 appears as 2.
    EXPECT_EQ(view.moveNodeNumbers, std::vector<int>{2});
    // The shift starts from the node at (800, 200), not from the click at (790, 210), which would
    // give 890.
    EXPECT_NEAR(model.surveyPolygon.nodes[1].E, 900.0, 1e-9);
    EXPECT_NEAR(model.surveyPolygon.nodes[1].N, 200.0, 1e-9);
    EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});

    MakeLines();
    Tool(PlotToolButton::NodeMove);
    // A bearing of 180 degrees points south, so the line's end falls from northing 300 to 200.
    view.moveAnswer = Domain::PointShift{Domain::PointShift::RangeBearing, 100.0, 180.0};
    Click(Gui::MouseButtonRight, 305, 305);
    // For a line's node the dialog gets -1 in place of a polygon node number.
    EXPECT_EQ(view.moveNodeNumbers.back(), -1);
    EXPECT_NEAR(model.lines[Domain::LineType::SailLines][1].segments[0].N2, 200.0, 1e-9);
}

TEST_F(PlotEditingToolsTest, RightClickOutsideMoveModeOpensNoDialog)
{
    MakeSquare();
    Click(Gui::MouseButtonRight, 200, 200);
    // The click is on a node, so the missing dialog is due to no tool being down.
    EXPECT_TRUE(view.moveNodeNumbers.empty());
}

TEST_F(PlotEditingToolsTest, UnderTheRunLockNoEditApplies)
{
    MakeSquare();
    Tool(PlotToolButton::NodeMove);
    // The lock comes after the tool was started, so an edit is already waiting for its drag when
    // the run begins.
    controller->LockEditing();
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::NodeMove));
    Drag(200, 200, 300, 300);
    // An answer is provided so that a dialog opened in spite of the lock would move the node and
    // fail the checks below.
    view.moveAnswer = Domain::PointShift{Domain::PointShift::Delta, 10.0, 10.0};
    Click(Gui::MouseButtonRight, 200, 200);
    EXPECT_EQ(model.surveyPolygon.nodes[0].E, 200.0);
    EXPECT_TRUE(view.moveNodeNumbers.empty());
    EXPECT_TRUE(observer.calls.empty());
    controller->UnlockEditing();
    // The button comes back with the lock's end; the test calls no UpdateControls for it.
    EXPECT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::NodeMove));
}

TEST_F(PlotEditingToolsTest, AlignToGridAsksAndReleasesTheButtonEitherWay)
{
    MakeSquare();
    controller->ToolButtonClick(PlotToolButton::AdjustToGrid, true);
    EXPECT_EQ(prompter.MessageTexts(), Strings{"All nodes will be adjusted to the nearest bin, are you sure?"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::AdjustToGrid));
    // No answer was queued, so the question did not get a Yes and nothing was changed or told.
    EXPECT_TRUE(observer.calls.empty());
    prompter.messageAnswers.push_back(Gui::ResultYes);
    controller->ToolButtonClick(PlotToolButton::AdjustToGrid, true);
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::AdjustToGrid));
    // After the Yes, the undo record is the sign that the alignment was carried out as an edit
    // that can be taken back.
    EXPECT_TRUE(controller->GetPlotData().Editor.CanUndo());
}

TEST_F(PlotEditingToolsTest, ButtonsShownBySurveyType)
{
    // The full list is needed besides the expected ones, so that a button shown where it should be
    // hidden fails too.
    const std::vector<PlotToolButton> all = {
        PlotToolButton::NodeMove,   PlotToolButton::NodeAdd,      PlotToolButton::NodeDelete,
        PlotToolButton::AdjustToGrid, PlotToolButton::LineAdd,    PlotToolButton::LineExtend,
        PlotToolButton::UndoEdit,   PlotToolButton::SnapToGrid,   PlotToolButton::SnapToObject,
        PlotToolButton::TrimToContour, PlotToolButton::LineAttributes};
    struct Case {
        int type;
        std::vector<PlotToolButton> shown;
    };
    using B = PlotToolButton;
    // Line tools go with 2D and the grid tools with 3D and OBN. Trimming is there for the types
    // other than those two, while snapping to objects and the line attributes are there
    // throughout.
    const Case cases[] = {
        {SurveyType::Spiral, {B::SnapToObject, B::TrimToContour, B::LineAttributes}},
        {SurveyType::Circle, {B::SnapToObject, B::TrimToContour, B::LineAttributes}},
        {SurveyType::Coil, {B::SnapToObject, B::TrimToContour, B::LineAttributes}},
        {SurveyType::TwoD,
         {B::NodeMove, B::NodeAdd, B::NodeDelete, B::LineAdd, B::LineExtend, B::UndoEdit, B::SnapToObject,
          B::TrimToContour, B::LineAttributes}},
        {SurveyType::ThreeD,
         {B::NodeMove, B::NodeAdd, B::NodeDelete, B::AdjustToGrid, B::UndoEdit, B::SnapToGrid, B::SnapToObject,
          B::LineAttributes}},
        {SurveyType::OBN,
         {B::NodeMove, B::NodeAdd, B::NodeDelete, B::AdjustToGrid, B::UndoEdit, B::SnapToGrid, B::SnapToObject,
          B::LineAttributes}},
    };
    for (const Case& c : cases) {
        // A new controller for each type keeps the buttons from carrying over state from the type
        // before.
        Make(c.type);
        for (PlotToolButton button : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), button) != c.shown.end();
            EXPECT_EQ(Shown(button), expected)
                << "type " << c.type << " button " << Gui::PlotToolButtons[static_cast<int>(button)].hint;
        }
    }
}

TEST_F(PlotEditingToolsTest, EditToolsNeedAPolygonOrLinesAndUndoARecord)
{
    Make(SurveyType::ThreeD);
    // The polygon is emptied in the model, and UpdateControls then has to disable the tools.
    model.surveyPolygon.nodes.clear();
    controller->UpdateControls();
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::NodeMove));
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    MakeSquare();
    EXPECT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::NodeMove));
    // A polygon alone is not enough for Undo, which needs an edit made before.
    EXPECT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    Make(SurveyType::TwoD);
    EXPECT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::LineExtend));
}

// The square's south edge runs from (200, 200) west to east.
TEST_F(PlotEditingToolsTest, LineDirectionFromTheNearestEdgeAndTheSideClicked)
{
    MakeSquare();
    // The two clicks lie one unit south and one unit north of the edge at northing 200. They find
    // the same edge but give opposite directions, 270 and 90.
    const struct {
        double n;
        double direction;
    } cases[] = {{199.0, 270.0}, {201.0, 90.0}};
    for (const auto& c : cases) {
        observer.calls.clear();
        controller->SetDefiningLineDirection(true);
        ASSERT_TRUE(controller->GetInteractivePlotter()->IsLayerVisible(Gui::PlotLayerName::DefiningLineDirection));
        // OnClick is called directly with world coordinates, so no pixel rounding can move the
        // click to the other side of the edge.
        controller->OnClick(Gui::MouseButtonLeft, 0, 0, 500.0, c.n);
        EXPECT_DOUBLE_EQ(model.project.geometry.line_direction, c.direction) << c.n;
        EXPECT_EQ(observer.calls, Strings{"LineDirectionChanged"});
        // One click that finds an edge completes the definition: the mode ends, its layer goes off
        // and the interactive plotter is hidden.
        EXPECT_FALSE(controller->IsDefiningLineDirection());
        EXPECT_FALSE(controller->GetInteractivePlotter()->IsLayerVisible(Gui::PlotLayerName::DefiningLineDirection));
        EXPECT_FALSE(controller->GetInteractivePlotter()->IsVisible());
    }
}

TEST_F(PlotEditingToolsTest, LineDirectionClickMeetingNoEdgeKeepsWaiting)
{
    MakeSquare();
    // None of the square's edges runs at 12.5 degrees, so a value still at 12.5 shows that nothing
    // was written.
    model.project.geometry.line_direction = 12.5;
    controller->SetDefiningLineDirection(true);
    // Diagonally off a corner no edge lies across the click.
    controller->OnClick(Gui::MouseButtonLeft, 0, 0, 100.0, 100.0);
    EXPECT_DOUBLE_EQ(model.project.geometry.line_direction, 12.5);
    EXPECT_TRUE(observer.calls.empty());
    // A miss leaves the mode on, so the user can click again without going back to the button.
    EXPECT_TRUE(controller->IsDefiningLineDirection());
    // Without a polygon nothing is found either.
    model.surveyPolygon.nodes.clear();
    // The same click found the south edge in the test before; here there are no nodes to make one.
    controller->OnClick(Gui::MouseButtonLeft, 0, 0, 500.0, 199.0);
    EXPECT_DOUBLE_EQ(model.project.geometry.line_direction, 12.5);
    EXPECT_TRUE(controller->IsDefiningLineDirection());
    // Released by the main window.
    controller->SetDefiningLineDirection(false);
    EXPECT_FALSE(controller->GetInteractivePlotter()->IsVisible());
}

// The run is worked on in the plot data's handler, and the project's list changes when the dialog
// is accepted.
TEST_F(PlotEditingToolsTest, SegmentDirectionClicksAndTheDialogsAnswer)
{
    for (const bool accepted : {false, true}) {
        MakeSquare();
        observer.calls.clear();
        view.segmentLog.clear();
        // The indexes 3 and 0 are neighbours across the polygon's wrap, so the run begins at the
        // last node and goes on from the first.
        model.project.geometry.segment_direction_nodes = {3, 0};
        controller->SetDefiningSegmentDirectionNodes(true);
        // The dialog is opened before it is told to show the nodes, as there is nothing to fill
        // until then.
        EXPECT_EQ(view.segmentLog, (Strings{"Open", "Show"}));
        EXPECT_EQ(controller->GetPlotData().SegmentDirections.GetRun(), (std::vector<int>{3, 0}));
        EXPECT_TRUE(controller->GetInteractivePlotter()->IsLayerVisible(
            Gui::PlotLayerName::DefiningSegmentDirectionNodes));
        // A node click goes to the handler, not to an edit tool, and the dialog shows it.
        controller->StartEditMode(PlotEditMode::DeleteNode);
        controller->OnClick(Gui::MouseButtonLeft, 0, 0, 790.0, 210.0);
        // The click near node 1 makes the run longer instead of starting a new one, and the
        // unchanged node count below shows that Delete Node did not get it.
        EXPECT_EQ(controller->GetPlotData().SegmentDirections.GetRun(), (std::vector<int>{3, 0, 1}));
        EXPECT_EQ(model.surveyPolygon.nodes.size(), 4u);
        EXPECT_EQ(view.segmentLog.back(), "Show");
        // Pressing the setup page's button again brings the open dialog up.
        controller->SetDefiningSegmentDirectionNodes(true);
        // The second request raises the dialog and refreshes it, with no second "Open" that would
        // replace it.
        EXPECT_EQ(view.segmentLog, (Strings{"Open", "Show", "Show", "Raise", "Show"}));
        // The definition survives this reset: the answer given next still reaches the project and
        // the main window.
        controller->ResetEditing(false, true);

        view.EndSegmentDirectionDialog(accepted);
        // Accepting copies the handler's run with node 1 into the project. Cancelling leaves the
        // two nodes it started with.
        const std::vector<int> expected = accepted ? std::vector<int>{3, 0, 1} : std::vector<int>{3, 0};
        EXPECT_EQ(model.project.geometry.segment_direction_nodes, expected);
        EXPECT_EQ(observer.calls,
                  Strings{accepted ? "SegmentDirectionNodesChanged true" : "SegmentDirectionNodesChanged false"});
        EXPECT_FALSE(controller->IsDefiningSegmentDirectionNodes());
        EXPECT_FALSE(controller->IsSegmentDirectionDialogOpen());
        EXPECT_FALSE(controller->GetInteractivePlotter()->IsVisible());
    }
}

TEST_F(PlotEditingToolsTest, EndingSegmentDefinitionForgetsTheDialogBeforeClosingIt)
{
    MakeSquare();
    model.project.geometry.segment_direction_nodes = {3, 0};
    controller->SetDefiningSegmentDirectionNodes(true);
    controller->SetDefiningSegmentDirectionNodes(false);
    // The view tells the closing back to the controller from inside "Close". The controller must
    // have forgotten the dialog by then, or it could close it or tell the main window twice.
    EXPECT_EQ(view.segmentLog, (Strings{"Open", "Show", "Close"}));
    EXPECT_EQ(observer.calls, Strings{"SegmentDirectionNodesChanged false"});
    // Ending the definition from outside counts as a cancel, so the project keeps its nodes.
    EXPECT_EQ(model.project.geometry.segment_direction_nodes, (std::vector<int>{3, 0}));
    EXPECT_FALSE(controller->IsSegmentDirectionDialogOpen());
    // Released again with no dialog: nothing to close, nothing told.
    controller->SetDefiningSegmentDirectionNodes(false);
    EXPECT_EQ(view.segmentLog.size(), 3u);
    EXPECT_EQ(observer.calls.size(), 1u);
    // The next definition opens a fresh dialog from the project's nodes.
    controller->SetDefiningSegmentDirectionNodes(true);
    // Entry 3 follows the three of the first definition; no "Raise" shows that the earlier dialog
    // was not taken for an open one.
    EXPECT_EQ(view.segmentLog[3], "Open");
    EXPECT_EQ(controller->GetPlotData().SegmentDirections.GetRun(), (std::vector<int>{3, 0}));
}

TEST_F(PlotEditingToolsTest, TrimClickHittingNoCoastlineSetsAnEmptyContour)
{
    MakeLines();
    model.project.plot_layers.coastlines = true;
    model.project.plot_layers.import = false;
    controller->RefreshFromProject(false);
    // What follows depends on there being no overlay to click on, so the test stops here if one
    // was made.
    ASSERT_EQ(controller->GetOverlayPlotter(), nullptr);
    controller->UpdateControls();
    Tool(PlotToolButton::TrimToContour);
    EXPECT_EQ(view.trimLog, Strings{"Open"});
    controller->OnClick(Gui::MouseButtonLeft, 0, 0, 500.0, 900.0);
    // A click does not advance the stage, whether or not it finds a contour. That is left to the
    // dialog's OK.
    EXPECT_EQ(controller->GetPlotData().Editor.GetTrimStage(), 0);
    // The second step marks the line under the click.
    controller->GetPlotData().Editor.AdvanceTrimStage();
    // The click lies on the first line at northing 500. The second line ends at northing 300, so
    // it is 200 away and stays unmarked.
    controller->OnClick(Gui::MouseButtonLeft, 0, 0, 300.0, 500.0);
    EXPECT_TRUE(model.lines[Domain::LineType::SailLines][0].trim_selected);
    EXPECT_FALSE(model.lines[Domain::LineType::SailLines][1].trim_selected);
    // Released: the dialog is closed once, nothing applied, nothing told.
    Tool(PlotToolButton::TrimToContour);
    EXPECT_EQ(view.trimLog, (Strings{"Open", "Close"}));
    EXPECT_FALSE(controller->IsTrimDialogOpen());
    // Abandoning the trim takes the marks off the lines again, so a later trim starts with none
    // selected.
    EXPECT_FALSE(model.lines[Domain::LineType::SailLines][0].trim_selected);
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(PlotEditingToolsTest, ConfirmedTrimReachesLinesTrimmedOnce)
{
    MakeLines();
    controller->ToolButtonClick(PlotToolButton::TrimToContour, true);
    Gui::PlotData& data = controller->GetPlotData();
    // The two advances stand for the two presses of OK, since the fake dialog does not touch the
    // stage.
    data.Editor.AdvanceTrimStage();
    data.Editor.AdvanceTrimStage();
    view.EndTrimDialog(true);
    EXPECT_EQ(observer.calls, Strings{"LinesTrimmed"});
    // The user ended the dialog, so the controller had nothing left to close and no "Close" is
    // logged.
    EXPECT_EQ(view.trimLog, Strings{"Open"});
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::TrimToContour));
    // The stage is back at 0, ready for the next trim, although the test moved it to its end.
    EXPECT_EQ(data.Editor.GetTrimStage(), 0);
    // Cancelled: nothing told; a refresh ends an open trim without applying it.
    observer.calls.clear();
    controller->ToolButtonClick(PlotToolButton::TrimToContour, true);
    view.EndTrimDialog(false);
    controller->ToolButtonClick(PlotToolButton::TrimToContour, true);
    controller->RefreshFromProject(false);
    // The first "Open" is from the confirmed trim and the next two from the cancelled and the
    // refreshed one. The single "Close" comes from the refresh.
    EXPECT_EQ(view.trimLog, (Strings{"Open", "Open", "Open", "Close"}));
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(PlotEditingToolsTest, LineAttributesButtonOpensTheWindowFedAtEveryMove)
{
    MakeLines();
    Tool(PlotToolButton::LineAttributes);
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::LineAttributes));
    EXPECT_EQ(view.lineInfoLog, Strings{"Open metric"});
    controller->OnMouseMoveDone(0, 0, 700.0, 480.0, false);
    // Beyond every segment nothing is shown again.
    controller->OnMouseMoveDone(0, 0, 50.0, 900.0, false);
    // A move that meets no segment adds no entry, so the window keeps what it showed last.
    EXPECT_EQ(view.lineInfoLog, (Strings{"Open metric", "Show 0 1"}));
    // The button released closes it.
    Tool(PlotToolButton::LineAttributes);
    EXPECT_EQ(view.lineInfoLog.back(), "Close");
    EXPECT_FALSE(controller->IsLineInfoOpen());
    controller->OnMouseMoveDone(0, 0, 700.0, 480.0, false);
    // The same move that fed the window before adds nothing once it is closed.
    EXPECT_EQ(view.lineInfoLog.back(), "Close");
    // Closing the window raises the button.
    Tool(PlotToolButton::LineAttributes);
    ASSERT_TRUE(controller->IsToolButtonDown(PlotToolButton::LineAttributes));
    view.CloseLineInfoBox();
    // Here the closing starts in the window, and the button has to follow it. Otherwise the next
    // click would release a button that has no window.
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::LineAttributes));
    EXPECT_FALSE(controller->IsLineInfoOpen());
}

}  // namespace

// The left button belongs to one tool: an edit tool releases Pan and Zoom Window,
// choosing either of them ends the edit tool, and the one chosen last comes back
// when the edit tool ends.
TEST_F(PlotEditingToolsTest, OneToolHasTheLeftButtonAtATime)
{
    MakeSquare();
    // The lambda reads the host at each call and gives Pan first and Zoom Window second.
    const auto navigation = [this] {
        return std::pair{view.host.IsButtonDown(Gui::PlotFrameButton::Pan),
                         view.host.IsButtonDown(Gui::PlotFrameButton::ZoomWindow)};
    };
    view.frame->PanButtonClick();
    EXPECT_EQ(navigation(), std::pair(true, false));
    Tool(PlotToolButton::NodeMove);
    EXPECT_EQ(navigation(), std::pair(false, false));
    view.frame->ZoomWindowButtonClick();
    // Choosing Zoom Window ends the edit tool. The end of a tool also brings back the earlier
    // choice, here Pan, and that must not override the button just clicked.
    EXPECT_FALSE(controller->IsToolButtonDown(PlotToolButton::NodeMove));
    EXPECT_EQ(controller->GetPlotData().Editor.GetMode(), PlotEditMode::None);
    EXPECT_EQ(navigation(), std::pair(false, true));

    view.frame->PanButtonClick();
    Tool(PlotToolButton::NodeAdd, true);
    EXPECT_EQ(navigation(), std::pair(false, false));
    Drag(500, 210, 500, 100);
    EXPECT_TRUE(controller->IsToolButtonDown(PlotToolButton::NodeAdd)) << "sticky";
    // The sticky tool restarts after its drag, and Pan must not come back in between and take the
    // left button.
    EXPECT_EQ(navigation(), std::pair(false, false));
    Tool(PlotToolButton::NodeAdd);
    EXPECT_EQ(navigation(), std::pair(true, false)) << "Pan, chosen last, is back";
}

// The main window derives the bin grid from the edited polygon when it is told of
// the edit: told after the redraw, an undone move left the outline where the move had
// put it until the next redraw.
TEST_F(PlotEditingToolsTest, EditsAndUndoTellTheMainWindowBeforeTheyRedraw)
{
    MakeSquare();
    // The count is taken inside the notice, which makes the order of telling and redrawing visible
    // to the test afterwards.
    struct RedrawCountingObserver : Gui::Testing::RecordingPlotImageFormObserver {
        explicit RedrawCountingObserver(const Gui::Testing::FakePlotImageFormView& shown) : view(shown) {}
        void PreplotEdited() override
        {
            // The base call keeps the log, so the checks below can tell which notice the count
            // belongs to.
            RecordingPlotImageFormObserver::PreplotEdited();
            redrawsWhenTold = view.Redraws();
        }
        const Gui::Testing::FakePlotImageFormView& view;
        // No redraw count can be negative, so -1 means that nothing has been told yet.
        int redrawsWhenTold = -1;
    } told(view);
    // MakeSquare bound the controller to the fixture's observer. A new one is built for this
    // observer with the same steps in the same order as in Make.
    controller.reset();
    controller = std::make_unique<Gui::PlotImageFormController>(view, &told, options, model);
    controller->SetReadFailureReporter(nullptr);
    controller->RefreshFromProject(false);
    controller->FormShow();
    view.frame->SetExtent(App::MakeExtent(0, 1000, 0, 1000));
    controller->UpdateControls();

    Tool(PlotToolButton::NodeMove);
    Drag(200, 200, 100, 100);
    ASSERT_EQ(told.calls, Strings{"PreplotEdited"});
    controller->ToolButtonClick(PlotToolButton::UndoEdit, true);
    // The notice count is asserted first, so the redraw count read next is the one taken at the
    // undo and not at the drag.
    ASSERT_EQ(told.calls, (Strings{"PreplotEdited", "PreplotEdited"}));
    // More redraws than at the notice means that at least one came after it, when the main window
    // had already updated what it derives.
    EXPECT_GT(view.Redraws(), told.redrawsWhenTold) << "undo";

    Tool(PlotToolButton::NodeDelete);
    // The click removes the corner at index 2, leaving the three nodes a polygon has to keep.
    Click(Gui::MouseButtonLeft, 800, 800);
    ASSERT_EQ(told.calls.size(), 3u);
    EXPECT_GT(view.Redraws(), told.redrawsWhenTold) << "delete node";
}

// A mouse handler's edit reaches the main window through the plot window, which sets
// the Undo button at once: it does not wait for a redraw to notice the edit. Under
// the run lock the notice starts, the button stays disabled until the lock goes.
TEST_F(PlotEditingToolsTest, AHandlersEditSetsTheUndoButtonAsItIsTold)
{
    for (const bool runStarts : {false, true}) {
        SCOPED_TRACE(runStarts);
        MakeSquare();
        observer.calls.clear();
        ASSERT_FALSE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
        Gui::PlotData& data = controller->GetPlotData();
        // The edit is made on the editor itself, without the controller's tools or a mouse
        // handler, so nothing but the notice can tell the controller of it.
        data.Editor.SetMode(PlotEditMode::MoveNode);
        data.Editor.PickPolygonNode(200, 200);
        data.Editor.ApplyPolygonEdit(150, 150);
        const int redraws = view.Redraws();
        // The lock is taken before the notice, as when the run has begun by the time the button is
        // set.
        if (runStarts)
            controller->LockEditing();
        ASSERT_NE(data.Observer, nullptr);
        data.Observer->PreplotEdited();
        EXPECT_EQ(observer.calls, Strings{"PreplotEdited"});
        // With no redraw in between, the state of the Undo button checked next must come from the
        // notice.
        EXPECT_EQ(view.Redraws(), redraws);
        EXPECT_EQ(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit), !runStarts);
        if (runStarts)
            controller->UnlockEditing();
        // In both passes the button ends enabled. The record made under the lock is not lost, and
        // the unlock brings the button up to date.
        EXPECT_TRUE(controller->IsToolButtonEnabled(PlotToolButton::UndoEdit));
    }
}
