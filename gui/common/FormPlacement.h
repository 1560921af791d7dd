#pragma once
// Where a form goes relative to another form, the screen's work area or the
// desktop, as rectangles in screen pixels. The Qt half applies them to windows.

namespace Gui {

struct FormRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const FormRect&) const = default;
};

// At (x, y) in the work area.
FormRect PlacedInWorkArea(const FormRect& form, const FormRect& workArea, int x, int y);
// At (dx, dy) from the other form's top left; both 0 means 20 right and 60 down.
FormRect PlacedRelativeTo(const FormRect& form, const FormRect& other, int dx, int dy);
// Right of the other form, moved left to end at the desktop's right edge when it
// would reach past it, but never left of the desktop's left edge.
FormRect PlacedRightOf(const FormRect& form, const FormRect& other, int dx, int dy, const FormRect& desktop);
// Centred over the other form, then moved by (dx, dy).
FormRect CentredOver(const FormRect& form, const FormRect& other, int dx, int dy);

// The one rule every window ends with: wholly on the screen's available area (the
// work area without panels), made no larger than it and moved the least way in.
FormRect KeptOnScreen(const FormRect& form, const FormRect& area);
// A tool window beside what it asks about: right of the owner, else left of it, else
// below, else above, the first that fits the area whole; else inside the owner at the
// corner that covers least of the part to keep clear (the survey on the plot). Always
// kept on the screen.
FormRect PlacedBeside(const FormRect& form, const FormRect& owner, const FormRect& keepClear, const FormRect& area);

// Where a main window's two companions go when nothing saved says where, all as
// frames (title bar and borders included): when the work area leaves at least
// plotMinimumWidth right of the main window, the plot window fills that column as
// tall as the main window and the log window goes below the main window, as wide,
// logHeight tall or what the work area leaves (at least logMinimumHeight); without
// that much room below, the column holds the plot above the log (a third of the
// column, logHeight at most, logMinimumHeight at least). Neither covers the main
// window. On a screen narrower than that, the plot, three quarters of the work area
// wide (plotMinimumWidth at least), moves left over the main window, the log keeps
// logMinimumHeight and moves up.
struct CompanionPlaces {
    FormRect Plot;
    FormRect Log;
};
CompanionPlaces PlacedBesideMainForm(const FormRect& main, const FormRect& workArea, int plotMinimumWidth,
                                     int logHeight, int logMinimumHeight);

}  // namespace Gui
