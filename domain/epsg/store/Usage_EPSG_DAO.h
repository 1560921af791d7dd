#pragma once
// Usages (epsg_usage): each ties one CRS, datum or operation, named by its
// table and code, to one extent and one scope.

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class Usage_DBMapper : public EntityDBMapper<Usage> {
public:
    using EntityDBMapper<Usage>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, Usage& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const Usage& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class Usage_EPSG_DAO : public EPSG_Entity_DAO<Usage> {
public:
    explicit Usage_EPSG_DAO(DB::SQLite* connection);

    // The object's stored usage with the lowest code (this object's record), or
    // a new unsaved usage with extent and scope 0 that the caller owns until it
    // saves it. New usages never share a code, even before any is saved.
    Usage* GetOrCreateCRSUsage(std::int32_t crsCode);
    Usage* GetOrCreateDatumUsage(std::int32_t datumCode);
    Usage* GetOrCreateCoordOpUsage(std::int32_t coordOpCode);

    void ResolveReferences(Usage*) override {}

private:
    Usage* GetOrCreateUsage(const char* objectTableName, std::int32_t objectCode);

    // The highest code handed to a new usage that may not be saved yet.
    std::int32_t lastHandedOutCode = 0;
};

}  // namespace Domain::EPSG
