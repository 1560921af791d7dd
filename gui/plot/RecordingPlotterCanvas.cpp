/*
 * Formats drawing calls and pen, brush and font changes as text lines and appends them to one
 * shared list, so a test can compare a layer's output as strings. Setters store their value before
 * recording it, so later getters and text measurements see the new state. TextWidth and TextHeight
 * answer from the extent rule at the current font size and add no line, so measuring leaves the
 * list unchanged. CallsOf reads the list back by operation name and relies on the "Name(" form
 * that the methods write.
 */
#include "gui/plot/RecordingPlotterCanvas.h"


#include "app/StringUtils.h"

namespace Gui {

namespace {

// The comma goes in before a value whenever text is already there, so {10, 20} gives "10,20" and
// an empty list gives an empty string.
std::string Ints(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values) {
        if (!text.empty())
            text += ',';
        text += std::to_string(value);
    }
    return text;
}

// Points keep their own parentheses, as in "(1,2),(3,4)"; an empty span gives an empty string, so
// Polygon then records "Polygon()".
std::string Points(std::span<const PlotPoint> points)
{
    std::string text;
    for (const PlotPoint& p : points) {
        if (!text.empty())
            text += ',';
        text += '(' + Ints({p.x, p.y}) + ')';
    }
    return text;
}

std::string Rect(const PlotRect& rect)
{
    return Ints({rect.left, rect.top, rect.right, rect.bottom});
}

}  // namespace

RecordingPlotterCanvas::RecordingPlotterCanvas()
    : m_TextExtentRule([](const std::string& text, int) {
          // The font size is ignored here: "ABC" measures 21 by 13 at any size until another rule
          // is set.
          return TextExtent{7.0 * static_cast<double>(text.size()), 13.0};
      })
{
}

void RecordingPlotterCanvas::SetFontColor(PlotColour colour)
{
    m_FontColour = colour;
    Record("SetFontColor(" + std::to_string(colour) + ")");
}

void RecordingPlotterCanvas::SetFontSize(int points)
{
    m_FontSize = points;
    Record("SetFontSize(" + std::to_string(points) + ")");
}

void RecordingPlotterCanvas::SetPenColor(PlotColour colour)
{
    m_Pen.colour = colour;
    Record("SetPenColor(" + std::to_string(colour) + ")");
}

void RecordingPlotterCanvas::SetPenStyle(int style)
{
    // The cast keeps the low eight bits while the line shows the int as passed: 256 is stored as 0
    // but recorded as 256.
    m_Pen.style = static_cast<std::uint8_t>(style);
    Record("SetPenStyle(" + std::to_string(style) + ")");
}

void RecordingPlotterCanvas::SetPenMode(int mode)
{
    m_Pen.mode = static_cast<std::uint8_t>(mode);
    Record("SetPenMode(" + std::to_string(mode) + ")");
}

void RecordingPlotterCanvas::SetBrushColor(PlotColour colour)
{
    m_BrushColour = colour;
    Record("SetBrushColor(" + std::to_string(colour) + ")");
}

void RecordingPlotterCanvas::SetBrushStyle(int style)
{
    m_BrushStyle = style;
    Record("SetBrushStyle(" + std::to_string(style) + ")");
}

void RecordingPlotterCanvas::SetPenWidth(int width)
{
    m_Pen.width = width;
    Record("SetPenWidth(" + std::to_string(width) + ")");
}

// The rule must hold a callable, since calling an empty std::function throws
// std::bad_function_call.
double RecordingPlotterCanvas::TextHeight(const std::string& text)
{
    return m_TextExtentRule(text, m_FontSize).height;
}

double RecordingPlotterCanvas::TextWidth(const std::string& text)
{
    return m_TextExtentRule(text, m_FontSize).width;
}

void RecordingPlotterCanvas::BeginDraw()
{
    Record("BeginDraw()");
}

void RecordingPlotterCanvas::EndDraw()
{
    Record("EndDraw()");
}

void RecordingPlotterCanvas::MoveTo(int x, int y)
{
    // MoveTo and LineTo alone update the pen position; shapes and text leave it where it was.
    m_PenPos = {x, y};
    Record("MoveTo(" + Ints({x, y}) + ")");
}

void RecordingPlotterCanvas::LineTo(int x, int y)
{
    m_PenPos = {x, y};
    Record("LineTo(" + Ints({x, y}) + ")");
}

void RecordingPlotterCanvas::TextOut(int x, int y, const std::string& text, bool centred)
{
    if (centred) {
        // The cast truncates toward zero: with the default rule, "ABC" centred at (90,100) gives
        // 79.5 and 93.5, recorded as 79 and 93. The centred flag itself is not recorded.
        x = static_cast<int>(x - TextWidth(text) / 2);
        y = static_cast<int>(y - TextHeight(text) / 2);
    }
    Record("TextOut(" + Ints({x, y}) + ",\"" + text + "\")");
}

void RecordingPlotterCanvas::TextOutRotated(int x, int y, const std::string& text, double angle)
{
    Record("TextOutRotated(" + Ints({x, y}) + ",\"" + text + "\"," + Utils::FloatToStr(angle) + ")");
}

void RecordingPlotterCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    Record("Ellipse(" + Ints({x1, y1, x2, y2}) + ")");
}

void RecordingPlotterCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Record("Arc(" + Ints({x1, y1, x2, y2, x3, y3, x4, y4}) + ")");
}

void RecordingPlotterCanvas::Polygon(std::span<const PlotPoint> points)
{
    Record("Polygon(" + Points(points) + ")");
}

void RecordingPlotterCanvas::Polyline(std::span<const PlotPoint> points)
{
    Record("Polyline(" + Points(points) + ")");
}

void RecordingPlotterCanvas::Rectangle(const PlotRect& rect)
{
    Record("Rectangle(" + Rect(rect) + ")");
}

void RecordingPlotterCanvas::FillRect(const PlotRect& rect)
{
    Record("FillRect(" + Rect(rect) + ")");
}

void RecordingPlotterCanvas::GradientFill(const PlotRect& rect, PlotColour start, PlotColour end)
{
    Record("GradientFill(" + Rect(rect) + "," + std::to_string(start) + "," + std::to_string(end) + ")");
}

std::vector<std::string> RecordingPlotterCanvas::CallsOf(const std::string& operation) const
{
    std::vector<std::string> calls;
    // The bracket makes the name match whole, so "TextOut" does not also pick up "TextOutRotated"
    // calls.
    const std::string prefix = operation + "(";
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            calls.push_back(call);
    return calls;
}

}  // namespace Gui
