#pragma once
// What the line information window tells the plot window.

namespace Gui {

class LineInfoFormObserver {
public:
    // The window is closing (its close box or the plot window's release).
    virtual void LineInfoFormClosed() = 0;

protected:
    ~LineInfoFormObserver() = default;
};

}  // namespace Gui
