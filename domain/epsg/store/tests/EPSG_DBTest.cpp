/*
 * Opens EPSG stores through their factory functions, on files in a temporary folder or in memory,
 * and checks error texts, schema version, labels, change notices and what is left on disk. Many
 * tests prepare a file through a raw SQLite connection, open a store on it, and then read the file
 * again through another connection, so results are judged by what was committed and not by what
 * the store holds in memory. Where the file is inspected after closing, the store lives in an
 * inner block or is reset first. The transaction tests share a fixture whose observer records
 * notices as text, so their order and number can be compared in one step.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/FileUtils.h"
#include "app/db/SQLite.h"
#include "app/db/tests/DamagedFiles.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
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
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Supersession_EPSG_DAO.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"

using namespace Domain::EPSG;
using StoreTest::RecordingObserver;
using StoreTest::TempFolder;

namespace {

// The connection is separate from the store under test and reads the number kept in the file's own
// header, so it shows what has really been written.
int UserVersionOf(const std::string& path)
{
    DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
    return connection.ExecuteScalar("pragma user_version");
}

// A second connection sees only committed rows, which lets the transaction tests tell a pending
// save from a committed one while the store is still open. The table name goes straight into the
// SQL because SQLite cannot bind identifiers, so pass fixed names only.
int RowCount(const std::string& path, const std::string& table)
{
    DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
    return connection.ExecuteScalar("select count(*) from " + table);
}

// Passes on what Create returns, which is null when the store refuses the write, as with a file of
// a newer model. Tests that do not care about the code pass 0, and do so repeatedly on one store.
CoordRefSys* SaveCRS(EPSG_DB& store, int code)
{
    auto* crs = new CoordRefSys();
    crs->coord_ref_sys_code = code;
    crs->coord_ref_sys_name = "CRS " + std::to_string(code);
    return store.GetCoordRefSysDAO()->Create(crs);
}

// The counterpart of SaveCRS for a second entity type, so that a transaction can touch two types
// whose notices are told apart.
Datum* SaveDatum(EPSG_DB& store, int code)
{
    auto* datum = new Datum();
    datum->datum_code = code;
    datum->datum_name = "Datum " + std::to_string(code);
    return store.GetDatumDAO()->Create(datum);
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and error texts

TEST(StoreOpening, MissingReferenceFileGivesItsTextWithoutTouchingTheDisk)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_v10.db");
    // The folder exists and only the file is missing. An open in a creating mode would leave a new
    // file behind, which the exists check below would catch.
    auto store = EPSG_DB::OpenReference(path, folder.Path());
    EXPECT_TRUE(store->HasError());
    EXPECT_EQ(store->GetErrorText(), "Unable to find EPSG DB at: " + path);
    EXPECT_FALSE(std::filesystem::exists(path));
    // A failed open still returns a store object, but its accesses are null. Callers have to check
    // HasError before they use one.
    EXPECT_EQ(store->GetDAO(EntityType::Area), nullptr);
}

TEST(StoreOpening, UserStoreInAMissingFolderGivesTheThreeLineText)
{
    TempFolder folder;
    // SQLite creates a missing file but not a missing folder, so this case has its own text,
    // naming the folder as the reason.
    const std::string path = folder.File("absent/epsg_user_v10.db");
    auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
    EXPECT_TRUE(store->HasError());
    EXPECT_EQ(store->GetErrorText(), "cannot create DB at: \n    " + path + "\nfolder does not exist");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(store->GetCoordRefSysDAO(), nullptr);
}

TEST(StoreOpening, EmptyPathOfAFileStoreGivesAnEmptyPathLine)
{
    // To SQLite an empty file name means a private temporary database. The store must not fall
    // into that: it treats the empty path like a missing folder, and the path line of the text
    // holds just its four spaces.
    auto store = EPSG_DB::OpenWorking("", "", false);
    EXPECT_EQ(store->GetErrorText(), "cannot create DB at: \n    \nfolder does not exist");
}

TEST(StoreOpening, ReadOnlyStoreOnAnAbsentFileFailsAndCreatesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("none.db");
    // The folder exists here, so the failure comes from the open itself and gives another text
    // than a missing folder does.
    auto store = EPSG_DB::OpenUser(path, folder.Path(), true);
    EXPECT_TRUE(store->HasError());
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. What follows the blank line is not pinned down, but is printed on failure.
    EXPECT_EQ(store->GetErrorText().rfind("error creating DB at " + path + " :\n\n", 0), 0u)
        << store->GetErrorText();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StoreOpening, NewUserStoreGetsTheWholeSchemaAndVersion10)
{
    TempFolder folder;
    const std::string path = folder.File("epsg_user_v10.db");
    {
        // The block closes the store before its file is inspected through other connections.
        auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EXPECT_EQ(store->GetErrorText(), "");
        EXPECT_TRUE(store->IsV10Model());
        EXPECT_TRUE(store->IsEditable());
        EXPECT_EQ(store->GetUserVersion(), 10);
        EXPECT_EQ(store->GetPath(), path);
    }
    DB::SQLite check(path, DB::SQLite::ModeReadOnly);
    // Counts all tables in the file, so a table added to the schema or taken from it changes the
    // 20.
    EXPECT_EQ(check.ExecuteScalar("select count(*) from sqlite_master where type='table'"), 20);
    EXPECT_EQ(check.ExecuteScalar("select count(*) from sqlite_master where type='index' and "
                                  "name='epsg_usage_index'"),
              1);
    EXPECT_EQ(UserVersionOf(path), 10);
}

TEST(StoreOpening, FileStoresKeepADurableJournalAndOnlyMemoryStoresTheFastOne)
{
    TempFolder folder;
    auto fileStore = EPSG_DB::OpenUser(folder.File("user.db"), folder.Path(), false);
    auto memoryStore = EPSG_DB::CreateInMemory(folder.Path());
    ASSERT_FALSE(fileStore->HasError());
    ASSERT_FALSE(memoryStore->HasError());

    const auto journal = [](EPSG_DB& store) {
        auto result = store.GetConnection()->Select("pragma journal_mode");
        return result->GetText(0);
    };
    EXPECT_EQ(journal(*fileStore), "delete");
    // This setting and foreign_keys belong to a connection and are not stored in the file, so they
    // must be asked of the store's own connection. A second connection would report its own
    // defaults.
    EXPECT_EQ(fileStore->GetConnection()->ExecuteScalar("pragma synchronous"), 2);  // full
    EXPECT_EQ(journal(*memoryStore), "memory");
    EXPECT_EQ(memoryStore->GetConnection()->ExecuteScalar("pragma synchronous"), 0);  // off
    EXPECT_EQ(fileStore->GetConnection()->ExecuteScalar("pragma foreign_keys"), 1);
}

TEST(StoreOpening, CurrentFileIsCompletedAndStaysAtVersion10)
{
    TempFolder folder;
    const std::string path = folder.File("working.gpf");
    {
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        // The prepared file has a single table with one row. Opening has to add the rest of the
        // schema around it without replacing the table, which the row "Mine" proves afterwards.
        raw.Execute("create table epsg_scope (scope_code INTEGER NOT NULL, scope TEXT NOT NULL, remarks TEXT, "
                    "information_source TEXT, data_source TEXT, revision_date DATE, change_id TEXT, "
                    "deprecated INTEGER)");
        raw.Execute("insert into epsg_scope values (48000, 'Mine', '', '', 'USER', '2024-01-01', '', 0)");
        // A fresh SQLite file has version 0, so the number must be set by hand for the file to
        // count as the current model.
        raw.Execute("pragma user_version = 10;");
    }
    auto store = EPSG_DB::OpenWorking(path, folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_EQ(store->GetUserVersion(), 10);
    ASSERT_NE(store->GetScopeDAO()->Get(48000), nullptr);
    EXPECT_EQ(store->GetScopeDAO()->Get(48000)->scope, "Mine");
    // The prepared file had no epsg_usage table, and SQLite cannot even prepare a query on a
    // missing table. A count of 0 therefore shows that opening added it.
    EXPECT_TRUE(store->GetConnection()->ExecuteScalar("select count(*) from epsg_usage") == 0);
}

TEST(StoreOpening, StoreMadeBeforeThePickListGetsItForWritingAndReadsWithoutItReadOnly)
{
    TempFolder folder;
    const std::string path = folder.File("working.gpf");
    {
        auto store = EPSG_DB::OpenWorking(path, folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    }
    {
        // As an earlier version of the program left it: the same model, without the two lists.
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        // Dropping tables leaves user_version at 10, so the version number alone cannot tell that
        // these two are missing.
        raw.Execute("drop table wgs84_transformation_pick");
        raw.Execute("drop table epsg_supersession");
    }
    {
        // A read-only store cannot add the tables, so reading has to cope without them: an absent
        // table gives 0 or an empty list, the same as one without matching rows. Only the attempt
        // to write throws.
        auto store = EPSG_DB::OpenWorking(path, folder.Path(), true);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EXPECT_EQ(TransformationPick_EPSG_DAO(*store).GetPick(4230), 0);
        EXPECT_TRUE(TransformationPick_EPSG_DAO(*store).GetPicks().empty());
        EXPECT_TRUE(Supersession_EPSG_DAO(*store).GetSupersedingOperations(1324).empty());
        EXPECT_THROW(TransformationPick_EPSG_DAO(*store).SetPick(4230, 1311), DB::SQLiteException);
    }
    {
        // The writable open adds the missing tables, which the picks below need, and the version
        // stays as it was.
        auto store = EPSG_DB::OpenWorking(path, folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EXPECT_EQ(store->GetUserVersion(), 10);
        TransformationPick_EPSG_DAO picks(*store);
        picks.SetPick(4230, 1311);
        // A second pick for the same code replaces the first: 4230 goes from 1311 to 1613, so the
        // list holds two pairs after three calls.
        picks.SetPick(4230, 1613);
        picks.SetPick(4277, 1314);
        EXPECT_EQ(picks.GetPick(4230), 1613);
        EXPECT_EQ(picks.GetPick(4277), 1314);
        using Picks = std::vector<std::pair<std::int32_t, std::int32_t>>;
        EXPECT_EQ(picks.GetPicks(), (Picks{{4230, 1613}, {4277, 1314}}));
        // Setting 0 removes the pick, and the list shrinks from two pairs to one. As GetPick also
        // answers 0 when there is no pick, 0 cannot stand for a real operation.
        picks.SetPick(4230, 0);
        EXPECT_EQ(picks.GetPick(4230), 0);
        EXPECT_EQ(picks.GetPicks(), (Picks{{4277, 1314}}));
    }
    EXPECT_EQ(UserVersionOf(path), 10);
}

TEST(StoreOpening, NewerModelFileIsOpenedReadOnlyAndNeverStampedDown)
{
    TempFolder folder;
    const std::string path = folder.File("newer.db");
    {
        auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
        ASSERT_FALSE(store->HasError());
        // The file gets the complete current schema first and only then the higher number, so the
        // version is the only reason to treat it differently.
        store->SetUserVersion(11);
    }
    {
        // The newer program keeps its file in WAL mode; opening must not change that.
        DB::SQLite db(path, DB::SQLite::ModeReadWrite);
        // WAL mode is recorded in the database file and outlasts this connection, so the next open
        // finds it.
        ASSERT_TRUE(db.Select("pragma journal_mode = wal"));
    }
    {
        // Write access is asked for, but version 11 is above 10 and forces the store to read-only.
        // That is not an error: reading works, and a save returns null instead of throwing.
        auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EXPECT_TRUE(store->IsReadOnly());
        EXPECT_TRUE(store->IsV10Model());
        EXPECT_EQ(SaveCRS(*store, 40000), nullptr);
    }
    EXPECT_EQ(UserVersionOf(path), 11);
    EXPECT_EQ(RowCount(path, "epsg_coordinatereferencesystem"), 0);
    DB::SQLite db(path, DB::SQLite::ModeReadOnly);
    // Asks for the mode without setting one. A store that applied its own journal setting before
    // looking at the version would have turned "wal" into "delete".
    const auto mode = db.Select("pragma journal_mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->GetText(0), "wal");
}

TEST(StoreOpening, EmptyFileIsANewStoreNotAnOlderModel)
{
    TempFolder folder;
    const std::string path = folder.File("empty.db");
    // Leaves a file of zero bytes, which SQLite accepts as an empty database of version 0. Going
    // by the number alone it would look older than version 10, hence the check that no backup was
    // made.
    std::ofstream(path).close();
    auto store = EPSG_DB::OpenUser(path, folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_TRUE(store->IsV10Model());
    EXPECT_FALSE(std::filesystem::exists(store->GetOldModelBackupPath()));
    EXPECT_EQ(UserVersionOf(path), 10);
}

TEST(StoreOpening, ReadOnlyStoreLeavesTheFileUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("old.db");
    {
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        // The table keeps the file from being empty, so version 9 marks it as an older model and
        // not as a new store.
        raw.Execute("create table t (x INTEGER)");
        raw.Execute("pragma user_version = 9;");
    }
    auto store = EPSG_DB::OpenUser(path, folder.Path(), true);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_FALSE(store->IsV10Model());
    // Closes the store first, so that anything written on closing would show up in the checks too.
    store.reset();
    EXPECT_EQ(UserVersionOf(path), 9);
    EXPECT_FALSE(std::filesystem::exists(path + ".v9_model.bak"));
}

// ---------------------------------------------------------------------------
// Identity and labels

TEST(StoreIdentity, PathsOfRecentCodesAndBackupSitBesideTheFile)
{
    TempFolder folder;
    auto store = EPSG_DB::OpenUser(folder.File("user.db"), folder.Path(), false);
    EXPECT_EQ(store->GetRecentCodesPath(), folder.File("recent_codes.ini"));
    EXPECT_EQ(store->GetOldModelBackupPath(), folder.File("user.db") + ".v9_model.bak");
    // An in-memory store has no file to sit beside. With an empty databases folder the bare file
    // name results, without a leading separator.
    EXPECT_EQ(EPSG_DB::CreateInMemory("")->GetRecentCodesPath(), "recent_codes.ini");
}

TEST(StoreIdentity, VersionLabelsNameTheKindOrTheDatasetVersion)
{
    TempFolder folder;
    EXPECT_EQ(EPSG_DB::OpenUser(folder.File("u.db"), "", false)->GetVersionLabel(), "USER");
    EXPECT_EQ(EPSG_DB::OpenWorking(folder.File("w.db"), "", false)->GetVersionLabel(), "WORKING");
    EXPECT_EQ(EPSG_DB::CreateInMemory("")->GetVersionLabel(), "WORKING");

    const std::string reference = folder.File("epsg_v10.db");
    { DB::SQLite raw(reference, DB::SQLite::ModeReadWrite); raw.Execute("create table t (x INTEGER)"); }
    // The file opens without error but has no version history table, so the label falls back to a
    // placeholder instead of failing.
    EXPECT_EQ(EPSG_DB::OpenReference(reference, "")->GetVersionLabel(), "<unknown>");
    {
        DB::SQLite raw(reference, DB::SQLite::ModeReadWrite);
        raw.Execute("create table epsg_versionhistory (version_history_code INTEGER, version_number TEXT)");
        // The wanted row is neither the first nor the last inserted, so taking either end would
        // give 10.001 or 10.050. Row 7 has both the highest code and the highest number, so the
        // test fixes the result but not which column decides.
        raw.Execute("insert into epsg_versionhistory values (1, '10.001'), (7, '10.076'), (3, '10.050')");
    }
    auto store = EPSG_DB::OpenReference(reference, "");
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetVersionLabel(), "10.076");
}

TEST(StoreIdentity, SameStoreComparesInMemoryObjectsAndAbsolutePaths)
{
    TempFolder folder;
    auto memoryA = EPSG_DB::CreateInMemory("");
    auto memoryB = EPSG_DB::CreateInMemory("");
    auto fileA = EPSG_DB::OpenUser(folder.File("user.db"), "", false);
    // Gives the same file a second spelling. Comparing the paths as they were passed in would call
    // the two stores different, so they must be made absolute first.
    const auto relative = std::filesystem::relative(folder.File("user.db")).string();
    auto fileB = EPSG_DB::OpenUser(relative, "", true);
    auto other = EPSG_DB::OpenUser(folder.File("USER.db"), "", false);

    // Stores in memory have no path of their own to tell them apart, so only the object itself
    // counts as the same store.
    EXPECT_FALSE(memoryA->IsSameStore(*memoryB));
    EXPECT_TRUE(memoryA->IsSameStore(*memoryA));
    EXPECT_FALSE(memoryA->IsSameStore(*fileA));
    EXPECT_TRUE(fileA->IsSameStore(*fileB));
    EXPECT_FALSE(fileA->IsSameStore(*other));
    EXPECT_TRUE(fileA->IsOtherStore(*other));
}

TEST(StoreIdentity, GetDAOLeavesOutEnsembleMembersAndUnknownTypes)
{
    auto store = EPSG_DB::CreateInMemory("");
    EXPECT_EQ(store->GetDAO(EntityType::Area), store->GetAreaDAO());
    EXPECT_EQ(store->GetDAO(EntityType::CoordRefSys), store->GetCoordRefSysDAO());
    // The store does have an access for ensemble members, but only through its own getter. Code
    // that goes through GetDAO must expect null for this type.
    EXPECT_EQ(store->GetDAO(EntityType::DatumEnsembleMember), nullptr);
    // The casts make values that lie outside the types with an access, one above and one below
    // zero. Both must give null.
    EXPECT_EQ(store->GetDAO(static_cast<EntityType>(17)), nullptr);
    EXPECT_EQ(store->GetDAO(static_cast<EntityType>(-1)), nullptr);
}

TEST(StoreIdentity, EveryTableAccessHasItsTableColumnsAndFirstUserCode)
{
    auto store = EPSG_DB::CreateInMemory("");
    ASSERT_FALSE(store->HasError());
    // An empty string means that the table has no such column, and -1 that no user codes are
    // handed out, as for parameter values, which have no code column at all.
    struct Case {
        const EPSG_DAO* dao;
        const char* table;
        const char* codeColumn;
        const char* nameColumn;
        const char* descriptionColumn;
        bool hasDeprecated;
        std::int32_t firstUserCode;
    };
    // The first user codes differ from type to type and lie at least 1000 apart, from 33000 to
    // 50000. A new table needs a start that keeps clear of its neighbours, or its codes run into
    // theirs.
    const std::vector<Case> cases = {
        {store->GetAreaDAO(), "epsg_area", "area_code", "area_name", "", true, 46000},
        {store->GetCoordAxisDAO(), "epsg_coordinateaxis", "coord_axis_code", "coord_axis_name_code", "", false, 33000},
        {store->GetCoordAxisNameDAO(), "epsg_coordinateaxisname", "coord_axis_name_code", "coord_axis_name", "", true,
         34000},
        {store->GetCoordOpDAO(), "epsg_coordoperation", "coord_op_code", "coord_op_name", "", true, 35000},
        {store->GetCoordOpMethodDAO(), "epsg_coordoperationmethod", "coord_op_method_code", "coord_op_method_name", "",
         true, 36000},
        {store->GetCoordOpParmDAO(), "epsg_coordoperationparam", "parameter_code", "parameter_name", "", true, 37000},
        {store->GetCoordOpParmValDAO(), "epsg_coordoperationparamvalue", "", "", "", false, -1},
        {store->GetCoordRefSysDAO(), "epsg_coordinatereferencesystem", "coord_ref_sys_code", "coord_ref_sys_name",
         "coord_ref_sys_kind", true, 40000},
        {store->GetCoordSysDAO(), "epsg_coordinatesystem", "coord_sys_code", "coord_sys_name", "", true, 41000},
        {store->GetDatumDAO(), "epsg_datum", "datum_code", "datum_name", "", true, 42000},
        {store->GetDatumEnsembleMemberDAO(), "epsg_datumensemblemember", "datum_code", "", "", false, 50000},
        {store->GetEllipsoidDAO(), "epsg_ellipsoid", "ellipsoid_code", "ellipsoid_name", "", true, 43000},
        {store->GetExtentDAO(), "epsg_extent", "extent_code", "extent_name", "", true, 47000},
        {store->GetPrimeMeridianDAO(), "epsg_primemeridian", "prime_meridian_code", "prime_meridian_name", "", true,
         44000},
        {store->GetScopeDAO(), "epsg_scope", "scope_code", "scope", "", true, 48000},
        {store->GetUOMDAO(), "epsg_unitofmeasure", "uom_code", "unit_of_meas_name", "", true, 45000},
        {store->GetUsageDAO(), "epsg_usage", "usage_code", "object_table_name", "", false, 49000},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.dao, nullptr) << c.table;
        EXPECT_EQ(c.dao->GetTableName(), c.table);
        EXPECT_EQ(c.dao->GetCodeColumn(), c.codeColumn) << c.table;
        EXPECT_EQ(c.dao->GetNameColumn(), c.nameColumn) << c.table;
        EXPECT_EQ(c.dao->GetDescriptionColumn(), c.descriptionColumn) << c.table;
        EXPECT_EQ(c.dao->HasDeprecated(), c.hasDeprecated) << c.table;
        EXPECT_EQ(c.dao->GetFirstUserCode(), c.firstUserCode) << c.table;
    }
    // Members are sorted by their place in the ensemble and not by code, while a CRS, which has no
    // such column, is sorted by its code.
    EXPECT_EQ(store->GetDatumEnsembleMemberDAO()->GetOrderColumn(), "datum_sequence");
    EXPECT_EQ(store->GetCoordRefSysDAO()->GetOrderColumn(), "coord_ref_sys_code");
}

TEST(StoreIdentity, CreateEntityStoresThroughTheTypesAccess)
{
    auto store = EPSG_DB::CreateInMemory("");
    auto unit = std::make_unique<UOM>();
    unit->unit_of_meas_name = "furlong";
    // Ownership goes in with the unique_ptr. The raw pointer that comes back is the same object
    // that Get hands out later, so the caller must not delete it.
    Entity* saved = store->CreateEntity(std::move(unit));
    ASSERT_NE(saved, nullptr);
    // No code was set on the unit and the table is empty, so it gets the first user code of its
    // type.
    EXPECT_EQ(saved->GetCode(), 45000);
    EXPECT_EQ(store->GetUOMDAO()->Get(45000), saved);
}

// ---------------------------------------------------------------------------
// Transactions and notices

class StoreNotices : public ::testing::Test {
protected:
    // The observer is added only after a successful open, so the tests start with an empty list of
    // notices. A failed ASSERT here makes GoogleTest skip the test body, which would otherwise use
    // a store without accesses.
    void SetUp() override
    {
        store = EPSG_DB::OpenUser(folder.File("user.db"), folder.Path(), false);
        ASSERT_FALSE(store->HasError());
        store->AddObserver(&observer);
    }
    int CommittedCRSs() const { return RowCount(folder.File("user.db"), "epsg_coordinatereferencesystem"); }

    // Members are destroyed in reverse order of declaration, so the store closes its file while
    // the folder object still exists. Keep this order.
    TempFolder folder;
    RecordingObserver observer;  // outlives the store, which tells it of closing
    std::unique_ptr<EPSG_DB> store;
};

TEST_F(StoreNotices, SaveOutsideATransactionIsAnnouncedAtOnce)
{
    SaveCRS(*store, 40000);
    // The number in the text tells the entity type: a saved CRS gives 7, a saved datum 9.
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7"}));
}

TEST_F(StoreNotices, OneTransactionAnnouncesEachChangedTypeOnceAtItsEnd)
{
    store->BeginTransaction();
    SaveCRS(*store, 40000);
    SaveCRS(*store, 40001);
    SaveDatum(*store, 42000);
    SaveCRS(*store, 40002);
    EXPECT_TRUE(observer.notices.empty());
    store->EndTransaction();
    // Three CRS saves, with a datum among them, give one notice for each type. The order 7, 9 is
    // that of the first changes as well as that of the numbers, so the test does not settle which
    // of them rules.
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7", "changed 9"}));
    EXPECT_EQ(CommittedCRSs(), 3);
}

TEST_F(StoreNotices, ManyChangedTypesCollapseIntoOneAllChanged)
{
    // The cases below run on one store and their rows stay in it, so no save may insist on a code.
    // These three leave it unset and SaveCRS gets 0; a fixed code would clash when a later case
    // used it again.
    const auto saveScope = [&] {
        auto* scope = new Scope();
        scope->scope = "s";
        store->GetScopeDAO()->Create(scope);
    };
    const auto saveUnit = [&] {
        auto* unit = new UOM();
        unit->unit_of_meas_name = "u";
        store->GetUOMDAO()->Create(unit);
    };
    const auto saveEllipsoid = [&] {
        auto* ellipsoid = new Ellipsoid();
        ellipsoid->ellipsoid_name = "e";
        store->GetEllipsoidDAO()->Create(ellipsoid);
    };
    struct Case {
        const char* name;
        std::vector<std::function<void()>> saves;
    };
    // Five saves of only four types already collapse into "all", whereas four saves of two types
    // in the test above still gave a notice per type. A cache clear has the same effect after a
    // single save, because it concerns all types.
    const std::vector<Case> cases = {
        {"five types",
         {[&] { SaveCRS(*store, 0); }, [&] { SaveDatum(*store, 0); }, saveScope, saveUnit, saveEllipsoid}},
        {"four types, then the first again",
         {[&] { SaveCRS(*store, 0); }, [&] { SaveDatum(*store, 0); }, saveScope, saveUnit,
          [&] { SaveCRS(*store, 0); }}},
        {"a cache clear among saves", {[&] { SaveCRS(*store, 0); }, [&] { store->ClearCaches(); }}},
    };
    for (const Case& c : cases) {
        observer.notices.clear();
        store->BeginTransaction();
        for (const auto& save : c.saves)
            save();
        EXPECT_TRUE(observer.notices.empty()) << c.name;
        store->EndTransaction();
        EXPECT_EQ(observer.notices, (std::vector<std::string>{"all"})) << c.name;
    }
}

TEST_F(StoreNotices, InnerEndNeitherCommitsNorAnnounces)
{
    store->BeginTransaction();
    store->BeginTransaction();
    SaveCRS(*store, 40000);
    // Takes the depth from 2 to 1. Only the end that brings it to 0 commits and sends the notices,
    // so the other connection still counts no rows here.
    store->EndTransaction();
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_EQ(CommittedCRSs(), 0);
    store->EndTransaction();
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_EQ(CommittedCRSs(), 1);
}

TEST_F(StoreNotices, ForcedEndClosesEveryLevel)
{
    for (int level = 0; level < 3; ++level)
        store->BeginTransaction();
    SaveCRS(*store, 40000);
    // With true, one call takes the depth from 3 straight to 0 and commits, as three plain ends
    // would.
    store->EndTransaction(true);
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_EQ(CommittedCRSs(), 1);
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    // At depth 0 there is nothing to end: the call neither throws nor announces anything again.
    store->EndTransaction();
    EXPECT_EQ(observer.notices.size(), 1u);
}

TEST_F(StoreNotices, RollbackUndoesTheWritesDropsTheCachesAndAnnouncesAllChanged)
{
    store->BeginTransaction();
    SaveCRS(*store, 40000);
    store->RollbackTransaction();
    // The rollback gives "all" and not "changed 7", since cached objects of other types are
    // dropped as well and observers have to read everything anew.
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"all"}));
    EXPECT_EQ(CommittedCRSs(), 0);
    // The CRS was cached when it was saved. If the cache outlived the rollback, Get would return
    // an object that has no row in the file.
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(40000), nullptr);
    EXPECT_EQ(store->GetTransactionDepth(), 0);
}

TEST_F(StoreNotices, InnerRollbackDoomsTheOuterTransaction)
{
    store->BeginTransaction();
    SaveCRS(*store, 40000);
    {
        // The guard opens a second level, and its destructor rolls back because Commit was never
        // called.
        StoreTransactionGuard inner(*store);
        SaveCRS(*store, 40001);
    }  // left without Commit
    // The outer level cannot commit half of the work, so its end throws instead. CRS 40000, saved
    // before the guard existed, is lost along with 40001, and one "all" covers both.
    EXPECT_THROW(store->EndTransaction(), DB::SQLiteException);
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"all"}));
    EXPECT_EQ(CommittedCRSs(), 0);
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(40000), nullptr);

    // The store works normally afterwards.
    observer.notices.clear();
    store->BeginTransaction();
    SaveCRS(*store, 40002);
    store->EndTransaction();
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_EQ(CommittedCRSs(), 1);
}

TEST_F(StoreNotices, ObserversAreToldPerEntryAndRemovedEntirely)
{
    RecordingObserver never;
    // SetUp has already added this observer, and the store does not merge the two entries, so one
    // save is heard twice.
    store->AddObserver(&observer);
    store->RemoveObserver(&never);
    SaveCRS(*store, 40000);
    EXPECT_EQ(observer.notices.size(), 2u);
    // One call removes both entries, so the second save leaves the count at 2. Removing an
    // observer that was never added, as above, has no effect.
    store->RemoveObserver(&observer);
    SaveCRS(*store, 40001);
    EXPECT_EQ(observer.notices.size(), 2u);
}

// Removes one observer and adds another while it hears its first notice, as
// a form closing or an inspector rebuilding its forms does.
class RearrangingObserver : public RecordingObserver {
public:
    RearrangingObserver(EPSG_DB& store, EPSG_DB_Observer& removed, EPSG_DB_Observer& added)
        : store(store), removed(removed), added(added)
    {
    }
    void EntitiesChanged(EntityType type) override
    {
        // Recording comes first, so the list has exactly one entry on the first notice and more on
        // later ones. That limits the rearranging to one time; otherwise the added observer would
        // be registered again with each notice.
        RecordingObserver::EntitiesChanged(type);
        if (notices.size() == 1) {
            store.RemoveObserver(&removed);
            store.AddObserver(&added);
        }
    }

private:
    // Plain references, so the store and both observers must live for as long as this object can
    // still receive notices.
    EPSG_DB& store;
    EPSG_DB_Observer& removed;
    EPSG_DB_Observer& added;
};

TEST_F(StoreNotices, AnObserverRemovedDuringANoticeIsSkippedAndOneAddedHearsTheNextNotice)
{
    // Takes the fixture's observer out, so that the walk covers just the three added below, in the
    // order rearranging, removed, last.
    store->RemoveObserver(&observer);
    RecordingObserver removed;
    RecordingObserver added;
    RecordingObserver last;
    RearrangingObserver rearranging(*store, removed, added);
    store->AddObserver(&rearranging);
    store->AddObserver(&removed);
    store->AddObserver(&last);
    // The first observer changes the list while the store is walking it. The removed one must be
    // passed over, as it may already be gone in real use; the added one waits for the next notice;
    // and the last one must still be reached.
    SaveCRS(*store, 40000);
    EXPECT_EQ(rearranging.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_TRUE(removed.notices.empty());
    EXPECT_TRUE(added.notices.empty());
    EXPECT_EQ(last.notices, (std::vector<std::string>{"changed 7"})) << "the walk goes on past a removed observer";
    SaveCRS(*store, 40001);
    // Exactly one notice: the one from the second save, without a late copy of the first.
    EXPECT_EQ(added.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_EQ(last.notices.size(), 2u);
    // These observers are locals and die before the fixture's store, which announces its closing
    // to whoever is still registered. Left in the list, they would be called after their end. The
    // casts give the braced list a single element type.
    for (EPSG_DB_Observer* registered : {static_cast<EPSG_DB_Observer*>(&rearranging),
                                         static_cast<EPSG_DB_Observer*>(&added),
                                         static_cast<EPSG_DB_Observer*>(&last)})
        store->RemoveObserver(registered);
}

TEST_F(StoreNotices, DestroyingTheStoreAnnouncesClosingOnlyEvenInsideATransaction)
{
    store->BeginTransaction();
    SaveCRS(*store, 40000);
    // The open transaction is discarded without a "changed 7" or an "all": a store that is going
    // away tells its observers only that.
    store.reset();
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"closing"}));
    EXPECT_EQ(CommittedCRSs(), 0);
}

// ---------------------------------------------------------------------------
// The stores of a databases folder

TEST(DatabasesFolderStores, ReferencePrefersTheVersion10File)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.File("EPSG"));
    { DB::SQLite raw(folder.File("EPSG/epsg.db"), DB::SQLite::ModeReadWrite); raw.Execute("create table t (x)"); }
    // Only the file with the older name exists so far, so the store falls back to it.
    auto older = EPSG_DB::OpenReferenceStore(folder.Path());
    ASSERT_FALSE(older->HasError()) << older->GetErrorText();
    EXPECT_EQ(older->GetPath(), folder.File("EPSG/epsg.db"));
    // This is the folder that was passed in, not the EPSG folder below it that holds the files.
    EXPECT_EQ(older->GetDatabasesFolder(), folder.Path());

    { DB::SQLite raw(folder.File("EPSG/epsg_v10.db"), DB::SQLite::ModeReadWrite); raw.Execute("create table t (x)"); }
    // Both files are there now, and the one named for version 10 wins.
    EXPECT_EQ(EPSG_DB::OpenReferenceStore(folder.Path())->GetPath(), folder.File("EPSG/epsg_v10.db"));
}

TEST(DatabasesFolderStores, UserStoreIsCreatedOrCarriedForward)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.File("EPSG"));
    {
        DB::SQLite raw(folder.File("EPSG/epsg_user.db"), DB::SQLite::ModeReadWrite);
        raw.Execute("create table t (x)");
        // The content is already marked as version 10 and only the file name is the old one, so
        // the test is about carrying the file over and not about converting an older model.
        raw.Execute("pragma user_version = 10;");
    }
    auto store = EPSG_DB::OpenUserStore(folder.Path(), false);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_EQ(store->GetPath(), folder.File("EPSG/epsg_user_v10.db"));
    EXPECT_TRUE(store->IsUser());
    EXPECT_EQ(RowCount(store->GetPath(), "t"), 0);  // the carried-forward file's own table
}

TEST(StoreOpening, DamagedOrForeignWorkingFileIsReportedAndLeftAsItIs)
{
    TempFolder folder;
    const std::string sound = folder.File("sound.gpf");
    // The temporary store is destroyed at the end of this statement, so the copies below are taken
    // from a closed file.
    ASSERT_FALSE(EPSG_DB::OpenWorking(sound, folder.Path(), false)->HasError());
    const std::string damaged = "The project's geodetic database is damaged: ";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        std::string expected;  // the first line; the path follows the ": " or stands before " is not"
    };
    const std::vector<Case> cases = {
        {"page", [](const std::string& path) { TestSupport::DamageTablePage(path, "epsg_unitofmeasure"); }, damaged},
        {"cut", [](const std::string& path) { TestSupport::CutFile(path, 3000); }, damaged},
        {"text", TestSupport::ReplaceByText, "is not a geodetic database"},
        {"foreign",
         [](const std::string& path) {
             // Puts a valid SQLite database of another kind in place of the copy. SQLite itself
             // finds nothing wrong with it, so the store has to notice that the content is not its
             // own.
             std::filesystem::remove(path);
             DB::SQLite other(path, DB::SQLite::ModeReadWrite);
             other.Execute("create table preplot_line (id integer primary key, name text)");
         },
         "is not a geodetic database"},
    };
    // Both ways of opening must give the same report. Each combination works on its own copy, such
    // as page.gpf and page_ro.gpf, so no case sees the damage of another.
    for (const bool readOnly : {false, true}) {
        for (const Case& c : cases) {
            const std::string path = folder.File(std::string(c.name) + (readOnly ? "_ro" : "") + ".gpf");
            std::filesystem::copy_file(sound, path);
            c.damage(path);
            // Taken after the damage and before the open, so the comparison at the end shows what
            // the store did and not what the test did.
            const std::string before = TestSupport::ReadFileBytes(path);
            auto store = EPSG_DB::OpenWorking(path, folder.Path(), readOnly);
            ASSERT_TRUE(store->HasError()) << c.name;
            const std::string text = store->GetErrorText();
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << ": " << text;
            EXPECT_NE(text.find(Utils::GetFullPath(path)), std::string::npos) << text;
            // The expected text also selects the form of the message: "page" and "cut" must start
            // with the damage line and go on after it, while "text" and "foreign" must match one
            // complete sentence.
            if (c.expected == damaged) {
                // SQLite's own words on the next line.
                EXPECT_EQ(text.rfind(damaged + Utils::GetFullPath(path) + "\n", 0), 0u) << text;
                // The 1 stands for the line break, so at least one more character has to follow
                // it.
                EXPECT_GT(text.size(), damaged.size() + Utils::GetFullPath(path).size() + 1) << text;
            } else {
                EXPECT_EQ(text, "The project's geodetic file " + Utils::GetFullPath(path) +
                                    " is not a geodetic database");
            }
            EXPECT_EQ(store->GetCoordRefSysDAO(), nullptr) << c.name;
            // Closes the file before its bytes are read again, so a write on closing would be
            // noticed as well.
            store.reset();
            // Compared inside EXPECT_TRUE so that a failure prints the case name and not the bytes
            // of two whole files.
            EXPECT_TRUE(TestSupport::ReadFileBytes(path) == before) << c.name;
        }
    }
}
