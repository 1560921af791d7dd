/*
 * Maps prime meridian records to and from rows of epsg_primemeridian and links each record to its
 * unit of measure. The mapper supplies the SQL and the column order, while the access object hands
 * that mapper to the generic base class along with the table and column names. A row carries only
 * the unit's code; ResolveReferences turns it into a unit through the borrowed unit access object.
 */
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// The key is the last placeholder here but the first in the insert, which is why BindValues places
// the code according to updateForm.
const char* const PrimeMeridianUpdateSql =
    "update epsg_primemeridian set prime_meridian_name = ?, greenwich_longitude = ?, uom_code = ?, remarks = ?, "
    "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? "
    "where prime_meridian_code = ?;";
// No column list is given, so the ten values must follow the table's own column order.
const char* const PrimeMeridianInsertSql = "insert into epsg_primemeridian values(?,?,?,?,?,?,?,?,?,?);";

}  // namespace

void PrimeMeridian_DBMapper::ReadRow(const DB::SQLiteResult& row, PrimeMeridian& entity)
{
    entity.prime_meridian_code = row.GetInt(0);
    entity.prime_meridian_name = row.GetText(1);
    entity.greenwich_longitude = row.GetDouble(2);
    entity.uom_code = row.GetInt(3);
    // Columns 0 to 3 are the record's own; the shared metadata starts at 4, with remarks.
    ReadMetaData(row, entity.metadata, 4, true);
}

std::string PrimeMeridian_DBMapper::GetUpdateSql() const { return PrimeMeridianUpdateSql; }

std::string PrimeMeridian_DBMapper::GetInsertSql() const { return PrimeMeridianInsertSql; }

void PrimeMeridian_DBMapper::BindValues(const PrimeMeridian& entity, DB::SQLiteQuery& statement,
                                        bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.prime_meridian_code);
    statement.BindText(entity.prime_meridian_name);
    statement.BindDouble(entity.greenwich_longitude);
    statement.BindInt(entity.uom_code);
    // Metadata fills six placeholders, remarks to deprecated, so the update's code lands on the
    // tenth.
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.prime_meridian_code);
}

PrimeMeridian_EPSG_DAO::PrimeMeridian_EPSG_DAO(DB::SQLite* connection, UOM_EPSG_DAO* uomDAO)
    : EPSG_Entity_DAO<PrimeMeridian>(connection, Tables::PrimeMeridian, "prime_meridian_code",
                                     "prime_meridian_name", "", true, 44000,
                                     std::make_unique<PrimeMeridian_DBMapper>(connection)),
      uomDAO(uomDAO)
{
}

void PrimeMeridian_EPSG_DAO::ResolveReferences(PrimeMeridian* record)
{
    // Without a unit access object the unit is set to null, and a null record is ignored.
    if (record)
        record->SetUOM(uomDAO ? uomDAO->GetReferenced(record->uom_code) : nullptr);
}

}  // namespace Domain::EPSG
