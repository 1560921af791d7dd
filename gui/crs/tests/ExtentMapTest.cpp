#include "gui/crs/ExtentMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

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

// --- The land -------------------------------------------------------------------------

using Ring = std::vector<std::pair<double, double>>;  // longitude, latitude

class WorldMapLandTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        mercator = Gui::MakeWorldMercator();
        ASSERT_NE(mercator, nullptr);
    }

    // A GSHHS-like shoreline file in the Maps folder, one polygon a ring.
    std::string WriteShorelines(const std::string& name, const std::vector<Ring>& rings)
    {
        std::filesystem::create_directories(folder / "Maps");
        const std::string path = (folder / "Maps" / name).string();
        App::Shapefiles::ShapeFileWriter writer(path, 3, 0);
        for (std::size_t i = 0; i < rings.size(); ++i) {
            App::Shapefiles::shPolygon_struct polygon;
            polygon.parts = {0};
            for (const auto& [lon, lat] : rings[i])
                polygon.points.push_back({lon, lat, 0, 0});
            writer.WritePolygon(static_cast<int>(i), polygon);
        }
        EXPECT_TRUE(writer.Close()) << writer.GetErrorText();
        return path;
    }

    // The picture row of a latitude on the map.
    double Row(double latitude) const
    {
        double x = 0.0, y = 0.0;
        EXPECT_TRUE(mercator->GeogToGridMetres(latitude * 0.017453292519943295, 0.0, x, y));
        return ExtentMapHeight / 2 - y / 62500.0;
    }

    std::unique_ptr<Domain::EPSG::Projection> mercator;
};

TEST_F(WorldMapLandTest, TheIntermediateFileElseALowerResolutionIsDrawn)
{
    const std::string folderPath = folder.string();
    EXPECT_EQ(Gui::WorldMapShorelineFile(folderPath), "");
    const std::string crude = WriteShorelines("GSHHS_c_L1.shp", {});
    EXPECT_EQ(Gui::WorldMapShorelineFile(folderPath), crude);
    const std::string low = WriteShorelines("GSHHS_l_L1.shp", {});
    EXPECT_EQ(Gui::WorldMapShorelineFile(folderPath), low);
    // The high and full files are too fine for a world map and are never taken.
    WriteShorelines("GSHHS_h_L1.shp", {});
    const std::string intermediate = WriteShorelines("GSHHS_i_L1.shp", {});
    EXPECT_EQ(Gui::WorldMapShorelineFile(folderPath), intermediate);
}

// A user without the set-up's files of their own draws the land from the files
// installed for every user beside the program.
TEST_F(WorldMapLandTest, TheFilesBesideTheProgramServeAUserWithoutTheirOwn)
{
    namespace fs = std::filesystem;
    const std::string program = (folder / "opt" / "bin").string();
    fs::create_directories(folder / "opt" / "share" / "korvatel" / "Maps");
    const std::string installed = (folder / "opt" / "share" / "korvatel" / "Maps" / "GSHHS_i_L1.shp").string();
    TestSupport::WriteFile(installed, "shp");
    EXPECT_EQ(Gui::WorldMapShorelineFile((folder / "fresh").string(), program), installed);
    EXPECT_EQ(Gui::WorldMapShorelineFile((folder / "fresh").string(), (folder / "elsewhere").string()), "");
}

TEST_F(WorldMapLandTest, RingsAreProjectedAndCutAtTheMapsEdge)
{
    const std::string file = WriteShorelines(
        "GSHHS_i_L1.shp",
        {{{0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}},
         // Antarctica as the shoreline files close it, along the South Pole's edge.
         {{180, -78}, {180, -90}, {-180, -90}, {-180, -78}, {-60, -70}, {60, -66}, {180, -78}},
         // Beyond 80° north only.
         {{10, 82}, {10, 85}, {20, 85}, {10, 82}}});
    std::vector<Gui::PixelRing> rings;
    std::string error;
    ASSERT_TRUE(Gui::WorldMapLand(file, *mercator, ExtentMapWidth, ExtentMapHeight, rings, error)) << error;
    ASSERT_EQ(rings.size(), 2u);

    const Gui::PixelRing& square = rings[0];
    ASSERT_EQ(square.size(), 5u);
    EXPECT_EQ(square.front(), square.back());
    EXPECT_NEAR(square[0].first, 320.0, 1e-9);
    EXPECT_NEAR(square[0].second, 259.0, 1e-9);
    // 20° east: 6378137 m × 20° in radians / 62 500 m a pixel.
    EXPECT_NEAR(square[2].first, 320.0 + 6378137.0 * 20 * 0.017453292519943295 / 62500.0, 1e-9);
    EXPECT_NEAR(square[2].second, Row(20.0), 1e-9);

    // Antarctica stays, cut at -80°: from the map's left edge to its right edge.
    const Gui::PixelRing& antarctica = rings[1];
    double left = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& [x, y] : antarctica) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // The picture spans 40 000 km, the equator a little more: ±180° lies 0.6 pixels outside.
    const double halfEquator = 6378137.0 * 3.14159265358979323846 / 62500.0;
    EXPECT_NEAR(left, 320.0 - halfEquator, 1e-6);
    EXPECT_NEAR(right, 320.0 + halfEquator, 1e-6);
    EXPECT_NEAR(bottom, Row(-80.0), 1e-6);
    EXPECT_EQ(antarctica.front(), antarctica.back());
}

TEST_F(WorldMapLandTest, AFileThatCannotBeReadIsNamed)
{
    std::filesystem::create_directories(folder / "Maps");
    const std::string file = Write("Maps/GSHHS_i_L1.shp", "not a shapefile");
    std::vector<Gui::PixelRing> rings{{{1.0, 1.0}}};
    std::string error;
    EXPECT_FALSE(Gui::WorldMapLand(file, *mercator, ExtentMapWidth, ExtentMapHeight, rings, error));
    EXPECT_EQ(error, "Coastline file cannot be read: " + file);
    EXPECT_TRUE(rings.empty());
}

}  // namespace
