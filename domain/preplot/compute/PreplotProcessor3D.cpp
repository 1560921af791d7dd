/*
 * Lays parallel sail lines over a survey polygon by sweeping a position across the bin grid, then
 * derives shot points, CMP lines and further results from them. For each cross-line position the
 * sweep walks along the line to find where coverage starts, traces it to where coverage ends, and
 * stays on the same line while more polygon lies ahead. The current position, the points around it
 * and the step vectors are members shared by these steps, so each step depends on what the one
 * before left there. Ahead of the point tests, clearances of the polygons let long runs of steps
 * pass untested.
 */
#include "domain/preplot/compute/PreplotProcessor3D.h"

#include "app/MathUtils.h"
#include "app/PolygonEdgeIndex.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "app/ThreadFallback.h"
#include "domain/preplot/compute/OBNNodeSpacing.h"
#include "domain/preplot/compute/PathClearance.h"
#include "domain/preplot/compute/PreplotData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace Domain {

namespace {

// Far enough ahead to stand for an unbounded ray.
constexpr double FarAhead = 10000000.0;
constexpr const char* UnableToCompute =
    "Unable to compute preplots - check that all parameters are valid or set binning grid source to automatic";

// Strict test: an answer other than 'i' counts as not inside. FindLineStart is wider for the
// survey polygon, where each answer but 'o' counts as touching.
bool IsInside(const poly_node_struct& node, const Utils::PolygonEdgeIndex& polygon) { return polygon.PointIn(node) == 'i'; }

}  // namespace

PreplotProcessor3D::PreplotProcessor3D() = default;
PreplotProcessor3D::~PreplotProcessor3D() = default;

// Runs the stages in dependency order and returns false at the first that fails or, at the tests
// in between, after an abort. Shot points come before the CMP lines because each CMP line starts
// as a copy of its sail line and its segment.
bool PreplotProcessor3D::Compute()
{
    const KorvatelProject& project = data->project;
    exclusionCrossings.clear();
    // Overwrites the project's streamer_sep before the parameters are checked, so the check meets
    // the derived value and not an older one.
    if (project.IsOBN())
        ComputeOBNLineSpacing();
    if (!CheckParameters())
        return false;

    const double binWidth = project.bin_grid.bin_wid;
    double X0 = binWidth / 2 - data->sailLineSeparation;
    if (project.IsOBN()) {
        if (Utils::IsEven(project.vessel.GetNumSources()))
            X0 -= binWidth;
    } else if (!data->cmpDefinitions.empty()) {
        // Moves the first sail line back so that its CMP line with the last offset, not the sail
        // line itself, falls in the middle of the first bin. With a bin width of 25 and a last
        // offset of 187.5 the sail line is at -175 and that CMP line at 12.5.
        X0 -= data->cmpDefinitions.back().offset;
    }
    if (!ComputeSailLines(X0, 0.0))
        return false;
    // Needed besides the result above: a sweep that stops between two lines after an abort can
    // still return true with the lines stored so far.
    if (IsAborted())
        return false;
    if (!project.IsOBN())
        data->ApplySurveyOffset();
    ComputeSailLineShotPoints();
    ComputeCMPLines();
    if (IsAborted())
        return false;
    NameSailLines();
    ComputeExclusionCrossings();
    if (!project.IsOBN()) {
        ComputeFullFoldPolygon();
        ComputeFullFoldExclusionPolygons();
        if (IsAborted())
            return false;
    }
    if (project.Is4DBaseSurvey() && !Compute4DBaseLines())
        return false;
    data->lines[ReceiverLines].clear();
    return ComputeSPSLines();
}

// Takes the mean of the nearest cross-line distances as the line spacing. Negative entries carry
// no distance and are left out: 400, 420 and -1 give 410.
void PreplotProcessor3D::ComputeOBNLineSpacing()
{
    Utils::SeriesStats nearest;
    const std::vector<double> distances = NearestCrossLineDistances(
        data->obnNodes, data->project.geometry.line_direction, [this] { return IsAborted(); });
    for (double distance : distances) {
        if (distance >= 0.0)
            nearest.Add(distance);
    }
    data->project.vessel.streamer_sep = nearest.GetMean();
}

// --- The sweep -------------------------------------------------------------------

bool PreplotProcessor3D::ComputeSailLines(double X, double Y)
{
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    sailLines.clear();
    const double interval = data->project.shot_points.interval;
    // One counter bounds the whole sweep. FindLineStart and TraceSegment advance it too, and set
    // it to the limit to make the sweep end, which is why it is tested again after each of them.
    int counter = 0;
    int stored = 0;
    int swathIndex = 0;
    bool newPosition = true;
    bool failed = false;
    StartSurveyClearance();
    try {
        while (!IsAborted() && ++counter < IterationLimit) {
            PreplotLine line;
            line.swath_index = swathIndex;
            PreplotLineSegment segment;
            if (newPosition)
                StartLinePosition(X, Y, line);
            else
                StartNextPart(stored, line);
            // The normal end of the sweep. It reads point A, so the front ends must have been set
            // for the new position first.
            if (IsPastGridEnd())
                break;
            if (newPosition && !BackOutOfPolygon()) {
                failed = true;
                break;
            }
            SetCoverageBox();
            int exclusionIndex = -1;
            const bool found = FindLineStart(counter, IterationLimit, exclusionIndex);
            if (counter >= IterationLimit)
                break;
            // The search ran past the far end of the grid without meeting coverage, so this
            // position has no more parts and the sweep moves to the next one.
            if (!found) {
                newPosition = true;
                ++swathIndex;
                continue;
            }
            line.index = exclusionIndex;
            segment.E1 = PE;
            segment.N1 = PN;
            TraceSegment(segment, counter, IterationLimit);
            if (counter >= IterationLimit)
                break;
            // Decided before the length test below, so a segment that is dropped as too short
            // still moves the sweep on to the next part or the next position.
            newPosition = IsOpenAhead();
            if (newPosition)
                ++swathIndex;
            else
                StepAlongLine(2);
            // With a shot point interval of 25, a segment shorter than 50 is not stored and does
            // not raise the stored count.
            if (std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1) < 2 * interval)
                continue;
            LogProgress("Line", stored);
            line.segments.push_back(segment);
            sailLines.push_back(std::move(line));
            ++stored;
        }
    } catch (const std::exception&) {
        char text[96];
        std::snprintf(text, sizeof text, "Error computing swath %d line %d", swathIndex, stored);
        AddError(text);
    }
    // The task started by StartSurveyClearance reads the survey polygon's nodes through a
    // reference, so the sweep must not return while it runs. Breaks and caught exceptions come
    // through here as well.
    if (pendingClearance.valid())
        pendingClearance.wait();
    if (!failed && counter < IterationLimit && stored > 0)
        return true;
    AddError(UnableToCompute);
    return false;
}

// X is the caller's running offset and grows by one separation per call. The position is worked
// out afresh from the grid's minimum corner each time, so rounding from the walk along earlier
// lines does not build up.
void PreplotProcessor3D::StartLinePosition(double& X, double Y, PreplotLine& line)
{
    const ::BinGridParms& binGrid = data->project.bin_grid;
    const BinGridExtent& extent = data->binGridExtent;
    X += data->sailLineSeparation;
    double I = extent.i_min;
    double J = extent.j_min;
    const bool onCorner =
        (binGrid.definition_source == BinGridDefinitionSource::Auto &&
         binGrid.polygon_alignment == PolygonAlignment::BinEdge) ||
        (binGrid.definition_source == BinGridDefinitionSource::Manual &&
         binGrid.origin_location == BinGridOriginLocation::BinCorner);
    if (!onCorner) {
        if (binGrid.iaxis_inline)
            J -= binGrid.j_inc / 2;
        else
            I -= binGrid.i_inc / 2;
    }
    (void)data->BinGridToProjected(I, J, PE, PN);
    GetOffsetVector(X, Y);
    Translate(WE, WN);
    line.part_num = 0;
    SetFrontEnds();
}

void PreplotProcessor3D::StartNextPart(int storedLines, PreplotLine& line)
{
    const std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    line.part_num = storedLines > 0 ? sailLines[storedLines - 1].part_num + 1 : 0;
    // Takes back the half step that FindLineStart added to the start of the part before, so the
    // next search walks on the unshifted positions again.
    if (IsHalfBinShiftNeeded())
        ShiftAlongLine(-0.5);
    SetFrontEnds();
}

// Walks forward one step at a time until the front touches the survey polygon with neither end
// inside an exclusion, and leaves the start in PE and PN. exclusionIndex returns the last
// exclusion met on the way, or -1. A false result with the counter below the limit means that the
// grid's end was passed; with the counter at the limit the whole sweep has to stop.
bool PreplotProcessor3D::FindLineStart(int& counter, int limit, int& exclusionIndex)
{
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    const std::vector<PreplotPolygon>& exclusions = data->exclusionPolygons;
    const BinGridExtent& extent = data->binGridExtent;
    const bool iInline = data->project.bin_grid.iaxis_inline;
    const double alongMax = iInline ? extent.i_max : extent.j_max;
    const double alongMin = iInline ? extent.i_min : extent.j_min;
    exclusionIndex = -1;
    bool found = false;
    bool metExclusion = false;
    double along = AlongLineBinCoordinate(PE, PN);
    while (true) {
        if (++counter >= limit)
            break;
        // Stop and Ctrl+C reach the search too: it may take many steps.
        if (counter % AbortTestInterval == 0 && IsAborted()) {
            counter = limit;
            break;
        }
        const bool touches = surveyIndex.SegmentCrosses(A, B, X) != 0 ||
                             surveyIndex.SegmentCrosses(A, C, X) == 2 ||
                             surveyIndex.SegmentCrosses(B, D, X) == 2 ||
                             surveyIndex.PointIn(A) != 'o' || surveyIndex.PointIn(B) != 'o';
        bool excluded = false;
        for (std::size_t k = 0; k < exclusions.size(); ++k) {
            const Utils::PolygonEdgeIndex& exclusion = EdgeIndex(exclusions[k].nodes);
            if (IsInside(A, exclusion) || IsInside(B, exclusion)) {
                exclusionIndex = static_cast<int>(k);
                metExclusion = true;
                excluded = true;
                break;
            }
        }
        if (touches && !excluded) {
            found = true;
            break;
        }
        StepAlongLine(1);
        const double next = AlongLineBinCoordinate(PE, PN);
        if (next == along || !std::isfinite(next)) {
            // A step along the line that leaves the bin number where it is (a bin
            // number increment of 1e-300) would search for ever.
            const ::BinGridParms& binGrid = data->project.bin_grid;
            AddError(std::string("Bin number increment ") + (iInline ? "I " : "J ") +
                     Utils::FloatToStrRoundTrip(iInline ? binGrid.i_inc : binGrid.j_inc) +
                     ": a step along the line does not change the along-line bin number " +
                     Utils::FloatToStrRoundTrip(along) +
                     ", the line starts cannot be found");
            counter = limit;
            break;
        }
        along = next;
        if (along > alongMax)
            break;
    }
    if (found) {
        // Starts one step earlier when the front is already well on the polygon. This is not done
        // after an exclusion was met, because the step back could lead into it again.
        if (!metExclusion && (surveyIndex.SegmentCrosses(A, B, X) == 2 || IsInside(A, surveyIndex) ||
                              IsInside(B, surveyIndex)))
            StepAlongLine(-1);
        // Undoes a start before the grid's first bin. Both sides are rounded to one decimal, so
        // with a minimum of 100 a start at 99.98 stays, while one at 99.5 is moved a step forward.
        if (Utils::RoundTo(AlongLineBinCoordinate(PE, PN), 1) < Utils::RoundTo(alongMin, 1))
            StepAlongLine(1);
        if (IsHalfBinShiftNeeded())
            ShiftAlongLine(0.5);
    }
    return found;
}

// Steps on until coverage is lost, then settles the end to the nearest whole step by testing the
// midpoint. If step 10 is covered and 11 is not, the end is 11 when 10.5 is covered and 10 when it
// is not. When the counter reaches the limit it returns without settling the end, and the caller
// drops the segment.
void PreplotProcessor3D::TraceSegment(PreplotLineSegment& segment, int& counter, int limit)
{
    // Clear steps are looked for again after a step, then after 2, 4, ... while
    // the box is near an edge.
    long long clearSteps = 0;
    // Counts only steps that were tested in full. Starting at 0, it allows a look after the first
    // test; if looks keep failing, they follow at tests 1, 3, 7, 15 and so on, so their cost stays
    // small near an edge.
    long long untilLook = 0;
    long long lookGap = 1;
    const auto leftCoverage = [&] {
        if (clearSteps > 0) {
            --clearSteps;
            return false;
        }
        if (HasLeftCoverage())
            return true;
        // Must follow HasLeftCoverage, which has just set the insideCorner that ClearStepsAhead
        // starts from.
        if (takeClearSteps && --untilLook <= 0) {
            clearSteps = ClearStepsAhead();
            lookGap = clearSteps > 0 ? 1 : std::min(2 * lookGap, 1LL << 20);
            untilLook = lookGap;
        }
        return false;
    };
    do {
        if (++counter >= limit)
            return;
        if (counter % AbortTestInterval == 0 && IsAborted()) {
            counter = limit;
            return;
        }
        segment.E2 = PE;
        segment.N2 = PN;
        StepAlongLine(1);
    } while (!leftCoverage());
    StepAlongLine(-0.5);
    if (HasLeftCoverage())
        StepAlongLine(-0.5);
    else
        StepAlongLine(0.5);
    segment.E2 = PE;
    segment.N2 = PN;
}

// Returns how many further steps surely keep coverage, so that TraceSegment can take them without
// point tests; 0 means to go on testing. The answer holds only for steps by the same vector SE, SN
// from the present position.
long long PreplotProcessor3D::ClearStepsAhead()
{
    if (data->project.shot_points.distance_mode == DistanceMode::Ellipsoid)
        return 0;
    const double step = std::hypot(SE, SN);
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    const double uE = SE / step;
    const double uN = SN / step;
    // Far beyond the rounding of the point tests (their snap of 1e-8 m, the
    // coordinates' last bits) and of the sums that move the points.
    const double size = std::fabs(PE) + std::fabs(PN) + step;
    // The margin grows with the coordinates, as their rounding does: a size of 6,500,000 gives
    // 0.01 + 0.0065 = 0.0165.
    const double margin = 0.01 + 1e-9 * size;
    // Still on the survey polygon while the corner of the box found inside stays
    // inside; clear of the exclusions while no corner comes near one (none is
    // inside, or the coverage would have been left).
    if (insideCorner == nullptr)
        return 0;
    // One corner that stays inside is enough to remain on the survey polygon, but all four tested
    // corners must stay clear of each exclusion, so the shortest run decides.
    double run = Clearance(data->surveyPolygon.nodes, uE, uN).Run(*insideCorner, 2 * margin);
    for (const PreplotPolygon& exclusion : data->exclusionPolygons) {
        const PathClearance& clearance = Clearance(exclusion.nodes, uE, uN);
        for (const poly_node_struct* corner : {&A, &B, &C, &D}) {
            if (!(run > 0.0))
                return 0;
            run = std::min(run, clearance.Run(*corner, 2 * margin));
        }
    }
    if (!(run > 0.0) || !std::isfinite(run))
        return 0;
    // Each step adds its rounding to the points: at most half the margin in all.
    const double steps = std::min(run / step - 1.0, 0.5 * margin / (4 * std::numeric_limits<double>::epsilon() * size));
    return steps >= 1.0 ? static_cast<long long>(std::min(steps, 1e9)) : 0;
}

// Prepares the survey polygon's clearance beside the sweep, since filing a large polygon takes
// time. It is left out when ClearStepsAhead would not use it or a stored clearance already serves
// this polygon and heading.
void PreplotProcessor3D::StartSurveyClearance()
{
    // As ClearStepsAhead will ask for it; a polygon of few nodes is filed at once when asked.
    constexpr std::size_t LeastNodesMadeApart = 4096;
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const double step = std::hypot(SE, SN);
    if (pendingClearance.valid() || !takeClearSteps || polygon.size() < LeastNodesMadeApart ||
        data->project.shot_points.distance_mode == DistanceMode::Ellipsoid || !(step > 0.0) ||
        !std::isfinite(step))
        return;
    for (const auto& entry : clearances)
        if (entry.second->Serves(polygon, SE / step, SN / step))
            return;
    // No thread to spare: made when first asked for, as for a small polygon.
    pendingClearance =
        App::AsyncOrDeferred("the survey polygon's clearance", [&polygon, uE = SE / step, uN = SN / step] {
            return std::make_unique<PathClearance>(polygon, uE, uN);
        });
}

// Keeps one clearance per polygon, looked up by the address of its node list, and rebuilds it when
// it no longer serves the nodes or the heading. The reference returned is good until that entry is
// rebuilt.
const PathClearance& PreplotProcessor3D::Clearance(const NodeVec& polygon, double uE, double uN)
{
    // Waits for the prepared clearance if it is not ready. Taking the result leaves the future
    // invalid, so this happens once per task.
    if (pendingClearance.valid() && &polygon == &data->surveyPolygon.nodes)
        clearances.emplace_back(&polygon, pendingClearance.get());
    for (auto& [list, clearance] : clearances) {
        if (list != &polygon)
            continue;
        if (!clearance->Serves(polygon, uE, uN))
            clearance = std::make_unique<PathClearance>(polygon, uE, uN);
        return *clearance;
    }
    clearances.emplace_back(&polygon, std::make_unique<PathClearance>(polygon, uE, uN));
    return *clearances.back().second;
}

// Builds a box one bin long around the front A, B. With bin_len 12.5 it reaches 6.25 behind and
// 6.25 ahead for centred targets, otherwise 12.5 behind with F and G on the front itself.
// IsOpenAhead reuses C and D, so this has to run again before the next search and trace.
void PreplotProcessor3D::SetCoverageBox()
{
    const double a = data->sailLineAzimuth;
    const bool centred = data->project.bin_grid.target_alignment == PolygonAlignment::BinCentre;
    const double f = centred ? 0.5 : 1.0;
    const double length = f * data->project.bin_grid.bin_len;
    MeasureDisplacement(A.E, A.N, -std::sin(a) * length, -std::cos(a) * length, a + M_PI, WE, WN);
    C.SetEN(A.E + WE, A.N + WN);
    D.SetEN(B.E + WE, B.N + WN);
    if (centred) {
        F.SetEN(A.E - WE, A.N - WN);
        G.SetEN(B.E - WE, B.N - WN);
    } else {
        F.SetEN(A.E, A.N);
        G.SetEN(B.E, B.N);
    }
}

bool PreplotProcessor3D::IsPastGridEnd()
{
    (void)data->ProjectedToBinGrid(A.E, A.N, A.Aux1, A.Aux2);
    if (data->project.bin_grid.iaxis_inline)
        return A.Aux2 >= data->binGridExtent.j_max;
    return A.Aux1 >= data->binGridExtent.i_max;
}

// Sends a long ray ahead from each end of the front; if neither crosses the survey polygon, no
// further part can start on this line. It overwrites C and D, which then no longer describe the
// coverage box.
bool PreplotProcessor3D::IsOpenAhead()
{
    const double a = data->sailLineAzimuth;
    const double dE = std::sin(a) * FarAhead;
    const double dN = std::cos(a) * FarAhead;
    C.SetEN(A.E + dE, A.N + dN);
    D.SetEN(B.E + dE, B.N + dN);
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    return !(surveyIndex.SegmentCrosses(A, C, X) == 2 || surveyIndex.SegmentCrosses(B, D, X) == 2);
}

// An exclusion wins over the survey polygon: one corner inside it ends coverage even where the
// survey continues. As a by-product it leaves the corner found inside in insideCorner, cleared
// first so that ClearStepsAhead never starts from a stale one.
bool PreplotProcessor3D::HasLeftCoverage()
{
    insideCorner = nullptr;
    for (const PreplotPolygon& exclusion : data->exclusionPolygons) {
        const Utils::PolygonEdgeIndex& excluded = EdgeIndex(exclusion.nodes);
        if (IsInside(A, excluded) || IsInside(B, excluded) || IsInside(C, excluded) || IsInside(D, excluded))
            return true;
    }
    // Still on the polygon when a corner of the box is inside it or a side of
    // the box crosses it; a corner inside, the usual case, is tested first.
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    for (const poly_node_struct* corner : {&F, &G, &C, &D}) {
        if (IsInside(*corner, surveyIndex)) {
            insideCorner = corner;
            return false;
        }
    }
    // No corner is inside, yet a narrow part of the polygon may still pass through the front or
    // back side of the box. Coverage then goes on with insideCorner null, so no steps are skipped.
    return !(surveyIndex.SegmentCrosses(F, G, X) >= 2 || surveyIndex.SegmentCrosses(C, D, X) >= 2);
}

// --- Shot points and CMP lines -------------------------------------------------------

void PreplotProcessor3D::ComputeSailLineShotPoints()
{
    const KorvatelProject& project = data->project;
    const ::BinGridParms& binGrid = project.bin_grid;
    const ShotPointParms& shots = project.shot_points;
    const BinGridExtent& extent = data->binGridExtent;
    const double h = binGrid.bin_len / shots.interval;
    double d = 0.0;
    if (binGrid.target_alignment == PolygonAlignment::BinCentre)
        d = binGrid.iaxis_inline ? -binGrid.i_inc / 2 : -binGrid.j_inc / 2;
    const double g = binGrid.iaxis_inline ? binGrid.i_inc : binGrid.j_inc;
    const double m = binGrid.iaxis_inline ? extent.i_min : extent.j_min;
    // Maps an along-line bin number to a shot point number. With 12.5 bins, an interval of 25,
    // both increments 1, no half-bin shift, a first number of 1001 and a minimum bin of 100, bin
    // 100 gives 1001 and bin 300 gives 1101.
    auto shotNumber = [&](double along) {
        return Utils::RoundTo(shots.first_num + shots.inc * h * (along + d) / g - h * m, shots.ndp);
    };
    for (PreplotLine& line : data->lines[SailLines]) {
        if (line.segments.empty())
            continue;
        PreplotLineSegment& segment = line.segments[0];
        (void)data->ProjectedToBinGrid(segment.E1, segment.N1, segment.I1, segment.J1);
        (void)data->ProjectedToBinGrid(segment.E2, segment.N2, segment.I2, segment.J2);
        // Rounding to one decimal before the floor absorbs conversion noise: 119.98 becomes 120
        // and not 119, while a true half such as 119.5 still gives 119.
        line.num = static_cast<int>(std::floor(Utils::RoundTo(CrossLineBinCoordinate(segment.I1, segment.J1), 1)));
        segment.fsp = shotNumber(binGrid.iaxis_inline ? segment.I1 : segment.J1);
        segment.lsp = shotNumber(binGrid.iaxis_inline ? segment.I2 : segment.J2);
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
        // Both ends count: 1001 to 1101 in steps of 2 is 51 shot points. A zero increment would
        // divide by zero and gives 1 instead.
        segment.num_sp = shots.inc != 0.0 ? static_cast<int>(std::fabs(segment.lsp - segment.fsp) / shots.inc + 1) : 1;
        segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
        segment.grid_az = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
    }
}

// Makes one CMP line per sail line and definition by shifting a copy of the sail line's segment
// across the line. The list is sized in full beforehand, so after an abort its tail holds blank
// lines; Compute tests for the abort right after this call.
void PreplotProcessor3D::ComputeCMPLines()
{
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    const std::vector<CMPDef>& definitions = data->cmpDefinitions;
    const int nS = static_cast<int>(sailLines.size());
    const int nD = static_cast<int>(definitions.size());
    cmpLines.assign(static_cast<std::size_t>(nS) * nD, PreplotLine());
    ComputeLineNumberDigits();
    // A survey without streamers (OBN) has no CMP lines: nothing to compute or tell.
    if (nD == 0) {
        for (PreplotLine& sailLine : sailLines) {
            // First 0 and last -1 describe an empty range, so a loop from first to last does
            // nothing.
            sailLine.first_cmp_index = 0;
            sailLine.last_cmp_index = -1;
        }
        return;
    }
    Log("Computing CMP lines");
    const double c = data->crossLineAzimuth;
    const double sinC = std::sin(c);
    const double cosC = std::cos(c);
    LineSuffixCounter suffixes;
    int k = 0;
    for (int q = 0; q < nS && !IsAborted(); ++q) {
        LogProgress("Line", q);
        PreplotLine& sailLine = sailLines[q];
        sailLine.first_cmp_index = k;
        for (int j = 0; j < nD; ++j) {
            const double o = definitions[j].offset;
            PreplotLine& t = cmpLines[k];
            t = sailLine;
            t.segments.clear();
            if (!sailLine.segments.empty()) {
                PreplotLineSegment segment = sailLine.segments[0];
                segment.E1 += o * sinC;
                segment.N1 += o * cosC;
                segment.E2 += o * sinC;
                segment.N2 += o * cosC;
                (void)data->ProjectedToBinGrid(segment.E1, segment.N1, segment.I1, segment.J1);
                (void)data->ProjectedToBinGrid(segment.E2, segment.N2, segment.I2, segment.J2);
                t.num = static_cast<int>(std::floor(Utils::RoundTo(CrossLineBinCoordinate(segment.I1, segment.J1), 1)));
                t.segments.push_back(segment);
            }
            // Gives each pair of swath and definition its own number: with 8 definitions, swath 3
            // takes 24 to 31. Parts of one swath share them.
            t.swath_index = sailLine.swath_index * nD + j;
            FormatLineName(t, false);
            t.name += suffixes.Take(t.name);
            ++k;
        }
        sailLine.last_cmp_index = k - 1;
        // Sorts only the lines of this sail line, so its first and last index still enclose them.
        // Lines with equal numbers keep the order of their definitions, which is also the order in
        // which their suffixes were taken.
        std::stable_sort(cmpLines.begin() + (k - nD), cmpLines.begin() + k,
                         [](const PreplotLine& x, const PreplotLine& y) { return x.num < y.num; });
    }
}

}  // namespace Domain
