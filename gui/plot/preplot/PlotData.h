#pragma once
// Everything a preplot plot draws and edits, in one record: the open project
// version, who hears of edits, the plot colours, the editor with its selection and
// undo state, the segment direction nodes being defined and the two snapping
// switches. The plot window and the map sketch each build one and hand a pointer to
// every layer, mouse handler and editing dialog; a plot data belongs to the thread
// that built it (the sketch makes its own on the worker thread).

#include "domain/project/data/PlotOptions.h"
#include "gui/plot/edit/PlotEditor.h"
#include "gui/plot/edit/SegmentDirectionHandler.h"

namespace Domain {
class ModuleData;
}

namespace Gui {

class PlotImageFormObserver;

struct PlotData {
    // The model must not be null and must outlive the plot data; the observer may be
    // null (the map sketch). Options get their defaults; the creator sets them next.
    PlotData(Domain::ModuleData* model, PlotImageFormObserver* observer);
    PlotData(const PlotData&) = delete;
    PlotData& operator=(const PlotData&) = delete;

    Domain::ModuleData* const Model;
    PlotImageFormObserver* const Observer;
    ::PlotOptions Options;
    Domain::PlotEditor Editor;
    Domain::SegmentDirectionHandler SegmentDirections;
    // Never both true.
    bool SnapToGrid = false;
    bool SnapToObject = false;
};

}  // namespace Gui
