// The EPSG overlay converter built from .prj texts read by the shapefile reader, checked
// against the same projection and transformation steps called directly.

#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "app/db/SQLite.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "graphics/GraphicsFileReader.h"
#include "graphics/overlays/tests/DirectSteps.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// Counts every allocation of the program, so that a test can tell that a call made none.
// The replaced pair is malloc and free; GCC, seeing both inlined, would warn at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Tests read this counter twice and use the difference, because the absolute value already
// includes what the program and the test framework allocated before. It is atomic since operator
// new can run on several threads at once, and it is initialised from a constant, so allocations
// made by static objects at start-up find a valid counter.
std::atomic<long> allocations{0};
}

// The default array form of operator new ends up here too, so arrays are counted as well. A
// request for zero bytes is raised to one, because malloc(0) may return null while this function
// must return a usable pointer or throw.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// Both forms have to release with free, because the memory comes from malloc. The sized form below
// is there because the compiler may choose it when it knows the size of the object.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

using namespace App;
using namespace Domain::EPSG;

namespace {

using namespace DirectSteps;

// ESRI's layout; the datum carries its shift to WGS 84.
std::string GeographicPrj(const std::string& name, const std::string& spheroid, const std::string& shift) {
    // The spheroid argument is the complete inner text of the clause: quoted name, semi-major
    // axis, inverse flattening. The shift is seven comma-separated numbers, and an empty string
    // leaves the TOWGS84 clause out altogether. The datum name is derived, so GCS_Test gets the
    // datum D_GCS_Test, which a query further down relies on.
    return "GEOGCS[\"" + name + "\",DATUM[\"D_" + name + "\",SPHEROID[" + spheroid + "]" +
           (shift.empty() ? "" : ",TOWGS84[" + shift + "]") +
           "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

const std::string WGS84Spheroid = "\"WGS_1984\",6378137.0,298.257223563";
// This spheroid and the shift below must keep the same figures as Hayford() and HayfordShift in
// DirectSteps. If one side changes alone, the direct steps and the converter describe different
// datums and the comparisons fail.
const std::string HayfordSpheroid = "\"International_1924\",6378388.0,297.0";
const std::string HayfordTowgs84 = "-87,-98,-121,0.5,-0.3,1.0,2.5";

// Transverse Mercator on central meridian 3 E in US survey feet (500 km false easting).
std::string FeetPrj(const std::string& scaleFactor = "0.9996") {
    // The false easting is in the unit of the projected system: 1640416.666666667 ft times
    // 0.3048006096012192 gives 500000 m, the value TransverseMercator uses. The scale factor is a
    // parameter so that a test can pass 0.0 and get a description that parses but yields no
    // projection.
    return "PROJCS[\"Test TM ftUS\"," + GeographicPrj("GCS_Test", HayfordSpheroid, HayfordTowgs84) +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",1640416.666666667],"
           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],"
           "PARAMETER[\"Scale_Factor\"," + scaleFactor + "],PARAMETER[\"Latitude_Of_Origin\",0.0],"
           "UNIT[\"Foot_US\",0.3048006096012192]]";
}

std::unique_ptr<CoordinateTransformation> HayfordToWGS84() { return PositionVector(Hayford(), WGS84(), HayfordShift); }

// Reads the shapefile and hands its .prj to the converter, as the shapefile overlay reader does.
class ShapefileOverlay : public GraphicsFileReader {
public:
    using GraphicsFileReader::GraphicsFileReader;
    // The points stay in the units of the file here; Load converts them afterwards, so the
    // converter must have its summary and unit factor by the time this returns. The empty extent
    // sets no limits, and only x and y are kept.
    bool Read() override {
        Shapefiles::ShapeFileReader shapes(fileName, extent_struct{});
        if (!shapes.Read()) return false;
        for (const Shapefiles::shPoint_struct& point : shapes.points) points.emplace_back(point.x, point.y);
        if (coordConverter) {
            coordConverter->sourceSummary = shapes.prj;
            coordConverter->unitFactor = shapes.angularUnitFactor;
        }
        return true;
    }
};

// Each test gets its own folder and file counter. FromPrj returns a converter that is described
// but not initialised, so a test can still change the description before it calls Initialise.
class EPSGCoordConverterTest : public ::testing::Test {
protected:
    // The converter with the description of the .prj text.
    std::unique_ptr<EPSGGraphicsFileCoordConverter> FromPrj(const std::string& prj,
                                                            const Projection* target = nullptr,
                                                            const CoordinateTransformation* fromWGS84 = nullptr) {
        // The counter is raised here and reused on the next line, so the .shp and .prj names match
        // and each call in a test has its own pair. No .shp is written: the reader's constructor
        // alone supplies the .prj description, and Read is not called.
        const std::string shp = folder.File("source" + std::to_string(++files) + ".shp");
        TestSupport::WriteFile(folder.File("source" + std::to_string(files) + ".prj"), prj);
        Shapefiles::ShapeFileReader reader(shp, extent_struct{});
        // With a null target and a null transformation the converter returns WGS 84 degrees, which
        // the identity tests rely on. The caller keeps ownership of both pointers.
        auto converter = CreateEPSGGraphicsFileCoordConverter(target, fromWGS84, std::string());
        converter->sourceSummary = reader.prj;
        converter->unitFactor = reader.angularUnitFactor;
        return converter;
    }

    static std::string Text(EPSGGraphicsFileCoordConverter& converter, const std::string& sql) {
        // Gives the first column of the first row. The marker text makes a query without a row
        // look different from one that returns an empty value.
        const auto result = converter.GetWorkingDB()->GetConnection()->Select(sql);
        return result ? result->GetText(0) : std::string("<no row>");
    }
    static int Count(EPSGGraphicsFileCoordConverter& converter, const std::string& sql) {
        return converter.GetWorkingDB()->GetConnection()->ExecuteScalar(sql);
    }

    TestSupport::TempFolder folder{"korvatel-overlay-converter"};
    int files = 0;
};

}  // namespace

TEST_F(EPSGCoordConverterTest, WGS84DegreesWithoutShiftComeBackUnchanged) {
    auto converter = FromPrj(GeographicPrj("GCS_WGS_1984", WGS84Spheroid, ""));
    // Radians per degree, set to the same constant the direct steps use in place of the rounded
    // number in the .prj text.
    converter->unitFactor = Deg;
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    // Longitude comes first, then latitude. The pairs include a point near the antimeridian and
    // the south pole and one at the origin, where a wrong sign or a wrapped longitude would show.
    const double cases[][2] = {{3.5, 52.25}, {-179.5, -89.0}, {0.0, 0.0}, {120.125, 35.75}};
    for (const auto& lonLat : cases) {
        double x = lonLat[0], y = lonLat[1];
        ASSERT_TRUE(converter->Convert(x, y));
        EXPECT_NEAR(x, lonLat[0], 1e-9);
        EXPECT_NEAR(y, lonLat[1], 1e-9);
    }
}

TEST_F(EPSGCoordConverterTest, ZeroShiftOnTheWGS84EllipsoidIsAnIdentity) {
    // Here the TOWGS84 clause is present with seven zeros, while the test above leaves it out. The
    // tolerance of 1e-9 degrees is about 0.1 mm on the ground.
    auto converter = FromPrj(GeographicPrj("GCS_Like_WGS", WGS84Spheroid, "0,0,0,0,0,0,0"));
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    double x = 7.25, y = -33.5;
    ASSERT_TRUE(converter->Convert(x, y));
    EXPECT_NEAR(x, 7.25, 1e-9);
    EXPECT_NEAR(y, -33.5, 1e-9);
}

TEST_F(EPSGCoordConverterTest, StoresTheSourceUnderUserCodesBesideWGS84) {
    auto converter = FromPrj(GeographicPrj("GCS_Test", HayfordSpheroid, HayfordTowgs84));
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    EXPECT_EQ(Text(*converter, "select coord_op_name from epsg_coordoperation where target_crs_code = 4326"),
              "GCS_Test To WGS 84");
    // Each query picks out one row that came from the .prj. The first excludes 8901, the EPSG code
    // of Greenwich, so it finds a code only if the meridian of the .prj was stored as a row of its
    // own.
    const std::string userCodes[] = {
        "select prime_meridian_code from epsg_primemeridian where prime_meridian_code <> 8901",
        "select ellipsoid_code from epsg_ellipsoid where ellipsoid_name = 'International_1924'",
        "select datum_code from epsg_datum where datum_name = 'D_GCS_Test'",
        "select coord_ref_sys_code from epsg_coordinatereferencesystem where coord_ref_sys_name = 'GCS_Test'",
        "select coord_op_code from epsg_coordoperation where target_crs_code = 4326",
    };
    for (const std::string& sql : userCodes) {
        const int code = Count(*converter, sql);
        // The lower bound is inclusive and the upper one exclusive. Codes from 32768 up cannot
        // collide with published ones such as 4326.
        EXPECT_GE(code, 32768) << sql;
        EXPECT_LT(code, 60000000) << sql;
    }
    // Exactly one row shows that storing the source did not add a second WGS 84.
    EXPECT_EQ(Count(*converter, "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_code = 4326"),
              1);
}

TEST_F(EPSGCoordConverterTest, RotationInArcSecondsReachesTheTransformationUnchanged) {
    // Both ellipsoids are WGS 84 and only the first rotation differs from zero, so any change in
    // position comes from that rotation.
    auto converter = FromPrj(GeographicPrj("GCS_Rotated", WGS84Spheroid, "0,0,0,1,0,0,0"));
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    // The stored text is still the number from the .prj, with 9104, the EPSG code for arc-seconds,
    // as its unit. Had it been converted on the way in, about 4.85e-6 radians would stand here.
    EXPECT_EQ(Text(*converter, "select parameter_value from epsg_coordoperationparamvalue where parameter_code = 8608"),
              "1.0");
    EXPECT_EQ(Count(*converter, "select uom_code from epsg_coordoperationparamvalue where parameter_code = 8608"), 9104);

    const auto direct = PositionVector(WGS84(), WGS84(), {0, 0, 0, 1, 0, 0, 0});
    // The direct steps take radians with latitude first, while the converter takes degrees with
    // longitude in x. The comparisons below therefore cross over and divide by Deg.
    double lat = 45 * Deg, lon = 10 * Deg;
    ASSERT_TRUE(direct->TransformInPlace(lat, lon));
    double x = 10, y = 45;
    ASSERT_TRUE(converter->Convert(x, y));
    EXPECT_NEAR(x, lon / Deg, 1e-12);
    EXPECT_NEAR(y, lat / Deg, 1e-12);
    // Guards against both sides agreeing because neither rotates. Turning about the X axis at
    // longitude 10 changes the latitude by roughly sin(10°) of a second, about 5e-5 degrees, well
    // above the threshold.
    EXPECT_GT(std::fabs(y - 45), 1e-6);  // one second moves the point by about 30 m
}

TEST_F(EPSGCoordConverterTest, GeographicSourceGoesThroughItsOwnDatumShiftIntoTheTarget) {
    const auto target = TransverseMercator(WGS84(), 9.0);
    // Into a third datum, so that the from-WGS 84 step shows in the result.
    const auto fromWGS84 = PositionVector(WGS84(), Bessel(), BesselShift);
    auto converter = FromPrj(GeographicPrj("GCS_Test", HayfordSpheroid, HayfordTowgs84), target.get(), fromWGS84.get());
    converter->Initialise();
    ASSERT_TRUE(converter->ready);

    // The expected value is built in the order the converter has to follow: source datum to WGS
    // 84, WGS 84 to the third datum, then the grid. Each transformation overwrites lat and lon, so
    // the calls cannot be swapped.
    double lat = 52 * Deg, lon = 4 * Deg;
    ASSERT_TRUE(HayfordToWGS84()->TransformInPlace(lat, lon));
    ASSERT_TRUE(fromWGS84->TransformInPlace(lat, lon));
    double easting = 0, northing = 0;
    ASSERT_TRUE(target->GeogToGrid(lat, lon, easting, northing));

    double x = 4, y = 52;
    ASSERT_TRUE(converter->Convert(x, y));
    EXPECT_NEAR(x, easting, 1e-6);
    EXPECT_NEAR(y, northing, 1e-6);
}

TEST_F(EPSGCoordConverterTest, ShapefileInUSFeetLoadsInWGS84Degrees) {
    // A point 52 N 4 E on the source datum, projected in metres and written in feet.
    const auto sourceProjection = TransverseMercator(Hayford(), 3.0);
    double easting = 0, northing = 0;
    ASSERT_TRUE(sourceProjection->GeogToGrid(52 * Deg, 4 * Deg, easting, northing));
    const std::string path = folder.File("feet.shp");
    {
        Shapefiles::ShapeFileWriter writer(path, 1, 0);
        // Dividing metres by FootUS gives feet: an easting of about 568.7 km is written as about
        // 1.87 million.
        ASSERT_TRUE(writer.WritePoint(0, Shapefiles::shPoint_struct{easting / FootUS, northing / FootUS, 0, 0}));
        ASSERT_TRUE(writer.Close());
    }
    // The same base name as the shapefile is what lets the reader find this description.
    TestSupport::WriteFile(folder.File("feet.prj"), FeetPrj());

    ShapefileOverlay overlay(path);
    overlay.SetCoordConverter(CreateEPSGGraphicsFileCoordConverter(nullptr, nullptr, std::string()));
    ASSERT_TRUE(overlay.Load());
    EXPECT_FALSE(overlay.HasErrors()) << overlay.GetErrorText();
    ASSERT_EQ(overlay.points.size(), 1u);

    // The projection drops out of the expected value: undoing it gives 52 N 4 E on the source
    // datum again, and only the datum shift remains.
    double lat = 52 * Deg, lon = 4 * Deg;
    ASSERT_TRUE(HayfordToWGS84()->TransformInPlace(lat, lon));
    EXPECT_NEAR(overlay.points[0].x, lon / Deg, 1e-9);
    EXPECT_NEAR(overlay.points[0].y, lat / Deg, 1e-9);
}

TEST_F(EPSGCoordConverterTest, ConvertAllocatesNothing) {
    const auto target = TransverseMercator(WGS84(), 9.0);
    const auto fromWGS84 = PositionVector(WGS84(), Bessel(), BesselShift);
    // This source and target bring in all the steps at once: feet, the inverse projection, both
    // datum shifts and the forward projection.
    auto converter = FromPrj(FeetPrj(), target.get(), fromWGS84.get());
    const long beforeInitialise = allocations;
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    ASSERT_GT(allocations - beforeInitialise, 0);  // the counter sees allocations
    // Taken after Initialise and its checks, so that only the loop is measured.
    const long before = allocations;
    bool converted = true;
    for (int i = 0; i < 1000; ++i) {
        // Starts on the central meridian, where the easting equals the false easting, about 5486
        // km north of the equator, and moves 100 ft east and 50 ft north each time. Results are
        // gathered in one flag to keep test macros out of the loop.
        double x = 1640416.666666667 + i * 100.0, y = 18000000.0 + i * 50.0;
        converted &= converter->Convert(x, y);
    }
    EXPECT_TRUE(converted);
    EXPECT_EQ(allocations - before, 0);
}

TEST_F(EPSGCoordConverterTest, NotReadyLeavesEveryPositionAlone) {
    struct Case {
        const char* what;
        std::string prj;
    };
    // The descriptions fail at successively later points: nothing to read, a datum without an
    // ellipsoid, a projection method that is not known, and a known method with a scale factor of
    // zero.
    const Case cases[] = {
        {"no .prj", ""},
        {"no spheroid", "GEOGCS[\"GCS_Broken\",DATUM[\"D_Broken\"],PRIMEM[\"Greenwich\",0.0]]"},
        {"unknown projection",
         "PROJCS[\"Odd\"," + GeographicPrj("GCS_Test", HayfordSpheroid, "") + ",PROJECTION[\"Odd_Projection\"],UNIT[\"Meter\",1.0]]"},
        {"projection that cannot be built", FeetPrj("0.0")},
    };
    for (const Case& test : cases) {
        auto converter = FromPrj(test.prj);
        // The same two variables pass through the calls before and after Initialise, so the
        // comparisons at the end cover both refusals.
        double x = 1000, y = 2000;
        EXPECT_FALSE(converter->Convert(x, y)) << test.what << " before Initialise";
        converter->Initialise();
        EXPECT_FALSE(converter->ready) << test.what;
        EXPECT_FALSE(converter->Convert(x, y)) << test.what;
        EXPECT_EQ(x, 1000);
        EXPECT_EQ(y, 2000);
    }
    // The last case gets as far as a stored projected CRS: only its projection fails.
    auto converter = FromPrj(FeetPrj("0.0"));
    converter->Initialise();
    // A stored CRS alone does not make the converter ready; its projection must also have been
    // built.
    EXPECT_EQ(Count(*converter, "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_name = "
                                "'Test TM ftUS'"),
              1);
    EXPECT_FALSE(converter->ready);
}

TEST_F(EPSGCoordConverterTest, InitialiseAgainStartsFromANewStore) {
    auto converter = FromPrj(FeetPrj());
    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    // If the second Initialise wrote into the same store, the source CRS would be added again and
    // this count would rise.
    const int crsCount = Count(*converter, "select count(*) from epsg_coordinatereferencesystem");
    double first[2] = {1640416.666666667, 18000000};
    ASSERT_TRUE(converter->Convert(first[0], first[1]));

    converter->Initialise();
    ASSERT_TRUE(converter->ready);
    EXPECT_EQ(Count(*converter, "select count(*) from epsg_coordinatereferencesystem"), crsCount);
    double second[2] = {1640416.666666667, 18000000};
    ASSERT_TRUE(converter->Convert(second[0], second[1]));
    // Compared exactly, without a tolerance, because the same input goes through a chain built
    // from the same description.
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);

    // An empty description after a successful build must clear ready as well, or Convert would go
    // on using the old steps.
    converter->sourceSummary = Domain::ProjectionSummary();
    converter->Initialise();
    EXPECT_FALSE(converter->ready);  // nothing of the earlier build is used
}
