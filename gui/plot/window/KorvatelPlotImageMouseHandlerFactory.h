#pragma once
// The mouse handlers of the plot window: the right button measures, the left button
// pans while the Pan button is down and zooms to a band otherwise. While an edit tool
// holds the plot editor in a drag mode (move node, add node, add line) the left
// button belongs to the editing handler that CreateEditHandler gives: the line
// handler on surveys without a bin grid, else the node handler. While a preplot run
// locks editing no editing handler is handed out.

#include <memory>

#include "gui/plot/PlotImageMouseHandler.h"

namespace Gui {

struct PlotData;

class KorvatelPlotImageMouseHandlerFactory : public PlotImageMouseHandlerFactory {
public:
    // The plot data is not owned and must outlive the factory.
    explicit KorvatelPlotImageMouseHandlerFactory(PlotData& data) : m_Data(data) {}

    // Button 0 left, 1 right; any other gives none.
    std::unique_ptr<PlotImageMouseHandler> CreateHandler(int button, const PlotImageButtonStates& states) override;
    void SetEditingLocked(bool locked) { m_EditingLocked = locked; }

protected:
    // The editing handler of a drag mode; none falls back to pan or zoom.
    virtual std::unique_ptr<PlotImageMouseHandler> CreateEditHandler();
    PlotData& GetData() const { return m_Data; }

private:
    PlotData& m_Data;
    bool m_EditingLocked = false;
};

}  // namespace Gui
