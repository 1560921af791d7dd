/*
 * Turns a datum and a projection definition into linked EPSG records in a store. Map checks the
 * values, identifies the datum and then creates the records inside one transaction. The steps pass
 * results on through code members: one step leaves its record's code there and later ones store it
 * as a reference, with 0 meaning no record. A refused step throws, which Map turns into an error
 * text and a false result. Records that the store does not own stay in keptRecords, and parameter
 * values wait in pendingValues until their operation is saved.
 */
#include "domain/epsg/crs/UkooaToEPSGMapper.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <tuple>

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityFactory.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/identify/CRSIdentifier.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/WGS84Records.h"

namespace Domain {

using namespace EPSG;

namespace {

// 180 divided by pi. The definitions give angles in radians, while the projection parameters are
// stored in degrees.
constexpr double DegreesPerRadian = 57.29577951308232;
// The reciprocal of the exchange formats' arc-second factor (datum_struct::ArcSecondToRadian),
// so that a rotation read as r arc-seconds is written back as r.
constexpr double ArcSecondsPerRadian = 206264.8067191503;

// These are the EPSG dataset's own codes for units, the Greenwich meridian, coordinate systems and
// axis names. They go into the records as references, so they must match the codes in the store.
constexpr std::int32_t Metre = 9001;
constexpr std::int32_t Radian = 9101;
constexpr std::int32_t Degree = 9102;
constexpr std::int32_t ArcSecond = 9104;
constexpr std::int32_t Unity = 9201;
constexpr std::int32_t PartsPerMillion = 9202;
constexpr std::int32_t Greenwich = 8901;
constexpr std::int32_t CartesianENMetre = 4400;
constexpr std::int32_t EllipsoidalLatLonDegree = 6422;
constexpr std::int32_t EastingAxisName = 9906;
constexpr std::int32_t NorthingAxisName = 9907;

// Values of type and kind fields. Zero is a real choice here (a length, a Cartesian system, a
// conversion), unlike in the mapper's code members, where it means no record.
constexpr std::int32_t LengthUnitType = 0;
constexpr std::int32_t CartesianCSType = 0;
constexpr std::int32_t GeodeticDatumType = 0;
constexpr std::int32_t Geographic2DKind = 3;
constexpr std::int32_t ProjectedKind = 6;
constexpr std::int32_t ConversionType = 0;
constexpr std::int32_t TransformationType = 1;

// Methods of the shifts to or from WGS 84 and of the 3D to 2D conversion. Those of the projections
// are chosen in GetProjectionMethodCode.
constexpr std::int32_t PositionVectorMethod = 9606;
constexpr std::int32_t PolynomialDegree4Method = 9651;
constexpr std::int32_t NadconMethod = 9613;
constexpr std::int32_t Geographic3DTo2DMethod = 9659;

// A refused step; Map rolls back and reports the text.
class MappingRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stores a new record through its table's access object. The record is the
// store's when it went into the cache, else the caller's (kept).
template <class Record, class DAO>
Record* StoreNew(DAO* dao, std::unique_ptr<Record> record, const std::string& what,
                 std::vector<std::unique_ptr<Entity>>& kept)
{
    // Copied before release() gives the record away, because the message for a refusal can no
    // longer rely on reading the record.
    const std::string name = record->GetName();
    // Without an access object nothing is released, so the unique_ptr still frees the record, and
    // the case is reported like a refusal.
    Record* stored = dao ? dao->Create(record.release()) : nullptr;
    if (!stored)
        throw MappingRefused("The store refused the " + what + " \"" + name + "\".");
    if (!dao->OwnsRecord(stored))
        kept.emplace_back(stored);
    return stored;
}

// Turns a null result into the exception that ends Map, so a caller can use the returned pointer
// without a test of its own.
template <class Record>
Record* Required(Record* record, const std::string& what)
{
    if (!record)
        throw MappingRefused("The store refused the " + what + ".");
    return record;
}

std::string NumberText(double value) { return Utils::FloatToStr(value); }

// NaN and the infinities fail as well as zero and negative numbers. A plain comparison with 0
// would let positive infinity through.
bool IsPositive(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

UkooaToEPSGMapper::UkooaToEPSGMapper(EPSG_DB& store) : store(store) {}

UkooaToEPSGMapper::~UkooaToEPSGMapper() = default;

// Call this before Map, which reads the names while it creates the records. A blank name means
// that one is taken or built from the definitions. For an identified datum the ellipsoid name
// given here gives way to the identified one.
void UkooaToEPSGMapper::SetNames(const std::string& geographicCRS, const std::string& projectedCRS,
                                 const std::string& transformation, const std::string& ellipsoid)
{
    geographicCRSName = geographicCRS;
    projectedCRSName = projectedCRS;
    transformationName = transformation;
    ellipsoidName = ellipsoid;
}

// Brings the results back to "nothing made". Map needs this before a run, so that no step stores a
// code left by an earlier run as a reference.
void UkooaToEPSGMapper::ResetCodes()
{
    identification = {};
    unitCode = 0;
    unitIsMetre = true;
    primeMeridianCode = ellipsoidCode = datumCode = coordinateSystemCode = 0;
    projectionCode = geographicCRSCode = projectedCRSCode = 0;
    wgs84CRSCode = wgs84CRS3DCode = transformationCode = 0;
}

bool UkooaToEPSGMapper::Map(const datum_struct& datum, const projection_struct& projection, bool threeDimensional)
{
    lastError.clear();
    ResetCodes();
    if (!CheckRecords(datum, projection))
        return false;
    try {
        // These two steps run before the transaction opens, so what the populator writes is not
        // part of what a later failure rolls back.
        RunPopulator();
        IdentifyCRS(datum);
        StoreTransactionGuard transaction(store);
        // The order follows the references. The datum needs the ellipsoid and the prime meridian;
        // the coordinate system and the projection's false coordinates need the unit; the CRSs
        // need the datum, the coordinate system and the projection; the transformation needs both
        // of its CRSs.
        CreateUnit(projection);
        CreatePrimeMeridian();
        CreateEllipsoid(datum);
        CreateDatum(datum);
        CreateCoordinateSystem();
        CreateProjection(projection);
        CreateCRSs(datum, projection, threeDimensional);
        CreateTransformation(datum);
        CreateGeographic3DTo2DConversion();
        // From here on the codes are the result. The steps have finished with the record pointers
        // they took from the store, so its caches can go; a throw here still comes before the
        // commit.
        store.ClearCaches();
        transaction.Commit();
    } catch (const std::exception& error) {
        // Values not yet handed to a save are the mapper's alone.
        pendingValues.clear();
        lastError = error.what();
        // The guard left its scope before this handler was entered, so the codes would name
        // records of a transaction that was not committed.
        ResetCodes();
        return false;
    }
    return true;
}

// Refuses values that the later steps could not calculate with, before anything is written to the
// store. The else-if chain stops at the first bad value, so one message is reported at a time.
bool UkooaToEPSGMapper::CheckRecords(const datum_struct& datum, const projection_struct& projection)
{
    const std::string datumName = FixedTextToString(datum);
    // One of the two names is enough to go on; a definition is refused as empty when both are
    // missing.
    if (datumName.empty() && FixedCharsToString(projection.name).empty()) {
        lastError = "The definition names neither a datum nor a projection: nothing to import.";
        return false;
    }
    const std::string of = " of datum \"" + datumName + "\"";
    if (!IsPositive(datum.semi_major_axis))
        lastError = "The semi-major axis" + of + " must be a number above 0, not " + NumberText(datum.semi_major_axis) + ".";
    else if (!std::isfinite(datum.inverse_flattening) || datum.inverse_flattening < 0.0)
        lastError = "The inverse flattening" + of + " must be 0 (a sphere) or a number above 0, not " +
                    NumberText(datum.inverse_flattening) + ".";
    else if (!IsPositive(datum.linear_unit_factor))
        lastError = "The unit factor" + of + " must be a number above 0, not " + NumberText(datum.linear_unit_factor) + ".";
    else if (!IsPositive(projection.linear_unit_factor))
        lastError = "The grid unit factor of projection \"" + FixedCharsToString(projection.name) +
                    "\" must be a number above 0, not " + NumberText(projection.linear_unit_factor) + ".";
    else if (datum.shift_type < 0 || datum.shift_type > 5)
        lastError = "The datum shift type" + of + " is unknown: " + std::to_string(datum.shift_type) + ".";
    // Map cleared the text beforehand, so an empty one means that no check failed. The range check
    // on the shift type also protects CreateTransformation, which uses the type as an index into a
    // table of six methods.
    return lastError.empty();
}

void UkooaToEPSGMapper::RunPopulator()
{
    EPSG_DB_Populator(store).Run();
}

// Looks the datum up by its name, its ellipsoid's two defining numbers and its NAD83 flag. Later
// steps take a coord_ref_sys_code above 0 as a match.
void UkooaToEPSGMapper::IdentifyCRS(const datum_struct& datum)
{
    const CRSIdentifier identifier;
    identification = identifier.Identify(FixedTextToString(datum), datum.semi_major_axis, datum.inverse_flattening,
                                         datum.IsNAD83());
}

// Takes ownership of a record that the store did not keep. The flag has to come from the access
// object that made the record: a wrong false would give it two owners, a wrong true none. Null is
// ignored.
void UkooaToEPSGMapper::KeepUnlessOwned(Entity* record, bool ownedByStore)
{
    if (record && !ownedByStore)
        keptRecords.emplace_back(record);
}

void UkooaToEPSGMapper::CreateUnit(const projection_struct& projection)
{
    unitCode = Metre;
    // The comparison is exact, so a factor that differs from 1 even slightly gets a unit of its
    // own.
    unitIsMetre = projection.linear_unit_factor == 1.0;
    if (unitIsMetre)
        return;
    // The factor is given as a ratio over 1.0 to the metre, so 0.3048 describes a unit of 0.3048
    // m. The code passed in is 0, and the one to refer to is read back from the record.
    UOM* unit = Required(EPSG_EntityFactory(store).CreateUOM(0, "Non-metric", LengthUnitType, Metre,
                                                             projection.linear_unit_factor, 1.0, EntityMetaData()),
                         "unit \"Non-metric\"");
    KeepUnlessOwned(unit, store.GetUOMDAO()->OwnsRecord(unit));
    unitCode = unit->GetCode();
}

// New datums made here refer to Greenwich, so its record has to exist before CreateDatum runs. It
// is added when the store lacks it.
void UkooaToEPSGMapper::CreatePrimeMeridian()
{
    primeMeridianCode = Greenwich;
    if (store.GetPrimeMeridianDAO()->Exists(Greenwich))
        return;
    auto greenwich = std::make_unique<PrimeMeridian>();
    greenwich->prime_meridian_code = Greenwich;
    greenwich->prime_meridian_name = "Greenwich";
    greenwich->greenwich_longitude = 0.0;
    greenwich->uom_code = Degree;
    StoreNew(store.GetPrimeMeridianDAO(), std::move(greenwich), "prime meridian", keptRecords);
}

// There are three outcomes: no ellipsoid for a datum that is not horizontal (the code stays 0),
// the store's own record for an identified datum, or a new record.
void UkooaToEPSGMapper::CreateEllipsoid(const datum_struct& datum)
{
    if (!datum.IsHorizontal())
        return;
    const bool identified = identification.coord_ref_sys_code > 0;
    if (identified && store.GetEllipsoidDAO()->Exists(identification.ellipsoid_code)) {
        ellipsoidCode = identification.ellipsoid_code;
        return;
    }
    auto ellipsoid = std::make_unique<Ellipsoid>();
    const std::string givenName = Utils::Trim(ellipsoidName);
    ellipsoid->ellipsoid_name = givenName.empty() ? FixedCharsToString(datum.ellipsoid_name) : givenName;
    // An identified ellipsoid missing from the store is created under its known code and name, but
    // its axis and flattening still come from the definition.
    if (identified) {
        ellipsoid->ellipsoid_code = identification.ellipsoid_code;
        ellipsoid->ellipsoid_name = identification.ellipsoid_name;
    }
    ellipsoid->semi_major_axis = datum.semi_major_axis;
    ellipsoid->inv_flattening = datum.inverse_flattening;
    // The semi-minor axis is a(1 - 1/f), rounded to 3 decimals: 6378137 and 298.257223563 give
    // 6356752.314. A sphere has an inverse flattening of 0, which would divide by zero, so 0 is
    // stored instead.
    ellipsoid->semi_minor_axis = datum.inverse_flattening == 0.0
                                     ? 0.0
                                     : Utils::RoundTo((1.0 - 1.0 / datum.inverse_flattening) * datum.semi_major_axis, 3);
    ellipsoid->uom_code = Metre;
    // The axis is stored as given, not converted, so its unit must carry the factor. This factor
    // belongs to the datum and can differ from the grid's factor, which CreateUnit handles.
    if (datum.linear_unit_factor != 1.0) {
        UOM* unit = Required(EPSG_EntityFactory(store).CreateUOM(0, "Non-metric datum 1", LengthUnitType, Metre,
                                                                 datum.linear_unit_factor, 1.0, EntityMetaData()),
                             "unit \"Non-metric datum 1\"");
        KeepUnlessOwned(unit, store.GetUOMDAO()->OwnsRecord(unit));
        ellipsoid->uom_code = unit->GetCode();
    }
    ellipsoidCode = StoreNew(store.GetEllipsoidDAO(), std::move(ellipsoid), "ellipsoid", keptRecords)->GetCode();
}

// Reuses or creates the datum on the same terms as CreateEllipsoid. A new datum stores the codes
// left by CreateEllipsoid and CreatePrimeMeridian, so both must have run.
void UkooaToEPSGMapper::CreateDatum(const datum_struct& datum)
{
    if (!datum.IsHorizontal())
        return;
    const bool identified = identification.coord_ref_sys_code > 0;
    if (identified && store.GetDatumDAO()->Exists(identification.datum_code)) {
        datumCode = identification.datum_code;
        return;
    }
    auto record = std::make_unique<Datum>();
    record->datum_name = FixedTextToString(datum);
    record->datum_type = GeodeticDatumType;
    // An identified datum keeps its known code and name. Its epoch text falls back to the
    // publication date when there is no realization epoch.
    if (identified) {
        record->datum_code = identification.datum_code;
        record->datum_name = identification.datum_name;
        record->SetEpochText(identification.realization_epoch.empty() ? identification.publication_date
                                                                      : identification.realization_epoch);
    }
    record->ellipsoid_code = ellipsoidCode;
    record->prime_meridian_code = primeMeridianCode;
    datumCode = StoreNew(store.GetDatumDAO(), std::move(record), "datum", keptRecords)->GetCode();
}

void UkooaToEPSGMapper::CreateCoordinateSystem()
{
    // EPSG's system 4400 has its axes in metres, so it fits a grid factor of 1 only. Another
    // factor needs a new system whose axes use the unit made by CreateUnit.
    if (unitIsMetre) {
        coordinateSystemCode = CartesianENMetre;
        return;
    }
    EPSG_EntityFactory factory(store);
    CoordSys* system = Required(
        factory.CreateCoordSys(0, "Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: non-metric",
                               CartesianCSType, 2, EntityMetaData()),
        "coordinate system");
    KeepUnlessOwned(system, store.GetCoordSysDAO()->OwnsRecord(system));
    coordinateSystemCode = system->GetCode();
    // The axes refer to the system by code, so it is stored first. The order numbers make easting
    // the first coordinate and northing the second.
    for (const auto& [axisName, orientation, abbreviation, order] :
         {std::tuple{EastingAxisName, "east", "E", 1}, std::tuple{NorthingAxisName, "north", "N", 2}}) {
        CoordAxis* axis = Required(
            factory.CreateCoordAxis(0, coordinateSystemCode, axisName, orientation, abbreviation, unitCode, order),
            std::string("axis ") + abbreviation);
        KeepUnlessOwned(axis, store.GetCoordAxisDAO()->OwnsRecord(axis));
    }
}

namespace {

// The method of a UKOOA projection type; 0 when the type has none.
std::int32_t GetProjectionMethodCode(const projection_struct& projection)
{
    // Types 1 to 3 share a method because UTM north (1) and south (2) are Transverse Mercator with
    // set parameters.
    switch (projection.type) {
    case 1:
    case 2:
    case 3: return 9807;  // Transverse Mercator
    case 4: return 9808;  // Transverse Mercator (South Orientated)
    case 5: return 9801;  // Lambert Conic Conformal (1SP)
    case 6: return 9802;  // Lambert Conic Conformal (2SP)
    // Variant 1 gives a standard parallel and no scale: Mercator (variant B),
    // whose grid variant A with a scale of 1 would not reproduce.
    case 7: return projection.variant == 1 ? 9805 : 9804;
    case 8: return 9806;  // Cassini-Soldner
    // The variant decides here, and for type 9 the skew variant as well. A combination without a
    // method gives 0 rather than a near match, which would place points wrongly.
    case 9:
        if (projection.variant != 1)
            return 0;
        if (projection.skew_variant == 1)
            return 9812;  // Hotine Oblique Mercator (variant A)
        return projection.skew_variant == 0 ? 9815 : 0;  // variant B
    case 10:
        if (projection.variant == 0)
            return 9810;  // Polar Stereographic (variant A)
        return projection.variant == 1 ? 9829 : 0;  // variant B
    case 11: return 9811;  // New Zealand Map Grid
    case 13: return 9818;  // American Polyconic
    default: return 0;
    }
}

// The UTM types are named from their zone, so type 1 with zone 31 gives "UTM zone 31N" and type 2
// "UTM zone 31S". Other types keep the definition's own name.
std::string ProjectionName(const projection_struct& projection)
{
    if (projection.type == 1 || projection.type == 2)
        return "UTM zone " + std::to_string(projection.zone) + (projection.type == 1 ? "N" : "S");
    return FixedCharsToString(projection.name);
}

}  // namespace

// The operation gets a plain pointer through values, while pendingValues owns the record until
// StoreOperation settles who keeps it. If a step throws before that, Map's handler frees the
// record.
void UkooaToEPSGMapper::AddParameterValue(std::int32_t parameterCode, double value, std::int32_t uomCode,
                                          std::vector<CoordOpParmVal*>& values)
{
    auto record = std::make_unique<CoordOpParmVal>();
    record->parameter_code = parameterCode;
    record->parameter_value = value;
    record->uom_code = uomCode;
    values.push_back(record.get());
    pendingValues.push_back(std::move(record));
}

// Has the same ownership as AddParameterValue, but the record carries a file name in place of a
// number and a unit.
void UkooaToEPSGMapper::AddParameterFile(std::int32_t parameterCode, const std::string& fileName,
                                         std::vector<CoordOpParmVal*>& values)
{
    auto record = std::make_unique<CoordOpParmVal>();
    record->parameter_code = parameterCode;
    record->param_value_file_ref = fileName;
    values.push_back(record.get());
    pendingValues.push_back(std::move(record));
}

void UkooaToEPSGMapper::AddProjectionParameterValues(const projection_struct& p, std::int32_t methodCode,
                                                     std::vector<CoordOpParmVal*>& values)
{
    // Converts on the way in: 0.0523598776 radians is stored as 3 degrees.
    const auto angle = [&](std::int32_t code, double radians) {
        AddParameterValue(code, radians * DegreesPerRadian, Degree, values);
    };
    const auto scale = [&](std::int32_t code, double value) { AddParameterValue(code, value, Unity, values); };
    // False coordinates stay in the grid's own unit, so the number is stored unchanged with the
    // code from CreateUnit, which must have run first.
    const auto grid = [&](std::int32_t code, double value) { AddParameterValue(code, value, unitCode, values); };
    switch (methodCode) {
    // These three methods take the same five parameters: the natural origin's latitude and
    // longitude, the scale there and the false coordinates.
    case 9807:
    case 9804:
    case 9810:
        angle(8801, p.latitude_of_origin);
        angle(8802, p.longitude_of_origin);
        scale(8805, p.scale_factor);
        grid(8806, p.false_easting);
        grid(8807, p.false_northing);
        break;
    case 9805:
        // The reader keeps the standard parallel in the latitude of origin.
        angle(8823, p.latitude_of_origin);
        angle(8802, p.longitude_of_origin);
        grid(8806, p.false_easting);
        grid(8807, p.false_northing);
        break;
    case 9801:
        // With one standard parallel, that parallel is the latitude of natural origin, so the
        // value comes from standard_parallel_1 and not from latitude_of_origin.
        angle(8801, p.standard_parallel_1);
        angle(8802, p.longitude_of_origin);
        scale(8805, p.scale_factor);
        grid(8806, p.false_easting);
        grid(8807, p.false_northing);
        break;
    case 9802:
        // With two parallels the method has a false origin instead of a natural one. The origin
        // and its easting and northing therefore use other parameter codes than the cases above,
        // and no scale is stored.
        angle(8821, p.latitude_of_origin);
        angle(8822, p.longitude_of_origin);
        angle(8823, p.standard_parallel_1);
        angle(8824, p.standard_parallel_2);
        grid(8826, p.false_easting);
        grid(8827, p.false_northing);
        break;
    case 9806:
    case 9811:
    case 9818:
        // These methods have a natural origin but no scale parameter, so the definition's scale
        // factor is not carried over.
        angle(8801, p.latitude_of_origin);
        angle(8802, p.longitude_of_origin);
        grid(8806, p.false_easting);
        grid(8807, p.false_northing);
        break;
    case 9812:
    case 9815:
        // The latitude of the projection centre is read from the standard_parallel_2 field.
        angle(8811, p.standard_parallel_2);
        angle(8812, p.longitude_of_centre);
        angle(8813, p.azimuth);
        // The skew angle is stored as what remains of a full turn: a sixth of pi, 30 degrees,
        // becomes 330.
        AddParameterValue(8814, 360.0 - p.skew_angle * DegreesPerRadian, Degree, values);
        scale(8815, p.scale_factor);
        // Variant A counts its false coordinates from the natural origin, variant B from the
        // projection centre, and EPSG has separate parameter codes for the two.
        grid(methodCode == 9812 ? 8806 : 8816, p.false_easting);
        grid(methodCode == 9812 ? 8807 : 8817, p.false_northing);
        break;
    case 9829:
        // Variant B is defined by the latitude of its standard parallel instead of a scale at the
        // pole, so latitude_of_origin goes into that parameter and the scale is left out.
        angle(8832, p.latitude_of_origin);
        angle(8833, p.longitude_of_origin);
        grid(8806, p.false_easting);
        grid(8807, p.false_northing);
        break;
    default:  // 9808 carries no values
        break;
    }
}

void UkooaToEPSGMapper::CreateProjection(const projection_struct& projection)
{
    const std::int32_t methodCode = GetProjectionMethodCode(projection);
    // Without a method no conversion is stored and projectionCode stays 0, which the projected CRS
    // then carries as its conversion code.
    if (methodCode == 0)
        return;
    auto operation = std::make_unique<CoordOp>();
    operation->coord_op_name = ProjectionName(projection);
    operation->coord_op_type = ConversionType;
    operation->coord_op_method_code = methodCode;
    std::vector<CoordOpParmVal*> values;
    AddProjectionParameterValues(projection, methodCode, values);
    operation->SetParameterValues(values);
    projectionCode = StoreOperation(std::move(operation), "projection")->GetCode();
}

void UkooaToEPSGMapper::CreateCRSs(const datum_struct& datum, const projection_struct& projection,
                                   bool threeDimensional)
{
    if (datum.IsHorizontal()) {
        const bool identified = identification.coord_ref_sys_code > 0;
        CoordRefSys* geographic = nullptr;
        // The WGS 84 record serves as the base CRS and as the WGS 84 end at once, which is why
        // CreateTransformation has nothing to do for such a datum.
        if (datum.IsWGS84()) {
            geographic = Required(CreateWGS84CRS(store, false), "WGS 84 geographic CRS");
            wgs84CRSCode = geographic->GetCode();
        } else if (identified && store.GetCoordRefSysDAO()->Exists(identification.coord_ref_sys_code)) {
            geographic = Required(store.GetCoordRefSysDAO()->GetReferenced(identification.coord_ref_sys_code),
                                  "geographic CRS " + std::to_string(identification.coord_ref_sys_code));
        } else {
            auto crs = std::make_unique<CoordRefSys>();
            // An identified CRS missing from the store is created under its known code; 0 stands
            // for one that was not identified.
            crs->coord_ref_sys_code = identified ? identification.coord_ref_sys_code : 0;
            const std::string givenName = Utils::Trim(geographicCRSName);
            crs->coord_ref_sys_name = givenName.empty() ? FixedTextToString(datum) : givenName;
            crs->coord_ref_sys_kind = Geographic2DKind;
            crs->coord_sys_code = EllipsoidalLatLonDegree;
            crs->datum_code = datumCode;
            geographic = StoreNew(store.GetCoordRefSysDAO(), std::move(crs), "geographic CRS", keptRecords);
        }
        geographicCRSCode = geographic->GetCode();
        // The stored name replaces the given one because the projected CRS's name is built from it
        // below, as in "ED50 / UTM zone 31N".
        geographicCRSName = geographic->GetName();
    }
    // Other datums need WGS 84 as the far end of their transformation. The test avoids a second
    // request when the datum is WGS 84 itself.
    if (wgs84CRSCode == 0)
        wgs84CRSCode = Required(CreateWGS84CRS(store, false), "WGS 84 geographic CRS")->GetCode();

    auto projected = std::make_unique<CoordRefSys>();
    const std::string givenName = Utils::Trim(projectedCRSName);
    projected->coord_ref_sys_name =
        givenName.empty() ? geographicCRSName + " / " + FixedCharsToString(projection.name) : givenName;
    projected->coord_ref_sys_kind = ProjectedKind;
    projected->coord_sys_code = coordinateSystemCode;
    projected->base_crs_code = geographicCRSCode;
    projected->projection_conv_code = projectionCode;
    projectedCRSCode = StoreNew(store.GetCoordRefSysDAO(), std::move(projected), "projected CRS", keptRecords)->GetCode();

    // A 3D code other than 0 is also what makes CreateGeographic3DTo2DConversion do its work.
    if (threeDimensional)
        wgs84CRS3DCode = Required(CreateWGS84CRS(store, true), "WGS 84 geographic 3D CRS")->GetCode();
}

void UkooaToEPSGMapper::AddTransformationParameterValues(const datum_struct& datum,
                                                         std::vector<CoordOpParmVal*>& values)
{
    switch (datum.shift_type) {
    case 0:
    case 1: {
        // Both types are stored under the position vector method, so the rotations of type 1,
        // which have the opposite sense, change sign.
        const double sign = datum.shift_type == 1 ? -1.0 : 1.0;
        AddParameterValue(8605, datum.shift_x, Metre, values);
        AddParameterValue(8606, datum.shift_y, Metre, values);
        AddParameterValue(8607, datum.shift_z, Metre, values);
        // Rounding to 6 decimals removes the noise of the trip through radians: 0.00000484813681
        // radians becomes 1 arc-second, or -1 for type 1.
        AddParameterValue(8608, Utils::RoundTo(sign * datum.rotation_x * ArcSecondsPerRadian, 6), ArcSecond, values);
        AddParameterValue(8609, Utils::RoundTo(sign * datum.rotation_y * ArcSecondsPerRadian, 6), ArcSecond, values);
        AddParameterValue(8610, Utils::RoundTo(sign * datum.rotation_z * ArcSecondsPerRadian, 6), ArcSecond, values);
        // The definition holds a factor near 1 and the method wants its difference from 1 in
        // millionths: 1.0000012 becomes 1.2.
        AddParameterValue(8611, (datum.scale_factor - 1.0) * 1000000.0, PartsPerMillion, values);
        break;
    }
    case 2:
    case 3: {
        // The polynomial works on differences from an evaluation point, here latitude 55 and
        // longitude 0. The coefficients belong to that point, so neither can change alone.
        AddParameterValue(8617, 55.0, Degree, values);
        AddParameterValue(8618, 0.0, Degree, values);
        AddParameterValue(8696, 1.0, Unity, values);
        std::vector<std::unique_ptr<CoordOpParmVal>> coefficients;
        CreateBuiltInPolynomialValues(coefficients, datum.shift_type == 3);
        for (std::unique_ptr<CoordOpParmVal>& coefficient : coefficients) {
            // The plain pointer has to be taken first, since the move on the next line leaves
            // coefficient empty.
            values.push_back(coefficient.get());
            pendingValues.push_back(std::move(coefficient));
        }
        break;
    }
    default:
        // Types 4 and 5 name the same pair of NADCON grids, one for latitude and one for
        // longitude. What tells the types apart is the direction set in CreateTransformation.
        AddParameterFile(8657, "conus.las", values);
        AddParameterFile(8658, "conus.los", values);
        break;
    }
}

void UkooaToEPSGMapper::CreateTransformation(const datum_struct& datum)
{
    // WGS 84 needs no shift to itself, and without a horizontal datum there is no geographic CRS
    // to start from.
    if (datum.IsWGS84() || !datum.IsHorizontal())
        return;
    // The shift's values fit only their own method: seven parameters for types
    // 0 and 1, a polynomial for 2 and 3, NADCON grids for 4 and 5.
    static constexpr std::int32_t MethodOfShiftType[] = {PositionVectorMethod, PositionVectorMethod,
                                                         PolynomialDegree4Method, PolynomialDegree4Method,
                                                         NadconMethod, NadconMethod};
    const std::string name = FixedTextToString(datum);
    // A non-zero reference datum index gives the shift from WGS 84 to the datum.
    const bool fromWGS84 = datum.reference_datum_index != 0;
    auto operation = std::make_unique<CoordOp>();
    const std::string givenName = Utils::Trim(transformationName);
    operation->coord_op_name = !givenName.empty() ? givenName
                               : fromWGS84        ? "From WGS 84 to " + name
                                                  : "From " + name + " to WGS 84";
    operation->coord_op_type = TransformationType;
    // Starts as datum to WGS 84 and is swapped at most once below. A shift from WGS 84 of type 4
    // is swapped, one of type 5 is not because the two reversals cancel out, and type 5 towards
    // WGS 84 is swapped.
    operation->source_crs_code = geographicCRSCode;
    operation->target_crs_code = wgs84CRSCode;
    // NADCON's reverse type runs its grids the other way.
    if (fromWGS84 != (datum.shift_type == 5))
        std::swap(operation->source_crs_code, operation->target_crs_code);
    operation->coord_op_method_code = MethodOfShiftType[datum.shift_type];
    // Units of the coordinate differences that a polynomial takes in and gives out. They are set
    // whatever the method, though the seven-parameter one works on metres and arc-seconds.
    operation->uom_code_source_coord_diff = Radian;
    operation->uom_code_target_coord_diff = Radian;
    std::vector<CoordOpParmVal*> values;
    AddTransformationParameterValues(datum, values);
    operation->SetParameterValues(values);
    transformationCode = StoreOperation(std::move(operation), "transformation")->GetCode();
}

// Links the two WGS 84 CRSs when a 3D one was asked for. The method only drops the height, so the
// operation is stored without parameter values.
void UkooaToEPSGMapper::CreateGeographic3DTo2DConversion()
{
    if (wgs84CRS3DCode == 0 || wgs84CRSCode == 0)
        return;
    CoordRefSys_EPSG_DAO* crss = store.GetCoordRefSysDAO();
    // Both records are fetched again by code because the earlier steps kept only the codes, and
    // the operation's name needs theirs.
    const CoordRefSys* crs3D = Required(crss->GetReferenced(wgs84CRS3DCode), "WGS 84 geographic 3D CRS");
    const CoordRefSys* crs2D = Required(crss->GetReferenced(wgs84CRSCode), "WGS 84 geographic CRS");
    auto operation = std::make_unique<CoordOp>();
    operation->coord_op_name = "From " + crs3D->GetName() + " to " + crs2D->GetName();
    operation->coord_op_type = ConversionType;
    operation->source_crs_code = wgs84CRS3DCode;
    operation->target_crs_code = wgs84CRSCode;
    operation->coord_op_method_code = Geographic3DTo2DMethod;
    StoreOperation(std::move(operation), "conversion");
}

// The returned pointer is never null, as a refusal throws, and the record belongs either to the
// store or to keptRecords. The text in what only words the message.
CoordOp* UkooaToEPSGMapper::StoreOperation(std::unique_ptr<CoordOp> operation, const std::string& what)
{
    // The values go with the operation's save; whoever owns them afterwards is
    // settled at once, whether the save succeeded or not.
    const std::string name = operation->GetName();
    CoordOp_EPSG_DAO* operations = store.GetCoordOpDAO();
    CoordOp* stored = operations->Create(operation.release());
    SettlePendingValues(store.GetCoordOpParmValDAO(), pendingValues, keptRecords);
    if (!stored)
        throw MappingRefused("The store refused the " + what + " \"" + name + "\".");
    KeepUnlessOwned(stored, operations->OwnsRecord(stored));
    return stored;
}

}  // namespace Domain
