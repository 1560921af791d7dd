/*
 * Each call builds a new handler from the button number, the editor's mode, the edit lock and the
 * Pan state, trying the editing handler first so that a null one falls through to pan or zoom.
 */
#include "gui/plot/window/KorvatelPlotImageMouseHandlerFactory.h"

#include "domain/project/data/ModuleData.h"
#include "gui/plot/preplot/EditMouseHandlers.h"
#include "gui/plot/preplot/PlotData.h"

namespace Gui {

std::unique_ptr<PlotImageMouseHandler> KorvatelPlotImageMouseHandlerFactory::CreateHandler(
    int button, const PlotImageButtonStates& states)
{
    if (button == 1)
        return std::make_unique<MeasureMouseHandler>();
    if (button != 0)
        return nullptr;
    const Domain::PlotEditMode mode = m_Data.Editor.GetMode();
    // The delete node and extend line modes are absent here: with those tools the left button
    // still pans or zooms, and the controller applies the edit from its click notice.
    if (!m_EditingLocked && (mode == Domain::PlotEditMode::MoveNode || mode == Domain::PlotEditMode::AddNode ||
                             mode == Domain::PlotEditMode::AddLine)) {
        if (auto handler = CreateEditHandler())
            return handler;
    }
    if (states.pan)
        return std::make_unique<PanMouseHandler>();
    return std::make_unique<ZoomMouseHandler>();
}

std::unique_ptr<PlotImageMouseHandler> KorvatelPlotImageMouseHandlerFactory::CreateEditHandler()
{
    if (m_Data.Model->project.Is2DGeometry())
        return std::make_unique<LineEditMouseHandler>(m_Data);
    return std::make_unique<NodeEditMouseHandler>(m_Data);
}

}  // namespace Gui
