#include "domain/project/data/OBNPolygons.h"

#include "domain/project/model/PreplotRecords.h"

#include <gtest/gtest.h>

#include <cmath>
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

std::vector<std::pair<double, double>> Points(const NodeVec& nodes)
{
    std::vector<std::pair<double, double>> points;
    for (const poly_node_struct& node : nodes)
        points.emplace_back(node.E, node.N);
    return points;
}

const std::string NoCandidate = "Error computing OBN Receiver Polygon\n\nTry increasing max receiver distance parameter.";

TEST(OBNPolygonsTest, SquareOfNodesGivesAClockwiseRingFromTheEasternmostNode)
{
    PreplotPolygon boundary;
    std::string message;
    ASSERT_TRUE(ComputeNodeBoundary(boundary, Nodes({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 150.0, message));
    EXPECT_EQ(Points(boundary.nodes),
              (std::vector<std::pair<double, double>>{{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
    EXPECT_TRUE(message.empty());
}

TEST(OBNPolygonsTest, DropsCollinearNodesAndPassesDistantNodesBy)
{
    PreplotPolygon boundary;
    std::string message;
    // (50, 0) lies on the southern edge and is reached first; (-500, -500) is out
    // of reach of every node.
    ASSERT_TRUE(ComputeNodeBoundary(boundary, Nodes({{50, 0}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {-500, -500}}),
                                    150.0, message));
    EXPECT_EQ(Points(boundary.nodes),
              (std::vector<std::pair<double, double>>{{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
}

TEST(OBNPolygonsTest, DropsACollinearLastNodeBeforeTheClosingCorner)
{
    NodeVec grid;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            grid.push_back(poly_node_struct::Make(column * 50.0, row * 50.0));
    }
    PreplotPolygon boundary;
    std::string message;
    ASSERT_TRUE(ComputeNodeBoundary(boundary, grid, 75.0, message));
    // (100, 50), walked last, lies on the closing side from (100, 100) to (100, 0).
    EXPECT_EQ(Points(boundary.nodes),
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
    EXPECT_FALSE(ComputeNodeBoundary(boundary, {}, 150.0, message));
    EXPECT_TRUE(message.empty());
}

TEST(OBNPolygonsTest, SourcePolygonOffsetsTheSquareAndRoundsItsCorners)
{
    const NodeVec ring = Nodes({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
    PreplotPolygon source;
    source.idx = 7;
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

    PreplotPolygon empty;
    EXPECT_TRUE(ComputeSourcePolygon(empty, {}, 50.0, 10.0));
    EXPECT_TRUE(empty.nodes.empty());
}

}  // namespace
