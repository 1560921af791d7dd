#include "app/AppTypes.h"
#include "domain/preplot/compute/PolygonUnion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = std::vector<coord_struct>;

coord_struct P(double E, double N) { return coord_struct::Make(E, N); }

App::Swath Rectangle(double E1, double N1, double E2, double N2)
{
    return App::Swath(P(E1, N1), P(E2, N1), P(E2, N2), P(E1, N2));
}

Points Outline(const std::vector<App::Swath>& swaths)
{
    App::PolygonUnion polygonUnion;
    polygonUnion.SetSwaths(swaths);
    return polygonUnion.GetOutline();
}

void ExpectOutline(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].E, expected[i].E) << "vertex " << i;
        EXPECT_DOUBLE_EQ(actual[i].N, expected[i].N) << "vertex " << i;
    }
}

TEST(PolygonUnionTest, NoSwathsGiveNoOutline) { EXPECT_TRUE(Outline({}).empty()); }

TEST(PolygonUnionTest, SingleRectangleIsWalkedClockwiseFromItsSouthWestCorner)
{
    const Points expected = {P(0, 0), P(0, 50), P(100, 50), P(100, 0)};
    // Corners given anticlockwise and clockwise.
    ExpectOutline(Outline({App::Swath(P(0, 0), P(100, 0), P(100, 50), P(0, 50))}), expected);
    ExpectOutline(Outline({App::Swath(P(0, 0), P(0, 50), P(100, 50), P(100, 0))}), expected);
}

TEST(PolygonUnionTest, OverlappingRectanglesGiveEightVertices)
{
    // The second one's south-west corner lies inside the first.
    const Points outline = Outline({Rectangle(0, 0, 100, 100), Rectangle(50, 50, 150, 150)});
    ExpectOutline(outline, {P(0, 0), P(0, 100), P(50, 100), P(50, 150), P(150, 150), P(150, 50), P(100, 50),
                            P(100, 0)});
}

TEST(PolygonUnionTest, RectanglesSharingASideBecomeOneRectangle)
{
    ExpectOutline(Outline({Rectangle(0, 0, 100, 50), Rectangle(0, 50, 100, 120)}),
                  {P(0, 0), P(0, 120), P(100, 120), P(100, 0)});
}

TEST(PolygonUnionTest, CornerOnAnotherSideSplitsItWithoutDuplicateVertex)
{
    // The second swath's south-west corner lies on the first one's north side.
    ExpectOutline(Outline({Rectangle(0, 0, 100, 50), Rectangle(40, 50, 160, 80)}),
                  {P(0, 0), P(0, 50), P(40, 50), P(40, 80), P(160, 80), P(160, 50), P(100, 50), P(100, 0)});
}

TEST(PolygonUnionTest, OnlyTheGroupHoldingTheSouthWestVertexIsOutlined)
{
    ExpectOutline(Outline({Rectangle(1000, 1000, 1100, 1100), Rectangle(0, 0, 10, 10)}),
                  {P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
}

TEST(PolygonUnionTest, AdjacentSwathsOfASurveyJoinIntoOneOutline)
{
    // Swaths side by side, the middle one longer: the outline follows the steps.
    ExpectOutline(Outline({Rectangle(0, 0, 100, 1000), Rectangle(100, -50, 200, 1050), Rectangle(200, 0, 300, 1000)}),
                  {P(0, 0), P(0, 1000), P(100, 1000), P(100, 1050), P(200, 1050), P(200, 1000), P(300, 1000),
                   P(300, 0), P(200, 0), P(200, -50), P(100, -50), P(100, 0)});
}

TEST(PolygonUnionTest, CornersWithinAHairOfEachOtherAcrossAUnitBorderAreOneVertex)
{
    // The second swath's south corners lie within 1e-10 of the first one's north corners,
    // on the other side of a whole E or N (vertices are found by unit cell): the two
    // swaths outline as one rectangle, from the first one's corners.
    struct Case {
        double west, south, shiftE, shiftN;
    };
    const std::vector<Case> cases = {
        {0.0, 0.0, -5e-11, 0.0},       {0.0, -50.0, 5e-11, -5e-11},   {-100.0, 0.0, -9e-11, 9e-11},
        {-0.0, -50.0, -2e-11, -7e-11}, {1e5, 5e5, -7e-11, -7e-11},     {1.0 - 3e-11, 2.0, 6e-11, 0.0},
    };
    for (const Case& c : cases) {
        const double east = c.west + 100.0;
        const double middle = c.south + 50.0;
        const double north = c.south + 120.0;
        const std::vector<App::Swath> swaths = {
            Rectangle(c.west, c.south, east, middle),
            App::Swath(P(c.west + c.shiftE, middle + c.shiftN), P(east + c.shiftE, middle + c.shiftN), P(east, north),
                       P(c.west, north))};
        SCOPED_TRACE(testing::Message() << "west " << c.west << ", south " << c.south);
        ExpectOutline(Outline(swaths), {P(c.west, c.south), P(c.west, north), P(east, north), P(east, c.south)});
    }
}

}  // namespace
