/*
 * Checks the small records that hold preplot geometry: line segments, lines, polygons, swath
 * corners, point shifts and bin grid extents. Most of the care goes to the polygon, which keeps
 * two node lists and moves them in place by an offset given as range and bearing. Its
 * offset_applied flag records whether the nodes are moved at present, so applying, replacing and
 * removing an offset depend on that flag being right. The coordinates are plain numbers and no
 * project or file is involved.
 */
#include "app/AppTypes.h"
#include "domain/project/model/PreplotRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Domain::PreplotLine;
using Domain::PreplotLineSegment;
using Domain::PreplotPolygon;

// The corners run (1000, 5000), (2000, 5000), (2000, 6000), (1000, 6000) in E and N; the tests
// rely on these indices.
NodeVec Square()
{
    return {poly_node_struct::Make(1000.0, 5000.0), poly_node_struct::Make(2000.0, 5000.0),
            poly_node_struct::Make(2000.0, 6000.0), poly_node_struct::Make(1000.0, 6000.0)};
}

// A negative azimuth gets one full turn added, so -pi/2 becomes 3pi/2. A value above a full turn
// is left as it is, so callers cannot count on a result below 2pi.
TEST(PreplotLineSegment, NormalisesOnlyNegativeAzimuths)
{
    PreplotLineSegment segment;
    segment.grid_az = -App::Pi / 2.0;
    segment.for_az = 2.0 * App::Pi + 0.1;
    segment.back_az = 0.0;
    segment.NormaliseAzimuths();
    EXPECT_DOUBLE_EQ(segment.grid_az, 3.0 * App::Pi / 2.0);
    EXPECT_DOUBLE_EQ(segment.for_az, 2.0 * App::Pi + 0.1);
    EXPECT_EQ(segment.back_az, 0.0);
}

// The first shot point is the fsp of the first segment and the last is the lsp of the last one,
// here 101 and 220. A line without segments answers 0 for both instead of reading past an empty
// list.
TEST(PreplotLine, FirstAndLastSPComeFromTheEndSegments)
{
    PreplotLine line;
    EXPECT_EQ(line.GetFirstSP(), 0.0);
    EXPECT_EQ(line.GetLastSP(), 0.0);
    EXPECT_FALSE(line.HasIndex());
    PreplotLineSegment first;
    first.fsp = 101;
    first.lsp = 150;
    PreplotLineSegment second;
    second.fsp = 151;
    second.lsp = 220;
    line.segments = {first, second};
    EXPECT_EQ(line.GetFirstSP(), 101.0);
    EXPECT_EQ(line.GetLastSP(), 220.0);
    // Index 0 is a real index, so "no index" has to be stored as some other value and HasIndex
    // must not test for zero.
    line.index = 0;
    EXPECT_TRUE(line.HasIndex());
}

// The offset moves both node lists, and the flag makes repeated calls harmless.
TEST(PreplotPolygon, OffsetIsAppliedOnceAndRemovedExactly)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    polygon.file_nodes = Square();
    polygon.offset_range = 100.0;
    polygon.offset_bearing = 90.0;
    polygon.ApplyOffset();
    // The second call must do nothing. Without the check of the flag, E would end up 200 further
    // on instead of 100.
    polygon.ApplyOffset();
    EXPECT_TRUE(polygon.offset_applied);
    const NodeVec original = Square();
    for (std::size_t i = 0; i < original.size(); ++i) {
        // Bearing 90 with range 100 adds 100 to E and nothing to N, so bearings are in degrees,
        // clockwise from north.
        EXPECT_NEAR(polygon.nodes[i].E, original[i].E + 100.0, 1e-9);
        EXPECT_NEAR(polygon.nodes[i].N, original[i].N, 1e-9);
        EXPECT_NEAR(polygon.file_nodes[i].E, original[i].E + 100.0, 1e-9);
    }
    polygon.RemoveOffset();
    // The second removal must do nothing either, or the nodes would land 100 short of where they
    // started.
    polygon.RemoveOffset();
    EXPECT_FALSE(polygon.offset_applied);
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_NEAR(polygon.nodes[i].E, original[i].E, 1e-9);
        EXPECT_NEAR(polygon.nodes[i].N, original[i].N, 1e-9);
    }
}

// A new offset starts from the unmoved nodes, not from where the previous offset left them.
TEST(PreplotPolygon, SetOffsetReplacesOrDropsTheOffset)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    polygon.SetOffset(100.0, 90.0, true);
    // The first offset is taken off before the second goes on: node 0 goes from E 1100 back to
    // 1000, then N rises from 5000 to 5050. Adding the second to the first would leave E at 1100.
    polygon.SetOffset(50.0, 0.0, true);
    EXPECT_NEAR(polygon.nodes[0].E, 1000.0, 1e-9);
    EXPECT_NEAR(polygon.nodes[0].N, 5050.0, 1e-9);
    EXPECT_EQ(polygon.offset_range, 50.0);

    // With false as the last argument the offset is dropped, and range and bearing are stored as 0
    // although 50 was passed in.
    polygon.SetOffset(50.0, 0.0, false);
    EXPECT_FALSE(polygon.offset_applied);
    EXPECT_EQ(polygon.offset_range, 0.0);
    EXPECT_EQ(polygon.offset_bearing, 0.0);
    EXPECT_NEAR(polygon.nodes[0].N, 5000.0, 1e-9);
}

// A NaN or infinite value added to a coordinate cannot be subtracted again, so such an offset must
// be turned down before any node moves. The nodes are compared exactly because they must not have
// been touched.
TEST(PreplotPolygon, NonFiniteOffsetLeavesTheNodesIntact)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    polygon.SetOffset(std::nan(""), 90.0, true);
    EXPECT_FALSE(polygon.offset_applied);
    EXPECT_EQ(polygon.nodes[0].E, 1000.0);
    polygon.SetOffset(10.0, std::numeric_limits<double>::infinity(), true);
    EXPECT_FALSE(polygon.offset_applied);
    EXPECT_EQ(polygon.nodes[0].N, 5000.0);
}

// Clearing drops the nodes, id and version but keeps what describes the polygon's role and its
// offset. The flag goes back to false because no moved nodes are left, while range and bearing
// stay available for the next set of nodes.
TEST(PreplotPolygon, ClearKeepsTypeIndexAndOffsetValues)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    polygon.file_nodes = Square();
    polygon.id = 7;
    polygon.version = 2;
    polygon.type = PreplotPolygon::Exclusion;
    polygon.sub_type = 1;
    polygon.idx = 2;
    polygon.SetOffset(10.0, 45.0, true);
    polygon.Clear();
    EXPECT_TRUE(polygon.IsEmpty());
    EXPECT_TRUE(polygon.IsSecondListEmpty());
    EXPECT_EQ(polygon.id, 0);
    EXPECT_EQ(polygon.version, 0);
    EXPECT_FALSE(polygon.offset_applied);
    EXPECT_EQ(polygon.type, 3);
    EXPECT_EQ(polygon.sub_type, 1);
    EXPECT_EQ(polygon.idx, 2);
    EXPECT_EQ(polygon.offset_range, 10.0);
    EXPECT_EQ(polygon.offset_bearing, 45.0);
}

// Without file nodes there is nothing to compare with, so the polygon does not count as edited,
// however many nodes it has.
TEST(PreplotPolygon, EditedNodesNeedFileNodesThatDiffer)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    EXPECT_FALSE(polygon.HasEditedNodes());
    polygon.file_nodes = Square();
    EXPECT_FALSE(polygon.HasEditedNodes());
    polygon.file_nodes.push_back(poly_node_struct::Make(1500.0, 6500.0));
    EXPECT_TRUE(polygon.HasEditedNodes());
    EXPECT_EQ(polygon.GetSecondNodeCount(), 5);

    polygon.file_nodes = Square();
    // Differences are judged with a tolerance: 1e-11 is taken as rounding, while a further 1e-3 is
    // an edit.
    polygon.nodes[2].E += 1e-11;
    EXPECT_FALSE(polygon.HasEditedNodes());
    polygon.nodes[2].E += 1e-3;
    EXPECT_TRUE(polygon.HasEditedNodes());
}

// Removing node 1 moves the old node 2, with N 6000, into its place. The file nodes keep all four
// entries, which is what lets the edit be noticed afterwards.
TEST(PreplotPolygon, RemoveNodeLeavesFileNodesAndIgnoresBadIndex)
{
    PreplotPolygon polygon;
    polygon.nodes = Square();
    polygon.file_nodes = Square();
    polygon.RemoveNode(1);
    ASSERT_EQ(polygon.GetNodeCount(), 3);
    EXPECT_EQ(polygon.nodes[1].N, 6000.0);
    EXPECT_EQ(polygon.GetSecondNodeCount(), 4);
    // Index 3 was valid before the removal and is now one past the end, so the bound has to follow
    // the present size of the list.
    polygon.RemoveNode(3);
    polygon.RemoveNode(-1);
    EXPECT_EQ(polygon.GetNodeCount(), 3);
}

// With a step of 0.5, 10.74 goes to 10.5 and 10.76 to 11. The midpoint 10.75 goes down to 10.5,
// and 3.25 goes down to 3.0. These midpoints are exact in binary, so the tie rule really is put to
// the test. The sign is kept: -3.26 becomes -3.5. Only Aux1 and Aux2 are snapped, while E and N
// stay as they were.
TEST(PreplotSwath, SnapsBinCoordinatesToTheNearestMultipleTiesDown)
{
    Domain::PreplotSwath swath(poly_node_struct::MakeWithExtra(0, 0, 10.74, 3.26),
                               poly_node_struct::MakeWithExtra(0, 0, 10.75, 3.25),
                               poly_node_struct::MakeWithExtra(0, 0, 10.76, -3.26),
                               poly_node_struct::MakeWithExtra(5, 6, 11.0, 4.0));
    swath.SnapBinCoordinates(0.5, 0.5);
    EXPECT_DOUBLE_EQ(swath.corners[0].Aux1, 10.5);
    EXPECT_DOUBLE_EQ(swath.corners[1].Aux1, 10.5);
    EXPECT_DOUBLE_EQ(swath.corners[2].Aux1, 11.0);
    EXPECT_DOUBLE_EQ(swath.corners[3].Aux1, 11.0);
    EXPECT_DOUBLE_EQ(swath.corners[0].Aux2, 3.5);
    EXPECT_DOUBLE_EQ(swath.corners[1].Aux2, 3.0);
    EXPECT_DOUBLE_EQ(swath.corners[2].Aux2, -3.5);
    EXPECT_EQ(swath.corners[3].E, 5.0);
    EXPECT_EQ(swath.corners[3].N, 6.0);
}

// Mode 0 reads the values as range and bearing, so 10 at 180 degrees takes N from 1000 to 990.
// Mode 1 replaces the point by the values, mode 2 adds them, and an unknown mode such as 3 leaves
// the point where it is.
TEST(PointShift, MovesByModeAndIgnoresUnknownModes)
{
    struct Row {
        int mode;
        double value1, value2;
        double expectedE, expectedN;
    };
    const std::vector<Row> rows{
        {0, 10.0, 180.0, 500.0, 990.0},  {0, 10.0, 90.0, 510.0, 1000.0}, {1, 123.4, 567.8, 123.4, 567.8},
        {2, -5.0, 2.5, 495.0, 1002.5},   {3, 1.0, 1.0, 500.0, 1000.0},
    };
    for (const Row& row : rows) {
        Domain::PointShift shift;
        shift.mode = row.mode;
        shift.value1 = row.value1;
        shift.value2 = row.value2;
        double e = 500.0, n = 1000.0;
        shift.Apply(e, n);
        EXPECT_NEAR(e, row.expectedE, 1e-9) << "mode " << row.mode;
        EXPECT_NEAR(n, row.expectedN, 1e-9) << "mode " << row.mode;
    }
}

TEST(SmallRecords, DefaultsAndBinGridCentre)
{
    EXPECT_TRUE(Domain::ExtendLineParms().maintain_azimuth);
    EXPECT_EQ(Domain::CMPSeparation().source_num, 0);
    const Domain::PointShift shift;
    EXPECT_EQ(shift.mode, 0);
    Domain::BinGridExtent extent;
    extent.i_min = 1;
    extent.i_max = 400;
    extent.j_min = -10;
    extent.j_max = 31;
    EXPECT_DOUBLE_EQ(extent.GetCentreI(), 200.5);
    EXPECT_DOUBLE_EQ(extent.GetCentreJ(), 10.5);
}

}  // namespace
