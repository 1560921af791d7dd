/*
 * Classifies EPSG codes and names, picks default parameter units, derives the display precision of
 * a CRS and builds database and grid paths. The classifiers are pure lookups in fixed code lists.
 * GetCRSResolution instead writes its result onto the CRS it is given, and for a compound CRS onto
 * the horizontal part as well. The path functions start from the databases folder the caller
 * passes, and GetUserDBPath may also create a file there.
 */
#include "domain/epsg/entities/EPSGUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/UOM.h"
#include "app/DomainRecords.h"

namespace Domain::EPSG {

namespace {

bool IsOneOf(std::int32_t code, std::initializer_list<std::int32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool InRange(std::int32_t code, std::int32_t first, std::int32_t last) {
    return code >= first && code <= last;
}

// The parts must be relative: the path operator /= discards what precedes an absolute part.
std::string Join(const std::string& folder, std::initializer_list<const char*> parts) {
    std::filesystem::path path(folder);
    for (const char* part : parts) path /= part;
    return path.string();
}

}  // namespace

// Both bounds of the upper range and the 33000 limit are exclusive: 32999 is an EPSG code, while
// 33000 and 60000000 are not.
bool IsEPSGCode(std::int32_t code) {
    return (code != 0 && code < 33000) || (code > 60000000 && code < 70000000);
}

bool IsWGS84Geographic2DCode(std::int32_t code) {
    return IsOneOf(code, {4326, 8888, 9053, 9054, 9055, 9056, 9057, 9755});
}

bool IsWGS84Geographic3DCode(std::int32_t code) {
    return IsOneOf(code, {4979, 7657, 7659, 7661, 7663, 7665, 7816, 9754});
}

bool IsWGS84GeographicCode(std::int32_t code) {
    return IsWGS84Geographic2DCode(code) || IsWGS84Geographic3DCode(code);
}

// The code decides first, so a listed code counts whatever its name; the name matters only for
// other codes.
bool IsWGS84CRS(std::int32_t code, const std::string& name) {
    if (IsWGS84GeographicCode(code)) return true;
    const std::string upper = Utils::UpperCase(name);
    for (const char* form : {"WGS84", "WGS 84", "WGS-84", "WGS_84", "WGS/84", "WGS\\84"}) {
        const std::string base = form;
        if (upper == base) return true;
        // " (<digit>)"
        if (upper.size() == base.size() + 4 && upper.compare(0, base.size(), base) == 0 &&
            upper[base.size()] == ' ' && upper[base.size() + 1] == '(' &&
            std::isdigit(static_cast<unsigned char>(upper[base.size() + 2])) &&
            upper[base.size() + 3] == ')') {
            return true;
        }
    }
    return false;
}

bool IsLatitudeParameter(std::int32_t parameterCode) {
    return IsOneOf(parameterCode, {8601, 8801, 8811, 8818, 8821, 8823, 8824, 8828});
}

bool IsLongitudeParameter(std::int32_t parameterCode) {
    return IsOneOf(parameterCode, {8602, 8802, 8812, 8822, 8829, 8830});
}

bool IsPolynomialMethod(std::int32_t methodCode) {
    return IsOneOf(methodCode, {9630, 9631, 9632, 9648, 9651, 9652, 9653, 9654});
}

// The groups do not overlap, so the order of the tests does not affect the result. Each code
// accepted by IsLatitudeParameter or IsLongitudeParameter gets 9108 here; a code added to those
// lists needs an entry here too, or it returns 0.
std::int32_t GetDefaultParameterUOM(std::int32_t code) {
    if (InRange(code, 1026, 1035) || InRange(code, 8623, 8653)) return 9203;
    if (IsOneOf(code, {8601, 8602, 8801, 8802, 8811, 8812, 8818}) || InRange(code, 8821, 8824) ||
        InRange(code, 8828, 8830)) {
        return 9108;
    }
    if (InRange(code, 8603, 8607) ||
        IsOneOf(code, {8654, 8655, 8735, 8736, 8738, 8739, 8806, 8807, 8816, 8817, 8826, 8827})) {
        return 9001;
    }
    if (InRange(code, 8608, 8610) || InRange(code, 8614, 8616)) return 9104;
    if (code == 8611) return 9202;
    if (IsOneOf(code, {8612, 8613, 8663, 8737, 8805, 8815, 8819})) return 9201;
    if (IsOneOf(code, {8733, 8734, 8741, 8742})) return 1024;
    if (code == 8740) return 9102;
    if (code == 8813 || code == 8814) return 9107;
    return 0;
}

std::string GetUTMZoneText(const std::string& name) {
    static const std::string Match = "UTM ZONE";
    // The search runs on an upper-case copy but the cut is made in the original, so the zone
    // letter keeps its case. This relies on both strings having the same length.
    const std::size_t found = Utils::UpperCase(name).find(Match);
    if (found == std::string::npos) return {};
    std::size_t start = found + Match.size();
    while (start < name.size() && name[start] == ' ') ++start;
    // In "WGS 84 / UTM zone 31N" the match starts at 9 and start moves from 17 to 18, leaving
    // "31N". When nothing follows the match, start equals the size, which substr accepts and
    // answers with an empty string.
    return name.substr(start);
}

// Each branch sets ratio, the size of one coordinate unit divided by groundResolution, and the
// loop at the end turns it into the number of decimals. Vertical and compound systems return
// before that.
double GetCRSResolution(CoordRefSys* crs, double groundResolution,
                        const std::vector<CoordOp*>& operations) {
    if (!crs) return 0.01;
    // A compound CRS takes its precision from the horizontal part alone. The recursive call must
    // run first, because it stores the values copied here. Without a horizontal part the tests
    // below apply.
    if (crs->IsCompound() && crs->GetHorizontalCRS()) {
        CoordRefSys* horizontal = crs->GetHorizontalCRS();
        const double resolution = GetCRSResolution(horizontal, groundResolution, operations);
        crs->SetDisplayPrecision(horizontal->GetDisplayDecimals(),
                                 horizontal->GetDisplayResolution());
        return resolution;
    }
    if (crs->IsVertical()) {
        crs->SetDisplayPrecision(1, 0.1);
        return 0.1;
    }
    // This default yields 2 decimals and 0.01. It stays in force for a CRS of no kind tested
    // below, and for an engineering or derived one without a matching bin grid operation.
    double ratio = 100.0;
    if (crs->IsProjected()) {
        double metresPerUnit = 1.0;
        const CoordSys* coordSys = crs->GetCoordSys();
        const CoordAxis* axis = coordSys ? coordSys->GetAxis(1) : nullptr;
        // A missing coordinate system, axis or unit counts as metres. With the foot of 0.3048 m
        // and a ground resolution of 0.01, ratio is 30.48, which gives 2 decimals.
        const UOM* unit = axis ? axis->GetUOM() : nullptr;
        if (unit && !unit->IsBaseUnit()) metresPerUnit = unit->ToBase(1.0);
        ratio = metresPerUnit / groundResolution;
    } else if (crs->IsGeographic()) {
        constexpr double MetresPerDegreeOnEquator = 111319.44;
        ratio = MetresPerDegreeOnEquator / groundResolution;
    } else if (crs->IsEngineering() || crs->IsDerived()) {
        for (const CoordOp* operation : operations) {
            if (!operation || !operation->IsTransformation() ||
                !IsSeismicBinGridMethodCode(operation->coord_op_method_code)) {
                continue;
            }
            // The bin grid may stand on either side of the transformation. The first match in list
            // order wins.
            if (operation->source_crs_code != crs->GetCode() &&
                operation->target_crs_code != crs->GetCode()) {
                continue;
            }
            const Domain::BinGridParms grid = operation->GetBinGridParameters();
            // The wider bin side decides: bins of 25 by 12.5 at 0.01 give a ratio of 2500, hence 4
            // decimals.
            ratio = std::max(grid.binWidthI, grid.binWidthJ) / groundResolution;
            break;
        }
    }
    // These values remain when ratio exceeds 1e9, for instance when groundResolution is zero and
    // the ratio is infinite.
    int decimals = 10;
    double resolution = 1e-10;
    double limit = 1.0;
    double step = 1.0;
    // Finds the smallest d with ratio <= 10^d. For degrees at 0.01 m, ratio is 11131944, above 1e7
    // but below 1e8, so d is 8 and the resolution 1e-8.
    for (int d = 0; d <= 9; ++d) {
        if (ratio <= limit) {
            decimals = d;
            resolution = step;
            break;
        }
        limit *= 10.0;
        step /= 10.0;
    }
    crs->SetDisplayPrecision(decimals, resolution);
    return resolution;
}

std::string GetReferenceDBPath(const std::string& databasesFolder) {
    const std::string current = Join(databasesFolder, {"EPSG", "epsg_v10.db"});
    if (std::filesystem::is_regular_file(current)) return current;
    // The fallback path is returned without testing that the file exists, so the caller may get a
    // path that cannot be opened.
    return Join(databasesFolder, {"EPSG", "epsg.db"});
}

std::string GetUserDBPath(const std::string& databasesFolder) {
    const std::string current = Join(databasesFolder, {"EPSG", "epsg_user_v10.db"});
    const std::string older = Join(databasesFolder, {"EPSG", "epsg_user.db"});
    // Anything that already exists under the current name prevents the copy, so user data there is
    // not replaced. The older file stays in place, and with neither file present the path returned
    // names nothing yet.
    if (!std::filesystem::exists(current) && std::filesystem::is_regular_file(older)) {
        std::filesystem::copy_file(older, current, std::filesystem::copy_options::none);
    }
    return current;
}

std::string GetNadconFolder(const std::string& databasesFolder) {
    return Join(databasesFolder, {"Nadcon"});
}

std::string GetNadconFilePath(const std::string& databasesFolder, const std::string& gridFileName) {
    // Stored names may carry either kind of separator; only the base name counts.
    std::string baseName = gridFileName.substr(gridFileName.find_last_of("/\\") == std::string::npos
                                                   ? 0
                                                   : gridFileName.find_last_of("/\\") + 1);
    // These two names would address the folder itself or its parent; cleared, they leave just the
    // Nadcon folder path.
    if (baseName == "." || baseName == "..") baseName.clear();
    // A relative databases folder is resolved against the current working directory at the time of
    // the call.
    return (std::filesystem::absolute(GetNadconFolder(databasesFolder)) / baseName).string();
}

std::string GetNTv2Folder(const std::string& databasesFolder) {
    return Join(databasesFolder, {"NTv2"});
}

}  // namespace Domain::EPSG
