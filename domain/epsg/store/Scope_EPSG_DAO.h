#pragma once
// Scopes (epsg_scope) of the current data model, and the scope a CRS, datum
// or operation is used for through epsg_usage.

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class Scope_DBMapper : public EntityDBMapper<Scope> {
public:
    using EntityDBMapper<Scope>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, Scope& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const Scope& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class Scope_EPSG_DAO : public EPSG_Entity_DAO<Scope> {
public:
    explicit Scope_EPSG_DAO(DB::SQLite* connection);

    // The scope of the object's first usage row, or null; read anew on every
    // call, the record always stays this object's.
    Scope* GetForObject(const std::string& objectTableName, std::int32_t objectCode);

    void ResolveReferences(Scope*) override {}
};

}  // namespace Domain::EPSG
