#pragma once
// The editing state of the plot window over the open project's model, and the
// interactive edits it carries out in place: polygon nodes for surveys with a
// bin grid, sail line nodes, new lines and line extensions for the others,
// snapping of the cursor, adjusting the polygons to the bin grid and trimming
// sail lines to a contour. One edit can be undone.
//
// Positions are eastings and northings in the project's grid units; azimuths
// are radians clockwise from grid north. Picks have no distance limit: the
// nearest node or segment anywhere is taken and, of equally near ones, the
// first met. No operation reports an error: an edit whose pick, index or input
// is unusable changes nothing. GUI thread only.

#include "domain/project/model/PreplotRecords.h"
#include "graphics/GraphicsObjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Utils {
class SeriesStats;
}

namespace Domain {

class ModuleData;

// The plot window passes and stores these values: they never change.
enum class PlotEditMode : std::int32_t {
    None = 0,
    MoveNode = 1,
    AddNode = 2,
    DeleteNode = 3,
    AdjustToGrid = 4,  // only ever the kind of the last edit
    AddLine = 5,
    ExtendLine = 6,
};

// The sail line segment whose perpendicular through the cursor is the nearest.
struct LineSegmentPick {
    bool IsFound() const { return line >= 0 && segment >= 0; }

    int line = -1;
    int segment = -1;
    bool startIsNearer = false;  // the cursor strictly nearer to the start than to the end
};

// A polygon node inside a square window round the cursor.
struct PolygonNodeNear {
    bool found = false;
    double E = 0.0;
    double N = 0.0;
    int number = 0;  // index + 1
};

class PlotEditor {
public:
    // Survey polygons keep at least this many nodes: a smaller ring cannot be
    // stored and read back as a polygon.
    static constexpr int MinPolygonNodes = 3;

    explicit PlotEditor(ModuleData& model);
    PlotEditor(const PlotEditor&) = delete;
    PlotEditor& operator=(const PlotEditor&) = delete;

    // --- State ----------------------------------------------------------
    // Pick, undo and trim together: after the model was reloaded, every
    // stored index may point at something else.
    void Reset();
    // The survey polygon current, nothing picked, mode None; the undo record stays.
    void ResetPick();
    void ResetUndo();
    void SetMode(PlotEditMode newMode) { mode = newMode; }
    PlotEditMode GetMode() const { return mode; }
    bool IsEditing() const { return mode != PlotEditMode::None; }
    // An edit recorded, which the model can still take back: a 2D survey's line
    // file read anew from other lines has nothing to undo.
    bool CanUndo() const;
    // Grows with every edit and undo that changed the model, so that a caller can
    // tell an edit that found nothing to change.
    unsigned GetChangeCount() const { return changeCount; }
    // The survey polygon, or the picked exclusion polygon; null when that index
    // is no longer in the model.
    PreplotPolygon* GetCurrentPolygon();

    // --- Polygon editing (surveys with a bin grid) ---------------------------
    void PickPolygonNode(double E, double N);
    void FindNearestPolygonNode(double E, double N, bool withExclusions);
    void FindNearestPolygonEdge(double E, double N, bool withExclusions);
    void ApplyPolygonEdit(double E, double N);
    void MovePolygonNodeBy(const PointShift& shift);
    void UndoPolygonEdit();
    // Keeps the project's segment direction node run pointing at the same
    // nodes after survey polygon node `deleted` was removed.
    void RenumberSegmentDirectionNodes(int deleted);
    static PolygonNodeNear FindPolygonNodeNear(const PreplotPolygon& polygon, double E, double N, double tolerance);

    // --- Sail line editing (surveys without a bin grid) -----------------------
    void PickLineNode(double E, double N);
    void FindNearestLineNode(double E, double N);
    LineSegmentPick FindNearestLineSegment(double E, double N) const;
    // The segment nearest to the point itself, its end points included: near
    // the end of one line and beside the middle of another, the first one
    // wins. First in line and segment order among equals; nothing without lines.
    LineSegmentPick FindClosestLineSegment(double E, double N) const;
    void ApplyLineEdit(double E, double N);
    void MoveLineNodeBy(const PointShift& shift);
    // The number of the line nearest the cursor (FindClosestLineSegment) and
    // the shot point number there; 0 and 0 when there is no line.
    void GetLineNumberAndSPAt(double E, double N, int& lineNumber, double& sp) const;
    void ExtendPickedLine(const ExtendLineParms& parms);
    void UndoLineEdit();
    // The line's geometry from its end points (a negative or stale index is
    // ignored), then the sail line totals.
    void RecomputeLine(int lineIndex);

    // --- Snapping, grid adjustment, trimming ---------------------------------
    // To the nearest bin corner, bin centre or bin edge midpoint.
    void SnapToGrid(double& E, double& N) const;
    // Completes the caller's search over the overlays (nearest distance and
    // summary so far) with the sail line ends when withLines is set, and keeps
    // the winner as the snap object.
    void FindSnapObject(double E, double N, bool withLines, Utils::SeriesStats& nearest,
                        App::PlotObjectSummary& summary);
    void GetSnapPoint(double& E, double& N) const;
    const App::PlotObjectSummary& GetSnapObject() const { return snapObject; }
    void AdjustPolygonsToGrid();
    void RestorePolygonsAfterAdjust();
    void AdjustPolygonToGrid(PreplotPolygon& polygon) const;
    void ResetTrim();
    void SetContourSegments(const std::vector<simple_line_struct>& segments);
    void AdvanceTrimStage() { trimStage = trimStage == 0 ? 1 : 2; }
    int GetTrimStage() const { return trimStage; }
    void SelectLineForTrim(double E, double N);
    void FinishTrim(bool apply);
    void TrimLinesToContour();

    // --- Pick state, read by the mouse handlers for their rubber bands -------
    int selectedNode = -1;  // the picked node, or the first node of the picked edge
    int edgeEnd = -1;
    int previousNode = -1;
    int nextNode = -1;
    bool onSurveyPolygon = true;
    int exclusionIndex = 0;
    int pickedLine = -1;
    int pickedSegment = -1;
    bool pickedStartNode = true;
    double newLineE = 0.0;
    double newLineN = 0.0;

private:
    // A segment the segment pick probes last (see FindNearestLineSegment).
    struct DeferredSegment {
        int line;
        int segment;
        double lowerBound2;
    };

    PreplotPolygon* PolygonAt(bool survey, int exclusion);
    std::vector<PreplotLine>& SailLines();
    const std::vector<PreplotLine>& SailLines() const;
    bool IsLinePicked() const;
    void SetNeighbours(int nodeCount);
    // The line recomputed and the edit (the line before it, null for a new
    // line) told to the model; a node moved by a shift (the saved pick) is told
    // as that shift.
    void FinishLineEdit(int lineIndex, PlotEditMode kind, const PreplotLine* before,
                        const PointShift* shift = nullptr);

    ModuleData& model;
    PlotEditMode mode = PlotEditMode::None;
    unsigned changeCount = 0;
    int trimStage = 0;
    App::PlotObjectSummary snapObject;
    std::vector<simple_line_struct> contourSegments;
    // Kept between segment picks, which run at every mouse move, so that they
    // allocate nothing once it has grown.
    mutable std::vector<DeferredSegment> deferredSegments;

    // The last edit.
    PlotEditMode lastEdit = PlotEditMode::None;
    double savedE = 0.0;
    double savedN = 0.0;
    int savedNode = -1;
    bool savedOnSurveyPolygon = true;
    int savedExclusionIndex = 0;
    int savedLine = -1;
    int savedSegment = -1;
    bool savedStartNode = true;
    bool lineDeleted = false;
    bool segmentDeleted = false;
    bool segmentAdded = false;
    PreplotLine savedLineCopy;
    PreplotLineSegment savedSegmentCopy;
    PreplotPolygon savedPolygon;
    std::vector<PreplotPolygon> savedExclusionPolygons;
};

}  // namespace Domain
