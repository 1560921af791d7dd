#pragma once
// The arithmetic of the hint window, the status bar panels and the restored
// window placement, apart from the widgets that use it.

#include "app/IniSettings.h"

#include <vector>

namespace Gui {

// The saved placement of a window (top, left, height, width, state 0 normal,
// 1 minimised, 2 maximised, visible).
using WinParms = App::WindowPlacement;

struct ScreenRect {
    bool operator==(const ScreenRect&) const = default;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The hint window's rectangle for lines of the given pixel widths, each textHeight
// high, shown up and left of the point (x, y), all in screen coordinates. The
// size is limited to the screen less 10 pixels; left and top are raised to 0.
ScreenRect GetHintRect(int x, int y, const std::vector<int>& lineWidths, int textHeight, int screenWidth,
                       int screenHeight);

// A status bar panel's width for a number of characters of a font of the given
// pixel height (its sign ignored): characters x |height| / 1.6, truncated.
int GetPanelWidthForChars(int characters, int fontHeight);

// Where a saved placement goes: top within 0 and the work area's height - 20, left
// within 0 and the desktop's width - 20, height and width at most the work area's.
// False, placed unchanged, for a size below 10 pixels either way (a name never saved
// reads a height of 0). State and visibility are not part of it.
bool ClampWinParms(const WinParms& saved, int workAreaWidth, int workAreaHeight, int desktopWidth,
                   WinParms& placed);

}  // namespace Gui
