#pragma once
// A drawing surface that draws nothing: it records every call as one line of text
// ("LineTo(10,20)"; centred text as its top-left corner,
// "TextOut(79,93,\"ABC\")"), keeps pen, brush, font and pen
// position as a surface would, and gives text extents by a settable rule. Plot
// layers are tested on it.

#include <functional>
#include <string>
#include <vector>

#include "gui/plot/PlotterCanvas.h"

namespace Gui {

struct TextExtent {
    double width = 0.0;
    double height = 0.0;
};

class RecordingPlotterCanvas : public PlotterCanvas {
public:
    using TextExtentRule = std::function<TextExtent(const std::string& text, int fontSize)>;

    // Text extents default to 7 pixels a byte and 13 pixels high.
    RecordingPlotterCanvas();

    void SetTextExtentRule(TextExtentRule rule) { m_TextExtentRule = std::move(rule); }

    void SetFontColor(PlotColour colour) override;
    void SetFontSize(int points) override;
    void SetPenColor(PlotColour colour) override;
    void SetPenStyle(int style) override;
    void SetPenMode(int mode) override;
    PlotPen GetPen() const override { return m_Pen; }
    void SetBrushColor(PlotColour colour) override;
    void SetBrushStyle(int style) override;
    void SetPenWidth(int width) override;
    double TextHeight(const std::string& text) override;
    double TextWidth(const std::string& text) override;
    void BeginDraw() override;
    void EndDraw() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text, bool centred) override;
    void TextOutRotated(int x, int y, const std::string& text, double angle) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Polygon(std::span<const PlotPoint> points) override;
    void Polyline(std::span<const PlotPoint> points) override;
    using PlotterCanvas::Rectangle;
    void Rectangle(const PlotRect& rect) override;
    void FillRect(const PlotRect& rect) override;
    void GradientFill(const PlotRect& rect, PlotColour start, PlotColour end) override;
    PlotPoint GetPenPos() const override { return m_PenPos; }

    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    // The calls whose operation name is the given one, in order.
    std::vector<std::string> CallsOf(const std::string& operation) const;
    void ClearCalls() { m_Calls.clear(); }

    PlotColour GetFontColor() const { return m_FontColour; }
    int GetFontSize() const { return m_FontSize; }
    PlotColour GetBrushColor() const { return m_BrushColour; }
    int GetBrushStyle() const { return m_BrushStyle; }

private:
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }

    TextExtentRule m_TextExtentRule;
    std::vector<std::string> m_Calls;
    PlotPen m_Pen;
    PlotColour m_FontColour = ColourBlack;
    int m_FontSize = 8;
    PlotColour m_BrushColour = ColourWhite;
    int m_BrushStyle = BrushStyleSolid;
    PlotPoint m_PenPos;
};

}  // namespace Gui
