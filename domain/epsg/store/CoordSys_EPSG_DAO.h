#pragma once
// Coordinate systems (epsg_coordinatesystem), each with its axes for the
// orders 1 to its dimension (at most 3).

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordAxis_EPSG_DAO;

class CoordSys_DBMapper : public EntityDBMapper<CoordSys> {
public:
    using EntityDBMapper<CoordSys>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, CoordSys& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordSys& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordSys_EPSG_DAO : public EPSG_Entity_DAO<CoordSys> {
public:
    // The axis access object is borrowed.
    CoordSys_EPSG_DAO(DB::SQLite* connection, CoordAxis_EPSG_DAO* axisDAO);

    void ResolveReferences(CoordSys* record) override;

private:
    CoordAxis_EPSG_DAO* axisDAO;  // not owned
};

}  // namespace Domain::EPSG
