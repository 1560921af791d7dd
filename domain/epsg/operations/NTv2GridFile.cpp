/*
 * Reads an NTv2 datum shift grid, binary (.gsb) or text (.gsa), into one handle that owns the
 * sub-grid list and, on request, copies of the headers. Open picks a reader by file extension; the
 * reader takes the overview header and then the sub-file headers in file order, converts their
 * limits to degrees with east positive, and links the sub-grids into a parent tree. A binary file
 * can then be cropped and its nodes loaded, in that order, since cropping needs the parent links
 * and loading needs the byte skips that cropping sets. Errors travel as numeric codes and discard
 * the handle, while tolerated defects are only recorded in repairFlags.
 */
#include "domain/epsg/operations/NTv2GridFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/operations/NTv2GridFormat.h"

namespace Domain::EPSG {

namespace NTv2Format {

// Cuts or space-fills to exactly eight characters, the fixed width of names and keywords in the
// format, so that the same name from a binary and a text file compares equal.
std::string Pad8(const std::string& text)
{
    std::string result = text.substr(0, 8);
    result.resize(8, ' ');
    return result;
}

// For sub-grid names, where digits and lower case are legitimate. The first unprintable byte ends
// the name and blanks everything after it, so "AB", a zero byte and "CD" become "AB" plus six
// spaces and one repair flag. The flags are only added to, so one variable can collect them over a
// whole file.
std::string NormaliseLenient(const std::string& text, int& repairFlags)
{
    std::string name = Pad8(text);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c > 127) {
            repairFlags |= NTv2GridFile::RepairUnprintable;
            std::fill(name.begin() + static_cast<std::ptrdiff_t>(i), name.end(), ' ');
            break;
        }
    }
    return name;
}

// For GS_TYPE, which must match a fixed upper-case word. Letters are raised to upper case, and any
// other character than a letter, space or underscore ends the name: "Minutes1" becomes "MINUTES "
// with both the lowercase and the other-character flags set.
std::string NormaliseStrict(const std::string& text, int& repairFlags)
{
    std::string name = Pad8(text);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        bool ends = false;
        if (c < 32 || c > 127) {
            repairFlags |= NTv2GridFile::RepairUnprintable;
            ends = true;
        } else if (c >= 'a' && c <= 'z') {
            repairFlags |= NTv2GridFile::RepairLowercase;
            name[i] = static_cast<char>(c - 'a' + 'A');
        } else if (!((c >= 'A' && c <= 'Z') || c == ' ' || c == '_')) {
            repairFlags |= NTv2GridFile::RepairOtherCharacter;
            ends = true;
        }
        if (ends) {
            std::fill(name.begin() + static_cast<std::ptrdiff_t>(i), name.end(), ' ');
            break;
        }
    }
    return name;
}

// Expects the padded upper-case form that NormaliseStrict returns, trailing space included. With
// MINUTES a stored limit of 30 becomes 30 / 60 = 0.5 degrees. On an unknown unit both outputs keep
// their old values.
bool UnitsOf(const std::string& gsType, double& degreesPerUnit, double& secondsPerUnit)
{
    if (gsType == "SECONDS ") {
        degreesPerUnit = 1.0 / 3600.0;
        secondsPerUnit = 1.0;
    } else if (gsType == "MINUTES ") {
        degreesPerUnit = 1.0 / 60.0;
        secondsPerUnit = 60.0;
    } else if (gsType == "DEGREES ") {
        degreesPerUnit = 1.0;
        secondsPerUnit = 3600.0;
    } else {
        return false;
    }
    return true;
}

// Both sides are padded first, so a short constant or a name without its trailing spaces still
// matches an eight-character field.
bool SameName(const std::string& a, const std::string& b)
{
    return Utils::SameText(Pad8(a), Pad8(b));
}

bool IsBlank(const std::string& name)
{
    return name.find_first_not_of(' ') == std::string::npos;
}

}  // namespace NTv2Format

namespace {

using namespace NTv2Format;


// Reads the binary records of a ".gsb" file in the file's byte order.
class BinaryReader {
public:
    // Borrows the open file and does not close it. Both flags must already be known, which is why
    // ReadBinary first uses a reader with both off to find them.
    BinaryReader(std::FILE* file, bool swap, bool padded) : file_(file), swap_(swap), padded_(padded) {}

    bool Bytes(void* target, std::size_t count) { return std::fread(target, 1, count, file_) == count; }
    bool Text(std::string& text)
    {
        char buffer[8];
        if (!Bytes(buffer, 8))
            return false;
        text.assign(buffer, 8);
        return true;
    }
    // With padded integers the four filler bytes are consumed too, which keeps the record at 16
    // bytes including its keyword; leaving them unread would shift every later field.
    bool Int(int& value)
    {
        std::uint32_t raw = 0;
        if (!Bytes(&raw, 4))
            return false;
        if (swap_)
            raw = Swap32(raw);
        value = static_cast<int>(raw);
        if (padded_) {
            char padding[4];
            return Bytes(padding, 4);
        }
        return true;
    }
    // The bytes stay in an integer until they are in native order and only then are reinterpreted,
    // so a swapped pattern is never handled as a floating-point value.
    bool Double(double& value)
    {
        std::uint64_t raw = 0;
        if (!Bytes(&raw, 8))
            return false;
        if (swap_)
            raw = Swap64(raw);
        value = std::bit_cast<double>(raw);
        return true;
    }
    bool TextRecord(std::string& keyword, std::string& value) { return Text(keyword) && Text(value); }
    bool IntRecord(std::string& keyword, int& value) { return Text(keyword) && Int(value); }
    bool DoubleRecord(std::string& keyword, double& value) { return Text(keyword) && Double(value); }

    // Reverses the four bytes: 0x0B000000 becomes 0x0000000B, which is 11.
    static std::uint32_t Swap32(std::uint32_t v)
    {
        return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    // Swaps the bytes within each half and also exchanges the halves; both are needed to reverse
    // all eight bytes.
    static std::uint64_t Swap64(std::uint64_t v)
    {
        return (static_cast<std::uint64_t>(Swap32(static_cast<std::uint32_t>(v))) << 32) |
               Swap32(static_cast<std::uint32_t>(v >> 32));
    }

private:
    std::FILE* file_;
    bool swap_;
    bool padded_;
};

// Takes the raw word instead of a float for the same reason as BinaryReader::Double: the order is
// corrected before the bits are read as a number.
float FloatFromFile(std::uint32_t raw, bool swap)
{
    return std::bit_cast<float>(swap ? BinaryReader::Swap32(raw) : raw);
}

std::int64_t Tell(std::FILE* file)
{
    return static_cast<std::int64_t>(std::ftell(file));
}

bool SeekTo(std::FILE* file, std::int64_t position)
{
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

// Fills a record from its header; the checks guard every later node index,
// which relies on GS_COUNT = rows x columns.
int FillRecord(NTv2GridFile& handle, NTv2SubGrid& record, const NTv2SubGridHeader& header, int index)
{
    // SetGsType must have run before this, because the factor comes from the overview's GS_TYPE.
    const double f = handle.degreesPerUnit;
    record.name = NormaliseLenient(header.subName, handle.repairFlags);
    record.parentName = NormaliseLenient(header.parent, handle.repairFlags);
    record.parent = record.firstChild = record.next = nullptr;
    record.active = true;
    record.childCount = 0;
    record.index = index;
    record.nodeCount = header.gsCount;
    record.latMin = header.sLat * f;
    record.latMax = header.nLat * f;
    record.latInc = header.latInc * f;
    // The file counts longitude positive to the west, the record positive to the east, so the
    // signs flip and the western limit becomes the minimum. In seconds, W_LONG 288000 and E_LONG
    // 270000 give lonMin -80 and lonMax -75.
    record.lonMin = -header.wLong * f;
    record.lonMax = -header.eLong * f;
    record.lonInc = header.longInc * f;
    // The increments are tested first because the row and column counts below divide by them. The
    // finite tests matter since a NaN would pass a plain "<= 0" comparison.
    if (!std::isfinite(record.latInc) || !std::isfinite(record.lonInc) || record.latInc <= 0.0 ||
        record.lonInc <= 0.0)
        return NTv2GridFile::InvalidDelta;
    if (!std::isfinite(record.latMin) || !std::isfinite(record.latMax) || !(record.latMin < record.latMax))
        return NTv2GridFile::LatMinNotBelowLatMax;
    if (!std::isfinite(record.lonMin) || !std::isfinite(record.lonMax) || !(record.lonMin < record.lonMax))
        return NTv2GridFile::LonMinNotBelowLonMax;
    // Rounding absorbs the error of the division: 0.3 / 0.1 comes out just under 3 in doubles, and
    // truncating would lose a row. One is added because nodes sit on both edges, so 5 degrees at
    // 300 seconds gives 60 cells and 61 columns.
    const double rows = std::round((record.latMax - record.latMin) / record.latInc) + 1.0;
    const double columns = std::round((record.lonMax - record.lonMin) / record.lonInc) + 1.0;
    // The product is formed in double, so it can be compared with the int limit before anything is
    // narrowed. Fewer than two rows or columns leave no cell to interpolate in.
    if (rows < 2.0 || columns < 2.0 || rows * columns > std::numeric_limits<int>::max())
        return NTv2GridFile::InvalidDelta;
    record.rows = static_cast<int>(rows);
    record.columns = static_cast<int>(columns);
    if (static_cast<std::int64_t>(record.rows) * record.columns != header.gsCount)
        return NTv2GridFile::InvalidGsCount;
    // Reached only after all checks have passed, so a rejected sub-grid never widens the file's
    // extent.
    handle.extentLatMin = std::min(handle.extentLatMin, record.latMin);
    handle.extentLatMax = std::max(handle.extentLatMax, record.latMax);
    handle.extentLonMin = std::min(handle.extentLonMin, record.lonMin);
    handle.extentLonMax = std::max(handle.extentLonMax, record.lonMax);
    return NTv2GridFile::NoError;
}

// Room for the sub-grids the overview announces, and for the headers when
// they are kept.
int AllocateSubGrids(NTv2GridFile& handle, const NTv2OverviewHeader& overview)
{
    handle.subGridCount = overview.numFile;
    try {
        // Sized once, here. LinkHierarchy later stores raw pointers to these elements, so resizing
        // the vector after linking would leave parent, firstChild, next and firstTopLevel
        // dangling.
        handle.subGrids.resize(static_cast<std::size_t>(overview.numFile));
        if (handle.keepHeaders) {
            handle.overviewCopy = std::make_unique<NTv2OverviewHeader>(overview);
            handle.subGridCopies.resize(static_cast<std::size_t>(overview.numFile));
        }
    } catch (const std::bad_alloc&) {
        return NTv2GridFile::NoMemory;
    }
    return NTv2GridFile::NoError;
}

// The header as read, with its names as normalised into the record.
void KeepHeader(NTv2GridFile& handle, const NTv2SubGrid& record, const NTv2SubGridHeader& header)
{
    // subGridCopies is sized only when headers are kept, so indexing it without this test would
    // run outside an empty vector.
    if (!handle.keepHeaders)
        return;
    NTv2SubGridHeader& copy = handle.subGridCopies[static_cast<std::size_t>(record.index)];
    copy = header;
    copy.subName = record.name;
    copy.parent = record.parentName;
}

// Sets the unit factors that FillRecord and Crop depend on, so both readers call it right after
// the overview. The overview's own text stays as read; only the handle gets the normalised name.
int SetGsType(NTv2GridFile& handle, NTv2OverviewHeader& overview)
{
    handle.gsType = NormaliseStrict(overview.gsType, handle.repairFlags);
    if (!UnitsOf(handle.gsType, handle.degreesPerUnit, handle.secondsPerUnit))
        return NTv2GridFile::InvalidGsType;
    return NTv2GridFile::NoError;
}

// Needs parent links from a successful LinkHierarchy: that call has ruled out loops, so each
// upward walk ends at a null parent.
void DeactivateTree(NTv2GridFile& handle, NTv2SubGrid& root)
{
    root.active = false;
    // Descendants may not be linked as children yet when cropping re-runs, so
    // walk by parent links over the whole list.
    for (NTv2SubGrid& record : handle.subGrids) {
        for (const NTv2SubGrid* up = record.parent; up != nullptr; up = up->parent) {
            if (up == &root) {
                record.active = false;
                break;
            }
        }
    }
}

// Rebuilds the tree among the active sub-grids only, in three passes: find parents by name and
// chain the top level, reject loops, then chain the children. Crop calls it again after
// deactivating sub-grids, so it has to work on records that were linked before.
int LinkHierarchy(NTv2GridFile& handle)
{
    handle.topLevelCount = 0;
    handle.firstTopLevel = nullptr;
    NTv2SubGrid* lastTop = nullptr;
    // Clears the links of inactive records as well; otherwise a second run would add to old child
    // counts and keep chains that lead to deactivated sub-grids.
    for (NTv2SubGrid& record : handle.subGrids) {
        record.parent = record.firstChild = record.next = nullptr;
        record.childCount = 0;
    }
    for (NTv2SubGrid& record : handle.subGrids) {
        if (!record.active)
            continue;
        if (IsBlank(record.name))
            handle.repairFlags |= NTv2GridFile::RepairBlankName;
        // Runs at most twice per record. A blank parent name that matches no sub-grid is replaced
        // by NoParent, and the second round then files the record at the top level.
        for (;;) {
            if (SameName(record.parentName, NoParent)) {
                (lastTop ? lastTop->next : handle.firstTopLevel) = &record;
                lastTop = &record;
                ++handle.topLevelCount;
                break;
            }
            // Tested before the search, which skips the record itself and would report a
            // self-parent as merely not found.
            if (SameName(record.parentName, record.name))
                return NTv2GridFile::InvalidParentName;
            NTv2SubGrid* parent = nullptr;
            // The first active match in file order wins, so with duplicate names the later
            // sub-grid gets no children through its name.
            for (NTv2SubGrid& other : handle.subGrids) {
                if (&other != &record && other.active && SameName(other.name, record.parentName)) {
                    parent = &other;
                    break;
                }
            }
            if (parent) {
                record.parent = parent;
                ++parent->childCount;
                break;
            }
            if (!IsBlank(record.parentName))
                return NTv2GridFile::ParentNotFound;
            // The repair is written into the record and its kept header, so both agree and a later
            // relinking finds the name already settled.
            record.parentName = NoParent;
            if (handle.keepHeaders && record.index < static_cast<int>(handle.subGridCopies.size()))
                handle.subGridCopies[static_cast<std::size_t>(record.index)].parent = NoParent;
            handle.repairFlags |= NTv2GridFile::RepairBlankParent;
        }
    }
    if (handle.topLevelCount == 0)
        return NTv2GridFile::NoTopLevelParent;
    // A chain without a loop has at most as many ancestors as there are sub-grids below the top
    // level. With three sub-grids, C at the top and A and B naming each other, the limit is 3 - 1
    // + 1 = 3, and the walk from A stops with ParentLoop at its fourth step.
    const int stepLimit = handle.subGridCount - handle.topLevelCount + 1;
    for (NTv2SubGrid& record : handle.subGrids) {
        if (!record.active)
            continue;
        int steps = 0;
        for (const NTv2SubGrid* up = record.parent; up != nullptr; up = up->parent) {
            if (++steps > stepLimit)
                return NTv2GridFile::ParentLoop;
        }
    }
    // Remembers the latest child of each parent, indexed by the parent's position, so children are
    // appended in file order without walking the chain each time.
    std::vector<NTv2SubGrid*> lastChild(handle.subGrids.size(), nullptr);
    for (NTv2SubGrid& record : handle.subGrids) {
        if (!record.active || record.parent == nullptr)
            continue;
        NTv2SubGrid*& last = lastChild[static_cast<std::size_t>(record.parent->index)];
        (last ? last->next : record.parent->firstChild) = &record;
        last = &record;
    }
    return NTv2GridFile::NoError;
}

// Whole cells of the parent's spacing between a limit and the extent's, in own cells.
int CutCells(double distance, double parentSpacing, double ownSpacing)
{
    const double perParent = std::round(parentSpacing / ownSpacing);
    const double parentCells = std::floor(distance / parentSpacing);
    if (!(parentCells > 0.0))
        return 0;
    return static_cast<int>(std::min(parentCells * perParent, 1.0e9));
}

// Shrinks each sub-grid to the extent by adjusting its limits and counts and noting the bytes to
// skip; no node is read here. It must run after LinkHierarchy, for the parent spacing, and before
// LoadBinaryData, which uses the skips.
int Crop(NTv2GridFile& handle, const NTv2Extent& extent)
{
    using G = NTv2GridFile;
    // An extent without width or height means no cropping, not an empty result.
    if (G::Equal(extent.lonMin, extent.lonMax) || G::Equal(extent.latMin, extent.latMax))
        return G::NoError;
    bool anyDeactivated = false;
    for (NTv2SubGrid& s : handle.subGrids) {
        if (!s.active)
            continue;
        if (!G::Below(extent.lonMin, s.lonMax) || !G::Below(extent.latMin, s.latMax) ||
            !G::Above(extent.lonMax, s.lonMin) || !G::Above(extent.latMax, s.latMin)) {
            DeactivateTree(handle, s);
            anyDeactivated = true;
            continue;
        }
        // A top-level sub-grid has no parent to stay aligned with and is cut in its own cells.
        // Cropping never changes the increments, so it does not matter whether the parent has been
        // cut already.
        const double parentLatInc = s.parent ? s.parent->latInc : s.latInc;
        const double parentLonInc = s.parent ? s.parent->lonInc : s.lonInc;
        // The skips are measured in rows as they lie in the file, so the width is saved before
        // columns is reduced.
        const int uncutColumns = s.columns;
        int south = 0, north = 0, west = 0, east = 0;
        if (G::Above(extent.latMin, s.latMin))
            south = CutCells(extent.latMin - s.latMin, parentLatInc, s.latInc);
        if (G::Below(extent.latMax, s.latMax))
            north = CutCells(s.latMax - extent.latMax, parentLatInc, s.latInc);
        if (G::Above(extent.lonMin, s.lonMin))
            west = CutCells(extent.lonMin - s.lonMin, parentLonInc, s.lonInc);
        if (G::Below(extent.lonMax, s.lonMax))
            east = CutCells(s.lonMax - extent.lonMax, parentLonInc, s.lonInc);
        if (south + north + west + east == 0)
            continue;
        // A sub-grid needs two rows and two columns to interpolate at all.
        if (s.rows - south - north < 2 || s.columns - west - east < 2) {
            DeactivateTree(handle, s);
            anyDeactivated = true;
            continue;
        }
        s.rows -= south + north;
        s.columns -= west + east;
        s.latMin += south * s.latInc;
        s.latMax -= north * s.latInc;
        s.lonMin += west * s.lonInc;
        s.lonMax -= east * s.lonInc;
        s.nodeCount = s.rows * s.columns;
        // Rows run from south to north and nodes within a row from east to west, so the eastern
        // cut is skipped at the start of a row and the western one at its end. Cutting 10 southern
        // rows of 61 columns skips 10 x 16 x 61 = 9760 bytes before the first row.
        s.skipBefore = static_cast<std::int64_t>(south) * RecordSize * uncutColumns;
        s.skipAfter = static_cast<std::int64_t>(north) * RecordSize * uncutColumns;
        s.skipRowEnd = static_cast<std::int64_t>(west) * RecordSize;
        s.skipRowStart = static_cast<std::int64_t>(east) * RecordSize;
        // Keeps the header copy in step with the cut sub-grid, converted back to the file's unit
        // and its west-positive longitudes. The increments need no update.
        if (handle.keepHeaders) {
            NTv2SubGridHeader& copy = handle.subGridCopies[static_cast<std::size_t>(s.index)];
            const double f = handle.degreesPerUnit;
            copy.gsCount = s.nodeCount;
            copy.sLat = s.latMin / f;
            copy.nLat = s.latMax / f;
            copy.eLong = -s.lonMax / f;
            copy.wLong = -s.lonMin / f;
        }
    }
    if (!anyDeactivated)
        return G::NoError;
    const auto active = std::count_if(handle.subGrids.begin(), handle.subGrids.end(),
                                      [](const NTv2SubGrid& s) { return s.active; });
    // Nothing overlaps the extent enough to be used, which is an error here and not an empty but
    // valid grid.
    if (active == 0)
        return G::InvalidExtent;
    if (handle.overviewCopy)
        handle.overviewCopy->numFile = static_cast<int>(active);
    // The old chains still run through deactivated sub-grids, so the tree is rebuilt.
    // DeactivateTree took the descendants out as well, so no remaining record is left without its
    // parent.
    return LinkHierarchy(handle);
}

// Reads the nodes of each active sub-grid row by row. Every row moves the file by skipRowStart,
// the kept columns and skipRowEnd, which together make one uncut row, so the next row starts in
// the right place.
int LoadBinaryData(NTv2GridFile& handle)
{
    std::vector<std::uint32_t> row;
    for (NTv2SubGrid& s : handle.subGrids) {
        if (!s.active)
            continue;
        try {
            s.shifts.assign(static_cast<std::size_t>(s.nodeCount) * 2, 0.0f);
            if (handle.keepHeaders)
                s.accuracies.assign(static_cast<std::size_t>(s.nodeCount) * 2, 0.0f);
            // Four 32-bit words per node: latitude shift, longitude shift and the two accuracies.
            row.resize(static_cast<std::size_t>(s.columns) * 4);
        } catch (const std::bad_alloc&) {
            return NTv2GridFile::NoMemory;
        }
        if (!SeekTo(handle.file, s.dataOffset + s.skipBefore))
            return NTv2GridFile::IOError;
        for (int r = 0; r < s.rows; ++r) {
            if (s.skipRowStart && std::fseek(handle.file, static_cast<long>(s.skipRowStart), SEEK_CUR) != 0)
                return NTv2GridFile::IOError;
            if (std::fread(row.data(), RecordSize, static_cast<std::size_t>(s.columns), handle.file) !=
                static_cast<std::size_t>(s.columns))
                return NTv2GridFile::IOError;
            for (int c = 0; c < s.columns; ++c) {
                const std::size_t node = static_cast<std::size_t>(r) * s.columns + c;
                const std::uint32_t* record = &row[static_cast<std::size_t>(c) * 4];
                // Stored longitude first, the reverse of the file's order; the text reader stores
                // its nodes the same way.
                s.shifts[node * 2] = FloatFromFile(record[1], handle.byteSwapped);
                s.shifts[node * 2 + 1] = FloatFromFile(record[0], handle.byteSwapped);
                if (handle.keepHeaders) {
                    s.accuracies[node * 2] = FloatFromFile(record[3], handle.byteSwapped);
                    s.accuracies[node * 2 + 1] = FloatFromFile(record[2], handle.byteSwapped);
                }
                // The accuracies are checked too, even when they are not kept, so whether a file
                // is accepted does not depend on keepHeaders.
                for (int k = 0; k < 4; ++k) {
                    if (!std::isfinite(FloatFromFile(record[k], handle.byteSwapped)))
                        return NTv2GridFile::InvalidNodeValue;
                }
            }
            if (s.skipRowEnd && std::fseek(handle.file, static_cast<long>(s.skipRowEnd), SEEK_CUR) != 0)
                return NTv2GridFile::IOError;
        }
    }
    handle.dataLoaded = true;
    return NTv2GridFile::NoError;
}

// Reads all headers first and skips over the nodes, because linking and cropping need the whole
// list before it is known which nodes to load. Keywords are stored as found and not compared;
// fields are recognised by position alone.
int ReadBinary(NTv2GridFile& handle, bool loadData, const NTv2Extent* extent)
{
    std::FILE* file = handle.file;
    const std::int64_t fileSize = Utils::GetOpenFileSize(file);
    NTv2OverviewHeader overview;

    // NUM_OREC decides the byte order and whether integers carry 4 padding bytes.
    BinaryReader probe(file, false, false);
    int numOrec = 0;
    if (!probe.IntRecord(overview.keywords[0], numOrec))
        return NTv2GridFile::IOError;
    // The count must be 11 in one of the two byte orders. Read in the wrong order it appears as
    // 0x0B000000, and swapping that gives 11 again; any other value is no NTv2 header.
    if (numOrec != 11) {
        numOrec = static_cast<int>(BinaryReader::Swap32(static_cast<std::uint32_t>(numOrec)));
        if (numOrec != 11)
            return NTv2GridFile::InvalidNumOrec;
        handle.byteSwapped = true;
    }
    overview.numOrec = numOrec;
    std::uint32_t padding = 0;
    if (!probe.Bytes(&padding, 4))
        return NTv2GridFile::IOError;
    // Four zero bytes after the integer are padding. Otherwise they are already the start of the
    // next keyword, so the file is moved back by four to read it again.
    handle.paddedIntegers = padding == 0;
    if (!handle.paddedIntegers && std::fseek(file, -4, SEEK_CUR) != 0)
        return NTv2GridFile::IOError;

    // Continues at the position the probe left, with the byte order and padding now settled for
    // the rest of the file.
    BinaryReader in(file, handle.byteSwapped, handle.paddedIntegers);
    if (!in.IntRecord(overview.keywords[1], overview.numSrec))
        return NTv2GridFile::IOError;
    if (overview.numSrec != 11)
        return NTv2GridFile::InvalidNumSrec;
    if (!in.IntRecord(overview.keywords[2], overview.numFile))
        return NTv2GridFile::IOError;
    if (overview.numFile <= 0)
        return NTv2GridFile::InvalidNumFile;
    if (!in.TextRecord(overview.keywords[3], overview.gsType) ||
        !in.TextRecord(overview.keywords[4], overview.version) ||
        !in.TextRecord(overview.keywords[5], overview.systemF) ||
        !in.TextRecord(overview.keywords[6], overview.systemT) ||
        !in.DoubleRecord(overview.keywords[7], overview.majorF) ||
        !in.DoubleRecord(overview.keywords[8], overview.minorF) ||
        !in.DoubleRecord(overview.keywords[9], overview.majorT) ||
        !in.DoubleRecord(overview.keywords[10], overview.minorT))
        return NTv2GridFile::IOError;
    if (int code = SetGsType(handle, overview); code != NTv2GridFile::NoError)
        return code;

    // Every sub-file needs at least its header and one node: a NUM_FILE the
    // file cannot hold is refused before anything is allocated.
    const std::int64_t subHeaderSize = handle.paddedIntegers ? HeaderSize : HeaderSize - 4;
    if (overview.numFile > (fileSize - Tell(file)) / (subHeaderSize + RecordSize))
        return NTv2GridFile::InvalidNumFile;
    if (int code = AllocateSubGrids(handle, overview); code != NTv2GridFile::NoError)
        return code;

    for (int i = 0; i < overview.numFile; ++i) {
        NTv2SubGridHeader header;
        if (!in.TextRecord(header.keywords[0], header.subName) ||
            !in.TextRecord(header.keywords[1], header.parent) ||
            !in.TextRecord(header.keywords[2], header.created) ||
            !in.TextRecord(header.keywords[3], header.updated) ||
            !in.DoubleRecord(header.keywords[4], header.sLat) ||
            !in.DoubleRecord(header.keywords[5], header.nLat) ||
            !in.DoubleRecord(header.keywords[6], header.eLong) ||
            !in.DoubleRecord(header.keywords[7], header.wLong) ||
            !in.DoubleRecord(header.keywords[8], header.latInc) ||
            !in.DoubleRecord(header.keywords[9], header.longInc) ||
            !in.IntRecord(header.keywords[10], header.gsCount))
            return NTv2GridFile::IOError;
        const std::int64_t dataOffset = Tell(file);
        // Bounds the node count by the bytes left, so the seek below stays inside the file and a
        // later allocation cannot exceed what the file could hold.
        if (header.gsCount <= 0 || header.gsCount > (fileSize - dataOffset) / RecordSize)
            return NTv2GridFile::InvalidGsCount;
        NTv2SubGrid& record = handle.subGrids[static_cast<std::size_t>(i)];
        if (int code = FillRecord(handle, record, header, i); code != NTv2GridFile::NoError)
            return code;
        record.dataOffset = dataOffset;
        KeepHeader(handle, record, header);
        // Jumps over the nodes to the next sub-file header; dataOffset lets LoadBinaryData return
        // to them.
        if (!SeekTo(file, dataOffset + static_cast<std::int64_t>(header.gsCount) * RecordSize))
            return NTv2GridFile::IOError;
    }

    char end[16];
    // A missing or odd end record is only flagged, since every sub-file has been located by now.
    if (std::fread(end, 1, 16, file) != 16) {
        handle.repairFlags |= NTv2GridFile::RepairNoEndRecord;
    } else {
        if (std::memcmp(end, "END     ", 8) != 0)
            handle.repairFlags |= NTv2GridFile::RepairEndName;
        if (std::any_of(end + 8, end + 16, [](char c) { return c != 0; }))
            handle.repairFlags |= NTv2GridFile::RepairEndPadding;
    }

    if (int code = LinkHierarchy(handle); code != NTv2GridFile::NoError)
        return code;
    if (extent) {
        if (int code = Crop(handle, *extent); code != NTv2GridFile::NoError)
            return code;
    }
    if (loadData) {
        if (int code = LoadBinaryData(handle); code != NTv2GridFile::NoError)
            return code;
        // With the nodes in memory the file is no longer needed. Without loadData it stays open,
        // so that nodes can still be read through dataOffset and the skips.
        Utils::CloseCFile(handle.file);
    }
    return NTv2GridFile::NoError;
}

// Line records of a ".gsa" file: "#" comments, blank lines skipped, fields
// separated by white space, double quotes group a field, and a field in
// matching quotes loses them. Lines have no length limit here.
class TextReader {
public:
    explicit TextReader(std::FILE* file) : file_(file) {}

    // On success fields holds at least one entry, so callers may use fields[0] without a test.
    // False means the end of the file.
    bool NextRecord(std::vector<std::string>& fields)
    {
        std::string line;
        while (ReadLine(line)) {
            Split(line, fields);
            if (!fields.empty())
                return true;
        }
        return false;
    }
    // Bytes not yet read, which the reader uses as an upper bound for announced counts. It is
    // exact because the file is opened in binary mode, where each character read is one byte.
    std::int64_t Remaining() const { return size_ - consumed_; }
    void SetSize(std::int64_t size) { size_ = size; }

private:
    // A last line without a line feed still counts as a line; false is returned only when nothing
    // at all could be read.
    bool ReadLine(std::string& line)
    {
        line.clear();
        int c = 0;
        bool any = false;
        while ((c = std::fgetc(file_)) != EOF) {
            any = true;
            ++consumed_;
            if (c == '\n')
                break;
            line.push_back(static_cast<char>(c));
        }
        return any;
    }
    // A double-quoted "AB CD" stays one field and may even contain "#". Single quotes do not
    // group: they are removed only when one field both starts and ends with them. The carriage
    // return counts as white space, so CRLF files need no special handling.
    static void Split(const std::string& line, std::vector<std::string>& fields)
    {
        fields.clear();
        std::size_t i = 0;
        const std::size_t n = line.size();
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
        while (i < n) {
            while (i < n && isSpace(line[i]))
                ++i;
            if (i >= n || line[i] == '#')
                break;
            std::string field;
            bool inQuotes = false;
            // An unquoted "#" ends the field here, and the outer loop then drops the rest of the
            // line as a comment.
            while (i < n && (inQuotes || (!isSpace(line[i]) && line[i] != '#'))) {
                if (line[i] == '"')
                    inQuotes = !inQuotes;
                field.push_back(line[i]);
                ++i;
            }
            if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') &&
                field.back() == field.front())
                field = field.substr(1, field.size() - 2);
            fields.push_back(std::move(field));
        }
    }

    std::FILE* file_;
    std::int64_t size_ = 0;
    std::int64_t consumed_ = 0;
};

// from_chars ignores the locale but takes no leading plus, which is therefore stepped over. The
// whole text must be used, so "12x" fails, and the finite test is needed because from_chars
// accepts "inf" and "nan".
bool ParseDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// Empty text fails, so a keyword line without a value is reported as invalid and not read as zero;
// a value outside the range of int fails too.
bool ParseInt(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// One "KEYWORD value" line; a line with the keyword alone gives an empty value.
bool ReadKeywordLine(TextReader& in, std::string& keyword, std::string& value)
{
    std::vector<std::string> fields;
    if (!in.NextRecord(fields))
        return false;
    keyword = Pad8(fields[0]);
    value = fields.size() > 1 ? fields[1] : std::string();
    return true;
}

// The caller supplies the code for a bad number, so the error names the field concerned; a missing
// line is always UnexpectedEOF.
int ReadTextInt(TextReader& in, std::string& keyword, int& value, int invalidCode)
{
    std::string text;
    if (!ReadKeywordLine(in, keyword, text))
        return NTv2GridFile::UnexpectedEOF;
    if (!ParseInt(text, value))
        return invalidCode;
    return NTv2GridFile::NoError;
}

int ReadTextDouble(TextReader& in, std::string& keyword, double& value)
{
    std::string text;
    if (!ReadKeywordLine(in, keyword, text))
        return NTv2GridFile::UnexpectedEOF;
    if (!ParseDouble(text, value))
        return NTv2GridFile::InvalidLine;
    return NTv2GridFile::NoError;
}

int ReadTextText(TextReader& in, std::string& keyword, std::string& value)
{
    std::string text;
    if (!ReadKeywordLine(in, keyword, text))
        return NTv2GridFile::UnexpectedEOF;
    value = Pad8(text);
    return NTv2GridFile::NoError;
}

// A text file has no offsets to jump to, so headers and nodes are read in one pass and linking
// comes last.
int ReadText(NTv2GridFile& handle, bool loadData)
{
    TextReader in(handle.file);
    in.SetSize(Utils::GetOpenFileSize(handle.file));
    NTv2OverviewHeader overview;
    int code = ReadTextInt(in, overview.keywords[0], overview.numOrec, NTv2GridFile::InvalidNumOrec);
    if (code == NTv2GridFile::NoError && overview.numOrec != 11)
        code = NTv2GridFile::InvalidNumOrec;
    if (code != NTv2GridFile::NoError)
        return code;
    code = ReadTextInt(in, overview.keywords[1], overview.numSrec, NTv2GridFile::InvalidNumSrec);
    if (code == NTv2GridFile::NoError && overview.numSrec != 11)
        code = NTv2GridFile::InvalidNumSrec;
    if (code != NTv2GridFile::NoError)
        return code;
    code = ReadTextInt(in, overview.keywords[2], overview.numFile, NTv2GridFile::InvalidNumFile);
    if (code == NTv2GridFile::NoError && overview.numFile <= 0)
        code = NTv2GridFile::InvalidNumFile;
    if (code != NTv2GridFile::NoError)
        return code;
    for (int k = 3; k < 7; ++k) {
        std::string* target[] = {&overview.gsType, &overview.version, &overview.systemF, &overview.systemT};
        // The loop index selects both the keyword slot and its target: k = 3 fills gsType and k =
        // 6 systemT.
        if ((code = ReadTextText(in, overview.keywords[static_cast<std::size_t>(k)], *target[k - 3])) != 0)
            return code;
    }
    double* axes[] = {&overview.majorF, &overview.minorF, &overview.majorT, &overview.minorT};
    for (int k = 7; k < 11; ++k) {
        if ((code = ReadTextDouble(in, overview.keywords[static_cast<std::size_t>(k)], *axes[k - 7])) != 0)
            return code;
    }
    if ((code = SetGsType(handle, overview)) != NTv2GridFile::NoError)
        return code;

    // A sub-file takes at least eleven header lines and one node line.
    if (overview.numFile > in.Remaining() / 40)
        return NTv2GridFile::InvalidNumFile;
    if ((code = AllocateSubGrids(handle, overview)) != NTv2GridFile::NoError)
        return code;

    std::vector<std::string> fields;
    for (int i = 0; i < overview.numFile; ++i) {
        NTv2SubGridHeader header;
        std::string* texts[] = {&header.subName, &header.parent, &header.created, &header.updated};
        for (int k = 0; k < 4; ++k) {
            if ((code = ReadTextText(in, header.keywords[static_cast<std::size_t>(k)], *texts[k])) != 0)
                return code;
        }
        double* numbers[] = {&header.sLat, &header.nLat, &header.eLong, &header.wLong, &header.latInc,
                             &header.longInc};
        for (int k = 4; k < 10; ++k) {
            if ((code = ReadTextDouble(in, header.keywords[static_cast<std::size_t>(k)], *numbers[k - 4])) != 0)
                return code;
        }
        if ((code = ReadTextInt(in, header.keywords[10], header.gsCount, NTv2GridFile::InvalidGsCount)) != 0)
            return code;
        // A node line takes at least four characters ("0 0" and its line end).
        if (header.gsCount <= 0 || header.gsCount > in.Remaining() / 4)
            return NTv2GridFile::InvalidGsCount;
        NTv2SubGrid& record = handle.subGrids[static_cast<std::size_t>(i)];
        if ((code = FillRecord(handle, record, header, i)) != NTv2GridFile::NoError)
            return code;
        KeepHeader(handle, record, header);
        if (loadData) {
            try {
                record.shifts.assign(static_cast<std::size_t>(record.nodeCount) * 2, 0.0f);
                if (handle.keepHeaders)
                    record.accuracies.assign(static_cast<std::size_t>(record.nodeCount) * 2, 0.0f);
            } catch (const std::bad_alloc&) {
                return NTv2GridFile::NoMemory;
            }
        }
        // The lines are read and checked even when loadData is false, because the next sub-file
        // header can only be reached by passing them.
        for (int n = 0; n < header.gsCount; ++n) {
            if (!in.NextRecord(fields))
                return NTv2GridFile::UnexpectedEOF;
            // The accuracies may be left out as a pair; a line with two fields leaves them at
            // zero.
            if (fields.size() != 2 && fields.size() != 4)
                return NTv2GridFile::InvalidLine;
            double values[4] = {0.0, 0.0, 0.0, 0.0};
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (!ParseDouble(fields[k], values[k]))
                    return NTv2GridFile::InvalidLine;
                // Nodes are kept as floats: a value such as 5e68 is finite as a double only.
                if (!std::isfinite(static_cast<float>(values[k])))
                    return NTv2GridFile::InvalidNodeValue;
            }
            if (loadData) {
                const auto node = static_cast<std::size_t>(n);
                // Swaps to longitude first, as LoadBinaryData does, so code using the shifts need
                // not know which kind of file they came from.
                record.shifts[node * 2] = static_cast<float>(values[1]);
                record.shifts[node * 2 + 1] = static_cast<float>(values[0]);
                if (handle.keepHeaders) {
                    record.accuracies[node * 2] = static_cast<float>(values[3]);
                    record.accuracies[node * 2 + 1] = static_cast<float>(values[2]);
                }
            }
        }
    }
    // The end line is optional. Reaching the end of the file or finding another word sets a repair
    // flag and the grid is still used.
    if (!in.NextRecord(fields) || !Utils::SameText(fields[0], "END"))
        handle.repairFlags |= NTv2GridFile::RepairNoEndRecord;
    handle.dataLoaded = loadData;
    return LinkHierarchy(handle);
}

}  // namespace

// Gives back every hold still counted, because destroying a locked mutex is undefined behaviour.
NTv2FileLock::~NTv2FileLock()
{
    while (holdCount_ > 0)
        Leave();
}

void NTv2FileLock::Enter()
{
    mutex_.lock();
    ++holdCount_;
}

// The count changes while the mutex is still held; after unlocking, another thread could be
// changing it at the same time. Each call must match an earlier Enter on the same thread.
void NTv2FileLock::Leave()
{
    --holdCount_;
    mutex_.unlock();
}

NTv2GridFile::~NTv2GridFile()
{
    Utils::CloseCFile(file);
}

// Returns an owning handle, or null with errorCode set. Repairs do not count as failure, so a
// caller that cares about them must look at repairFlags on a handle that opened with NoError.
std::unique_ptr<NTv2GridFile> NTv2GridFile::Open(const std::string& path, bool keepHeaders, bool loadData,
                                                 const NTv2Extent* extent, int& errorCode)
{
    errorCode = NoError;
    if (path.empty()) {
        errorCode = NullPathname;
        return nullptr;
    }
    const std::string extension = Utils::GetExtension(path);
    int type = 0;
    if (Utils::SameText(extension, "gsb"))
        type = Binary;
    else if (Utils::SameText(extension, "gsa"))
        type = Text;
    if (type == 0) {
        errorCode = UnknownFileType;
        return nullptr;
    }
    // From here an early return destroys the handle, whose destructor closes the file.
    auto handle = std::make_unique<NTv2GridFile>();
    handle->fileName = path;
    handle->fileType = type;
    handle->keepHeaders = keepHeaders;
    handle->file = Utils::OpenCFile(path, "rb");
    if (handle->file == nullptr) {
        errorCode = CannotOpenFile;
        return nullptr;
    }
    if (type == Binary) {
        // Only a binary file can stay open after loading its headers, and its single file position
        // then has to be shared. Open does not take the lock itself, as nobody else has the handle
        // yet.
        handle->lock = std::make_unique<NTv2FileLock>();
        errorCode = ReadBinary(*handle, loadData, extent);
    } else {
        // The text reader always leaves the file behind it: its nodes cannot be
        // read on demand.
        errorCode = ReadText(*handle, loadData);
        Utils::CloseCFile(handle->file);
    }
    if (errorCode != NoError)
        return nullptr;
    return handle;
}

// Always returns the text and also copies it to buffer when one is given. The buffer changes the
// result for unknown codes: 999 gives "999" with a buffer and "?" without.
std::string NTv2GridFile::GetErrorText(int code, std::string* buffer)
{
    static const std::pair<int, const char*> texts[] = {
        {0, "No error"},
        {1, "No memory"},
        {2, "I/O error"},
        {3, "NULL header"},
        {101, "File needs fixing"},
        {201, "LAT_MIN >= LAT_MAX"},
        {202, "LON_MIN >= LON_MAX"},
        {203, "Invalid LAT_MIN"},
        {204, "Invalid LAT_MAX"},
        {205, "Invalid LAT_INC"},
        {207, "Invalid LON_MIN"},
        {208, "Invalid LON_MAX"},
        {206, "Invalid LON_INC"},
        {301, "Invalid NUM_OREC"},
        {302, "Invalid NUM_SREC"},
        {303, "Invalid NUM_FILE"},
        {304, "Invalid GS_TYPE"},
        {305, "Invalid GS_COUNT"},
        {306, "Invalid lat/lon delta"},
        {307, "Invalid parent name"},
        {308, "Parent not found"},
        {309, "No top-level parent"},
        {310, "Parent loop"},
        {311, "Parent overlap"},
        {312, "Subfile overlap"},
        {313, "Invalid extent"},
        {314, "Headers not read yet"},
        {315, "Unknown file type"},
        {316, "File not binary"},
        {317, "File not ascii"},
        {318, "NULL pathname"},
        {319, "Original data not kept"},
        {320, "Data not read yet"},
        {321, "Cannot open file"},
        {322, "Unexpected EOF"},
        {323, "Invalid line"},
        {324, "Node shift or accuracy is not a finite number"},
    };
    std::string text;
    // A linear search over the whole table, so the entries need no particular order, but each code
    // should appear once, since a later duplicate would win.
    for (const auto& [number, message] : texts) {
        if (number == code)
            text = message;
    }
    if (text.empty())
        text = buffer ? std::to_string(code) : std::string("?");
    if (buffer)
        *buffer = text;
    return text;
}

}  // namespace Domain::EPSG
