/*
 * Keeps what the user has picked on the plot, edits the nodes of the survey and exclusion polygons
 * in place and can take the last edit back. A pick stores a polygon and a node index; applying the
 * edit reads them, changes the nodes and fills a separate undo record. Undo works from that record
 * alone, so a new pick in between does not disturb it. The mode selects both the search a pick
 * runs and the change an apply makes, and it falls back to None after the edit.
 */
#include "gui/plot/edit/PlotEditor.h"

#include "app/MathUtils.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/EditGeometry.h"

#include <cmath>

namespace Domain {

namespace {

using EditGeometry::InRange;
using EditGeometry::IsFinitePoint;
using EditGeometry::SquaredDistance;

// The survey polygon first, then, when asked, each exclusion polygon in order.
template <typename Visit>
void VisitPolygons(const ModuleData& model, bool withExclusions, Visit visit)
{
    // The index 0 passed with the survey polygon carries no meaning: while the flag is true,
    // PolygonAt does not look at the index.
    visit(model.surveyPolygon, true, 0);
    if (!withExclusions)
        return;
    for (int x = 0; x < static_cast<int>(model.exclusionPolygons.size()); ++x)
        visit(model.exclusionPolygons[x], false, x);
}

}  // namespace

PlotEditor::PlotEditor(ModuleData& model) : model(model) { Reset(); }

void PlotEditor::Reset()
{
    ResetPick();
    ResetUndo();
    ResetTrim();
}

bool PlotEditor::CanUndo() const
{
    // For a 2D geometry the model keeps undo data of its own, so both records must still be there.
    return lastEdit != PlotEditMode::None && (!model.project.Is2DGeometry() || model.CanUndoLineEdit());
}

void PlotEditor::ResetPick()
{
    onSurveyPolygon = true;
    exclusionIndex = 0;
    pickedLine = -1;
    pickedSegment = -1;
    pickedStartNode = true;
    newLineE = 0.0;
    newLineN = 0.0;
    selectedNode = -1;
    edgeEnd = -1;
    previousNode = -1;
    nextNode = -1;
    mode = PlotEditMode::None;
}

void PlotEditor::ResetUndo()
{
    lastEdit = PlotEditMode::None;
    savedE = 0.0;
    savedN = 0.0;
    savedNode = -1;
    savedOnSurveyPolygon = true;
    savedExclusionIndex = 0;
    savedLine = -1;
    savedSegment = -1;
    savedStartNode = true;
    lineDeleted = false;
    segmentDeleted = false;
    segmentAdded = false;
    savedLineCopy = PreplotLine();
    savedSegmentCopy = PreplotLineSegment();
    savedPolygon = PreplotPolygon();
    savedExclusionPolygons.clear();
}

PreplotPolygon* PlotEditor::PolygonAt(bool survey, int exclusion)
{
    if (survey)
        return &model.surveyPolygon;
    if (!InRange(exclusion, model.exclusionPolygons.size()))
        return nullptr;
    return &model.exclusionPolygons[exclusion];
}

PreplotPolygon* PlotEditor::GetCurrentPolygon() { return PolygonAt(onSurveyPolygon, exclusionIndex); }

// Moving and deleting need an existing node, adding needs the edge to split. Any other mode leaves
// the earlier pick as it is.
void PlotEditor::PickPolygonNode(double E, double N)
{
    switch (mode) {
    case PlotEditMode::MoveNode:
    case PlotEditMode::DeleteNode:
        FindNearestPolygonNode(E, N, true);
        break;
    case PlotEditMode::AddNode:
        FindNearestPolygonEdge(E, N, true);
        break;
    default:
        break;
    }
}

void PlotEditor::SetNeighbours(int nodeCount)
{
    if (selectedNode < 0 || nodeCount <= 0) {
        previousNode = -1;
        nextNode = -1;
        return;
    }
    // A ring of one node is its own neighbour on both sides.
    previousNode = (selectedNode + nodeCount - 1) % nodeCount;
    // In a ring of 4 with node 0 picked, previous is (0 + 4 - 1) % 4 = 3 and next is 1. Adding the
    // count first matters, since -1 % 4 is -1 in C++.
    nextNode = (selectedNode + 1) % nodeCount;
}

void PlotEditor::FindNearestPolygonNode(double E, double N, bool withExclusions)
{
    onSurveyPolygon = true;
    exclusionIndex = 0;
    selectedNode = -1;
    // A NaN distance would make the first node win and stay, because no later distance compares as
    // less than NaN.
    if (!IsFinitePoint(E, N)) {
        SetNeighbours(0);
        return;
    }
    double best = 0.0;
    int bestCount = 0;
    auto visit = [&](const PreplotPolygon& polygon, bool survey, int exclusion) {
        const int count = polygon.GetNodeCount();
        for (int k = 0; k < count; ++k) {
            const double distance = SquaredDistance(E, N, polygon.nodes[k].E, polygon.nodes[k].N);
            // A negative selectedNode means nothing was measured yet, so the initial 0.0 in best
            // is not compared. The strict comparison gives a point shared by two polygons to the
            // one visited first, the survey polygon before the exclusions.
            if (selectedNode < 0 || distance < best) {
                best = distance;
                selectedNode = k;
                onSurveyPolygon = survey;
                exclusionIndex = exclusion;
                // The neighbours must wrap round the winner's own ring, not round the last polygon
                // visited.
                bestCount = count;
            }
        }
    };
    VisitPolygons(model, withExclusions, visit);
    if (selectedNode < 0) {
        onSurveyPolygon = true;
        exclusionIndex = 0;
    }
    SetNeighbours(bestCount);
}

void PlotEditor::FindNearestPolygonEdge(double E, double N, bool withExclusions)
{
    onSurveyPolygon = true;
    exclusionIndex = 0;
    selectedNode = -1;
    edgeEnd = -1;
    if (!IsFinitePoint(E, N))
        return;
    double best = 0.0;
    auto visit = [&](const PreplotPolygon& polygon, bool survey, int exclusion) {
        const int count = polygon.GetNodeCount();
        for (int i = 0; i < count; ++i) {
            // The last edge closes the ring: with 4 nodes, i = 3 leads to j = 0.
            const int j = (i + 1) % count;
            const poly_node_struct& from = polygon.nodes[i];
            const poly_node_struct& to = polygon.nodes[j];
            double distance = 0.0;
            // The bearing is the edge's own direction, east difference first, so the probe meets
            // the edge at a right angle. An edge that the cursor is not beside is passed over,
            // however near its ends are.
            if (!EditGeometry::ProbeCrossingDistance(E, N, Utils::SafeAtan2(to.E - from.E, to.N - from.N), from, to,
                                                     distance))
                continue;
            if (selectedNode < 0 || distance < best) {
                best = distance;
                selectedNode = i;
                edgeEnd = j;
                onSurveyPolygon = survey;
                exclusionIndex = exclusion;
            }
        }
    };
    VisitPolygons(model, withExclusions, visit);
    // Without an edge under the cursor nothing is picked: a node added to an
    // arbitrary edge would land away from where the user clicked.
    if (selectedNode < 0) {
        onSurveyPolygon = true;
        exclusionIndex = 0;
    }
}

void PlotEditor::ApplyPolygonEdit(double E, double N)
{
    if (!IsFinitePoint(E, N))
        return;
    ResetUndo();
    PreplotPolygon* polygon = GetCurrentPolygon();
    const int count = polygon ? polygon->GetNodeCount() : 0;
    if (polygon && InRange(selectedNode, static_cast<size_t>(count))) {
        switch (mode) {
        case PlotEditMode::MoveNode:
            savedE = polygon->nodes[selectedNode].E;
            savedN = polygon->nodes[selectedNode].N;
            polygon->nodes[selectedNode].SetEN(E, N);
            savedNode = selectedNode;
            ++changeCount;
            break;
        case PlotEditMode::AddNode:
            // The new node goes between the two ends of the picked edge: for edge 1-2 it becomes
            // node 2 and the old node 2 becomes 3. For the closing edge the pick is the last node,
            // so the new one is appended.
            polygon->nodes.insert(polygon->nodes.begin() + selectedNode + 1, poly_node_struct::Make(E, N));
            savedNode = selectedNode + 1;
            ++changeCount;
            break;
        case PlotEditMode::DeleteNode:
            if (count <= MinPolygonNodes)
                break;
            savedE = polygon->nodes[selectedNode].E;
            savedN = polygon->nodes[selectedNode].N;
            polygon->RemoveNode(selectedNode);
            savedNode = selectedNode;
            ++changeCount;
            // Only survey polygon nodes are referred to by the direction run. The node must
            // already be gone here, as the renumbering reads the reduced node count.
            if (model.project.Is3DSegmented() && onSurveyPolygon)
                RenumberSegmentDirectionNodes(selectedNode);
            break;
        default:
            break;
        }
    }
    lastEdit = mode;
    savedOnSurveyPolygon = onSurveyPolygon;
    savedExclusionIndex = exclusionIndex;
    mode = PlotEditMode::None;
}

// Moves the picked node whatever the mode is. The shift works on copies, so a result that is not
// finite leaves the node and the earlier undo record as they were.
void PlotEditor::MovePolygonNodeBy(const PointShift& shift)
{
    PreplotPolygon* polygon = GetCurrentPolygon();
    if (!polygon || !InRange(selectedNode, polygon->nodes.size()))
        return;
    poly_node_struct& node = polygon->nodes[selectedNode];
    double E = node.E;
    double N = node.N;
    shift.Apply(E, N);
    if (!IsFinitePoint(E, N))
        return;
    ResetUndo();
    savedE = node.E;
    savedN = node.N;
    node.SetEN(E, N);
    savedNode = selectedNode;
    savedOnSurveyPolygon = onSurveyPolygon;
    savedExclusionIndex = exclusionIndex;
    lastEdit = PlotEditMode::MoveNode;
    mode = PlotEditMode::None;
    ++changeCount;
}

void PlotEditor::UndoPolygonEdit()
{
    if (lastEdit != PlotEditMode::None)
        ++changeCount;
    // An adjustment is not a one-node edit, so it has its own way back and skips the saved polygon
    // index.
    if (lastEdit == PlotEditMode::AdjustToGrid) {
        RestorePolygonsAfterAdjust();
    } else if (PreplotPolygon* polygon = PolygonAt(savedOnSurveyPolygon, savedExclusionIndex)) {
        const int count = polygon->GetNodeCount();
        switch (lastEdit) {
        case PlotEditMode::MoveNode:
            if (InRange(savedNode, static_cast<size_t>(count)))
                polygon->nodes[savedNode].SetEN(savedE, savedN);
            break;
        case PlotEditMode::AddNode:
            if (InRange(savedNode, static_cast<size_t>(count)))
                polygon->RemoveNode(savedNode);
            break;
        case PlotEditMode::DeleteNode:
            // An index equal to the count is valid here, unlike in the cases above: after node 4
            // of 0 to 4 was deleted, 4 nodes remain and it goes back at position 4.
            if (savedNode >= 0 && savedNode <= count)
                polygon->nodes.insert(polygon->nodes.begin() + savedNode, poly_node_struct::Make(savedE, savedN));
            break;
        default:
            break;
        }
    }
    ResetUndo();
}

void PlotEditor::RenumberSegmentDirectionNodes(int deleted)
{
    std::vector<int>& run = model.project.geometry.segment_direction_nodes;
    if (run.empty())
        return;
    // The survey polygon has lost one node: its former last index is n.
    const int n = model.surveyPolygon.GetNodeCount();
    int found = -1;
    for (int k = 0; k < static_cast<int>(run.size()); ++k) {
        if (run[k] == deleted) {
            found = k;
            break;
        }
    }
    bool wraps = false;
    for (size_t k = 0; k + 1 < run.size(); ++k) {
        // The last and first index side by side, in either order, show that the run passes the
        // ring's closing edge. With 5 nodes before the deletion n is 4, and the run 3, 4, 0 wraps.
        if ((run[k] == n && run[k + 1] == 0) || (run[k] == 0 && run[k + 1] == n))
            wraps = true;
    }
    const bool ascending = run.size() < 2 || run[0] <= run[1];
    if (found >= 0 && wraps) {
        // A wrapping run is not a plain sequence of numbers, so the deleted entry itself is taken
        // out. From 3, 4, 0, deleting 0 leaves 3, 4, which then becomes 2, 3.
        run.erase(run.begin() + found);
        for (int& node : run)
            if (node > deleted)
                --node;
    } else if (found >= 0) {
        // Removing a node from a contiguous run shortens it at its far end; a
        // descending run also moves down by one.
        run.pop_back();
        // Run 2, 3, 4 without node 3 becomes 2, 3, since old node 4 is now 3. Run 4, 3, 2 is cut
        // to 4, 3 and then lowered to 3, 2, the same two nodes in descending order.
        if (!ascending)
            for (int& node : run)
                --node;
    } else {
        // The run lost no node, but those behind the deleted one moved up: deleting node 1 turns
        // 3, 4 into 2, 3.
        for (int& node : run)
            if (node > deleted)
                --node;
    }
}

// Takes the first node in ring order inside the window, not the nearest one. The limit itself is
// outside, so a tolerance of 0 finds nothing.
PolygonNodeNear PlotEditor::FindPolygonNodeNear(const PreplotPolygon& polygon, double E, double N, double tolerance)
{
    PolygonNodeNear result;
    for (int k = 0; k < polygon.GetNodeCount(); ++k) {
        const poly_node_struct& node = polygon.nodes[k];
        if (std::fabs(node.E - E) < tolerance && std::fabs(node.N - N) < tolerance) {
            result.found = true;
            result.E = node.E;
            result.N = node.N;
            result.number = k + 1;
            return result;
        }
    }
    return result;
}

}  // namespace Domain
