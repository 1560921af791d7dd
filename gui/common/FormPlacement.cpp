#include "gui/common/FormPlacement.h"

#include <algorithm>

namespace Gui {

namespace {

FormRect MovedTo(FormRect form, int left, int top)
{
    form.Left = left;
    form.Top = top;
    return form;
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
    CompanionPlaces places;
    const FormRect plot{0, 0, std::max(plotMinimumWidth, workAreaRight - mainRight), main.Height};
    places.Plot = PlacedRightOf(plot, main, 0, 0, workArea);
    const int height = std::max(logMinimumHeight, std::min(logHeight, workAreaBottom - mainBottom));
    places.Log = FormRect{main.Left, std::max(workArea.Top, std::min(mainBottom, workAreaBottom - height)), main.Width,
                          height};
    return places;
}

}  // namespace Gui
