#pragma once
// Extents (epsg_extent) of the current data model, and the extent a CRS,
// datum or operation is used in through epsg_usage.

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class Extent_DBMapper : public EntityDBMapper<Extent> {
public:
    using EntityDBMapper<Extent>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, Extent& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const Extent& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class Extent_EPSG_DAO : public EPSG_Entity_DAO<Extent> {
public:
    explicit Extent_EPSG_DAO(DB::SQLite* connection);

    // The extent of the object's first usage row, or null. objectTableName is
    // one of the store's table names (Tables::CoordRefSys, Datum, CoordOp).
    // Every call reads anew; the record always stays this object's.
    Extent* GetForObject(const std::string& objectTableName, std::int32_t objectCode);

    void ResolveReferences(Extent*) override {}
};

}  // namespace Domain::EPSG
