/*
 * Maps world coordinates linearly to the pixels of a screen image or a page, and back. Recalculate
 * derives the image size, offsets and scales from the current extent and the box or page; the
 * conversions read only those results. Zooms and a finished pan therefore change the extent first
 * and recalculate after it, whereas SetOrientation takes effect at the next conversion. Rotation
 * belongs to the point conversions alone: the extent and the single-axis conversions stay in the
 * unrotated frame.
 */
#include "gui/plot/PlotImageSetup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/plot/PlotterCanvas.h"

namespace Gui {

std::unique_ptr<PlotterCanvas> PlotImageHost::CreateImageSurface()
{
    return nullptr;
}

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double MarginFraction = 0.05;
// A control position must stay an int.
constexpr double PixelLimitForControls = 1e9;

bool IsFiniteExtent(const extent_struct& extent)
{
    return std::isfinite(extent.Emin) && std::isfinite(extent.Emax) && std::isfinite(extent.Nmin) &&
           std::isfinite(extent.Nmax);
}

extent_struct Ordered(extent_struct extent)
{
    if (extent.Emin > extent.Emax)
        std::swap(extent.Emin, extent.Emax);
    if (extent.Nmin > extent.Nmax)
        std::swap(extent.Nmin, extent.Nmax);
    return extent;
}

// Narrower than this a span can no longer be widened again step by step: the
// doubles of its two ends run out of digits.
bool IsTooNarrow(double low, double high)
{
    // Both tests are negated so that a NaN counts as too narrow. Near an easting of 500000 the
    // relative limit is 0.0005; the absolute one catches tiny spans around zero, where the
    // magnitude shrinks with the span.
    const double span = high - low;
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    return !(span > magnitude * 1e-9) || !(span > 1e-200);
}

}  // namespace

PlotImageSetup::PlotImageSetup(PlotImageHost* host) : m_Host(host) {}

// The host stays null, so nothing here touches a control. The scales are 0 until the first
// Recalculate.
PlotImageSetup::PlotImageSetup(int width, int height)
    : m_PageWidth(width), m_PageHeight(height), m_ImageWidth(width), m_ImageHeight(height), m_PageMode(true)
{
}

// Must run after each change of extent, box size or equal scale, or the conversions go on using
// the old offsets and scales.
void PlotImageSetup::Recalculate()
{
    const bool screen = m_Host && !m_PageMode;
    if (screen) {
        const int boxWidth = m_Host->GetBoxWidth();
        const int boxHeight = m_Host->GetBoxHeight();
        m_Host->SetImageSize(3 * boxWidth, 3 * boxHeight);
        // With a box of 400 x 300 the image is 1200 x 900 at (-400, -300), so its middle third
        // fills the box. ApplyImageDrag measures a pan from this rest position.
        m_Host->SetImagePosition(-boxWidth, -boxHeight);
        m_ImageWidth = boxWidth;
        m_ImageHeight = boxHeight;
    } else {
        m_ImageWidth = m_PageWidth;
        m_ImageHeight = m_PageHeight;
    }
    const int marginX = static_cast<int>(m_ImageWidth * MarginFraction);
    const int marginY = static_cast<int>(m_ImageHeight * MarginFraction);
    // On the screen the offsets skip the left and upper thirds of the image: a 400 pixel box has a
    // margin of 20, a left offset of 420 and a drawing width of 360.
    m_LeftOffset = screen ? marginX + m_ImageWidth : marginX;
    m_TopOffset = screen ? marginY + m_ImageHeight : marginY;
    m_DrawingWidth = m_ImageWidth - 2.0 * marginX;
    m_DrawingHeight = m_ImageHeight - 2.0 * marginY;
    // An empty span gets scale 1 instead of a division by zero.
    m_XScale = m_Extent.Emax == m_Extent.Emin ? 1.0 : m_DrawingWidth / (m_Extent.Emax - m_Extent.Emin);
    m_YScale = m_Extent.Nmax == m_Extent.Nmin ? 1.0 : m_DrawingHeight / (m_Extent.Nmax - m_Extent.Nmin);
    // Equal scale keeps the left and bottom edges of a page; the spare room is on the
    // right or at the top.
    if (m_EqualScale)
        m_XScale = m_YScale = std::min(m_XScale, m_YScale);
    // On the screen the extent stands in the middle of its box, the spare room shared
    // by both sides: left and bottom, a survey showed in the lower half of a tall plot.
    if (m_EqualScale && screen) {
        // The axis that set the common scale has no spare room. A 100 x 100 extent in a 360 x 270
        // drawing area gets scale 2.7, which leaves 90 pixels across and moves the left offset by
        // 45.
        const double spareX = m_DrawingWidth - (m_Extent.Emax - m_Extent.Emin) * m_XScale;
        const double spareY = m_DrawingHeight - (m_Extent.Nmax - m_Extent.Nmin) * m_YScale;
        // The range is tested before the cast, because converting a double that does not fit an
        // int is undefined.
        if (std::isfinite(spareX) && spareX > 0.0 && spareX < PixelLimitForControls)
            m_LeftOffset += static_cast<int>(spareX / 2);
        // Subtracted, since northing is measured up from the bottom edge, m_TopOffset +
        // m_DrawingHeight; a smaller top offset lifts the extent.
        if (std::isfinite(spareY) && spareY > 0.0 && spareY < PixelLimitForControls)
            m_TopOffset -= static_cast<int>(spareY / 2);
    }
}

bool PlotImageSetup::SetExtent(double eMin, double eMax, double nMin, double nMax)
{
    return SetExtent(App::MakeExtent(eMin, eMax, nMin, nMax));
}

bool PlotImageSetup::SetExtent(const extent_struct& extent)
{
    if (!extent.IsValid() || !IsFiniteExtent(extent))
        return false;
    m_Extent = m_HomeExtent = Ordered(extent);
    // Later zooms and pans leave this centre alone, so a rotated plot keeps turning about the same
    // world point.
    m_RotationCentre.Set((m_Extent.Emin + m_Extent.Emax) / 2, (m_Extent.Nmin + m_Extent.Nmax) / 2);
    Recalculate();
    return true;
}

extent_struct PlotImageSetup::GetExtent() const
{
    return m_Extent;
}

extent_struct PlotImageSetup::GetHomeExtent() const
{
    return m_HomeExtent;
}

bool PlotImageSetup::SetHomeExtent(const extent_struct& extent)
{
    if (!extent.IsValid() || !IsFiniteExtent(extent))
        return false;
    m_HomeExtent = Ordered(extent);
    return true;
}

bool PlotImageSetup::ZoomToExtent(const extent_struct& extent)
{
    if (!IsFiniteExtent(extent))
        return false;
    m_Extent = Ordered(extent);
    Recalculate();
    return true;
}

void PlotImageSetup::ZoomHome()
{
    m_Extent = m_HomeExtent;
    Recalculate();
}

bool PlotImageSetup::SetZoomDivisor(int divisor)
{
    if (divisor >= -2 && divisor <= 2)
        return false;
    m_ZoomDivisor = divisor;
    return true;
}

bool PlotImageSetup::Zoom(double divisor)
{
    return ApplyZoom(m_Extent, divisor);
}

// Works on a copy, so a refusal leaves the view as it was. Each side moves by 1/divisor of the
// span: a width of 100 becomes 110 with divisor 20 and 90 with -20.
bool PlotImageSetup::ApplyZoom(extent_struct extent, double divisor)
{
    if (!std::isfinite(divisor) || std::fabs(divisor) <= 2.0)
        return false;
    const double w = (extent.Emax - extent.Emin) / divisor;
    extent.Emin -= w;
    extent.Emax += w;
    const double h = (extent.Nmax - extent.Nmin) / divisor;
    extent.Nmin -= h;
    extent.Nmax += h;
    if (!IsFiniteExtent(extent))
        return false;
    // Tested only when narrowing, so a view that is already very narrow can still be widened.
    if (divisor < 0 && (IsTooNarrow(extent.Emin, extent.Emax) || IsTooNarrow(extent.Nmin, extent.Nmax)))
        return false;
    m_Extent = extent;
    Recalculate();
    return true;
}

bool PlotImageSetup::ZoomIn()
{
    return Zoom(-m_ZoomDivisor);
}

bool PlotImageSetup::ZoomOut()
{
    return Zoom(m_ZoomDivisor);
}

// Guards the methods that divide by the scales: they are 0 before the first Recalculate and can
// overflow to infinity for a minute span.
bool PlotImageSetup::HasUsableScales() const
{
    return std::isfinite(m_XScale) && std::isfinite(m_YScale) && m_XScale != 0.0 && m_YScale != 0.0;
}

bool PlotImageSetup::ZoomAt(double x, double y, bool outwards)
{
    if (!HasUsableScales() || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const double e = ScreenToWorldX(x);
    const double n = ScreenToWorldY(y);
    const double divisor = outwards ? m_ZoomDivisor : -m_ZoomDivisor;
    extent_struct extent = m_Extent;
    // Shifts the centre so that the following zoom keeps the point at the same fraction of the
    // span. For 0 to 100, a point at 80 and divisor -20 the shift is 3, giving 3 to 103 and then 8
    // to 98; 80 is still at 0.8 of the width.
    const double shiftE = ((extent.Emin + extent.Emax) / 2 - e) / divisor * 2;
    const double shiftN = ((extent.Nmin + extent.Nmax) / 2 - n) / divisor * 2;
    extent.Emin += shiftE;
    extent.Emax += shiftE;
    extent.Nmin += shiftN;
    extent.Nmax += shiftN;
    return ApplyZoom(extent, divisor);
}

bool PlotImageSetup::ZoomToRect(int x1, int y1, int x2, int y2)
{
    if (!HasUsableScales())
        return false;
    extent_struct extent;
    extent.Emin = (x1 - m_LeftOffset) / m_XScale + m_Extent.Emin;
    extent.Emax = (x2 - m_LeftOffset) / m_XScale + m_Extent.Emin;
    // Pixel y grows downwards, so the lower edge y2 gives the smaller northing.
    extent.Nmin = (m_TopOffset + m_DrawingHeight - y2) / m_YScale + m_Extent.Nmin;
    extent.Nmax = (m_TopOffset + m_DrawingHeight - y1) / m_YScale + m_Extent.Nmin;
    if (!IsFiniteExtent(extent))
        return false;
    m_Extent = Ordered(extent);
    Recalculate();
    return true;
}

// Moves only the control; extent and scales stay, so that ApplyImageDrag can later convert the
// whole displacement at once.
void PlotImageSetup::DragImage(double dx, double dy)
{
    if (!m_Host || m_PageMode)
        return;
    const double left = m_Host->GetImageLeft() + dx;
    const double top = m_Host->GetImageTop() + dy;
    // Written as a negated "less than" so that NaN is refused too, before the casts to int.
    if (!(std::fabs(left) < PixelLimitForControls) || !(std::fabs(top) < PixelLimitForControls))
        return;
    m_Host->SetImagePosition(static_cast<int>(left), static_cast<int>(top));
}

bool PlotImageSetup::ApplyImageDrag()
{
    if (!m_Host || m_PageMode || !HasUsableScales())
        return false;
    const double left = m_Host->GetImageLeft();
    const double top = m_Host->GetImageTop();
    // Displacement from the rest position, in world units. Dragging right by 36 pixels at scale
    // 3.6 gives -10: the view moves west, so the map follows the cursor.
    const double shiftE = (-m_Host->GetBoxWidth() - left) / m_XScale;
    const double shiftN = (top + m_Host->GetBoxHeight()) / m_YScale;
    m_Extent.Emin += shiftE;
    m_Extent.Emax += shiftE;
    m_Extent.Nmin += shiftN;
    m_Extent.Nmax += shiftN;
    // Also puts the control back to its rest position, so the same drag is not counted twice.
    Recalculate();
    return true;
}

// The angle is how far the world is turned clockwise: a bearing of 30 needs -30 to point up and 60
// to point right. Sine and cosine are kept for the conversions.
void PlotImageSetup::SetOrientation(int kind, double bearing)
{
    switch (kind) {
    case OrientUp:
        m_RotationAngle = -bearing;
        break;
    case OrientRight:
        m_RotationAngle = 90.0 - bearing;
        break;
    default:
        m_RotationAngle = 0.0;
        break;
    }
    if (!std::isfinite(m_RotationAngle))
        m_RotationAngle = 0.0;
    m_RotationCos = std::cos(m_RotationAngle * DegreesToRadians);
    m_RotationSin = std::sin(m_RotationAngle * DegreesToRadians);
    m_OrientationKind = kind;
}

void PlotImageSetup::Rotate(double sinSign, double& e, double& n) const
{
    // Both differences are taken before e is overwritten, because the new n needs the old easting.
    const double dE = e - m_RotationCentre.E;
    const double dN = n - m_RotationCentre.N;
    const double s = sinSign * m_RotationSin;
    e = dE * m_RotationCos + dN * s + m_RotationCentre.E;
    n = dN * m_RotationCos - dE * s + m_RotationCentre.N;
}

// Rotates in world units first, then scales; the print offset is in pixels and comes last.
PlotCoord PlotImageSetup::WorldToScreen(double e, double n) const
{
    if (m_RotationAngle != 0.0)
        Rotate(1.0, e, n);
    PlotCoord p{(e - m_Extent.Emin) * m_XScale + m_LeftOffset,
                m_TopOffset + m_DrawingHeight - (n - m_Extent.Nmin) * m_YScale};
    if (m_PrintOffset) {
        p.x += m_PrintOffsetX;
        p.y += m_PrintOffsetY;
    }
    return p;
}

// Undoes the scaling before the rotation, the reverse of the order in WorldToScreen.
coord_struct PlotImageSetup::ScreenToWorld(double x, double y) const
{
    double e = ScreenToWorldX(x);
    double n = ScreenToWorldY(y);
    if (m_RotationAngle != 0.0)
        Rotate(-1.0, e, n);
    return coord_struct::Make(e, n);
}

// Neither rotation nor the print offset enters here, as a rotated point would need both
// coordinates.
double PlotImageSetup::WorldToScreenX(double e) const
{
    return (e - m_Extent.Emin) * m_XScale + m_LeftOffset;
}

double PlotImageSetup::WorldToScreenY(double n) const
{
    return m_TopOffset + m_DrawingHeight - (n - m_Extent.Nmin) * m_YScale;
}

double PlotImageSetup::ScreenToWorldX(double x) const
{
    return m_XScale == 0.0 ? 0.0 : (x - m_LeftOffset) / m_XScale + m_Extent.Emin;
}

double PlotImageSetup::ScreenToWorldY(double y) const
{
    return m_YScale == 0.0 ? 0.0 : (m_TopOffset + m_DrawingHeight - y) / m_YScale + m_Extent.Nmin;
}

void PlotImageSetup::SetPrintOffset(int x, int y)
{
    m_PrintOffset = true;
    m_PrintOffsetX = x;
    m_PrintOffsetY = y;
}

// The difference between neighbouring pixels is 1 / m_XScale, or 0 while the scale is 0.
double PlotImageSetup::GetPixelSizeE() const
{
    return ScreenToWorldX(1) - ScreenToWorldX(0);
}

double PlotImageSetup::GetPixelSizeN() const
{
    return ScreenToWorldY(0) - ScreenToWorldY(1);
}

}  // namespace Gui
