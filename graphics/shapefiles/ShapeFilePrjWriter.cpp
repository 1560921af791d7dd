// The .prj beside a written shapefile: the CRS as ESRI well-known text. Numbers are
// formatted here with "." whatever the locale.

#include "graphics/shapefiles/ShapeFileWriter.h"

#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "app/DomainRecords.h"
#include "graphics/shapefiles/PrjNumbers.h"
#include "graphics/shapefiles/ShapeLibWrapper.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>

namespace App::Shapefiles {

namespace {

// printf's "%.12g" with "." whatever the locale.
std::string General12(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return std::string(buffer, result.ptr);
}

// A name in WKT quotes: a quote inside it is doubled.
std::string Quoted(const std::string& name) {
    std::string quoted(1, '"');
    quoted += Utils::ReplaceAll(name, "\"", "\"\"");
    quoted += '"';
    return quoted;
}

std::string EsriName(const std::string& name) {
    return Utils::LowerCase(Utils::ReplaceAll(name, " ", "_"));
}

constexpr int DegreeUnitCode = 9102;

bool HasProjection(const Domain::ProjectionSummary& summary) {
    return summary.hasProjection || !summary.method.name.empty();
}

class PrjBuilder {
public:
    explicit PrjBuilder(bool multiLine) : multiLine(multiLine) {}
    void Piece(int indentation, const std::string& content) {
        if (multiLine) text.append(static_cast<std::size_t>(indentation), ' ');
        text += content;
        if (multiLine) text += "\r\n";
    }
    std::string text;

private:
    bool multiLine;
};

// The projection and parameter names GIS readers (ESRI, GDAL/PROJ) take, by EPSG method
// and parameter code. The lower-cased EPSG names written before were lost on them: a
// "lambert_conic_conformal_(2sp)" came out without its standard parallels.
struct GisParameter {
    int code;
    const char* name;
};
struct GisProjection {
    int methodCode;
    const char* name;
    std::initializer_list<GisParameter> parameters;
};

const GisProjection GisProjections[] = {
    // One standard parallel: GIS readers take it as Standard_Parallel_1 beside the
    // latitude of origin (see GisParameters).
    {9801, "Lambert_Conformal_Conic",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9802, "Lambert_Conformal_Conic",
     {{8821, "Latitude_Of_Origin"}, {8822, "Central_Meridian"}, {8823, "Standard_Parallel_1"},
      {8824, "Standard_Parallel_2"}, {8826, "False_Easting"}, {8827, "False_Northing"}}},
    {9804, "Mercator_1SP",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9805, "Mercator",
     {{8823, "Standard_Parallel_1"}, {8802, "Central_Meridian"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    {9806, "Cassini",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    {9807, "Transverse_Mercator",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9808, "Transverse_Mercator_South_Orientated",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9809, "Double_Stereographic",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9810, "Polar_Stereographic",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8805, "Scale_Factor"}, {8806, "False_Easting"},
      {8807, "False_Northing"}}},
    {9811, "New_Zealand_Map_Grid",
     {{8801, "Latitude_Of_Origin"}, {8802, "Longitude_Of_Origin"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    // The Hotine variants under the names of an untouched grid; a grid turned from its
    // skew line goes under the Rectified_Skew_Orthomorphic names (GisProjectionName).
    {9812, "Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
     {{8811, "Latitude_Of_Center"}, {8812, "Longitude_Of_Center"}, {8813, "Azimuth"}, {8814, "XY_Plane_Rotation"},
      {8815, "Scale_Factor"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    {9815, "Hotine_Oblique_Mercator_Azimuth_Center",
     {{8811, "Latitude_Of_Center"}, {8812, "Longitude_Of_Center"}, {8813, "Azimuth"}, {8814, "XY_Plane_Rotation"},
      {8815, "Scale_Factor"}, {8816, "False_Easting"}, {8817, "False_Northing"}}},
    {9818, "Polyconic",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    {9820, "Lambert_Azimuthal_Equal_Area",
     {{8801, "Latitude_Of_Origin"}, {8802, "Central_Meridian"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
    {9822, "Albers",
     {{8821, "Latitude_Of_Origin"}, {8822, "Central_Meridian"}, {8823, "Standard_Parallel_1"},
      {8824, "Standard_Parallel_2"}, {8826, "False_Easting"}, {8827, "False_Northing"}}},
    // Variant B under the pole's name (Stereographic_North_Pole when the parallel is north).
    {9829, "Stereographic_South_Pole",
     {{8832, "Standard_Parallel_1"}, {8833, "Central_Meridian"}, {8806, "False_Easting"}, {8807, "False_Northing"}}},
};

const GisProjection* FindGisProjection(int methodCode) {
    for (const GisProjection& projection : GisProjections)
        if (projection.methodCode == methodCode) return &projection;
    return nullptr;
}

std::optional<double> ParameterNumber(const Domain::ProjectionSummary& summary, int code) {
    for (const Domain::ParmSummary& parameter : summary.parameters)
        if (parameter.parameter.code == code) return Utils::ReadLeadingNumber(parameter.value);
    return std::nullopt;
}

bool IsHotine(int methodCode) { return methodCode == 9812 || methodCode == 9815; }

// A Hotine grid turned from its skew line (a rectified grid angle other than the
// azimuth): GIS readers take the turn only under the Rectified_Skew_Orthomorphic names
// and read the Hotine names with the turn equal to the azimuth.
bool IsTurnedHotine(const Domain::ProjectionSummary& summary) {
    if (!IsHotine(summary.method.code)) return false;
    const std::optional<double> azimuth = ParameterNumber(summary, 8813);
    const std::optional<double> turn = ParameterNumber(summary, 8814);
    return turn && (!azimuth || *azimuth != *turn);
}

// Mercator variant A as GIS readers take it: the latitude whose scale is the one at
// the equator, on the summary's ellipsoid (cos f / sqrt(1 - e2 sin2 f) = k0).
std::optional<double> MercatorStandardParallel(const Domain::ProjectionSummary& summary) {
    const std::optional<double> scale = ParameterNumber(summary, 8805);
    if (!scale || !(*scale > 0.0) || !(*scale <= 1.0)) return std::nullopt;
    const double inverseFlattening = summary.ellipsoid.inverseFlattening;
    const double flattening = inverseFlattening > 0.0 ? 1.0 / inverseFlattening : 0.0;
    const double e2 = flattening * (2.0 - flattening);
    const double k2 = *scale * *scale;
    const double sine = std::sqrt((1.0 - k2) / (1.0 - k2 * e2));
    return Utils::RoundTo(std::asin(sine) * App::RadToDeg, 12);
}

}  // namespace

std::string ShapeFileWriter::GisProjectionName(const Domain::ProjectionSummary& summary) {
    if (IsTurnedHotine(summary))
        return summary.method.code == 9815 ? "Rectified_Skew_Orthomorphic_Center"
                                           : "Rectified_Skew_Orthomorphic_Natural_Origin";
    if (summary.method.code == 9804) return "Mercator";
    if (summary.method.code == 9829) {
        const std::optional<double> parallel = ParameterNumber(summary, 8832);
        return parallel && *parallel > 0.0 ? "Stereographic_North_Pole" : "Stereographic_South_Pole";
    }
    const GisProjection* projection = FindGisProjection(summary.method.code);
    return projection ? projection->name : EsriName(summary.method.name);
}

std::vector<std::pair<std::string, std::string>> ShapeFileWriter::GisParameters(
    const Domain::ProjectionSummary& summary) {
    const int method = summary.method.code;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const Domain::ParmSummary& parameter : summary.parameters) {
        const int code = parameter.parameter.code;
        // An untouched Hotine grid: the turn is the azimuth, and GIS readers take it so.
        if (IsHotine(method) && code == 8814 && !IsTurnedHotine(summary)) continue;
        if (method == 9804 && code == 8801) continue;  // always the equator
        if (method == 9804 && code == 8805) {
            if (const std::optional<double> parallel = MercatorStandardParallel(summary))
                parameters.emplace_back("Standard_Parallel_1", PrjNumberText(*parallel));
            continue;
        }
        parameters.emplace_back(GisParameterName(method, parameter.parameter.name, code), parameter.value);
        if (method == 9801 && code == 8801) parameters.emplace_back("Standard_Parallel_1", parameter.value);
    }
    return parameters;
}

std::string ShapeFileWriter::GisParameterName(int methodCode, const std::string& parameterName, int parameterCode) {
    if (const GisProjection* projection = FindGisProjection(methodCode)) {
        for (const GisParameter& parameter : projection->parameters)
            if (parameter.code == parameterCode) return parameter.name;
    }
    return EsriParameterName(parameterName, parameterCode);
}

std::string ShapeFileWriter::EsriParameterName(const std::string& parameterName, int parameterCode) {
    switch (parameterCode) {
        case 8801: case 8821: return "latitude_of_origin";
        case 8802: case 8822: case 8833: return "central_meridian";
        case 8805: case 8815: return "scale_factor";
        case 8806: case 8816: case 8826: return "false_easting";
        case 8807: case 8817: case 8827: return "false_northing";
        case 8811: return "latitude_of_center";
        case 8812: return "longitude_of_center";
        case 8813: return "azimuth";
        case 8814: return "angle_from_rectified_to_skew_grid";
        case 8823: case 8832: return "standard_parallel_1";
        case 8824: return "standard_parallel_2";
        default: return EsriName(parameterName);
    }
}

std::string ShapeFileWriter::PrjText(const Domain::ProjectionSummary& summary, bool multiLine) {
    PrjBuilder prj(multiLine);
    const Domain::ToWGS84Parms& shift = summary.toWGS84;
    // Rotations go out in arc-seconds, rounded to 6 decimals.
    auto arcSeconds = [](double radians) { return Utils::RoundTo(radians * App::RadToArcSec, 6); };

    prj.Piece(0, "PROJCS");
    prj.Piece(0, "[");
    prj.Piece(4, Quoted(summary.crs.name) + ",");
    prj.Piece(4, "GEOGCS");
    prj.Piece(4, "[");
    prj.Piece(8, Quoted(summary.geographicCRS.name) + ",");
    prj.Piece(8, "DATUM");
    prj.Piece(8, "[");
    prj.Piece(12, Quoted(summary.datum.name) + ",");
    prj.Piece(12, "SPHEROID");
    prj.Piece(12, "[");
    prj.Piece(16, Quoted(summary.ellipsoid.ellipsoid.name) + "," + General12(summary.ellipsoid.semiMajorAxis) + "," +
                      General12(summary.ellipsoid.inverseFlattening));
    prj.Piece(12, shift.omitted ? "]" : "],");
    if (!shift.omitted) {
        prj.Piece(4, "TOWGS84");
        prj.Piece(4, "[");
        prj.Piece(8, General12(shift.xTranslation) + "," + General12(shift.yTranslation) + "," +
                         General12(shift.zTranslation) + "," + General12(arcSeconds(shift.xRotation)) + "," +
                         General12(arcSeconds(shift.yRotation)) + "," + General12(arcSeconds(shift.zRotation)) +
                         "," + General12(shift.scaleDifference));
        prj.Piece(4, "]");
    }
    prj.Piece(8, "],");
    prj.Piece(8, "PRIMEM");
    prj.Piece(8, "[");
    prj.Piece(12, Quoted(summary.primeMeridian.primeMeridian.name) + "," +
                      Utils::FloatToStr(summary.primeMeridian.longitude));
    prj.Piece(8, "],");
    prj.Piece(8, "UNIT");
    prj.Piece(8, "[");
    prj.Piece(12, "\"Degree\",0.0174532925199433");
    prj.Piece(8, "]");
    prj.Piece(4, "],");
    prj.Piece(4, "PROJECTION");
    prj.Piece(4, "[");
    prj.Piece(8, Quoted(GisProjectionName(summary)));
    prj.Piece(4, "],");
    for (const auto& [name, value] : GisParameters(summary)) {
        prj.Piece(4, "PARAMETER");
        prj.Piece(4, "[");
        prj.Piece(8, Quoted(name) + "," + value);
        prj.Piece(4, "],");
    }
    prj.Piece(4, "UNIT");
    prj.Piece(4, "[");
    // A unit other than the metre under its own name ("US survey foot"), as GIS readers write it.
    const std::string otherUnit = summary.linearUnitName.empty() ? std::string("Other_unit") : summary.linearUnitName;
    prj.Piece(8, summary.linearUnitFactor == 1.0
                     ? std::string("\"Meter\",1")
                     : Quoted(otherUnit) + "," + Utils::FloatToStr(summary.linearUnitFactor));
    prj.Piece(4, "]");
    prj.Piece(0, "]");
    return prj.text;
}

bool ShapeFileWriter::FormatPrj(const std::string& shapePath, Domain::ProjectionSummary summary, bool multiLine) {
    const std::string prjPath = Utils::ChangeExtension(shapePath, "prj");
    if (!HasProjection(summary)) {
        AddError("Unable to write projection file " + prjPath + ": the coordinate reference system has no projection");
        return false;
    }
    if (!(summary.ellipsoid.semiMajorAxis > 0.0)) {
        AddError("Unable to write projection file " + prjPath + ": the semi-major axis of the ellipsoid " +
                 summary.ellipsoid.ellipsoid.name + " cannot be given in metres");
        return false;
    }
    if (!std::isfinite(summary.primeMeridian.longitude)) {
        AddError("Unable to write projection file " + prjPath + ": the longitude of the prime meridian " +
                 summary.primeMeridian.primeMeridian.name + " cannot be given in degrees");
        return false;
    }
    const std::string text = Utils::Utf8ToCp1252(PrjText(summary, multiLine));
    std::FILE* file = std::fopen(prjPath.c_str(), "wb");
    if (!file) {
        AddError(Utils::FileFailureText("Cannot open file", prjPath, errno));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeFailure = written ? 0 : errno;
    const bool closedOk = std::fclose(file) == 0;
    if (!written || !closedOk) {
        const int reason = written ? errno : writeFailure;
        AddError("Unable to write projection file " + prjPath +
                 (reason != 0 ? ": " + Utils::SystemErrorText(reason) : std::string()));
        return false;
    }
    return true;
}

bool ShapeFileWriter::WritePrj(Domain::ProjectionSummary summary, bool multiLine) {
    if (!wrapper) return false;
    return FormatPrj(wrapper->GetFileName(), std::move(summary), multiLine);
}

Domain::ProjectionSummary ShapeFileWriter::PrjSummary(const Domain::EPSG::CoordRefSys& crs,
                                                      const Domain::ToWGS84Parms& toWGS84) {
    Domain::ProjectionSummary summary = crs.GetProjectionSummary();
    summary.toWGS84 = toWGS84;
    // WKT takes the semi-major axis in metres, whatever the ellipsoid's own unit (Clarke's
    // feet, Indian feet, German legal metres); without a unit to convert it from it is
    // none (0), and the .prj is refused.
    const Domain::EPSG::CoordRefSys* base = crs.GetBaseGeographicCRS();
    const Domain::EPSG::Datum* datum = base ? base->GetGeodeticDatum() : nullptr;
    Domain::EPSG::Ellipsoid* ellipsoid = datum ? datum->GetEllipsoid() : nullptr;
    if (ellipsoid && summary.ellipsoid.semiMajorAxis != 0.0)
        summary.ellipsoid.semiMajorAxis = ellipsoid->ComputeConstants() ? ellipsoid->GetA() : 0.0;
    // A meridian off Greenwich without its unit has no longitude in degrees: none (NaN), refused.
    const Domain::EPSG::PrimeMeridian* meridian = datum ? datum->GetPrimeMeridian() : nullptr;
    if (meridian && meridian->greenwich_longitude != 0.0 && !meridian->GetUOM())
        summary.primeMeridian.longitude = std::numeric_limits<double>::quiet_NaN();
    const Domain::EPSG::CoordOp* projection = crs.GetProjection();
    if (!projection) return summary;
    const double linearUnitFactor = summary.linearUnitFactor != 0.0 ? summary.linearUnitFactor : 1.0;
    summary.linearUnitName = crs.GetLinearUnitName();
    for (Domain::ParmSummary& parameter : summary.parameters) {
        const Domain::EPSG::CoordOpParmVal* stored = projection->FindParameterValue(parameter.parameter.code);
        const Domain::EPSG::UOM* unit = stored ? stored->GetUOM() : nullptr;
        if (!unit || !unit->CanConvert()) continue;
        // ToBase gives metres, radians or unity, the packed sexagesimal units included.
        // A value already in the unit written is taken as stored, so it comes out exact.
        const double value = stored->parameter_value;
        const double base = unit->ToBase(value);
        switch (unit->unit_of_meas_type) {
            case 0:  // length, in the linear unit the .prj names
                parameter.value = PrjNumberText(
                    unit->uom_code == crs.GetLinearUnitCode() ? value : base / linearUnitFactor);
                parameter.uomCode = 9001;
                break;
            case 1:  // angle, in degrees; other units rounded at 1e-12 degree so that a
                     // sexagesimal 52.3 (52 deg 30 min) is written 52.5, not one bit off. A CRS
                     // in grads too: GIS readers refuse UNIT["Grad"] beside a TOWGS84 clause.
                parameter.value = PrjNumberText(
                    unit->uom_code == DegreeUnitCode ? value : Utils::RoundTo(base * App::RadToDeg, 12));
                parameter.uomCode = DegreeUnitCode;
                break;
            case 2:  // scale
                parameter.value = PrjNumberText(base);
                parameter.uomCode = 9201;
                break;
            default:
                break;
        }
    }
    return summary;
}

bool ShapeFileWriter::WritePrj(const Domain::EPSG::CoordRefSys& crs, const Domain::ToWGS84Parms& toWGS84,
                               bool multiLine) {
    return WritePrj(PrjSummary(crs, toWGS84), multiLine);
}

}  // namespace App::Shapefiles
