/*
 * Pins the default values of the map and coastline parameter structs and the rules by which a
 * coastline file is named, searched for and reported missing. The resolution number picks the file
 * name, and the databases and program folders give the places to look, in a fixed order. The first
 * tests compare plain values and path strings, while those on CoastlineFolderTest build paths
 * under the fixture's folder, where one of them also places files.
 */
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/dxf/DxfMapParms.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    // The address of parms only stands in as a distinct, non-null pointer. It is compared and
    // never dereferenced, so no real projection has to be built.
    const auto* projection = reinterpret_cast<const Domain::EPSG::Projection*>(&parms);
    parms.projection = projection;

    // The copy is taken before the originals are cleared: lists shared between the two would be
    // empty below, while the projection is expected to be the very same pointer.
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
    // Invalid limits mean no clipping: the coastline reader's cut and clip steps both return early
    // on them, so a default struct leaves the coastlines whole.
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
    // Numbers just outside the range on both sides, 3 and -1, must give an empty path and not the
    // bare Maps folder.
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
    // A folder that already ends in a slash must not give a doubled one in the joined path.
    parms.resolution = 2;
    parms.databasesFolder = "/data/korvatel/Databases/";
    EXPECT_EQ(App::Coastlines::CoastlineFilePath(parms), "/data/korvatel/Databases/Maps/GSHHS_f_L1.shp");
}

class CoastlineFolderTest : public TestSupport::FolderTest {};

// The user's databases folder first, then the folders a set-up or an installation
// fills for every user: beside the program and in its <prefix>/share/korvatel.
TEST_F(CoastlineFolderTest, TheFileIsFoundForEveryUserBesideTheProgramOrInItsInstallation)
{
    namespace fs = std::filesystem;
    App::Coastlines::parms_struct parms;
    parms.databasesFolder = PathOf("home/Databases");
    parms.programFolder = PathOf("opt/bin");
    fs::create_directories(PathOf("opt/bin"));
    // The Maps folders do not exist yet, so the list is built from the paths alone. The third
    // entry swaps the program folder's last part: opt/bin leads to opt/share/korvatel/Maps.
    EXPECT_EQ(App::Coastlines::CoastlineFolders(parms.databasesFolder, parms.programFolder),
              (std::vector<std::string>{PathOf("home/Databases/Maps"), PathOf("opt/bin/Maps"),
                                        PathOf("opt/share/korvatel/Maps")}));
    // The rows depend on their order, because files placed by earlier rows stay. Each row adds a
    // file in a folder that ranks above the previous one: when opt/bin/Maps is filled, the copy in
    // opt/share/korvatel/Maps is still there and must lose.
    const struct {
        const char* placed;
        const char* found;
    } cases[] = {
        {nullptr, ""},
        {"opt/share/korvatel/Maps/GSHHS_i_L1.shp", "opt/share/korvatel/Maps/GSHHS_i_L1.shp"},
        {"opt/bin/Maps/GSHHS_i_L1.shp", "opt/bin/Maps/GSHHS_i_L1.shp"},
        // The user's own file comes first.
        {"home/Databases/Maps/GSHHS_i_L1.shp", "home/Databases/Maps/GSHHS_i_L1.shp"},
    };
    for (const auto& c : cases) {
        if (c.placed != nullptr) {
            fs::create_directories(fs::path(PathOf(c.placed)).parent_path());
            TestSupport::WriteFile(PathOf(c.placed), "shp");
        }
        EXPECT_EQ(App::Coastlines::FindCoastlineFile(parms), *c.found == '\0' ? "" : PathOf(c.found))
            << (c.placed ? c.placed : "none");
    }
    // Only the file of resolution 0 was placed, so resolution 1 must find nothing instead of
    // falling back to it. Resolution 3 has no file name at all.
    parms.resolution = 1;
    EXPECT_EQ(App::Coastlines::FindCoastlineFile(parms), "");
    parms.resolution = 3;
    EXPECT_EQ(App::Coastlines::FindCoastlineFile(parms), "");
}

// Checks the whole message word for word, with the folders in search order. No file or folder is
// created first, so the text must not depend on the folders being there.
TEST_F(CoastlineFolderTest, AMissingFileIsNamedWithWhereItWasLookedForAndWhatToDo)
{
    App::Coastlines::parms_struct parms;
    parms.databasesFolder = PathOf("Databases");
    parms.programFolder = PathOf("usr/bin");
    parms.resolution = 1;
    EXPECT_EQ(App::Coastlines::CoastlineFileMissingText(parms),
              "Coastline file not found: GSHHS_h_L1.shp, looked for in\n" + PathOf("Databases/Maps") + "\n" +
                  PathOf("usr/bin/Maps") + "\n" + PathOf("usr/share/korvatel/Maps") +
                  "\n\nCopy GSHHS_h_L1.shp with its .shx, .dbf and .prj files (the GSHHS shorelines) into one of "
                  "these folders, or switch the coastlines off.");
}

}  // namespace
