#pragma once
// The drawing surface every plot layer draws on: integer pixels of the target,
// x to the right, y downwards. Colours are 0x00BBGGRR values (red in the low
// byte); pen styles (0 solid, 1 dashed), pen modes (4 copy, 14 exclusive-or) and
// brush styles (0 solid, 1 clear) keep the numbering stored plots and layers use.
// A surface without a target draws nothing and answers with neutral values.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

struct coord_struct;

namespace Gui {

class PlotImageSetup;

using PlotColour = std::uint32_t;

constexpr PlotColour ColourWhite = 0xFFFFFF;
constexpr PlotColour ColourGrey = 0x808080;
constexpr PlotColour ColourBlack = 0x000000;

constexpr int PenStyleSolid = 0;
constexpr int PenStyleDash = 1;
constexpr int PenModeCopy = 4;
constexpr int PenModeXor = 14;
constexpr int BrushStyleSolid = 0;
constexpr int BrushStyleClear = 1;

struct PlotPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// Right and bottom are outside the rectangle, as for every rectangle handed to a surface.
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PlotRect&, const PlotRect&) = default;
};

struct PlotPen {
    PlotColour colour = ColourWhite;
    std::uint8_t style = PenStyleSolid;
    std::uint8_t mode = PenModeCopy;
    int width = 1;
    friend bool operator==(const PlotPen&, const PlotPen&) = default;
};

// A prepared path of world points; no surface here makes one.
class PlotGeometry {
public:
    virtual ~PlotGeometry() = default;
};

// Pixel coordinates beyond this are never handed to a surface: they are far outside
// any target, and still well inside int for the sums a surface makes from them.
constexpr double PixelLimit = 16777216.0;

class PlotterCanvas {
public:
    PlotterCanvas() = default;
    PlotterCanvas(const PlotterCanvas&) = delete;
    PlotterCanvas& operator=(const PlotterCanvas&) = delete;
    virtual ~PlotterCanvas() = default;

    // A drawing of millions of points (a curved survey's line) asks stopped,
    // when given, every few thousand points and draws no more lines once it
    // says so; the picture is then to be dropped.
    void SetStopQuery(std::function<bool()> stopped) { stopQuery = std::move(stopped); }
    bool StopAsked() const { return stopQuery && stopQuery(); }
    bool HasStopQuery() const { return static_cast<bool>(stopQuery); }

    virtual void SetFontColor(PlotColour colour) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetPenColor(PlotColour colour) = 0;
    virtual void SetPenStyle(int style) = 0;
    virtual void SetPenMode(int mode) = 0;
    virtual PlotPen GetPen() const = 0;
    virtual void SetBrushColor(PlotColour colour) = 0;
    virtual void SetBrushStyle(int style) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual double TextHeight(const std::string& text) = 0;
    virtual double TextWidth(const std::string& text) = 0;
    // Bracket a layer's passes; a surface may batch what is drawn in between.
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the pen position, which then moves to (x, y).
    virtual void LineTo(int x, int y) = 0;
    // (x, y) is the top-left corner of the text, or its centre when centred.
    virtual void TextOut(int x, int y, const std::string& text, bool centred) = 0;
    // The text turned clockwise on screen by angle degrees about its top-left corner (x, y).
    virtual void TextOutRotated(int x, int y, const std::string& text, double angle) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    // The arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise from the ray
    // towards (x3, y3) to the ray towards (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Polygon(std::span<const PlotPoint> points) = 0;
    virtual void Polyline(std::span<const PlotPoint> points) = 0;
    virtual void Rectangle(const PlotRect& rect) = 0;
    virtual void FillRect(const PlotRect& rect) = 0;
    // Start colour at the left edge, end colour at the right edge.
    virtual void GradientFill(const PlotRect& rect, PlotColour start, PlotColour end) = 0;
    virtual PlotPoint GetPenPos() const = 0;
    // Always null here; the caller owns what a surface returns.
    virtual std::unique_ptr<PlotGeometry> CreateGeometry(const PlotImageSetup& transform,
                                                         std::span<const coord_struct> points);

    void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(PlotRect{x1, y1, x2, y2}); }
    void SavePen() { m_SavedPen = GetPen(); }
    // Colour, style, mode and width, in that order.
    void RestorePen();
    const PlotPen& GetSavedPen() const { return m_SavedPen; }

    // The pixels of the target (0, 0, width, height for an image). Layers clip their
    // lines to it, with a guard band, before any pixel reaches the surface.
    const PlotRect& GetTargetBounds() const { return m_TargetBounds; }
    void SetTargetBounds(const PlotRect& bounds) { m_TargetBounds = bounds; }

private:
    PlotPen m_SavedPen;
    PlotRect m_TargetBounds{-static_cast<int>(PixelLimit), -static_cast<int>(PixelLimit),
                            static_cast<int>(PixelLimit), static_cast<int>(PixelLimit)};
    std::function<bool()> stopQuery;
};

}  // namespace Gui
