/*
 * Maps each dialog kind to its visible rows, and derives the client size from the edit count and
 * the double-width flag.
 */
#include "gui/common/DialogLayout.h"

namespace Gui {

DialogRows DialogRowsOf(DialogKind kind)
{
    // The defaults already describe the one-text dialog, so each case sets only what differs.
    DialogRows rows;
    switch (kind) {
    case DialogKind::OneText:
        break;
    case DialogKind::OnePath:
        rows.OpenFileButton1 = true;
        rows.DoubleWidth = true;
        break;
    case DialogKind::MessageWithCheckBox:
        // Only the edit goes; its panel stays visible because the label carries the message.
        rows.Edit1 = false;
        rows.CheckBox = true;
        break;
    case DialogKind::TextWithCheckBox:
        rows.CheckBox = true;
        break;
    case DialogKind::TwoTextsWithPath:
        rows.Edit2Panel = true;
        rows.OpenFileButton2 = true;
        rows.Edits = 2;
        rows.DoubleWidth = true;
        break;
    case DialogKind::TwoTexts:
        rows.Edit2Panel = true;
        rows.Edits = 2;
        break;
    case DialogKind::TwoTextsWithCheckBox:
        rows.Edit2Panel = true;
        rows.CheckBox = true;
        rows.Edits = 2;
        break;
    case DialogKind::Choice:
        // Edits stays 1 although no edit shows, which keeps one row's height for the combo panel.
        rows.Edit1Panel = false;
        rows.Edit1 = false;
        rows.ComboPanel = true;
        break;
    }
    return rows;
}

int DialogClientHeight(int edits)
{
    // In tenths, so that 1.1 brings no rounding of its own.
    return (DialogRowHeight * edits + DialogBottomHeight) * 11 / 10;
}

int DialogClientWidth(DialogKind kind)
{
    return DialogRowsOf(kind).DoubleWidth ? 2 * DialogDesignWidth : DialogDesignWidth;
}

}  // namespace Gui
