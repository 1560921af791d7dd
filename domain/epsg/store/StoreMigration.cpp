// Conversion of a read-write store of the older data model (areas of use,
// user_version below 10) to the current one (extents, scopes and usages).
//
// The whole conversion is one transaction on the store's connection: the
// changed tables are dropped and recreated, the old records are copied back
// from a fresh backup of the file, every old area of use becomes a usage row,
// and only then is the file stamped 10 and committed. A failure anywhere rolls
// everything back, so the file stays an intact older-model store.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* SqlDropArea = "drop table if exists epsg_area";
constexpr const char* SqlDropCRS = "drop table if exists epsg_coordinatereferencesystem";
constexpr const char* SqlDropDatum = "drop table if exists epsg_datum";
constexpr const char* SqlScopeByText = "select scope_code from epsg_scope where scope = ? order by scope_code";
// The dataset's own wording for a usage whose scope nobody recorded.
constexpr const char* UnknownScopeText = "Not known.";

// The scope whose text is the old record's scope text, made when missing.
std::int32_t FindOrCreateScope(DB::SQLite& connection, Scope_EPSG_DAO& scopes, const std::string& oldText)
{
    const std::string text = oldText.empty() ? std::string{UnknownScopeText} : oldText;
    {
        const auto query = connection.GetQuery(SqlScopeByText);
        query->BindText(text);
        if (query->Step() == DB::StepResult::Row)
            return query->GetInt(0);
    }
    auto scope = std::make_unique<Scope>();
    scope->scope = text;
    Scope* saved = scopes.Create(scope.get());
    if (!saved) {
        scope.release();  // Create destroyed it
        throw DB::SQLiteException("cannot create the scope \"" + text + "\"");
    }
    const std::int32_t code = saved->scope_code;
    if (scopes.OwnsRecord(saved))
        scope.release();
    return code;
}

// A usage row tying the object to the extent that replaced its old area.
void AddUsage(DB::SQLite& connection, Usage_EPSG_DAO& usages, Scope_EPSG_DAO& scopes, const char* table,
              std::int32_t objectCode, std::int32_t areaCode, const std::string& scopeText)
{
    if (areaCode == 0)
        return;
    Usage* usage = nullptr;
    if (table == Tables::CoordRefSys)
        usage = usages.GetOrCreateCRSUsage(objectCode);
    else if (table == Tables::Datum)
        usage = usages.GetOrCreateDatumUsage(objectCode);
    else
        usage = usages.GetOrCreateCoordOpUsage(objectCode);
    if (usages.OwnsRecord(usage))
        return;  // the object has a usage already
    std::unique_ptr<Usage> owned(usage);
    owned->extent_code = areaCode;
    owned->scope_code = FindOrCreateScope(connection, scopes, scopeText);
    if (!usages.Save(owned.get()))
        throw DB::SQLiteException(std::string{"cannot write the usage of "} + table + " " +
                                  std::to_string(objectCode));
    if (usages.OwnsRecord(owned.get()))
        owned.release();
}

template <class DAO, class Record>
void CopyAll(DAO& from, DAO& to, std::vector<Record*>& copied, const char* what)
{
    from.LoadAll(copied);
    for (Record* record : copied) {
        if (!to.Save(record))
            throw DB::SQLiteException(std::string{"cannot copy the "} + what + " " +
                                      std::to_string(record->GetCode()));
    }
}

}  // namespace

void EPSG_DB::MigrateOldModel()
{
    // A fresh copy every time: a backup left by another file that once stood
    // at this path must never be taken for this file's old records.
    std::filesystem::copy_file(path, GetOldModelBackupPath(), std::filesystem::copy_options::overwrite_existing);

    connection->BeginTransaction();
    try {
        connection->ExecuteScript(SqlDropArea);
        connection->ExecuteScript(SqlDropCRS);
        connection->ExecuteScript(SqlDropDatum);
        // The operation table keeps its layout and its rows: only the tables
        // whose columns changed are rebuilt.
        connection->ExecuteScript(EPSGSchemaScript);
    } catch (...) {
        connection->RollbackTransaction();
        throw;
    }
    // The transaction stays open: CopyOldModelRecords ends it.
    oldModelCopyPending = true;
}

void EPSG_DB::CopyOldModelRecords()
{
    try {
        std::unique_ptr<EPSG_DB> backup =
            std::make_unique<EPSG_DB>(StoreKind::User, GetOldModelBackupPath(), databasesFolder, false, true);
        if (backup->HasError())
            throw DB::SQLiteException(backup->GetErrorText());
        DB::SQLite& old = *backup->GetConnection();
        // The records read stay the backup's (its cache owns them); this
        // store's caching is off so that it never takes them over.
        DisableCaching();

        if (old.HasTable(Tables::Area)) {
            std::vector<Area*> areas;
            backup->GetAreaDAO()->LoadAll(areas);
            for (const Area* area : areas) {
                Extent extent;
                extent.extent_code = area->area_code;
                extent.extent_name = area->area_name;
                extent.extent_description = area->area_of_use;
                extent.bbox_south_bound_lat = area->area_south_bound_lat;
                extent.bbox_west_bound_lon = area->area_west_bound_lon;
                extent.bbox_north_bound_lat = area->area_north_bound_lat;
                extent.bbox_east_bound_lon = area->area_east_bound_lon;
                extent.iso_a2_code = area->iso_a2_code;
                extent.iso_a3_code = area->iso_a3_code;
                extent.iso_n_code = area->iso_n_code;
                if (!extentDAO->Save(&extent))
                    throw DB::SQLiteException("cannot copy the area " + std::to_string(area->area_code));
            }
        }
        if (old.HasTable(Tables::PrimeMeridian)) {
            std::vector<PrimeMeridian*> primeMeridians;
            CopyAll(*backup->GetPrimeMeridianDAO(), *primeMeridianDAO, primeMeridians, "prime meridian");
        }
        if (old.HasTable(Tables::Datum)) {
            std::vector<Datum*> datums;
            CopyAll(*backup->GetDatumDAO(), *datumDAO, datums, "datum");
            for (const Datum* datum : datums)
                AddUsage(*connection, *usageDAO, *scopeDAO, Tables::Datum, datum->datum_code,
                         datum->area_of_use_code, datum->datum_scope);
        }
        if (old.HasTable(Tables::CoordRefSys)) {
            std::vector<CoordRefSys*> crss;
            CopyAll(*backup->GetCoordRefSysDAO(), *crsDAO, crss, "CRS");
            for (const CoordRefSys* crs : crss)
                AddUsage(*connection, *usageDAO, *scopeDAO, Tables::CoordRefSys, crs->coord_ref_sys_code,
                         crs->area_of_use_code, crs->crs_scope);
        }
        if (old.HasTable(Tables::CoordOp)) {
            // The operation rows stayed where they were; only their areas move to usages.
            std::vector<CoordOp*> operations;
            backup->GetCoordOpDAO()->LoadAll(operations);
            for (const CoordOp* operation : operations)
                AddUsage(*connection, *usageDAO, *scopeDAO, Tables::CoordOp, operation->coord_op_code,
                         operation->area_of_use_code, operation->coord_op_scope);
        }
        backup.reset();

        SetUserVersion(CurrentModelVersion);
        connection->EndTransaction();
    } catch (const std::exception& exception) {
        connection->RollbackTransaction();
        oldModelCopyPending = false;
        closing = true;  // no notices from a store that never opened
        ClearCaches();
        closing = false;
        DestroyDAOs();
        currentModel = false;
        SetError(std::string{"error creating DB at "} + path + " :\n\n" + exception.what());
        return;
    }
    oldModelCopyPending = false;
    ClearCaches();
    EnableCaching();
}

}  // namespace Domain::EPSG
