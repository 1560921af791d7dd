#include "app/db/SQLite.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class BackupDatabaseTest : public TestSupport::FolderTest {
protected:
    static void Run(sqlite3* connection, const char* sql)
    {
        ASSERT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(connection);
    }
    static int CountRows(const std::string& path)
    {
        sqlite3* connection = nullptr;
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        int count = -1;
        if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM lines", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(connection);
        return count;
    }
};

}  // namespace

TEST_F(BackupDatabaseTest, CopyTakenDuringAWriteHoldsTheCommittedRows)
{
    const std::string source = PathOf("survey.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &writer), SQLITE_OK);
    Run(writer, "CREATE TABLE lines(name TEXT); INSERT INTO lines VALUES ('1001'), ('1002');");
    Run(writer, "BEGIN; INSERT INTO lines VALUES ('1003');");  // a run still writing

    const std::string copy = PathOf("Upload/survey.db");
    std::filesystem::create_directories(folder / "Upload");
    TestSupport::WriteFile(copy, "an older copy");
    std::string error;
    EXPECT_TRUE(DB::BackupDatabase(source, copy, &error)) << error;
    Run(writer, "COMMIT;");
    sqlite3_close(writer);

    EXPECT_EQ(CountRows(copy), 2);
    EXPECT_TRUE(DB::CheckDatabaseFile(copy).IsSound());
    EXPECT_EQ(CountRows(source), 3);
}

TEST_F(BackupDatabaseTest, FailuresLeaveNoCopy)
{
    std::string error;
    EXPECT_FALSE(DB::BackupDatabase(PathOf("missing.db"), PathOf("copy.db"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("copy.db")));

    const std::string text = Write("notes.db", std::string(4096, 'x'));
    EXPECT_FALSE(DB::BackupDatabase(text, PathOf("copy.db"), &error));
    EXPECT_FALSE(std::filesystem::exists(PathOf("copy.db")));

    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("good.db").c_str(), &connection), SQLITE_OK);
    Run(connection, "CREATE TABLE lines(name TEXT);");
    sqlite3_close(connection);
    EXPECT_FALSE(DB::BackupDatabase(PathOf("good.db"), PathOf("no/such/folder/copy.db"), &error));
}

namespace {

// The statements run by a process of their own that ends inside their transaction.
void EndInsideTransaction(const std::string& path, const char* sql)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* connection = nullptr;
        sqlite3_open(path.c_str(), &connection);
        sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A transaction that deletes every line, cut short by the end of its process:
// the deletion reached the file, the journal beside it holds the lines.
void LeaveHotJournal(const std::string& path)
{
    EndInsideTransaction(path, "PRAGMA cache_size=1; BEGIN; DELETE FROM lines;");
}

// A transaction whose changes are still in the writer's cache when its process
// ends: SQLite has made the journal beside the file with a header of zeros (it
// writes the header once it first syncs), and nothing into the file.
void LeaveJournalBeforeItsFirstSync(const std::string& path)
{
    EndInsideTransaction(path, "PRAGMA synchronous=full; BEGIN; DELETE FROM lines;");
}

}  // namespace

TEST_F(BackupDatabaseTest, JournalOfAKilledWriterIsRolledBackBeforeTheCheckAndTheCopy)
{
    const std::string source = PathOf("survey.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &writer), SQLITE_OK);
    Run(writer, "CREATE TABLE lines(name TEXT); BEGIN;");
    for (int i = 0; i < 2000; ++i)
        Run(writer, ("INSERT INTO lines VALUES ('" + std::string(200, 'a') + std::to_string(i) + "');").c_str());
    Run(writer, "COMMIT;");
    sqlite3_close(writer);
    for (const bool check : {true, false}) {
        LeaveHotJournal(source);
        ASSERT_TRUE(std::filesystem::exists(source + "-journal"));
        if (check) {
            const DB::IntegrityReport report = DB::CheckDatabaseFile(source);
            EXPECT_TRUE(report.IsSound()) << report.text;
        } else {
            std::string error;
            EXPECT_TRUE(DB::BackupDatabase(source, PathOf("copy.db"), &error)) << error;
            EXPECT_EQ(CountRows(PathOf("copy.db")), 2000);
        }
        EXPECT_FALSE(std::filesystem::exists(source + "-journal"));
        EXPECT_EQ(CountRows(source), 2000);
    }
}

// SQLite passes such a journal over (it is no hot journal) and leaves it
// beside the file until the next write: it goes with the roll back of hot
// journals, but never while another connection's transaction owns it.
TEST_F(BackupDatabaseTest, JournalOfAWriterKilledBeforeItsFirstSyncIsRemovedUnlessATransactionOwnsIt)
{
    const std::string source = PathOf("survey.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &writer), SQLITE_OK);
    Run(writer, "CREATE TABLE lines(name TEXT); INSERT INTO lines VALUES ('1001'), ('1002');");
    const std::string journal = source + "-journal";

    LeaveJournalBeforeItsFirstSync(source);
    ASSERT_TRUE(std::filesystem::exists(journal));
    ASSERT_EQ(TestSupport::ReadFile(journal).substr(0, 8), std::string(8, '\0'));
    DB::RollBackHotJournal(source);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(CountRows(source), 2);

    // The same journal while this writer's transaction is open: it stays, and the transaction commits.
    Run(writer, "PRAGMA synchronous=full; BEGIN; DELETE FROM lines;");
    ASSERT_TRUE(std::filesystem::exists(journal));
    ASSERT_EQ(TestSupport::ReadFile(journal).substr(0, 8), std::string(8, '\0'));
    DB::RollBackHotJournal(source);
    EXPECT_TRUE(std::filesystem::exists(journal));
    Run(writer, "COMMIT;");
    sqlite3_close(writer);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(CountRows(source), 0);
}
