/*
 * Maps rows of epsg_extent to Extent records and back, and finds the extent that another object is
 * used in. Loads and saves run through the base class, which calls the mapper for reading,
 * statement text and binding. GetForObject takes a path of its own: it goes through epsg_usage
 * with a bound select and hands the row to the base class, which reads and keeps the record.
 */
#include "domain/epsg/store/Extent_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const ExtentUpdateSql =
    "update epsg_extent set extent_name = ?, extent_description = ?, bbox_south_bound_lat = ?, "
    "bbox_west_bound_lon = ?, bbox_north_bound_lat = ?, bbox_east_bound_lon = ?, area_polygon_file_ref = ?, "
    "iso_a2_code = ?, iso_a3_code = ?, iso_n_code = ?, vertical_extent_min = ?, vertical_extent_max = ?, "
    "vertical_extent_crs_code = ?, temporal_extent_begin = ?, temporal_extent_end = ?, remarks = ?, "
    "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? "
    "where extent_code = ? ;";
// Has one placeholder for each of the 22 columns in table order: the code, 15 fields of the extent
// and 6 of metadata.
const char* const ExtentInsertSql = "insert into epsg_extent values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
// The object's table name is bound, its code too.
const char* const ExtentForObjectSql =
    "select * from epsg_extent where extent_code in  (select extent_code from epsg_usage where  object_code=?"
    " and object_table_name=? )";

}  // namespace

// Reads by position, so it relies on a select that puts the columns of epsg_extent first and in
// table order. Metadata starts at 16, right after the temporal extent.
void Extent_DBMapper::ReadRow(const DB::SQLiteResult& row, Extent& entity)
{
    entity.extent_code = row.GetInt(0);
    entity.extent_name = row.GetText(1);
    entity.extent_description = row.GetText(2);
    entity.bbox_south_bound_lat = row.GetDouble(3);
    entity.bbox_west_bound_lon = row.GetDouble(4);
    entity.bbox_north_bound_lat = row.GetDouble(5);
    entity.bbox_east_bound_lon = row.GetDouble(6);
    entity.area_polygon_file_ref = row.GetText(7);
    entity.iso_a2_code = row.GetText(8);
    entity.iso_a3_code = row.GetText(9);
    entity.iso_n_code = row.GetText(10);
    entity.vertical_extent_min = row.GetDouble(11);
    entity.vertical_extent_max = row.GetDouble(12);
    entity.vertical_extent_crs_code = row.GetInt(13);
    entity.temporal_extent_begin = row.GetText(14);
    entity.temporal_extent_end = row.GetText(15);
    ReadMetaData(row, entity.metadata, 16, true);
}

std::string Extent_DBMapper::GetUpdateSql() const { return ExtentUpdateSql; }

std::string Extent_DBMapper::GetInsertSql() const { return ExtentInsertSql; }

// The order between the two code bindings must match the set list of the update text; a swapped
// pair of the same type, such as two bounds, would be stored without an error.
void Extent_DBMapper::BindValues(const Extent& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.extent_code);
    statement.BindText(entity.extent_name);
    statement.BindText(entity.extent_description);
    // The box goes in as south, west, north, east, which alternates latitude and longitude.
    statement.BindDouble(entity.bbox_south_bound_lat);
    statement.BindDouble(entity.bbox_west_bound_lon);
    statement.BindDouble(entity.bbox_north_bound_lat);
    statement.BindDouble(entity.bbox_east_bound_lon);
    statement.BindText(entity.area_polygon_file_ref);
    statement.BindText(entity.iso_a2_code);
    statement.BindText(entity.iso_a3_code);
    statement.BindText(entity.iso_n_code);
    statement.BindDouble(entity.vertical_extent_min);
    statement.BindDouble(entity.vertical_extent_max);
    statement.BindInt(entity.vertical_extent_crs_code);
    statement.BindText(entity.temporal_extent_begin);
    statement.BindText(entity.temporal_extent_end);
    BindMetaData(statement, entity.metadata, true);
    if (updateForm)
        statement.BindInt(entity.extent_code);
}

Extent_EPSG_DAO::Extent_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<Extent>(connection, Tables::Extent, "extent_code", "extent_name", "", true, 47000,
                              std::make_unique<Extent_DBMapper>(connection))
{
}

Extent* Extent_EPSG_DAO::GetForObject(const std::string& objectTableName, std::int32_t objectCode)
{
    // The values follow the placeholders: code first, then table name. The name is needed because
    // a CRS and an operation may share a code. While the cache switch is on, the new record takes
    // its code's slot and the earlier one is retired, so pointers from former calls hold until
    // ClearCache.
    return SelectKept(ExtentForObjectSql, {std::int64_t{objectCode}, objectTableName});
}

}  // namespace Domain::EPSG
