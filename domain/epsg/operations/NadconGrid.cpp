/*
 * Shifts points between datums by bilinear interpolation in NADCON grid pairs. The constructor
 * goes through a fixed table of area stems, opens each .las/.los pair, checks both headers and
 * keeps accepted files open until the destructor. Shift works in degrees and calls ForwardStep,
 * which picks the first area holding the point, gets the cell's coefficients through ReadCell and
 * applies the interpolated arc-seconds. The reverse direction repeats ForwardStep until its result
 * lands on the given point. Calls share the file positions, a one-cell cache and the current area
 * name, so Shift is not const.
 */
#include "domain/epsg/operations/NadconGrid.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/operations/NadconNTv2GridPath.h"

namespace Domain::EPSG {

namespace {

constexpr int HeaderSize = 96;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 0.017453292519943295;
// Roughly 0.1 mm on the ground, as a degree of latitude is about 111 km.
constexpr double InverseTolerance = 1.0e-9;  // degrees
constexpr int InverseMaxSteps = 10;

// The stem is the file name without its extension; the name is what GetCurrentAreaName reports.
struct AreaName {
    const char* stem;
    const char* name;
};
// The eighth slot belongs to the table's capacity; its blank stem never opens.
constexpr AreaName AreaTable[NadCon::MaxAreas] = {
    {"conus", "Conus"},           {"hawaii", "Hawaii"},          {"prvi", "P.R. and V.I."},
    {"stlrnc", "St. Laurence I."}, {"stgeorge", "St. George I."}, {"stpaul", "St. Paul I."},
    {"alaska", "Alaska"},         {" ", " "},
};

// NADCON files are little-endian whatever the machine.
std::uint32_t Le32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

float LeFloat(const unsigned char* bytes)
{
    // Reinterprets the bits without converting the value: bytes 00 00 80 3F become 0x3F800000,
    // which is 1.0f.
    return std::bit_cast<float>(Le32(bytes));
}

int LeInt(const unsigned char* bytes)
{
    // A count with its top bit set turns negative here, and FitsFile then rejects it as below 2.
    return static_cast<int>(Le32(bytes));
}

// Fills the header from the bytes read; fields a short file does not supply stay zero.
void DecodeHeader(const unsigned char* bytes, std::size_t count, NadConGridHeader& header)
{
    unsigned char full[HeaderSize] = {};
    std::memcpy(full, bytes, std::min<std::size_t>(count, HeaderSize));
    const char* text = reinterpret_cast<const char*>(full);
    // The text fields need not end in a NUL, so the length stops at the first NUL or at the
    // field's width.
    header.identification.assign(text, strnlen(text, 56));
    header.programName.assign(text + 56, strnlen(text + 56, 8));
    header.columns = LeInt(full + 64);
    header.rows = LeInt(full + 68);
    header.zCount = LeInt(full + 72);
    header.xmin = LeFloat(full + 76);
    header.dx = LeFloat(full + 80);
    header.ymin = LeFloat(full + 84);
    header.dy = LeFloat(full + 88);
    header.angle = LeFloat(full + 92);
}

bool ReadHeader(std::FILE* file, NadConGridHeader& header)
{
    unsigned char bytes[HeaderSize];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, HeaderSize, file) != HeaderSize)
        return false;
    DecodeHeader(bytes, HeaderSize, header);
    header.read = true;
    return true;
}

bool SameNumbers(const NadConGridHeader& a, const NadConGridHeader& b)
{
    // The comparison is exact because the constructor takes an area's geometry from the latitude
    // header alone and uses it to read both files. A NaN equals nothing, so a pair containing one
    // is refused.
    return a.columns == b.columns && a.rows == b.rows && a.zCount == b.zCount && a.xmin == b.xmin &&
           a.dx == b.dx && a.ymin == b.ymin && a.dy == b.dy && a.angle == b.angle;
}

// The header's counts and spacings must describe a grid the file really holds:
// checked before any row is read.
bool FitsFile(const NadConGridHeader& header, std::FILE* file)
{
    // A cell needs two rows and two columns. Writing the spacing tests as !(d > 0) also catches
    // NaN, which a plain d <= 0 would let through.
    if (header.columns < 2 || header.rows < 2 || !(header.dx > 0.0f) || !(header.dy > 0.0f) ||
        !std::isfinite(header.dx) || !std::isfinite(header.dy) || !std::isfinite(header.xmin) ||
        !std::isfinite(header.ymin))
        return false;
    // Rows and columns are bounded by the real file size before they are multiplied:
    // a damaged header with counts near 2^31 would overflow the product.
    const std::int64_t fileSize = std::min<std::int64_t>(Utils::GetOpenFileSize(file), 0x7FFFFFFF);
    // Record 0 holds the 96 header bytes, so a record cannot be shorter.
    const std::int64_t recordLength = (static_cast<std::int64_t>(header.columns) + 1) * 4;
    // With 23 columns a record is (23 + 1) * 4 = 96 bytes, so that is the narrowest grid accepted.
    if (recordLength < HeaderSize || recordLength > fileSize)
        return false;
    const std::int64_t records = static_cast<std::int64_t>(header.rows) + 1;
    // Dividing avoids the product of two large counts. For a 100000-byte file with 1096-byte
    // records the quotient is 91, so at most 90 grid rows plus the header record pass.
    return records <= fileSize / recordLength;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a file system error as false instead of throwing.
    return !path.empty() && std::filesystem::exists(std::filesystem::path(Utils::ToForwardSlashes(path)), error);
}

std::FILE* OpenGrid(const std::string& path, std::string& errorText)
{
    // Cleared first, so that a non-zero value afterwards comes from this open and not from an
    // earlier call.
    errno = 0;
    std::FILE* file = Utils::OpenCFile(path, "rb");
    if (file == nullptr) {
        if (errno != 0)
            errorText = "File: " + path + " - " + std::strerror(errno);
        else
            errorText = "Unable to access file - " + path;
    }
    return file;
}

}  // namespace

double NadConGridHeader::GetXMin() const
{
    return Utils::RoundTo(xmin, 2);
}

double NadConGridHeader::GetXMax() const
{
    // The columns span one step fewer than their count: xmin -131, dx 0.25 and 273 columns give
    // -131 + 272 * 0.25 = -63.
    return Utils::RoundTo(static_cast<double>(xmin) + (static_cast<double>(columns) - 1.0) * static_cast<double>(dx), 2);
}

double NadConGridHeader::GetYMin() const
{
    return Utils::RoundTo(ymin, 2);
}

double NadConGridHeader::GetYMax() const
{
    return Utils::RoundTo(static_cast<double>(ymin) + (static_cast<double>(rows) - 1.0) * static_cast<double>(dy), 2);
}

NadCon::NadCon(const std::string& folder, bool& success)
{
    // A problem with one area skips only that area, and the rest are still tried.
    for (const AreaName& entry : AreaTable) {
        const std::string stem = Utils::Trim(entry.stem);
        if (stem.empty())
            continue;
        const std::string latitudePath = FindGridFile(folder, stem + ".las");
        // An absent area is normal and leaves errorText_ alone; only a file that exists but will
        // not open sets it.
        if (!FileExists(latitudePath))
            continue;
        std::FILE* latitudeFile = OpenGrid(latitudePath, errorText_);
        if (latitudeFile == nullptr)
            continue;
        NadConGridHeader latitudeHeader;
        const bool latitudeRead = ReadHeader(latitudeFile, latitudeHeader);
        const std::string longitudePath = FindGridFile(folder, stem + ".los");
        std::FILE* longitudeFile = FileExists(longitudePath) ? OpenGrid(longitudePath, errorText_) : nullptr;
        if (longitudeFile == nullptr) {
            std::fclose(latitudeFile);
            continue;
        }
        NadConGridHeader longitudeHeader;
        const bool longitudeRead = ReadHeader(longitudeFile, longitudeHeader);
        if (!latitudeRead || !longitudeRead || !SameNumbers(latitudeHeader, longitudeHeader) ||
            !FitsFile(latitudeHeader, latitudeFile) || !FitsFile(longitudeHeader, longitudeFile)) {
            std::fclose(latitudeFile);
            std::fclose(longitudeFile);
            continue;
        }
        // The count grows only after both files have passed, so the used slots stay contiguous
        // from 0. From here the destructor closes the files; the rejecting branches above close
        // them themselves.
        Area& area = areas_[static_cast<std::size_t>(areaCount_++)];
        area.name = entry.name;
        area.latitudeFile = latitudeFile;
        area.longitudeFile = longitudeFile;
        // One leading 4-byte word plus one float per column: 273 columns give 1096 bytes. FitsFile
        // has capped this by the file size, so it fits a 32-bit long.
        area.recordLength = (static_cast<long>(latitudeHeader.columns) + 1) * 4;
        area.dx = std::fabs(static_cast<double>(latitudeHeader.dx));
        area.dy = std::fabs(static_cast<double>(latitudeHeader.dy));
        area.xmin = latitudeHeader.xmin;
        area.xmax = area.xmin + (static_cast<double>(latitudeHeader.columns) - 1.0) * static_cast<double>(latitudeHeader.dx);
        area.ymin = latitudeHeader.ymin;
        area.ymax = area.ymin + (static_cast<double>(latitudeHeader.rows) - 1.0) * static_cast<double>(latitudeHeader.dy);
        area.columns = latitudeHeader.columns;
    }
    success = areaCount_ >= 1;
}

NadCon::~NadCon()
{
    for (Area& area : areas_) {
        Utils::CloseCFile(area.latitudeFile);
        Utils::CloseCFile(area.longitudeFile);
    }
}

bool NadCon::ReadGridHeader(NadConGridHeader& header, const std::string& path)
{
    // Reset before opening, so a failed open leaves no values of an earlier file in the caller's
    // header.
    header = NadConGridHeader();
    std::FILE* file = Utils::OpenCFile(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char bytes[HeaderSize];
    const std::size_t count = std::fread(bytes, 1, HeaderSize, file);
    std::fclose(file);
    DecodeHeader(bytes, count, header);
    header.read = true;
    return header.read;
}

// Reads the four corners of a cell and turns them into bilinear coefficients. The caller must keep
// row + 1 and column + 1 inside the grid.
bool NadCon::ReadCell(const Area& area, std::FILE* file, int row, int column, double coefficients[4]) const
{
    float values[2][2];
    for (int k = 0; k < 2; ++k) {
        // Record row + 1 holds grid row `row`; each record starts with a word to skip.
        const long offset = (row + 1 + k) * area.recordLength + 4 + column * 4L;
        unsigned char bytes[8];
        if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(bytes, 1, 8, file) != 8)
            return false;
        values[k][0] = LeFloat(bytes);
        values[k][1] = LeFloat(bytes + 4);
    }
    // The first index is the row, the second the column. Corners 1, 3, 2, 5 give coefficients 1,
    // 2, 1, 1, and the cell centre (u = v = 0.5) gives 1 + 1 + 0.5 + 0.25 = 2.75, the mean of the
    // corners.
    const double T00 = values[0][0], T01 = values[0][1], T10 = values[1][0], T11 = values[1][1];
    coefficients[0] = T00;
    coefficients[1] = T01 - T00;
    coefficients[2] = T10 - T00;
    coefficients[3] = T11 - T01 - T10 + T00;
    return std::all_of(coefficients, coefficients + 4, [](double v) { return std::isfinite(v); });
}

bool NadCon::ForwardStep(double x, double y, double& xShifted, double& yShifted)
{
    int index = -1;
    for (int a = 0; a < areaCount_; ++a) {
        const Area& area = areas_[static_cast<std::size_t>(a)];
        // The bounds are strict, so a point exactly on an outer edge is not covered. Where areas
        // overlap, the order of AreaTable decides.
        if (area.xmin < x && x < area.xmax && area.ymin < y && y < area.ymax) {
            index = a;
            break;
        }
    }
    if (index < 0)
        return false;
    const Area& area = areas_[static_cast<std::size_t>(index)];
    currentAreaName_ = area.name;
    const double fx = (x - area.xmin) / area.dx;
    const double fy = (y - area.ymin) / area.dy;
    // Area stores no row count, so it is recovered from the extent; rounding absorbs the error of
    // the division.
    const int rows = static_cast<int>(std::lround((area.ymax - area.ymin) / area.dy)) + 1;
    // A point just inside the far edge can round up to the last column, which has no right-hand
    // neighbour; the clamp keeps it in the last cell.
    const int i = std::clamp(static_cast<int>(fx), 0, area.columns - 2);
    const int j = std::clamp(static_cast<int>(fy), 0, rows - 2);
    if (cache_.area != index || cache_.row != j || cache_.column != i) {
        // Invalidated before reading: if the longitude read fails, the latitude coefficients
        // already belong to the new cell and must not be matched with the old key.
        cache_.area = -1;
        if (!ReadCell(area, area.latitudeFile, j, i, cache_.latitude) ||
            !ReadCell(area, area.longitudeFile, j, i, cache_.longitude))
            return false;
        cache_.area = index;
        cache_.row = j;
        cache_.column = i;
    }
    const double u = fx - i;
    const double v = fy - j;
    const double* a = cache_.latitude;
    const double* b = cache_.longitude;
    const double latitudeShift = a[0] + a[1] * u + a[2] * v + a[3] * u * v;
    const double longitudeShift = b[0] + b[1] * u + b[2] * v + b[3] * u * v;
    // Arc-seconds; the ".los" grid is west positive.
    yShifted = y + latitudeShift / 3600.0;
    // A longitude shift of 3.6 is 0.001 degrees west, taking x from -100 to -100.001.
    xShifted = x - longitudeShift / 3600.0;
    return true;
}

bool NadCon::Shift(double& latitude, double& longitude, int direction)
{
    const double x = longitude * DegreesPerRadian;
    const double y = latitude * DegreesPerRadian;
    double xResult = 0.0, yResult = 0.0;
    // A direction of 0 also counts as forward.
    if (direction >= 0) {
        if (!ForwardStep(x, y, xResult, yResult))
            return false;
    } else {
        // The first guess is the shifted point itself, and each pass subtracts the remaining miss.
        // If the shift is a constant 0.0001 degrees, the first pass misses by 0.0001 and corrects
        // it, and the second confirms. An estimate that leaves every area ends the search with
        // false.
        double xe = x, ye = y;
        bool converged = false;
        for (int step = 0; step < InverseMaxSteps; ++step) {
            double xf = 0.0, yf = 0.0;
            if (!ForwardStep(xe, ye, xf, yf))
                return false;
            const bool xDone = std::fabs(x - xf) <= InverseTolerance;
            const bool yDone = std::fabs(y - yf) <= InverseTolerance;
            if (xDone && yDone) {
                converged = true;
                break;
            }
            // An axis already within tolerance keeps its value while the other is refined.
            if (!xDone)
                xe -= xf - x;
            if (!yDone)
                ye -= yf - y;
        }
        if (!converged)
            return false;
        xResult = xe;
        yResult = ye;
    }
    // The arguments are written only here, after every failure return, which keeps the point
    // unchanged on false.
    longitude = xResult * RadiansPerDegree;
    latitude = yResult * RadiansPerDegree;
    return true;
}

}  // namespace Domain::EPSG
