/*
 * Writes small EPSG datasets into stores for tests. The Add helpers build one record each and save
 * it through Put, and FillReferenceRows strings them together so that a row follows the rows it
 * refers to. StoresTest writes this data through a writable handle, closes it and opens the same
 * file again as the reference, then adds the user store. UserStoreTest leaves the reference to the
 * deriving fixture, which must open it before asking for GeographicOptions.
 */
#pragma once
// The two stores the CRS management tests work on, made in a temporary
// folder: a small reference store holding CRS 32631 (WGS 84 / UTM zone 31N)
// with everything it references, stamped as dataset 10.076 and opened read
// only, and an empty user store. Both carry the built-in static rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"

namespace CRSTest {

using namespace Domain::EPSG;

using StoreTest::TempFolder;

// Saves a new record through its table's access object, which keeps it.
template <class T, class DAO>
T* Put(DAO* dao, std::unique_ptr<T> record)
{
    // The record leaves its unique_ptr before the save, so nothing here deletes it and the
    // returned pointer is borrowed. A failed save is reported as a non-fatal failure, and the
    // pointer is still returned.
    T* raw = record.release();
    EXPECT_TRUE(dao->Save(raw)) << "saving code " << raw->GetCode();
    return raw;
}

// The same fixed values go on the rows of most helpers, so a test can check that metadata survives
// a copy from store to store. AddTransformation leaves them out.
inline EntityMetaData EPSGMetaData()
{
    EntityMetaData metadata;
    metadata.dataSource = "EPSG";
    metadata.remarks = "reference row";
    metadata.changeId = "2020.001";
    return metadata;
}

// The name is free, but the shape is fixed to the WGS 84 axis and flattening. A test that depends
// on another ellipsoid's size cannot use this helper.
inline void AddEllipsoid(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t uom = 9001)
{
    auto ellipsoid = std::make_unique<Ellipsoid>();
    ellipsoid->ellipsoid_code = code;
    ellipsoid->ellipsoid_name = name;
    ellipsoid->semi_major_axis = 6378137.0;
    ellipsoid->inv_flattening = 298.257223563;
    ellipsoid->ellipsoid_shape = true;
    ellipsoid->uom_code = uom;
    ellipsoid->metadata = EPSGMetaData();
    Put(store.GetEllipsoidDAO(), std::move(ellipsoid));
}

// The ellipsoid and prime meridian are stored as bare codes and not looked up here.
// FillReferenceRows relies on this to save a datum whose ellipsoid does not exist.
inline void AddDatum(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t ellipsoid,
                     std::int32_t primeMeridian = 8901)
{
    auto datum = std::make_unique<Datum>();
    datum->datum_code = code;
    datum->datum_name = name;
    datum->datum_type = 0;
    datum->ellipsoid_code = ellipsoid;
    datum->prime_meridian_code = primeMeridian;
    datum->metadata = EPSGMetaData();
    Put(store.GetDatumDAO(), std::move(datum));
}

// A geographic CRS carries its own datum, so the base and conversion codes at the end are 0.
inline void AddGeographicCRS(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t datum)
{
    auto crs = EPSGTestStores::NewCRS(code, name, 3, 6422, datum, 0, 0);
    crs->metadata = EPSGMetaData();
    Put(store.GetCoordRefSysDAO(), std::move(crs));
}

// The opposite of the geographic case: the datum code is 0, because a projected CRS gets its datum
// through its base CRS.
inline void AddProjectedCRS(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t base,
                            std::int32_t conversion)
{
    auto crs = EPSGTestStores::NewCRS(code, name, 6, 4400, 0, base, conversion);
    crs->metadata = EPSGMetaData();
    Put(store.GetCoordRefSysDAO(), std::move(crs));
}

// A Transverse Mercator conversion; the values are handed to the store with it.
inline void AddUTMConversion(EPSG_DB& store, std::int32_t code, const std::string& name, double centralMeridian,
                             std::int32_t sourceCRS = 0)
{
    // Saved as operation type 0 with no target CRS, while AddTransformation uses type 1 and names
    // both ends. Zone 31N, for example, is made with a central meridian of 3 degrees.
    auto conversion =
        EPSGTestStores::NewOperation(code, name, 0, 9807, sourceCRS, 0, EPSGTestStores::UTMParameters(centralMeridian));
    conversion->metadata = EPSGMetaData();
    Put(store.GetCoordOpDAO(), std::move(conversion));
}

// A transformation between two CRSs, without parameter values or metadata.
inline void AddTransformation(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t method,
                              std::int32_t sourceCRS, std::int32_t targetCRS)
{
    Put(store.GetCoordOpDAO(), EPSGTestStores::NewOperation(code, name, 1, method, sourceCRS, targetCRS, {}));
}

// The object code is read together with the table name, since it is a key within that table: 4326
// here means a CRS because the table is the CRS table.
inline void AddUsage(EPSG_DB& store, std::int32_t code, const std::string& table, std::int32_t object,
                     std::int32_t extent, std::int32_t scope)
{
    auto usage = std::make_unique<Usage>();
    usage->usage_code = code;
    usage->object_table_name = table;
    usage->object_code = object;
    usage->extent_code = extent;
    usage->scope_code = scope;
    usage->metadata = EPSGMetaData();
    Put(store.GetUsageDAO(), std::move(usage));
}

// The box is the same whatever the name, 0 to 84 north and 0 to 6 east. Extents made here differ
// in code and name, not in their bounds.
inline void AddExtent(EPSG_DB& store, std::int32_t code, const std::string& name)
{
    auto extent = std::make_unique<Extent>();
    extent->extent_code = code;
    extent->extent_name = name;
    extent->bbox_south_bound_lat = 0.0;
    extent->bbox_west_bound_lon = 0.0;
    extent->bbox_north_bound_lat = 84.0;
    extent->bbox_east_bound_lon = 6.0;
    extent->metadata = EPSGMetaData();
    Put(store.GetExtentDAO(), std::move(extent));
}

inline void AddScope(EPSG_DB& store, std::int32_t code, const std::string& text)
{
    auto scope = std::make_unique<Scope>();
    scope->scope_code = code;
    scope->scope = text;
    scope->metadata = EPSGMetaData();
    Put(store.GetScopeDAO(), std::move(scope));
}

// Writes the reference rows into a store of the current model.
inline void FillReferenceRows(EPSG_DB& store)
{
    // The static rows come first, then the chain from the bottom up: ellipsoid 7030, datum 6326,
    // CRS 4326, conversion 16031 and finally CRS 32631, which names the last two.
    EPSG_DB_Populator(store).Run();
    AddEllipsoid(store, 7030, "WGS 84");
    auto greenwich = std::make_unique<PrimeMeridian>();
    greenwich->prime_meridian_code = 8901;
    greenwich->prime_meridian_name = "Greenwich";
    greenwich->uom_code = 9102;
    greenwich->metadata = EPSGMetaData();
    Put(store.GetPrimeMeridianDAO(), std::move(greenwich));
    AddDatum(store, 6326, "World Geodetic System 1984", 7030);
    AddGeographicCRS(store, 4326, "WGS 84", 6326);
    AddUTMConversion(store, 16031, "UTM zone 31N", 3.0);
    AddProjectedCRS(store, 32631, "WGS 84 / UTM zone 31N", 4326, 16031);
    AddExtent(store, 1262, "World");
    AddExtent(store, 2060, "World - N hemisphere - 0°E to 6°E");
    AddScope(store, 1024, "Not known.");
    AddScope(store, 1183, "Horizontal component of 3D system.");
    AddScope(store, 1142, "Navigation and medium accuracy spatial referencing.");
    // Usages come after the CRSs, extents and scopes they tie together. CRS 32631 gets two of
    // them, so code that handles just one usage per object shows up in tests.
    AddUsage(store, 14470, "epsg_coordinatereferencesystem", 4326, 1262, 1183);
    AddUsage(store, 2838, "epsg_coordinatereferencesystem", 32631, 2060, 1142);
    AddUsage(store, 2900, "epsg_coordinatereferencesystem", 32631, 1262, 1024);
    AddUsage(store, 3130, "epsg_coordoperation", 16031, 2060, 1024);
    AddUsage(store, 5103, "epsg_datum", 6326, 1262, 1024);
    // A datum whose ellipsoid the dataset lacks: its import cannot succeed.
    AddDatum(store, 6999, "Datum without ellipsoid", 7999);
    // The version table is made with plain SQL, as no helper here covers it. It gets an older row
    // beside 10.076, so a reader has to choose between the two.
    store.GetConnection()->Execute(
        "create table epsg_versionhistory (version_history_code integer primary key, version_number text)");
    store.GetConnection()->Execute("insert into epsg_versionhistory values (1, '10.070')");
    store.GetConnection()->Execute("insert into epsg_versionhistory values (2, '10.076')");
}

// A reference store the deriving fixture opens and an empty user store
// beside it, in the test's own folder.
class UserStoreTest : public ::testing::Test {
protected:
    // The user store, with the built-in static rows.
    void OpenUserStore()
    {
        // A fatal assertion in a helper leaves the helper only, not its caller. A SetUp that calls
        // this should do so last or check for failure before going on.
        user = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
        ASSERT_FALSE(user->HasError()) << user->GetErrorText();
        EPSG_DB_Populator(*user).Run();
    }

    // A geographic 2D CRS on the reference store's WGS 84 datum (6326) over
    // the world (1262), with the user store's ellipsoidal 2D system (6422).
    CRSOptions GeographicOptions(const std::string& name)
    {
        // Mixes two stores on purpose: the coordinate system comes from the user store, the datum
        // and extent from the reference. Both must be open, since their raw pointers are stored in
        // the options.
        CRSOptions options;
        options.kind = 3;
        options.name = name;
        options.coordinateSystem.code = 6422;
        options.coordinateSystem.store = user.get();
        options.geodeticDatum.code = 6326;
        options.geodeticDatum.store = reference.get();
        options.extent.code = 1262;
        options.extent.store = reference.get();
        return options;
    }

    int Count(EPSG_DB& store, const std::string& sql) { return store.GetConnection()->ExecuteScalar(sql); }
    std::string Text(EPSG_DB& store, const std::string& sql)
    {
        // A query without a result gives a readable marker, so a comparison fails with a clear
        // message and no null result is read.
        const auto result = store.GetConnection()->Select(sql);
        return result ? result->GetText(0) : std::string("<no row>");
    }

    // Declared first, so it is destroyed last, after both stores have been released.
    TempFolder folder;
    std::unique_ptr<EPSG_DB> reference;
    std::unique_ptr<EPSG_DB> user;
};

class StoresTest : public UserStoreTest {
protected:
    void SetUp() override
    {
        const std::string referencePath = folder.File("epsg_v10.db");
        {
            // The inner block matters: the writable handle is destroyed at its end, before the
            // same file is opened as the reference store. It is opened as a user store because the
            // rows have to be written.
            auto writable = EPSG_DB::OpenUser(referencePath, folder.Path(), false);
            ASSERT_FALSE(writable->HasError()) << writable->GetErrorText();
            FillReferenceRows(*writable);
        }
        reference = EPSG_DB::OpenReference(referencePath, folder.Path());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        ASSERT_TRUE(reference->IsV10Model());
        OpenUserStore();
    }
};

}  // namespace CRSTest
