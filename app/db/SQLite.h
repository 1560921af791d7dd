#pragma once
// The SQLite access layer: one connection with nested transactions, RAII
// prepared statements, row cursors and the layer's one exception type.
// Every value reaches the engine by binding; SQL text holds only the system's
// own words.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace DB {

// A value bound to a statement parameter; std::monostate binds SQL null.
using SQLValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Every failure of the engine. The message always begins with "DB error: ".
class SQLiteException : public std::runtime_error {
public:
    // Error code 0: the failure did not come from the engine.
    explicit SQLiteException(const std::string& text);
    // "DB error: " + "\"file\" - " (file databases only) + text + " - " + engine message + "," + code.
    static SQLiteException CreateFromConnection(const std::string& text, sqlite3* connection);

    const char* what() const noexcept override { return message_.c_str(); }
    void SetMessage(const std::string& text);
    int GetErrorCode() const { return errorCode_; }

private:
    SQLiteException(const std::string& message, int errorCode);

    std::string message_;
    int errorCode_ = 0;
};

// The tail of a statement (a WHERE fragment) and the values bound to its
// placeholders. GetSQL() is appended to the statement without a separator,
// so a non-empty fragment begins with its own blank.
class SQLFilter {
public:
    virtual ~SQLFilter();
    virtual std::string GetSQL() const = 0;

    const std::vector<SQLValue>& GetValues() const { return values_; }
    void SetValues(std::vector<SQLValue> values) { values_ = std::move(values); }
    // The single integer parameter most filters carry.
    bool HasValue() const { return !values_.empty(); }
    void SetValue(int value) { values_.assign(1, SQLValue{std::int64_t{value}}); }

protected:
    SQLFilter() = default;
    explicit SQLFilter(std::vector<SQLValue> values) : values_(std::move(values)) {}

private:
    std::vector<SQLValue> values_;
};

// A filter made of a constant clause with "?" placeholders and their values:
// SQLWhere("where version=? and name=?", {std::int64_t{3}, name}).
class SQLWhere : public SQLFilter {
public:
    SQLWhere() = default;
    SQLWhere(std::string clause, std::vector<SQLValue> values = {});
    std::string GetSQL() const override;

private:
    std::string clause_;
};

// The text with "%", "_" and "\" escaped by "\", for a bound LIKE pattern
// written "like ? escape '\'": a user's "50%" then matches only itself.
std::string EscapeLikePattern(const std::string& text);

enum class StepResult { Row, Done };

// What SQLite's quick structural check of a database file ("pragma
// quick_check") found.
struct IntegrityReport {
    enum class Outcome { Sound, Damaged, NotADatabase };
    Outcome outcome = Outcome::Sound;
    // SQLite's own words: the problems the check listed, or the error that stopped it.
    std::string text;

    bool IsSound() const { return outcome == Outcome::Sound; }
};

// One prepared statement, finalized by its destructor. Binders fill the
// parameters 1, 2, 3 ... in call order; Reset() starts again at 1. The
// filter's values follow the caller's binds when the statement is stepped.
class SQLiteQuery {
public:
    SQLiteQuery(sqlite3* connection, const std::string& sql, std::unique_ptr<SQLFilter> filter = nullptr);
    ~SQLiteQuery();
    SQLiteQuery(const SQLiteQuery&) = delete;
    SQLiteQuery& operator=(const SQLiteQuery&) = delete;

    // The SQL text followed directly by the filter's text.
    std::string GetSql() const;
    SQLFilter* GetFilter() const { return filter_.get(); }
    // Binds the filter's values (once per reset) and gives the engine statement.
    sqlite3_stmt* GetStatement();
    // Clears the bindings too. Throws the error of a failed last step again.
    void Reset();

    void BindInt(int value);
    void BindInt64(std::int64_t value);
    void BindDouble(double value);
    void BindBool(bool value);
    // UTF-8; an empty text binds as an empty text, not as null.
    void BindText(const std::string& value);
    // The text "yyyy-mm-dd hh:mm:ss.zzz".
    void BindDateTime(double value);
    void BindNull();
    void BindValue(const SQLValue& value);
    // The names the project databases' data-access objects use.
    void BindIntParam(int value) { BindInt(value); }
    void BindDoubleParam(double value) { BindDouble(value); }
    void BindBoolParam(bool value) { BindBool(value); }
    void BindTextParam(const std::string& value) { BindText(value); }
    void BindDateTimeParam(double value) { BindDateTime(value); }

    // One step; an engine error throws instead of ending the rows.
    StepResult Step();
    // Column reads of the current row (index from 0); null reads 0, 0.0 or "".
    int GetInt(int column) const;
    std::int64_t GetInt64(int column) const;
    double GetDouble(int column) const;
    bool GetBool(int column) const;
    std::string GetText(int column) const;
    double GetDateTime(int column) const;
    bool IsNull(int column) const;
    int GetColumnCount() const;

private:
    friend class SQLite;

    void Prepare();
    void Check(int code, int expected);
    // Hands the statement to a result that finalizes it.
    sqlite3_stmt* ReleaseStatement();

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::string sql_;
    std::unique_ptr<SQLFilter> filter_;
    int nextIndex_ = 1;
    bool filterBound_ = false;
};

// A cursor over the rows of one stepped statement, positioned on the first row
// when made by SQLite::Select.
class SQLiteResult {
public:
    SQLiteResult(sqlite3* connection, sqlite3_stmt* statement, bool ownsStatement);
    ~SQLiteResult();
    SQLiteResult(const SQLiteResult&) = delete;
    SQLiteResult& operator=(const SQLiteResult&) = delete;

    // True on a further row, false when the rows are done; an engine error throws.
    bool Next();
    int GetInt(int column) const;
    std::int64_t GetInt64(int column) const;
    double GetDouble(int column) const;
    std::string GetText(int column) const;
    // 0.0 for a null or malformed timestamp; throws for impossible field values.
    double GetDateTime(int column) const;
    bool IsNull(int column) const;
    // A stored integer above 0 is true.
    bool ReadBool(int column, bool& value) const;
    void ReadInt(int column, int& value) const { value = GetInt(column); }
    void ReadDouble(int column, double& value) const { value = GetDouble(column); }
    void ReadText(int column, std::string& value) const { value = GetText(column); }
    void ReadDateTime(int column, double& value) const { value = GetDateTime(column); }

private:
    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool ownsStatement_ = false;
};

// One open connection. Transactions nest: only the outermost begin and end
// reach the engine; a rollback at any depth dooms the whole transaction.
class SQLite {
public:
    static constexpr int ModeReadWrite = 0;  // the file is created when missing
    static constexpr int ModeReadOnly = 1;
    static constexpr int Uncached = -1;

    SQLite(const std::string& path, int mode);
    // Never throws: a failed close is reported on standard error.
    ~SQLite();
    SQLite(const SQLite&) = delete;
    SQLite& operator=(const SQLite&) = delete;

    bool IsReadOnly() const { return mode_ == ModeReadOnly; }
    bool IsInMemory() const;
    const std::string& GetPath() const { return path_; }
    sqlite3* GetHandle() const { return connection_; }

    // A statement the caller owns.
    std::unique_ptr<SQLiteQuery> GetQuery(const std::string& sql) const;
    std::unique_ptr<SQLiteQuery> GetFilteredQuery(const std::string& sql, std::unique_ptr<SQLFilter> filter) const;
    // A statement the connection keeps under the id, reset on every later call;
    // the SQL text of the first call stays. A given filter's values replace the
    // cached filter's values.
    SQLiteQuery& GetCachedQuery(int cacheId, const std::string& sql, const SQLFilter* filter = nullptr);

    // One statement that must not return a row.
    void Execute(const std::string& sql);
    // Steps a prepared query once; it must not return a row. Not reset here.
    bool ExecuteQuery(SQLiteQuery& query);
    // Several statements, no values.
    void ExecuteScript(const std::string& script);
    // Column 0 of the first row (null reads 0); a statement without rows throws.
    int ExecuteScalar(const std::string& sql);
    std::int64_t ExecuteScalarInt64(const std::string& sql);
    // The rows, or null when there are none.
    std::unique_ptr<SQLiteResult> Select(const std::string& sql, const SQLFilter* filter = nullptr);
    // Whether the database has a table of that name.
    bool HasTable(const std::string& name) const;
    // The rows of a prepared query (the result borrows its statement), or null.
    std::unique_ptr<SQLiteResult> SelectPrepared(SQLiteQuery& query);

    // The quick check of the whole file, read only. Never throws: a file the
    // engine cannot read as a database is a report, not an exception. A check
    // that could not run (the file locked by another program) reports Sound,
    // and the next statement meets the cause.
    IntegrityReport QuickCheck() const;

    void BeginTransaction();
    // Commits at the outermost level. After a rollback inside, the outermost
    // end rolls back and throws, so a lost change is never reported as saved.
    void EndTransaction();
    // Ends one level and dooms the transaction; the engine rolls back when the
    // outermost level ends. Never throws.
    void RollbackTransaction() noexcept;
    int GetTransactionDepth() const { return depth_; }

    bool CheckResult(int expected, int actual);
    bool CheckOk(int actual);
    bool CheckDone(int actual);

private:
    void RollbackEngine() noexcept;
    static int RefuseCommitInsideTransaction(void* self) noexcept;

    std::string path_;
    int mode_ = ModeReadWrite;
    sqlite3* connection_ = nullptr;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    std::map<int, std::unique_ptr<SQLiteQuery>> cache_;
};

// Scoped transaction: begins on construction and rolls back when the scope is
// left without Commit(), by an exception or an early return. Works with any
// store that has BeginTransaction, EndTransaction and RollbackTransaction.
template <class Store>
class BasicTransactionGuard {
public:
    explicit BasicTransactionGuard(Store& store) : store_(store) { store_.BeginTransaction(); }
    ~BasicTransactionGuard()
    {
        if (!done_)
            store_.RollbackTransaction();
    }
    BasicTransactionGuard(const BasicTransactionGuard&) = delete;
    BasicTransactionGuard& operator=(const BasicTransactionGuard&) = delete;

    // A failed commit leaves no transaction open and throws.
    void Commit()
    {
        done_ = true;
        store_.EndTransaction();
    }
    void Rollback()
    {
        if (!done_) {
            done_ = true;
            store_.RollbackTransaction();
        }
    }

private:
    Store& store_;
    bool done_ = false;
};

using TransactionGuard = BasicTransactionGuard<SQLite>;

// A rollback journal that a process left when it died inside a transaction
// (a hot journal) rolled back into the file at path, as SQLite does on the
// first read through a connection that may write: a read-only connection
// cannot, and refuses the file. Nothing happens to a file without a journal or
// one this process may not write.
void RollBackHotJournal(const std::string& path);

// The quick check of a database file through a read-only connection of its
// own, so that nothing is written to a damaged file (a hot journal is rolled
// back first). A missing or empty file
// (a new database) and a file the engine cannot open at all report Sound: the
// caller's own open meets and reports those.
IntegrityReport CheckDatabaseFile(const std::string& path);

// Copies the database at source into a new file at destination (replacing one
// there) with SQLite's backup API, so that a copy taken while another connection
// writes is whole and consistent. The source is opened read-only, after its
// hot journal, if any, is rolled back. False, with
// SQLite's words in errorText, when the source is not a database or cannot be
// read, or the destination cannot be written (a partial copy is removed).
bool BackupDatabase(const std::string& source, const std::string& destination, std::string* errorText = nullptr);

// The copy at backup written back into the database at live, in place, with
// SQLite's backup API: one transaction on live, so that connections other
// processes or threads hold on it see the old content or the restored one,
// never a mix, and the file keeps its inode, mode and links. The journal of
// that transaction is kept in memory (a store in WAL mode keeps its WAL): the
// restore needs no room beside the file, and a restore cut short by the end of
// the process is made again from the same backup. False, with
// SQLite's words in errorText, when either cannot be opened or the write fails
// (live then keeps what it held).
bool RestoreDatabase(const std::string& backup, const std::string& live, std::string* errorText = nullptr);

}  // namespace DB
