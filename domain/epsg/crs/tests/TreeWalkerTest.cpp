// The entity tree of CRS 32631 and the edge cases of the walkers.

#include <gtest/gtest.h>

#include <algorithm>

#include "domain/epsg/crs/EntityTreeWalker.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace {

using namespace Domain::EPSG;
using CRSTest::StoresTest;

// Flattens the nodes to "depth label: code name" so that a whole tree can be compared as one list.
// Entity type and heading flag are left out of the text and need checks of their own.
std::vector<std::string> Lines(const TreeNodeList& nodes)
{
    std::vector<std::string> lines;
    for (const TreeNode& node : nodes)
        lines.push_back(std::to_string(node.depth) + " " + node.label + ": " + std::to_string(node.code) + " " +
                        node.name);
    return lines;
}

using TreeWalkerTest = StoresTest;

TEST_F(TreeWalkerTest, WalksProjectedCRSDepthFirst)
{
    const CoordRefSys* crs = reference->GetCoordRefSysDAO()->Get(32631);
    ASSERT_NE(crs, nullptr);
    TreeNodeList nodes;
    // The second argument becomes the label of the root node. Passing the CRS's own name is why
    // the first expected line shows that name twice, once as label and once as name.
    CoordRefSysTreeWalker(crs, crs->coord_ref_sys_name, reference.get()).Walk(nodes, 0);
    // Which of a CRS's usages gives its extent is the store's choice.
    ASSERT_NE(crs->GetExtent(), nullptr);
    const std::string extentLine =
        "1 Extent: " + std::to_string(crs->GetExtent()->extent_code) + " " + crs->GetExtent()->extent_name;
    const std::vector<std::string> expected{
        "0 WGS 84 / UTM zone 31N: 32631 WGS 84 / UTM zone 31N",
        extentLine,
        "1 Coordinate System: 4400 Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.",
        "2 Axis 1: 1 Easting",
        "3 Coord Axis Name: 9906 Easting",
        "3 UOM: 9001 metre",
        "2 Axis 2: 2 Northing",
        "3 Coord Axis Name: 9907 Northing",
        "3 UOM: 9001 metre",
        "1 Projection: 16031 UTM zone 31N",
        "2 Method: 9807 Transverse Mercator",
        "1 Base Geographic CRS: 4326 WGS 84",
        "2 Extent: 1262 World",
        "2 Coordinate System: 6422 Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree",
        "3 Axis 1: 106 Geodetic latitude",
        "4 Coord Axis Name: 9901 Geodetic latitude",
        "4 UOM: 9122 degree (supplier to define representation)",
        "5 Target UOM: 9101 radian",
        "3 Axis 2: 107 Geodetic longitude",
        "4 Coord Axis Name: 9902 Geodetic longitude",
        "4 UOM: 9122 degree (supplier to define representation)",
        "5 Target UOM: 9101 radian",
        "2 Datum: 6326 World Geodetic System 1984",
        "3 Ellipsoid: 7030 WGS 84",
        "4 UOM: 9001 metre",
        "3 Prime Meridian: 8901 Greenwich",
        "4 UOM: 9102 degree",
        "5 Target UOM: 9101 radian",
        "2 : 0 Transformations",
    };
    EXPECT_EQ(Lines(nodes), expected);
    // The last line, "2 : 0 Transformations", is a heading: its label is empty and its code is 0.
    // Its entity type is UOM like that of a real unit node, so only the heading flag tells the two
    // apart.
    EXPECT_TRUE(nodes.back().heading);
    EXPECT_EQ(nodes.back().entityType, EntityType::UOM);
    EXPECT_EQ(nodes.front().entityType, EntityType::CoordRefSys);
}

TEST_F(TreeWalkerTest, HeadingOnlyWithAStore)
{
    const CoordRefSys* geographic = reference->GetCoordRefSysDAO()->Get(4326);
    TreeNodeList withoutStore;
    // Without a store the walker has nowhere to look up transformations, so the heading for them
    // must be left out altogether and not shown empty.
    CoordRefSysTreeWalker(geographic, "WGS 84", nullptr).Walk(withoutStore, 0);
    for (const TreeNode& node : withoutStore)
        EXPECT_FALSE(node.heading);
    TreeNodeList withStore;
    CoordRefSysTreeWalker(geographic, "WGS 84", reference.get()).Walk(withStore, 0);
    EXPECT_TRUE(withStore.back().heading);
    // The store may add just the heading. Any other difference in length would mean that the nodes
    // of the record itself depend on the store.
    EXPECT_EQ(withStore.size(), withoutStore.size() + 1);
}

TEST_F(TreeWalkerTest, NullRecordAddsNothingAndAreaOneNode)
{
    TreeNodeList nodes;
    // A null record adds not even a root node with the given label. The same list is used again
    // below, so the later size of 1 also rests on this.
    CoordRefSysTreeWalker(nullptr, "none", reference.get()).Walk(nodes, 0);
    EXPECT_TRUE(nodes.empty());
    Area area;
    area.area_code = 1262;
    area.area_name = "World";
    // The depth given to Walk is the depth of the root node, not an offset for its children, so
    // the area stands at 2 itself.
    AreaTreeWalker(&area, "Area").Walk(nodes, 2);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].depth, 2);
    EXPECT_EQ(nodes[0].entityType, EntityType::Area);
}

TEST_F(TreeWalkerTest, UnitInUSSurveyFeetListsTheMetreBelowIt)
{
    // The unit is read from the user store without any import before it, so the fixture has to
    // supply 9003 and the metre that it refers to.
    const UOM* foot = user->GetUOMDAO()->Get(9003);
    ASSERT_NE(foot, nullptr);
    TreeNodeList nodes;
    UOMTreeWalker(foot, "UOM").Walk(nodes, 1);
    EXPECT_EQ(Lines(nodes), (std::vector<std::string>{"1 UOM: 9003 US survey foot", "2 Target UOM: 9001 metre"}));
}

}  // namespace

namespace {

TEST_F(TreeWalkerTest, ConcatenatedOperationListsItsStepsInOrder)
{
    // Both steps have to be in the store before the chain is built, because SetSteps takes the
    // pointers that Get returns for them.
    CRSTest::AddUTMConversion(*user, 33001, "Step A", 3.0);
    CRSTest::AddUTMConversion(*user, 33002, "Step B", 9.0);
    auto chain = std::make_unique<CoordOp>();
    chain->coord_op_code = 33003;
    chain->coord_op_name = "Chain";
    // Type 2 is the value that CoordOp::IsConcatenated tests for.
    chain->coord_op_type = 2;
    chain->SetSteps({user->GetCoordOpDAO()->Get(33001), user->GetCoordOpDAO()->Get(33002)});
    CRSTest::Put(user->GetCoordOpDAO(), std::move(chain));

    TreeNodeList nodes;
    CoordOpTreeWalker(user->GetCoordOpDAO()->Get(33003), "Transformation").Walk(nodes, 1);
    // Step numbers start at 1 and follow the order given to SetSteps. Each step brings its own
    // method one level further down, while the chain, which has no method, lists none.
    EXPECT_EQ(Lines(nodes), (std::vector<std::string>{"1 Transformation: 33003 Chain",
                                                      "2 Concatenated Step 1: 33001 Step A",
                                                      "3 Method: 9807 Transverse Mercator",
                                                      "2 Concatenated Step 2: 33002 Step B",
                                                      "3 Method: 9807 Transverse Mercator"}));
}

}  // namespace

namespace {

TEST_F(TreeWalkerTest, BinGridOperationIsListedUnderItsEngineeringCRSAndUnderTheHeading)
{
    // The import comes first because the transformation added below has 32631 as its target, and
    // that CRS must already be in the user store.
    ASSERT_EQ(Importer(reference.get(), user.get()).Import(32631, EntityType::CoordRefSys), 32631);
    auto binGrid = std::make_unique<CoordRefSys>();
    binGrid->coord_ref_sys_code = 33010;
    binGrid->coord_ref_sys_name = "Bin grid";
    binGrid->coord_ref_sys_kind = 1;
    CRSTest::Put(user->GetCoordRefSysDAO(), std::move(binGrid));
    CRSTest::AddTransformation(*user, 33011, "Bin grid to UTM", 9666, 33010, 32631);

    TreeNodeList nodes;
    const CoordRefSys* crs = user->GetCoordRefSysDAO()->Get(32631);
    CoordRefSysTreeWalker(crs, "UTM", user.get()).Walk(nodes, 0);
    std::vector<std::string> lines = Lines(nodes);
    const auto engineering = std::find(lines.begin(), lines.end(), "1 Engineering CRS: 33010 Bin grid");
    // This must be fatal: with the line not found, the tail built below would be empty and the
    // failure would no longer say what is missing.
    ASSERT_NE(engineering, lines.end());
    // Taking everything from the engineering CRS to the end also proves that nothing follows the
    // expected lines. What stands before it is covered by the plain walk of 32631.
    const std::vector<std::string> tail(engineering, lines.end());
    // The method name is read from the store, so the test does not depend on its wording.
    const std::string method = "3 Method: 9666 " + user->GetCoordOpMethodDAO()->Get(9666)->coord_op_method_name;
    // One operation has to appear twice, once below the engineering CRS it starts from and once
    // below the heading. Here the heading stands at depth 1, for 32631 itself, unlike the one at
    // depth 2 in the plain walk, which belongs to the base CRS.
    EXPECT_EQ(tail, (std::vector<std::string>{"1 Engineering CRS: 33010 Bin grid", "2 Transformation: 33011 Bin grid to UTM",
                                              method, "1 : 0 Transformations",
                                              "2 Transformation: 33011 Bin grid to UTM", method}));
}

}  // namespace
