#pragma once
// Which rows of the generic parameter dialog each kind shows, and its size: rows of
// 60 pixels, a 50-pixel bottom panel, 380 pixels wide (twice that with a path).

#include "gui/common/DialogParms.h"

namespace Gui {

struct DialogRows {
    // The first row (its label); Edit1 is its edit, hidden when the label is a message.
    bool Edit1Panel = true;
    bool Edit1 = true;
    bool OpenFileButton1 = false;
    bool Edit2Panel = false;
    bool OpenFileButton2 = false;
    bool CheckBox = false;
    bool ComboPanel = false;
    // The edits counted for the height.
    int Edits = 1;
    bool DoubleWidth = false;

    bool operator==(const DialogRows&) const = default;
};

constexpr int DialogDesignWidth = 380;
constexpr int DialogRowHeight = 60;
constexpr int DialogBottomHeight = 50;

DialogRows DialogRowsOf(DialogKind kind);
// The whole-number part of (60 x edits + 50) x 1.1: 121 for one edit, 187 for two.
int DialogClientHeight(int edits);
// 380, or 760 for a kind with a path.
int DialogClientWidth(DialogKind kind);

}  // namespace Gui
