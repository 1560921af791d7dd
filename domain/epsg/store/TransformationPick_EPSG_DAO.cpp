/*
 * Reads and replaces the operation picked for a base CRS in wgs84_transformation_pick. Reads treat
 * a closed store or an absent table as holding no picks, while SetPick throws if there is no
 * connection, or if there is a pick to store but no table. The value 0 means "no pick" in both
 * directions: GetPick returns it and SetPick takes it as a request to clear.
 */
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"

#include "app/db/SQLite.h"
#include "domain/epsg/store/EPSG_DB.h"

namespace Domain::EPSG {

namespace {

constexpr const char* SqlPick = "select coord_op_code from wgs84_transformation_pick where base_crs_code = ?";
constexpr const char* SqlPicks =
    "select base_crs_code, coord_op_code from wgs84_transformation_pick order by base_crs_code";
constexpr const char* SqlDeletePick = "delete from wgs84_transformation_pick where base_crs_code = ?";
constexpr const char* SqlInsertPick = "insert into wgs84_transformation_pick (base_crs_code, coord_op_code) values (?, ?)";

constexpr const char* PickTable = "wgs84_transformation_pick";

// Covers the null connection too, so the reads can use GetConnection() directly once this returns
// true.
bool HasTable(const EPSG_DB& store)
{
    const DB::SQLite* connection = store.GetConnection();
    return connection && connection->HasTable(PickTable);
}

}  // namespace

std::int32_t TransformationPick_EPSG_DAO::GetPick(std::int32_t baseCRSCode) const
{
    if (!HasTable(store))
        return 0;
    const auto query = store.GetConnection()->GetQuery(SqlPick);
    query->BindInt(baseCRSCode);
    return query->Step() == DB::StepResult::Row ? query->GetInt(0) : 0;
}

// Pairs are (base CRS code, operation code), ascending by base CRS.
std::vector<std::pair<std::int32_t, std::int32_t>> TransformationPick_EPSG_DAO::GetPicks() const
{
    std::vector<std::pair<std::int32_t, std::int32_t>> picks;
    if (!HasTable(store))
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
    if (!HasTable(store)) {
        if (operationCode == 0)
            return;
        throw DB::SQLiteException("the geodetic database " + store.GetPath() + " has no table " + PickTable);
    }
    // The delete and the insert are committed together, so replacing a pick is one change to the
    // database.
    DB::TransactionGuard guard(*connection);
    {
        const auto erase = connection->GetQuery(SqlDeletePick);
        erase->BindInt(baseCRSCode);
        connection->ExecuteQuery(*erase);
    }
    // For 0 the delete above was the whole job; no row with operation code 0 is written.
    if (operationCode != 0) {
        const auto insert = connection->GetQuery(SqlInsertPick);
        insert->BindInt(baseCRSCode);
        insert->BindInt(operationCode);
        connection->ExecuteQuery(*insert);
    }
    guard.Commit();
}

}  // namespace Domain::EPSG
