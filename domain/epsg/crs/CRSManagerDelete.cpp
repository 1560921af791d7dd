// Deleting user records without leaving references dangling, and the lists
// of what refers to a record.

#include <algorithm>
#include <exception>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// Removes a record only after looking up which others in the store still refer to it. DeleteEntity
// asks FindDependents, checks in the same way the operations that go with a CRS, and only then
// opens a transaction in which RemoveWithUsages takes out the rows. CollectExclusiveReferences
// turns the same lookup round to gather what nothing else would use once a CRS or datum is gone;
// it reads that owner from the store, so it has to run before the owner is deleted. Failures are
// left in lastError, which a later success does not clear, and removals of CRSs and operations go
// into log.
constexpr int ConcatenatedOperationsFilter = 12;

std::string TypeName(EntityType type) { return GetEntityTypeName(static_cast<int>(type)); }

std::string Title(EntityType type, std::int32_t code) { return TypeName(type) + " code " + std::to_string(code); }

// Gate for DeleteEntity. A type let through here also needs its case in FindDependents and
// RemoveWithUsages: without the first, its dependents would go unnoticed; without the second,
// every deletion of it would fail.
bool IsDeletable(EntityType type)
{
    switch (type) {
    case EntityType::Area:
    case EntityType::CoordOp:
    case EntityType::CoordRefSys:
    case EntityType::Datum:
    case EntityType::Ellipsoid:
    case EntityType::Extent:
    case EntityType::PrimeMeridian: return true;
    default: return false;
    }
}

// The table whose usages name a record of the type; empty for types without usages.
std::string UsageTableOf(EntityType type)
{
    // The same table names are compared in the extent case of FindDependents, so the two places
    // have to change together.
    switch (type) {
    case EntityType::CoordOp: return "epsg_coordoperation";
    case EntityType::CoordRefSys: return "epsg_coordinatereferencesystem";
    case EntityType::Datum: return "epsg_datum";
    default: return {};
    }
}

}  // namespace

std::string CRSManager::FormatDependent(const UsageSummary& dependent)
{
    return TypeName(dependent.entityType) + ": " + std::to_string(dependent.summary.code) + " - " +
           dependent.summary.name;
}

std::vector<EntitySummary> CRSManager::GetSummariesByColumn(EPSG_DAO* dao, const std::string& column,
                                                            std::int32_t code)
{
    std::vector<EntitySummary> summaries;
    // A store without this DAO gives an empty list, which callers read as "nothing refers to the
    // record".
    if (dao)
        dao->GetSummaries(summaries, FilterFieldByCode(column, code));
    return summaries;
}

// Appends without looking for duplicates, so a record that names the code in two columns is listed
// once for each column searched. Clearing the list is left to FindDependents.
void CRSManager::AddDependentsByColumn(EPSG_DAO* dao, EntityType type, const std::string& column,
                                       std::int32_t code, UsageSummaryList& list)
{
    for (const EntitySummary& summary : GetSummariesByColumn(dao, column, code))
        list.push_back({type, summary});
}

// Finds the concatenated operations that have the given operation as a step. This cannot be asked
// as a one-column filter like the other references, so the concatenated operations are loaded and
// their steps compared one by one.
void CRSManager::AddConcatenatedDependents(EPSG_DB& store, std::int32_t operationCode, UsageSummaryList& list)
{
    CoordOp_EPSG_DAO* operations = store.GetCoordOpDAO();
    if (!operations)
        return;
    std::vector<CoordOp*> chains;
    operations->LoadFiltered(chains, SimpleFilter(ConcatenatedOperationsFilter));
    for (const CoordOp* chain : chains) {
        const std::vector<CoordOp*>& steps = chain->GetSteps();
        // Stops at the first match, so a chain that runs through the operation twice is still
        // listed once. Null steps are passed over.
        const bool uses = std::any_of(steps.begin(), steps.end(), [&](const CoordOp* step) {
            return step && step->coord_op_code == operationCode;
        });
        if (uses) {
            UsageSummary dependent;
            dependent.entityType = EntityType::CoordOp;
            dependent.summary.code = chain->coord_op_code;
            dependent.summary.name = chain->coord_op_name;
            list.push_back(dependent);
        }
    }
}

// Starts from an empty list, so earlier contents are lost. Each case names the columns through
// which other records can refer to this type; a new referring column has to be added here, or
// DeleteEntity would leave it pointing at a removed record.
bool CRSManager::FindDependents(EPSG_DB& store, EntityType type, std::int32_t code, UsageSummaryList& list)
{
    list.clear();
    EPSG_DAO* operations = store.GetDAO(EntityType::CoordOp);
    EPSG_DAO* crss = store.GetDAO(EntityType::CoordRefSys);
    EPSG_DAO* datums = store.GetDAO(EntityType::Datum);
    switch (type) {
    case EntityType::Area:
        AddDependentsByColumn(operations, EntityType::CoordOp, "area_of_use_code", code, list);
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "area_of_use_code", code, list);
        AddDependentsByColumn(datums, EntityType::Datum, "area_of_use_code", code, list);
        break;
    case EntityType::CoordOp:
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "projection_conv_code", code, list);
        AddConcatenatedDependents(store, code, list);
        break;
    // Operations that start or end at the CRS are not reported as dependents, since DeleteEntity
    // removes them along with it; OperationsDeletedWith lists those.
    case EntityType::CoordRefSys:
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "base_crs_code", code, list);
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "cmpd_horizcrs_code", code, list);
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "cmpd_vertcrs_code", code, list);
        break;
    case EntityType::Datum:
        AddDependentsByColumn(crss, EntityType::CoordRefSys, "datum_code", code, list);
        break;
    case EntityType::Ellipsoid:
        AddDependentsByColumn(datums, EntityType::Datum, "ellipsoid_code", code, list);
        break;
    case EntityType::PrimeMeridian:
        AddDependentsByColumn(datums, EntityType::Datum, "prime_meridian_code", code, list);
        break;
    case EntityType::Extent:
        // Objects are tied to an extent through usage rows, not through a column of their own.
        // Each usage gives a table name and an object code, and the object is then looked up by
        // its own code to get its name. A usage whose object no longer exists yields no summary
        // and so does not hold the extent back.
        if (store.IsV10Model() && store.GetUsageDAO()) {
            std::vector<Usage*> usages;
            store.GetUsageDAO()->LoadFiltered(usages, FilterFieldByCode("extent_code", code));
            for (const Usage* usage : usages) {
                if (usage->object_table_name == "epsg_coordoperation")
                    AddDependentsByColumn(operations, EntityType::CoordOp, "coord_op_code", usage->object_code, list);
                else if (usage->object_table_name == "epsg_coordinatereferencesystem")
                    AddDependentsByColumn(crss, EntityType::CoordRefSys, "coord_ref_sys_code", usage->object_code,
                                          list);
                else if (usage->object_table_name == "epsg_datum")
                    AddDependentsByColumn(datums, EntityType::Datum, "datum_code", usage->object_code, list);
            }
        }
        break;
    default:
        break;
    }
    return !list.empty();
}

std::string CRSManager::DependentsMessage(const std::string& title, const UsageSummaryList& dependents) const
{
    std::string message = title + " cannot be deleted" + " because it is still used by the following:\n\n";
    for (const UsageSummary& dependent : dependents)
        message += FormatDependent(dependent) + "\n\n";
    return message;
}

// Expects to run inside the caller's transaction, since the record and its usages are removed in
// separate steps. Apart from the area's, the DAOs are used without a null check, so the caller
// must know that the store has the one for this type.
bool CRSManager::RemoveWithUsages(EPSG_DB& store, EntityType type, std::int32_t code)
{
    bool removed = false;
    switch (type) {
    case EntityType::Area: removed = store.GetAreaDAO() && store.GetAreaDAO()->Remove(code); break;
    case EntityType::CoordOp: removed = store.GetCoordOpDAO()->Remove(code); break;
    case EntityType::CoordRefSys: removed = store.GetCoordRefSysDAO()->Remove(code); break;
    case EntityType::Datum: removed = store.GetDatumDAO()->Remove(code); break;
    case EntityType::Ellipsoid: removed = store.GetEllipsoidDAO()->Remove(code); break;
    case EntityType::Extent: removed = store.GetExtentDAO()->Remove(code); break;
    case EntityType::PrimeMeridian: removed = store.GetPrimeMeridianDAO()->Remove(code); break;
    default: break;
    }
    if (!removed)
        return false;
    // A usage left behind would be taken over by the next record given the
    // freed user code, with another record's extent and scope.
    const std::string table = UsageTableOf(type);
    Usage_EPSG_DAO* usages = store.GetUsageDAO();
    if (!table.empty() && usages && store.IsV10Model()) {
        std::vector<Usage*> list;
        usages->LoadFiltered(list, UsageTableFilter(table, code));
        // The codes are copied out first, so that no Usage record is read once removal of the rows
        // has begun.
        std::vector<std::int32_t> codes;
        for (const Usage* usage : list)
            codes.push_back(usage->usage_code);
        for (std::int32_t usageCode : codes)
            usages->Remove(usageCode);
    }
    return true;
}

// All refusals come before the transaction starts, so a refused deletion has written nothing. The
// order is: type and existence, dependents of the record itself, then dependents of each operation
// that goes with it.
bool CRSManager::DeleteEntity(EPSG_DB& store, EntityType type, std::int32_t code)
{
    const std::string title = Title(type, code);
    if (!IsDeletable(type) || !store.GetDAO(type) || !store.GetDAO(type)->Exists(code)) {
        lastError = "Unable to delete " + title + " from database";
        return false;
    }
    UsageSummaryList dependents;
    if (FindDependents(store, type, code, dependents)) {
        lastError = DependentsMessage(title, dependents);
        return false;
    }

    // Every operation that starts or ends at a CRS goes with it; each is
    // checked before anything is removed, so that a refusal leaves the CRS
    // and all its operations in place rather than operations pointing nowhere.
    std::vector<EntitySummary> operations;
    for (const UsageSummary& operation : OperationsDeletedWith(store, type, code))
        operations.push_back(operation.summary);
    if (!operations.empty()) {
        for (const EntitySummary& operation : operations) {
            UsageSummaryList operationDependents;
            // An operation that goes with the CRS may itself be in use, for example as a step of a
            // concatenated operation or as the projection of another CRS. One such use refuses the
            // whole deletion, and the message names the operation, not the CRS.
            FindDependents(store, EntityType::CoordOp, operation.code, operationDependents);
            // The CRS's own projection is removed with the CRS.
            std::erase_if(operationDependents, [&](const UsageSummary& dependent) {
                return dependent.entityType == EntityType::CoordRefSys && dependent.summary.code == code;
            });
            if (!operationDependents.empty()) {
                lastError = DependentsMessage(Title(EntityType::CoordOp, operation.code), operationDependents);
                return false;
            }
        }
    }

    // Log entries are added while the transaction is still open, so the length is remembered to
    // take them back on failure. With 5 entries before, two operations removed and the third
    // failing, the log grows to 7 and is cut back to 5.
    const std::size_t logMark = log.size();
    const std::int32_t storeKind = static_cast<std::int32_t>(store.GetKind());
    bool removed = false;
    try {
        StoreTransactionGuard transaction(store);
        removed = true;
        // The operations go before the CRS they refer to, and the first failure ends the loop and
        // leads to the rollback below.
        for (const EntitySummary& operation : operations) {
            if (!RemoveWithUsages(store, EntityType::CoordOp, operation.code)) {
                lastError = "Unable to delete " + Title(EntityType::CoordOp, operation.code) + " from database";
                removed = false;
                break;
            }
            log.push_back({1, storeKind, 0, operation.code, static_cast<std::int32_t>(EntityType::CoordOp),
                           LogActionDeleted});
        }
        if (removed && !RemoveWithUsages(store, type, code)) {
            lastError = "Unable to delete " + title + " from database";
            removed = false;
        }
        if (removed) {
            // Datums, ellipsoids, prime meridians, areas and extents are removed without a log
            // entry.
            if (type == EntityType::CoordRefSys || type == EntityType::CoordOp)
                log.push_back({1, storeKind, 0, code, static_cast<std::int32_t>(type), LogActionDeleted});
            transaction.Commit();
        } else {
            transaction.Rollback();
        }
    } catch (const std::exception& error) {
        // Also reached when the commit itself throws, which is why removed, true by then, has to
        // be reset: otherwise the caller would be told of a deletion that was not stored.
        lastError = "Unable to delete " + title + " from database: " + error.what();
        removed = false;
    }
    if (!removed)
        log.resize(logMark);
    return removed;
}

// DeleteEntity takes its own list of operations from here, so what a caller shows the user
// beforehand and what is then removed come from the same query.
UsageSummaryList CRSManager::OperationsDeletedWith(EPSG_DB& store, EntityType type, std::int32_t code)
{
    UsageSummaryList list;
    if (type != EntityType::CoordRefSys || !store.GetCoordOpDAO())
        return list;
    std::vector<EntitySummary> operations;
    store.GetCoordOpDAO()->GetSummariesForCRS(code, operations, true);
    for (const EntitySummary& operation : operations)
        list.push_back({EntityType::CoordOp, operation});
    return list;
}

// Every entry is its own DeleteEntity call with its own transaction, so one refusal does not undo
// the others. Entries go in list order, and a CRS therefore has to stand before its base CRS,
// which is the order CollectExclusiveReferences appends them in.
void CRSManager::DeleteEntitiesOfType(EPSG_DB& store, EntityType type, const UsageSummaryList& list)
{
    for (const UsageSummary& entry : list) {
        if (entry.entityType == type)
            DeleteEntity(store, type, entry.summary.code);
    }
}

void CRSManager::DeleteEntities(EPSG_DB& store, const UsageSummaryList& list)
{
    for (EntityType type : {EntityType::CoordOp, EntityType::CoordRefSys, EntityType::Datum, EntityType::Ellipsoid,
                            EntityType::PrimeMeridian, EntityType::Area, EntityType::Extent})
        DeleteEntitiesOfType(store, type, list);
}

// The entity counts as exclusive when FindDependents gives exactly one entry and that entry has
// the owner's code. If datums 33010 and 33011 share an ellipsoid, there are two entries and it is
// not offered. For a CRS, operations that start or end at it are not counted, so they do not make
// it shared.
bool CRSManager::AddIfOnlyUsedBy(EPSG_DB& store, std::int32_t ownerCode, const Entity* entity,
                                 UsageSummaryList& list)
{
    if (!entity)
        return false;
    UsageSummaryList dependents;
    FindDependents(store, entity->GetEntityType(), entity->GetCode(), dependents);
    // Entries are counted, not distinct records: a compound CRS that names one CRS as both its
    // parts gives two entries, and that part is not offered.
    if (dependents.size() != 1 || dependents.front().summary.code != ownerCode)
        return false;
    UsageSummary offered;
    offered.entityType = entity->GetEntityType();
    offered.summary.code = entity->GetCode();
    offered.summary.name = entity->GetName();
    list.push_back(offered);
    return true;
}

void CRSManager::CollectExclusiveReferences(EPSG_DB& store, EntityType type, std::int32_t code,
                                            UsageSummaryList& list)
{
    // Each call from outside starts with an empty path; the overload below fills it as it
    // descends.
    std::vector<std::int32_t> walking;
    CollectExclusiveReferences(store, type, code, list, walking);
}

void CRSManager::CollectExclusiveReferences(EPSG_DB& store, EntityType type, std::int32_t code,
                                            UsageSummaryList& list, std::vector<std::int32_t>& walking)
{
    // A datum ends the walk, as its ellipsoid and prime meridian are offered but not followed
    // further.
    if (type == EntityType::Datum) {
        const Datum* datum = store.GetDatumDAO() ? store.GetDatumDAO()->Get(code) : nullptr;
        if (!datum)
            return;
        AddIfOnlyUsedBy(store, code, datum->GetEllipsoid(), list);
        AddIfOnlyUsedBy(store, code, datum->GetPrimeMeridian(), list);
        return;
    }
    if (type != EntityType::CoordRefSys)
        return;
    // A CRS that names itself as its base or part is walked once.
    if (std::find(walking.begin(), walking.end(), code) != walking.end())
        return;
    const CoordRefSys* crs = store.GetCoordRefSysDAO() ? store.GetCoordRefSysDAO()->Get(code) : nullptr;
    if (!crs)
        return;
    // Holds the CRSs from the starting one down to the current one. If CRS 33001 names itself as
    // its base, the nested call finds 33001 here and returns; without this the recursion would not
    // end.
    walking.push_back(code);
    // Only a record that goes too is walked: what a shared one uses stays with it.
    if (crs->IsProjected()) {
        AddIfOnlyUsedBy(store, code, crs->GetProjection(), list);
        // The record is appended before its own references are walked, so users stand in the list
        // ahead of what they use. For a compound CRS 33003 over projected 33002 with base 33001,
        // all exclusive, 33002 comes before 33001.
        if (AddIfOnlyUsedBy(store, code, crs->GetBaseCRS(), list))
            CollectExclusiveReferences(store, EntityType::CoordRefSys, crs->base_crs_code, list, walking);
    } else if (crs->IsGeographic()) {
        if (AddIfOnlyUsedBy(store, code, crs->GetDatum(), list))
            CollectExclusiveReferences(store, EntityType::Datum, crs->datum_code, list, walking);
    } else if (crs->IsCompound()) {
        if (AddIfOnlyUsedBy(store, code, crs->GetHorizontalCRS(), list))
            CollectExclusiveReferences(store, EntityType::CoordRefSys, crs->cmpd_horizcrs_code, list, walking);
        if (AddIfOnlyUsedBy(store, code, crs->GetVerticalCRS(), list))
            CollectExclusiveReferences(store, EntityType::CoordRefSys, crs->cmpd_vertcrs_code, list, walking);
    }
    // Taken off again so that the path holds only the CRSs still being walked, and the vertical
    // part of a compound CRS is not checked against those met under the horizontal one.
    walking.pop_back();
}

}  // namespace Domain::EPSG
