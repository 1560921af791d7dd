#include "gui/plot/ScaleBarPlotter.h"

#include <algorithm>
#include <cmath>

#include "app/StringUtils.h"
#include "gui/plot/GraphicsPlotterBase.h"

namespace Gui {

namespace {

constexpr double WidthFraction = 0.25;
constexpr int Blocks = 4;
constexpr int BarHeight = 6;
constexpr int CornerGap = 24;  // pixels from the panel's left edge
constexpr int BottomGap = 4;
constexpr int LabelGap = 2;
constexpr int FontPoints = 8;
constexpr double MetresPerKilometre = 1000.0;
// The bar grows at most this many times the quarter of the panel to keep its labels apart.
constexpr double LongestBarFactor = 10.0;

}  // namespace

double ScaleBarPlotter::BarLength(double longest)
{
    if (!std::isfinite(longest) || !(longest > 0.0))
        return 0.0;
    const double power = std::pow(10.0, std::floor(std::log10(longest)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= longest * (1 + 1e-12))
            return step * power;
    return power;
}

double ScaleBarPlotter::UnitDivisor(double length, const std::string& unit)
{
    return unit == "m" && length >= MetresPerKilometre ? MetresPerKilometre : 1.0;
}

std::string ScaleBarPlotter::LengthText(double length, const std::string& unit)
{
    const double divisor = UnitDivisor(length, unit);
    return Utils::FloatToStr(length / divisor) + " " + (divisor > 1.0 ? "km" : unit);
}

void ScaleBarPlotter::Draw()
{
    PlotterCanvas* canvas = GetCanvas();
    if (!canvas || m_Width <= 0 || m_Height <= 0)
        return;
    const double pixelSize = std::fabs(m_EastE - m_WestE) / m_Width;
    const double quarter = BarLength(m_Width * WidthFraction * pixelSize);
    if (!(quarter > 0.0) || !(pixelSize > 0.0))
        return;
    canvas->SetFontSize(FontPoints);

    // The bar a quarter of the panel long, or longer where its "0" and its length's
    // label would run into each other (in a narrow plot "0" stood over "500 m"); the
    // labels only where they stand whole in the panel.
    const int left = CornerGap;
    double length = quarter;
    int pixels = 0;
    std::string endText;
    bool zeroLabel = false;
    bool endLabel = false;
    for (double candidate = quarter; candidate <= quarter * LongestBarFactor; candidate = NextBarLength(candidate)) {
        const int candidatePixels = static_cast<int>(std::lround(candidate / pixelSize));
        const std::string text = LengthText(candidate, m_Unit);
        const double endWidth = canvas->TextWidth(text);
        // Whole in the panel at both ends: a long unit's name centred on a short bar's
        // end stood past the panel's left edge ("00 US survey foot").
        const bool rightFits = left + candidatePixels + endWidth / 2 + LabelGap <= m_Width;
        const bool leftFits = left + candidatePixels - endWidth / 2 >= 0;
        if (candidate == quarter) {
            length = quarter, pixels = candidatePixels, endText = text, endLabel = rightFits && leftFits;
        }
        if (!rightFits)
            break;
        if (leftFits && candidatePixels >= (canvas->TextWidth("0") + endWidth) / 2 + 2 * LabelGap) {
            length = candidate, pixels = candidatePixels, endText = text;
            zeroLabel = endLabel = true;
            break;
        }
    }
    if (pixels < Blocks || left + pixels >= m_Width)
        return;

    const PlotColour background = GetBrushColour();
    const PlotColour ink = ContrastingColour(background);
    canvas->SetFontColor(ink);
    canvas->SetPenColor(ink);
    const double divisor = UnitDivisor(length, m_Unit);
    const std::string halfText = Utils::FloatToStr(length / 2 / divisor);
    const int textHeight = static_cast<int>(std::ceil(canvas->TextHeight(endText)));

    const int bottom = m_Height - BottomGap;
    const int top = bottom - BarHeight;
    canvas->SetBrushStyle(BrushStyleSolid);
    for (int block = 0; block < Blocks; ++block) {
        canvas->SetBrushColor(block % 2 == 0 ? ink : background);
        canvas->Rectangle(left + pixels * block / Blocks, top, left + pixels * (block + 1) / Blocks + 1, bottom + 1);
    }

    canvas->SetBrushStyle(BrushStyleClear);
    const int labelMiddle = top - LabelGap - textHeight / 2;
    if (labelMiddle - textHeight / 2 < 0)
        return;
    if (zeroLabel)
        canvas->TextOut(left, labelMiddle, "0", true);
    if (endLabel)
        canvas->TextOut(left + pixels, labelMiddle, endText, true);
    // The half only where it keeps clear of the other two labels.
    const double halfRoom = pixels / 2.0 - canvas->TextWidth(endText) / 2 - canvas->TextWidth("0") / 2;
    if (zeroLabel && canvas->TextWidth(halfText) + 2 * LabelGap <= halfRoom)
        canvas->TextOut(left + pixels / 2, labelMiddle, halfText, true);
}

double ScaleBarPlotter::NextBarLength(double length)
{
    // 1 -> 2 -> 5 -> 10 times the power of ten.
    return BarLength(length * 2.5);
}

}  // namespace Gui
