#pragma once
// Base of every table access object of an EPSG store: what needs no typed
// record. Summary lists for the list views, code navigation for the record
// forms, the next free user code, Exists, the cache switch the typed layer
// obeys, and the observers told when a record of the table changed.

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {

struct EntitySummary;
class Filter;

// The store implements it for every access object it owns.
class EPSG_DAO_Observer {
public:
    virtual void OnEntityChanged(EntityType type) = 0;

protected:
    ~EPSG_DAO_Observer() = default;
};

class EPSG_DAO {
public:
    // A code above 32999 and below 60000000 is a user code.
    static constexpr std::int32_t LowestUserCode = 33000;
    static constexpr std::int32_t HighestUserCode = 59999999;

    // The column names are the store's own constants; they go into SQL as they stand.
    EPSG_DAO(DB::SQLite* connection, std::string tableName, std::string codeColumn, std::string nameColumn,
             std::string descriptionColumn, bool hasDeprecated, std::int32_t firstUserCode);
    virtual ~EPSG_DAO();
    EPSG_DAO(const EPSG_DAO&) = delete;
    EPSG_DAO& operator=(const EPSG_DAO&) = delete;

    // Whole-record lists are ordered by this column; the code column unless set.
    void SetOrderColumn(const std::string& column);

    bool IsFirstCode(std::int32_t code);
    // In the CRS table the codes 60000000 to 70000000 never count as the last code.
    bool IsLastCode(std::int32_t code);
    // The neighbouring code of the table; 0 when there is none.
    std::int32_t GetNextCode(std::int32_t code);
    std::int32_t GetPreviousCode(std::int32_t code);

    std::int32_t GetFirstUserCode() const { return firstUserCode; }
    // The highest user code of the table; 0 when there is none.
    std::int32_t GetLastUserCode();
    // The code a new user record takes: the last user code plus one, or the
    // first user code while the table holds none; 0 once the range is used up.
    std::int32_t GetNextUserCode();
    bool Exists(std::int32_t code);

    // Every row, unordered.
    void GetAllSummaries(std::vector<EntitySummary>& list);
    // The rows that pass the filter; a condition orders them by code.
    void GetSummaries(std::vector<EntitySummary>& list, Filter filter);
    // Replaces the list's entries; values are bound to the clause's "?" in order.
    void FillSummaries(std::vector<EntitySummary>& list, const std::string& clause,
                       const std::vector<DB::SQLValue>& values = {});
    // Columns: 0 code, 1 name, 2 deprecated (when the table has it), 3 description (when set).
    virtual std::string BuildSummaryQuery(const std::string& clause) const;

    // Drops every cached record; the store calls it on all its access objects together.
    virtual void ClearCache() = 0;
    void DisableCache() { cacheEnabled = false; }
    void EnableCache() { cacheEnabled = true; }
    bool IsCacheEnabled() const { return cacheEnabled; }

    // Not owned; an observer added twice is told twice.
    void AddObserver(EPSG_DAO_Observer* observer);
    void NotifyObservers(EntityType type);

    DB::SQLite* GetConnection() const { return connection; }
    const std::string& GetTableName() const { return tableName; }
    const std::string& GetCodeColumn() const { return codeColumn; }
    const std::string& GetNameColumn() const { return nameColumn; }
    const std::string& GetDescriptionColumn() const { return descriptionColumn; }
    const std::string& GetOrderColumn() const { return orderColumn; }
    bool HasDeprecated() const { return hasDeprecated; }

protected:
    // Prepares the text, binds the values in order and steps once. The query
    // must outlive the result, which borrows its statement.
    std::unique_ptr<DB::SQLiteResult> SelectBound(const std::string& sql, const std::vector<DB::SQLValue>& values,
                                                  std::unique_ptr<DB::SQLiteQuery>& query) const;
    // Runs the statement; false when the engine refuses it.
    bool TryExecute(const std::string& sql) const;
    // Replaces the list's entries with the rows of a query whose columns are
    // those of BuildSummaryQuery; values are bound to its "?" in order.
    void ReadSummaries(const std::string& sql, const std::vector<DB::SQLValue>& values,
                       std::vector<EntitySummary>& list) const;

private:
    // Column 0 of the first row as an integer; 0 when there is no row.
    std::int32_t SelectFirstCode(const std::string& sql) const;

    DB::SQLite* connection;  // not owned
    std::string tableName;
    std::string codeColumn;
    std::string nameColumn;
    std::string descriptionColumn;
    std::string orderColumn;
    bool hasDeprecated;
    std::int32_t firstUserCode;
    bool cacheEnabled = true;
    std::vector<EPSG_DAO_Observer*> observers;  // not owned
};

}  // namespace Domain::EPSG
