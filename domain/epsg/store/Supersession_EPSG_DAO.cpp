/*
 * Reads from epsg_supersession the codes of the operations that supersede a given one, in
 * ascending order. An absent connection or table gives the same empty list as an operation without
 * successors.
 */
#include "domain/epsg/store/Supersession_EPSG_DAO.h"

#include "app/db/SQLite.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

constexpr const char* SqlSupersedingOperations =
    "select superseded_by from epsg_supersession where object_table_name = ? and object_code = ? "
    "order by superseded_by";
constexpr const char* SupersessionTable = "epsg_supersession";

}  // namespace

std::vector<std::int32_t> Supersession_EPSG_DAO::GetSupersedingOperations(std::int32_t operationCode) const
{
    std::vector<std::int32_t> codes;
    DB::SQLite* connection = store.GetConnection();
    if (!connection || !connection->HasTable(SupersessionTable))
        return codes;
    const auto query = connection->GetQuery(SqlSupersedingOperations);
    // The table name restricts the match to coordinate operations, so an equal code recorded for
    // another kind of object is not picked up.
    query->BindText(Tables::CoordOp);
    query->BindInt(operationCode);
    while (query->Step() == DB::StepResult::Row)
        codes.push_back(query->GetInt(0));
    return codes;
}

}  // namespace Domain::EPSG
