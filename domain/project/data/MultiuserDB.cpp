/*
 * Keeps the users and the per-file project locks in a shared SQLite database, where a row in the
 * lock table means the file is taken. The constructor sets up the schema and then the two record
 * mappers, which the lock operations need. Taking a lock tries the insert first and reads the
 * table only after a failure, to tell the user's own lock from someone else's. The mappers bind
 * and read by position, so their SQL, their bind order and the table definitions must change
 * together.
 */
#include "domain/project/data/MultiuserDB.h"

#include "app/DateTime.h"
#include "app/FileUtils.h"
#include "domain/project/data/MultiuserRecords.h"

#include <sqlite3.h>

namespace DB {

namespace {

// The primary key on file_path makes a second lock row for the same file fail, which locking
// relies on.
const char* const CreateScript =
    "create table if not exists user (id integer primary key, name text);"
    "create table if not exists file_lock (file_path text primary key, lock_date text, "
    "lock_user_id integer references user(id));";

bool IsBusy(const SQLiteException& e)
{
    // SQLite's extended codes keep the primary code in the low byte: 517 (busy snapshot) & 0xff
    // gives 5, SQLITE_BUSY.
    const int code = e.GetErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace

// ---------------------------------------------------------------------------
// MultiuserDB

MultiuserDB::MultiuserDB(const std::string& path) : SQLiteDB(path, SQLite::ModeReadWrite)
{
    // Leaving here keeps both DAO pointers null, which the lock methods test before use.
    if (HasErrors() || !IsOpen())
        return;
    // No migration: a file of version 0 gets the tables, version 1 keeps them.
    OpenSchema(CreateScript, SchemaVersion);
    userDao = AddDao(std::make_unique<UserDao>());
    fileLockDao = AddDao(std::make_unique<FileLockDao>());
}

MultiuserDB::~MultiuserDB() = default;

std::string MultiuserDB::GetPath(const std::string& folder)
{
    return Utils::CombinePath(folder, FileName);
}

std::string MultiuserDB::GetCreateScript() { return CreateScript; }

void MultiuserDB::SetBusyTimeout(int milliseconds)
{
    // SQLite holds this setting per connection, and zero or less turns waiting off.
    if (IsOpen())
        sqlite3_busy_timeout(GetConnection().GetHandle(), milliseconds);
}

std::string MultiuserDB::GetLockHolder(const std::string& filePath)
{
    const SQLWhere byPath("where file_lock.file_path = ?", {filePath});
    auto rows = GetConnection().Select("select user.name from file_lock join user on user.id = file_lock.lock_user_id",
                                       &byPath);
    return rows ? rows->GetText(0) : std::string();
}

bool MultiuserDB::AcquireFileLock(const std::string& filePath, int userId, std::string& message)
{
    message.clear();
    if (fileLockDao == nullptr) {
        message = "The multi-user database is not open";
        return false;
    }
    Domain::FileLock lock;
    lock.file_path = filePath;
    lock.lock_date = App::Now();
    lock.lock_user_id = userId;
    try {
        // A single insert: the primary key on file_path decides between racing instances.
        auto query = GetConnection().GetQuery(fileLockDao->GetInsertSQL());
        fileLockDao->Bind(*query, lock, false);
        GetConnection().ExecuteQuery(*query);
        return true;
    } catch (const SQLiteException& e) {
        // Tested first because a busy database says nothing about who holds the lock.
        if (IsBusy(e)) {
            message = "The multi-user database is busy; " + filePath + " could not be locked";
            return false;
        }
        try {
            const SQLWhere byPath("where file_path = ?", {filePath});
            Domain::FileLock held;
            // With no row for the file, the insert failed for some other reason or the lock has
            // gone since, so the insert's own error is reported.
            if (!fileLockDao->SelectOne(&byPath, held)) {
                message = e.what();
                return false;
            }
            // Taking a lock twice succeeds, but the row keeps its first lock_date.
            if (held.lock_user_id == userId)
                return true;
            message = filePath + " is locked by " + GetLockHolder(filePath);
        } catch (const SQLiteException& second) {
            message = IsBusy(second) ? "The multi-user database is busy; " + filePath + " could not be locked"
                                     : std::string(second.what());
        }
        return false;
    }
}

bool MultiuserDB::ReleaseFileLock(const std::string& filePath, int userId)
{
    if (fileLockDao == nullptr)
        return false;
    // The user id in the condition protects other users' locks.
    const SQLWhere byPathAndUser("where file_path = ? and lock_user_id = ?", {filePath, std::int64_t{userId}});
    return fileLockDao->Delete(&byPathAndUser);
}

// ---------------------------------------------------------------------------
// user

UserDao::UserDao() : EntityDao("user") {}

std::string UserDao::GetUpdateSQL() const { return "update user set name = ? where id = ? ;"; }

// NULL for the integer primary key lets SQLite assign the id.
std::string UserDao::GetInsertSQL() const { return "insert into user values (NULL,?);"; }

void UserDao::Bind(SQLiteQuery& query, const Domain::User& user, bool forUpdate) const
{
    query.BindTextParam(user.name);
    if (forUpdate)
        query.BindIntParam(user.id);
}

void UserDao::Read(const SQLiteResult& row, Domain::User& user) const
{
    row.ReadInt(0, user.id);
    row.ReadText(1, user.name);
}

// ---------------------------------------------------------------------------
// file_lock

FileLockDao::FileLockDao() : EntityDao("file_lock") {}

std::string FileLockDao::GetUpdateSQL() const
{
    return "update file_lock set lock_date = ? ,lock_user_id = ? where file_path = ? ;";
}

std::string FileLockDao::GetInsertSQL() const { return "insert into file_lock values (?,?,?);"; }

// file_path is the first placeholder of the insert but the last of the update, where it selects
// the row.
void FileLockDao::Bind(SQLiteQuery& query, const Domain::FileLock& lock, bool forUpdate) const
{
    if (!forUpdate)
        query.BindTextParam(lock.file_path);
    query.BindDateTimeParam(lock.lock_date);
    query.BindIntParam(lock.lock_user_id);
    if (forUpdate)
        query.BindTextParam(lock.file_path);
}

void FileLockDao::Read(const SQLiteResult& row, Domain::FileLock& lock) const
{
    row.ReadText(0, lock.file_path);
    row.ReadDateTime(1, lock.lock_date);
    row.ReadInt(2, lock.lock_user_id);
}

}  // namespace DB
