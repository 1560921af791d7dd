#pragma once
// What the segment direction dialog tells the plot window.

namespace Gui {

class SegmentDirectionDialogObserver {
public:
    // The dialog changed the handler's node run; the plot should redraw.
    virtual void SegmentNodesEdited() = 0;
    // The dialog is closing; true only for OK. Told once per dialog.
    virtual void SegmentDirectionDialogClosed(bool accepted) = 0;

protected:
    ~SegmentDirectionDialogObserver() = default;
};

}  // namespace Gui
