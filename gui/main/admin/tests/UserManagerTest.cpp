/*
 * Runs UserManager against a real SQLite database in a folder of the test's own: users are
 * created, renamed and deleted, files are locked and unlocked, and the outcome is read back
 * through the manager or straight from the file_lock table. The fixture supplies the paths, a
 * reset to named users and read-back helpers. One test walks a table of rules, rebuilding the
 * database before each; two others cover a database whose user_version was raised and a folder
 * that does not exist. User ids follow the order of creation, so the order of names given to the
 * reset matters.
 */
#include "gui/main/admin/UserManager.h"

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/MultiuserDB.h"
#include "domain/project/data/MultiuserRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Domain::FileLock;
using Domain::User;
using Domain::UserManager;

// A lock is taken on a path, not on an open file: only the hard link case writes the files it
// locks, the others lock paths at which nothing was created.
class UserManagerTest : public TestSupport::FolderTest {
protected:
    std::string Shared() const { return PathOf("shared"); }
    std::string Project(const std::string& name = "survey3d.kvprj") const { return PathOf(name); }

    // A fresh database in the shared folder with the named users.
    void Reset(const std::vector<std::string>& names)
    {
        // Removing a folder that is not there is no error, so the first reset works like the later
        // ones. A manager still open on the old database must be gone before this.
        std::filesystem::remove_all(Shared());
        std::filesystem::create_directories(Shared());
        UserManager manager(Shared());
        // An ASSERT needs a function returning void and leaves only that function: after a failure
        // here the calling test still runs on, marked as failed.
        ASSERT_TRUE(manager.IsOpen()) << manager.GetOpenError();
        for (const std::string& name : names)
            ASSERT_TRUE(manager.CreateUser(User(name))) << manager.GetLastError();
    }

    // Keeps the order GetUsers gives, so comparing the list checks the sorting as well as the
    // names.
    static std::vector<std::string> Names(UserManager& manager)
    {
        std::vector<std::string> names;
        for (const User& user : manager.GetUsers())
            names.push_back(user.name);
        return names;
    }

    // Fetches the stored record, with the id the database gave it. An unknown name yields a
    // default User and no failure of its own, so a misspelt name shows only in the expectation
    // that uses the result.
    static User Named(UserManager& manager, const std::string& name)
    {
        for (const User& user : manager.GetUsers()) {
            if (user.name == name)
                return user;
        }
        return User();
    }

    // Who holds the file's lock; empty when it is free.
    static std::string Holder(UserManager& manager, const std::string& path)
    {
        // A lock whose user row is gone gives an empty text too, since GetFileLockOwner then
        // returns true and leaves the name alone. The case for a deleted user id therefore needs
        // the direct call.
        std::string holder;
        return manager.GetFileLockOwner(path, holder) ? holder : std::string();
    }

    // Every lock row as "path|user id".
    std::vector<std::string> LockRows() const
    {
        // A second, read-only connection looks at the table itself, so the checks do not rest on
        // the manager's own account of its locks.
        DB::SQLite connection(DB::MultiuserDB::GetPath(Shared()), DB::SQLite::ModeReadOnly);
        std::vector<std::string> rows;
        auto result = connection.Select("select file_path, lock_user_id from file_lock order by file_path");
        // The result already stands on its first row, so that row is read before Next moves on; a
        // false result leaves the list empty.
        if (result) {
            do
                rows.push_back(result->GetText(0) + "|" + std::to_string(result->GetInt(1)));
            while (result->Next());
        }
        return rows;
    }
};

// The rules of the shared users and locks, each on a fresh database holding ann
// (id 1) and bob (id 2).
TEST_F(UserManagerTest, UsersAndLocksFollowTheirRules)
{
    // Each case is a lambda, so a failed ASSERT ends only that case and the loop goes on to the
    // next one.
    struct Case {
        const char* name;
        std::function<void(UserManager&)> run;
    };
    // The lambdas capture this by reference, so it is declared before the table and outlives every
    // run.
    const std::string project = Project();
    const std::vector<Case> cases = {
        {"a locked file cannot be locked again, also not by its holder",
         [&](UserManager& m) {
             EXPECT_TRUE(m.LockFile(project, "ann"));
             // The lock is not counted per user: true from LockFile means that the lock was newly
             // taken, and ann asking twice gets false the second time.
             EXPECT_FALSE(m.LockFile(project, "ann"));
             EXPECT_FALSE(m.LockFile(project, "bob"));
             std::string owner;
             EXPECT_TRUE(m.GetFileLockOwner(project, owner));
             EXPECT_EQ(owner, "ann");
         }},
        {"an unknown user neither locks nor unlocks",
         [&](UserManager& m) {
             ASSERT_TRUE(m.LockFile(project, "bob"));
             // The file is free here and held by bob in the next line, so neither refusal can be
             // put down to the state of the lock; only the name carl is wrong. The row left over
             // ends in 2, bob's id as the second user created.
             EXPECT_FALSE(m.LockFile(Project("other.kvprj"), "carl"));
             EXPECT_FALSE(m.UnlockFile(project, "carl"));
             EXPECT_EQ(LockRows(), std::vector<std::string>{UserManager::LockKey(project) + "|2"});
         }},
        {"unlocking removes only this user's lock",
         [&](UserManager& m) {
             ASSERT_TRUE(m.LockFile(project, "bob"));
             // True does not mean that a lock went away: ann is a known user who holds nothing,
             // and bob's row is still there afterwards. An unknown user gets false instead.
             EXPECT_TRUE(m.UnlockFile(project, "ann"));
             EXPECT_EQ(LockRows().size(), 1u);
             EXPECT_TRUE(m.UnlockFile(project, "bob"));
             EXPECT_TRUE(LockRows().empty());
         }},
        {"a free file has no owner and the name stays",
         [&](UserManager& m) {
             // A value no user has shows whether the call wrote to its output argument.
             std::string owner = "unchanged";
             EXPECT_FALSE(m.GetFileLockOwner(project, owner));
             EXPECT_EQ(owner, "unchanged");
         }},
        {"a lock of a deleted user id is still a lock",
         [&](UserManager& m) {
             {
                 DB::SQLite connection(DB::MultiuserDB::GetPath(Shared()), DB::SQLite::ModeReadWrite);
                 // User id 99 has no row in the user table, which an enforced foreign key would
                 // refuse. SQLite keeps this setting per connection, so the manager's own is not
                 // touched.
                 connection.Execute("pragma foreign_keys = off");
                 auto query = connection.GetQuery("insert into file_lock values (?, '2026-12-17 10:00:00.000', 99)");
                 // The row must carry the key the manager works out for the path, otherwise its
                 // look-up would miss the lock.
                 query->BindTextParam(UserManager::LockKey(project));
                 connection.ExecuteQuery(*query);
             }
             std::string owner = "unchanged";
             // The return value tells that the file is locked, the name tells by whom; with no
             // user row for the id only the first can be answered.
             EXPECT_TRUE(m.GetFileLockOwner(project, owner));
             EXPECT_EQ(owner, "unchanged");
             EXPECT_FALSE(m.LockFile(project, "ann"));
         }},
        {"a user who holds a lock is not deleted",
         [&](UserManager& m) {
             ASSERT_TRUE(m.LockFile(project, "bob"));
             EXPECT_FALSE(m.DeleteUser(User("bob")));
             EXPECT_EQ(Names(m), (std::vector<std::string>{"ann", "bob"}));
             EXPECT_TRUE(m.UserHasFileLocks(Named(m, "bob")));
             EXPECT_FALSE(m.UserHasFileLocks(Named(m, "ann")));
             EXPECT_EQ(m.GetUsersWithFileLocks(), std::set<int>{Named(m, "bob").id});
             // The counterpart: ann holds nothing, so the same call succeeds for her while bob
             // stays.
             EXPECT_TRUE(m.DeleteUser(User("ann")));
             EXPECT_EQ(Names(m), std::vector<std::string>{"bob"});
         }},
        {"names and paths with an apostrophe are data",
         [&](UserManager& m) {
             // An apostrophe ends a text literal in SQL, so a name or path pasted into a statement
             // would break it. The case takes both through creating, locking, looking up, listing
             // and unlocking.
             const std::string path = Project("o'brien's survey.kvprj");
             ASSERT_TRUE(m.CreateUser(User("o'brien")));
             EXPECT_TRUE(m.HasUser("o'brien"));
             ASSERT_TRUE(m.LockFile(path, "o'brien"));
             std::string owner;
             EXPECT_TRUE(m.GetFileLockOwner(path, owner));
             EXPECT_EQ(owner, "o'brien");
             const std::vector<FileLock> locks = m.GetUserFileLocks(Named(m, "o'brien"));
             ASSERT_EQ(locks.size(), 1u);
             EXPECT_EQ(locks[0].file_path, UserManager::LockKey(path));
             // The moment of locking is not known beforehand, so there is only a lower bound; a
             // date left at zero would fail it.
             EXPECT_GT(locks[0].lock_date, 46000.0);
             EXPECT_TRUE(m.UnlockFile(path, "o'brien"));
             EXPECT_FALSE(m.GetFileLockOwner(path, owner));
         }},
        {"users come back in character-code order",
         [&](UserManager& m) {
             ASSERT_TRUE(m.DeleteUser(User("ann")));
             ASSERT_TRUE(m.DeleteUser(User("bob")));
             EXPECT_TRUE(m.GetUsers().empty());
             // Created in the order opposite to the expected one. Z has code 90 and a has 97, so
             // Zed comes first; neither creation order nor an order blind to letter case would
             // give that.
             ASSERT_TRUE(m.CreateUser(User("alf")));
             ASSERT_TRUE(m.CreateUser(User("Zed")));
             EXPECT_EQ(Names(m), (std::vector<std::string>{"Zed", "alf"}));
         }},
        {"a forced unlock removes another user's lock",
         [&](UserManager& m) {
             ASSERT_TRUE(m.LockFile(project, "bob"));
             const std::vector<FileLock> locks = m.GetUserFileLocks(Named(m, "bob"));
             ASSERT_EQ(locks.size(), 1u);
             // Takes the lock record rather than a user name, so nobody has to act as bob. That
             // ann can lock the file afterwards shows it is really free.
             EXPECT_TRUE(m.ForceUnlock(locks[0]));
             EXPECT_TRUE(LockRows().empty());
             EXPECT_TRUE(m.LockFile(project, "ann"));
         }},
        {"user names are unique and not empty",
         [&](UserManager& m) {
             EXPECT_FALSE(m.CreateUser(User("")));
             EXPECT_EQ(m.GetLastError(), "Please enter a user name.");
             EXPECT_FALSE(m.CreateUser(User("bob")));
             EXPECT_EQ(m.GetLastError(), "A user with the name \"bob\" already exists.");
             User ann = Named(m, "ann");
             User renamed("bob");
             // The first argument names the existing user, the second holds the new values; a name
             // that belongs to somebody else is refused as in CreateUser.
             EXPECT_FALSE(m.UpdateUser(ann, renamed));
             EXPECT_EQ(m.GetLastError(), "A user with the name \"bob\" already exists.");
             User same("ann");
             // Keeping one's own name is no duplicate: the check must not count the user being
             // changed.
             EXPECT_TRUE(m.UpdateUser(ann, same));
             User carl("carl");
             EXPECT_TRUE(m.UpdateUser(ann, carl));
             // The update hands the row's id back in its second argument, so ann's row was renamed
             // and no new one made.
             EXPECT_EQ(carl.id, ann.id);
             EXPECT_EQ(Names(m), (std::vector<std::string>{"bob", "carl"}));
             // A different letter case is another name, as the lock compares names.
             EXPECT_TRUE(m.CreateUser(User("Bob")));
         }},
        {"two spellings of one file share one lock",
         [&](UserManager& m) {
             // The folder has to exist for the step through a and back up to be resolved on disk.
             std::filesystem::create_directories(PathOf("a"));
             const std::string other = PathOf("a/../survey3d.kvprj");
             ASSERT_TRUE(m.LockFile(project, "ann"));
             EXPECT_FALSE(m.LockFile(other, "bob"));
             std::string owner;
             EXPECT_TRUE(m.GetFileLockOwner(other, owner));
             EXPECT_EQ(owner, "ann");
             EXPECT_TRUE(m.UnlockFile(other, "ann"));
             EXPECT_TRUE(LockRows().empty());
         }},
        {"another path of the same file shares its lock",
         [&](UserManager& m) {
             // A hard link stands for a bind mount: one file under two canonical paths.
             TestSupport::WriteFile(project, "[VERSION]\n");
             std::filesystem::create_directories(PathOf("mirror"));
             std::filesystem::create_directories(PathOf("elsewhere"));
             const std::string mirror = PathOf("mirror/survey3d.kvprj");
             // The link needs an existing target, hence the file written first. The two names do
             // not reduce to one path, so the lock can be found only by comparing the files
             // themselves.
             std::filesystem::create_hard_link(project, mirror);
             const std::string elsewhere = PathOf("elsewhere/survey3d.kvprj");
             // Same name and same content, yet a separate file: neither may be enough to share a
             // lock.
             TestSupport::WriteFile(elsewhere, "[VERSION]\n");
             ASSERT_TRUE(m.LockFile(project, "ann"));
             // Held under either path, by either user, until its holder gives it up.
             for (const char* user : {"bob", "ann"})
                 EXPECT_FALSE(m.LockFile(mirror, user)) << user;
             EXPECT_EQ(Holder(m, mirror), "ann");
             EXPECT_TRUE(m.UnlockFile(mirror, "bob"));
             EXPECT_EQ(LockRows().size(), 1u);
             // Another file of the name is another project.
             EXPECT_EQ(Holder(m, elsewhere), "");
             EXPECT_TRUE(m.LockFile(elsewhere, "bob"));
             EXPECT_TRUE(m.UnlockFile(mirror, "ann"));
             EXPECT_EQ(LockRows(), std::vector<std::string>{UserManager::LockKey(elsewhere) + "|2"});
             // The other direction: the lock is now recorded under the mirror path and asked for
             // under the project's.
             ASSERT_TRUE(m.LockFile(mirror, "bob"));
             EXPECT_FALSE(m.LockFile(project, "ann"));
             EXPECT_EQ(Holder(m, project), "bob");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the manager is opened, and the manager ends with each pass, so the next
        // reset does not remove a folder still in use.
        Reset({"ann", "bob"});
        UserManager manager(Shared());
        c.run(manager);
    }
}

// With a raised user_version the users and locks can still be read, but each change is refused and
// leaves the rows as they were.
TEST_F(UserManagerTest, DatabaseOfANewerSchemaListsButChangesNothing)
{
    Reset({"ann", "bob"});
    {
        UserManager manager(Shared());
        // Taken while changes are still accepted, so that there is a lock to list and to try to
        // remove below.
        ASSERT_TRUE(manager.LockFile(Project(), "bob"));
    }
    {
        DB::SQLite connection(DB::MultiuserDB::GetPath(Shared()), DB::SQLite::ModeReadWrite);
        connection.Execute("pragma user_version = 2");
    }
    UserManager manager(Shared());
    ASSERT_TRUE(manager.IsOpen()) << manager.GetOpenError();
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"ann", "bob"}));
    const User bob = Named(manager, "bob");
    const std::vector<FileLock> locks = manager.GetUserFileLocks(bob);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_FALSE(manager.CreateUser(User("carl")));
    EXPECT_FALSE(manager.GetLastError().empty());
    User renamed("bert");
    EXPECT_FALSE(manager.UpdateUser(bob, renamed));
    EXPECT_FALSE(manager.DeleteUser(User("ann")));
    // The file is free and ann exists, so the schema is the only ground left for refusing.
    EXPECT_FALSE(manager.LockFile(Project("other.kvprj"), "ann"));
    EXPECT_FALSE(manager.GetLastError().empty());
    EXPECT_FALSE(manager.UnlockFile(Project(), "bob"));
    EXPECT_FALSE(manager.ForceUnlock(locks[0]));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(manager.GetUserFileLocks(bob).size(), 1u);
}

// A manager that could not open still answers: lists are empty, changes return false and output
// arguments keep their value, so callers need not test IsOpen first.
TEST_F(UserManagerTest, MissingFolderAnswersEveryOperationWithNothing)
{
    for (const std::string& folderName : {PathOf("gone"), std::string()}) {
        SCOPED_TRACE(folderName);
        UserManager manager(folderName);
        EXPECT_FALSE(manager.IsOpen());
        EXPECT_FALSE(manager.GetOpenError().empty());
        EXPECT_TRUE(manager.GetUsers().empty());
        EXPECT_TRUE(manager.GetUsersWithFileLocks().empty());
        EXPECT_FALSE(manager.CreateUser(User("ann")));
        User renamed("bert");
        EXPECT_FALSE(manager.UpdateUser(User("ann"), renamed));
        EXPECT_FALSE(manager.DeleteUser(User("ann")));
        EXPECT_FALSE(manager.HasUser("ann"));
        EXPECT_FALSE(manager.LockFile(Project(), "ann"));
        EXPECT_FALSE(manager.UnlockFile(Project(), "ann"));
        std::string owner = "unchanged";
        EXPECT_FALSE(manager.GetFileLockOwner(Project(), owner));
        EXPECT_EQ(owner, "unchanged");
        EXPECT_TRUE(manager.GetUserFileLocks(User("ann")).empty());
        EXPECT_FALSE(manager.ForceUnlock(FileLock{Project(), 0.0, 1}));
        EXPECT_FALSE(manager.UserHasFileLocks(User("ann")));
    }
    // Neither opening nor the attempted changes may create the folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(PathOf("gone")));
}

}  // namespace
