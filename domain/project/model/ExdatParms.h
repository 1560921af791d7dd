#pragma once
// The parameters of one external data file, as the project's section records
// hold them for the survey, exclusion and source polygons, the 2D line file and
// the OBN node file.

#include <string>

namespace Domain {

// Data type of an external data file.
namespace ExdatType {
enum : int {
    Data = 0,     // a value keyed by an SP number or a time
    Coords = 1,   // a point: easting/northing or latitude/longitude
    Lines = 2,    // a point of a named line
    Reduced = 3,  // easting, northing, depth, optional tidal reduction and time
};
}

struct ExdatParms {
    ExdatParms() = default;

    // Compares the fields that define how the file is read; PolylineEndpointsOnly,
    // the shapefile attribute names and decimals do not take part.
    static bool Equals(const ExdatParms& a, const ExdatParms& b);
    bool operator==(const ExdatParms& other) const { return Equals(*this, other); }
    bool IsCoordinateType() const { return Type == ExdatType::Coords || Type == ExdatType::Lines; }

    int Type = ExdatType::Data;
    std::string data_file_path;
    std::string format;
    bool delimited = false;
    std::string delimiter = ",";  // "^t" stands for a tab
    int start_record = 1;         // 1-based; values below 1 count as 1
    bool ColonAsDelimiter = false;
    bool PolylineEndpointsOnly = false;
    std::string shpdb_line_name_field;
    std::string shpdb_fsp_field;
    std::string shpdb_lsp_field;
    int decimals = 0;  // set by the writer; neither stored nor compared
};

}  // namespace Domain
