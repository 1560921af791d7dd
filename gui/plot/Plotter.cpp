/*
 * Turns the world coordinates a layer draws with into surface pixels, and keeps what cannot be
 * shown from reaching the surface. Plot lends the canvas to the layer for one run: it sets up the
 * clipping box and the visible part of the world, runs the passes, then takes both back. The
 * helpers share one pen, held in unclipped double pixels beside the surface's own integer pen, so
 * a path that leaves the target and returns keeps its true slope. Lines are cut to the box, while
 * a text or symbol is dropped when its pixels pass the limit.
 */
#include "gui/plot/Plotter.h"

#include <algorithm>
#include <cmath>

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "gui/plot/PlotImageSetup.h"

namespace Gui {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// Wide pens and line ends of a clipped line stay outside the target.
constexpr double ClipGuardBand = 64.0;
constexpr int DefaultFontSize = 8;

// Cohen-Sutherland: cuts the segment (x0, y0)-(x1, y1) to the box; false when nothing is
// left. A cut end lies exactly on the edge it was cut at, however far away the other end
// was (a parametric cut loses the edge to rounding when an end is 1e30 pixels away).
int Outcode(double x, double y, double left, double top, double right, double bottom)
{
    // One bit for each side passed; a point beyond a corner has two. A point exactly on an edge
    // counts as inside, so an end that was cut to an edge comes out settled for it.
    return (x < left ? 1 : x > right ? 2 : 0) | (y < top ? 4 : y > bottom ? 8 : 0);
}

// The ends are changed in place, even when the answer is false, so LineTo passes copies. They must
// be finite: a NaN compares false with every edge and would count as inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                 double bottom)
{
    int code0 = Outcode(x0, y0, left, top, right, bottom);
    int code1 = Outcode(x1, y1, left, top, right, bottom);
    // Each cut settles one edge of one end, so four rounds of two ends are enough.
    for (int round = 0; round < 8; ++round) {
        if ((code0 | code1) == 0)
            return true;
        // A shared bit means both ends lie beyond the same edge, so nothing between them crosses
        // the box. Past this test the other end is not beyond the edge being cut, so the divisions
        // below are never by zero.
        if (code0 & code1)
            return false;
        const bool first = code0 != 0;
        const int code = first ? code0 : code1;
        double& x = first ? x0 : x1;
        double& y = first ? y0 : y1;
        const double ox = first ? x1 : x0;
        const double oy = first ? y1 : y0;
        if (code & 1) {
            y = oy + (y - oy) * ((left - ox) / (x - ox));
            x = left;
        } else if (code & 2) {
            // The ratio needs the old x, so y is set first. With right at 100, the end (200, 50)
            // of a line from (0, 0) gets y = 0 + 50 * (100 / 200) = 25 and becomes (100, 25).
            y = oy + (y - oy) * ((right - ox) / (x - ox));
            x = right;
        } else if (code & 4) {
            x = ox + (x - ox) * ((top - oy) / (y - oy));
            y = top;
        } else {
            x = ox + (x - ox) * ((bottom - oy) / (y - oy));
            y = bottom;
        }
        (first ? code0 : code1) = Outcode(x, y, left, top, right, bottom);
    }
    return (code0 | code1) == 0;
}

}  // namespace

void Plotter::SetLayerVisible(const std::string& name, bool visible)
{
    m_LayerVisibility[name] = visible;
}

bool Plotter::IsLayerVisible(const std::string& name)
{
    // An existing value is left alone; a new name is stored, so merely asking makes it appear in
    // GetLayerVisibility.
    return m_LayerVisibility.try_emplace(name, false).first->second;
}

void Plotter::Plot(PlotterCanvas* canvas)
{
    m_Canvas = canvas;
    if (!m_Canvas)
        return;
    ResetCanvas();
    if (m_Visible) {
        // Must come before the passes: the helpers clip against this box, and layers may ask
        // IsExtentVisible as early as PreDraw.
        PrepareClipping();
        m_Canvas->BeginDraw();
        PreDraw();
        Draw();
        PostDraw();
        m_Canvas->EndDraw();
    }
    ResetCanvas();
    m_Canvas = nullptr;
    // The helpers now return at once for want of a canvas, and IsExtentVisible answers true until
    // the next run.
    m_HasVisibleWorld = false;
}

// Uses the canvas unchecked, so it may run only while Plot holds one.
void Plotter::ResetCanvas()
{
    m_Canvas->SetPenColor(m_Colour);
    m_Canvas->SetPenMode(PenModeCopy);
    m_Canvas->SetPenStyle(PenStyleSolid);
    m_Canvas->SetFontColor(m_Colour);
    m_Canvas->SetBrushColor(m_BrushColour);
    m_Canvas->SetBrushStyle(BrushStyleSolid);
    m_Canvas->SetPenWidth(1);
    m_Canvas->SetFontSize(DefaultFontSize);
}

void Plotter::PrepareClipping()
{
    // An 800 by 600 target at the origin gives a box from (-64, -64) to (864, 664). The limit
    // matters for a surface whose bounds were never set: they already reach PixelLimit, and the
    // band would pass it.
    const PlotRect& target = m_Canvas->GetTargetBounds();
    m_ClipLeft = std::max(target.left - ClipGuardBand, -PixelLimit);
    m_ClipTop = std::max(target.top - ClipGuardBand, -PixelLimit);
    m_ClipRight = std::min(target.right + ClipGuardBand, PixelLimit);
    m_ClipBottom = std::min(target.bottom + ClipGuardBand, PixelLimit);
    // No position carries over from an earlier run: a LineTo before any MoveTo places the pen
    // without drawing.
    m_PenValid = false;

    m_HasVisibleWorld = false;
    if (!m_Transform)
        return;
    const double scaleX = m_Transform->GetXScale();
    const double scaleY = m_Transform->GetYScale();
    // Without a usable scale no world box is set, and IsExtentVisible then lets everything
    // through.
    if (!(std::isfinite(scaleX) && std::isfinite(scaleY) && scaleX != 0.0 && scaleY != 0.0))
        return;
    const double offsetX = m_Transform->IsPrintOffset() ? m_Transform->GetPrintOffsetX() : 0.0;
    const double offsetY = m_Transform->IsPrintOffset() ? m_Transform->GetPrintOffsetY() : 0.0;
    // All four corners are taken, since on a turned plot two opposite ones need not bound the
    // other two.
    Utils::CoordSeriesStats corners;
    for (const double x : {m_ClipLeft, m_ClipRight})
        for (const double y : {m_ClipTop, m_ClipBottom})
            corners.AddCoord(m_Transform->ScreenToWorld(x - offsetX, y - offsetY));
    m_VisibleWorld = corners.GetExtent();
    m_HasVisibleWorld = true;
}

bool Plotter::IsExtentVisible(const extent_struct& extent) const
{
    if (!m_HasVisibleWorld)
        return true;
    // Extents that only touch count as visible.
    return extent.Emax >= m_VisibleWorld.Emin && extent.Emin <= m_VisibleWorld.Emax &&
           extent.Nmax >= m_VisibleWorld.Nmin && extent.Nmin <= m_VisibleWorld.Nmax;
}

bool Plotter::ToPixel(double x, double y, PlotPoint& pixel)
{
    // Written as a negated less-than so that NaN fails too; casting such a value to int would be
    // undefined. On false the pixel is left as it was.
    if (!(std::fabs(x) < PixelLimit) || !(std::fabs(y) < PixelLimit))
        return false;
    pixel = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

void Plotter::MoveTo(double e, double n)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    m_PenX = p.x;
    m_PenY = p.y;
    // After a point that is not finite the next LineTo draws nothing but sets the pen again, so
    // bad data leaves a gap instead of a stray line.
    m_PenValid = std::isfinite(p.x) && std::isfinite(p.y);
    // A point off the target moves only the layer's pen; the first line back in starts
    // where it crosses the clipping box.
    if (m_PenValid && p.x >= m_ClipLeft && p.x <= m_ClipRight && p.y >= m_ClipTop && p.y <= m_ClipBottom)
        m_Canvas->MoveTo(static_cast<int>(p.x), static_cast<int>(p.y));
}

void Plotter::LineTo(double e, double n)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    const bool valid = std::isfinite(p.x) && std::isfinite(p.y);
    double x0 = m_PenX, y0 = m_PenY, x1 = p.x, y1 = p.y;
    const bool draw = m_PenValid && valid &&
                      ClipSegment(x0, y0, x1, y1, m_ClipLeft, m_ClipTop, m_ClipRight, m_ClipBottom);
    // The pen takes the unclipped end even when nothing is drawn. For points A, NaN, B, C only the
    // line from B to C can appear.
    m_PenX = p.x;
    m_PenY = p.y;
    m_PenValid = valid;
    if (!draw)
        return;
    // Both ends lie inside the box, which is itself within PixelLimit, so the casts fit an int.
    const PlotPoint start{static_cast<int>(x0), static_cast<int>(y0)};
    const PlotPoint end{static_cast<int>(x1), static_cast<int>(y1)};
    // The surface's pen is elsewhere after an off-target MoveTo or when the start was cut; along
    // an unbroken line this move is saved.
    if (m_Canvas->GetPenPos() != start)
        m_Canvas->MoveTo(start.x, start.y);
    // A line within one pixel adds nothing to what the pen position already shows.
    if (end != start)
        m_Canvas->LineTo(end.x, end.y);
}

void Plotter::DrawPolyline(std::span<const coord_struct> points)
{
    // The first point is read unconditionally below. A single point only moves the pen.
    if (points.empty())
        return;
    MoveTo(points.front().E, points.front().N);
    for (const coord_struct& point : points.subspan(1))
        LineTo(point.E, point.N);
}

void Plotter::TextOut(double e, double n, const std::string& text, bool centred)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    PlotPoint pixel;
    if (ToPixel(p.x, p.y, pixel))
        m_Canvas->TextOut(pixel.x, pixel.y, text, centred);
}

void Plotter::TextOutRotated(double e, double n, const std::string& text, double angle, bool centreAlong,
                             bool centreAcross, bool alignEnd)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    double x = p.x;
    double y = p.y;
    const double a = angle + m_Transform->GetRotation();
    if (centreAlong || centreAcross) {
        const double c = std::cos(a * DegreesToRadians);
        const double s = std::sin(a * DegreesToRadians);
        if (centreAlong || alignEnd) {
            // The shift follows the direction of the text: at angle 0 it is all in x, at 90
            // degrees, where the text runs down the screen, all in y.
            const double w = centreAlong ? m_Canvas->TextWidth(text) / 2 : m_Canvas->TextWidth(text);
            x -= w * c;
            y -= w * s;
        }
        if (centreAcross) {
            // Half the height is taken at right angles to the text: straight up at angle 0, to the
            // right at 90 degrees.
            const double h = m_Canvas->TextHeight(text) / 2;
            x += h * s;
            y -= h * c;
        }
    }
    PlotPoint pixel;
    if (ToPixel(x, y, pixel) && std::isfinite(a))
        m_Canvas->TextOutRotated(pixel.x, pixel.y, text, a);
}

void Plotter::DrawCircle(double e, double n, int radius)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    PlotPoint centre;
    if (!ToPixel(p.x, p.y, centre))
        return;
    // The pen goes to the centre even when the circle itself is skipped as off the target.
    m_Canvas->MoveTo(centre.x, centre.y);
    m_PenX = p.x;
    m_PenY = p.y;
    m_PenValid = true;
    if (centre.x + radius < m_ClipLeft || centre.x - radius > m_ClipRight || centre.y + radius < m_ClipTop ||
        centre.y - radius > m_ClipBottom)
        return;
    const PlotPoint pen = m_Canvas->GetPenPos();
    m_Canvas->Ellipse(pen.x - radius, pen.y - radius, pen.x + radius, pen.y + radius);
}

void Plotter::DrawArc(double e, double n, double radius, double startBearing, double endBearing)
{
    if (!m_Canvas || !m_Transform)
        return;
    // Two opposite corners of the circle's box, then the arc's two ends. Bearings start at north,
    // hence sine for E and cosine for N: bearing 0 gives (e, n + radius).
    const coord_struct world[4] = {
        coord_struct::Make(e - radius, n + radius),
        coord_struct::Make(e + radius, n - radius),
        coord_struct::Make(e + radius * std::sin(startBearing), n + radius * std::cos(startBearing)),
        coord_struct::Make(e + radius * std::sin(endBearing), n + radius * std::cos(endBearing)),
    };
    PlotPoint pixel[4];
    // All four points are checked before anything is drawn, so an arc is passed on whole or not at
    // all.
    for (int i = 0; i < 4; ++i) {
        const PlotCoord p = m_Transform->WorldToScreen(world[i].E, world[i].N);
        if (!ToPixel(p.x, p.y, pixel[i]))
            return;
    }
    for (const PlotPoint& p : pixel)
        m_Canvas->MoveTo(p.x, p.y);
    m_Canvas->Arc(pixel[0].x, pixel[0].y, pixel[1].x, pixel[1].y, pixel[2].x, pixel[2].y, pixel[3].x,
                  pixel[3].y);
    m_PenX = pixel[3].x;
    m_PenY = pixel[3].y;
    m_PenValid = true;
}

void Plotter::DrawArrowHead(double e, double n, int size, double bearing)
{
    if (!m_Canvas || !m_Transform)
        return;
    const PlotCoord p = m_Transform->WorldToScreen(e, n);
    PlotPoint tip;
    if (!ToPixel(p.x, p.y, tip) || !std::isfinite(bearing))
        return;
    const double a = (m_Transform->GetRotation() + bearing) * DegreesToRadians;
    PlotPoint end;
    // For size 10 the two strokes end at the offsets (-5, -10) and (5, -10) from the tip, turned
    // by the angle.
    for (const int u : {-size / 2, size / 2}) {
        double dx = 0.0;
        double dy = 0.0;
        Utils::RotatePoint(a, u, -size, dx, dy);
        // The offset's y points up and the screen's down, hence the minus.
        if (!ToPixel(Utils::RoundTo(p.x + dx, 0), Utils::RoundTo(p.y - dy, 0), end))
            return;
        m_Canvas->MoveTo(tip.x, tip.y);
        m_Canvas->LineTo(end.x, end.y);
    }
    // The surface's pen stopped at the end of the second stroke, so a following LineTo starts
    // there and not at the tip.
    m_PenX = end.x;
    m_PenY = end.y;
    m_PenValid = true;
}

}  // namespace Gui
