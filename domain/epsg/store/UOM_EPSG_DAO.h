#pragma once
// Units of measure (epsg_unitofmeasure). A unit resolves its target unit
// through this same object; a base unit is its own target.

#include <set>

#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class UOM_DBMapper : public EntityDBMapper<UOM> {
public:
    using EntityDBMapper<UOM>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, UOM& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const UOM& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class UOM_EPSG_DAO : public EPSG_Entity_DAO<UOM> {
public:
    explicit UOM_EPSG_DAO(DB::SQLite* connection);

    void ResolveReferences(UOM* record) override;

private:
    // Units whose target chain is being followed: two user units naming each
    // other as target must not recurse without end.
    std::set<std::int32_t> resolving;
};

}  // namespace Domain::EPSG
