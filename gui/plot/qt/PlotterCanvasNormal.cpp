/*
 * Draws plot output through a QPainter, either one it creates on an image or one lent by the
 * caller. Setters only record pen, brush and font settings; these reach the painter when something
 * is next drawn, with dirty flags marking what is out of date. Between BeginDraw and EndDraw,
 * joined LineTo calls gather into one run, which is drawn as a polyline when the pen jumps, a pen
 * setting changes or another shape has to go on top. Without a usable painter, drawing calls and
 * setters do nothing and text measures as zero.
 */
#include "gui/plot/qt/PlotterCanvasNormal.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintDevice>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gui {

namespace {

constexpr int ScreenPixelsPerInch = 96;
constexpr int PointsPerInch = 72;
constexpr const char* PlotFontFamily = "DejaVu Sans";

// The lowest byte is red, then green, then blue, so 0x0000FF gives pure red. Higher bits are
// ignored and the result is opaque.
QColor ToQColor(PlotColour colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Numbers without a case of their own, 0 among them, give a solid line.
Qt::PenStyle ToQPenStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQBrushStyle(int style)
{
    switch (style) {
    case BrushStyleClear:
        return Qt::NoBrush;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::FDiagPattern;
    case 5:
        return Qt::BDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// Qt's raster operations work on the 32-bit formats only.
bool SupportsExclusiveOr(const QImage& image)
{
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Surface rectangles leave out their right and bottom edge; an outlined Qt rectangle
// covers both, so it is one pixel smaller.
QRect OutlineRect(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return QRect(left, top, std::max(x1, x2) - left - 1, std::max(y1, y2) - top - 1);
}

// The full width is kept here, unlike in OutlineRect, because a Qt fill leaves out the right and
// bottom edge itself: left 0 and right 10 fill columns 0 to 9.
QRect FillRectOf(const PlotRect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Degrees counter-clockwise on screen from the centre towards (x, y).
double RayAngle(double cx, double cy, int x, int y)
{
    // Screen y grows downwards, so cy - y turns it round to make angles count counter-clockwise.
    // The factor is 180 / pi, and a point straight above the centre gives 90.
    return std::atan2(cy - y, x - cx) * 57.29577951308232;
}

}  // namespace

struct PlotterCanvasNormal::State {
    // Set only when the canvas made the painter itself; the destructor uses this to choose between
    // ending the painter and restoring it.
    std::unique_ptr<QPainter> ownPainter;
    // The painter in use, owned or borrowed. Null means there is nothing to draw on, so it is
    // checked before each use.
    QPainter* painter = nullptr;
    bool exclusiveOrAllowed = false;

    PlotPen pen;
    PlotColour fontColour = ColourBlack;
    int fontSize = 8;
    PlotColour brushColour = ColourWhite;
    int brushStyle = BrushStyleSolid;
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    // Starts true so that the first line or shape replaces whatever pen the painter came with.
    bool penDirty = true;
    bool brushDirty = true;

    const PlotterCanvasNormal* owner = nullptr;
    // Asked to stop: no more polylines are drawn.
    bool stopped = false;
    bool batching = false;
    // Points of the polyline being gathered. It holds the start point as well, so one LineTo
    // already makes two entries.
    std::vector<QPoint> run;
    PlotPoint penPos;

    // Draws the gathered run with the current pen, so it must be called before a pen field changes
    // and before anything else is painted, or the lines would get the wrong look or land on top of
    // later shapes. The run is emptied even when drawing has been stopped.
    void Flush()
    {
        if (run.size() >= 2) {
            ApplyLineDrawing();
            DrawPolyline(run.data(), run.size());
        }
        run.clear();
    }

    // A polyline of millions of points (a curved survey's line) is drawn in
    // pieces, each from the last point of the one before, so that the picture
    // is the same and a stop is asked between them; one call up to a piece,
    // and always without a stop query (the window's plot).
    void DrawPolyline(const QPoint* points, std::size_t count)
    {
        constexpr std::size_t PointsPerPiece = 4096;
        if (stopped)
            return;
        if (count <= PointsPerPiece || !owner->HasStopQuery()) {
            painter->drawPolyline(points, static_cast<int>(count));
            return;
        }
        // Pieces overlap by one point, hence the step of one less than the piece size. With 10000
        // points they start at 0, 4095 and 8190, the last having 1810 points. The test on start +
        // 1 leaves out a final piece of a single point.
        for (std::size_t start = 0; !stopped && start + 1 < count; start += PointsPerPiece - 1) {
            // The first piece is drawn without asking. Once set, stopped stays set, so later
            // polylines are dropped too, while other shapes and text are still drawn.
            if (start > 0 && owner->StopAsked()) {
                stopped = true;
                break;
            }
            const std::size_t size = std::min(PointsPerPiece, count - start);
            painter->drawPolyline(points + start, static_cast<int>(size));
        }
    }

    // Lines and shapes take the pen mode; text and plain fills are always copied.
    void ApplyLineDrawing()
    {
        if (penDirty) {
            QPen qpen(ToQColor(pen.colour));
            qpen.setStyle(ToQPenStyle(pen.style));
            // Qt takes width 0 as a special cosmetic pen, so zero and negative widths are raised
            // to one pixel.
            qpen.setWidth(std::max(pen.width, 1));
            // One pixel wide, a line leaves out its last pixel, as the next segment starts there.
            qpen.setCapStyle(pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
            qpen.setJoinStyle(pen.width <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
            painter->setPen(qpen);
            penDirty = false;
        }
        ApplyBrush();
        // Set on each call rather than under penDirty, because text and fills switch the mode back
        // to plain copying in between. Where the target can't do exclusive or, the lines are
        // simply copied.
        SetExclusiveOr(pen.mode == PenModeXor && exclusiveOrAllowed);
    }

    void ApplyBrush()
    {
        if (brushDirty) {
            painter->setBrush(QBrush(ToQColor(brushColour), ToQBrushStyle(brushStyle)));
            brushDirty = false;
        }
    }

    void SetExclusiveOr(bool on)
    {
        const auto mode = on ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver;
        // The painter itself is asked, not a stored flag, so the answer stays right after a
        // painter restore has put back an older mode.
        if (painter->compositionMode() != mode)
            painter->setCompositionMode(mode);
    }

    // Built on first use and kept until the font size changes, so measuring many labels does not
    // rebuild it.
    const QFontMetrics& Metrics()
    {
        if (!metrics)
            metrics = std::make_unique<QFontMetrics>(font);
        return *metrics;
    }

    void SetFontPixels()
    {
        // Points to pixels, rounded to the nearest by adding half the divisor: 8 points give (768
        // + 36) / 72 = 11. The lower limit of 1 is there because Qt needs a pixel size above zero.
        font.setPixelSize(std::max(1, (fontSize * ScreenPixelsPerInch + PointsPerInch / 2) / PointsPerInch));
        metrics.reset();
    }

    void DrawPoints(std::span<const PlotPoint> points, bool closed)
    {
        if (!painter || points.empty())
            return;
        // The gathered run came first, so it has to be painted first.
        Flush();
        std::vector<QPoint> qpoints;
        qpoints.reserve(points.size());
        for (const PlotPoint& p : points)
            qpoints.emplace_back(p.x, p.y);
        ApplyLineDrawing();
        if (closed)
            painter->drawPolygon(qpoints.data(), static_cast<int>(qpoints.size()));
        else
            DrawPolyline(qpoints.data(), qpoints.size());
    }

    // Text goes with the font colour over a box filled with the brush unless it is clear.
    void DrawText(int x, int y, const QString& text)
    {
        SetExclusiveOr(false);
        const QFontMetrics& fm = Metrics();
        if (brushStyle != BrushStyleClear) {
            ApplyBrush();
            painter->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), painter->brush());
        }
        painter->setFont(font);
        painter->setPen(ToQColor(fontColour));
        // Text and lines share the painter's one pen, which now has the font colour, so the next
        // line must set its own again.
        penDirty = true;
        painter->drawText(x, y + fm.ascent(), text);
    }
};

// The painter stays open on the image until the destructor ends it, so the image must outlive the
// canvas. If painting can't begin, the canvas stays without a painter.
PlotterCanvasNormal::PlotterCanvasNormal(QImage* image) : m_State(std::make_unique<State>())
{
    m_State->owner = this;
    if (!image || image->isNull())
        return;
    m_State->ownPainter = std::make_unique<QPainter>();
    if (!m_State->ownPainter->begin(image)) {
        m_State->ownPainter.reset();
        return;
    }
    m_State->painter = m_State->ownPainter.get();
    m_State->exclusiveOrAllowed = SupportsExclusiveOr(*image);
    m_State->painter->setRenderHint(QPainter::Antialiasing, false);
    m_State->font = QFont(PlotFontFamily);
    m_State->SetFontPixels();
    SetTargetBounds({0, 0, image->width(), image->height()});
}

// The painter must already be active and is not owned. It has to stay alive and active until the
// canvas is destroyed, as the destructor still draws and restores through it.
PlotterCanvasNormal::PlotterCanvasNormal(QPainter* painter, int width, int height)
    : m_State(std::make_unique<State>())
{
    m_State->owner = this;
    if (!painter || !painter->isActive())
        return;
    m_State->painter = painter;
    // The page's own painter gets its settings back when the surface goes.
    painter->save();
    QPaintDevice* device = painter->device();
    // The device type is checked before the cast, since a painter may also be working on a
    // printer, a widget or another device that is not a QImage.
    m_State->exclusiveOrAllowed =
        device && device->devType() == QInternal::Image && SupportsExclusiveOr(*static_cast<QImage*>(device));
    painter->setRenderHint(QPainter::Antialiasing, false);
    m_State->font = QFont(PlotFontFamily);
    m_State->SetFontPixels();
    SetTargetBounds({0, 0, width, height});
}

PlotterCanvasNormal::~PlotterCanvasNormal()
{
    if (m_State->painter) {
        // Lines still waiting must be drawn before the restore or end below, while the painter
        // still has this canvas's settings.
        m_State->Flush();
        if (!m_State->ownPainter)
            m_State->painter->restore();
    }
    if (m_State->ownPainter)
        m_State->ownPainter->end();
}

std::unique_ptr<PlotterCanvas> NewPlotterCanvasNormal(QImage* image)
{
    return std::make_unique<PlotterCanvasNormal>(image);
}

// No flush is needed, as waiting lines do not use the font colour.
void PlotterCanvasNormal::SetFontColor(PlotColour colour)
{
    if (m_State->painter)
        m_State->fontColour = colour;
}

void PlotterCanvasNormal::SetFontSize(int points)
{
    if (!m_State->painter || points == m_State->fontSize)
        return;
    m_State->fontSize = points;
    m_State->SetFontPixels();
}

void PlotterCanvasNormal::SetPenColor(PlotColour colour)
{
    State& s = *m_State;
    if (!s.painter || s.pen.colour == colour)
        return;
    s.Flush();
    s.pen.colour = colour;
    s.penDirty = true;
}

void PlotterCanvasNormal::SetPenStyle(int style)
{
    State& s = *m_State;
    if (!s.painter || s.pen.style == style)
        return;
    s.Flush();
    s.pen.style = static_cast<std::uint8_t>(style);
    s.penDirty = true;
}

void PlotterCanvasNormal::SetPenMode(int mode)
{
    State& s = *m_State;
    if (!s.painter || s.pen.mode == mode)
        return;
    s.Flush();
    // The pen is not marked dirty because the mode is not part of the QPen; ApplyLineDrawing sets
    // it each time.
    s.pen.mode = static_cast<std::uint8_t>(mode);
}

PlotPen PlotterCanvasNormal::GetPen() const
{
    return m_State->pen;
}

// Waiting lines form an open polyline, which is not filled, so a brush change can leave the run as
// it is.
void PlotterCanvasNormal::SetBrushColor(PlotColour colour)
{
    State& s = *m_State;
    if (!s.painter || s.brushColour == colour)
        return;
    s.brushColour = colour;
    s.brushDirty = true;
}

void PlotterCanvasNormal::SetBrushStyle(int style)
{
    State& s = *m_State;
    if (!s.painter || s.brushStyle == style)
        return;
    s.brushStyle = style;
    s.brushDirty = true;
}

void PlotterCanvasNormal::SetPenWidth(int width)
{
    State& s = *m_State;
    if (!s.painter || s.pen.width == width)
        return;
    s.Flush();
    s.pen.width = width;
    s.penDirty = true;
}

// The height comes from the font alone, so it is the same for any text, even an empty one.
double PlotterCanvasNormal::TextHeight(const std::string& text)
{
    return m_State->painter ? m_State->Metrics().height() : 0.0;
}

double PlotterCanvasNormal::TextWidth(const std::string& text)
{
    return m_State->painter ? m_State->Metrics().horizontalAdvance(ToQString(text)) : 0.0;
}

void PlotterCanvasNormal::BeginDraw()
{
    if (m_State->painter)
        m_State->batching = true;
}

void PlotterCanvasNormal::EndDraw()
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    s.batching = false;
}

void PlotterCanvasNormal::MoveTo(int x, int y)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    // A move onto the pen position continues the run: joined segments stay one polyline.
    if (s.batching && (x != s.penPos.x || y != s.penPos.y))
        s.Flush();
    s.penPos = {x, y};
}

void PlotterCanvasNormal::LineTo(int x, int y)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    if (s.batching) {
        // The run also starts again here after a flush in mid-batch, such as a colour change.
        // Beginning at the pen position keeps the new lines joined to the old ones.
        if (s.run.empty())
            s.run.emplace_back(s.penPos.x, s.penPos.y);
        s.run.emplace_back(x, y);
    } else {
        s.ApplyLineDrawing();
        s.painter->drawLine(s.penPos.x, s.penPos.y, x, y);
    }
    s.penPos = {x, y};
}

void PlotterCanvasNormal::TextOut(int x, int y, const std::string& text, bool centred)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    if (centred) {
        // Half the size is taken off and the fraction cut: with x at 100 and a width of 31, the
        // text starts at 84.
        x = static_cast<int>(x - TextWidth(text) / 2);
        y = static_cast<int>(y - TextHeight(text) / 2);
    }
    s.DrawText(x, y, ToQString(text));
}

void PlotterCanvasNormal::TextOutRotated(int x, int y, const std::string& text, double angle)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    s.painter->save();
    s.painter->translate(x, y);
    // Qt turns clockwise on screen for a positive angle, as the surface does.
    s.painter->rotate(angle);
    // The origin now lies at (x, y), so the text turns about its top left corner.
    s.DrawText(0, 0, ToQString(text));
    s.painter->restore();
    // The restore brought back the pen and brush from before the text, which may be older than the
    // recorded settings, so both are applied afresh next time.
    s.penDirty = true;
    s.brushDirty = true;
}

void PlotterCanvasNormal::Ellipse(int x1, int y1, int x2, int y2)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    s.ApplyLineDrawing();
    s.painter->drawEllipse(OutlineRect(x1, y1, x2, y2));
}

// Runs counter-clockwise from the ray through (x3, y3) to the ray through (x4, y4), both from the
// centre of the box. In a box from (0, 0) to (100, 100), a start at (50, 0) is 90 degrees and an
// end at (100, 50) is 0; the span of -90 becomes 270, and Qt gets 1440 and 4320. Two equal rays
// give a full turn.
void PlotterCanvasNormal::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double start = RayAngle(cx, cy, x3, y3);
    double span = RayAngle(cx, cy, x4, y4) - start;
    while (span <= 0.0)
        span += 360.0;
    s.ApplyLineDrawing();
    // Qt counts sixteenths of a degree, counter-clockwise on screen.
    s.painter->drawArc(OutlineRect(x1, y1, x2, y2), static_cast<int>(std::lround(start * 16)),
                       static_cast<int>(std::lround(span * 16)));
}

void PlotterCanvasNormal::Polygon(std::span<const PlotPoint> points)
{
    m_State->DrawPoints(points, true);
}

void PlotterCanvasNormal::Polyline(std::span<const PlotPoint> points)
{
    m_State->DrawPoints(points, false);
}

void PlotterCanvasNormal::Rectangle(const PlotRect& rect)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    s.ApplyLineDrawing();
    s.painter->drawRect(OutlineRect(rect.left, rect.top, rect.right, rect.bottom));
}

void PlotterCanvasNormal::FillRect(const PlotRect& rect)
{
    State& s = *m_State;
    // With a clear brush nothing is painted, so the waiting run need not be flushed.
    if (!s.painter || s.brushStyle == BrushStyleClear)
        return;
    s.Flush();
    // This must come before the painter's brush is read below, or the fill could use an earlier
    // colour or pattern.
    s.ApplyBrush();
    s.SetExclusiveOr(false);
    s.painter->fillRect(FillRectOf(rect), s.painter->brush());
}

void PlotterCanvasNormal::GradientFill(const PlotRect& rect, PlotColour start, PlotColour end)
{
    State& s = *m_State;
    if (!s.painter)
        return;
    s.Flush();
    // Both ends have the same y, so the colour changes only from left to right. The recorded brush
    // is neither used nor changed, and a clear brush does not prevent this fill.
    QLinearGradient gradient(rect.left, 0, rect.right, 0);
    gradient.setColorAt(0, ToQColor(start));
    gradient.setColorAt(1, ToQColor(end));
    s.SetExclusiveOr(false);
    s.painter->fillRect(FillRectOf(rect), QBrush(gradient));
}

// Only MoveTo and LineTo change this position; shapes, text and whole polylines leave it where it
// was.
PlotPoint PlotterCanvasNormal::GetPenPos() const
{
    return m_State->penPos;
}

}  // namespace Gui
