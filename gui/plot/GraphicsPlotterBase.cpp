/*
 * Turns the plot objects of a reader into canvas calls. RebuildExtents caches the world extent of
 * each line, polyline and polygon, and DrawObjects uses that cache to skip what lies outside the
 * view before it draws group after group. Each group first resets the colours, because the objects
 * before it may have changed them. Polygons are converted to pixels and handed to DrawPolygon,
 * which draws them directly or clips them first when they reach too far. The pixel and world
 * buffers are members, so one layer must not be drawn by two threads at once.
 */
#include "gui/plot/GraphicsPlotterBase.h"

#include <algorithm>
#include <cmath>

#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/StringUtils.h"
#include "graphics/GraphicsFileReader.h"
#include "gui/plot/PlotImageSetup.h"

namespace Gui {

namespace {

constexpr int SelectedPenWidth = 3;
// Filled polygons reaching beyond the pixel limit are cut to the target and this band.
constexpr double PolygonGuardBand = 64.0;

// Grows the given extent, and the caller keeps the flag between calls so that several point lists
// can share one extent. The first finite point starts it. The points (1, 5), (NaN, 2) and (4, 3)
// give E 1 to 4 and N 3 to 5, as the second is skipped as a whole.
template <typename Points>
extent_struct ExtentOfPoints(const Points& points, extent_struct extent, bool& any)
{
    for (const App::GR_Point& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (!any) {
            extent = App::MakeExtent(point.x, point.x, point.y, point.y);
            any = true;
            continue;
        }
        extent.Emin = std::min(extent.Emin, point.x);
        extent.Emax = std::max(extent.Emax, point.x);
        extent.Nmin = std::min(extent.Nmin, point.y);
        extent.Nmax = std::max(extent.Nmax, point.y);
    }
    return extent;
}

// An object without a finite node gets an extent no view contains.
constexpr double Nowhere = -1.0e308;
const extent_struct NoExtent = App::MakeExtent(Nowhere, Nowhere, Nowhere, Nowhere);

template <typename Points>
extent_struct ExtentOfPoints(const Points& points)
{
    bool any = false;
    const extent_struct extent = ExtentOfPoints(points, extent_struct{}, any);
    return any ? extent : NoExtent;
}

// Halves up; anything not finite or beyond the pixel limit becomes the limit, which
// sends the polygon through the clipping path.
int ToPolygonPixel(double value)
{
    if (!std::isfinite(value))
        return static_cast<int>(PixelLimit);
    // The clamp comes before the cast, since converting a double outside the range of int is
    // undefined.
    return static_cast<int>(std::clamp(Utils::RoundTo(value, 0), -PixelLimit, PixelLimit));
}

bool IsFinite(const App::GR_Point& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// Sutherland-Hodgman against one edge of the box: keep where inside(p) holds.
template <typename Inside, typename Cut>
void ClipRing(std::vector<PlotCoord>& ring, Inside inside, Cut cut)
{
    std::vector<PlotCoord> out;
    out.reserve(ring.size() + 4);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // The predecessor of the first corner is the last one, so the closing edge is cut like the
        // others. An empty ring never reaches the modulo.
        const PlotCoord& from = ring[(i + ring.size() - 1) % ring.size()];
        const PlotCoord& to = ring[i];
        const bool fromIn = inside(from);
        const bool toIn = inside(to);
        // The crossing point goes in before the corner itself, which keeps the ring in order.
        // Keeping x >= 0 of (-2, 0), (2, 0), (2, 4) gives (0, 2), (0, 0), (2, 0), (2, 4).
        if (toIn != fromIn)
            out.push_back(cut(from, to));
        if (toIn)
            out.push_back(to);
    }
    ring.swap(out);
}

}  // namespace

void WarningReadFailureReporter::ReportReadFailure(const std::string& text) { m_Collector.AddWarning(text); }

// The whole number is compared, so in a 24-bit colour the highest byte decides almost alone:
// 0x800000 gets black, 0x00FFFF gets white.
PlotColour ContrastingColour(PlotColour colour) { return colour > 0x7FFFFE ? ColourBlack : ColourWhite; }

GraphicsPlotterBase::GraphicsPlotterBase() : m_FoundKind(App::GRObjectKind::Line) {}

GraphicsPlotterBase::~GraphicsPlotterBase() = default;

void GraphicsPlotterBase::ReportReadFailureOnce(const std::string& text)
{
    if (m_Reported)
        return;
    m_Reported = true;
    if (m_Reporter)
        m_Reporter->ReportReadFailure(text);
}

void GraphicsPlotterBase::RebuildExtents(const App::GraphicsFileReader& reader)
{
    // The entry is made on the first call and refilled later. Position i here must match position
    // i in the reader, so an object without finite points still gets an entry, NoExtent, instead
    // of being passed over.
    ObjectExtents& extents = m_Extents[&reader];
    extents.lines.clear();
    for (const App::GR_Line& line : reader.lines)
        extents.lines.push_back(ExtentOfPoints(line.points));
    extents.polylines.clear();
    for (const App::GR_PolyLine& polyline : reader.polylines) {
        // The flag lives across all lines of the polyline, so their points merge into one extent.
        bool any = false;
        extent_struct extent;
        for (const App::GR_Line& line : polyline.lines)
            extent = ExtentOfPoints(line.points, extent, any);
        extents.polylines.push_back(any ? extent : NoExtent);
    }
    extents.polygons.clear();
    for (const App::GR_Polygon& polygon : reader.polygons)
        extents.polygons.push_back(ExtentOfPoints(polygon.points));
}

void GraphicsPlotterBase::ForgetExtents(const App::GraphicsFileReader* reader) { m_Extents.erase(reader); }

// Puts pen, brush and font back to the layer's colour and the brush to clear. The pen width is not
// touched here, as Unselect restores it after each selected object. The canvas is not tested, so
// callers must have done that.
void GraphicsPlotterBase::SetGroupColour(PlotColour colour)
{
    PlotterCanvas* canvas = GetCanvas();
    canvas->SetPenColor(colour);
    canvas->SetBrushColor(colour);
    canvas->SetFontColor(colour);
    canvas->SetBrushStyle(BrushStyleClear);
}

void GraphicsPlotterBase::Select(bool selected, bool filled)
{
    if (!selected)
        return;
    GetCanvas()->SetPenWidth(SelectedPenWidth);
    if (filled)
        GetCanvas()->SetPenColor(ContrastingColour(GetBrushColour()));
}

// The pen colour goes back too: a contrasting outline must not carry over to the
// unselected objects after it.
void GraphicsPlotterBase::Unselect(bool selected, PlotColour colour)
{
    if (!selected)
        return;
    GetCanvas()->SetPenWidth(1);
    GetCanvas()->SetPenColor(colour);
}

void GraphicsPlotterBase::DrawObjects(const App::GraphicsFileReader* reader, PlotColour colour,
                                      PlotColour secondColour, bool filled)
{
    PlotterCanvas* canvas = GetCanvas();
    const PlotImageSetup* transform = GetTransform();
    // Everything below, including the helpers, uses canvas and transform without testing them
    // again.
    if (!reader || !canvas || !transform)
        return;
    // Equal counts also keep the indexing by i below within range. Without usable extents no line,
    // polyline or polygon is skipped for being out of view, so a missing cache costs time but no
    // objects.
    const auto cached = m_Extents.find(reader);
    // Extents of a reader changed behind the layer's back are not trusted.
    const ObjectExtents* extents =
        cached != m_Extents.end() && cached->second.lines.size() == reader->lines.size() &&
                cached->second.polylines.size() == reader->polylines.size() &&
                cached->second.polygons.size() == reader->polygons.size()
            ? &cached->second
            : nullptr;

    SetGroupColour(colour);
    for (const App::GR_Point& point : reader->points) {
        // A point has no cached extent and is tested with one of zero size.
        if (!IsFinite(point) || !IsExtentVisible(App::MakeExtent(point.x, point.x, point.y, point.y)))
            continue;
        DrawPoint(point.x, point.y);
        if (point.hasZ && std::isfinite(point.z))
            TextOut(point.x, point.y, Utils::FormatGeneralNumber(point.z), false);
    }

    SetGroupColour(colour);
    for (std::size_t i = 0; i < reader->lines.size(); ++i) {
        const App::GR_Line& line = reader->lines[i];
        if (line.points.empty() || (extents && !IsExtentVisible(extents->lines[i])))
            continue;
        Select(line.selected, filled);
        MoveTo(line.points.front().x, line.points.front().y);
        for (std::size_t k = 1; k < line.points.size(); ++k)
            LineTo(line.points[k].x, line.points[k].y);
        Unselect(line.selected, colour);
    }

    SetGroupColour(colour);
    for (std::size_t i = 0; i < reader->polylines.size(); ++i) {
        const App::GR_PolyLine& polyline = reader->polylines[i];
        if (extents && !IsExtentVisible(extents->polylines[i]))
            continue;
        Select(polyline.selected, filled);
        // Each part starts with its own MoveTo, so no stroke joins the end of one part to the
        // start of the next.
        for (const App::GR_Line& line : polyline.lines) {
            if (line.points.empty())
                continue;
            MoveTo(line.points.front().x, line.points.front().y);
            for (std::size_t k = 1; k < line.points.size(); ++k)
                LineTo(line.points[k].x, line.points[k].y);
        }
        Unselect(polyline.selected, colour);
    }

    SetGroupColour(colour);
    if (filled)
        canvas->SetBrushStyle(BrushStyleSolid);
    for (std::size_t i = 0; i < reader->polygons.size(); ++i) {
        const App::GR_Polygon& polygon = reader->polygons[i];
        if (polygon.points.empty() || (extents && !IsExtentVisible(extents->polygons[i])))
            continue;
        m_World.clear();
        bool finite = true;
        for (const App::GR_Point& point : polygon.points) {
            // One node that is not finite drops the whole polygon, because leaving out just that
            // node would draw a different shape.
            finite = finite && IsFinite(point);
            m_World.push_back(coord_struct::Make(point.x, point.y));
        }
        if (!finite)
            continue;
        // The orientation comes from world coordinates, so rounding to pixels cannot change the
        // colour of a very small polygon.
        const int orientation = Utils::PolygonOrientation(m_World);
        if (orientation == 0)
            continue;
        Select(polygon.selected, filled);
        canvas->SetBrushColor(orientation > 0 ? colour : secondColour);
        m_Pixels.clear();
        for (const coord_struct& node : m_World) {
            const PlotCoord p = transform->WorldToScreen(node.E, node.N);
            m_Pixels.push_back(PlotPoint{ToPolygonPixel(p.x), ToPolygonPixel(p.y)});
        }
        DrawPolygon(m_Pixels, m_World, filled);
        Unselect(polygon.selected, colour);
    }

    SetGroupColour(colour);
    // A circle has one pixel radius, so the two axis scales are averaged. Scales of 2 and -4 give
    // 3, and a radius of 10 becomes 30 pixels. With unequal scales it is still drawn as a circle.
    const double radiusScale = (std::fabs(transform->GetXScale()) + std::fabs(transform->GetYScale())) / 2;
    for (const App::GR_Circle& circle : reader->circles) {
        const double r = circle.radius;
        if (!IsFinite(circle.centre) || !std::isfinite(r) || r < 0 ||
            !IsExtentVisible(App::MakeExtent(circle.centre.x - r, circle.centre.x + r, circle.centre.y - r,
                                             circle.centre.y + r)))
            continue;
        const double pixels = r * radiusScale;
        if (!std::isfinite(pixels))
            continue;
        Select(circle.selected, filled);
        // The limit keeps the cast within the range of int at a deep zoom.
        DrawCircle(circle.centre.x, circle.centre.y, static_cast<int>(std::min(pixels, PixelLimit)));
        Unselect(circle.selected, colour);
    }

    SetGroupColour(colour);
    for (const App::GR_Arc& arc : reader->arcs) {
        const double r = arc.radius;
        if (!IsFinite(arc.centre) || !std::isfinite(r) || !std::isfinite(arc.startAngle) ||
            !std::isfinite(arc.endAngle) ||
            !IsExtentVisible(App::MakeExtent(arc.centre.x - r, arc.centre.x + r, arc.centre.y - r, arc.centre.y + r)))
            continue;
        // An arc hands over its radius in world units, where a circle hands over pixels.
        DrawArc(arc.centre.x, arc.centre.y, r, arc.startAngle, arc.endAngle);
    }

    SetGroupColour(colour);
    const double heightScale = std::fabs(transform->GetYScale());
    for (const App::GR_Text& text : reader->texts) {
        // Text height follows the vertical scale alone: a height of 2.5 at 4 pixels per unit gives
        // size 10. A size that is not finite must be dropped here, since the clamp below would let
        // NaN through to the cast.
        const double size = Utils::RoundUpToMultiple(text.height * heightScale, 1.0);
        if (!std::isfinite(size))
            continue;
        // Either justification being set moves the text to its alignment point, so 0 and 2 use it
        // just as 1 and 0 do.
        const bool aligned = text.hJustification != 0 || text.vJustification != 0;
        const App::GR_Point& anchor = aligned ? text.alignmentPoint : text.insertionPoint;
        if (!IsFinite(anchor))
            continue;
        canvas->SetFontSize(static_cast<int>(std::clamp(size, 1.0, double(MaxOverlayFontSize))));
        // Other justification values set none of these flags, though the text still hangs on its
        // alignment point.
        TextOutRotated(anchor.x, anchor.y, text.text, text.rotation, text.hJustification == 1,
                       text.vJustification == 2, text.hJustification == 2);
    }
}

void GraphicsPlotterBase::DrawPolygon(const std::vector<PlotPoint>& pixels, const std::vector<coord_struct>& world,
                                      bool filled)
{
    PlotterCanvas* canvas = GetCanvas();
    // The test is strict, so a node that ToPolygonPixel clamped to the limit fails it and sends
    // the polygon to the clipping paths. Both lists must hold at least one node, which DrawObjects
    // ensures.
    const bool withinLimit = std::all_of(pixels.begin(), pixels.end(), [](const PlotPoint& p) {
        return std::abs(p.x) < PixelLimit && std::abs(p.y) < PixelLimit;
    });
    if (!filled) {
        if (withinLimit) {
            // Polyline draws an open line, so the first node is repeated at the end to close the
            // outline.
            std::vector<PlotPoint> closed(pixels);
            closed.push_back(pixels.front());
            canvas->Polyline(closed);
            return;
        }
        // Far beyond the target: the layer base clips the outline edge by edge.
        DrawPolyline(world);
        // Closes the outline and relies on the pen standing at the last node after DrawPolyline.
        LineTo(world.front().E, world.front().N);
        return;
    }
    if (withinLimit) {
        canvas->Polygon(pixels);
        return;
    }
    // Cut the ring to the target and a band, in exact pixels, before it reaches the surface.
    const PlotImageSetup* transform = GetTransform();
    // The pixels are computed again from the world nodes, because clamped ones would bend the
    // edges that run into the visible part.
    std::vector<PlotCoord> ring;
    for (const coord_struct& node : world)
        ring.push_back(transform->WorldToScreen(node.E, node.N));
    const PlotRect& target = canvas->GetTargetBounds();
    // The band keeps the cut edges, and the outline along them, off the target. A target from 0 to
    // 800 is cut at -64 and 864.
    const double left = target.left - PolygonGuardBand, right = target.right + PolygonGuardBand;
    const double top = target.top - PolygonGuardBand, bottom = target.bottom + PolygonGuardBand;
    auto cutX = [](double x) {
        // The division is sound because ClipRing cuts only edges with one end on each side, so the
        // two x differ. From (-164, 0) to (36, 100) the cut at -64 lies halfway, at y 50.
        return [x](const PlotCoord& a, const PlotCoord& b) {
            return PlotCoord{x, a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x))};
        };
    };
    auto cutY = [](double y) {
        return [y](const PlotCoord& a, const PlotCoord& b) {
            return PlotCoord{a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y)), y};
        };
    };
    // Each pass works on the ring left by the one before, and after four passes what remains lies
    // within the box.
    ClipRing(ring, [&](const PlotCoord& p) { return p.x >= left; }, cutX(left));
    ClipRing(ring, [&](const PlotCoord& p) { return p.x <= right; }, cutX(right));
    ClipRing(ring, [&](const PlotCoord& p) { return p.y >= top; }, cutY(top));
    ClipRing(ring, [&](const PlotCoord& p) { return p.y <= bottom; }, cutY(bottom));
    // A polygon wholly outside the box ends with an empty ring, and fewer than three corners
    // enclose no area.
    if (ring.size() < 3)
        return;
    std::vector<PlotPoint> cut;
    for (const PlotCoord& p : ring) {
        // Very large coordinates can overflow to infinity or NaN in the transform or the cut. The
        // polygon is then left out, as such values cannot be cast to int.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        cut.push_back(PlotPoint{static_cast<int>(Utils::RoundTo(p.x, 0)), static_cast<int>(Utils::RoundTo(p.y, 0))});
    }
    canvas->Polygon(cut);
}

}  // namespace Gui
