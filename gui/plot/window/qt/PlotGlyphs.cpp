/*
 * Paints icons in code on a transparent 20 by 20 pixel square, with no image files. The public
 * functions choose a shape by button or index and hand a painting lambda to Draw, which owns the
 * pixmap and the painter; Letters, Magnifier, Arrow and Node are shapes that several glyphs share.
 * Nothing is cached, so each call paints anew, and a QGuiApplication must exist first because
 * QPixmap needs one. A button or index without a glyph gives a null icon.
 */
#include "gui/plot/window/qt/PlotGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace Gui {

namespace {

// The coordinates in the glyphs below are written out for a side of 20 and do not scale with this
// constant.
constexpr int GlyphSide = 20;

// Runs paint at once, before returning, so a lambda may capture a caller's pointer or flag. Every
// call has its own painter: a pen or font changed in one glyph does not carry over to the next.
QIcon Draw(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(GlyphSide, GlyphSide);
    // A new QPixmap holds undefined pixels; the transparent fill lets the button or tree row show
    // through around the strokes.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    paint(painter);
    return QIcon(pixmap);
}

QIcon Letters(const char* text)
{
    return Draw([text](QPainter& p) {
        QFont font = p.font();
        // A pixel size keeps the text in proportion to the 20 pixel square whatever the screen's
        // DPI; a point size would not.
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        // The frame's centre is (10, 10), the same as the whole square's, so text centred in the
        // square also sits in the middle of the frame.
        p.drawRect(QRectF(2, 4, 16, 12));
        p.drawText(QRectF(0, 0, GlyphSide, GlyphSide), Qt::AlignCenter, text);
    });
}

QIcon Magnifier(const char* sign)
{
    return Draw([sign](QPainter& p) {
        p.drawEllipse(QRectF(2, 2, 11, 11));
        // The lens has its centre at 7.5 and a radius of 5.5, so its rim crosses the diagonal near
        // 11.4; the handle starts there and stays out of the lens.
        p.drawLine(QPointF(11.5, 11.5), QPointF(18, 18));
        p.drawText(QRectF(2, 2, 11, 11), Qt::AlignCenter, sign);
    });
}

QIcon Arrow(bool right)
{
    return Draw([right](QPainter& p) {
        p.save();
        if (right) {
            // Turns the up arrow a quarter clockwise about the centre (10, 10) instead of the
            // corner (0, 0). The tip at (10, 3) lies 7 above the centre and lands 7 to the right
            // of it, at (17, 10).
            p.translate(GlyphSide / 2.0, GlyphSide / 2.0);
            p.rotate(90);
            p.translate(-GlyphSide / 2.0, -GlyphSide / 2.0);
        }
        p.drawLine(QPointF(10, 18), QPointF(10, 3));
        p.drawLine(QPointF(10, 3), QPointF(5, 8));
        p.drawLine(QPointF(10, 3), QPointF(15, 8));
        p.restore();
    });
}

}  // namespace

QIcon PlotButtonGlyph(PlotFrameButton button)
{
    // There is no default, so a compiler that checks enum switches can point out a new button that
    // has no case here.
    switch (button) {
    case PlotFrameButton::PDF:
        return Letters("PDF");
    case PlotFrameButton::Print:
        return Draw([](QPainter& p) {
            p.drawRect(QRectF(5, 2, 10, 6));
            p.drawRect(QRectF(2, 8, 16, 7));
            p.drawRect(QRectF(5, 13, 10, 5));
        });
    case PlotFrameButton::TrueScale:
        return Letters("1:1");
    case PlotFrameButton::Pan:
        return Draw([](QPainter& p) {
            p.drawLine(QPointF(10, 2), QPointF(10, 18));
            p.drawLine(QPointF(2, 10), QPointF(18, 10));
            // Four arrowheads at the ends of the cross.
            const QPointF heads[][3] = {{{7, 5}, {10, 2}, {13, 5}},
                                        {{7, 15}, {10, 18}, {13, 15}},
                                        {{5, 7}, {2, 10}, {5, 13}},
                                        {{15, 7}, {18, 10}, {15, 13}}};
            // The middle point of each head is an end of the cross, so the open polyline forms a
            // tip there.
            for (const auto& head : heads)
                p.drawPolyline(head, 3);
        });
    case PlotFrameButton::ZoomWindow:
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(40, 40, 40), 1.4, Qt::DashLine));
            p.drawRect(QRectF(3, 3, 14, 14));
        });
    case PlotFrameButton::ZoomIn:
        return Magnifier("+");
    case PlotFrameButton::ZoomOut:
        return Magnifier("-");
    case PlotFrameButton::ZoomExtents:
        return Draw([](QPainter& p) {
            p.drawRect(QRectF(2, 2, 16, 16));
            p.drawRect(QRectF(6, 6, 8, 8));
        });
    case PlotFrameButton::OrientUp:
        return Arrow(false);
    case PlotFrameButton::OrientRight:
        return Arrow(true);
    case PlotFrameButton::ShowHints:
        return Letters("?");
    // The extra buttons have no glyph of their own and fall through to the null icon.
    case PlotFrameButton::Extra1:
    case PlotFrameButton::Extra2:
    case PlotFrameButton::Extra3:
        break;
    }
    return {};
}

// The tree passes its image index straight to this switch, so the case numbers must stay in step
// with the callers' numbering.
QIcon PlotLayerIcon(int index)
{
    switch (index) {
    case 0:  // lines
        return Draw([](QPainter& p) {
            for (int x : {4, 10, 16})
                p.drawLine(QPointF(x, 2), QPointF(x, 18));
        });
    case 1:  // bin grid
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(0, 110, 0), 1.0));
            // Runs over 2, 6, 10, 14 and 18, which gives five lines each way and closes the grid
            // on all four edges.
            for (int i = 2; i <= 18; i += 4) {
                p.drawLine(QPointF(i, 2), QPointF(i, 18));
                p.drawLine(QPointF(2, i), QPointF(18, i));
            }
        });
    case 2:  // polygons
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(180, 0, 0), 1.6));
            const QPointF points[] = {{3, 6}, {12, 2}, {18, 10}, {13, 18}, {4, 15}};
            p.drawPolygon(points, 5);
        });
    case 3:  // coastlines
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(0, 70, 170), 1.6));
            QPainterPath path(QPointF(2, 14));
            path.cubicTo(QPointF(6, 4), QPointF(12, 20), QPointF(18, 6));
            p.drawPath(path);
        });
    case 4:  // overlay files
        return Draw([](QPainter& p) {
            p.drawRect(QRectF(4, 2, 12, 16));
            for (int y : {6, 10, 14})
                p.drawLine(QPointF(7, y), QPointF(13, y));
        });
    default:
        return {};
    }
}

namespace {

// Draws a filled dot 4.4 pixels wide, outlined with whatever pen is current. The save and restore
// keep the dark brush from filling closed shapes or paths that the caller draws later.
void Node(QPainter& p, QPointF at)
{
    p.save();
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(at, 2.2, 2.2);
    p.restore();
}

}  // namespace

QIcon PlotToolGlyph(int index)
{
    switch (index) {
    case 0:  // move node: the node and where it goes
        return Draw([](QPainter& p) {
            p.drawPolyline(QPolygonF({QPointF(2, 17), QPointF(7, 7), QPointF(18, 15)}));
            // The dot goes on the polyline's middle point, so it reads as the bend of the line
            // being moved.
            Node(p, QPointF(7, 7));
            p.drawLine(QPointF(9, 5), QPointF(15, 2));
            p.drawLine(QPointF(15, 2), QPointF(12, 1));
        });
    case 1:  // add node
        return Draw([](QPainter& p) {
            p.drawLine(QPointF(2, 16), QPointF(18, 16));
            Node(p, QPointF(10, 16));
            p.drawLine(QPointF(10, 2), QPointF(10, 10));
            p.drawLine(QPointF(6, 6), QPointF(14, 6));
        });
    case 2:  // remove node
        return Draw([](QPainter& p) {
            p.drawLine(QPointF(2, 16), QPointF(18, 16));
            Node(p, QPointF(10, 16));
            p.drawLine(QPointF(6, 2), QPointF(14, 10));
            p.drawLine(QPointF(14, 2), QPointF(6, 10));
        });
    case 3:  // add line
        return Draw([](QPainter& p) {
            p.drawLine(QPointF(3, 17), QPointF(17, 3));
            Node(p, QPointF(3, 17));
            Node(p, QPointF(17, 3));
        });
    case 4:  // extend line
        return Draw([](QPainter& p) {
            p.drawLine(QPointF(2, 10), QPointF(11, 10));
            // The solid part is the line as it is and the dashed part its extension. The node
            // comes last so that it covers the joint at (11, 10).
            p.setPen(QPen(QColor(40, 40, 40), 1.4, Qt::DashLine));
            p.drawLine(QPointF(11, 10), QPointF(18, 10));
            Node(p, QPointF(11, 10));
        });
    case 5:  // snap to grid
        return Draw([](QPainter& p) {
            for (double v : {4.0, 10.0, 16.0}) {
                p.drawLine(QPointF(v, 2), QPointF(v, 18));
                p.drawLine(QPointF(2, v), QPointF(18, v));
            }
        });
    case 6:  // snap to object
        return Draw([](QPainter& p) {
            p.drawEllipse(QRectF(4, 4, 12, 12));
            Node(p, QPointF(10, 10));
        });
    case 7:  // undo
        return Draw([](QPainter& p) {
            QPainterPath path(QPointF(6, 8));
            path.cubicTo(QPointF(12, 2), QPointF(20, 10), QPointF(12, 17));
            p.drawPath(path);
            // The head's middle point (6, 8) is where the curve starts, so the arrow points back
            // along it.
            p.drawPolyline(QPolygonF({QPointF(3, 4), QPointF(6, 8), QPointF(10, 6)}));
        });
    case 8:  // trim to contour
        return Draw([](QPainter& p) {
            QPainterPath contour(QPointF(14, 2));
            contour.cubicTo(QPointF(10, 8), QPointF(18, 12), QPointF(14, 18));
            p.drawPath(contour);
            // The curve passes x 13 at y 7, so this line ends on the contour instead of crossing
            // it. Changing the curve means moving the line ends too.
            p.drawLine(QPointF(2, 7), QPointF(13, 7));
            p.drawLine(QPointF(2, 13), QPointF(14, 13));
        });
    case 9:  // align to grid
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(40, 40, 40), 1.0, Qt::DotLine));
            for (double v : {5.0, 15.0}) {
                p.drawLine(QPointF(v, 2), QPointF(v, 18));
                p.drawLine(QPointF(2, v), QPointF(18, v));
            }
            // Back to a solid, thicker pen; otherwise the box, whose sides lie on the grid lines
            // at 5 and 15, would vanish among the dots.
            p.setPen(QPen(QColor(40, 40, 40), 1.6));
            p.drawRect(QRectF(5, 5, 10, 10));
        });
    case 10:  // line attributes
        return Letters("i");
    default:
        return {};
    }
}

}  // namespace Gui
