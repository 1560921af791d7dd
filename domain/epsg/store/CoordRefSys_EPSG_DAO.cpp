/*
 * Loads and stores coordinate reference systems and links each record to the objects its codes
 * name. The mapper turns rows into records by column position, with the last two columns depending
 * on the data model, and binds records back for writing. ResolveReferences first attaches the
 * coordinate system, datum, projection and usage data, then follows the base and compound codes to
 * other CRSs through the same access object. The set of codes being resolved is shared by these
 * nested calls and ends circular references.
 */
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* CodeColumn = "coord_ref_sys_code";
constexpr const char* NameColumn = "coord_ref_sys_name";
constexpr const char* KindColumn = "coord_ref_sys_kind";
constexpr std::int32_t FirstUserCode = 40000;

// Seventeen columns to set and the code in the WHERE: BindValues must supply its eighteen values
// in exactly this order.
constexpr const char* SqlUpdate =
    "update epsg_coordinatereferencesystem set coord_ref_sys_name = ?, area_of_use_code = ?, "
    "coord_ref_sys_kind = ?, coord_sys_code = ?, datum_code = ?, base_crs_code = ?, projection_conv_code = ?, "
    "cmpd_horizcrs_code = ?, cmpd_vertcrs_code = ?, crs_scope = ?, remarks = ?, information_source = ?, "
    "data_source = ?, revision_date = ?, change_id = ?, deprecated = ?, show_crs = ? where coord_ref_sys_code = ?;";
constexpr const char* SqlInsert = "insert into epsg_coordinatereferencesystem values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

CoordRefSys_DBMapper::CoordRefSys_DBMapper(DB::SQLite* connection, bool currentModelFlag)
    : EntityDBMapper(connection), currentModel(currentModelFlag)
{
}

void CoordRefSys_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordRefSys& crs)
{
    crs.coord_ref_sys_code = row.GetInt(0);
    crs.coord_ref_sys_name = row.GetText(1);
    crs.area_of_use_code = row.GetInt(2);
    crs.SetKindText(row.GetText(3));
    crs.coord_sys_code = row.GetInt(4);
    crs.datum_code = row.GetInt(5);
    crs.base_crs_code = row.GetInt(6);
    crs.projection_conv_code = row.GetInt(7);
    crs.cmpd_horizcrs_code = row.GetInt(8);
    crs.cmpd_vertcrs_code = row.GetInt(9);
    crs.crs_scope = row.GetText(10);
    crs.metadata.remarks = row.GetText(11);
    crs.metadata.informationSource = row.GetText(12);
    crs.metadata.dataSource = row.GetText(13);
    // Goes through the shared helper because a bad date has to add a message to the metadata as
    // well as leave the date unset.
    ReadRevisionDate(row.GetText(14), crs.metadata);
    crs.metadata.changeId = row.GetText(15);
    // The older data model keeps show_crs before deprecated.
    const int deprecatedColumn = currentModel ? 16 : 17;
    // The two flags swap places: 16 and 17 hold deprecated and show_crs in the current model,
    // show_crs and deprecated in the older one. With the wrong flag here, a CRS stored as shown
    // and valid would read as hidden and deprecated.
    const int showColumn = currentModel ? 17 : 16;
    crs.metadata.deprecated = row.GetInt(deprecatedColumn) > 0;
    crs.show_crs = row.GetInt(showColumn) > 0;
}

std::string CoordRefSys_DBMapper::GetUpdateSql() const
{
    return SqlUpdate;
}

std::string CoordRefSys_DBMapper::GetInsertSql() const
{
    return SqlInsert;
}

// The code is bound first for an insert and last for an update, where it fills the WHERE; the
// values between keep one order for both.
void CoordRefSys_DBMapper::BindValues(const CoordRefSys& crs, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(crs.coord_ref_sys_code);
    statement.BindText(crs.coord_ref_sys_name);
    statement.BindInt(crs.area_of_use_code);
    statement.BindText(crs.GetKindText());
    statement.BindInt(crs.coord_sys_code);
    statement.BindInt(crs.datum_code);
    statement.BindInt(crs.base_crs_code);
    statement.BindInt(crs.projection_conv_code);
    statement.BindInt(crs.cmpd_horizcrs_code);
    statement.BindInt(crs.cmpd_vertcrs_code);
    statement.BindText(crs.crs_scope);
    statement.BindText(crs.metadata.remarks);
    statement.BindText(crs.metadata.informationSource);
    statement.BindText(crs.metadata.dataSource);
    statement.BindText(FormatRevisionDate(crs.metadata.revisionDate));
    statement.BindText(crs.metadata.changeId);
    statement.BindBool(crs.metadata.deprecated);
    statement.BindBool(crs.show_crs);
    if (updateForm)
        statement.BindInt(crs.coord_ref_sys_code);
}

// The flag goes to the mapper, which needs it for the column order, and stays here too, where it
// chooses between extent with scope and area of use. The operation access object is not among the
// arguments, so SetCoordOpDAO has to be called before projections can be resolved.
CoordRefSys_EPSG_DAO::CoordRefSys_EPSG_DAO(DB::SQLite* connection, bool currentModelFlag, Area_EPSG_DAO* areaDAO,
                                           Extent_EPSG_DAO* extentDAO, CoordSys_EPSG_DAO* coordSysDAO,
                                           Datum_EPSG_DAO* datumDAO, Scope_EPSG_DAO* scopeDAO)
    : EPSG_Entity_DAO(connection, Tables::CoordRefSys, CodeColumn, NameColumn, KindColumn, true, FirstUserCode,
                      std::make_unique<CoordRefSys_DBMapper>(connection, currentModelFlag)),
      currentModel(currentModelFlag),
      areas(areaDAO),
      extents(extentDAO),
      coordinateSystems(coordSysDAO),
      datums(datumDAO),
      scopes(scopeDAO)
{
}

void CoordRefSys_EPSG_DAO::ResolveReferences(CoordRefSys* crs)
{
    if (!crs)
        return;
    const std::int32_t code = crs->coord_ref_sys_code;
    crs->SetCoordSys(coordinateSystems->GetReferenced(crs->coord_sys_code));
    crs->SetDatum(datums->GetReferenced(crs->datum_code));
    // Until SetCoordOpDAO has been called there is nothing to ask, and the projection is set to
    // null.
    crs->SetProjection(coordOps ? coordOps->GetReferenced(crs->projection_conv_code) : nullptr);
    if (currentModel) {
        crs->SetExtent(extents->GetForObject(Tables::CoordRefSys, code));
        crs->SetScope(scopes->GetForObject(Tables::CoordRefSys, code));
    } else {
        crs->SetArea(areas->GetReferenced(crs->area_of_use_code));
    }
    // Placed after the direct references, so a CRS met again during its own resolution still gets
    // those and skips just the CRS links. If 5001 has the base 5002 and 5002 has the base 5001,
    // the second visit to 5001 stops here.
    if (!resolving.insert(code).second)
        return;
    // A CRS that names itself gets no link from that code, as the record would otherwise become
    // its own base; the horizontal and vertical parts follow the same rule.
    if (crs->base_crs_code != code)
        crs->SetBaseCRS(GetReferenced(crs->base_crs_code));
    if (crs->cmpd_horizcrs_code != code)
        crs->SetHorizontalCRS(GetReferenced(crs->cmpd_horizcrs_code));
    if (crs->cmpd_vertcrs_code != code)
        crs->SetVerticalCRS(GetReferenced(crs->cmpd_vertcrs_code));
    // From here on a new request for this CRS may follow its links again.
    resolving.erase(code);
}

}  // namespace Domain::EPSG
