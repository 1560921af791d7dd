/*
 * Paints the application icon with QPainter at run time. ApplicationIcon calls DrawIcon once per
 * size and gathers the pixmaps in one QIcon, so each size is drawn from the shapes rather than
 * scaled from another bitmap.
 */
#include "gui/common/qt/ApplicationIcon.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>

namespace Gui {

namespace {

// korvatel.svg on its 64 by 64 view box: a blue rounded square, four sail
// lines and the survey polygon over them.
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents; without the fill the corners outside the rounded
    // square would show them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates and pen widths below are in 64ths of the icon: at size 16 the factor is 0.25.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QPen lines(QColor(0x9f, 0xd3, 0xff), 2.5);
    lines.setCapStyle(Qt::RoundCap);
    painter.setPen(lines);
    for (const double y : {16.0, 26.0, 36.0, 46.0})
        painter.drawLine(QPointF(12, y), QPointF(52, y));
    QPen polygon(QColor(0xff, 0xd2, 0x4a), 3.0);
    polygon.setJoinStyle(Qt::RoundJoin);
    painter.setPen(polygon);
    // The blue brush is still set here and would fill the polygon, hiding the lines.
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({QPointF(10, 52), QPointF(24, 10), QPointF(54, 12), QPointF(50, 54)}));
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

}  // namespace Gui
