/*
 * Loads a bounded text file into memory and fills a datum record and a projection record from
 * fixed line positions. Read first calls LoadLines, which replaces the shared line list, and then
 * pulls each field through GetLine by way of GetNumber, GetInteger or GetAngle. The projection
 * type and variant have to be stored before ReadProjectionParameters runs, because they decide
 * which lines from 20 onward are read and into which fields. A malformed line travels as an
 * exception from the getters up to Read, which clears both records and turns it into an error
 * message.
 */
#include "domain/epsg/crs/GeoFileReader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>

#include "app/AngleUtils.h"
#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/GeodeticRecords.h"

namespace Domain {

namespace {

// The position is the index stored in the file, so entries must not be sorted, removed or merged,
// not even the repeated name at 40 and 41. A blank index line reads as 0 and gives "CGCS2000",
// while 27 gives "WGS 84". An entry too few would leave a null pointer at the end, which
// GetEllipsoidName would turn into a string.
const char* const EllipsoidNames[GeoFileReader::EllipsoidCount] = {
    "CGCS2000",
    "Airy 1830",
    "Airy Modified 1849",
    "Australian National Spheroid",
    "Bessel 1841",
    "Bessel Modified",
    "Bessel Namibia",
    "Clarke 1858",
    "Clarke 1866",
    "Clarke 1866 Michigan",
    "Clarke 1880 (Benoit)",
    "Clarke 1880 (IGN)",
    "Clarke 1880 (RGS)",
    "Clarke 1880 (Arc)",
    "Clarke 1880 (SGA 1922)",
    "Everest 1830 (1937 Adjustment)",
    "Everest 1830 (1967 Definition)",
    "Everest 1830 Modified",
    "GRS 1980",
    "Helmert 1906",
    "Indonesian National Spheroid",
    "International 1924",
    "Krassowsky 1940",
    "NWL 9D",
    "Plessis 1817",
    "Struve 1860",
    "War Office",
    "WGS 84",
    "GEM 10C",
    "OSU86F",
    "OSU91A",
    "Clarke 1880",
    "Sphere",
    "GRS 1967",
    "Average Terrestrial System 1977",
    "Everest (1830 Definition)",
    "WGS 72",
    "Everest 1830 (1962 Definition)",
    "Everest 1830 (1975 Definition)",
    "Bessel Namibia (GLM)",
    "GRS 1980 Authalic Sphere",
    "GRS 1980 Authalic Sphere",
    "IAG 1975",
    "GRS 1967 Modified",
    "Danish 1876",
    "Clarke 1866 Authalic Sphere",
    "Hough 1960",
    "PZ-90",
    "Clarke 1880 (international foot)",
    "Everest 1830 (RSO 1969)",
    "International 1924 Authalic Sphere",
    "Hughes 1980",
    "Popular Visualisation Sphere",
    "International",
};

[[noreturn]] void FailLine(int lineNumber, const std::string& what, const std::string& text)
{
    throw std::runtime_error("line " + std::to_string(lineNumber + 1) + " is not " + what + ": \"" + text + "\"");
}

bool IsBlank(const std::string& text)
{
    return Utils::Trim(text).empty();
}

bool IsUnsignedDigits(const std::string& text)
{
    const std::string trimmed = Utils::Trim(text);
    return !trimmed.empty() && trimmed.find_first_not_of("0123456789") == std::string::npos;
}

// Columns counted from 1 of a Windows-1252 text (one byte per character).
std::string Columns(const std::string& narrow, std::size_t first, std::size_t count)
{
    // Testing the size first keeps substr from throwing on a short line; a line that ends inside
    // the range gives the characters it has.
    if (narrow.size() < first)
        return {};
    return narrow.substr(first - 1, count);
}

}  // namespace

bool GeoFileReader::LoadLines(const std::string& fileName)
{
    // Cleared before anything can fail, so that after a failed load the getters see an empty file
    // and not the lines of the previous one.
    lines.clear();
    // Binary mode keeps the bytes as stored, so the size limit counts real bytes and the carriage
    // return is removed below on every platform.
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        AddError("Unable to open geodetic parameter file: " + fileName);
        return false;
    }
    const std::int64_t size = Utils::GetFileSize(fileName);
    if (size > MaxFileSize) {
        AddError("Unable to read geodetic parameter file " + fileName + ": it is larger than " +
                 std::to_string(MaxFileSize) + " bytes");
        return false;
    }
    // Read at most one byte past the limit, so a file that grows meanwhile is still bounded.
    std::string content(static_cast<std::size_t>(MaxFileSize) + 1, '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(file.gcount()));
    // Reaching the end of the file early is the normal case and sets the fail bit, so just bad()
    // and the extra byte are tested.
    if (file.bad() || content.size() > static_cast<std::size_t>(MaxFileSize)) {
        AddError("Unable to read geodetic parameter file " + fileName);
        return false;
    }

    std::vector<std::string> read;
    std::size_t start = 0;
    // With "a\r\nb" the first pass finds the newline at 2, stores "a" and moves start to 3; the
    // second finds none and takes "b" up to the end. A newline at the very end of the file adds no
    // empty line.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const int lineNumber = static_cast<int>(read.size()) + 1;
        if (line.size() > MaxLineLength) {
            AddError("Unable to read geodetic parameter file " + fileName + ": line " + std::to_string(lineNumber) +
                     " is longer than " + std::to_string(MaxLineLength) + " characters");
            return false;
        }
        if (line.find('\0') != std::string::npos) {
            AddError("Unable to read geodetic parameter file " + fileName + ": line " + std::to_string(lineNumber) +
                     " holds binary data");
            return false;
        }
        // Converted after the length check, since the limit counts bytes of the file and UTF-8 may
        // need several for one character.
        read.push_back(Utils::Cp1252ToUtf8(line));
        start = end + 1;
    }
    // Handed over once all lines have passed, so a file rejected halfway leaves no partial list
    // behind.
    lines = std::move(read);
    return true;
}

bool GeoFileReader::Read(const std::string& fileName, datum_struct& datum, projection_struct& projection)
{
    if (!LoadLines(fileName))
        return false;
    try {
        datum.shift_x = GetNumber(1);
        datum.shift_y = GetNumber(2);
        datum.shift_z = GetNumber(3);
        // The file gives rotations in arc-seconds and the scale difference in parts per million;
        // the setters convert them to radians and to a factor near 1.
        datum.SetRotationX(GetNumber(4));
        datum.SetRotationY(GetNumber(5));
        datum.SetRotationZ(GetNumber(6));
        datum.SetScalePpm(GetNumber(7));
        datum.semi_major_axis = GetNumber(8);
        datum.inverse_flattening = GetNumber(9);
        datum.reference_datum_index = GetInteger(10);
        datum.SetName(GetLine(11));
        datum.SetEllipsoidName(GetEllipsoidName(GetInteger(12)));

        // The file counts projection types from 0, the record from 1.
        const int type = GetInteger(14);
        // A stored 4 becomes type 5, Lambert conic 1 parallel. A blank line reads as 0 and so
        // becomes type 1, as does a negative number.
        projection.type = type >= 0 ? type + 1 : 1;
        projection.linear_unit_factor = GetNumber(15);
        // One line serves two purposes: for a zoned projection a stored 30 means zone 31, for
        // others the same number is the variant counted from 0. Both are filled here, and the type
        // decides which one matters.
        const int zoneIndex = GetInteger(16);
        projection.zone = zoneIndex >= 0 ? zoneIndex + 1 : 0;
        projection.variant = zoneIndex >= 0 ? zoneIndex : 0;
        projection.SetName(GetLine(19));
        ReadProjectionParameters(projection);
    } catch (const std::exception& e) {
        // The exception may come after several fields were set, so both records are emptied to
        // keep callers from using a half-read definition.
        datum.Clear();
        projection.Clear();
        AddError("Unable to read geodetic parameter file " + fileName + ": " + e.what());
        return false;
    }
    return true;
}

std::string GeoFileReader::GetLine(int lineNumber) const
{
    if (lineNumber < 0 || lineNumber >= static_cast<int>(lines.size()))
        return {};
    return lines[static_cast<std::size_t>(lineNumber)];
}

double GeoFileReader::GetNumber(int lineNumber) const
{
    const std::string text = GetLine(lineNumber);
    if (IsBlank(text))
        return 0.0;
    // NaN as the fallback separates unreadable text from a genuine 0; the finite test then rejects
    // it together with infinities.
    const double value = Utils::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(value))
        FailLine(lineNumber, "a number", text);
    return value;
}

int GeoFileReader::GetInteger(int lineNumber) const
{
    const std::string text = GetLine(lineNumber);
    if (IsBlank(text))
        return 0;
    const std::optional<int> value = Utils::ParseInteger(text);
    if (!value)
        FailLine(lineNumber, "an integer", text);
    return *value;
}

// Checks each column group before handing the whole text to the parser, so that a shifted or
// misspelt angle is reported with its line. "003  30  36.0000W" gives degrees 003, minutes 30,
// seconds 36 and W, that is -3.51 degrees or about -0.06126 radians. A blank group or a lacking
// letter is accepted.
double GeoFileReader::GetAngle(int lineNumber) const
{
    static constexpr const char* AngleForm = "an angle in the columns \"ddd  mm  ss.ssssH\"";
    const std::string text = GetLine(lineNumber);
    if (IsBlank(text))
        return 0.0;
    // The columns are cut by bytes, so the text goes back to one byte per character; in UTF-8 a
    // degree sign would shift everything after it.
    const std::string narrow = Utils::Utf8ToCp1252(text);
    const std::string degrees = Columns(narrow, 1, 3);
    const std::string minutes = Columns(narrow, 6, 2);
    const std::string seconds = Columns(narrow, 10, 7);
    // Texts written with a blank before the letter carry it one column further.
    std::string letter = Utils::Trim(Columns(narrow, 17, 1));
    if (letter.empty())
        letter = Utils::Trim(Columns(narrow, 18, 1));
    if ((!IsBlank(degrees) && !IsUnsignedDigits(degrees)) || (!IsBlank(minutes) && !IsUnsignedDigits(minutes)))
        FailLine(lineNumber, AngleForm, text);
    // The digits test above must come first: it guarantees that stoi gets one or two digits and
    // cannot throw.
    if (!IsBlank(minutes) && std::stoi(Utils::Trim(minutes)) >= 60)
        FailLine(lineNumber, AngleForm, text);
    if (!IsBlank(seconds)) {
        // Unreadable seconds become -1 and fail the range test, which is written as a negation so
        // that NaN fails too.
        const double value = Utils::StrToFloatDef(seconds, -1.0);
        if (!(value >= 0.0 && value < 60.0))
            FailLine(lineNumber, AngleForm, text);
    }
    if (!letter.empty() && std::string("NSEWnsew").find(letter[0]) == std::string::npos)
        FailLine(lineNumber, AngleForm, text);
    return Utils::ParseFixedDMSToRadians(narrow);
}

std::string GeoFileReader::GetEllipsoidName(int index)
{
    if (index < 0 || index >= EllipsoidCount)
        return {};
    return EllipsoidNames[index];
}

void GeoFileReader::ReadProjectionParameters(projection_struct& projection) const
{
    projection_struct& p = projection;
    switch (p.type) {
    case 1:
    case 2:
    case 3:
        p.longitude_of_origin = GetAngle(20);
        p.latitude_of_origin = GetAngle(21);
        p.false_easting = GetNumber(22);
        p.false_northing = GetNumber(23);
        p.scale_factor = GetNumber(24);
        break;
    case 5:
        p.standard_parallel_1 = GetAngle(20);
        p.longitude_of_origin = GetAngle(22);
        p.false_easting = GetNumber(23);
        p.false_northing = GetNumber(24);
        p.scale_factor = GetNumber(26);
        break;
    case 6:
        p.standard_parallel_1 = GetAngle(20);
        p.standard_parallel_2 = GetAngle(21);
        p.longitude_of_origin = GetAngle(22);
        p.false_easting = GetNumber(23);
        p.false_northing = GetNumber(24);
        p.latitude_of_origin = GetAngle(25);
        p.scale_factor = GetNumber(26);
        break;
    case 7:
        if (p.variant == 0) {
            p.scale_factor = GetNumber(20);
        } else if (p.variant == 1) {
            p.latitude_of_origin = GetAngle(21);
        } else {
            break;
        }
        p.false_easting = GetNumber(22);
        p.false_northing = GetNumber(23);
        p.longitude_of_origin = GetAngle(24);
        break;
    case 9:
        if (p.variant != 1)
            break;
        p.standard_parallel_2 = GetAngle(20);
        p.longitude_of_centre = GetAngle(21);
        p.skew_angle = GetAngle(22);
        p.azimuth = GetAngle(23);
        p.skew_variant = GetInteger(29);
        // Values other than 0 and 1 fall back to 0, which keeps the range the record promises.
        if (p.skew_variant != 0 && p.skew_variant != 1)
            p.skew_variant = 0;
        p.false_easting = GetNumber(30);
        p.false_northing = GetNumber(31);
        p.scale_factor = GetNumber(32);
        break;
    case 10:
        p.latitude_of_origin = GetAngle(20);
        p.scale_factor = GetNumber(21);
        p.longitude_of_origin = GetAngle(22);
        p.false_easting = GetNumber(23);
        p.false_northing = GetNumber(24);
        p.variant = GetInteger(25);
        if (p.variant != 0 && p.variant != 1)
            p.variant = 0;
        break;
    case 11:
        p.longitude_of_origin = GetAngle(20);
        p.latitude_of_origin = GetAngle(21);
        p.false_easting = GetNumber(22);
        p.false_northing = GetNumber(23);
        break;
    case 13:
        p.latitude_of_origin = GetAngle(20);
        p.longitude_of_origin = GetAngle(21);
        p.false_easting = GetNumber(22);
        p.false_northing = GetNumber(23);
        break;
    default:
        break;
    }
}

}  // namespace Domain
