#pragma once
// Placing forms relative to each other, the work area and the desktop, always on
// the screen; filling an image; the screen's resolution. Qt 6 scales for the screen's DPI itself, so the
// scaling helpers leave controls as they are.

#include <cstdint>

#include <QMargins>

class QImage;
class QRect;
class QWidget;

namespace Gui {

// What the window manager adds around the window's client area (title bar above,
// borders): the window's own once it has been framed, else that of another framed
// window of the program, else a title bar and borders as large as the common
// desktops draw them, so that a window placed before it is framed keeps its title
// bar on the screen.
QMargins FrameMarginsOf(const QWidget* form);
// The same without the estimate: zero margins until a window of the program has
// been framed. What keeps a window on the screen uses these, so that a window
// put back where it was is not moved by a guess.
QMargins KnownFrameMarginsOf(const QWidget* form);

// The window the Near/RightOfMainForm helpers place against (none: they do nothing).
void SetMainForm(QWidget* form);
QWidget* GetMainForm();

void PlaceFormInWorkArea(QWidget* form, int x, int y);
void PlaceFormRelativeTo(QWidget* form, const QWidget* other, int dx, int dy);
void PlaceFormNearMainForm(QWidget* form, int dx, int dy);
void PlaceFormRightOf(QWidget* form, const QWidget* other, int dx, int dy);
void PlaceFormRightOfMainForm(QWidget* form, int dx, int dy);
void CentreFormOver(QWidget* form, const QWidget* other, int dx, int dy);
// The window's frame (its client area with KnownFrameMarginsOf around it) wholly on
// the available area of its screen (the screen under its middle, else the primary
// one), made smaller when it is larger than that area. The client area is placed,
// never the frame: before the window manager has framed the window, a frame
// position would put the client area there instead.
void KeepFormOnScreen(QWidget* form);
// KeepFormOnScreen once more when the window manager's frame around the shown
// window is known (it frames a window some time after it maps it), or at the
// last of a few looks a short while apart.
void KeepFormOnScreenOnceFramed(QWidget* form);
// A tool window beside its owner, else at the owner's corner that covers least of
// keepClear (screen pixels; the survey on the plot).
void PlaceFormBeside(QWidget* form, const QWidget* owner, const QRect& keepClear);
// From now on every window the program shows (not menus, tips or popups) is kept on
// the screen when it shows, wherever it was placed, and once more when the window
// manager's frame around it is known. Once per application, at the program's start.
void KeepWindowsOnScreen();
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
