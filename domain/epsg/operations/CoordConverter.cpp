/*
 * Converts lists of points between the CRSs of one store. Opening the store picks a default pair
 * of CRSs, and the setters replace either side. Parsing turns texts into radians and axis units,
 * converting runs one list through an operation chain into the other, and formatting turns numbers
 * back into texts. The unit and degree settings are read only while parsing and formatting, so
 * they may change in between without touching the stored points. The CRS pointers come from the
 * store, so they are of use only while it stays open.
 */
#include "domain/epsg/operations/CoordConverter.h"

#include <cmath>

#include "app/AngleUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/AngleTexts.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"

namespace Domain {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double DegreesPerRadian = 57.29577951308232;
// Seven decimals of a degree are about 1 cm on the ground, since a degree of latitude spans some
// 111 km.
constexpr int DecimalDegreesDecimals = 7;
constexpr int GridDecimals = 3;
constexpr int ProjectedFilter = 2;
constexpr int GeographicFilter = 1;

// Null when the coordinate system, the axis or its unit is missing; the two unit helpers below
// then pass the number through unchanged.
const EPSG::UOM* AxisUnit(const EPSG::CoordSys* coordSys, int position)
{
    const EPSG::CoordAxis* axis = coordSys ? coordSys->GetAxis(position) : nullptr;
    return axis ? axis->GetUOM() : nullptr;
}

// A unit that cannot convert is taken as the metre: the numbers stay as typed.
double MetresToAxisUnit(const EPSG::UOM* unit, double metres)
{
    return unit && unit->CanConvert() ? unit->FromBase(metres) : metres;
}

// The inverse of MetresToAxisUnit, with the same fallback, so a value parsed and formatted again
// under one metric setting comes back as typed, up to rounding.
double AxisUnitToMetres(const EPSG::UOM* unit, double value)
{
    return unit && unit->CanConvert() ? unit->ToBase(value) : value;
}

}  // namespace

CoordConverter::CoordConverter(const std::string& storePath, const std::string& databasesFolder)
    : databasesFolder(databasesFolder)
{
    Open(storePath);
}

CoordConverter::~CoordConverter() = default;

// Chooses the pair the user starts with: the first projected CRS as target and the first
// geographic one on WGS 84 as source. A store without projected CRSs offers the first two of its
// whole list instead.
void CoordConverter::Open(const std::string& storePath)
{
    store = EPSG::EPSG_DB::OpenWorking(storePath, "", true);
    if (!store || store->HasError() || !store->GetCoordRefSysDAO()) {
        // Nothing has been listed or selected at this point, so both CRSs stay null, and Convert
        // refuses to run while this flag is set.
        storeError = true;
        return;
    }
    EPSG::CoordRefSys_EPSG_DAO* crss = store->GetCoordRefSysDAO();
    crss->GetAllSummaries(crsList);

    std::vector<EPSG::EntitySummary> projected;
    crss->GetSummaries(projected, EPSG::FilterCRS(ProjectedFilter));
    if (!projected.empty()) {
        targetCRS = ReadCRS(projected.front().code);
        std::vector<EPSG::EntitySummary> geographic;
        crss->GetSummaries(geographic, EPSG::FilterCRS(GeographicFilter));
        for (const EPSG::EntitySummary& summary : geographic) {
            if (summary.IsWGS84()) {
                sourceCRS = ReadCRS(summary.code);
                break;
            }
        }
        // Without a WGS 84 entry the target's own base CRS serves as source.
        if (!sourceCRS && targetCRS)
            sourceCRS = targetCRS->GetBaseGeographicCRS();
        // Leaves here even if a CRS could not be read, so that the list-order fallback below never
        // replaces this choice.
        return;
    }
    if (!crsList.empty())
        sourceCRS = ReadCRS(crsList[0].code);
    // With a single CRS in the store the target stays null.
    if (crsList.size() >= 2)
        targetCRS = ReadCRS(crsList[1].code);
}

// Code 0 stands for no selection, matching what GetSourceCode and GetTargetCode return for a null
// CRS.
const EPSG::CoordRefSys* CoordConverter::ReadCRS(int code) const
{
    if (code == 0 || !store || !store->GetCoordRefSysDAO())
        return nullptr;
    return store->GetCoordRefSysDAO()->GetReferenced(code);
}

// Choose the CRS before parsing: with metric set, the parser converts eastings and northings into
// the axis units of the CRS selected at that moment.
void CoordConverter::SetSourceCRS(int code) { sourceCRS = ReadCRS(code); }

void CoordConverter::SetTargetCRS(int code) { targetCRS = ReadCRS(code); }

int CoordConverter::GetSourceCode() const { return sourceCRS ? sourceCRS->GetCode() : 0; }

int CoordConverter::GetTargetCode() const { return targetCRS ? targetCRS->GetCode() : 0; }

bool CoordConverter::IsSourceProjected() const { return sourceCRS && sourceCRS->IsProjected(); }

bool CoordConverter::IsTargetProjected() const { return targetCRS && targetCRS->IsProjected(); }

bool CoordConverter::ParseSourceCoords(const std::vector<CoordStr>& rows, std::string& errorText)
{
    return ParseCoords(sourceCRS ? sourceCRS->GetCoordSys() : nullptr, rows, sourcePoints, errorText);
}

bool CoordConverter::ParseTargetCoords(const std::vector<CoordStr>& rows, std::string& errorText)
{
    return ParseCoords(targetCRS ? targetCRS->GetCoordSys() : nullptr, rows, targetPoints, errorText);
}

void CoordConverter::FormatSourceCoords(std::vector<CoordStr>& rows) const
{
    FormatCoords(sourcePoints, sourceCRS ? sourceCRS->GetCoordSys() : nullptr, IsSourceProjected(), rows);
}

void CoordConverter::FormatTargetCoords(std::vector<CoordStr>& rows) const
{
    FormatCoords(targetPoints, targetCRS ? targetCRS->GetCoordSys() : nullptr, IsTargetProjected(), rows);
}

// Reads every row even after a failure, so errorText can name all the bad ones, a line each. The
// result is false as soon as one row is bad, yet the good rows are still filled in and usable.
bool CoordConverter::ParseCoords(const EPSG::CoordSys* coordSys, const std::vector<CoordStr>& rows,
                                 std::vector<Coord>& points, std::string& errorText) const
{
    points.clear();
    errorText.clear();
    bool allRead = true;
    // NAN as the fallback value makes unreadable text fail the finite test, whereas a fallback of
    // 0 would pass for a real angle. In decimal degrees, 45 becomes 0.785398 rad.
    const auto readAngle = [this](const std::string& text, double& radians) {
        if (degreeFormat == 0) {
            radians = Utils::TextToFloat(text, NAN) * RadiansPerDegree;
            return std::isfinite(radians);
        }
        // The whole text, never a leading part of it: "051° 3x'" is no angle.
        double degrees = 0.0;
        if (!EPSG::TryParseUnsignedDMSHemisphere(text, degrees))
            return false;
        radians = degrees * RadiansPerDegree;
        return std::isfinite(radians);
    };
    const auto readNumber = [](const std::string& text, double& value) {
        value = Utils::TextToFloat(text, NAN);
        return std::isfinite(value);
    };
    const std::string notAnAngle =
        degreeFormat == 0 ? " is not a number" : " is not a DMSH angle such as 052\u00b0 30' 00.000\"N";
    const std::string notANumber = " is not a number";

    for (std::size_t row = 0; row < rows.size(); ++row) {
        const CoordStr& texts = rows[row];
        Coord point;
        bool good = true;
        std::string bad;
        // An empty text is no error: the flag stays false, which keeps an absent value apart from
        // a typed 0.
        if (!texts.latitude.empty()) {
            point.hasLatitude = true;
            if (!readAngle(texts.latitude, point.latitude)) {
                good = false;
                bad = "latitude \"" + texts.latitude + "\"" + notAnAngle;
            }
            else if (std::abs(point.latitude * DegreesPerRadian) > 90.0) {
                // A latitude past a pole has no position; the projection would give one anyway.
                good = false;
                bad = "latitude \"" + texts.latitude + "\" is beyond a pole (-90 to 90)";
            }
        }
        if (!texts.longitude.empty()) {
            point.hasLongitude = true;
            // Testing good here keeps the first complaint of the row: if latitude and longitude
            // are both unreadable, only the latitude is named.
            if (!readAngle(texts.longitude, point.longitude) && good) {
                good = false;
                bad = "longitude \"" + texts.longitude + "\"" + notAnAngle;
            }
        }
        if (!texts.easting.empty()) {
            point.hasEasting = true;
            if (!readNumber(texts.easting, point.easting) && good) {
                good = false;
                bad = "easting \"" + texts.easting + "\"" + notANumber;
            }
            else if (metric) {
                // Stored in the axis unit, which the projection works in. On an axis in feet of
                // 0.3048 m, a typed 304.8 is kept as 1000.
                point.easting = MetresToAxisUnit(AxisUnit(coordSys, 1), point.easting);
            }
        }
        if (!texts.northing.empty()) {
            point.hasNorthing = true;
            if (!readNumber(texts.northing, point.northing) && good) {
                good = false;
                bad = "northing \"" + texts.northing + "\"" + notANumber;
            }
            else if (metric) {
                point.northing = MetresToAxisUnit(AxisUnit(coordSys, 2), point.northing);
            }
        }
        if (!good) {
            // Converting an unreadable value as 0 would give a plausible but false position.
            point = Coord{};
            allRead = false;
            if (!errorText.empty())
                errorText += "\n";
            // Rows are counted from 1 in the message, so index 0 is reported as Row 1.
            errorText += "Row " + std::to_string(row + 1) + ": " + bad;
        }
        // Bad and empty rows are added too, so that point i always belongs to row i.
        points.push_back(point);
    }
    return allRead;
}

// Writes only values whose flag is set and leaves the other texts empty. Grid values also need a
// projected CRS; the points themselves are never changed, as the unit conversion works on copies.
void CoordConverter::FormatCoords(const std::vector<Coord>& points, const EPSG::CoordSys* coordSys, bool projected,
                                  std::vector<CoordStr>& rows) const
{
    rows.clear();
    const auto formatAngle = [this](double radians, int axis) {
        if (degreeFormat == 0)
            return Utils::FormatFloat(radians * DegreesPerRadian, DecimalDegreesDecimals);
        return Utils::FormatDMSFromRadians(radians, axis, false);
    };
    for (const Coord& point : points) {
        CoordStr texts;
        if (point.hasLatitude)
            texts.latitude = formatAngle(point.latitude, Utils::LatitudeAxis);
        if (point.hasLongitude)
            texts.longitude = formatAngle(point.longitude, Utils::LongitudeAxis);
        if (projected) {
            double easting = point.easting;
            double northing = point.northing;
            if (metric) {
                // Undoes the conversion made while parsing: 1000 on an axis in feet of 0.3048 m is
                // shown as 304.800.
                easting = AxisUnitToMetres(AxisUnit(coordSys, 1), easting);
                northing = AxisUnitToMetres(AxisUnit(coordSys, 2), northing);
            }
            if (point.hasEasting)
                texts.easting = Utils::FormatFloat(easting, GridDecimals);
            if (point.hasNorthing)
                texts.northing = Utils::FormatFloat(northing, GridDecimals);
        }
        rows.push_back(texts);
    }
}

bool CoordConverter::ConvertSourceToTarget(std::string& errorText)
{
    lastDirection = true;
    return Convert(sourceCRS, sourcePoints, targetCRS, targetPoints, errorText);
}

bool CoordConverter::ConvertTargetToSource(std::string& errorText)
{
    lastDirection = false;
    return Convert(targetCRS, targetPoints, sourceCRS, sourcePoints, errorText);
}

// Converts point by point and stops at the first one that fails. The output list is cleared at the
// start, so after a failure it holds at most the results of the points before the failing one; use
// it only when the result is true.
bool CoordConverter::Convert(const EPSG::CoordRefSys* from, std::vector<Coord>& fromPoints,
                             const EPSG::CoordRefSys* to, std::vector<Coord>& toPoints, std::string& errorText)
{
    toPoints.clear();
    if (storeError || !store || !store->GetCoordOpDAO()) {
        errorText = "The EPSG store could not be opened";
        return false;
    }
    std::vector<EPSG::CoordOp*> candidates;
    store->GetCoordOpDAO()->LoadAll(candidates);

    // Without the round through WGS 84, two ends on one base geographic CRS
    // are joined without any transformation step.
    EPSG::CustomConcatenatedOperation chain(candidates, from, to, databasesFolder, false);
    if (chain.HasError()) {
        errorText = chain.GetErrorText();
        return false;
    }

    const bool fromProjected = from->IsProjected();
    const bool toProjected = to->IsProjected();
    std::unique_ptr<EPSG::Projection> fromProjection;
    // A geographic source needs no projection, because its points already carry latitude and
    // longitude.
    if (fromProjected) {
        std::string ignored;
        fromProjection = EPSG::Projection::Create(from, ignored);
        if (fromProjection && fromProjection->HasError())
            fromProjection.reset();
    }

    for (Coord& point : fromPoints) {
        Coord result;
        // Only a point with both values of its pair is converted. A lone easting or latitude gives
        // an empty result.
        bool takesPart = false;
        if (fromProjected) {
            if (point.hasEasting && point.hasNorthing && fromProjection) {
                double lat = 0.0;
                double lon = 0.0;
                // The chain is given latitude and longitude in radians, so grid points are first
                // brought back to geographic positions on their own CRS.
                if (!fromProjection->GridToGeog(point.easting, point.northing, lat, lon)) {
                    errorText = "Unable to compute coordinate transformation";
                    return false;
                }
                // The from-list gains the geographic position of its grid points.
                point.latitude = lat;
                point.longitude = lon;
                point.hasLatitude = true;
                point.hasLongitude = true;
                takesPart = true;
            }
        }
        else {
            takesPart = point.hasLatitude && point.hasLongitude;
        }
        if (takesPart) {
            double lat = point.latitude;
            double lon = point.longitude;
            // The points carry no height, so each enters the chain at 0 and the height that comes
            // out is dropped, as are convergence and scale.
            double h = 0.0;
            double E = point.easting;
            double N = point.northing;
            double convergence = 0.0;
            double scale = 1.0;
            if (!chain.ConvertEx(lat, lon, h, E, N, convergence, scale)) {
                errorText = "Unable to compute coordinate transformation";
                return false;
            }
            result.latitude = lat;
            result.longitude = lon;
            result.hasLatitude = true;
            result.hasLongitude = true;
            // For a geographic target the grid values are dropped and their flags stay false.
            if (toProjected) {
                result.easting = E;
                result.northing = N;
                result.hasEasting = true;
                result.hasNorthing = true;
            }
        }
        // Added even when empty, to keep both lists in step row by row.
        toPoints.push_back(result);
    }
    // Reached only after every point went through, so a failed run leaves the CRSs of the last
    // good conversion in place.
    converted = true;
    lastFromCRS = from;
    lastToCRS = to;
    return true;
}

}  // namespace Domain
