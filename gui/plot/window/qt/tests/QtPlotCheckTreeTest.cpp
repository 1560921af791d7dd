/*
 * Tests the check tree together with the mediator that maps named groups and children to its
 * nodes. A user's tick goes first to a handler that may refuse it; if it is let through, a second
 * handler runs and has the mediator pass the checks on to the plotters, whose visibility follows.
 * Nodes are addressed as {group, child}, with -1 as the child for the group itself.
 */
#include "gui/plot/window/qt/QtPlotCheckTree.h"

#include <QTest>

#include <gtest/gtest.h>

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/plot/Plotter.h"

namespace {

// The mediator refers to the tree, so the tree is declared first and outlives it.
class QtPlotCheckTreeTest : public QtTestSupport::ApplicationTest {
protected:
    QtPlotCheckTreeTest()
    {
        mediator.BeginUpdate();
        mediator.AddParent("Lines", &lines, 0);
        mediator.AddChild("Lines", "SailLines", "Sail lines");
        mediator.AddChild("Lines", "CmpLines", "");
        mediator.AddParent("Coastlines", &coastlines, 3);
        mediator.EndUpdate();
        // The window's rule: a group it cannot draw is refused.
        tree.SetCheckHandlers(
            [this](const Gui::PlotTreeNodeRef& node, bool checked) {
                // Returning false refuses. Only ticking "Coastlines" is refused; unticking it is
                // let through.
                return !(checked && mediator.IsParentNode(node, "Coastlines"));
            },
            [this](const Gui::PlotTreeNodeRef&, bool) {
                ++applied;
                mediator.ApplyChecks();
            });
        tree.show();
    }

    // The user ticks or unticks the node with the space bar.
    void Toggle(QTreeWidgetItem* item)
    {
        // The space key acts on the current item, so this has to come first.
        tree.setCurrentItem(item);
        QTest::keyClick(&tree, Qt::Key_Space);
    }

    Gui::QtPlotCheckTree tree;
    Gui::PlotTreeViewMediator mediator{tree};
    Gui::Plotter lines;
    Gui::Plotter coastlines;
    int applied = 0;
};

TEST_F(QtPlotCheckTreeTest, TickReachesApplyChecks)
{
    EXPECT_FALSE(lines.IsVisible());
    Toggle(tree.Item({0, -1}));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(mediator.IsParentChecked("Lines"));
    EXPECT_TRUE(lines.IsVisible());
    Toggle(tree.Item({0, -1}));
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(lines.IsVisible());
}

// A refusal stops before the second handler, so applied stays 0 and the plotter is untouched.
TEST_F(QtPlotCheckTreeTest, RefusedTickLeavesTheBoxUntickedAndTheLayerHidden)
{
    Toggle(tree.Item({1, -1}));
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(tree.Item({1, -1})->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(mediator.IsParentChecked("Coastlines"));
    EXPECT_FALSE(coastlines.IsVisible());
}

TEST_F(QtPlotCheckTreeTest, NodesShowCaptionsIconsAndExpansion)
{
    // This child was added with an empty caption, so its name is shown instead.
    EXPECT_EQ(tree.Item({0, 1})->text(0), "CmpLines");
    EXPECT_EQ(tree.Item({0, 0})->text(0), "Sail lines");
    EXPECT_FALSE(tree.Item({0, -1})->icon(0).isNull());
    EXPECT_FALSE(tree.Item({1, -1})->icon(0).isNull());
    EXPECT_TRUE(tree.Item({0, 0})->icon(0).isNull());
    // Adding a child expands its group.
    EXPECT_TRUE(mediator.IsParentExpanded("Lines"));
    mediator.SetParentExpanded("Lines", false);
    EXPECT_FALSE(tree.Item({0, -1})->isExpanded());
    // Checks set by the window are not offered back to it.
    mediator.SetChildChecked("Lines", "SailLines", true);
    EXPECT_TRUE(tree.IsChecked({0, 0}));
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The first child added after the clearing is {0, 0} again, not {0, 2}.
TEST_F(QtPlotCheckTreeTest, ClearingAGroupsChildrenRestartsTheirPositions)
{
    mediator.ClearChildren("Lines");
    EXPECT_EQ(tree.ChildCount(0), 0);
    mediator.AddChild("Lines", "Preplot", "Preplot lines");
    mediator.SetChildChecked("Lines", "Preplot", true);
    EXPECT_TRUE(tree.IsChecked({0, 0}));
    mediator.RemoveParent("Coastlines");
    EXPECT_EQ(tree.TopLevelCount(), 1);
    mediator.Clear();
    EXPECT_EQ(tree.TopLevelCount(), 0);
}

}  // namespace
