#pragma once
// The processor of streamer 3D and ocean-bottom-node surveys: sweeps the
// swath front across the bin grid to lay out the sail line pieces inside the
// survey polygon (the source polygon for OBN), gives them shot points, CMP
// lines, numbers and names, and for 3D the full-fold polygon and the
// full-fold exclusion polygons (the unions of the swaths and of the gaps that
// inner exclusion polygons leave).

#include "domain/preplot/compute/PreplotProcessor3DCommon.h"

#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Domain {

class PathClearance;
struct PreplotLineSegment;
struct PreplotSwath;

class PreplotProcessor3D : public PreplotProcessor3DCommon {
public:
    PreplotProcessor3D();
    ~PreplotProcessor3D() override;

    bool Compute() override;

    // OBN: the mean over the nodes of the smallest cross-line distance to a
    // later node beside the line, into the processing copy's streamer_sep.
    void ComputeOBNLineSpacing();

    // --- The sweep --------------------------------------------------------
    // X, Y: the start offsets in metres (X grows by one separation before the
    // first line). True when a line was stored and no limit was hit.
    bool ComputeSailLines(double X, double Y);
    void StartLinePosition(double& X, double Y, PreplotLine& line);
    void StartNextPart(int storedLines, PreplotLine& line);
    bool FindLineStart(int& counter, int limit, int& exclusionIndex);
    void TraceSegment(PreplotLineSegment& segment, int& counter, int limit);
    void SetCoverageBox();
    bool IsPastGridEnd();
    bool IsOpenAhead();
    bool HasLeftCoverage();
    // The steps along the line the coverage box can take from here without
    // leaving the survey polygon's inside or touching an exclusion polygon,
    // each point kept farther from their edges than their tests' rounding can
    // reach: HasLeftCoverage is false after each of them. Asked right after
    // HasLeftCoverage answered false here, whose corner inside it follows; 0
    // when the steps cannot be bounded (ellipsoid distances, no corner inside).
    long long ClearStepsAhead();
    // Off: every step's coverage is tested (for the tests that compare).
    bool takeClearSteps = true;
    // The corner of the coverage box HasLeftCoverage last found inside the
    // survey polygon, if any.
    const poly_node_struct* insideCorner = nullptr;

    // --- Shot points and CMP lines ------------------------------------------
    void ComputeSailLineShotPoints();
    void ComputeCMPLines();

    // --- Full-fold polygons --------------------------------------------------
    void ComputeExclusionCrossings();
    void BuildSwaths(std::vector<std::vector<PreplotSwath>>& groups);
    void AdjustSwathCorners(PreplotSwath& swath, bool gap) const;
    void ComputeFullFoldPolygon();
    void BuildExclusionGapSwaths(std::map<int, std::vector<PreplotSwath>>& gaps);
    void ComputeFullFoldExclusionPolygons();

    // --- 4D base survey ------------------------------------------------------
    // Forward and reversed copies of the sail and CMP lines, moved and
    // extended for the vessel, kept in line lists 3 to 6; the sail and CMP
    // line lists become the forward lines followed by the reversed ones.
    bool Compute4DBaseLines();
    // Each operates on the first segment of every line of the list; false,
    // with the reason, for a line without a segment.
    bool ShiftLines(std::vector<PreplotLine>& lines, bool reversed);
    bool ExtendLines(std::vector<PreplotLine>& lines, bool reversed);
    // The point moved by distance along the grid bearing, the distance measured
    // as the shot point interval is (on the ellipsoid in ellipsoid distance mode).
    void MoveAlong(double& E, double& N, double distance, double bearing) const;
    void ReverseLines(std::vector<PreplotLine>& lines);
    bool UpdateLineBinPositions(std::vector<PreplotLine>& lines);
    void AppendDirectionToNames(std::vector<PreplotLine>& lines, bool reversed);

    // --- SPS output -----------------------------------------------------------
    // The receiver lines for SPS Pair output, then the run-in and run-out of
    // SPS S and SPS Pair output with the CMP lines again. False on a failure.
    bool ComputeSPSLines();
    // One receiver line per receiver line interval across the survey, each over
    // the in-line extent of the sail lines it lies between. False, with the
    // reason, when the set-up gives no receiver line.
    bool ComputeSPSReceiverLines();
    // Every sail and receiver line lengthened by the run-in before its start and
    // the run-out after its end, with its shot points numbered again.
    void ComputeSPSRunOuts();

    // Exclusion polygon index to: it crosses the survey polygon's boundary.
    std::map<int, bool> exclusionCrossings;

    // Bounds every loop of the sweep.
    static constexpr int IterationLimit = 100000000;

private:
    // The clearance of the polygon's edges along the sail lines, built once per polygon.
    const PathClearance& Clearance(const NodeVec& polygon, double uE, double uN);
    std::vector<std::pair<const NodeVec*, std::unique_ptr<PathClearance>>> clearances;
    // A large survey polygon's clearance, made on a thread of its own while the sweep starts.
    void StartSurveyClearance();
    std::future<std::unique_ptr<PathClearance>> pendingClearance;

    // The swath rectangle of a sail line piece from its outermost CMP lines.
    PreplotSwath MakeLineSwath(const PreplotLine& line) const;
    // The outermost CMP line segments of a sail line piece, low cross-line side first.
    void GetOuterCMPSegments(const PreplotLine& line, const PreplotLineSegment*& low,
                             const PreplotLineSegment*& high) const;
    bool CrossesSurveyBoundary(int exclusionIndex);
    // The union outline of the swaths, in grid coordinates.
    NodeVec UniteSwaths(const std::vector<PreplotSwath>& swaths) const;
    bool HasSegments(const std::vector<PreplotLine>& lines);
};

}  // namespace Domain
