#pragma once
// A geodetic definition in the style of the UKOOA exchange formats, before it
// becomes EPSG entities: one datum with its ellipsoid numbers and its
// seven-parameter shift relative to WGS 84, and one map projection by UKOOA
// projection type. Filled by the geodetic parameter file reader and the P6/98
// header reader; turned into EPSG entities by the UKOOA mapper.
//
// Both records are plain fixed-size values. Their text fields hold
// Windows-1252 bytes, zero-terminated, so a field keeps at most its size
// minus one character; the setters and readers convert from and to UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace Domain {

struct datum_struct {
    static constexpr std::size_t NameSize = 19;
    static constexpr std::size_t EllipsoidNameSize = 20;
    // Arc-seconds to radians with the constant of the exchange formats, not
    // the exact pi / 648000, so that values round-trip with files written by
    // other UKOOA software.
    static constexpr double ArcSecondToRadian = 4.8481368e-6;

    void Clear();
    void SetName(std::string_view text);
    void SetEllipsoidName(std::string_view text);
    void SetRotationX(double arcSeconds) { rotation_x = arcSeconds * ArcSecondToRadian; }
    void SetRotationY(double arcSeconds) { rotation_y = arcSeconds * ArcSecondToRadian; }
    void SetRotationZ(double arcSeconds) { rotation_z = arcSeconds * ArcSecondToRadian; }
    // Stores 1 + ppm / 1e6, rounded to 10 decimals.
    void SetScalePpm(double ppm);

    // False when ellipsoid_name holds one of the CRS-type keywords exactly
    // ("COMPOUND", "VERTICAL", "ENGINEERING", "GEOCENTRIC").
    bool IsHorizontal() const;
    bool IsWGS84() const;
    bool IsNAD83() const;

    char name[NameSize] = {};
    // For a datum that is not horizontal, one of the CRS-type keywords.
    char ellipsoid_name[EllipsoidNameSize] = {};
    double linear_unit_factor = 1.0;  // metres per unit of the semi-major axis
    double semi_major_axis = 0.0;
    double inverse_flattening = 0.0;
    // Position of the datum the shift refers to in the mapper's datum list; 0 is WGS 84.
    std::int32_t reference_datum_index = 0;
    std::int32_t shift_type = 0;
    double shift_x = 0.0;  // metres
    double shift_y = 0.0;
    double shift_z = 0.0;
    double rotation_x = 0.0;  // radians
    double rotation_y = 0.0;
    double rotation_z = 0.0;
    double scale_factor = 1.0;  // 1 + scale difference
};

struct projection_struct {
    static constexpr std::size_t NameSize = 60;

    void Clear();
    void SetName(std::string_view text);

    char name[NameSize] = {};
    std::int32_t type = 0;  // UKOOA projection type 1 to 13
    double linear_unit_factor = 0.0;
    std::int32_t zone = 0;
    // Angles in radians. For Lambert conic 2 parallels the latitude of the false origin.
    double latitude_of_origin = 0.0;
    double longitude_of_origin = 0.0;
    double false_northing = 0.0;
    double false_easting = 0.0;
    double scale_factor = 1.0;
    double standard_parallel_1 = 0.0;
    // For Skew Orthomorphic the latitude of the projection centre.
    double standard_parallel_2 = 0.0;
    double longitude_of_centre = 0.0;
    double azimuth = 0.0;
    double skew_angle = 0.0;
    std::int32_t variant = 0;
    std::int32_t skew_variant = 0;  // 0 or 1
};

// The datum name as UTF-8, without edge blanks or control characters.
std::string FixedTextToString(const datum_struct& datum);
// Any zero-terminated field as UTF-8, without edge blanks or control characters.
std::string FixedCharsToString(const char* field, std::size_t size);
template <std::size_t N>
std::string FixedCharsToString(const char (&field)[N])
{
    return FixedCharsToString(field, N);
}

// "UTM North" ... "American Polyconic" for 1 to 13; empty for any other number.
std::string GetUkooaProjectionTypeName(int type);

}  // namespace Domain
