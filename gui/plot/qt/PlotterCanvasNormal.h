#pragma once
// The plot drawing surface over a QPainter: on a QImage (the plot view, the scale
// panels, the map sketch) or through a painter already drawing on a report page.
// Lines are drawn without antialiasing; fonts are DejaVu Sans at 96 pixels per inch.
// Runs of LineTo between BeginDraw and EndDraw go to the painter as one polyline
// (a MoveTo onto the pen position does not end a run);
// outside them every call draws at once. Exclusive-or pen mode (14) works on 32-bit
// images only; elsewhere lines are copied. One instance belongs to one thread.

#include <memory>

#include "gui/plot/PlotterCanvas.h"

class QImage;
class QPainter;

namespace Gui {

class PlotterCanvasNormal : public PlotterCanvas {
public:
    // Draws on the image, not owned; a null image draws nothing.
    explicit PlotterCanvasNormal(QImage* image);
    // Draws through a painter that is active on its device (not owned); the target is
    // width x height pixels of the painter's coordinates. A null painter draws nothing.
    PlotterCanvasNormal(QPainter* painter, int width, int height);
    ~PlotterCanvasNormal() override;

    void SetFontColor(PlotColour colour) override;
    void SetFontSize(int points) override;
    void SetPenColor(PlotColour colour) override;
    void SetPenStyle(int style) override;
    void SetPenMode(int mode) override;
    PlotPen GetPen() const override;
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
    PlotPoint GetPenPos() const override;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

std::unique_ptr<PlotterCanvas> NewPlotterCanvasNormal(QImage* image);

}  // namespace Gui
