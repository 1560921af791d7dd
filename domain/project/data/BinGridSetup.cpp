// The bin grid of the survey types that use one: the line and grid
// directions, the ten EPSG bin grid parameters from the Binning Grid section,
// the bin grid datum, CRS and transformation in the project's working store,
// the two transformation objects and the computed bin grid extent.

#include "domain/project/data/CommonModuleData.h"

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "app/DomainRecords.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Domain {

namespace {

constexpr double Pi = 3.141592653589793;

// A fixed code, so a later set-up finds the datum already there, and a CRS built on it can be told
// from other engineering CRSs.
constexpr std::int32_t BinGridDatumCode = 42000;
constexpr const char* BinGridDatumName = "Seismic bin grid datum";
constexpr const char* BinGridCRSName = "bin grid CRS";
constexpr const char* BinGridTransformationName = "bin grid transformation";
constexpr std::int32_t BinGridCoordinateSystem = 1051;
constexpr int EngineeringDatumType = 2;
constexpr int EngineeringCRSKind = 1;
constexpr int BinGridTransformationsFilter = 14;
constexpr int EngineeringCRSFilter = 6;

constexpr std::int32_t UnitBin = 1024;
constexpr std::int32_t UnitUnity = 9201;
constexpr std::int32_t UnitDegree = 9102;
constexpr std::int32_t UnitMetre = 9001;

// The ten parameters in EPSG order 8733 to 8742, with their units (0: the linear unit).
struct ParameterField {
    std::int32_t code;
    // A pointer to member lets one loop copy the ten values by code, both when the transformation
    // is created and when it is updated.
    double BinGridParms::*field;
    std::int32_t unit;
};
constexpr ParameterField ParameterFields[] = {
    {8733, &BinGridParms::originI, UnitBin},       {8734, &BinGridParms::originJ, UnitBin},
    {8735, &BinGridParms::originE, 0},             {8736, &BinGridParms::originN, 0},
    {8737, &BinGridParms::scaleFactor, UnitUnity}, {8738, &BinGridParms::binWidthI, 0},
    {8739, &BinGridParms::binWidthJ, 0},           {8740, &BinGridParms::bearingJ, UnitDegree},
    {8741, &BinGridParms::incrementI, UnitBin},    {8742, &BinGridParms::incrementJ, UnitBin},
};

// The codes of the store's bin grid transformations, lowest first.
std::vector<std::int32_t> BinGridTransformationCodes(EPSG::EPSG_DB& store)
{
    // Only summaries are read here. Callers load the records they need and have to allow for a
    // code that gives no record.
    std::vector<EPSG::EntitySummary> summaries;
    store.GetCoordOpDAO()->GetSummaries(summaries, EPSG::SimpleFilter(BinGridTransformationsFilter));
    std::vector<std::int32_t> codes;
    for (const EPSG::EntitySummary& summary : summaries)
        codes.push_back(summary.code);
    return codes;
}

// Returns the first record that can be loaded, skipping codes that give none, or null when the
// store has no bin grid transformation. The pointer comes from the store's DAO and is not for the
// caller to delete.
EPSG::CoordOp* FirstBinGridTransformation(EPSG::EPSG_DB& store)
{
    for (std::int32_t code : BinGridTransformationCodes(store)) {
        if (EPSG::CoordOp* operation = store.GetCoordOpDAO()->Get(code))
            return operation;
    }
    return nullptr;
}

// A method value other than JPlus90 gives 1049, so there is no failure case.
std::int32_t MethodCode(int method) { return method == BinGridMethod::JPlus90 ? 9666 : 1049; }

// What a bin grid transformation stores of the set-up: its method, and each
// parameter's code, method, value and unit.
using StoredValues = std::vector<std::tuple<std::int32_t, std::int32_t, double, std::int32_t>>;
StoredValues StoredValuesOf(const EPSG::CoordOp* operation)
{
    StoredValues values;
    if (!operation)
        return values;
    // The leading entry with code 0 carries the method, so a change of method shows even where the
    // values are equal. It also sets a transformation without values apart from no transformation,
    // which gives an empty list. The doubles are compared exactly.
    values.emplace_back(0, operation->coord_op_method_code, 0.0, 0);
    for (const EPSG::CoordOpParmVal* value : operation->GetParameterValues())
        if (value)
            values.emplace_back(value->parameter_code, value->coord_op_method_code, value->parameter_value,
                                value->uom_code);
    return values;
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    // The destructor clears the flag on early returns and exceptions too. It sets false and does
    // not restore an earlier value, so two scopes on the same flag must not be nested.
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    // A copy would clear the flag when it went out of scope, while the original still needed it
    // set.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

}  // namespace

// Stops at the first thing missing and writes message only then. The geodetics test has to come
// first because the next one dereferences the pointer. The two transformations are required only
// of surveys that use a bin grid.
bool CommonModuleData::CheckGeodetics(std::string& message) const
{
    if (!geodetics) {
        message = "No geodetic parameters found";
        return false;
    }
    if (!geodetics->GetProjection()) {
        message = "Survey projection not found";
        return false;
    }
    if (project.UsesBinGrid() && !projectedToBinGrid) {
        message = "No transformation from projected CRS to bin grid";
        return false;
    }
    if (project.UsesBinGrid() && !binGridToProjected) {
        message = "No transformation from bin grid to projected CRS";
        return false;
    }
    return true;
}

// Sets the directions in radians that the bin grid is built on, so it has to run before
// GetJAxisBearing and GetBinGridParms. A segmented 3D survey takes its sail line from the first
// segment; if it has no segments yet it falls through to the project's single line direction.
void CommonModuleData::ComputeLineDirections()
{
    const ::BinGridParms& binGrid = project.bin_grid;
    iIsJPlus90 = binGrid.method == BinGridMethod::JPlus90;
    if (project.Is3DSegmented() && !segmentDirections.empty()) {
        sailLineAzimuth = segmentDirections[0].azimuth;
        crossLineAzimuth = sailLineAzimuth + (iIsJPlus90 ? Pi / 2 : -Pi / 2);
        if (segmentTraversal == -1)
            crossLineAzimuth = -crossLineAzimuth;
        // A negative survey azimuth is brought into the range from 0 to a full turn: -0.5 rad
        // becomes about 5.78.
        if (binGrid.auto_grid_orientation)
            gridOrientation = segmentedSurveyAzimuth < 0.0 ? segmentedSurveyAzimuth + 2 * Pi : segmentedSurveyAzimuth;
        else
            gridOrientation = binGrid.orientation;
        return;
    }
    gridOrientation = project.geometry.line_direction * 0.017453292519943295;
    sailLineAzimuth = gridOrientation;
    const bool plus = (iIsJPlus90 && !binGrid.iaxis_inline) || (!iIsJPlus90 && binGrid.iaxis_inline);
    crossLineAzimuth = sailLineAzimuth + (plus ? Pi / 2 : -Pi / 2);
}

// Depends on gridOrientation being set, but reads the method again, so iIsJPlus90 is current
// whatever ran before. The result is in degrees.
double CommonModuleData::GetJAxisBearing()
{
    const ::BinGridParms& binGrid = project.bin_grid;
    iIsJPlus90 = binGrid.method == BinGridMethod::JPlus90;
    double bearing = gridOrientation * 57.29577951308232;
    // The grid orientation is that of the inline axis. If that is I, the J axis is a quarter turn
    // away: at 30 degrees with I = J + 90 the bearing is -60, which wraps to 300 below.
    if (binGrid.iaxis_inline)
        bearing = iIsJPlus90 ? bearing - 90.0 : bearing + 90.0;
    // Rounding precedes the wrap because the trip through radians leaves tiny errors. A bearing of
    // -1e-14 would otherwise turn into 360 where 0 is meant. Exactly 360 is left as it is.
    bearing = Utils::RoundTo(bearing, 6);
    if (bearing < 0.0)
        bearing += 360.0;
    else if (bearing > 360.0)
        bearing -= 360.0;
    return bearing;
}

// In automatic mode this gives only a starting point and leaves the project alone. In the other
// modes it also updates the project, deriving the grid or geographic form of the origin from the
// form the user entered.
void CommonModuleData::GetBinGridOrigin(double& easting, double& northing)
{
    ::BinGridParms& binGrid = project.bin_grid;
    if (binGrid.definition_source == BinGridDefinitionSource::Auto) {
        easting = 0.0;
        northing = 0.0;
        // Without nodes there is no extent to halve, so the origin stays at 0, 0.
        if (surveyPolygon.nodes.empty())
            return;
        Utils::CoordSeriesStats extent;
        for (const poly_node_struct& node : surveyPolygon.nodes)
            extent.Add(node.E, node.N);
        // The centre of the bounding box, not of the area: nodes from 1000 to 3000 E give 2000.
        easting = (extent.GetMinE() + extent.GetMaxE()) / 2;
        northing = (extent.GetMinN() + extent.GetMaxN()) / 2;
        return;
    }
    if (binGrid.origin_coords_type == CoordSystemType::Geographic) {
        double E = 0.0;
        double N = 0.0;
        // A failed conversion keeps the grid origin the project had, and the rounding below then
        // applies to that earlier value.
        if (GeographicToGrid(binGrid.origin_lat, binGrid.origin_lon, E, N)) {
            binGrid.origin_E = E;
            binGrid.origin_N = N;
        }
        binGrid.origin_E = Utils::RoundTo(binGrid.origin_E, 3);
        binGrid.origin_N = Utils::RoundTo(binGrid.origin_N, 3);
    } else {
        double latitude = 0.0;
        double longitude = 0.0;
        // The same rule the other way round: the entered easting and northing lead, and a failed
        // conversion leaves the latitude and longitude as they were.
        if (GridToGeographic(binGrid.origin_E, binGrid.origin_N, latitude, longitude)) {
            binGrid.origin_lat = latitude;
            binGrid.origin_lon = longitude;
        }
        binGrid.origin_lat = Utils::RoundTo(binGrid.origin_lat, 10);
        binGrid.origin_lon = Utils::RoundTo(binGrid.origin_lon, 10);
    }
    easting = binGrid.origin_E;
    northing = binGrid.origin_N;
}

BinGridParms CommonModuleData::GetBinGridParms()
{
    const ::BinGridParms& binGrid = project.bin_grid;
    BinGridParms parms;
    parms.originI = binGrid.i_0;
    parms.originJ = binGrid.j_0;
    // May write to the project's origin, which is why this method is not const.
    GetBinGridOrigin(parms.originE, parms.originN);
    // A starting value. ComputeBinGridSteps replaces it once the extent is known and distances are
    // measured on the ellipsoid.
    parms.scaleFactor = 1.0;
    parms.binWidthI = binGrid.iaxis_inline ? binGrid.bin_len : binGrid.bin_wid;
    parms.binWidthJ = binGrid.iaxis_inline ? binGrid.bin_wid : binGrid.bin_len;
    parms.bearingJ = GetJAxisBearing();
    parms.incrementI = binGrid.i_inc;
    parms.incrementJ = binGrid.j_inc;
    return parms;
}

BinGridParms CommonModuleData::GetBinGridTransformationParms() const
{
    // Without a transformation the caller gets default parameters, not an error.
    return binGridTransformation ? binGridTransformation->GetBinGridParameters() : BinGridParms();
}

BinGridParms CommonModuleData::GetProjectBinGridParms()
{
    // The transformation is preferred because it holds the derived origin and scale factor. The
    // project's own inputs would give the polygon centre for an automatic grid, and a factor of 1.
    return binGridTransformation != nullptr ? GetBinGridTransformationParms() : GetBinGridParms();
}

// Creates the bin grid records only if no stored transformation involves the survey CRS. After a
// change of survey CRS none matches, and CreateBinGridGeodetics then replaces the old ones.
void CommonModuleData::SetUpBinGridGeodetics()
{
    if (project.geodetic.selected_crs_code == 0 || !workingStore)
        return;
    // The loaded CRS decides when there is one, since its code is the one a new transformation is
    // stored with.
    const std::int32_t surveyCode = geodetics && geodetics->GetProjectCRS() ? geodetics->GetProjectCRS()->GetCode()
                                                                              : project.geodetic.selected_crs_code;
    for (std::int32_t code : BinGridTransformationCodes(*workingStore)) {
        const EPSG::CoordOp* operation = workingStore->GetCoordOpDAO()->Get(code);
        // Both ends are tested because a stored transformation can run in either direction.
        if (operation && (operation->source_crs_code == surveyCode || operation->target_crs_code == surveyCode))
            return;
    }
    CreateBinGridGeodetics();
}

// Wraps CreateBinGridGeodeticsSteps in one transaction and turns database exceptions into project
// errors. On failure binGridCRS and binGridTransformation end as null, so nothing keeps pointing
// at withdrawn records.
void CommonModuleData::CreateBinGridGeodetics()
{
    if (!workingStore || !geodetics || !geodetics->GetProjectCRS())
        return;
    // The datum, the CRS and the transformation reach the geodetic file as one
    // write: a store that refuses part of it (a full disk) keeps what it had.
    EPSG::EPSG_DB& store = *workingStore;
    FlagScope updating(updatingGeodetics);
    const std::string failure = "Cannot create the bin grid in the geodetic database " + project.GetGeodeticFilePath();
    store.BeginTransaction();
    // Stays false both when the steps return false and when they throw, so the two cases share the
    // rollback. The steps report their own refusals; only exceptions are reported here.
    bool created = false;
    try {
        created = CreateBinGridGeodeticsSteps();
    } catch (const DB::SQLiteException& e) {
        AddError(failure + ": " + e.what());
    }
    if (!created) {
        store.RollbackTransaction();
    } else {
        try {
            // The end of the transaction can itself fail, so success is returned only after it,
            // not after the last step.
            store.EndTransaction();
            return;
        } catch (const DB::SQLiteException& e) {
            AddError(failure + ": " + e.what());
        }
    }
    // The records went with the rolled back write.
    binGridCRS = nullptr;
    binGridTransformation = nullptr;
}

// Must run inside the caller's transaction, because it deletes the old records before the new ones
// exist. The order follows the references: the datum first, then the CRS on it, then the
// transformation to that CRS.
bool CommonModuleData::CreateBinGridGeodeticsSteps()
{
    EPSG::EPSG_DB& store = *workingStore;
    EPSG::CRSManager manager;
    // Both may point at records deleted below, so they are cleared before anything can fail.
    binGridCRS = nullptr;
    binGridTransformation = nullptr;

    // The datum is kept from one set-up to the next, so it is created only when missing.
    if (!store.GetDatumDAO()->Exists(BinGridDatumCode)) {
        auto* datum = new EPSG::Datum();
        datum->datum_code = BinGridDatumCode;
        datum->datum_name = BinGridDatumName;
        datum->datum_type = EngineeringDatumType;
        if (!store.GetDatumDAO()->Create(datum)) {
            AddError("Cannot create the seismic bin grid datum in the geodetic database");
            return false;
        }
    }

    // Transformations go before the CRSs because they refer to them. All the store's bin grid
    // transformations go, whichever survey CRS they belong to.
    for (std::int32_t code : BinGridTransformationCodes(store))
        manager.DeleteEntity(store, EPSG::EntityType::CoordOp, code);
    // Only the CRSs this set-up made go: an engineering CRS the user keeps in
    // the project's store for another purpose stays.
    std::vector<EPSG::EntitySummary> engineering;
    store.GetCoordRefSysDAO()->GetSummaries(engineering, EPSG::SimpleFilter(EngineeringCRSFilter));
    for (const EPSG::EntitySummary& summary : engineering) {
        const EPSG::CoordRefSys* crs = store.GetCoordRefSysDAO()->Get(summary.code);
        // Both the datum and the name must match, so a user's engineering CRS survives if only one
        // of them is the same.
        if (crs && crs->datum_code == BinGridDatumCode && crs->GetName() == BinGridCRSName)
            manager.DeleteEntity(store, EPSG::EntityType::CoordRefSys, summary.code);
    }

    EPSG::CRSOptions crsOptions;
    crsOptions.kind = EngineeringCRSKind;
    crsOptions.name = BinGridCRSName;
    crsOptions.coordinateSystem = EPSG::EntitySource(BinGridCoordinateSystem, &store);
    crsOptions.engineeringDatum = EPSG::EntitySource(BinGridDatumCode, &store);
    if (!manager.CreateCRS(store, crsOptions) || !crsOptions.createdCRS) {
        AddError("Cannot create the bin grid CRS: " + manager.GetLastError());
        return false;
    }
    binGridCRS = crsOptions.createdCRS;

    // Taken after the old records are gone. For an automatic grid the origin here is the polygon
    // centre, which a later ComputeBinGrid refines.
    const BinGridParms parms = GetBinGridParms();
    EPSG::TransformationOptions options;
    options.name = BinGridTransformationName;
    // Stored from the survey CRS to the bin grid. SetUpBinGridTransformations finds the direction
    // from the record and relies on no fixed order.
    options.sourceCRS = EPSG::EntitySource(geodetics->GetProjectCRS()->GetCode(), &store);
    options.targetCRS = EPSG::EntitySource(binGridCRS->GetCode(), &store);
    options.method = EPSG::EntitySource(MethodCode(project.bin_grid.method), &store);
    for (const ParameterField& field : ParameterFields) {
        // The options take values as text, so a round-trip format is used to lose no digits. The
        // linear values start in metres; UpdateBinGridTransformation later sets the unit of the
        // projected CRS.
        options.parameters[field.code] = EPSG::ParmOptions(Utils::FloatToStrRoundTrip(parms.*field.field),
                                                           field.unit == 0 ? UnitMetre : field.unit);
    }
    if (!manager.CreateTransformation(store, options) || !options.createdOperation) {
        AddError("Cannot create the bin grid transformation: " + manager.GetLastError());
        return false;
    }
    binGridTransformation = options.createdOperation;
    return true;
}

// Puts the parameters into the stored transformation's record in memory, and writes the file only
// if something changed and saving is not held back. It can therefore be called repeatedly while a
// grid is being computed.
void CommonModuleData::UpdateBinGridTransformation(const BinGridParms& parms)
{
    if (!workingStore)
        return;
    EPSG::EPSG_DB& store = *workingStore;
    // Set before the search below, so the project gets the origin even when the store has no
    // transformation. ComputeBinGrid has to undo this when no origin could be derived.
    project.bin_grid.origin_E = parms.originE;
    project.bin_grid.origin_N = parms.originN;
    EPSG::CoordOp* operation = FirstBinGridTransformation(store);
    if (!operation)
        return;
    binGridTransformation = operation;
    iIsJPlus90 = project.bin_grid.method == BinGridMethod::JPlus90;
    // What the file holds already is not written again: an opening or a run
    // that changes nothing of the bin grid leaves the geodetic file untouched.
    bool changed = operation->coord_op_method_code != MethodCode(project.bin_grid.method);
    operation->coord_op_method_code = MethodCode(project.bin_grid.method);

    // Lengths are in the unit of whichever end is projected, since the bin grid can be at either
    // end. Metres are the fallback when neither is.
    std::int32_t linearUnit = UnitMetre;
    if (operation->GetSourceCRS() && operation->GetSourceCRS()->IsProjected())
        linearUnit = operation->GetSourceCRS()->GetLinearUnitCode();
    else if (operation->GetTargetCRS() && operation->GetTargetCRS()->IsProjected())
        linearUnit = operation->GetTargetCRS()->GetLinearUnitCode();

    // The method decides which parameters are visited. If its record is missing, the method
    // returns with the values unchanged and nothing saved.
    EPSG::CoordOpMethod* method = store.GetCoordOpMethodDAO()->Get(operation->coord_op_method_code);
    if (!method)
        return;
    operation->SetMethod(method);
    for (const EPSG::CoordOpParm* parameter : method->GetParameters()) {
        if (!parameter)
            continue;
        EPSG::CoordOpParmVal* value = operation->FindParameterValue(parameter->GetCode());
        // A parameter with no stored value is passed over, not added.
        if (!value)
            continue;
        for (const ParameterField& field : ParameterFields) {
            if (field.code != parameter->GetCode())
                continue;
            const std::int32_t unit = field.unit == 0 ? linearUnit : field.unit;
            // Evaluated before the assignments below and combined with the earlier result, so one
            // differing parameter is enough to ask for a save. The comparison is exact, which
            // works because the origin and the computed scale are rounded beforehand.
            changed = changed || value->parameter_value != parms.*field.field || value->uom_code != unit ||
                      value->coord_op_method_code != operation->coord_op_method_code;
            value->parameter_value = parms.*field.field;
            value->uom_code = unit;
            value->coord_op_method_code = operation->coord_op_method_code;
            // Keeps the unit record in step with the code just assigned.
            value->SetUOM(store.GetUOMDAO()->Get(value->uom_code));
        }
    }

    // A multi-user project that another user holds, or parameters edited and
    // not saved: the bin grid serves from memory, and the geodetic file stays
    // as it was. The bin grid's computation stores only what it ends with.
    if (!changed || sharedReadOnly || holdingBinGridSave || binGridHeldInMemory)
        return;
    (void)SaveBinGridTransformation(*operation);
}

// Returns true only after the transaction has ended without error. Otherwise it reports the
// problem and returns false, while the record in memory keeps the new values. The caller must have
// checked workingStore, which is dereferenced at once.
bool CommonModuleData::SaveBinGridTransformation(EPSG::CoordOp& operation)
{
    EPSG::EPSG_DB& store = *workingStore;
    FlagScope updating(updatingGeodetics);
    std::string reason;
    store.BeginTransaction();
    bool saved = false;
    try {
        // A refusal without an exception leaves reason empty, and the message below then omits
        // that part.
        saved = store.GetCoordOpDAO()->Save(&operation);
    } catch (const DB::SQLiteException& e) {
        reason = e.what();
    }
    if (saved) {
        try {
            store.EndTransaction();
            return true;
        } catch (const DB::SQLiteException& e) {
            reason = e.what();
        }
    } else {
        // A write refused part way (a full disk) takes the whole transaction
        // with it: the rows it did write never stay beside the old ones.
        store.RollbackTransaction();
    }
    AddError("Cannot save the bin grid transformation in the geodetic database " + project.GetGeodeticFilePath() +
             (reason.empty() ? std::string{} : ": " + reason) +
             "; the file keeps the bin grid it had, and the project uses the new one until it is closed");
    return false;
}

// Rebuilds both directions from the stored record. It has to follow each
// UpdateBinGridTransformation whose values are to be used, as ComputeBinGridSteps does after every
// pass.
void CommonModuleData::SetUpBinGridTransformations()
{
    // Cleared first, so an early return leaves them null. CheckGeodetics then reports them
    // missing, and no conversion runs on outdated parameters.
    projectedToBinGrid.reset();
    binGridToProjected.reset();
    if (!workingStore || !geodetics || !geodetics->GetProjectCRS())
        return;
    EPSG::CoordOp* operation = FirstBinGridTransformation(*workingStore);
    if (!operation)
        return;
    binGridTransformation = operation;
    // The engineering end is the bin grid. If neither end is engineering it stays null, and the
    // stored direction is taken to be from the map.
    binGridCRS = nullptr;
    if (operation->GetSourceCRS() && operation->GetSourceCRS()->IsEngineering())
        binGridCRS = operation->GetSourceCRS();
    else if (operation->GetTargetCRS() && operation->GetTargetCRS()->IsEngineering())
        binGridCRS = operation->GetTargetCRS();
    // Bin grid transformations read from exchange files are stored from the bin
    // grid to the map: the projected-to-bin object then runs the stored one in reverse.
    const bool storedFromBinGrid = binGridCRS && binGridCRS == operation->GetSourceCRS();
    std::string errorText;
    // The second argument asks for the reverse. For a record stored from the map it is false here
    // and true on the next line; for an imported one the two swap.
    projectedToBinGrid = EPSG::CoordinateTransformation::Create(operation, storedFromBinGrid, errorText, "");
    binGridToProjected = EPSG::CoordinateTransformation::Create(operation, !storedFromBinGrid, errorText, "");
}

void CommonModuleData::ComputeBinGrid()
{
    // The steps set the bin grid up in memory; what they end with reaches the
    // geodetic file as one write, and only when it differs from what the file
    // holds: an opening that finds the bin grid a run stored writes nothing.
    StoredValues stored = workingStore ? StoredValuesOf(FirstBinGridTransformation(*workingStore)) : StoredValues{};
    // The records in memory took the grid computed before the inputs were
    // loaded: the file holds what was kept then.
    if (binGridFileValues && !binGridInputsPending)
        stored = *std::exchange(binGridFileValues, std::nullopt);
    else if (binGridInputsPending && !binGridFileValues)
        binGridFileValues = stored;
    // An origin the steps could not derive (no survey CRS in the geodetic file
    // before its first run, no polygon to take it from) leaves the project's as
    // it is: the polygon's centre they start from is no origin of the project,
    // and a project opened and closed untouched has no edit to save.
    const double storedE = project.bin_grid.origin_E;
    const double storedN = project.bin_grid.origin_N;
    // A lambda because the steps may have to run again after a refused save. The flag keeps
    // UpdateBinGridTransformation from writing the intermediate passes.
    const auto computeSteps = [&] {
        FlagScope holding(holdingBinGridSave);
        if (!ComputeBinGridSteps()) {
            project.bin_grid.origin_E = storedE;
            project.bin_grid.origin_N = storedN;
        }
    };
    computeSteps();
    // A grid whose transformations could not be set up (no survey CRS: a
    // geodetic file that could not be read as it must) is no computed grid:
    // it never replaces the stored one.
    if (!workingStore || sharedReadOnly || binGridHeldInMemory || binGridInputsPending || !binGridTransformation ||
        !projectedToBinGrid || !binGridToProjected || StoredValuesOf(binGridTransformation) == stored)
        return;
    // The one write of the whole computation, made after the holding scope has ended and only for
    // a complete grid that differs.
    if (SaveBinGridTransformation(*binGridTransformation))
        return;
    // The store refused the write (a full disk) and dropped its records with
    // it: the file keeps the bin grid it had, and this one serves from memory.
    WorkingStoreReloaded();
    // Computes the grid again on the reloaded records. No save follows, so a refused write is not
    // tried again in this call.
    computeSteps();
}

// Works in three passes, because each result needs a working transformation: a provisional origin
// first, then the derived origin, then the scale factor. It returns true only if the origin is
// known and both transformations exist.
bool CommonModuleData::ComputeBinGridSteps()
{
    const ::BinGridParms& binGrid = project.bin_grid;
    // Must come before GetBinGridParms, which takes the bearing of the J axis from these
    // directions.
    ComputeLineDirections();
    BinGridParms parms = GetBinGridParms();
    UpdateBinGridTransformation(parms);
    SetUpBinGridTransformations();

    Utils::SeriesStats statsI;
    Utils::SeriesStats statsJ;
    // The bin numbers are relative to the provisional origin. They serve to find the final one,
    // and ComputeBinGridExtent works the ranges out again.
    GetPolygonBinRanges(surveyPolygon, statsI, statsJ);
    iOffset = binGrid.i_offset;
    jOffset = binGrid.j_offset;

    bool originDerived = binGrid.definition_source != BinGridDefinitionSource::Auto;
    if (binGrid.definition_source == BinGridDefinitionSource::Auto) {
        if (statsI.HasValues() && statsJ.HasValues()) {
            // Places the origin so that the polygon's minimum lies i_offset increments from it.
            // With an origin number of 1000, a minimum of 950, an offset of 2 and an increment of
            // 1, the new origin is at 948. Numbered 1000 in its turn, it makes the minimum read
            // 1002.
            const double I = statsI.GetMin() - binGrid.i_offset * binGrid.i_inc;
            const double J = statsJ.GetMin() - binGrid.j_offset * binGrid.j_inc;
            double E = 0.0;
            double N = 0.0;
            // If this fails the polygon centre stays in parms and originDerived stays false, so
            // ComputeBinGrid gives the project its old origin back.
            if (BinGridToProjected(I, J, E, N)) {
                parms.originE = E;
                parms.originN = N;
                originDerived = true;
            }
        }
        // The shift is in bins and is needed only where the origin and the alignment refer to
        // different parts of a bin. A centre origin on an edge alignment moves half a bin up, a
        // corner origin on a centre alignment half a bin down.
        double shift = 0.0;
        if (binGrid.origin_location == BinGridOriginLocation::BinCentre &&
            binGrid.polygon_alignment == PolygonAlignment::BinEdge)
            shift = 0.5;
        else if (binGrid.origin_location == BinGridOriginLocation::BinCorner &&
                 binGrid.polygon_alignment == PolygonAlignment::BinCentre)
            shift = -0.5;
        if (shift != 0.0) {
            double I = 0.0;
            double J = 0.0;
            // Both conversions still use the provisional transformation. They must be a matching
            // pair, so the transformation is not updated between them.
            if (ProjectedToBinGrid(parms.originE, parms.originN, I, J)) {
                I += binGrid.i_inc * shift;
                J += binGrid.j_inc * shift;
                double E = 0.0;
                double N = 0.0;
                if (BinGridToProjected(I, J, E, N)) {
                    parms.originE = E;
                    parms.originN = N;
                    project.bin_grid.origin_E = E;
                    project.bin_grid.origin_N = N;
                }
            }
        }
    } else {
        // Offsets apply only to an origin derived from the polygon. An entered origin already
        // stands where it should, so they are zero.
        iOffset = 0.0;
        jOffset = 0.0;
    }
    // Rounded before it is stored, so the same inputs give the same value again and an unchanged
    // grid is not written once more.
    parms.originE = Utils::RoundTo(parms.originE, 3);
    parms.originN = Utils::RoundTo(parms.originN, 3);

    UpdateBinGridTransformation(parms);
    SetUpBinGridTransformations();
    // The extent has to be known here because its centre is where the scale factor is taken.
    ComputeBinGridExtent(parms);

    parms.scaleFactor = 1.0;
    const EPSG::Projection* projection = geodetics ? geodetics->GetProjection() : nullptr;
    // Only ellipsoid distances need the map scale in the grid. In the other case, or if one of the
    // conversions fails, the factor stays 1.
    if (project.shot_points.distance_mode == DistanceMode::Ellipsoid && projection) {
        // Bins 1000 to 1200 give 1100, so the scale fits the middle of the survey and not its
        // edge.
        const double centreI = (binGridExtent.first_i + binGridExtent.last_i) / 2;
        const double centreJ = (binGridExtent.first_j + binGridExtent.last_j) / 2;
        double E = 0.0;
        double N = 0.0;
        double convergence = 0.0;
        double scale = 0.0;
        if (BinGridToProjected(centreI, centreJ, E, N) && projection->GetConvergenceAndScale(E, N, convergence, scale))
            parms.scaleFactor = Utils::RoundTo(scale, 6);
    }
    UpdateBinGridTransformation(parms);
    SetUpBinGridTransformations();
    // A new scale factor changes the bin number of a map position, so the extent is worked out
    // again. The factor itself is not refined further.
    ComputeBinGridExtent(parms);
    return originDerived && binGridTransformation && projectedToBinGrid && binGridToProjected;
}

// Needs the projected-to-bin transformation built from the same parms. The order matters: the
// minima and lengths come from the polygon, then the ends are rounded to whole increments, then
// they are moved to the bin edges.
void CommonModuleData::ComputeBinGridExtent(const BinGridParms& parms)
{
    const ::BinGridParms& binGrid = project.bin_grid;
    BinGridExtent& extent = binGridExtent;
    extent.origin_i = parms.originI;
    extent.origin_j = parms.originJ;

    Utils::SeriesStats statsI;
    Utils::SeriesStats statsJ;
    GetPolygonBinRanges(surveyPolygon, statsI, statsJ);
    // A polygon that gives no bin numbers leaves the range at 0.
    extent.i_min = statsI.HasValues() ? statsI.GetMin() : 0.0;
    extent.i_max = statsI.HasValues() ? statsI.GetMax() : 0.0;
    extent.j_min = statsJ.HasValues() ? statsJ.GetMin() : 0.0;
    extent.j_max = statsJ.HasValues() ? statsJ.GetMax() : 0.0;
    if (binGrid.definition_source == BinGridDefinitionSource::Manual) {
        // Rounds down to a whole number of increments from the origin. With i_0 = 1000, an
        // increment of 4 and a minimum of 1009.3, the difference of 9.3 becomes 8 and the result
        // 1008.
        extent.i_min = Utils::RoundDownToMultiple(extent.i_min - binGrid.i_0, binGrid.i_inc) + binGrid.i_0;
        extent.j_min = Utils::RoundDownToMultiple(extent.j_min - binGrid.j_0, binGrid.j_inc) + binGrid.j_0;
    }
    // Worked out before the maxima are rounded up below, so the lengths follow the polygon's own
    // maximum.
    extent.length_i = (extent.i_max - extent.i_min) * (binGrid.iaxis_inline ? binGrid.bin_len : binGrid.bin_wid);
    extent.length_j = (extent.j_max - extent.j_min) * (binGrid.iaxis_inline ? binGrid.bin_wid : binGrid.bin_len);

    const bool centred = binGrid.origin_location == BinGridOriginLocation::BinCentre;
    extent.first_i = parms.originI;
    extent.first_j = parms.originJ;
    // An origin at a bin centre means the first bin starts half an increment earlier: 1000 with an
    // increment of 2 starts at 999.
    if (centred) {
        extent.first_i -= binGrid.i_inc / 2;
        extent.first_j -= binGrid.j_inc / 2;
    }
    if (binGrid.extent_mode == BinGridExtentMode::Manual) {
        extent.last_i = binGrid.i_max;
        extent.last_j = binGrid.j_max;
    } else {
        extent.last_i = extent.i_max;
        extent.last_j = extent.j_max;
    }
    // Rounding up keeps the polygon inside the grid: 1205.3 with an increment of 4 becomes 1208.
    extent.i_max = Utils::RoundUpToMultiple(extent.i_max, binGrid.i_inc);
    extent.j_max = Utils::RoundUpToMultiple(extent.j_max, binGrid.j_inc);
    extent.last_i = Utils::RoundUpToMultiple(extent.last_i, binGrid.i_inc);
    extent.last_j = Utils::RoundUpToMultiple(extent.last_j, binGrid.j_inc);
    // Has to follow the rounding, which would swallow the half increment. A last bin of 1208 with
    // an increment of 4 then ends at 1210.
    if (centred) {
        extent.last_i += binGrid.i_inc / 2;
        extent.last_j += binGrid.j_inc / 2;
    }
    // Rounding to two decimals comes last, so the steps above work on the full values.
    extent.length_i = Utils::RoundTo(extent.length_i, 2);
    extent.length_j = Utils::RoundTo(extent.length_j, 2);
    extent.i_min = Utils::RoundTo(extent.i_min, 2);
    extent.i_max = Utils::RoundTo(extent.i_max, 2);
    extent.j_min = Utils::RoundTo(extent.j_min, 2);
    extent.j_max = Utils::RoundTo(extent.j_max, 2);
}

void CommonModuleData::GetPolygonBinRanges(const PreplotPolygon& polygon, Utils::SeriesStats& statsI,
                                           Utils::SeriesStats& statsJ) const
{
    for (const poly_node_struct& node : polygon.nodes) {
        double I = 0.0;
        double J = 0.0;
        if (ProjectedToBinGrid(node.E, node.N, I, J)) {
            statsI.Add(I);
            statsJ.Add(J);
        }
    }
}

}  // namespace Domain
