/*
 * Exercises SegmentDirectionHandler, which keeps a run of node indexes along a closed polygon
 * together with its direction. A run comes from clicks, from a stored list given to SetFrom, or
 * from SetRun with both ends and a direction. In these tests clockwise goes with rising indexes,
 * wrapping from the last node to node 0. Clicks choose the shorter way round, while the other two
 * keep the direction they are given.
 */
#include "gui/plot/edit/SegmentDirectionHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Domain::SegmentDirectionHandler;

Domain::PreplotPolygon Ring(int nodes)
{
    Domain::PreplotPolygon polygon;
    for (int k = 0; k < nodes; ++k)
        polygon.nodes.push_back(poly_node_struct::Make(k, k * k));
    return polygon;
}

TEST(SegmentDirectionHandlerTest, ClicksRunTheShorterWayFromTheFirstNode)
{
    struct Case {
        int nodes;
        int first;
        int click;
        std::vector<int> run;
        bool clockwise;
    };
    // From 8 to 1 in a ring of 10 it is 3 steps up over node 0 and 7 down, so the run rises. From
    // 5 to 2 it is 3 down and 7 up, so it falls.
    const std::vector<Case> cases = {
        {10, 8, 1, {8, 9, 0, 1}, true},
        {10, 5, 2, {5, 4, 3, 2}, false},
        {6, 0, 3, {0, 5, 4, 3}, false},  // an exact half ring goes over the closing edge
        {10, 2, 9, {2, 1, 0, 9}, false},
        {10, 2, 5, {2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SegmentDirectionHandler handler;
        handler.SetFrom(Ring(c.nodes), {});
        handler.AddClickedNode(c.first);
        EXPECT_EQ(handler.GetRun(), std::vector<int>{c.first});
        // The first click only made a run of one node; this one sets the far end and with it the
        // direction.
        handler.AddClickedNode(c.click);
        EXPECT_EQ(handler.GetRun(), c.run) << c.first << " to " << c.click;
        EXPECT_EQ(handler.IsClockwise(), c.clockwise) << c.first << " to " << c.click;
        EXPECT_EQ(handler.GetFirstNode(), c.first);
        EXPECT_EQ(handler.GetLastNode(), c.click);
    }
}

TEST(SegmentDirectionHandlerTest, ARunTheLongerWayRoundKeepsItsDirection)
{
    struct Case {
        std::vector<int> stored;  // empty: set by SetRun(first, last, clockwise)
        int first;
        int last;
        bool clockwise;
    };
    // From 2 down to 6 takes 6 steps against 4 upwards, so choosing the shorter way would turn the
    // run round. The last two rows test the order of a stored list, and their first and last go
    // unused.
    const Case cases[] = {
        {{}, 2, 6, false},
        {{}, 6, 2, true},
        {{}, 2, 6, true},
        {{2, 1, 0, 9, 8, 7, 6}, 0, 0, false},
        {{6, 7, 8, 9, 0, 1, 2}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SegmentDirectionHandler handler;
        handler.SetFrom(Ring(10), c.stored);
        if (c.stored.empty())
            handler.SetRun(c.first, c.last, c.clockwise);
        EXPECT_EQ(handler.IsClockwise(), c.clockwise) << handler.GetFirstNode() << " to " << handler.GetLastNode();
    }
}

TEST(SegmentDirectionHandlerTest, ARepeatClickOnTheFirstNodeEmptiesTheRun)
{
    SegmentDirectionHandler handler;
    handler.SetFrom(Ring(10), {3, 4, 5});
    handler.AddClickedNode(3);
    EXPECT_TRUE(handler.IsEmpty());
    // An empty run reports node 0 at both ends and clockwise, so only IsEmpty tells it from a run
    // at node 0.
    EXPECT_EQ(handler.GetFirstNode(), 0);
    EXPECT_EQ(handler.GetLastNode(), 0);
    EXPECT_TRUE(handler.IsClockwise());
}

TEST(SegmentDirectionHandlerTest, NodesOutsideThePolygonAreIgnoredOrEmptyTheRun)
{
    SegmentDirectionHandler handler;
    handler.SetFrom(Ring(5), {});
    handler.AddClickedNode(7);
    handler.AddClickedNode(-1);
    EXPECT_TRUE(handler.IsEmpty());
    handler.AddClickedNode(1);
    handler.AddClickedNode(5);  // outside: the run stays
    EXPECT_EQ(handler.GetRun(), std::vector<int>{1});

    // Unlike a click outside, SetRun with an end outside 0 to 4, or with equal ends, drops the run
    // already there.
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{-1, 2}, {0, 5}, {2, 2}}) {
        // Filled anew for each pair, so that an empty run afterwards is the work of the second
        // call.
        handler.SetRun(0, 2, true);
        ASSERT_FALSE(handler.IsEmpty());
        handler.SetRun(first, last, true);
        EXPECT_TRUE(handler.IsEmpty()) << first << ", " << last;
    }
    // Rising from 4 wraps to 0 and then 1; falling from 1 passes 0 and wraps to 4.
    handler.SetRun(4, 1, true);
    EXPECT_EQ(handler.GetRun(), (std::vector<int>{4, 0, 1}));
    handler.SetRun(1, 4, false);
    EXPECT_EQ(handler.GetRun(), (std::vector<int>{1, 0, 4}));
    handler.Clear();
    EXPECT_TRUE(handler.IsEmpty());
}

}  // namespace
