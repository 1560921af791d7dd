/*
 * Maps rows of epsg_ellipsoid to Ellipsoid records and back, and links each record to its unit. On
 * a load the base class calls ReadRow and then ResolveReferences; on a save the mapper binds the
 * same fields to its update or insert text. The column positions, the two statements and the bind
 * order all describe one table layout, so a change to a column has to reach all of them.
 */
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

const char* const EllipsoidUpdateSql =
    "update epsg_ellipsoid set ellipsoid_name = ?, semi_major_axis = ?, uom_code = ?, inv_flattening = ?, "
    "semi_minor_axis = ?, ellipsoid_shape = ?, remarks = ?, information_source = ?, data_source = ?, "
    "revision_date = ?, change_id = ?, deprecated = ? where ellipsoid_code = ?;";
// Names no columns, so the 13 values must come in the table's own order, code first.
const char* const EllipsoidInsertSql = "insert into epsg_ellipsoid values(?,?,?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

void Ellipsoid_DBMapper::ReadRow(const DB::SQLiteResult& row, Ellipsoid& entity)
{
    entity.ellipsoid_code = row.GetInt(0);
    entity.ellipsoid_name = row.GetText(1);
    entity.semi_major_axis = row.GetDouble(2);
    entity.uom_code = row.GetInt(3);
    entity.inv_flattening = row.GetDouble(4);
    entity.semi_minor_axis = row.GetDouble(5);
    entity.ellipsoid_shape = row.GetInt(6) > 0;
    ReadMetaData(row, entity.metadata, 7, true);
}

std::string Ellipsoid_DBMapper::GetUpdateSql() const { return EllipsoidUpdateSql; }

std::string Ellipsoid_DBMapper::GetInsertSql() const { return EllipsoidInsertSql; }

// The insert takes the code first, as column 0; the update takes it last, for the placeholder in
// its where clause.
void Ellipsoid_DBMapper::BindValues(const Ellipsoid& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.ellipsoid_code);
    statement.BindText(entity.ellipsoid_name);
    statement.BindDouble(entity.semi_major_axis);
    statement.BindInt(entity.uom_code);
    statement.BindDouble(entity.inv_flattening);
    statement.BindDouble(entity.semi_minor_axis);
    statement.BindInt(entity.ellipsoid_shape ? 1 : 0);
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.ellipsoid_code);
}

Ellipsoid_EPSG_DAO::Ellipsoid_EPSG_DAO(DB::SQLite* connection, UOM_EPSG_DAO* uomDAO)
    : EPSG_Entity_DAO<Ellipsoid>(connection, Tables::Ellipsoid, "ellipsoid_code", "ellipsoid_name", "", true, 43000,
                                 std::make_unique<Ellipsoid_DBMapper>(connection)),
      uomDAO(uomDAO)
{
}

void Ellipsoid_EPSG_DAO::ResolveReferences(Ellipsoid* record)
{
    // GetReferenced keeps the unit with the unit access object even while its cache switch is off,
    // so the pointer does not dangle. A unit code of 0 gives a null unit.
    if (record)
        record->SetUOM(uomDAO ? uomDAO->GetReferenced(record->uom_code) : nullptr);
}

}  // namespace Domain::EPSG
