// The CRS inspector's tree from made-up walker nodes: texts, placement by
// depth, status images and how far an error climbs, the transformation lines
// and the expansion kept over a rebuild.

#include <gtest/gtest.h>

#include "gui/crs/CRSInspectorTree.h"

namespace {

using Domain::EPSG::EntityType;
using Domain::EPSG::TreeNode;
using Domain::EPSG::TreeNodeList;
using Gui::BuildInspectorTree;

// The tests below expect status 1 to give the matching image, 3 the error image, and 2 or 0 the
// other image. The default of 1 lets a test name just the nodes that deviate.
TreeNode Node(int depth, int code, const std::string& name, EntityType type, const std::string& label,
              int status = 1, bool heading = false)
{
    TreeNode node;
    node.depth = depth;
    node.code = code;
    node.name = name;
    node.entityType = type;
    node.label = label;
    node.integrityStatus = status;
    node.heading = heading;
    return node;
}

// A chain of nodes, each one level below the one before, with the error at the last.
TreeNodeList Chain(int depth)
{
    // Depth and index agree in the result: Chain(3) gives the root and codes 101, 102 and 103 at
    // indexes 1 to 3, with status 3 on the last. Chain(0) is the root alone, without an error.
    TreeNodeList nodes{Node(0, 33001, "Root", EntityType::CoordRefSys, "Root")};
    for (int level = 1; level <= depth; ++level)
        nodes.push_back(Node(level, 100 + level, "N" + std::to_string(level), EntityType::Datum, "Datum",
                             level == depth ? 3 : 1));
    return nodes;
}

TEST(CRSInspectorTree, TextsAndPlacementFollowTheNodes)
{
    const TreeNodeList nodes{
        Node(0, 23031, "ED50 / UTM zone 31N", EntityType::CoordRefSys, "ED50 / UTM zone 31N"),
        Node(1, 16031, "UTM zone 31N", EntityType::CoordOp, "Projection"),
        Node(2, 9807, "Transverse Mercator", EntityType::CoordOpMethod, "Method"),
        Node(1, 4230, "ED50", EntityType::CoordRefSys, "Base CRS"),
        Node(2, 6230, "European Datum 1950", EntityType::Datum, "Datum", 2),
        Node(1, 0, "Transformations", EntityType::CoordOp, "", 0, true),
        Node(2, 1133, "ED50 to WGS 84 (1)", EntityType::CoordOp, "Transformation"),
    };
    const auto items = BuildInspectorTree(nodes);
    ASSERT_EQ(items.size(), nodes.size());
    // Each pair is the text and the index of the parent, -1 for the root. The parent is the
    // nearest earlier item one level up, so the datum at index 4 hangs under the base CRS at 3 and
    // not under the projection at 1. The root takes the prefix CRS in place of its label, a
    // heading shows its bare name, and an operation below a heading shows its code.
    const std::vector<std::pair<std::string, int>> expected{
        {"CRS: ED50 / UTM zone 31N", -1}, {"Projection: UTM zone 31N", 0}, {"Method: Transverse Mercator", 1},
        {"Base CRS: ED50", 0},           {"Datum: European Datum 1950", 3}, {"Transformations", 0},
        {"1133: ED50 to WGS 84 (1)", 5},
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k].text, expected[k].first) << k;
        EXPECT_EQ(items[k].parent, expected[k].second) << k;
    }
    // The datum's status 2 stays on its own item; unlike an error it does not reach the root.
    EXPECT_EQ(items[0].image, Gui::TreeMatchesImage);
    EXPECT_EQ(items[4].image, Gui::TreeOtherImage);
    EXPECT_EQ(items[5].image, Gui::TreeOtherImage);
}

TEST(CRSInspectorTree, AnErrorThreeLevelsDownMarksEveryItemUpToTheRoot)
{
    const auto items = BuildInspectorTree(Chain(3));
    for (const auto& item : items)
        EXPECT_EQ(item.image, Gui::TreeErrorsImage) << item.text;
}

TEST(CRSInspectorTree, AnErrorSixLevelsDownClimbsFiveLevelsOnly)
{
    // The error sits at index 6 and climbs to 5, 4, 3, 2 and 1, so the root at 0 is one level too
    // far and keeps its own image.
    const auto items = BuildInspectorTree(Chain(6));
    EXPECT_EQ(items[0].image, Gui::TreeMatchesImage);
    for (std::size_t k = 1; k < items.size(); ++k)
        EXPECT_EQ(items[k].image, Gui::TreeErrorsImage) << k;
}

TEST(CRSInspectorTree, AnErrorDoesNotMarkItsSiblings)
{
    TreeNodeList nodes = Chain(1);
    // Lands at index 2, beside the failing node at index 1 and under the same root.
    nodes.push_back(Node(1, 7030, "WGS 84", EntityType::Ellipsoid, "Ellipsoid"));
    const auto items = BuildInspectorTree(nodes);
    EXPECT_EQ(items[0].image, Gui::TreeErrorsImage);
    EXPECT_EQ(items[2].image, Gui::TreeMatchesImage);
}

TEST(CRSInspectorTree, TransformationLinesTakeOnlyOperationsOneLevelBelowTheHeading)
{
    const TreeNodeList nodes{
        Node(0, 4230, "ED50", EntityType::CoordRefSys, "ED50"),
        Node(1, 0, "Transformations", EntityType::CoordOp, "", 0, true),
        Node(2, 1133, "ED50 to WGS 84 (1)", EntityType::CoordOp, "Transformation"),
        Node(3, 9603, "Geocentric translations", EntityType::CoordOpMethod, "Method"),
        Node(2, 1311, "ED50 to WGS 84 (18)", EntityType::CoordOp, "Transformation"),
        Node(1, 6230, "European Datum 1950", EntityType::Datum, "Datum"),
        Node(1, 0, "Transformations", EntityType::CoordOp, "", 0, true),
        Node(1, 6422, "Ellipsoidal 2D CS", EntityType::CoordSys, "Coordinate System"),
    };
    // The second argument is the heading's index. From 1 the lines come from nodes 2 and 4; node 3
    // is a level too deep, and node 5, back on the heading's own level, ends the list.
    EXPECT_EQ(Gui::TransformationLines(nodes, 1),
              (std::vector<std::string>{"1133: ED50 to WGS 84 (1)", "1311: ED50 to WGS 84 (18)"}));
    // The node after this heading is on the same level, so nothing belongs to it and a single
    // message line takes the place of the list.
    EXPECT_EQ(Gui::TransformationLines(nodes, 6), std::vector<std::string>{"No transformations available."});
}

TEST(CRSInspectorTree, ARebuildKeepsTheExpansionOnlyWithTheSameItemCount)
{
    const std::vector<bool> recorded{true, false, true, true};
    EXPECT_EQ(Gui::ExpansionAfterRebuild(recorded, 4), recorded);
    // With 5 items against 4 recorded flags the record no longer fits, so the tree falls back to
    // an open root with the rest closed.
    EXPECT_EQ(Gui::ExpansionAfterRebuild(recorded, 5), (std::vector<bool>{true, false, false, false, false}));
    // An empty tree has no root to open, so the result must be empty too.
    EXPECT_EQ(Gui::ExpansionAfterRebuild(recorded, 0), std::vector<bool>{});
}

}  // namespace
