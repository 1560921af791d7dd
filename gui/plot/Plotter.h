#pragma once
// The base of every plot layer. Plot fixes the order of the passes (PreDraw, Draw,
// PostDraw between BeginDraw and EndDraw), resets the surface to the layer's
// defaults before and after, and skips an invisible layer. Named sub-layers switch
// parts of a layer on and off. The drawing helpers take world coordinates: points
// are converted through the transform and truncated toward zero; lines are clipped
// in double precision to the target and a guard band, so no pixel that is not finite
// or does not fit an int ever reaches the surface.

#include <map>
#include <span>
#include <string>

#include "app/AppTypes.h"
#include "gui/plot/PlotterCanvas.h"

namespace Utils {
class CoordSeriesStats;
}

namespace Gui {

class PlotImageSetup;

class Plotter {
public:
    Plotter() = default;
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;
    virtual ~Plotter() = default;

    // Passes; each does nothing here.
    virtual void PreDraw() {}
    virtual void Draw() {}
    virtual void PostDraw() {}
    // Sets the transform's extent to the layer's data extent.
    virtual void ZoomToExtents() {}
    virtual void AddExtents(Utils::CoordSeriesStats& accumulator) {}

    void SetTransform(PlotImageSetup* transform) { m_Transform = transform; }
    PlotImageSetup* GetTransform() const { return m_Transform; }
    void SetColour(PlotColour colour) { m_Colour = colour; }
    PlotColour GetColour() const { return m_Colour; }
    void SetBrushColour(PlotColour colour) { m_BrushColour = colour; }
    PlotColour GetBrushColour() const { return m_BrushColour; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetName() const { return m_Name; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    void SetLayerVisible(const std::string& name, bool visible);
    // A name never set is added as invisible.
    bool IsLayerVisible(const std::string& name);
    const std::map<std::string, bool>& GetLayerVisibility() const { return m_LayerVisibility; }

    // Draws the layer on the surface; a null surface draws nothing.
    void Plot(PlotterCanvas* canvas);

    // Drawing helpers, for the passes. They do nothing outside Plot or without a transform.
    void MoveTo(double e, double n);
    void LineTo(double e, double n);
    // MoveTo the first point, LineTo the others.
    void DrawPolyline(std::span<const coord_struct> points);
    void TextOut(double e, double n, const std::string& text, bool centred);
    // The text turned with the plot: angle in degrees plus the plot's rotation.
    void TextOutRotated(double e, double n, const std::string& text, double angle, bool centreAlong,
                        bool centreAcross, bool alignEnd);
    void DrawCircle(double e, double n, int radius);
    void DrawPoint(double e, double n) { DrawCircle(e, n, 2); }
    // Radius in world units; bearings in radians clockwise from grid north. The arc runs
    // counter-clockwise on screen from the first bearing to the second.
    void DrawArc(double e, double n, double radius, double startBearing, double endBearing);
    // Two strokes from the tip (e, n), size pixels long; bearing in degrees; for bearing 0
    // on an unrotated plot the head points north.
    void DrawArrowHead(double e, double n, int size, double bearing);

    // Whether a world extent can show on the target (a bounding-box test, so also
    // right for a turned plot). Layers cache their objects' extents when their data
    // change and skip what cannot show. True outside Plot.
    bool IsExtentVisible(const extent_struct& extent) const;

protected:
    PlotterCanvas* GetCanvas() const { return m_Canvas; }
    // What of the world can show on the target during Plot, as a bounding box; false
    // outside Plot or without a usable transform.
    bool GetVisibleWorld(extent_struct& extent) const
    {
        if (m_HasVisibleWorld)
            extent = m_VisibleWorld;
        return m_HasVisibleWorld;
    }

private:
    void ResetCanvas();
    void PrepareClipping();
    // (x, y) truncated when finite and inside the pixel limit.
    static bool ToPixel(double x, double y, PlotPoint& pixel);

    PlotImageSetup* m_Transform = nullptr;
    PlotterCanvas* m_Canvas = nullptr;
    PlotColour m_Colour = ColourWhite;
    PlotColour m_BrushColour = ColourBlack;
    std::string m_Name;
    bool m_Visible = true;
    std::map<std::string, bool> m_LayerVisibility;

    // The target and its guard band, in pixels, and what of the world can show on it.
    double m_ClipLeft = 0.0;
    double m_ClipTop = 0.0;
    double m_ClipRight = 0.0;
    double m_ClipBottom = 0.0;
    extent_struct m_VisibleWorld;
    bool m_HasVisibleWorld = false;
    // The layer's pen in pixels, before clipping and truncation.
    double m_PenX = 0.0;
    double m_PenY = 0.0;
    bool m_PenValid = false;
};

}  // namespace Gui
