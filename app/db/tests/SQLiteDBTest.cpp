#include "app/db/SQLiteDB.h"

#include "app/db/SQLite.h"

#include "app/db/tests/StatementTrace.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TestSupport::TempFolder;

// The schema of version 2. "if not exists" lets it run again on a current file, but it also leaves
// an existing line table as it is: a version 1 table without the version column gets that column
// only from a migration. The cascade on node is what the delete test relies on.
constexpr const char* CreateScriptV2 =
    "create table if not exists line (id integer primary key, name text, version integer);"
    "create table if not exists node (line_id integer references line(id) on delete cascade, e real);";

// Looks for one whole entry and ignores the others, because a schema failure adds the engine's own
// text as a second entry.
bool HasError(const DB::SQLiteDB& db, const std::string& text)
{
    for (const auto& error : db.GetErrors())
        if (error == text)
            return true;
    return false;
}

TEST(SQLiteDB, CreatesMissingFolderAndAnEmptyDatabaseOfVersionZero)
{
    TempFolder folder;
    // Neither a nor a/b exists yet, so the constructor has to create both levels.
    const std::string path = folder.File("a/b/project.db");
    DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
    EXPECT_FALSE(db.HasErrors()) << db.GetErrorText();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(db.GetUserVersion(), 0);
}

TEST(SQLiteDB, ReportsPathProblemsInTheErrorList)
{
    TempFolder folder;
    const std::string missing = folder.File("sub/missing.db");
    DB::SQLiteDB readOnly(missing, DB::SQLite::ModeReadOnly);
    EXPECT_EQ(readOnly.GetErrors(), App::StringList{"DB path not found"});
    EXPECT_FALSE(readOnly.IsOpen());
    // The folder is created before the missing file is noticed, even for a read-only open.
    EXPECT_TRUE(fs::is_directory(folder.File("sub")));

    DB::SQLiteDB empty("", DB::SQLite::ModeReadWrite);
    EXPECT_EQ(empty.GetErrors(), App::StringList{"No DB path given"});
    // The statement itself is valid, so false can only come from the missing connection.
    // BeginTransaction has no such wrapper and throws.
    EXPECT_FALSE(empty.Execute("select 1"));
    EXPECT_THROW(empty.BeginTransaction(), DB::SQLiteException);
    EXPECT_FALSE(empty.OpenSchema(CreateScriptV2, 2));

    // A plain file where a folder is needed.
    std::FILE* blocker = std::fopen(folder.File("blocker").c_str(), "w");
    std::fclose(blocker);
    const std::string blocked = folder.File("blocker/x.db");
    DB::SQLiteDB noFolder(blocked, DB::SQLite::ModeReadWrite);
    EXPECT_EQ(noFolder.GetErrors(), App::StringList{"Unable to create directory at " + blocked});
}

TEST(SQLiteDB, FileGetsADurableJournalAndMemoryTheFastSettings)
{
    TempFolder folder;
    DB::SQLiteDB file(folder.File("durable.db"), DB::SQLite::ModeReadWrite);
    auto journal = file.GetConnection().Select("pragma journal_mode");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->GetText(0), "delete");
    EXPECT_GE(file.GetConnection().ExecuteScalar("pragma synchronous"), 1);  // NORMAL or FULL
    // SQLite keeps foreign_keys and busy_timeout per connection, so they must be set at each open
    // and are not stored in the file.
    EXPECT_EQ(file.GetConnection().ExecuteScalar("pragma foreign_keys"), 1);
    EXPECT_EQ(file.GetConnection().ExecuteScalar("pragma busy_timeout"), 5000);

    DB::SQLiteDB memory(":memory:", DB::SQLite::ModeReadWrite);
    auto memoryJournal = memory.GetConnection().Select("pragma journal_mode");
    ASSERT_NE(memoryJournal, nullptr);
    EXPECT_EQ(memoryJournal->GetText(0), "memory");
    EXPECT_EQ(memory.GetConnection().ExecuteScalar("pragma synchronous"), 0);
}

TEST(SQLiteDB, NewFileGetsTheScriptAndTheVersionAndReopeningChangesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("p.db");
    {
        DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
        ASSERT_TRUE(db.OpenSchema(CreateScriptV2, 2));
        EXPECT_EQ(db.GetUserVersion(), 2);
        // This row is the witness for the second open: a count of 1 below shows that running the
        // script again did not recreate the table.
        EXPECT_TRUE(db.Execute("insert into line (name, version) values ('L1', 1)"));
    }
    DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
    ASSERT_TRUE(db.OpenSchema(CreateScriptV2, 2));
    EXPECT_FALSE(db.HasErrors());
    EXPECT_EQ(db.GetUserVersion(), 2);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from line"), 1);
}

TEST(SQLiteDB, FailingCreateScriptKeepsNothingAndStampsNoVersion)
{
    TempFolder folder;
    DB::SQLiteDB db(folder.File("bad.db"), DB::SQLite::ModeReadWrite);
    // The misspelt "tabel" is deliberate. The first statement is valid and would leave its table
    // behind if the script did not run in a transaction.
    EXPECT_FALSE(db.CreateSchema("create table first (n integer); create tabel second (n integer);", 3));
    EXPECT_TRUE(HasError(db, "Unable to create schema"));
    EXPECT_EQ(db.GetUserVersion(), 0);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where name = 'first'"), 0);
    // A level left open here would make the next transaction a nested one that commits nothing by
    // itself.
    EXPECT_EQ(db.GetConnection().GetTransactionDepth(), 0);
}

TEST(SQLiteDB, NewerFileIsOpenedReadOnlyAndNeverStampedDown)
{
    TempFolder folder;
    const std::string path = folder.File("newer.db");
    {
        // The plain connection applies no schema protocol, so the file can be given a version that
        // the program does not know.
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        raw.Execute("create table future (n integer)");
        raw.Execute("pragma user_version = 9;");
        // The newer program keeps its file in WAL mode; opening must not change that.
        ASSERT_NE(raw.Select("pragma journal_mode = wal"), nullptr);
    }
    DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
    // Stored 9 against current 2 is a warning and not a failure, so the call returns true with a
    // read-only connection.
    EXPECT_TRUE(db.OpenSchema(CreateScriptV2, 2));
    const auto journal = db.GetConnection().Select("pragma journal_mode");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->GetText(0), "wal");
    EXPECT_FALSE(db.HasErrors());
    EXPECT_TRUE(db.HasWarnings());
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_EQ(db.GetUserVersion(), 9);
    EXPECT_FALSE(db.Execute("insert into future values (1)"));
    db.CreateSchema(CreateScriptV2, 2);  // a read-only connection runs no script
    EXPECT_EQ(db.GetUserVersion(), 9);
}

TEST(SQLiteDB, MigrationRunsInOneTransactionAndStampsOnlyAfterSuccess)
{
    TempFolder folder;
    const std::string path = folder.File("old.db");
    {
        DB::SQLite raw(path, DB::SQLite::ModeReadWrite);
        // Version 1 has no version column and no node table, so the migration and the create
        // script each have something of their own to add.
        raw.ExecuteScript("create table line (id integer primary key, name text); pragma user_version = 1;");
    }
    {
        DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
        const bool ok = db.OpenSchema(CreateScriptV2, 2, [](DB::SQLite& connection, int stored) {
            EXPECT_EQ(stored, 1);
            // This step succeeds inside the transaction. The next one throws, and the column must
            // then disappear again.
            connection.Execute("alter table line add column version integer");
            connection.Execute("alter table line add column version integer");  // fails: duplicate
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(HasError(db, "Unable to migrate schema from version 1 to 2"));
        EXPECT_EQ(db.GetUserVersion(), 1);
        EXPECT_EQ(db.ExecuteScalar("select count(*) from pragma_table_info('line') where name = 'version'"), 0)
            << "the first step must be rolled back with the failed one";
        // The create script comes after the migration, so a migration that throws keeps it from
        // running at all.
        EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where name = 'node'"), 0);
    }
    DB::SQLiteDB db(path, DB::SQLite::ModeReadWrite);
    // The same file is tried again. The failed attempt left it at version 1, so the migration
    // starts from the same state as before.
    EXPECT_TRUE(db.OpenSchema(CreateScriptV2, 2, [](DB::SQLite& connection, int stored) {
        if (stored < 2)
            connection.Execute("alter table line add column version integer");
    }));
    EXPECT_EQ(db.GetUserVersion(), 2);
    // Only the create script makes this table, so its presence shows that the script also runs
    // after a migration.
    EXPECT_EQ(db.ExecuteScalar("select count(*) from sqlite_master where name = 'node'"), 1);
}

class LineDao : public DB::SQLiteDBDao {
public:
    LineDao() : DB::SQLiteDBDao("line") {}
};

class ProjectDB : public DB::SQLiteDB {
public:
    explicit ProjectDB(const std::string& path) : DB::SQLiteDB(path, DB::SQLite::ModeReadWrite)
    {
        // Without a usable schema the DAO is not added and lines stays null, which the tests
        // assert against first.
        if (!HasErrors() && OpenSchema(CreateScriptV2, 2))
            lines = AddDao(std::make_unique<LineDao>());
    }
    // Not owned: the base class keeps the object. The initializer runs before the constructor
    // body, so it does not undo the assignment there.
    LineDao* lines = nullptr;
};

TEST(SQLiteDBDao, CountsExistsAndDeletesWithBoundFilterValues)
{
    ProjectDB db(":memory:");
    ASSERT_NE(db.lines, nullptr);
    // The ids are assigned as 1, 2 and 3 for A, B and C, so two node rows belong to A, none to B
    // and one to C.
    db.GetConnection().ExecuteScript(
        "insert into line (name, version) values ('A', 1), ('B', 1), ('C', 2);"
        "insert into node values (1, 10.0), (1, 11.0), (3, 12.0);");
    EXPECT_EQ(db.lines->Count(), 3);
    DB::SQLWhere version1("where version=?", {std::int64_t{1}});
    EXPECT_EQ(db.lines->Count(&version1), 2);
    // Pasted into the SQL, this text would give where name='A' or '1'='1' and match all three
    // rows. Bound, it is just a name that no row has.
    DB::SQLWhere hostile("where name=?", {std::string("A' or '1'='1")});
    EXPECT_FALSE(db.lines->Exists(&hostile));
    EXPECT_EQ(db.lines->Count(&hostile), 0);

    // Removes A and B. The cascade takes A's two node rows along, so of three only C's remains.
    ASSERT_TRUE(db.lines->Delete(&version1));
    EXPECT_EQ(db.lines->Count(), 1);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from node"), 1) << "cascading delete of the child rows";
    EXPECT_TRUE(db.lines->DeleteAll());
    EXPECT_EQ(db.lines->Count(), 0);

    db.GetConnection().Execute("insert into line (name) values ('D')");
    // The new line is the only row, so its id is also the largest one.
    EXPECT_EQ(db.lines->GetLastInsertRowId(), db.GetConnection().ExecuteScalarInt64("select max(id) from line"));
}

TEST(SQLiteDBDao, EngineErrorIsNotAnEmptyResult)
{
    DB::SQLiteDB db(":memory:", DB::SQLite::ModeReadWrite);
    // Creating and adding the DAO does not touch the table; the missing name is noticed only when
    // a statement is prepared.
    auto* missing = db.AddDao(std::make_unique<DB::SQLiteDBDao>("no_such_table"));
    EXPECT_THROW(missing->Count(), DB::SQLiteException);
    EXPECT_THROW(missing->Exists(), DB::SQLiteException);

    // With an outer transaction open, the failing delete is a nested level, and its rollback must
    // leave the depth at 1.
    db.BeginTransaction();
    EXPECT_FALSE(missing->Delete(nullptr));
    EXPECT_NE(missing->GetLastError().find("no such table: no_such_table"), std::string::npos);
    EXPECT_EQ(db.GetConnection().GetTransactionDepth(), 1) << "the delete ends only its own level";
    db.RollbackTransaction();
    EXPECT_EQ(db.GetConnection().GetTransactionDepth(), 0);

    // The same failure without an outer transaction: now the delete's own level is the outermost
    // and has to be closed completely.
    EXPECT_FALSE(missing->Delete(nullptr));
    EXPECT_EQ(db.GetConnection().GetTransactionDepth(), 0);
    // Asks SQLite itself: 1 means no transaction is open in the engine, whatever the wrapper's
    // depth counter says.
    EXPECT_EQ(sqlite3_get_autocommit(db.GetConnection().GetHandle()), 1);
}

TEST(SQLiteDBDao, DeleteInsideAnOpenTransactionRunsNoBeginOrEndOfItsOwn)
{
    ProjectDB db(":memory:");
    ASSERT_NE(db.lines, nullptr);
    db.GetConnection().Execute("insert into line (name, version) values ('A', 1)");
    db.BeginTransaction();
    // The trace starts after BeginTransaction, so the outer BEGIN is not counted and any BEGIN
    // seen would come from the delete.
    StatementTrace trace(db.GetConnection());
    EXPECT_TRUE(db.lines->DeleteAll());
    EXPECT_EQ(trace.CountStartingWith("BEGIN"), 0);
    EXPECT_EQ(trace.CountStartingWith("END"), 0);
    db.EndTransaction();
    // The single END comes from the outer EndTransaction, which shows that the trace does record
    // such statements and the zeros above mean something.
    EXPECT_EQ(trace.CountStartingWith("END"), 1);
    EXPECT_EQ(db.lines->Count(), 0);
}

}  // namespace
