/*
 * Lays out the shot points of a 2D survey on the sail lines held in the processing data, changing
 * them in place. Legs are first fitted to a whole number of shot intervals and numbered, each
 * starting where the previous fitted leg ended. If the project asks for it, lines of like
 * direction then have their numbers shifted to a common baseline. Last, lines crossing an
 * exclusion polygon are walked shot by shot and replaced by their pieces outside it, a walk that
 * relies on the numbers, azimuths and geographic starts left by the earlier steps.
 */
#include "domain/preplot/compute/PreplotProcessor2D.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/PolygonEdgeIndex.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/output/PreplotFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace Domain {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double TwoPi = 2 * M_PI;
// Lines whose directions differ by less than this share one alignment group.
constexpr double GroupToleranceDegrees = 5.0;
// A leg this close to a whole number of intervals is left as it is.
constexpr double SnapTolerance = 1e-6;

// The angle between two azimuths in degrees, across north: 359 and 1 are 2 apart.
double AzimuthDifference(double a, double b) { return Utils::WrappedAngleDistance(a, b, TwoPi) * DegreesPerRadian; }

coord_struct SegmentStart(const PreplotLineSegment& segment) { return coord_struct::Make(segment.E1, segment.N1); }
coord_struct SegmentEnd(const PreplotLineSegment& segment) { return coord_struct::Make(segment.E2, segment.N2); }

// The azimuth runs clockwise from grid north in radians, so the sine goes to the easting and the
// cosine to the northing: 100 m at pi/2 adds 100 to E and nothing to N.
coord_struct PointAlong(const coord_struct& from, double distance, double azimuth)
{
    return coord_struct::Make(from.E + distance * std::sin(azimuth), from.N + distance * std::cos(azimuth));
}

// Must be called again whenever an end has moved by other means than along grid_az, or the length
// and azimuth describe the old leg.
void SetGridGeometry(PreplotLineSegment& segment)
{
    segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
    // The easting difference comes first, which gives an angle from north, as PointAlong expects,
    // and not one from the east axis.
    segment.grid_az = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
}

}  // namespace

PreplotProcessor2D::PreplotProcessor2D() = default;

// SetData must have been called, since the data is used here without a test. A false return comes
// with an error in the list, except after an abort, which adds none.
bool PreplotProcessor2D::Run()
{
    WarnRunOutsNotApplied();
    const ShotPointParms& shots = data->project.shot_points;
    data->sailLineTotalGridLength = 0.0;
    data->sailLineTotalEllipsoidalLength = 0.0;
    // No receiver lines are computed here, so whatever the list held before must not pass for a
    // result of this run.
    data->lines[ReceiverLines].clear();
    // Both would make the legs endless: no whole number of intervals fits.
    if (!(shots.interval > 0.0)) {
        // The test is written as "not greater than 0" so that an interval that is not a number is
        // refused as well.
        AddError("SP Interval must be a positive number");
        return false;
    }
    if (shots.inc == 0.0) {
        AddError("SP Number Increment must not be 0");
        return false;
    }
    Log("Computing sail lines");
    std::vector<PreplotLine>& lines = data->lines[SailLines];
    for (int i = 0; i < static_cast<int>(lines.size()) && !IsAborted(); ++i) {
        if (!ComputeSailLine(lines[i], i))
            return false;
    }
    if (IsAborted())
        return false;
    // Before the split, because aligning may turn a line round and number it afresh from the first
    // SP number; the pieces then take over the aligned numbers.
    if (shots.align_sps)
        AlignShotPoints();
    if (!SplitLinesAtExclusions())
        return false;
    return !IsAborted();
}

// Fits the legs in order, since each takes its start and first number from the one before. On
// false the line is left with its earlier legs fitted and the later ones untouched.
bool PreplotProcessor2D::ComputeSailLine(PreplotLine& line, int index)
{
    const ShotPointParms& shots = data->project.shot_points;
    // Zero stands for no number; the line's place in the list, counted from 1, is used then.
    if (line.num == 0)
        line.num = index + 1;
    LogProgress("Sail Line", index);
    if (line.segments.empty())
        return true;
    // A line without a first SP number of its own starts at the project's, also
    // when other lines of the file carry theirs (the file reads none as 0).
    if (!data->lineFileHasFSP || line.segments.front().fsp == 0.0)
        line.segments.front().fsp = Utils::RoundTo(shots.first_num, shots.ndp);
    for (std::size_t k = 0; k < line.segments.size(); ++k) {
        PreplotLineSegment& segment = line.segments[k];
        // Fitting moved the previous leg's end off the waypoint, so this leg starts at the moved
        // end to leave no gap. Its own end is still the given waypoint, so the shifts do not add
        // up along the line. The shot at the joint belongs to both legs and has one number.
        if (k > 0) {
            const PreplotLineSegment& previous = line.segments[k - 1];
            segment.E1 = previous.E2;
            segment.N1 = previous.N2;
            segment.fsp = previous.lsp;
        }
        if (!SnapSegment(segment)) {
            AddError("Line " + line.name + " leg " + std::to_string(k + 1) +
                     ": the position cannot be converted between grid and geographic coordinates");
            return false;
        }
        // Counted in an int below: a leg of 1e17 m would overflow it into
        // shot point numbers no leg has.
        if (segment.num_sp < 1 || static_cast<std::size_t>(segment.num_sp) > MaxShotPointsPerSegment) {
            AddError("Line " + line.name + " leg " + std::to_string(k + 1) + ": more than " +
                     std::to_string(MaxShotPointsPerSegment) + " shot points at an SP interval of " +
                     Utils::FloatToStr(shots.interval));
            return false;
        }
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
        segment.NormaliseAzimuths();
        // The count includes both ends, hence one step fewer than shots: 5 shots from 1001 at
        // increment 2 end at 1009, which is also the next leg's first number.
        segment.lsp = Utils::RoundTo((segment.num_sp - 1) * shots.inc + segment.fsp, shots.ndp);
        data->sailLineTotalGridLength += segment.grid_len;
        data->sailLineTotalEllipsoidalLength += segment.ellip_len;
    }
    return true;
}

// Fills the geographic ends, ellipsoidal length and both azimuths from the grid ends. Without
// geodetics it fails, so even a run in grid distance mode needs them. After false the segment may
// be partly filled.
bool PreplotProcessor2D::ComputeSegmentGeodetics(PreplotLineSegment& segment)
{
    if (!data->geodetics)
        return false;
    if (!data->GridToGeographic(segment.E1, segment.N1, segment.lat1, segment.lon1) ||
        !data->GridToGeographic(segment.E2, segment.N2, segment.lat2, segment.lon2))
        return false;
    return EPSG::GeodeticInverse(data->geodetics->GetBaseGeographicCRS(), segment.lat1, segment.lon1, segment.lat2,
                                 segment.lon2, segment.ellip_len, segment.for_az, segment.back_az);
}

// Moves the leg's end along its own direction to the nearest whole number of intervals; the start
// stays. At an interval of 25, a leg of 110 m becomes 100 m with 5 shots, and one of 115 m becomes
// 125 m with 6.
bool PreplotProcessor2D::SnapSegment(PreplotLineSegment& segment)
{
    const ShotPointParms& shots = data->project.shot_points;
    SetGridGeometry(segment);
    if (!ComputeSegmentGeodetics(segment))
        return false;
    const bool gridMode = shots.distance_mode == DistanceMode::Grid;
    // Only the length of the project's distance mode is made whole; the other one follows from the
    // moved end and is in general not a multiple of the interval.
    const double length = gridMode ? segment.grid_len : segment.ellip_len;
    const double intervals = length / shots.interval;
    const double whole = std::floor(intervals);
    double remainder = (intervals - whole) * shots.interval;
    // Beyond an int's range the count stays at its end: the caller refuses it.
    segment.num_sp = whole < static_cast<double>(std::numeric_limits<int>::max() - 2) ? static_cast<int>(whole) + 1
                                                                                     : std::numeric_limits<int>::max() - 1;
    if (remainder <= SnapTolerance)
        return true;
    // Exactly half an interval shortens.
    if (remainder > shots.interval / 2) {
        // The remainder turns negative, so that subtracting it below lengthens the leg: 15 of 25
        // becomes -10, and 115 grows to 125.
        remainder -= shots.interval;
        ++segment.num_sp;
    }
    if (gridMode) {
        // A leg shorter than half an interval, or exactly half, shrinks to length 0 here and keeps
        // a single shot point at its start. The azimuth used is the one taken before the move.
        segment.grid_len -= remainder;
        segment.E2 = segment.E1 + segment.grid_len * std::sin(segment.grid_az);
        segment.N2 = segment.N1 + segment.grid_len * std::cos(segment.grid_az);
        return ComputeSegmentGeodetics(segment);
    }
    // The new end is found on the ellipsoid from the start and forward azimuth, then brought back
    // to the grid, so the grid length and azimuth have to be taken anew afterwards.
    segment.ellip_len -= remainder;
    if (!EPSG::GeodeticDirect(data->geodetics->GetBaseGeographicCRS(), segment.lat1, segment.lon1, segment.ellip_len,
                              segment.for_az, segment.lat2, segment.lon2, segment.back_az) ||
        !data->GeographicToGrid(segment.lat2, segment.lon2, segment.E2, segment.N2))
        return false;
    SetGridGeometry(segment);
    return true;
}

// --- Shot point alignment -------------------------------------------------------

int PreplotProcessor2D::GroupLinesByAzimuth(std::vector<int>& groups)
{
    std::vector<PreplotLine>& lines = data->lines[SailLines];
    std::vector<double> groupAzimuths;
    // Lines without segments keep -1, which matches no group; this is what lets AlignShotPoints
    // read the first segment of each grouped line without a test.
    groups.assign(lines.size(), -1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].segments.empty())
            continue;
        const double azimuth = lines[i].segments.front().grid_az;
        // Taken from the last leg, because that one comes first once the line is turned round; on
        // a bent line it differs from the first leg's opposite.
        const double reversedAzimuth = std::fmod(lines[i].segments.back().grid_az + M_PI, TwoPi);
        // The first group that fits wins, even if a later one is closer, so the result depends on
        // the order of the lines. With a group at 10 degrees, a line at 187 is 3 degrees off when
        // reversed and is turned round to join it.
        for (std::size_t g = 0; g < groupAzimuths.size() && groups[i] < 0; ++g) {
            if (AzimuthDifference(azimuth, groupAzimuths[g]) < GroupToleranceDegrees) {
                groups[i] = static_cast<int>(g);
            } else if (AzimuthDifference(reversedAzimuth, groupAzimuths[g]) < GroupToleranceDegrees) {
                ReverseLine(static_cast<int>(i));
                groups[i] = static_cast<int>(g);
            }
        }
        if (groups[i] < 0) {
            groups[i] = static_cast<int>(groupAzimuths.size());
            // The group keeps the direction of the line that opened it; later members do not shift
            // it.
            groupAzimuths.push_back(azimuth);
        }
    }
    return static_cast<int>(groupAzimuths.size());
}

// Lengths and shot counts stay valid as the leg only changes direction. Everything tied to an end
// has to be swapped, the geographic values too, because ShotPointPosition walks from lat1, lon1
// along for_az.
void PreplotProcessor2D::ReverseLine(int lineIndex)
{
    const ShotPointParms& shots = data->project.shot_points;
    std::vector<PreplotLineSegment>& segments = data->lines[SailLines][lineIndex].segments;
    // Reversing the order of the legs comes first, so that the loop meets them in the new
    // direction and can carry each last number on to the next leg.
    std::reverse(segments.begin(), segments.end());
    for (std::size_t k = 0; k < segments.size(); ++k) {
        PreplotLineSegment& segment = segments[k];
        std::swap(segment.E1, segment.E2);
        std::swap(segment.N1, segment.N2);
        std::swap(segment.lat1, segment.lat2);
        std::swap(segment.lon1, segment.lon2);
        std::swap(segment.for_az, segment.back_az);
        segment.grid_az = std::fmod(segment.grid_az + M_PI, TwoPi);
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
        // Numbered again from the first SP number, also when the line file gave numbers.
        segment.fsp = k == 0 ? Utils::RoundTo(shots.first_num, shots.ndp)
                             : Utils::RoundTo(segments[k - 1].lsp, shots.ndp);
        segment.lsp = Utils::RoundTo((segment.num_sp - 1) * shots.inc + segment.fsp, shots.ndp);
    }
}

// Shifts numbers only and moves no shot point: within a group, shots about equally far from the
// baseline get about equal numbers.
void PreplotProcessor2D::AlignShotPoints()
{
    const ShotPointParms& shots = data->project.shot_points;
    std::vector<PreplotLine>& lines = data->lines[SailLines];
    std::vector<int> groups;
    const int groupCount = GroupLinesByAzimuth(groups);
    // Serves both as half the width of a baseline and as the distance each line is extended
    // backwards to meet it.
    const double R = GetAlignmentBaselineLength();
    for (int g = 0; g < groupCount; ++g) {
        // The baseline square to the group through the start of the last line
        // whose first leg crosses it, so that it lies behind the lines' starts.
        bool baselineSet = false;
        coord_struct A;
        coord_struct B;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (groups[i] != g)
                continue;
            const PreplotLineSegment& first = lines[i].segments.front();
            const coord_struct S = SegmentStart(first);
            coord_struct crossingPoint;
            if (!baselineSet || Utils::SegmentIntersection(S, SegmentEnd(first), A, B, crossingPoint) == '1') {
                A = PointAlong(S, R, first.grid_az - M_PI / 2);
                B = PointAlong(S, R, first.grid_az + M_PI / 2);
                baselineSet = true;
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (groups[i] != g)
                continue;
            const PreplotLineSegment& first = lines[i].segments.front();
            const coord_struct S = SegmentStart(first);
            // The line is prolonged behind its start, as the baseline normally lies there and the
            // first leg alone would not reach it.
            const coord_struct P = PointAlong(S, R, first.grid_az + M_PI);
            coord_struct X;
            (void)Utils::SegmentIntersection(A, B, P, SegmentEnd(first), X);
            // Rounded to whole intervals so that numbers stay on the increment's grid: a start 260
            // m from the baseline at an interval of 25 gives 10.4, so 10, and at increment 2 the
            // numbers rise by 20.
            const int offset =
                static_cast<int>(Utils::RoundTo(std::hypot(S.E - X.E, S.N - X.N) / shots.interval, 0));
            // The offset counts intervals; the SP numbers step by the increment.
            const double numberOffset = offset * shots.inc;
            for (PreplotLineSegment& segment : lines[i].segments) {
                segment.fsp = Utils::RoundTo(segment.fsp + numberOffset, shots.ndp);
                segment.lsp = Utils::RoundTo(segment.lsp + numberOffset, shots.ndp);
            }
        }
    }
}

// --- Exclusion polygons -----------------------------------------------------------

bool PreplotProcessor2D::SplitLinesAtExclusions()
{
    // The list is changed only after the loop, so the indexes and the line handed to SplitLine
    // stay valid while it runs, and a failed split leaves the list as it was.
    std::vector<PreplotLine>& lines = data->lines[SailLines];
    std::vector<std::size_t> splitLines;
    std::vector<PreplotLine> pieces;
    for (std::size_t i = 0; i < lines.size() && !IsAborted(); ++i) {
        if (!CrossesExclusion(lines[i]))
            continue;
        if (!SplitLine(lines[i], pieces))
            return false;
        splitLines.push_back(i);
    }
    // From the highest index down, since erasing a line moves those behind it and would spoil the
    // indexes still to come.
    for (auto index = splitLines.rbegin(); index != splitLines.rend(); ++index)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*index));
    // Pieces go to the end of the list, not to the place of their line. A line with all its shots
    // excluded has no pieces and simply disappears.
    lines.insert(lines.end(), pieces.begin(), pieces.end());
    data->ComputeTotalLineLengths();
    return true;
}

bool PreplotProcessor2D::CrossesExclusion(const PreplotLine& line)
{
    for (const PreplotLineSegment& segment : line.segments) {
        segmentStart.SetEN(segment.E1, segment.N1);
        segmentEnd.SetEN(segment.E2, segment.N2);
        for (const PreplotPolygon& exclusion : data->exclusionPolygons) {
            if (EdgeIndex(exclusion.nodes).SegmentCrosses(segmentStart, segmentEnd, crossing) == 2)
                return true;
        }
    }
    return false;
}

// Walks the shots from leg to leg. Consecutive shots outside the polygons form a run, the runs up
// to the next excluded shot form a piece, and each run becomes one segment of it.
bool PreplotProcessor2D::SplitLine(const PreplotLine& line, std::vector<PreplotLine>& pieces)
{
    // A copy of the line without its segments, so that each piece inherits the line's other
    // fields. The first piece also keeps the line's name.
    PreplotLine emptyPiece = line;
    emptyPiece.segments.clear();
    // A name without a trailing letter counts as "A": its second piece is "B".
    char letter = line.name.empty() || std::isdigit(static_cast<unsigned char>(line.name.back())) ? 'A'
                                                                                                   : line.name.back();
    PreplotLine piece = emptyPiece;
    PreplotLineSegment run;
    bool runOpen = false;
    auto closeRun = [&] {
        if (runOpen)
            piece.segments.push_back(run);
        runOpen = false;
    };
    // Does nothing for an empty piece, so a row of excluded shots closes a piece once and uses up
    // no letters.
    auto finishPiece = [&] {
        if (piece.segments.empty())
            return true;
        if (!ComputePieceSegments(piece))
            return false;
        pieces.push_back(std::move(piece));
        ++letter;
        piece = emptyPiece;
        piece.name = std::to_string(line.num) + letter;
        return true;
    };

    // NextSP returns false both at the leg's end and on a failure; these two members tell the
    // cases apart after the loop, so they must start out clear.
    positionFailed = false;
    stepFailure.clear();
    for (const PreplotLineSegment& segment : line.segments) {
        double sp = segment.fsp;
        double distance = 0.0;
        double E = segment.E1;
        double N = segment.N1;
        std::size_t walked = 0;
        // The test comes after the body so that the leg's first shot is checked too, also on a leg
        // with a single shot.
        do {
            // Stop and Ctrl+C reach a long walk too.
            if (++walked % StepsPerAbortTest == 0 && IsAborted())
                return false;
            if (walked > MaxShotPointsPerSegment) {
                AddError("Line " + line.name + ": more than " + std::to_string(MaxShotPointsPerSegment) +
                         " shot points from " + Utils::FloatToStr(segment.fsp) + " to " +
                         Utils::FloatToStr(segment.lsp) + " at increment " +
                         Utils::FloatToStr(data->project.shot_points.inc) + ": no survey line has as many");
                return false;
            }
            if (IsInExclusionPolygon(E, N)) {
                // The run must be closed first, as finishPiece sees only the runs already stored
                // in the piece.
                closeRun();
                if (!finishPiece())
                    return false;
            } else if (!runOpen) {
                // A run starts as one shot with both ends in the same place, and stays a segment
                // of length 0 if the next shot is excluded.
                run = PreplotLineSegment();
                run.fsp = run.lsp = sp;
                run.E1 = run.E2 = E;
                run.N1 = run.N2 = N;
                runOpen = true;
            } else {
                run.lsp = sp;
                run.E2 = E;
                run.N2 = N;
            }
        } while (NextSP(segment, sp, distance, E, N));
        if (!stepFailure.empty()) {
            AddError("Line " + line.name + ": " + stepFailure);
            return false;
        }
        if (positionFailed) {
            AddError("Line " + line.name +
                     ": a shot point position cannot be converted between grid and geographic coordinates");
            return false;
        }
        // Runs end at the waypoint even when the piece goes on, because a segment has one
        // direction. The next leg opens a new run at the same shot.
        closeRun();
    }
    return finishPiece();
}

bool PreplotProcessor2D::IsInExclusionPolygon(double E, double N) const
{
    const poly_node_struct point = poly_node_struct::Make(E, N);
    for (const PreplotPolygon& exclusion : data->exclusionPolygons) {
        // Only the answer 'i' removes a shot point; with any other answer it stays on the line.
        if (EdgeIndex(exclusion.nodes).PointIn(point) == 'i')
            return true;
    }
    return false;
}

// The walk ends on the segment's last shot point, its end, which is also the
// first shot point of the next segment: a piece that runs on through a
// waypoint then has no gap there.
bool PreplotProcessor2D::NextSP(const PreplotLineSegment& segment, double& sp, double& distance, double& E, double& N)
{
    const ShotPointParms& shots = data->project.shot_points;
    // Relative to the increment, so that decimal increments, whose sums are not exact, still meet
    // the last number. The increment's sign then decides which side of the last number is past the
    // end.
    const double tolerance = std::fabs(shots.inc) * 1e-6;
    const double next = sp + shots.inc;
    if (shots.inc > 0 ? next > segment.lsp + tolerance : next < segment.lsp - tolerance)
        return false;
    // A number the increment does not move (2^53 and beyond, or an increment
    // below the decimals kept) would walk on the spot for ever.
    const double rounded = Utils::RoundTo(next, shots.ndp);
    if (rounded == sp || !std::isfinite(rounded)) {
        stepFailure = "shot point number " + Utils::FloatToStrRoundTrip(sp) +
                      " does not change when the increment " + Utils::FloatToStrRoundTrip(shots.inc) +
                      " is added (ndp " + std::to_string(shots.ndp) +
                      "): the line cannot be split at the exclusion zone";
        return false;
    }
    sp = rounded;
    // Grows by one interval per shot whatever the increment is. For numbers 1001 to 1009 at
    // increment 2 and interval 25, the walk passes 25, 50 and 75 m and takes the leg's end at
    // 1009.
    distance += shots.interval;
    if (std::fabs(next - segment.lsp) <= tolerance) {
        E = segment.E2;
        N = segment.N2;
        return true;
    }
    if (!ShotPointPosition(segment, distance, E, N)) {
        positionFailed = true;
        return false;
    }
    return true;
}

// Measures from the leg's start in the same distance mode that SnapSegment used, so the shots fall
// on the fitted intervals. The ellipsoidal branch needs the segment's geographic start and forward
// azimuth to be current.
bool PreplotProcessor2D::ShotPointPosition(const PreplotLineSegment& segment, double distance, double& E, double& N)
{
    if (data->project.shot_points.distance_mode == DistanceMode::Grid) {
        E = segment.E1 + distance * std::sin(segment.grid_az);
        N = segment.N1 + distance * std::cos(segment.grid_az);
        return true;
    }
    if (!data->geodetics)
        return false;
    double latitude = 0.0;
    double longitude = 0.0;
    double backAzimuth = 0.0;
    return EPSG::GeodeticDirect(data->geodetics->GetBaseGeographicCRS(), segment.lat1, segment.lon1, distance,
                                segment.for_az, latitude, longitude, backAzimuth) &&
           data->GeographicToGrid(latitude, longitude, E, N);
}

// Runs carry only their numbers and grid ends, so the rest is derived here before the piece is
// stored.
bool PreplotProcessor2D::ComputePieceSegments(PreplotLine& line)
{
    const double inc = data->project.shot_points.inc;
    for (PreplotLineSegment& segment : line.segments) {
        // SP numbers are rounded to their decimals: a whole count of increments apart.
        segment.num_sp = static_cast<int>((segment.lsp - segment.fsp) / inc + 1 + 1e-9);
        SetGridGeometry(segment);
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
        if (!ComputeSegmentGeodetics(segment)) {
            AddError("Line " + line.name +
                     ": a piece's end cannot be converted between grid and geographic coordinates");
            return false;
        }
    }
    return true;
}

}  // namespace Domain
