// A transaction the engine rolled back by itself (as it may on a full disk or
// an I/O error) while the caller's levels are still open: no later statement
// commits on its own, and the outermost end says that nothing was saved.

#include "app/db/SQLite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

std::string EndMessage(DB::SQLite& db)
{
    try {
        db.EndTransaction();
    } catch (const DB::SQLiteException& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(SQLiteLostTransaction, NoStatementAfterTheEnginesOwnRollbackCommitsOnItsOwn)
{
    DB::SQLite db(":memory:", DB::SQLite::ModeReadWrite);
    db.Execute("create table t (n integer unique)");
    db.Execute("insert into t values (0)");
    db.BeginTransaction();
    db.BeginTransaction();
    db.Execute("insert into t values (1)");
    // The conflict clause makes the engine undo the whole transaction itself.
    EXPECT_THROW(db.Execute("insert or rollback into t values (1)"), DB::SQLiteException);
    ASSERT_EQ(sqlite3_get_autocommit(db.GetHandle()), 1);
    db.RollbackTransaction();

    // The writes that follow inside the caller's open level are refused, the reads answer.
    EXPECT_THROW(db.Execute("insert into t values (2)"), DB::SQLiteException);
    EXPECT_THROW(db.ExecuteScript("update t set n = 5; insert into t values (3);"), DB::SQLiteException);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from t"), 1);
    const std::string message = EndMessage(db);
    EXPECT_EQ(message.rfind("DB error: end transaction failed", 0), 0u) << message;
    EXPECT_EQ(db.GetTransactionDepth(), 0);
    EXPECT_EQ(db.ExecuteScalar("select count(*) from t"), 1);
    EXPECT_EQ(db.ExecuteScalar("select max(n) from t"), 0);

    // Outside a transaction, and in the next one, statements commit as ever.
    db.Execute("insert into t values (4)");
    db.BeginTransaction();
    db.Execute("insert into t values (5)");
    db.EndTransaction();
    EXPECT_EQ(db.ExecuteScalar("select count(*) from t"), 3);
}

}  // namespace
