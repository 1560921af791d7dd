// The P1/90 and SPS geodetic blocks of a real projected CRS of the reference
// store with its stored transformation to WGS 84. Skipped when the set-up has
// not built the store.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "UkooaTestSupport.h"

namespace {

using UkooaTest::Padded;
using UkooaTest::WithCode;
using UkooaTest::WrittenFile;

// Checks the geodetic blocks against a real CRS and transformation read from the reference store
// instead of hand-made ones. SetUp opens the store with a temporary databases folder, ED50UTM31
// assembles the geodetics from it, and each test writes one block and compares its value columns.
// The store must stay open while the geodetics are in use, because they hold pointers to the
// objects fetched through it.
class UkooaReferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path path =
            std::filesystem::path(App::DefaultDatabasesFolder()) / "EPSG" / "epsg_v10.db";
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "no reference store at " << path;
        // The process number keeps test processes that run at the same time out of each other's
        // folders.
        databases = std::filesystem::temp_directory_path() / ("ukooa_store_" + std::to_string(::getpid()));
        std::filesystem::create_directories(databases);
        store = Domain::EPSG::EPSG_DB::OpenReference(path.string(), databases.string());
        ASSERT_TRUE(store && !store->HasError()) << (store ? store->GetErrorText() : "");
    }
    void TearDown() override
    {
        // Releases the store before its folder is deleted. GoogleTest runs TearDown even after a
        // skip in SetUp; the path is then still empty, hence the check below.
        store.reset();
        std::error_code ignored;
        if (!databases.empty())
            std::filesystem::remove_all(databases, ignored);
    }

    // ED50 / UTM zone 31N with "ED50 to WGS 84 (1)", the geocentric translation stored from ED50.
    Domain::UkooaGeodeticsEPSG ED50UTM31()
    {
        Domain::UkooaGeodeticsEPSG geodetics;
        const Domain::EPSG::CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(23031);
        // EXPECT is used because ASSERT can only return from a void function. On failure the
        // caller gets empty geodetics and stops at its own check of projectedCRS.
        EXPECT_NE(crs, nullptr);
        if (!crs)
            return geodetics;
        std::string error;
        projection = Domain::EPSG::Projection::Create(crs, error);
        EXPECT_NE(projection, nullptr) << error;
        geodetics.projectedCRS = crs;
        geodetics.surveyGeographicCRS = crs->GetBaseGeographicCRS();
        // A plain pointer into the fixture: the returned geodetics are valid until the next call
        // replaces the projection.
        geodetics.projection = projection.get();
        geodetics.wgs84Transformation = store->GetCoordOpDAO()->Get(1133);
        return geodetics;
    }

    std::filesystem::path databases;
    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::unique_ptr<Domain::EPSG::Projection> projection;
};

TEST_F(UkooaReferenceStoreTest, P190GeodeticBlockOfED50UTM31)
{
    const auto geodetics = ED50UTM31();
    ASSERT_NE(geodetics.projectedCRS, nullptr);
    ASSERT_NE(geodetics.wgs84Transformation, nullptr);
    WrittenFile file(0);
    file.builder->WriteGeodeticHeader(geodetics);
    const auto lines = file.Lines();
    // Unless exactly one line has the code, this returns the line count as text, so a missing or
    // doubled line fails the comparison readably.
    const auto value = [&lines](const std::string& code) {
        const auto found = WithCode(lines, code);
        return found.size() == 1 ? found[0].substr(32) : std::string("(" + std::to_string(found.size()) + " lines)");
    };
    // The second field is the ellipsoid name, International 1924, cut to 12 characters.
    EXPECT_EQ(value("H1400"), Padded("ED50        Internationa 6378388.000 297.0000000", 48));
    // A translation-only operation fills the rotations and scale with zeros. It is stored from
    // ED50, so -87, -98 and -121 keep their signs.
    EXPECT_EQ(value("H1401"), Padded(" -87.0 -98.0-121.0 0.000 0.000 0.000 0.0000000", 48));
    EXPECT_EQ(value("H1800"), Padded("001 UTM North", 48));
    EXPECT_EQ(value("H1900"), Padded("31N", 48));
    EXPECT_EQ(value("H2200"), Padded("  3 0 0.000E", 48));
    EXPECT_EQ(value("H2302"), Padded("  500000.00E       0.00N", 48));
    EXPECT_EQ(value("H2401"), Padded("0.9996000000", 48));
    EXPECT_TRUE(WithCode(lines, "H2600").empty()) << "a Helmert shift needs no transformation comments";
}

TEST_F(UkooaReferenceStoreTest, SPSGeodeticBlockTakesTheSecondForms)
{
    const auto geodetics = ED50UTM31();
    ASSERT_NE(geodetics.projectedCRS, nullptr);
    WrittenFile file(2);
    file.builder->WriteGeodeticHeader(geodetics);
    const auto lines = file.Lines();
    // ASSERT guards the [0] on the next line, which would be undefined on an empty result.
    ASSERT_EQ(WithCode(lines, "H14").size(), 1u);
    EXPECT_EQ(WithCode(lines, "H14")[0].substr(32), Padded(" -87.000 -98.000-121.000 0.000 0.000 0.000 0.000", 48));
    ASSERT_EQ(WithCode(lines, "H220").size(), 1u);
    EXPECT_EQ(WithCode(lines, "H220")[0].substr(32), Padded("0030000.000E", 48));
    // The blank after H19 is part of the search, so longer codes that begin with H19 do not match.
    ASSERT_EQ(WithCode(lines, "H19 ").size(), 1u);
    EXPECT_EQ(WithCode(lines, "H19 ")[0].substr(32), Padded("31N;", 48));
}

}  // namespace
