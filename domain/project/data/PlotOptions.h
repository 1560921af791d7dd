#pragma once
// The plot colours (32-bit values laid out 0x00BBGGRR, lowest byte red) and the
// width of the plot window's layers panel. A plain value copied into the plot
// window, the plot data, a preplot run and the output writers.

#include <string>
#include <vector>

struct PlotOptions {
    bool operator==(const PlotOptions&) const = default;

    int BackgroundColour = 0x00000000;
    int BinGridColour = 0x00808080;
    int SailLinesColour = 0x0000FF00;
    int CMPLinesColour = 0x00008000;
    int ReceiverLinesColour = 0x00008000;
    int PolygonColour = 0x00FFFF00;
    int AdjustedPolygonColour = 0x00FF0000;
    int FullFoldPolygonColour = 0x00008CFF;
    int CoastlinesColour = 0x0084C1FF;
    std::vector<std::string> CustomColours;  // the colour pickers' own texts
    int LayersPanelWidth = 200;              // pixels
};
