// Imports from the reference store built from PROJ's EPSG dataset by the
// project's own tool (the test run builds it first); skipped when it is absent.

#include <gtest/gtest.h>

#include <filesystem>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"

namespace {

using namespace Domain::EPSG;

// The path is joined at compile time by literal concatenation, so KORVATEL_BINARY_DIR has to be
// defined as a string literal and not as a variable.
constexpr const char* BuiltStore = KORVATEL_BINARY_DIR "/epsg/epsg_v10.db";

class RealReferenceStoreTest : public CRSTest::UserStoreTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without the built file neither store is opened and the
        // test bodies, which use both without a check, do not run.
        if (!std::filesystem::exists(BuiltStore))
            GTEST_SKIP() << "no reference store at " << BuiltStore;
        reference = EPSG_DB::OpenReference(BuiltStore, folder.Path());
        // A fatal failure here also ends SetUp, so a reference store that opened with an error is
        // reported with its own text and the user store is not opened on top of it.
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        OpenUserStore();
    }
};

TEST_F(RealReferenceStoreTest, ImportsUTMZone31NWithItsWholeChain)
{
    Importer importer(reference.get(), user.get());
    // Import hands back the code under which the record now stands. Getting 32631 again means the
    // record kept its code, which the queries below rely on.
    ASSERT_EQ(importer.Import(32631, EntityType::CoordRefSys), 32631) << importer.GetLastError();

    EXPECT_EQ(Count(*user, "select base_crs_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              4326);
    EXPECT_EQ(Count(*user, "select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              16031);
    EXPECT_EQ(Count(*user, "select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 4326"), 6326);
    // WGS 84 is an ensemble: its members come along, and it takes the
    // ellipsoid and prime meridian of the first.
    EXPECT_EQ(Count(*user, "select count(*) from epsg_datumensemblemember where datum_ensemble_code = 6326"),
              Count(*reference, "select count(*) from epsg_datumensemblemember where datum_ensemble_code = 6326"));
    EXPECT_EQ(Count(*user, "select ellipsoid_code from epsg_datum where datum_code = 6326"), 7030);
    EXPECT_EQ(Count(*user, "select prime_meridian_code from epsg_datum where datum_code = 6326"), 8901);
    EXPECT_EQ(Text(*user, "select ellipsoid_name from epsg_ellipsoid where ellipsoid_code = 7030"), "WGS 84");
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinateaxis where coord_sys_code = 4400"), 2);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinateaxis where coord_sys_code = 6422"), 2);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordoperationparamvalue where coord_op_code = 16031"), 5);
    // Parameter values are compared as text, so the stored form "3.0" matters: a copy that wrote
    // "3" would hold the same number and still fail.
    EXPECT_EQ(Text(*user, "select parameter_value from epsg_coordoperationparamvalue where coord_op_code = 16031 "
                          "and parameter_code = 8802"),
              "3.0");
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where object_table_name = 'epsg_coordinatereferencesystem' "
                           "and object_code = 32631"),
              1);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where object_table_name = 'epsg_coordoperation' "
                           "and object_code = 16031"),
              1);
    EXPECT_EQ(Text(*user, "select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "EPSG 10.076");
    EXPECT_EQ(Text(*user, "select data_source from epsg_datum where datum_code = 6326"), "EPSG 10.076");

    // The order is part of the check. The base CRS 4326 and the conversion 16031 are logged before
    // 32631, which refers to both, and in each entry the third and fourth numbers are the same
    // code.
    const CRSManagerLog expected{{0, 1, 4326, 4326, 7, LogActionImported},
                                 {0, 1, 16031, 16031, 3, LogActionImported},
                                 {0, 1, 32631, 32631, 7, LogActionImported}};
    EXPECT_EQ(importer.GetLog(), expected);

    // A second import uses the user store as its source and an in-memory store, populated first,
    // as its target. The same records that read "EPSG 10.076" after the first import must read
    // "EPSG USER" after this one, down to the ellipsoid at the far end of the chain.
    auto working = EPSG_DB::CreateInMemory(folder.Path());
    EPSG_DB_Populator(*working).Run();
    ASSERT_EQ(Importer(user.get(), working.get()).Import(32631, EntityType::CoordRefSys), 32631);
    EXPECT_EQ(Text(*working, "select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "EPSG USER");
    EXPECT_EQ(Text(*working, "select data_source from epsg_ellipsoid where ellipsoid_code = 7030"), "EPSG USER");
}

TEST_F(RealReferenceStoreTest, CreatesUserCRSOnReferenceDatum)
{
    CRSManager manager;
    CRSOptions options = GeographicOptions("WGS 84 (mine)");
    ASSERT_TRUE(manager.CreateCRS(*user, options)) << manager.GetLastError();
    // The new CRS gets its code from the store, so the test counts rows in the range 33000 to
    // 59999999 and then takes the actual code from options.createdCRS, which is filled in once
    // CreateCRS has succeeded.
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_code between "
                           "33000 and 59999999"),
              1);
    EXPECT_EQ(Count(*user, "select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                               std::to_string(options.createdCRS->coord_ref_sys_code)),
              6326);
}

}  // namespace
