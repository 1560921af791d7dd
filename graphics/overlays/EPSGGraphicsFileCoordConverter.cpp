/*
 * Turns the description of a source CRS into prepared coordinate operations and runs single points
 * through them in place. The description (sourceSummary) and unitFactor have to be set before
 * Initialise, and Initialise has to succeed before Convert does anything. Initialise fills a
 * private store with records, hands the datum shift record from CreateSourceRecords to
 * CreateOperations, and sets ready only when both succeed. The operations and the store depend on
 * each other, so they are built and released in a fixed order.
 */
#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/WGS84Records.h"

#include <cmath>

namespace App {

namespace {

using namespace Domain::EPSG;

// The first two are values of CRSOptions::kind; the others are codes of EPSG records and units.
constexpr std::int32_t Geographic2DKind = 3;
constexpr std::int32_t ProjectedKind = 6;
constexpr std::int32_t EllipsoidalCS2D = 6422;
constexpr std::int32_t CartesianCSMetres = 4400;
constexpr std::int32_t WGS84Geographic2D = 4326;
constexpr std::int32_t PositionVectorMethod = 9606;
constexpr std::int32_t Metre = 9001;
constexpr std::int32_t Degree = 9102;
constexpr std::int32_t ArcSecond = 9104;
constexpr std::int32_t PartsPerMillion = 9202;

// Ties a code to the private store, so that the CRS manager resolves it there. The result holds
// the store's address and must not outlive it.
EntitySource InStore(std::int32_t code, EPSG_DB& store) { return EntitySource(code, &store); }

// Saves a new record through its table's data-access object, which gives code 0 the next
// user code and keeps the record (the in-memory store caches). Null when refused.
template <typename Record, typename Dao>
Record* Store(Dao* dao, std::unique_ptr<Record> record) {
    // Ownership passes to Create only when there is a data-access object; otherwise the unique_ptr
    // still frees the record.
    return dao ? dao->Create(record.release()) : nullptr;
}

// The WGS 84 ellipsoid on Greenwich with no shift to WGS 84.
bool IsUnshiftedWGS84(const Domain::ProjectionSummary& summary) {
    // The comparisons are exact on purpose: a near match such as the GRS 1980 flattening,
    // 298.257222101, keeps its shift, which costs time but not accuracy. The datum's name and code
    // play no part.
    const Domain::ToWGS84Parms& shift = summary.toWGS84;
    return summary.ellipsoid.semiMajorAxis == 6378137.0 && summary.ellipsoid.inverseFlattening == 298.257223563 &&
           summary.primeMeridian.longitude == 0.0 && shift.xTranslation == 0.0 && shift.yTranslation == 0.0 &&
           shift.zTranslation == 0.0 && shift.xRotation == 0.0 && shift.yRotation == 0.0 && shift.zRotation == 0.0 &&
           shift.scaleDifference == 0.0;
}

}  // namespace

// Stores the arguments and builds nothing; Initialise does that from the description as it stands
// at that moment.
EPSGGraphicsFileCoordConverter::EPSGGraphicsFileCoordConverter(const Projection* targetProjection,
                                                               const CoordinateTransformation* fromWGS84,
                                                               const std::string& databasesFolder)
    : databasesFolder(databasesFolder), targetProjection(targetProjection), fromWGS84(fromWGS84) {}

// The module data borrows the store: it goes first, after the transformation it made.
EPSGGraphicsFileCoordConverter::~EPSGGraphicsFileCoordConverter() { Release(); }

// Each object goes before the one it points into: sourceProjection belongs to moduleData, and
// moduleData uses workingDB. ready falls first, so Convert refuses until a later Initialise
// succeeds.
void EPSGGraphicsFileCoordConverter::Release() {
    ready = false;
    sourceProjection = nullptr;
    toWGS84.reset();
    moduleData.reset();
    workingDB.reset();
}

void EPSGGraphicsFileCoordConverter::Initialise() {
    // Leaves ready false, so each early return below ends in a converter that refuses points.
    Release();
    workingDB = EPSG_DB::CreateInMemory(std::string());
    // A store that reports an error is dropped, so GetWorkingDB gives null. After the later
    // failures the store is kept and can be inspected.
    if (!workingDB || workingDB->HasError()) {
        workingDB.reset();
        return;
    }
    moduleData = std::make_unique<EPSG_ModuleData>(0, databasesFolder);
    if (!moduleData->SetWorkingDB(workingDB.get()) || !sourceSummary.hasGeographic) return;

    CoordOp* transformation = nullptr;
    // The order matters: the first call stores the records and sets transformation, which the
    // second one reads. When the first fails, the second is not run.
    ready = CreateSourceRecords(transformation) && CreateOperations(transformation);
}

// Writes the records from the bottom up, as each refers to earlier ones by code: meridian and
// ellipsoid, datum, geographic CRS, shift, projected CRS. It stops at the first refusal and leaves
// the records already written in the store.
bool EPSGGraphicsFileCoordConverter::CreateSourceRecords(CoordOp*& transformation) {
    EPSG_DB& store = *workingDB;
    const Domain::ProjectionSummary& summary = sourceSummary;

    auto meridian = std::make_unique<PrimeMeridian>();
    meridian->prime_meridian_code = summary.primeMeridian.primeMeridian.code;
    meridian->prime_meridian_name = summary.primeMeridian.primeMeridian.name;
    meridian->greenwich_longitude = summary.primeMeridian.longitude;
    // The longitude is stored unchanged under this unit, so the description has to give it in
    // degrees.
    meridian->uom_code = Degree;
    const PrimeMeridian* storedMeridian = Store(store.GetPrimeMeridianDAO(), std::move(meridian));

    auto ellipsoid = std::make_unique<Ellipsoid>();
    ellipsoid->ellipsoid_code = summary.ellipsoid.ellipsoid.code;
    ellipsoid->ellipsoid_name = summary.ellipsoid.ellipsoid.name;
    ellipsoid->semi_major_axis = summary.ellipsoid.semiMajorAxis;
    ellipsoid->inv_flattening = summary.ellipsoid.inverseFlattening;
    ellipsoid->uom_code = Metre;
    const Ellipsoid* storedEllipsoid = Store(store.GetEllipsoidDAO(), std::move(ellipsoid));
    if (!storedMeridian || !storedEllipsoid) return false;

    auto datum = std::make_unique<Datum>();
    datum->datum_code = summary.datum.code;
    datum->datum_name = summary.datum.name;
    datum->datum_type = 0;  // geodetic
    // The codes come from the stored records, not from the description: a description's code 0 was
    // replaced by a user code on saving, and a 0 here would not lead to the ellipsoid or meridian
    // just stored.
    datum->ellipsoid_code = storedEllipsoid->ellipsoid_code;
    datum->prime_meridian_code = storedMeridian->prime_meridian_code;
    const Datum* storedDatum = Store(store.GetDatumDAO(), std::move(datum));
    if (!storedDatum) return false;

    CRSManager manager;
    CRSOptions geographic;
    geographic.kind = Geographic2DKind;
    geographic.name = summary.geographicCRS.name;
    geographic.coordinateSystem = InStore(EllipsoidalCS2D, store);
    geographic.geodeticDatum = InStore(storedDatum->datum_code, store);
    // The WGS 84 CRS has to be in this store before the shift below, which names it as its target
    // by code.
    if (!manager.CreateCRS(store, geographic) || !CreateWGS84CRS(store, false)) return false;
    const CoordRefSys* geographicCRS = geographic.createdCRS;

    TransformationOptions shift;
    shift.name = geographicCRS->coord_ref_sys_name + " To WGS 84";
    shift.sourceCRS = InStore(geographicCRS->coord_ref_sys_code, store);
    shift.targetCRS = InStore(WGS84Geographic2D, store);
    shift.method = InStore(PositionVectorMethod, store);
    const Domain::ToWGS84Parms& parms = summary.toWGS84;
    const auto set = [&shift](std::int32_t code, double value, std::int32_t unit) {
        shift.parameters[code] = ParmOptions(Utils::FloatToStr(value), unit);
    };
    set(8605, parms.xTranslation, Metre);
    set(8606, parms.yTranslation, Metre);
    set(8607, parms.zTranslation, Metre);
    set(8608, parms.xRotation * ArcSecondsPerRadian, ArcSecond);
    set(8609, parms.yRotation * ArcSecondsPerRadian, ArcSecond);
    set(8610, parms.zRotation * ArcSecondsPerRadian, ArcSecond);
    set(8611, parms.scaleDifference, PartsPerMillion);
    if (!manager.CreateTransformation(store, shift)) return false;
    transformation = shift.createdOperation;

    // A geographic source is complete here, with transformation already set for CreateOperations.
    if (!summary.hasProjection) return true;
    CRSOptions projected;
    projected.kind = ProjectedKind;
    projected.name = summary.crs.name;
    projected.baseCRS = InStore(geographicCRS->coord_ref_sys_code, store);
    projected.coordinateSystem = InStore(CartesianCSMetres, store);
    projected.createProjection = true;
    ProjectionOptions& projection = projected.projectionOptions;
    projection.name = "projection op";
    projection.method = InStore(summary.method.code, store);
    // Each parameter keeps its own unit code, so a false easting given in feet stays in feet
    // although the CRS itself is stored in metres.
    for (const Domain::ParmSummary& parameter : summary.parameters)
        projection.parameters[parameter.parameter.code] = ParmOptions(parameter.value, parameter.uomCode);
    return manager.CreateCRS(store, projected);
}

bool EPSGGraphicsFileCoordConverter::CreateOperations(const CoordOp* transformation) {
    // Without a projected CRS in the store (a geographic source) the module data reports
    // failures of its own; only what the source needs decides.
    (void)moduleData->InitialiseCRS();
    if (sourceSummary.hasProjection) {
        // Without its projection a projected source would be read as angles.
        sourceProjection = moduleData->GetProjection();
        sourceLinearUnitFactor = sourceSummary.linearUnitFactor;
        // The finite test also stops a NaN, which the comparison with zero would let through. A
        // valid factor of 0.3048 makes 1000 file units 304.8 metres in Convert.
        if (!sourceProjection || !std::isfinite(sourceLinearUnitFactor) || sourceLinearUnitFactor <= 0.0) return false;
    }
    // The stored " To WGS 84" transformation, which the module data would find for a
    // projected source; a geographic source has no projected CRS to find it by.
    std::string reason;
    toWGS84 = CoordinateTransformation::Create(transformation, false, reason, databasesFolder);
    // Has to come before the reset below: from then on a null toWGS84 means that no shift is
    // needed, and Convert skips it without failing.
    if (!toWGS84) return false;
    // WGS 84 itself (the GSHHS coastlines): the shift, a round trip through geocentric
    // coordinates on one ellipsoid, would change nothing but cost as much as the projection.
    if (IsUnshiftedWGS84(sourceSummary)) toWGS84.reset();
    return true;
}

// Works on local angles and writes x and y only once every step has succeeded, so a false result
// leaves the caller's point as it was.
bool EPSGGraphicsFileCoordConverter::Convert(double& x, double& y) {
    if (!ready) return false;
    double latitude = 0.0;
    double longitude = 0.0;
    if (sourceProjection) {
        // The projected CRS is stored in metres; the file is in the .prj's linear unit.
        if (!sourceProjection->GridToGeog(x * sourceLinearUnitFactor, y * sourceLinearUnitFactor, latitude, longitude))
            return false;
    } else {
        // x holds the longitude and y the latitude. For a file in degrees, x 5 and y 52 become
        // longitude 0.0873 and latitude 0.9076 radians.
        latitude = y * unitFactor;
        longitude = x * unitFactor;
    }
    if (toWGS84 && !toWGS84->TransformInPlace(latitude, longitude)) return false;
    if (fromWGS84 && !fromWGS84->TransformInPlace(latitude, longitude)) return false;
    if (targetProjection) {
        double easting = 0.0;
        double northing = 0.0;
        if (!targetProjection->GeogToGrid(latitude, longitude, easting, northing)) return false;
        x = easting;
        y = northing;
    } else {
        x = longitude * RadToDeg;
        y = latitude * RadToDeg;
    }
    return true;
}

// The result cannot convert yet: its owner still has to supply the source description and call
// Initialise.
std::unique_ptr<EPSGGraphicsFileCoordConverter> CreateEPSGGraphicsFileCoordConverter(
    const Projection* targetProjection, const CoordinateTransformation* fromWGS84, const std::string& databasesFolder) {
    return std::make_unique<EPSGGraphicsFileCoordConverter>(targetProjection, fromWGS84, databasesFolder);
}

}  // namespace App
