#pragma once
// The saved placement of a window: restored at its first show, written to the
// settings file (section "Window", keys name + "_Top", "_Left", "_Height",
// "_Width", "_State", "_Visible") when it is hidden or closed, once a resize has
// settled, and when the mediator goes; a hidden window's as it last showed.

#include "gui/common/WindowGeometry.h"

#include <QPointer>

#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace Gui {

// Position and size of the window's client area in its normal geometry, its
// state and visibility; all zero and visible for no window.
WinParms GetWinParms(const QWidget* form);
// Gives the window's client area the saved position and size (ClampWinParms on
// the primary screen's work area and the desktop), its frame (as far as the
// window manager's frame is known) then kept wholly on the available area of the
// screen it lands on: what GetWinParms gave comes back to the pixel. State and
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
    // The placement as the window is hidden, for the saves while it stays hidden.
    void RememberHiddenPlace();

    QPointer<QWidget> form;
    std::string name;
    std::string iniPath;
    bool shown = false;
    bool hasHiddenPlace = false;
    WinParms hiddenPlace;
    std::unique_ptr<EventFilter> filter;
    std::unique_ptr<QTimer> resizeTimer;
};

}  // namespace Gui
