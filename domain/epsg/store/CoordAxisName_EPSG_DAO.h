/*
 * Pairs a mapper for axis name rows with an access object that plugs it into the generic entity
 * store. Resolving references does nothing here, whereas a coordinate axis resolves its own name
 * by asking this access object for it.
 */
#pragma once
// Coordinate axis names (epsg_coordinateaxisname).

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordAxisName_DBMapper : public EntityDBMapper<CoordAxisName> {
public:
    using EntityDBMapper<CoordAxisName>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, CoordAxisName& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordAxisName& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordAxisName_EPSG_DAO : public EPSG_Entity_DAO<CoordAxisName> {
public:
    explicit CoordAxisName_EPSG_DAO(DB::SQLite* connection);

    void ResolveReferences(CoordAxisName*) override {}
};

}  // namespace Domain::EPSG
