#pragma once
// The data-access object of one table on one record type: the table's UPDATE
// and INSERT texts, the binding of a record and the reading of a row are given
// by each table's class; selecting, inserting and updating are done here once.

#include "app/db/SQLite.h"
#include "app/db/SQLiteDB.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DB {

// The row id SQLite gave the last insert on the connection, without a statement.
std::int64_t LastInsertRowId(const SQLite& connection);

template <class T>
class EntityDao : public SQLiteDBDao {
public:
    using SQLiteDBDao::SQLiteDBDao;
    ~EntityDao() override = default;

    virtual std::string GetUpdateSQL() const = 0;
    virtual std::string GetInsertSQL() const = 0;
    // Binds the record's fields by position; for an update the key columns come
    // last, matching the WHERE clause.
    virtual void Bind(SQLiteQuery& query, const T& record, bool forUpdate) const = 0;
    // Fills the record from the current row of a "select *" result, by column index.
    virtual void Read(const SQLiteResult& row, T& record) const = 0;

    // The first row of "select * from <table>" and the filter. True when a row came.
    bool SelectOne(const SQLFilter* filter, T& record) const
    {
        try {
            auto rows = Connection().Select("select * from " + GetTableName(), filter);
            if (!rows)
                return false;
            Read(*rows, record);
            return true;
        } catch (const SQLiteException&) {
            return false;
        }
    }

    // Empties the list and appends one record per row. True when at least one row came.
    bool SelectAll(std::vector<T>& list, const SQLFilter* filter) const
    {
        list.clear();
        try {
            auto rows = Connection().Select("select * from " + GetTableName(), filter);
            if (!rows)
                return false;
            do {
                T record{};
                Read(*rows, record);
                list.push_back(std::move(record));
            } while (rows->Next());
            return true;
        } catch (const SQLiteException&) {
            return false;
        }
    }

    // With storeId, a record with an id field receives the row id SQLite gave it.
    bool Insert(T& record, bool storeId = false)
    {
        const std::string sql = GetInsertSQL();
        if (sql.empty())
            return true;
        try {
            auto query = Connection().GetQuery(sql);
            Bind(*query, record, false);
            Connection().ExecuteQuery(*query);
            if (storeId)
                StoreId(record);
            return true;
        } catch (const SQLiteException&) {
            return false;
        }
    }

    // One prepared statement for the whole list inside one transaction; on a
    // failure nothing of the list is kept. With storeIds every record with an
    // id field receives its row id.
    bool InsertAll(std::vector<T>& list, bool storeIds = false)
    {
        try {
            TransactionGuard transaction(Connection());
            {
                auto query = Connection().GetQuery(GetInsertSQL());
                bool first = true;
                for (T& record : list) {
                    if (!first)
                        query->Reset();
                    first = false;
                    Bind(*query, record, false);
                    Connection().ExecuteQuery(*query);
                    if (storeIds)
                        StoreId(record);
                }
            }
            transaction.Commit();
            return true;
        } catch (const SQLiteException&) {
            return false;
        }
    }

    bool Update(const T& record)
    {
        try {
            auto query = Connection().GetQuery(GetUpdateSQL());
            Bind(*query, record, true);
            Connection().ExecuteQuery(*query);
            return true;
        } catch (const SQLiteException&) {
            return false;
        }
    }

protected:
    SQLite& Connection() const
    {
        if (GetConnection() == nullptr)
            throw SQLiteException("the table " + GetTableName() + " has no database connection");
        return *GetConnection();
    }

private:
    void StoreId(T& record) const
    {
        if constexpr (requires { record.id; })
            record.id = static_cast<decltype(record.id)>(LastInsertRowId(Connection()));
    }
};

}  // namespace DB
