#pragma once
// A user store as the older program wrote it, written by the tests that read
// the older model: the store tests (migration, read-only reading) and the
// detail form tests, which open it read-only and check its labels.
//
// Records: areas 33001 and 33002; prime meridian 44001; datums 42001 and
// 42002 (area 33001 and 33002, with their scopes); geographic 2D CRSs 40000
// (area 33002, scope "Hydrography"), 40001 (area 33001, no scope) and the
// hidden deprecated 40002 (no area); transformation 35000 "A to B" from 40000
// to 40001 (area 33001, scope "Hydrography"). The file's user_version is 9.

#include <string>

#include "app/db/SQLite.h"
#include "domain/epsg/store/EPSGSchema.h"

namespace StoreTest {

// A user store as the older program wrote it: areas of use instead of
// extents, scopes and usages; datums without their four newer columns; CRSs
// with show_crs before deprecated.
inline const char* const OldModelScript = R"SQL(
drop table epsg_coordinatereferencesystem;
drop table epsg_datum;
drop table epsg_scope;
drop table epsg_usage;
create table epsg_area (area_code INTEGER NOT NULL, area_name TEXT NOT NULL, area_of_use TEXT NOT NULL,
 area_south_bound_lat REAL, area_north_bound_lat REAL, area_west_bound_lon REAL, area_east_bound_lon REAL,
 area_polygon_file_ref TEXT, iso_a2_code TEXT, iso_a3_code TEXT, iso_n_code INTEGER, remarks TEXT,
 information_source TEXT, data_source TEXT NOT NULL, revision_date DATE NOT NULL, change_id TEXT,
 deprecated INTEGER NOT NULL, CONSTRAINT pk_area PRIMARY KEY (area_code));
create table epsg_datum (datum_code INTEGER NOT NULL, datum_name TEXT NOT NULL, datum_type TEXT NOT NULL,
 origin_description TEXT, realization_epoch TEXT, ellipsoid_code INTEGER, prime_meridian_code INTEGER,
 area_of_use_code INTEGER NOT NULL, datum_scope TEXT NOT NULL, remarks TEXT, information_source TEXT,
 data_source TEXT NOT NULL, revision_date DATE NOT NULL, change_id TEXT, deprecated INTEGER NOT NULL,
 CONSTRAINT pk_datum PRIMARY KEY (datum_code));
create table epsg_coordinatereferencesystem (coord_ref_sys_code INTEGER NOT NULL, coord_ref_sys_name TEXT NOT NULL,
 area_of_use_code INTEGER, coord_ref_sys_kind TEXT NOT NULL, coord_sys_code INTEGER, datum_code INTEGER,
 base_crs_code INTEGER, projection_conv_code INTEGER, cmpd_horizcrs_code INTEGER, cmpd_vertcrs_code INTEGER,
 crs_scope TEXT, remarks TEXT, information_source TEXT, data_source TEXT NOT NULL, revision_date DATE NOT NULL,
 change_id TEXT, show_crs INTEGER NOT NULL, deprecated INTEGER NOT NULL,
 CONSTRAINT pk_coordinatereferencesystem PRIMARY KEY (coord_ref_sys_code));
insert into epsg_area values (33001, 'North Sea block', 'North Sea - block A.', 51.5, 61.0, -4.0, 9.5, '',
 'GB', 'GBR', 826, '', '', 'USER', '2019-05-01', '', 0);
insert into epsg_area values (33002, 'Gulf block', 'Gulf - block B.', 24.0, 30.5, -97.5, -81.0, '',
 'US', 'USA', 840, '', '', 'USER', '2019-05-01', '', 0);
insert into epsg_primemeridian values (44001, 'Local', 1.5, 9102, '', '', 'USER', '2019-05-01', '', 0);
insert into epsg_datum values (42001, 'Survey datum A', 'geodetic', 'Station 1', '1990', 7030, 44001, 33001,
 'Positioning', 'a', '', 'USER', '2019-05-01', '', 0);
insert into epsg_datum values (42002, 'Survey datum B', 'geodetic', 'Station 2', '', 7030, 8901, 33002,
 'Engineering', '', '', 'USER', '2019-05-01', '', 0);
insert into epsg_coordinatereferencesystem values (40000, 'Survey A', 33002, 'geographic 2D', 6422, 42001, 0,
 0, 0, 0, 'Hydrography', '', '', 'USER', '2019-05-01', '', 1, 0);
insert into epsg_coordinatereferencesystem values (40001, 'Survey B', 33001, 'geographic 2D', 6422, 42002, 0,
 0, 0, 0, '', '', '', 'USER', '2019-05-01', '', 1, 0);
insert into epsg_coordinatereferencesystem values (40002, 'Survey old', 0, 'geographic 2D', 6422, 42002, 0,
 0, 0, 0, '', '', '', 'USER', '2019-05-01', '', 0, 1);
insert into epsg_coordoperation values (35000, 'A to B', 'transformation', 40000, 40001, '1', 0, 33001,
 'Hydrography', 1.0, 0, 0, 0, '', '', 'USER', '2019-05-01', '', 1, 0);
pragma user_version = 9;
)SQL";

inline void WriteOldModelStore(const std::string& path)
{
    DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
    raw.ExecuteScript(Domain::EPSG::EPSGSchemaScript);
    raw.ExecuteScript(OldModelScript);
}

}  // namespace StoreTest
