#pragma once
// The saved placement of a window: restored at its first show, written to the
// settings file (section "Window", keys name + "_Top", "_Left", "_Height",
// "_Width", "_State", "_Visible") when it is hidden or closed, once a resize has
// settled, and when the mediator goes.

#include "gui/common/WindowGeometry.h"

#include <QMargins>
#include <QPointer>

#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace Gui {

// Position of the window's frame and size of its client area in its normal
// geometry, its state and visibility; all zero and visible for no window.
WinParms GetWinParms(const QWidget* form);
// The same for a window that may have been unframed already (hidden): its frame
// counts as lastFrame then.
WinParms GetWinParms(const QWidget* form, const QMargins& lastFrame);
// Places the window's frame at the saved top left and gives its client area the
// saved size (ClampWinParms on the primary screen's work area and the desktop), the
// whole frame then kept on the available area of the screen it lands on. State and
// visibility are not applied.
void SetWinParms(QWidget* form, const WinParms& parms);
// True when a screen shows part of the window.
bool IsOnMonitor(const QWidget* form);

class WinParmsMediator {
public:
    static constexpr int ResizeSettleMilliseconds = 500;

    // An empty iniPath is the application settings file.
    WinParmsMediator(QWidget* form, const std::string& name, const std::string& iniPath = {});
    ~WinParmsMediator();
    WinParmsMediator(const WinParmsMediator&) = delete;
    WinParmsMediator& operator=(const WinParmsMediator&) = delete;

    void SetMinimumSizeToCurrent();
    void Save();
    void Restore();

private:
    class EventFilter;

    // Keeps the frame the window has while it shows, for a save after it is hidden.
    void NoteFrame();

    QPointer<QWidget> form;
    std::string name;
    std::string iniPath;
    bool shown = false;
    QMargins lastFrame;
    std::unique_ptr<EventFilter> filter;
    std::unique_ptr<QTimer> resizeTimer;
};

}  // namespace Gui
