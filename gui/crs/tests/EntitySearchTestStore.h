#pragma once
// A small user store for the search tests: CRSs of every kind the searches
// offer, a deprecated one, names with quote, percent and underscore, three
// kinds of operation, and the extent 1262 used by two CRSs and one operation.

#include <fstream>
#include <memory>
#include <string>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/RecentCodes.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"

namespace SearchTestStore {

using namespace Domain::EPSG;

inline std::unique_ptr<EPSG_DB> Make(const EPSGTestStores::TempFolder& folder)
{
    std::unique_ptr<EPSG_DB> store = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
    EPSG_DB_Populator(*store).Run();
    EPSGTestStores::StoreBuilder builder;
    CreateWGS84CRS(*store, false);
    CreateWGS84CRS(*store, true);
    builder.AddED50(*store);
    builder.AddUTM(*store, 32631, "WGS 84 / UTM zone 31N", 4326, 16031, 3.0);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    builder.AddCRS(*store, 5714, "MSL height", 7, 6499, 0, 0, 0);
    builder.AddCRS(*store, 5800, "Local engineering", 1, 4400, 0, 0, 0);
    builder.AddCRS(*store, 33000, "50% O'Neil_grid", 6, 4400, 0, 4326, 16031);
    builder.AddCRS(*store, 33001, "500 ONeilXgrid", 6, 4400, 0, 4326, 16031);
    CoordRefSys* deprecated = builder.AddCRS(*store, 4231, "ED87", 3, 6422, 6230, 0, 0);
    deprecated->metadata.deprecated = true;
    store->GetCoordRefSysDAO()->Save(deprecated);
    builder.AddOperation(*store, 1133, "ED50 to WGS 84 (1)", 1, 9603, 4230, 4326, {});
    CoordOp* chain = builder.AddOperation(*store, 33100, "ED50 to WGS 84 chain", 2, 0, 4230, 4326, {});
    chain->SetSteps({store->GetCoordOpDAO()->Get(1133)});
    store->GetCoordOpDAO()->Save(chain);

    auto extent = std::make_unique<Extent>();
    extent->extent_code = 1262;
    extent->extent_name = "World";
    store->GetExtentDAO()->Create(extent.release());
    auto europe = std::make_unique<Extent>();
    europe->extent_code = 1297;
    europe->extent_name = "Europe - west";
    store->GetExtentDAO()->Create(europe.release());
    CRSManager manager;
    manager.CreateUsage(*store, Tables::CoordRefSys, 4326, EntitySource(1262, store.get()), "Horizontal.");
    manager.CreateUsage(*store, Tables::CoordRefSys, 32631, EntitySource(1262, store.get()), "Engineering.");
    manager.CreateUsage(*store, Tables::CoordRefSys, 4230, EntitySource(1297, store.get()), "Horizontal.");
    manager.CreateUsage(*store, Tables::CoordOp, 1133, EntitySource(1262, store.get()), "Transformation.");
    // The usages were added after the records were read.
    store->ClearCaches();
    return store;
}

// Writes the recent codes of the kind, newest first.
inline void SetRecentCodes(EPSG_DB& store, EntityType type, const std::vector<std::int32_t>& newestFirst)
{
    RecentCodes recent(store.GetRecentCodesPath(), type);
    recent.Save(newestFirst);
}

inline std::vector<std::int32_t> ReadRecentCodes(EPSG_DB& store, EntityType type)
{
    RecentCodes recent(store.GetRecentCodesPath(), type);
    return recent.GetCodes();
}

}  // namespace SearchTestStore
