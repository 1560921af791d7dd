/*
 * Tests the access objects of the EPSG store against a real SQLite file: code ranges, summary
 * lists, the record cache, links between records, and round trips of nine tables. The fixture
 * gives each test a fresh store and wires the objects so that dependants share the same units,
 * axis names and axes. Tests mostly insert rows by SQL and read them through the access objects,
 * or save records and check the rows by SQL. Who frees a record depends on the cache: with it on,
 * the access object owns what Get returns; with it off, the caller does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"

namespace {

using namespace Domain::EPSG;

// A store file of the test's own, with the access objects wired as a store wires them.
class StoreTables : public ::testing::Test {
public:
    // Units and axis names are created first, because the axes, ellipsoids and prime meridians are
    // given raw pointers to them, and the coordinate systems one to the axes.
    StoreTables()
    {
        db = std::make_unique<DB::SQLite>(folder.File("epsg_store.db"), DB::SQLite::ModeReadWrite);
        db->ExecuteScript(EPSGSchemaScript);
        uoms = std::make_unique<UOM_EPSG_DAO>(db.get());
        axisNames = std::make_unique<CoordAxisName_EPSG_DAO>(db.get());
        axes = std::make_unique<CoordAxis_EPSG_DAO>(db.get(), axisNames.get(), uoms.get());
        systems = std::make_unique<CoordSys_EPSG_DAO>(db.get(), axes.get());
        ellipsoids = std::make_unique<Ellipsoid_EPSG_DAO>(db.get(), uoms.get());
        meridians = std::make_unique<PrimeMeridian_EPSG_DAO>(db.get(), uoms.get());
        extents = std::make_unique<Extent_EPSG_DAO>(db.get());
        scopes = std::make_unique<Scope_EPSG_DAO>(db.get());
        usages = std::make_unique<Usage_EPSG_DAO>(db.get());
    }

    // Releases in the reverse order of creation, so no object outlives one it points to, and the
    // connection goes last. The temporary folder is the first member and is therefore destroyed
    // after this body, when the file is closed.
    ~StoreTables() override
    {
        usages.reset();
        scopes.reset();
        extents.reset();
        meridians.reset();
        ellipsoids.reset();
        systems.reset();
        axes.reset();
        axisNames.reset();
        uoms.reset();
        db.reset();
    }

    // After this a Get has to read the file again. Record pointers obtained earlier must not be
    // used any more.
    void ClearAllCaches()
    {
        for (EPSG_DAO* dao : std::vector<EPSG_DAO*>{uoms.get(), axisNames.get(), axes.get(), systems.get(),
                                                   ellipsoids.get(), meridians.get(), extents.get(), scopes.get(),
                                                   usages.get()})
            dao->ClearCache();
    }

    // Writes past the access object, so the row reaches neither its cache nor its observers. The
    // target may be a unit that does not exist, which some tests rely on.
    void AddUnit(int code, const std::string& name, const std::string& type, int target)
    {
        auto query = db->GetQuery("insert into epsg_unitofmeasure values (?, ?, ?, ?, 1, 1, '', '', 'EPSG', "
                                  "'2020-01-01', '', 0)");
        query->BindInt(code);
        query->BindText(name);
        query->BindText(type);
        query->BindInt(target);
        db->ExecuteQuery(*query);
    }

    // The axis gets unit 9001 whether or not a test added that unit, and neither the system nor
    // the axis name has to exist.
    void AddAxis(int code, int system, int nameCode, int order)
    {
        auto query = db->GetQuery("insert into epsg_coordinateaxis values (?, ?, ?, 'east', 'E', 9001, ?)");
        query->BindInt(code);
        query->BindInt(system);
        query->BindInt(nameCode);
        query->BindInt(order);
        db->ExecuteQuery(*query);
    }

    StoreTest::TempFolder folder;
    std::unique_ptr<DB::SQLite> db;
    std::unique_ptr<UOM_EPSG_DAO> uoms;
    std::unique_ptr<CoordAxisName_EPSG_DAO> axisNames;
    std::unique_ptr<CoordAxis_EPSG_DAO> axes;
    std::unique_ptr<CoordSys_EPSG_DAO> systems;
    std::unique_ptr<Ellipsoid_EPSG_DAO> ellipsoids;
    std::unique_ptr<PrimeMeridian_EPSG_DAO> meridians;
    std::unique_ptr<Extent_EPSG_DAO> extents;
    std::unique_ptr<Scope_EPSG_DAO> scopes;
    std::unique_ptr<Usage_EPSG_DAO> usages;
};

// Keeps the notifications in order of arrival, so a test can check both their number and their
// type.
class CountingObserver : public EPSG_DAO_Observer {
public:
    void OnEntityChanged(EntityType type) override { changes.push_back(type); }
    std::vector<EntityType> changes;
};

// ---------------------------------------------------------------------------
// Table access base

TEST_F(StoreTables, NextUserCodeFollowsTheHighestUserCode)
{
    // An empty table yields the start of its own range, the 45000 passed to the base class by
    // UOM_EPSG_DAO.
    EXPECT_EQ(uoms->GetNextUserCode(), 45000);
    AddUnit(9001, "metre", "length", 9001);
    AddUnit(60000001, "beyond", "length", 9001);
    // Codes outside the user range do not count: 9001 lies below it and 60000001 above it, so the
    // start is still free.
    EXPECT_EQ(uoms->GetNextUserCode(), 45000);
    AddUnit(33005, "a", "length", 9001);
    AddUnit(45000, "b", "length", 9001);
    // The highest user code decides, not the number of rows: 33005 plays no part once 45000 is
    // there, and the next code is 45001.
    EXPECT_EQ(uoms->GetLastUserCode(), 45000);
    EXPECT_EQ(uoms->GetNextUserCode(), 45001);
    // 59999999 is the end of the range. The answer is then 0 and not 60000000, and callers have to
    // treat 0 as no code.
    AddUnit(59999999, "last", "length", 9001);
    EXPECT_EQ(uoms->GetNextUserCode(), 0);  // the range is used up
}

TEST_F(StoreTables, NavigatesCodesOfTheTable)
{
    // In an empty table 0 is both the first and the last code, and asking for a successor gives 0
    // as well.
    EXPECT_TRUE(uoms->IsFirstCode(0));
    EXPECT_TRUE(uoms->IsLastCode(0));
    EXPECT_EQ(uoms->GetNextCode(5), 0);
    AddUnit(9001, "metre", "length", 9001);
    AddUnit(9002, "foot", "length", 9001);
    AddUnit(9102, "degree", "angle", 9101);
    EXPECT_TRUE(uoms->IsFirstCode(9001));
    EXPECT_FALSE(uoms->IsFirstCode(9002));
    EXPECT_TRUE(uoms->IsLastCode(9102));
    // Neighbours are the stored codes, however far apart: the one before 9102 is 9002. Stepping
    // back from the first code gives 0.
    EXPECT_EQ(uoms->GetNextCode(9001), 9002);
    EXPECT_EQ(uoms->GetPreviousCode(9102), 9002);
    EXPECT_EQ(uoms->GetPreviousCode(9001), 0);
    EXPECT_TRUE(uoms->Exists(9002));
    EXPECT_FALSE(uoms->Exists(9003));
}

TEST_F(StoreTables, ProjectCRSBandIsNeverTheLastCRS)
{
    class CRSTable : public EPSG_DAO {
    public:
        // Navigation needs nothing but the base class, so a bare subclass with the CRS table and
        // column names will do. It holds no records, which leaves ClearCache nothing to clear.
        explicit CRSTable(DB::SQLite* db)
            : EPSG_DAO(db, "epsg_coordinatereferencesystem", "coord_ref_sys_code", "coord_ref_sys_name", "", true,
                       40000)
        {
        }
        void ClearCache() override {}
    } crs(db.get());
    for (int code : {4326, 32766, 60000005})
        db->Execute("insert into epsg_coordinatereferencesystem (coord_ref_sys_code, coord_ref_sys_name, "
                    "coord_ref_sys_kind, data_source, revision_date, deprecated, show_crs) values (" +
                    std::to_string(code) + ", 'x', 'projected', 'EPSG', '2020-01-01', 0, 1)");
    // IsLastCode leaves 60000005 out of account and calls 32766 the last code, while GetNextCode
    // still steps on to 60000005. A loop that must stay out of that band has to test IsLastCode
    // before it steps.
    EXPECT_TRUE(crs.IsLastCode(32766));
    EXPECT_FALSE(crs.IsLastCode(60000005));
    EXPECT_EQ(crs.GetNextCode(32766), 60000005);
}

TEST_F(StoreTables, SummariesReplaceTheListAndOrderOnlyFilteredLists)
{
    AddUnit(9102, "degree", "angle", 9101);
    AddUnit(9001, "metre", "length", 9001);
    db->Execute("update epsg_unitofmeasure set deprecated = 1 where uom_code = 9102");
    // The three blank entries show that GetSummaries replaces the content of the list instead of
    // adding to it.
    std::vector<EntitySummary> list(3);
    uoms->GetSummaries(list, SimpleFilter(28));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].code, 9001);
    EXPECT_EQ(list[0].name, "metre");
    uoms->GetSummaries(list, NoFilter());
    EXPECT_EQ(list.size(), 2u);
    uoms->GetSummaries(list, SimpleFilter(30));
    ASSERT_EQ(list.size(), 1u);
    // NoFilter contributes no condition to a combination, so the other filter decides alone and
    // leaves the deprecated degree.
    uoms->GetSummaries(list, CombinedFilter(SimpleFilter(29), NoFilter()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].deprecated);
    // The texts are compared exactly, double spaces included. An order clause follows a filter
    // with a where; the unfiltered query ends after the table name.
    EXPECT_EQ(uoms->BuildSummaryQuery(" where deprecated = 0"),
              "select uom_code,unit_of_meas_name, deprecated  from epsg_unitofmeasure  where deprecated = 0 order by "
              "uom_code");
    EXPECT_EQ(uoms->BuildSummaryQuery(""), "select uom_code,unit_of_meas_name, deprecated  from epsg_unitofmeasure ");
    // A subquery's upper-case WHERE counts as a condition too.
    const std::string joined = uoms->BuildSummaryQuery(" join x on (uom_code in (SELECT 1 WHERE 1))");
    // 17 is the length of the expected ending, "order by uom_code".
    EXPECT_EQ(joined.substr(joined.size() - 17), "order by uom_code");
}

TEST_F(StoreTables, ObserverAddedTwiceIsToldTwice)
{
    CountingObserver observer;
    // Registrations are not checked for duplicates, so a change is reported once per registration:
    // two reports for Create, two more for Remove, four in all.
    scopes->AddObserver(&observer);
    scopes->AddObserver(&observer);
    Scope* scope = scopes->Create();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(observer.changes, (std::vector<EntityType>{EntityType::Scope, EntityType::Scope}));
    EXPECT_TRUE(scopes->Remove(scope->scope_code));
    EXPECT_EQ(observer.changes.size(), 4u);
    // Removing a code without a row and saving null both return false and notify nobody, so the
    // count stays at four.
    EXPECT_FALSE(scopes->Remove(12345));
    EXPECT_FALSE(scopes->Save(nullptr));
    EXPECT_EQ(observer.changes.size(), 4u);
}

// ---------------------------------------------------------------------------
// Typed access and its cache

TEST_F(StoreTables, GetServesTheCachedRecordWhileTheCacheIsOn)
{
    AddUnit(9001, "metre", "length", 9001);
    // Code 0 and a code without a row both give null instead of an exception.
    EXPECT_EQ(uoms->Get(0), nullptr);
    EXPECT_EQ(uoms->Get(1234), nullptr);
    UOM* first = uoms->Get(9001);
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, not an equal copy, so changes made through one pointer show
    // through the other.
    EXPECT_EQ(uoms->Get(9001), first);

    uoms->ClearCache();
    // With the cache off, Get builds a new record on each call and leaves it to the caller, hence
    // the unique_ptrs. Two reads of 9001 give two objects.
    uoms->DisableCache();
    std::unique_ptr<UOM> mine(uoms->Get(9001));
    std::unique_ptr<UOM> again(uoms->Get(9001));
    EXPECT_NE(mine.get(), again.get());
    uoms->EnableCache();
}

TEST_F(StoreTables, SavingAnotherObjectUnderACachedCodeRefreshesTheCachedRecord)
{
    AddUnit(9001, "metre", "length", 9001);
    db->Execute("insert into epsg_ellipsoid values (7030, 'WGS 84', 6378137, 9001, 298.257223563, null, 1, '', '', "
                "'EPSG', '2020-01-01', '', 0)");
    Ellipsoid* cached = ellipsoids->Get(7030);
    ASSERT_NE(cached, nullptr);

    // This record lives on the stack, so Save has to copy its values into the cached one and must
    // not keep its address. Pointers handed out before the save then show the new figures.
    Ellipsoid edited;
    edited.ellipsoid_code = 7030;
    edited.ellipsoid_name = "WGS 84 (edited)";
    edited.semi_major_axis = 6378137.5;
    edited.uom_code = 9001;
    edited.inv_flattening = 298.25;
    ASSERT_TRUE(ellipsoids->Save(&edited));

    EXPECT_EQ(ellipsoids->Get(7030), cached);
    EXPECT_EQ(cached->ellipsoid_name, "WGS 84 (edited)");
    EXPECT_DOUBLE_EQ(cached->semi_major_axis, 6378137.5);
    // The refreshed record still has its unit, and it is the very object the unit cache holds.
    EXPECT_EQ(cached->GetUOM(), uoms->Get(9001));
}

TEST_F(StoreTables, DisplacedAndRemovedRecordsStayValidUntilTheCacheIsCleared)
{
    db->Execute("insert into epsg_scope values (1, 'Not known.', '', '', 'EPSG', '2021-03-09', '', 0)");
    db->Execute("insert into epsg_scope values (2, 'Geodesy.', '', '', 'EPSG', '2021-03-09', '', 0)");
    std::vector<Scope*> firstLoad;
    std::vector<Scope*> secondLoad;
    // Each load builds new records, and those of the second load take the cache places of the
    // first. Code that holds pointers from an earlier load keeps seeing the values read at that
    // time.
    scopes->LoadAll(firstLoad);
    scopes->LoadAll(secondLoad);
    ASSERT_EQ(firstLoad.size(), 2u);
    ASSERT_EQ(secondLoad.size(), 2u);
    EXPECT_NE(firstLoad[0], secondLoad[0]);
    EXPECT_EQ(scopes->Get(1), secondLoad[0]);
    // Pushed out of the cache but still alive and owned by the access object.
    EXPECT_EQ(firstLoad[0]->scope, "Not known.");
    EXPECT_TRUE(scopes->OwnsRecord(firstLoad[0]));

    // Remove takes the code out of the cache without freeing the record, so a pointer fetched
    // before stays readable although Get now returns null.
    Scope* removed = scopes->Get(2);
    ASSERT_TRUE(scopes->Remove(2));
    EXPECT_EQ(removed->scope, "Geodesy.");
    EXPECT_EQ(scopes->Get(2), nullptr);
}

TEST_F(StoreTables, CreateGivesUserCodesAndDeletesWhatItCouldNotSave)
{
    // Create without an argument takes the next code of the table's own range and saves at once.
    // That is why the second scope gets 48001, while extents and usages start at 47000 and 49000.
    Scope* created = scopes->Create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->scope_code, 48000);
    EXPECT_EQ(scopes->Get(48000), created);
    EXPECT_EQ(scopes->Create()->scope_code, 48001);

    EXPECT_EQ(extents->Create()->extent_code, 47000);
    EXPECT_EQ(usages->Create()->usage_code, 49000);

    // The trigger makes SQLite refuse the insert. Create then returns null and has deleted the
    // record it was given, so the test keeps no pointer to it.
    db->Execute("create trigger refuse before insert on epsg_coordinateaxisname "
                "begin select raise(abort, 'refused'); end;");
    EXPECT_EQ(axisNames->Create(new CoordAxisName()), nullptr);
}

TEST_F(StoreTables, SaveAllTriesEveryRecord)
{
    Scope a, b, c;
    a.scope_code = 1;
    b.scope_code = 1;  // the same code again: an update of a
    c.scope_code = 3;
    b.scope = "second";
    // With the cache on, the access object takes over the records it saves. These live on the
    // stack and must not end up there.
    scopes->DisableCache();
    EXPECT_TRUE(scopes->SaveAll({&a, &b, &c}));
    // Three saves leave two rows: b finds code 1 already stored by a and updates it.
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_scope"), 2);
    db->Execute("drop table epsg_scope");
    // A missing table comes out as an exception, not as a false result.
    EXPECT_THROW(scopes->SaveAll({&a}), DB::SQLiteException);
    scopes->EnableCache();
}

// ---------------------------------------------------------------------------
// Units, ellipsoids, prime meridians, areas

TEST_F(StoreTables, UnitsResolveTheirTargetUnit)
{
    // The rows cover four cases: a base unit that is its own target, an ordinary unit, one with
    // target 0, and two units that name each other.
    AddUnit(9001, "metre", "length", 9001);
    AddUnit(9002, "foot", "length", 9001);
    AddUnit(9999, "orphan", "length", 0);
    AddUnit(45000, "ping", "length", 45001);
    AddUnit(45001, "pong", "length", 45000);

    UOM* metre = uoms->Get(9001);
    EXPECT_EQ(metre->GetTargetUOM(), metre);
    EXPECT_EQ(uoms->Get(9999)->GetTargetUOM(), nullptr);

    // The cache is emptied first so that the metre can get back into it just by being loaded as
    // the target of the foot.
    uoms->ClearCache();
    UOM* foot = uoms->Get(9002);
    EXPECT_EQ(foot->GetTargetUOM(), uoms->FindCached(9001));
    EXPECT_NE(uoms->FindCached(9001), nullptr);

    UOM* ping = uoms->Get(45000);  // a cycle of targets ends instead of recursing
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(ping->GetTargetUOM(), nullptr);
    EXPECT_EQ(ping->GetTargetUOM()->uom_code, 45001);
}

TEST_F(StoreTables, UnitTypeOutsideTheVocabularyReadsAsMinusOne)
{
    // The type is held as an index into the known type names. A text that matches none must not
    // stop the record from loading.
    AddUnit(45000, "odd", "strange", 45000);
    UOM* odd = uoms->Get(45000);
    EXPECT_EQ(odd->unit_of_meas_type, -1);
}

TEST_F(StoreTables, AnImpossibleRevisionDateReadsAsUnsetAndIsReported)
{
    // SQLite stores the 30th of February without complaint, so the check falls to the reader. The
    // record still loads, with the date unset and the rejected text kept in a message.
    db->Execute("insert into epsg_scope values (1, 'Not known.', '', '', 'EPSG', '2021-02-30', '', 0)");
    Scope* scope = scopes->Get(1);
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(App::IsUnset(scope->metadata.revisionDate));
    ASSERT_EQ(scope->metadata.integrityMessages.size(), 1u);
    EXPECT_EQ(scope->metadata.integrityMessages[0], "Invalid revision date \"2021-02-30\"");
}

TEST_F(StoreTables, EllipsoidNullFiguresReadAsZeroAndShapeAsAFlag)
{
    // Null stands for the inverse flattening, the semi-minor axis and the remarks, and the shape
    // is 2, a value other than the 0 and 1 that Save writes.
    db->Execute("insert into epsg_ellipsoid values (7030, 'WGS 84', 6378137, 9001, null, null, 2, null, '', "
                "'EPSG', '2020-01-01', '', 0)");
    Ellipsoid* ellipsoid = ellipsoids->Get(7030);
    ASSERT_NE(ellipsoid, nullptr);
    EXPECT_EQ(ellipsoid->inv_flattening, 0.0);
    EXPECT_EQ(ellipsoid->semi_minor_axis, 0.0);
    EXPECT_TRUE(ellipsoid->ellipsoid_shape);
    ASSERT_TRUE(ellipsoids->Save(ellipsoid));
    // Saving an unchanged record still alters the row: the nulls have become 0 or empty text, and
    // shape 2 has become 1.
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_ellipsoid where inv_flattening = 0 and "
                                "semi_minor_axis = 0 and ellipsoid_shape = 1 and remarks = ''"),
              1);
}

TEST_F(StoreTables, AreasOfTheOlderModelAreReadOnly)
{
    // The test creates this table itself before it opens the access object. Its bounds stand in
    // the order south, north, west, east, and the numeric country code is an integer.
    db->Execute("create table epsg_area (area_code integer, area_name text, area_of_use text, s real, n real, "
                "w real, e real, poly text, a2 text, a3 text, isonum integer, remarks text, information_source text, "
                "data_source text, revision_date date, change_id text, deprecated integer)");
    db->Execute("insert into epsg_area values (1262, 'World', 'World.', -90, 90, -180, 180, 'f', '', '', 250, '', "
                "'', 'EPSG', '2020-01-01', '', 0)");
    Area_EPSG_DAO areas(db.get());
    Area* world = areas.Get(1262);
    ASSERT_NE(world, nullptr);
    // The bounds differ in value or sign, so a reader that mixed up two of these columns would be
    // caught. The integer 250 must arrive as the text "250".
    EXPECT_EQ(world->area_south_bound_lat, -90);
    EXPECT_EQ(world->area_north_bound_lat, 90);
    EXPECT_EQ(world->area_west_bound_lon, -180);
    EXPECT_EQ(world->iso_n_code, "250");
    // Save and Create refuse by their results, false and null, without an exception, and the row
    // count shows that nothing was written.
    EXPECT_FALSE(areas.Save(world));
    EXPECT_EQ(areas.Create(), nullptr);
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_area"), 1);
    std::vector<EntitySummary> found;
    // The filter matches inside a name: "orl" is found in "World".
    areas.GetSummaries(found, FilterByPartialAreaNameOrCode("orl"));
    EXPECT_EQ(found.size(), 1u);
}

// ---------------------------------------------------------------------------
// Coordinate systems and axes

TEST_F(StoreTables, CoordinateSystemGetsAxesUpToItsDimension)
{
    db->Execute("insert into epsg_coordinatesystem values (4400, 'Cartesian 2D', 'Cartesian', 2, '', '', 'EPSG', "
                "'2020-01-01', '', 0)");
    db->Execute("insert into epsg_coordinatesystem values (4401, 'four', 'Cartesian', 4, '', '', 'EPSG', "
                "'2020-01-01', '', 0)");
    db->Execute("insert into epsg_coordinatesystem values (4402, 'gap', 'Cartesian', 3, '', '', 'EPSG', "
                "'2020-01-01', '', 0)");
    // System 4400 has dimension 2 but three axis rows. The third must stay unattached although it
    // is in the table.
    AddAxis(1, 4400, 9906, 1);
    AddAxis(2, 4400, 9907, 2);
    AddAxis(3, 4400, 9908, 3);
    for (int order = 1; order <= 4; ++order)
        AddAxis(10 + order, 4401, 9900 + order, order);
    // System 4402 has no axis at place 2. Places follow the stored order number, so axis 23 stays
    // at place 3 and does not move up.
    AddAxis(21, 4402, 9906, 1);
    AddAxis(23, 4402, 9908, 3);

    CoordSys* twoD = systems->Get(4400);
    ASSERT_NE(twoD, nullptr);
    EXPECT_EQ(twoD->GetAxis(1)->coord_axis_code, 1);
    EXPECT_EQ(twoD->GetAxis(2)->coord_axis_code, 2);
    EXPECT_EQ(twoD->GetAxis(3), nullptr);
    CoordSys* four = systems->Get(4401);
    // The loop gave the axis at place 3 the code 10 + 3.
    EXPECT_EQ(four->GetAxis(3)->coord_axis_code, 13);
    CoordSys* gap = systems->Get(4402);
    EXPECT_EQ(gap->GetAxis(1)->coord_axis_code, 21);
    EXPECT_EQ(gap->GetAxis(2), nullptr);
    EXPECT_EQ(gap->GetAxis(3)->coord_axis_code, 23);

    // Places start at 1. Place 0, and a place without a row, give null.
    EXPECT_EQ(axes->GetAxis(4400, 0), nullptr);
    EXPECT_EQ(axes->GetAxis(4400, 4), nullptr);
}

TEST_F(StoreTables, GetAxisTakesTheLowestCodeAndRemembersItWithoutTheCache)
{
    // Both rows claim place 1, and the higher code is inserted first, so neither the order of
    // insertion nor chance can explain why 5 is returned.
    AddAxis(7, 4400, 9906, 1);
    AddAxis(5, 4400, 9907, 1);
    axes->DisableCache();
    CoordAxis* axis = axes->GetAxis(4400, 1);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->coord_axis_code, 5);
    // With the rows gone, a repeated lookup can be answered just from what the access object
    // remembers per system and place. It must therefore own the record even while the cache is
    // off.
    db->Execute("delete from epsg_coordinateaxis");
    EXPECT_EQ(axes->GetAxis(4400, 1), axis);  // no query, and the record is the access object's
    EXPECT_TRUE(axes->OwnsRecord(axis));
    axes->EnableCache();
}

TEST_F(StoreTables, DeleteAxesOfCSForgetsTheSystemButKeepsCachedRecords)
{
    AddAxis(1, 4400, 9906, 1);
    CoordAxis* axis = axes->GetAxis(4400, 1);
    ASSERT_NE(axis, nullptr);
    // Two memories are involved. The one by system and place is dropped with the rows, so GetAxis
    // returns null; the one by axis code is left alone, so Get still returns the old record.
    axes->DeleteAxesOfCS(4400);
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_coordinateaxis"), 0);
    EXPECT_EQ(axes->GetAxis(4400, 1), nullptr);
    EXPECT_EQ(axes->Get(1), axis);
    // Having nothing to delete is not an error.
    EXPECT_NO_THROW(axes->DeleteAxesOfCS(9999));
}

TEST_F(StoreTables, DeleteAxesOfCSReportsARefusedDelete)
{
    // Dropping the table forces the delete to fail. The caller must learn of it by an exception,
    // since the axes would otherwise seem to be gone.
    db->Execute("drop table epsg_coordinateaxis");
    EXPECT_THROW(axes->DeleteAxesOfCS(4400), DB::SQLiteException);
}

TEST_F(StoreTables, AxisSummaryShowsAbbreviationNameOrientationAndUnit)
{
    AddUnit(9001, "metre", "length", 9001);
    db->Execute("insert into epsg_coordinateaxisname values (9906, 'Easting', '', '', '', 'EPSG', '2020-01-01', '', 0)");
    // Axis 2 goes in before axis 1, so the expected order shows sorting by code. Axis 1 names an
    // axis name that does not exist: it must still be listed, with an empty text.
    AddAxis(2, 4400, 9906, 1);
    AddAxis(1, 4400, 9999, 2);
    std::vector<EntitySummary> list;
    axes->GetAllSummaries(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, 1);
    EXPECT_EQ(list[0].name, "");  // its axis name is missing
    EXPECT_EQ(list[1].name, "E - Easting(east) - metre");
    const std::string unfiltered = axes->BuildSummaryQuery("");
    // The axis query sorts even without a filter, unlike the unfiltered unit query, which has no
    // order clause.
    const std::string ending = " order by ca.coord_axis_code";
    EXPECT_EQ(unfiltered.substr(unfiltered.size() - ending.size()), ending);
}

TEST_F(StoreTables, NullsAndUnknownTypesAreWrittenBackAsZeroOrEmptyText)
{
    // The unit code is null here. It reads as 0, which names no unit, so the link stays null.
    db->Execute("insert into epsg_coordinateaxis values (40000, 4400, 9906, 'east', 'E', null, 1)");
    CoordAxis* axis = axes->Get(40000);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->uom_code, 0);
    EXPECT_EQ(axis->GetUOM(), nullptr);
    ASSERT_TRUE(axes->Save(axis));
    // The typeof test tells a stored integer 0 from null and from the text "0".
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_coordinateaxis where coord_axis_code = 40000 and "
                                "typeof(uom_code) = 'integer' and uom_code = 0"),
              1);

    db->Execute("insert into epsg_unitofmeasure values (45000, 'odd', 'length', 45000, null, null, '', '', 'EPSG', "
                "'2020-01-01', '', 0)");
    UOM* unit = uoms->Get(45000);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->factor_b, 0.0);
    // -1 is the index for an unknown type. It has no name to write, so the column receives empty
    // text.
    unit->unit_of_meas_type = -1;
    ASSERT_TRUE(uoms->Save(unit));
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_unitofmeasure where uom_code = 45000 and "
                                "unit_of_meas_type = '' and factor_b = 0 and factor_c = 0"),
              1);

    // Create keeps a code that is already set, here 41000, and takes the object over, so the test
    // does not delete it.
    auto* system = new CoordSys();
    system->coord_sys_code = 41000;
    system->coord_sys_name = "no type";
    system->coord_sys_type = -1;
    ASSERT_NE(systems->Create(system), nullptr);
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_coordinatesystem where coord_sys_code = 41000 and "
                                "coord_sys_type = ''"),
              1);
}

// ---------------------------------------------------------------------------
// Extents, scopes and usages

TEST_F(StoreTables, GetOrCreateUsageNeverHandsOutACodeTwice)
{
    // No usage of 32631 is stored, so both calls prepare a new record, and the unique_ptrs own
    // them until one is saved. The second call must not repeat 49000, although the table is still
    // empty.
    Usage* first = usages->GetOrCreateCRSUsage(32631);
    Usage* second = usages->GetOrCreateCRSUsage(32631);
    std::unique_ptr<Usage> ownFirst(first);
    std::unique_ptr<Usage> ownSecond(second);
    EXPECT_EQ(first->usage_code, 49000);
    EXPECT_EQ(second->usage_code, 49001);
    EXPECT_EQ(first->object_table_name, "epsg_coordinatereferencesystem");
    EXPECT_EQ(first->object_code, 32631);
    EXPECT_EQ(first->extent_code, 0);
    EXPECT_EQ(first->scope_code, 0);
    EXPECT_FALSE(usages->Exists(49000));

    first->extent_code = 1262;
    // Saving hands the first usage to the access object. The table alone would now offer 49001,
    // but that code is out with the second usage, so the datum usage gets 49002.
    ASSERT_TRUE(usages->Save(ownFirst.release()));
    std::unique_ptr<Usage> datum(usages->GetOrCreateDatumUsage(6326));
    EXPECT_EQ(datum->usage_code, 49002);
}

TEST_F(StoreTables, GetOrCreateUsageGivesTheLowestStoredUsageOfItsObjectTable)
{
    db->Execute("insert into epsg_usage values (49002, 'epsg_coordinatereferencesystem', 4326, 1262, 1)");
    db->Execute("insert into epsg_usage values (49001, 'epsg_coordinatereferencesystem', 4326, 1263, 1)");
    db->Execute("insert into epsg_usage values (49000, 'epsg_datum', 4326, 1264, 1)");
    // 49001 wins although 49002 was inserted first. The datum row has the lower code 49000 and the
    // same object code, but belongs to another table.
    Usage* usage = usages->GetOrCreateCRSUsage(4326);
    EXPECT_EQ(usage->usage_code, 49001);
    EXPECT_TRUE(usages->OwnsRecord(usage));
    EXPECT_EQ(usages->GetOrCreateDatumUsage(4326)->usage_code, 49000);
    // No operation usage exists for 4326, so this one is new and belongs to the test. Its code
    // follows the highest stored one, 49002.
    std::unique_ptr<Usage> fresh(usages->GetOrCreateCoordOpUsage(4326));
    EXPECT_EQ(fresh->usage_code, 49003);
}

TEST_F(StoreTables, ExtentAndScopeOfAnObjectComeThroughItsUsage)
{
    db->Execute("insert into epsg_extent (extent_code, extent_name, extent_description) values (1262, 'World', 'W')");
    db->Execute("insert into epsg_scope values (1024, 'Not known.', '', '', 'EPSG', '2021-03-09', '', 0)");
    db->Execute("insert into epsg_usage values (1, 'epsg_coordinatereferencesystem', 4326, 1262, 1024)");
    // This usage names an extent that does not exist but a scope that does. The lookups below must
    // return null for the one and still find the other.
    db->Execute("insert into epsg_usage values (2, 'epsg_datum', 4326, 9999, 1024)");

    Extent* extent = extents->GetForObject("epsg_coordinatereferencesystem", 4326);
    ASSERT_NE(extent, nullptr);
    EXPECT_EQ(extent->extent_name, "World");
    EXPECT_EQ(extents->GetForObject("epsg_datum", 4326), nullptr);
    EXPECT_EQ(extents->GetForObject("epsg_coordoperation", 4326), nullptr);
    Scope* scope = scopes->GetForObject("epsg_datum", 4326);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->scope, "Not known.");

    // GetForObject reads the row again instead of asking the cache. The new record takes the cache
    // place under 1262, and the earlier one is kept alive for those who still hold it.
    Extent* again = extents->GetForObject("epsg_coordinatereferencesystem", 4326);
    EXPECT_NE(again, extent);
    EXPECT_EQ(extents->Get(1262), again);
    EXPECT_EQ(extent->extent_name, "World");  // the earlier record is still alive

    extents->DisableCache();
    // Unlike Get, this lookup leaves ownership with the access object even while the cache is off,
    // so the caller must not delete the result.
    Extent* uncached = extents->GetForObject("epsg_coordinatereferencesystem", 4326);
    EXPECT_TRUE(extents->OwnsRecord(uncached));
    extents->EnableCache();
}

// ---------------------------------------------------------------------------
// Round trips through a store file

template <class T, class DAO, class Fill, class Check>
void RoundTrip(DAO& dao, StoreTables& store, Fill fill, Check check, const char* name)
{
    // Saves a record filled as version 0, reads it back, refills it as version 1, saves and reads
    // again. The first save runs the insert and the second the update, so both binding orders of a
    // mapper are tested.
    SCOPED_TRACE(name);
    auto record = std::make_unique<T>();
    fill(*record, 0);
    record->metadata.remarks = "remark";
    record->metadata.informationSource = "IOGP";
    record->metadata.dataSource = "USER";
    record->metadata.revisionDate = ParseRevisionDate("2021-03-09");
    record->metadata.changeId = "2021.001";
    record->metadata.deprecated = true;
    // The code is read before the save, because Save takes the record over and it must not be
    // touched afterwards.
    const std::int32_t code = record->GetCode();
    ASSERT_TRUE(dao.Save(record.release()));
    // Without this, Get would return the cached object and the file would not be tested at all.
    // Clearing all caches also forces linked records to be read again.
    store.ClearAllCaches();

    T* read = dao.Get(code);
    ASSERT_NE(read, nullptr);
    check(*read, 0);
    // The metadata is not set a second time, so the second check also shows that an update writes
    // back what was read.
    fill(*read, 1);
    ASSERT_TRUE(dao.Save(read));
    store.ClearAllCaches();
    read = dao.Get(code);
    ASSERT_NE(read, nullptr);
    check(*read, 1);
}

template <class T>
void ExpectMetaData(const T& record, bool withRemarks)
{
    if (withRemarks) {
        EXPECT_EQ(record.metadata.remarks, "remark");
    }
    EXPECT_EQ(record.metadata.informationSource, "IOGP");
    EXPECT_EQ(record.metadata.dataSource, "USER");
    EXPECT_EQ(FormatRevisionDate(record.metadata.revisionDate), "2021-03-09");
    EXPECT_EQ(record.metadata.changeId, "2021.001");
    EXPECT_TRUE(record.metadata.deprecated);
}

TEST_F(StoreTables, EveryTableRoundTripsThroughTheStoreFile)
{
    // The sequence of round trips matters, because later records point to earlier ones: ellipsoid,
    // prime meridian and axis use unit 45000, the axis uses name 34000, and the coordinate system
    // finds axis 33000.
    const char* names[] = {"Unit", "Unit edited"};
    RoundTrip<UOM>(
        *uoms, *this,
        [&](UOM& r, int v) {
            r.uom_code = 45000;
            r.unit_of_meas_name = names[v];
            r.unit_of_meas_type = v ? 1 : 0;
            r.target_uom_code = 45000;
            r.factor_b = 0.3048 + v;
            r.factor_c = 1.0;
        },
        [&](const UOM& r, int v) {
            EXPECT_EQ(r.unit_of_meas_name, names[v]);
            EXPECT_EQ(r.unit_of_meas_type, v ? 1 : 0);
            // The comparison is exact on purpose. SQLite keeps a real as an 8-byte double, so a
            // bound value comes back unchanged, while a detour through text could alter it.
            EXPECT_EQ(r.factor_b, 0.3048 + v);
            // The unit names itself as target, so the link must lead back to the same object.
            EXPECT_EQ(r.GetTargetUOM(), &r);
            ExpectMetaData(r, true);
        },
        "unit");
    RoundTrip<Ellipsoid>(
        *ellipsoids, *this,
        [&](Ellipsoid& r, int v) {
            r.ellipsoid_code = 43000;
            r.ellipsoid_name = names[v];
            r.semi_major_axis = 6378137.0 + v;
            // The unit was saved by the round trip before. The check below expects it to be loaded
            // again after the caches were cleared.
            r.uom_code = 45000;
            r.inv_flattening = 298.257223563;
            r.semi_minor_axis = 6356752.314245 + v;
            // The flag is true in version 0 and false in version 1, so both values pass through
            // the file.
            r.ellipsoid_shape = v == 0;
        },
        [&](const Ellipsoid& r, int v) {
            EXPECT_EQ(r.ellipsoid_name, names[v]);
            EXPECT_EQ(r.semi_major_axis, 6378137.0 + v);
            EXPECT_EQ(r.inv_flattening, 298.257223563);
            EXPECT_EQ(r.semi_minor_axis, 6356752.314245 + v);
            EXPECT_EQ(r.ellipsoid_shape, v == 0);
            ASSERT_NE(r.GetUOM(), nullptr);
            EXPECT_EQ(r.GetUOM()->uom_code, 45000);
            ExpectMetaData(r, true);
        },
        "ellipsoid");
    RoundTrip<PrimeMeridian>(
        *meridians, *this,
        [&](PrimeMeridian& r, int v) {
            r.prime_meridian_code = 44000;
            r.prime_meridian_name = names[v];
            r.greenwich_longitude = 2.5969213 + v;
            r.uom_code = 45000;
        },
        [&](const PrimeMeridian& r, int v) {
            EXPECT_EQ(r.prime_meridian_name, names[v]);
            EXPECT_EQ(r.greenwich_longitude, 2.5969213 + v);
            EXPECT_EQ(r.uom_code, 45000);
            ExpectMetaData(r, true);
        },
        "prime meridian");
    RoundTrip<CoordAxisName>(
        *axisNames, *this,
        [&](CoordAxisName& r, int v) {
            r.coord_axis_name_code = 34000;
            r.coord_axis_name = names[v];
            r.description = v ? "d2" : "d1";
        },
        [&](const CoordAxisName& r, int v) {
            EXPECT_EQ(r.coord_axis_name, names[v]);
            EXPECT_EQ(r.description, v ? "d2" : "d1");
            ExpectMetaData(r, true);
        },
        "axis name");
    RoundTrip<CoordAxis>(
        *axes, *this,
        [&](CoordAxis& r, int v) {
            r.coord_axis_code = 33000;
            // System 41000 is saved further down. The axis stores just its code, so the order of
            // these two does not matter for the save.
            r.coord_sys_code = 41000;
            r.coord_axis_name_code = 34000;
            r.coord_axis_orientation = v ? "north" : "east";
            r.coord_axis_abbreviation = v ? "N" : "E";
            r.uom_code = 45000;
            r.coord_axis_order = 1;
        },
        [&](const CoordAxis& r, int v) {
            EXPECT_EQ(r.coord_sys_code, 41000);
            EXPECT_EQ(r.coord_axis_orientation, v ? "north" : "east");
            EXPECT_EQ(r.coord_axis_abbreviation, v ? "N" : "E");
            EXPECT_EQ(r.coord_axis_order, 1);
            ASSERT_NE(r.GetAxisName(), nullptr);
            // The axis name was left at version 1 by its own round trip, so this text is expected
            // in both passes of the axis.
            EXPECT_EQ(r.GetAxisName()->coord_axis_name, "Unit edited");
            ASSERT_NE(r.GetUOM(), nullptr);
        },
        "axis");
    RoundTrip<CoordSys>(
        *systems, *this,
        [&](CoordSys& r, int v) {
            r.coord_sys_code = 41000;
            r.coord_sys_name = names[v];
            r.coord_sys_type = v ? 1 : 0;
            // Dimension 1 asks for a single axis, which is the one axis stored for this system.
            r.dimension = 1;
        },
        [&](const CoordSys& r, int v) {
            EXPECT_EQ(r.coord_sys_name, names[v]);
            EXPECT_EQ(r.coord_sys_type, v ? 1 : 0);
            ASSERT_NE(r.GetAxis(1), nullptr);
            EXPECT_EQ(r.GetAxis(1)->coord_axis_code, 33000);
            ExpectMetaData(r, true);
        },
        "coordinate system");
    RoundTrip<Extent>(
        *extents, *this,
        [&](Extent& r, int v) {
            r.extent_code = 47000;
            r.extent_name = names[v];
            r.extent_description = "North Sea";
            // Two figures and the name change between the versions; the other fields stay the same
            // and must survive the update.
            r.bbox_south_bound_lat = 51.0 + v;
            r.bbox_west_bound_lon = -4.0;
            r.bbox_north_bound_lat = 62.0;
            r.bbox_east_bound_lon = 9.5;
            r.area_polygon_file_ref = "2000.gml";
            r.iso_a2_code = "GB";
            r.iso_a3_code = "GBR";
            r.iso_n_code = "250";
            r.vertical_extent_min = -100.0;
            r.vertical_extent_max = 10.0 + v;
            r.vertical_extent_crs_code = 5714;
            r.temporal_extent_begin = "2020";
            r.temporal_extent_end = "2030";
        },
        [&](const Extent& r, int v) {
            EXPECT_EQ(r.extent_name, names[v]);
            EXPECT_EQ(r.bbox_south_bound_lat, 51.0 + v);
            EXPECT_EQ(r.bbox_west_bound_lon, -4.0);
            EXPECT_EQ(r.bbox_north_bound_lat, 62.0);
            EXPECT_EQ(r.bbox_east_bound_lon, 9.5);
            EXPECT_EQ(r.iso_a3_code, "GBR");
            EXPECT_EQ(r.iso_n_code, "250");
            EXPECT_EQ(r.vertical_extent_max, 10.0 + v);
            EXPECT_EQ(r.vertical_extent_crs_code, 5714);
            EXPECT_EQ(r.temporal_extent_end, "2030");
            ExpectMetaData(r, true);
        },
        "extent");
    RoundTrip<Scope>(
        *scopes, *this,
        [&](Scope& r, int v) {
            r.scope_code = 48000;
            r.scope = names[v];
        },
        [&](const Scope& r, int v) {
            EXPECT_EQ(r.scope, names[v]);
            ExpectMetaData(r, true);
        },
        "scope");
    RoundTrip<Usage>(
        *usages, *this,
        [&](Usage& r, int v) {
            r.usage_code = 49000;
            r.object_table_name = "epsg_datum";
            // The edit moves the usage from object 42000 to 42001. No metadata is checked, as
            // epsg_usage has no columns for it.
            r.object_code = 42000 + v;
            r.extent_code = 47000;
            r.scope_code = 48000;
        },
        [&](const Usage& r, int v) {
            EXPECT_EQ(r.object_table_name, "epsg_datum");
            EXPECT_EQ(r.object_code, 42000 + v);
            EXPECT_EQ(r.extent_code, 47000);
            EXPECT_EQ(r.scope_code, 48000);
        },
        "usage");
    // Looks at the stored form directly, since a mapper that wrote and read a date in the same odd
    // format would pass the round trip.
    EXPECT_EQ(db->ExecuteScalar("select count(*) from epsg_extent where iso_n_code = '250' and "
                                "revision_date = '2021-03-09'"),
              1);
}

}  // namespace
