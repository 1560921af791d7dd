#pragma once
// The processor of 3D segmented surveys: a corridor divided into segments by a
// chain of survey polygon nodes (the segment direction nodes), each with its
// own sail line direction. A sail line runs along the whole corridor and bends
// on each segment border into the next segment's direction, so that one line
// is a chain of straight segments; successive sail line positions lie one
// sail line separation apart across the lines.

#include "domain/preplot/compute/PreplotProcessor3DCommon.h"

namespace Domain {

struct PreplotLine;

// Shot point numbers of the segments of one line: the first segment starts
// at firstSP, each further one inc after the last shot point of the one
// before; a segment holds floor(L / interval) intervals, L its length (the
// grid length in grid mode, the ellipsoidal length otherwise) from its first
// shot point, which lies past the start after a bend. Counted from the start
// instead, a segment after a bend took one shot point too many whenever the
// rest past its last whole interval was shorter than that offset.
void NumberSegmentShotPoints(PreplotLine& line, double firstSP, double interval, double inc, int ndp,
                             bool gridMode);

class PreplotProcessor3DSegmented : public PreplotProcessor3DCommon {
public:
    bool Compute() override;

    // The start point of the first position: the first segment direction
    // node, moved back along the line while a cross line through it only
    // touches the triangles of the first nodes. False, with a message, for an
    // interval that is not positive or a search that does not settle.
    bool ComputeStartPoint(double& E0, double& N0);
    void StartLinePosition(int& segmentIndex, double E0, double N0, double& X0, double Y0);

    // --- Tracing one position -----------------------------------------------
    void SetRearEnds();
    void SetGridFrontEnds(double E, double N);
    void StartSegment(PreplotLine& line, double E, double N);
    void EndSegment(PreplotLine& line, double E, double N);
    bool FindSegmentCrossing(double E, double N, int& segmentIndex, double& azimuth, poly_node_struct& crossing);
    bool IsPastSurveyEnd(double E, double N, double azimuth);
    void AdjustLineStart();
    bool FindLineStart(int& counter, int limit, int& segmentIndex);
    bool TraceLine(int& counter, int limit, int& segmentIndex, PreplotLine& line);
    void CheckPositionEnd();
    void DropShortEndSegments(PreplotLine& line);

    // --- Finishing ------------------------------------------------------------
    void FinishSegments();
    void ComputeSailLineShotPoints();
    void ComputeCMPLines();

    // The sail line azimuth of the segment the search is in.
    double segmentAzimuth = 0.0;

    static constexpr int IterationLimit = 100000000;

protected:
    // The sail line segments carry no bin positions: the coordinate follows
    // from the line's CMP lines, which lie at known offsets from it.
    double SailLineCrossBinCoordinate(const PreplotLine& line) const override;

private:
    // The cross-line azimuth that goes with sail line azimuth a.
    double CrossLineAzimuthOf(double a) const;
    // A new sail line direction: both azimuths and the step vectors.
    void Bend(double azimuth);
    // The shot point step at (E, N) along the sail line, measured forwards or
    // backwards, as a forward vector into W.
    void MeasureStep(double E, double N, bool forwards);
    // The first segment turning by more than a right angle from the one
    // before it, or -1.
    int FindTurnedSegment() const;
    // The diagonal of the survey polygon's extent plus two separations.
    double PolygonReach() const;
    bool IsFrontExcluded() const;
};

}  // namespace Domain
