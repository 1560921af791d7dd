/*
 * Runs the polygon edits of PlotEditor on a survey square with an exclusion square inside it, both
 * set directly in the model. A pick stores which polygon and which node or edge was nearest, an
 * edit changes that polygon and ends the mode, and undo takes the change back. Nodes form a ring
 * without a repeated closing node, so many checks concern the step from the last index to 0. The
 * end of the file covers the renumbering of the segment direction nodes and the search for a node
 * in a window around a position.
 */
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/PlotEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Domain::PlotEditMode;
using Domain::PlotEditor;
using Domain::PreplotPolygon;

PreplotPolygon Polygon(const std::vector<std::pair<double, double>>& points)
{
    PreplotPolygon polygon;
    for (const auto& [E, N] : points)
        polygon.nodes.push_back(poly_node_struct::Make(E, N));
    return polygon;
}

std::vector<std::pair<double, double>> Nodes(const PreplotPolygon& polygon)
{
    std::vector<std::pair<double, double>> nodes;
    for (const poly_node_struct& node : polygon.nodes)
        nodes.emplace_back(node.E, node.N);
    return nodes;
}

// A 10 by 10 survey square and one exclusion square inside it.
class PlotEditorPolygonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.project.general.survey_type = Domain::SurveyType::ThreeD;
        model.surveyPolygon = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        model.exclusionPolygons.push_back(Polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    }

    // The pick position selects a node, or an edge when a node is to be added, and the second
    // position is where the change is applied. The mode has to be set before the pick, as it
    // decides what is searched for.
    void Edit(PlotEditMode mode, double pickE, double pickN, double E, double N)
    {
        editor.ResetPick();
        editor.SetMode(mode);
        editor.PickPolygonNode(pickE, pickN);
        editor.ApplyPolygonEdit(E, N);
    }

    Domain::ModuleData model{"/nonexistent"};
    PlotEditor editor{model};
};

TEST_F(PlotEditorPolygonTest, EqualDistancesPickTheFirstNodeMet)
{
    // Survey nodes 0 and 1 and exclusion node 0 are all 5 from (5, 0).
    model.exclusionPolygons[0] = Polygon({{5, -5}, {6, -20}, {4, -20}});
    editor.FindNearestPolygonNode(5.0, 0.0, true);
    EXPECT_TRUE(editor.onSurveyPolygon);
    EXPECT_EQ(editor.selectedNode, 0);
    // The ring wraps: the node before 0 is the last one, 3. Among equal distances the survey
    // polygon comes first, and in it the lowest index.
    EXPECT_EQ(editor.previousNode, 3);
    EXPECT_EQ(editor.nextNode, 1);

    editor.FindNearestPolygonNode(5.0, -4.0, true);  // the exclusion node is the nearer
    EXPECT_FALSE(editor.onSurveyPolygon);
    EXPECT_EQ(editor.exclusionIndex, 0);
}

TEST_F(PlotEditorPolygonTest, FarCursorStillPicksTheNearestNode)
{
    // The node search has no distance limit, so a pointer far outside still gets the corner at 10,
    // 10.
    editor.FindNearestPolygonNode(1e6, 1e6, true);
    EXPECT_TRUE(editor.onSurveyPolygon);
    EXPECT_EQ(editor.selectedNode, 2);
    EXPECT_EQ(editor.previousNode, 1);
    EXPECT_EQ(editor.nextNode, 3);

    // The nearest edge is the closing one from node 3 back to node 0, so its end index is 0 and
    // not 4.
    editor.FindNearestPolygonEdge(-1e6, 5.0, false);
    EXPECT_EQ(editor.selectedNode, 3);
    EXPECT_EQ(editor.edgeEnd, 0);
}

TEST_F(PlotEditorPolygonTest, OneNodeRingIsItsOwnNeighbourAndEmptyPolygonsPickNothing)
{
    model.surveyPolygon = Polygon({{1, 1}});
    // With a single node the steps back and forward both wrap to the node itself.
    editor.FindNearestPolygonNode(0, 0, false);
    EXPECT_EQ(editor.selectedNode, 0);
    EXPECT_EQ(editor.previousNode, 0);
    EXPECT_EQ(editor.nextNode, 0);

    model.surveyPolygon = PreplotPolygon();
    model.exclusionPolygons.clear();
    editor.FindNearestPolygonNode(0, 0, true);
    EXPECT_EQ(editor.selectedNode, -1);
    EXPECT_EQ(editor.previousNode, -1);
    editor.SetMode(PlotEditMode::MoveNode);
    // Nothing is selected, so the move has no node to change, but the mode still ends.
    editor.ApplyPolygonEdit(3, 3);
    EXPECT_TRUE(model.surveyPolygon.IsEmpty());
    EXPECT_EQ(editor.GetMode(), PlotEditMode::None);
}

TEST_F(PlotEditorPolygonTest, AddOnTheClosingEdgeAppendsNodeN)
{
    // The picked edge runs from node 3 to node 0. The new node is appended as index 4 instead of
    // being put before node 0, so the existing nodes keep their indexes.
    Edit(PlotEditMode::AddNode, -1.0, 5.0, 0.0, 5.0);
    EXPECT_EQ(Nodes(model.surveyPolygon),
              (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}));
    EXPECT_EQ(editor.GetMode(), PlotEditMode::None);

    editor.UndoPolygonEdit();
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
}

TEST_F(PlotEditorPolygonTest, AddBetweenTheEdgeNodesOfAnExclusionPolygon)
{
    // The position is 1 from the lower exclusion edge and 3 from the lower survey edge. The new
    // node goes between nodes 0 and 1 of the exclusion polygon, and the survey polygon is
    // untouched.
    Edit(PlotEditMode::AddNode, 5.0, 3.0, 5.0, 3.5);
    EXPECT_EQ(Nodes(model.exclusionPolygons[0]),
              (std::vector<std::pair<double, double>>{{4, 4}, {5, 3.5}, {6, 4}, {6, 6}, {4, 6}}));
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
}

TEST_F(PlotEditorPolygonTest, AddWithoutAnEdgeUnderTheCursorDoesNothing)
{
    // Unlike the node search, the edge search can find nothing: from 20, 20 no perpendicular falls
    // on an edge of either square. The undo that follows has no record to work on.
    Edit(PlotEditMode::AddNode, 20.0, 20.0, 20.0, 20.0);
    EXPECT_EQ(editor.selectedNode, -1);
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
    EXPECT_EQ(model.exclusionPolygons[0].GetNodeCount(), 4);
    editor.UndoPolygonEdit();
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
}

TEST_F(PlotEditorPolygonTest, MoveAndDeleteAreUndoneExactlyOnce)
{
    Edit(PlotEditMode::MoveNode, 9.0, 9.0, 12.5, 11.0);
    EXPECT_EQ(Nodes(model.surveyPolygon)[2], std::make_pair(12.5, 11.0));
    EXPECT_TRUE(editor.CanUndo());
    editor.UndoPolygonEdit();
    EXPECT_EQ(Nodes(model.surveyPolygon)[2], std::make_pair(10.0, 10.0));
    EXPECT_FALSE(editor.CanUndo());

    // Picks node 1 at 10, 0. Undo must put it back at index 1, since a node appended at the end
    // would change the shape of the ring.
    Edit(PlotEditMode::DeleteNode, 9.0, 1.0, 9.0, 1.0);
    EXPECT_EQ(Nodes(model.surveyPolygon), (std::vector<std::pair<double, double>>{{0, 0}, {10, 10}, {0, 10}}));
    editor.UndoPolygonEdit();
    EXPECT_EQ(Nodes(model.surveyPolygon), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    editor.UndoPolygonEdit();  // a second undo finds nothing
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
}

TEST_F(PlotEditorPolygonTest, UndoRestoresTheExclusionPolygonAfterASurveyPick)
{
    Edit(PlotEditMode::MoveNode, 6.1, 6.1, 7.0, 7.0);
    EXPECT_EQ(Nodes(model.exclusionPolygons[0])[2], std::make_pair(7.0, 7.0));
    // Moves the current pick to the survey polygon. Undo has to use the polygon noted in its own
    // record, or it would write 6, 6 into the survey square.
    editor.FindNearestPolygonNode(-1.0, -1.0, true);
    ASSERT_TRUE(editor.onSurveyPolygon);
    editor.UndoPolygonEdit();
    EXPECT_EQ(Nodes(model.exclusionPolygons[0])[2], std::make_pair(6.0, 6.0));
    EXPECT_EQ(Nodes(model.surveyPolygon)[0], std::make_pair(0.0, 0.0));
}

TEST_F(PlotEditorPolygonTest, UndoOfAVanishedExclusionPolygonChangesNothing)
{
    Edit(PlotEditMode::MoveNode, 6.1, 6.1, 7.0, 7.0);
    // The record now names an exclusion polygon that no longer exists. Undo drops the record and
    // must not fall back on the survey polygon.
    model.exclusionPolygons.clear();
    editor.UndoPolygonEdit();
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 4);
}

TEST_F(PlotEditorPolygonTest, ThreeNodesAreTheLeastAPolygonKeeps)
{
    model.surveyPolygon = Polygon({{0, 0}, {10, 0}, {5, 10}});
    // With fewer than three nodes the ring would enclose no area, so the delete is refused. The
    // mode ends all the same.
    Edit(PlotEditMode::DeleteNode, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 3);
    EXPECT_EQ(editor.GetMode(), PlotEditMode::None);
}

TEST_F(PlotEditorPolygonTest, NonFinitePositionsAndShiftsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Edit(PlotEditMode::MoveNode, 1.0, 1.0, nan, 5.0);
    EXPECT_EQ(Nodes(model.surveyPolygon)[0], std::make_pair(0.0, 0.0));

    editor.FindNearestPolygonNode(1.0, 1.0, true);
    Domain::PointShift shift;
    shift.mode = Domain::PointShift::Delta;
    shift.value1 = std::numeric_limits<double>::infinity();
    editor.MovePolygonNodeBy(shift);
    EXPECT_EQ(Nodes(model.surveyPolygon)[0], std::make_pair(0.0, 0.0));

    // The refused infinite shift left the pick in place, so this one applies to the same node:
    // value1 is added to E and value2 to N, giving 2, -1.
    shift.value1 = 2.0;
    shift.value2 = -1.0;
    editor.MovePolygonNodeBy(shift);
    EXPECT_EQ(Nodes(model.surveyPolygon)[0], std::make_pair(2.0, -1.0));
    editor.UndoPolygonEdit();
    EXPECT_EQ(Nodes(model.surveyPolygon)[0], std::make_pair(0.0, 0.0));
}

TEST_F(PlotEditorPolygonTest, SegmentDirectionRunFollowsSurveyDeletesOnly)
{
    model.project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    // These are indexes into the survey polygon. Deleting an exclusion node leaves them alone,
    // while deleting survey node 0 lowers them by one so that they still name the same corners.
    model.project.geometry.segment_direction_nodes = {1, 2, 3};
    Edit(PlotEditMode::DeleteNode, 4.1, 4.1, 4.1, 4.1);  // exclusion node 0
    EXPECT_EQ(model.exclusionPolygons[0].GetNodeCount(), 3);
    EXPECT_EQ(model.project.geometry.segment_direction_nodes, (std::vector<int>{1, 2, 3}));

    Edit(PlotEditMode::DeleteNode, -1.0, -1.0, -1.0, -1.0);  // survey node 0
    EXPECT_EQ(model.project.geometry.segment_direction_nodes, (std::vector<int>{0, 1, 2}));
}

TEST_F(PlotEditorPolygonTest, RenumbersTheSegmentDirectionRunAfterADelete)
{
    struct Case {
        std::vector<int> run;
        int deleted;
        std::vector<int> expected;
    };
    // The deleted index leaves the run, higher ones go down by one, and lower ones and the order
    // stay. For 8, 9, 0, 1 without node 0 that gives 7, 8, 0, so a run across the end of the ring
    // stays connected.
    const std::vector<Case> cases = {
        {{3, 4, 5, 6}, 4, {3, 4, 5}},  //
        {{6, 5, 4, 3}, 4, {5, 4, 3}},  //
        {{8, 9, 0, 1}, 0, {7, 8, 0}},  //
        {{8, 9, 0, 1}, 9, {8, 0, 1}},  //
        {{1, 2, 3}, 7, {1, 2, 3}},     // not in the run, below it untouched
        {{6, 7}, 2, {5, 6}},           // not in the run, above it moves down
        {{5}, 5, {}},
        {{}, 3, {}},
    };
    // The survey polygon after the delete: 9 nodes, the former ring had 10.
    std::vector<std::pair<double, double>> nine;
    for (int k = 0; k < 9; ++k)
        nine.emplace_back(k, 0.0);
    model.surveyPolygon = Polygon(nine);
    for (const Case& c : cases) {
        model.project.geometry.segment_direction_nodes = c.run;
        // Called directly, with the polygon already one node shorter, as the renumbering expects
        // to run after the node is gone.
        editor.RenumberSegmentDirectionNodes(c.deleted);
        EXPECT_EQ(model.project.geometry.segment_direction_nodes, c.expected) << "deleted " << c.deleted;
    }
}

TEST_F(PlotEditorPolygonTest, FindsTheFirstNodeInsideTheSquareWindow)
{
    const PreplotPolygon polygon = Polygon({{0, 0}, {10, 0}, {10.5, 0.5}});
    Domain::PolygonNodeNear near = PlotEditor::FindPolygonNodeNear(polygon, 10.4, 0.4, 1.0);
    EXPECT_TRUE(near.found);
    // The number counts from 1, so 2 is the node at index 1. The node at 10.5, 0.5 is nearer, but
    // the first one inside the window is taken.
    EXPECT_EQ(near.number, 2);
    EXPECT_DOUBLE_EQ(near.E, 10.0);
    near = PlotEditor::FindPolygonNodeNear(polygon, 11.5, 0.0, 1.0);  // exactly 1 away in E: outside
    EXPECT_FALSE(near.found);
}

}  // namespace
