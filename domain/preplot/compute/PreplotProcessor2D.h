#pragma once
// The processor of 2D surveys: works in place on the sail lines read from the
// line file (one segment per leg between two waypoints). Every leg is snapped
// to a whole number of shot point intervals, keeping its start and direction,
// so each waypoint after the first moves with the legs before it; the shot
// points are numbered along the line, optionally aligned across parallel
// lines, and lines that cross an exclusion polygon are cut into lettered
// pieces.

#include "app/GeometryUtils.h"
#include "domain/preplot/compute/PreplotProcessor.h"

#include <vector>

namespace Domain {

struct PreplotLine;
struct PreplotLineSegment;

class PreplotProcessor2D : public PreplotProcessor {
public:
    PreplotProcessor2D();

    // False, with the reason, when a position cannot be converted, the shot
    // point interval is not positive or the increment is 0; false without a
    // message after an abort (nothing of an aborted run is kept).
    bool Run() override;

    // Half the length of the baseline the shot point numbers of a group of
    // parallel lines are aligned to, in grid units.
    static double GetAlignmentBaselineLength() { return 10000000.0; }

private:
    bool ComputeSailLine(PreplotLine& line, int index);
    // The segment shortened or lengthened to a whole number of intervals.
    bool SnapSegment(PreplotLineSegment& segment);
    bool ComputeSegmentGeodetics(PreplotLineSegment& segment);

    // --- Shot point alignment -------------------------------------------------
    // The group index of every sail line (lines heading the other way are
    // reversed into their group); returns the number of groups.
    int GroupLinesByAzimuth(std::vector<int>& groups);
    void ReverseLine(int lineIndex);
    void AlignShotPoints();

    // --- Exclusion polygons ---------------------------------------------------
    bool SplitLinesAtExclusions();
    bool CrossesExclusion(const PreplotLine& line);
    bool SplitLine(const PreplotLine& line, std::vector<PreplotLine>& pieces);
    bool IsInExclusionPolygon(double E, double N) const;
    // The next shot point of the segment's walk after the one given: its
    // number, its distance from the segment start and its position. False
    // when the walk has passed the segment's last shot point, or, with
    // stepFailure set, when the increment does not move the number.
    bool NextSP(const PreplotLineSegment& segment, double& sp, double& distance, double& E, double& N);
    bool ShotPointPosition(const PreplotLineSegment& segment, double distance, double& E, double& N);
    bool ComputePieceSegments(PreplotLine& line);

    poly_node_struct segmentStart;
    poly_node_struct segmentEnd;
    poly_node_struct crossing;
    bool positionFailed = false;
    // Why NextSP stopped before the segment's end, when a step could not move.
    std::string stepFailure;
};

}  // namespace Domain
