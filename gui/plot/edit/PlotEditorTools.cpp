// The plot editor's tools: snapping the cursor to the bin grid or to the
// nearest object node, adjusting the polygons to the bin grid, and trimming
// selected sail lines to a contour.
//
// The model's bin grid reference values (Iref, Jref) are its iOffset and
// jOffset: the bin grid computation sets them, and makes them 0 for a bin grid
// defined by hand.

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/PlotEditor.h"

#include <cmath>

namespace Domain {

namespace {

// How far the trim rays reach beyond a line's ends.
constexpr double RayLength = 10000000.0;

double Distance(double E1, double N1, double E2, double N2) { return std::hypot(E2 - E1, N2 - N1); }

}  // namespace

// Works relative to the reference values in steps of half an increment. With i_inc 2 and iOffset
// 0.5, I = 7.8 becomes 7.3, rounds to 7 and gives 7.5. If either conversion fails, E and N keep
// the values passed in.
void PlotEditor::SnapToGrid(double& E, double& N) const
{
    const ::BinGridParms& binGrid = model.project.bin_grid;
    double I = 0.0;
    double J = 0.0;
    if (!model.ProjectedToBinGrid(E, N, I, J))
        return;
    I = Utils::RoundToNearestMultiple(I - model.iOffset, binGrid.i_inc / 2.0) + model.iOffset;
    J = Utils::RoundToNearestMultiple(J - model.jOffset, binGrid.j_inc / 2.0) + model.jOffset;
    double snappedE = 0.0;
    double snappedN = 0.0;
    if (!model.BinGridToProjected(I, J, snappedE, snappedN) || !std::isfinite(snappedE) || !std::isfinite(snappedN))
        return;
    E = snappedE;
    N = snappedN;
}

void PlotEditor::FindSnapObject(double E, double N, bool withLines, Utils::SeriesStats& nearest,
                                App::PlotObjectSummary& summary)
{
    if (withLines && std::isfinite(E) && std::isfinite(N)) {
        // Runs at every mouse move over every line end: the statistics are
        // kept in locals in the order Utils::SeriesStats::Add would take them,
        // and the winner's text is made once, at the end.
        int count = nearest.Count;
        double sum = nearest.Sum;
        double smallest = nearest.Min;
        double largest = nearest.Max;
        const PreplotLine* winnerLine = nullptr;
        const PreplotLineSegment* winnerSegment = nullptr;
        bool winnerIsStart = true;
        for (const PreplotLine& line : SailLines()) {
            for (const PreplotLineSegment& segment : line.segments) {
                // Start point, then end point, each a possible winner.
                for (int end = 0; end < 2; ++end) {
                    const double dE = (end == 0 ? segment.E1 : segment.E2) - E;
                    const double dN = (end == 0 ? segment.N1 : segment.N2) - N;
                    const double distance = std::sqrt(dE * dE + dN * dN);
                    // With no distance collected yet, the first line end wins whatever Min holds;
                    // after that a tie keeps the earlier one.
                    if (count <= 0 || distance < smallest) {
                        winnerLine = &line;
                        winnerSegment = &segment;
                        winnerIsStart = end == 0;
                        smallest = distance;
                    }
                    if (count <= 0 || largest < distance)
                        largest = distance;
                    sum += distance;
                    ++count;
                }
            }
        }
        nearest.Count = count;
        nearest.Sum = sum;
        nearest.Min = smallest;
        nearest.Max = largest;
        if (winnerSegment) {
            const double sp = winnerIsStart ? winnerSegment->fsp : winnerSegment->lsp;
            summary.Set(winnerIsStart ? winnerSegment->E1 : winnerSegment->E2,
                        winnerIsStart ? winnerSegment->N1 : winnerSegment->N2,
                        "Line " + std::to_string(winnerLine->num) + " SP " + Utils::FloatToStr(Utils::RoundTo(sp, 3)));
        }
    }
    snapObject = summary;
}

// Reads the stored snap object without searching again, so FindSnapObject must have run for the
// current cursor position. Without a valid object E and N stay unchanged.
void PlotEditor::GetSnapPoint(double& E, double& N) const
{
    if (!snapObject.valid)
        return;
    E = snapObject.point.x;
    N = snapObject.point.y;
}

// Moves each node to the nearest lattice point, counted from the grid origin, the half shift and
// the reference values. With i_0 100, i_inc 10 and iOffset 0, I = 137 gives u = 37 and ends at
// 140; with a half shift of 5, u is 32 and the node ends at 135. A node that cannot be converted
// stays where it is.
void PlotEditor::AdjustPolygonToGrid(PreplotPolygon& polygon) const
{
    const ::BinGridParms& binGrid = model.project.bin_grid;
    // A lattice of bin centres against edges aligned polygons, or the reverse,
    // is half a bin away.
    const bool halfShift = (binGrid.origin_location == BinGridOriginLocation::BinCentre) !=
                           (binGrid.polygon_alignment == PolygonAlignment::BinCentre);
    const double hI = halfShift ? binGrid.i_inc / 2.0 : 0.0;
    const double hJ = halfShift ? binGrid.j_inc / 2.0 : 0.0;
    bool havePrevious = false;
    double previousI = 0.0;
    double previousJ = 0.0;
    for (poly_node_struct& node : polygon.nodes) {
        double I = 0.0;
        double J = 0.0;
        if (!model.ProjectedToBinGrid(node.E, node.N, I, J)) {
            // The next node must not be aligned with a node before the one left in place.
            havePrevious = false;
            continue;
        }
        const double u = I - binGrid.i_0 - hI;
        const double v = J - binGrid.j_0 - hJ;
        double snappedI = Utils::RoundToNearestMultiple(u - model.iOffset, binGrid.i_inc) + model.iOffset;
        double snappedJ = Utils::RoundToNearestMultiple(v - model.jOffset, binGrid.j_inc) + model.jOffset;
        // An edge within one unit of a grid line stays exactly on it.
        if (havePrevious) {
            // Compares the unrounded position with the previous node's snapped one, which matters
            // for small increments: with i_inc 1, iOffset 0 and previousI 30, u = 30.7 rounds to
            // 31 but is pulled back to 30.
            if (std::fabs(u - previousI) < 1.0)
                snappedI = previousI;
            if (std::fabs(v - previousJ) < 1.0)
                snappedJ = previousJ;
        }
        double E = 0.0;
        double N = 0.0;
        if (!model.BinGridToProjected(snappedI + binGrid.i_0 + hI, snappedJ + binGrid.j_0 + hJ, E, N) ||
            !std::isfinite(E) || !std::isfinite(N)) {
            havePrevious = false;
            continue;
        }
        node.SetEN(E, N);
        havePrevious = true;
        previousI = snappedI;
        previousJ = snappedJ;
    }
}

void PlotEditor::AdjustPolygonsToGrid()
{
    ResetUndo();
    // Both copies are taken before their polygons move and replace those of an earlier adjustment,
    // so a restore goes back one adjustment only.
    savedPolygon = model.surveyPolygon;
    AdjustPolygonToGrid(model.surveyPolygon);
    savedExclusionPolygons = model.exclusionPolygons;
    for (PreplotPolygon& polygon : model.exclusionPolygons)
        AdjustPolygonToGrid(polygon);
    lastEdit = PlotEditMode::AdjustToGrid;
    ++changeCount;
}

void PlotEditor::RestorePolygonsAfterAdjust()
{
    model.surveyPolygon = savedPolygon;
    model.exclusionPolygons = savedExclusionPolygons;
}

// Clears the contour as well as the selection, so SetContourSegments has to be called again before
// the next trim.
void PlotEditor::ResetTrim()
{
    trimStage = 0;
    contourSegments.clear();
    for (PreplotLine& line : SailLines())
        line.trim_selected = false;
}

void PlotEditor::SetContourSegments(const std::vector<simple_line_struct>& segments) { contourSegments = segments; }

// Only marks the line: picks add up until ResetTrim, and picking a line twice keeps it selected.
void PlotEditor::SelectLineForTrim(double E, double N)
{
    const LineSegmentPick pick = FindNearestLineSegment(E, N);
    if (pick.IsFound())
        SailLines()[pick.line].trim_selected = true;
}

// Trimming has to come before the reset, which clears the contour and the selection it reads.
void PlotEditor::FinishTrim(bool apply)
{
    if (apply)
        TrimLinesToContour();
    ResetTrim();
}

// Moves one end of each selected line to the contour crossing nearest to that end. The rays run
// outwards from the inner point of the first and last segment, so a crossing can shorten the line
// or extend it. On a single segment 1100 long, cut 300 from its start, the distances are 300 and
// 800 and the start moves. A line without a crossing is left alone.
void PlotEditor::TrimLinesToContour()
{
    std::vector<PreplotLine>& lines = SailLines();
    bool trimmed = false;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        PreplotLine& line = lines[l];
        if (!line.trim_selected || line.segments.empty())
            continue;
        PreplotLineSegment& first = line.segments.front();
        PreplotLineSegment& last = line.segments.back();
        const coord_struct firstEnd = coord_struct::Make(first.E2, first.N2);
        coord_struct startFar = coord_struct::Make(first.E1, first.N1);
        Utils::MovePointAway(first.E2, first.N2, startFar, RayLength);
        const coord_struct lastStart = coord_struct::Make(last.E1, last.N1);
        coord_struct endFar = coord_struct::Make(last.E2, last.N2);
        Utils::MovePointAway(last.E1, last.N1, endFar, RayLength);

        bool taken = false;
        bool takenAtStart = false;
        coord_struct takenPoint;
        double smallest = RayLength;
        for (const simple_line_struct& contour : contourSegments) {
            const coord_struct a = coord_struct::Make(contour.x1, contour.y1);
            const coord_struct b = coord_struct::Make(contour.x2, contour.y2);
            coord_struct startCrossing;
            coord_struct endCrossing;
            // RayLength doubles as the mark for no crossing at this end; codes other than '1' and
            // 'v' leave it in place.
            double startDistance = RayLength;
            double endDistance = RayLength;
            const char startCode = Utils::SegmentIntersection(a, b, firstEnd, startFar, startCrossing);
            if (startCode == '1' || startCode == 'v')
                startDistance = Distance(startCrossing.E, startCrossing.N, first.E1, first.N1);
            const char endCode = Utils::SegmentIntersection(a, b, lastStart, endFar, endCrossing);
            if (endCode == '1' || endCode == 'v')
                endDistance = Distance(endCrossing.E, endCrossing.N, last.E2, last.N2);
            // At equal distances the end point moves, and the strict comparison below keeps the
            // first contour segment found.
            const bool atStart = startDistance < endDistance;
            const double distance = atStart ? startDistance : endDistance;
            if (distance < RayLength && (!taken || distance < smallest)) {
                taken = true;
                takenAtStart = atStart;
                takenPoint = atStart ? startCrossing : endCrossing;
            }
            if (distance < smallest)
                smallest = distance;
        }
        if (!taken)
            continue;
        // Copied before the ends move, since NoteLineEdit takes the line as it was and as it is
        // now.
        const PreplotLine before = line;
        if (takenAtStart) {
            first.E1 = takenPoint.E;
            first.N1 = takenPoint.N;
        } else {
            last.E2 = takenPoint.E;
            last.N2 = takenPoint.N;
        }
        // Lengths, azimuths and geographic ends follow the moved end at once,
        // and an older undo record could point into lines that changed.
        model.RecomputeSailLineGeometry(l);
        model.NoteLineEdit(&before, &lines[l]);
        trimmed = true;
    }
    // Runs once after the loop; if no line met the contour, this step leaves the lengths and the
    // undo state untouched.
    if (trimmed) {
        model.ComputeSailLineLengths();
        ResetUndo();
    }
}

}  // namespace Domain
