#pragma once
// The small glyphs of the plot frame's buttons and of the five layer groups of the
// layers tree (0 lines, 1 bin grid, 2 polygons, 3 coastlines, 4 overlay files),
// drawn once with QPainter.

#include <QIcon>

#include "gui/plot/PlotImageFrame.h"

namespace Gui {

constexpr int PlotLayerIconCount = 5;

QIcon PlotButtonGlyph(PlotFrameButton button);
// A null icon for an index outside 0 to 4.
QIcon PlotLayerIcon(int index);

}  // namespace Gui
