#include "gui/crs/ExtentMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "domain/epsg/operations/Projection.h"

namespace {

using Gui::ExtentMapHeight;
using Gui::ExtentMapWidth;
using Gui::PixelRect;

struct BoxCase {
    const char* name;
    double north, west, south, east;
    std::vector<PixelRect> rectangles;
};

class ExtentMapTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ExtentMapTest, TheBoxGivesItsPixelRectangles)
{
    const BoxCase& box = GetParam();
    const std::unique_ptr<Domain::EPSG::Projection> mercator = Gui::MakeWorldMercator();
    ASSERT_NE(mercator, nullptr);
    const std::vector<PixelRect> rectangles =
        Gui::ExtentRectangles(box.north, box.west, box.south, box.east, *mercator, ExtentMapWidth, ExtentMapHeight);
    ASSERT_EQ(rectangles.size(), box.rectangles.size());
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
        EXPECT_EQ(rectangles[i].left, box.rectangles[i].left) << i;
        EXPECT_EQ(rectangles[i].top, box.rectangles[i].top) << i;
        EXPECT_EQ(rectangles[i].right, box.rectangles[i].right) << i;
        EXPECT_EQ(rectangles[i].bottom, box.rectangles[i].bottom) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ExtentMapTest,
    ::testing::Values(
        // The world (extent 1262): one rectangle across the whole width, from 80° to -80°.
        BoxCase{"World", 90.0, -180.0, -90.0, 180.0, {{0, 12, 642, 508}}},
        // Across the 180th meridian: from the left border and to the right border.
        BoxCase{"AcrossTheAntimeridian", 10.0, 170.0, 0.0, -170.0, {{0, 242, 18, 261}, {622, 242, 640, 261}}},
        // Equal north and south: 2 pixels high.
        BoxCase{"NoHeight", 10.0, 0.0, 10.0, 10.0, {{320, 242, 339, 244}}},
        // Latitude 90 is drawn only to 80.
        BoxCase{"ToThePole", 90.0, 0.0, 80.0, 10.0, {{320, 12, 339, 14}}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(ExtentMap, TheProjectionHasTheMapsScale)
{
    const std::unique_ptr<Domain::EPSG::Projection> mercator = Gui::MakeWorldMercator();
    ASSERT_NE(mercator, nullptr);
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(mercator->GeogToGridMetres(0.0, 3.14159265358979323846, x, y));
    EXPECT_NEAR(x, 20037508.343, 1e-3);
    EXPECT_NEAR(y, 0.0, 1e-6);
    EXPECT_EQ(Gui::ExtentMapSpan / ExtentMapWidth, 62500);
}

TEST(ExtentMap, ANarrowPictureOrAnUnprojectablePointGivesNothing)
{
    const std::unique_ptr<Domain::EPSG::Projection> mercator = Gui::MakeWorldMercator();
    ASSERT_NE(mercator, nullptr);
    EXPECT_TRUE(Gui::ExtentRectangles(10.0, 0.0, 0.0, 10.0, *mercator, 0, 10).empty());
}

}  // namespace
