/*
 * Checks the link between a check tree and the plot layers behind it. The mediator is given groups
 * by name, each with an optional layer, and named children that stand for sub-layers, and it keeps
 * its own list of them beside the nodes it adds to the tree. A user's click changes the tree alone
 * and reaches the layers through ApplyChecks, while the mediator's own setters update tree and
 * layer at once.
 */
#include "gui/plot/PlotTreeViewMediator.h"

#include <gtest/gtest.h>

#include "gui/plot/Plotter.h"
#include "gui/plot/tests/FakePlotWidgets.h"

namespace {

using Gui::PlotTreeNodeRef;

using FakeTree = Gui::Testing::FakePlotCheckTree;

// The tree is declared before the mediator because members are constructed in that order and the
// mediator works on it. Each test gets a new fixture, so no nodes or visibility carry over.
class PlotTreeViewMediatorTest : public ::testing::Test {
protected:
    FakeTree tree;
    Gui::PlotTreeViewMediator mediator{tree};
    Gui::Plotter lines;
    Gui::Plotter coastlines;
};

TEST_F(PlotTreeViewMediatorTest, GroupLayerStaysInvisibleUntilCheckedAndApplied)
{
    mediator.AddParent("Lines", &lines, 0);
    // A plotter starts out visible; adding it hides it, to agree with the unchecked box of its new
    // node.
    EXPECT_FALSE(lines.IsVisible());
    EXPECT_EQ(tree.nodes[0].caption, "Lines");
    tree.nodes[0].checked = true;  // the user's click
    mediator.AddChild("Lines", "sail", "Sail lines");
    tree.nodes[0].children[0].checked = true;
    mediator.ApplyChecks();
    EXPECT_TRUE(lines.IsVisible());
    EXPECT_TRUE(lines.IsLayerVisible("sail"));

    mediator.SetChildChecked("Lines", "sail", false);
    EXPECT_FALSE(lines.IsLayerVisible("sail"));
    EXPECT_FALSE(mediator.IsChildChecked("Lines", "sail"));
    mediator.SetParentChecked("Lines", false);
    EXPECT_FALSE(lines.IsVisible());
}

TEST_F(PlotTreeViewMediatorTest, ChildrenTakeTheirNameAsCaptionAndNeedAParent)
{
    mediator.AddParent("Overlays", nullptr, 4);
    mediator.AddChild("Overlays", "harbour.dxf", "");
    // No group has this name, so the call adds nothing, and later questions about it answer false.
    mediator.AddChild("Missing", "x", "X");
    EXPECT_EQ(tree.nodes[0].children[0].caption, "harbour.dxf");
    EXPECT_EQ(tree.nodes[0].children[0].imageIndex, -1);
    EXPECT_EQ(mediator.GetParents()[0].children[0].caption, "harbour.dxf");
    EXPECT_TRUE(tree.nodes[0].expanded);
    EXPECT_FALSE(mediator.HasParent("Missing"));
    EXPECT_FALSE(mediator.IsChildChecked("Missing", "x"));
    EXPECT_FALSE(mediator.SetChildChecked("Missing", "x", true));
}

TEST_F(PlotTreeViewMediatorTest, EveryOperationActsOnTheFirstOfTwoSameNamedGroups)
{
    Gui::Plotter second;
    mediator.AddParent("Grid", &lines, 1);
    // A second group of the same name is accepted, but lookups by name stop at the first match.
    mediator.AddParent("Grid", &second, 1);
    mediator.AddChild("Grid", "bins", "");
    mediator.SetParentChecked("Grid", true);
    mediator.SetParentColour("Grid", 0x123456);
    EXPECT_TRUE(tree.nodes[0].checked);
    EXPECT_FALSE(tree.nodes[1].checked);
    EXPECT_EQ(tree.nodes[0].children.size(), 1u);
    EXPECT_TRUE(tree.nodes[1].children.empty());
    EXPECT_TRUE(lines.IsVisible());
    EXPECT_FALSE(second.IsVisible());
    EXPECT_EQ(lines.GetColour(), 0x123456u);
}

TEST_F(PlotTreeViewMediatorTest, ChildrenAddedAfterClearingCountFromZero)
{
    mediator.AddParent("Overlays", nullptr, 4);
    mediator.AddChild("Overlays", "a", "");
    mediator.AddChild("Overlays", "b", "");
    mediator.ClearChildren("Overlays");
    EXPECT_FALSE(mediator.HasChild("Overlays", "a"));
    mediator.AddChild("Overlays", "c", "");
    // If the count went on after clearing, c would get position 2 and its check would go to a
    // child the tree does not have.
    EXPECT_EQ(mediator.GetParents()[0].children[0].position, 0);
    mediator.SetChildChecked("Overlays", "c", true);
    EXPECT_TRUE(tree.nodes[0].children[0].checked);
}

TEST_F(PlotTreeViewMediatorTest, ApplyChecksLeavesAGroupWithoutALayerAlone)
{
    mediator.AddParent("Polygons", nullptr, 2);
    mediator.AddChild("Polygons", "survey", "");
    mediator.AddParent("Coastlines", &coastlines, 3);
    coastlines.SetLayerVisible("survey", true);
    tree.nodes[0].checked = true;
    // Polygons has no layer to receive the unchecked state of its child. The sub-layer of the same
    // name in Coastlines must keep its flag, while Coastlines stays invisible because its own node
    // is unchecked.
    mediator.ApplyChecks();
    EXPECT_TRUE(coastlines.IsLayerVisible("survey"));
    EXPECT_FALSE(coastlines.IsVisible());
}

TEST_F(PlotTreeViewMediatorTest, OnlyATopLevelNodeIsAGroupNode)
{
    mediator.AddParent("Lines", &lines, 0);
    mediator.AddParent("Coastlines", &coastlines, 3);
    mediator.AddChild("Lines", "sail", "");
    mediator.AddChild("Lines", "source", "");
    // A node reference holds the group's index and the child's index, with -1 for no child.
    EXPECT_TRUE(mediator.IsParentNode({1, -1}, "Coastlines"));
    EXPECT_FALSE(mediator.IsParentNode({0, -1}, "Coastlines"));
    // The second child of the first group has the coastline group's index.
    EXPECT_FALSE(mediator.IsParentNode({0, 1}, "Coastlines"));
}

TEST_F(PlotTreeViewMediatorTest, RemovingTheLastGroupAndClearing)
{
    mediator.BeginUpdate();
    mediator.AddParent("Lines", &lines, 0);
    mediator.AddParent("Overlays", nullptr, 4);
    mediator.RemoveParent("Overlays");
    mediator.EndUpdate();
    // The fake counts open updates, so 0 means that the begin and end calls paired up.
    EXPECT_EQ(tree.updates, 0);
    EXPECT_EQ(tree.nodes.size(), 1u);
    EXPECT_FALSE(mediator.HasParent("Overlays"));
    EXPECT_TRUE(mediator.SetParentExpanded("Lines", true));
    EXPECT_TRUE(mediator.IsParentExpanded("Lines"));
    mediator.Clear();
    EXPECT_TRUE(tree.nodes.empty());
    EXPECT_FALSE(mediator.HasParent("Lines"));
    EXPECT_FALSE(mediator.IsParentChecked("Lines"));
}

}  // namespace
