-- Fills a new reference store from PROJ's proj.db, attached as "proj".
--
-- Only rows of the EPSG authority are taken. proj.db keeps a reduced copy of
-- the dataset: what it lacks is written as an empty text (remarks,
-- information sources, change ids, coordinate system names), as NULL for a
-- number, "EPSG" for the data source and the dataset's release date
-- 2022-08-31 for every revision date, so that each row reads back through the
-- store's data-access objects.
--
-- Runs after the store schema has been created and the built-in axis names
-- have been written (axes are matched to their name codes through them);
-- the tool adds the remaining built-in rows afterwards, where these
-- statements left them out.

INSERT INTO epsg_unitofmeasure
SELECT u.code, u.name, u.type,
       CASE u.type WHEN 'length' THEN 9001 WHEN 'angle' THEN 9101 WHEN 'scale' THEN 9201 ELSE 1040 END,
       u.conv_factor, CASE WHEN u.conv_factor IS NULL THEN NULL ELSE 1.0 END,
       '', '', 'EPSG', '2022-08-31', '', u.deprecated
FROM proj.unit_of_measure u
WHERE u.auth_name = 'EPSG';

INSERT INTO epsg_primemeridian
SELECT p.code, p.name, p.longitude, p.uom_code, '', '', 'EPSG', '2022-08-31', '', p.deprecated
FROM proj.prime_meridian p
WHERE p.auth_name = 'EPSG';

-- A sphere is the one figure without a flattening and with equal semi-axes.
INSERT INTO epsg_ellipsoid
SELECT e.code, e.name, e.semi_major_axis, e.uom_code, e.inv_flattening, e.semi_minor_axis,
       CASE WHEN e.inv_flattening IS NULL AND e.semi_minor_axis = e.semi_major_axis THEN 0 ELSE 1 END,
       coalesce(e.description, ''), '', 'EPSG', '2022-08-31', '', e.deprecated
FROM proj.ellipsoid e
WHERE e.auth_name = 'EPSG';

INSERT INTO epsg_extent
SELECT x.code, x.name, x.description, x.south_lat, x.west_lon, x.north_lat, x.east_lon,
       '', '', '', NULL, NULL, NULL, NULL, '', '',
       '', '', 'EPSG', '2022-08-31', '', x.deprecated
FROM proj.extent x
WHERE x.auth_name = 'EPSG';

INSERT INTO epsg_scope
SELECT s.code, s.scope, '', '', 'EPSG', '2022-08-31', '', s.deprecated
FROM proj.scope s
WHERE s.auth_name = 'EPSG';

-- proj.db does not keep the dataset's usage codes: the usages are numbered
-- from 1 in the order of record table, record code, extent and scope, well
-- below the first user code of the table.
INSERT INTO epsg_usage
SELECT row_number() OVER (ORDER BY object_table_name, object_code, extent_code, scope_code),
       object_table_name, object_code, extent_code, scope_code
FROM (SELECT CASE u.object_table_name
                 WHEN 'geodetic_datum' THEN 'epsg_datum'
                 WHEN 'vertical_datum' THEN 'epsg_datum'
                 WHEN 'geodetic_crs' THEN 'epsg_coordinatereferencesystem'
                 WHEN 'projected_crs' THEN 'epsg_coordinatereferencesystem'
                 WHEN 'vertical_crs' THEN 'epsg_coordinatereferencesystem'
                 WHEN 'compound_crs' THEN 'epsg_coordinatereferencesystem'
                 ELSE 'epsg_coordoperation'
             END AS object_table_name,
             u.object_code AS object_code, u.extent_code AS extent_code, u.scope_code AS scope_code
      FROM proj.usage u
      WHERE u.object_auth_name = 'EPSG' AND u.extent_auth_name = 'EPSG' AND u.scope_auth_name = 'EPSG');

-- The older single-valued columns (area of use, scope text) of datums, CRSs
-- and operations repeat their first usage.
CREATE TEMP TABLE first_usage (
object_table_name TEXT NOT NULL,
object_code INTEGER NOT NULL,
extent_code INTEGER NOT NULL,
scope TEXT NOT NULL,
PRIMARY KEY (object_table_name, object_code));

INSERT OR IGNORE INTO temp.first_usage
SELECT u.object_table_name, u.object_code, u.extent_code, s.scope
FROM epsg_usage u JOIN epsg_scope s ON s.scope_code = u.scope_code
ORDER BY u.usage_code;

-- The datum types the program knows: a datum ensemble, a dynamic geodetic
-- datum (one with a frame reference epoch), a static geodetic or vertical datum.
INSERT INTO epsg_datum
SELECT d.code, d.name,
       CASE WHEN d.ensemble_accuracy IS NOT NULL THEN 'ensemble'
            WHEN d.frame_reference_epoch IS NOT NULL THEN 'dynamic geodetic'
            ELSE 'geodetic' END,
       coalesce(d.anchor, ''), '', d.ellipsoid_code, d.prime_meridian_code,
       coalesce(f.extent_code, 0), coalesce(f.scope, ''),
       coalesce(d.description, ''), '', 'EPSG', '2022-08-31', '', d.deprecated,
       NULL, coalesce(d.publication_date, ''), d.frame_reference_epoch, NULL
FROM proj.geodetic_datum d
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_datum' AND f.object_code = d.code
WHERE d.auth_name = 'EPSG';

INSERT INTO epsg_datum
SELECT d.code, d.name,
       CASE WHEN d.ensemble_accuracy IS NOT NULL THEN 'ensemble' ELSE 'vertical' END,
       coalesce(d.anchor, ''), '', NULL, NULL,
       coalesce(f.extent_code, 0), coalesce(f.scope, ''),
       coalesce(d.description, ''), '', 'EPSG', '2022-08-31', '', d.deprecated,
       NULL, coalesce(d.publication_date, ''), d.frame_reference_epoch, NULL
FROM proj.vertical_datum d
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_datum' AND f.object_code = d.code
WHERE d.auth_name = 'EPSG';

INSERT INTO epsg_datumensemblemember
SELECT m.ensemble_code, m.member_code, m.sequence
FROM proj.geodetic_datum_ensemble_member m
WHERE m.ensemble_auth_name = 'EPSG' AND m.member_auth_name = 'EPSG'
UNION ALL
SELECT m.ensemble_code, m.member_code, m.sequence
FROM proj.vertical_datum_ensemble_member m
WHERE m.ensemble_auth_name = 'EPSG' AND m.member_auth_name = 'EPSG'
ORDER BY 1, 3;

-- proj.db has no coordinate system names; the built-in coordinate systems
-- bring theirs afterwards.
INSERT INTO epsg_coordinatesystem
SELECT c.code, '', c.type, c.dimension, '', '', 'EPSG', '2022-08-31', '', 0
FROM proj.coordinate_system c
WHERE c.auth_name = 'EPSG';

-- proj.db names an axis by its text; the axis-name table gives the code.
-- An axis whose name the table does not hold is left out.
INSERT INTO epsg_coordinateaxis
SELECT a.code, a.coordinate_system_code, n.coord_axis_name_code, a.orientation, a.abbrev, a.uom_code,
       a.coordinate_system_order
FROM proj.axis a
JOIN epsg_coordinateaxisname n ON n.coord_axis_name = a.name
WHERE a.auth_name = 'EPSG' AND a.coordinate_system_auth_name = 'EPSG';

INSERT INTO epsg_coordinatereferencesystem
SELECT c.code, c.name, f.extent_code, c.type, c.coordinate_system_code, c.datum_code,
       NULL, NULL, NULL, NULL, coalesce(f.scope, ''),
       coalesce(c.description, ''), '', 'EPSG', '2022-08-31', '', c.deprecated, 1
FROM proj.geodetic_crs c
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordinatereferencesystem' AND f.object_code = c.code
WHERE c.auth_name = 'EPSG';

INSERT INTO epsg_coordinatereferencesystem
SELECT c.code, c.name, f.extent_code, 'projected', c.coordinate_system_code, NULL,
       c.geodetic_crs_code, c.conversion_code, NULL, NULL, coalesce(f.scope, ''),
       coalesce(c.description, ''), '', 'EPSG', '2022-08-31', '', c.deprecated, 1
FROM proj.projected_crs c
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordinatereferencesystem' AND f.object_code = c.code
WHERE c.auth_name = 'EPSG';

INSERT INTO epsg_coordinatereferencesystem
SELECT c.code, c.name, f.extent_code, 'vertical', c.coordinate_system_code, c.datum_code,
       NULL, NULL, NULL, NULL, coalesce(f.scope, ''),
       coalesce(c.description, ''), '', 'EPSG', '2022-08-31', '', c.deprecated, 1
FROM proj.vertical_crs c
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordinatereferencesystem' AND f.object_code = c.code
WHERE c.auth_name = 'EPSG';

INSERT INTO epsg_coordinatereferencesystem
SELECT c.code, c.name, f.extent_code, 'compound', NULL, NULL,
       NULL, NULL, c.horiz_crs_code, c.vertical_crs_code, coalesce(f.scope, ''),
       coalesce(c.description, ''), '', 'EPSG', '2022-08-31', '', c.deprecated, 1
FROM proj.compound_crs c
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordinatereferencesystem' AND f.object_code = c.code
WHERE c.auth_name = 'EPSG';

-- Operations. proj.db's description of an operation is the dataset's remark.
INSERT INTO epsg_coordoperation
SELECT c.code, c.name, 'conversion', NULL, NULL, '', NULL, f.extent_code, coalesce(f.scope, ''), NULL,
       c.method_code, NULL, NULL,
       coalesce(c.description, ''), '', 'EPSG', '2022-08-31', '', 1, c.deprecated
FROM proj.conversion_table c
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordoperation' AND f.object_code = c.code
WHERE c.auth_name = 'EPSG';

INSERT INTO epsg_coordoperation
SELECT t.code, t.name, 'transformation', t.source_crs_code, t.target_crs_code, coalesce(t.operation_version, ''),
       NULL, f.extent_code, coalesce(f.scope, ''), t.accuracy, t.method_code, NULL, NULL,
       coalesce(t.description, ''), '', 'EPSG', '2022-08-31', '', 1, t.deprecated
FROM proj.helmert_transformation_table t
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordoperation' AND f.object_code = t.code
WHERE t.auth_name = 'EPSG';

INSERT INTO epsg_coordoperation
SELECT t.code, t.name, 'transformation', t.source_crs_code, t.target_crs_code, coalesce(t.operation_version, ''),
       NULL, f.extent_code, coalesce(f.scope, ''), t.accuracy, t.method_code, NULL, NULL,
       coalesce(t.description, ''), '', 'EPSG', '2022-08-31', '', 1, t.deprecated
FROM proj.grid_transformation t
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordoperation' AND f.object_code = t.code
WHERE t.auth_name = 'EPSG';

INSERT INTO epsg_coordoperation
SELECT t.code, t.name, 'transformation', t.source_crs_code, t.target_crs_code, coalesce(t.operation_version, ''),
       NULL, f.extent_code, coalesce(f.scope, ''), t.accuracy, t.method_code, NULL, NULL,
       coalesce(t.description, ''), '', 'EPSG', '2022-08-31', '', 1, t.deprecated
FROM proj.other_transformation t
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordoperation' AND f.object_code = t.code
WHERE t.auth_name = 'EPSG' AND t.method_auth_name = 'EPSG';

INSERT INTO epsg_coordoperation
SELECT t.code, t.name, 'concatenated operation', t.source_crs_code, t.target_crs_code,
       coalesce(t.operation_version, ''), NULL, f.extent_code, coalesce(f.scope, ''), t.accuracy, NULL, NULL, NULL,
       coalesce(t.description, ''), '', 'EPSG', '2022-08-31', '', 1, t.deprecated
FROM proj.concatenated_operation t
LEFT JOIN temp.first_usage f ON f.object_table_name = 'epsg_coordoperation' AND f.object_code = t.code
WHERE t.auth_name = 'EPSG';

INSERT INTO epsg_coordoperationpath
SELECT s.operation_code, s.step_code, s.step_number
FROM proj.concatenated_operation_step s
WHERE s.operation_auth_name = 'EPSG' AND s.step_auth_name = 'EPSG'
ORDER BY 1, 3;

-- Methods: every EPSG method proj.db names. Map projections and most
-- transformations run backwards with the same parameter values; the built-in
-- methods carry the dataset's own flag.
INSERT INTO epsg_coordoperationmethod
SELECT code, min(name), 1, '', '', '', '', 'EPSG', '2022-08-31', '', 0
FROM (SELECT m.code AS code, m.name AS name FROM proj.conversion_method m WHERE m.auth_name = 'EPSG'
      UNION ALL
      SELECT m.code, m.name FROM proj.coordinate_operation_method m WHERE m.auth_name = 'EPSG'
      UNION ALL
      SELECT t.method_code, t.method_name FROM proj.grid_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL
      SELECT t.method_code, t.method_name FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG')
GROUP BY code;

-- The Helmert family: proj.db keeps these values in named columns. Each
-- column is one EPSG parameter at one place in the method's parameter list;
-- the epoch of a time-dependent method (one with rates) is the parameter
-- reference epoch, that of a time-specific method the transformation
-- reference epoch.
CREATE TEMP TABLE helmert_value (
coord_op_code INTEGER NOT NULL,
coord_op_method_code INTEGER NOT NULL,
parameter_code INTEGER NOT NULL,
sort_order INTEGER NOT NULL,
parameter_value REAL NOT NULL,
uom_code INTEGER);

INSERT INTO temp.helmert_value
SELECT code, method_code, parameter_code, sort_order, parameter_value, uom_code
FROM (SELECT h.code, h.method_code, 8605 AS parameter_code, 1 AS sort_order, h.tx AS parameter_value,
             h.translation_uom_code AS uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8606, 2, h.ty, h.translation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8607, 3, h.tz, h.translation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8608, 4, h.rx, h.rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8609, 5, h.ry, h.rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8610, 6, h.rz, h.rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8611, 7, h.scale_difference, h.scale_difference_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1040, 8, h.rate_tx, h.rate_translation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1041, 9, h.rate_ty, h.rate_translation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1042, 10, h.rate_tz, h.rate_translation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1043, 11, h.rate_rx, h.rate_rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1044, 12, h.rate_ry, h.rate_rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1045, 13, h.rate_rz, h.rate_rotation_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 1046, 14, h.rate_scale_difference,
                       h.rate_scale_difference_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, CASE WHEN h.rate_tx IS NULL THEN 1049 ELSE 1047 END,
                       CASE WHEN h.rate_tx IS NULL THEN 8 ELSE 15 END, h.epoch, h.epoch_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8617, 8, h.px, h.pivot_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8618, 9, h.py, h.pivot_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h
      UNION ALL SELECT h.code, h.method_code, 8667, 10, h.pz, h.pivot_uom_code, h.auth_name
      FROM proj.helmert_transformation_table h)
WHERE auth_name = 'EPSG' AND parameter_value IS NOT NULL;

-- Every operation parameter of a conversion or of a transformation that
-- proj.db keeps as a list of up to seven coded values or as grid files.
CREATE TEMP TABLE listed_value (
coord_op_code INTEGER NOT NULL,
coord_op_method_code INTEGER NOT NULL,
parameter_code INTEGER NOT NULL,
parameter_name TEXT,
sort_order INTEGER NOT NULL,
parameter_value REAL,
param_value_file_ref TEXT NOT NULL,
uom_code INTEGER);

INSERT INTO temp.listed_value
SELECT code, method_code, parameter_code, parameter_name, sort_order, parameter_value, '', uom_code
FROM (SELECT c.code, c.method_code, c.param1_code AS parameter_code, NULL AS parameter_name, 1 AS sort_order,
             c.param1_value AS parameter_value, c.param1_uom_code AS uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param2_code, NULL, 2, c.param2_value, c.param2_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param3_code, NULL, 3, c.param3_value, c.param3_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param4_code, NULL, 4, c.param4_value, c.param4_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param5_code, NULL, 5, c.param5_value, c.param5_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param6_code, NULL, 6, c.param6_value, c.param6_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT c.code, c.method_code, c.param7_code, NULL, 7, c.param7_value, c.param7_uom_code, c.auth_name
      FROM proj.conversion_table c
      UNION ALL SELECT t.code, t.method_code, t.param1_code, t.param1_name, 1, t.param1_value, t.param1_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param2_code, t.param2_name, 2, t.param2_value, t.param2_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param3_code, t.param3_name, 3, t.param3_value, t.param3_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param4_code, t.param4_name, 4, t.param4_value, t.param4_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param5_code, t.param5_name, 5, t.param5_value, t.param5_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param6_code, t.param6_name, 6, t.param6_value, t.param6_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG'
      UNION ALL SELECT t.code, t.method_code, t.param7_code, t.param7_name, 7, t.param7_value, t.param7_uom_code,
                       t.auth_name
      FROM proj.other_transformation t WHERE t.method_auth_name = 'EPSG')
WHERE auth_name = 'EPSG' AND parameter_code IS NOT NULL;

INSERT INTO temp.listed_value
SELECT t.code, t.method_code, t.grid_param_code, t.grid_param_name, 1, NULL, t.grid_name, NULL
FROM proj.grid_transformation t
WHERE t.auth_name = 'EPSG' AND t.method_auth_name = 'EPSG';

INSERT INTO temp.listed_value
SELECT t.code, t.method_code, t.grid2_param_code, t.grid2_param_name, 2, NULL, t.grid2_name, NULL
FROM proj.grid_transformation t
WHERE t.auth_name = 'EPSG' AND t.method_auth_name = 'EPSG' AND t.grid2_param_code IS NOT NULL;

-- Parameters: those proj.db names, and the Helmert parameters under the
-- dataset's names (proj.db keeps their values only).
INSERT INTO epsg_coordoperationparam
SELECT code, min(name), '', '', 'EPSG', '2022-08-31', '', 0
FROM (SELECT p.code AS code, p.name AS name FROM proj.conversion_param p WHERE p.auth_name = 'EPSG'
      UNION ALL
      SELECT v.parameter_code, v.parameter_name FROM temp.listed_value v WHERE v.parameter_name IS NOT NULL
      UNION ALL
      SELECT column1, column2
      FROM (VALUES (8605, 'X-axis translation'), (8606, 'Y-axis translation'), (8607, 'Z-axis translation'),
                   (8608, 'X-axis rotation'), (8609, 'Y-axis rotation'), (8610, 'Z-axis rotation'),
                   (8611, 'Scale difference'),
                   (1040, 'Rate of change of X-axis translation'), (1041, 'Rate of change of Y-axis translation'),
                   (1042, 'Rate of change of Z-axis translation'), (1043, 'Rate of change of X-axis rotation'),
                   (1044, 'Rate of change of Y-axis rotation'), (1045, 'Rate of change of Z-axis rotation'),
                   (1046, 'Rate of change of scale difference'), (1047, 'Parameter reference epoch'),
                   (1049, 'Transformation reference epoch'),
                   (8617, 'Ordinate 1 of evaluation point'), (8618, 'Ordinate 2 of evaluation point'),
                   (8667, 'Ordinate 3 of evaluation point')))
GROUP BY code;

-- A method's parameter list is the order in which its operations list their
-- values. proj.db does not say which values change sign when an operation is
-- reversed: the flag stays empty, except on the built-in methods.
INSERT INTO epsg_coordoperationparamusage
SELECT coord_op_method_code, parameter_code, min(sort_order), ''
FROM (SELECT v.coord_op_method_code, v.parameter_code, v.sort_order FROM temp.listed_value v
      UNION ALL
      SELECT v.coord_op_method_code, v.parameter_code, v.sort_order FROM temp.helmert_value v)
GROUP BY coord_op_method_code, parameter_code;

INSERT INTO epsg_coordoperationparamvalue
SELECT v.coord_op_code, v.coord_op_method_code, v.parameter_code, v.parameter_value, v.param_value_file_ref,
       v.uom_code
FROM temp.listed_value v
UNION ALL
SELECT v.coord_op_code, v.coord_op_method_code, v.parameter_code, v.parameter_value, '', v.uom_code
FROM temp.helmert_value v
ORDER BY 1, 2, 3;

-- EPSG's supersession list of coordinate operations: proj.db keeps which
-- operation supersedes which, not the kind, year or remarks.
INSERT INTO epsg_supersession
SELECT row_number() OVER (ORDER BY s.superseded_code, s.replacement_code), 'epsg_coordoperation',
       s.superseded_code, s.replacement_code, '', NULL, ''
FROM proj.supersession s
WHERE s.superseded_auth_name = 'EPSG' AND s.replacement_auth_name = 'EPSG'
  AND s.superseded_table_name IN ('helmert_transformation', 'grid_transformation', 'other_transformation',
                                  'concatenated_operation')
  AND s.replacement_table_name IN ('helmert_transformation', 'grid_transformation', 'other_transformation',
                                   'concatenated_operation');

DROP TABLE temp.first_usage;
DROP TABLE temp.helmert_value;
DROP TABLE temp.listed_value;

-- The dataset version the program shows for the reference store.
CREATE TABLE IF NOT EXISTS epsg_versionhistory (
version_history_code INTEGER NOT NULL,
version_date DATE,
version_number TEXT NOT NULL,
version_remarks TEXT,
superceded_by TEXT,
supercedes TEXT,
CONSTRAINT pk_versionhistory PRIMARY KEY (version_history_code));

INSERT INTO epsg_versionhistory
SELECT 1, (SELECT d.value FROM proj.metadata d WHERE d.key = 'EPSG.DATE'), ltrim(v.value, 'v'),
       'Built from PROJ''s proj.db', '', ''
FROM proj.metadata v
WHERE v.key = 'EPSG.VERSION';
