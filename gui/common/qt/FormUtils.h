#pragma once
// Placing forms relative to each other, the work area and the desktop; filling an
// image; the screen's resolution. Qt 6 scales for the screen's DPI itself, so the
// scaling helpers leave controls as they are.

#include <cstdint>

class QImage;
class QWidget;

namespace Gui {

// The window the Near/RightOfMainForm helpers place against (none: they do nothing).
void SetMainForm(QWidget* form);
QWidget* GetMainForm();

void PlaceFormInWorkArea(QWidget* form, int x, int y);
void PlaceFormRelativeTo(QWidget* form, const QWidget* other, int dx, int dy);
void PlaceFormNearMainForm(QWidget* form, int dx, int dy);
void PlaceFormRightOf(QWidget* form, const QWidget* other, int dx, int dy);
void PlaceFormRightOfMainForm(QWidget* form, int dx, int dy);
void CentreFormOver(QWidget* form, const QWidget* other, int dx, int dy);
// Puts a frame into its parent panel, filling it: the panel's layout takes it (a
// layout without margins is made when the panel has none). A null panel does nothing.
void FillPanel(QWidget* panel, QWidget* frame);

// Fills the whole image with the colour (0x00BBGGRR, as the plot colours are).
void ClearImage(QImage& image, std::uint32_t colour);
// The logical pixels per inch of the screen showing the control's window.
int GetPixelsPerInch(const QWidget* control);
void ScaleControlToDpi(QWidget* control);
void ScaleFontToDpi(QWidget* control);

}  // namespace Gui
