#pragma once
// Ellipsoids (epsg_ellipsoid), each with its unit from the unit access object.

#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class UOM_EPSG_DAO;

class Ellipsoid_DBMapper : public EntityDBMapper<Ellipsoid> {
public:
    using EntityDBMapper<Ellipsoid>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, Ellipsoid& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const Ellipsoid& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class Ellipsoid_EPSG_DAO : public EPSG_Entity_DAO<Ellipsoid> {
public:
    // The unit access object is borrowed.
    Ellipsoid_EPSG_DAO(DB::SQLite* connection, UOM_EPSG_DAO* uomDAO);

    void ResolveReferences(Ellipsoid* record) override;

private:
    UOM_EPSG_DAO* uomDAO;  // not owned
};

}  // namespace Domain::EPSG
