/*
 * Moves usage records between Usage objects and epsg_usage, and finds or prepares the usage of one
 * object. The three public lookups differ just in the table name they pass to GetOrCreateUsage,
 * which returns the first stored match or a new record with its own code. A new record is not
 * written here, so the object remembers the codes it gave out.
 */
#include "domain/epsg/store/Usage_EPSG_DAO.h"

#include <algorithm>

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const UsageUpdateSql =
    "update epsg_usage set object_table_name = ?, object_code = ?, extent_code = ?, scope_code = ? "
    "where usage_code = ? ;";
const char* const UsageInsertSql = "insert into epsg_usage values (?,?,?,?,?);";

}  // namespace

void Usage_DBMapper::ReadRow(const DB::SQLiteResult& row, Usage& entity)
{
    entity.usage_code = row.GetInt(0);
    entity.object_table_name = row.GetText(1);
    entity.object_code = row.GetInt(2);
    entity.extent_code = row.GetInt(3);
    entity.scope_code = row.GetInt(4);
}

std::string Usage_DBMapper::GetUpdateSql() const { return UsageUpdateSql; }

std::string Usage_DBMapper::GetInsertSql() const { return UsageInsertSql; }

// The usage code is bound first for the insert and last for the update, where it fills the where
// clause.
void Usage_DBMapper::BindValues(const Usage& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.usage_code);
    statement.BindText(entity.object_table_name);
    statement.BindInt(entity.object_code);
    statement.BindInt(entity.extent_code);
    statement.BindInt(entity.scope_code);
    if (updateForm)
        statement.BindInt(entity.usage_code);
}

Usage_EPSG_DAO::Usage_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<Usage>(connection, Tables::Usage, "usage_code", "object_table_name", "", false, 49000,
                             std::make_unique<Usage_DBMapper>(connection))
{
}

Usage* Usage_EPSG_DAO::GetOrCreateCRSUsage(std::int32_t crsCode)
{
    return GetOrCreateUsage(Tables::CoordRefSys, crsCode);
}

Usage* Usage_EPSG_DAO::GetOrCreateDatumUsage(std::int32_t datumCode)
{
    return GetOrCreateUsage(Tables::Datum, datumCode);
}

Usage* Usage_EPSG_DAO::GetOrCreateCoordOpUsage(std::int32_t coordOpCode)
{
    return GetOrCreateUsage(Tables::CoordOp, coordOpCode);
}

Usage* Usage_EPSG_DAO::GetOrCreateUsage(const char* objectTableName, std::int32_t objectCode)
{
    std::vector<Usage*> usages;
    // Both conditions are needed: a CRS and a datum may carry the same number.
    LoadFiltered(usages, CombinedFilter(FilterFieldByString("object_table_name", objectTableName),
                                        FilterFieldByCode("object_code", objectCode)));
    if (!usages.empty()) {
        // With the cache switch off nobody else would free the loaded records.
        for (Usage* usage : usages)
            Retain(usage);
        return usages.front();
    }
    // This code comes from the table alone. With 49000 handed out but unsaved it is 49000 again,
    // and the step below makes it 49001. Beyond HighestUserCode the new usage gets code 0.
    std::int32_t code = GetNextUserCode();
    // Usages handed out but not saved yet are not in the table: step past them.
    if (code != 0 && lastHandedOutCode >= code)
        code = lastHandedOutCode < HighestUserCode ? lastHandedOutCode + 1 : 0;
    // Taking the maximum keeps the mark in place when the code came out as 0.
    lastHandedOutCode = std::max(lastHandedOutCode, code);
    auto usage = std::make_unique<Usage>();
    usage->usage_code = code;
    usage->object_table_name = objectTableName;
    usage->object_code = objectCode;
    return usage.release();
}

}  // namespace Domain::EPSG
