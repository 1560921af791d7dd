/*
 * Turns a press, its moves and the release into a pan, a zoom band or a measuring line on the plot
 * image. The base class records the start, current and previous points and calls the derived
 * OnBegin, OnMove and OnEnd around them. Attach must come before Begin, since it supplies the
 * transform and host. The drawing surface is made on first use within a step and released when the
 * step ends, so none stays open between mouse events.
 */
#include "gui/plot/PlotImageMouseHandler.h"

#include <utility>

#include "gui/plot/PlotImageSetup.h"

namespace Gui {

namespace {

// Smaller bands are taken for a slip of the hand: the redraw only wipes them.
constexpr int MinZoomBandPixels = 10;

}  // namespace

PlotImageMouseHandler::~PlotImageMouseHandler() = default;

void PlotImageMouseHandler::Attach(PlotImageSetup* transform)
{
    m_Transform = transform;
    m_Host = transform ? transform->GetHost() : nullptr;
    ReleaseSurface();
}

// Null without a host or when the host gives no surface; callers then skip their drawing. The
// clear brush makes rectangles outlines, so a zoom band does not cover the plot inside it.
PlotterCanvas* PlotImageMouseHandler::GetSurface() const
{
    if (!m_Surface && m_Host) {
        m_Surface = m_Host->CreateImageSurface();
        if (m_Surface)
            m_Surface->SetBrushStyle(BrushStyleClear);
    }
    return m_Surface.get();
}

void PlotImageMouseHandler::Begin(int x, int y)
{
    m_StartX = m_CurrentX = m_PreviousX = x;
    m_StartY = m_CurrentY = m_PreviousY = y;
    m_Moved = false;
    OnBegin();
    ReleaseSurface();
}

// The previous point is moved up only after OnMove, which needs it to erase the last shape. After
// Begin at (10, 10) and a move to (20, 10), a move to (30, 15) sees (20, 10) as previous.
void PlotImageMouseHandler::Move(int x, int y)
{
    m_CurrentX = x;
    m_CurrentY = y;
    m_Moved = true;
    OnMove();
    ReleaseSurface();
    m_PreviousX = m_CurrentX;
    m_PreviousY = m_CurrentY;
}

// Takes no position: the handlers finish at the point of the last move.
void PlotImageMouseHandler::End()
{
    OnEnd();
    ReleaseSurface();
}

void PlotImageMouseHandler::MoveToWorld(double e, double n)
{
    PlotterCanvas* surface = GetSurface();
    if (!m_Transform || !surface)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    // The cast drops the fraction, so x = 12.9 lands on pixel 12.
    surface->MoveTo(static_cast<int>(p.x), static_cast<int>(p.y));
}

void PlotImageMouseHandler::LineToWorld(double e, double n)
{
    PlotterCanvas* surface = GetSurface();
    if (!m_Transform || !surface)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    surface->LineTo(static_cast<int>(p.x), static_cast<int>(p.y));
}

void PlotImageMouseHandler::SetScreenCursor(int cursor)
{
    if (m_Host)
        m_Host->SetScreenCursor(cursor);
}

// With an XOR pen, drawing the same shape twice restores the pixels, so shapes can be erased
// without a redraw. Each step sets it again because each step gets a new surface.
void PlotImageMouseHandler::SetXorPen(int style)
{
    PlotterCanvas* surface = GetSurface();
    if (!surface)
        return;
    surface->SetPenMode(PenModeXor);
    surface->SetPenStyle(style);
    surface->SetPenColor(ColourGrey);
}

std::unique_ptr<PlotImageMouseHandler> CreateAttachedHandler(PlotImageMouseHandlerFactory* factory, int button,
                                                             const PlotImageButtonStates& states,
                                                             PlotImageSetup* transform)
{
    if (!factory)
        return nullptr;
    auto handler = factory->CreateHandler(button, states);
    if (handler)
        handler->Attach(transform);
    return handler;
}

void PanMouseHandler::OnBegin()
{
    SetScreenCursor(CursorSizeAll);
}

void PanMouseHandler::OnMove()
{
    // The image control moves with the drag, so what is left between the cursor and
    // the grip point is the step still to take.
    if (GetTransform())
        GetTransform()->DragImage(m_CurrentX - m_StartX, m_CurrentY - m_StartY);
}

void PanMouseHandler::OnEnd()
{
    // A press without a move applies nothing and costs no redraw, but the cursor is put back
    // either way.
    if (m_Moved && GetTransform()) {
        GetTransform()->ApplyImageDrag();
        m_NeedsRedraw = true;
    }
    SetScreenCursor(CursorDefault);
}

void ZoomMouseHandler::OnMove()
{
    PlotterCanvas* surface = GetSurface();
    if (!surface)
        return;
    SetXorPen(PenStyleDash);
    // The first rectangle erases the band of the last move, the second draws the new one. Both
    // need the same pen, or traces would remain.
    surface->Rectangle(m_StartX, m_StartY, m_PreviousX, m_PreviousY);
    surface->Rectangle(m_StartX, m_StartY, m_CurrentX, m_CurrentY);
}

void ZoomMouseHandler::OnEnd()
{
    if (!m_Moved)
        return;
    // The last band was drawn to the current point, so drawing it once more removes it.
    if (PlotterCanvas* surface = GetSurface()) {
        SetXorPen(PenStyleDash);
        surface->Rectangle(m_StartX, m_StartY, m_CurrentX, m_CurrentY);
        surface->SetPenMode(PenModeCopy);
        surface->SetPenStyle(PenStyleSolid);
    }
    // The zoom may give the image a new size (the plot's box changed since the last
    // redraw): the band's painter goes before the image it paints on.
    ReleaseSurface();
    // A band may be pulled in any direction, so its corners are sorted first. From (50, 80) to
    // (30, 120) gives 30 to 50 and 80 to 120; at 20 by 40 pixels it is large enough to zoom.
    int x1 = m_StartX, y1 = m_StartY, x2 = m_CurrentX, y2 = m_CurrentY;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 - x1 >= MinZoomBandPixels && y2 - y1 >= MinZoomBandPixels && GetTransform())
        GetTransform()->ZoomToRect(x1, y1, x2, y2);
    m_NeedsRedraw = true;
}

void MeasureMouseHandler::OnMove()
{
    PlotterCanvas* surface = GetSurface();
    if (!surface)
        return;
    SetXorPen(PenStyleSolid);
    // Erases the line to the previous point, then draws the one to the current point, as the zoom
    // band does.
    surface->MoveTo(m_StartX, m_StartY);
    surface->LineTo(m_PreviousX, m_PreviousY);
    surface->MoveTo(m_StartX, m_StartY);
    surface->LineTo(m_CurrentX, m_CurrentY);
}

void MeasureMouseHandler::OnEnd()
{
    PlotterCanvas* surface = GetSurface();
    // Without a move nothing was drawn, so there is nothing to remove.
    if (!surface || !m_Moved)
        return;
    // Drawing the last line again removes it, so this handler does not ask for a redraw.
    SetXorPen(PenStyleSolid);
    surface->MoveTo(m_StartX, m_StartY);
    surface->LineTo(m_CurrentX, m_CurrentY);
    surface->SetPenMode(PenModeCopy);
}

}  // namespace Gui
