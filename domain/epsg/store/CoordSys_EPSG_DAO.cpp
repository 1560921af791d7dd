/*
 * Loads and stores coordinate systems and gives each record its axes. The mapper handles the four
 * columns of its own and leaves the metadata columns to the DBMapper helpers, while
 * ResolveReferences fetches the axes one by one through the borrowed axis access object.
 */
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"

#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const CoordSysUpdateSql =
    "update epsg_coordinatesystem set coord_sys_name = ?, coord_sys_type = ?, dimension = ?, remarks = ?, "
    "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? "
    "where coord_sys_code = ?;";
const char* const CoordSysInsertSql = "insert into epsg_coordinatesystem values(?,?,?,?,?,?,?,?,?,?);";

}  // namespace

void CoordSys_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordSys& entity)
{
    entity.coord_sys_code = row.GetInt(0);
    entity.coord_sys_name = row.GetText(1);
    entity.SetTypeText(row.GetText(2));
    entity.dimension = row.GetInt(3);
    // The metadata starts at column 4 with the remarks, so the deprecated flag is read from column
    // 9, the last of the ten.
    ReadMetaData(row, entity.metadata, 4, true);
}

std::string CoordSys_DBMapper::GetUpdateSql() const { return CoordSysUpdateSql; }

std::string CoordSys_DBMapper::GetInsertSql() const { return CoordSysInsertSql; }

void CoordSys_DBMapper::BindValues(const CoordSys& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.coord_sys_code);
    statement.BindText(entity.coord_sys_name);
    statement.BindText(entity.GetTypeText());
    statement.BindInt(entity.dimension);
    // Binds six values, remarks first, which follow the dimension in both SQL texts.
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.coord_sys_code);
}

CoordSys_EPSG_DAO::CoordSys_EPSG_DAO(DB::SQLite* connection, CoordAxis_EPSG_DAO* axisDAO)
    : EPSG_Entity_DAO<CoordSys>(connection, Tables::CoordSys, "coord_sys_code", "coord_sys_name", "", true, 41000,
                                std::make_unique<CoordSys_DBMapper>(connection)),
      axisDAO(axisDAO)
{
}

void CoordSys_EPSG_DAO::ResolveReferences(CoordSys* record)
{
    if (!record)
        return;
    // Runs over all axis slots, not just the used ones, so slots above the dimension are set to
    // null. With dimension 2, orders 1 and 2 are looked up and order 3 is cleared.
    for (int order = 1; order <= CoordSys::MaxAxes; ++order) {
        CoordAxis* axis = nullptr;
        if (axisDAO && record->dimension >= order)
            axis = axisDAO->GetAxis(record->coord_sys_code, order);
        record->SetAxis(order, axis);
    }
}

}  // namespace Domain::EPSG
