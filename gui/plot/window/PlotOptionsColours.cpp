/*
 * Reaches the plot colours through one table of member pointers indexed by tag, which the get, set
 * and copy functions share. Custom colours are turned into hexadecimal text and back. Text that
 * FormatCustomColour writes is read by ParseCustomColour to the same value.
 */
#include "gui/plot/window/PlotOptionsColours.h"

#include <charconv>
#include <cstdio>

namespace Gui {

const std::array<PlotColourField, PlotColourCount>& PlotColourFields()
{
    // A row's position is its tag, so moving a row changes which colour a tag selects.
    static const std::array<PlotColourField, PlotColourCount> fields = {{
        {"Background:", &PlotOptions::BackgroundColour},
        {"Bin grid:", &PlotOptions::BinGridColour},
        {"Sail lines:", &PlotOptions::SailLinesColour},
        {"CMP lines:", &PlotOptions::CMPLinesColour},
        {"Receiver lines:", &PlotOptions::ReceiverLinesColour},
        {"Polygon:", &PlotOptions::PolygonColour},
        {"Polygon (adjusted):", &PlotOptions::AdjustedPolygonColour},
        {"Full fold polygon:", &PlotOptions::FullFoldPolygonColour},
        {"Coastlines:", &PlotOptions::CoastlinesColour},
    }};
    return fields;
}

int GetPlotColour(const PlotOptions& options, int tag)
{
    if (tag < 0 || tag >= PlotColourCount)
        return 255;
    return options.*PlotColourFields()[tag].field;
}

int DefaultColour(int tag) { return GetPlotColour(PlotOptions(), tag); }

void SetPlotColour(PlotOptions& options, int tag, int colour)
{
    if (tag >= 0 && tag < PlotColourCount)
        options.*PlotColourFields()[tag].field = colour;
}

void CopyPlotColours(const PlotOptions& from, PlotOptions& options)
{
    for (const PlotColourField& field : PlotColourFields())
        options.*field.field = from.*field.field;
}

std::string FormatCustomColour(int colour)
{
    // Ten characters and the terminator fit. The unsigned cast gives a negative colour eight
    // digits too: -1 becomes 0xFFFFFFFF.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

bool ParseCustomColour(const std::string& text, int& colour)
{
    // One to eight digits may follow the prefix, so the value cannot overflow 32 bits.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    unsigned value = 0;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    // Parsing stops at the first non-hexadecimal character: "0x12G4" yields 0x12 with end short of
    // last, and is refused with colour unchanged.
    if (error != std::errc() || end != last)
        return false;
    colour = static_cast<int>(value);
    return true;
}

}  // namespace Gui
