#include "domain/epsg/store/EPSGSchema.h"

namespace Domain::EPSG {

// INSERT statements name no columns, so the column order here binds every
// writer. Key names are those of the published dataset, including the ones
// that do not follow their table (pk_area, pk_coordinate_operationpath).
const char* const EPSGSchemaScript = R"SQL(CREATE TABLE IF NOT EXISTS epsg_coordinateaxis (
coord_axis_code INTEGER UNIQUE,
coord_sys_code INTEGER NOT NULL,
coord_axis_name_code INTEGER NOT NULL,
coord_axis_orientation TEXT NOT NULL,
coord_axis_abbreviation TEXT NOT NULL,
uom_code INTEGER,
coord_axis_order INTEGER NOT NULL,
CONSTRAINT pk_coordinateaxis PRIMARY KEY (coord_sys_code, coord_axis_name_code));
CREATE TABLE IF NOT EXISTS epsg_coordinateaxisname (
coord_axis_name_code INTEGER NOT NULL,
coord_axis_name TEXT NOT NULL,
description TEXT,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_coordinateaxisname PRIMARY KEY (coord_axis_name_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperation (
coord_op_code INTEGER NOT NULL,
coord_op_name TEXT NOT NULL,
coord_op_type TEXT NOT NULL,
source_crs_code INTEGER,
target_crs_code INTEGER,
coord_tfm_version TEXT,
coord_op_variant INTEGER,
area_of_use_code INTEGER,
coord_op_scope TEXT,
coord_op_accuracy REAL,
coord_op_method_code INTEGER,
uom_code_source_coord_diff INTEGER,
uom_code_target_coord_diff INTEGER,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
show_operation INTEGER NOT NULL,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_coordinate_operation PRIMARY KEY (coord_op_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperationmethod (
coord_op_method_code INTEGER NOT NULL,
coord_op_method_name TEXT NOT NULL,
reverse_op INTEGER NOT NULL,
formula TEXT,
example TEXT,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_coordinate_operationmethod PRIMARY KEY (coord_op_method_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperationparam (
parameter_code INTEGER NOT NULL,
parameter_name TEXT NOT NULL,
description TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_coordinate_operationparamet PRIMARY KEY (parameter_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperationparamusage (
coord_op_method_code INTEGER NOT NULL,
parameter_code INTEGER NOT NULL,
sort_order INTEGER NOT NULL,
param_sign_reversal TEXT,
CONSTRAINT pk_coordinate_operationparame2 PRIMARY KEY (parameter_code, coord_op_method_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperationparamvalue (
coord_op_code INTEGER NOT NULL,
coord_op_method_code INTEGER NOT NULL,
parameter_code INTEGER NOT NULL,
parameter_value REAL,
param_value_file_ref TEXT,
uom_code INTEGER,
CONSTRAINT pk_coordinate_operationparame3 PRIMARY KEY (coord_op_code, parameter_code, coord_op_method_code));
CREATE TABLE IF NOT EXISTS epsg_coordoperationpath (
concat_operation_code INTEGER NOT NULL,
single_operation_code INTEGER NOT NULL,
op_path_step INTEGER NOT NULL,
CONSTRAINT pk_coordinate_operationpath PRIMARY KEY (concat_operation_code, single_operation_code));
CREATE TABLE IF NOT EXISTS epsg_coordinatereferencesystem (
coord_ref_sys_code INTEGER NOT NULL,
coord_ref_sys_name TEXT NOT NULL,
area_of_use_code INTEGER,
coord_ref_sys_kind TEXT NOT NULL,
coord_sys_code INTEGER,
datum_code INTEGER,
base_crs_code INTEGER,
projection_conv_code INTEGER,
cmpd_horizcrs_code INTEGER,
cmpd_vertcrs_code INTEGER,
crs_scope TEXT,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
show_crs INTEGER NOT NULL,
CONSTRAINT pk_coordinatereferencesystem PRIMARY KEY (coord_ref_sys_code));
CREATE TABLE IF NOT EXISTS epsg_coordinatesystem (
coord_sys_code INTEGER NOT NULL,
coord_sys_name TEXT NOT NULL,
coord_sys_type TEXT NOT NULL,
dimension INTEGER NOT NULL,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_coordinatesystem PRIMARY KEY (coord_sys_code));
CREATE TABLE IF NOT EXISTS epsg_datum (
datum_code INTEGER NOT NULL,
datum_name TEXT NOT NULL,
datum_type TEXT NOT NULL,
origin_description TEXT,
realization_epoch TEXT,
ellipsoid_code INTEGER,
prime_meridian_code INTEGER,
area_of_use_code INTEGER NOT NULL,
datum_scope TEXT NOT NULL,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
conventional_rs_code INTEGER,
publication_date TEXT,
frame_reference_epoch REAL,
realization_method_code INTEGER,
CONSTRAINT pk_datum PRIMARY KEY (datum_code));
CREATE TABLE IF NOT EXISTS epsg_datumensemblemember (
datum_ensemble_code INTEGER NOT NULL,
datum_code INTEGER NOT NULL,
datum_sequence INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS epsg_ellipsoid (
ellipsoid_code INTEGER NOT NULL,
ellipsoid_name TEXT NOT NULL,
semi_major_axis REAL NOT NULL,
uom_code INTEGER NOT NULL,
inv_flattening REAL,
semi_minor_axis REAL,
ellipsoid_shape INTEGER NOT NULL,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_ellipsoid PRIMARY KEY (ellipsoid_code));
CREATE TABLE IF NOT EXISTS epsg_primemeridian (
prime_meridian_code INTEGER NOT NULL,
prime_meridian_name TEXT NOT NULL,
greenwich_longitude REAL NOT NULL,
uom_code INTEGER NOT NULL,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_primemeridian PRIMARY KEY (prime_meridian_code));
CREATE TABLE IF NOT EXISTS epsg_unitofmeasure (
uom_code INTEGER NOT NULL,
unit_of_meas_name TEXT NOT NULL,
unit_of_meas_type TEXT,
target_uom_code INTEGER NOT NULL,
factor_b REAL,
factor_c REAL,
remarks TEXT,
information_source TEXT,
data_source TEXT NOT NULL,
revision_date DATE NOT NULL,
change_id TEXT,
deprecated INTEGER NOT NULL,
CONSTRAINT pk_unitofmeasure PRIMARY KEY (uom_code));
CREATE TABLE IF NOT EXISTS epsg_extent (
extent_code INTEGER NOT NULL,
extent_name TEXT NOT NULL,
extent_description TEXT NOT NULL,
bbox_south_bound_lat REAL,
bbox_west_bound_lon REAL,
bbox_north_bound_lat REAL,
bbox_east_bound_lon REAL,
area_polygon_file_ref TEXT,
iso_a2_code TEXT,
iso_a3_code TEXT,
iso_n_code INTEGER,
vertical_extent_min REAL,
vertical_extent_max REAL,
vertical_extent_crs_code INTEGER,
temporal_extent_begin TEXT,
temporal_extent_end TEXT,
remarks TEXT,
information_source TEXT,
data_source TEXT,
revision_date DATE,
change_id TEXT,
deprecated INTEGER,
CONSTRAINT pk_area PRIMARY KEY (extent_code));
CREATE TABLE IF NOT EXISTS epsg_scope (
scope_code INTEGER NOT NULL,
scope TEXT NOT NULL,
remarks TEXT,
information_source TEXT,
data_source TEXT,
revision_date DATE,
change_id TEXT,
deprecated INTEGER,
CONSTRAINT pk_coordinate_operationpath PRIMARY KEY (scope_code));
CREATE TABLE IF NOT EXISTS epsg_usage (
usage_code INTEGER NOT NULL,
object_table_name TEXT NOT NULL,
object_code INTEGER NOT NULL,
extent_code INTEGER NOT NULL,
scope_code INTEGER NOT NULL,
CONSTRAINT pk_coordinate_operationpath PRIMARY KEY (usage_code));
CREATE INDEX IF NOT EXISTS epsg_usage_index on epsg_usage(object_code);
CREATE TABLE IF NOT EXISTS epsg_supersession (
supersession_id INTEGER NOT NULL,
object_table_name TEXT NOT NULL,
object_code INTEGER NOT NULL,
superseded_by INTEGER NOT NULL,
supersession_type TEXT,
supersession_year INTEGER,
remarks TEXT,
CONSTRAINT pk_supersession PRIMARY KEY (supersession_id));
CREATE INDEX IF NOT EXISTS epsg_supersession_index on epsg_supersession(object_code);
CREATE TABLE IF NOT EXISTS wgs84_transformation_pick (
base_crs_code INTEGER NOT NULL,
coord_op_code INTEGER NOT NULL,
CONSTRAINT pk_wgs84_transformation_pick PRIMARY KEY (base_crs_code));
)SQL";

}  // namespace Domain::EPSG
