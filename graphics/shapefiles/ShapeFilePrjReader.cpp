// Reading the .prj beside a shapefile: a fixed set of WKT keywords found by plain,
// case-sensitive search, the value after each up to the next comma, and the projection
// and parameter names mapped onto EPSG codes through alias tables. Not a WKT parser.

#include "graphics/shapefiles/ShapeFileReader.h"

#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "graphics/shapefiles/PrjNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>

namespace App::Shapefiles {

namespace {

// Joins the shapefile name and the problem text in the warnings of ReadPrj; the leading line
// breaks set the error apart from the path.
constexpr const char* PrjError = "\n\nShape .prj file error: ";

// One EPSG code with the names accepted for it. The names are compared whole with the result of
// NormaliseName, so a new one must be entered in lower case, with spaces for underscores and in
// UTF-8, or it will not match.
struct NameRow {
    int code;
    std::initializer_list<const char*> names;
};

// Tried row by row; the first equal name wins ("lcc" and "mercator" stand in two rows).
// The EPSG names lower-cased (as the .prj writer wrote them once) and the names GIS
// readers write (ESRI, GDAL), the latter as the writer now writes them.
const NameRow ProjectionNames[] = {
    {9801, {"lambert conic conformal (1sp)", "lambert conic conformal", "lcc", "lambert conformal conic 1sp"}},
    {9802, {"lambert conic conformal (2sp)", "lambert conic conformal", "lcc", "lambert conformal conic 2sp"}},
    {9804, {"mercator (variant a)", "mercator", "mercator 1sp"}},
    {9805, {"mercator (variant b)", "mercator", "mercator 2sp"}},
    {9806, {"cassini-soldner", "cassini", "cassini soldner"}},
    {9807, {"transverse mercator", "gauss-boaga", "gauss-kr\xC3\xBCger", "tm"}},
    {9808, {"transverse mercator (south orientated)", "gauss-conform", "transverse mercator south orientated"}},
    {9809, {"oblique stereographic", "double stereographic"}},
    {9810, {"polar stereographic (variant a)", "polar stereographic a"}},
    {9811, {"new zealand map grid", "nzmg"}},
    {9812, {"hotine oblique mercator (variant a)", "rectified skew orthomorphic",
            "hotine oblique mercator azimuth natural origin", "rectified skew orthomorphic natural origin",
            "hotine oblique mercator"}},
    {9815, {"hotine oblique mercator (variant b)", "rectified skew orthomorphic",
            "hotine oblique mercator azimuth center", "rectified skew orthomorphic center"}},
    {9818, {"american polyconic", "polyconic"}},
    {9820, {"lambert azimuthal equal area"}},
    {9822, {"albers equal area", "albers", "albers conic equal area"}},
    {9829, {"polar stereographic (variant b)", "polar stereographic b", "stereographic south pole",
            "stereographic north pole"}},
    {9830, {"polar stereographic (variant c)", "polar stereographic c"}},
};

// Names that stand for two methods, told apart by the parameters given (normalised).
struct TwinName {
    // ReadPrj compares this name and the telling one after normalising, so both follow the
    // spelling rules of NameRow. The two codes are EPSG method codes, chosen by whether the
    // telling parameter is present.
    const char* name;
    const char* telling;  // the parameter that makes it the second method
    int without;
    int with;
};
// Checked after ProjectionNames, and a match here overrides the code found there. "mercator" gets
// 9804 from the first table and 9805 from this one once a standard parallel is given; "lambert
// conformal conic" and "polar stereographic" have no row of their own there and get their code
// only here.
const TwinName TwinNames[] = {
    // ESRI's Lambert conic: two standard parallels make it the 2SP method.
    {"lambert conformal conic", "standard parallel 2", 9801, 9802},
    // ESRI's Mercator is variant B, its standard parallel given.
    {"mercator", "standard parallel 1", 9804, 9805},
    // GDAL's polar stereographic: variant A has a scale factor, variant B its
    // standard parallel as the latitude of origin.
    {"polar stereographic", "scale factor", 9829, 9810},
};

// The lists are kept apart by method because the same written name means different EPSG
// parameters: "false easting" is 8806 here, 8826 in ListB and 8816 in ListF.
const std::initializer_list<NameRow> ListA = {
    {8801, {"latitude of natural origin", "latitude of origin"}},
    {8802, {"longitude of natural origin", "longitude of origin", "central meridian"}},
    {8805, {"scale factor at natural origin", "scale factor"}},
    {8806, {"false easting"}},
    {8807, {"false northing"}},
};
// ESRI writes the 2SP Lambert's origin longitude as Central_Meridian.
const std::initializer_list<NameRow> ListB = {
    {8821, {"latitude of false origin", "latitude of origin"}},
    {8822, {"longitude of false origin", "longitude of origin", "central meridian"}},
    {8823, {"latitude of 1st standard parallel", "standard parallel 1"}},
    {8824, {"latitude of 2nd standard parallel", "standard parallel 2"}},
    {8826, {"easting at false origin", "false easting"}},
    {8827, {"northing at false origin", "false northing"}},
};
// The origin is given by longitude and standard parallel only, so a latitude of origin has no row
// here and maps to 0.
const std::initializer_list<NameRow> ListC = {
    {8802, {"longitude of natural origin", "longitude of origin", "central meridian"}},
    {8806, {"false easting"}},
    {8807, {"false northing"}},
    {8823, {"latitude of 1st standard parallel", "standard parallel 1"}},
};
// As ListA but with no scale factor row; a scale factor given for one of these methods gets code
// 0.
const std::initializer_list<NameRow> ListD = {
    {8801, {"latitude of natural origin", "latitude of origin"}},
    {8802, {"longitude of natural origin", "longitude of origin", "central meridian"}},
    {8806, {"false easting"}},
    {8807, {"false northing"}},
};
// Differs from ListF only in the false easting and northing, which are 8806 and 8807 here and 8816
// and 8817 there.
const std::initializer_list<NameRow> ListE = {
    {8806, {"false easting"}},
    {8807, {"false northing"}},
    {8811, {"latitude of projection center", "latitude of center"}},
    {8812, {"longitude of projection center", "longitude of center"}},
    {8813, {"azimuth of initial line", "azimuth"}},
    {8814, {"angle from rectified to skew grid", "xy plane rotation"}},
    {8815, {"scale factor on initial line", "scale factor"}},
};
const std::initializer_list<NameRow> ListF = {
    {8811, {"latitude of projection center", "latitude of center"}},
    {8812, {"longitude of projection center", "longitude of center"}},
    {8813, {"azimuth of initial line", "azimuth"}},
    {8814, {"angle from rectified to skew grid", "xy plane rotation"}},
    {8815, {"scale factor on initial line", "scale factor"}},
    {8816, {"easting at projection centre", "false easting"}},
    {8817, {"northing at projection centre", "false northing"}},
};
// The standard parallel may arrive under its own name or as the latitude of origin; both lead to
// 8832.
const std::initializer_list<NameRow> ListG = {
    {8806, {"false easting"}},
    {8807, {"false northing"}},
    {8832, {"latitude of standard parallel", "standard parallel 1", "latitude of origin"}},
    {8833, {"longitude of origin", "central meridian"}},
};
const std::initializer_list<NameRow> ListH = {
    {8826, {"easting at false origin", "false easting"}},
    {8827, {"northing at false origin", "false northing"}},
    {8832, {"latitude of standard parallel", "standard parallel 1"}},
    {8833, {"longitude of origin"}},
};

// Chooses the parameter aliases valid for an EPSG method. The result is null for a code with no
// list, including the 0 of an unrecognised projection, so callers must test it.
const std::initializer_list<NameRow>* ParameterList(int methodCode) {
    switch (methodCode) {
        case 9801: case 9804: case 9807: case 9808: case 9809: case 9810: return &ListA;
        case 9802: case 9822: return &ListB;
        case 9805: return &ListC;
        case 9806: case 9811: case 9818: case 9820: return &ListD;
        case 9812: return &ListE;
        case 9815: return &ListF;
        case 9829: return &ListG;
        case 9830: return &ListH;
        default: return nullptr;
    }
}

// Brings a name to the spelling of the tables: "Lambert_Conformal_Conic_2SP" becomes "lambert
// conformal conic 2sp". The name must already be UTF-8, because the comparison is by bytes and the
// tables hold the u-umlaut of "gauss-krüger" as its two UTF-8 bytes.
std::string NormaliseName(const std::string& name) {
    return Utils::LowerCaseUnicode(Utils::ReplaceAll(name, "_", " "));
}

// Returns the code of the first row holding the name, or 0 when there is none; the caller
// normalises the name first.
int FindCode(const std::initializer_list<NameRow>& rows, const std::string& normalised) {
    for (const NameRow& row : rows) {
        for (const char* name : row.names) {
            if (normalised == name) return row.code;
        }
    }
    return 0;
}

// ESRI writes the degree as pi / 180 rounded to 15 digits; taken as the exact degree,
// values in degrees come through unchanged instead of one bit off.
bool IsDegreeFactor(double radiansPerUnit) {
    // The usual 0.0174532925199433 is within about 5e-18 of pi / 180 and passes, while a grad,
    // about 0.0157, does not.
    return std::fabs(radiansPerUnit - App::DegToRad) <= 1e-15;
}

// The value brought to the unit its parameter's code names.
double ToParameterUnit(int uomCode, double value, double linearUnitFactor, double angularUnitFactor) {
    // Lengths become metres and angles degrees: 1640416.6667 US survey feet times 0.3048006096
    // gives 500000, and 100 grads times 0.0157079633 gives pi / 2 radians, then 90 degrees. Scale
    // factors and parameters without a known unit pass unchanged.
    switch (uomCode) {
        case 9001: return value * linearUnitFactor;
        case 9102: return IsDegreeFactor(angularUnitFactor) ? value : value * angularUnitFactor * App::RadToDeg;
        default: return value;
    }
}

// Reads at most one byte more than the limit; that extra byte tells a file of exactly MaxPrjSize
// from a longer one without loading the rest. A short read is the normal case, so the length comes
// from gcount and not from the stream state. Returns false only when the file cannot be opened,
// and tooLarge is then not set.
bool ReadPrjText(const std::string& path, std::string& text, bool& tooLarge) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    text.assign(ShapeFileReader::MaxPrjSize + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    tooLarge = text.size() > ShapeFileReader::MaxPrjSize;
    return true;
}

}  // namespace

// Finds the keyword at or after start and takes the text behind it. The result is the position of
// the closing comma or bracket itself, not the one after it, so that ReadNumber can search for
// that same comma as its keyword. When nothing is found, token keeps its old content.
std::optional<std::size_t> ShapeFileReader::ReadToken(std::string_view text, std::size_t start,
                                                      std::string_view keyword, std::string& token) {
    if (start > text.size()) return std::nullopt;
    const std::size_t found = text.find(keyword, start);
    if (found == std::string_view::npos) return std::nullopt;
    const std::size_t begin = found + keyword.size();
    std::size_t end = text.find(',', begin);
    // The last value of the text has no comma after it, so it ends at the first bracket: in
    // UNIT["Meter",1]] the number is read as 1.
    if (end == std::string_view::npos) end = text.find(']', begin);
    if (end == std::string_view::npos) return std::nullopt;
    token.assign(text.substr(begin, end - begin));
    // The bracket must go before the quote, since it stands outside it: Mercator_1SP"] loses the
    // bracket, then the quote. In the other order the quote would stay on the name.
    if (!token.empty() && token.back() == ']') token.pop_back();
    if (!token.empty() && token.back() == '"') token.pop_back();
    return end;
}

// Undoes what the writer does to a name: doubled quotes become single again and the Windows-1252
// bytes become UTF-8. The name is left untouched when the keyword is not found.
std::optional<std::size_t> ShapeFileReader::ReadName(std::string_view text, std::size_t start,
                                                     std::string_view keyword, std::string& name) {
    std::string token;
    const std::optional<std::size_t> end = ReadToken(text, start, keyword, token);
    if (end) name = Utils::Cp1252ToUtf8(Utils::ReplaceAll(token, "\"\"", "\""));
    return end;
}

// Reads the value behind the next comma, so start should be the position returned by the previous
// read. Text that is no number gives 0.0, but when no value is found the variable keeps what it
// held, which lets callers set a default beforehand.
std::optional<std::size_t> ShapeFileReader::ReadNumber(std::string_view text, std::size_t start, double& value) {
    std::string token;
    const std::optional<std::size_t> end = ReadToken(text, start, ",", token);
    if (end) value = Utils::ReadLeadingNumber(Utils::TrimLeft(token)).value_or(0.0);
    return end;
}

// Reads the next name and value pair at or after start. The name comes out in lower case with its
// underscores still in place. A name without a value ends the reading just as a missing one does,
// though name has then already been changed.
std::optional<std::size_t> ShapeFileReader::ReadParameter(std::string_view text, std::size_t start,
                                                          std::string& name, double& value) {
    const std::optional<std::size_t> nameEnd = ReadToken(text, start, "PARAMETER[\"", name);
    if (!nameEnd) return std::nullopt;
    Utils::LowerCaseNarrow(name);
    name = Utils::Cp1252ToUtf8(name);
    return ReadNumber(text, *nameEnd, value);
}

// Looks at the name alone, so a name shared by two methods gets the first row:
// "Rectified_Skew_Orthomorphic" gives 9812, not 9815. Returns 0 for an unknown name.
int ShapeFileReader::MapProjectionName(const std::string& projectionName) {
    const std::string normalised = NormaliseName(projectionName);
    for (const NameRow& row : ProjectionNames) {
        for (const char* name : row.names) {
            if (normalised == name) return row.code;
        }
    }
    return 0;
}

// The code depends on the method as well as the name: "False_Easting" gives 8806 for method 9807
// but 8826 for 9802. The result is 0 both for a method without a list and for a name not in its
// list.
int ShapeFileReader::MapParameterName(int methodCode, const std::string& parameterName) {
    const std::initializer_list<NameRow>* rows = ParameterList(methodCode);
    return rows ? FindCode(*rows, NormaliseName(parameterName)) : 0;
}

// The EPSG unit in which a parameter is kept after reading: degrees (9102), unity (9201) or metres
// (9001). A parameter of code 0 gets unit 0, and ToParameterUnit then leaves its value alone.
int ShapeFileReader::GetParameterUnit(int parameterCode) {
    switch (parameterCode) {
        case 8801: case 8802: case 8811: case 8812: case 8813: case 8814:
        case 8821: case 8822: case 8823: case 8824: case 8832: case 8833:
            return 9102;
        case 8805: case 8815:
            return 9201;
        case 8806: case 8807: case 8816: case 8817: case 8826: case 8827:
            return 9001;
        default:
            return 0;
    }
}

// Fills prj step by step and stops with a warning at the first required part that is missing, so
// the fields read before it stay filled. Callers tell how far it came by hasGeographic and
// hasProjection. Keywords are mostly sought from the start of the text, but numbers and units are
// sought from the position of the part they belong to.
void ShapeFileReader::ReadPrj() {
    auto warn = [this](const char* problem) { AddWarning(fileName + PrjError + problem); };

    std::string content;
    bool tooLarge = false;
    if (!ReadPrjText(Utils::ChangeExtension(fileName, "prj"), content, tooLarge)) return warn("Cannot open prj file");
    if (content.empty()) return warn("Empty prj file");
    if (tooLarge) return warn("prj file too large");
    const std::string_view text = content;
    angularUnitFactor = 1.0;

    // The result is not checked because a purely geographic system has no PROJCS; its other parts
    // are still read.
    ReadName(text, 0, "PROJCS[\"", prj.crs.name);
    if (!ReadName(text, 0, "GEOGCS[\"", prj.geographicCRS.name)) return warn("No GEOGCS");
    if (!ReadName(text, 0, "DATUM[\"", prj.datum.name)) return warn("No datum");
    const std::optional<std::size_t> spheroidEnd = ReadName(text, 0, "SPHEROID[\"", prj.ellipsoid.ellipsoid.name);
    if (!spheroidEnd) return warn("No spheroid");
    const std::optional<std::size_t> axisEnd = ReadNumber(text, *spheroidEnd, prj.ellipsoid.semiMajorAxis);
    // Written as a negated range so that NaN fails too. It admits only Earth-sized axes in metres:
    // 6378137 passes, while an axis in feet, near 20.9 million, or the 0.0 of unreadable text is
    // refused.
    if (!axisEnd || !(prj.ellipsoid.semiMajorAxis >= 6360000.0 && prj.ellipsoid.semiMajorAxis <= 6380000.0))
        return warn("No semi-major axis");
    const std::optional<std::size_t> flatteningEnd = ReadNumber(text, *axisEnd, prj.ellipsoid.inverseFlattening);
    // Values such as 298.257223563 pass; a sphere written with 0 is refused here.
    if (!flatteningEnd ||
        !(prj.ellipsoid.inverseFlattening >= 290.0 && prj.ellipsoid.inverseFlattening <= 310.0))
        return warn("No inverse flattening");

    const std::optional<std::size_t> meridianEnd = ReadName(text, 0, "PRIMEM[\"", prj.primeMeridian.primeMeridian.name);
    if (!meridianEnd) return warn("No prime meridian");
    std::string token;
    // The longitude and the unit are optional. The search for UNIT starts behind the prime
    // meridian's longitude, where the angular unit of the geographic system stands.
    if (const auto longitudeEnd = ReadNumber(text, *meridianEnd, prj.primeMeridian.longitude)) {
        if (const auto unitEnd = ReadToken(text, *longitudeEnd, "UNIT[\"", token))
            ReadNumber(text, *unitEnd, angularUnitFactor);
    }
    // Set before the projection is sought, so a geographic system keeps this result even though
    // the reading then ends with "No projection".
    prj.hasGeographic = true;

    if (const auto shiftEnd = ReadToken(text, 0, "TOWGS84[", token)) {
        Domain::ToWGS84Parms& shift = prj.toWGS84;
        shift.xTranslation = Utils::ReadLeadingNumber(Utils::TrimLeft(token)).value_or(0.0);
        // The order of these targets is the order of the values in the clause. The x translation
        // is not among them because it follows the bracket, not a comma, and is already in token.
        double* const rest[] = {&shift.yTranslation, &shift.zTranslation, &shift.xRotation,
                                &shift.yRotation,    &shift.zRotation,    &shift.scaleDifference};
        std::optional<std::size_t> position = shiftEnd;
        for (double* value : rest) {
            position = ReadNumber(text, *position, *value);
            if (!position) break;
        }
        // The text gives rotations in arc-seconds and the summary holds radians; the writer
        // converts them back.
        shift.xRotation *= App::ArcSecToRad;
        shift.yRotation *= App::ArcSecToRad;
        shift.zRotation *= App::ArcSecToRad;
    }

    std::string methodName;
    const std::optional<std::size_t> methodEnd = ReadToken(text, 0, "PROJECTION[\"", methodName);
    if (!methodEnd) return warn("No projection");
    prj.method.name = Utils::Cp1252ToUtf8(methodName);

    prj.linearUnitFactor = 1.0;
    // Searching from behind PROJECTION skips the angular UNIT inside GEOGCS, which would otherwise
    // be taken for the linear one. Without a unit the factor stays 1, the metre.
    if (const auto unitEnd = ReadToken(text, *methodEnd, "UNIT[\"", token)) ReadNumber(text, *unitEnd, prj.linearUnitFactor);

    struct RawParameter {
        std::string name;
        double value;
    };
    // The parameters are collected before their names are mapped, because the mapping needs the
    // method code and a twin name needs the whole set of parameters to settle that code.
    std::vector<RawParameter> raw;
    std::optional<std::size_t> position = methodEnd;
    RawParameter parameter;
    while ((position = ReadParameter(text, *position, parameter.name, parameter.value))) raw.push_back(parameter);

    int methodCode = MapProjectionName(prj.method.name);
    for (const TwinName& twin : TwinNames) {
        if (NormaliseName(prj.method.name) != twin.name) continue;
        bool telling = false;
        for (const RawParameter& entry : raw) telling |= NormaliseName(entry.name) == twin.telling;
        methodCode = telling ? twin.with : twin.without;
    }
    prj.method.code = methodCode;

    for (const RawParameter& entry : raw) {
        Domain::ParmSummary summary;
        // An unrecognised parameter is kept, with code 0, its name from the file and its value
        // unconverted.
        summary.parameter.code = MapParameterName(methodCode, entry.name);
        // A Lambert 1SP's standard parallel, as GIS readers write it beside the equal
        // latitude of origin.
        if (methodCode == 9801 && summary.parameter.code == 0 && NormaliseName(entry.name) == "standard parallel 1")
            continue;
        summary.parameter.name = entry.name;
        summary.uomCode = GetParameterUnit(summary.parameter.code);
        summary.value = PrjNumberText(
            ToParameterUnit(summary.uomCode, entry.value, prj.linearUnitFactor, angularUnitFactor));
        prj.parameters.push_back(summary);
    }
    // A Hotine grid GIS readers write without its turn has the turn of its azimuth.
    const auto parameterOf = [this](int code) {
        return std::find_if(prj.parameters.begin(), prj.parameters.end(),
                            [code](const Domain::ParmSummary& entry) { return entry.parameter.code == code; });
    };
    // A turn given in the file is never replaced, and without an azimuth there is nothing to take
    // it from.
    if ((methodCode == 9812 || methodCode == 9815) && parameterOf(8814) == prj.parameters.end() &&
        parameterOf(8813) != prj.parameters.end()) {
        // A copy, so that changing code and name leaves the azimuth's own entry as it is; value
        // and unit carry over.
        Domain::ParmSummary turn = *parameterOf(8813);
        turn.parameter.code = 8814;
        turn.parameter.name = "XY_Plane_Rotation";
        prj.parameters.push_back(turn);
    }
    // Also set when the projection name was not recognised; method.code is then 0.
    prj.hasProjection = true;
}

}  // namespace App::Shapefiles
