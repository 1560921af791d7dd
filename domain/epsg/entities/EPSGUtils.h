#pragma once
// Code-range, name and parameter tests shared by the whole geodetic core, the
// display precision of a CRS and the paths of the EPSG stores and grid folders.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::EPSG {

class CoordRefSys;
class CoordOp;

// A code of the EPSG dataset: not 0 and below 33000 (negative codes included),
// or above 60000000 and below 70000000. Every other code is a user code.
bool IsEPSGCode(std::int32_t code);
bool IsWGS84Geographic2DCode(std::int32_t code);
bool IsWGS84Geographic3DCode(std::int32_t code);
bool IsWGS84GeographicCode(std::int32_t code);
// By code, else by name: "WGS84", "WGS 84", "WGS-84", "WGS_84", "WGS/84" or
// "WGS\84" in any letter case, alone or followed by " (<digit>)".
bool IsWGS84CRS(std::int32_t code, const std::string& name);
bool IsLatitudeParameter(std::int32_t parameterCode);
bool IsLongitudeParameter(std::int32_t parameterCode);
bool IsPolynomialMethod(std::int32_t methodCode);
// Unit code of a parameter's value by default; 0 for none.
std::int32_t GetDefaultParameterUOM(std::int32_t parameterCode);
// The text after "UTM zone " in a conversion name ("31N" for "UTM zone 31N"
// and for "WGS 84 / UTM zone 31N"); empty when the name holds no "UTM zone".
std::string GetUTMZoneText(const std::string& name);

// Resolution at which a coordinate of the CRS shows groundResolution metres;
// stores the display decimals and resolution on the CRS. 0.01 for no CRS.
double GetCRSResolution(CoordRefSys* crs, double groundResolution,
                        const std::vector<CoordOp*>& operations);

// <folder>/EPSG/epsg_v10.db when it exists, else <folder>/EPSG/epsg.db.
std::string GetReferenceDBPath(const std::string& databasesFolder);
// <folder>/EPSG/epsg_user_v10.db, first copied from an older epsg_user.db when
// only that exists. A failed copy throws std::filesystem::filesystem_error.
std::string GetUserDBPath(const std::string& databasesFolder);
std::string GetNadconFolder(const std::string& databasesFolder);
// The grid file's base name only: a name cannot reach outside the folder.
std::string GetNadconFilePath(const std::string& databasesFolder, const std::string& gridFileName);
std::string GetNTv2Folder(const std::string& databasesFolder);

}  // namespace Domain::EPSG
