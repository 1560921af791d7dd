#include "domain/epsg/crs/EPSG_ModuleData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Molodensky_Badekas_CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "domain/epsg/store/Filter.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// SimpleFilter numbers of the lists read here.
constexpr int GeographicCRSFilter = 1;
constexpr int ProjectedCRSFilter = 4;
constexpr int ConversionFilter = 10;
constexpr int TransformationCandidateFilter = 13;
constexpr std::int32_t Geographic3DTo2DMethod = 9659;

Ellipsoid* FindEllipsoid(const CoordRefSys* crs)
{
    const Datum* datum = crs ? crs->GetDatum() : nullptr;
    return datum ? datum->GetEllipsoid() : nullptr;
}

bool Links(const CoordOp& operation, std::int32_t codeA, std::int32_t codeB)
{
    return (operation.source_crs_code == codeA && operation.target_crs_code == codeB) ||
           (operation.source_crs_code == codeB && operation.target_crs_code == codeA);
}

}  // namespace

class EPSG_ModuleData::WorkingStoreWatch final : public EPSG_DB_Observer {
public:
    WorkingStoreWatch(EPSG_ModuleData& data, EPSG_DB& store) : data(data), store(&store) { store.AddObserver(this); }
    ~WorkingStoreWatch()
    {
        if (store)
            store->RemoveObserver(this);
    }
    WorkingStoreWatch(const WorkingStoreWatch&) = delete;
    WorkingStoreWatch& operator=(const WorkingStoreWatch&) = delete;

    // Saved records are refreshed in place and removed ones retired, so only
    // a dropped cache leaves the module data's records behind.
    void EntitiesChanged(EntityType) override {}
    void AllEntitiesChanged() override { data.RefreshRecords(); }
    void StoreClosing() override
    {
        // The store is walking its observer list: forget it, do not unregister.
        store = nullptr;
        data.ForgetWorkingStore();
    }

private:
    EPSG_ModuleData& data;
    EPSG_DB* store;
};

EPSG_ModuleData::EPSG_ModuleData(std::int32_t projectCRSCode, const std::string& databasesFolder)
    : projectCRSCode(projectCRSCode), databasesFolder(databasesFolder)
{
}

EPSG_ModuleData::~EPSG_ModuleData()
{
    workingWatch.reset();
    projection.reset();
    referenceDB.reset();
    userDB.reset();
}

bool EPSG_ModuleData::OpenReferenceDB()
{
    // Without a databases folder the path would be taken relative to
    // wherever the program happens to run.
    const std::string path = databasesFolder.empty() ? std::string() : GetReferenceDBPath(databasesFolder);
    if (path.empty()) {
        AddError("Unable to find reference EPSG DB (path not specified)");
        return false;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        AddError("Unable to find reference EPSG DB: " + path);
        return false;
    }
    std::unique_ptr<EPSG_DB> store = EPSG_DB::OpenReference(path, databasesFolder);
    if (!store || store->HasError()) {
        AddError("Unable to open ref EPSG_DB: " + (store ? store->GetErrorText() : std::string()));
        return false;
    }
    referenceDB = std::move(store);
    return true;
}

bool EPSG_ModuleData::OpenUserDB()
{
    std::string path;
    try {
        // Carrying an older user store forward copies a file, which can fail.
        if (!databasesFolder.empty())
            path = GetUserDBPath(databasesFolder);
    } catch (const std::exception& e) {
        AddError(std::string("Unable to open user EPSG_DB: ") + e.what());
        return false;
    }
    if (path.empty()) {
        AddError("Unable to find user EPSG DB (path not specified)");
        return false;
    }
    std::unique_ptr<EPSG_DB> store = EPSG_DB::OpenUser(path, databasesFolder, false);
    if (!store || store->HasError()) {
        AddError("Unable to open user EPSG_DB: " + (store ? store->GetErrorText() : std::string()));
        return false;
    }
    if (!skipPopulate && !Populate(*store, "user"))
        return false;
    userDB = std::move(store);
    return true;
}

bool EPSG_ModuleData::SetWorkingDB(EPSG_DB* store)
{
    workingWatch.reset();
    ForgetWorkingStore();
    // A store in error has no tables to read: keeping it would let the loads
    // below run against it as if it were usable.
    if (!store || store->HasError()) {
        AddError("Unable to open working EPSG_DB: " + (store ? store->GetErrorText() : std::string()));
        return false;
    }
    // A read-only store (a project opened for viewing) cannot take rows.
    if (!skipPopulate && !store->IsReadOnly() && !Populate(*store, "working"))
        return false;
    workingDB = store;
    workingWatch = std::make_unique<WorkingStoreWatch>(*this, *store);
    return true;
}

void EPSG_ModuleData::ForgetWorkingStore()
{
    // The watch stays: a closing store may still send notices to it.
    workingDB = nullptr;
    projectCRS = nullptr;
    baseGeographicCRS = nullptr;
    wgs84CRS2D = nullptr;
    wgs84CRS3D = nullptr;
    projection.reset();
}

void EPSG_ModuleData::RefreshRecords()
{
    CoordRefSys_EPSG_DAO* crsDAO = workingDB ? workingDB->GetCoordRefSysDAO() : nullptr;
    if (!crsDAO)
        return;
    const bool hadProjection = projection != nullptr;
    projection.reset();
    projectCRS = projectCRSCode != 0 ? crsDAO->Get(projectCRSCode) : nullptr;
    baseGeographicCRS = projectCRS ? projectCRS->GetBaseGeographicCRS() : nullptr;
    wgs84CRS2D = wgs84Code2D != 0 ? crsDAO->Get(wgs84Code2D) : nullptr;
    wgs84CRS3D = wgs84Code3D != 0 ? crsDAO->Get(wgs84Code3D) : nullptr;
    for (CoordRefSys* crs : {baseGeographicCRS, wgs84CRS2D, wgs84CRS3D}) {
        if (Ellipsoid* ellipsoid = FindEllipsoid(crs))
            ellipsoid->ComputeConstants();
    }
    if (hadProjection && projectCRS) {
        std::string reason;
        projection = Projection::Create(projectCRS, reason);
    }
}

bool EPSG_ModuleData::Populate(EPSG_DB& store, const std::string& storeLabel)
{
    try {
        EPSG_DB_Populator(store).Run();
    } catch (const std::exception& e) {
        AddError("Unable to fill the fixed tables of the " + storeLabel + " EPSG_DB: " + e.what());
        return false;
    }
    return true;
}

bool EPSG_ModuleData::InitialiseCRS()
{
    const bool projectLoaded = LoadProjectCRS();
    const bool wgs84Loaded = LoadWGS84CRSs();
    const bool projectionCreated = CreateProjection();
    return projectLoaded && wgs84Loaded && projectionCreated;
}

bool EPSG_ModuleData::LoadProjectCRS()
{
    projectCRS = nullptr;
    baseGeographicCRS = nullptr;
    const std::int32_t askedCode = projectCRSCode;
    std::int32_t keptCode = 0;
    bool missingCode = false;
    CoordRefSys_EPSG_DAO* crsDAO = workingDB ? workingDB->GetCoordRefSysDAO() : nullptr;
    CoordRefSys* crs = nullptr;
    if (crsDAO) {
        if (askedCode != 0 && crsDAO->Exists(askedCode)) {
            crs = crsDAO->Get(askedCode);
        } else if (askedCode != 0) {
            // Falling back to another CRS would compute the survey in a
            // coordinate system the user never chose.
            missingCode = true;
        } else {
            // No CRS chosen yet: the store's first projected CRS serves.
            std::vector<EntitySummary> projected;
            crsDAO->GetSummaries(projected, SimpleFilter(ProjectedCRSFilter));
            if (!projected.empty())
                crs = crsDAO->Get(projected.front().code);
        }
    }

    std::string reason;
    if (crs) {
        keptCode = crs->GetCode();
        projectCRS = crs;
        baseGeographicCRS = crs->GetBaseGeographicCRS();
        linearUnitFactor = crs->GetLinearUnitFactor();
        projection = Projection::Create(crs, reason);
        if (Ellipsoid* ellipsoid = FindEllipsoid(baseGeographicCRS))
            ellipsoid->ComputeConstants();
    }
    projectCRSCode = keptCode;

    if (missingCode)
        AddError("Project CRS " + std::to_string(askedCode) + " is not in the working EPSG database");
    if (!projectCRS)
        AddError("Unable to read projected CRS from EPSG database");
    if (!baseGeographicCRS)
        AddError("Unable to read base geographic CRS from EPSG database");
    if (!projection) {
        std::string text = "Unable to create projection from EPSG database";
        if (!reason.empty())
            text += " (" + reason + ")";
        AddError(text);
    }
    return projectCRS && baseGeographicCRS && projection;
}

bool EPSG_ModuleData::LoadWGS84CRSs()
{
    wgs84CRS2D = nullptr;
    wgs84CRS3D = nullptr;
    wgs84Code2D = 0;
    wgs84Code3D = 0;
    CoordRefSys_EPSG_DAO* crsDAO = workingDB ? workingDB->GetCoordRefSysDAO() : nullptr;
    if (crsDAO) {
        std::vector<EntitySummary> geographic;
        crsDAO->GetSummaries(geographic, SimpleFilter(GeographicCRSFilter));
        for (const EntitySummary& summary : geographic) {
            if (wgs84CRS2D && wgs84CRS3D)
                break;
            if (!summary.IsWGS84())
                continue;
            CoordRefSys* crs = crsDAO->Get(summary.code);
            if (!crs)
                continue;
            if (crs->coord_ref_sys_kind == 3)
                wgs84CRS2D = crs;
            else if (crs->coord_ref_sys_kind == 4)
                wgs84CRS3D = crs;
        }
    }
    wgs84Code2D = wgs84CRS2D ? wgs84CRS2D->GetCode() : 0;
    wgs84Code3D = wgs84CRS3D ? wgs84CRS3D->GetCode() : 0;
    const auto computeEllipsoid = [this](CoordRefSys* crs, const char* label) {
        if (!crs)
            return;
        if (Ellipsoid* ellipsoid = FindEllipsoid(crs))
            ellipsoid->ComputeConstants();
        else
            AddError(std::string("Unable to find ellipsoid for WGS84 ") + label + " CRS");
    };
    computeEllipsoid(wgs84CRS2D, "2D");
    computeEllipsoid(wgs84CRS3D, "3D");
    if (!wgs84CRS2D && !wgs84CRS3D) {
        AddError("Unable to find WGS84 CRS");
        return false;
    }
    return true;
}

bool EPSG_ModuleData::CreateProjection()
{
    projection.reset();
    std::string reason;
    if (projectCRS)
        projection = Projection::Create(projectCRS, reason);
    if (!projection) {
        AddError("Unable to create projection from EPSG database: " + reason);
        return false;
    }
    return true;
}

bool EPSG_ModuleData::SetProjectCRS(std::int32_t code, std::string& errorText)
{
    // A code asked for at construction but never loaded still needs its load.
    if (code == projectCRSCode && (code == 0 || projectCRS))
        return true;
    const std::int32_t previousCode = projectCRSCode;
    projectCRSCode = code;
    if (LoadProjectCRS()) {
        (void)LoadWGS84CRSs();
        return projectCRSCode == code;
    }
    errorText = GetErrorText();
    projectCRSCode = previousCode;
    (void)LoadProjectCRS();
    return false;
}

std::vector<CoordOp*> EPSG_ModuleData::GetTransformations() const
{
    std::vector<CoordOp*> operations;
    if (CoordOp_EPSG_DAO* operationDAO = workingDB ? workingDB->GetCoordOpDAO() : nullptr)
        operationDAO->LoadFiltered(operations, SimpleFilter(TransformationCandidateFilter));
    return operations;
}

std::unique_ptr<CustomConcatenatedOperation> EPSG_ModuleData::CreateChainToWGS84(bool use3D)
{
    return CreateChain(false, use3D);
}

std::unique_ptr<CustomConcatenatedOperation> EPSG_ModuleData::CreateChainFromWGS84(bool use3D)
{
    return CreateChain(true, use3D);
}

std::unique_ptr<CustomConcatenatedOperation> EPSG_ModuleData::CreateChain(bool fromWGS84, bool use3D)
{
    const CoordRefSys* wgs84 = use3D && wgs84CRS3D ? wgs84CRS3D : wgs84CRS2D;
    const CoordRefSys* source = fromWGS84 ? wgs84 : baseGeographicCRS;
    const CoordRefSys* target = fromWGS84 ? baseGeographicCRS : wgs84;
    // One operation between the base CRS and WGS 84: every file and header of
    // a run names and applies the same one.
    std::vector<CoordOp*> candidates = GetTransformations();
    if (const CoordOp* direct = FindTransformationToWGS84()) {
        const std::int32_t directCode = direct->GetCode();
        std::erase_if(candidates, [&](const CoordOp* operation) {
            return operation && operation->GetCode() != directCode &&
                   Links(*operation, baseGeographicCRS->GetCode(), wgs84CRS2D->GetCode());
        });
    }
    auto chain = std::make_unique<CustomConcatenatedOperation>(candidates, source, target, databasesFolder, false);
    if (chain->HasError()) {
        AddError(chain->GetErrorText());
        return nullptr;
    }
    return chain;
}

CoordOp* EPSG_ModuleData::FindTransformationToWGS84() const
{
    if (!baseGeographicCRS || !wgs84CRS2D || !workingDB)
        return nullptr;
    const std::int32_t picked = TransformationPick_EPSG_DAO(*workingDB).GetPick(baseGeographicCRS->GetCode());
    CoordOp* pick = nullptr;
    for (CoordOp* operation : GetTransformations()) {
        if (!operation || !Links(*operation, baseGeographicCRS->GetCode(), wgs84CRS2D->GetCode()))
            continue;
        if (operation->GetCode() != picked)
            return operation;
        pick = operation;
    }
    return pick;
}

std::unique_ptr<CoordinateTransformation> EPSG_ModuleData::CreateTransformation(bool fromWGS84) const
{
    const CoordOp* operation = FindTransformationToWGS84();
    if (!operation)
        return nullptr;
    const bool storedFromWGS84 = operation->source_crs_code == wgs84CRS2D->GetCode();
    // Applied against its stored direction when the stored direction is the other way round.
    const bool reverse = fromWGS84 ? !storedFromWGS84 : storedFromWGS84;
    std::string reason;
    return CoordinateTransformation::Create(operation, reverse, reason, databasesFolder);
}

std::unique_ptr<CoordinateTransformation> EPSG_ModuleData::CreateTransformationToWGS84() const
{
    return CreateTransformation(false);
}

std::unique_ptr<CoordinateTransformation> EPSG_ModuleData::CreateTransformationFromWGS84() const
{
    return CreateTransformation(true);
}

double EPSG_ModuleData::GetPrimeMeridianLongitude() const
{
    return baseGeographicCRS ? baseGeographicCRS->GetPrimeMeridianLongitude() : 0.0;
}

double EPSG_ModuleData::ToGreenwichLongitude(double longitude) const
{
    const double meridian = GetPrimeMeridianLongitude();
    return meridian == 0.0 ? longitude : ReduceLongitudeOnce(longitude + meridian);
}

namespace {

constexpr int LongitudeRotationMethod = 9601;
// Molodensky-Badekas evaluation point: geocentric X, Y and Z.
constexpr std::int32_t EvaluationPointCodes[] = {8617, 8618, 8667};

bool IsCoordinateFrameMethod(int methodCode)
{
    return methodCode == 9607 || methodCode == 1032 || methodCode == 1038 ||
           Molodensky_Badekas_CoordinateTransformation::IsCoordinateFrameMethod(methodCode);
}

// A Molodensky-Badekas step's evaluation point in metres; false when a
// coordinate or its unit is missing (no shift can then be said of it).
bool EvaluationPoint(const CoordOp& step, double point[3])
{
    for (int k = 0; k < 3; ++k) {
        const CoordOpParmVal* value = step.FindParameterValue(EvaluationPointCodes[k]);
        const UOM* unit = value ? value->GetUOM() : nullptr;
        if (!unit || !unit->CanConvert())
            return false;
        point[k] = unit->ToBase(value->parameter_value);
    }
    return true;
}

bool IsSevenParameterStep(const CoordOp& step)
{
    const CoordOpMethod* method = step.GetMethod();
    double point[3];
    return method &&
           (method->IsHelmertMethod() || (method->IsMolodenskyBadekasMethod() && EvaluationPoint(step, point)));
}

// The single steps of an operation applied from the CRS code onwards, each with
// whether it runs against its stored direction; false when a step does not join.
bool CollectSteps(const CoordOp& operation, std::int32_t fromCode, std::vector<std::pair<const CoordOp*, bool>>& steps,
                  std::int32_t& toCode, int depth = 0)
{
    const bool reverse = operation.source_crs_code != fromCode;
    if (reverse && operation.target_crs_code != fromCode)
        return false;
    toCode = reverse ? operation.source_crs_code : operation.target_crs_code;
    if (!operation.IsConcatenated()) {
        steps.emplace_back(&operation, reverse);
        return true;
    }
    if (depth > 4 || operation.GetSteps().empty())
        return false;
    std::vector<const CoordOp*> parts(operation.GetSteps().begin(), operation.GetSteps().end());
    if (reverse)
        std::reverse(parts.begin(), parts.end());
    std::int32_t code = fromCode;
    for (const CoordOp* part : parts) {
        if (!part || !CollectSteps(*part, code, steps, code, depth + 1))
            return false;
    }
    return code == toCode;
}

// The seven-parameter steps of the operation from the CRS code onwards, in the
// order applied, each with whether it runs reversed; longitude rotations (the
// prime meridian, which a projection text names on its own) are left out.
// False when the operation does not join, has no such step, or has another
// step (a grid, geographic offsets) whose shift no seven parameters say.
bool FindSevenParameterSteps(const CoordOp& operation, std::int32_t fromCode,
                             std::vector<std::pair<const CoordOp*, bool>>& shifts)
{
    std::vector<std::pair<const CoordOp*, bool>> steps;
    std::int32_t reached = 0;
    if (!CollectSteps(operation, fromCode, steps, reached))
        return false;
    for (const auto& step : steps) {
        if (step.first->coord_op_method_code == LongitudeRotationMethod)
            continue;
        if (!IsSevenParameterStep(*step.first))
            return false;
        shifts.push_back(step);
    }
    return !shifts.empty();
}

// X' = (1 + s)·R·X + T, R the small-angle rotation of the Position Vector
// convention: base units (metres, radians, unity).
struct SevenParameters {
    double t[3] = {0.0, 0.0, 0.0};
    double r[3] = {0.0, 0.0, 0.0};
    double s = 0.0;
};

// R·v, R = I + [r]x: v + r × v.
void Rotate(const double r[3], const double v[3], double out[3])
{
    out[0] = v[0] - r[2] * v[1] + r[1] * v[2];
    out[1] = v[1] + r[2] * v[0] - r[0] * v[2];
    out[2] = v[2] - r[1] * v[0] + r[0] * v[1];
}

// The step's shift in the Position Vector convention, applied in the
// direction it runs. A Molodensky-Badekas X' = (1 + s)·R·(X − P) + P + T is
// exactly the Helmert whose translation is T + P − (1 + s)·R·P. A step run
// against its stored direction changes the sign of every parameter, as EPSG
// reverses a Helmert.
SevenParameters StepShift(const CoordOp& step, bool reverse)
{
    const Domain::DatumShiftParms stored = step.GetHelmertParameters();
    SevenParameters shift;
    shift.t[0] = stored.xTranslation;
    shift.t[1] = stored.yTranslation;
    shift.t[2] = stored.zTranslation;
    const double convention = IsCoordinateFrameMethod(step.coord_op_method_code) ? -1.0 : 1.0;
    shift.r[0] = convention * stored.xRotation;
    shift.r[1] = convention * stored.yRotation;
    shift.r[2] = convention * stored.zRotation;
    shift.s = stored.scaleDifference;
    double point[3];
    if (step.GetMethod() && step.GetMethod()->IsMolodenskyBadekasMethod() && EvaluationPoint(step, point)) {
        double turned[3];
        Rotate(shift.r, point, turned);
        for (int k = 0; k < 3; ++k)
            shift.t[k] += point[k] - (1.0 + shift.s) * turned[k];
    }
    if (reverse) {
        for (int k = 0; k < 3; ++k) {
            shift.t[k] = -shift.t[k];
            shift.r[k] = -shift.r[k];
        }
        shift.s = -shift.s;
    }
    return shift;
}

// first, then second, as one: the translations exact, the rotations and scales
// added to first order (their products, under 1e-9, are left out).
SevenParameters Then(const SevenParameters& first, const SevenParameters& second)
{
    SevenParameters both;
    double turned[3];
    Rotate(second.r, first.t, turned);
    for (int k = 0; k < 3; ++k) {
        both.t[k] = second.t[k] + (1.0 + second.s) * turned[k];
        both.r[k] = first.r[k] + second.r[k];
    }
    both.s = first.s + second.s + first.s * second.s;  // (1 + s1)(1 + s2) - 1, without the cancellation
    return both;
}

}  // namespace

bool EPSG_ModuleData::IsToWGS84WithoutParameters() const
{
    const CoordOp* operation = FindTransformationToWGS84();
    std::vector<std::pair<const CoordOp*, bool>> shifts;
    return operation && baseGeographicCRS &&
           !FindSevenParameterSteps(*operation, baseGeographicCRS->GetCode(), shifts);
}

Domain::DatumShiftParms EPSG_ModuleData::GetToWGS84Parameters() const
{
    Domain::DatumShiftParms parms;
    const CoordOp* operation = FindTransformationToWGS84();
    std::vector<std::pair<const CoordOp*, bool>> shifts;
    if (!operation || !baseGeographicCRS || !FindSevenParameterSteps(*operation, baseGeographicCRS->GetCode(), shifts))
        return parms;
    SevenParameters shift = StepShift(*shifts.front().first, shifts.front().second);
    for (std::size_t k = 1; k < shifts.size(); ++k)
        shift = Then(shift, StepShift(*shifts[k].first, shifts[k].second));
    parms.xTranslation = shift.t[0];
    parms.yTranslation = shift.t[1];
    parms.zTranslation = shift.t[2];
    parms.xRotation = shift.r[0];
    parms.yRotation = shift.r[1];
    parms.zRotation = shift.r[2];
    parms.scaleDifference = shift.s * 1.0e6;  // unity to parts per million
    return parms;
}

CoordOp* EPSG_ModuleData::FindGeographic3DTo2DConversion() const
{
    CoordOp_EPSG_DAO* operationDAO = workingDB ? workingDB->GetCoordOpDAO() : nullptr;
    if (!operationDAO)
        return nullptr;
    std::vector<CoordOp*> conversions;
    operationDAO->LoadFiltered(conversions, SimpleFilter(ConversionFilter));
    CoordOp* found = nullptr;
    for (CoordOp* operation : conversions) {
        if (operation && operation->coord_op_method_code == Geographic3DTo2DMethod)
            found = operation;
    }
    return found;
}

const CoordOp* EPSG_ModuleData::FindHelmertStepToWGS84() const
{
    // The one Helmert step beside longitude rotations (the prime meridian); a
    // Molodensky-Badekas or several steps are no stored operation a file can quote.
    const CoordOp* operation = FindTransformationToWGS84();
    std::vector<std::pair<const CoordOp*, bool>> shifts;
    if (!operation || !baseGeographicCRS || !FindSevenParameterSteps(*operation, baseGeographicCRS->GetCode(), shifts) ||
        shifts.size() != 1)
        return nullptr;
    const CoordOp* step = shifts.front().first;
    return step->GetMethod() && step->GetMethod()->IsHelmertMethod() ? step : nullptr;
}

}  // namespace Domain::EPSG
