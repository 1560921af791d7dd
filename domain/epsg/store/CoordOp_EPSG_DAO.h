#pragma once
// Coordinate operations (epsg_coordoperation) with their parameter values and,
// for a concatenated operation, its ordered steps (epsg_coordoperationpath).

#include <cstdint>
#include <set>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

struct EntitySummary;
class Area_EPSG_DAO;
class CoordOpMethod_EPSG_DAO;
class CoordOpParmVal_EPSG_DAO;
class CoordRefSys_EPSG_DAO;
class Extent_EPSG_DAO;
class Scope_EPSG_DAO;
class UOM_EPSG_DAO;

class CoordOp_DBMapper : public EntityDBMapper<CoordOp> {
public:
    using EntityDBMapper<CoordOp>::EntityDBMapper;
    void ReadRow(const DB::SQLiteResult& row, CoordOp& operation) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordOp& operation, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordOp_EPSG_DAO : public EPSG_Entity_DAO<CoordOp> {
public:
    CoordOp_EPSG_DAO(DB::SQLite* connection, bool currentModel, Area_EPSG_DAO* areas, Extent_EPSG_DAO* extents,
                     CoordRefSys_EPSG_DAO* crss, CoordOpMethod_EPSG_DAO* methods, CoordOpParmVal_EPSG_DAO* values,
                     Scope_EPSG_DAO* scopes, UOM_EPSG_DAO* units);

    void ResolveReferences(CoordOp* operation) override;
    // The row, its parameter values and its path in one transaction: a
    // failure leaves the operation as it was stored before.
    bool Update(CoordOp* operation) override;
    bool Insert(CoordOp* operation) override;
    // Removes the operation's parameter values and path rows; the paths of
    // other operations that use it as a step stay.
    bool CanDelete(std::int32_t code) override;

    // Rewrites the path rows: op_path_step is the step's position in the list
    // counted from 1, null entries included. All or nothing.
    bool SavePath(const CoordOp& operation);

    // Operations of every type whose source or target is the CRS, by code.
    void GetSummariesForCRS(std::int32_t crsCode, std::vector<EntitySummary>& list, bool includeDeprecated);
    // As GetSummariesForCRS; with code 0 every transformation.
    void GetSummariesForCRSOrTransformations(std::int32_t crsCode, std::vector<EntitySummary>& list,
                                             bool includeDeprecated);
    // The operations from A to B and the reversible ones from B to A, by code.
    // The records belong to this object.
    void GetOperationsBetween(std::int32_t crsCodeA, std::int32_t crsCodeB, std::vector<CoordOp*>& list);
    // Whether the stored row gives the operation an accuracy: the record reads
    // a missing one as 0, which is also an accuracy (a null transformation's).
    bool IsAccuracyKnown(std::int32_t code);
    // Whether a concatenated operation of the store has the operation as a step.
    bool IsStepOfAnother(std::int32_t code);

private:
    bool Write(CoordOp* operation, bool update);
    void LoadSteps(CoordOp& operation);

    bool currentModel;
    Area_EPSG_DAO* areas;  // none owned
    Extent_EPSG_DAO* extents;
    CoordRefSys_EPSG_DAO* crss;
    CoordOpMethod_EPSG_DAO* methods;
    CoordOpParmVal_EPSG_DAO* values;
    Scope_EPSG_DAO* scopes;
    UOM_EPSG_DAO* units;
    // Concatenated operations whose steps are being read: a chain that leads
    // back to itself stops there instead of recursing without end.
    std::set<std::int32_t> loadingSteps;
};

}  // namespace Domain::EPSG
