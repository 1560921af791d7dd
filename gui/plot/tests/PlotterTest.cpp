/*
 * Checks the drawing calls a plot layer sends to its canvas. Plot resets pen, brush and font, runs
 * the layer's passes and resets them again. During the Draw pass the helpers turn world points
 * into whole pixels through the layer's PlotImageSetup and clip or drop what cannot show; outside
 * Plot they have no canvas and draw nothing. The recording canvas keeps each call as text, and
 * most tests compare those strings in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/SeriesStats.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/RecordingPlotterCanvas.h"

namespace {

using Calls = std::vector<std::string>;

// A page where a world point (E, N) lands on pixel (E + 50, 950 - N).
Gui::PlotImageSetup UnitPage()
{
    // The 5% margins take 50 pixels on each side, so 900 units fall on 900 pixels and the scale is
    // 1.
    Gui::PlotImageSetup setup(1000, 1000);
    setup.SetExtent(0, 900, 0, 900);
    return setup;
}

// Runs a drawing function as the layer's Draw pass.
class DrawingLayer : public Gui::Plotter {
public:
    std::function<void(DrawingLayer&)> draw;
    // Counts all three passes together, so one Plot of a visible layer adds 3.
    int passes = 0;
    void PreDraw() override { ++passes; }
    void Draw() override
    {
        ++passes;
        // Calling an empty std::function throws, and some tests never set one.
        if (draw)
            draw(*this);
    }
    void PostDraw() override { ++passes; }
};

// The calls of the Draw pass only: what lies between BeginDraw and EndDraw.
Calls DrawnCalls(const Gui::RecordingPlotterCanvas& canvas)
{
    const Calls& all = canvas.GetCalls();
    Calls drawn;
    bool inside = false;
    for (const std::string& call : all) {
        // The end is tested before the push and the beginning after it, so neither marker gets
        // into the result.
        if (call == "EndDraw()")
            inside = false;
        if (inside)
            drawn.push_back(call);
        if (call == "BeginDraw()")
            inside = true;
    }
    return drawn;
}

// The canvas is not cleared here. A test that draws twice on one canvas has to call ClearCalls in
// between, or the result holds the calls of both passes.
Calls Draw(const std::function<void(DrawingLayer&)>& draw, Gui::PlotImageSetup& setup,
           Gui::RecordingPlotterCanvas& canvas)
{
    DrawingLayer layer;
    layer.SetTransform(&setup);
    layer.draw = draw;
    layer.Plot(&canvas);
    return DrawnCalls(canvas);
}

// The 255 and 128 are the colours the test below gives its layer, and the font takes the same
// colour as the pen. The order counts, since the whole list is compared.
const Calls ResetCalls = {"SetPenColor(255)",   "SetPenMode(4)",     "SetPenStyle(0)", "SetFontColor(255)",
                          "SetBrushColor(128)", "SetBrushStyle(0)",  "SetPenWidth(1)", "SetFontSize(8)"};

TEST(PlotterTest, PlotResetsTheSurfaceAroundThePassesInOrder)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    DrawingLayer layer;
    layer.SetTransform(&setup);
    layer.SetColour(255);
    layer.SetBrushColour(128);
    layer.draw = [](DrawingLayer& l) { l.MoveTo(1, 1); };
    layer.Plot(&canvas);
    Calls expected = ResetCalls;
    expected.push_back("BeginDraw()");
    expected.push_back("MoveTo(51,949)");
    expected.push_back("EndDraw()");
    // The same reset follows the passes, so a pen or font changed while drawing does not carry
    // over to whatever uses the canvas next.
    expected.insert(expected.end(), ResetCalls.begin(), ResetCalls.end());
    EXPECT_EQ(canvas.GetCalls(), expected);
    EXPECT_EQ(layer.passes, 3);
}

TEST(PlotterTest, InvisibleLayerDrawsNothingButEndsWithTheSurfaceReset)
{
    Gui::RecordingPlotterCanvas canvas;
    // Width 5 and size 20 differ from the reset values 1 and 8, so the checks below can tell that
    // the reset ran even though no pass did.
    canvas.SetPenWidth(5);
    canvas.SetFontSize(20);
    canvas.ClearCalls();
    DrawingLayer layer;
    layer.SetColour(0x00FF00);
    layer.SetVisible(false);
    layer.Plot(&canvas);
    EXPECT_EQ(layer.passes, 0);
    EXPECT_TRUE(canvas.CallsOf("BeginDraw").empty());
    EXPECT_TRUE(canvas.CallsOf("EndDraw").empty());
    EXPECT_EQ(canvas.GetPen().colour, 0x00FF00u);
    EXPECT_EQ(canvas.GetPen().width, 1);
    EXPECT_EQ(canvas.GetFontSize(), 8);
    EXPECT_EQ(canvas.GetFontColor(), 0x00FF00u);

    layer.Plot(nullptr);
    EXPECT_EQ(layer.passes, 0);
}

TEST(PlotterTest, HelpersOutsidePlotDrawNothing)
{
    Gui::PlotImageSetup setup = UnitPage();
    DrawingLayer layer;
    layer.SetTransform(&setup);
    layer.MoveTo(1, 1);
    layer.LineTo(2, 2);
    layer.DrawPoint(3, 3);
    layer.TextOut(4, 4, "A", false);
    // Without a canvas there are no bounds to compare with, so even an extent this far away counts
    // as visible.
    EXPECT_TRUE(layer.IsExtentVisible(App::MakeExtent(1e9, 2e9, 1e9, 2e9)));
}

TEST(PlotterTest, RestoredPenIsSetColourStyleModeWidth)
{
    Gui::RecordingPlotterCanvas canvas;
    canvas.SetPenColor(0x00FF00);
    canvas.SetPenStyle(Gui::PenStyleDash);
    canvas.SetPenMode(Gui::PenModeXor);
    canvas.SetPenWidth(3);
    canvas.SavePen();
    canvas.SetPenColor(0);
    canvas.SetPenWidth(1);
    // Leaves only the calls made by RestorePen to compare; 65280 is 0x00FF00 in decimal.
    canvas.ClearCalls();
    canvas.RestorePen();
    EXPECT_EQ(canvas.GetCalls(),
              (Calls{"SetPenColor(65280)", "SetPenStyle(1)", "SetPenMode(14)", "SetPenWidth(3)"}));
    EXPECT_EQ(canvas.GetPen(), (Gui::PlotPen{0x00FF00, Gui::PenStyleDash, Gui::PenModeXor, 3}));
}

TEST(PlotterTest, UnknownSubLayerIsAddedAsInvisible)
{
    DrawingLayer layer;
    layer.SetLayerVisible("Sail lines", true);
    EXPECT_TRUE(layer.IsLayerVisible("Sail lines"));
    // The question itself adds the unknown name, so the map holds two entries afterwards.
    EXPECT_FALSE(layer.IsLayerVisible("Bin grid"));
    ASSERT_EQ(layer.GetLayerVisibility().size(), 2u);
    EXPECT_FALSE(layer.GetLayerVisibility().at("Bin grid"));
}

TEST(PlotterTest, PointsTruncateTowardZero)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    // (10.7, 20.2) on the page.
    const Calls drawn = Draw([](DrawingLayer& l) { l.DrawPoint(-39.3, 929.8); }, setup, canvas);
    // Rounding would have given 11 for 10.7. The marker reaches 2 pixels to each side of the
    // truncated point.
    EXPECT_EQ(drawn, (Calls{"MoveTo(10,20)", "Ellipse(8,18,12,22)"}));
}

TEST(PlotterTest, ArrowHeadPointsAlongItsBearing)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    // Tip on (150, 550).
    Calls drawn = Draw([](DrawingLayer& l) { l.DrawArrowHead(100, 400, 7, 90); }, setup, canvas);
    // Bearing 90 points right, so both strokes run back 7 pixels to x 143 and spread by 3, the
    // whole part of 7 / 2.
    EXPECT_EQ(drawn, (Calls{"MoveTo(150,550)", "LineTo(143,547)", "MoveTo(150,550)", "LineTo(143,553)"}));

    canvas.ClearCalls();
    drawn = Draw([](DrawingLayer& l) { l.DrawArrowHead(100, 400, 6, 0); }, setup, canvas);
    // Bearing 0 points up, so the strokes end 6 pixels below the tip, 3 to either side.
    EXPECT_EQ(drawn, (Calls{"MoveTo(150,550)", "LineTo(147,556)", "MoveTo(150,550)", "LineTo(153,556)"}));
}

TEST(PlotterTest, RotatedTextTurnsWithThePlot)
{
    Gui::PlotImageSetup setup = UnitPage();
    // The plot turns by -30, and the text's own angle of 0 is added to that.
    setup.SetOrientation(Gui::OrientUp, 30);
    Gui::RecordingPlotterCanvas canvas;
    const Calls drawn =
        Draw([](DrawingLayer& l) { l.TextOutRotated(450, 450, "L1", 0, false, false, true); }, setup, canvas);
    // The rotation centre is the middle of the extent, so (450, 450) stays on (500, 500).
    EXPECT_EQ(drawn, (Calls{"TextOutRotated(500,500,\"L1\",-30)"}));
}

TEST(PlotterTest, RotatedTextCentredAlongAndAcross)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    canvas.SetTextExtentRule([](const std::string&, int) { return Gui::TextExtent{40, 12}; });
    struct Case {
        bool along, across, end;
        std::string expected;
    };
    // The text is 40 by 12 and anchored at (500, 500). Centring along moves it back by 20,
    // centring across moves it up by 6, and the end flag together with across moves it back by the
    // full 40. The end flag alone changes nothing.
    const Case cases[] = {
        {true, false, false, "TextOutRotated(480,500,\"T\",0)"},
        {false, true, false, "TextOutRotated(500,494,\"T\",0)"},
        {false, true, true, "TextOutRotated(460,494,\"T\",0)"},
        {false, false, true, "TextOutRotated(500,500,\"T\",0)"},
    };
    for (const Case& c : cases) {
        canvas.ClearCalls();
        const Calls drawn = Draw(
            [&](DrawingLayer& l) { l.TextOutRotated(450, 450, "T", 0, c.along, c.across, c.end); }, setup, canvas);
        EXPECT_EQ(drawn, Calls{c.expected});
    }
}

TEST(PlotterTest, CentredTextIsPlacedByItsExtent)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    canvas.SetTextExtentRule([](const std::string&, int) { return Gui::TextExtent{41, 13}; });
    // The anchor is pixel (100, 100), and half the text size gives 100 - 20.5 = 79.5 and 100 - 6.5
    // = 93.5, cut to 79 and 93. Halving in whole numbers first would give 80 and 94.
    const Calls drawn = Draw([](DrawingLayer& l) { l.TextOut(50, 850, "Line 1001", true); }, setup, canvas);
    EXPECT_EQ(drawn, (Calls{"TextOut(79,93,\"Line 1001\")"}));
}

TEST(PlotterTest, ArcRunsBetweenItsBearings)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    const Calls arcs = [&] {
        // DrawArc takes radians, where DrawArrowHead takes degrees. The first four numbers of the
        // call are the box of radius 100 around (500, 500); then come the start at bearing 0,
        // straight above the centre, and the end at bearing 90, to its right.
        Draw([](DrawingLayer& l) { l.DrawArc(450, 450, 100, 0, 1.5707963267948966); }, setup, canvas);
        return canvas.CallsOf("Arc");
    }();
    EXPECT_EQ(arcs, (Calls{"Arc(400,400,600,600,500,400,600,500)"}));
}

TEST(PlotterTest, SamePixelLinesAreDropped)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    const Calls drawn = Draw(
        [](DrawingLayer& l) {
            l.MoveTo(10, 10);
            // Pixel (60.3, 940.2) truncates to the current (60, 940), and so does the next point,
            // so neither draws a line. (20, 10) reaches x 70, and the last point truncates to that
            // pixel again.
            l.LineTo(10.3, 9.8);
            l.LineTo(10.6, 9.9);
            l.LineTo(20, 10);
            l.LineTo(20.5, 9.5);
        },
        setup, canvas);
    EXPECT_EQ(drawn, (Calls{"MoveTo(60,940)", "LineTo(70,940)"}));
}

TEST(PlotterTest, LinesAreClippedToTheTargetAndItsGuardBand)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    // Lines are cut 64 pixels outside these bounds, so the long one runs from -64 to 1064 and the
    // cut ends stay off the page.
    canvas.SetTargetBounds({0, 0, 1000, 1000});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Calls drawn = Draw(
        [&](DrawingLayer& l) {
            // Far to the west, across the page on pixel row 500.
            l.MoveTo(-1e30, 450);
            l.LineTo(1e30, 450);
            // Entirely outside.
            l.MoveTo(-5000, -5000);
            l.LineTo(-4000, -6000);
            // Through points that are not finite.
            l.MoveTo(nan, 0);
            // A line needs two finite ends. The first three here each have a bad one, but (300,
            // 300) still becomes the current point, so the fourth starts at pixel (350, 650).
            l.LineTo(100, 100);
            l.LineTo(200, nan);
            l.LineTo(300, 300);
            l.LineTo(400, 400);
            // Huge pixels from a tiny extent far away.
            l.DrawPoint(1e300, 1e300);
            l.TextOut(-1e300, 0, "X", false);
        },
        setup, canvas);
    EXPECT_EQ(drawn, (Calls{"MoveTo(-64,500)", "LineTo(1064,500)", "MoveTo(350,650)", "LineTo(450,550)"}));
}

TEST(PlotterTest, ExtentVisibilityFollowsTheTurnedView)
{
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    canvas.SetTargetBounds({0, 0, 1000, 1000});
    std::vector<bool> seen;
    auto probe = [&](DrawingLayer& l) {
        seen.push_back(l.IsExtentVisible(App::MakeExtent(100, 200, 100, 200)));
        seen.push_back(l.IsExtentVisible(App::MakeExtent(5000, 6000, 100, 200)));
        // Lands on x -50 to -10 and y 1010 to 1050, off the page but within the 64 pixels around
        // it, so it counts as visible.
        seen.push_back(l.IsExtentVisible(App::MakeExtent(-100, -60, -100, -60)));
    };
    // The probe has to run inside Plot, since without a canvas each answer would be true.
    Draw(probe, setup, canvas);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    seen.clear();
    // Turned by 45 degrees, the third extent lies more than 700 pixels from the centre, beyond the
    // page and its band, and is still expected to count as visible. A true answer therefore does
    // not promise that something shows; the second extent is far enough away to be ruled out.
    setup.SetOrientation(Gui::OrientUp, 45);
    Draw(probe, setup, canvas);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

}  // namespace
