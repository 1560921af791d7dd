#pragma once
// The NTv2 grid-file library: binary ".gsb" (either byte order, integers with
// or without padding) and text ".gsa" files of sub-grids in a parent and child
// hierarchy. Plain data and free operations with integer error codes; nothing
// throws. Inside the library every angle is in degrees with longitudes east
// positive; the files themselves hold longitudes positive west.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Domain::EPSG {

// The 11 records of the overview header as read (numbers in native byte order).
struct NTv2OverviewHeader {
    std::array<std::string, 11> keywords;  // 8 characters each
    int numOrec = 11;
    int numSrec = 11;
    int numFile = 0;
    std::string gsType = "SECONDS ";
    std::string version = "        ";
    std::string systemF = "        ";
    std::string systemT = "        ";
    double majorF = 0.0;
    double minorF = 0.0;
    double majorT = 0.0;
    double minorT = 0.0;
};

// The 11 records of one sub-file header, in file units (longitudes positive west).
struct NTv2SubGridHeader {
    std::array<std::string, 11> keywords;  // 8 characters each
    std::string subName = "        ";
    std::string parent = "NONE    ";
    std::string created = "        ";
    std::string updated = "        ";
    double sLat = 0.0;
    double nLat = 0.0;
    double eLong = 0.0;
    double wLong = 0.0;
    double latInc = 0.0;
    double longInc = 0.0;
    int gsCount = 0;
};

// One sub-grid: limits in degrees, east positive; rows from the south limit,
// columns from the east limit westwards.
struct NTv2SubGrid {
    std::string name;        // 8 characters
    std::string parentName;  // 8 characters
    NTv2SubGrid* parent = nullptr;
    NTv2SubGrid* firstChild = nullptr;
    NTv2SubGrid* next = nullptr;  // next sibling, or next top-level sub-grid
    bool active = true;
    int childCount = 0;
    int index = 0;
    int nodeCount = 0;
    int rows = 0;
    int columns = 0;
    double latMin = 0.0;
    double latMax = 0.0;
    double latInc = 0.0;
    double lonMin = 0.0;
    double lonMax = 0.0;
    double lonInc = 0.0;
    std::int64_t dataOffset = 0;
    // Bytes skipped by cropping: before the first kept row, after the last,
    // at the end and at the start of each row.
    std::int64_t skipBefore = 0;
    std::int64_t skipAfter = 0;
    std::int64_t skipRowEnd = 0;
    std::int64_t skipRowStart = 0;
    // Pairs (longitude shift, latitude shift) in file units, longitude positive
    // west; empty when the data are not loaded.
    std::vector<float> shifts;
    // Pairs (longitude accuracy, latitude accuracy); only with headers kept.
    std::vector<float> accuracies;
};

struct NTv2GridPoint {
    double lon = 0.0;
    double lat = 0.0;
};

// Where a point lies relative to a sub-grid; a smaller value is a better position.
enum class NTv2Position { None = 0, Inside = 1, NorthEdge = 2, WestEdge = 3, NorthWestCorner = 4, Margin = 5 };

// Crop window, degrees east positive.
struct NTv2Extent {
    double lonMin = 0.0;
    double latMin = 0.0;
    double lonMax = 0.0;
    double latMax = 0.0;
};

// Guards the on-demand reads of one binary file; counts its holds so that
// destruction can release what is still held.
class NTv2FileLock {
public:
    NTv2FileLock() = default;
    NTv2FileLock(const NTv2FileLock&) = delete;
    NTv2FileLock& operator=(const NTv2FileLock&) = delete;
    ~NTv2FileLock();
    void Enter();
    void Leave();

private:
    std::recursive_mutex mutex_;
    int holdCount_ = 0;
};

// The handle of one open grid file.
class NTv2GridFile {
public:
    enum ErrorCode {
        NoError = 0,
        NoMemory = 1,
        IOError = 2,
        NullHeader = 3,
        FileNeedsFixing = 101,
        LatMinNotBelowLatMax = 201,
        LonMinNotBelowLonMax = 202,
        InvalidLatMin = 203,
        InvalidLatMax = 204,
        InvalidLatInc = 205,
        InvalidLonInc = 206,
        InvalidLonMin = 207,
        InvalidLonMax = 208,
        InvalidNumOrec = 301,
        InvalidNumSrec = 302,
        InvalidNumFile = 303,
        InvalidGsType = 304,
        InvalidGsCount = 305,
        InvalidDelta = 306,
        InvalidParentName = 307,
        ParentNotFound = 308,
        NoTopLevelParent = 309,
        ParentLoop = 310,
        ParentOverlap = 311,
        SubfileOverlap = 312,
        InvalidExtent = 313,
        HeadersNotRead = 314,
        UnknownFileType = 315,
        FileNotBinary = 316,
        FileNotAscii = 317,
        NullPathname = 318,
        OriginalDataNotKept = 319,
        DataNotRead = 320,
        CannotOpenFile = 321,
        UnexpectedEOF = 322,
        InvalidLine = 323,
        InvalidNodeValue = 324,
    };
    enum FileType { Binary = 1, Text = 2 };
    // Repair flags: what the readers mended while reading.
    enum RepairFlag {
        RepairUnprintable = 1,
        RepairLowercase = 2,
        RepairOtherCharacter = 4,
        RepairBlankParent = 8,
        RepairBlankName = 16,
        RepairNoEndRecord = 32,
        RepairEndName = 64,
        RepairEndPadding = 128,
    };
    // Listing flags.
    enum ListFlag { ListRaw = 1, ListSummary = 2, ListNoSubFiles = 4, ListAccuracyA = 16, ListAccuracyB = 32 };

    // Opens the file; the extension ("gsb" or "gsa", any case) chooses the
    // reader. On any error code but 0 there is no handle.
    static std::unique_ptr<NTv2GridFile> Open(const std::string& path, bool keepHeaders, bool loadData,
                                              const NTv2Extent* extent, int& errorCode);
    static void Close(std::unique_ptr<NTv2GridFile>& handle) { handle.reset(); }
    // The code's text; a code outside the table gives its decimal text when a
    // buffer is given (the text is also copied into it), else "?".
    static std::string GetErrorText(int code, std::string* buffer = nullptr);

    // Shifting (points in the caller's unit; factor converts it to degrees).
    // Returns the number of points shifted; the others keep their values.
    static int Shift(const NTv2GridFile* handle, double factor, int count, NTv2GridPoint* points, bool forward);
    static int ShiftForward(const NTv2GridFile& handle, double factor, int count, NTv2GridPoint* points);
    // A point is counted only when the iteration converged; one that does not
    // keeps its values.
    static int ShiftInverse(const NTv2GridFile& handle, double factor, int count, NTv2GridPoint* points);
    static const NTv2SubGrid* FindSubGrid(const NTv2GridFile& handle, double lon, double lat,
                                          NTv2Position& position);
    // Shifts in degrees, longitude east positive.
    static void Interpolate(const NTv2GridFile& handle, const NTv2SubGrid& subGrid, double lon, double lat,
                            NTv2Position position, double& lonShift, double& latShift);
    // component 0 the longitude shift (positive west), 1 the latitude shift, file units.
    static float GetNodeValue(const NTv2GridFile& handle, const NTv2SubGrid& subGrid, int row, int column,
                              int component);

    // Writing and maintenance; need header copies and loaded data.
    // byteOrder: 1 opposite to the order read, 3 little-endian, else as read.
    static int WriteBinary(NTv2GridFile& handle, const std::string& path, int byteOrder);
    static int WriteText(NTv2GridFile& handle, const std::string& path);
    static int FixOverviewKeywords(NTv2GridFile& handle, std::ostream* report, int code);
    static int FixSubGridKeywords(NTv2GridFile& handle, std::ostream* report, int index, int code);
    static int CheckSubGridInParent(const std::string& fileName, const NTv2SubGrid& parent,
                                    const NTv2SubGrid& child, std::ostream* report, int code);
    static bool SubGridsOverlap(const NTv2SubGrid& a, const NTv2SubGrid& b);
    static void ListHeader(const NTv2GridFile& handle, std::ostream& out, int flags);
    static void ListSubGridHeader(const NTv2GridFile& handle, std::ostream& out, int index, int flags);
    static void ListOverview(const NTv2GridFile& handle, std::ostream& out, int flags);
    static void ListSubGrid(const NTv2GridFile& handle, std::ostream& out, int index, int flags);
    static void ListNodes(const NTv2GridFile& handle, std::ostream& out, int index, int flags);
    // The number text of every listing and of the text writer; always with ".".
    static std::string FormatNumber(double value);

    // Tolerant comparisons of limits: equal within ((|a| + |b|) / 2 + 1) * 2^-50.
    // Inline: the sub-grid search and the inverse shift call them for every point.
    static constexpr double EqualTolerance = 8.881784197001252e-16;  // 2^-50
    static bool Equal(double a, double b)
    {
        // An infinite value is never a match for a bound, not even for itself.
        if (!std::isfinite(a) || !std::isfinite(b))
            return false;
        return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2.0 + 1.0) * EqualTolerance;
    }
    static bool Below(double a, double b) { return a < b && !Equal(a, b); }
    static bool Above(double a, double b) { return a > b && !Equal(a, b); }
    static bool AtMost(double a, double b) { return a < b || Equal(a, b); }
    static bool AtLeast(double a, double b) { return a > b || Equal(a, b); }

    NTv2GridFile() = default;
    NTv2GridFile(const NTv2GridFile&) = delete;
    NTv2GridFile& operator=(const NTv2GridFile&) = delete;
    ~NTv2GridFile();

    std::string fileName;
    int fileType = Binary;
    int subGridCount = 0;
    int topLevelCount = 0;
    bool keepHeaders = false;
    bool paddedIntegers = true;
    bool byteSwapped = false;
    int repairFlags = 0;
    double degreesPerUnit = 1.0 / 3600.0;
    double secondsPerUnit = 1.0;
    std::string gsType;
    double extentLatMin = 90.0;
    double extentLatMax = -90.0;
    double extentLonMin = 360.0;
    double extentLonMax = -360.0;
    std::vector<NTv2SubGrid> subGrids;  // file order
    NTv2SubGrid* firstTopLevel = nullptr;
    std::FILE* file = nullptr;  // open only for reads on demand
    std::unique_ptr<NTv2FileLock> lock;
    bool dataLoaded = false;
    std::unique_ptr<NTv2OverviewHeader> overviewCopy;
    std::vector<NTv2SubGridHeader> subGridCopies;
};

// The grid object of the NTv2 transformation: one file, opened with its
// headers kept and its data loaded.
class NTv2 {
public:
    NTv2(const std::string& path, bool& success);
    // Radians, east positive; on true both are replaced by the shifted position.
    bool Shift(double& latitude, double& longitude, bool reverse) const;
    const std::string& GetErrorText() const { return errorText_; }
    const NTv2GridFile* GetHandle() const { return handle_.get(); }

private:
    std::unique_ptr<NTv2GridFile> handle_;
    std::string errorText_;
};

}  // namespace Domain::EPSG
