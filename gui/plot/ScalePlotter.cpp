#include "gui/plot/ScalePlotter.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "app/MathUtils.h"
#include "app/StringUtils.h"

namespace Gui {

namespace {

// Block edges of a bar that fits a panel; larger values (a panel cannot be that big) give 0.
int Pixel(double value)
{
    return std::fabs(value) < PixelLimit ? static_cast<int>(value) : 0;
}

}  // namespace

ScaleCalculatorResult CalculateScale(const ScaleInput& input)
{
    ScaleCalculatorResult result;
    int n = input.maxBlocks;
    if (n <= 0 || !std::isfinite(input.barLength) || !(input.barLength > 0.0) ||
        !std::isfinite(input.startValue) || !std::isfinite(input.endValue))
        return result;
    if (n == 1) {
        result.step = input.barLength;
        result.blockValues.push_back(input.startValue);
        return result;
    }
    // A bar whose values fall along it (northings down a side panel) is the rising bar
    // read from its other end.
    if (input.startValue > input.endValue) {
        result = CalculateScale({input.barLength, input.endValue, input.startValue, n});
        std::swap(result.leadLength, result.trailLength);
        std::swap(result.leadValue, result.trailValue);
        std::reverse(result.blockValues.begin(), result.blockValues.end());
        return result;
    }
    const double range = std::fabs(input.startValue - input.endValue);
    bool fine = false;
    if (n - 1 > range) {
        n = static_cast<int>(std::max(range - 1, 1.0));
        fine = true;
    }
    Utils::IntervalGrid grid;
    if (n * 100.0 < range)
        grid.Set(0.0, 100.0, 0);
    else if (n * 10.0 < range)
        grid.Set(0.0, 10.0, 0);
    else if (n < range)
        grid.Set(0.0, 1.0, 0);
    else if (fine)
        grid.Set(0.0, 0.1, 1);
    else
        grid.Set(0.0, 1.0, 0);

    result.step = input.barLength / n;
    const double a = grid.Above(input.startValue);
    const double b = grid.Below(input.endValue);
    const double d = (b - a) / n;
    const double e = std::fabs(b - a) / n;
    if (a != input.startValue && e != 0.0)
        result.leadLength = (a - input.startValue) / e * result.step;
    if (b != input.endValue && e != 0.0)
        result.trailLength = (input.endValue - b) / e * result.step;
    const bool lead = result.leadLength != 0.0;
    const bool trail = result.trailLength != 0.0;
    if (lead || trail)
        result.step = (input.barLength - result.leadLength - result.trailLength) / n;
    result.blockValues.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        result.blockValues.push_back(grid.Nearest(a + i * d + d / 2));
    if (lead)
        result.leadValue = grid.Nearest(a - d / 2);
    if (trail)
        result.trailValue = grid.Nearest(b + d / 2);
    return result;
}

ScalePlotter::ScalePlotter(const ScaleOptions& options) : m_Options(options) {}

void ScalePlotter::SetSize(double width, double height)
{
    m_Width = width;
    m_Height = height;
}

void ScalePlotter::SetRange(double start, double end)
{
    m_RangeStart = start;
    m_RangeEnd = end;
}

ScaleCalculatorResult ScalePlotter::Layout(PlotterCanvas& canvas, double& barLength) const
{
    barLength = 0.0;
    const bool horizontal = m_Options.horizontal != 0;
    const double startMargin = horizontal ? m_Options.leftMargin : m_Options.topMargin;
    const double endMargin = horizontal ? m_Options.rightMargin : m_Options.bottomMargin;
    const double length = horizontal ? m_Width : m_Height;
    const double bar = std::trunc(length - startMargin - endMargin + 1);
    double labelExtent = std::trunc(horizontal ? canvas.TextWidth("XXXXXX") : canvas.TextHeight("X"));
    // Along a top or bottom bar a block is as long as its label: eastings of seven
    // digits and more ("3152000", "13529000") are longer than six letters.
    if (horizontal && labelExtent > 0.0 && std::isfinite(m_RangeStart) && std::isfinite(m_RangeEnd)) {
        for (const double end : {m_RangeStart, m_RangeEnd})
            labelExtent = std::max(labelExtent, std::trunc(canvas.TextWidth(Utils::FloatToStr(std::round(end))) +
                                                           canvas.TextWidth("X")));
    }
    // Before, an empty label or bar divided by zero here.
    if (!(labelExtent > 0.0) || !(bar > 0.0) || !std::isfinite(bar))
        return {};
    double blocks = std::trunc(bar / (labelExtent * m_Options.labelSpacing));
    // A bar shorter than two labels' room still holds one: a narrow plot's top scale
    // was blank.
    if (blocks < 1 && bar >= labelExtent)
        blocks = 1;
    barLength = bar;
    return CalculateScale({bar, m_RangeStart, m_RangeEnd, static_cast<int>(std::min(blocks, 1e6))});
}

std::string ScalePlotter::BlockLabel(const ScaleCalculatorResult& scale, std::size_t block) const
{
    if (scale.blockValues.size() != 1)
        return Utils::FloatToStr(scale.blockValues[block]);
    // One block over the whole bar: labelled at its middle with the value there, not
    // the start value with all its decimals ("3151987.65432", wider than the bar).
    const double middle = (m_RangeStart + m_RangeEnd) / 2;
    return Utils::FloatToStr(std::fabs(m_RangeEnd - m_RangeStart) >= 1.0 ? std::round(middle)
                                                                           : Utils::RoundTo(middle, 1));
}

double ScalePlotter::WidestLabel(PlotterCanvas& canvas) const
{
    if (!m_Enabled)
        return 0.0;
    canvas.SetFontSize(m_Options.fontSize);
    double barLength = 0.0;
    const ScaleCalculatorResult scale = Layout(canvas, barLength);
    double widest = 0.0;
    for (std::size_t i = 0; i < scale.blockValues.size(); ++i)
        widest = std::max(widest, canvas.TextWidth(BlockLabel(scale, i)));
    if (scale.leadLength > 0.0)
        widest = std::max(widest, canvas.TextWidth(Utils::FloatToStr(scale.leadValue)));
    if (scale.trailLength > 0.0)
        widest = std::max(widest, canvas.TextWidth(Utils::FloatToStr(scale.trailValue)));
    return widest;
}

void ScalePlotter::Draw()
{
    PlotterCanvas* canvas = GetCanvas();
    if (!m_Enabled || !canvas)
        return;
    canvas->SetFontSize(m_Options.fontSize);
    canvas->SetPenColor(m_Options.penColour);

    const bool horizontal = m_Options.horizontal != 0;
    // Along the bar: where it starts, its far margin and the panel's length; across it: its two edges.
    const double startMargin = horizontal ? m_Options.leftMargin : m_Options.topMargin;
    const double endMargin = horizontal ? m_Options.rightMargin : m_Options.bottomMargin;
    const double length = horizontal ? m_Width : m_Height;
    const double acrossStart = horizontal ? m_Options.topMargin : m_Options.leftMargin;
    const double acrossEnd = horizontal ? m_Height - m_Options.bottomMargin : m_Width - m_Options.rightMargin;

    double barLength = 0.0;
    const ScaleCalculatorResult scale = Layout(*canvas, barLength);
    if (scale.blockValues.empty())
        return;

    const int across0 = Pixel(acrossStart);
    const int across1 = Pixel(acrossEnd);
    const int label = across0 + (across1 - across0) / 2;
    const int half = Pixel(scale.step / 2);
    bool colourB = true;
    // One block from along0 to along1, its label at the given place along the bar.
    auto block = [&](int along0, int along1, int labelAlong, const std::string& text) {
        canvas->SetBrushColor(colourB ? m_Options.blockColourB : m_Options.blockColourA);
        canvas->SetFontColor(colourB ? m_Options.textColourB : m_Options.textColourA);
        colourB = !colourB;
        // A label is written whole within its block and the panel, or not at all: a
        // narrow plot's one block showed "489877.6562" cut at both ends, a short
        // range's blocks labels run into each other.
        const double along = horizontal ? canvas->TextWidth(text) : canvas->TextHeight(text);
        const double acrossText = horizontal ? canvas->TextHeight(text) : canvas->TextWidth(text);
        const double first = labelAlong - along / 2;
        const double last = labelAlong + along / 2;
        const bool fits = first >= std::max(along0, 0) - 1 && last <= std::min(along1, Pixel(length)) + 1 &&
                          acrossText <= across1 - across0;
        if (horizontal) {
            canvas->Rectangle(along0, across0, along1, across1);
            if (fits)
                canvas->TextOut(labelAlong, label, text, true);
        } else {
            canvas->Rectangle(across0, along0, across1, along1);
            if (fits)
                canvas->TextOut(label, labelAlong, text, true);
        }
    };

    const int barStart = Pixel(startMargin);
    int previousEnd = barStart;
    if (scale.leadLength > 0.0) {
        const int along0 = barStart - 1;
        const int along1 = Pixel(along0 + scale.leadLength);
        block(along0, along1, horizontal ? along1 - half : along0 - half, Utils::FloatToStr(scale.leadValue));
        previousEnd = along1;
    }
    for (std::size_t i = 0; i < scale.blockValues.size(); ++i) {
        const int along0 = previousEnd - 1;
        const int along1 =
            Pixel(Utils::RoundTo(static_cast<double>(i + 1) * scale.step + startMargin + scale.leadLength, 0));
        block(along0, along1, along0 + half, BlockLabel(scale, i));
        previousEnd = along1;
    }
    if (scale.trailLength > 0.0) {
        const int along0 = previousEnd - 1;
        const int along1 = Pixel(barLength + startMargin);
        block(along0, along1, along1 + half, Utils::FloatToStr(scale.trailValue));
    }

    canvas->SetBrushColor(m_Options.blockColourA);
    const int farEdge = Pixel(length - endMargin);
    if (horizontal) {
        canvas->FillRect({0, across0, barStart, across1});
        canvas->FillRect({farEdge, across0, Pixel(length), across1});
    } else {
        canvas->FillRect({across0, 0, across1, barStart});
        canvas->FillRect({across0, farEdge, across1, Pixel(length)});
    }
}

}  // namespace Gui
