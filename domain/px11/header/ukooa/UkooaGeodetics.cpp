// The geodetic header texts shared by the UKOOA formats.

#include <cmath>
#include <set>

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "app/DomainRecords.h"

namespace Domain {

using namespace UkooaColumns;

namespace {

constexpr double Pi = 3.141592653589793;
// Helmert rotations are kept in radians and printed in arc seconds: a rotation of 0.000001 radians
// prints as 0.206.
constexpr double ArcSecondsPerRadian = 206264.8067191503;
constexpr double DegreesPerRadian = 57.29577951308232;

// EPSG parameter codes read here.
constexpr int LatitudeOfNaturalOrigin = 8801;
constexpr int ScaleFactorAtNaturalOrigin = 8805;
constexpr int FalseEasting = 8806;
constexpr int FalseNorthing = 8807;
constexpr int AzimuthOfInitialLine = 8813;
constexpr int AngleRectifiedToSkew = 8814;
constexpr int ScaleFactorOnInitialLine = 8815;
constexpr int LatitudeOfFirstParallel = 8823;
constexpr int LatitudeOfSecondParallel = 8824;
// Types of oblique Mercator share one UKOOA type, so this method code is compared again where the
// origin's grid coordinates are worked out.
constexpr int HotineObliqueMercatorA = 9812;

// Null without a projected CRS, and also when that CRS has no projection; callers have to test the
// result before using it.
const EPSG::CoordOp* ProjectionOperation(const UkooaGeodeticsEPSG& geodetics)
{
    return geodetics.projectedCRS ? geodetics.projectedCRS->GetProjection() : nullptr;
}

// The code stored on the operation wins; the linked method is asked only when that code is 0. With
// neither, the result is 0, which GetUkooaProjectionType sends to its default.
int MethodCode(const EPSG::CoordOp& operation)
{
    if (operation.coord_op_method_code != 0 || !operation.GetMethod())
        return operation.coord_op_method_code;
    return operation.GetMethod()->coord_op_method_code;
}

// Empty when no method is linked, so a comment line built from it ends after its label.
std::string MethodName(const EPSG::CoordOp& operation)
{
    return operation.GetMethod() ? operation.GetMethod()->coord_op_method_name : std::string();
}

// Text 0 to 3 (or 4 to 7) of a geographic CRS; false when it has no datum with an ellipsoid.
bool MakeDatumTexts(const EPSG::CoordRefSys* crs, std::string* texts)
{
    // Each link may be null: the CRS, its datum, the datum's ellipsoid. Nothing is written to
    // texts until the whole chain has been checked, so a false result leaves the caller's texts as
    // they were.
    const EPSG::Datum* datum = crs ? crs->GetGeodeticDatum() : nullptr;
    EPSG::Ellipsoid* ellipsoid = datum ? datum->GetEllipsoid() : nullptr;
    // An ellipsoid whose figures do not give constants would print zeros: no texts then.
    if (!ellipsoid || !ellipsoid->ComputeConstants())
        return false;
    texts[0] = std::string(Cut(crs->GetName(), 12));
    texts[1] = std::string(Cut(ellipsoid->GetName(), 12));
    // The combined text is four fields of 12 columns: CRS name, ellipsoid name, semi-major axis
    // and inverse flattening. An axis of 6378137 prints as 6378137.000, 11 characters, so one
    // column is left to separate it from the name.
    AppendText(texts[2], texts[0], 12);
    AppendText(texts[2], texts[1], 12);
    AppendFixed(texts[2], ellipsoid->GetA(), 12, 3);
    AppendFixed(texts[2], ellipsoid->GetInverseF(), 12, 7);
    AppendText(texts[3], texts[1], 12);
    AppendFixed(texts[3], ellipsoid->GetA(), 12, 3);
    AppendFixed(texts[3], ellipsoid->GetInverseF(), 12, 7);
    return true;
}

// A Helmert transformation to WGS 84 as written: translations in metres,
// rotations in radians, scale in parts per million; signs reversed when the
// operation is stored from WGS 84.
bool ReadShiftToWGS84(const EPSG::CoordOp* operation, DatumShiftParms& shift, bool& reversed)
{
    // On false neither shift nor reversed is touched, so the caller's initial values stand.
    if (!operation || !operation->GetMethod() || !operation->GetMethod()->IsHelmertMethod())
        return false;
    shift = operation->GetHelmertParameters();
    // Scale is stored as a plain ratio: 0.0000012 becomes 1.2 parts per million. Rotations stay in
    // radians until MakeParmStringsRot7 prints them.
    shift.scaleDifference *= 1000000.0;
    // This only reports the direction. The signs are turned later by MakeParmStringsRot7, and
    // turning them here as well would cancel that.
    reversed = operation->GetSourceCRS() && operation->GetSourceCRS()->IsWGS84();
    return true;
}

// An angle in degrees in "%3d%2d%7.4f" or "%03d%02d%7.4f" (no hemisphere).
std::string FormatBearing(double degreesValue, bool secondStyle)
{
    int degrees = 0, minutes = 0;
    double seconds = 0.0;
    Utils::DegreesToDMS(degreesValue, degrees, minutes, seconds);
    // The 4 matches the decimals printed below; seconds of 59.99996 left as they are would print
    // as 60.0000.
    Utils::NormalizeDMS(degrees, minutes, seconds, 4);
    std::string text;
    // The second style puts zeros before degrees and minutes but not before seconds: 5.5 degrees
    // gives "  530 0.0000" in the first style and "00530 0.0000" in the second.
    AppendInt(text, degrees, 3, secondStyle);
    AppendInt(text, minutes, 2, secondStyle);
    AppendFixed(text, seconds, 7, 4);
    return text;
}

// The wide form adds one blank before the first column and two before the second, three columns
// more than the narrow form.
std::string TwoColumns(const std::string& a, const std::string& b, bool wide)
{
    std::string text;
    if (wide)
        text += ' ';
    AppendText(text, a, 12, false);
    if (wide)
        text += "  ";
    AppendText(text, b, 12, false);
    return text;
}

// The projection's own value is preferred, then the one stored on the operation, then 0. The
// stored value is not converted to another unit, which does no harm while the caller tests only
// whether it is above zero.
double FalseNorthingOf(const UkooaGeodeticsEPSG& geodetics)
{
    if (geodetics.projection)
        return geodetics.projection->GetParameterValue(FalseNorthing);
    const EPSG::CoordOp* operation = ProjectionOperation(geodetics);
    const EPSG::CoordOpParmVal* value = operation ? operation->FindParameterValue(FalseNorthing) : nullptr;
    return value ? value->parameter_value : 0.0;
}

}  // namespace

// The parameters are changed in place: after a reversed call the caller's record holds the turned
// signs. MakeGeodeticsStrings relies on this when it subtracts the shifts, and a second reversed
// call on the same record would turn them back.
ParmStringsRot7 UkooaFileBuilderBase::MakeParmStringsRot7(bool available, bool reversed, DatumShiftParms& parms)
{
    if (reversed) {
        // For small rotations and scale the opposite shift is taken as the same seven figures with
        // their signs changed, so -87 becomes 87.
        for (double* value : {&parms.xTranslation, &parms.yTranslation, &parms.zTranslation, &parms.xRotation,
                              &parms.yRotation, &parms.zRotation, &parms.scaleDifference})
            *value = -*value;
    }
    if (!available)
        return {"N/A", "N/A"};
    const double rotations[3] = {parms.xRotation * ArcSecondsPerRadian, parms.yRotation * ArcSecondsPerRadian,
                                 parms.zRotation * ArcSecondsPerRadian};
    ParmStringsRot7 result;
    for (const double translation : {parms.xTranslation, parms.yTranslation, parms.zTranslation}) {
        // The same seven figures go into two layouts. At these widths the first takes 3 x 6 + 3 x
        // 6 + 10 = 46 columns and the second 3 x 8 + 3 x 6 + 6 = 48.
        AppendFixed(result.first, translation, 6, 1);
        AppendFixed(result.second, translation, 8, 3);
    }
    for (const double rotation : rotations) {
        AppendFixed(result.first, rotation, 6, 3);
        AppendFixed(result.second, rotation, 6, 3);
    }
    AppendFixed(result.first, parms.scaleDifference, 10, 7);
    AppendFixed(result.second, parms.scaleDifference, 6, 3);
    return result;
}

int UkooaFileBuilderBase::GetTransverseMercatorType(const UkooaGeodeticsEPSG& geodetics)
{
    const EPSG::CoordOp* operation = ProjectionOperation(geodetics);
    // Points are removed and letters raised first, so "U.T.M. zone 31N" is found as well as "UTM
    // zone 31N". Without an operation the name is empty and the result is 3.
    const std::string name = Utils::RemoveText(Utils::UpperCase(operation ? operation->GetName() : ""), ".", true);
    if (name.find("UTM") == std::string::npos)
        return 3;
    // Hemisphere is read from the false northing, not from the name: 10000000 gives 2 (south), 0
    // gives 1 (north).
    return FalseNorthingOf(geodetics) > 0.0 ? 2 : 1;
}

// The result steers MakeGeodeticsStrings: 1 and 2 get a zone, 1 to 6 a central meridian, 5 a
// single standard parallel, 9 two bearings, and 11 goes without a scale factor. A new mapping here
// therefore also changes which texts are filled.
int UkooaFileBuilderBase::GetUkooaProjectionType(const UkooaGeodeticsEPSG& geodetics)
{
    const EPSG::CoordOp* operation = ProjectionOperation(geodetics);
    if (!operation)
        return 12;
    switch (MethodCode(*operation)) {
    case 9801: return 5;
    case 9802: return 6;
    case 9804:
    case 9805: return 7;
    case 9806: return 8;
    // The one method that needs a further look, since UTM north, UTM south and other transverse
    // Mercator grids share its code.
    case 9807: return GetTransverseMercatorType(geodetics);
    case 9808: return 4;
    case 9810:
    case 9829:
    case 9830: return 10;
    case 9811: return 11;
    case 9812:
    case 9815: return 9;
    case 9818: return 13;
    // Codes not listed, including the 0 from MethodCode, end in the same type as a missing
    // operation.
    default: return 12;
    }
}

// Fills the numbered texts 0 to 35. Many come in pairs holding one value in two layouts. The
// Append calls add to the end of a text, so a text has to be empty when its first field is
// written; one without data stays empty, but missing shifts and zones read N/A.
UkooaGeodeticsStrings UkooaFileBuilderBase::MakeGeodeticsStrings(const UkooaGeodeticsEPSG& geodetics) const
{
    UkooaGeodeticsStrings result;
    auto& t = result.texts;

    MakeDatumTexts(geodetics.surveyGeographicCRS, &t[0]);
    // The second call writes texts 4 to 7 through the shifted pointer. When the plot CRS gives
    // none, only the combined text is taken over from the survey; 4, 5 and 7 stay empty.
    if (!MakeDatumTexts(geodetics.plotGeographicCRS, &t[4]))
        t[6] = t[2];

    // Datum shifts: survey to WGS 84 (S), plot to WGS 84 (P), survey to plot (D).
    DatumShiftParms s, p, d;
    bool sAvailable = false, sReversed = false;
    // A survey already on WGS 84 needs no transformation: s keeps its initial values and still
    // counts as available, so figures are printed and not N/A.
    if (geodetics.surveyGeographicCRS && geodetics.surveyGeographicCRS->IsWGS84())
        sAvailable = true;
    else
        sAvailable = ReadShiftToWGS84(geodetics.wgs84Transformation, s, sReversed);
    // Has to run before s is copied or subtracted below, because it also turns the signs of s when
    // the operation is stored from WGS 84.
    ParmStringsRot7 texts = MakeParmStringsRot7(sAvailable, sReversed, s);
    t[9] = texts.first;
    t[10] = texts.second;

    bool pAvailable = false, pReversed = false;
    // Without a plot CRS the plot datum is taken to be the survey datum. The copied s already has
    // its final signs, so pReversed stays false, and the survey to plot shift comes out as zero.
    if (!geodetics.plotGeographicCRS && sAvailable) {
        p = s;
        pAvailable = true;
    } else if (geodetics.plotGeographicCRS && geodetics.plotGeographicCRS->IsWGS84()) {
        pAvailable = true;
    } else {
        pAvailable = ReadShiftToWGS84(geodetics.plotTransformation, p, pReversed);
    }
    texts = MakeParmStringsRot7(pAvailable, pReversed, p);
    t[11] = texts.first;
    t[12] = texts.second;

    // Both shifts now lead to WGS 84, so survey to plot is their difference, figure by figure: -87
    // for the survey and -84 for the plot give -3. With one of them missing there is nothing to
    // subtract and N/A is printed.
    const bool dAvailable = sAvailable && pAvailable;
    if (dAvailable) {
        d.xTranslation = s.xTranslation - p.xTranslation;
        d.yTranslation = s.yTranslation - p.yTranslation;
        d.zTranslation = s.zTranslation - p.zTranslation;
        d.xRotation = s.xRotation - p.xRotation;
        d.yRotation = s.yRotation - p.yRotation;
        d.zRotation = s.zRotation - p.zRotation;
        d.scaleDifference = s.scaleDifference - p.scaleDifference;
    }
    texts = MakeParmStringsRot7(dAvailable, false, d);
    t[13] = texts.first;
    t[14] = texts.second;
    result.shiftMissing = !sAvailable || !pAvailable || !dAvailable;

    AppendText(t[8], geodetics.verticalDatum, 24);
    AppendText(t[8], geodetics.verticalDatumNote, 24);

    // Projection type and zone.
    const int type = GetUkooaProjectionType(geodetics);
    // Three digits with leading zeros, then the name: type 1 starts with "001 ".
    AppendInt(t[15], type, 3, true);
    t[15] += ' ';
    t[15] += GetUkooaProjectionTypeName(type);
    const EPSG::CoordOp* operation = ProjectionOperation(geodetics);
    t[16] = (type == 1 || type == 2) && operation ? EPSG::GetUTMZoneText(operation->GetName()) : "N/A";

    const EPSG::Projection* projection = geodetics.projection;
    // One parallel is printed on its own here, taken from the latitude of natural origin. The
    // branch below goes by the parameters present and not by the type.
    if (projection && type == 5) {
        const double latitude = projection->GetParameterValue(LatitudeOfNaturalOrigin);
        t[17] = FormatAngle(latitude, true, false);
        t[18] = FormatAngle(latitude, true, true);
    } else if (projection && projection->HasParameter(LatitudeOfFirstParallel)) {
        const double first = projection->GetParameterValue(LatitudeOfFirstParallel);
        // A projection with a single parallel gets a blank second column; the value read for the
        // missing one is then never printed.
        const bool hasSecond = projection->HasParameter(LatitudeOfSecondParallel);
        const double second = projection->GetParameterValue(LatitudeOfSecondParallel);
        t[17] = TwoColumns(FormatAngle(first, true, false), hasSecond ? FormatAngle(second, true, false) : " ", false);
        t[18] = TwoColumns(FormatAngle(first, true, true), hasSecond ? FormatAngle(second, true, true) : " ", false);
    }

    if (projection) {
        const double latitude = projection->GetLatitudeOfOrigin();
        // From Greenwich: the origin of a CRS off Greenwich (NTF (Paris)) counts from its own meridian.
        const double meridian =
            geodetics.surveyGeographicCRS ? geodetics.surveyGeographicCRS->GetPrimeMeridianLongitude() : 0.0;
        const double longitude = projection->GetLongitudeOfOrigin() + meridian;
        const std::string latitude1 = FormatAngle(latitude, true, false);
        const std::string latitude2 = FormatAngle(latitude, true, true);
        const std::string longitude1 = FormatAngle(longitude, false, false);
        const std::string longitude2 = FormatAngle(longitude, false, true);
        // For these types the longitude of origin is also written alone as the central meridian;
        // the pairs below are written for every type.
        if (type >= 1 && type <= 6) {
            t[19] = longitude1;
            t[20] = longitude2;
        }
        t[21] = TwoColumns(latitude1, longitude1, false);
        t[22] = TwoColumns(latitude2, longitude2, false);
        t[23] = TwoColumns(latitude1, longitude1, true);

        double easting = 0.0, northing = 0.0;
        // Variant A gives its false easting and northing at the natural origin and not at the
        // projection centre, so they are taken directly. For the others the origin is projected to
        // find its grid coordinates.
        if (type == 9 && projection->GetMethodCode() == HotineObliqueMercatorA) {
            easting = projection->GetParameterValue(FalseEasting);
            northing = projection->GetParameterValue(FalseNorthing);
        } else {
            double convergence = 0.0, scale = 0.0;
            // The projection counts longitude from its own prime meridian, so the offset added for
            // printing is taken off again. If the point cannot be projected, both coordinates
            // print as 0.00.
            if (!projection->GeogToGridEx(latitude, longitude - meridian, easting, northing, convergence, scale))
                easting = northing = 0.0;
        }
        // Brings the coordinates to the unit the grid unit texts below will name: 1000 at a factor
        // of 0.3048 becomes 304.80.
        if (geodetics.applyGridUnitFactor) {
            easting *= geodetics.gridUnitFactor;
            northing *= geodetics.gridUnitFactor;
        }
        // Adding 0.0 turns a negative zero into zero.
        easting = Utils::RoundTo(easting, 2) + 0.0;
        // For example -0.004 rounds to a negative zero, which would print as -0.00.
        northing = Utils::RoundTo(northing, 2) + 0.0;
        // Text 24 has 11 + 1 + 11 + 1 = 24 columns, text 25 has 12 + 2 + 12 + 1 = 27.
        AppendFixed(t[24], easting, 11, 2);
        t[24] += 'E';
        AppendFixed(t[24], northing, 11, 2);
        t[24] += 'N';
        AppendFixed(t[25], easting, 12, 2);
        t[25] += "E ";
        AppendFixed(t[25], northing, 12, 2);
        t[25] += 'N';

        if (type != 11) {
            // A value of 0 is read as not given: first the scale at the natural origin, then the
            // one on the initial line, then 1. A scale of 0.9996 fills its 12 columns exactly as
            // 0.9996000000.
            double scale = projection->GetParameterValue(ScaleFactorAtNaturalOrigin);
            if (scale == 0.0)
                scale = projection->GetParameterValue(ScaleFactorOnInitialLine);
            if (scale == 0.0)
                scale = 1.0;
            AppendFixed(t[26], scale, 12, 10);
        }

        if (type == 9) {
            double azimuth = projection->GetParameterValue(AzimuthOfInitialLine);
            // A bearing is printed without a sign, so a negative azimuth moves up by a full
            // circle: -30 degrees becomes 330.
            if (azimuth < 0.0)
                azimuth += 2.0 * Pi;
            t[27] = FormatBearing(azimuth * 180.0 / Pi, false);
            t[28] = FormatBearing(azimuth * 180.0 / Pi, true);
            // The angle is printed as its complement to a full circle, so 30 degrees gives 330.
            const double skew = 360.0 - projection->GetParameterValue(AngleRectifiedToSkew) * DegreesPerRadian;
            t[29] = FormatBearing(skew, false);
            t[30] = FormatBearing(skew, true);
        }
    }

    // Grid and height units.
    int code = 2;
    std::string unitName = "Non-Metric";
    double factor = geodetics.gridUnitFactor;
    // Coordinates already converted, or in metres from the start, are named Metres or Centimetres.
    // Otherwise the values above stay: code 2, "Non-Metric" and the factor of the projected CRS,
    // such as 0.3048. The comparison with 1.0 is exact, so a factor that is merely close counts as
    // non-metric.
    if (geodetics.applyGridUnitFactor || geodetics.gridUnitFactor == 1.0) {
        code = geodetics.centimetres ? 2 : 1;
        unitName = geodetics.centimetres ? "Centimetres" : "Metres";
        factor = geodetics.centimetres ? 0.01 : 1.0;
    }
    AppendInt(t[31], code, 1);
    AppendText(t[31], unitName, 24);
    AppendFixed(t[31], factor, 15, 12);
    t[32] = unitName;
    AppendFixed(t[33], factor, 14, 8);
    AppendFixed(t[34], factor, 15, 12);

    // Describes the grid unit by its own name and factor, whatever conversion was chosen above.
    AppendInt(t[35], geodetics.gridUnitToMetre == 1.0 ? 1 : 2, 1);
    AppendText(t[35], geodetics.gridUnitName, 24);
    AppendFixed(t[35], geodetics.gridUnitToMetre, 15, 12);
    return result;
}

void UkooaFileBuilderBase::WriteTransformationComments(const UkooaGeodeticsEPSG& geodetics)
{
    std::vector<std::string> lines;
    const EPSG::CoordRefSys* survey = geodetics.surveyGeographicCRS;
    if (survey && survey->GetGeodeticDatum())
        lines.push_back("Survey datum is " + survey->GetName());

    // Headings already used. Of several operations between the same two CRS names only the first
    // is described, even if their parameters differ.
    std::set<std::string> described;
    for (const EPSG::CoordOp* operation : geodetics.transformations) {
        if (!operation || operation->coord_op_type == 0 || operation->IsConcatenated())
            continue;
        // An operation lacking either CRS gets no heading and no duplicate check, but its method
        // and parameters are still listed.
        if (operation->GetSourceCRS() && operation->GetTargetCRS()) {
            const std::string heading = "Datum transformation from " + operation->GetSourceCRS()->GetName() +
                                        " to " + operation->GetTargetCRS()->GetName() + ":";
            if (!described.insert(heading).second)
                continue;
            lines.push_back(heading);
        }
        const EPSG::CoordOpMethod* method = operation->GetMethod();
        if (method && method->IsHelmertMethod()) {
            lines.push_back("Rotation convention: " + MethodName(*operation));
            lines.push_back("    dX     dY     dZ    rX\"    rY\"    rZ\" scale(ppm)");
            // Signs stay as stored, unlike in MakeGeodeticsStrings, because the heading above
            // names the direction they apply to.
            const DatumShiftParms shift = operation->GetHelmertParameters();
            std::string values;
            for (const double translation : {shift.xTranslation, shift.yTranslation, shift.zTranslation}) {
                AppendFixed(values, translation, 6, 1);
                values += ' ';
            }
            for (const double rotation : {shift.xRotation, shift.yRotation, shift.zRotation}) {
                AppendFixed(values, rotation * ArcSecondsPerRadian, 6, 3);
                values += ' ';
            }
            AppendFixed(values, shift.scaleDifference * 1000000.0, 10, 7);
            lines.push_back(values);
        } else if (method && method->IsPolynomial4Method()) {
            lines.push_back("Transformation type: " + MethodName(*operation));
            const PolynomialParms polynomial = operation->GetPolynomialParameters();
            // The table holds pointers into the local polynomial, which has to stay alive until
            // both axes are written.
            const std::pair<const char*, const std::array<double, PolynomialParms::CoefficientCount>*> axes[] = {
                {"Latitude", &polynomial.a}, {"Longitude", &polynomial.b}};
            static constexpr const char* Headings[] = {
                "A0            A1            A2            A3            A4",
                "A5            A6            A7            A8            A9",
                "A10           A11           A12           A13           A14"};
            for (const auto& [axis, coefficients] : axes) {
                lines.push_back(std::string(axis) + " constants:");
                for (int row = 0; row < 3; ++row) {
                    lines.push_back(Headings[row]);
                    std::string values;
                    for (int column = 0; column < 5; ++column) {
                        if (column > 0)
                            values += ' ';
                        // Fifteen coefficients in three rows of five: row 2, column 4 is index 14,
                        // under heading A14. The longitude constants are printed under the same A
                        // headings.
                        values += FormatScientific((*coefficients)[static_cast<std::size_t>(row * 5 + column)]);
                    }
                    lines.push_back(values);
                }
            }
        } else {
            lines.push_back("Transformation type: " + MethodName(*operation));
        }
    }
    // Lines are written only once all have been gathered, in the order they were added.
    for (const std::string& line : lines)
        WriteComment(line);
}

}  // namespace Domain
