#pragma once
// The database that users of shared projects share: "korvatel_multiuser.db" in
// the multi-user folder, with the users and one lock row per locked project
// file. Schema version 1.

#include "domain/project/data/EntityDao.h"

#include <string>

namespace Domain {
struct User;
struct FileLock;
}  // namespace Domain

namespace DB {

class UserDao : public EntityDao<Domain::User> {
public:
    UserDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::User& user, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::User& user) const override;
};

class FileLockDao : public EntityDao<Domain::FileLock> {
public:
    FileLockDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::FileLock& lock, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::FileLock& lock) const override;
};

// Every program instance opens its own connection; a connection waits at most
// the busy timeout for another one's lock.
class MultiuserDB : public SQLiteDB {
public:
    static constexpr int SchemaVersion = 1;
    static constexpr const char* FileName = "korvatel_multiuser.db";

    // A file of a newer schema is opened read-only with a warning, never stamped down.
    explicit MultiuserDB(const std::string& path);
    ~MultiuserDB() override;

    // The database file in the multi-user folder.
    static std::string GetPath(const std::string& folder);
    static std::string GetCreateScript();

    // How long a statement waits for another connection's lock before it fails.
    void SetBusyTimeout(int milliseconds);

    // Takes the lock of the project file for the user, now. One lock row per
    // file: when two instances race, exactly one insert succeeds. False with
    // "<file> is locked by <user>" when another user holds it, or with the
    // database's busy or error text when the lock table could not be reached
    // in time; true when the user already holds it.
    bool AcquireFileLock(const std::string& filePath, int userId, std::string& message);
    // Removes the user's lock of the file; another user's lock stays.
    bool ReleaseFileLock(const std::string& filePath, int userId);
    // The name of the user who holds the file's lock; empty when it is free.
    std::string GetLockHolder(const std::string& filePath);

    UserDao* userDao = nullptr;  // null when opening failed
    FileLockDao* fileLockDao = nullptr;
};

}  // namespace DB
