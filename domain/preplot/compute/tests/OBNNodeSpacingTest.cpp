/*
 * Checks the search for each node's nearest cross-line distance, bit for bit, against a plain
 * comparison of every pair. The node makers build grids and scatters from fixed seeds; each set
 * goes through the search twice, once as it chooses its own way and once made to go by cells. For
 * large sets the search by cells, held to the pairs in the first test, becomes the measure. The
 * last tests cover coordinates out of bounds and an abort.
 */
#include "domain/preplot/compute/OBNNodeSpacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every later node compared: the answer by definition.
std::vector<double> EveryPairCompared(const NodeVec& nodes, double direction)
{
    // -1 stands for no node found, and the last node always keeps it, having no later node. Only a
    // distance above zero counts, so a NaN, which fails every comparison, is passed over too.
    std::vector<double> nearest(nodes.size(), -1.0);
    for (std::size_t c = 0; c + 1 < nodes.size(); ++c) {
        for (std::size_t i = c + 1; i < nodes.size(); ++i) {
            const double d = Domain::CrossLineDistance(nodes[c], nodes[i], direction);
            if (d > 0.0 && (nearest[c] < 0.0 || d < nearest[c]))
                nearest[c] = d;
        }
    }
    return nearest;
}

// memcmp is stricter than ==: it tells 0.0 from -0.0 and takes two NaNs of the same bits as equal.
// The sizes are compared first so that b[k] stays in range; first is written only on a difference.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b, std::string& first)
{
    if (a.size() != b.size()) {
        first = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::memcmp(&a[k], &b[k], sizeof(double)) != 0) {
            char text[128];
            // 17 significant digits are enough to show any two different doubles as different
            // texts.
            std::snprintf(text, sizeof text, "node %zu: %.17g and %.17g", k, a[k], b[k]);
            first = text;
            return false;
        }
    }
    return true;
}

// Node lines of the given bearing (degrees), lines apart metres apart, nodes
// step metres apart along them, from an origin with decimals; jitter moves
// each node by up to that many metres.
NodeVec NodeGrid(int lines, int nodesPerLine, double bearing, double apart, double step, double jitter,
                 unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    // The bearing runs clockwise from north, and lines follow one another to its right. At 90
    // degrees nodes advance east and each next line lies further south.
    const double b = bearing * M_PI / 180.0;
    NodeVec nodes;
    for (int line = 0; line < lines; ++line) {
        for (int k = 0; k < nodesPerLine; ++k) {
            const double along = k * step;
            const double across = line * apart;
            double E = 431207.37 + along * std::sin(b) + across * std::cos(b);
            double N = 6203418.91 + along * std::cos(b) - across * std::sin(b);
            if (jitter > 0.0) {
                E += shake(random);
                N += shake(random);
            }
            nodes.push_back(poly_node_struct::Make(E, N));
        }
    }
    return nodes;
}

// Nodes on whole metres: their differences repeat exactly.
NodeVec WholeMetreGrid(int lines, int nodesPerLine, double apart, double step)
{
    NodeVec nodes;
    for (int line = 0; line < lines; ++line) {
        for (int k = 0; k < nodesPerLine; ++k)
            nodes.push_back(poly_node_struct::Make(400000.0 + line * apart, 5500000.0 + k * step));
    }
    return nodes;
}

NodeVec Scattered(int count, double spread, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-spread, spread);
    NodeVec nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(poly_node_struct::Make(500000.0 + offset(random), 5600000.0 + offset(random) / 3));
    return nodes;
}

TEST(OBNNodeSpacingTest, NearestDistancesAreThoseOfEveryPairComparedToTheBit)
{
    struct Case {
        std::string name;
        NodeVec nodes;
        std::vector<double> directions;
        // Asks that the expected answer holds at least one distance, as a case where all are -1
        // would compare equal without testing much.
        bool someBeside = true;
    };
    // Order is part of the input, since a node is compared only with those after it; hence the
    // shuffled and reversed sets.
    NodeVec shuffled = NodeGrid(20, 40, 20.0, 60.0, 25.0, 0.0, 1);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    NodeVec reversed = WholeMetreGrid(25, 30, 50.0, 50.0);
    std::reverse(reversed.begin(), reversed.end());
    // Pairs of nodes on diagonals: their bearing of 45 degrees falls exactly on the
    // edges of the sides of lines of these directions.
    NodeVec diagonals;
    // k adds 10 to both coordinates, so two nodes of the same j lie at 45 degrees exactly, in
    // whole metres without rounding.
    for (int k = 0; k < 30; ++k) {
        for (int j = 0; j < 30; ++j)
            diagonals.push_back(poly_node_struct::Make(450000.0 + 10.0 * k + 10.0 * j, 5000000.0 + 10.0 * k - 7.0 * j));
    }
    NodeVec repeated = WholeMetreGrid(10, 10, 40.0, 40.0);
    // The index runs past the first 100 nodes into the copies: k = 34 takes node 102, itself a
    // copy of node 6, which then stands three times. At step k the list holds 100 + k nodes, so 3k
    // stays inside it only while k is below 50.
    for (int k = 0; k < 50; ++k)
        repeated.push_back(repeated[static_cast<std::size_t>(k * 3)]);
    NodeVec oneLine = NodeGrid(1, 300, 0.0, 50.0, 25.0, 0.0, 1);
    // Several cases take opposite directions: the two nodes must find each other at 0 and at 180,
    // so a neighbour counts on either hand.
    const std::vector<Case> cases = {
        {"whole metre grid", WholeMetreGrid(30, 40, 50.0, 50.0), {0.0, 90.0, 180.0, 270.0, 45.0, 359.9}},
        {"grid lines across the direction", WholeMetreGrid(30, 40, 50.0, 25.0), {90.0, -90.0, 450.0}},
        {"grid of 20 degrees with decimals", NodeGrid(30, 40, 20.0, 60.0, 25.0, 0.0, 1), {20.0, 110.0, 137.5, -340.0}},
        {"jittered grid", NodeGrid(25, 40, 73.0, 100.0, 50.0, 3.0, 2), {73.0, 253.0, 10.0}},
        {"grid in shuffled order", shuffled, {20.0, 200.0}},
        {"grid in reverse order", reversed, {0.0, 30.0}},
        {"scattered", Scattered(1200, 5000.0, 7), {0.0, 37.0, 300.0, -725.5}},
        {"tightly scattered", Scattered(800, 3.0, 9), {12.0}},
        {"on the edges of the sides", diagonals, {-15.0, -105.0, 195.0, -285.0, 45.0, 345.0}},
        {"repeated nodes", repeated, {0.0, 90.0}},
        {"one line along the direction", oneLine, {0.0, 180.0}, false},
        {"one line across the direction", oneLine, {90.0, -90.0}},
        {"two nodes", WholeMetreGrid(2, 1, 100.0, 1.0), {0.0, 180.0}},
        {"huge and odd directions", WholeMetreGrid(8, 8, 50.0, 50.0),
         {1e6, 1e308, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()},
         false},
    };
    const auto never = [] { return false; };
    for (const Case& c : cases) {
        for (double direction : c.directions) {
            SCOPED_TRACE(c.name + ", direction " + std::to_string(direction));
            const std::vector<double> expected = EveryPairCompared(c.nodes, direction);
            std::string first;
            EXPECT_TRUE(SameBits(Domain::NearestCrossLineDistances(c.nodes, direction, never), expected, first))
                << first;
            EXPECT_TRUE(SameBits(Domain::NearestCrossLineDistances(c.nodes, direction, never, true), expected, first))
                << "by cells: " << first;
            if (c.someBeside) {
                EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](double d) { return d > 0.0; }));
            }
        }
    }
}

// Enough nodes for the search to be shared among threads.
TEST(OBNNodeSpacingTest, ManyNodesGiveTheAnswersOfTheSearchByCellsToTheBit)
{
    // Comparing every pair of the 40000 nodes of the first set alone would take about 800 million
    // distances.
    const auto never = [] { return false; };
    for (const auto& [nodes, direction] :
         {std::pair{WholeMetreGrid(200, 200, 50.0, 25.0), 0.0}, std::pair{NodeGrid(150, 300, 63.0, 75.0, 25.0, 2.0, 5), 63.0},
          std::pair{Scattered(60000, 20000.0, 11), 141.0}}) {
        SCOPED_TRACE(std::to_string(nodes.size()) + " nodes, direction " + std::to_string(direction));
        std::string first;
        EXPECT_TRUE(SameBits(Domain::NearestCrossLineDistances(nodes, direction, never),
                             Domain::NearestCrossLineDistances(nodes, direction, never, true), first))
            << first;
    }
}

TEST(OBNNodeSpacingTest, NodesOutsideTheBoundsOfTheLineFrameAreSearchedByCells)
{
    NodeVec nodes = WholeMetreGrid(6, 6, 50.0, 50.0);
    nodes.push_back(poly_node_struct::Make(std::numeric_limits<double>::quiet_NaN(), 5500000.0));
    nodes.push_back(poly_node_struct::Make(1e200, 5500000.0));
    // An ordinary node behind the two odd ones, 50 m beyond the last grid line at 400250, so the
    // search has to carry on past them.
    nodes.push_back(poly_node_struct::Make(400300.0, 5500000.0));
    const std::vector<double> expected = EveryPairCompared(nodes, 0.0);
    std::string first;
    EXPECT_TRUE(SameBits(Domain::NearestCrossLineDistances(nodes, 0.0, [] { return false; }), expected, first))
        << first;
    // Makes sure that the reference itself is not spoilt by the odd nodes: node 0 still finds the
    // next line.
    EXPECT_DOUBLE_EQ(expected[0], 50.0);
}

TEST(OBNNodeSpacingTest, AnAbortLeavesTheRestUnsearched)
{
    const NodeVec nodes = WholeMetreGrid(60, 60, 50.0, 50.0);
    // The search by cells asks before each node, the other now and then.
    for (const auto& [byCells, answers] : {std::pair{false, 2}, std::pair{true, 100}}) {
        // The abort is given from call answers + 1 on: the third call, or the 101st by cells.
        int asked = 0;
        const std::vector<double> distances = Domain::NearestCrossLineDistances(
            nodes, 0.0, [&asked, answers = answers] { return ++asked > answers; }, byCells);
        ASSERT_EQ(distances.size(), nodes.size());
        EXPECT_EQ(distances.front(), -1.0) << byCells;
        // The last node of the last line but one: the next line is 50 m to the right.
        EXPECT_EQ(distances[nodes.size() - 61], 50.0) << byCells;
    }
}

}  // namespace
