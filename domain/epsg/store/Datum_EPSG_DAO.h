#pragma once
// Datums (epsg_datum). In the current data model a datum reaches its
// extent and scope through epsg_usage; in the older one it has an area of use
// and four fewer columns.

#include <cstdint>
#include <set>
#include <vector>

#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class Area_EPSG_DAO;
class Ellipsoid_EPSG_DAO;
class Extent_EPSG_DAO;
class PrimeMeridian_EPSG_DAO;
class Scope_EPSG_DAO;

class Datum_DBMapper : public EntityDBMapper<Datum> {
public:
    Datum_DBMapper(DB::SQLite* connection, bool currentModel);
    void ReadRow(const DB::SQLiteResult& row, Datum& datum) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const Datum& datum, DB::SQLiteQuery& statement, bool updateForm) const override;

private:
    bool currentModel;
};

class Datum_EPSG_DAO : public EPSG_Entity_DAO<Datum> {
public:
    Datum_EPSG_DAO(DB::SQLite* connection, bool currentModel, Ellipsoid_EPSG_DAO* ellipsoids,
                   PrimeMeridian_EPSG_DAO* primeMeridians, Area_EPSG_DAO* areas,
                   DatumEnsembleMember_EPSG_DAO* members, Extent_EPSG_DAO* extents, Scope_EPSG_DAO* scopes);

    void ResolveReferences(Datum* datum) override;

private:
    // An ensemble takes ellipsoid, prime meridian, origin and epoch from its first member.
    void TakeOverFirstMember(Datum& ensemble);

    bool currentModel;
    Ellipsoid_EPSG_DAO* ellipsoids;  // none owned
    PrimeMeridian_EPSG_DAO* primeMeridians;
    Area_EPSG_DAO* areas;
    DatumEnsembleMember_EPSG_DAO* members;
    Extent_EPSG_DAO* extents;
    Scope_EPSG_DAO* scopes;
    // Ensembles whose first member is being read: a member leading back to
    // its ensemble stops there instead of recursing without end.
    std::set<std::int32_t> ensemblesInResolution;
};

}  // namespace Domain::EPSG
