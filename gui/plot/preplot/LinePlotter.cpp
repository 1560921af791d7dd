/*
 * Draws the sail and CMP lines of the model segment by segment, with optional labels at both ends.
 * Draw picks the lists, either the forward and reverse ones of a 4D base survey or the combined
 * ones, and DrawList takes each through colour, pen width, segments and labels. The pen is back at
 * width 1 after each list, so a selected line does not thicken what follows.
 */
#include "gui/plot/preplot/KorvatelPlotter.h"

#include <algorithm>

#include "domain/project/data/ModuleData.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace Gui {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr int SelectedLineWidth = 3;

}  // namespace

// The azimuth is folded into half a turn and shifted by 90 degrees, so opposite directions read
// alike: 90 and 270 degrees both give 0, and -45 gives 135 and then 45. One correction each way is
// enough for azimuths from -180 up to, but not including, 360 degrees; the result then runs from
// -90 to just under 90.
double LinePlotter::LabelAngle(double azimuth)
{
    double angle = azimuth * DegreesPerRadian;
    if (angle < 0.0)
        angle += 180.0;
    if (angle >= 180.0)
        angle -= 180.0;
    return angle - 90.0;
}

void LinePlotter::Draw()
{
    namespace Name = PlotLayerName;
    const bool labels = IsLayerVisible(Name::Labels);
    const auto sailColour = static_cast<PlotColour>(Data->Options.SailLinesColour);
    const auto cmpColour = static_cast<PlotColour>(Data->Options.CMPLinesColour);
    // Sail lines last, so that they lie on top of the CMP lines.
    if (Model->project.Is4DBaseSurvey()) {
        if (IsLayerVisible(Name::CMPLinesForward))
            DrawList(Domain::CMPLinesForward, cmpColour, labels);
        if (IsLayerVisible(Name::CMPLinesReverse))
            DrawList(Domain::CMPLinesReversed, cmpColour, labels);
        if (IsLayerVisible(Name::SailLinesForward))
            DrawList(Domain::SailLinesForward, sailColour, labels);
        if (IsLayerVisible(Name::SailLinesReverse))
            DrawList(Domain::SailLinesReversed, sailColour, labels);
    } else {
        if (IsLayerVisible(Name::CMPLines))
            DrawList(Domain::CMPLines, cmpColour, labels);
        if (IsLayerVisible(Name::SailLines))
            DrawList(Domain::SailLines, sailColour, labels);
    }
}

void LinePlotter::DrawList(int lineType, PlotColour colour, bool labels)
{
    SetPenAndFontColour(colour);
    PlotterCanvas* canvas = GetCanvas();
    for (const Domain::PreplotLine& line : Model->lines[static_cast<std::size_t>(lineType)]) {
        // A line without segments has nothing to draw or to label.
        if (line.segments.empty())
            continue;
        // Lines picked for a contour trim stand out.
        const int width = line.trim_selected ? SelectedLineWidth : 1;
        // The pen is touched only when the width changes, as most neighbouring lines may share it.
        if (canvas->GetPen().width != width)
            canvas->SetPenWidth(width);
        DrawLine(line);
        if (labels)
            DrawLabels(line);
    }
    if (canvas->GetPen().width != 1)
        canvas->SetPenWidth(1);
}

void LinePlotter::DrawLine(const Domain::PreplotLine& line)
{
    for (const Domain::PreplotLineSegment& segment : line.segments) {
        const extent_struct box{std::min(segment.E1, segment.E2), std::max(segment.E1, segment.E2),
                                std::min(segment.N1, segment.N2), std::max(segment.N1, segment.N2)};
        // The test uses the segment's bounding box. Each segment starts with its own move, so
        // skipping one cannot join its neighbours by a false line.
        if (!IsExtentVisible(box))
            continue;
        MoveTo(segment.E1, segment.N1);
        LineTo(segment.E2, segment.N2);
    }
}

void LinePlotter::DrawLabels(const Domain::PreplotLine& line)
{
    const std::string text = "  " + Model->GetFullLineName(line) + "  ";
    // Each label stands outside its end of the line and reads along it.
    const Domain::PreplotLineSegment& first = line.segments.front();
    // The flags tell which way the text must extend from its anchor. On a straight line running
    // east the first is true and the last false, so the two labels point away from each other; a
    // due north or south segment is decided by N.
    const bool firstRunsUp = first.E2 > first.E1 || (first.E1 == first.E2 && first.N2 > first.N1);
    TextOutRotated(first.E1, first.N1, text, LabelAngle(first.grid_az), false, true, firstRunsUp);
    const Domain::PreplotLineSegment& last = line.segments.back();
    const bool lastRunsDown = last.E2 < last.E1 || (last.E1 == last.E2 && last.N2 < last.N1);
    TextOutRotated(last.E2, last.N2, text, LabelAngle(last.grid_az), false, true, lastRunsDown);
}

}  // namespace Gui
