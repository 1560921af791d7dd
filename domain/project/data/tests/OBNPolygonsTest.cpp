/*
 * Tests the node boundary walk and the source polygon drawn around a ring, on figures small enough
 * to work out by hand and on random grids. For the grids a plain reference walk runs over the same
 * nodes with the same reach, and result, message and ring must agree exactly, also where the walk
 * fails. Coordinates go in and come out as E, N pairs, so rings can be compared with ==. One
 * random generator is handed from call to call, so what a grid looks like depends on all numbers
 * drawn before it.
 */
#include "domain/project/data/OBNPolygons.h"

#include "domain/project/model/PreplotRecords.h"

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Domain::ComputeNodeBoundary;
using Domain::ComputeSourcePolygon;
using Domain::PreplotPolygon;

NodeVec Nodes(const std::vector<std::pair<double, double>>& points)
{
    NodeVec nodes;
    for (const auto& [E, N] : points)
        nodes.push_back(poly_node_struct::Make(E, N));
    return nodes;
}

// Copies E and N without rounding, so comparisons are exact. Order counts as well: the same ring
// begun at another corner is a different list.
std::vector<std::pair<double, double>> NodePairs(const NodeVec& nodes)
{
    std::vector<std::pair<double, double>> points;
    for (const poly_node_struct& node : nodes)
        points.emplace_back(node.E, node.N);
    return points;
}

const std::string NoCandidate = "Error computing OBN Receiver Polygon\n\nTry increasing max receiver distance parameter.";

// The walk as it was first written: every step measures every node. The cell search
// must give the same boundary node for node, and the same failures.
bool ScanAllNodesBoundary(PreplotPolygon& boundary, const NodeVec& nodes, double maxDistance, std::string& message)
{
    // An empty list returns false with the message untouched. The other failures set the message
    // and leave the nodes walked so far in the boundary, and those are compared too.
    boundary.Clear();
    if (nodes.empty())
        return false;
    int start = 0;
    // Starts at the easternmost node and, among several, at the southernmost: of (100, 0) and
    // (100, 100) it takes (100, 0). Nothing then lies further east, so north can serve as the
    // reference for the first step.
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        if (nodes[i].E > nodes[start].E || (nodes[i].E == nodes[start].E && nodes[i].N < nodes[start].N))
            start = i;
    }
    boundary.nodes.push_back(nodes[start]);
    double nearest = 0.0;
    bool measured = false;
    double reference = 0.0;
    int previous = -1;
    int current = start;
    // The step limit ends a walk that keeps going round without meeting its start again.
    for (int step = 0; step <= 10000; ++step) {
        int candidate = -1;
        double best = 360.0;
        double bestBearing = 360.0;
        const poly_node_struct last = boundary.nodes.back();
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            // Nodes are told apart by index, not position, so a copy lying on the current node
            // remains a candidate. As the previous node is skipped, two nodes alone cannot close a
            // ring: from the second there is nowhere left to go.
            if (i == current || i == previous)
                continue;
            const double dE = nodes[i].E - last.E;
            const double dN = nodes[i].N - last.N;
            const double distance = std::hypot(dE, dN);
            nearest = measured ? std::min(nearest, distance) : distance;
            measured = true;
            // A NaN reach makes this comparison false, so like infinity it shuts out no node.
            if (distance > maxDistance)
                continue;
            // The east difference comes first, which gives a bearing clockwise from north: due
            // west is -90.
            const double bearing = Utils::SafeAtan2(dE, dN) * App::RadToDeg;
            double relative = bearing - reference;
            if (relative < 0.0)
                relative += 360.0;
            if (relative > 360.0)
                relative -= 360.0;
            // The angle runs clockwise from the way back to the candidate, so 180 is straight on.
            // The smallest from 90 up wins, which keeps the walk on the outside: in a square,
            // going on from (0, 0) after coming from (100, 0), the node (0, 100) has 270 and (100,
            // 100) has 315. At equal angles the strict comparison keeps the node that is first in
            // the list, whatever its distance, so list order can decide which nodes are walked.
            if (relative >= 90.0 && relative < best) {
                best = relative;
                candidate = i;
                bestBearing = bearing;
            }
        }
        previous = current;
        if (candidate < 0) {
            message = NoCandidate;
            return false;
        }
        current = candidate;
        // Closing is a matter of index too. The start is not pushed again, so the ring is stored
        // without a repeated last node.
        if (current == start) {
            NodeVec& ring = boundary.nodes;
            std::size_t v = 0;
            // Drops the middle one of three nodes if both directions from the first are exactly
            // equal. After a drop the same v is tried again, which clears longer runs; at the
            // first node it moves on to 1 instead.
            while (v + 2 < ring.size()) {
                if (Utils::SafeAtan2(ring[v + 1].E - ring[v].E, ring[v + 1].N - ring[v].N) ==
                    Utils::SafeAtan2(ring[v + 2].E - ring[v].E, ring[v + 2].N - ring[v].N)) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(v + 1));
                    if (v == 0)
                        v = 1;
                } else {
                    ++v;
                }
            }
            // The loop above does not look across the closing side, so nodes at the end of the
            // ring are tested here against its first node. It stops at three nodes.
            while (ring.size() > 3) {
                const poly_node_struct& beforeLast = ring[ring.size() - 2];
                if (Utils::SafeAtan2(ring.back().E - beforeLast.E, ring.back().N - beforeLast.N) !=
                    Utils::SafeAtan2(ring.front().E - beforeLast.E, ring.front().N - beforeLast.N))
                    break;
                ring.pop_back();
            }
            return true;
        }
        // The way back along the step just taken: after a step due west, bearing -90, it is -270.
        reference = bestBearing - 180.0;
        boundary.nodes.push_back(nodes[current]);
    }
    message = nearest <= maxDistance
                  ? "Unable to compute node boundary"
                  : "Unable to compute node boundary, increase Maximum Receiver Distance to value greater than " +
                        Utils::FormatFloat(nearest, 0);
    return false;
}

// Compares result, message and ring with the full scan's; whether that one closed.
bool ExpectTheBoundaryOfTheFullScan(const NodeVec& nodes, double maxDistance)
{
    // EXPECT is used so that all three comparisons report; ASSERT would not compile in a function
    // that returns a value.
    PreplotPolygon expected;
    std::string expectedMessage;
    const bool expectedClosed = ScanAllNodesBoundary(expected, nodes, maxDistance, expectedMessage);
    PreplotPolygon boundary;
    std::string message;
    EXPECT_EQ(ComputeNodeBoundary(boundary, nodes, maxDistance, message), expectedClosed);
    EXPECT_EQ(message, expectedMessage);
    EXPECT_EQ(NodePairs(boundary.nodes), NodePairs(expected.nodes));
    return expectedClosed;
}

// A grid of side by side nodes, turned, shaken, with holes and a few strays, in a
// shuffled file order; some coincide and some lie exactly in line.
NodeVec RandomGrid(std::mt19937& random, int side, double spacing)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Without turn and shake, rows share exactly the same N and columns the same E, which the
    // exact test for nodes in line needs. The conditions draw one number or two, so any draw added
    // or moved changes all later grids.
    const double angle = unit(random) < 0.3 ? 0.0 : unit(random) * 6.283185307179586;
    const double shake = unit(random) < 0.5 ? 0.0 : spacing * 0.2;
    const double holes = unit(random) * 0.1;
    NodeVec nodes;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            if (unit(random) < holes)
                continue;
            const double x = column * spacing + shake * (unit(random) - 0.5);
            const double y = row * spacing + shake * (unit(random) - 0.5);
            nodes.push_back(poly_node_struct::Make(450000.0 + x * std::cos(angle) - y * std::sin(angle),
                                                   6100000.0 + x * std::sin(angle) + y * std::cos(angle)));
        }
    }
    // A stray is often the easternmost node, out of reach of every other: the walk fails.
    const int strays = unit(random) < 0.3 ? side / 5 + 1 : 0;
    // Strays fall between -1 and 2 grid widths from the grid's origin, whatever its turn. A side
    // of 10 gets 3 of them.
    for (int stray = 0; stray < strays; ++stray) {
        nodes.push_back(poly_node_struct::Make(450000.0 + (unit(random) * 3 - 1) * side * spacing,
                                               6100000.0 + (unit(random) * 3 - 1) * side * spacing));
    }
    // One copy for every ten nodes of side, so 20 for a side of 200. The modulo needs a list that
    // is not empty.
    for (int copy = 0; copy < side / 10; ++copy)
        nodes.push_back(nodes[random() % nodes.size()]);
    std::shuffle(nodes.begin(), nodes.end(), random);
    return nodes;
}

TEST(OBNPolygonsTest, CellSearchGivesTheBoundaryOfTheFullScanOnRandomGrids)
{
    // The seed is fixed, but the distributions and std::shuffle are implementation-defined, so
    // another standard library may produce other grids.
    std::mt19937 random(75);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        int side;
        int grids;
    };
    // Of the 102 grids, 12 get the short reach (g = 6, 13, 20 and so on), and strays can make
    // others fail. The bound of 40 leaves room for both.
    int rings = 0;
    for (const Case& c : {Case{10, 40}, Case{17, 30}, Case{31, 20}, Case{60, 8}, Case{120, 3}, Case{200, 1}}) {
        for (int g = 0; g < c.grids; ++g) {
            const double spacing = 25.0 + unit(random) * 100.0;
            const NodeVec nodes = RandomGrid(random, c.side, spacing);
            // Mostly between one and two spacings, now and then too short to close.
            const double maxDistance = spacing * (g % 7 == 6 ? 0.5 + unit(random) * 0.4 : 1.05 + unit(random));
            SCOPED_TRACE(::testing::Message() << c.side << " by " << c.side << ", grid " << g << ", reach "
                                              << maxDistance);
            rings += ExpectTheBoundaryOfTheFullScan(nodes, maxDistance) ? 1 : 0;
        }
    }
    // Most grids close, so the rings themselves are compared and not only failures.
    EXPECT_GT(rings, 40);
}

TEST(OBNPolygonsTest, ReachThatIsNoPositiveNumberSearchesEveryNode)
{
    // With 0 and -1 no node is in reach and the walk fails at once. With infinity and NaN all are
    // in reach, and the four corners close around (50, 50).
    const NodeVec square = Nodes({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}});
    for (double reach : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(reach);
        ExpectTheBoundaryOfTheFullScan(square, reach);
    }
}

TEST(OBNPolygonsTest, SquareOfNodesGivesAClockwiseRingFromTheEasternmostNode)
{
    PreplotPolygon boundary;
    std::string message;
    // A reach of 150 covers the diagonal of 141.4 as well, so the angle has to pick the corners,
    // not the distance.
    ASSERT_TRUE(ComputeNodeBoundary(boundary, Nodes({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 150.0, message));
    EXPECT_EQ(NodePairs(boundary.nodes),
              (std::vector<std::pair<double, double>>{{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
    EXPECT_TRUE(message.empty());
}

TEST(OBNPolygonsTest, DropsCollinearNodesAndPassesDistantNodesBy)
{
    // From (100, 0) both (50, 0) and (0, 0) lie due west. The first in the list is taken, and
    // later dropped as the middle of three.
    PreplotPolygon boundary;
    std::string message;
    // (50, 0) lies on the southern edge and is reached first; (-500, -500) is out
    // of reach of every node.
    ASSERT_TRUE(ComputeNodeBoundary(boundary, Nodes({{50, 0}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {-500, -500}}),
                                    150.0, message));
    EXPECT_EQ(NodePairs(boundary.nodes),
              (std::vector<std::pair<double, double>>{{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
}

TEST(OBNPolygonsTest, DropsACollinearLastNodeBeforeTheClosingCorner)
{
    // A reach of 75 covers the spacing of 50 and the diagonal of 70.7, so the walk visits all
    // eight outer nodes before four are dropped.
    NodeVec grid;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            grid.push_back(poly_node_struct::Make(column * 50.0, row * 50.0));
    }
    PreplotPolygon boundary;
    std::string message;
    ASSERT_TRUE(ComputeNodeBoundary(boundary, grid, 75.0, message));
    // (100, 50), walked last, lies on the closing side from (100, 100) to (100, 0).
    EXPECT_EQ(NodePairs(boundary.nodes),
              (std::vector<std::pair<double, double>>{{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
}

TEST(OBNPolygonsTest, ReportsWhyNoRingCloses)
{
    struct Case {
        NodeVec nodes;
        double maxDistance;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Nodes({{10, 10}}), 150.0, NoCandidate},
        {Nodes({{0, 0}, {100, 0}}), 50.0, NoCandidate},
    };
    for (const Case& c : cases) {
        PreplotPolygon boundary;
        std::string message;
        EXPECT_FALSE(ComputeNodeBoundary(boundary, c.nodes, c.maxDistance, message));
        EXPECT_EQ(message, c.message);
    }
    PreplotPolygon boundary;
    std::string message;
    // An empty list fails without any text, so a caller cannot go by the message alone.
    EXPECT_FALSE(ComputeNodeBoundary(boundary, {}, 150.0, message));
    EXPECT_TRUE(message.empty());
}

TEST(OBNPolygonsTest, SourcePolygonOffsetsTheSquareAndRoundsItsCorners)
{
    // Clockwise, as the boundary walk delivers it, so the outside lies to the left of each side.
    const NodeVec ring = Nodes({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
    PreplotPolygon source;
    // Set to a value other than 0 to show that the call resets it.
    source.idx = 7;
    // A step of 10 gives a 90 degree corner 9 points, which split it into ten parts of 9 degrees.
    // The corner at (0, 0) fills nodes 2 to 10, between the side ends 1 and 11.
    ASSERT_TRUE(ComputeSourcePolygon(source, ring, 50.0, 10.0));
    // Two offset ends per side and 9 arc points per corner.
    ASSERT_EQ(source.nodes.size(), 4u * 2u + 4u * 9u);
    EXPECT_EQ(source.idx, 0);
    // The southern side lies 50 below the ring.
    EXPECT_NEAR(source.nodes[0].E, 100.0, 1e-9);
    EXPECT_NEAR(source.nodes[0].N, -50.0, 1e-9);
    EXPECT_NEAR(source.nodes[1].E, 0.0, 1e-9);
    EXPECT_NEAR(source.nodes[1].N, -50.0, 1e-9);
    // The corner at (0, 0): arc points every 9 degrees from bearing 180 round to 270.
    for (int t = 1; t <= 9; ++t) {
        // Bearings run clockwise from north, so the sine gives E and the cosine N: t = 1 is 189
        // degrees, about (-7.82, -49.38).
        const double bearing = (180.0 + 9.0 * t) * 0.017453292519943295;
        const poly_node_struct& arc = source.nodes[1 + t];
        EXPECT_NEAR(arc.E, 50.0 * std::sin(bearing), 1e-9) << t;
        EXPECT_NEAR(arc.N, 50.0 * std::cos(bearing), 1e-9) << t;
        EXPECT_NEAR(std::hypot(arc.E, arc.N), 50.0, 1e-9);
    }
    EXPECT_NEAR(source.nodes[11].E, -50.0, 1e-9);
    EXPECT_NEAR(source.nodes[11].N, 0.0, 1e-9);
}

TEST(OBNPolygonsTest, ArcStepBelowOneDegreeIsRaisedToOne)
{
    const NodeVec ring = Nodes({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
    PreplotPolygon fine;
    PreplotPolygon oneDegree;
    ComputeSourcePolygon(fine, ring, 50.0, 0.5);
    ComputeSourcePolygon(oneDegree, ring, 50.0, 1.0);
    EXPECT_EQ(fine.nodes.size(), oneDegree.nodes.size());
    // 90 degrees at 1 degree: 90 arc points of 90/91 degrees each.
    EXPECT_EQ(fine.nodes.size(), 4u * 2u + 4u * 90u);

    // An empty ring counts as success here, while ComputeNodeBoundary returns false for an empty
    // list.
    PreplotPolygon empty;
    EXPECT_TRUE(ComputeSourcePolygon(empty, {}, 50.0, 10.0));
    EXPECT_TRUE(empty.nodes.empty());
}

}  // namespace
