/*
 * Integer geometry worked out from sizes the caller passes in, with no state held between calls
 * and no widget touched.
 */
#include "gui/common/WindowGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace Gui {

namespace {

constexpr int HintMargin = 10;      // between the hint and the screen's edges, and below the point
constexpr int HintRightGap = 5;     // between the hint's right edge and the point
constexpr int HintExtraHeight = 2;  // below the last line
constexpr int MinimumWindowSize = 10;
constexpr int OffScreenMargin = 20;  // of a window moved back onto the screen
constexpr double PixelsPerCharacterHeight = 1.6;

}  // namespace

ScreenRect GetHintRect(int x, int y, const std::vector<int>& lineWidths, int textHeight, int screenWidth,
                       int screenHeight)
{
    int width = 0;
    for (int lineWidth : lineWidths)
        width = std::max(width, lineWidth);
    int height = textHeight * static_cast<int>(lineWidths.size()) + HintExtraHeight;
    width = std::min(width, screenWidth - HintMargin);
    height = std::min(height, screenHeight - HintMargin);
    ScreenRect rect;
    rect.left = std::max(x - width - HintMargin, 0);
    rect.top = std::max(y - height - HintMargin, 0);
    rect.right = x - HintRightGap;
    rect.bottom = y - HintMargin;
    return rect;
}

int GetPanelWidthForChars(int characters, int fontHeight)
{
    // 20 characters at a font height of -13 give 260 / 1.6 = 162.5, so 162.
    return static_cast<int>(characters * std::abs(fontHeight) / PixelsPerCharacterHeight);
}

bool ClampWinParms(const WinParms& saved, int workAreaWidth, int workAreaHeight, int desktopWidth,
                   WinParms& placed)
{
    // Copied first so that state and visibility carry over, and so that placed is filled on a
    // false return too.
    placed = saved;
    if (saved.height < MinimumWindowSize || saved.width < MinimumWindowSize)
        return false;
    // With a work area 1040 high, a top of -50 becomes 0 and one of 1500 becomes 1020.
    placed.top = std::min(std::max(saved.top, 0), workAreaHeight - OffScreenMargin);
    placed.left = std::min(std::max(saved.left, 0), desktopWidth - OffScreenMargin);
    placed.height = std::min(saved.height, workAreaHeight);
    placed.width = std::min(saved.width, workAreaWidth);
    return true;
}

}  // namespace Gui
