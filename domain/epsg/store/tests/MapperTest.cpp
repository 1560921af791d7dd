/*
 * Checks the mappers that turn records into rows of the EPSG tables and back. Their insert and
 * update texts are compared literally, and a generic helper binds a default record to each
 * prepared statement to show that values and "?" marks agree in number. The last tests write and
 * read real rows to pin how nulls, flags and refused writes are handled. The tests that need a
 * database share a fixture that creates the schema in memory first, since SQLite resolves table
 * and column names when it prepares a statement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/DBMapper.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace {

using namespace Domain::EPSG;

class RowMapping : public ::testing::Test {
protected:
    void SetUp() override { db.ExecuteScript(EPSGSchemaScript); }

    // Binds a record through the mapper and proves that exactly as many values
    // were bound as the text has "?": one more bind must fall out of range.
    // A mapper without an UPDATE text (parameter values) is checked in its insert form only.
    template <class Mapper, class Record>
    void ExpectBindsEveryPlaceholder(const char* name)
    {
        // Serves mappers that need nothing but the database. The template arguments change places
        // on the way: the overload below takes Record first, so that Mapper can be deduced from
        // the argument.
        ExpectBindsEveryPlaceholder<Record>(name, Mapper(&db));
    }

    // Takes a finished mapper, for types whose constructor needs more than the database pointer.
    template <class Record, class Mapper>
    void ExpectBindsEveryPlaceholder(const char* name, const Mapper& mapper)
    {
        // All mappers run through the same lines, so without this name a failure would not tell
        // which one caused it.
        SCOPED_TRACE(name);
        // A default record is enough, because the number of binds is under test and not the
        // values.
        Record record;
        // The two forms need different bind orders. An insert for epsg_scope starts with
        // scope_code, the first column, while the update has it last, in "where scope_code = ?".
        // BindValues is told which form it serves through this flag.
        for (bool updateForm : {false, true}) {
            const std::string sql = updateForm ? mapper.GetUpdateSql() : mapper.GetInsertSql();
            // The exception is tied to the one record type; an empty update text from any other
            // mapper still fails at the assertion below.
            if (updateForm && sql.empty() && std::is_same_v<Record, CoordOpParmVal>)
                continue;
            // A failed ASSERT leaves just this helper, so the mappers that follow in the calling
            // test are still checked.
            ASSERT_FALSE(sql.empty());
            const auto placeholders = std::count(sql.begin(), sql.end(), '?');
            auto statement = db.GetQuery(sql);
            // Catches a mapper that binds too many values, as the surplus one would have no
            // placeholder and throw.
            EXPECT_NO_THROW(mapper.BindValues(record, *statement, updateForm)) << sql;
            // Catches the opposite case. With 8 placeholders and 8 values bound, this ninth bind
            // must throw; had the mapper bound 7, it would quietly fill the eighth place and the
            // expectation would fail.
            EXPECT_THROW(statement->BindInt(0), DB::SQLiteException) << sql;
            // With no placeholders at all the extra bind would throw as well, and the check above
            // would pass without proving anything.
            EXPECT_GT(placeholders, 0);
        }
    }

    // Created anew for each test along with the fixture, so rows written by one test are not seen
    // by another.
    DB::SQLite db{":memory:", DB::SQLite::ModeReadWrite};
};

TEST_F(RowMapping, EveryMapperBindsOneValuePerPlaceholder)
{
    ExpectBindsEveryPlaceholder<CoordAxis_DBMapper, CoordAxis>("axis");
    ExpectBindsEveryPlaceholder<CoordAxisName_DBMapper, CoordAxisName>("axis name");
    ExpectBindsEveryPlaceholder<CoordSys_DBMapper, CoordSys>("coordinate system");
    ExpectBindsEveryPlaceholder<UOM_DBMapper, UOM>("unit");
    ExpectBindsEveryPlaceholder<Ellipsoid_DBMapper, Ellipsoid>("ellipsoid");
    ExpectBindsEveryPlaceholder<PrimeMeridian_DBMapper, PrimeMeridian>("prime meridian");
    ExpectBindsEveryPlaceholder<Extent_DBMapper, Extent>("extent");
    ExpectBindsEveryPlaceholder<Scope_DBMapper, Scope>("scope");
    ExpectBindsEveryPlaceholder<Usage_DBMapper, Usage>("usage");
    ExpectBindsEveryPlaceholder<CoordOp_DBMapper, CoordOp>("operation");
    ExpectBindsEveryPlaceholder<CoordOpMethod_DBMapper, CoordOpMethod>("method");
    ExpectBindsEveryPlaceholder<CoordOpParm_DBMapper, CoordOpParm>("parameter");
    ExpectBindsEveryPlaceholder<CoordOpParmVal_DBMapper, CoordOpParmVal>("parameter value");
    ExpectBindsEveryPlaceholder<DatumEnsembleMember_DBMapper, DatumEnsembleMember>("ensemble member");
    // These two mappers take a second constructor argument, so they are built here and handed to
    // the other overload; Record is the one type to be named.
    ExpectBindsEveryPlaceholder<CoordRefSys>("CRS", CoordRefSys_DBMapper(&db, true));
    ExpectBindsEveryPlaceholder<Datum>("datum", Datum_DBMapper(&db, true));
}

TEST_F(RowMapping, OperationAndReferenceSystemTextsAreTheStoresOwn)
{
    // Each pair holds the mapper's text first and the expected text second, compared to the last
    // blank. The inserts name no columns, so their values go by table position and their "?" count
    // must equal the column count. An update has as many marks when its set list and key together
    // cover the row: for epsg_coordoperationparam, 7 set columns and 1 key match the 8 marks of
    // the insert. Parameter values have no update text, which is expected as an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {CoordOp_DBMapper(&db).GetUpdateSql(),
         "update epsg_coordoperation set coord_op_name = ?, coord_op_type = ?, source_crs_code = ?, "
         "target_crs_code = ?, coord_tfm_version = ?, coord_op_variant = ?, area_of_use_code = ?, coord_op_scope = ?, "
         "coord_op_accuracy = ?, coord_op_method_code = ?, uom_code_source_coord_diff = ?, "
         "uom_code_target_coord_diff = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
         "change_id = ?, show_operation = ?, deprecated = ? where coord_op_code = ?;"},
        {CoordOp_DBMapper(&db).GetInsertSql(),
         "insert into epsg_coordoperation values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"},
        {CoordOpMethod_DBMapper(&db).GetUpdateSql(),
         "update epsg_coordoperationmethod set coord_op_method_name = ?, reverse_op = ?, formula = ?, example = ?, "
         "remarks = ?, information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? "
         "where coord_op_method_code = ?;"},
        {CoordOpMethod_DBMapper(&db).GetInsertSql(),
         "insert into epsg_coordoperationmethod values (?,?,?,?,?,?,?,?,?,?,?);"},
        {CoordOpParm_DBMapper(&db).GetUpdateSql(),
         "update epsg_coordoperationparam set parameter_name = ?, description = ?, information_source = ?, "
         "data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where parameter_code = ?;"},
        {CoordOpParm_DBMapper(&db).GetInsertSql(), "insert into epsg_coordoperationparam values (?,?,?,?,?,?,?,?);"},
        {CoordOpParmVal_DBMapper(&db).GetUpdateSql(), ""},
        {CoordOpParmVal_DBMapper(&db).GetInsertSql(),
         "insert into epsg_coordoperationparamvalue values (?,?,?,?,?,?);"},
        {CoordRefSys_DBMapper(&db, true).GetUpdateSql(),
         "update epsg_coordinatereferencesystem set coord_ref_sys_name = ?, area_of_use_code = ?, "
         "coord_ref_sys_kind = ?, coord_sys_code = ?, datum_code = ?, base_crs_code = ?, projection_conv_code = ?, "
         "cmpd_horizcrs_code = ?, cmpd_vertcrs_code = ?, crs_scope = ?, remarks = ?, information_source = ?, "
         "data_source = ?, revision_date = ?, change_id = ?, deprecated = ?, show_crs = ? where coord_ref_sys_code = ?;"},
        {CoordRefSys_DBMapper(&db, true).GetInsertSql(),
         "insert into epsg_coordinatereferencesystem values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"},
        {Datum_DBMapper(&db, true).GetUpdateSql(),
         "update epsg_datum set datum_name = ?, datum_type = ?, origin_description = ?, realization_epoch = ?, "
         "ellipsoid_code = ?, prime_meridian_code = ?, area_of_use_code = ?, datum_scope = ?, remarks = ?, "
         "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? "
         ",conventional_rs_code = ?, publication_date = ?, frame_reference_epoch = ?, realization_method_code = ? "
         "where datum_code = ?;"},
        {Datum_DBMapper(&db, true).GetInsertSql(),
         "insert into epsg_datum values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"},
        // A datum may belong to several ensembles: the row is keyed by both codes.
        {DatumEnsembleMember_DBMapper(&db).GetUpdateSql(),
         "update epsg_datumensemblemember set datum_sequence = ? where datum_ensemble_code = ? and datum_code = ? ;"},
        {DatumEnsembleMember_DBMapper(&db).GetInsertSql(), "insert into epsg_datumensemblemember values (?,?,?);"},
        {Extent_DBMapper(&db).GetUpdateSql(),
         "update epsg_extent set extent_name = ?, extent_description = ?, bbox_south_bound_lat = ?, "
         "bbox_west_bound_lon = ?, bbox_north_bound_lat = ?, bbox_east_bound_lon = ?, area_polygon_file_ref = ?, "
         "iso_a2_code = ?, iso_a3_code = ?, iso_n_code = ?, vertical_extent_min = ?, vertical_extent_max = ?, "
         "vertical_extent_crs_code = ?, temporal_extent_begin = ?, temporal_extent_end = ?, remarks = ?, "
         "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where "
         "extent_code = ? ;"},
    };
    // No trace is needed here, since a failed comparison prints both statements and the table name
    // is part of them.
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(RowMapping, StatementTextsAreTheStoresOwn)
{
    // Both members are strings, so naming them keeps the update and insert texts from being
    // confused in the loop below.
    struct Texts {
        std::string update;
        std::string insert;
    };
    // The outer pair is again actual, then expected. In each update the key comes last, after the
    // set columns: epsg_usage sets 4 columns and adds usage_code, which gives the same 5 values as
    // its insert in a different order. Changing a column here means changing the bind order in the
    // mapper as well, because these texts fix just the SQL; the placeholder test sees a wrong
    // count but not two swapped values.
    const std::vector<std::pair<Texts, Texts>> cases = {
        {{Scope_DBMapper(&db).GetUpdateSql(), Scope_DBMapper(&db).GetInsertSql()},
         {"update epsg_scope set scope = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
          "change_id = ?, deprecated = ? where scope_code = ? ;",
          "insert into epsg_scope values (?,?,?,?,?,?,?,?);"}},
        {{Usage_DBMapper(&db).GetUpdateSql(), Usage_DBMapper(&db).GetInsertSql()},
         {"update epsg_usage set object_table_name = ?, object_code = ?, extent_code = ?, scope_code = ? where "
          "usage_code = ? ;",
          "insert into epsg_usage values (?,?,?,?,?);"}},
        {{CoordAxis_DBMapper(&db).GetUpdateSql(), CoordAxis_DBMapper(&db).GetInsertSql()},
         {"update epsg_coordinateaxis set coord_sys_code = ?, coord_axis_name_code = ?, coord_axis_orientation = ?, "
          "coord_axis_abbreviation = ?, uom_code = ?, coord_axis_order = ? where coord_axis_code = ? ;",
          "insert into epsg_coordinateaxis values (?,?,?,?,?,?,?);"}},
        {{CoordSys_DBMapper(&db).GetUpdateSql(), CoordSys_DBMapper(&db).GetInsertSql()},
         {"update epsg_coordinatesystem set coord_sys_name = ?, coord_sys_type = ?, dimension = ?, remarks = ?, "
          "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where "
          "coord_sys_code = ?;",
          "insert into epsg_coordinatesystem values(?,?,?,?,?,?,?,?,?,?);"}},
        {{Ellipsoid_DBMapper(&db).GetUpdateSql(), Ellipsoid_DBMapper(&db).GetInsertSql()},
         {"update epsg_ellipsoid set ellipsoid_name = ?, semi_major_axis = ?, uom_code = ?, inv_flattening = ?, "
          "semi_minor_axis = ?, ellipsoid_shape = ?, remarks = ?, information_source = ?, data_source = ?, "
          "revision_date = ?, change_id = ?, deprecated = ? where ellipsoid_code = ?;",
          "insert into epsg_ellipsoid values(?,?,?,?,?,?,?,?,?,?,?,?,?);"}},
        {{PrimeMeridian_DBMapper(&db).GetUpdateSql(), PrimeMeridian_DBMapper(&db).GetInsertSql()},
         {"update epsg_primemeridian set prime_meridian_name = ?, greenwich_longitude = ?, uom_code = ?, remarks = ?, "
          "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where "
          "prime_meridian_code = ?;",
          "insert into epsg_primemeridian values(?,?,?,?,?,?,?,?,?,?);"}},
        {{UOM_DBMapper(&db).GetUpdateSql(), UOM_DBMapper(&db).GetInsertSql()},
         {"update epsg_unitofmeasure set unit_of_meas_name = ?, unit_of_meas_type = ?, target_uom_code = ?, "
          "factor_b = ?, factor_c = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
          "change_id = ?, deprecated = ? where uom_code = ?;",
          "insert into epsg_unitofmeasure values (?,?,?,?,?,?,?,?,?,?,?,?);"}},
        {{CoordAxisName_DBMapper(&db).GetUpdateSql(), CoordAxisName_DBMapper(&db).GetInsertSql()},
         {"update epsg_coordinateaxisname set coord_axis_name = ?, description = ?, remarks = ?, "
          "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where "
          "coord_axis_name_code = ?;",
          "insert into epsg_coordinateaxisname values (?,?,?,?,?,?,?,?,?);"}},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual.update, expected.update);
        EXPECT_EQ(actual.insert, expected.insert);
    }
    // The full update text for extents is pinned in the previous test, so the insert is what
    // remains to be compared here.
    EXPECT_EQ(Extent_DBMapper(&db).GetInsertSql(),
              "insert into epsg_extent values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    // Looks at the tail alone: the metadata columns must run straight into the key condition, with
    // a single blank and no comma between them.
    EXPECT_NE(Extent_DBMapper(&db).GetUpdateSql().find("deprecated = ? where extent_code = ? ;"), std::string::npos);
}

// A plain TEST is enough, because the function is static and needs no database.
TEST(MetaDataUpdateSql, EndsWithABlankOrAComma)
{
    // The ending decides what may follow. A blank lets the caller append "where ..." directly,
    // whereas the comma in the second case expects another column, as in the datum update, where
    // "deprecated = ? ," is followed by conventional_rs_code.
    EXPECT_EQ(DBMapper::GetMetaDataUpdateSql(true, true),
              "remarks = ?, information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? ");
    EXPECT_EQ(DBMapper::GetMetaDataUpdateSql(false, false),
              "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? ,");
}

TEST_F(RowMapping, MetaDataReadsNullsAsEmptyAndWritesThemBackAsText)
{
    // The two rows place their nulls differently: the first in remarks and change_id, the second
    // in deprecated. Together they cover a missing text and a missing flag.
    db.Execute("insert into epsg_scope values (1, 'Not known.', null, 'IOGP', 'EPSG', '2021-03-09', null, 1)");
    db.Execute("insert into epsg_scope values (2, 'Spatial referencing.', 'r', '', 'EPSG', '2021-03-09', '', null)");
    Scope_DBMapper mapper(&db);
    Scope first;
    Scope second;
    {
        // The block ends the life of the query before the writes below. Select already stands on
        // the first record, so ReadRow comes before the first call of Next; calling Next earlier
        // would skip scope 1. The "order by" makes sure that first and second are the rows meant.
        auto row = db.Select("select * from epsg_scope order by scope_code");
        ASSERT_TRUE(row);
        mapper.ReadRow(*row, first);
        ASSERT_TRUE(row->Next());
        mapper.ReadRow(*row, second);
    }
    EXPECT_EQ(first.scope_code, 1);
    EXPECT_EQ(first.metadata.remarks, "");
    EXPECT_EQ(first.metadata.informationSource, "IOGP");
    EXPECT_TRUE(first.metadata.deprecated);
    // A null flag reads as not deprecated.
    EXPECT_FALSE(second.metadata.deprecated);
    // Formatting the parsed date must give back the stored text, which shows that nothing is lost
    // on the way in.
    EXPECT_EQ(FormatRevisionDate(first.metadata.revisionDate), "2021-03-09");

    // A new key makes the insert add a copy of row 1 instead of clashing with it.
    first.scope_code = 3;
    ASSERT_TRUE(mapper.Insert(first));
    // In SQL a comparison of null with '' is not true, so a count of 1 proves that the former
    // nulls were written as empty text. The same query checks that the date keeps its format and
    // that true is stored as 1.
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_scope where scope_code = 3 and remarks = '' and "
                               "change_id = '' and revision_date = '2021-03-09' and deprecated = 1"),
              1);
    // Row 2 held null in this column, so the 1 read back can only come from the update, which
    // finds its row by scope_code.
    second.metadata.deprecated = true;
    ASSERT_TRUE(mapper.Update(second));
    EXPECT_EQ(db.ExecuteScalar("select deprecated from epsg_scope where scope_code = 2"), 1);
}

TEST_F(RowMapping, RefusedWritesGiveFalseAndLeaveNoRow)
{
    Scope_DBMapper mapper(&db);
    Scope scope;
    scope.scope_code = 7;
    // Apart from its key the record keeps its default values, and that is enough for the table to
    // accept it.
    ASSERT_TRUE(mapper.Insert(scope));
    // The clash is reported through the return value and not as an exception, so callers have to
    // look at the result.
    EXPECT_FALSE(mapper.Insert(scope));  // the key is taken
    // The row from the first insert stays, and the refused one adds nothing.
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_scope"), 1);

    Area_DBMapper areas(&db);
    Area area;
    // The area mapper is expected to refuse both kinds of write, even though this test has stored
    // no area that could clash. Code that uses it must not count on areas being saved.
    EXPECT_FALSE(areas.Insert(area));
    EXPECT_FALSE(areas.Update(area));
}

}  // namespace
