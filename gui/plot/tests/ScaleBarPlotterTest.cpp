#include "gui/plot/ScaleBarPlotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/plot/RecordingPlotterCanvas.h"

namespace {

TEST(ScaleBarPlotterTest, BarIsTheLongestOneTwoOrFiveStepThatFits)
{
    const struct {
        double longest;
        double bar;
    } cases[] = {{1.0, 1.0}, {1.99, 1.0}, {2.0, 2.0}, {4.99, 2.0}, {5.0, 5.0}, {9.99, 5.0}, {10.0, 10.0},
                 {418.0, 200.0}, {560.0, 500.0}, {0.03, 0.02}, {0.0, 0.0}, {-5.0, 0.0}, {1.0 / 0.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Gui::ScaleBarPlotter::BarLength(c.longest), c.bar) << c.longest;
}

TEST(ScaleBarPlotterTest, LengthsOfAThousandMetresAndMoreReadInKilometres)
{
    EXPECT_EQ(Gui::ScaleBarPlotter::LengthText(500, "m"), "500 m");
    EXPECT_EQ(Gui::ScaleBarPlotter::LengthText(2000, "m"), "2 km");
    EXPECT_EQ(Gui::ScaleBarPlotter::LengthText(2000, "US survey foot"), "2000 US survey foot");
    EXPECT_EQ(Gui::ScaleBarPlotter::UnitDivisor(1000, "m"), 1000.0);
    EXPECT_EQ(Gui::ScaleBarPlotter::UnitDivisor(500, "m"), 1.0);
}

// A panel 900 pixels wide over eastings 0 to 2000 m: 2.222 m a pixel, a quarter of
// the panel is 500 m, so a bar of 500 m, 225 pixels, in four blocks from 24 pixels
// off the left edge and 4 above the bottom, labelled 0, 500 m and, with room to
// spare, 250 in the middle.
TEST(ScaleBarPlotterTest, DrawsFourBlocksWithTheirLabelsFromTheLeftOfThePanel)
{
    Gui::ScaleBarPlotter bar;
    bar.SetSize(900, 30);
    bar.SetRange(0, 2000);
    bar.SetBrushColour(Gui::ColourBlack);
    Gui::RecordingPlotterCanvas canvas;
    canvas.SetTargetBounds({0, 0, 900, 30});
    bar.Plot(&canvas);
    std::vector<std::string> rectangles;
    std::vector<std::string> texts;
    for (const std::string& call : canvas.GetCalls()) {
        if (call.rfind("Rectangle(", 0) == 0)
            rectangles.push_back(call);
        if (call.rfind("TextOut(", 0) == 0)
            texts.push_back(call.substr(call.find('"')));
    }
    EXPECT_EQ(rectangles, (std::vector<std::string>{"Rectangle(24,20,81,27)", "Rectangle(80,20,137,27)",
                                                    "Rectangle(136,20,193,27)", "Rectangle(192,20,250,27)"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"0\")", "\"500 m\")", "\"250\")"}));
    const auto inkOn = std::count(canvas.GetCalls().begin(), canvas.GetCalls().end(),
                                  "SetBrushColor(" + std::to_string(Gui::ColourWhite) + ")");
    EXPECT_EQ(inkOn, 2) << "every other block in the colour that stands out on black";

    // Too narrow for the middle label beside "2 km": left out.
    bar.SetRange(0, 8000);
    bar.SetSize(160, 30);
    canvas.ClearCalls();
    bar.Plot(&canvas);
    std::vector<std::string> narrow;
    for (const std::string& call : canvas.GetCalls())
        if (call.rfind("TextOut(", 0) == 0)
            narrow.push_back(call.substr(call.find('"')));
    EXPECT_EQ(narrow, (std::vector<std::string>{"\"0\")", "\"2 km\")"}));

    bar.SetRange(0, 1.0 / 0.0);
    canvas.ClearCalls();
    bar.Plot(&canvas);
    EXPECT_EQ(std::count_if(canvas.GetCalls().begin(), canvas.GetCalls().end(),
                            [](const std::string& call) { return call.rfind("Rectangle(", 0) == 0; }),
              0);
}

// Narrow plots: beside the main window on a small screen the bar's "0" stood over
// "500 m". At every width its labels keep apart, each whole in the panel, and the bar
// has its "0" and its length wherever the panel holds them.
TEST(ScaleBarPlotterTest, TheLabelsNeverRunIntoEachOtherOrOutOfThePanel)
{
    Gui::RecordingPlotterCanvas canvas;
    // A unit's long name too: "500 US survey foot" centred on a short bar's end stood
    // past the panel's left edge.
    for (const std::string unit : {"m", "ft(US)", "US survey foot"})
    for (const int width : {40, 60, 80, 100, 112, 140, 200, 300, 470, 900}) {
        for (const double metres : {300.0, 2000.0, 17000.0}) {
            Gui::ScaleBarPlotter bar;
            bar.SetUnit(unit);
            bar.SetSize(width, 30);
            bar.SetRange(490000.0, 490000.0 + metres);
            bar.SetBrushColour(Gui::ColourBlack);
            canvas.SetTargetBounds({0, 0, width, 30});
            canvas.ClearCalls();
            bar.Plot(&canvas);
            struct Label {
                int left;
                int right;
                std::string text;
            };
            std::vector<Label> labels;
            for (const std::string& call : canvas.GetCalls()) {
                if (call.rfind("TextOut(", 0) != 0)
                    continue;
                const std::string text = call.substr(call.find('"') + 1, call.rfind('"') - call.find('"') - 1);
                const int left = std::stoi(call.substr(8));
                labels.push_back({left, left + static_cast<int>(canvas.TextWidth(text)), text});
            }
            const std::string where = std::to_string(width) + " px over " + std::to_string(metres) + " " + unit;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                EXPECT_GE(labels[i].left, 0) << where << " " << labels[i].text;
                EXPECT_LE(labels[i].right, width) << where << " " << labels[i].text;
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_TRUE(labels[i].right < labels[j].left || labels[j].right < labels[i].left)
                        << where << ": " << labels[i].text << " over " << labels[j].text;
            }
            if (width >= 140 && unit == "m")
                EXPECT_GE(labels.size(), 2u) << where;
        }
    }
}

}  // namespace
