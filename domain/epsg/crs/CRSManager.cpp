/*
 * Creates coordinate reference systems, projections and transformations in a store, together with
 * the records they refer to. CreateCRS and CreateTransformation first validate their options
 * without writing, then run a build step inside a store transaction: references held in another
 * store are imported, the new record is saved, and a usage row ties it to an extent and a scope.
 * Any failing step rolls the transaction back and gives false or null, with the reason, where one
 * is known, in lastError. The observer is told only after the whole creation has succeeded.
 */
#include "domain/epsg/crs/CRSManager.h"

#include <cmath>
#include <exception>
#include <limits>

#include "app/StringUtils.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// These names go into the object_table_name of a usage, which tells which table its object_code
// belongs to.
constexpr const char* CRSTable = "epsg_coordinatereferencesystem";
constexpr const char* CoordOpTable = "epsg_coordoperation";

// The coord_sys_type values that ValidateCRSOptions demands for each kind of CRS.
constexpr std::int32_t CartesianCS = 0;
constexpr std::int32_t EllipsoidalCS = 3;
constexpr std::int32_t VerticalCS = 9;
constexpr std::int32_t AffineCS = 11;

std::int32_t KindOf(const EPSG_DB& store) { return static_cast<std::int32_t>(store.GetKind()); }

std::string TypeName(EntityType type) { return GetEntityTypeName(static_cast<int>(type)); }

}  // namespace

CRSManager::CRSManager(CRSManagerObserver* owner) : owner(owner) {}

CRSManager::~CRSManager() = default;

// Takes over a record that its DAO does not own, so that pointers handed out to it stay valid
// after the call that made it.
void CRSManager::Keep(Entity* record)
{
    keptRecords.emplace_back(record);
}

// ---------------------------------------------------------------------------
// Shared steps

bool CRSManager::ImportIfForeign(EPSG_DB& target, const EntitySource& reference, EntityType type,
                                 std::int32_t& code)
{
    // A false result has two meanings, nothing to import or a failed import, and lastImportFailed
    // tells them apart. It is reset here so that an earlier failure does not leak into this call.
    lastImportFailed = false;
    // A reference without a store, or one from the target itself, already has a code that is valid
    // in the target, so it is used as it stands.
    if (!reference.store || reference.store->IsSameStore(target)) {
        code = reference.code;
        return false;
    }
    Importer importer(reference.store, &target);
    const std::int32_t imported = importer.Import(reference.code, type);
    // The log is copied before the result is looked at, so lines of a failed import are kept as
    // well until the caller cuts them off.
    const CRSManagerLog importLog = importer.GetLog();
    log.insert(log.end(), importLog.begin(), importLog.end());
    // The import may give the record another code in the target, so callers must go on with the
    // code set here and not with reference.code. 0 means that the import failed, and code is then
    // left untouched.
    if (imported != 0) {
        code = imported;
        return true;
    }
    lastImportFailed = true;
    lastError = "unable to import " + TypeName(type) + " " + std::to_string(reference.code);
    return false;
}

bool CRSManager::Bring(EPSG_DB& store, const EntitySource& reference, EntityType type, std::int32_t& code)
{
    // Code 0 means that the reference was not given, which passes here as 0. This lets an extent
    // or the method of a concatenated operation be left out. References that must be given are
    // refused earlier by CheckExists.
    if (reference.code == 0) {
        code = 0;
        return true;
    }
    // The result is ignored because false also stands for "no import needed". Only the flag shows
    // a failure.
    ImportIfForeign(store, reference, type, code);
    return !lastImportFailed;
}

bool CRSManager::CreateUsage(EPSG_DB& store, const std::string& tableName, std::int32_t objectCode,
                             const EntitySource& extent, const std::string& scopeText)
{
    // An extent its store lacks would leave the usage pointing nowhere.
    EPSG_DB* extentStore = extent.store ? extent.store : &store;
    if (extent.code != 0 && !CheckExists("extent", extent.code, extentStore->GetDAO(EntityType::Extent)))
        return false;
    // Both DAOs are checked before anything is created, so that no scope is saved when the usage
    // could not be.
    Scope_EPSG_DAO* scopes = store.GetScopeDAO();
    Usage_EPSG_DAO* usages = store.GetUsageDAO();
    if (!scopes || !usages) {
        lastError = "unable to save new usage to database";
        return false;
    }
    auto scope = std::make_unique<Scope>();
    scope->scope = scopeText;
    // Every usage gets a scope record of its own. The scope code is later read from the saved
    // record and not from the one passed in.
    Scope* savedScope = scopes->Create(scope.release());
    if (!savedScope) {
        lastError = "unable to save new usage to database";
        return false;
    }
    // A saved record needs exactly one owner: when the DAO does not hold it, the manager does.
    if (!scopes->OwnsRecord(savedScope))
        Keep(savedScope);

    // A failed import here leaves the scope already saved. The rollback in CreateWithUsage undoes
    // it, so this method must run inside that transaction.
    std::int32_t extentCode = 0;
    if (!Bring(store, extent, EntityType::Extent, extentCode))
        return false;

    // The usage comes last because it needs the codes of the object, the extent and the scope.
    auto usage = std::make_unique<Usage>();
    usage->object_table_name = tableName;
    usage->object_code = objectCode;
    usage->extent_code = extentCode;
    usage->scope_code = savedScope->scope_code;
    Usage* savedUsage = usages->Create(usage.release());
    if (!savedUsage) {
        lastError = "unable to save new usage to database";
        return false;
    }
    if (!usages->OwnsRecord(savedUsage))
        Keep(savedUsage);
    return true;
}

// Validation insists on a store even though ImportIfForeign would accept none and take the code as
// one of the target's.
bool CRSManager::CheckSourceDatabase(const EntitySource& reference)
{
    if (reference.store)
        return true;
    lastError = "invalid database for " + reference.GetLabel();
    return false;
}

// Tells three failures apart in lastError: no DAO to ask, a code that is not in the table, and a
// code of 0, meaning that none was given. The DAO is tested first, so a missing one is reported
// even when the code is 0 too.
bool CRSManager::CheckExists(const std::string& what, std::int32_t code, EPSG_DAO* dao)
{
    if (!dao) {
        lastError = "unable to access database for " + what;
        return false;
    }
    if (code != 0 && dao->Exists(code))
        return true;
    if (code != 0)
        lastError = "unable to find " + what + " with code " + std::to_string(code) + " in database";
    else
        lastError = "code not given for " + what;
    return false;
}

// Existence alone is not enough for a coordinate system: an ellipsoidal one with two axes exists
// but does not fit a 3D geographic CRS, which needs three.
bool CRSManager::CheckCoordinateSystem(std::int32_t code, EPSG_DB* store, std::int32_t expectedType,
                                       std::int32_t expectedDimension)
{
    // A missing store, a missing DAO and a missing record all end in the same message.
    const CoordSys* system = store && store->GetCoordSysDAO() ? store->GetCoordSysDAO()->Get(code) : nullptr;
    if (!system) {
        lastError = "unable to find coordinate system with code " + std::to_string(code);
        return false;
    }
    if (system->coord_sys_type != expectedType) {
        lastError = "coordinate system " + std::to_string(code) + " is type " +
                    GetCoordSysTypeName(system->coord_sys_type) + " but expected " +
                    GetCoordSysTypeName(expectedType);
        return false;
    }
    if (system->dimension != expectedDimension) {
        lastError = "coordinate system " + std::to_string(code) + " has " + std::to_string(system->dimension) +
                    " dimensions" + " but expected " + std::to_string(expectedDimension);
        return false;
    }
    return true;
}

// Walks the parameters of the method record, not the entries of the map, so entries that the
// method does not know are ignored. It stops at the first bad value and leaves that parameter's
// code in refusedParameter, where 0 means that none was refused.
bool CRSManager::CheckMethodParameters(const EntitySource& method, ParmOptionsMap& parameters)
{
    refusedParameter = 0;
    CoordOpMethod_EPSG_DAO* methods = method.store ? method.store->GetCoordOpMethodDAO() : nullptr;
    const CoordOpMethod* record = methods ? methods->Get(method.code) : nullptr;
    if (!record) {
        lastError = "unable to find method with code " + std::to_string(method.code);
        return false;
    }
    for (const CoordOpParm* parameter : record->GetParameters()) {
        if (!parameter)
            continue;
        const std::int32_t code = parameter->parameter_code;
        // The [] operator adds an empty entry for a missing code, which is why the map is not
        // const. A parameter left out and one with an empty value are thus refused alike.
        const ParmOptions& entry = parameters[code];
        if (entry.value.empty()) {
            lastError = "no value for method parm " + std::to_string(code) + ": " + GetParameterName(code);
            refusedParameter = code;
            return false;
        }
        // The value is a file name, so the number check below does not apply.
        if (parameter->IsFileReference())
            continue;
        // A value that is no number would be stored as 0 and silently move
        // every coordinate computed with it.
        const UOM* unit = entry.uomCode != 0 && method.store->GetUOMDAO()
                              ? method.store->GetUOMDAO()->Get(entry.uomCode)
                              : nullptr;
        // A known unit parses the text by its own rules and reports a problem. Without one, plain
        // number parsing is used with NaN as the fallback, since a fallback of 0 could not be told
        // from a real "0".
        std::string problem;
        if (unit)
            unit->ParseValue(entry.value, &problem);
        else if (std::isnan(Utils::StrToFloatDef(entry.value, std::numeric_limits<double>::quiet_NaN())))
            problem = "not a number";
        // The text of the problem only serves as a flag. The message is worded here, with the
        // value and the parameter in it.
        if (!problem.empty()) {
            lastError = "value \"" + entry.value + "\" of method parm " + std::to_string(code) + ": " +
                        GetParameterName(code) + " is not a number";
            refusedParameter = code;
            return false;
        }
    }
    return true;
}

// Makes one value record for each parameter of the operation's method. The method is read from the
// target store by coord_op_method_code, so the method must have been brought there first. If it is
// not found, the operation is left without values.
void CRSManager::BuildParameterValues(EPSG_DB& store, ParmOptionsMap& parameters, CoordOp& operation)
{
    CoordOpMethod_EPSG_DAO* methods = store.GetCoordOpMethodDAO();
    const CoordOpMethod* method = methods ? methods->Get(operation.coord_op_method_code) : nullptr;
    if (!method)
        return;
    std::vector<CoordOpParmVal*> values;
    for (const CoordOpParm* parameter : method->GetParameters()) {
        if (!parameter)
            continue;
        const ParmOptions& entry = parameters[parameter->parameter_code];
        auto value = std::make_unique<CoordOpParmVal>();
        value->parameter_code = parameter->parameter_code;
        value->uom_code = entry.uomCode;
        UOM* unit = entry.uomCode != 0 && store.GetUOMDAO() ? store.GetUOMDAO()->GetReferenced(entry.uomCode)
                                                            : nullptr;
        value->SetUOM(unit);
        // A file name is stored as text and the other values as numbers: "500000" without a unit
        // becomes 500000.0. The fallback of 0.0 relies on CheckMethodParameters having refused
        // texts that are not numbers.
        if (parameter->IsFileReference())
            value->param_value_file_ref = entry.value;
        else
            value->parameter_value = unit ? unit->ParseValue(entry.value) : Utils::StrToFloatDef(entry.value, 0.0);
        // The operation only gets plain pointers, while pendingValues owns the records until
        // StoreOperation settles them. The pointer is taken before the move, which empties value.
        values.push_back(value.get());
        pendingValues.push_back(std::move(value));
    }
    operation.SetParameterValues(values);
}

// Saves an operation whose values were prepared by BuildParameterValues. It sets no message on
// failure, so each caller adds its own wording to lastError.
CoordOp* CRSManager::StoreOperation(EPSG_DB& store, std::unique_ptr<CoordOp> operation)
{
    CoordOp_EPSG_DAO* operations = store.GetCoordOpDAO();
    CoordOp* stored = operations ? operations->Create(operation.release()) : nullptr;
    // This runs after a failed save as well as a good one, because pendingValues may hold the
    // prepared records in both cases.
    SettlePendingValues(store.GetCoordOpParmValDAO(), pendingValues, keptRecords);
    if (stored && !operations->OwnsRecord(stored))
        Keep(stored);
    return stored;
}

// Saves a record and its usage as one unit, so a record whose usage fails is not left behind.
// CreateProjection comes through here from within the build step of CreateCRS, so a guard can be
// opened while another is still open on the same store.
template <class Record, class Create>
Record* CRSManager::CreateWithUsage(EPSG_DB& store, const std::string& tableName, const EntitySource& extent,
                                    const std::string& scopeText, Create create)
{
    Record* stored = nullptr;
    try {
        StoreTransactionGuard transaction(store);
        stored = create();
        // The usage needs the code of the stored record, so it can only follow create. When it
        // fails, the pointer is cleared, which leads to the rollback below and tells the caller of
        // the failure.
        if (stored && !CreateUsage(store, tableName, stored->GetCode(), extent, scopeText))
            stored = nullptr;
        if (stored)
            transaction.Commit();
        else
            transaction.Rollback();
    } catch (const std::exception& error) {
        // An exception thrown while importing or saving becomes a null result with its text in
        // lastError. The guard has already been destroyed by stack unwinding at this point.
        lastError = error.what();
        stored = nullptr;
    }
    return stored;
}

// ---------------------------------------------------------------------------
// CRS

bool CRSManager::ValidateCRSOptions(CRSOptions& options)
{
    // The checks in each case are chained with &&, so the first failure stops the chain and its
    // message stays in lastError. Stores are checked before codes, and the type and dimension of a
    // coordinate system only once it is known to exist.
    EntitySource& cs = options.coordinateSystem;
    // A reference without a store gives a null DAO, which CheckExists refuses.
    auto exists = [&](const std::string& what, const EntitySource& reference, EntityType type) {
        return CheckExists(what, reference.code, reference.store ? reference.store->GetDAO(type) : nullptr);
    };
    switch (options.kind) {
    // A compound CRS is made of two others and has no coordinate system of its own, so none is
    // checked.
    case 0:
        return CheckSourceDatabase(options.horizontalCRS) && CheckSourceDatabase(options.verticalCRS) &&
               exists("horizontal CRS", options.horizontalCRS, EntityType::CoordRefSys) &&
               exists("vertical CRS", options.verticalCRS, EntityType::CoordRefSys);
    case 1:
        return CheckSourceDatabase(options.engineeringDatum) && CheckSourceDatabase(cs) &&
               exists("engineering datum", options.engineeringDatum, EntityType::Datum) &&
               exists("affine coordinate system", cs, EntityType::CoordSys) &&
               CheckCoordinateSystem(cs.code, cs.store, AffineCS, 2);
    case 3:
    case 4: {
        // Kinds 3 and 4 share their checks and differ only in the number of axes, two or three.
        const bool is3D = options.kind == 4;
        return CheckSourceDatabase(options.geodeticDatum) && CheckSourceDatabase(cs) &&
               exists("geographic datum", options.geodeticDatum, EntityType::Datum) &&
               exists(is3D ? "ellipsoidal 3D coordinate system" : "ellipsoidal 2D coordinate system", cs,
                      EntityType::CoordSys) &&
               CheckCoordinateSystem(cs.code, cs.store, EllipsoidalCS, is3D ? 3 : 2);
    }
    case 6:
        // The projection does not exist yet, so its method and parameter values are checked in its
        // place. Its extent may be left out: code 0 passes without a store. The parameters come
        // last because they are read from the method record.
        if (options.createProjection) {
            ProjectionOptions& projection = options.projectionOptions;
            return CheckSourceDatabase(options.baseCRS) && CheckSourceDatabase(cs) &&
                   CheckSourceDatabase(projection.method) &&
                   (projection.extent.code == 0 || CheckSourceDatabase(projection.extent)) &&
                   exists("base geographic CRS", options.baseCRS, EntityType::CoordRefSys) &&
                   exists("projection method", projection.method, EntityType::CoordOpMethod) &&
                   exists("cartesian 2D coordinate system", cs, EntityType::CoordSys) &&
                   CheckCoordinateSystem(cs.code, cs.store, CartesianCS, 2) &&
                   CheckMethodParameters(projection.method, projection.parameters);
        }
        return CheckSourceDatabase(options.baseCRS) && CheckSourceDatabase(options.projection) &&
               CheckSourceDatabase(cs) && exists("base geographic CRS", options.baseCRS, EntityType::CoordRefSys) &&
               exists("projection", options.projection, EntityType::CoordOp) &&
               exists("cartesian 2D coordinate system", cs, EntityType::CoordSys) &&
               CheckCoordinateSystem(cs.code, cs.store, CartesianCS, 2);
    case 7:
        return CheckSourceDatabase(options.verticalDatum) && CheckSourceDatabase(cs) &&
               exists("vertical datum", options.verticalDatum, EntityType::Datum) &&
               exists("vertical coordinate system", cs, EntityType::CoordSys) &&
               CheckCoordinateSystem(cs.code, cs.store, VerticalCS, 1);
    default:
        // Geocentric, image and derived CRSs cannot be made here.
        return false;
    }
}

bool CRSManager::CreateCRS(EPSG_DB& store, CRSOptions& options)
{
    // The results of an earlier call are cleared before validation, so that a refusal here cannot
    // be read together with an old error, parameter or record.
    lastError.clear();
    refusedParameter = 0;
    options.createdCRS = nullptr;
    if (!ValidateCRSOptions(options))
        return false;

    // Marks where the log stood, so that the lines of this attempt can be cut off again if it
    // fails.
    const std::size_t logMark = log.size();
    auto build = [&]() -> CoordRefSys* {
        CoordRefSys* created = nullptr;
        auto crs = std::make_unique<CoordRefSys>();
        crs->coord_ref_sys_name = options.name;
        crs->coord_ref_sys_kind = options.kind;
        crs->metadata = options.metadata;
        const EntitySource& cs = options.coordinateSystem;
        // Starts as false so that a kind without a case below saves nothing.
        bool referenced = false;
        switch (options.kind) {
        case 0:
            // Each Bring writes the code valid in the target store straight into the new record.
            // The && stops at the first failed import, which has then set lastError.
            referenced = Bring(store, options.horizontalCRS, EntityType::CoordRefSys, crs->cmpd_horizcrs_code) &&
                         Bring(store, options.verticalCRS, EntityType::CoordRefSys, crs->cmpd_vertcrs_code);
            break;
        case 1:
            referenced = Bring(store, cs, EntityType::CoordSys, crs->coord_sys_code) &&
                         Bring(store, options.engineeringDatum, EntityType::Datum, crs->datum_code);
            break;
        case 3:
        case 4:
            referenced = Bring(store, cs, EntityType::CoordSys, crs->coord_sys_code) &&
                         Bring(store, options.geodeticDatum, EntityType::Datum, crs->datum_code);
            break;
        case 6:
            referenced = Bring(store, cs, EntityType::CoordSys, crs->coord_sys_code) &&
                         Bring(store, options.baseCRS, EntityType::CoordRefSys, crs->base_crs_code);
            // The projection is made only after the other references are in place. It is saved
            // with a usage of its own, and its new code then links it to the CRS.
            if (referenced && options.createProjection) {
                const CoordOp* projection = CreateProjection(store, options.projectionOptions);
                referenced = projection != nullptr;
                if (projection)
                    crs->projection_conv_code = projection->coord_op_code;
            } else if (referenced) {
                // An existing projection is brought over like any other reference.
                referenced = Bring(store, options.projection, EntityType::CoordOp, crs->projection_conv_code);
            }
            break;
        case 7:
            referenced = Bring(store, cs, EntityType::CoordSys, crs->coord_sys_code) &&
                         Bring(store, options.verticalDatum, EntityType::Datum, crs->datum_code);
            break;
        default:
            break;
        }
        // The code is taken only now: an import above may itself have taken
        // the next user code of the CRS table.
        if (referenced) {
            CoordRefSys_EPSG_DAO* crss = store.GetCoordRefSysDAO();
            created = crss ? crss->Create(crs.release()) : nullptr;
            if (!created)
                lastError = "unable to save new CRS to database";
            else if (!crss->OwnsRecord(created))
                Keep(created);
        }
        return created;
    };
    CoordRefSys* stored = CreateWithUsage<CoordRefSys>(store, CRSTable, options.extent, options.scope, build);
    if (!stored) {
        // The imports of this attempt are rolled back with it, so their log lines would tell of
        // records that are not in the store.
        log.resize(logMark);
        return false;
    }
    // The record stays owned by its DAO or by keptRecords, so the caller must not delete it.
    options.createdCRS = stored;
    // The call comes after the commit, so the observer can look the code up in the store.
    if (owner)
        owner->CRSCreated(KindOf(store), stored->coord_ref_sys_code);
    return true;
}

// ---------------------------------------------------------------------------
// Operations

CoordOp* CRSManager::CreateProjection(EPSG_DB& store, ProjectionOptions& options)
{
    // Nothing is validated and lastError is not cleared here: CreateCRS has done both before its
    // build step gets this far. No source or target CRS is set, as the link runs from the CRS
    // through its projection_conv_code.
    auto build = [&]() -> CoordOp* {
        CoordOp* created = nullptr;
        auto operation = std::make_unique<CoordOp>();
        operation->coord_op_name = options.name;
        operation->metadata = options.metadata;
        // The method must come first, because BuildParameterValues finds the parameters through
        // the code set here.
        if (Bring(store, options.method, EntityType::CoordOpMethod, operation->coord_op_method_code)) {
            BuildParameterValues(store, options.parameters, *operation);
            created = StoreOperation(store, std::move(operation));
            if (!created)
                lastError = "unable to save new Projection to database";
        }
        return created;
    };
    return CreateWithUsage<CoordOp>(store, CoordOpTable, options.extent, options.scope, build);
}

bool CRSManager::ValidateTransformationOptions(TransformationOptions& options)
{
    // As in ValidateCRSOptions, a missing store becomes a null DAO and is refused.
    auto exists = [&](const std::string& what, const EntitySource& reference, EntityType type) {
        return CheckExists(what, reference.code, reference.store ? reference.store->GetDAO(type) : nullptr);
    };
    if (!CheckSourceDatabase(options.sourceCRS) ||
        !exists("source CRS", options.sourceCRS, EntityType::CoordRefSys))
        return false;
    if (!CheckSourceDatabase(options.targetCRS) ||
        !exists("target CRS", options.targetCRS, EntityType::CoordRefSys))
        return false;
    // Kind 2 is built from other operations, so its steps are checked one by one and its method
    // and parameters are not looked at.
    if (options.kind == 2) {
        for (const EntitySource& step : options.steps) {
            if (!CheckSourceDatabase(step) || !exists("concat step", step, EntityType::CoordOp))
                return false;
        }
        return true;
    }
    return CheckSourceDatabase(options.method) &&
           exists("method", options.method, EntityType::CoordOpMethod) &&
           CheckMethodParameters(options.method, options.parameters);
}

bool CRSManager::CreateTransformation(EPSG_DB& store, TransformationOptions& options)
{
    lastError.clear();
    refusedParameter = 0;
    options.createdOperation = nullptr;
    if (!ValidateTransformationOptions(options))
        return false;

    const std::size_t logMark = log.size();
    auto build = [&]() -> CoordOp* {
        CoordOp* created = nullptr;
        auto operation = std::make_unique<CoordOp>();
        operation->coord_op_name = options.name;
        operation->coord_op_type = options.kind;
        // A concatenated operation may have no method: Bring passes its code 0 through as 0.
        bool referenced =
            Bring(store, options.sourceCRS, EntityType::CoordRefSys, operation->source_crs_code) &&
            Bring(store, options.targetCRS, EntityType::CoordRefSys, operation->target_crs_code) &&
            Bring(store, options.method, EntityType::CoordOpMethod, operation->coord_op_method_code);
        if (referenced && operation->IsConcatenated()) {
            std::vector<CoordOp*> steps;
            // The steps keep the order of the options. Each is brought into the target store and
            // then fetched from there by its new code, so the list points to records of the target
            // and not of the source.
            for (const EntitySource& step : options.steps) {
                std::int32_t stepCode = 0;
                referenced = Bring(store, step, EntityType::CoordOp, stepCode);
                CoordOp* record = referenced ? store.GetCoordOpDAO()->GetReferenced(stepCode) : nullptr;
                if (!record) {
                    // A failed import has already set lastError. The message is written only when
                    // the import went well but the record cannot be found, so that the first
                    // reason is not overwritten.
                    if (referenced)
                        lastError = "unable to find concat step with code " + std::to_string(stepCode) +
                                    " in database";
                    referenced = false;
                    break;
                }
                steps.push_back(record);
            }
            // After a failed step the list is incomplete, but referenced is false then, so the
            // operation is discarded without being saved.
            operation->SetSteps(steps);
        }
        if (referenced) {
            operation->metadata = options.metadata;
            // The values are prepared before the save, because StoreOperation settles them
            // together with the operation.
            BuildParameterValues(store, options.parameters, *operation);
            created = StoreOperation(store, std::move(operation));
            if (!created)
                lastError = "unable to save new Transformation to database";
        }
        return created;
    };
    CoordOp* stored = CreateWithUsage<CoordOp>(store, CoordOpTable, options.extent, options.scope, build);
    if (!stored) {
        // As in CreateCRS, the log goes back to where it stood before the attempt.
        log.resize(logMark);
        return false;
    }
    options.createdOperation = stored;
    // The observer gets the kind of store along with the code, because a code alone does not tell
    // which store it belongs to.
    if (owner)
        owner->TransformationCreated(KindOf(store), stored->coord_op_code);
    return true;
}

}  // namespace Domain::EPSG
