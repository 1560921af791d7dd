// The populator on real in-memory stores: what a fresh store receives, what a
// second run leaves alone, the guards, the rewritten usages, the one notice,
// and how a failing run and a caller's own transaction are treated.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"

using Domain::EPSG::EPSG_DB;
using Domain::EPSG::EPSG_DB_Populator;

namespace {

// Counts the two kinds of notice apart, so a test can tell one general notice from a stream of
// notices for single entity types. The entity type itself is ignored.
class CountingObserver : public Domain::EPSG::EPSG_DB_Observer {
public:
    void EntitiesChanged(Domain::EPSG::EntityType) override { ++entitiesChanged; }
    void AllEntitiesChanged() override { ++allEntitiesChanged; }
    void StoreClosing() override {}

    int entitiesChanged = 0;
    int allEntitiesChanged = 0;
};

class PopulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = EPSG_DB::CreateInMemory("");
        // A fatal failure here keeps the test body from running on a store that did not open.
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        store->AddObserver(&observer);
    }
    // The observer is declared after the store and so is destroyed before it. Taking it off the
    // list first keeps the store from calling a dead object while it closes.
    void TearDown() override { store->RemoveObserver(&observer); }

    DB::SQLite& Connection() { return *store->GetConnection(); }
    int Count(const std::string& table) { return Connection().ExecuteScalar("select count(*) from " + table); }
    std::string Text(const std::string& sql)
    {
        // A missing row gives the marker text, so it cannot be mistaken for a row that holds an
        // empty text. Real uses -1.0 in the same way.
        const auto result = Connection().Select(sql);
        return result ? result->GetText(0) : std::string("<no row>");
    }
    double Real(const std::string& sql)
    {
        const auto result = Connection().Select(sql);
        return result ? result->GetDouble(0) : -1.0;
    }
    // Each run gets a new populator, so nothing it looked up earlier carries over and a second run
    // depends on the store alone.
    void Populate() { EPSG_DB_Populator(*store).Run(); }
    // SQLite counts the rows inserted, updated and deleted since the connection was opened, so
    // tests compare two readings.
    long long TotalChanges() { return sqlite3_total_changes64(Connection().GetHandle()); }

    std::unique_ptr<EPSG_DB> store;
    CountingObserver observer;
};

}  // namespace

TEST_F(PopulatorTest, FillsAFreshStoreWithEveryBuiltinRowAndOneNotice)
{
    Populate();
    EXPECT_EQ(Count("epsg_coordinateaxis"), 293);
    EXPECT_EQ(Count("epsg_coordinateaxisname"), 36);
    EXPECT_EQ(Count("epsg_coordoperationmethod"), 45);
    EXPECT_EQ(Count("epsg_coordoperationparam"), 85);
    EXPECT_EQ(Count("epsg_coordinatesystem"), 113);
    EXPECT_EQ(Count("epsg_unitofmeasure"), 95);
    EXPECT_EQ(Count("epsg_coordoperationparamusage"), 333);
    // Seven tables are filled but the views hear one notice, and none for a single entity type.
    EXPECT_EQ(observer.allEntitiesChanged, 1);
    EXPECT_EQ(observer.entitiesChanged, 0);
    EXPECT_EQ(store->GetTransactionDepth(), 0);
}

TEST_F(PopulatorTest, SecondRunWritesNothingButTheUsagesThatDifferAndSendsOneNotice)
{
    Populate();
    // Assigning a new value zeroes the counters but keeps the object at its address, so it stays
    // registered with the store.
    observer = CountingObserver();
    const long long before = TotalChanges();
    Populate();
    // A store holding every built-in row is not written at all (an opening on a full disk needs no room).
    EXPECT_EQ(TotalChanges() - before, 0);
    EXPECT_EQ(Count("epsg_coordinateaxis"), 293);
    EXPECT_EQ(Count("epsg_coordoperationparam"), 85);
    EXPECT_EQ(Count("epsg_coordoperationparamusage"), 333);
    // The notice is sent even when the run wrote nothing.
    EXPECT_EQ(observer.allEntitiesChanged, 1);
    EXPECT_EQ(observer.entitiesChanged, 0);

    // One usage of Transverse Mercator changed in the store: that method's usages are written again.
    const std::string ofTheUsage = " from epsg_coordoperationparamusage where coord_op_method_code = 9807";
    const int usages = Connection().ExecuteScalar("select count(*)" + ofTheUsage);
    const int order = Connection().ExecuteScalar("select sort_order" + ofTheUsage + " and parameter_code = 8801");
    Connection().Execute("update epsg_coordoperationparamusage set sort_order = 99 where "
                         "coord_op_method_code = 9807 and parameter_code = 8801");
    // Read after the update, so that the test's own change is not counted.
    const long long changed = TotalChanges();
    Populate();
    // The method has five usages, all deleted and inserted again, which makes ten changes although
    // only one differed. The unchanged methods add nothing.
    EXPECT_EQ(TotalChanges() - changed, 2 * usages);
    EXPECT_EQ(Connection().ExecuteScalar("select sort_order" + ofTheUsage + " and parameter_code = 8801"), order);
    EXPECT_EQ(Count("epsg_coordoperationparamusage"), 333);
}

TEST_F(PopulatorTest, StoresTheTextsAndNumbersUnchanged)
{
    Populate();
    // The apostrophe is doubled in the statement and comes back single from the store.
    EXPECT_EQ(Text("select unit_of_meas_name from epsg_unitofmeasure where uom_code = 9005"), "Clarke's foot");
    EXPECT_EQ(Connection().ExecuteScalar("select deprecated from epsg_unitofmeasure where uom_code = 9106"), 1);
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_unitofmeasure where deprecated = 1"), 9);
    // Exact equality is meant: the digits in the statement must give the same double as the
    // literal here.
    EXPECT_EQ(Real("select factor_b from epsg_unitofmeasure where uom_code = 9102"), 3.14159265358979);
    EXPECT_EQ(Real("select factor_c from epsg_unitofmeasure where uom_code = 1030"), 3.1556925445E16);
    EXPECT_EQ(Text("select coord_axis_orientation from epsg_coordinateaxis where coord_axis_code = 21"),
              "North along 160\xC2\xB0"
              "E");
    // substr counts bytes: 50 up to the end of 140 and two for the degree sign.
    EXPECT_EQ(Text("select coord_sys_name from epsg_coordinatesystem where coord_sys_code = 1025").substr(0, 52),
              "Cartesian 2D CS for south polar azimuthal lonO 140\xC2\xB0");
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordinateaxis where uom_code = 0"), 4);
    // A NULL in any part would make the whole joined text NULL, so this also shows that the empty
    // change id is stored as text.
    EXPECT_EQ(Text("select description || '|' || revision_date || '|' || typeof(change_id) from "
                   "epsg_coordoperationparam where parameter_code = 8623"),
              "Coefficient used in affine (general parametric) and polynomial transformations.|2000-06-23|text");
    EXPECT_EQ(Text("select typeof(remarks) || typeof(change_id) from epsg_coordinateaxisname where "
                   "coord_axis_name_code = 9906"),
              "texttext");
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordoperationmethod where reverse_op = 1 and "
                                         "deprecated = 0 and data_source = 'EPSG 10.076'"),
              45);
    EXPECT_EQ(Text("select formula from epsg_coordoperationmethod where coord_op_method_code = 9811"),
              "See information source.");
}

TEST_F(PopulatorTest, LeavesACoordinateSystemWithAnyAxisAlone)
{
    // One axis is enough to block its system: axis 2 of 4400 is not added either. The second row
    // shows that the system decides and not the axis code, since 40000 is no built-in axis.
    Connection().Execute("INSERT INTO epsg_coordinateaxis VALUES (1, 4400, 9906, 'east', 'E', 9001, 1)");
    Connection().Execute("INSERT INTO epsg_coordinateaxis VALUES (40000, 4475, 9906, 'east', 'E', 9001, 1)");
    Populate();
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordinateaxis where coord_sys_code = 4400"), 1);
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordinateaxis where coord_sys_code = 4475"), 1);
    // Both systems have two built-in axes, so four are held back and the two inserted rows remain:
    // 293 - 4 + 2 = 291.
    EXPECT_EQ(Count("epsg_coordinateaxis"), 293 - 4 + 2);
}

TEST_F(PopulatorTest, KeepsPresentRowsAsTheUserLeftThem)
{
    Connection().Execute("INSERT INTO epsg_unitofmeasure VALUES (9001, 'my metre', 'length', 9001, 2.0, 1.0, '', '', "
                         "'USER', '2024-01-01', '', 0)");
    Connection().Execute("INSERT INTO epsg_coordoperationparam VALUES (8806, 'my easting', '', '', 'USER', "
                         "'2024-01-01', '', 1)");
    Connection().Execute("INSERT INTO epsg_coordoperationparam VALUES (8807, 'my northing', '', '', 'USER', "
                         "'2024-01-01', '', 1)");
    Populate();
    EXPECT_EQ(Text("select unit_of_meas_name from epsg_unitofmeasure where uom_code = 9001"), "my metre");
    EXPECT_EQ(Real("select factor_b from epsg_unitofmeasure where uom_code = 9001"), 2.0);
    // The user's row takes the place of the built-in one, so the total is that of a fresh store.
    EXPECT_EQ(Count("epsg_unitofmeasure"), 95);
    EXPECT_EQ(Text("select parameter_name from epsg_coordoperationparam where parameter_code = 8807"), "my northing");
    EXPECT_EQ(Count("epsg_coordoperationparam"), 85);
}

TEST_F(PopulatorTest, WritesMissingParametersInFirstMetOrderWhateverTheMethodsHold)
{
    Populate();
    // Two of the 85 parameters stay, which leaves 83 to be written. The methods are all still
    // present, so missing parameters must be found without relying on missing methods.
    Connection().Execute("DELETE FROM epsg_coordoperationparam WHERE parameter_code NOT IN (8806, 8807)");
    Connection().Execute("UPDATE epsg_coordoperationparam SET parameter_name = 'mine' WHERE parameter_code = 8806");
    // The parameter code is the rowid, so the order of writing is logged apart.
    Connection().Execute("CREATE TEMP TABLE written (seq INTEGER PRIMARY KEY AUTOINCREMENT, code INTEGER)");
    // The trigger logs each inserted code with a rising number, and rows left alone are not
    // logged.
    Connection().Execute("CREATE TEMP TRIGGER log_parameter AFTER INSERT ON epsg_coordoperationparam BEGIN "
                         "INSERT INTO written (code) VALUES (new.parameter_code); END");
    Populate();
    EXPECT_EQ(Count("epsg_coordoperationparam"), 85);
    EXPECT_EQ(Text("select parameter_name from epsg_coordoperationparam where parameter_code = 8806"), "mine");
    EXPECT_EQ(Count("temp.written"), 83);
    EXPECT_EQ(Text("select group_concat(code, ' ') from (select code from temp.written order by seq limit 6)"),
              "8605 8606 8607 8608 8609 8610");
    // Skipping ten shows entries 11 to 23. The jump from 8742 down to 1040 proves that the order
    // is not by code.
    EXPECT_EQ(Text("select group_concat(code, ' ') from (select code from temp.written order by seq limit 13 "
                   "offset 10)"),
              "8733 8734 8735 8736 8737 8738 8739 8740 8741 8742 1040 1041 1042");
    EXPECT_EQ(Text("select code from temp.written order by seq desc limit 1"), "8833");
}

TEST_F(PopulatorTest, RewritesTheUsagesOfBuiltinMethodsOnly)
{
    // The four rows are different cases: a built-in method without built-in usages, a usage with
    // another order and sign, a parameter the method does not use, and a method that is not built
    // in.
    Connection().Execute("INSERT INTO epsg_coordoperationparamusage VALUES (9659, 8801, 1, 'No')");
    Connection().Execute("INSERT INTO epsg_coordoperationparamusage VALUES (9807, 8801, 0, 'Yes')");
    Connection().Execute("INSERT INTO epsg_coordoperationparamusage VALUES (9807, 8823, 5, 'No')");
    Connection().Execute("INSERT INTO epsg_coordoperationparamusage VALUES (36000, 8801, 1, 'No')");
    Populate();
    // The old usages must be deleted even where there is nothing to write in their place.
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordoperationparamusage where "
                                         "coord_op_method_code = 9659"),
              0);
    EXPECT_EQ(Text("select group_concat(parameter_code || ':' || sort_order || ':' || param_sign_reversal, ' ') from "
                   "(select * from epsg_coordoperationparamusage where coord_op_method_code = 9807 order by sort_order)"),
              "8801:1:No 8802:2:No 8805:3:No 8806:4:No 8807:5:No");
    EXPECT_EQ(Connection().ExecuteScalar("select count(*) from epsg_coordoperationparamusage where "
                                         "coord_op_method_code = 36000"),
              1);
    // The 333 built-in usages plus the one row of method 36000.
    EXPECT_EQ(Count("epsg_coordoperationparamusage"), 334);
}

TEST_F(PopulatorTest, JoinsACallersTransactionWithoutEndingIt)
{
    store->BeginTransaction();
    Connection().Execute("INSERT INTO epsg_scope VALUES (48000, 'caller''s own row', '', '', 'USER', '2024-01-01', '', 0)");
    Populate();
    // The run opened and closed its own level, and the caller's level is still open. The notice
    // therefore waits as well.
    EXPECT_EQ(store->GetTransactionDepth(), 1);
    EXPECT_EQ(observer.allEntitiesChanged, 0);
    store->EndTransaction();
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    // The caller's row and the populator's rows share one notice, sent when the outermost level
    // ends.
    EXPECT_EQ(observer.allEntitiesChanged, 1);
    EXPECT_EQ(Count("epsg_coordinateaxis"), 293);
    EXPECT_EQ(Count("epsg_scope"), 1);
}

TEST_F(PopulatorTest, CallerCanStillRollBackAfterTheRun)
{
    store->BeginTransaction();
    Populate();
    // The run ended normally, but inside the caller's transaction nothing was committed yet, so
    // its rows go too.
    store->RollbackTransaction();
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    EXPECT_EQ(Count("epsg_coordinateaxis"), 0);
    EXPECT_EQ(Count("epsg_unitofmeasure"), 0);
}

TEST_F(PopulatorTest, RollsBackTheWholeRunWhenAStatementFails)
{
    // Axis code 1 taken by another coordinate system: the first axis statement fails.
    Connection().Execute("INSERT INTO epsg_coordinateaxis VALUES (1, 41000, 9906, 'east', 'E', 9001, 1)");
    // The counters start from zero here, so the count below belongs to the failing run.
    observer = CountingObserver();
    try {
        Populate();
        // FAIL leaves the test by returning and not by throwing, so the handler below sees only
        // the exception of the run.
        FAIL() << "the run should fail";
    } catch (const DB::SQLiteException& error) {
        EXPECT_NE(std::string(error.what()).find("SQL command failed"), std::string::npos) << error.what();
    }
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    // The one row is the conflicting axis, which was inserted before the run and so is outside its
    // transaction.
    EXPECT_EQ(Count("epsg_coordinateaxis"), 1);
    EXPECT_EQ(Count("epsg_coordinateaxisname"), 0);
    EXPECT_EQ(Count("epsg_coordoperationparamusage"), 0);
    // Caching is off during a run, so a failure must not leave it off.
    EXPECT_TRUE(store->GetDAO(Domain::EPSG::EntityType::UOM)->IsCacheEnabled());
    EXPECT_EQ(observer.allEntitiesChanged, 1);  // the views reload after the rollback

    // The store is usable again: without the conflicting row the run succeeds.
    Connection().Execute("DELETE FROM epsg_coordinateaxis");
    Populate();
    EXPECT_EQ(Count("epsg_coordinateaxis"), 293);
}

TEST_F(PopulatorTest, AFailingRunDoomsTheCallersTransaction)
{
    Connection().Execute("INSERT INTO epsg_coordinateaxis VALUES (1, 41000, 9906, 'east', 'E', 9001, 1)");
    store->BeginTransaction();
    Connection().Execute("INSERT INTO epsg_scope VALUES (48000, 'caller row', '', '', 'USER', '2024-01-01', '', 0)");
    EXPECT_THROW(Populate(), DB::SQLiteException);
    // The failing run ends only its own level. The caller must still end the transaction it
    // opened.
    EXPECT_EQ(store->GetTransactionDepth(), 1);
    // The outer end cannot commit after an inner rollback: it throws, and the transaction is
    // rolled back and closed all the same.
    EXPECT_THROW(store->EndTransaction(), DB::SQLiteException);
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    EXPECT_EQ(Count("epsg_scope"), 0);
    // The axis row was written before the transaction began and survives, while the scope row
    // written inside it is lost.
    EXPECT_EQ(Count("epsg_coordinateaxis"), 1);
}

TEST_F(PopulatorTest, FindsPresentCodesAndAxisSystems)
{
    Connection().Execute("INSERT INTO epsg_coordinateaxis VALUES (5, 4402, 9906, 'east', 'E', 9001, 1)");
    Connection().Execute("INSERT INTO epsg_unitofmeasure VALUES (9002, 'foot', 'length', 9001, 0.3048, 1.0, '', '', "
                         "'USER', '2024-01-01', '', 0)");
    EPSG_DB_Populator populator(*store);
    const auto systems = populator.GetExistingAxisCSCodes(*store->GetCoordAxisDAO());
    // The result holds just the system that has an axis. Systems without one do not appear as
    // false, so a lookup must treat a missing key as absent.
    EXPECT_EQ(systems, (EPSG_DB_Populator::PresentCodes{{4402, true}}));
    const auto units = populator.GetExistingCodes(*store->GetDAO(Domain::EPSG::EntityType::UOM));
    EXPECT_EQ(units, (EPSG_DB_Populator::PresentCodes{{9002, true}}));
}
