#pragma once
// The nine plot colours of the plot options dialog by their tags (0 background to 8
// coastlines), with their labels, defaults and the custom colour texts the colour
// dialog keeps ("0x00BBGGRR"). No widgets.

#include <array>
#include <string>

#include "domain/project/data/PlotOptions.h"

namespace Gui {

constexpr int PlotColourCount = 9;

struct PlotColourField {
    const char* label;
    int PlotOptions::*field;
};

// In tag order.
const std::array<PlotColourField, PlotColourCount>& PlotColourFields();
// The colour of a freshly constructed PlotOptions for tags 0 to 8; 255 (pure red)
// for any other tag.
int DefaultColour(int tag);
// 255 for a tag outside 0 to 8; setting one does nothing.
int GetPlotColour(const PlotOptions& options, int tag);
void SetPlotColour(PlotOptions& options, int tag, int colour);
// The nine colours of `from`; everything else of `options` stays.
void CopyPlotColours(const PlotOptions& from, PlotOptions& options);

// "0x00BBGGRR", upper-case digits.
std::string FormatCustomColour(int colour);
// A "0x" hexadecimal text of at most eight digits; false for anything else.
bool ParseCustomColour(const std::string& text, int& colour);

}  // namespace Gui
