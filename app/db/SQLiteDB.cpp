/*
 * Opens a SQLite file or an in-memory database, brings its schema to the program's version and
 * lends the one connection to the table objects it owns. The constructor only opens and
 * configures; OpenSchema or CreateSchema then creates or upgrades the tables and sets the journal
 * mode of a file. Table objects keep a raw pointer to the connection, given in RegisterDao and
 * renewed when ReopenReadOnly replaces it. Path and schema problems go to the error list, a
 * missing connection throws from OpenConnection, and the wrappers built on OrOnFailure turn such a
 * throw into false or 0.
 */
#include "app/db/SQLiteDB.h"

#include "app/FileUtils.h"
#include "app/db/SQLite.h"

#include <filesystem>

namespace DB {

namespace {

constexpr const char* MemoryPath = ":memory:";

// A file holds user data and may sit on a shared folder: a rollback journal on
// disk with full syncs survives a crash and works where WAL's shared memory
// does not. Only an in-memory database, which a crash loses anyway, runs
// without syncs and with its journal in memory.
const char* const FilePragmas[] = {
    "pragma locking_mode = normal;", "pragma synchronous = full;",  "pragma journal_mode = delete;",
    "pragma temp_store = memory;",   "pragma cache_size = 10000;",  "pragma foreign_keys = on;",
    "pragma busy_timeout = 5000;",
};
const char* const MemoryPragmas[] = {
    "pragma locking_mode = normal;", "pragma synchronous = off;",  "pragma journal_mode = memory;",
    "pragma temp_store = memory;",   "pragma cache_size = 10000;", "pragma foreign_keys = on;",
    "pragma busy_timeout = 5000;",
};

// Some pragmas answer with a row, which Execute would count as a failure.
void RunPragma(SQLite& connection, const std::string& sql)
{
    auto query = connection.GetQuery(sql);
    while (query->Step() == StepResult::Row) {
    }
}

// The values are bound in the order of GetValues(), which must match the order of the "?" in the
// clause. Pass the same filter to FilterText; a null filter gives no clause there and no values
// here.
void BindAll(SQLiteQuery& query, const SQLFilter* filter)
{
    if (filter != nullptr)
        for (const SQLValue& value : filter->GetValues())
            query.BindValue(value);
}

// The result is appended straight to the table name, so what GetSQL() returns must bring its own
// separator. With a null filter the statement covers the whole table.
std::string FilterText(const SQLFilter* filter) { return filter != nullptr ? filter->GetSQL() : std::string(); }

// What the action gives; the fallback when it throws. For the statements whose
// failure the caller may ignore.
template <typename Result, typename Action>
Result OrOnFailure(Result fallback, Action action)
{
    // A fallback can look like a real result: ExecuteScalar gives 0 both for a stored 0 and for a
    // failed statement.
    try {
        return action();
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// SQLiteDB

SQLiteDB::SQLiteDB(const std::string& path, int mode) : path_(path)
{
    // SQLite takes an empty name for a private temporary database, so it is refused here. After
    // each early return connection_ stays null and IsOpen() is false.
    if (path.empty()) {
        AddError("No DB path given");
        return;
    }
    if (path != MemoryPath) {
        // A bare name such as "p.db" has no folder part and skips this step. The folder is also
        // created for a read-only open, before the file is looked for.
        const std::string folder = Utils::GetDirectoryName(path);
        if (!folder.empty() && !Utils::EnsureFolder(folder)) {
            AddError("Unable to create directory at " + path);
            return;
        }
        std::error_code error;
        // With the error_code overload a failed lookup gives false instead of throwing, so it is
        // reported as not found too.
        if (mode == SQLite::ModeReadOnly && !std::filesystem::exists(path, error)) {
            AddError("DB path not found");
            return;
        }
    }
    connection_ = std::make_unique<SQLite>(path, mode);
    // For a file the argument is false: the journal mode waits until OpenSchema or CreateSchema
    // has compared the versions.
    ApplyPragmas(connection_->IsInMemory());
}

SQLiteDB::~SQLiteDB()
{
    // The DAOs may hold statements of the connection: they go first.
    daos_.clear();
    connection_.reset();
}

SQLite& SQLiteDB::OpenConnection() const
{
    if (!connection_)
        throw SQLiteException("no open database" + (path_.empty() ? std::string() : " \"" + path_ + "\""));
    return *connection_;
}

// False also when nothing is open, so it does not by itself mean that writing is possible.
bool SQLiteDB::IsReadOnly() const { return connection_ != nullptr && connection_->IsReadOnly(); }

void SQLiteDB::ApplyPragmas(bool withJournalMode)
{
    if (!connection_)
        return;
    const bool inMemory = connection_->IsInMemory();
    constexpr int JournalModePragma = 2;
    for (int i = 0; i < 7; ++i) {
        if (i == JournalModePragma && !withJournalMode)
            continue;
        try {
            RunPragma(*connection_, inMemory ? MemoryPragmas[i] : FilePragmas[i]);
        } catch (const std::exception&) {
            // A setting the engine refuses (a journal change inside a transaction) is skipped.
        }
    }
}

int SQLiteDB::GetUserVersion() const
{
    return OpenConnection().ExecuteScalar("PRAGMA user_version");
}

// SQLite keeps user_version in the database header, so the stamp is rolled back with the rest of
// the transaction. Callers have checked connection_ before.
void SQLiteDB::StampVersion(int version)
{
    // Only ever an integer reaches this pragma, which cannot take a bound value.
    connection_->Execute("pragma user_version = " + std::to_string(version) + ";");
}

// The old connection is destroyed here, so references obtained from GetConnection() before this
// call are no longer valid.
void SQLiteDB::ReopenReadOnly()
{
    connection_.reset();
    connection_ = std::make_unique<SQLite>(path_, SQLite::ModeReadOnly);
    for (auto& dao : daos_)
        dao->SetConnection(connection_.get());
    ApplyPragmas(false);
}

bool SQLiteDB::OpenSchema(const std::string& createScript, int currentVersion, const Migration& migration)
{
    if (!connection_)
        return false;
    int stored = 0;
    try {
        stored = GetUserVersion();
    } catch (const std::exception& e) {
        AddError("Unable to read the schema version");
        AddError(e.what());
        return false;
    }
    // With stored 9 and current 2 the call still returns true; a caller that wants to write has to
    // ask IsReadOnly().
    if (stored > currentVersion) {
        AddWarning("The database \"" + path_ + "\" has schema version " + std::to_string(stored) +
                   ", newer than this program's version " + std::to_string(currentVersion) +
                   "; it is opened read-only");
        if (!connection_->IsReadOnly()) {
            try {
                ReopenReadOnly();
            } catch (const std::exception& e) {
                AddError(e.what());
                return false;
            }
        }
        return true;
    }
    // Neither migration nor script can run here, so true may also mean a schema older than
    // currentVersion.
    if (connection_->IsReadOnly())
        return true;
    try {
        TransactionGuard transaction(*connection_);
        // Stored 1 with current 2 calls the migration with 1. Stored 0 is a new file and goes
        // straight to the script, as does an older file when no migration was given.
        if (stored != 0 && stored < currentVersion && migration)
            migration(*connection_, stored);
        connection_->ExecuteScript(createScript);
        if (stored != currentVersion)
            StampVersion(currentVersion);
        transaction.Commit();
    } catch (const std::exception& e) {
        AddError(stored != 0 && stored < currentVersion
                     ? "Unable to migrate schema from version " + std::to_string(stored) + " to " +
                           std::to_string(currentVersion)
                     : std::string("Unable to create schema"));
        AddError(e.what());
        return false;
    }
    // This has to follow the commit, because SQLite does not change the journal mode inside a
    // transaction.
    ApplyPragmas();
    return true;
}

// Unlike OpenSchema it has no migration step and treats a newer file as an error. An equal or
// older version runs the script and is stamped; a read-only connection skips both and still
// returns true.
bool SQLiteDB::CreateSchema(const std::string& createScript, int version)
{
    if (!connection_)
        return false;
    if (!connection_->IsReadOnly()) {
        try {
            if (GetUserVersion() > version) {
                AddError("Unable to create schema");
                AddError("The database has a newer schema version than " + std::to_string(version));
                return false;
            }
            TransactionGuard transaction(*connection_);
            connection_->ExecuteScript(createScript);
            StampVersion(version);
            transaction.Commit();
        } catch (const std::exception& e) {
            AddError("Unable to create schema");
            AddError(e.what());
            return false;
        }
    }
    ApplyPragmas();
    return true;
}

void SQLiteDB::BeginTransaction() { OpenConnection().BeginTransaction(); }

void SQLiteDB::EndTransaction() { OpenConnection().EndTransaction(); }

void SQLiteDB::RollbackTransaction() noexcept
{
    if (connection_)
        connection_->RollbackTransaction();
}

bool SQLiteDB::Execute(const std::string& sql)
{
    return OrOnFailure(false, [&] {
        OpenConnection().Execute(sql);
        return true;
    });
}

bool SQLiteDB::ExecuteScript(const std::string& script)
{
    return OrOnFailure(false, [&] {
        OpenConnection().ExecuteScript(script);
        return true;
    });
}

int SQLiteDB::ExecuteScalar(const std::string& sql)
{
    return OrOnFailure(0, [&] { return OpenConnection().ExecuteScalar(sql); });
}

void SQLiteDB::RegisterDao(std::unique_ptr<SQLiteDBDao> dao)
{
    // If the database failed to open, this passes null, and the DAO's queries throw from
    // Connection() instead.
    dao->SetConnection(connection_.get());
    daos_.push_back(std::move(dao));
}

// ---------------------------------------------------------------------------
// SQLiteDBDao

SQLiteDBDao::SQLiteDBDao(std::string tableName) : tableName_(std::move(tableName)) {}

SQLiteDBDao::~SQLiteDBDao() = default;

SQLite& SQLiteDBDao::Connection() const
{
    if (connection_ == nullptr)
        throw SQLiteException("the table " + tableName_ + " has no database connection");
    return *connection_;
}

// SQLite keeps this value per connection, not per table: an insert into another table through the
// same connection changes it. Read it right after the insert concerned.
std::int64_t SQLiteDBDao::GetLastInsertRowId() const
{
    return Connection().ExecuteScalarInt64("select last_insert_rowid()");
}

int SQLiteDBDao::Count(const SQLFilter* filter) const
{
    auto query = Connection().GetQuery("select count(*) from " + tableName_ + FilterText(filter));
    BindAll(*query, filter);
    if (query->Step() != StepResult::Row)
        throw SQLiteException("count of " + tableName_ + " gave no row");
    return query->GetInt(0);
}

bool SQLiteDBDao::Exists(const SQLFilter* filter) const
{
    // The inner select can stop at the first matching row, where Count has to visit them all.
    auto query = Connection().GetQuery("select exists(select 1 from " + tableName_ + FilterText(filter) + ")");
    BindAll(*query, filter);
    return query->Step() == StepResult::Row && query->GetInt(0) > 0;
}

bool SQLiteDBDao::Delete(const SQLFilter* filter)
{
    lastError_.clear();
    try {
        // Created inside the try, so a missing connection also ends as false with its text in
        // lastError_.
        TransactionGuard transaction(Connection());
        {
            // The block destroys the statement before Commit(), so that no unfinished statement
            // can hold up the commit.
            auto query = Connection().GetQuery("delete from " + tableName_ + FilterText(filter));
            BindAll(*query, filter);
            Connection().ExecuteQuery(*query);
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return false;
    }
}

bool SQLiteDBDao::DeleteAll() { return Delete(nullptr); }

}  // namespace DB
