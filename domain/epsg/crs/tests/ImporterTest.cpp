// The importer between real stores: a reference store holding CRS 32631 and
// its chain, a user store and an in-memory working store.

#include <gtest/gtest.h>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"

namespace {

using namespace Domain::EPSG;
using CRSTest::StoresTest;

// Type numbers as they stand in the fifth column of a log entry. The entries below begin with the
// source and target store, 0 for reference, 1 for user and 2 for working, then the code in each,
// the type and the action.
constexpr std::int32_t CRSType = 7;
constexpr std::int32_t OperationType = 3;

// Adds the third store to those of StoresTest, so that a test can import from reference to user
// and then from user to working.
class ImporterTest : public StoresTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, as the working store is created with its folder.
        StoresTest::SetUp();
        working = EPSG_DB::CreateInMemory(folder.Path());
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        EPSG_DB_Populator(*working).Run();
    }

    // Counts only rows coded 33000 to 59999999, both ends included. Records with EPSG codes such
    // as 4326 or 7030 that come along in an import stay out of the count, and the test need not
    // know which new code a user record was given.
    int UserCodedRows(EPSG_DB& store, const std::string& table, const std::string& codeColumn)
    {
        return Count(store, "select count(*) from " + table + " where " + codeColumn +
                                " between 33000 and 59999999");
    }

    // In the user store: two user datums sharing one user ellipsoid, a
    // geographic CRS on each and a transformation between them.
    std::int32_t MakeUserTransformationOverSharedEllipsoid()
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns a code.
        EXPECT_EQ(Importer(reference.get(), user.get()).Import(8901, EntityType::PrimeMeridian), 8901);
        // Rows are added from the bottom up, so each refers to one already present. 33001 is at
        // once the code of an ellipsoid, a datum, a CRS and an operation; codes need to be unique
        // only within their own table.
        CRSTest::AddEllipsoid(*user, 33001, "Shared user ellipsoid");
        CRSTest::AddDatum(*user, 33001, "User datum A", 33001);
        CRSTest::AddDatum(*user, 33002, "User datum B", 33001);
        CRSTest::AddGeographicCRS(*user, 33001, "User CRS A", 33001);
        CRSTest::AddGeographicCRS(*user, 33002, "User CRS B", 33002);
        CRSTest::AddTransformation(*user, 33001, "A to B", 9603, 33001, 33002);
        return 33001;
    }

    std::unique_ptr<EPSG_DB> working;
};

TEST_F(ImporterTest, ImportsProjectedCRSWithEverythingItReferences)
{
    // One call has to follow the whole chain: CRS 32631 leads to base CRS 4326 and conversion
    // 16031, 4326 to datum 6326, and the datum to ellipsoid 7030 and prime meridian 8901. The
    // checks below look for each link as well as for the row it points to.
    Importer importer(reference.get(), user.get());
    EXPECT_EQ(importer.Import(32631, EntityType::CoordRefSys), 32631);

    EXPECT_EQ(Text(*user, "select coord_ref_sys_name from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "WGS 84 / UTM zone 31N");
    EXPECT_EQ(Count(*user, "select base_crs_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              4326);
    EXPECT_EQ(Count(*user, "select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              16031);
    EXPECT_EQ(Count(*user, "select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 4326"), 6326);
    EXPECT_EQ(Count(*user, "select ellipsoid_code from epsg_datum where datum_code = 6326"), 7030);
    EXPECT_EQ(Count(*user, "select prime_meridian_code from epsg_datum where datum_code = 6326"), 8901);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_ellipsoid where ellipsoid_code = 7030"), 1);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_primemeridian where prime_meridian_code = 8901"), 1);
    // Coordinate systems bring their axes with them: two for 4400 and two for 6422.
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinateaxis where coord_sys_code = 4400"), 2);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinateaxis where coord_sys_code = 6422"), 2);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordoperationparamvalue where coord_op_code = 16031 "
                           "and coord_op_method_code = 9807"),
              5);
    EXPECT_EQ(Count(*user, "select coord_op_method_code from epsg_coordoperation where coord_op_code = 16031"), 9807);
    // One usage per object: the CRS's lowest-coded one, its datum's and its conversion's.
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where object_code = 32631"), 1);
    EXPECT_EQ(Count(*user, "select extent_code from epsg_usage where object_code = 32631"), 2060);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where usage_code = 2900"), 0);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where usage_code in (14470, 3130, 5103)"), 3);
    EXPECT_EQ(Text(*user, "select scope from epsg_scope where scope_code = 1142"),
              "Navigation and medium accuracy spatial referencing.");

    // The source stamp has to be on the records pulled in by reference too, not just on the CRS
    // that was asked for.
    for (const char* sql : {"select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 4326",
                            "select data_source from epsg_datum where datum_code = 6326",
                            "select data_source from epsg_ellipsoid where ellipsoid_code = 7030",
                            "select data_source from epsg_primemeridian where prime_meridian_code = 8901",
                            "select data_source from epsg_coordoperation where coord_op_code = 16031",
                            "select data_source from epsg_coordinatesystem where coord_sys_code = 4400"})
        EXPECT_EQ(Text(*user, sql), "EPSG 10.076") << sql;
    EXPECT_EQ(Text(*user, "select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "EPSG 10.076");
    EXPECT_EQ(Text(*user, "select change_id from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "2020.001");

    // Post-order: base CRS, projection, then the projected CRS.
    const CRSManagerLog expected{{0, 1, 4326, 4326, CRSType, LogActionImported},
                                 {0, 1, 16031, 16031, OperationType, LogActionImported},
                                 {0, 1, 32631, 32631, CRSType, LogActionImported}};
    // Datum, ellipsoid and prime meridian were copied as well but have no entry; the log lists
    // just the CRSs and the operation. Comparing whole logs also fixes the order.
    EXPECT_EQ(importer.GetLog(), expected);
}

TEST_F(ImporterTest, StampsRecordsImportedFromTheUserStore)
{
    // The first import only fills the user store, which is the source of the import under test. A
    // separate importer makes the second step, so its log holds nothing of the first.
    ASSERT_EQ(Importer(reference.get(), user.get()).Import(32631, EntityType::CoordRefSys), 32631);
    Importer importer(user.get(), working.get());
    EXPECT_EQ(importer.Import(32631, EntityType::CoordRefSys), 32631);
    // The stamp names the store the record was taken from: the same CRS that read "EPSG 10.076" in
    // the user store reads "EPSG USER" once copied on.
    EXPECT_EQ(Text(*working, "select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              "EPSG USER");
    EXPECT_EQ(Text(*working, "select data_source from epsg_ellipsoid where ellipsoid_code = 7030"), "EPSG USER");
    EXPECT_EQ(Text(*working, "select data_source from epsg_coordoperation where coord_op_code = 16031"), "EPSG USER");
    const CRSManagerLog expected{{1, 2, 4326, 4326, CRSType, LogActionImported},
                                 {1, 2, 16031, 16031, OperationType, LogActionImported},
                                 {1, 2, 32631, 32631, CRSType, LogActionImported}};
    EXPECT_EQ(importer.GetLog(), expected);
}

TEST_F(ImporterTest, UserRecordReachedTwiceInOneImportBecomesOneRow)
{
    // The import reaches the shared ellipsoid twice, through CRS A and datum A and again through
    // CRS B and datum B. The second visit must find the copy made by the first.
    const std::int32_t operation = MakeUserTransformationOverSharedEllipsoid();
    Importer importer(user.get(), working.get());
    const std::int32_t imported = importer.Import(operation, EntityType::CoordOp);
    ASSERT_NE(imported, 0) << importer.GetLastError();

    EXPECT_EQ(UserCodedRows(*working, "epsg_ellipsoid", "ellipsoid_code"), 1);
    EXPECT_EQ(UserCodedRows(*working, "epsg_datum", "datum_code"), 2);
    EXPECT_EQ(UserCodedRows(*working, "epsg_coordinatereferencesystem", "coord_ref_sys_code"), 2);
    // One ellipsoid row is not enough; both datum copies must also point to it.
    EXPECT_EQ(Count(*working, "select count(distinct ellipsoid_code) from epsg_datum where datum_code >= 33000"), 1);
}

TEST_F(ImporterTest, ReferenceCycleEndsAtTheRecordUnderWay)
{
    // A user conversion whose source CRS is the projected CRS that uses it.
    CRSTest::AddUTMConversion(*user, 33001, "Self-referring conversion", 9.0, 33002);
    CRSTest::AddProjectedCRS(*user, 33002, "Projected CRS of a cycle", 4326, 33001);
    // The projected CRS has 4326 as its base, and the next import looks for it in the user store,
    // so it is put there first.
    ASSERT_EQ(Importer(reference.get(), user.get()).Import(4326, EntityType::CoordRefSys), 4326);

    Importer importer(user.get(), working.get());
    // The CRS needs conversion 33001, whose source is CRS 33002 again. Without a stop at records
    // already under way, this would recurse without end.
    const std::int32_t crs = importer.Import(33002, EntityType::CoordRefSys);
    ASSERT_NE(crs, 0) << importer.GetLastError();
    EXPECT_EQ(UserCodedRows(*working, "epsg_coordinatereferencesystem", "coord_ref_sys_code"), 1);
    EXPECT_EQ(UserCodedRows(*working, "epsg_coordoperation", "coord_op_code"), 1);
    const std::int32_t conversion = Count(
        *working, "select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                      std::to_string(crs));
    // The way back must be closed, not dropped: the copied conversion has to name the code that
    // the CRS received in the working store.
    EXPECT_EQ(Count(*working, "select source_crs_code from epsg_coordoperation where coord_op_code = " +
                                  std::to_string(conversion)),
              crs);
}

TEST_F(ImporterTest, FailedReferenceLeavesNothingBehind)
{
    CRSTest::AddGeographicCRS(*user, 33001, "CRS on a missing datum", 33999);
    // Taken before the import, so the check holds whatever rows the store already has.
    const int rowsBefore = Count(*working, "select count(*) from epsg_coordinatereferencesystem") +
                           Count(*working, "select count(*) from epsg_usage");
    Importer importer(user.get(), working.get());
    EXPECT_EQ(importer.Import(33001, EntityType::CoordRefSys), 0);
    // The error names the record that could not be found, not the CRS that was asked for.
    EXPECT_EQ(importer.GetLastError(), "unable to import Datum 33999");
    EXPECT_TRUE(importer.GetLog().empty());
    // The CRS and its usage must both be gone, and a transaction depth of 0 shows that the failed
    // import did not leave a transaction open for later work on the store.
    EXPECT_EQ(Count(*working, "select count(*) from epsg_coordinatereferencesystem") +
                  Count(*working, "select count(*) from epsg_usage"),
              rowsBefore);
    EXPECT_EQ(working->GetTransactionDepth(), 0);
}

TEST_F(ImporterTest, TypesWithoutAnImportOfTheirOwnGiveZero)
{
    Importer importer(reference.get(), user.get());
    // These types give 0 with an empty error text, which sets them apart from a failed import,
    // where the text names the record.
    for (EntityType type : {EntityType::CoordOpParm, EntityType::CoordOpParmVal, EntityType::DatumEnsembleMember,
                            static_cast<EntityType>(17)}) {
        EXPECT_EQ(importer.Import(8801, type), 0);
        EXPECT_EQ(importer.GetLastError(), "");
    }
    // Code 0 means no record, even for a type that can be imported.
    EXPECT_EQ(importer.Import(0, EntityType::CoordRefSys), 0);
    EXPECT_EQ(user->GetTransactionDepth(), 0);
}

TEST_F(ImporterTest, UserCRSImportedAgainWithTheLogOverwritesItsEarlierCopy)
{
    CRSTest::AddGeographicCRS(*user, 33005, "User CRS", 6326);
    // The user CRS refers to datum 6326, which must be in the user store before the CRS can be
    // imported from there.
    ASSERT_EQ(Importer(reference.get(), user.get()).Import(6326, EntityType::Datum), 6326);
    CRSManager manager;

    Importer first(user.get(), working.get());
    const std::int32_t firstCode = first.Import(33005, EntityType::CoordRefSys, manager.GetLog());
    ASSERT_NE(firstCode, 0);
    const CRSManagerLog firstLog = first.GetLog();
    // A copy, because the deletion entry is added to it further down.
    CRSManagerLog history = firstLog;

    Importer again(user.get(), working.get());
    // The history says which working code 33005 was given before, so the same row is written again
    // and the count stays at 1.
    EXPECT_EQ(again.Import(33005, EntityType::CoordRefSys, history), firstCode);
    EXPECT_EQ(UserCodedRows(*working, "epsg_coordinatereferencesystem", "coord_ref_sys_code"), 1);

    Importer withoutHistory(user.get(), working.get());
    // With no history the importer cannot tie 33005 to its earlier copy, so it takes another code
    // and a second row appears.
    const std::int32_t secondCode = withoutHistory.Import(33005, EntityType::CoordRefSys);
    EXPECT_NE(secondCode, firstCode);
    EXPECT_EQ(UserCodedRows(*working, "epsg_coordinatereferencesystem", "coord_ref_sys_code"), 2);

    // Deleted since: the next import takes a new code.
    history.push_back({1, 2, 0, firstCode, CRSType, LogActionDeleted});
    Importer afterDeletion(user.get(), working.get());
    afterDeletion.Import(33005, EntityType::CoordRefSys, history);
    // Asked after Import because FindReusableCode takes no history of its own. The deletion entry
    // carries source code 0, so only the target code firstCode links it to the earlier import; 0
    // means there is no code to reuse.
    EXPECT_EQ(afterDeletion.FindReusableCode(33005), 0);
    // An EPSG code keeps its own number in the target store, so it is given back unchanged.
    EXPECT_EQ(afterDeletion.FindReusableCode(4326), 4326);
}

}  // namespace
