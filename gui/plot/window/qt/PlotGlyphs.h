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
// The editing tools' glyphs by index: 0 move, 1 add, 2 remove node, 3 add line,
// 4 extend line, 5 snap to grid, 6 snap to object, 7 undo, 8 trim to contour,
// 9 align to grid, 10 line attributes; a null icon outside 0 to 10.
QIcon PlotToolGlyph(int index);

}  // namespace Gui
