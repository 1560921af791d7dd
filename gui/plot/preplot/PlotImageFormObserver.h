#pragma once
// What the plot window tells its owner (the main window). The edit mouse handlers
// reach it through the plot data's observer after a node drag or a line edit.

namespace Gui {

class PlotImageFormObserver {
public:
    virtual ~PlotImageFormObserver() = default;

    // The segment direction dialog closed; accepted (OK) when its nodes were written
    // into the project first, otherwise the project's nodes are unchanged.
    virtual void SegmentDirectionNodesChanged(bool accepted) = 0;
    // A line direction was defined on the plot and written into the project.
    virtual void LineDirectionChanged() = 0;
    virtual void PlotWindowClosed() = 0;
    // An edit changed the preplot (node deleted or moved, line extended, undo, polygon
    // aligned to the grid, a mouse handler's node or line edit).
    virtual void PreplotEdited() = 0;
    // Trim to contour was confirmed and applied.
    virtual void LinesTrimmed() = 0;
    // The plot options dialog was confirmed with OK.
    virtual void PlotOptionsChanged() = 0;
};

}  // namespace Gui
