/*
 * Maps scope records to and from rows of epsg_scope and finds the scope tied to an object through
 * epsg_usage. The generic base class works with the mapper's SQL, row reading and binding; the
 * lookup by object passes its own query to SelectKept.
 */
#include "domain/epsg/store/Scope_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

const char* const ScopeUpdateSql =
    "update epsg_scope set scope = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
    "change_id = ?, deprecated = ? where scope_code = ? ;";
// The eight values follow the table's column order: code, text, then six metadata columns.
const char* const ScopeInsertSql = "insert into epsg_scope values (?,?,?,?,?,?,?,?);";
const char* const ScopeForObjectSql =
    "select * from epsg_scope where scope_code in  (select scope_code from epsg_usage where  object_code=?"
    " and object_table_name=? )";

}  // namespace

void Scope_DBMapper::ReadRow(const DB::SQLiteResult& row, Scope& entity)
{
    entity.scope_code = row.GetInt(0);
    entity.scope = row.GetText(1);
    ReadMetaData(row, entity.metadata, 2, true);
}

std::string Scope_DBMapper::GetUpdateSql() const { return ScopeUpdateSql; }

std::string Scope_DBMapper::GetInsertSql() const { return ScopeInsertSql; }

void Scope_DBMapper::BindValues(const Scope& entity, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(entity.scope_code);
    statement.BindText(entity.scope);
    BindMetaData(statement, entity.metadata, true);
    // In the update the code belongs to the where clause, after the scope text and the metadata,
    // so it is bound last.
    if (updateForm)
        statement.BindInt(entity.scope_code);
}

Scope_EPSG_DAO::Scope_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO<Scope>(connection, Tables::Scope, "scope_code", "scope", "", true, 48000,
                             std::make_unique<Scope_DBMapper>(connection))
{
}

Scope* Scope_EPSG_DAO::GetForObject(const std::string& objectTableName, std::int32_t objectCode)
{
    // Values go in placeholder order, object code before table name, the reverse of the
    // parameters.
    return SelectKept(ScopeForObjectSql, {std::int64_t{objectCode}, objectTableName});
}

}  // namespace Domain::EPSG
