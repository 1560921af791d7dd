#pragma once
// Prime meridians (epsg_primemeridian), each with its unit from the unit access object.

#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class UOM_EPSG_DAO;

class PrimeMeridian_DBMapper : public EntityDBMapper<PrimeMeridian> {
public:
    using EntityDBMapper<PrimeMeridian>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, PrimeMeridian& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const PrimeMeridian& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class PrimeMeridian_EPSG_DAO : public EPSG_Entity_DAO<PrimeMeridian> {
public:
    // The unit access object is borrowed.
    PrimeMeridian_EPSG_DAO(DB::SQLite* connection, UOM_EPSG_DAO* uomDAO);

    void ResolveReferences(PrimeMeridian* record) override;

private:
    UOM_EPSG_DAO* uomDAO;  // not owned
};

}  // namespace Domain::EPSG
