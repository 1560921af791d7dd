#pragma once
// The fixed tables the CRS identifier looks into: summaries of the geographic
// CRSs that exchange files name (with datum and ellipsoid), and other forms of
// their names. Constant data, generated from data/, readable by any thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Domain::EPSG {

// One geographic CRS with its datum and ellipsoid. A default-constructed
// summary is the empty summary (code 0): the identifier's "not found".
struct CRS_Summary {
    std::int32_t coord_ref_sys_code = 0;
    std::string coord_ref_sys_name;
    std::int32_t datum_code = 0;
    std::string datum_name;
    std::string realization_epoch;
    // A year, year-month or year-month-day joined by hyphens, or empty.
    std::string publication_date;
    // A dynamic datum's frame reference epoch as a decimal year; 0 for the others.
    double frame_reference_epoch = 0.0;
    std::int32_t ellipsoid_code = 0;
    std::string ellipsoid_name;
    // In the ellipsoid's own length unit (a foot for four ellipsoids, else metres).
    double semi_major_axis = 0.0;
    double inv_flattening = 0.0;
};

// Another form under which files name a CRS.
struct CRS_Alias {
    std::string canonical_name;
    std::string alias_name;
};

// Removed from names before they are compared: space, solidus, reverse solidus,
// hyphen-minus, low line, apostrophe.
inline constexpr std::string_view CRS_NameIgnoredChars = " /\\-_'";

// 554 rows: ETRS89, WGS 84 and their "(deg)" forms first, then the others by name.
std::span<const CRS_Summary> CRS_SummaryTable();
// 190 rows.
std::span<const CRS_Alias> CRS_AliasTable();

}  // namespace Domain::EPSG
