/*
 * Tests the shared database through which several users lock project files, including the cases
 * where separate processes compete for it. Most tests add two users and then work through the
 * database's own methods or its record tables. The process tests fork children that open
 * connections of their own and use pipes for timing: one carries the start or ready signal,
 * another the child's report. The parent reads a pipe to its end before it waits for the child, so
 * results are complete when they are checked.
 */
#include "domain/project/data/MultiuserDB.h"

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/MultiuserRecords.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using DB::MultiuserDB;
using DB::SQLWhere;

namespace {

class MultiuserDBTest : public TestSupport::FolderTest {
protected:
    // The folder "shared" is not created here; opening the database has to do that.
    std::string DBPath() const { return MultiuserDB::GetPath(PathOf("shared")); }

    // Users anna (id 1) and ben (id 2).
    void AddUsers()
    {
        MultiuserDB db(DBPath());
        ASSERT_FALSE(db.HasErrors()) << db.GetErrorText();
        for (const char* name : {"anna", "ben"}) {
            Domain::User user(name);
            ASSERT_TRUE(db.userDao->Insert(user, true));
        }
    }
};

// Reads what the child wrote until it closed the pipe.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    // Ends when the last write end of the pipe is closed, so the caller must have closed its own
    // copy or this would block forever.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write() may take fewer bytes than offered, so it goes on from where the last call
        // stopped.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// A process that waits for the start signal, then tries to take the lock with its
// own connection and reports "won" or "lost:<message>".
struct Contender {
    pid_t pid = -1;
    int resultFd = -1;
};

Contender StartContender(const std::string& dbPath, const std::string& projectPath, int userId, int startFd)
{
    int result[2];
    if (::pipe(result) != 0)
        return {};
    // The child returns to none of the test code: it leaves through _exit, which skips the exit
    // handlers and output buffers inherited from the test process. If fork fails, the parent gets
    // -1 and the caller's check on the pid catches it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        char go = 0;
        // Blocks until the parent writes, so that process start-up time does not decide who comes
        // first.
        if (::read(startFd, &go, 1) < 0)
            ::_exit(2);
        std::string report;
        try {
            // Opened after the fork, because an SQLite connection must not be carried over into a
            // child process.
            MultiuserDB db(dbPath);
            std::string message;
            report = db.AcquireFileLock(projectPath, userId, message) ? "won" : "lost:" + message;
        } catch (const std::exception& e) {
            report = std::string("error:") + e.what();
        }
        WriteAll(result[1], report);
        ::close(result[1]);
        ::_exit(0);
    }
    ::close(result[1]);
    return {pid, result[0]};
}

}  // namespace

TEST_F(MultiuserDBTest, MissingFolderAndFileAreCreatedWithBothTables)
{
    MultiuserDB db(DBPath());
    ASSERT_FALSE(db.HasErrors()) << db.GetErrorText();
    EXPECT_EQ(db.GetUserVersion(), 1);
    EXPECT_EQ(db.userDao->Count(), 0);
    EXPECT_EQ(db.fileLockDao->Count(), 0);
    EXPECT_EQ(DBPath(), PathOf("shared") + "/korvatel_multiuser.db");
}

TEST_F(MultiuserDBTest, FileOfANewerSchemaIsReadOnlyAndKeepsItsVersion)
{
    AddUsers();
    {
        // Raises the version through a plain connection, which stands in for a newer program
        // having upgraded the file.
        DB::SQLite connection(DBPath(), DB::SQLite::ModeReadWrite);
        connection.Execute("pragma user_version = 2");
    }
    {
        MultiuserDB db(DBPath());
        EXPECT_FALSE(db.HasErrors()) << db.GetErrorText();
        EXPECT_TRUE(db.IsReadOnly());
        std::vector<Domain::User> users;
        EXPECT_TRUE(db.userDao->SelectAll(users, nullptr));
        EXPECT_EQ(users.size(), 2u);
        Domain::User carl("carl");
        EXPECT_FALSE(db.userDao->Insert(carl));
    }
    // Asks the file itself, after the model connection is closed, whether opening it left version
    // 2 in place instead of setting it back to 1.
    DB::SQLite connection(DBPath(), DB::SQLite::ModeReadOnly);
    EXPECT_EQ(connection.ExecuteScalar("pragma user_version"), 2);
}

TEST_F(MultiuserDBTest, KeysAndReferencesGuardTheLocks)
{
    AddUsers();
    MultiuserDB db(DBPath());
    Domain::User carl("carl");
    ASSERT_TRUE(db.userDao->Insert(carl, true));
    // The record started with id 0; the insert wrote the new key back into it, and the update
    // below finds the row by that key.
    EXPECT_EQ(carl.id, 3);
    carl.name = "Carl";
    ASSERT_TRUE(db.userDao->Update(carl));

    Domain::FileLock lock;
    lock.file_path = "/projects/north.kvprj";
    // A quarter of a day is exact in binary, so the record read back can be compared for equality.
    lock.lock_date = 45000.25;
    lock.lock_user_id = 1;
    ASSERT_TRUE(db.fileLockDao->Insert(lock));
    Domain::FileLock second = lock;
    second.lock_user_id = 2;
    EXPECT_FALSE(db.fileLockDao->Insert(second));  // one lock per file
    Domain::FileLock stranger = lock;
    stranger.file_path = "/projects/south.kvprj";
    stranger.lock_user_id = 99;
    EXPECT_FALSE(db.fileLockDao->Insert(stranger));  // no such user
    const SQLWhere anna("where id = ?", {std::int64_t{1}});
    EXPECT_FALSE(db.userDao->Delete(&anna));  // a lock still names her

    std::vector<Domain::FileLock> locks;
    ASSERT_TRUE(db.fileLockDao->SelectAll(locks, nullptr));
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0], lock);
    EXPECT_EQ(db.userDao->Count(), 3);

    // Hands the lock to user 3. The holder's name is looked up through the user table, which is
    // why the renamed "Carl" comes back.
    lock.lock_user_id = 3;
    ASSERT_TRUE(db.fileLockDao->Update(lock));
    EXPECT_EQ(db.GetLockHolder(lock.file_path), "Carl");
    EXPECT_EQ(db.GetLockHolder("/projects/none.kvprj"), "");
}

TEST_F(MultiuserDBTest, LockIsTakenOnceAndReleasedOnlyByItsHolder)
{
    AddUsers();
    MultiuserDB db(DBPath());
    std::string message;
    ASSERT_TRUE(db.AcquireFileLock("/p/a.kvprj", 1, message)) << message;
    // Asking again for a lock one already holds counts as success, so reopening one's own project
    // is not refused.
    EXPECT_TRUE(db.AcquireFileLock("/p/a.kvprj", 1, message)) << "the holder asks again";
    EXPECT_FALSE(db.AcquireFileLock("/p/a.kvprj", 2, message));
    EXPECT_EQ(message, "/p/a.kvprj is locked by anna");
    // The return value tells that the request ran without error, not that a lock was removed; the
    // holder has to be checked separately.
    EXPECT_TRUE(db.ReleaseFileLock("/p/a.kvprj", 2));  // not ben's: nothing removed
    EXPECT_EQ(db.GetLockHolder("/p/a.kvprj"), "anna");
    EXPECT_TRUE(db.ReleaseFileLock("/p/a.kvprj", 1));
    EXPECT_TRUE(db.AcquireFileLock("/p/a.kvprj", 2, message)) << message;
}

TEST_F(MultiuserDBTest, TwoProcessesNeverBothWinTheSameLock)
{
    AddUsers();
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round) {
        // A new project path for each round, so that the lock won in the last one does not decide
        // this one.
        const std::string project = "/p/race" + std::to_string(round) + ".kvprj";
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const Contender first = StartContender(DBPath(), project, 1, start[0]);
        const Contender second = StartContender(DBPath(), project, 2, start[0]);
        ASSERT_GT(first.pid, 0);
        ASSERT_GT(second.pid, 0);
        const auto begin = std::chrono::steady_clock::now();
        ::close(start[0]);
        // One byte for each contender, as each reads exactly one. Closing the pipe would not
        // release them, since the children hold inherited copies of its write end.
        WriteAll(start[1], "gg");  // both go at once
        ::close(start[1]);

        const std::string results[2] = {ReadAll(first.resultFd), ReadAll(second.resultFd)};
        for (const Contender& c : {first, second}) {
            int status = 0;
            ::waitpid(c.pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ::close(c.resultFd);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));

        // Exactly one must win. Two wins would mean a broken lock; none would mean that both lost
        // or reported an error, and the message shows which.
        const int wins = (results[0] == "won") + (results[1] == "won");
        ASSERT_EQ(wins, 1) << results[0] << " / " << results[1];
        const std::string winner = results[0] == "won" ? "anna" : "ben";
        const std::string& loser = results[0] == "won" ? results[1] : results[0];
        EXPECT_EQ(loser, "lost:" + project + " is locked by " + winner);
        MultiuserDB db(DBPath());
        EXPECT_EQ(db.GetLockHolder(project), winner);
    }
}

TEST_F(MultiuserDBTest, BusyDatabaseGivesAClearAnswerInsteadOfWaitingForever)
{
    AddUsers();
    MultiuserDB db(DBPath());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child holds the lock for 800 ms while the parent gives up after 200 ms. The 700 ms limit
    // below thus proves that the answer came from the timeout and not from the lock becoming free.
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Another instance holds the whole database for a while.
        ::close(ready[0]);
        DB::SQLite connection(DBPath(), DB::SQLite::ModeReadWrite);
        connection.Execute("begin exclusive");
        WriteAll(ready[1], "x");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        connection.Execute("commit");
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    // Waits until the exclusive transaction has begun; otherwise the parent could take the lock
    // before the child does.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);

    db.SetBusyTimeout(200);
    const auto begin = std::chrono::steady_clock::now();
    std::string message;
    EXPECT_FALSE(db.AcquireFileLock("/p/busy.kvprj", 1, message));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(700));
    EXPECT_EQ(message, "The multi-user database is busy; /p/busy.kvprj could not be locked");

    // Returns when the child's exit closes the pipe, which is after its commit, so the next
    // attempt meets a free database.
    ReadAll(ready[0]);  // the holder is done
    ::close(ready[0]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(db.AcquireFileLock("/p/busy.kvprj", 1, message)) << message;
}

TEST(MultiuserRecordsTest, RecordsStartEmpty)
{
    const Domain::User named("anna");
    EXPECT_EQ(named.id, 0);
    EXPECT_EQ(named.name, "anna");
    const Domain::FileLock lock;
    EXPECT_EQ(lock.file_path, "");
    EXPECT_EQ(lock.lock_date, 0.0);
    // User ids start at 1 in the tests above, so 0 names no user.
    EXPECT_EQ(lock.lock_user_id, 0);
}
