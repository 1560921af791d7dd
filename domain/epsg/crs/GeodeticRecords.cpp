/*
 * Converts between UTF-8 text and the fixed-size byte fields of the datum and projection records,
 * and recognises two well-known datums. The name setters share one copying helper that cuts long
 * text and zero-fills the rest, and the readers trim and convert the bytes back. Recognition
 * compares the name as read back from the field together with the ellipsoid numbers, so those have
 * to be filled first.
 */
#include "domain/epsg/crs/GeodeticRecords.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstring>

#include "app/Cp1252.h"
#include "app/MathUtils.h"

namespace Domain {

namespace {

// Keeps size - 1 characters, so the size must be at least 1. "Clarke 1880 (international foot)" in
// the 20-byte ellipsoid field becomes "Clarke 1880 (intern".
void CopyToField(std::string_view text, char* field, std::size_t size)
{
    // One byte per character in Windows-1252, so cutting bytes cuts characters.
    const std::string narrow = Utils::Utf8ToCp1252(text);
    const std::size_t count = std::min(narrow.size(), size - 1);
    // Zeroing the whole field supplies the terminator and removes the tail of a longer earlier
    // text.
    std::memset(field, 0, size);
    std::memcpy(field, narrow.data(), count);
}

// The name must equal a candidate exactly, including case, and the axis must be 6378137 in the
// record's own unit.
bool MatchesDatum(const datum_struct& datum, const std::array<const char*, 6>& names, int decimals,
                  double inverseFlattening, double tolerance)
{
    const std::string name = FixedTextToString(datum);
    bool nameMatches = false;
    for (const char* candidate : names)
        nameMatches = nameMatches || name == candidate;
    return nameMatches && datum.semi_major_axis == 6378137.0 &&
           std::fabs(Utils::RoundTo(datum.inverse_flattening, decimals) - inverseFlattening) < tolerance;
}

}  // namespace

void datum_struct::Clear()
{
    *this = datum_struct();
}

void datum_struct::SetName(std::string_view text)
{
    CopyToField(text, name, NameSize);
}

void datum_struct::SetEllipsoidName(std::string_view text)
{
    CopyToField(text, ellipsoid_name, EllipsoidNameSize);
}

void datum_struct::SetScalePpm(double ppm)
{
    scale_factor = Utils::RoundTo(1.0 + ppm / 1000000.0, 10);
}

bool datum_struct::IsHorizontal() const
{
    // The bounded comparison includes the terminator, so "VERTICAL" matches but "VERTICAL 2" does
    // not. An empty field counts as horizontal.
    static const char* const keywords[] = {"COMPOUND", "VERTICAL", "ENGINEERING", "GEOCENTRIC"};
    for (const char* keyword : keywords) {
        if (std::strncmp(ellipsoid_name, keyword, EllipsoidNameSize) == 0)
            return false;
    }
    return true;
}

bool datum_struct::IsWGS84() const
{
    // Six decimals tell the two near-identical ellipsoids apart: 298.257223563 rounds to
    // 298.257224 and matches, 298.257222101 rounds to 298.257222 and does not.
    return MatchesDatum(*this, {"WGS84", "WGS 84", "WGS-84", "WGS_84", "WGS/84", "WGS\\84"}, 6, 298.257224, 1e-6);
}

bool datum_struct::IsNAD83() const
{
    // At five decimals both of those flattenings round to 298.25722, so here the name alone
    // decides between them.
    return MatchesDatum(*this, {"NAD83", "NAD 83", "NAD-83", "NAD_83", "NAD/83", "NAD\\83"}, 5, 298.25722, 0.00001);
}

void projection_struct::Clear()
{
    *this = projection_struct();
}

void projection_struct::SetName(std::string_view text)
{
    CopyToField(text, name, NameSize);
}

std::string FixedTextToString(const datum_struct& datum)
{
    return FixedCharsToString(datum.name);
}

std::string FixedCharsToString(const char* field, std::size_t size)
{
    // A field filled by raw copying may lack its terminator: never read past it.
    std::size_t end = 0;
    while (end < size && field[end] != '\0')
        ++end;
    std::size_t begin = 0;
    // The cast matters where char is signed: accented Windows-1252 letters would be negative there
    // and be trimmed as control characters.
    while (begin < end && static_cast<unsigned char>(field[begin]) < 33)
        ++begin;
    while (end > begin && static_cast<unsigned char>(field[end - 1]) < 33)
        --end;
    return Utils::Cp1252ToUtf8(std::string_view(field + begin, end - begin));
}

std::string GetUkooaProjectionTypeName(int type)
{
    static const char* const names[] = {"UTM North",
                                        "UTM South",
                                        "TM North Oriented",
                                        "TM South Oriented",
                                        "Lambert conic 1 parallel",
                                        "Lambert conic 2 parallels",
                                        "Mercator",
                                        "Cassini-Soldner",
                                        "Skew Orthomorphic",
                                        "Stereographic",
                                        "New Zealand Map Grid",
                                        "Other",
                                        "American Polyconic"};
    // Types count from 1 and the table from 0, so the check also guards the subtraction below.
    if (type < 1 || type > static_cast<int>(std::size(names)))
        return {};
    return names[type - 1];
}

}  // namespace Domain
