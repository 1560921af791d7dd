/*
 * Opens older-model stores through EPSG_DB::OpenUser and checks both the records the store hands
 * out and what ends up on disk. Each test writes its own version 9 file into a temporary folder. A
 * writable open is expected to convert it in place to version 10, turning areas into extents and
 * usages, and to keep the old file as a ".v9_model.bak" copy; a read-only open must leave the old
 * layout alone. Checks on the store file itself use separate read-only connections, after the
 * store has been released.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/tests/OlderModelStore.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"

using namespace Domain::EPSG;
using StoreTest::TempFolder;
using StoreTest::WriteOldModelStore;

namespace {

// Uses a connection of its own that lasts for this one call, so the answer comes from the file and
// not from the caches of an open EPSG_DB.
int Scalar(const std::string& path, const std::string& sql)
{
    DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
    return connection.ExecuteScalar(sql);
}

// A count query yields one row even when nothing matches, so a missing table shows as 0, not as an
// empty result. Names compare case-sensitively here and must be spelled as in the create
// statement.
bool HasTable(const std::string& path, const std::string& table)
{
    DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
    auto query = connection.GetQuery("select count(*) from sqlite_master where type='table' and name = ?");
    query->BindText(table);
    return query->Step() == DB::StepResult::Row && query->GetInt(0) > 0;
}

}  // namespace

TEST(OldModelMigration, AreasBecomeExtentsAndRecordsLandInTheCurrentLayout)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_user.db");
    WriteOldModelStore(path);

    auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_TRUE(store->IsV10Model());
    EXPECT_EQ(store->GetUserVersion(), 10);

    // Bounds are listed south, west, north, east, while epsg_area stores south, north, west, east.
    // Area 33001 is stored as 51.5, 61.0, -4.0, 9.5 and expected here as 51.5, -4.0, 61.0, 9.5, so
    // bounds mixed up in the copy would show.
    struct AreaCase {
        int code;
        const char* name;
        const char* description;
        double south, west, north, east;
    };
    for (const AreaCase& c : {AreaCase{33001, "North Sea block", "North Sea - block A.", 51.5, -4.0, 61.0, 9.5},
                              AreaCase{33002, "Gulf block", "Gulf - block B.", 24.0, -97.5, 30.5, -81.0}}) {
        Extent* extent = store->GetExtentDAO()->Get(c.code);
        ASSERT_NE(extent, nullptr) << c.code;
        EXPECT_EQ(extent->extent_name, c.name);
        EXPECT_EQ(extent->extent_description, c.description);
        EXPECT_DOUBLE_EQ(extent->bbox_south_bound_lat, c.south);
        EXPECT_DOUBLE_EQ(extent->bbox_west_bound_lon, c.west);
        EXPECT_DOUBLE_EQ(extent->bbox_north_bound_lat, c.north);
        EXPECT_DOUBLE_EQ(extent->bbox_east_bound_lon, c.east);
    }

    PrimeMeridian* local = store->GetPrimeMeridianDAO()->Get(44001);
    ASSERT_NE(local, nullptr);
    EXPECT_DOUBLE_EQ(local->greenwich_longitude, 1.5);

    Datum* datum = store->GetDatumDAO()->Get(42001);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->origin_description, "Station 1");
    EXPECT_EQ(datum->metadata.remarks, "a");
    ASSERT_NE(datum->GetExtent(), nullptr);
    EXPECT_EQ(datum->GetExtent()->extent_code, 33001);
    ASSERT_NE(datum->GetScope(), nullptr);
    EXPECT_EQ(datum->GetScope()->scope, "Positioning");

    CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(40000);
    ASSERT_NE(crs, nullptr);
    EXPECT_TRUE(crs->show_crs);
    EXPECT_FALSE(crs->metadata.deprecated);
    ASSERT_NE(crs->GetExtent(), nullptr);
    EXPECT_EQ(crs->GetExtent()->extent_code, 33002);
    ASSERT_NE(crs->GetScope(), nullptr);
    EXPECT_EQ(crs->GetScope()->scope, "Hydrography");
    // Stored with show_crs 0 and deprecated 1, the reverse of 40000, so mixing up the two
    // neighbouring columns fails on both records. Its area code 0 stands for no area and must give
    // no extent.
    CoordRefSys* old = store->GetCoordRefSysDAO()->Get(40002);
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->show_crs);
    EXPECT_TRUE(old->metadata.deprecated);
    EXPECT_EQ(old->GetExtent(), nullptr);

    // The operation table kept its rows; its area moved to a usage too.
    CoordOp* operation = store->GetCoordOpDAO()->Get(35000);
    ASSERT_NE(operation, nullptr);
    ASSERT_NE(operation->GetExtent(), nullptr);
    EXPECT_EQ(operation->GetExtent()->extent_code, 33001);
    store.reset();

    EXPECT_EQ(Scalar(path, "pragma user_version"), 10);
    EXPECT_FALSE(HasTable(path, "epsg_area"));
    // Two datums, two CRSs with an area, one operation; one scope per distinct text.
    EXPECT_EQ(Scalar(path, "select count(*) from epsg_usage"), 5);
    // CRS 40000 and operation 35000 both carry this text and must share one scope row.
    EXPECT_EQ(Scalar(path, "select count(*) from epsg_scope where scope = 'Hydrography'"), 1);
    EXPECT_TRUE(HasTable(path + ".v9_model.bak", "epsg_area"));
    EXPECT_EQ(Scalar(path + ".v9_model.bak", "pragma user_version"), 9);

    // The next open finds the current model and changes nothing.
    auto again = EPSG_DB::OpenUser(path, folder.Path(), false);
    ASSERT_FALSE(again->HasError());
    EXPECT_EQ(again->GetConnection()->ExecuteScalar("select count(*) from epsg_usage"), 5);
}

TEST(OldModelMigration, EveryMigrationMakesAFreshBackup)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_user.db");
    WriteOldModelStore(path);
    // Plain text already sits where the backup goes. If it were kept, the query on epsg_area below
    // would find no database there.
    std::ofstream(path + ".v9_model.bak") << "left by another file";

    auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_NE(store->GetExtentDAO()->Get(33002), nullptr);
    EXPECT_EQ(Scalar(path + ".v9_model.bak", "select count(*) from epsg_area"), 2);
}

TEST(OldModelMigration, AFailedStepLeavesTheOldStoreIntact)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_user.db");
    WriteOldModelStore(path);
    {
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        // The old store already has an empty epsg_extent from the base schema, so the trigger can
        // be set before the migration. It refuses 33002 only: should 33001 have gone in first, the
        // count of 0 below shows that it was rolled back.
        raw.Execute("create trigger refuse before insert on epsg_extent when new.extent_code = 33002 "
                    "begin select raise(abort, 'refused'); end");
    }
    {
        auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
        EXPECT_TRUE(store->HasError());
        // Calling rfind with position 0 tests for a prefix and leaves the error detail after it
        // open.
        EXPECT_EQ(store->GetErrorText().rfind("error creating DB at " + path + " :\n\n", 0), 0u)
            << store->GetErrorText();
        // A store that failed to open hands out null here, so HasError has to be checked before a
        // DAO is used.
        EXPECT_EQ(store->GetDAO(EntityType::CoordRefSys), nullptr);
    }
    EXPECT_EQ(Scalar(path, "pragma user_version"), 9);
    EXPECT_TRUE(HasTable(path, "epsg_area"));
    EXPECT_EQ(Scalar(path, "select count(*) from epsg_extent"), 0);
    EXPECT_EQ(Scalar(path, "select count(*) from epsg_coordinatereferencesystem"), 3);

    // Once the obstacle is gone the same file migrates.
    {
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        raw.Execute("drop trigger refuse");
    }
    auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_EQ(store->GetUserVersion(), 10);
}

TEST(OldModelMigration, ReadOnlyOlderStoreIsReadInItsOwnModel)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_user.db");
    WriteOldModelStore(path);
    auto store = EPSG_DB::OpenUser(path, folder.Path(), true);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_FALSE(store->IsV10Model());
    CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(40002);
    ASSERT_NE(crs, nullptr);
    EXPECT_FALSE(crs->show_crs);
    EXPECT_TRUE(crs->metadata.deprecated);
    Datum* datum = store->GetDatumDAO()->Get(42001);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->conventional_rs_code, 0);
    // In the old model the datum reaches its area directly and has no extent, so code reading such
    // a store must use GetArea.
    ASSERT_NE(datum->GetArea(), nullptr);
    EXPECT_EQ(datum->GetArea()->area_code, 33001);
    EXPECT_EQ(datum->GetExtent(), nullptr);
    // A read-only store refuses the save with false instead of an exception.
    EXPECT_FALSE(store->GetDatumDAO()->Save(datum));
    store.reset();
    EXPECT_EQ(Scalar(path, "pragma user_version"), 9);
}
