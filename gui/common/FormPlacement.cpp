#include "gui/common/FormPlacement.h"

#include <algorithm>
#include <utility>

namespace Gui {

namespace {

FormRect MovedTo(FormRect form, int left, int top)
{
    form.Left = left;
    form.Top = top;
    return form;
}

// Space between a window and the one it stands beside.
constexpr int BesideGap = 8;

bool Inside(const FormRect& form, const FormRect& area)
{
    return form.Left >= area.Left && form.Top >= area.Top && form.Left + form.Width <= area.Left + area.Width &&
           form.Top + form.Height <= area.Top + area.Height;
}

long long OverlapArea(const FormRect& a, const FormRect& b)
{
    const long long width =
        std::max(0, std::min(a.Left + a.Width, b.Left + b.Width) - std::max(a.Left, b.Left));
    const long long height =
        std::max(0, std::min(a.Top + a.Height, b.Top + b.Height) - std::max(a.Top, b.Top));
    return width * height;
}

}  // namespace

FormRect PlacedInWorkArea(const FormRect& form, const FormRect& workArea, int x, int y)
{
    return MovedTo(form, workArea.Left + x, workArea.Top + y);
}

FormRect PlacedRelativeTo(const FormRect& form, const FormRect& other, int dx, int dy)
{
    constexpr int CascadeRight = 20;
    constexpr int CascadeDown = 60;
    if (dx == 0 && dy == 0)
        return MovedTo(form, other.Left + CascadeRight, other.Top + CascadeDown);
    return MovedTo(form, other.Left + dx, other.Top + dy);
}

FormRect PlacedRightOf(const FormRect& form, const FormRect& other, int dx, int dy, const FormRect& desktop)
{
    int left = other.Left + other.Width + dx;
    const int overlap = left + form.Width - (desktop.Left + desktop.Width);
    if (overlap > 0)
        left = std::max(left - overlap, desktop.Left);
    return MovedTo(form, left, other.Top + dy);
}

FormRect CentredOver(const FormRect& form, const FormRect& other, int dx, int dy)
{
    return MovedTo(form, other.Left + (other.Width - form.Width) / 2 + dx,
                   other.Top + (other.Height - form.Height) / 2 + dy);
}

CompanionPlaces PlacedBesideMainForm(const FormRect& main, const FormRect& workArea, int plotMinimumWidth,
                                     int logHeight, int logMinimumHeight)
{
    const int mainRight = main.Left + main.Width;
    const int mainBottom = main.Top + main.Height;
    const int workAreaRight = workArea.Left + workArea.Width;
    const int workAreaBottom = workArea.Top + workArea.Height;
    const int columnWidth = workAreaRight - mainRight;
    const int roomBelow = workAreaBottom - mainBottom;
    CompanionPlaces places;
    if (columnWidth >= plotMinimumWidth) {
        if (roomBelow >= logMinimumHeight) {
            // The plot right of the main window, as tall; the log below it, as wide.
            places.Plot = FormRect{mainRight, main.Top, columnWidth, main.Height};
            places.Log = FormRect{main.Left, mainBottom, main.Width, std::min(logHeight, roomBelow)};
        } else {
            // No room below: the column right of the main window holds the plot above
            // the log, neither over the main window's pages.
            const int columnHeight = workAreaBottom - main.Top;
            const int height = std::max(logMinimumHeight, std::min(logHeight, columnHeight / 3));
            places.Plot = FormRect{mainRight, main.Top, columnWidth, columnHeight - height};
            places.Log = FormRect{mainRight, main.Top + columnHeight - height, columnWidth, height};
        }
        return places;
    }
    // A screen too narrow for a plot beside the main window: the plot, three quarters
    // of the screen wide (its least width at least), moves left over the main window,
    // the log keeps its least height and moves up; both stay on the screen.
    const FormRect plot{0, 0, std::max(plotMinimumWidth, workArea.Width * 3 / 4), main.Height};
    places.Plot = KeptOnScreen(PlacedRightOf(plot, main, 0, 0, workArea), workArea);
    const int height = std::max(logMinimumHeight, std::min(logHeight, roomBelow));
    places.Log = KeptOnScreen(
        FormRect{main.Left, std::max(workArea.Top, std::min(mainBottom, workAreaBottom - height)), main.Width, height},
        workArea);
    return places;
}

}  // namespace Gui

namespace Gui {

FormRect KeptOnScreen(const FormRect& form, const FormRect& area)
{
    FormRect kept = form;
    kept.Width = std::min(form.Width, area.Width);
    kept.Height = std::min(form.Height, area.Height);
    kept.Left = std::clamp(form.Left, area.Left, area.Left + area.Width - kept.Width);
    kept.Top = std::clamp(form.Top, area.Top, area.Top + area.Height - kept.Height);
    return kept;
}

FormRect PlacedBeside(const FormRect& form, const FormRect& owner, const FormRect& keepClear, const FormRect& area)
{
    const FormRect outside[] = {
        MovedTo(form, owner.Left + owner.Width + BesideGap, owner.Top),
        MovedTo(form, owner.Left - BesideGap - form.Width, owner.Top),
        MovedTo(form, owner.Left, owner.Top + owner.Height + BesideGap),
        MovedTo(form, owner.Left, owner.Top - BesideGap - form.Height),
    };
    for (const FormRect& candidate : outside)
        if (Inside(candidate, area))
            return candidate;
    // The owner's corners, kept on the screen; the first covering least of the part
    // to keep clear.
    const int right = owner.Left + owner.Width - form.Width - BesideGap;
    const int bottom = owner.Top + owner.Height - form.Height - BesideGap;
    const int left = owner.Left + BesideGap;
    const int top = owner.Top + BesideGap;
    FormRect best;
    long long least = -1;
    for (const auto& [x, y] : {std::pair{right, top}, {left, top}, {right, bottom}, {left, bottom}}) {
        const FormRect candidate = KeptOnScreen(MovedTo(form, x, y), area);
        const long long covered = OverlapArea(candidate, keepClear);
        if (least < 0 || covered < least) {
            best = candidate;
            least = covered;
        }
    }
    return best;
}

}  // namespace Gui
