/*
 * Loads and saves datums and connects each one to the records it refers to. The mapper moves the
 * plain columns and codes, and ResolveReferences then turns the codes into pointers obtained from
 * the other access objects. An ensemble first copies the defining values of its first member,
 * which may lead back into this same class through GetReferenced. The data model flag decides
 * which columns are read and whether a datum gets an extent and scope or an area of use.
 */
#include "domain/epsg/store/Datum_EPSG_DAO.h"

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* DatumCodeColumn = "datum_code";
constexpr const char* DatumNameColumn = "datum_name";
constexpr std::int32_t DatumFirstUserCode = 42000;
// Columns 0 to 8 are the datum's own, the metadata fills 9 to 14 and the current model adds 15 to
// 18. Inserting a column in the schema shifts these positions and the literal indexes in ReadRow.
constexpr int DatumMetaDataColumn = 9;
constexpr int DatumCurrentModelColumn = 15;

// One placeholder for each of the 19 columns of the current schema, in table order.
constexpr const char* SqlDatumInsert = "insert into epsg_datum values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

// ---------------------------------------------------------------------------
// Datums

Datum_DBMapper::Datum_DBMapper(DB::SQLite* connection, bool currentModelFlag)
    : EntityDBMapper(connection), currentModel(currentModelFlag)
{
}

void Datum_DBMapper::ReadRow(const DB::SQLiteResult& row, Datum& datum)
{
    datum.datum_code = row.GetInt(0);
    datum.datum_name = row.GetText(1);
    datum.SetTypeText(row.GetText(2));
    datum.origin_description = row.GetText(3);
    datum.realization_epoch = row.GetText(4);
    datum.ellipsoid_code = row.GetInt(5);
    datum.prime_meridian_code = row.GetInt(6);
    datum.area_of_use_code = row.GetInt(7);
    datum.datum_scope = row.GetText(8);
    ReadMetaData(row, datum.metadata, DatumMetaDataColumn, true);
    // An older store's rows end at column 14, so reading on would ask for columns that are not
    // there. The four fields below then keep whatever the record held before.
    if (!currentModel)
        return;
    datum.conventional_rs_code = row.GetInt(DatumCurrentModelColumn);
    datum.publication_date = row.GetText(DatumCurrentModelColumn + 1);
    datum.frame_reference_epoch = row.GetDouble(DatumCurrentModelColumn + 2);
    datum.realization_method_code = row.GetInt(DatumCurrentModelColumn + 3);
}

std::string Datum_DBMapper::GetUpdateSql() const
{
    // The pieces are joined without a separator, so the metadata fragment has to end with a comma.
    // The order of the placeholders must stay the order of BindValues.
    return "update epsg_datum set datum_name = ?, datum_type = ?, origin_description = ?, realization_epoch = ?, "
           "ellipsoid_code = ?, prime_meridian_code = ?, area_of_use_code = ?, datum_scope = ?, " +
           GetMetaDataUpdateSql(true, false) +
           "conventional_rs_code = ?, publication_date = ?, frame_reference_epoch = ?, "
           "realization_method_code = ? where datum_code = ?;";
}

std::string Datum_DBMapper::GetInsertSql() const
{
    return SqlDatumInsert;
}

void Datum_DBMapper::BindValues(const Datum& datum, DB::SQLiteQuery& statement, bool updateForm) const
{
    // The code is the first column of an insert but the last placeholder of an update, where it
    // belongs to the where clause. The 18 values between are the same in both forms, so a new
    // column needs its binding here and its place in both statements.
    if (!updateForm)
        statement.BindInt(datum.datum_code);
    statement.BindText(datum.datum_name);
    statement.BindText(datum.GetTypeText());
    statement.BindText(datum.origin_description);
    statement.BindText(datum.realization_epoch);
    statement.BindInt(datum.ellipsoid_code);
    statement.BindInt(datum.prime_meridian_code);
    statement.BindInt(datum.area_of_use_code);
    statement.BindText(datum.datum_scope);
    BindMetaData(statement, datum.metadata, true);
    statement.BindInt(datum.conventional_rs_code);
    statement.BindText(datum.publication_date);
    statement.BindDouble(datum.frame_reference_epoch);
    statement.BindInt(datum.realization_method_code);
    if (updateForm)
        statement.BindInt(datum.datum_code);
}

Datum_EPSG_DAO::Datum_EPSG_DAO(DB::SQLite* connection, bool currentModelFlag, Ellipsoid_EPSG_DAO* ellipsoidDAO,
                               PrimeMeridian_EPSG_DAO* primeMeridianDAO, Area_EPSG_DAO* areaDAO,
                               DatumEnsembleMember_EPSG_DAO* memberDAO, Extent_EPSG_DAO* extentDAO,
                               Scope_EPSG_DAO* scopeDAO)
    : EPSG_Entity_DAO(connection, Tables::Datum, DatumCodeColumn, DatumNameColumn, "", true, DatumFirstUserCode,
                      std::make_unique<Datum_DBMapper>(connection, currentModelFlag)),
      currentModel(currentModelFlag),
      ellipsoids(ellipsoidDAO),
      primeMeridians(primeMeridianDAO),
      areas(areaDAO),
      members(memberDAO),
      extents(extentDAO),
      scopes(scopeDAO)
{
}

// Copies values into the record in memory and writes nothing itself. Since BindValues writes these
// same fields, saving an ensemble after it was resolved stores the copied values in its row. An
// ensemble without members, or whose first member cannot be found, keeps its own values.
void Datum_EPSG_DAO::TakeOverFirstMember(Datum& ensemble)
{
    // The insertion fails when this ensemble is already being resolved further up the call chain.
    // If ensemble 10 has first member 20 and 20 is an ensemble led by 10, the second visit to 10
    // returns here.
    if (!ensemblesInResolution.insert(ensemble.datum_code).second)
        return;
    const std::vector<DatumEnsembleMember*> list = members->GetMembers(ensemble.datum_code);
    Datum* first = list.empty() ? nullptr : GetReferenced(list.front()->datum_code);
    // Removed as soon as the member is read, so that a later load of the same ensemble resolves it
    // again.
    ensemblesInResolution.erase(ensemble.datum_code);
    if (!first)
        return;
    ensemble.ellipsoid_code = first->ellipsoid_code;
    ensemble.prime_meridian_code = first->prime_meridian_code;
    ensemble.origin_description = first->origin_description;
    ensemble.SetEpochText(first->GetEpochText(false));
    ensemble.frame_reference_epoch = first->frame_reference_epoch;
}

void Datum_EPSG_DAO::ResolveReferences(Datum* datum)
{
    if (!datum)
        return;
    // Must come before the lookups below, because it replaces the ellipsoid and prime meridian
    // codes they use.
    if (datum->IsEnsemble())
        TakeOverFirstMember(*datum);
    datum->SetEllipsoid(ellipsoids->GetReferenced(datum->ellipsoid_code));
    datum->SetPrimeMeridian(primeMeridians->GetReferenced(datum->prime_meridian_code));
    // Usage rows are found by table name and object code together, because codes of different
    // tables may coincide. The older model has the area's code in the datum row itself.
    if (currentModel) {
        datum->SetExtent(extents->GetForObject(Tables::Datum, datum->datum_code));
        datum->SetScope(scopes->GetForObject(Tables::Datum, datum->datum_code));
    } else {
        datum->SetArea(areas->GetReferenced(datum->area_of_use_code));
    }
}

}  // namespace Domain::EPSG
