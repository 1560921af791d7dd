/*
 * Holds the shared lookups and value helpers: names and paper sizes for stored selector numbers,
 * default data folders, file kinds told from path extensions, and arithmetic on extents. The name
 * getters go through one bounds-checked table lookup, and the shapefile test, the DXF test and the
 * overlay record share one extension reader, so they agree on what a path is. Nothing is kept
 * between calls; the extent methods change their own object in place.
 */
#include "app/AppTypes.h"

#include "app/MathUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace App {
namespace {

// The tables are indexed by the enum's numeric value, so their order must follow the enum. An
// index outside the table gives an empty name instead of reading past the array.
template <std::size_t N>
std::string NameAt(const std::array<const char*, N>& names, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return names[static_cast<std::size_t>(index)];
}

std::string UpperExtension(const std::string& path)
{
    // The folder part is cut off first, with either kind of slash, so a dot in a folder name is
    // not taken for an extension: "maps.v2/coast" gives an empty text, "maps.v2/coast.shp" gives
    // "SHP".
    const auto slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    // Taking unsigned char matters: toupper is undefined for the negative values a plain char can
    // hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

// The program's folder in the user's data home, as the rest of its folders.
std::string ProgramDataFolder()
{
    // A variable that is set but empty counts as unset; otherwise the folder would land in the
    // file system root.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return std::string(dataHome) + "/korvatel";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/korvatel";
}

}  // namespace

std::string DefaultDatabasesFolder() { return ProgramDataFolder() + "/Databases"; }

std::string DefaultProjectsFolder() { return ProgramDataFolder() + "/Projects"; }

std::string DefaultTemplatesFolder() { return ProgramDataFolder() + "/Templates"; }

std::string GetPaperSizeName(int index)
{
    static constexpr std::array<const char*, 5> names{"A0", "A1", "A2", "A3", "A4"};
    return NameAt(names, index);
}

std::string GetResolutionName(int index)
{
    static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
    return NameAt(names, index);
}

std::string GetInfoPositionName(int index)
{
    static constexpr std::array<const char*, 3> names{"Automatic", "Side", "Bottom"};
    return NameAt(names, index);
}

std::string GetGraphicsFileTypeName(GraphicsFileType type)
{
    // The empty text keeps the place of Unknown (2), so that CSV stays at 3.
    static constexpr std::array<const char*, 4> names{"DXF", "SHP", "", "CSV"};
    return NameAt(names, static_cast<int>(type));
}

std::pair<int, int> GetPaperSizeMm(int index, int orientation)
{
    static constexpr std::array<std::pair<int, int>, 5> sizes{
        {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}}};
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        return {0, 0};
    // A copy, so the swap leaves the table alone: index 4 with orientation 1 gives (210, 297).
    auto size = sizes[static_cast<std::size_t>(index)];
    if (orientation == 1)
        std::swap(size.first, size.second);
    return size;
}

bool IsShapefilePath(const std::string& path) { return UpperExtension(path) == "SHP"; }
bool IsDxfPath(const std::string& path) { return UpperExtension(path) == "DXF"; }

std::string SubString(const std::string& text, int start, int count)
{
    if (count <= 0)
        return {};
    const long begin = std::max(1, start) - 1;
    if (begin >= static_cast<long>(text.size()))
        return {};
    long length = count;
    // Positions before the first character use up part of the count: start -1 with count 5 covers
    // -1 to 3, which leaves the first three characters.
    if (start < 1)
        length -= (1 - start);
    if (length <= 0)
        return {};
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(length));
}

bool TextPairEquals(const TextPair& a, const TextPair& b)
{
    return a.title == b.title && a.text == b.text;
}

extent_struct MakeExtent(double emin, double emax, double nmin, double nmax)
{
    return extent_struct{emin, emax, nmin, nmax};
}

std::string FormatExtent(const extent_struct& e)
{
    // to_chars ignores the locale: always ".".
    auto fixed2 = [](double v) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
        // to_chars writes no terminating zero, so the end pointer sets the length.
        return std::string(buffer, result.ptr);
    };
    return "Emin=" + fixed2(e.Emin) + ",Emax=" + fixed2(e.Emax) + ",Nmin=" + fixed2(e.Nmin) +
           ",Nmax=" + fixed2(e.Nmax);
}

// The type comes from the extension alone; the file is not opened. Report plotting starts on
// whatever plotIt says.
GraphicsFileAttributes::GraphicsFileAttributes(const std::string& filePath, bool plotIt, int fileColour,
                                               int fileSecondColour)
    : path(filePath), plot(plotIt), reportPlot(true), colour(fileColour), secondColour(fileSecondColour)
{
    const std::string ext = UpperExtension(path);
    if (ext == "DXF")
        type = GraphicsFileType::DXF;
    else if (ext == "SHP")
        type = GraphicsFileType::SHP;
    else if (ext == "CSV")
        type = GraphicsFileType::CSV;
    else
        type = GraphicsFileType::Unknown;
}

}  // namespace App

bool coord_struct::Equals(const coord_struct& a, const coord_struct& b)
{
    return Utils::NearlyEqual(a.E, b.E, 1e-10) && Utils::NearlyEqual(a.N, b.N, 1e-10);
}

// Exact comparison, unlike the coordinates above with their 1e-10 tolerance.
bool extent_struct::Equals(const extent_struct& a, const extent_struct& b)
{
    return a.Emin == b.Emin && a.Emax == b.Emax && a.Nmin == b.Nmin && a.Nmax == b.Nmax;
}

void extent_struct::Expand(double margin)
{
    Emin -= margin;
    Nmin -= margin;
    Emax += margin;
    Nmax += margin;
}

// Expects radians and converts in place, so a second call would scale the values again.
void extent_struct::ToDegrees()
{
    Emin *= App::RadToDeg;
    Emax *= App::RadToDeg;
    Nmin *= App::RadToDeg;
    Nmax *= App::RadToDeg;
}

// Minima move down and maxima up, so the old area stays covered: with step 10, 12 to 27 becomes 10
// to 30. A zero or negative step changes nothing.
void extent_struct::SnapOutward(double step)
{
    if (step <= 0.0)
        return;
    Emin = Utils::RoundDownToMultiple(Emin, step);
    Nmin = Utils::RoundDownToMultiple(Nmin, step);
    Emax = Utils::RoundUpToMultiple(Emax, step);
    Nmax = Utils::RoundUpToMultiple(Nmax, step);
}
