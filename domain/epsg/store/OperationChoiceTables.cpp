/*
 * Looks up the operations that supersede a given one, and reads or changes the operation picked
 * for a base CRS, straight from tables of the store's database. The reads first check that a
 * connection and the table exist and otherwise answer with an empty list or 0, so a caller cannot
 * tell a missing table from a missing row. Writing is stricter: it throws without a connection,
 * and a new pick needs the table. Results are plain codes, and each call queries again.
 */
#include "domain/epsg/store/OperationChoiceTables.h"

#include "app/db/SQLite.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

constexpr const char* SqlSupersedingOperations =
    "select superseded_by from epsg_supersession where object_table_name = ? and object_code = ? "
    "order by superseded_by";
constexpr const char* SqlPick = "select coord_op_code from wgs84_transformation_pick where base_crs_code = ?";
constexpr const char* SqlPicks =
    "select base_crs_code, coord_op_code from wgs84_transformation_pick order by base_crs_code";
constexpr const char* SqlDeletePick = "delete from wgs84_transformation_pick where base_crs_code = ?";
constexpr const char* SqlInsertPick = "insert into wgs84_transformation_pick (base_crs_code, coord_op_code) values (?, ?)";

constexpr const char* SupersessionTable = "epsg_supersession";
constexpr const char* PickTable = "wgs84_transformation_pick";

// A closed store counts as having no table, so after a true result the callers may dereference
// GetConnection() without checking it again.
bool HasTable(const EPSG_DB& store, const char* table)
{
    const DB::SQLite* connection = store.GetConnection();
    return connection && connection->HasTable(table);
}

}  // namespace

std::vector<std::int32_t> Supersession_EPSG_DAO::GetSupersedingOperations(std::int32_t operationCode) const
{
    std::vector<std::int32_t> codes;
    if (!HasTable(store, SupersessionTable))
        return codes;
    // Codes are matched together with their table name; the name is bound first because its
    // placeholder comes first.
    const auto query = store.GetConnection()->GetQuery(SqlSupersedingOperations);
    query->BindText(Tables::CoordOp);
    query->BindInt(operationCode);
    while (query->Step() == DB::StepResult::Row)
        codes.push_back(query->GetInt(0));
    return codes;
}

std::int32_t TransformationPick_EPSG_DAO::GetPick(std::int32_t baseCRSCode) const
{
    if (!HasTable(store, PickTable))
        return 0;
    const auto query = store.GetConnection()->GetQuery(SqlPick);
    query->BindInt(baseCRSCode);
    // 0 stands for "no pick", the same value that SetPick takes to clear one.
    return query->Step() == DB::StepResult::Row ? query->GetInt(0) : 0;
}

std::vector<std::pair<std::int32_t, std::int32_t>> TransformationPick_EPSG_DAO::GetPicks() const
{
    std::vector<std::pair<std::int32_t, std::int32_t>> picks;
    if (!HasTable(store, PickTable))
        return picks;
    const auto query = store.GetConnection()->GetQuery(SqlPicks);
    while (query->Step() == DB::StepResult::Row)
        picks.emplace_back(query->GetInt(0), query->GetInt(1));
    return picks;
}

void TransformationPick_EPSG_DAO::SetPick(std::int32_t baseCRSCode, std::int32_t operationCode)
{
    DB::SQLite* connection = store.GetConnection();
    if (!connection)
        throw DB::SQLiteException("the geodetic database is not open");
    // A store this program has not yet opened for writing lacks the table.
    if (!HasTable(store, PickTable)) {
        // Clearing a pick is already achieved when there is no table, whereas storing one has
        // nowhere to go and must fail loudly.
        if (operationCode == 0)
            return;
        throw DB::SQLiteException("the geodetic database " + store.GetPath() + " has no table " + PickTable);
    }
    DB::TransactionGuard guard(*connection);
    {
        // Deleting first leaves one row per base CRS: SetPick(4230, 1133) ends with the single row
        // (4230, 1133), SetPick(4230, 0) with none.
        const auto erase = connection->GetQuery(SqlDeletePick);
        erase->BindInt(baseCRSCode);
        connection->ExecuteQuery(*erase);
    }
    if (operationCode != 0) {
        const auto insert = connection->GetQuery(SqlInsertPick);
        insert->BindInt(baseCRSCode);
        insert->BindInt(operationCode);
        connection->ExecuteQuery(*insert);
    }
    guard.Commit();
}

}  // namespace Domain::EPSG
