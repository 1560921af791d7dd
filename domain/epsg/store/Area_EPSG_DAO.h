#pragma once
// Areas of use (epsg_area) of the older data model: read only. The current
// schema has no such table; callers read areas only in older-model stores.

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

// Reads by column position; writes nothing (empty texts, so Insert and Update give false).
class Area_DBMapper : public EntityDBMapper<Area> {
public:
    using EntityDBMapper<Area>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, Area& entity) override;
};

class Area_EPSG_DAO : public EPSG_Entity_DAO<Area> {
public:
    explicit Area_EPSG_DAO(DB::SQLite* connection);

    void ResolveReferences(Area*) override {}
};

}  // namespace Domain::EPSG
