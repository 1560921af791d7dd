/*
 * Turns area rows into Area entities by fixed column position, and sets up the access object with
 * the table, its code and name columns and that mapper. The positions have to match the table's
 * column order.
 */
#include "domain/epsg/store/Area_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

void Area_DBMapper::ReadRow(const DB::SQLiteResult& row, Area& entity)
{
    entity.area_code = row.GetInt(0);
    entity.area_name = row.GetText(1);
    entity.area_of_use = row.GetText(2);
    // The older table orders its bounds south, north, west, east.
    entity.area_south_bound_lat = row.GetDouble(3);
    entity.area_north_bound_lat = row.GetDouble(4);
    entity.area_west_bound_lon = row.GetDouble(5);
    entity.area_east_bound_lon = row.GetDouble(6);
    entity.area_polygon_file_ref = row.GetText(7);
    entity.iso_a2_code = row.GetText(8);
    entity.iso_a3_code = row.GetText(9);
    entity.iso_n_code = row.GetText(10);
    // The area's own eleven columns take positions 0 to 10, so metadata starts at 11.
    ReadMetaData(row, entity.metadata, 11, true);
}

Area_EPSG_DAO::Area_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<Area>(connection, Tables::Area, "area_code", "area_name", "", true, 46000,
                            std::make_unique<Area_DBMapper>(connection))
{
}

}  // namespace Domain::EPSG
