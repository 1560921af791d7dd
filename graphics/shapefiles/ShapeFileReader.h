#pragma once
// Loads one ESRI shapefile into plain shape records, exactly as the file stores its
// coordinates, and reads the .prj beside it into a projection summary. Overlay files
// are untrusted: part tables are checked, the .prj is read with a size cap and tokens
// of any length.

#include "app/AppTypes.h"
#include "app/ModuleErrorHandler.h"
#include "app/DomainRecords.h"
#include "graphics/shapefiles/ShapeRecords.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App::Shapefiles {

class ShapeLibWrapper;

class ShapeFileReader : public ModuleErrorHandler {
public:
    // Reads the .prj beside the file; its problems are left as warnings. A limits
    // rectangle that is not valid lets every polygon through.
    ShapeFileReader(const std::string& fileName, const extent_struct& limits);
    ~ShapeFileReader();
    ShapeFileReader(const ShapeFileReader&) = delete;
    ShapeFileReader& operator=(const ShapeFileReader&) = delete;

    // Fills the list of the file's shape kind. False only when the .shp cannot be
    // opened. Null, unreadable and damaged records are skipped: polylines and
    // multipoints keep one empty entry per skipped record at the end, polygons none.
    bool Read();
    bool HasZOrM() const;

    bool OpenAttributeTable();
    void CloseAttributeTable();
    void GetFieldNames(std::vector<std::string>& names) const;
    bool ReadStringAttribute(int record, int field, std::string& value) const;
    bool ReadDoubleAttribute(int record, int field, double& value) const;

    // .prj text: fills prj and angularUnitFactor, adds the warnings.
    void ReadPrj();
    // EPSG method code of an ESRI or EPSG projection name; 0 when unknown.
    static int MapProjectionName(const std::string& projectionName);
    // EPSG parameter code of a parameter name under a method; 0 when unknown.
    static int MapParameterName(int methodCode, const std::string& parameterName);
    // 9102 degree, 9201 unity, 9001 metre; 0 for other codes.
    static int GetParameterUnit(int parameterCode);

    // Token readers over the .prj text. The token begins after the first occurrence of
    // the keyword at or after start and ends before the next comma (before the next "]"
    // when no comma follows at all); a last "]" and then a last quote are removed.
    // The result is the position of the delimiter, none when not found.
    static std::optional<std::size_t> ReadToken(std::string_view text, std::size_t start, std::string_view keyword,
                                                std::string& token);
    // A quoted name: doubled quotes inside it become one; converted from Windows-1252.
    static std::optional<std::size_t> ReadName(std::string_view text, std::size_t start, std::string_view keyword,
                                               std::string& name);
    // The number after the next comma: blanks skipped, the longest numeric prefix read
    // with "."; a token without a number gives 0.
    static std::optional<std::size_t> ReadNumber(std::string_view text, std::size_t start, double& value);
    // The next PARAMETER: its name lower-cased and its value.
    static std::optional<std::size_t> ReadParameter(std::string_view text, std::size_t start, std::string& name,
                                                    double& value);

    // A .prj larger than this is not read.
    static constexpr std::size_t MaxPrjSize = 64 * 1024;

    std::vector<shPoint_struct> points;
    std::vector<shPolyline_struct> polylines;
    std::vector<shPolygon_struct> polygons;
    std::vector<shMultipoint_struct> multipoints;
    Domain::ProjectionSummary prj;
    double angularUnitFactor = 1.0;  // radians per angular unit of the .prj
    std::unique_ptr<ShapeLibWrapper> wrapper;
    extent_struct limits;
    int fieldCount = 0;
    int recordCount = 0;

private:
    bool PassesLimits(const extent_struct& bounds) const;
    std::string fileName;
};

}  // namespace App::Shapefiles
