#pragma once
// The scale bar along one edge of the plot: a row (or column) of blocks of
// alternating colours, each labelled with the coordinate value at its middle; the
// block length and values come from CalculateScale so that labels do not crowd.

#include <string>
#include <vector>

#include "gui/plot/Plotter.h"

namespace Gui {

struct ScaleOptions {
    int horizontal = 1;  // 1 for a top or bottom bar, 0 for a left or right one
    int fontSize = 10;
    PlotColour blockColourA = ColourBlack;
    PlotColour blockColourB = ColourGrey;
    PlotColour textColourA = ColourWhite;
    PlotColour textColourB = ColourWhite;
    PlotColour penColour = ColourWhite;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    // Labels stand at least this many of their own extents apart.
    double labelSpacing = 1.5;
};

struct ScaleInput {
    double barLength = 0.0;  // pixels
    double startValue = 0.0;
    double endValue = 0.0;
    int maxBlocks = 0;
};

// Lengths in pixels; a lead or trail length of 0 means no partial block at that end.
struct ScaleCalculatorResult {
    double step = 0.0;  // pixels per full block
    double leadLength = 0.0;
    double leadValue = 0.0;
    double trailLength = 0.0;
    double trailValue = 0.0;
    std::vector<double> blockValues;
};

// No blocks when the input is not finite or the bar not positive. A start value
// above the end value gives the blocks of the rising range in reverse order, its lead
// and trail exchanged.
ScaleCalculatorResult CalculateScale(const ScaleInput& input);

class ScalePlotter : public Plotter {
public:
    explicit ScalePlotter(const ScaleOptions& options);

    void Draw() override;
    void ZoomToExtents() override {}

    void SetSize(double width, double height);
    // Nothing is drawn until enabled.
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    // World values along the bar, the start at the left or top end (falling values,
    // such as northings down a side, are fine).
    void SetRange(double start, double end);
    const ScaleOptions& GetOptions() const { return m_Options; }
    // The width of the widest label the bar writes at its size and range, in the
    // canvas's text at the bar's font size; 0 when it writes none. A side panel is
    // made that wide (and a little more) to show northings of any length whole.
    double WidestLabel(PlotterCanvas& canvas) const;

private:
    // The blocks the bar holds at its size and range on the canvas (the font size
    // set), and the bar's length in pixels; no block values when it holds none.
    ScaleCalculatorResult Layout(PlotterCanvas& canvas, double& barLength) const;
    // The labels of the blocks: a bar of one block is labelled with the value at its
    // middle, in whole units where the range spans one or more.
    std::string BlockLabel(const ScaleCalculatorResult& scale, std::size_t block) const;

    ScaleOptions m_Options;
    double m_Width = 0.0;
    double m_Height = 0.0;
    bool m_Enabled = false;
    double m_RangeStart = 0.0;
    double m_RangeEnd = 0.0;
};

}  // namespace Gui
