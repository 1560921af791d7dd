/*
 * Drives the plot frame through a fake host and checks what it does in answer to buttons, mouse,
 * wheel, resizes and redraws. Host, observer and drawing layers all append to one shared log, so a
 * test can check the order of events across them, not just that they happened. The frame is made
 * by the fixture, which empties the log afterwards; the test then sends events and compares log
 * entries, the view and the button states. Printing is covered only up to the dialogs, which are
 * cancelled.
 */
#include "gui/plot/PlotImageFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "domain/preplot/output/report/ReportWriter.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"

namespace {

using Gui::PlotFrameButton;
using Gui::PlotFramePanel;
using Gui::Testing::FakePlotImageFrameHost;
using Gui::Testing::LoggingObserver;
using Gui::Testing::ViewHandlerFactory;

// Logs its Plot into the host log and its deletion into a counter.
class TracingLayer : public Gui::Plotter {
public:
    // The layer keeps references, so the log and the counter must outlive it. The tests declare
    // their counter before the frame; the frame and the layers it owns are then destroyed first.
    TracingLayer(std::vector<std::string>& log, int& deleted, std::string tag)
        : m_Log(log), m_Deleted(deleted), m_Tag(std::move(tag))
    {
    }
    ~TracingLayer() override { ++m_Deleted; }
    // The name is part of the entry: a normal redraw leaves it empty, giving "Draw A " with a
    // trailing space, while an on-demand draw puts its argument there.
    void Draw() override { m_Log.push_back("Draw " + m_Tag + " " + GetName()); }

private:
    std::vector<std::string>& m_Log;
    int& m_Deleted;
    std::string m_Tag;
};

class PlotImageFrameTest : public ::testing::Test {
protected:
    // The observer takes a reference to the host's log, which works because host is declared, and
    // so constructed, before it.
    PlotImageFrameTest() : observer(host.log) {}

    // Entries written during construction are dropped here, so a test's log begins with its own
    // first action. Without a factory the frame gets a null pointer for it.
    std::unique_ptr<Gui::TPlotImageFrame> MakeFrame(Gui::PlotImageFrameOptions options = {}, bool withFactory = true)
    {
        std::unique_ptr<Gui::PlotImageMouseHandlerFactory> factory;
        if (withFactory)
            factory = std::make_unique<ViewHandlerFactory>();
        auto frame = std::make_unique<Gui::TPlotImageFrame>(host, options, std::move(factory), &observer);
        host.log.clear();
        return frame;
    }

    // Keeps the entries that begin with "On", which are the observer's calls, and leaves out the
    // host's own. Searching backwards from position 0 can only match at the start, so this is a
    // prefix test.
    std::vector<std::string> Notifications() const
    {
        std::vector<std::string> out;
        for (const auto& e : host.log)
            if (e.rfind("On", 0) == 0)
                out.push_back(e);
        return out;
    }

    FakePlotImageFrameHost host;
    LoggingObserver observer;
};

TEST_F(PlotImageFrameTest, ConstructionShowsTheBoxAndSetsUpTheButtons)
{
    Gui::PlotImageFrameOptions options;
    options.showPdfButton = false;
    options.showPrintButton = false;
    options.extraButton1.visible = true;
    options.extraButton1.caption = "E";
    options.groupExtraButtons12 = true;
    options.hintsOn = true;
    auto frame = MakeFrame(options);

    const extent_struct view = frame->GetView();
    EXPECT_EQ(view.Emin, 0.0);
    EXPECT_EQ(view.Emax, 400.0);
    EXPECT_EQ(view.Nmax, 300.0);
    EXPECT_TRUE(frame->IsEqualScale());
    // Hiding the PDF and print buttons takes 60 off the width of their panel.
    EXPECT_EQ(host.narrowedBy[PlotFramePanel::OtherButtons], 60);
    EXPECT_EQ(host.narrowedBy[PlotFramePanel::ExtraButtons], 60);
    EXPECT_TRUE(host.visible[PlotFrameButton::TrueScale]);
    EXPECT_TRUE(frame->IsShowHints());
    EXPECT_EQ(host.groups[PlotFrameButton::Extra2], 5);

    // With the equal-scale button hidden as well, the panel goes as a whole and is not narrowed.
    options.showEqualScaleButton = false;
    FakePlotImageFrameHost other;
    Gui::TPlotImageFrame hidden(other, options, nullptr, nullptr);
    EXPECT_FALSE(other.panelVisible[PlotFramePanel::OtherButtons]);
    EXPECT_EQ(other.narrowedBy[PlotFramePanel::OtherButtons], 0);
}

TEST_F(PlotImageFrameTest, ReleaseAtThePressPixelIsAClickAndElsewhereADragEnd)
{
    auto frame = MakeFrame();
    // Taken before the press, this is the world position the click has to report for pixel (50,
    // 60).
    const coord_struct world = frame->GetTransform().ScreenToWorld(50, 60);
    frame->ImageMouseDown(Gui::MouseButtonLeft, 50, 60);
    frame->ImageMouseUp(Gui::MouseButtonLeft, 50, 60);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"OnMouseDown", "OnClick(0,50,60)"}));
    EXPECT_DOUBLE_EQ(observer.clickE, world.E);
    EXPECT_DOUBLE_EQ(observer.clickN, world.N);

    // One pixel of difference, 50 to 51, already makes a drag; there is no tolerance. The handler
    // finishes first, so its OnMeasure precedes OnDragEnd, and the frame lets go of the handler on
    // the release.
    host.log.clear();
    frame->ImageMouseDown(Gui::MouseButtonRight, 50, 60);
    frame->ImageMouseUp(Gui::MouseButtonRight, 51, 60);
    // The measuring handler reports its line on the release.
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"OnMouseDown", "OnMeasure", "OnDragEnd"}));
    EXPECT_FALSE(frame->HasActiveHandler());
}

TEST_F(PlotImageFrameTest, ReleaseWithoutAPressOnTheImageIsIgnored)
{
    auto frame = MakeFrame();
    // A complete click comes first so that a press point at (50, 60) has been used; the lone
    // release that follows is at the same pixel.
    frame->ImageMouseDown(Gui::MouseButtonLeft, 50, 60);
    frame->ImageMouseUp(Gui::MouseButtonLeft, 50, 60);
    host.log.clear();
    // The press went to another control; the stale press point must not make a click.
    frame->ImageMouseUp(Gui::MouseButtonLeft, 50, 60);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(PlotImageFrameTest, MiddleClickGoesHomeAndRedrawsWithoutAHandler)
{
    auto frame = MakeFrame();
    // The extent is what going home returns to. Zooming in first moves the view away from it,
    // otherwise the return to 0..1000 would show nothing.
    frame->SetExtent(App::MakeExtent(0, 1000, 0, 1000));
    frame->ZoomInButtonClick();
    host.log.clear();

    frame->ImageMouseDown(Gui::MouseButtonMiddle, 10, 10);
    EXPECT_FALSE(frame->HasActiveHandler());
    frame->ImageMouseUp(Gui::MouseButtonMiddle, 10, 10);
    EXPECT_EQ(frame->GetView().Emin, 0.0);
    EXPECT_EQ(frame->GetView().Emax, 1000.0);
    // The click is reported last, after the redraw, so its receiver already sees the home view.
    EXPECT_EQ(Notifications(),
              (std::vector<std::string>{"OnMouseDown", "OnBeforeRedraw", "OnAfterRedraw", "OnClick(2,10,10)"}));
}

TEST_F(PlotImageFrameTest, SetViewIgnoresAnEmptyExtentAndDoesNotRedraw)
{
    auto frame = MakeFrame();
    // Setting the view leaves the redraw to the caller.
    frame->SetView(App::MakeExtent(100, 200, 50, 80));
    EXPECT_TRUE(host.log.empty() || std::none_of(host.log.begin(), host.log.end(),
                                                 [](const std::string& e) { return e == "OnBeforeRedraw"; }));
    // An extent of zero width cannot be scaled to the image, so the call is dropped and the view
    // from the call before stays complete, northings included.
    frame->SetView(App::MakeExtent(500, 500, 0, 10));
    const extent_struct view = frame->GetView();
    EXPECT_EQ(view.Emin, 100.0);
    EXPECT_EQ(view.Emax, 200.0);
    EXPECT_EQ(view.Nmin, 50.0);
    EXPECT_EQ(view.Nmax, 80.0);
}

TEST_F(PlotImageFrameTest, ZoomButtonsNarrowAndWidenTheViewByTheFrameDivisor)
{
    auto frame = MakeFrame();
    frame->SetView(App::MakeExtent(0, 1000, 0, 1000));
    // Each side moves by a fifth of the current width. Zooming in on 0..1000 moves them by 200,
    // giving 200..800; zooming out then works on a width of 600, so they move by 120, giving
    // 80..920. Zooming out is therefore not the inverse of zooming in.
    frame->ZoomInButtonClick();
    EXPECT_NEAR(frame->GetView().Emin, 200.0, 1e-9);
    EXPECT_NEAR(frame->GetView().Emax, 800.0, 1e-9);
    frame->ZoomOutButtonClick();
    EXPECT_NEAR(frame->GetView().Emin, 80.0, 1e-9);
    EXPECT_NEAR(frame->GetView().Emax, 920.0, 1e-9);
    // One redraw for each click; the SetView call adds none.
    EXPECT_EQ(host.Count("OnAfterRedraw"), 2);
}

TEST_F(PlotImageFrameTest, BurstOfResizesEndsInOneRedraw)
{
    auto frame = MakeFrame();
    // Before SetShown a resize must do nothing at all, not even start the timer.
    frame->FrameResize();
    EXPECT_TRUE(host.log.empty()) << "nothing before the frame is shown";

    frame->SetShown();
    // The host supplies the clock, so the test needs no real waiting. Each resize restarts the
    // quiet period: at 10.5 only 0.3 s have passed since the resize at 10.2, and the timer keeps
    // running; at 11.1 it is 0.9 s, and the tick redraws once and stops the timer.
    host.now = 10.0;
    frame->FrameResize();
    host.now = 10.2;
    frame->FrameResize();
    EXPECT_TRUE(host.timerEnabled);
    host.now = 10.5;  // 0.3 s after the last resize
    frame->ResizeTimerTimer();
    EXPECT_TRUE(host.timerEnabled);
    EXPECT_EQ(host.Count("OnBeforeRedraw"), 0);
    host.now = 11.1;
    frame->ResizeTimerTimer();
    EXPECT_FALSE(host.timerEnabled);
    EXPECT_EQ(host.Count("OnBeforeRedraw"), 1);
}

TEST_F(PlotImageFrameTest, RedrawNotifiesAroundTheRecalculationAndTheSurface)
{
    int deleted = 0;
    auto frame = MakeFrame();
    frame->AddPlotter(std::make_unique<TracingLayer>(host.log, deleted, "A"));
    frame->AddPlotter(std::make_unique<TracingLayer>(host.log, deleted, "B"));
    // An arbitrary cursor set beforehand; the redraw has to put back this one after the hourglass,
    // not a default.
    host.cursor = 7;
    frame->Redraw();
    const std::vector<std::string> expected{"OnBeforeRedraw", "SetImageSize", "ClearImage", "SurfaceCreated",
                                            "Draw A ",        "Draw B ",      "SurfaceDeleted", "OnAfterRedraw"};
    // Only the entries named in the expected list are kept, so other host calls do not disturb the
    // comparison, while a repeated or misplaced entry still does. The surface has to be gone
    // before OnAfterRedraw, and the layers draw in the order they were added.
    std::vector<std::string> seen;
    for (const auto& e : host.log)
        if (std::find(expected.begin(), expected.end(), e) != expected.end())
            seen.push_back(e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(host.cursors, (std::vector<int>{Gui::CursorHourGlass, 7}));

    // Another drawing mode clears the image and draws nothing.
    host.log.clear();
    // Counts start from zero after the log is emptied, so the single ClearImage belongs to this
    // redraw.
    frame->SetDrawingMode(2);
    frame->Redraw();
    EXPECT_EQ(host.Count("ClearImage"), 1);
    EXPECT_EQ(host.Count("SurfaceCreated"), 0);
    // The frame owns its layers, so clearing the list deletes both.
    frame->ClearPlotters();
    EXPECT_EQ(deleted, 2);
}

TEST_F(PlotImageFrameTest, RemovePlotterDeletesALayerNotInTheList)
{
    int deleted = 0;
    auto frame = MakeFrame();
    Gui::Plotter* kept = frame->AddPlotter(std::make_unique<TracingLayer>(host.log, deleted, "A"));
    // The frame takes over the pointer it is given and deletes the layer even when the list does
    // not hold it. A caller must not use or delete that pointer afterwards.
    frame->RemovePlotter(new TracingLayer(host.log, deleted, "stray"));
    EXPECT_EQ(deleted, 1);
    // The stray layer's removal must not touch the one in the list.
    EXPECT_EQ(frame->GetPlotters(), std::vector<Gui::Plotter*>{kept});
    frame->RemovePlotter(kept);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(frame->GetPlotters().empty());
}

TEST_F(PlotImageFrameTest, OnDemandLayersDrawOverTheImageUnderTheGivenName)
{
    int deleted = 0;
    auto frame = MakeFrame();
    frame->AddOnDemandPlotter(std::make_unique<TracingLayer>(host.log, deleted, "D"));
    // No image clearing or resizing and no redraw notification: the layer paints over what is
    // there. The argument becomes the layer's name, so its Draw can tell which request it serves.
    frame->DrawOnDemand("cursor");
    EXPECT_EQ(host.Count("Draw D cursor"), 1);
    EXPECT_EQ(host.Count("ClearImage") + host.Count("SetImageSize"), 0);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(PlotImageFrameTest, OrientationAndExtraButtonsNotifyBeforeTheRedraw)
{
    auto frame = MakeFrame();
    // A real button changes its state before its click event arrives, so the test sets the state
    // by hand and then calls the event. The frame reads the new state from the host.
    host.down[PlotFrameButton::OrientRight] = true;
    frame->OrientRightButtonClick();
    host.down[PlotFrameButton::Extra2] = true;
    frame->ExtraButton2Click();
    EXPECT_EQ(Notifications(),
              (std::vector<std::string>{"OnOrientationChanged(90)", "OnBeforeRedraw", "OnAfterRedraw",
                                        "OnExtraButtonClick(2,1)", "OnBeforeRedraw", "OnAfterRedraw"}));
    host.log.clear();
    // Set from code, the orientation moves the buttons itself and notifies, but no redraw follows,
    // unlike after a click.
    frame->SetOrientation(Gui::OrientUp);
    EXPECT_TRUE(host.down[PlotFrameButton::OrientUp]);
    EXPECT_FALSE(host.down[PlotFrameButton::OrientRight]);
    EXPECT_EQ(Notifications(), std::vector<std::string>{"OnOrientationChanged(0)"});
}

TEST_F(PlotImageFrameTest, WheelZoomsAtTheCursorAndReportsThePosition)
{
    auto frame = MakeFrame();
    frame->SetView(App::MakeExtent(0, 1000, 0, 1000));
    frame->Redraw();
    // The wheel event carries no coordinates, so the frame asks the host for the cursor position.
    host.cursorX = 500;
    host.cursorY = 400;
    const coord_struct before = frame->GetTransform().ScreenToWorld(500, 400);
    host.log.clear();
    EXPECT_TRUE(frame->ImageBaseMouseWheelUp());
    const coord_struct after = frame->GetTransform().ScreenToWorld(500, 400);
    // The world point under the cursor must stay under it while the view around it shrinks.
    EXPECT_NEAR(after.E, before.E, 1e-6);
    EXPECT_NEAR(after.N, before.N, 1e-6);
    EXPECT_LT(frame->GetView().Emax - frame->GetView().Emin, 1000.0);
    // A move is reported after the zoom although the mouse stood still, so a display of the cursor
    // position follows the new view.
    EXPECT_EQ(Notifications().back(), "OnMouseMoveDone(500,400,0)");
}

// Refuses every dialog and question and notes which dialogs were opened. Errors go into the same
// list, so comparing it also shows that a cancelled dialog raises no error.
class CancellingPrompter : public Gui::PlotPrintPrompter {
public:
    bool ChoosePdfFile(const std::string& folder, std::string&) override
    {
        asked.push_back("pdf " + folder);
        return false;
    }
    bool AskYesNo(const std::string&) override { return false; }
    bool RunPrintDialog() override
    {
        asked.push_back("print");
        return false;
    }
    void ShowError(const std::string& text) override { asked.push_back("error " + text); }
    std::vector<std::string> asked;
};

// Supplies the prompter and the two writer makers to the frame. The makers return null, which is
// enough because both dialogs are refused before a writer is needed.
class PrintingHost : public FakePlotImageFrameHost {
public:
    Gui::PlotPrintPrompter* GetPrompter() override { return &prompter; }
    Gui::PdfWriterMaker GetPdfWriterMaker() override
    {
        return [](const std::string&) { return std::unique_ptr<App::ReportWriter>(); };
    }
    Gui::PrinterWriterMaker GetPrinterWriterMaker() override
    {
        return [] { return std::unique_ptr<App::ReportWriter>(); };
    }
    CancellingPrompter prompter;
};

TEST(PlotImageFramePrintTest, PrintButtonsAskThroughTheHostsDialogs)
{
    PrintingHost host;
    Gui::TPlotImageFrame frame(host, Gui::PlotImageFrameOptions{}, nullptr, nullptr);
    // The folder set here has to arrive in the PDF dialog as its starting folder.
    frame.SetPdfFolder("/surveys/pdf");
    frame.PDFButtonClick();
    frame.PrintButtonClick();
    EXPECT_EQ(host.prompter.asked, (std::vector<std::string>{"pdf /surveys/pdf", "print"}));
}

}  // namespace

// One painter per image: a handler's surface lives for one step of the drag, so the
// redraw after the release never opens a second surface beside it (the second painter
// drew nothing and the plot stayed black).
TEST_F(PlotImageFrameTest, NoTwoSurfacesLiveAtOnceThroughADragAndItsRedraw)
{
    auto frame = MakeFrame();
    frame->SetExtent(App::MakeExtent(0, 1000, 0, 1000));
    // The state of the Pan button decides which handler the press gets, so the same drag runs
    // first as a zoom window and then as a pan. It covers 100 by 80 pixels.
    for (const bool pan : {false, true}) {
        host.down[PlotFrameButton::Pan] = pan;
        host.log.clear();
        frame->ImageMouseDown(Gui::MouseButtonLeft, 100, 100);
        frame->ImageMouseMove(150, 140);
        frame->ImageMouseMove(200, 180);
        frame->ImageMouseUp(Gui::MouseButtonLeft, 200, 180);
        // Replays the log as a running count of open surfaces. It must end at 0, since all are
        // closed again, and peak at exactly 1: a peak of 2 means two overlapped, and 0 means
        // nothing was drawn.
        int live = 0;
        int most = 0;
        for (const std::string& entry : host.log) {
            live += entry == "SurfaceCreated" ? 1 : entry == "SurfaceDeleted" ? -1 : 0;
            most = std::max(most, live);
        }
        EXPECT_EQ(live, 0) << (pan ? "pan" : "zoom");
        EXPECT_EQ(most, 1) << (pan ? "pan" : "zoom");
        EXPECT_EQ(host.Count("ClearImage"), 1) << "the release redraws once";
    }
}

TEST_F(PlotImageFrameTest, PanAndZoomWindowTakeTurnsAndComeBackAfterAnotherTool)
{
    auto frame = MakeFrame();
    // The zoom window is the tool that is down in a new frame.
    EXPECT_TRUE(host.down[PlotFrameButton::ZoomWindow]);
    frame->PanButtonClick();
    EXPECT_TRUE(host.down[PlotFrameButton::Pan]);
    EXPECT_FALSE(host.down[PlotFrameButton::ZoomWindow]);
    EXPECT_EQ(Notifications(), std::vector<std::string>{"OnNavigationToolChosen"});
    // A second click leaves it down: one of the two always navigates.
    frame->PanButtonClick();
    EXPECT_TRUE(host.down[PlotFrameButton::Pan]);

    // Releasing raises both buttons but remembers which was down. Restoring brings back Pan, the
    // last one chosen, and not the zoom window the frame began with.
    frame->ReleaseNavigationTools();
    EXPECT_FALSE(host.down[PlotFrameButton::Pan]);
    EXPECT_FALSE(host.down[PlotFrameButton::ZoomWindow]);
    frame->RestoreNavigationTool();
    EXPECT_TRUE(host.down[PlotFrameButton::Pan]);
    EXPECT_FALSE(host.down[PlotFrameButton::ZoomWindow]);
}

// The scale panels get the view's eastings west to east and northings north to south
// at every redraw; a turned view gives them nothing to show.
TEST_F(PlotImageFrameTest, ScalePanelsGetTheViewsRangeAtEveryRedraw)
{
    Gui::PlotImageFrameOptions options;
    options.showScales = true;
    auto frame = MakeFrame(options);
    // Without equal scale both directions fill the image independently, so the margins can be
    // worked out from the extent alone.
    frame->SetEqualScale(false);
    frame->SetExtent(App::MakeExtent(1000, 2000, 5000, 5500));
    // Stops the test before the indexing below if the host received no ranges. The order is west,
    // east, north, south.
    ASSERT_EQ(host.scaleRanges.size(), 4u);
    // The extent sits inside margins of a twentieth of the view on every side.
    const double marginE = 1000.0 / 0.9 * 0.05;
    const double marginN = 500.0 / 0.9 * 0.05;
    EXPECT_NEAR(host.scaleRanges[0], 1000 - marginE, 1e-6);
    EXPECT_NEAR(host.scaleRanges[1], 2000 + marginE, 1e-6);
    EXPECT_NEAR(host.scaleRanges[2], 5500 + marginN, 1e-6);
    EXPECT_NEAR(host.scaleRanges[3], 5000 - marginN, 1e-6);

    frame->ZoomInButtonClick();
    EXPECT_GT(host.scaleRanges[0], 1000 - marginE) << "followed the zoom";

    // A bearing of 30 turns the view, so one side no longer stands for one range of eastings. NaN
    // tells the panel to show nothing. The redraw is asked for because SetOrientation does not
    // cause one.
    frame->SetOrientationBearing(30);
    frame->SetOrientation(Gui::OrientUp);
    frame->Redraw();
    EXPECT_TRUE(std::isnan(host.scaleRanges[0]));
}
