// The coastline reader over small GSHHS-like shapefiles in a Maps folder made by the
// test, converted into WGS 84 / UTM zone 31N of the reference EPSG store (built by the
// set-up; the tests that need it are skipped without it).

#include "graphics/overlays/GraphicsFileReaderCoastlines.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"

#include "app/tests/TestSupport.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "graphics/overlays/tests/DirectSteps.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace App;
using DirectSteps::Deg;

const std::string WGS84Prj =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

using Ring = std::vector<std::pair<double, double>>;  // longitude, latitude

// Inside the window 0-10 E, 50-60 N; across its west edge; far from it.
const Ring Inside = {{2, 52}, {2, 54}, {4, 54}, {4, 52}, {2, 52}};
const Ring AcrossWestEdge = {{-2, 55}, {-2, 56}, {1, 56}, {1, 55}, {-2, 55}};
const Ring Far = {{30, 10}, {30, 12}, {32, 12}, {30, 10}};

class CoastlinesReaderTest : public TestSupport::FolderTest {
protected:
    // <folder>/Maps/<file> with the rings as polygon records, and a WGS 84 .prj unless told.
    void WriteCoastlines(const std::string& file, bool withPrj = true,
                         const std::vector<Ring>& rings = {Inside, AcrossWestEdge, Far}) {
        std::filesystem::create_directories(folder / "Maps");
        const std::string path = (folder / "Maps" / file).string();
        Shapefiles::ShapeFileWriter writer(path, 3, 0);
        int id = 0;
        for (const Ring& ring : rings) {
            Shapefiles::shPolygon_struct polygon;
            polygon.parts = {0};
            for (const auto& [lon, lat] : ring) polygon.points.push_back({lon, lat, 0, 0});
            writer.WritePolygon(id++, polygon);
        }
        ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
        if (withPrj) TestSupport::WriteFile(folder / "Maps" / (file.substr(0, file.size() - 4) + ".prj"), WGS84Prj);
    }

    Coastlines::parms_struct Parameters(int resolution) const {
        Coastlines::parms_struct parms;
        parms.databasesFolder = folder.string();
        // No files for every user: only the folder's own Maps count.
        parms.programFolder = (folder / "program" / "bin").string();
        parms.resolution = resolution;
        parms.limits = MakeExtent(0, 10, 50, 60);
        return parms;
    }

    // What a user is told of the resolution's file missing from every folder looked in.
    std::string MissingText(int resolution) const {
        return Coastlines::CoastlineFileMissingText(Parameters(resolution));
    }

    // WGS 84 / UTM zone 31N from the reference store; skips the test without the store.
    bool LoadUTM31N() {
        store = Domain::EPSG::EPSG_DB::OpenReferenceStore();
        if (!store || store->HasError()) return false;
        std::string error;
        utm = Domain::EPSG::Projection::Create(store->GetCoordRefSysDAO()->Get(32631), error);
        EXPECT_NE(utm, nullptr) << error;
        return utm != nullptr;
    }

    std::pair<double, double> Grid(double lon, double lat) const {
        double easting = 0, northing = 0;
        EXPECT_TRUE(utm->GeogToGrid(lat * Deg, lon * Deg, easting, northing));
        return {easting, northing};
    }

    // The map rectangle of the test's limits, 0-10 E, 50-60 N: the range of their corners.
    struct Rectangle {
        double minE = 1e300, maxE = -1e300, minN = 1e300, maxN = -1e300;
    };
    Rectangle LimitsRectangle() const {
        Rectangle rectangle;
        for (const auto& [lon, lat] : Ring{{0, 50}, {0, 60}, {10, 50}, {10, 60}}) {
            const auto [easting, northing] = Grid(lon, lat);
            rectangle.minE = std::min(rectangle.minE, easting);
            rectangle.maxE = std::max(rectangle.maxE, easting);
            rectangle.minN = std::min(rectangle.minN, northing);
            rectangle.maxN = std::max(rectangle.maxN, northing);
        }
        return rectangle;
    }

    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::unique_ptr<Domain::EPSG::Projection> utm;
};

// A fresh account has no Maps folder of its own: the files installed beside the
// program serve it, read as the user's own would be, without a word.
TEST_F(CoastlinesReaderTest, AUserWithoutMapsOfTheirOwnReadsTheFilesBesideTheProgram) {
    WriteCoastlines("GSHHS_i_L1.shp");
    Coastlines::parms_struct fresh = Parameters(0);
    fresh.databasesFolder = PathOf("fresh/Databases");
    fresh.programFolder = folder.string();  // its Maps folder holds the files
    auto reader = CreateCoastlinesReader(fresh);
    EXPECT_TRUE(reader->Load()) << reader->GetErrorText();
    EXPECT_FALSE(reader->HasErrors());
    EXPECT_FALSE(reader->HasWarnings());
    EXPECT_EQ(reader->polygons.size(), 2u);
}

TEST_F(CoastlinesReaderTest, ResolutionChoosesTheFileInTheMapsFolder) {
    WriteCoastlines("GSHHS_h_L1.shp");
    auto high = CreateCoastlinesReader(Parameters(1));
    EXPECT_TRUE(high->Load()) << high->GetErrorText();
    EXPECT_EQ(high->polygons.size(), 2u);  // the far polygon misses the limits
    EXPECT_TRUE(high->fileName.empty());

    // A resolution whose file is missing names the file, where it was looked for and what to do;
    // one that names no file opens nothing and says nothing.
    const struct {
        int resolution;
        std::string error;
    } others[] = {
        {0, MissingText(0)},
        {2, MissingText(2)},
        {3, ""},
        {-1, ""},
    };
    for (const auto& other : others) {
        auto reader = CreateCoastlinesReader(Parameters(other.resolution));
        EXPECT_FALSE(reader->Load()) << other.resolution;
        EXPECT_EQ(reader->GetErrors(), other.error.empty() ? StringList{} : StringList{other.error})
            << other.resolution;
        EXPECT_FALSE(reader->HasWarnings()) << other.resolution;
        EXPECT_TRUE(reader->polygons.empty());
    }
    Coastlines::parms_struct noMaps = Parameters(1);
    noMaps.databasesFolder = PathOf("elsewhere");
    auto missing = CreateCoastlinesReader(noMaps);
    EXPECT_FALSE(missing->Load());
    EXPECT_EQ(missing->GetErrors(), StringList{Coastlines::CoastlineFileMissingText(noMaps)});

    // A file that is there but no shapefile is named as unreadable.
    TestSupport::WriteFile(folder / "Maps" / "GSHHS_i_L1.shp", "not a shapefile");
    auto damaged = CreateCoastlinesReader(Parameters(0));
    EXPECT_FALSE(damaged->Load());
    EXPECT_EQ(damaged->GetErrors(), (StringList{"Coastline file cannot be read: " + PathOf("Maps/GSHHS_i_L1.shp")}));
}

TEST_F(CoastlinesReaderTest, ProjectedAndClippedToTheMapRectangleOfTheLimits) {
    if (!LoadUTM31N()) GTEST_SKIP() << "no reference EPSG store";
    WriteCoastlines("GSHHS_i_L1.shp");
    for (const bool border : {false, true}) {
        Coastlines::parms_struct parms = Parameters(0);
        parms.projection = utm.get();
        parms.drawLimitsOutline = border;
        GraphicsFileReaderCoastlines reader(parms);
        ASSERT_TRUE(reader.Load());
        EXPECT_FALSE(reader.HasMessages()) << reader.GetMessageText();

        const auto [minE, maxE, minN, maxN] = LimitsRectangle();
        ASSERT_EQ(reader.polygons.size(), 2u);
        const GR_Polygon& inside = reader.polygons[0];
        ASSERT_EQ(inside.points.size(), Inside.size());
        for (std::size_t i = 0; i < Inside.size(); ++i) {
            const auto [easting, northing] = Grid(Inside[i].first, Inside[i].second);
            EXPECT_NEAR(inside.points[i].x, easting, 1e-6) << i;
            EXPECT_NEAR(inside.points[i].y, northing, 1e-6) << i;
        }
        const GR_Polygon& cut = reader.polygons[1];
        int onTheEdge = 0;
        for (const GR_Point& point : cut.points) {
            EXPECT_GE(point.x, minE - 1e-6);
            onTheEdge += std::abs(point.x - minE) < 1e-6;
        }
        EXPECT_GE(onTheEdge, 2);

        if (!border) {
            EXPECT_TRUE(reader.lines.empty());
            continue;
        }
        ASSERT_EQ(reader.lines.size(), 1u);
        const std::vector<GR_Point>& outline = reader.lines[0].points;
        ASSERT_EQ(outline.size(), 5u);
        EXPECT_NEAR(outline[0].x, minE, 1e-6);
        EXPECT_NEAR(outline[0].y, minN, 1e-6);
        EXPECT_NEAR(outline[1].x, maxE, 1e-6);
        EXPECT_NEAR(outline[2].y, maxN, 1e-6);
        EXPECT_EQ(outline[4].x, outline[0].x);
        EXPECT_EQ(outline[4].y, outline[0].y);
    }
}

TEST_F(CoastlinesReaderTest, AContinentReachingFarBeyondTheMapIsCutBeforeItIsProjected) {
    if (!LoadUTM31N()) GTEST_SKIP() << "no reference EPSG store";
    // Land round the whole window and on to 150° east, as Eurasia reaches from the North
    // Sea: past 60° east on the 10th parallel UTM zone 31N cannot project it at all.
    const Ring continent = {{-5, 45}, {-5, 65}, {150, 65}, {150, 10}, {60, 10}, {60, 45}, {-5, 45}};
    WriteCoastlines("GSHHS_i_L1.shp", true, {continent});
    Coastlines::parms_struct parms = Parameters(0);
    parms.projection = utm.get();
    GraphicsFileReaderCoastlines reader(parms);
    ASSERT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasMessages()) << reader.GetMessageText();

    const auto [minE, maxE, minN, maxN] = LimitsRectangle();
    // The whole map rectangle is land, and nothing else: no edge from a point left in
    // degrees across the map.
    ASSERT_EQ(reader.polygons.size(), 1u);
    double twiceArea = 0.0;
    const std::vector<GR_Point>& land = reader.polygons[0].points;
    for (std::size_t i = 0; i < land.size(); ++i) {
        const GR_Point& from = land[i];
        const GR_Point& to = land[(i + 1) % land.size()];
        twiceArea += (to.x - from.x) * (to.y + from.y);
        const bool onEdge = std::abs(from.x - minE) < 1e-3 || std::abs(from.x - maxE) < 1e-3 ||
                            std::abs(from.y - minN) < 1e-3 || std::abs(from.y - maxN) < 1e-3;
        EXPECT_TRUE(onEdge) << from.x << " " << from.y;
    }
    EXPECT_NEAR(twiceArea / 2, (maxE - minE) * (maxN - minN), 1.0);
}

TEST_F(CoastlinesReaderTest, APolygonThatCannotBeProjectedWholeIsLeftOutWithAWarning) {
    if (!LoadUTM31N()) GTEST_SKIP() << "no reference EPSG store";
    // Without limits nothing is cut: the far ring reaches where UTM zone 31N fails.
    const Ring beyondTheZone = {{60, 5}, {60, 10}, {70, 10}, {70, 5}, {60, 5}};
    WriteCoastlines("GSHHS_i_L1.shp", true, {Inside, beyondTheZone});
    Coastlines::parms_struct parms = Parameters(0);
    parms.projection = utm.get();
    parms.limits = extent_struct();
    GraphicsFileReaderCoastlines reader(parms);
    ASSERT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasErrors()) << reader.GetErrorText();
    EXPECT_EQ(reader.GetWarnings(),
              (StringList{"1 coastline polygons cannot be converted into the map CRS: they are left out."}));
    ASSERT_EQ(reader.polygons.size(), 1u);
    EXPECT_NEAR(reader.polygons[0].points[0].x, Grid(2, 52).first, 1e-6);
}

TEST_F(CoastlinesReaderTest, WithoutProjectionNothingIsClippedAndNoBorderDrawn) {
    WriteCoastlines("GSHHS_f_L1.shp");
    Coastlines::parms_struct parms = Parameters(2);
    parms.drawLimitsOutline = true;
    GraphicsFileReaderCoastlines reader(parms);
    ASSERT_TRUE(reader.Load());
    EXPECT_FALSE(reader.HasMessages()) << reader.GetMessageText();
    ASSERT_EQ(reader.polygons.size(), 2u);
    // Degrees as the converter leaves them without a map projection; the west vertex stays.
    EXPECT_NEAR(reader.polygons[1].points[0].x, -2, 1e-9);
    EXPECT_EQ(reader.polygons[1].points.size(), AcrossWestEdge.size());
    EXPECT_TRUE(reader.lines.empty());
}

TEST_F(CoastlinesReaderTest, FailedConversionIsReportedOnTheCoastlineReader) {
    if (!LoadUTM31N()) GTEST_SKIP() << "no reference EPSG store";
    WriteCoastlines("GSHHS_h_L1.shp", false);
    Coastlines::parms_struct parms = Parameters(1);
    parms.projection = utm.get();
    GraphicsFileReaderCoastlines reader(parms);
    EXPECT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetErrors(), (StringList{"Coordinates have not been converted"}));
}

TEST_F(CoastlinesReaderTest, LimitsThatDoNotProjectLeaveTheCoastlinesUnclippedWithAWarning) {
    if (!LoadUTM31N()) GTEST_SKIP() << "no reference EPSG store";
    WriteCoastlines("GSHHS_h_L1.shp");
    Coastlines::parms_struct parms = Parameters(1);
    parms.projection = utm.get();
    parms.drawLimitsOutline = true;
    // A window whose northern corners lie beyond the pole.
    parms.limits = MakeExtent(-10, 40, 50, 95);
    GraphicsFileReaderCoastlines reader(parms);
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetWarnings(),
              (StringList{"The coastline limits cannot be projected into the map CRS: the coastlines are not clipped."}));
    EXPECT_FALSE(reader.HasErrors()) << reader.GetErrorText();
    ASSERT_EQ(reader.polygons.size(), 2u);
    EXPECT_EQ(reader.polygons[1].points.size(), AcrossWestEdge.size());
    EXPECT_NEAR(reader.polygons[1].points[0].x, Grid(-2, 55).first, 1e-6);
    EXPECT_TRUE(reader.lines.empty());
}

}  // namespace
