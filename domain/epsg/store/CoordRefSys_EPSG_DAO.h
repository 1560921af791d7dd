#pragma once
// Coordinate reference systems (epsg_coordinatereferencesystem). In the
// current data model a CRS reaches its extent and scope through epsg_usage;
// in the older one it has an area of use, and show_crs and deprecated stand
// in the other order.

#include <cstdint>
#include <set>

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class Area_EPSG_DAO;
class CoordOp_EPSG_DAO;
class CoordSys_EPSG_DAO;
class Datum_EPSG_DAO;
class Extent_EPSG_DAO;
class Scope_EPSG_DAO;

class CoordRefSys_DBMapper : public EntityDBMapper<CoordRefSys> {
public:
    CoordRefSys_DBMapper(DB::SQLite* connection, bool currentModel);
    void ReadRow(const DB::SQLiteResult& row, CoordRefSys& crs) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordRefSys& crs, DB::SQLiteQuery& statement, bool updateForm) const override;

private:
    bool currentModel;
};

class CoordRefSys_EPSG_DAO : public EPSG_Entity_DAO<CoordRefSys> {
public:
    CoordRefSys_EPSG_DAO(DB::SQLite* connection, bool currentModel, Area_EPSG_DAO* areas, Extent_EPSG_DAO* extents,
                         CoordSys_EPSG_DAO* coordinateSystems, Datum_EPSG_DAO* datums, Scope_EPSG_DAO* scopes);

    // The operation access is made after this one and resolves projections.
    void SetCoordOpDAO(CoordOp_EPSG_DAO* operations) { coordOps = operations; }

    void ResolveReferences(CoordRefSys* crs) override;

private:
    bool currentModel;
    Area_EPSG_DAO* areas;  // none owned
    Extent_EPSG_DAO* extents;
    CoordSys_EPSG_DAO* coordinateSystems;
    Datum_EPSG_DAO* datums;
    Scope_EPSG_DAO* scopes;
    CoordOp_EPSG_DAO* coordOps = nullptr;
    // CRSs whose base or compound parts are being read: two CRSs naming each
    // other stop there instead of recursing without end.
    std::set<std::int32_t> resolving;
};

}  // namespace Domain::EPSG
