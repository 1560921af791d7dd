#pragma once
// What one press, drag and release on the plot image does: pan the view, zoom to a
// dragged band or draw a measuring line. The plot frame makes a handler through a
// factory at every press, calls Begin, Move on every mouse move, End on the release,
// and then deletes it. Rubber bands are drawn with exclusive-or pens straight onto the
// image, so a second identical stroke removes the first; a redraw wipes the rest.
// A handler holds a surface over the image only for the step that draws (Begin, one
// Move, End): a painter left open across the drag kept the redraw after the release
// from drawing at all, and the plot stayed black.

#include <memory>

#include "gui/plot/PlotterCanvas.h"

namespace Gui {

class PlotImageHost;
class PlotImageSetup;

// Screen cursors, as the platform numbers them.
constexpr int CursorDefault = 0;
constexpr int CursorHourGlass = -11;
constexpr int CursorSizeAll = -22;

// Mouse buttons.
constexpr int MouseButtonLeft = 0;
constexpr int MouseButtonRight = 1;
constexpr int MouseButtonMiddle = 2;

// The plot frame's buttons at a press.
struct PlotImageButtonStates {
    bool equalScale = false;
    bool pan = false;
    bool extraButton1 = false;
    bool extraButton2 = false;
};

class PlotImageMouseHandler {
public:
    PlotImageMouseHandler() = default;
    PlotImageMouseHandler(const PlotImageMouseHandler&) = delete;
    PlotImageMouseHandler& operator=(const PlotImageMouseHandler&) = delete;
    virtual ~PlotImageMouseHandler();

    // Keeps the transform (not owned) and its host.
    void Attach(PlotImageSetup* transform);

    void Begin(int x, int y);
    // During OnMove the previous point is that of the last move (the start point on
    // the first move).
    void Move(int x, int y);
    void End();

    bool NeedsRedraw() const { return m_NeedsRedraw; }
    bool ReportsLine() const { return m_ReportsLine; }
    int GetStartX() const { return m_StartX; }
    int GetStartY() const { return m_StartY; }
    int GetCurrentX() const { return m_CurrentX; }
    int GetCurrentY() const { return m_CurrentY; }

    // The world point through the transform, truncated toward zero, onto the surface.
    void MoveToWorld(double e, double n);
    void LineToWorld(double e, double n);

protected:
    virtual void OnBegin() {}
    virtual void OnMove() {}
    virtual void OnEnd() {}

    PlotImageSetup* GetTransform() const { return m_Transform; }
    PlotImageHost* GetHost() const { return m_Host; }
    // A surface over the host's image for the current step, made at the first call; it
    // starts with a clear brush, so a band is drawn as an outline. Null before Attach or
    // when the image has no surface.
    PlotterCanvas* GetSurface() const;
    // Lets the step's surface go; a step that hands over to code that redraws the plot
    // calls it first. Each step ends with it.
    void ReleaseSurface() const { m_Surface.reset(); }
    void SetScreenCursor(int cursor);
    // The exclusive-or pen of the rubber bands.
    void SetXorPen(int style);

    int m_StartX = 0;
    int m_StartY = 0;
    int m_CurrentX = 0;
    int m_CurrentY = 0;
    int m_PreviousX = 0;
    int m_PreviousY = 0;
    bool m_Moved = false;
    bool m_NeedsRedraw = false;
    bool m_ReportsLine = false;

private:
    PlotImageSetup* m_Transform = nullptr;
    PlotImageHost* m_Host = nullptr;
    mutable std::unique_ptr<PlotterCanvas> m_Surface;
};

class PlotImageMouseHandlerFactory {
public:
    virtual ~PlotImageMouseHandlerFactory() = default;
    // A new handler for the button, or null; the caller owns it.
    virtual std::unique_ptr<PlotImageMouseHandler> CreateHandler(int button, const PlotImageButtonStates& states) = 0;
};

// CreateHandler, then Attach on what it gives.
std::unique_ptr<PlotImageMouseHandler> CreateAttachedHandler(PlotImageMouseHandlerFactory* factory, int button,
                                                             const PlotImageButtonStates& states,
                                                             PlotImageSetup* transform);

// Drags the image with the cursor; the release shifts the view by the drag.
class PanMouseHandler : public PlotImageMouseHandler {
protected:
    void OnBegin() override;
    void OnMove() override;
    void OnEnd() override;
};

// Zooms to a dragged band at least 10 pixels wide and high.
class ZoomMouseHandler : public PlotImageMouseHandler {
protected:
    void OnMove() override;
    void OnEnd() override;
};

// A line from the press point; the frame reports its ends in world coordinates.
class MeasureMouseHandler : public PlotImageMouseHandler {
public:
    MeasureMouseHandler() { m_ReportsLine = true; }

protected:
    void OnMove() override;
    void OnEnd() override;
};

}  // namespace Gui
