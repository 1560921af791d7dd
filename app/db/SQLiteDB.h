#pragma once
// A versioned database file (schema version in user_version) that owns the
// data-access objects of its tables, and the base of those objects.

#include "app/ModuleErrorHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DB {

class SQLite;
class SQLFilter;
class SQLiteDBDao;

// Problems of the path and the schema are collected in the error list; only a
// failure of the engine to open the file throws (DB::SQLiteException).
class SQLiteDB : public App::ModuleErrorHandler {
public:
    // Runs inside the migration transaction; throws to abandon the migration.
    using Migration = std::function<void(SQLite& connection, int storedVersion)>;

    // mode: SQLite::ModeReadWrite or SQLite::ModeReadOnly. ":memory:" opens an
    // in-memory database.
    SQLiteDB(const std::string& path, int mode);
    virtual ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    bool IsOpen() const { return connection_ != nullptr; }
    bool IsReadOnly() const;
    const std::string& GetPath() const { return path_; }
    // The open connection; throws SQLiteException when there is none.
    SQLite& GetConnection() const { return OpenConnection(); }

    // Files get a durable rollback journal on disk with full syncs (works on
    // network shares, where WAL does not); only in-memory databases get the
    // fast settings.
    // The journal mode is persistent in a file: it is set only once the schema version
    // is known not to belong to a newer program (see OpenSchema and CreateSchema).
    void ApplyPragmas(bool withJournalMode = true);
    // The create-or-migrate protocol in one call:
    // - version 0 (new) or current: the create script (all "if not exists");
    // - older: the migration, then the create script;
    // - newer than this program: the file is reopened read-only with a warning;
    //   it is never stamped down.
    // Script, migration and version stamp run in one transaction: on any failure
    // everything is rolled back, the version stays and an error is added.
    bool OpenSchema(const std::string& createScript, int currentVersion, const Migration& migration = {});
    // The create script and the version stamp in one transaction.
    bool CreateSchema(const std::string& createScript, int version);
    // Throws SQLiteException: an unreadable version must not look like a new file.
    int GetUserVersion() const;

    void BeginTransaction();
    void EndTransaction();
    void RollbackTransaction() noexcept;

    // False (or 0) instead of an exception, for statements whose failure the
    // caller may ignore; use the connection where a failure matters.
    bool Execute(const std::string& sql);
    bool ExecuteScript(const std::string& script);
    int ExecuteScalar(const std::string& sql);

    // Gives the DAO the connection and keeps it; the typed pointer stays valid
    // as long as the database.
    template <class Dao>
    Dao* AddDao(std::unique_ptr<Dao> dao)
    {
        Dao* typed = dao.get();
        RegisterDao(std::move(dao));
        return typed;
    }

private:
    SQLite& OpenConnection() const;
    void RegisterDao(std::unique_ptr<SQLiteDBDao> dao);
    void StampVersion(int version);
    void ReopenReadOnly();

    std::string path_;
    std::unique_ptr<SQLite> connection_;
    std::vector<std::unique_ptr<SQLiteDBDao>> daos_;
};

// The data-access object of one table. The filter's clause is a constant of
// the caller with "?" placeholders; its values are bound, never pasted.
class SQLiteDBDao {
public:
    explicit SQLiteDBDao(std::string tableName);
    virtual ~SQLiteDBDao();
    SQLiteDBDao(const SQLiteDBDao&) = delete;
    SQLiteDBDao& operator=(const SQLiteDBDao&) = delete;

    void SetConnection(SQLite* connection) { connection_ = connection; }
    SQLite* GetConnection() const { return connection_; }
    const std::string& GetTableName() const { return tableName_; }

    // Throw SQLiteException on an engine error, so that a failure never reads
    // as "no rows".
    std::int64_t GetLastInsertRowId() const;
    int Count(const SQLFilter* filter = nullptr) const;
    bool Exists(const SQLFilter* filter = nullptr) const;
    // In a (possibly nested) transaction that rolls back on failure. False on
    // an engine error, whose text GetLastError() then gives; true on success,
    // also when no row matched.
    bool Delete(const SQLFilter* filter);
    bool DeleteAll();
    const std::string& GetLastError() const { return lastError_; }

private:
    SQLite& Connection() const;

    std::string tableName_;
    SQLite* connection_ = nullptr;
    std::string lastError_;
};

}  // namespace DB
