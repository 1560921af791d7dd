/*
 * Holds the surface's default of making no geometry, and puts the saved pen back through the
 * setters each surface implements.
 */
#include "gui/plot/PlotterCanvas.h"

#include "app/AppTypes.h"

namespace Gui {

std::unique_ptr<PlotGeometry> PlotterCanvas::CreateGeometry(const PlotImageSetup&, std::span<const coord_struct>)
{
    return nullptr;
}

void PlotterCanvas::RestorePen()
{
    const PlotPen pen = m_SavedPen;
    SetPenColor(pen.colour);
    SetPenStyle(pen.style);
    SetPenMode(pen.mode);
    SetPenWidth(pen.width);
}

}  // namespace Gui
