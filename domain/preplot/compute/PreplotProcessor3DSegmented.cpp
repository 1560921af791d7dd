/*
 * Lays sail lines over a survey polygon whose direction changes from segment to segment, then
 * derives the CMP lines from them. Compute moves across the survey one sail line separation at a
 * time; at each position FindLineStart steps a front forward until it meets the polygon, and
 * TraceLine follows the line, bending at segment borders, until an exclusion or a long stretch
 * outside ends the piece. The position PE, PN, the front and rear ends A to D and the step WE, WN
 * are shared members, so the order of calls matters. Lengths, shot points and CMP lines are
 * computed after the tracing.
 */
#include "domain/preplot/compute/PreplotProcessor3DSegmented.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/PolygonEdgeIndex.h"
#include "app/SeriesStats.h"
#include "domain/preplot/compute/PreplotData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace Domain {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Far enough to stand for an unbounded ray or line.
constexpr double FarAway = 10000000.0;
// Lengths this close below a whole number of intervals hold it.
constexpr double LengthTolerance = 1e-6;
// Smallest change of direction that bends a line.
constexpr double BendTolerance = 0.00001;
constexpr const char* UnableToCompute =
    "Unable to compute preplots - check that all parameters are valid or set binning grid source to automatic";

// Adds a single turn, so -0.1 becomes about 6.183. Azimuths are brought to this form before two of
// them are subtracted directly.
double Positive(double azimuth) { return azimuth < 0.0 ? azimuth + 2 * M_PI : azimuth; }

// The far end of a ray cast backwards from a point. If the ray meets a border, the point has
// already passed that border, which is how segment changes and the end of the survey are detected.
poly_node_struct BackRayEnd(double E, double N, double azimuth)
{
    return poly_node_struct::Make(E - FarAway * std::sin(azimuth), N - FarAway * std::cos(azimuth));
}

// Strictly inside only: a point on an edge or a vertex does not count, unlike the test against 'o'
// in FindLineStart.
bool IsInside(const poly_node_struct& node, const Utils::PolygonEdgeIndex& polygon) { return polygon.PointIn(node) == 'i'; }

}  // namespace

// Each segment after the first carries on one increment past the last number of the one before.
// With interval 25, increment 1, first number 1001 and 1000 left after the first shot point
// offset, n is 40, so the segment runs from 1001 to 1041 with 41 shot points and the next one
// starts at 1042. An interval that is not positive gives lsp equal to fsp, and an increment of 0
// gives one shot point.
void NumberSegmentShotPoints(PreplotLine& line, double firstSP, double interval, double inc, int ndp, bool gridMode)
{
    for (std::size_t j = 0; j < line.segments.size(); ++j) {
        PreplotLineSegment& segment = line.segments[j];
        segment.fsp = j == 0 ? Utils::RoundTo(firstSP, ndp) : Utils::RoundTo(line.segments[j - 1].lsp + inc, ndp);
        const double L = (gridMode ? segment.grid_len : segment.ellip_len) - segment.GetFirstSPOffset(interval);
        const int n = interval > 0.0 ? static_cast<int>(std::floor((L + LengthTolerance) / interval)) : 0;
        segment.lsp = Utils::RoundTo(n * inc + segment.fsp, ndp);
        segment.num_sp = inc != 0.0 ? static_cast<int>(std::fabs(segment.lsp - segment.fsp) / std::fabs(inc) + 1) : 1;
    }
}

// --- The flow ------------------------------------------------------------------

bool PreplotProcessor3DSegmented::Compute()
{
    WarnRunOutsNotApplied();
    if (!CheckParameters())
        return false;
    KorvatelProject& project = data->project;
    std::vector<int>& directionNodes = project.geometry.segment_direction_nodes;
    // The direction nodes are indices into the survey polygon. A list longer than the polygon is
    // cleared in the project itself, and the next test then reports it as undefined.
    if (data->surveyPolygon.GetNodeCount() < static_cast<int>(directionNodes.size()))
        directionNodes.clear();
    if (directionNodes.size() < 2 || data->segmentDirections.empty()) {
        AddError("Segment directions have not been defined");
        return false;
    }
    // The two directions may differ by at most a right angle: an orientation of 10° with an
    // azimuth of 130° is refused.
    if (std::fabs(Utils::AngleDifference(data->gridOrientation, data->segmentedSurveyAzimuth)) > M_PI / 2) {
        char text[160];
        std::snprintf(text, sizeof text, "Grid orientation is %.1f\u00b0 but azimuth first to last segment is %.1f\u00b0",
                      data->gridOrientation * DegreesPerRadian, Positive(data->segmentedSurveyAzimuth) * DegreesPerRadian);
        AddError(text);
        return false;
    }
    // A line never enters a segment turned back by more than a right angle,
    // so the search would run on to the iteration limit.
    const int turned = FindTurnedSegment();
    if (turned >= 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Segment %d turns by more than 90\u00b0 from the segment before it",
                      turned + 1);
        AddError(text);
        return false;
    }

    double X0 = 0.0;
    // StartLinePosition adds one separation before the first use, so the first position is half a
    // bin width minus the last CMP offset. With bin width 25, last offset 150 and separation 300,
    // X0 starts at -437.5 and the first line stands at -137.5, which puts its last CMP line at
    // 12.5.
    if (!data->cmpDefinitions.empty())
        X0 = project.bin_grid.bin_wid / 2 - data->sailLineSeparation - data->cmpDefinitions.back().offset;
    const double Y0 = 0.0;
    double E0 = 0.0;
    double N0 = 0.0;
    if (!ComputeStartPoint(E0, N0))
        return false;
    segmentAzimuth = data->sailLineAzimuth;
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    sailLines.clear();

    // Positions further across than the polygon reaches find nothing more.
    const double reach = PolygonReach();
    // True while the search is at a fresh cross-line position, false while it looks for a further
    // piece of the line just traced, beyond an exclusion or a gap.
    bool newPosition = true;
    int swathIndex = 0;
    int stored = 0;
    int segmentIndex = 0;
    int counter = 0;
    while (!IsAborted()) {
        try {
            // FindLineStart and TraceLine raise the same counter, so the limit bounds the steps of
            // the whole run and not those of one line.
            if (++counter >= IterationLimit)
                break;
            if (newPosition) {
                StartLinePosition(segmentIndex, E0, N0, X0, Y0);
                if (std::fabs(X0) > reach)
                    break;
            }
            // Takes back the half step added when the previous piece began, so that the search
            // goes on from unshifted positions.
            if (IsHalfBinShiftNeeded() && !newPosition)
                ShiftAlongLine(-0.5);
            SetFrontEnds();
            if (newPosition)
                BackOutOfPolygon();
            SetRearEnds();
            const bool found = FindLineStart(counter, IterationLimit, segmentIndex);
            if (counter >= IterationLimit)
                break;
            if (!found) {
                // Nothing found here. If the last stored line belongs to an earlier position, this
                // position gave no line at all and the sweep has left the polygon. If it belongs
                // to this one, only its pieces are used up and the next position follows.
                // Positions before the first stored line are passed over, though they still use up
                // swath indices.
                if (stored > 0 && sailLines[stored - 1].swath_index < swathIndex)
                    break;
                newPosition = true;
                ++swathIndex;
                continue;
            }
            // The slot may hold a line that was not counted in stored, so it is overwritten with a
            // fresh one. The reference stays valid for this pass, as the vector is not resized
            // again before the next one.
            sailLines.resize(stored + 1);
            PreplotLine& line = sailLines[stored];
            line = PreplotLine();
            line.swath_index = swathIndex;
            line.part_num = newPosition || stored == 0 ? 0 : sailLines[stored - 1].part_num + 1;
            if (IsHalfBinShiftNeeded())
                ShiftAlongLine(0.5);
            StartSegment(line, PE, PN);
            SetGridFrontEnds(PE, PN);
            if (!TraceLine(counter, IterationLimit, segmentIndex, line))
                break;
            CheckPositionEnd();
            newPosition = false;
            // Moves on from the end of this piece before the next search, which continues at the
            // same cross-line position because newPosition is now false.
            StepAlongLine(2);
            LogProgress("Sail Line", stored);
            DropShortEndSegments(line);
            if (!line.segments.empty())
                ++stored;
        } catch (const std::exception&) {
            char text[80];
            std::snprintf(text, sizeof text, "Error computing swath %d line %d", swathIndex, stored);
            // An exception ends the tracing, but the lines already stored are kept and finished
            // below.
            AddError(text);
            break;
        }
    }
    // A piece whose tracing failed is not finished.
    sailLines.resize(stored);

    if (counter >= IterationLimit || stored == 0) {
        AddError(UnableToCompute);
        return false;
    }
    // The order matters: shot point numbers need the segment lengths set by FinishSegments, and
    // ComputeCMPLines copies the sail lines together with their numbers and shot points.
    FinishSegments();
    ComputeSailLineShotPoints();
    ComputeLineNumberDigits();
    ComputeCMPLines();
    NameSailLines();
    data->lines[ReceiverLines].clear();
    return true;
}

// The diagonal of the polygon's bounding box plus two sail line separations, an upper bound for
// the searches. An extent of 3000 by 4000 with a separation of 300 gives 5600.
double PreplotProcessor3DSegmented::PolygonReach() const
{
    Utils::CoordSeriesStats extent;
    for (const poly_node_struct& node : data->surveyPolygon.nodes)
        extent.Add(node.E, node.N);
    return std::hypot(extent.GetMaxE() - extent.GetMinE(), extent.GetMaxN() - extent.GetMinN()) +
           2 * data->sailLineSeparation;
}

// Gives the index of the first segment that differs from its predecessor by more than a right
// angle, or -1. The message in Compute adds 1 to count from one.
int PreplotProcessor3DSegmented::FindTurnedSegment() const
{
    const std::vector<PolySegment>& segments = data->segmentDirections;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (std::fabs(Utils::AngleDifference(segments[i].azimuth, segments[i - 1].azimuth)) > M_PI / 2)
            return static_cast<int>(i);
    }
    return -1;
}

// Starts at the first direction segment's start and moves back along the sail line azimuth, one
// shot point interval at a time, until a long cross line through the point no longer crosses
// either triangle of polygon nodes around the first direction node. A and B are left at the ends
// of that cross line.
bool PreplotProcessor3DSegmented::ComputeStartPoint(double& E0, double& N0)
{
    const double interval = data->project.shot_points.interval;
    // Written as a negated comparison so that NaN is refused too. The interval is a divisor and
    // the step length below.
    if (!(interval > 0.0) || !std::isfinite(interval)) {
        AddError("Shot point interval must be a positive value");
        return false;
    }
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const std::vector<int>& directionNodes = data->project.geometry.segment_direction_nodes;
    const int n = static_cast<int>(polygon.size());
    // Wraps round the polygon in both directions, negative indices included: with 10 nodes, -2
    // gives node 8.
    auto node = [&](int k) { return polygon[((k % n) + n) % n]; };
    // With a single segment the third node of the first triangle is the
    // polygon node after the second direction node, in walking order.
    const int first = directionNodes[0];
    const int second = directionNodes[1];
    // Going from the last node to node 0 is also a walk upwards, although the index falls.
    const bool upwards = second > first || (first == n - 1 && second == 0);
    const int third = directionNodes.size() > 2 ? directionNodes[2] : second + (upwards ? 1 : -1);
    const NodeVec T1 = {node(first), node(second), node(third)};
    const NodeVec T2 = {node(first - 2), node(first - 1), node(first)};

    E0 = data->segmentDirections.front().start.E;
    N0 = data->segmentDirections.front().start.N;
    // The cross line only touches a triangle at a vertex or along an edge;
    // each step back leaves it, so the polygon's reach bounds the search.
    const double limit = std::min(PolygonReach() / interval + 10, 1e7);
    const double a = data->sailLineAzimuth;
    const double c = data->crossLineAzimuth;
    for (double steps = 0;; ++steps) {
        A.SetEN(E0 - FarAway * std::sin(c), N0 - FarAway * std::cos(c));
        B.SetEN(E0 + FarAway * std::sin(c), N0 + FarAway * std::cos(c));
        if (Utils::SegmentCrossesPolygon(A, B, X, T1) != 1 && Utils::SegmentCrossesPolygon(A, B, X, T2) != 1)
            return true;
        if (steps >= limit) {
            AddError("Unable to find the start point of the first sail line");
            return false;
        }
        E0 -= interval * std::sin(a);
        N0 -= interval * std::cos(a);
    }
}

// X0 is kept by the caller and grows by one separation with each call, while E0, N0 stay fixed, so
// every position is offset from the same start point. The azimuth goes back to the first segment's
// first, because the previous line may have ended in a later one.
void PreplotProcessor3DSegmented::StartLinePosition(int& segmentIndex, double E0, double N0, double& X0, double Y0)
{
    segmentIndex = 0;
    PE = E0;
    PN = N0;
    X0 += data->sailLineSeparation;
    Bend(data->segmentDirections.front().azimuth);
    GetOffsetVector(X0, Y0);
    PE += WE;
    PN += WN;
}

// --- The front -------------------------------------------------------------------

double PreplotProcessor3DSegmented::CrossLineAzimuthOf(double a) const
{
    // With a traversal of 1 the cross line is a quarter turn clockwise from the sail line when
    // iIsJPlus90 is set and anticlockwise otherwise; -1 swaps the two. ComputeCMPLines uses the
    // same rule for its turn, and the two must agree.
    const double t = data->segmentTraversal;
    return data->iIsJPlus90 ? a + t * M_PI / 2 : a - t * M_PI / 2;
}

// The azimuths and the step vectors change together; setting sailLineAzimuth alone would leave the
// steps pointing along the old segment. PE and PN are not moved, so callers place the bend
// themselves.
void PreplotProcessor3DSegmented::Bend(double azimuth)
{
    data->sailLineAzimuth = azimuth;
    data->crossLineAzimuth = CrossLineAzimuthOf(azimuth);
    SetUpStepVectors();
}

// Leaves the result in WE, WN. The backward step is measured in the reversed direction and then
// negated, so WE, WN point forwards in both cases and a caller going back subtracts them.
void PreplotProcessor3DSegmented::MeasureStep(double E, double N, bool forwards)
{
    const double a = data->sailLineAzimuth;
    if (forwards) {
        MeasureDisplacement(E, N, SE, SN, a, WE, WN);
        return;
    }
    MeasureDisplacement(E, N, -SE, -SN, a + M_PI, WE, WN);
    WE = -WE;
    WN = -WN;
}

// Places C one step behind A and D one step behind B. WE, WN keep the step measured at B, and
// FindLineStart uses it to advance unless a bend measures a new one.
void PreplotProcessor3DSegmented::SetRearEnds()
{
    MeasureStep(A.E, A.N, false);
    C.SetEN(A.E - WE, A.N - WN);
    MeasureStep(B.E, B.N, false);
    D.SetEN(B.E - WE, B.N - WN);
}

void PreplotProcessor3DSegmented::SetGridFrontEnds(double E, double N)
{
    A.SetEN(E - HE, N - HN);
    B.SetEN(E + HE, N + HN);
}

void PreplotProcessor3DSegmented::StartSegment(PreplotLine& line, double E, double N)
{
    PreplotLineSegment segment;
    segment.E1 = E;
    segment.N1 = N;
    segment.fspE = E;
    segment.fspN = N;
    line.segments.push_back(segment);
    line.total_grid_len = 0.0;
    line.total_ellip_len = 0.0;
}

// Sets only the end and the azimuth. The final lengths come from FinishSegments.
void PreplotProcessor3DSegmented::EndSegment(PreplotLine& line, double E, double N)
{
    if (line.segments.empty())
        return;
    PreplotLineSegment& segment = line.segments.back();
    segment.E2 = E;
    segment.N2 = N;
    segment.grid_az = Utils::SafeAtan2(E - segment.E1, N - segment.N1);
}

bool PreplotProcessor3DSegmented::FindSegmentCrossing(double E, double N, int& segmentIndex, double& azimuth,
                                                      poly_node_struct& crossing)
{
    const std::vector<PolySegment>& segments = data->segmentDirections;
    const int n = static_cast<int>(segments.size());
    // In the last segment there is no further border to enter.
    if (segmentIndex >= n - 1)
        return false;
    const poly_node_struct from = poly_node_struct::Make(E, N);
    const poly_node_struct to = BackRayEnd(E, N, data->sailLineAzimuth);
    const double current = segments[segmentIndex].azimuth;
    // Looks at the next segment's border first and then at the current one's. True can therefore
    // come back with segmentIndex unchanged, and callers compare azimuths to see whether the line
    // really bends. Outputs other than crossing change only on success.
    for (int i = std::min(segmentIndex + 1, n - 1); i >= std::max(segmentIndex, 0); --i) {
        const PolySegment& segment = segments[i];
        if (std::fabs(Utils::AngleDifference(segment.azimuth, current)) > M_PI / 2)
            continue;
        const double b = segment.border;
        const poly_node_struct borderA = poly_node_struct::Make(segment.start.E + FarAway * std::sin(b),
                                                                segment.start.N + FarAway * std::cos(b));
        const poly_node_struct borderB = poly_node_struct::Make(segment.start.E - FarAway * std::sin(b),
                                                                segment.start.N - FarAway * std::cos(b));
        if (Utils::NodeSegmentIntersection(from, to, borderA, borderB, crossing) == '1') {
            segmentIndex = i;
            azimuth = segment.azimuth;
            return true;
        }
    }
    return false;
}

// Casts a ray back from the position against the two polygon edges that follow the last direction
// node, then against the first of them extended far beyond its end, for positions out past the
// corner.
bool PreplotProcessor3DSegmented::IsPastSurveyEnd(double E, double N, double azimuth)
{
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const std::vector<int>& directionNodes = data->project.geometry.segment_direction_nodes;
    const int n = static_cast<int>(polygon.size());
    const int u = directionNodes[directionNodes.size() - 2];
    const int v = directionNodes.back();
    const int e = data->lastSegmentDirectionNode;
    const bool upwards = v > u || (u == n - 1 && v == 0);
    const int e1 = upwards ? (e + 1) % n : (e - 1 + n) % n;
    const int e2 = upwards ? (e1 + 1) % n : (e1 - 1 + n) % n;
    const poly_node_struct from = poly_node_struct::Make(E, N);
    const poly_node_struct to = BackRayEnd(E, N, azimuth);
    poly_node_struct crossing;
    if (Utils::NodeSegmentIntersection(from, to, polygon[e], polygon[e1], crossing) == '1')
        return true;
    if (Utils::NodeSegmentIntersection(from, to, polygon[e1], polygon[e2], crossing) == '1') {
        // The end node moves on in data, so later calls start from this edge, for following lines
        // as well.
        data->lastSegmentDirectionNode = e1;
        return true;
    }
    const double h = Utils::SafeAtan2(polygon[e1].E - polygon[e].E, polygon[e1].N - polygon[e].N);
    const poly_node_struct far =
        poly_node_struct::Make(polygon[e1].E + FarAway * std::sin(h), polygon[e1].N + FarAway * std::cos(h));
    return Utils::NodeSegmentIntersection(from, to, polygon[e], far, crossing) == '1';
}

void PreplotProcessor3DSegmented::AdjustLineStart()
{
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    // The front has already reached the polygon, so the start goes back one step to begin the line
    // just outside it.
    if (surveyIndex.SegmentCrosses(A, B, X) == 2 || IsInside(A, surveyIndex) || IsInside(B, surveyIndex)) {
        PE -= WE;
        PN -= WN;
        A.SetEN(A.E - WE, A.N - WN);
        B.SetEN(B.E - WE, B.N - WN);
    }
    double I = 0.0;
    double J = 0.0;
    (void)data->ProjectedToBinGrid(PE, PN, I, J);
    const bool inline_ = data->project.bin_grid.iaxis_inline;
    const double along = inline_ ? I : J;
    const double first = inline_ ? data->iOffset + data->binGridExtent.i_min : data->jOffset + data->binGridExtent.j_min;
    // A start before the first bin of the grid goes forward one step. Rounding to one decimal
    // keeps noise from causing that: 99.96 counts as 100.0. A and B are left behind here, and
    // Compute sets them again from PE, PN.
    if (Utils::RoundTo(along, 1) < Utils::RoundTo(first, 1)) {
        PE += WE;
        PN += WN;
    }
}

bool PreplotProcessor3DSegmented::IsFrontExcluded() const
{
    for (const PreplotPolygon& exclusion : data->exclusionPolygons) {
        const Utils::PolygonEdgeIndex& excluded = EdgeIndex(exclusion.nodes);
        if (IsInside(A, excluded) || IsInside(B, excluded))
            return true;
    }
    return false;
}

// Steps the front forward until it touches the survey polygon outside the exclusions, following
// segment bends on the way. PE, PN hold the start when it returns true. It returns false when the
// position runs past the survey end, uses up its steps, is stopped or fails in the geometry.
bool PreplotProcessor3DSegmented::FindLineStart(int& counter, int limit, int& segmentIndex)
{
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    const int lastSegment = static_cast<int>(data->segmentDirections.size()) - 1;
    bool found = false;
    bool metExclusion = false;
    // A position that never meets the polygon (on the far side of the
    // corridor's end edge) has no end test: its own length bounds it.
    const double positionSteps = 2 * PolygonReach() / data->project.shot_points.interval + 10;
    for (double steps = 0; !IsAborted(); ++steps) {
        if (++counter >= limit || steps >= positionSteps)
            break;
        // Besides the front A to B, the sides back to C and D are tested, so an edge met between
        // two steps is noticed. Ends lying on the boundary count as touching.
        const bool touches = surveyIndex.SegmentCrosses(A, B, X) > 0 ||
                             surveyIndex.SegmentCrosses(A, C, X) == 2 ||
                             surveyIndex.SegmentCrosses(B, D, X) == 2 ||
                             surveyIndex.PointIn(A) != 'o' || surveyIndex.PointIn(B) != 'o';
        const bool excluded = IsFrontExcluded();
        if (excluded)
            metExclusion = true;
        if (touches && !excluded) {
            found = true;
            break;
        }
        poly_node_struct crossing;
        bool crossed = false;
        try {
            crossed = FindSegmentCrossing(PE, PN, segmentIndex, segmentAzimuth, crossing);
        } catch (const std::exception&) {
            return false;
        }
        segmentAzimuth = Positive(segmentAzimuth);
        data->sailLineAzimuth = Positive(data->sailLineAzimuth);
        if (crossed && std::fabs(segmentAzimuth - data->sailLineAzimuth) > BendTolerance) {
            Bend(segmentAzimuth);
            // The line turns exactly on the border, and the step is measured afresh there because
            // WE, WN still follow the old direction.
            PE = crossing.E;
            PN = crossing.N;
            MeasureStep(PE, PN, true);
        }
        PE += WE;
        PN += WN;
        SetFrontEnds();
        SetRearEnds();
        if (segmentIndex == lastSegment && IsPastSurveyEnd(PE, PN, data->sailLineAzimuth))
            break;
    }
    // After an exclusion the start is left alone: a step back could put the front into the
    // exclusion again.
    if (!metExclusion)
        AdjustLineStart();
    return found;
}

// Follows the line step by step from its start and closes it at an exclusion or where it left the
// polygon for longer than the minimum gap; shorter stretches outside stay part of the line. PE, PN
// end where the next search is to go on. False means the limit, a stop or an exception, and
// Compute then discards the piece.
bool PreplotProcessor3DSegmented::TraceLine(int& counter, int limit, int& segmentIndex, PreplotLine& line)
{
    const KorvatelProject& project = data->project;
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    const double interval = project.shot_points.interval;
    const bool gridMode = project.shot_points.distance_mode == DistanceMode::Grid;
    const double minGap = project.geometry.min_segment_gap;
    // Tells whether the current segment has been inside the polygon. It starts true because
    // FindLineStart has already met the polygon, and becomes false for each segment begun at a
    // bend.
    bool entered = true;
    bool outsideRun = false;
    bool afterOutsideRun = false;
    double GE = PE, GN = PN, RE = PE, RN = PN;
    try {
        for (;;) {
            if (++counter >= limit)
                return false;
            // Stop and Ctrl+C reach the trace too: a long gap takes many steps.
            if (counter % AbortTestInterval == 0 && IsAborted()) {
                // Raising the counter to the limit makes Compute return false instead of finishing
                // a partial set of lines.
                counter = limit;
                return false;
            }
            double z = 0.0;
            poly_node_struct crossing;
            const bool crossed = FindSegmentCrossing(PE, PN, segmentIndex, z, crossing);
            PreplotLineSegment& last = line.segments.back();
            // A bend waits until the current segment is longer than 10 intervals, which keeps very
            // short segments out of the line.
            if (crossed && std::hypot(PE - last.E1, PN - last.N1) > 10 * interval) {
                z = Positive(z);
                data->sailLineAzimuth = Positive(data->sailLineAzimuth);
                if (std::fabs(z - data->sailLineAzimuth) > BendTolerance) {
                    Bend(z);
                    PE = crossing.E;
                    PN = crossing.N;
                    last.E2 = PE;
                    last.N2 = PN;
                    last.grid_len = std::hypot(last.E2 - last.E1, last.N2 - last.N1);
                    last.grid_az = Utils::SafeAtan2(last.E2 - last.E1, last.N2 - last.N1);
                    last.ellip_len = GeodesicLength(last.E1, last.N1, last.E2, last.N2);
                    line.total_grid_len += last.grid_len;
                    line.total_ellip_len += last.ellip_len;
                    PreplotLineSegment next;
                    next.E1 = PE;
                    next.N1 = PN;
                    const double L = gridMode ? line.total_grid_len : line.total_ellip_len;
                    // Keeps the shot spacing even across the bend. With interval 25 and 1010
                    // traced so far, 10 is left over, so the next shot point lies 15 past the
                    // bend. A total that is an exact multiple gives a full interval, so no shot
                    // point falls on the bend itself.
                    const double d = interval - std::fmod(L, interval);
                    PE += d * std::sin(z);
                    PN += d * std::cos(z);
                    next.fspE = PE;
                    next.fspN = PN;
                    // This can move the segments in memory, so last must not be used after it; the
                    // next pass fetches it again.
                    line.segments.push_back(next);
                    entered = false;
                }
            }
            MeasureStep(PE, PN, true);
            PE += WE;
            PN += WN;
            SetGridFrontEnds(PE, PN);
            const bool inside = surveyIndex.SegmentCrosses(A, B, X) == 2 || IsInside(A, surveyIndex) ||
                                IsInside(B, surveyIndex);
            if (inside)
                entered = true;
            if (IsFrontExcluded()) {
                GE = PE;
                GN = PN;
                afterOutsideRun = false;
                break;
            }
            if (inside) {
                outsideRun = false;
                continue;
            }
            if (!outsideRun) {
                outsideRun = true;
                GE = PE;
                GN = PN;
            }
            // G is the first point outside and R the point where the gap proved too long. With a
            // minimum gap of 500 and steps of 25, the line is cut once the front is 525 past G,
            // and PE, PN go back to G to end it there.
            if (std::hypot(PE - GE, PN - GN) > minGap) {
                RE = PE;
                RN = PN;
                PE = GE;
                PN = GN;
                afterOutsideRun = true;
                break;
            }
        }
        if (entered) {
            EndSegment(line, PE, PN);
            return true;
        }
        // The segment begun at the last bend never came inside, so it is removed and the one
        // before it ends at G instead. After a long stretch outside, the next search resumes at R
        // so as not to walk the same gap again.
        if (line.segments.size() > 1) {
            line.segments.pop_back();
            if (afterOutsideRun) {
                PE = RE;
                PN = RN;
            }
            EndSegment(line, GE, GN);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void PreplotProcessor3DSegmented::CheckPositionEnd()
{
    const double a = data->sailLineAzimuth;
    // C and D go far ahead of A and B, parallel to the line. SetRearEnds puts them back behind the
    // front before the next search.
    C.SetEN(A.E + std::sin(a) * FarAway, A.N + std::cos(a) * FarAway);
    D.SetEN(B.E + std::sin(a) * FarAway, B.N + std::cos(a) * FarAway);
}

// Removes a first or last segment shorter than two intervals, the last one first. A line's only
// segment is kept whatever its length.
void PreplotProcessor3DSegmented::DropShortEndSegments(PreplotLine& line)
{
    const double shortest = 2 * data->project.shot_points.interval;
    auto length = [](const PreplotLineSegment& s) { return std::hypot(s.E2 - s.E1, s.N2 - s.N1); };
    if (line.segments.size() > 1 && length(line.segments.back()) < shortest)
        line.segments.pop_back();
    if (line.segments.size() > 1 && length(line.segments.front()) < shortest)
        line.segments.erase(line.segments.begin());
}

// --- Finishing -------------------------------------------------------------------

void PreplotProcessor3DSegmented::FinishSegments()
{
    const ShotPointParms& shots = data->project.shot_points;
    const bool gridMode = shots.distance_mode == DistanceMode::Grid;
    for (PreplotLine& line : data->lines[SailLines]) {
        for (PreplotLineSegment& segment : line.segments) {
            segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
            segment.grid_az = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
        }
        if (!line.segments.empty()) {
            // Whole intervals from the segment's first shot point: the line ends on a shot point.
            PreplotLineSegment& last = line.segments.back();
            // The inner segments were measured in TraceLine when they bent; the last one has no
            // ellipsoidal length yet, or an outdated one if its end was moved.
            const double L = (gridMode ? last.grid_len : GeodesicLength(last.E1, last.N1, last.E2, last.N2)) -
                             last.GetFirstSPOffset(shots.interval);
            // With interval 25 and 1010 from the first shot point, the line is extended by 15 to
            // 1025. A length that is already a multiple gets one whole interval more, so 1000 also
            // becomes 1025.
            const double e = shots.interval - std::fmod(L, shots.interval);
            last.E2 += e * std::sin(last.grid_az);
            last.N2 += e * std::cos(last.grid_az);
            last.grid_len += e;
            last.ellip_len = GeodesicDistance(last.E1, last.N1, last.E2, last.N2, last.for_az, last.back_az);
        }
        // Summed anew, since the running totals of TraceLine lack the last segment and may include
        // dropped ones.
        line.total_grid_len = 0.0;
        line.total_ellip_len = 0.0;
        for (const PreplotLineSegment& segment : line.segments) {
            line.total_grid_len += segment.grid_len;
            line.total_ellip_len += segment.ellip_len;
        }
    }
}

void PreplotProcessor3DSegmented::ComputeSailLineShotPoints()
{
    const KorvatelProject& project = data->project;
    const ::BinGridParms& binGrid = project.bin_grid;
    const ShotPointParms& shots = project.shot_points;
    // Single precision, like the ratio in SPSSegmentCompleter; a change to double could alter shot
    // point numbers.
    const float r = static_cast<float>(binGrid.bin_len / shots.interval);
    const int nD = static_cast<int>(data->cmpDefinitions.size());
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    for (std::size_t q = 0; q < sailLines.size(); ++q) {
        PreplotLine& line = sailLines[q];
        if (line.segments.empty())
            continue;
        // The sail line segments carry no bin positions (I1 = J1 = 0): the
        // first line numbers 0, the others on from it by the CMP line count,
        // and every line starts at the same first shot point. Giving them
        // positions once started the lines 1 + 3k shot points late.
        const PreplotLineSegment& first = line.segments.front();
        if (q == 0)
            line.num = static_cast<int>(Utils::RoundTo(Utils::RoundTo(CrossLineBinCoordinate(first.I1, first.J1), 1), 0));
        else
            line.num = static_cast<int>(q) * nD + sailLines[0].num;
        const double firstSP = shots.first_num + shots.inc * r * first.J1 - r * data->binGridExtent.j_min;
        NumberSegmentShotPoints(line, firstSP, shots.interval, shots.inc, shots.ndp,
                                shots.distance_mode == DistanceMode::Grid);
    }
}

// Needs the CMP lines and index ranges of ComputeCMPLines. With offsets -150 and 150 at bin
// coordinates 10 and 16, offset 0 gives 13. A range that does not match the definitions gives 0.
double PreplotProcessor3DSegmented::SailLineCrossBinCoordinate(const PreplotLine& line) const
{
    const std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    const std::vector<CMPDef>& definitions = data->cmpDefinitions;
    const int first = line.first_cmp_index;
    const int last = line.last_cmp_index;
    const int count = static_cast<int>(cmpLines.size());
    if (definitions.empty() || first < 0 || last >= count ||
        last - first + 1 != static_cast<int>(definitions.size()))
        return 0.0;
    auto coordinate = [&](int k) {
        const PreplotLineSegment& segment = cmpLines[k].segments.front();
        return CrossLineBinCoordinate(segment.I1, segment.J1);
    };
    // The coordinate is affine in the offset across the line: two CMP lines
    // at different offsets give it at offset 0.
    const double o1 = definitions.front().offset;
    const double o2 = definitions.back().offset;
    const double x1 = coordinate(first);
    // One offset alone gives no slope. At offset 0 the CMP line lies on the sail line; otherwise
    // the sail line's own start is converted to bin coordinates.
    if (first == last || o1 == o2) {
        if (o1 == 0.0)
            return x1;
        double I = 0.0;
        double J = 0.0;
        (void)data->ProjectedToBinGrid(line.segments[0].E1, line.segments[0].N1, I, J);
        return CrossLineBinCoordinate(I, J);
    }
    const double x2 = coordinate(last);
    return x1 - o1 * (x2 - x1) / (o2 - o1);
}

void PreplotProcessor3DSegmented::ComputeCMPLines()
{
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    const std::vector<CMPDef>& definitions = data->cmpDefinitions;
    const int nS = static_cast<int>(sailLines.size());
    const int nD = static_cast<int>(definitions.size());
    // Sized once for all lines, so references into it stay valid. Each sail line owns a run of nD
    // consecutive entries, recorded in its first and last CMP index.
    cmpLines.assign(static_cast<std::size_t>(nS) * nD, PreplotLine());
    // Without streamers there are no CMP lines: nothing to compute or tell.
    if (nD == 0) {
        for (PreplotLine& sailLine : sailLines) {
            sailLine.first_cmp_index = 0;
            // A last index below the first marks an empty range, which GetOuterCMPSegments
            // rejects.
            sailLine.last_cmp_index = -1;
        }
        return;
    }
    Log("Computing CMP lines");
    const double t = data->segmentTraversal;
    const double turn = data->iIsJPlus90 ? t * M_PI / 2 : -t * M_PI / 2;
    LineSuffixCounter suffixes;
    int k = 0;
    for (int q = 0; q < nS; ++q) {
        LogProgress("Sail Line", q);
        PreplotLine& sailLine = sailLines[q];
        sailLine.first_cmp_index = k;
        for (int j = 0; j < nD; ++j) {
            const double o = definitions[j].offset;
            PreplotLine& cmp = cmpLines[k];
            cmp = sailLine;
            for (PreplotLineSegment& segment : cmp.segments) {
                // Taken before the ends move, so both shift by the same vector and the segment
                // stays parallel to the sail line's. Each segment is shifted square to its own
                // direction.
                const double c = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1) + turn;
                segment.E1 += o * std::sin(c);
                segment.N1 += o * std::cos(c);
                segment.E2 += o * std::sin(c);
                segment.N2 += o * std::cos(c);
                (void)data->ProjectedToBinGrid(segment.E1, segment.N1, segment.I1, segment.J1);
                (void)data->ProjectedToBinGrid(segment.E2, segment.N2, segment.I2, segment.J2);
            }
            cmp.swath_index = nD * sailLine.swath_index + j;
            cmp.num = static_cast<int>(static_cast<double>(sailLine.num + j) - nD / 2.0);
            // The suffix copied from the sail line is dropped before the name is formatted, and
            // the new one is taken from the bare name before it is appended.
            cmp.suffix.clear();
            FormatLineName(cmp, false);
            // Pieces of one position share their numbers.
            cmp.suffix = suffixes.Take(cmp.name);
            cmp.name += cmp.suffix;
            ++k;
        }
        sailLine.last_cmp_index = k - 1;
    }
}

}  // namespace Domain
