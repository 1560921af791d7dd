/*
 * The tests drive DB::SQLite mostly on in-memory databases, and on files in a TempFolder where the
 * path, a reopening or damage matters. Refusals are read as text through MessageOf, stored rows
 * through RowCount or ExecuteScalar. The transaction tests compare up to three views of one state:
 * the wrapper's own depth, the engine's autocommit flag and the statements StatementTrace
 * recorded. No connection or file is shared between tests, so they can run in any order.
 */
#include "app/db/SQLite.h"

#include "app/DateTime.h"

#include "app/db/tests/DamagedFiles.h"
#include "app/db/tests/StatementTrace.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TestSupport::TempFolder;

// A normal return gives "(no exception)", so a refusal that did not happen shows up as a failed
// text comparison. Exceptions of other types pass through and fail the test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DB::SQLiteException& e) {
        return e.what();
    }
    return "(no exception)";
}

// The name is joined into the SQL because SQLite cannot bind an identifier as a parameter, so pass
// only table names written in the test.
int RowCount(DB::SQLite& db, const std::string& table)
{
    return db.ExecuteScalar("select count(*) from " + table);
}

TEST(SQLiteConnection, RefusesMissingFileReadOnlyWithQuotedPath)
{
    TempFolder folder;
    const std::string path = folder.File("missing.db");
    // EXPECT_THROW would discard the exception, but both its text and its code are checked here.
    // FAIL() returns from the test instead of throwing, so the handler below cannot swallow it.
    try {
        DB::SQLite db(path, DB::SQLite::ModeReadOnly);
        FAIL() << "opened a missing file";
    } catch (const DB::SQLiteException& e) {
        const std::string message = e.what();
        // With a start position of 0, rfind can match only at the beginning, so this is a "starts
        // with" test that leaves the rest of the message open.
        EXPECT_EQ(message.rfind("DB error: ", 0), 0u) << message;
        EXPECT_NE(message.find("Unable to open database file \"" + path + "\""), std::string::npos) << message;
        EXPECT_NE(e.GetErrorCode(), 0);
    }
    // SQLite can create a file on opening, so a read-only open must not leave a new database at a
    // mistyped path.
    EXPECT_FALSE(fs::exists(path));
}

TEST(SQLiteConnection, RefusesUnknownModeWithErrorCodeZero)
{
    try {
        DB::SQLite db(":memory:", 2);
        FAIL() << "mode 2 accepted";
    } catch (const DB::SQLiteException& e) {
        EXPECT_STREQ(e.what(), "DB error: invalid DB mode when accessing \":memory:\"");
        // Zero is SQLITE_OK: the refusal carries no engine error, unlike the missing file above,
        // which must report a nonzero code.
        EXPECT_EQ(e.GetErrorCode(), 0);
    }
}

TEST(SQLiteConnection, ExceptionNamesTheFileOnlyForFileDatabases)
{
    TempFolder folder;
    const std::string path = folder.File("named.db");
    DB::SQLite file(path, DB::SQLite::ModeReadWrite);
    DB::SQLite memory(":memory:", DB::SQLite::ModeReadWrite);

    // The file database puts its quoted path in front of the failure, while the in-memory one goes
    // straight to it, so code that matches messages must allow for both forms.
    const std::string fileMessage = MessageOf([&] { file.Execute("select * from no_such_table"); });
    EXPECT_EQ(fileMessage.rfind("DB error: \"" + path + "\" - SQL command failed - no such table: no_such_table,1", 0),
              0u)
        << fileMessage;
    const std::string memoryMessage = MessageOf([&] { memory.Execute("select * from no_such_table"); });
    EXPECT_EQ(memoryMessage, "DB error: SQL command failed - no such table: no_such_table,1");
}

TEST(SQLiteConnection, ExecuteRejectsAStatementThatReturnsARow)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    const std::string message = MessageOf([&] { db.Execute("pragma journal_mode = memory;"); });
    EXPECT_EQ(message.rfind("DB error: SQL command failed", 0), 0u) << message;
}

TEST(SQLiteConnection, RefusesASecondStatementInsteadOfDroppingIt)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer);");
    // SQLite compiles only the first statement of a text and hands back the rest as a tail. The
    // count of 0 below shows that the refusal comes before the first insert runs, so no half of
    // the text takes effect.
    const std::string message = MessageOf([&] { db.Execute("insert into t values (1); insert into t values (2)"); });
    EXPECT_EQ(message.rfind("DB error: SQL command failed - more than one statement", 0), 0u) << message;
    EXPECT_EQ(db.ExecuteScalar("select count(*) from t"), 0);
    db.ExecuteScript("insert into t values (1); insert into t values (2)");
    EXPECT_EQ(db.ExecuteScalar("select count(*) from t"), 2);
}

TEST(SQLiteConnection, SetMessageKeepsThePrefix)
{
    DB::SQLiteException error("first");
    EXPECT_STREQ(error.what(), "DB error: first");
    // The new text replaces "first" but not the prefix, so callers pass the bare message and must
    // not add "DB error: " themselves.
    error.SetMessage("second");
    EXPECT_STREQ(error.what(), "DB error: second");
}

TEST(SQLiteConnection, SelectWithoutRowsGivesNoResultAndScalarRaises)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (id integer)");
    // A null pointer is how Select reports zero rows, so callers must test it before reading a
    // column. ExecuteScalar returns a plain number with no room for "nothing", hence the
    // exception.
    EXPECT_EQ(db.Select("select id from t"), nullptr);
    const std::string message = MessageOf([&] { db.ExecuteScalar("select id from t"); });
    EXPECT_EQ(message.rfind("DB error: execute scalar sql \"select id from t\" failed", 0), 0u) << message;
}

TEST(SQLiteConnection, StoresTimestampAsIsoTextAndReadsItBackToTheMillisecond)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (stamp text)");
    // The last time field is milliseconds: 45 must become ".045" in the text, not ".45".
    const double stamp = *App::TryEncodeDateTime({2023, 2, 5}, {14, 3, 9, 45});
    auto insert = db.GetQuery("insert into t values (?)");
    insert->BindDateTimeParam(stamp);
    db.ExecuteQuery(*insert);

    auto text = db.Select("select stamp, typeof(stamp) from t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(0), "2023-02-05 14:03:09.045");
    EXPECT_EQ(text->GetText(1), "text");
    const double back = text->GetDateTime(0);
    EXPECT_EQ(App::FormatDateTimeISO(back), "2023-02-05 14:03:09.045");
    // The value counts days and a day has 86,400,000 milliseconds, so the tolerance is half a
    // millisecond.
    EXPECT_NEAR(back, stamp, 0.5 / 86400000.0);
}

TEST(SQLiteConnection, ReadsBlankAndMalformedTimestampsAsZeroAndRejectsImpossibleOnes)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    // A bare date has no time part and reads as 0.0 like the other texts that do not fit the
    // format. The last one has the right shape but month 13, and only that raises.
    auto result = db.Select("select null, '', 'yesterday', '2023-02-05', '2023-13-05 10:00:00.000'");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetDateTime(0), 0.0);
    EXPECT_EQ(result->GetDateTime(1), 0.0);
    EXPECT_EQ(result->GetDateTime(2), 0.0);
    EXPECT_EQ(result->GetDateTime(3), 0.0);
    EXPECT_THROW(result->GetDateTime(4), DB::SQLiteException);
}

TEST(SQLiteConnection, ReadsNullsAsEmptyAndBindsEmptyTextAsText)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (a text, b integer, c real)");
    auto insert = db.GetQuery("insert into t values (?, ?, ?)");
    // The binds carry no index and fill the placeholders from left to right, so their order must
    // follow the column order a, b, c.
    insert->BindText("");
    insert->BindNull();
    insert->BindNull();
    db.ExecuteQuery(*insert);

    // Column b is selected twice, to read the same null once as a number and once as text.
    auto result = db.Select("select a, a is null, b, c, b, -1 from t");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetText(0), "");
    EXPECT_EQ(result->GetInt(1), 0) << "an empty text must not be stored as null";
    EXPECT_EQ(result->GetInt(2), 0);
    EXPECT_EQ(result->GetDouble(3), 0.0);
    EXPECT_EQ(result->GetText(4), "");
    // It starts as true so that the false checked below can only have been written by ReadBool.
    bool flag = true;
    EXPECT_FALSE(result->ReadBool(5, flag));
    EXPECT_FALSE(flag);
}

TEST(SQLiteConnection, BindsTextsAsValuesNeverAsSql)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table users (name text)");
    // Joined into the SQL, this text would close the literal and drop the table. Bound as a value,
    // it is stored character by character and found again by the same bound text.
    const std::string hostile = "x'); drop table users; --";
    auto insert = db.GetQuery("insert into users values (?)");
    insert->BindTextParam(hostile);
    db.ExecuteQuery(*insert);

    DB::SQLWhere byName("where name=?", {hostile});
    auto found = db.Select("select name from users", &byName);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetText(0), hostile);
    // Joined in, the condition would read name='x' or '1'='1' and match the stored row. Bound, the
    // whole text is compared as one name, which no row has.
    DB::SQLWhere always("where name=?", {std::string("x' or '1'='1")});
    EXPECT_EQ(db.Select("select name from users", &always), nullptr);
}

TEST(SQLiteConnection, EscapedLikePatternMatchesWildcardsLiterally)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.ExecuteScript("create table crs (name text);"
                     "insert into crs values ('ED50 / UTM 31N'), ('ED50_UTM'), ('ED501'), ('50% done'), ('a\\b');");
    // The outer percent signs are added after escaping and so stay wildcards, while those inside
    // the fragment are literal. The escape character named in the SQL must be the one
    // EscapeLikePattern writes. Step needs no check because count(*) yields a row even when
    // nothing matches.
    const auto count = [&](const std::string& fragment) {
        auto query = db.GetQuery("select count(*) from crs where name like ? escape '\\'");
        query->BindText("%" + DB::EscapeLikePattern(fragment) + "%");
        query->Step();
        return query->GetInt(0);
    };
    // Unescaped, the underscore would stand for any character, and "ED50_" would also match "ED50
    // / UTM 31N" and "ED501", giving 3 instead of 1.
    EXPECT_EQ(count("ED50_"), 1);
    EXPECT_EQ(count("50%"), 1);
    EXPECT_EQ(count("a\\b"), 1);
    // LIKE ignores the case of ASCII letters, so the three ED50 names match; "50% done" lacks the
    // letters.
    EXPECT_EQ(count("ed50"), 3);
}

TEST(SQLiteConnection, NextRaisesAnEngineErrorInsteadOfEndingTheRows)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    // A function that fails on the third row stands for an engine error mid-way.
    sqlite3_create_function(
        db.GetHandle(), "fail_on_three", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** args) {
            if (sqlite3_value_int(args[0]) == 3)
                sqlite3_result_error(context, "row three is broken", -1);
            else
                sqlite3_result_int(context, sqlite3_value_int(args[0]));
        },
        nullptr, nullptr);
    db.ExecuteScript("create table t (n integer); insert into t values (1), (2), (3), (4);");

    auto result = db.Select("select fail_on_three(n) from t");
    // Select has already stepped to the first row, so a column is read before the first call of
    // Next.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetInt(0), 1);
    EXPECT_TRUE(result->Next());
    EXPECT_EQ(result->GetInt(0), 2);
    // If Next returned false here, a loop over the result would take rows 1 and 2 for the complete
    // answer.
    const std::string message = MessageOf([&] { result->Next(); });
    EXPECT_NE(message.find("row three is broken"), std::string::npos) << message;
}

TEST(SQLiteConnection, CachedIdGivesTheSameResetQueryWithItsFirstSql)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.ExecuteScript("create table t (n integer); insert into t values (1), (2), (3);");
    DB::SQLiteQuery& first = db.GetCachedQuery(7, "select n from t where n > ? order by n");
    first.BindInt(1);
    auto rows = db.SelectPrepared(first);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetInt(0), 2);
    rows.reset();

    // Id 7 is already taken, so the new text is ignored. An id must therefore stay tied to one SQL
    // text throughout the connection's use.
    DB::SQLiteQuery& second = db.GetCachedQuery(7, "select 'other text'");
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.GetSql(), "select n from t where n > ? order by n");
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this works
    // only because the cache hands the query back reset. With 2 bound, 3 is the only row left.
    second.BindInt(2);
    ASSERT_EQ(second.Step(), DB::StepResult::Row);
    EXPECT_EQ(second.GetInt(0), 3);
}

TEST(SQLiteConnection, CachedFilterTakesTheNewValueOnReuse)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.ExecuteScript("create table t (n integer); insert into t values (1), (2), (3);");
    DB::SQLWhere over1("where n > ?", {std::int64_t{1}});
    DB::SQLiteQuery& query = db.GetCachedQuery(1, "select count(*) from t", &over1);
    ASSERT_EQ(query.Step(), DB::StepResult::Row);
    EXPECT_EQ(query.GetInt(0), 2);

    // The first query was stepped and not reset by the test. Asking for id 1 again has to reset it
    // and bind the new value; with the old one kept, the count would be 2 again instead of 1.
    DB::SQLWhere over2("where n > ?", {std::int64_t{2}});
    DB::SQLiteQuery& again = db.GetCachedQuery(1, "select count(*) from t", &over2);
    ASSERT_EQ(again.Step(), DB::StepResult::Row);
    EXPECT_EQ(again.GetInt(0), 1);
}

TEST(SQLiteTransactions, NestedPairsSendExactlyOneBeginAndOneEnd)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer)");
    StatementTrace trace(db);

    db.EndTransaction();  // at depth 0: ignored
    db.BeginTransaction();
    db.BeginTransaction();
    db.Execute("insert into t values (1)");
    db.EndTransaction();
    // The inner end only lowers the depth from 2 to 1. The engine gets its END when the count goes
    // from 1 to 0.
    EXPECT_EQ(db.GetTransactionDepth(), 1);
    EXPECT_EQ(trace.CountOf("END TRANSACTION;"), 0);
    db.EndTransaction();

    // CountOf compares whole texts, so these strings must equal what the wrapper sends, semicolon
    // included.
    EXPECT_EQ(trace.CountOf("BEGIN TRANSACTION;"), 1);
    EXPECT_EQ(trace.CountOf("END TRANSACTION;"), 1);
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(RowCount(db, "t"), 1);
}

TEST(SQLiteTransactions, GuardRollsBackWhenTheScopeIsLeftByAnException)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer unique)");
    EXPECT_THROW(
        {
            DB::TransactionGuard transaction(db);
            db.Execute("insert into t values (1)");
            db.Execute("insert into t values (1)");  // violates unique
            transaction.Commit();
        },
        DB::SQLiteException);
    // The guard lives inside the braces, so its destructor has rolled back during unwinding before
    // these checks run. Depth is the wrapper's count and autocommit the engine's own state; both
    // must say that nothing is open.
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(RowCount(db, "t"), 0) << "the first insert must be undone with the failed one";
    EXPECT_EQ(sqlite3_get_autocommit(db.GetHandle()), 1);
}

TEST(SQLiteTransactions, InnerRollbackDoomsTheOuterTransaction)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer)");
    DB::TransactionGuard outer(db);
    db.Execute("insert into t values (1)");
    {
        DB::TransactionGuard inner(db);
        db.Execute("insert into t values (2)");
        // Both guards share one engine transaction, so the inner level cannot undo its own insert
        // alone. The row with 1 is lost too, and the outer Commit has to raise instead of
        // reporting success.
        inner.Rollback();
    }
    const std::string message = MessageOf([&] { outer.Commit(); });
    EXPECT_EQ(message.rfind("DB error: end transaction failed", 0), 0u) << message;
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(RowCount(db, "t"), 0);

    // The connection is usable again afterwards.
    DB::TransactionGuard next(db);
    db.Execute("insert into t values (3)");
    next.Commit();
    EXPECT_EQ(RowCount(db, "t"), 1);
}

TEST(SQLiteTransactions, CaughtStatementFailureLeavesTheOtherStatementsToTheCommit)
{
    // Without a rollback the engine undoes only the failing statement; a caller
    // that catches the failure and still ends the transaction commits the rest.
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer unique)");
    StatementTrace trace(db);
    db.BeginTransaction();
    db.Execute("insert into t values (1)");
    EXPECT_THROW(db.Execute("insert into t values (1)"), DB::SQLiteException);
    db.Execute("insert into t values (2)");
    // A failed statement must not change the depth, or the end below would be ignored or would
    // leave the transaction open.
    EXPECT_EQ(db.GetTransactionDepth(), 1);
    db.EndTransaction();

    EXPECT_EQ(trace.CountOf("BEGIN TRANSACTION;"), 1);
    EXPECT_EQ(trace.CountOf("END TRANSACTION;"), 1);
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(sqlite3_get_autocommit(db.GetHandle()), 1);
    EXPECT_EQ(RowCount(db, "t"), 2);
}

TEST(SQLiteTransactions, FailedCommitLeavesNoTransactionOpen)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.ExecuteScript(
        "pragma foreign_keys = on;"
        "create table parent (id integer primary key);"
        "create table child (parent_id integer references parent(id) deferrable initially deferred);");
    db.BeginTransaction();
    db.Execute("insert into child values (42)");  // checked only at commit
    // The engine keeps a transaction open when its commit fails on a deferred constraint. The
    // wrapper has to roll it back, or the next BeginTransaction would fail as a transaction within
    // a transaction.
    const std::string message = MessageOf([&] { db.EndTransaction(); });
    EXPECT_EQ(message.rfind("DB error: end transaction failed", 0), 0u) << message;
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(sqlite3_get_autocommit(db.GetHandle()), 1);
    EXPECT_EQ(RowCount(db, "child"), 0);
    EXPECT_NO_THROW(db.BeginTransaction());
    EXPECT_NO_THROW(db.EndTransaction());
}

TEST(SQLiteConnection, OutlivingStatementDoesNotBreakTheClose)
{
    // Declared outside the block, the statement outlives its connection. Plain sqlite3_close
    // refuses to close while a statement is not finalized, so the wrapper must cope with this
    // order.
    std::unique_ptr<DB::SQLiteQuery> query;
    {
        DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
        query = db.GetQuery("select 1");
    }
    query.reset();  // finalizing after the connection's destructor must be safe
    SUCCEED();
}

TEST(SQLiteConnection, ReadOnlyConnectionRefusesWrites)
{
    TempFolder folder;
    const std::string path = folder.File("ro.db");
    {
        // The block closes the writing connection first. The file and its table must exist by
        // then, since a read-only open creates neither.
        DB::SQLite db(path, DB::SQLite::ModeReadWrite);
        db.Execute("create table t (n integer)");
    }
    DB::SQLite db(path, DB::SQLite::ModeReadOnly);
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_THROW(db.Execute("insert into t values (1)"), DB::SQLiteException);
    EXPECT_EQ(RowCount(db, "t"), 0);
}

// A file of a few pages: the table spans more than its root page.
void WriteLineFile(const std::string& path)
{
    DB::SQLite db(path, DB::SQLite::ModeReadWrite);
    db.Execute("create table line (id integer primary key, name text)");
    // One transaction around the loop avoids a separate commit to disk for each of the 400 rows.
    // The names alone take over 8,000 bytes, more than one page of 4096.
    db.BeginTransaction();
    for (int i = 0; i < 400; ++i)
        db.Execute("insert into line (name) values ('line " + std::to_string(i) + " of the survey')");
    db.EndTransaction();
}

TEST(SQLiteIntegrity, QuickCheckTellsSoundDamagedAndForeignFilesApartWithoutWriting)
{
    TempFolder folder;
    const std::string sound = folder.File("sound.db");
    WriteLineFile(sound);
    EXPECT_TRUE(DB::CheckDatabaseFile(sound).IsSound());
    // A file that does not exist counts as sound, so a caller who needs it to exist must check
    // that separately.
    EXPECT_TRUE(DB::CheckDatabaseFile(folder.File("missing.db")).IsSound());
    TestSupport::WriteFileBytes(folder.File("empty.db"), "");
    EXPECT_TRUE(DB::CheckDatabaseFile(folder.File("empty.db")).IsSound());

    using Outcome = DB::IntegrityReport::Outcome;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        Outcome outcome;
        const char* text;  // a part of SQLite's words
    };
    const std::vector<Case> cases = {
        {"page", [](const std::string& path) { TestSupport::DamageTablePage(path, "line"); }, Outcome::Damaged, ""},
        {"cut", [](const std::string& path) { TestSupport::CutFile(path, 3000); }, Outcome::Damaged, ""},
        {"text", TestSupport::ReplaceByText, Outcome::NotADatabase, "file is not a database"},
    };
    // Each case damages its own copy of the sound file, so no damage carries over into the next.
    for (const Case& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".db");
        fs::copy_file(sound, path);
        c.damage(path);
        // The bytes are read after the damage and before the check, so any difference later comes
        // from the check itself. They are compared inside EXPECT_TRUE to keep binary contents out
        // of the failure output.
        const std::string before = TestSupport::ReadFileBytes(path);
        const DB::IntegrityReport report = DB::CheckDatabaseFile(path);
        EXPECT_EQ(report.outcome, c.outcome) << c.name << ": " << report.text;
        EXPECT_FALSE(report.text.empty()) << c.name;
        EXPECT_NE(report.text.find(c.text), std::string::npos) << c.name << ": " << report.text;
        EXPECT_TRUE(TestSupport::ReadFileBytes(path) == before) << c.name;
        EXPECT_FALSE(fs::exists(path + "-journal")) << c.name;
    }
}

}  // namespace
