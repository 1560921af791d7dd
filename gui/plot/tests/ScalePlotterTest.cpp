#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/plot/RecordingPlotterCanvas.h"
#include "gui/plot/ScalePlotter.h"

namespace {

using Gui::CalculateScale;
using Gui::ScaleCalculatorResult;
using Calls = std::vector<std::string>;

TEST(CalculateScaleTest, NoBlocksOrOneBlock)
{
    EXPECT_TRUE(CalculateScale({500, 0, 1000, 0}).blockValues.empty());
    EXPECT_TRUE(CalculateScale({500, 0, 1000, -3}).blockValues.empty());
    const ScaleCalculatorResult one = CalculateScale({500, 37.5, 1000, 1});
    EXPECT_DOUBLE_EQ(one.step, 500);
    EXPECT_EQ(one.blockValues, std::vector<double>{37.5});
    EXPECT_EQ(one.leadLength, 0);
    EXPECT_EQ(one.trailLength, 0);
}

TEST(CalculateScaleTest, WholeRangeOnTheGridHasNoLeadOrTrail)
{
    const ScaleCalculatorResult r = CalculateScale({500, 0, 1000, 5});
    EXPECT_DOUBLE_EQ(r.step, 100);
    EXPECT_EQ(r.leadLength, 0);
    EXPECT_EQ(r.trailLength, 0);
    EXPECT_EQ(r.blockValues, (std::vector<double>{100, 300, 500, 700, 900}));
}

TEST(CalculateScaleTest, ShortRangeGetsFewerBlocks)
{
    const ScaleCalculatorResult r = CalculateScale({300, 3, 7, 10});
    EXPECT_EQ(r.blockValues, (std::vector<double>{4, 5, 6}));
    EXPECT_DOUBLE_EQ(r.step, 100);
}

TEST(CalculateScaleTest, PartialBlocksAtBothEnds)
{
    const double bar = 600;
    const ScaleCalculatorResult r = CalculateScale({bar, 50, 1050, 5});
    const double blockStep = bar / 5;
    EXPECT_DOUBLE_EQ(r.leadLength, 50.0 / 180 * blockStep);
    EXPECT_DOUBLE_EQ(r.trailLength, 50.0 / 180 * blockStep);
    EXPECT_DOUBLE_EQ(r.step, (bar - r.leadLength - r.trailLength) / 5);
    EXPECT_EQ(r.blockValues, (std::vector<double>{200, 400, 600, 700, 900}));
    EXPECT_EQ(r.leadValue, 0);
    EXPECT_EQ(r.trailValue, 1100);
}

// Northings run down a side panel: the same blocks as the rising range, read from
// the other end.
TEST(CalculateScaleTest, FallingRangeMirrorsTheRisingOne)
{
    const double bar = 600;
    const ScaleCalculatorResult rising = CalculateScale({bar, 50, 1050, 5});
    const ScaleCalculatorResult falling = CalculateScale({bar, 1050, 50, 5});
    EXPECT_DOUBLE_EQ(falling.step, rising.step);
    EXPECT_DOUBLE_EQ(falling.leadLength, rising.trailLength);
    EXPECT_DOUBLE_EQ(falling.trailLength, rising.leadLength);
    EXPECT_EQ(falling.leadValue, 1100);
    EXPECT_EQ(falling.trailValue, 0);
    EXPECT_EQ(falling.blockValues, (std::vector<double>{900, 700, 600, 400, 200}));
    EXPECT_EQ(CalculateScale({500, 1000, 0, 5}).blockValues, (std::vector<double>{900, 700, 500, 300, 100}));
    EXPECT_EQ(CalculateScale({500, 1000, 0, 1}).blockValues, std::vector<double>{1000}) << "one block: the start";
}

TEST(CalculateScaleTest, InputThatIsNotFiniteGivesNoBlocks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(CalculateScale({nan, 0, 1000, 5}).blockValues.empty());
    EXPECT_TRUE(CalculateScale({500, 0, nan, 5}).blockValues.empty());
    EXPECT_TRUE(CalculateScale({0, 0, 1000, 5}).blockValues.empty());
}

Gui::ScaleOptions Horizontal()
{
    Gui::ScaleOptions options;
    options.horizontal = 1;
    return options;
}

Calls Drawn(const Gui::RecordingPlotterCanvas& canvas, const std::string& operation)
{
    return canvas.CallsOf(operation);
}

TEST(ScalePlotterTest, HorizontalBarOfAlternatingLabelledBlocks)
{
    Gui::ScalePlotter scale(Horizontal());
    scale.SetSize(500, 20);
    scale.SetRange(0, 1000);
    scale.SetEnabled(true);
    Gui::RecordingPlotterCanvas canvas;
    // "XXXXXX" is 66 pixels wide: trunc(501 / 99) = 5 blocks.
    canvas.SetTextExtentRule([](const std::string& text, int) { return Gui::TextExtent{11.0 * text.size(), 13}; });
    scale.Plot(&canvas);
    EXPECT_EQ(Drawn(canvas, "Rectangle"), (Calls{"Rectangle(-1,0,100,20)", "Rectangle(99,0,200,20)",
                                                 "Rectangle(199,0,301,20)", "Rectangle(300,0,401,20)",
                                                 "Rectangle(400,0,501,20)"}));
    // Labels centred at the left edge plus half a step (50), on row 10; "100" is 33 wide.
    EXPECT_EQ(Drawn(canvas, "TextOut"),
              (Calls{"TextOut(32,3,\"100\")", "TextOut(132,3,\"300\")", "TextOut(232,3,\"500\")",
                     "TextOut(333,3,\"700\")", "TextOut(433,3,\"900\")"}));
    const Calls brushes = Drawn(canvas, "SetBrushColor");
    // Reset, then B, A, B, A, B, then A for the margins, then reset.
    EXPECT_EQ(brushes, (Calls{"SetBrushColor(0)", "SetBrushColor(8421504)", "SetBrushColor(0)",
                              "SetBrushColor(8421504)", "SetBrushColor(0)", "SetBrushColor(8421504)",
                              "SetBrushColor(0)", "SetBrushColor(0)"}));
    EXPECT_EQ(Drawn(canvas, "FillRect"), (Calls{"FillRect(0,0,0,20)", "FillRect(500,0,500,20)"}));
    EXPECT_EQ(Drawn(canvas, "SetFontSize"), (Calls{"SetFontSize(8)", "SetFontSize(10)", "SetFontSize(8)"}));
}

TEST(ScalePlotterTest, VerticalBarWithPartialBlocks)
{
    Gui::ScaleOptions options;
    options.horizontal = 0;
    Gui::ScalePlotter scale(options);
    scale.SetSize(40, 599);
    scale.SetRange(50, 1050);
    scale.SetEnabled(true);
    Gui::RecordingPlotterCanvas canvas;
    // "X" is 80 pixels high: trunc(600 / 120) = 5 blocks.
    canvas.SetTextExtentRule([](const std::string&, int) { return Gui::TextExtent{20, 80}; });
    scale.Plot(&canvas);
    const Calls rectangles = Drawn(canvas, "Rectangle");
    ASSERT_EQ(rectangles.size(), 7u);
    // Lead: 50/180 of 120 pixels; full blocks of (600 - 2 x 33.33) / 5.
    EXPECT_EQ(rectangles.front(), "Rectangle(0,-1,40,32)");
    EXPECT_EQ(rectangles.back(), "Rectangle(0,566,40,600)");
    const Calls labels = Drawn(canvas, "TextOut");
    // The lead label would stand above the panel's top edge and the trail label below
    // its bottom edge, cut: left out. The full blocks' labels stand whole in them.
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels.front(), "TextOut(10,44,\"200\")");
    EXPECT_EQ(labels.back(), "TextOut(10,472,\"900\")");
}

// Grid coordinates of seven and eight digits (a state plane in US survey feet): the
// blocks along a top bar are as long as their labels, a bar of one block is labelled
// with the whole value at its middle, and a side bar tells the width its labels need.
TEST(ScalePlotterTest, LongCoordinatesGetWholeLabels)
{
    Gui::RecordingPlotterCanvas canvas;
    // 11 pixels a character.
    canvas.SetTextExtentRule([](const std::string& text, int) { return Gui::TextExtent{11.0 * text.size(), 13}; });
    const auto labels = [&canvas] {
        Calls texts;
        for (const std::string& call : canvas.CallsOf("TextOut"))
            texts.push_back(call.substr(call.find('"')));
        return texts;
    };

    Gui::ScalePlotter top(Horizontal());
    top.SetEnabled(true);
    top.SetSize(500, 20);
    top.SetRange(13529000, 13531000);
    top.Plot(&canvas);
    // "13529000" and a character's room, 99 pixels, times 1.5: three blocks, not five.
    EXPECT_EQ(labels(), (Calls{"\"13529300\")", "\"13530000\")", "\"13530700\")"}));

    canvas.ClearCalls();
    top.SetSize(120, 20);
    top.SetRange(3152000.25, 3154500.75);
    top.Plot(&canvas);
    EXPECT_EQ(labels(), (Calls{"\"3153251\")"}));

    Gui::ScaleOptions side;
    side.horizontal = 0;
    Gui::ScalePlotter left(side);
    left.SetSize(40, 500);
    left.SetRange(13531000, 13529000);
    EXPECT_EQ(left.WidestLabel(canvas), 0.0) << "disabled";
    left.SetEnabled(true);
    EXPECT_EQ(left.WidestLabel(canvas), 88.0);
    canvas.ClearCalls();
    left.Plot(&canvas);
    EXPECT_TRUE(labels().empty()) << "40 pixels hold no eight-digit northing";
    left.SetSize(100, 500);
    left.Plot(&canvas);
    EXPECT_FALSE(labels().empty());
}

TEST(ScalePlotterTest, DrawsNothingWhenDisabledOrWithoutRoomForALabel)
{
    struct Case {
        bool enabled;
        double width;
        double labelWidth;
    };
    for (const Case c : {Case{false, 500, 11}, Case{true, 500, 0}, Case{true, -10, 11}}) {
        Gui::ScalePlotter scale(Horizontal());
        scale.SetSize(c.width, 20);
        scale.SetRange(0, 1000);
        scale.SetEnabled(c.enabled);
        Gui::RecordingPlotterCanvas canvas;
        canvas.SetTextExtentRule([&](const std::string& text, int) {
            return Gui::TextExtent{c.labelWidth * text.size(), 13};
        });
        scale.Plot(&canvas);
        EXPECT_TRUE(canvas.CallsOf("Rectangle").empty());
        EXPECT_TRUE(canvas.CallsOf("TextOut").empty());
        EXPECT_TRUE(canvas.CallsOf("FillRect").empty());
    }
}

}  // namespace
