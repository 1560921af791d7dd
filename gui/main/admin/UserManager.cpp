/*
 * Keeps the users and file locks of a shared multiuser database and answers who holds a file. The
 * constructor either opens the database or leaves db null with the reason in openError, and the
 * methods that use the tables test this directly or through FindUser. A file is known by the
 * canonical path from LockKey; SameFileKeys widens this to rows that name the same file by another
 * path. StoreUser and LockFile make their check and their write in one ImmediateTransaction.
 */
#include "gui/main/admin/UserManager.h"

#include "app/DateTime.h"
#include "app/db/SQLite.h"
#include "domain/project/data/MultiuserDB.h"
#include "domain/project/data/MultiuserRecords.h"

#include <filesystem>

namespace Domain {

namespace {

// The filters of the two tables: constant clauses, names, paths and ids bound.
constexpr const char* ByName = "where name = ?";
// Leaves out the user's own row, so that an update that keeps the name is not taken for a
// duplicate.
constexpr const char* ByNameOtherThanId = "where name = ? and id <> ?";
constexpr const char* ById = "where id = ?";
constexpr const char* ByPath = "where file_path = ?";
constexpr const char* ByPathAndUser = "where file_path = ? and lock_user_id = ?";
constexpr const char* ByLockOwner = "where lock_user_id = ?";
constexpr const char* OrderByName = "order by name";

// An immediate transaction: the write lock is taken at its start, so a check and
// the change it allows cannot be split by another program's change.
class ImmediateTransaction {
public:
    // If this statement throws, the object was never built and its destructor does not run, so no
    // rollback is sent for a transaction that did not begin.
    explicit ImmediateTransaction(DB::SQLite& connection) : connection(connection)
    {
        connection.Execute("begin immediate transaction;");
    }
    ~ImmediateTransaction()
    {
        if (!committed) {
            // Reached when the scope is left by a return or an exception before Commit. An
            // exception must not leave a destructor, as that would end the program.
            try {
                connection.Execute("rollback transaction;");
            } catch (const DB::SQLiteException&) {
                // Nothing was kept either way.
            }
        }
    }
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;

    void Commit()
    {
        connection.Execute("commit transaction;");
        // Set only after the statement succeeded, so a commit that throws still leads to the
        // rollback.
        committed = true;
    }

private:
    DB::SQLite& connection;
    bool committed = false;
};

}  // namespace

UserManager::UserManager(const std::string& multiuserFolder) : path(DB::MultiuserDB::GetPath(multiuserFolder))
{
    std::error_code error;
    if (multiuserFolder.empty()) {
        openError = "No multiuser database folder is set.";
        return;
    }
    if (!std::filesystem::is_directory(multiuserFolder, error)) {
        openError = "The folder does not exist.";
        return;
    }
    try {
        // The database is held locally and moved into db only when it has no errors and both
        // tables, so IsOpen does not report a partly usable one.
        auto opened = std::make_unique<DB::MultiuserDB>(path);
        if (opened->HasErrors())
            openError = opened->GetErrorText();
        else if (opened->userDao == nullptr || opened->fileLockDao == nullptr)
            openError = "The database has no user and file lock tables.";
        else
            db = std::move(opened);
    } catch (const std::exception& e) {
        openError = e.what();
    }
}

UserManager::~UserManager() = default;

bool UserManager::IsOpen() const { return db != nullptr; }

std::string UserManager::GetOpenFailureText() const
{
    return "Unable to open the multiuser database:\n\n" + path + "\n\n" + openError;
}

// Resolves links and dot parts so that different spellings give one key: "/data/x/../a.kvprj"
// becomes "/data/a.kvprj" when x is a real folder and no links are involved. Trailing parts that
// do not exist are kept. If resolving fails, the given text itself is the key.
std::string UserManager::LockKey(const std::string& filePath)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(filePath, error);
    return error ? filePath : canonical.string();
}

// Returns the paths under which lock rows name this file; the result is empty when there is no
// such row or the database is not open. The file's own key is put first when it is among them, and
// GetFileLockOwner relies on that order.
std::vector<std::string> UserManager::SameFileKeys(const std::string& filePath)
{
    std::vector<std::string> keys;
    if (!IsOpen())
        return keys;
    const std::string key = LockKey(filePath);
    // A bind mount or a second mount of the share shows the file under another
    // canonical path. Only rows of the file's own name are looked at, so that the
    // folders of other projects (a share that may not answer) are not visited.
    const std::filesystem::path name = std::filesystem::path(key).filename();
    std::vector<FileLock> locks;
    db->fileLockDao->SelectAll(locks, nullptr);
    for (const FileLock& lock : locks) {
        std::error_code error;
        // Comparing the texts first finds the row even when the file no longer exists. The
        // equivalent call needs both files; with an error code it answers false for one it cannot
        // look up, and that row is passed over.
        if (lock.file_path == key)
            keys.insert(keys.begin(), key);
        else if (std::filesystem::path(lock.file_path).filename() == name &&
                 std::filesystem::equivalent(lock.file_path, key, error))
            keys.push_back(lock.file_path);
    }
    return keys;
}

std::vector<User> UserManager::GetUsers()
{
    std::vector<User> users;
    const DB::SQLWhere byName(OrderByName);
    if (IsOpen())
        db->userDao->SelectAll(users, &byName);
    return users;
}

std::set<int> UserManager::GetUsersWithFileLocks()
{
    std::set<int> ids;
    if (!IsOpen())
        return ids;
    try {
        auto rows = db->GetConnection().Select("select distinct lock_user_id from file_lock");
        if (rows) {
            // A row is read before Next is called, so a non-null result already stands on its
            // first row.
            do
                ids.insert(rows->GetInt(0));
            while (rows->Next());
        }
    } catch (const DB::SQLiteException&) {
        // A failure part-way drops the ids read so far, so the answer is the full set or an empty
        // one.
        ids.clear();
    }
    return ids;
}

bool UserManager::FindUser(const std::string& name, User& user)
{
    const DB::SQLWhere byName(ByName, {name});
    return IsOpen() && db->userDao->SelectOne(&byName, user);
}

bool UserManager::HasUser(const std::string& name)
{
    User user;
    return FindUser(name, user);
}

bool UserManager::StoreUser(const User& user, bool insert)
{
    lastError.clear();
    if (!IsOpen()) {
        Fail(openError);
        return false;
    }
    if (user.name.empty()) {
        Fail("Please enter a user name.");
        return false;
    }
    try {
        DB::SQLite& connection = db->GetConnection();
        ImmediateTransaction transaction(connection);
        const DB::SQLWhere sameName = insert ? DB::SQLWhere(ByName, {user.name})
                                             : DB::SQLWhere(ByNameOtherThanId, {user.name, std::int64_t{user.id}});
        if (db->userDao->Count(&sameName) > 0) {
            Fail("A user with the name \"" + user.name + "\" already exists.");
            // Leaving here without Commit lets the transaction's destructor roll back and release
            // the write lock.
            return false;
        }
        auto query = connection.GetQuery(insert ? db->userDao->GetInsertSQL() : db->userDao->GetUpdateSQL());
        db->userDao->Bind(*query, user, !insert);
        connection.ExecuteQuery(*query);
        transaction.Commit();
        return true;
    } catch (const DB::SQLiteException& e) {
        Fail(e.what());
        return false;
    }
}

bool UserManager::CreateUser(const User& user) { return StoreUser(user, true); }

bool UserManager::UpdateUser(const User& existing, User& changed)
{
    // The stored row's id goes into the changed record, so a new name still updates that row and
    // the duplicate check leaves it out.
    changed.id = existing.id;
    return StoreUser(changed, false);
}

bool UserManager::DeleteUser(const User& user)
{
    lastError.clear();
    if (!IsOpen())
        return false;
    // The row is found by name, which StoreUser keeps unique; the id is not looked at.
    const DB::SQLWhere byName(ByName, {user.name});
    if (db->userDao->Delete(&byName))
        return true;
    Fail(db->userDao->GetLastError());
    return false;
}

bool UserManager::LockFile(const std::string& filePath, const std::string& userName)
{
    lastError.clear();
    User user;
    if (!FindUser(userName, user))
        return false;
    FileLock lock;
    lock.file_path = LockKey(filePath);
    lock.lock_date = App::Now();
    lock.lock_user_id = user.id;
    try {
        // The check for a row of another path to the file and the insert are one
        // transaction; the key on file_path lets one of two racing users win.
        DB::SQLite& connection = db->GetConnection();
        ImmediateTransaction transaction(connection);
        // A row under the file's own key is not refused here: the insert below then fails on the
        // key, and the database's message becomes the reason.
        for (const std::string& key : SameFileKeys(filePath))
            if (key != lock.file_path) {
                Fail("The file is already locked as " + key);
                return false;
            }
        auto query = connection.GetQuery(db->fileLockDao->GetInsertSQL());
        db->fileLockDao->Bind(*query, lock, false);
        connection.ExecuteQuery(*query);
        transaction.Commit();
        return true;
    } catch (const DB::SQLiteException& e) {
        Fail(e.what());
        return false;
    }
}

bool UserManager::UnlockFile(const std::string& filePath, const std::string& userName)
{
    lastError.clear();
    User user;
    if (!FindUser(userName, user))
        return false;
    // The lock may be stored under another path to the file, so the delete is tried for each
    // matching row, and the user id in the filter spares locks held by others.
    std::vector<std::string> keys = SameFileKeys(filePath);
    if (keys.empty())
        keys.push_back(LockKey(filePath));
    for (const std::string& key : keys) {
        const DB::SQLWhere byPathAndUser(ByPathAndUser, {key, std::int64_t{user.id}});
        if (!db->fileLockDao->Delete(&byPathAndUser)) {
            Fail(db->fileLockDao->GetLastError());
            return false;
        }
    }
    return true;
}

bool UserManager::GetFileLockOwner(const std::string& filePath, std::string& userName)
{
    if (!IsOpen())
        return false;
    const std::vector<std::string> keys = SameFileKeys(filePath);
    if (keys.empty())
        return false;
    // The first key is the file's own path when that is locked, otherwise another path to the same
    // file.
    const DB::SQLWhere byPath(ByPath, {keys.front()});
    FileLock lock;
    if (!db->fileLockDao->SelectOne(&byPath, lock))
        return false;
    const DB::SQLWhere byId(ById, {std::int64_t{lock.lock_user_id}});
    User holder;
    // A lock whose user row is gone still counts as a lock: the answer is true and userName keeps
    // what the caller put in it.
    if (db->userDao->SelectOne(&byId, holder))
        userName = holder.name;
    return true;
}

std::vector<FileLock> UserManager::GetUserFileLocks(const User& user)
{
    std::vector<FileLock> locks;
    if (IsOpen()) {
        const DB::SQLWhere byOwner(ByLockOwner, {std::int64_t{user.id}});
        db->fileLockDao->SelectAll(locks, &byOwner);
    }
    return locks;
}

bool UserManager::ForceUnlock(const FileLock& lock)
{
    lastError.clear();
    if (!IsOpen())
        return false;
    // Uses the path as the row holds it, without LockKey, so a lock can be removed even when its
    // file is no longer reachable. With the owner in the filter, a lock that has since passed to
    // another user stays.
    const DB::SQLWhere byPathAndUser(ByPathAndUser, {lock.file_path, std::int64_t{lock.lock_user_id}});
    if (db->fileLockDao->Delete(&byPathAndUser))
        return true;
    Fail(db->fileLockDao->GetLastError());
    return false;
}

bool UserManager::UserHasFileLocks(const User& user)
{
    if (!IsOpen())
        return false;
    try {
        const DB::SQLWhere byOwner(ByLockOwner, {std::int64_t{user.id}});
        return db->fileLockDao->Count(&byOwner) > 0;
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

}  // namespace Domain
