/*
 * Loads and stores axis name rows: the mapper translates between a row and a CoordAxisName, and
 * the access object hands that mapper to the generic base. Reading, the SQL texts and the bindings
 * rely on one column order, so a change to the table touches them together.
 */
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const CoordAxisNameUpdateSql =
    "update epsg_coordinateaxisname set coord_axis_name = ?, description = ?, remarks = ?, information_source = ?, "
    "data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where coord_axis_name_code = ?;";
// Without a column list the nine values must follow the table's order: code, name, description,
// then six metadata columns.
const char* const CoordAxisNameInsertSql = "insert into epsg_coordinateaxisname values (?,?,?,?,?,?,?,?,?);";

}  // namespace

void CoordAxisName_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordAxisName& entity)
{
    entity.coord_axis_name_code = row.GetInt(0);
    entity.coord_axis_name = row.GetText(1);
    entity.description = row.GetText(2);
    ReadMetaData(row, entity.metadata, 3, true);
}

std::string CoordAxisName_DBMapper::GetUpdateSql() const { return CoordAxisNameUpdateSql; }

std::string CoordAxisName_DBMapper::GetInsertSql() const { return CoordAxisNameInsertSql; }

// Placeholders are bound in sequence, so the code goes first for the insert and last for the
// update's where clause.
void CoordAxisName_DBMapper::BindValues(const CoordAxisName& entity, DB::SQLiteQuery& statement,
                                        bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.coord_axis_name_code);
    statement.BindText(entity.coord_axis_name);
    statement.BindText(entity.description);
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.coord_axis_name_code);
}

CoordAxisName_EPSG_DAO::CoordAxisName_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<CoordAxisName>(connection, Tables::CoordAxisName, "coord_axis_name_code", "coord_axis_name",
                                     "", true, 34000, std::make_unique<CoordAxisName_DBMapper>(connection))
{
}

}  // namespace Domain::EPSG
