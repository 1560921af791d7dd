// The sail line operations of the plot editor: node picks, node moves, splits
// and deletions, new lines, extensions and their undo.

#include "app/MathUtils.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/EditGeometry.h"
#include "gui/plot/edit/PlotEditor.h"

#include <algorithm>
#include <cmath>

namespace Domain {

namespace {

using EditGeometry::InRange;
using EditGeometry::IsFinitePoint;
using EditGeometry::SquaredDistance;

// The pick's start-is-nearer flag: the cursor strictly nearer to the picked
// segment's start than to its end.
void NoteNearerEnd(const std::vector<PreplotLine>& lines, double E, double N, LineSegmentPick& pick)
{
    // An empty pick holds -1 for both indices, which must not reach the vectors.
    if (!pick.IsFound())
        return;
    const PreplotLineSegment& segment = lines[pick.line].segments[pick.segment];
    pick.startIsNearer = SquaredDistance(E, N, segment.E1, segment.N1) < SquaredDistance(E, N, segment.E2, segment.N2);
}

constexpr double DegreesToRadians = 0.017453292519943295;
// Slack for the rounding of the crossing point on a probe this long.
constexpr double CrossingSlack = 1e-6;

// Puts the start (or end) node of segment s at (E, N) with the coincident
// point of its neighbour, so that the line stays one chain.
void SetLineNode(std::vector<PreplotLineSegment>& segments, int s, bool start, double E, double N)
{
    // The index s has to be valid. In a line of three segments, moving the start of segment 1 also
    // moves the end of segment 0; the line's outer ends have no neighbour to move.
    const int n = static_cast<int>(segments.size());
    if (start) {
        segments[s].E1 = E;
        segments[s].N1 = N;
        if (s > 0) {
            segments[s - 1].E2 = E;
            segments[s - 1].N2 = N;
        }
    } else {
        segments[s].E2 = E;
        segments[s].N2 = N;
        if (s < n - 1) {
            segments[s + 1].E1 = E;
            segments[s + 1].N1 = N;
        }
    }
}

}  // namespace

std::vector<PreplotLine>& PlotEditor::SailLines() { return model.lines[LineType::SailLines]; }
const std::vector<PreplotLine>& PlotEditor::SailLines() const { return model.lines[LineType::SailLines]; }

bool PlotEditor::IsLinePicked() const
{
    // The pick is kept as plain indices while lines can be removed or reloaded, so both are
    // checked against the present lines. The line comes first because its segment count is needed
    // for the second check.
    const std::vector<PreplotLine>& lines = SailLines();
    return InRange(pickedLine, lines.size()) && InRange(pickedSegment, lines[pickedLine].segments.size());
}

void PlotEditor::RecomputeLine(int lineIndex)
{
    // Callers pass -1 after removing a line; the index it had may now belong to the next line.
    if (lineIndex >= 0)
        model.RecomputeSailLineGeometry(lineIndex);
    model.ComputeSailLineLengths();
}

void PlotEditor::PickLineNode(double E, double N)
{
    // Moving and deleting need a node, splitting and extending need a segment. For a new line the
    // click is only stored as its start; ApplyLineEdit creates the line once the other end is
    // known.
    switch (mode) {
    case PlotEditMode::MoveNode:
    case PlotEditMode::DeleteNode:
        FindNearestLineNode(E, N);
        break;
    case PlotEditMode::AddNode:
    case PlotEditMode::ExtendLine: {
        const LineSegmentPick pick = FindNearestLineSegment(E, N);
        pickedLine = pick.line;
        pickedSegment = pick.segment;
        pickedStartNode = pick.startIsNearer;
        break;
    }
    case PlotEditMode::AddLine:
        newLineE = E;
        newLineN = N;
        break;
    default:
        break;
    }
}

void PlotEditor::FindNearestLineNode(double E, double N)
{
    // The old pick is cleared before the input is checked, so an unusable cursor position leaves
    // nothing picked.
    pickedLine = -1;
    pickedSegment = -1;
    pickedStartNode = false;
    if (!IsFinitePoint(E, N))
        return;
    const std::vector<PreplotLine>& lines = SailLines();
    // Locals, not the members, in the loop: it runs over every line end.
    int line = -1;
    int segmentIndex = -1;
    bool start = false;
    double best = 0.0;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const std::vector<PreplotLineSegment>& segments = lines[l].segments;
        for (int s = 0; s < static_cast<int>(segments.size()); ++s) {
            const PreplotLineSegment& segment = segments[s];
            // A node shared by two segments stays the end of the first: the
            // equal start of the next one does not replace it.
            const double startDistance = SquaredDistance(E, N, segment.E1, segment.N1);
            if (line < 0 || startDistance < best) {
                best = startDistance;
                line = l;
                segmentIndex = s;
                start = true;
            }
            const double endDistance = SquaredDistance(E, N, segment.E2, segment.N2);
            // No test for a first candidate is needed here: the start just above has already given
            // best a measured value.
            if (endDistance < best) {
                best = endDistance;
                line = l;
                segmentIndex = s;
                start = false;
            }
        }
    }
    pickedLine = line;
    pickedSegment = segmentIndex;
    pickedStartNode = start;
}

// Works in two passes. Segments the cursor lies beside are probed at once, nearest crossing kept;
// the others are put aside with the least distance they could have and probed afterwards, if that
// distance can still compete. The result is the same as probing every segment in order, because
// ties are settled by position.
LineSegmentPick PlotEditor::FindNearestLineSegment(double E, double N) const
{
    LineSegmentPick pick;
    if (!IsFinitePoint(E, N))
        return pick;
    const std::vector<PreplotLine>& lines = SailLines();
    double best = 0.0;
    // Of equally near crossings the first in line and segment order wins, also
    // when a later one was probed first.
    auto consider = [&](int l, int s) {
        const PreplotLineSegment& segment = lines[l].segments[s];
        double distance = 0.0;
        if (!EditGeometry::ProbeCrossingDistance(E, N, segment.grid_az, poly_node_struct::Make(segment.E1, segment.N1),
                                                 poly_node_struct::Make(segment.E2, segment.N2), distance))
            return;
        const bool earlier = l < pick.line || (l == pick.line && s < pick.segment);
        // While pick is empty, best holds no distance and the first crossing is taken as it comes.
        // After that an equal distance wins only from an earlier line or segment, which the second
        // pass can produce.
        if (!pick.IsFound() || distance < best || (distance == best && earlier)) {
            best = distance;
            pick.line = l;
            pick.segment = s;
        }
    };
    // The crossing lies on the segment, so it is no nearer than the segment
    // itself: a segment farther than the best crossing needs no probe.
    auto cannotWin = [&](double lowerBound2) {
        // best is a plain distance while the bound is squared, so the limit is squared before
        // comparing. Before the first crossing is found nothing may be ruled out.
        const double limit = best + CrossingSlack;
        return pick.IsFound() && lowerBound2 > limit * limit;
    };
    // Segments whose own foot of the perpendicular lies outside them cross a
    // probe along their stored azimuth only when that azimuth is stale: they are
    // probed last, once the best crossing has ruled out nearly all of them.
    std::vector<DeferredSegment>& deferred = deferredSegments;
    deferred.clear();
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const std::vector<PreplotLineSegment>& segments = lines[l].segments;
        for (int s = 0; s < static_cast<int>(segments.size()); ++s) {
            const PreplotLineSegment& segment = segments[s];
            const double dE = segment.E2 - segment.E1;
            const double dN = segment.N2 - segment.N1;
            const double wE = E - segment.E1;
            const double wN = N - segment.N1;
            const double length2 = dE * dE + dN * dN;
            const double along = wE * dE + wN * dN;
            // The product is the cursor's position along the segment times its length, so the foot
            // lies strictly inside between 0 and length2. For a segment from (0, 0) to (0, 100)
            // and the cursor at (30, 40) it is 4000 of 10000. A segment of no length fails this
            // test, which keeps the division below from dividing by zero.
            if (along > 0.0 && along < length2) {
                // Cross product squared over length squared is the squared distance to the
                // segment's straight line: in the same example 3000 * 3000 / 10000 = 900, or 30
                // units.
                const double cross = wE * dN - wN * dE;
                if (!cannotWin(cross * cross / length2))
                    consider(l, s);
                continue;
            }
            // With the foot outside, the nearest point of the segment is one of its ends: the
            // start when the cursor lies behind it, otherwise the end.
            const double lowerBound2 =
                along <= 0.0 ? wE * wE + wN * wN : SquaredDistance(E, N, segment.E2, segment.N2);
            if (!cannotWin(lowerBound2))
                deferred.push_back({l, s, lowerBound2});
        }
    }
    // The bound is tested again because best may have shrunk since the segment was put aside.
    for (const DeferredSegment& candidate : deferred)
        if (!cannotWin(candidate.lowerBound2))
            consider(candidate.line, candidate.segment);
    NoteNearerEnd(lines, E, N, pick);
    return pick;
}

// The last step of every line edit. The lines must already be changed, and for a shift the saved
// segment and end must be set, since they tell the model which node moved.
void PlotEditor::FinishLineEdit(int lineIndex, PlotEditMode kind, const PreplotLine* before, const PointShift* shift)
{
    // Recomputed first, so that the line handed to the model below carries its new geometry.
    RecomputeLine(lineIndex);
    const std::vector<PreplotLine>& lines = SailLines();
    // Along the chain, segment s runs from node s to node s + 1, both counted from 0: the end of
    // segment 2 is node 3, the same node as the start of segment 3.
    if (shift != nullptr && before != nullptr)
        model.NoteLineNodeShift(*before, savedStartNode ? savedSegment : savedSegment + 1, *shift);
    else
        model.NoteLineEdit(before, InRange(lineIndex, lines.size()) ? &lines[lineIndex] : nullptr);
    ++changeCount;
    lastEdit = kind;
    mode = PlotEditMode::None;
}

void PlotEditor::ApplyLineEdit(double E, double N)
{
    if (!IsFinitePoint(E, N))
        return;
    std::vector<PreplotLine>& lines = SailLines();
    if (mode == PlotEditMode::AddLine) {
        // A line of no length has no direction to shoot along.
        if (!IsFinitePoint(newLineE, newLineN) || (newLineE == E && newLineN == N))
            return;
        ResetUndo();
        PreplotLineSegment segment;
        segment.E1 = newLineE;
        segment.N1 = newLineN;
        segment.E2 = E;
        segment.N2 = N;
        PreplotLine line;
        // The one after the largest, or one the line file's name field holds.
        line.num = model.NewSailLineNumber();
        line.name = std::to_string(line.num);
        line.segments.push_back(segment);
        lines.push_back(line);
        // The line was appended, so the other lines keep their indices and undo finds this one at
        // the end.
        savedLine = static_cast<int>(lines.size()) - 1;
        FinishLineEdit(savedLine, PlotEditMode::AddLine, nullptr);
        return;
    }
    if (mode != PlotEditMode::MoveNode && mode != PlotEditMode::AddNode && mode != PlotEditMode::DeleteNode)
        return;
    if (!IsLinePicked())
        return;
    ResetUndo();
    // A full copy made before anything changes: the model is later told both what the line was and
    // what it has become.
    const PreplotLine before = lines[pickedLine];
    PreplotLine& line = lines[pickedLine];
    std::vector<PreplotLineSegment>& segments = line.segments;
    const int s = pickedSegment;
    const int n = static_cast<int>(segments.size());
    savedLine = pickedLine;
    savedSegment = s;
    switch (mode) {
    case PlotEditMode::MoveNode:
        savedStartNode = pickedStartNode;
        // Read before SetLineNode overwrites the position; undo puts these coordinates back.
        savedE = pickedStartNode ? segments[s].E1 : segments[s].E2;
        savedN = pickedStartNode ? segments[s].N1 : segments[s].N2;
        SetLineNode(segments, s, pickedStartNode, E, N);
        break;
    case PlotEditMode::AddNode: {
        // A->B split at P: a new A->P without shot points, then the picked
        // segment as P->B with its own.
        PreplotLineSegment first;
        first.E1 = segments[s].E1;
        first.N1 = segments[s].N1;
        first.E2 = E;
        first.N2 = N;
        // The insertion moves the picked segment to s + 1, so the elements are addressed by index
        // again. Splitting (0, 0)-(100, 0) at (40, 10) leaves (0, 0)-(40, 10) at s and (40,
        // 10)-(100, 0) at s + 1.
        segments.insert(segments.begin() + s, first);
        segments[s + 1].E1 = E;
        segments[s + 1].N1 = N;
        if (s > 0) {
            segments[s - 1].E2 = segments[s].E1;
            segments[s - 1].N2 = segments[s].N1;
        }
        break;
    }
    case PlotEditMode::DeleteNode:
        segmentDeleted = true;
        savedSegmentCopy = segments[s];
        // Deleting a node of a line's only segment removes the whole line, so that no line without
        // segments remains. The copy is taken before the erase, after which the references to the
        // line must not be used.
        if (n == 1) {
            lineDeleted = true;
            savedLineCopy = line;
            lines.erase(lines.begin() + pickedLine);
            break;
        }
        // The neighbour on the side of the deleted node is stretched over the gap. In A-B-C,
        // deleting B as the end of A-B makes the next segment A-C; deleting it as the start of B-C
        // stretches the previous one to A-C. Which segment's own data survives thus depends on the
        // pick. At an outer end of the line there is nothing to stretch and the segment just goes.
        if (!pickedStartNode && s < n - 1) {
            segments[s + 1].E1 = segments[s].E1;
            segments[s + 1].N1 = segments[s].N1;
        } else if (pickedStartNode && s > 0) {
            segments[s - 1].E2 = segments[s].E2;
            segments[s - 1].N2 = segments[s].N2;
        }
        segments.erase(segments.begin() + s);
        break;
    default:
        break;
    }
    // A deleted line leaves nothing to recompute, but the totals still change.
    FinishLineEdit(lineDeleted ? -1 : pickedLine, mode, &before);
}

void PlotEditor::MoveLineNodeBy(const PointShift& shift)
{
    if (!IsLinePicked())
        return;
    std::vector<PreplotLineSegment>& segments = SailLines()[pickedLine].segments;
    const int s = pickedSegment;
    PreplotLineSegment& segment = segments[s];
    // Copies, so that a shift with an unusable result changes neither the node nor the undo
    // record.
    double E = pickedStartNode ? segment.E1 : segment.E2;
    double N = pickedStartNode ? segment.N1 : segment.N2;
    const double oldE = E;
    const double oldN = N;
    shift.Apply(E, N);
    if (!IsFinitePoint(E, N))
        return;
    ResetUndo();
    const PreplotLine before = SailLines()[pickedLine];
    savedE = oldE;
    savedN = oldN;
    SetLineNode(segments, s, pickedStartNode, E, N);
    // FinishLineEdit reads the saved segment and end to number the shifted node, so they are set
    // before the call.
    savedLine = pickedLine;
    savedSegment = s;
    savedStartNode = pickedStartNode;
    // The node's waypoint moves by the shift from its own place, not to where the computed node went.
    FinishLineEdit(pickedLine, PlotEditMode::MoveNode, &before, &shift);
}

// Measures to the segment itself and not along a perpendicular probe, so a cursor beyond a line's
// end still has a distance to that line. Stored azimuths play no part.
LineSegmentPick PlotEditor::FindClosestLineSegment(double E, double N) const
{
    LineSegmentPick pick;
    if (!IsFinitePoint(E, N))
        return pick;
    const std::vector<PreplotLine>& lines = SailLines();
    double best = 0.0;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const std::vector<PreplotLineSegment>& segments = lines[l].segments;
        for (int s = 0; s < static_cast<int>(segments.size()); ++s) {
            const PreplotLineSegment& segment = segments[s];
            const double dE = segment.E2 - segment.E1;
            const double dN = segment.N2 - segment.N1;
            const double length2 = dE * dE + dN * dN;
            // t is the foot's place along the segment, 0 at the start and 1 at the end, and the
            // clamp turns a foot outside into the nearer end. For (0, 0) to (100, 0) and the
            // cursor at (130, 40), t is 1.3, cut to 1, and the squared distance is 900 + 1600 =
            // 2500. A segment of no length is measured as its start point.
            double t = length2 > 0.0 ? ((E - segment.E1) * dE + (N - segment.N1) * dN) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double distance = SquaredDistance(E, N, segment.E1 + t * dE, segment.N1 + t * dN);
            // Unusable coordinates must not become best: no later distance compares as less than
            // NaN, so that segment would stay picked.
            if (!std::isfinite(distance))
                continue;
            if (!pick.IsFound() || distance < best) {
                best = distance;
                pick.line = l;
                pick.segment = s;
            }
        }
    }
    NoteNearerEnd(lines, E, N, pick);
    return pick;
}

void PlotEditor::GetLineNumberAndSPAt(double E, double N, int& lineNumber, double& sp) const
{
    lineNumber = 0;
    sp = 0.0;
    const LineSegmentPick pick = FindClosestLineSegment(E, N);
    if (!pick.IsFound())
        return;
    const PreplotLine& line = SailLines()[pick.line];
    const PreplotLineSegment& segment = line.segments[pick.segment];
    lineNumber = line.num;
    sp = segment.fsp;
    // Without a positive shot point interval the position cannot be counted in
    // shot points: the segment's first one stands.
    const double interval = model.project.shot_points.interval;
    if (interval > 0.0) {
        // The distance runs straight from the segment's start to the cursor, and the result keeps
        // its fraction. With a first shot point of 101, an interval of 25 and an increment of 1, a
        // cursor 510 units away gives 101 + 20.4 = 121.4.
        const double distance = std::sqrt(SquaredDistance(E, N, segment.E1, segment.N1));
        sp += distance / interval * model.project.shot_points.inc;
    }
}

void PlotEditor::ExtendPickedLine(const ExtendLineParms& parms)
{
    if (!IsLinePicked())
        return;
    std::vector<PreplotLineSegment>& segments = SailLines()[pickedLine].segments;
    const int n = static_cast<int>(segments.size());
    // Only the two outer ends of a line can be extended; at an inner node the new stretch would
    // branch off the chain.
    const bool lineStart = pickedStartNode && pickedSegment == 0;
    const bool lineEnd = !pickedStartNode && pickedSegment == n - 1;
    if (!lineStart && !lineEnd)
        return;
    const double distance = parms.distance;
    const double azimuth = parms.azimuth * DegreesToRadians;
    // A negative distance is let through and moves the end the opposite way. The given azimuth is
    // checked only when it will be used.
    if (!std::isfinite(distance) || distance == 0.0 || (!parms.maintain_azimuth && !std::isfinite(azimuth)))
        return;
    const int index = lineStart ? 0 : n - 1;
    PreplotLineSegment& segment = segments[index];
    // The new end of the line.
    double E = 0.0;
    double N = 0.0;
    if (parms.maintain_azimuth) {
        // Segment azimuths point from start to end, so going outward at the line's start means
        // going against them: a start at N = 0 on a segment heading north, extended by 50, moves
        // to N = -50. An azimuth given by the caller is used as it stands at both ends.
        const double sign = lineStart ? -1.0 : 1.0;
        E = (lineStart ? segment.E1 : segment.E2) + sign * std::sin(segment.grid_az) * distance;
        N = (lineStart ? segment.N1 : segment.N2) + sign * std::cos(segment.grid_az) * distance;
    } else {
        E = (lineStart ? segment.E1 : segment.E2) + std::sin(azimuth) * distance;
        N = (lineStart ? segment.N1 : segment.N2) + std::cos(azimuth) * distance;
    }
    if (!IsFinitePoint(E, N))
        return;
    // Neither the moved end segment nor a new one may end where it starts.
    if (parms.maintain_azimuth ? (lineStart ? (E == segment.E2 && N == segment.N2) : (E == segment.E1 && N == segment.N1))
                               : (lineStart ? (E == segment.E1 && N == segment.N1) : (E == segment.E2 && N == segment.N2)))
        return;

    // Reached only when the edit will really happen, so a refused extension keeps the earlier undo
    // record.
    ResetUndo();
    const PreplotLine before = SailLines()[pickedLine];
    savedLine = pickedLine;
    savedSegment = index;
    savedStartNode = lineStart;
    segmentAdded = false;
    savedE = lineStart ? segment.E1 : segment.E2;
    savedN = lineStart ? segment.N1 : segment.N2;
    if (parms.maintain_azimuth) {
        if (lineStart) {
            segment.E1 = E;
            segment.N1 = N;
        } else {
            segment.E2 = E;
            segment.N2 = N;
        }
    } else {
        // Holding the azimuth just moves the end node; a new azimuth makes a bend there, which
        // takes a segment of its own. The old end is read before the insertion, which may move the
        // segments and leave the reference to the old one unusable.
        PreplotLineSegment added;
        if (lineStart) {
            added.E1 = E;
            added.N1 = N;
            added.E2 = segment.E1;
            added.N2 = segment.N1;
            segments.insert(segments.begin(), added);
        } else {
            added.E1 = segment.E2;
            added.N1 = segment.N2;
            added.E2 = E;
            added.N2 = N;
            segments.push_back(added);
        }
        // Tells undo to remove a whole segment instead of moving an end node back.
        segmentAdded = true;
    }
    FinishLineEdit(pickedLine, PlotEditMode::ExtendLine, &before);
}

void PlotEditor::UndoLineEdit()
{
    std::vector<PreplotLine>& lines = SailLines();
    const bool lineOnly = lastEdit == PlotEditMode::AddLine || (lastEdit == PlotEditMode::DeleteNode && lineDeleted);
    const bool usable = lineOnly ? savedLine >= 0 : (InRange(savedLine, lines.size()) && savedSegment >= 0);
    if (!usable) {
        ResetUndo();
        return;
    }
    ++changeCount;
    const int s = savedSegment;
    switch (lastEdit) {
    case PlotEditMode::MoveNode: {
        std::vector<PreplotLineSegment>& segments = lines[savedLine].segments;
        if (InRange(s, segments.size()))
            SetLineNode(segments, s, savedStartNode, savedE, savedN);
        break;
    }
    case PlotEditMode::AddNode: {
        std::vector<PreplotLineSegment>& segments = lines[savedLine].segments;
        const int n = static_cast<int>(segments.size());
        // The second half takes back its old start before the first half is erased: A-P and P-B
        // become A-B at index s.
        if (s < n - 1) {
            segments[s + 1].E1 = segments[s].E1;
            segments[s + 1].N1 = segments[s].N1;
        }
        if (s < n)
            segments.erase(segments.begin() + s);
        break;
    }
    case PlotEditMode::DeleteNode:
        if (lineDeleted) {
            // An index equal to the line count is accepted and puts the line back at the end.
            if (static_cast<size_t>(savedLine) <= lines.size())
                lines.insert(lines.begin() + savedLine, savedLineCopy);
        } else {
            std::vector<PreplotLineSegment>& segments = lines[savedLine].segments;
            if (static_cast<size_t>(s) > segments.size())
                break;
            // The segment returns to its own index, then its neighbours are joined to it again:
            // the stretched A-C becomes B-C once more behind the restored A-B.
            segments.insert(segments.begin() + s, savedSegmentCopy);
            const int n = static_cast<int>(segments.size());
            if (s > 0) {
                segments[s - 1].E2 = segments[s].E1;
                segments[s - 1].N2 = segments[s].N1;
            }
            if (s < n - 1) {
                segments[s + 1].E1 = segments[s].E2;
                segments[s + 1].N1 = segments[s].N2;
            }
        }
        break;
    case PlotEditMode::AddLine:
        if (InRange(savedLine, lines.size()))
            lines.erase(lines.begin() + savedLine);
        break;
    case PlotEditMode::ExtendLine: {
        std::vector<PreplotLineSegment>& segments = lines[savedLine].segments;
        if (segmentAdded) {
            // The added segment is the first or the last one, depending on which end was extended.
            // The size check keeps the line from losing its only segment.
            if (segments.size() > 1)
                segments.erase(savedStartNode ? segments.begin() : segments.end() - 1);
        } else if (InRange(s, segments.size())) {
            if (savedStartNode) {
                segments[s].E1 = savedE;
                segments[s].N1 = savedN;
            } else {
                segments[s].E2 = savedE;
                segments[s].N2 = savedN;
            }
        }
        break;
    }
    default:
        break;
    }
    // After undoing a new line its index no longer names that line. In the other cases, a restored
    // line included, savedLine is the one to recompute.
    const bool lineRemoved = lastEdit == PlotEditMode::AddLine;
    RecomputeLine(lineRemoved ? -1 : savedLine);
    // The lines as entered go back as they were before the edit.
    model.UndoLineEdit();
    // Cleared last, because the steps above still read the record. With lastEdit back at None,
    // CanUndo is false until the next edit.
    ResetUndo();
}

}  // namespace Domain
