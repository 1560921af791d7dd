/*
 * Checks the tag-indexed table behind the plot colours, the text form of custom colours, and the
 * choice of mouse handler by button. Tags run from 0 to 8 and index one table of fields, so
 * defaults, labels, setting and copying must agree on that order. The mouse test shares no state
 * with the colour tests.
 */
#include "gui/plot/window/PlotOptionsColours.h"

#include <gtest/gtest.h>

#include "gui/plot/preplot/PlotData.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/window/KorvatelPlotImageMouseHandlerFactory.h"

namespace {

TEST(PlotOptionsColoursTest, DefaultsByTagAndRedOutside)
{
    const PlotOptions defaults;
    // Listed in tag order: tag 3 is CMPLinesColour and tag 6 AdjustedPolygonColour. A new colour
    // needs an entry here, or the loop reads past the array.
    const int expected[] = {defaults.BackgroundColour,      defaults.BinGridColour,        defaults.SailLinesColour,
                            defaults.CMPLinesColour,        defaults.ReceiverLinesColour,  defaults.PolygonColour,
                            defaults.AdjustedPolygonColour, defaults.FullFoldPolygonColour, defaults.CoastlinesColour};
    for (int tag = 0; tag < Gui::PlotColourCount; ++tag)
        EXPECT_EQ(Gui::DefaultColour(tag), expected[tag]) << tag;
    EXPECT_EQ(Gui::DefaultColour(8), 0x0084C1FF);
    // One step outside either end of the range gives 255, red held in the lowest byte.
    EXPECT_EQ(Gui::DefaultColour(-1), 255);
    EXPECT_EQ(Gui::DefaultColour(9), 255);
    EXPECT_STREQ(Gui::PlotColourFields()[6].label, "Polygon (adjusted):");
}

TEST(PlotOptionsColoursTest, SettingAndCopyingTouchOnlyTheNineColours)
{
    PlotOptions options;
    options.CustomColours = {"0x00000001"};
    options.LayersPanelWidth = 250;
    Gui::SetPlotColour(options, 3, 0x123456);
    // Tag 12 names no colour, so this call must pass without effect.
    Gui::SetPlotColour(options, 12, 0x654321);
    EXPECT_EQ(options.CMPLinesColour, 0x123456);
    PlotOptions copy;
    Gui::CopyPlotColours(options, copy);
    EXPECT_EQ(copy.CMPLinesColour, 0x123456);
    EXPECT_TRUE(copy.CustomColours.empty());
    EXPECT_EQ(copy.LayersPanelWidth, PlotOptions().LayersPanelWidth);
}

TEST(PlotOptionsColoursTest, CustomColourTexts)
{
    EXPECT_EQ(Gui::FormatCustomColour(0x0084C1FF), "0x0084C1FF");
    EXPECT_EQ(Gui::FormatCustomColour(0), "0x00000000");
    struct Case {
        const char* text;
        bool ok;
        int colour;
    };
    // The prefix is required in either case, followed by one to eight hex digits: "16777215" is
    // 0xFFFFFF in decimal yet refused, and "0x123456789" has nine digits.
    for (const Case& c : {Case{"0x0084C1FF", true, 0x0084C1FF}, Case{"0XFF", true, 0xFF}, Case{"0x00ffffff", true, 0xFFFFFF},
                          Case{"FF", false, 0}, Case{"0x", false, 0}, Case{"0x-1", false, 0},
                          Case{"0x123456789", false, 0}, Case{"0x12G4", false, 0}, Case{"", false, 0},
                          Case{"16777215", false, 0}}) {
        int colour = 0;
        EXPECT_EQ(Gui::ParseCustomColour(c.text, colour), c.ok) << c.text;
        // The output value after a refused text is left unchecked.
        if (c.ok)
            EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST(PlotWindowMouseHandlersTest, RightMeasuresLeftPansOrZooms)
{
    Domain::ModuleData model("no-databases");
    Gui::PlotData data(&model, nullptr);
    Gui::KorvatelPlotImageMouseHandlerFactory factory(data);
    Gui::PlotImageButtonStates pan;
    pan.pan = true;
    const Gui::PlotImageButtonStates zoom;
    data.Editor.SetMode(Domain::PlotEditMode::DeleteNode);  // a click tool, no drag handler: pan or zoom
    // Button 1 measures even while pan is set; the pan state only decides what button 0 does.
    EXPECT_NE(dynamic_cast<Gui::MeasureMouseHandler*>(factory.CreateHandler(1, pan).get()), nullptr);
    EXPECT_NE(dynamic_cast<Gui::PanMouseHandler*>(factory.CreateHandler(0, pan).get()), nullptr);
    EXPECT_NE(dynamic_cast<Gui::ZoomMouseHandler*>(factory.CreateHandler(0, zoom).get()), nullptr);
    EXPECT_EQ(factory.CreateHandler(2, zoom), nullptr);
}

}  // namespace
