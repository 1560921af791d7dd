#pragma once
// Row mapping between one row of an EPSG table and one record. A per-table
// mapper reads the row by column position in the store schema's order and
// writes a record with an INSERT that names no columns or an UPDATE keyed on
// the code; every value is bound, never written into the SQL text.

#include <string>

#include "app/db/SQLite.h"

namespace Domain::EPSG {

struct EntityMetaData;

class DBMapper {
public:
    // remarks (withRemarks only), information_source, data_source,
    // revision_date ("yyyy-mm-dd"), change_id, deprecated (above 0 is true),
    // from firstColumn on. A null text reads as the empty text.
    static void ReadMetaData(const DB::SQLiteResult& row, EntityMetaData& metadata, int firstColumn,
                             bool withRemarks);
    // A stored revision date that forms no calendar date reads as unset and leaves its
    // message among the record's integrity messages, so the row still loads.
    static void ReadRevisionDate(const std::string& text, EntityMetaData& metadata);
    // The same values, each bound to the statement's next parameter; deprecated as 1 or 0.
    static void BindMetaData(DB::SQLiteQuery& statement, const EntityMetaData& metadata, bool withRemarks);
    // "remarks = ?, information_source = ?, data_source = ?, revision_date = ?,
    // change_id = ?, deprecated = ? " and, unless isLast, ",".
    static std::string GetMetaDataUpdateSql(bool withRemarks, bool isLast);
};

template <class T>
class EntityDBMapper : public DBMapper {
public:
    explicit EntityDBMapper(DB::SQLite* connection) : connection(connection) {}
    virtual ~EntityDBMapper() = default;
    EntityDBMapper(const EntityDBMapper&) = delete;
    EntityDBMapper& operator=(const EntityDBMapper&) = delete;

    // Fills a new record from the current row of "select * from <table>".
    virtual void ReadRow(const DB::SQLiteResult& row, T& entity) = 0;
    // False when the table is not written or the engine refuses the statement;
    // nothing is shown or logged, the caller decides what to report.
    virtual bool Insert(const T& entity) { return Write(GetInsertSql(), entity, false); }
    virtual bool Update(const T& entity) { return Write(GetUpdateSql(), entity, true); }
    // Empty: the table is not updated in place (parameter values) or not written at all (areas).
    virtual std::string GetUpdateSql() const { return {}; }
    virtual std::string GetInsertSql() const { return {}; }
    // Binds as many values as the chosen text has "?", in their order: the
    // code first for an insert, last (the WHERE) for an update.
    virtual void BindValues(const T& entity, DB::SQLiteQuery& statement, bool updateForm) const {}

protected:
    DB::SQLite* GetConnection() const { return connection; }

private:
    bool Write(const std::string& sql, const T& entity, bool updateForm)
    {
        if (sql.empty())
            return false;
        try {
            std::unique_ptr<DB::SQLiteQuery> statement = connection->GetQuery(sql);
            BindValues(entity, *statement, updateForm);
            connection->ExecuteQuery(*statement);
            return true;
        } catch (const DB::SQLiteException&) {
            return false;
        }
    }

    DB::SQLite* connection;  // not owned
};

}  // namespace Domain::EPSG
