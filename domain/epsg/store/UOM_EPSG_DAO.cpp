/*
 * Moves unit records between UOM objects and epsg_unitofmeasure, and links a loaded unit to its
 * target unit. The mapper reads columns by position and binds values in the order its two SQL
 * texts expect. The access object then looks the target up through its own table and keeps a set
 * of the codes in progress, so that a cycle of targets ends.
 */
#include "domain/epsg/store/UOM_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const UOMUpdateSql =
    "update epsg_unitofmeasure set unit_of_meas_name = ?, unit_of_meas_type = ?, target_uom_code = ?, "
    "factor_b = ?, factor_c = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
    "change_id = ?, deprecated = ? where uom_code = ?;";
const char* const UOMInsertSql = "insert into epsg_unitofmeasure values (?,?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

void UOM_DBMapper::ReadRow(const DB::SQLiteResult& row, UOM& entity)
{
    entity.uom_code = row.GetInt(0);
    entity.unit_of_meas_name = row.GetText(1);
    entity.SetTypeText(row.GetText(2));
    entity.target_uom_code = row.GetInt(3);
    entity.factor_b = row.GetDouble(4);
    entity.factor_c = row.GetDouble(5);
    ReadMetaData(row, entity.metadata, 6, true);
}

std::string UOM_DBMapper::GetUpdateSql() const { return UOMUpdateSql; }

std::string UOM_DBMapper::GetInsertSql() const { return UOMInsertSql; }

// The insert takes uom_code first, the update takes it last for its where clause. The eleven
// values between keep one order for both statements.
void UOM_DBMapper::BindValues(const UOM& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.uom_code);
    statement.BindText(entity.unit_of_meas_name);
    statement.BindText(entity.GetTypeText());
    statement.BindInt(entity.target_uom_code);
    statement.BindDouble(entity.factor_b);
    statement.BindDouble(entity.factor_c);
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.uom_code);
}

UOM_EPSG_DAO::UOM_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<UOM>(connection, Tables::UOM, "uom_code", "unit_of_meas_name", "", true, 45000,
                           std::make_unique<UOM_DBMapper>(connection))
{
}

void UOM_EPSG_DAO::ResolveReferences(UOM* record)
{
    if (!record)
        return;
    if (record->target_uom_code == record->uom_code) {
        record->SetTargetUOM(record);
        return;
    }
    // When 45000 and 45001 name each other, the lookup started by 45000 reaches 45001, finds 45000
    // in progress and leaves that unit without a target.
    if (resolving.count(record->target_uom_code) > 0) {
        record->SetTargetUOM(nullptr);
        return;
    }
    resolving.insert(record->uom_code);
    try {
        record->SetTargetUOM(GetReferenced(record->target_uom_code));
    } catch (...) {
        // A code left behind after an exception would make later units that name it lose their
        // target.
        resolving.erase(record->uom_code);
        throw;
    }
    resolving.erase(record->uom_code);
}

}  // namespace Domain::EPSG
