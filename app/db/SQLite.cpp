#include "app/db/SQLite.h"

#include "app/DateTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace DB {

namespace {

constexpr const char* MessagePrefix = "DB error: ";
// At most this many problems are listed: the first few say what is wrong.
constexpr const char* QuickCheckSql = "pragma quick_check(10)";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The seven integers of "yyyy-mm-dd hh:mm:ss.zzz". Integer scanning does not
// depend on the locale, unlike the reading of decimals.
double ParseTimestamp(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0.0;
    App::DateParts date;
    App::TimeParts time;
    if (std::sscanf(text, "%d-%2d-%2d %2d:%2d:%2d.%3d", &date.year, &date.month, &date.day, &time.hour,
                    &time.minute, &time.second, &time.millisecond) != 7)
        return 0.0;
    const auto value = App::TryEncodeDateTime(date, time);
    if (!value)
        throw SQLiteException("invalid timestamp " + Quoted(text));
    return *value;
}

// Column reads shared by the statement and the row cursor.
int ColumnInt(sqlite3_stmt* statement, int column) { return sqlite3_column_int(statement, column); }
std::int64_t ColumnInt64(sqlite3_stmt* statement, int column) { return sqlite3_column_int64(statement, column); }
double ColumnDouble(sqlite3_stmt* statement, int column) { return sqlite3_column_double(statement, column); }
std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}
double ColumnDateTime(sqlite3_stmt* statement, int column)
{
    return ParseTimestamp(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}
bool ColumnIsNull(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

}  // namespace

// ---------------------------------------------------------------------------
// SQLiteException

SQLiteException::SQLiteException(const std::string& text) : SQLiteException(MessagePrefix + text, 0) {}

SQLiteException::SQLiteException(const std::string& message, int errorCode)
    : std::runtime_error(message), message_(message), errorCode_(errorCode)
{
}

SQLiteException SQLiteException::CreateFromConnection(const std::string& text, sqlite3* connection)
{
    if (connection == nullptr)
        return SQLiteException(text);
    const int code = sqlite3_errcode(connection);
    std::string prefix;
    const char* fileName = sqlite3_db_filename(connection, "main");
    if (fileName != nullptr && *fileName != '\0')
        prefix = Quoted(fileName) + " - ";
    return SQLiteException(MessagePrefix + prefix + text + " - " + sqlite3_errmsg(connection) + "," +
                               std::to_string(code),
                           code);
}

void SQLiteException::SetMessage(const std::string& text) { message_ = MessagePrefix + text; }

// ---------------------------------------------------------------------------
// Filters

SQLFilter::~SQLFilter() = default;

SQLWhere::SQLWhere(std::string clause, std::vector<SQLValue> values)
    : SQLFilter(std::move(values)), clause_(std::move(clause))
{
}

std::string SQLWhere::GetSQL() const { return clause_.empty() ? std::string() : " " + clause_; }

std::string EscapeLikePattern(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------------------
// SQLiteQuery

SQLiteQuery::SQLiteQuery(sqlite3* connection, const std::string& sql, std::unique_ptr<SQLFilter> filter)
    : connection_(connection), sql_(sql), filter_(std::move(filter))
{
    Prepare();
}

SQLiteQuery::~SQLiteQuery() { sqlite3_finalize(statement_); }

std::string SQLiteQuery::GetSql() const { return filter_ ? sql_ + filter_->GetSQL() : sql_; }

void SQLiteQuery::Prepare()
{
    const std::string sql = GetSql();
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement_, &tail);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw SQLiteException::CreateFromConnection("SQL command failed", connection_);
    }
    if (statement_ == nullptr)  // a text of blanks or comments only
        throw SQLiteException("SQL command failed - no statement in " + Quoted(sql));
    // A second statement would be dropped without a word; scripts go through ExecuteScript.
    if (tail != nullptr && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw SQLiteException("SQL command failed - more than one statement in " + Quoted(sql));
    }
}

void SQLiteQuery::Check(int code, int expected)
{
    if (code != expected)
        throw SQLiteException::CreateFromConnection("SQL command failed", connection_);
}

sqlite3_stmt* SQLiteQuery::ReleaseStatement()
{
    sqlite3_stmt* statement = statement_;
    statement_ = nullptr;
    return statement;
}

sqlite3_stmt* SQLiteQuery::GetStatement()
{
    if (filter_ && !filterBound_) {
        filterBound_ = true;
        for (const SQLValue& value : filter_->GetValues())
            BindValue(value);
    }
    return statement_;
}

void SQLiteQuery::Reset()
{
    nextIndex_ = 1;
    filterBound_ = false;
    const int resetCode = sqlite3_reset(statement_);
    const int clearCode = sqlite3_clear_bindings(statement_);
    Check(resetCode, SQLITE_OK);
    Check(clearCode, SQLITE_OK);
}

void SQLiteQuery::BindInt(int value)
{
    Check(sqlite3_bind_int(statement_, nextIndex_, value), SQLITE_OK);
    ++nextIndex_;
}

void SQLiteQuery::BindInt64(std::int64_t value)
{
    Check(sqlite3_bind_int64(statement_, nextIndex_, value), SQLITE_OK);
    ++nextIndex_;
}

void SQLiteQuery::BindDouble(double value)
{
    Check(sqlite3_bind_double(statement_, nextIndex_, value), SQLITE_OK);
    ++nextIndex_;
}

void SQLiteQuery::BindBool(bool value) { BindInt(value ? 1 : 0); }

void SQLiteQuery::BindText(const std::string& value)
{
    // The explicit length keeps embedded zero bytes and never reads past the text.
    Check(sqlite3_bind_text64(statement_, nextIndex_, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          SQLITE_OK);
    ++nextIndex_;
}

void SQLiteQuery::BindDateTime(double value) { BindText(App::FormatDateTimeISO(value)); }

void SQLiteQuery::BindNull()
{
    Check(sqlite3_bind_null(statement_, nextIndex_), SQLITE_OK);
    ++nextIndex_;
}

void SQLiteQuery::BindValue(const SQLValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        BindInt64(*integer);
    else if (const auto* real = std::get_if<double>(&value))
        BindDouble(*real);
    else if (const auto* text = std::get_if<std::string>(&value))
        BindText(*text);
    else
        BindNull();
}

StepResult SQLiteQuery::Step()
{
    const int code = sqlite3_step(GetStatement());
    if (code == SQLITE_ROW)
        return StepResult::Row;
    if (code == SQLITE_DONE)
        return StepResult::Done;
    throw SQLiteException::CreateFromConnection("step of sql " + Quoted(GetSql()) + " failed", connection_);
}

int SQLiteQuery::GetInt(int column) const { return ColumnInt(statement_, column); }
std::int64_t SQLiteQuery::GetInt64(int column) const { return ColumnInt64(statement_, column); }
double SQLiteQuery::GetDouble(int column) const { return ColumnDouble(statement_, column); }
bool SQLiteQuery::GetBool(int column) const { return ColumnInt64(statement_, column) > 0; }
std::string SQLiteQuery::GetText(int column) const { return ColumnText(statement_, column); }
double SQLiteQuery::GetDateTime(int column) const { return ColumnDateTime(statement_, column); }
bool SQLiteQuery::IsNull(int column) const { return ColumnIsNull(statement_, column); }
int SQLiteQuery::GetColumnCount() const { return sqlite3_column_count(statement_); }

// ---------------------------------------------------------------------------
// SQLiteResult

SQLiteResult::SQLiteResult(sqlite3* connection, sqlite3_stmt* statement, bool ownsStatement)
    : connection_(connection), statement_(statement), ownsStatement_(ownsStatement)
{
}

SQLiteResult::~SQLiteResult()
{
    if (ownsStatement_)
        sqlite3_finalize(statement_);
}

bool SQLiteResult::Next()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // An engine error in the middle of the rows is not the end of the rows.
    throw SQLiteException::CreateFromConnection("reading the next row failed", connection_);
}

int SQLiteResult::GetInt(int column) const { return ColumnInt(statement_, column); }
std::int64_t SQLiteResult::GetInt64(int column) const { return ColumnInt64(statement_, column); }
double SQLiteResult::GetDouble(int column) const { return ColumnDouble(statement_, column); }
std::string SQLiteResult::GetText(int column) const { return ColumnText(statement_, column); }
double SQLiteResult::GetDateTime(int column) const { return ColumnDateTime(statement_, column); }
bool SQLiteResult::IsNull(int column) const { return ColumnIsNull(statement_, column); }

bool SQLiteResult::ReadBool(int column, bool& value) const
{
    value = ColumnInt64(statement_, column) > 0;
    return value;
}

// ---------------------------------------------------------------------------
// SQLite

SQLite::SQLite(const std::string& path, int mode) : path_(path), mode_(mode)
{
    int flags = 0;
    if (mode == ModeReadWrite)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else if (mode == ModeReadOnly)
        flags = SQLITE_OPEN_READONLY;
    else
        throw SQLiteException("invalid DB mode when accessing " + Quoted(path));
    // The full-mutex flag keeps a connection safe should it ever pass between threads.
    const int code = sqlite3_open_v2(path.c_str(), &connection_, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code != SQLITE_OK) {
        SQLiteException error = connection_ != nullptr
                                    ? SQLiteException::CreateFromConnection(
                                          "Unable to open database file " + Quoted(path), connection_)
                                    : SQLiteException("Unable to open database file " + Quoted(path));
        sqlite3_close_v2(connection_);
        connection_ = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(connection_, 0);
    sqlite3_commit_hook(connection_, &SQLite::RefuseCommitInsideTransaction, this);
}

int SQLite::RefuseCommitInsideTransaction(void* self) noexcept
{
    // A full disk or an I/O error can make the engine roll the transaction
    // back by itself. The statements that follow would then each commit on
    // their own, storing part of what was to be one change: a commit while a
    // level is still open is refused (the statement fails), and the outermost
    // end rolls back and reports that nothing was saved.
    SQLite& connection = *static_cast<SQLite*>(self);
    if (connection.depth_ == 0)
        return 0;
    connection.rollbackOnly_ = true;
    return 1;
}

SQLite::~SQLite()
{
    if (depth_ > 0)
        RollbackEngine();
    cache_.clear();
    // close_v2 defers the close until every statement a caller still holds is
    // finalized, so a late statement can neither crash nor block the close.
    const int code = sqlite3_close_v2(connection_);
    if (code != SQLITE_OK)
        std::cerr << MessagePrefix << Quoted(path_) << " - closing the database failed - "
                  << sqlite3_errstr(code) << "," << code << '\n';
}

bool SQLite::IsInMemory() const
{
    const char* fileName = sqlite3_db_filename(connection_, "main");
    return fileName == nullptr || *fileName == '\0';
}

std::unique_ptr<SQLiteQuery> SQLite::GetQuery(const std::string& sql) const
{
    return std::make_unique<SQLiteQuery>(connection_, sql);
}

std::unique_ptr<SQLiteQuery> SQLite::GetFilteredQuery(const std::string& sql, std::unique_ptr<SQLFilter> filter) const
{
    return std::make_unique<SQLiteQuery>(connection_, sql, std::move(filter));
}

SQLiteQuery& SQLite::GetCachedQuery(int cacheId, const std::string& sql, const SQLFilter* filter)
{
    auto found = cache_.find(cacheId);
    if (found == cache_.end()) {
        std::unique_ptr<SQLFilter> own;
        if (filter != nullptr)
            own = std::make_unique<SQLWhere>(std::string(), filter->GetValues());
        // The cached text is fixed at the first call; the given filter's text is part of it.
        const std::string text = filter != nullptr ? sql + filter->GetSQL() : sql;
        auto query = std::make_unique<SQLiteQuery>(connection_, text, std::move(own));
        return *cache_.emplace(cacheId, std::move(query)).first->second;
    }
    SQLiteQuery& query = *found->second;
    query.Reset();
    if (filter != nullptr && filter->HasValue() && query.GetFilter() != nullptr)
        query.GetFilter()->SetValues(filter->GetValues());
    return query;
}

void SQLite::Execute(const std::string& sql)
{
    SQLiteQuery query(connection_, sql);
    CheckDone(sqlite3_step(query.GetStatement()));
}

bool SQLite::ExecuteQuery(SQLiteQuery& query) { return CheckDone(sqlite3_step(query.GetStatement())); }

void SQLite::ExecuteScript(const std::string& script)
{
    char* message = nullptr;
    const int code = sqlite3_exec(connection_, script.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);  // the connection keeps the same message for the exception
    CheckOk(code);
}

std::int64_t SQLite::ExecuteScalarInt64(const std::string& sql)
{
    SQLiteQuery query(connection_, sql);
    if (query.Step() != StepResult::Row)
        throw SQLiteException::CreateFromConnection("execute scalar sql " + Quoted(sql) + " failed", connection_);
    return query.GetInt64(0);
}

int SQLite::ExecuteScalar(const std::string& sql)
{
    SQLiteQuery query(connection_, sql);
    if (query.Step() != StepResult::Row)
        throw SQLiteException::CreateFromConnection("execute scalar sql " + Quoted(sql) + " failed", connection_);
    return query.GetInt(0);
}

bool SQLite::HasTable(const std::string& name) const
{
    const auto query = GetQuery("select count(*) from sqlite_master where type = 'table' and name = ?");
    query->BindText(name);
    return query->Step() == StepResult::Row && query->GetInt(0) > 0;
}

std::unique_ptr<SQLiteResult> SQLite::Select(const std::string& sql, const SQLFilter* filter)
{
    const std::string text = filter != nullptr ? sql + filter->GetSQL() : sql;
    SQLiteQuery query(connection_, text);
    if (filter != nullptr)
        for (const SQLValue& value : filter->GetValues())
            query.BindValue(value);
    sqlite3_stmt* statement = query.GetStatement();
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return std::make_unique<SQLiteResult>(connection_, query.ReleaseStatement(), true);
    if (code == SQLITE_DONE)
        return nullptr;
    throw SQLiteException::CreateFromConnection("execute query sql " + Quoted(text) + " failed", connection_);
}

std::unique_ptr<SQLiteResult> SQLite::SelectPrepared(SQLiteQuery& query)
{
    const int code = sqlite3_step(query.GetStatement());
    if (code == SQLITE_ROW)
        return std::make_unique<SQLiteResult>(connection_, query.GetStatement(), false);
    if (code == SQLITE_DONE)
        return nullptr;
    throw SQLiteException::CreateFromConnection("execute query sql " + Quoted(query.GetSql()) + " failed",
                                                connection_);
}

IntegrityReport SQLite::QuickCheck() const
{
    IntegrityReport report;
    std::string problems;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(connection_, QuickCheckSql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const std::string line = ColumnText(statement, 0);
            if (line != "ok")
                problems += (problems.empty() ? "" : "\n") + line;
        }
    }
    const std::string engineText = sqlite3_errmsg(connection_);
    sqlite3_finalize(statement);
    switch (code & 0xff) {
    case SQLITE_DONE:
        break;
    case SQLITE_NOTADB:
        report.outcome = IntegrityReport::Outcome::NotADatabase;
        report.text = engineText;
        return report;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return report;
    default:
        report.outcome = IntegrityReport::Outcome::Damaged;
        report.text = engineText;
        return report;
    }
    if (!problems.empty()) {
        report.outcome = IntegrityReport::Outcome::Damaged;
        report.text = problems;
    }
    return report;
}

void RollBackHotJournal(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path + "-journal", error))
        return;
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    if (::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0)
        return;
    sqlite3* connection = nullptr;
    // Never created here: a journal without its database is not this function's.
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(connection, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK &&
        std::filesystem::exists(path + "-journal", error)) {
        // Still there, so SQLite passed it over: a journal whose header is
        // zeros, as SQLite writes it until its first sync, left by a process
        // that died before then (it wrote nothing into the file). It would
        // stay beside the file until the next write; removed now, under the
        // write lock, so that no transaction of another connection owns it.
        if (sqlite3_exec(connection, "begin immediate;", nullptr, nullptr, nullptr) == SQLITE_OK) {
            // SQLite's own test: a journal whose first byte is zero, or an empty one, is not hot.
            std::ifstream journal(path + "-journal", std::ios::binary);
            char header[8] = {};
            journal.read(header, sizeof header);
            if (!journal.bad() && std::all_of(header, header + journal.gcount(), [](char c) { return c == 0; }))
                std::filesystem::remove(path + "-journal", error);
            (void)sqlite3_exec(connection, "rollback;", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(connection);
}

IntegrityReport CheckDatabaseFile(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0)
        return {};
    RollBackHotJournal(path);
    try {
        const SQLite connection(path, SQLite::ModeReadOnly);
        return connection.QuickCheck();
    } catch (const SQLiteException&) {
        return {};
    }
}

namespace {

// The connection's rollback journal kept in memory, unless its store is in WAL
// mode (which only a connection of its own may leave). False, with SQLite's
// words, when the store cannot be read.
bool SetMemoryJournal(sqlite3* connection, std::string& error)
{
    std::string mode;
    const auto keep = [](void* text, int, char** values, char**) {
        if (values[0])
            *static_cast<std::string*>(text) = values[0];
        return 0;
    };
    if (sqlite3_exec(connection, "pragma journal_mode;", keep, &mode, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(connection);
        return false;
    }
    if (mode == "wal")
        return true;
    if (sqlite3_exec(connection, "pragma journal_mode=memory;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(connection);
        return false;
    }
    return true;
}

// Copies every page of the open store `from` into the open store `to` with
// SQLite's backup, waiting a little for a reader or writer holding either
// busy. Empty when done, else SQLite's words and the system's reason behind
// them ("File too large"). With journalInMemory the destination's rollback
// journal is kept in memory (unless the store is in WAL mode): the pages are
// written in place and the copy needs no room beside the file.
std::string CopyPages(const std::string& source, const std::string& destination, bool replaceDestination,
                      bool journalInMemory = false)
{
    std::string error;
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    std::error_code ignored;
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(from);
    } else {
        if (replaceDestination)
            std::filesystem::remove(destination, ignored);
        if (sqlite3_open_v2(destination.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(to);
        } else if (journalInMemory && !SetMemoryJournal(to, error)) {
            // Nothing written: SQLite's words are the error.
        } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main"); !backup) {
            error = sqlite3_errmsg(to);
        } else {
            // All pages in one step.
            int result = SQLITE_OK;
            for (int attempt = 0; attempt < 50; ++attempt) {
                result = sqlite3_backup_step(backup, -1);
                if (result != SQLITE_BUSY && result != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(100);
            }
            sqlite3_backup_finish(backup);
            if (result != SQLITE_DONE) {
                error = sqlite3_errcode(to) != SQLITE_OK ? sqlite3_errmsg(to) : sqlite3_errstr(result);
                if (const int reason = sqlite3_system_errno(to); reason != 0)
                    error += ": " + std::error_code(reason, std::generic_category()).message();
            }
        }
    }
    sqlite3_close(from);
    sqlite3_close(to);
    // A copy made anew is not left half written.
    if (!error.empty() && replaceDestination && to)
        std::filesystem::remove(destination, ignored);
    return error;
}

}  // namespace

bool BackupDatabase(const std::string& source, const std::string& destination, std::string* errorText)
{
    std::error_code ignored;
    std::string error;
    if (!std::filesystem::is_regular_file(source, ignored)) {
        error = "no such file";
    } else {
        RollBackHotJournal(source);
        error = CopyPages(source, destination, true);
    }
    if (error.empty())
        return true;
    if (errorText)
        *errorText = error;
    return false;
}

bool RestoreDatabase(const std::string& backup, const std::string& live, std::string* errorText)
{
    // The live file keeps its inode and links: its pages are written over,
    // their previous content kept in memory only (the backup is the copy to
    // start again from), so that the restore needs no more room than the store
    // took before (a run on a full disk is undone all the same).
    RollBackHotJournal(live);
    const std::string error = CopyPages(backup, live, false, true);
    if (error.empty())
        return true;
    if (errorText)
        *errorText = error;
    return false;
}

void SQLite::BeginTransaction()
{
    if (depth_ == 0) {
        try {
            Execute("BEGIN TRANSACTION;");
        } catch (const std::exception&) {
            throw SQLiteException::CreateFromConnection("begin transaction failed", connection_);
        }
        rollbackOnly_ = false;
    }
    ++depth_;
}

void SQLite::EndTransaction()
{
    if (depth_ < 1)
        return;
    --depth_;
    if (depth_ > 0)
        return;
    if (rollbackOnly_) {
        RollbackEngine();
        throw SQLiteException("end transaction failed - a nested transaction was rolled back, nothing was saved");
    }
    try {
        Execute("END TRANSACTION;");
    } catch (const std::exception&) {
        SQLiteException error = SQLiteException::CreateFromConnection("end transaction failed", connection_);
        // A commit refused (busy, deferred constraint) leaves the engine's
        // transaction open; close it so the next begin starts clean.
        RollbackEngine();
        throw error;
    }
}

void SQLite::RollbackTransaction() noexcept
{
    if (depth_ < 1)
        return;
    --depth_;
    rollbackOnly_ = true;
    if (depth_ == 0)
        RollbackEngine();
}

void SQLite::RollbackEngine() noexcept
{
    rollbackOnly_ = false;
    // Some errors (full disk, I/O) make the engine roll back by itself.
    if (sqlite3_get_autocommit(connection_) != 0)
        return;
    if (sqlite3_exec(connection_, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::cerr << MessagePrefix << Quoted(path_) << " - rollback failed - " << sqlite3_errmsg(connection_)
                  << '\n';
}

bool SQLite::CheckResult(int expected, int actual)
{
    if (expected != actual)
        throw SQLiteException::CreateFromConnection("SQL command failed", connection_);
    return true;
}

bool SQLite::CheckOk(int actual) { return CheckResult(SQLITE_OK, actual); }

bool SQLite::CheckDone(int actual) { return CheckResult(SQLITE_DONE, actual); }

}  // namespace DB
