#pragma once
// What the trim to contour dialog tells the plot window.

namespace Gui {

class TrimToContourDialogObserver {
public:
    // The dialog is closing: true after the second OK, false for any other close.
    // Told once per dialog.
    virtual void TrimToContourDialogClosed(bool accepted) = 0;

protected:
    ~TrimToContourDialogObserver() = default;
};

}  // namespace Gui
