/*
 * Checks the pan, zoom-window and measure handlers through the frame's mouse events. A press
 * creates the handler for the button and tool in use, moves draw on or shift the image, and the
 * release applies the result and drops the handler. The handler's strokes reach the host log only
 * when its surface is deleted, so drawing is examined after the release. The view is compared in
 * world units with positions taken from the frame's transform.
 */
#include "gui/plot/PlotImageMouseHandler.h"

#include <gtest/gtest.h>

#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"

namespace {

using Gui::PlotFrameButton;
using Gui::Testing::FakePlotImageFrameHost;
using Gui::Testing::LoggingObserver;
using Gui::Testing::ViewHandlerFactory;

class PlotImageMouseHandlerTest : public ::testing::Test {
protected:
    // The frame is made in the body, after host and observer exist, and declared last so that it
    // is destroyed before them. Log and cursors are emptied because construction and SetExtent may
    // have filled them.
    PlotImageMouseHandlerTest() : observer(host.log)
    {
        frame = std::make_unique<Gui::TPlotImageFrame>(host, Gui::PlotImageFrameOptions{},
                                                       std::make_unique<ViewHandlerFactory>(), &observer);
        frame->SetExtent(App::MakeExtent(0, 1000, 0, 1000));
        host.log.clear();
        host.cursors.clear();
    }

    // The drawing calls of the handler's surface (made when it is deleted).
    std::vector<std::string> Drawn(const std::string& operation) const
    {
        // The opening bracket is part of the prefix, so an operation whose name merely begins with
        // the same letters is not picked up.
        std::vector<std::string> out;
        for (const auto& e : host.log)
            if (e.rfind(operation + "(", 0) == 0)
                out.push_back(e);
        return out;
    }

    FakePlotImageFrameHost host;
    LoggingObserver observer;
    std::unique_ptr<Gui::TPlotImageFrame> frame;
};

TEST_F(PlotImageMouseHandlerTest, PressAndReleaseWithoutAMoveChangesNothing)
{
    const extent_struct before = frame->GetView();
    // The left button runs pan first and then the zoom window; the right button below measures.
    for (bool pan : {true, false}) {
        host.down[PlotFrameButton::Pan] = pan;
        frame->ImageMouseDown(Gui::MouseButtonLeft, 100, 100);
        frame->ImageMouseUp(Gui::MouseButtonLeft, 100, 100);
    }
    frame->ImageMouseDown(Gui::MouseButtonRight, 100, 100);
    frame->ImageMouseUp(Gui::MouseButtonRight, 100, 100);

    EXPECT_TRUE(extent_struct::Equals(frame->GetView(), before));
    EXPECT_EQ(host.Count("OnBeforeRedraw"), 0);
    EXPECT_TRUE(Drawn("Rectangle").empty());
    EXPECT_TRUE(Drawn("LineTo").empty());
    // Only the pan changes the cursor, and it puts the default back on release even though nothing
    // moved.
    EXPECT_EQ(host.cursors, (std::vector<int>{Gui::CursorSizeAll, Gui::CursorDefault}));
}

TEST_F(PlotImageMouseHandlerTest, NarrowZoomBandRedrawsWithoutZooming)
{
    const extent_struct before = frame->GetView();
    frame->ImageMouseDown(Gui::MouseButtonLeft, 100, 100);
    // The band is 5 pixels wide and 200 high: one short side is enough to reject it. A redraw
    // still follows and wipes what the band left on the image.
    frame->ImageMouseMove(105, 300);
    frame->ImageMouseUp(Gui::MouseButtonLeft, 105, 300);
    EXPECT_TRUE(extent_struct::Equals(frame->GetView(), before));
    EXPECT_EQ(host.Count("OnAfterRedraw"), 1);
}

TEST_F(PlotImageMouseHandlerTest, ZoomBandDraggedUpAndLeftZoomsToTheOrderedRectangle)
{
    // Both corners are converted before the drag, because the release changes the transform.
    // Screen y grows downwards, so the lower left corner is x = 100 with y = 200, though the drag
    // runs from (300, 200) to (100, 50).
    const coord_struct lowLeft = frame->GetTransform().ScreenToWorld(100, 200);
    const coord_struct upRight = frame->GetTransform().ScreenToWorld(300, 50);
    frame->ImageMouseDown(Gui::MouseButtonLeft, 300, 200);
    frame->ImageMouseMove(200, 120);
    frame->ImageMouseMove(100, 50);
    frame->ImageMouseUp(Gui::MouseButtonLeft, 100, 50);

    const extent_struct view = frame->GetView();
    EXPECT_NEAR(view.Emin, lowLeft.E, 1e-9);
    EXPECT_NEAR(view.Nmin, lowLeft.N, 1e-9);
    EXPECT_NEAR(view.Emax, upRight.E, 1e-9);
    EXPECT_NEAR(view.Nmax, upRight.N, 1e-9);
    // Each move removes the last band with a second exclusive-or stroke; the release
    // removes the final one. The band is an outline: the surface's brush is clear.
    EXPECT_EQ(Drawn("Rectangle"),
              (std::vector<std::string>{"Rectangle(300,200,300,200)", "Rectangle(300,200,200,120)",
                                        "Rectangle(300,200,200,120)", "Rectangle(300,200,100,50)",
                                        "Rectangle(300,200,100,50)"}));
    EXPECT_EQ(Drawn("SetBrushStyle").front(), "SetBrushStyle(1)");
    EXPECT_EQ(Drawn("SetPenMode").front(), "SetPenMode(14)");
    EXPECT_EQ(Drawn("SetPenMode").back(), "SetPenMode(4)");
}

TEST_F(PlotImageMouseHandlerTest, PanFollowsTheCursorAndShiftsTheView)
{
    host.down[PlotFrameButton::Pan] = true;
    frame->ImageMouseDown(Gui::MouseButtonLeft, 100, 100);
    // Position, view and pixel size are read after the press and before any move, as the starting
    // point for the shift.
    const int startLeft = host.left;
    const extent_struct before = frame->GetView();
    const double pixelSize = frame->GetPixelSize();
    // The image moves with the drag, so in image pixels the cursor is 5 right of the
    // grip point at both moves.
    frame->ImageMouseMove(105, 100);
    frame->ImageMouseMove(105, 100);
    EXPECT_EQ(host.left - startLeft, 10);
    frame->ImageMouseUp(Gui::MouseButtonLeft, 105, 100);

    // Two moves of 5 pixels add up to 10. Dragging the image to the right brings ground from the
    // west into view, so Emin falls by 10 pixels' worth; the northings stay, since y never
    // changed.
    EXPECT_NEAR(frame->GetView().Emin, before.Emin - 10 * pixelSize, 1e-9);
    EXPECT_NEAR(frame->GetView().Nmax, before.Nmax, 1e-9);
    EXPECT_EQ(host.Count("OnAfterRedraw"), 1);
    EXPECT_TRUE(Drawn("LineTo").empty());
}

TEST_F(PlotImageMouseHandlerTest, MeasureReportsTheLastMoveOnRelease)
{
    frame->ImageMouseDown(Gui::MouseButtonRight, 100, 100);
    frame->ImageMouseMove(150, 120);
    frame->ImageMouseMove(200, 140);
    // The release is at (210, 150), but the result must end at the last move, (200, 140).
    frame->ImageMouseUp(Gui::MouseButtonRight, 210, 150);

    const coord_struct start = frame->GetTransform().ScreenToWorld(100, 100);
    const coord_struct last = frame->GetTransform().ScreenToWorld(200, 140);
    // Two moves and the release report one measure each.
    ASSERT_EQ(observer.measures.size(), 3u);
    const auto& m = observer.measures.back();
    EXPECT_DOUBLE_EQ(m.startE, start.E);
    EXPECT_DOUBLE_EQ(m.startN, start.N);
    EXPECT_DOUBLE_EQ(m.currentE, last.E);
    EXPECT_DOUBLE_EQ(m.currentN, last.N);
    EXPECT_EQ(host.Count("OnBeforeRedraw"), 0) << "the view is unchanged";
    // The first move begins by stroking a line of no length at the press point; after that, each
    // line is stroked a second time to remove it.
    EXPECT_EQ(Drawn("LineTo"), (std::vector<std::string>{"LineTo(100,100)", "LineTo(150,120)", "LineTo(150,120)",
                                                         "LineTo(200,140)", "LineTo(200,140)"}));
    // A measurement being dragged keeps its line through resizes.
    frame->SetShown();
    // The frame now counts as shown, so a resize would normally start the timer. The press that is
    // still held is what prevents it here.
    frame->ImageMouseDown(Gui::MouseButtonRight, 10, 10);
    host.log.clear();
    frame->FrameResize();
    EXPECT_FALSE(host.timerEnabled);
}

TEST_F(PlotImageMouseHandlerTest, WorldDrawingGoesThroughTheTransformTruncated)
{
    // The handler is used on its own here, without mouse events, to reach its world-coordinate
    // drawing directly.
    auto handler = std::make_unique<Gui::MeasureMouseHandler>();
    handler->MoveToWorld(1, 1);  // before Attach: no surface, nothing happens
    handler->Attach(&frame->GetTransform());
    const Gui::PlotCoord p = frame->GetTransform().WorldToScreen(123.4, 567.8);
    handler->MoveToWorld(123.4, 567.8);
    handler->LineToWorld(123.4, 567.8);
    // Deleting the handler closes its surface, and only then are the strokes in the log.
    handler.reset();
    // The cast drops the fraction, so a screen position of 37.9 is drawn at 37 and not at 38.
    const std::string at = std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    EXPECT_EQ(Drawn("MoveTo"), std::vector<std::string>{"MoveTo(" + at + ")"});
    EXPECT_EQ(Drawn("LineTo"), std::vector<std::string>{"LineTo(" + at + ")"});
}

}  // namespace
