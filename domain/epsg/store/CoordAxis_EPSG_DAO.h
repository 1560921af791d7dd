#pragma once
// Coordinate axes (epsg_coordinateaxis), each with its axis name and unit,
// and a per-system lookup of the axes by order that coordinate system loads use.

#include <array>
#include <map>

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordAxisName_EPSG_DAO;
class UOM_EPSG_DAO;

class CoordAxis_DBMapper : public EntityDBMapper<CoordAxis> {
public:
    using EntityDBMapper<CoordAxis>::EntityDBMapper;

    void ReadRow(const DB::SQLiteResult& row, CoordAxis& entity) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordAxis& entity, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordAxis_EPSG_DAO : public EPSG_Entity_DAO<CoordAxis> {
public:
    // Both access objects are borrowed.
    CoordAxis_EPSG_DAO(DB::SQLite* connection, CoordAxisName_EPSG_DAO* axisNameDAO, UOM_EPSG_DAO* uomDAO);
    ~CoordAxis_EPSG_DAO() override;

    // The axis of the system at order 1..3 (the lowest axis code when two share
    // the order), or null. The record stays this object's, also while the
    // cache switch is off.
    CoordAxis* GetAxis(std::int32_t coordSysCode, int order);
    // Deletes the system's axis rows; the engine's refusal passes to the caller
    // as DB::SQLiteException. The per-system lookup forgets the system either way.
    void DeleteAxesOfCS(std::int32_t coordSysCode);

    // "E - Easting(east) - metre" per axis, always ordered by axis code.
    std::string BuildSummaryQuery(const std::string& clause) const override;
    void ResolveReferences(CoordAxis* record) override;

protected:
    void OnCacheCleared() override;
    void OnCached(CoordAxis* record) override;

private:
    CoordAxisName_EPSG_DAO* axisNameDAO;  // not owned
    UOM_EPSG_DAO* uomDAO;                 // not owned
    // Per axis order 1..3: system code to axis; the records are owned by the cache.
    std::array<std::map<std::int32_t, CoordAxis*>, 3> axesBySystem;
};

}  // namespace Domain::EPSG
