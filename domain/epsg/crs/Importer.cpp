/*
 * Copies a record tree depth first from one EPSG store to another. Import opens the target
 * transaction and Dispatch picks the per-type import; most of these end in ImportEntity, which
 * finds or creates the target record, notes its code, lets a CopyFields overload fill it and then
 * saves it. CopyFields calls back into the per-type imports through Required for each reference
 * that must exist, so referenced records are normally saved before the record that names them. The
 * recursion shares importedCodes, which stops repeats and cycles, and the failed flag, which any
 * level can set to cancel the whole import. Areas, axes and usages depart from this path because
 * they change type or need codes from their parent.
 */
#include "domain/epsg/crs/Importer.h"

#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// These are compared as text with object_table_name in the usage rows, so they must match the
// stored spelling exactly.
constexpr const char* CRSTable = "epsg_coordinatereferencesystem";
constexpr const char* DatumTable = "epsg_datum";
constexpr const char* CoordOpTable = "epsg_coordoperation";

// Log entries hold store kinds as plain integers; converting here keeps written entries and later
// comparisons in the same form.
std::int32_t KindOf(const EPSG_DB* store) { return static_cast<std::int32_t>(store->GetKind()); }

}  // namespace

UsageTableFilter::UsageTableFilter(const std::string& tableName, std::int32_t objectCode)
{
    // The table name is bound to the placeholder, while the code is an integer and is appended as
    // digits: code 4326 gives "object_table_name = ? and object_code = 4326".
    SetText("object_table_name = ? and object_code = " + std::to_string(objectCode), {DB::SQLValue{tableName}});
}

Importer::Importer(EPSG_DB* source, EPSG_DB* target) : sourceStore(source), targetStore(target) {}

Importer::~Importer() = default;

// The log is copied, so the caller's may change or go away during the import. The copy stays in
// place and is also consulted by later calls of the two-argument Import.
std::int32_t Importer::Import(std::int32_t code, EntityType type, const CRSManagerLog& log)
{
    earlierLog = log;
    return Import(code, type);
}

std::int32_t Importer::Import(std::int32_t code, EntityType type)
{
    // This return comes before the depth is raised or any state is reset, so a refused call leaves
    // nothing to undo.
    if (!sourceStore || !targetStore || targetStore->HasError())
        return 0;
    // Only the outermost call resets the shared state. An Import started while another is under
    // way has to see the codes already remembered and must not wipe a failure already recorded.
    const bool outermost = importDepth == 0;
    if (outermost) {
        failed = false;
        lastError.clear();
        importedCodes.clear();
    }
    // The log grows across successive Imports, so a failure may remove only what this call added.
    // With 3 entries before the call and 2 added before it fails, the log is cut back to 3.
    const std::size_t logMark = importLog.size();
    std::int32_t result = 0;
    ++importDepth;
    try {
        // The guard is declared inside the try block, so when an exception is thrown it is
        // destroyed before the handler below runs.
        StoreTransactionGuard transaction(*targetStore);
        result = Dispatch(code, type);
        // Either sign cancels the import: a result of 0, or a failure noted anywhere in the tree
        // even though a code was returned.
        if (result == 0 || failed) {
            // Half an entity tree is worse than none: a CRS without its datum
            // would be taken for a complete one by every later user.
            result = 0;
            transaction.Rollback();
        } else {
            transaction.Commit();
        }
    } catch (const DB::SQLiteException& error) {
        // Fail keeps an earlier text, so a database exception that follows a recorded failure does
        // not hide the first cause.
        Fail(error.what());
        result = 0;
    }
    --importDepth;
    if (result == 0) {
        // The rows these entries describe have been rolled back. Left in the log, they could later
        // be taken by FindReusableCode for copies that exist. The remembered codes are dropped for
        // the same reason: a per-type import called directly afterwards would return them as
        // already done.
        importLog.resize(logMark);
        if (outermost)
            importedCodes.clear();
    }
    return result;
}

// A type not listed gives 0 without setting an error text, and Import then rolls back a
// transaction in which nothing was written.
std::int32_t Importer::Dispatch(std::int32_t code, EntityType type)
{
    switch (type) {
    case EntityType::Area: return ImportArea(code);
    case EntityType::CoordAxis: return ImportCoordAxis(code);
    case EntityType::CoordAxisName: return ImportCoordAxisName(code);
    case EntityType::CoordOp: return ImportCoordOp(code);
    case EntityType::CoordOpMethod: return ImportCoordOpMethod(code);
    case EntityType::CoordRefSys: return ImportCoordRefSys(code);
    case EntityType::CoordSys: return ImportCoordSys(code);
    case EntityType::Datum: return ImportDatum(code);
    case EntityType::Ellipsoid: return ImportEllipsoid(code);
    case EntityType::Extent: return ImportExtent(code);
    case EntityType::PrimeMeridian: return ImportPrimeMeridian(code);
    case EntityType::Scope: return ImportScope(code);
    case EntityType::UOM: return ImportUOM(code);
    case EntityType::Usage: return ImportUsage(code);
    default: return 0;
    }
}

// Searches the earlier log from its newest entry backwards, so the latest import of the CRS
// decides. If the log reads "imported as A, A deleted, imported as B", the result is B; if B was
// deleted afterwards, the result is 0 and the older import is not considered.
std::int32_t Importer::FindReusableCode(std::int32_t code) const
{
    if (IsEPSGCode(code))
        return code;
    const std::int32_t sourceKind = KindOf(sourceStore);
    const std::int32_t targetKind = KindOf(targetStore);
    // The index is unsigned, so it is tested before it is decremented: a log of 3 entries is
    // visited as 2, 1, 0, and an empty log is not entered.
    for (std::size_t index = earlierLog.size(); index-- > 0;) {
        const CRSManagerLogEntry& entry = earlierLog[index];
        if (entry.entityType != static_cast<std::int32_t>(EntityType::CoordRefSys) ||
            entry.action != LogActionImported || entry.sourceKind != sourceKind || entry.sourceCode != code)
            continue;
        const std::int32_t earlierTarget = entry.targetCode;
        // Only deletions logged after the import count. An older deletion of the same target code
        // concerns a previous holder of that code and must not rule out the present copy.
        for (std::size_t later = index; later < earlierLog.size(); ++later) {
            const CRSManagerLogEntry& deletion = earlierLog[later];
            if (deletion.entityType == static_cast<std::int32_t>(EntityType::CoordRefSys) &&
                deletion.action == LogActionDeleted && deletion.targetKind == targetKind &&
                deletion.targetCode == earlierTarget)
                return 0;
        }
        return earlierTarget;
    }
    return 0;
}

// The first text wins. When a unit cannot be read, the ellipsoid, datum and CRS above it fail in
// turn and each reports its own message, but the one about the unit is the cause and is kept.
void Importer::Fail(const std::string& text)
{
    if (!failed)
        lastError = text;
    failed = true;
}

// Becomes the data source of the copied records, so a record in the target shows which version of
// the source store it came from.
std::string Importer::GetStamp() const { return "EPSG " + sourceStore->GetVersionLabel(); }

// Callers must store the returned code, not the one they passed in, because a user-coded record
// can have a different code in the target. Code 0 means the source has no such reference and is
// not a failure; a non-zero code that yields 0 is.
std::int32_t Importer::Required(std::int32_t code, EntityType type, ImportFunction import)
{
    if (code == 0)
        return 0;
    const std::int32_t result = (this->*import)(code);
    if (result == 0)
        Fail("unable to import " + GetEntityTypeName(static_cast<int>(type)) + " " + std::to_string(code));
    return result;
}

// The common path of nearly all record types. The order matters: look for a finished or running
// import of the same record, read the source, find or create the target, remember its code, copy
// the fields, and save last. copyFields may re-enter this method for other records.
template <class T, class Copy>
std::int32_t Importer::ImportEntity(EntityType type, std::int32_t code, EPSG_Entity_DAO<T>* sourceDAO,
                                    EPSG_Entity_DAO<T>* targetDAO, Copy copyFields)
{
    if (!sourceDAO || !targetDAO || code == 0)
        return 0;
    // The type belongs to the key because a CRS and a datum, for example, may carry the same
    // number and must not be mistaken for each other.
    const RecordKey key{static_cast<std::int32_t>(type), code};
    // The record found here may still be half copied. If a projected CRS's conversion names that
    // same CRS, the conversion receives the CRS's target code although the CRS itself is saved
    // only later.
    if (const auto done = importedCodes.find(key); done != importedCodes.end())
        return done->second;
    const std::string stamp = GetStamp();
    T* source = sourceDAO->GetReferenced(code);
    if (!source)
        return 0;

    T* target = nullptr;
    // Chooses the code to look for in the target. A CRS may take over its earlier copy, any other
    // type keeps an EPSG code, and a user code becomes 0, meaning that a new record is created.
    const std::int32_t wanted = type == EntityType::CoordRefSys ? FindReusableCode(code)
                                : IsEPSGCode(code)              ? code
                                                                : 0;
    if (wanted != 0)
        target = targetDAO->GetReferenced(wanted);
    // Also reached when a wanted code has no row in the target; the record is then created under
    // exactly that code.
    if (!target) {
        auto record = std::make_unique<T>();
        record->SetCode(wanted);
        T* created = targetDAO->Create(record.release());
        if (!created) {
            Fail("unable to write " + GetEntityTypeName(static_cast<int>(type)) + " " + std::to_string(code));
            return 0;
        }
        // A record the store does not own is held by the importer, so that the target pointer
        // stays valid through the copy and the save below.
        if (!targetDAO->OwnsRecord(created))
            keptRecords.emplace_back(created);
        target = created;
    }
    // Read back from the record because a code of 0 passed to Create is replaced by one the store
    // assigns.
    const std::int32_t targetCode = target->GetCode();
    // Must come before copyFields. Without the entry, a cycle of references would create the same
    // record again and again and never end.
    importedCodes[key] = targetCode;

    copyFields(*source, *target);
    target->metadata = source->metadata;
    // Set after the metadata is copied, since that assignment would overwrite the stamp with the
    // source's own value.
    target->metadata.dataSource = stamp;
    // A reference could not be imported, so the target may hold zeros where codes belong. It is
    // not saved, and the 0 passes the failure up to the caller.
    if (failed)
        return 0;
    if (!targetDAO->Save(target)) {
        Fail("unable to write " + GetEntityTypeName(static_cast<int>(type)) + " " + std::to_string(code));
        return 0;
    }
    // Entries are added after the save, so nested records come first: for a projected CRS its base
    // CRS, then its conversion, then the CRS itself.
    if (type == EntityType::CoordRefSys || type == EntityType::CoordOp)
        importLog.push_back({KindOf(sourceStore), KindOf(targetStore), code, targetCode,
                             static_cast<std::int32_t>(type), LogActionImported});
    return targetCode;
}

template <class T>
std::int32_t Importer::ImportEntity(EntityType type, std::int32_t code, EPSG_Entity_DAO<T>* sourceDAO,
                                    EPSG_Entity_DAO<T>* targetDAO)
{
    // Overload resolution on T selects the matching CopyFields. Axes and usages use the other form
    // with their own lambda, because they need codes that only their parent's import knows.
    return ImportEntity(type, code, sourceDAO, targetDAO,
                        [&](const T& source, T& target) { CopyFields(source, target); });
}

// ---------------------------------------------------------------------------
// Per-type imports

std::int32_t Importer::ImportArea(std::int32_t code)
{
    // An area becomes an extent in the target. ImportEntity expects the same type on both sides,
    // so its steps are repeated here, and the code returned is an extent's code, which callers
    // store in area_of_use_code.
    Area_EPSG_DAO* areas = sourceStore->GetAreaDAO();
    Extent_EPSG_DAO* extents = targetStore->GetExtentDAO();
    if (!areas || !extents || code == 0)
        return 0;
    // Several records of one import often share an area; the second request returns the extent
    // written for the first.
    const RecordKey key{static_cast<std::int32_t>(EntityType::Area), code};
    if (const auto done = importedCodes.find(key); done != importedCodes.end())
        return done->second;
    const Area* area = areas->GetReferenced(code);
    if (!area)
        return 0;
    // A user code belongs to its own store: an area's user code may name an
    // unrelated extent in the target, which must not be written over.
    Extent* extent = IsEPSGCode(code) ? extents->GetReferenced(code) : nullptr;
    if (!extent) {
        auto record = std::make_unique<Extent>();
        record->SetCode(IsEPSGCode(code) ? code : 0);
        extent = extents->Create(record.release());
        if (!extent) {
            Fail("unable to write Area " + std::to_string(code));
            return 0;
        }
        if (!extents->OwnsRecord(extent))
            keptRecords.emplace_back(extent);
    }
    importedCodes[key] = extent->GetCode();
    CopyFields(*area, *extent);
    extent->metadata = area->metadata;
    extent->metadata.dataSource = GetStamp();
    if (!extents->Save(extent)) {
        Fail("unable to write Area " + std::to_string(code));
        return 0;
    }
    return extent->GetCode();
}

std::int32_t Importer::ImportCoordAxis(std::int32_t code)
{
    // The 0 means that no parent is importing this axis, so it keeps the coordinate system code it
    // has in the source.
    return ImportCoordAxisOf(code, 0);
}

std::int32_t Importer::ImportCoordAxisOf(std::int32_t code, std::int32_t targetCoordSysCode)
{
    return ImportEntity<CoordAxis>(
        EntityType::CoordAxis, code, sourceStore->GetCoordAxisDAO(), targetStore->GetCoordAxisDAO(),
        [&](const CoordAxis& source, CoordAxis& target) {
            target.coord_axis_orientation = source.coord_axis_orientation;
            target.coord_axis_abbreviation = source.coord_axis_abbreviation;
            target.coord_axis_order = source.coord_axis_order;
            target.coord_axis_name_code =
                Required(source.coord_axis_name_code, EntityType::CoordAxisName, &Importer::ImportCoordAxisName);
            target.uom_code = Required(source.uom_code, EntityType::UOM, &Importer::ImportUOM);
            // An axis reached through its coordinate system must point to that system's code in
            // the target, which differs from the source's when the system is user-coded.
            target.coord_sys_code = targetCoordSysCode != 0 ? targetCoordSysCode : source.coord_sys_code;
        });
}

std::int32_t Importer::ImportCoordAxisName(std::int32_t code)
{
    return ImportEntity<CoordAxisName>(EntityType::CoordAxisName, code, sourceStore->GetCoordAxisNameDAO(),
                                       targetStore->GetCoordAxisNameDAO());
}

std::int32_t Importer::ImportCoordOp(std::int32_t code)
{
    const std::int32_t result = ImportEntity<CoordOp>(EntityType::CoordOp, code, sourceStore->GetCoordOpDAO(),
                                                      targetStore->GetCoordOpDAO());
    // Runs after the operation's save, and also when the import failed, so this operation's values
    // are dealt with before the import of another operation can queue its own.
    SettlePendingValues(targetStore->GetCoordOpParmValDAO(), pendingValues, keptRecords);
    return result;
}

std::int32_t Importer::ImportCoordOpMethod(std::int32_t code)
{
    return ImportEntity<CoordOpMethod>(
        EntityType::CoordOpMethod, code, sourceStore->GetCoordOpMethodDAO(), targetStore->GetCoordOpMethodDAO());
}

std::int32_t Importer::ImportCoordRefSys(std::int32_t code)
{
    return ImportEntity<CoordRefSys>(
        EntityType::CoordRefSys, code, sourceStore->GetCoordRefSysDAO(), targetStore->GetCoordRefSysDAO());
}

std::int32_t Importer::ImportCoordSys(std::int32_t code)
{
    return ImportEntity<CoordSys>(EntityType::CoordSys, code, sourceStore->GetCoordSysDAO(),
                                  targetStore->GetCoordSysDAO());
}

std::int32_t Importer::ImportDatum(std::int32_t code)
{
    return ImportEntity<Datum>(EntityType::Datum, code, sourceStore->GetDatumDAO(), targetStore->GetDatumDAO());
}

std::int32_t Importer::ImportEllipsoid(std::int32_t code)
{
    return ImportEntity<Ellipsoid>(EntityType::Ellipsoid, code, sourceStore->GetEllipsoidDAO(),
                                   targetStore->GetEllipsoidDAO());
}

std::int32_t Importer::ImportExtent(std::int32_t code)
{
    return ImportEntity<Extent>(EntityType::Extent, code, sourceStore->GetExtentDAO(), targetStore->GetExtentDAO());
}

std::int32_t Importer::ImportPrimeMeridian(std::int32_t code)
{
    return ImportEntity<PrimeMeridian>(
        EntityType::PrimeMeridian, code, sourceStore->GetPrimeMeridianDAO(), targetStore->GetPrimeMeridianDAO());
}

std::int32_t Importer::ImportScope(std::int32_t code)
{
    return ImportEntity<Scope>(EntityType::Scope, code, sourceStore->GetScopeDAO(), targetStore->GetScopeDAO());
}

std::int32_t Importer::ImportUOM(std::int32_t code)
{
    return ImportEntity<UOM>(EntityType::UOM, code, sourceStore->GetUOMDAO(), targetStore->GetUOMDAO());
}

std::int32_t Importer::ImportUsage(std::int32_t code)
{
    return ImportUsageOf(code, 0, 0, 0);
}

std::int32_t Importer::ImportUsageOf(std::int32_t code, std::int32_t objectCode, std::int32_t extentCode,
                                     std::int32_t scopeCode)
{
    // The object code alone decides for all three references. When it is set, an extentCode or
    // scopeCode of 0 is written as 0 and does not fall back to the source's value.
    const bool given = objectCode != 0;
    return ImportEntity<Usage>(EntityType::Usage, code, sourceStore->GetUsageDAO(), targetStore->GetUsageDAO(),
                               [&](const Usage& source, Usage& target) {
                                   target.object_table_name = source.object_table_name;
                                   target.object_code = given ? objectCode : source.object_code;
                                   target.extent_code = given ? extentCode : source.extent_code;
                                   target.scope_code = given ? scopeCode : source.scope_code;
                               });
}

// Called from CopyFields, before the object itself is saved. That works because the object's
// target code is already fixed when its fields are copied. For a source of the older model it does
// nothing, as the area is then taken from the record itself.
void Importer::ImportUsages(const std::string& tableName, std::int32_t sourceObjectCode,
                            std::int32_t targetObjectCode)
{
    Usage_EPSG_DAO* usages = sourceStore->GetUsageDAO();
    if (!sourceStore->IsV10Model() || !usages)
        return;
    std::vector<Usage*> list;
    usages->LoadFiltered(list, UsageTableFilter(tableName, sourceObjectCode));
    if (!list.empty()) {
        // Only the first usage: the target's views show one extent and scope per object.
        const Usage& first = *list.front();
        // Extent and scope go first because the usage row has to carry their target codes.
        const std::int32_t extentCode = Required(first.extent_code, EntityType::Extent, &Importer::ImportExtent);
        const std::int32_t scopeCode = Required(first.scope_code, EntityType::Scope, &Importer::ImportScope);
        if (ImportUsageOf(first.usage_code, targetObjectCode, extentCode, scopeCode) == 0)
            Fail("unable to import Usage " + std::to_string(first.usage_code));
    }
    // Runs last because first still refers into the list. All loaded usages are released here, not
    // only the imported one, except those the source store owns.
    for (Usage* usage : list) {
        if (!usages->OwnsRecord(usage))
            delete usage;
    }
}

// ---------------------------------------------------------------------------
// Field copies

void Importer::CopyFields(const CoordAxisName& source, CoordAxisName& target)
{
    // None of the CopyFields overloads copies the record's own code: the target already has it,
    // and it may differ from the source's.
    target.coord_axis_name = source.coord_axis_name;
    target.description = source.description;
}

void Importer::CopyFields(const CoordSys& source, CoordSys& target)
{
    target.coord_sys_name = source.coord_sys_name;
    target.SetTypeText(source.GetTypeText());
    target.dimension = source.dimension;
    // Clears the axes of a system that already exists in the target. If it had 3 axes there and
    // the source has 2, the third would otherwise remain.
    targetStore->GetCoordAxisDAO()->DeleteAxesOfCS(target.coord_sys_code);
    for (int position = 1; position <= CoordSys::MaxAxes; ++position) {
        const CoordAxis* axis = source.GetAxis(position);
        // Positions may be empty, so the loop tries each one up to MaxAxes and does not stop at
        // the first gap.
        if (!axis)
            continue;
        if (ImportCoordAxisOf(axis->coord_axis_code, target.coord_sys_code) == 0)
            Fail("unable to import Coordinate Axis " + std::to_string(axis->coord_axis_code));
    }
}

void Importer::CopyFields(const UOM& source, UOM& target)
{
    target.unit_of_meas_name = source.unit_of_meas_name;
    target.SetTypeText(source.GetTypeText());
    target.factor_b = source.factor_b;
    target.factor_c = source.factor_c;
    // A base unit refers to itself, so it gets its own target code, which may differ from the
    // source's. Any other unit brings along the unit it is defined against.
    if (source.IsBaseUnit())
        target.target_uom_code = target.uom_code;
    else
        target.target_uom_code = Required(source.target_uom_code, EntityType::UOM, &Importer::ImportUOM);
}

void Importer::CopyFields(const PrimeMeridian& source, PrimeMeridian& target)
{
    target.prime_meridian_name = source.prime_meridian_name;
    target.greenwich_longitude = source.greenwich_longitude;
    // The longitude is copied as it stands, without conversion, so it can only be read together
    // with this unit.
    target.uom_code = Required(source.uom_code, EntityType::UOM, &Importer::ImportUOM);
}

void Importer::CopyFields(const Ellipsoid& source, Ellipsoid& target)
{
    target.ellipsoid_name = source.ellipsoid_name;
    target.semi_major_axis = source.semi_major_axis;
    target.inv_flattening = source.inv_flattening;
    target.semi_minor_axis = source.semi_minor_axis;
    target.ellipsoid_shape = source.ellipsoid_shape;
    // Axis lengths and flattening are copied as stored and none is recalculated from the others;
    // the lengths depend on this unit.
    target.uom_code = Required(source.uom_code, EntityType::UOM, &Importer::ImportUOM);
}

void Importer::CopyFields(const Scope& source, Scope& target) { target.scope = source.scope; }

void Importer::CopyFields(const Extent& source, Extent& target)
{
    target.extent_name = source.extent_name;
    target.extent_description = source.extent_description;
    target.bbox_south_bound_lat = source.bbox_south_bound_lat;
    target.bbox_west_bound_lon = source.bbox_west_bound_lon;
    target.bbox_north_bound_lat = source.bbox_north_bound_lat;
    target.bbox_east_bound_lon = source.bbox_east_bound_lon;
    target.iso_a2_code = source.iso_a2_code;
    target.iso_a3_code = source.iso_a3_code;
    target.iso_n_code = source.iso_n_code;
    target.vertical_extent_min = source.vertical_extent_min;
    target.vertical_extent_max = source.vertical_extent_max;
    // Copied as a number only: an extent does not draw a CRS into the import.
    target.vertical_extent_crs_code = source.vertical_extent_crs_code;
    target.temporal_extent_begin = source.temporal_extent_begin;
    target.temporal_extent_end = source.temporal_extent_end;
}

void Importer::CopyFields(const Area& source, Extent& target)
{
    // The vertical and temporal limits are not touched here: a new extent keeps its initial
    // values, and one already in the target keeps what it has.
    target.extent_name = source.area_name;
    target.extent_description = source.area_of_use;
    target.bbox_south_bound_lat = source.area_south_bound_lat;
    target.bbox_west_bound_lon = source.area_west_bound_lon;
    target.bbox_north_bound_lat = source.area_north_bound_lat;
    target.bbox_east_bound_lon = source.area_east_bound_lon;
    target.iso_a2_code = source.iso_a2_code;
    target.iso_a3_code = source.iso_a3_code;
    target.iso_n_code = source.iso_n_code;
}

void Importer::CopyFields(const Datum& source, Datum& target)
{
    // An ensemble takes its ellipsoid and prime meridian from the first member that was imported,
    // not from its own source record. With members A and B, both codes come from A's target
    // record, where they are already target codes.
    if (source.IsEnsemble()) {
        DatumEnsembleMember_EPSG_DAO* sourceMembers = sourceStore->GetDatumEnsembleMemberDAO();
        DatumEnsembleMember_EPSG_DAO* targetMembers = targetStore->GetDatumEnsembleMemberDAO();
        bool first = true;
        if (sourceMembers && targetMembers) {
            for (const DatumEnsembleMember* member : sourceMembers->GetMembers(source.datum_code)) {
                const std::int32_t memberCode =
                    Required(member->datum_code, EntityType::Datum, &Importer::ImportDatum);
                // Required has already recorded a failed member, so the loop only avoids writing a
                // row with no datum in it.
                if (memberCode == 0)
                    continue;
                if (first) {
                    if (const Datum* imported = targetStore->GetDatumDAO()->GetReferenced(memberCode)) {
                        target.ellipsoid_code = imported->ellipsoid_code;
                        target.prime_meridian_code = imported->prime_meridian_code;
                    }
                    first = false;
                }
                auto row = std::make_unique<DatumEnsembleMember>();
                // Both ends of the link use target codes; only the sequence number is taken over
                // from the source.
                row->datum_ensemble_code = target.datum_code;
                row->datum_code = memberCode;
                row->datum_sequence = member->datum_sequence;
                if (!targetMembers->Save(row.get())) {
                    Fail("unable to write the members of Datum " + std::to_string(source.datum_code));
                    continue;
                }
                // Ownership is given up only after a successful save; on the failure path above,
                // the unique_ptr still frees the row.
                DatumEnsembleMember* saved = row.release();
                if (!targetMembers->OwnsRecord(saved))
                    keptRecords.emplace_back(saved);
            }
        }
    }
    target.datum_name = source.datum_name;
    target.SetTypeText(source.GetTypeText());
    target.origin_description = source.origin_description;
    target.realization_epoch = source.realization_epoch;
    target.datum_scope = source.datum_scope;
    target.conventional_rs_code = source.conventional_rs_code;
    target.publication_date = source.publication_date;
    target.frame_reference_epoch = source.frame_reference_epoch;
    target.realization_method_code = source.realization_method_code;
    // The older model keeps the area in the record itself, the V10 model in usages. ImportUsages
    // returns at once for the older model, so only one of the two routes supplies the extent. CRSs
    // and operations follow the same rule.
    if (!sourceStore->IsV10Model())
        target.area_of_use_code = Required(source.area_of_use_code, EntityType::Area, &Importer::ImportArea);
    if (!source.IsEnsemble()) {
        target.ellipsoid_code = Required(source.ellipsoid_code, EntityType::Ellipsoid, &Importer::ImportEllipsoid);
        target.prime_meridian_code =
            Required(source.prime_meridian_code, EntityType::PrimeMeridian, &Importer::ImportPrimeMeridian);
    }
    ImportUsages(DatumTable, source.datum_code, target.datum_code);
}

void Importer::CopyFields(const CoordRefSys& source, CoordRefSys& target)
{
    target.coord_ref_sys_name = source.coord_ref_sys_name;
    target.SetKindText(source.GetKindText());
    target.crs_scope = source.crs_scope;
    target.show_crs = source.show_crs;
    if (!sourceStore->IsV10Model())
        target.area_of_use_code = Required(source.area_of_use_code, EntityType::Area, &Importer::ImportArea);
    // A CRS without a coordinate system or datum of its own has code 0 here, and Required passes
    // the 0 through without failing.
    target.coord_sys_code = Required(source.coord_sys_code, EntityType::CoordSys, &Importer::ImportCoordSys);
    target.datum_code = Required(source.datum_code, EntityType::Datum, &Importer::ImportDatum);
    const std::int32_t ownCode = source.coord_ref_sys_code;
    if (source.IsProjected()) {
        // A CRS that names itself as its base is not followed, and the target's field is left as
        // it is. The two components of a compound CRS are treated the same way below.
        if (source.base_crs_code != ownCode)
            target.base_crs_code =
                Required(source.base_crs_code, EntityType::CoordRefSys, &Importer::ImportCoordRefSys);
        target.projection_conv_code =
            Required(source.projection_conv_code, EntityType::CoordOp, &Importer::ImportCoordOp);
    }
    if (source.IsCompound()) {
        if (source.cmpd_horizcrs_code != ownCode)
            target.cmpd_horizcrs_code =
                Required(source.cmpd_horizcrs_code, EntityType::CoordRefSys, &Importer::ImportCoordRefSys);
        if (source.cmpd_vertcrs_code != ownCode)
            target.cmpd_vertcrs_code =
                Required(source.cmpd_vertcrs_code, EntityType::CoordRefSys, &Importer::ImportCoordRefSys);
    }
    ImportUsages(CRSTable, source.coord_ref_sys_code, target.coord_ref_sys_code);
}

void Importer::CopyFields(const CoordOpMethod& source, CoordOpMethod& target)
{
    target.coord_op_method_name = source.coord_op_method_name;
    target.reverse_op = source.reverse_op;
    target.formula = source.formula;
    target.example = source.example;

    CoordOpParm_EPSG_DAO* parameters = targetStore->GetCoordOpParmDAO();
    if (!parameters) {
        Fail("unable to write the parameters of Coordinate Operation Method " +
             std::to_string(source.coord_op_method_code));
        return;
    }
    // The links are rebuilt from the source below. Without this, a method already in the target
    // would keep links to parameters that the source no longer lists.
    parameters->DeleteParameterUsage(target.coord_op_method_code);
    // Holds only parameters that were saved, so the positions below have no gaps: a source list of
    // P, null, Q gives P position 0 and Q position 1.
    std::vector<const CoordOpParm*> written;
    for (const CoordOpParm* parameter : source.GetParameters()) {
        if (!parameter)
            continue;
        auto copy = std::make_unique<CoordOpParm>();
        // Parameters keep their source code and do not pass through ImportEntity, so they have no
        // entry in importedCodes.
        copy->parameter_code = parameter->parameter_code;
        copy->parameter_name = parameter->parameter_name;
        copy->description = parameter->description;
        copy->sign_reversal = parameter->sign_reversal;
        if (!parameters->Save(copy.get())) {
            Fail("unable to write Coordinate Operation Parameter " + std::to_string(parameter->parameter_code));
            return;
        }
        CoordOpParm* saved = copy.release();
        if (!parameters->OwnsRecord(saved))
            keptRecords.emplace_back(saved);
        // The unit is only offered to the target; a parameter without a
        // default unit in the source is no reason to fail.
        if (const std::int32_t unit = parameter->GetDefaultUOMCode(); unit != 0)
            ImportUOM(unit);
        // Listed even if the unit import returned 0. A unit that was found but could not be
        // written still cancels the import, because ImportEntity records that failure itself.
        written.push_back(parameter);
    }
    // Links are written in a second pass, once all the parameters they name are in the target.
    for (std::size_t position = 0; position < written.size(); ++position) {
        if (!parameters->InsertParameterUsage(target.coord_op_method_code, written[position]->parameter_code,
                                              static_cast<std::int32_t>(position),
                                              written[position]->sign_reversal))
            Fail("unable to write the parameter usage of Coordinate Operation Method " +
                 std::to_string(source.coord_op_method_code));
    }
}

void Importer::CopyFields(const CoordOp& source, CoordOp& target)
{
    target.coord_op_name = source.coord_op_name;
    target.SetTypeText(source.GetTypeText());
    target.coord_tfm_version = source.coord_tfm_version;
    target.coord_op_variant = source.coord_op_variant;
    target.coord_op_scope = source.coord_op_scope;
    target.coord_op_accuracy = source.coord_op_accuracy;
    target.show_operation = source.show_operation;
    // An operation without a source or target CRS has 0 here and keeps it. The import of either
    // CRS may itself reach further operations.
    target.source_crs_code = Required(source.source_crs_code, EntityType::CoordRefSys, &Importer::ImportCoordRefSys);
    target.target_crs_code = Required(source.target_crs_code, EntityType::CoordRefSys, &Importer::ImportCoordRefSys);
    if (!sourceStore->IsV10Model())
        target.area_of_use_code = Required(source.area_of_use_code, EntityType::Area, &Importer::ImportArea);
    target.coord_op_method_code =
        Required(source.coord_op_method_code, EntityType::CoordOpMethod, &Importer::ImportCoordOpMethod);
    target.uom_code_source_coord_diff =
        Required(source.uom_code_source_coord_diff, EntityType::UOM, &Importer::ImportUOM);
    target.uom_code_target_coord_diff =
        Required(source.uom_code_target_coord_diff, EntityType::UOM, &Importer::ImportUOM);

    // Steps before values: a step's import settles the values of its own
    // operation, and must not see these before their operation is saved.
    std::vector<CoordOp*> steps;
    for (const CoordOp* step : source.GetSteps()) {
        // An operation listed as its own step is left out.
        if (!step || step->coord_op_code == source.coord_op_code)
            continue;
        const std::int32_t stepCode = Required(step->coord_op_code, EntityType::CoordOp, &Importer::ImportCoordOp);
        // The target must refer to the target store's records, not to the source's. A step that
        // occurs twice is imported once but listed twice, in the source's order.
        if (CoordOp* imported = targetStore->GetCoordOpDAO()->GetReferenced(stepCode))
            steps.push_back(imported);
    }
    target.SetSteps(steps);
    std::vector<CoordOpParmVal*> values;
    for (const CoordOpParmVal* value : source.GetParameterValues()) {
        if (!value)
            continue;
        auto copy = std::make_unique<CoordOpParmVal>();
        // Can be taken over unchanged because the method's import writes its parameters under
        // their source codes.
        copy->parameter_code = value->parameter_code;
        copy->parameter_value = value->parameter_value;
        copy->param_value_file_ref = value->param_value_file_ref;
        copy->sign_reversal = value->sign_reversal;
        copy->uom_code = Required(value->uom_code, EntityType::UOM, &Importer::ImportUOM);
        // The unit object comes from the target store and is looked up by the code just assigned,
        // so this line has to follow the import of the unit.
        copy->SetUOM(targetStore->GetUOMDAO()->GetReferenced(copy->uom_code));
        // The raw pointer is taken before the unique_ptr is moved, as the moved-from pointer would
        // be null. The object itself stays at the same address.
        values.push_back(copy.get());
        // Held until the operation's save hands them to the store.
        pendingValues.push_back(std::move(copy));
    }
    target.SetParameterValues(values);

    // Neither the unit imports above nor this call reaches another operation, so nothing settles
    // the queued values before this operation is saved.
    ImportUsages(CoordOpTable, source.coord_op_code, target.coord_op_code);
}

}  // namespace Domain::EPSG
