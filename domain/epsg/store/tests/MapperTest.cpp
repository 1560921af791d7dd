#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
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
    template <class Mapper, class Record>
    void ExpectBindsEveryPlaceholder(const char* name)
    {
        SCOPED_TRACE(name);
        Mapper mapper(&db);
        Record record;
        for (bool updateForm : {false, true}) {
            const std::string sql = updateForm ? mapper.GetUpdateSql() : mapper.GetInsertSql();
            ASSERT_FALSE(sql.empty());
            const auto placeholders = std::count(sql.begin(), sql.end(), '?');
            auto statement = db.GetQuery(sql);
            EXPECT_NO_THROW(mapper.BindValues(record, *statement, updateForm)) << sql;
            EXPECT_THROW(statement->BindInt(0), DB::SQLiteException) << sql;
            EXPECT_GT(placeholders, 0);
        }
    }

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
}

TEST_F(RowMapping, StatementTextsAreTheStoresOwn)
{
    struct Texts {
        std::string update;
        std::string insert;
    };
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
    EXPECT_EQ(Extent_DBMapper(&db).GetInsertSql(),
              "insert into epsg_extent values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    EXPECT_NE(Extent_DBMapper(&db).GetUpdateSql().find("deprecated = ? where extent_code = ? ;"), std::string::npos);
}

TEST(MetaDataUpdateSql, EndsWithABlankOrAComma)
{
    EXPECT_EQ(DBMapper::GetMetaDataUpdateSql(true, true),
              "remarks = ?, information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? ");
    EXPECT_EQ(DBMapper::GetMetaDataUpdateSql(false, false),
              "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? ,");
}

TEST_F(RowMapping, MetaDataReadsNullsAsEmptyAndWritesThemBackAsText)
{
    db.Execute("insert into epsg_scope values (1, 'Not known.', null, 'IOGP', 'EPSG', '2021-03-09', null, 1)");
    db.Execute("insert into epsg_scope values (2, 'Spatial referencing.', 'r', '', 'EPSG', '2021-03-09', '', null)");
    Scope_DBMapper mapper(&db);
    Scope first;
    Scope second;
    {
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
    EXPECT_FALSE(second.metadata.deprecated);
    EXPECT_EQ(FormatRevisionDate(first.metadata.revisionDate), "2021-03-09");

    first.scope_code = 3;
    ASSERT_TRUE(mapper.Insert(first));
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_scope where scope_code = 3 and remarks = '' and "
                               "change_id = '' and revision_date = '2021-03-09' and deprecated = 1"),
              1);
    second.metadata.deprecated = true;
    ASSERT_TRUE(mapper.Update(second));
    EXPECT_EQ(db.ExecuteScalar("select deprecated from epsg_scope where scope_code = 2"), 1);
}

TEST_F(RowMapping, RefusedWritesGiveFalseAndLeaveNoRow)
{
    Scope_DBMapper mapper(&db);
    Scope scope;
    scope.scope_code = 7;
    ASSERT_TRUE(mapper.Insert(scope));
    EXPECT_FALSE(mapper.Insert(scope));  // the key is taken
    EXPECT_EQ(db.ExecuteScalar("select count(*) from epsg_scope"), 1);

    Area_DBMapper areas(&db);
    Area area;
    EXPECT_FALSE(areas.Insert(area));
    EXPECT_FALSE(areas.Update(area));
}

}  // namespace
