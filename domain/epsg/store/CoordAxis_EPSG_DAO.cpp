/*
 * Reads, writes and describes coordinate axes, and answers which axis a coordinate system has at a
 * given order. The answers come from three maps, one per order, keyed by system code, which fill
 * when a record is cached or first looked up. The maps hold plain pointers and own nothing, so
 * whatever drops the records must clear the maps too. Axis names and units come through two
 * borrowed access objects.
 */
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"

#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

const char* const CoordAxisUpdateSql =
    "update epsg_coordinateaxis set coord_sys_code = ?, coord_axis_name_code = ?, coord_axis_orientation = ?, "
    "coord_axis_abbreviation = ?, uom_code = ?, coord_axis_order = ? where coord_axis_code = ? ;";
const char* const CoordAxisInsertSql = "insert into epsg_coordinateaxis values (?,?,?,?,?,?,?);";
// The left joins keep an axis whose name or unit row is missing, but its display_name is then
// null, because || in SQLite gives null as soon as one operand is null.
const char* const CoordAxisSummarySql =
    "select ca.coord_axis_code, ca.coord_axis_abbreviation || ' - ' || can.coord_axis_name || '(' || "
    "ca.coord_axis_orientation || ')' || ' - ' || uom.unit_of_meas_name as 'display_name' from epsg_coordinateaxis ca "
    "left join epsg_coordinateaxisname can on (ca.coord_axis_name_code = can.coord_axis_name_code) "
    "left join epsg_unitofmeasure uom on (ca.uom_code = uom.uom_code)";

constexpr int MaxAxisOrder = 3;

}  // namespace

void CoordAxis_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordAxis& entity)
{
    entity.coord_axis_code = row.GetInt(0);
    entity.coord_sys_code = row.GetInt(1);
    entity.coord_axis_name_code = row.GetInt(2);
    entity.coord_axis_orientation = row.GetText(3);
    entity.coord_axis_abbreviation = row.GetText(4);
    entity.uom_code = row.GetInt(5);
    entity.coord_axis_order = row.GetInt(6);
}

std::string CoordAxis_DBMapper::GetUpdateSql() const { return CoordAxisUpdateSql; }

std::string CoordAxis_DBMapper::GetInsertSql() const { return CoordAxisInsertSql; }

// The insert binds all seven columns in table order; the update binds the other six first and the
// code last.
void CoordAxis_DBMapper::BindValues(const CoordAxis& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.coord_axis_code);
    statement.BindInt(entity.coord_sys_code);
    statement.BindInt(entity.coord_axis_name_code);
    statement.BindText(entity.coord_axis_orientation);
    statement.BindText(entity.coord_axis_abbreviation);
    statement.BindInt(entity.uom_code);
    statement.BindInt(entity.coord_axis_order);
    if (updateForm)
        statement.BindInt(entity.coord_axis_code);
}

CoordAxis_EPSG_DAO::CoordAxis_EPSG_DAO(DB::SQLite* connection, CoordAxisName_EPSG_DAO* axisNameDAO,
                                       UOM_EPSG_DAO* uomDAO)
    : EPSG_Entity_DAO<CoordAxis>(connection, Tables::CoordAxis, "coord_axis_code", "coord_axis_name_code", "", false,
                                 33000, std::make_unique<CoordAxis_DBMapper>(connection)),
      axisNameDAO(axisNameDAO),
      uomDAO(uomDAO)
{
}

CoordAxis_EPSG_DAO::~CoordAxis_EPSG_DAO()
{
    for (auto& map : axesBySystem)
        map.clear();
}

// Looks in the map of that order first and queries the table only on a miss; order 2, for example,
// uses axesBySystem[1]. A missing axis is not remembered, so asking for it again runs the query
// again.
CoordAxis* CoordAxis_EPSG_DAO::GetAxis(std::int32_t coordSysCode, int order)
{
    if (order < 1 || order > MaxAxisOrder)
        return nullptr;
    std::map<std::int32_t, CoordAxis*>& bySystem = axesBySystem[order - 1];
    const auto found = bySystem.find(coordSysCode);
    if (found != bySystem.end())
        return found->second;
    const std::unique_ptr<DB::SQLiteResult> result = GetConnection()->Select(
        std::string("select * from ") + Tables::CoordAxis + " " + "where coord_sys_code = " +
        std::to_string(coordSysCode) + " and coord_axis_order = " + std::to_string(order) +
        " order by coord_axis_code");
    if (!result)
        return nullptr;
    // With the cache switch off the per-system lookup is the only holder.
    CoordAxis* axis = ReadKept(*result);
    bySystem[coordSysCode] = axis;
    return axis;
}

void CoordAxis_EPSG_DAO::DeleteAxesOfCS(std::int32_t coordSysCode)
{
    // Erased before the delete runs, because Execute may throw; a later GetAxis then reads what
    // the table really holds. Only the pointers go; the records are not freed here.
    for (auto& map : axesBySystem)
        map.erase(coordSysCode);
    GetConnection()->Execute(std::string("delete from ") + Tables::CoordAxis + " where coord_sys_code = " +
                             std::to_string(coordSysCode));
}

// The clause lands between the joins and the order by, so it must be empty or a complete where
// clause. Columns that occur in two of the tables need the alias ca, can or uom.
std::string CoordAxis_EPSG_DAO::BuildSummaryQuery(const std::string& clause) const
{
    return std::string(CoordAxisSummarySql) + " " + clause + " order by ca.coord_axis_code";
}

void CoordAxis_EPSG_DAO::ResolveReferences(CoordAxis* record)
{
    if (!record)
        return;
    // Without an access object the link is set to null, not left as it was.
    record->SetAxisName(axisNameDAO ? axisNameDAO->GetReferenced(record->coord_axis_name_code) : nullptr);
    record->SetUOM(uomDAO ? uomDAO->GetReferenced(record->uom_code) : nullptr);
}

void CoordAxis_EPSG_DAO::OnCacheCleared()
{
    for (auto& map : axesBySystem)
        map.clear();
}

void CoordAxis_EPSG_DAO::OnCached(CoordAxis* record)
{
    // An order outside 1 to 3 would index past the array, so such an axis gets no entry. With the
    // cache switch off, GetAxis makes the entry itself.
    if (record && IsCacheEnabled() && record->coord_axis_order >= 1 && record->coord_axis_order <= MaxAxisOrder)
        axesBySystem[record->coord_axis_order - 1][record->coord_sys_code] = record;
}

}  // namespace Domain::EPSG
