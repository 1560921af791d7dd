#include "graphics/dxf/CoastlineParms.h"
#include "graphics/dxf/DxfMapParms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DxfMapParms, DefaultAsksForEveryElementWithAutomaticInfoPlacement)
{
    const App::DxfMapParms parms;
    EXPECT_TRUE(parms.title.empty());
    EXPECT_EQ(parms.leftMargin + parms.rightMargin + parms.topMargin + parms.bottomMargin, 0.0);
    EXPECT_TRUE(parms.drawOuterFrame);
    EXPECT_TRUE(parms.drawGeographicGraticule);
    EXPECT_TRUE(parms.drawProjectedGraticule);
    EXPECT_TRUE(parms.drawInfoBlock);
    EXPECT_TRUE(parms.showVersion);
    EXPECT_EQ(parms.infoPosition, 0);
    EXPECT_EQ(parms.gridSpacing, 0.0);
    EXPECT_TRUE(parms.metricGrid);
    EXPECT_EQ(parms.gridUnitFactor, 1.0);
    EXPECT_TRUE(parms.generalInfo.empty());
    EXPECT_TRUE(parms.transformations.empty());
    EXPECT_FALSE(parms.projectionSummary.hasProjection);
    EXPECT_EQ(parms.projection, nullptr);
}

TEST(DxfMapParms, CopyCarriesInfoLinesAndSummariesAndSharesTheProjection)
{
    App::DxfMapParms parms;
    parms.generalInfo.push_back({"Client", "Harbour Seismic"});
    parms.projectionSummary.crs = {23031, "ED50 / UTM zone 31N"};
    parms.transformations.push_back({{1133, "NAD27 to WGS 84 (1)"}, {9603, "Geocentric translations"}, {}});
    const auto* projection = reinterpret_cast<const Domain::EPSG::Projection*>(&parms);
    parms.projection = projection;

    App::DxfMapParms copy = parms;
    parms.generalInfo.clear();
    parms.transformations.clear();
    ASSERT_EQ(copy.generalInfo.size(), 1u);
    EXPECT_EQ(copy.generalInfo[0].title, "Client");
    EXPECT_EQ(copy.generalInfo[0].text, "Harbour Seismic");
    EXPECT_EQ(copy.projectionSummary.crs.code, 23031);
    ASSERT_EQ(copy.transformations.size(), 1u);
    EXPECT_EQ(copy.transformations[0].transformation.name, "NAD27 to WGS 84 (1)");
    EXPECT_EQ(copy.projection, projection);
}

TEST(CoastlineParms, DefaultHasInvalidLimitsNoProjectionAndTheDatabasesFolder)
{
    const App::Coastlines::parms_struct parms;
    EXPECT_EQ(parms.databasesFolder, App::DefaultDatabasesFolder());
    EXPECT_EQ(parms.resolution, 0);
    EXPECT_EQ(parms.landColour, 0x8CD5F7);
    EXPECT_EQ(parms.secondColour, 0x8CD5F7);
    EXPECT_EQ(parms.projection, nullptr);
    EXPECT_EQ(parms.wgs84Transformation, nullptr);
    EXPECT_FALSE(parms.limits.IsValid());
    EXPECT_TRUE(parms.reservedFlag1);
    EXPECT_FALSE(parms.drawLimitsOutline);
    EXPECT_TRUE(parms.reservedFlag3);
    EXPECT_FALSE(parms.reservedFlag4);
    EXPECT_FALSE(parms.reservedFlag5);
}

TEST(CoastlineParms, ResolutionNamesTheShorelineFileInTheMapsFolder)
{
    App::Coastlines::parms_struct parms;
    parms.databasesFolder = "/data/korvatel/Databases";
    const struct {
        int resolution;
        std::string path;
    } cases[] = {
        {0, "/data/korvatel/Databases/Maps/GSHHS_i_L1.shp"},
        {1, "/data/korvatel/Databases/Maps/GSHHS_h_L1.shp"},
        {2, "/data/korvatel/Databases/Maps/GSHHS_f_L1.shp"},
        {3, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        parms.resolution = c.resolution;
        EXPECT_EQ(App::Coastlines::CoastlineFilePath(parms), c.path) << c.resolution;
    }
    parms.resolution = 2;
    parms.databasesFolder = "/data/korvatel/Databases/";
    EXPECT_EQ(App::Coastlines::CoastlineFilePath(parms), "/data/korvatel/Databases/Maps/GSHHS_f_L1.shp");
}

}  // namespace
