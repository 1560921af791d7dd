/*
 * Checks that an NTv2 operation held as database entities becomes a working grid transformation,
 * with its grid file looked up below a databases folder. Each test gets a temporary folder, builds
 * a DHDN to ETRS89 operation around a chosen file reference and passes both to
 * CoordinateTransformation::Create. One test then shifts a real point; the other expects creation
 * to fail. The grid must be in place before Create is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/tests/TransformationTestSupport.h"

using namespace Domain::EPSG;

namespace {

constexpr double DegToRadian = 0.017453292519943295;
constexpr int KindGeographic2D = 3;

class GridFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one another's folder.
        databases = std::filesystem::temp_directory_path() /
                    ("korvatel_grid_factory_" + std::to_string(::getpid()));
        std::filesystem::create_directories(GetNTv2Folder(databases.string()));
    }
    void TearDown() override { std::filesystem::remove_all(databases); }

    CoordOp* NTv2Operation(const std::string& fileReference)
    {
        Datum* dhdn = fixture.GeodeticDatum("DHDN", 6377397.155, 299.1528128);
        Datum* etrs = fixture.GeodeticDatum("ETRS89", 6378137.0, 298.257222101);
        CoordRefSys* source = fixture.CRS("DHDN", KindGeographic2D, dhdn, fixture.degree);
        CoordRefSys* target = fixture.CRS("ETRS89", KindGeographic2D, etrs, fixture.degree);
        // The grid file parameter has no number or unit, hence 0.0 and nullptr. Its file reference
        // is filled in afterwards on the first parameter value.
        CoordOp* operation = fixture.Operation("DHDN to ETRS89 (8)", 9615, "NTv2", source, target,
                                               {{8656, 0.0, nullptr, false}});
        operation->GetParameterValues()[0]->param_value_file_ref = fileReference;
        return operation;
    }

    TransformationTest::Fixture fixture;
    std::filesystem::path databases;
};

}  // namespace

TEST_F(GridFactoryTest, MakesAnNTv2TransformationFromTheOperationAndFindsItsGridInTheDatabasesFolder)
{
    const std::filesystem::path real = "/usr/share/proj/BETA2007.gsb";
    if (!std::filesystem::exists(real))
        GTEST_SKIP() << "proj-data not installed";
    std::filesystem::copy_file(real, std::filesystem::path(GetNTv2Folder(databases.string())) / "BETA2007.gsb");

    // Stored Windows paths are reduced to their base name inside the NTv2 folder.
    std::string error;
    auto transformation =
        CoordinateTransformation::Create(NTv2Operation("C:\\Grids\\BETA2007.gsb"), false, error, databases.string());
    ASSERT_TRUE(transformation) << error;
    // TransformInPlace works in radians and overwrites its arguments, so degrees are converted
    // here and back again for the comparison.
    double lat = 50.5 * DegToRadian, lon = 9.5 * DegToRadian;
    ASSERT_TRUE(transformation->TransformInPlace(lat, lon)) << transformation->GetFailureText();
    // PROJ hgridshift: 50.498798947253 9.498876547273.
    EXPECT_NEAR(lat / DegToRadian, 50.498798947253, 1e-8);
    EXPECT_NEAR(lon / DegToRadian, 9.498876547273, 1e-8);
}

TEST_F(GridFactoryTest, RefusesAGridFileOutsideTheDatabasesFolder)
{
    std::string error;
    // A reference that climbs out of the folder must give no transformation, and the reason must
    // be left in error.
    auto transformation =
        CoordinateTransformation::Create(NTv2Operation("../../etc/passwd"), false, error, databases.string());
    EXPECT_FALSE(transformation);
    EXPECT_FALSE(error.empty());
}
