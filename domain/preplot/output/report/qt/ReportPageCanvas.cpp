/*
 * Lends out the writer's painter: the first Painter call saves its state and sets the canvas
 * scale, later calls change nothing more, and EndDrawing restores the state.
 */
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"

#include <QPainter>

namespace App {

ReportPageCanvas::ReportPageCanvas(QPainter& painter, double deviceScale, int pixelsPerInch)
    : painter(painter), deviceScale(deviceScale), pixelsPerInch(pixelsPerInch)
{
}

ReportPageCanvas::~ReportPageCanvas() = default;

QPainter& ReportPageCanvas::Painter()
{
    if (!drawing && painter.isActive()) {
        painter.save();
        painter.resetTransform();
        painter.scale(deviceScale, deviceScale);
        drawing = true;
    }
    return painter;
}

void ReportPageCanvas::EndDrawing()
{
    if (!drawing)
        return;
    drawing = false;
    // A painter that has already ended has no saved state left to restore.
    if (painter.isActive())
        painter.restore();
}

}  // namespace App
