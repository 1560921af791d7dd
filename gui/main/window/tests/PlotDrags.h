#pragma once
// Drags on the real plot window's image, as the mouse makes them, between world points.

#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QPoint>
#include <QTest>

#include <cmath>

namespace Journey {

// The image pixel of the world point in the plot's current view.
inline QPoint PlotPixel(Gui::TPlotImageForm& plot, double e, double n)
{
    const Gui::PlotCoord p = plot.PlotFrame()->Frame().GetTransform().WorldToScreen(e, n);
    return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

// The left button pressed at the pixel, moved to the other and released there.
inline void DragOnPlot(Gui::TPlotImageForm& plot, const QPoint& from, const QPoint& to)
{
    QWidget* image = plot.PlotFrame()->ImageWidget();
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, (from + to) / 2);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);
}

}  // namespace Journey
