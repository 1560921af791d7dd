#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/store/EPSGSchema.h"

namespace {

struct ExpectedColumn {
    const char* name;
    // The type name as declared, not a SQLite storage class; that is why "DATE" can appear here
    // although SQLite stores no such class.
    const char* type;
    int notNull;
};

// One table with its complete column list. A column left out here fails the test just as one
// missing from the schema does, since the counts must agree.
struct ExpectedTable {
    const char* name;
    std::vector<ExpectedColumn> columns;
};

// The column order is binding: every INSERT of the store names no columns.
const std::vector<ExpectedTable> expectedTables = {
    {"epsg_coordinateaxis",
     {
         {"coord_axis_code", "INTEGER", 0},
         {"coord_sys_code", "INTEGER", 1},
         {"coord_axis_name_code", "INTEGER", 1},
         {"coord_axis_orientation", "TEXT", 1},
         {"coord_axis_abbreviation", "TEXT", 1},
         {"uom_code", "INTEGER", 0},
         {"coord_axis_order", "INTEGER", 1},
     }},
    {"epsg_coordinateaxisname",
     {
         {"coord_axis_name_code", "INTEGER", 1},
         {"coord_axis_name", "TEXT", 1},
         {"description", "TEXT", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_coordoperation",
     {
         {"coord_op_code", "INTEGER", 1},
         {"coord_op_name", "TEXT", 1},
         {"coord_op_type", "TEXT", 1},
         {"source_crs_code", "INTEGER", 0},
         {"target_crs_code", "INTEGER", 0},
         {"coord_tfm_version", "TEXT", 0},
         {"coord_op_variant", "INTEGER", 0},
         {"area_of_use_code", "INTEGER", 0},
         {"coord_op_scope", "TEXT", 0},
         {"coord_op_accuracy", "REAL", 0},
         {"coord_op_method_code", "INTEGER", 0},
         {"uom_code_source_coord_diff", "INTEGER", 0},
         {"uom_code_target_coord_diff", "INTEGER", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"show_operation", "INTEGER", 1},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_coordoperationmethod",
     {
         {"coord_op_method_code", "INTEGER", 1},
         {"coord_op_method_name", "TEXT", 1},
         {"reverse_op", "INTEGER", 1},
         {"formula", "TEXT", 0},
         {"example", "TEXT", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_coordoperationparam",
     {
         {"parameter_code", "INTEGER", 1},
         {"parameter_name", "TEXT", 1},
         {"description", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_coordoperationparamusage",
     {
         {"coord_op_method_code", "INTEGER", 1},
         {"parameter_code", "INTEGER", 1},
         {"sort_order", "INTEGER", 1},
         {"param_sign_reversal", "TEXT", 0},
     }},
    {"epsg_coordoperationparamvalue",
     {
         {"coord_op_code", "INTEGER", 1},
         {"coord_op_method_code", "INTEGER", 1},
         {"parameter_code", "INTEGER", 1},
         {"parameter_value", "REAL", 0},
         {"param_value_file_ref", "TEXT", 0},
         {"uom_code", "INTEGER", 0},
     }},
    {"epsg_coordoperationpath",
     {
         {"concat_operation_code", "INTEGER", 1},
         {"single_operation_code", "INTEGER", 1},
         {"op_path_step", "INTEGER", 1},
     }},
    {"epsg_coordinatereferencesystem",
     {
         {"coord_ref_sys_code", "INTEGER", 1},
         {"coord_ref_sys_name", "TEXT", 1},
         {"area_of_use_code", "INTEGER", 0},
         {"coord_ref_sys_kind", "TEXT", 1},
         {"coord_sys_code", "INTEGER", 0},
         {"datum_code", "INTEGER", 0},
         {"base_crs_code", "INTEGER", 0},
         {"projection_conv_code", "INTEGER", 0},
         {"cmpd_horizcrs_code", "INTEGER", 0},
         {"cmpd_vertcrs_code", "INTEGER", 0},
         {"crs_scope", "TEXT", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
         {"show_crs", "INTEGER", 1},
     }},
    {"epsg_coordinatesystem",
     {
         {"coord_sys_code", "INTEGER", 1},
         {"coord_sys_name", "TEXT", 1},
         {"coord_sys_type", "TEXT", 1},
         {"dimension", "INTEGER", 1},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_datum",
     {
         {"datum_code", "INTEGER", 1},
         {"datum_name", "TEXT", 1},
         {"datum_type", "TEXT", 1},
         {"origin_description", "TEXT", 0},
         {"realization_epoch", "TEXT", 0},
         {"ellipsoid_code", "INTEGER", 0},
         {"prime_meridian_code", "INTEGER", 0},
         {"area_of_use_code", "INTEGER", 1},
         {"datum_scope", "TEXT", 1},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
         {"conventional_rs_code", "INTEGER", 0},
         {"publication_date", "TEXT", 0},
         {"frame_reference_epoch", "REAL", 0},
         {"realization_method_code", "INTEGER", 0},
     }},
    {"epsg_datumensemblemember",
     {
         {"datum_ensemble_code", "INTEGER", 1},
         {"datum_code", "INTEGER", 1},
         {"datum_sequence", "INTEGER", 1},
     }},
    {"epsg_ellipsoid",
     {
         {"ellipsoid_code", "INTEGER", 1},
         {"ellipsoid_name", "TEXT", 1},
         {"semi_major_axis", "REAL", 1},
         {"uom_code", "INTEGER", 1},
         {"inv_flattening", "REAL", 0},
         {"semi_minor_axis", "REAL", 0},
         {"ellipsoid_shape", "INTEGER", 1},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_primemeridian",
     {
         {"prime_meridian_code", "INTEGER", 1},
         {"prime_meridian_name", "TEXT", 1},
         {"greenwich_longitude", "REAL", 1},
         {"uom_code", "INTEGER", 1},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_unitofmeasure",
     {
         {"uom_code", "INTEGER", 1},
         {"unit_of_meas_name", "TEXT", 1},
         {"unit_of_meas_type", "TEXT", 0},
         {"target_uom_code", "INTEGER", 1},
         {"factor_b", "REAL", 0},
         {"factor_c", "REAL", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 1},
         {"revision_date", "DATE", 1},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 1},
     }},
    {"epsg_extent",
     {
         {"extent_code", "INTEGER", 1},
         {"extent_name", "TEXT", 1},
         {"extent_description", "TEXT", 1},
         {"bbox_south_bound_lat", "REAL", 0},
         {"bbox_west_bound_lon", "REAL", 0},
         {"bbox_north_bound_lat", "REAL", 0},
         {"bbox_east_bound_lon", "REAL", 0},
         {"area_polygon_file_ref", "TEXT", 0},
         {"iso_a2_code", "TEXT", 0},
         {"iso_a3_code", "TEXT", 0},
         {"iso_n_code", "INTEGER", 0},
         {"vertical_extent_min", "REAL", 0},
         {"vertical_extent_max", "REAL", 0},
         {"vertical_extent_crs_code", "INTEGER", 0},
         {"temporal_extent_begin", "TEXT", 0},
         {"temporal_extent_end", "TEXT", 0},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 0},
         {"revision_date", "DATE", 0},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 0},
     }},
    {"epsg_scope",
     {
         {"scope_code", "INTEGER", 1},
         {"scope", "TEXT", 1},
         {"remarks", "TEXT", 0},
         {"information_source", "TEXT", 0},
         {"data_source", "TEXT", 0},
         {"revision_date", "DATE", 0},
         {"change_id", "TEXT", 0},
         {"deprecated", "INTEGER", 0},
     }},
    {"epsg_usage",
     {
         {"usage_code", "INTEGER", 1},
         {"object_table_name", "TEXT", 1},
         {"object_code", "INTEGER", 1},
         {"extent_code", "INTEGER", 1},
         {"scope_code", "INTEGER", 1},
     }},
    {"epsg_supersession",
     {
         {"supersession_id", "INTEGER", 1},
         {"object_table_name", "TEXT", 1},
         {"object_code", "INTEGER", 1},
         {"superseded_by", "INTEGER", 1},
         {"supersession_type", "TEXT", 0},
         {"supersession_year", "INTEGER", 0},
         {"remarks", "TEXT", 0},
     }},
    {"wgs84_transformation_pick",
     {
         {"base_crs_code", "INTEGER", 1},
         {"coord_op_code", "INTEGER", 1},
     }},
};

// The primary key of one table. Key order is kept apart from column order because the two can
// differ: epsg_coordoperationparamusage has the method code as its first column but the parameter
// code first in its key.
struct ExpectedKey {
    const char* table;
    // Searched for literally in the create text. It is empty for a table without a key, where it
    // is not read.
    const char* constraintName;
    std::vector<std::string> columns;  // in key order
};

// SQLite does not require constraint names to be unique across tables, so
// pk_coordinate_operationpath can stand for the path, scope and usage tables alike. The entry with
// no columns states that epsg_datumensemblemember must have no primary key at all.
const std::vector<ExpectedKey> expectedKeys = {
    {"epsg_coordinateaxis", "pk_coordinateaxis", {"coord_sys_code", "coord_axis_name_code"}},
    {"epsg_coordinateaxisname", "pk_coordinateaxisname", {"coord_axis_name_code"}},
    {"epsg_coordoperation", "pk_coordinate_operation", {"coord_op_code"}},
    {"epsg_coordoperationmethod", "pk_coordinate_operationmethod", {"coord_op_method_code"}},
    {"epsg_coordoperationparam", "pk_coordinate_operationparamet", {"parameter_code"}},
    {"epsg_coordoperationparamusage", "pk_coordinate_operationparame2", {"parameter_code", "coord_op_method_code"}},
    {"epsg_coordoperationparamvalue", "pk_coordinate_operationparame3",
     {"coord_op_code", "parameter_code", "coord_op_method_code"}},
    {"epsg_coordoperationpath", "pk_coordinate_operationpath", {"concat_operation_code", "single_operation_code"}},
    {"epsg_coordinatereferencesystem", "pk_coordinatereferencesystem", {"coord_ref_sys_code"}},
    {"epsg_coordinatesystem", "pk_coordinatesystem", {"coord_sys_code"}},
    {"epsg_datum", "pk_datum", {"datum_code"}},
    {"epsg_datumensemblemember", "", {}},
    {"epsg_ellipsoid", "pk_ellipsoid", {"ellipsoid_code"}},
    {"epsg_primemeridian", "pk_primemeridian", {"prime_meridian_code"}},
    {"epsg_unitofmeasure", "pk_unitofmeasure", {"uom_code"}},
    {"epsg_extent", "pk_area", {"extent_code"}},
    {"epsg_scope", "pk_coordinate_operationpath", {"scope_code"}},
    {"epsg_usage", "pk_coordinate_operationpath", {"usage_code"}},
    {"epsg_supersession", "pk_supersession", {"supersession_id"}},
    {"wgs84_transformation_pick", "pk_wgs84_transformation_pick", {"base_crs_code"}},
};

// GoogleTest builds a new fixture object for each TEST_F, so every test starts from a freshly
// created schema, and rows inserted or tables dropped in one test cannot reach another.
class StoreSchema : public ::testing::Test {
protected:
    void SetUp() override { db.ExecuteScript(Domain::EPSG::EPSGSchemaScript); }

    // Each ":memory:" connection is a separate database that vanishes when it closes. As a member
    // it is open before SetUp runs the script.
    DB::SQLite db{":memory:", DB::SQLite::ModeReadWrite};
};

TEST_F(StoreSchema, CreatesEveryTableWithItsColumnsInOrder)
{
    // Guards the list itself: an entry removed by mistake would otherwise just leave that table
    // unchecked.
    ASSERT_EQ(expectedTables.size(), 20u);
    for (const ExpectedTable& table : expectedTables) {
        // Adds the table name to any failure message below, which would otherwise not tell which
        // pass of the loop failed.
        SCOPED_TRACE(table.name);
        auto result = db.Select(std::string("pragma table_info(") + table.name + ")");
        // Stops the whole test, because the loop below reads through result at once.
        ASSERT_TRUE(result);
        std::size_t index = 0;
        // The result already stands on its first row after Select, so the row is read before Next
        // is called. A while loop calling Next first would skip column 0.
        do {
            // Has to be an ASSERT: with more columns in the database than in the list, the next
            // line would index past the end of the vector.
            ASSERT_LT(index, table.columns.size());
            const ExpectedColumn& column = table.columns[index];
            EXPECT_EQ(result->GetInt(0), static_cast<int>(index));
            EXPECT_EQ(result->GetText(1), column.name);
            EXPECT_EQ(result->GetText(2), column.type);
            EXPECT_EQ(result->GetInt(3), column.notNull) << column.name;
            ++index;
        } while (result->Next());
        // Catches the opposite case, a table with fewer columns than listed, where the loop ends
        // early without any mismatch.
        EXPECT_EQ(index, table.columns.size());
    }
    // The loop finds only tables it asks for by name; this total also fails when the script
    // creates an additional one.
    EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where type = 'table'"), 20);
}

TEST_F(StoreSchema, KeysHaveTheirNamesAndColumnOrder)
{
    for (const ExpectedKey& key : expectedKeys) {
        SCOPED_TRACE(key.table);
        // Sized by the expected key, with empty strings. A key column the database lacks leaves
        // its slot empty, and the comparison after the loop then fails.
        std::vector<std::string> keyColumns(key.columns.size());
        auto result = db.Select(std::string("pragma table_info(") + key.table + ")");
        ASSERT_TRUE(result);
        do {
            // Counts from 1 in key order and is 0 for a column outside the key. In
            // epsg_coordoperationparamvalue the operation, method and parameter columns should
            // give 1, 3 and 2, as the key puts the parameter before the method.
            const int position = result->GetInt(5);
            if (position > 0) {
                // Keeps the write below inside the vector. For the table without a key the vector
                // is empty, so any key column stops the test here.
                ASSERT_LE(position, static_cast<int>(keyColumns.size()));
                keyColumns[position - 1] = result->GetText(1);
            }
        } while (result->Next());
        EXPECT_EQ(keyColumns, key.columns);
        // SQLite keeps the text of a table's definition as it was written, so the search below
        // depends on the script's exact letter case and single blanks in "CONSTRAINT name PRIMARY
        // KEY".
        auto sql = db.Select(std::string("select sql from sqlite_master where type = 'table' and name = '") +
                             key.table + "'");
        ASSERT_TRUE(sql);
        const std::string createText = sql->GetText(0);
        if (key.columns.empty())
            EXPECT_EQ(createText.find("PRIMARY KEY"), std::string::npos);
        else
            EXPECT_NE(createText.find(std::string("CONSTRAINT ") + key.constraintName + " PRIMARY KEY"),
                      std::string::npos);
    }
}

// SQLite treats NULLs as distinct in a unique constraint, so the two rows without an axis code may
// coexist, while code 1 may occur only once.
TEST_F(StoreSchema, AxisCodeIsUniqueButMayBeNull)
{
    db.Execute("insert into epsg_coordinateaxis values (null, 4400, 9906, 'east', 'E', 9001, 1)");
    db.Execute("insert into epsg_coordinateaxis values (null, 4400, 9907, 'north', 'N', 9001, 2)");
    db.Execute("insert into epsg_coordinateaxis values (1, 4401, 9906, 'east', 'E', 9001, 1)");
    // Coordinate system 4402 is new, so the primary key (4402, 9906) collides with nothing. The
    // repeated axis code 1 is the only value left that can cause the exception.
    EXPECT_THROW(db.Execute("insert into epsg_coordinateaxis values (1, 4402, 9906, 'east', 'E', 9001, 1)"),
                 DB::SQLiteException);
}

// Checks the table as well as the name, so an index of this name on another table would give 0.
TEST_F(StoreSchema, HasTheUsageIndex)
{
    EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where type = 'index' and name = 'epsg_usage_index' "
                               "and tbl_name = 'epsg_usage'"),
              1);
}

// Runs the script over a database that lacks one table and still holds the others. It must pass
// over what exists, the index included, without an error and without emptying it.
TEST_F(StoreSchema, RunningAgainKeepsRowsAndRestoresMissingTables)
{
    db.Execute("insert into epsg_scope values (1, 'Not known.', '', '', 'EPSG', '2021-03-09', '', 0)");
    // Names its columns because the other nineteen of the table accept NULL; the three given are
    // the ones declared NOT NULL.
    db.Execute("insert into epsg_extent (extent_code, extent_name, extent_description) values (1262, 'World', 'x')");
    db.Execute("drop table epsg_scope");
    db.ExecuteScript(Domain::EPSG::EPSGSchemaScript);
    // The scope row went with the dropped table, so 0 shows that the table is back but empty,
    // while the extent row below must have survived.
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_scope"), 0);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_extent"), 1);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where type = 'table'"), 20);
}

// Pins the constant, so raising the schema version means changing this number too.
TEST(StoreSchemaVersion, IsTen) { EXPECT_EQ(Domain::EPSG::EPSGSchemaVersion, 10); }

}  // namespace
