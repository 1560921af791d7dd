#include "graphics/shapefiles/ShapeLibWrapper.h"

#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <shapefil.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace App::Shapefiles {

namespace {

// ---------------------------------------------------------------------------
// I/O hooks. The library's hooks carry no context, so the failure flag of the
// wrapper that opens a file is handed over in a thread-local for the duration of the
// open call and then kept with the file.
//
// The library seeks before every record it writes or reads, and writes the table's
// end-of-file byte after every new row only to write the next row over it. On a stdio
// stream each seek empties the buffer and rereads a block: a system call or three per
// record. So the hooks keep the position the library believes the file is at and move
// the stream only when a read or write needs it elsewhere (or changes direction, as
// stdio requires), and a one-byte write is held back until something other than a
// write over that same byte follows. The files written are the same, byte for byte.

thread_local bool* openingWrapperFailureFlag = nullptr;
thread_local int* openingWrapperErrorNumber = nullptr;

// Large enough that a run of records costs a system call per many records.
constexpr std::size_t StreamBufferSize = 1 << 16;

struct HookFile {
    enum class Direction { None, Read, Write };

    std::FILE* file = nullptr;
    bool* failed = nullptr;
    int* errorNumber = nullptr;  // the first failure's errno
    std::unique_ptr<char[]> buffer;
    // Where the library believes the file is, and where the stream is; the two differ
    // after a seek not yet carried out. -1 when a failed transfer left it unknown.
    off_t position = 0;
    off_t streamPosition = 0;
    Direction last = Direction::None;
    // A held one-byte write: not yet in the stream, which stands where it belongs.
    bool holding = false;
    char heldByte = 0;
};

class FailureFlagScope {
public:
    FailureFlagScope(bool& flag, int& errorNumber)
        : previous(openingWrapperFailureFlag), previousErrorNumber(openingWrapperErrorNumber) {
        openingWrapperFailureFlag = &flag;
        openingWrapperErrorNumber = &errorNumber;
    }
    ~FailureFlagScope() {
        openingWrapperFailureFlag = previous;
        openingWrapperErrorNumber = previousErrorNumber;
    }
    FailureFlagScope(const FailureFlagScope&) = delete;
    FailureFlagScope& operator=(const FailureFlagScope&) = delete;

private:
    bool* previous;
    int* previousErrorNumber;
};

HookFile* AsHookFile(SAFile file) { return reinterpret_cast<HookFile*>(file); }

// Called straight after the failing call, whose errno tells why.
void KeepErrorNumber(int* kept, int errorNumber) {
    if (kept && *kept == 0) *kept = errorNumber;
}

void MarkFailed(HookFile* hookFile) {
    KeepErrorNumber(hookFile->errorNumber, errno);
    if (hookFile->failed) *hookFile->failed = true;
}

// After a short transfer or a failed seek the stream is asked where it is.
void ResynchronisePosition(HookFile* hookFile) {
    hookFile->streamPosition = ftello(hookFile->file);
    hookFile->position = hookFile->streamPosition;
}

// Moves the stream to the library's position for a transfer in the given direction.
bool PlaceStream(HookFile* hookFile, HookFile::Direction direction) {
    const bool turning = hookFile->last != HookFile::Direction::None && hookFile->last != direction;
    if (hookFile->position == hookFile->streamPosition && hookFile->position >= 0 && !turning) return true;
    if (hookFile->position < 0 || fseeko(hookFile->file, hookFile->position, SEEK_SET) != 0) {
        ResynchronisePosition(hookFile);
        return false;
    }
    hookFile->streamPosition = hookFile->position;
    hookFile->last = HookFile::Direction::None;
    return true;
}

// Writes the held byte where it belongs; the stream stands there.
bool WriteHeldByte(HookFile* hookFile) {
    if (!hookFile->holding) return true;
    hookFile->holding = false;
    const off_t position = hookFile->position;
    hookFile->position = hookFile->streamPosition;
    const bool written = PlaceStream(hookFile, HookFile::Direction::Write) &&
                         std::fputc(static_cast<unsigned char>(hookFile->heldByte), hookFile->file) != EOF;
    hookFile->last = HookFile::Direction::Write;
    if (!written) {
        MarkFailed(hookFile);
        ResynchronisePosition(hookFile);
        return false;
    }
    hookFile->streamPosition += 1;
    hookFile->position = position;
    return true;
}

SAFile HookOpen(const char* fileName, const char* access) {
    std::FILE* file = std::fopen(fileName, access);
    if (!file) {
        KeepErrorNumber(openingWrapperErrorNumber, errno);
        return nullptr;
    }
    auto* hookFile = new HookFile();
    hookFile->file = file;
    hookFile->failed = openingWrapperFailureFlag;
    hookFile->errorNumber = openingWrapperErrorNumber;
    hookFile->buffer = std::make_unique<char[]>(StreamBufferSize);
    std::setvbuf(file, hookFile->buffer.get(), _IOFBF, StreamBufferSize);
    return reinterpret_cast<SAFile>(hookFile);
}

SAOffset HookRead(void* buffer, SAOffset size, SAOffset count, SAFile file) {
    HookFile* hookFile = AsHookFile(file);
    if (!WriteHeldByte(hookFile) || !PlaceStream(hookFile, HookFile::Direction::Read)) return 0;
    const std::size_t read = std::fread(buffer, size, count, hookFile->file);
    hookFile->last = HookFile::Direction::Read;
    if (read != count) {
        ResynchronisePosition(hookFile);
    } else {
        hookFile->position += static_cast<off_t>(size * count);
        hookFile->streamPosition = hookFile->position;
    }
    return read;
}

SAOffset HookWrite(void* buffer, SAOffset size, SAOffset count, SAFile file) {
    HookFile* hookFile = AsHookFile(file);
    if (hookFile->holding) {
        // Written over at once: the held byte never needs to reach the file.
        if (hookFile->position == hookFile->streamPosition && size * count > 0)
            hookFile->holding = false;
        else if (!WriteHeldByte(hookFile))
            return 0;
    }
    if (!PlaceStream(hookFile, HookFile::Direction::Write)) {
        MarkFailed(hookFile);
        return 0;
    }
    if (size * count == 1) {
        hookFile->holding = true;
        hookFile->heldByte = *static_cast<const char*>(buffer);
        hookFile->position += 1;
        return count;
    }
    const std::size_t written = std::fwrite(buffer, size, count, hookFile->file);
    hookFile->last = HookFile::Direction::Write;
    if (written != count) {
        MarkFailed(hookFile);
        ResynchronisePosition(hookFile);
    } else {
        hookFile->position += static_cast<off_t>(size * count);
        hookFile->streamPosition = hookFile->position;
    }
    return written;
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence) {
    HookFile* hookFile = AsHookFile(file);
    const auto signedOffset = static_cast<off_t>(offset);
    off_t target = -1;
    if (whence == SEEK_SET) {
        target = signedOffset;
    } else if (whence == SEEK_CUR && hookFile->position >= 0) {
        target = hookFile->position + signedOffset;
    } else {
        // The end is the stream's to tell.
        if (!WriteHeldByte(hookFile)) return static_cast<SAOffset>(-1);
        const int result = fseeko(hookFile->file, signedOffset, whence);
        if (result == 0) hookFile->last = HookFile::Direction::None;
        ResynchronisePosition(hookFile);
        return static_cast<SAOffset>(result);
    }
    if (target < 0) return static_cast<SAOffset>(-1);
    hookFile->position = target;
    return 0;
}

SAOffset HookTell(SAFile file) {
    HookFile* hookFile = AsHookFile(file);
    if (hookFile->position < 0) ResynchronisePosition(hookFile);
    return static_cast<SAOffset>(hookFile->position);
}

int HookFlush(SAFile file) {
    HookFile* hookFile = AsHookFile(file);
    const bool held = WriteHeldByte(hookFile);
    const int result = std::fflush(hookFile->file);
    if (result != 0 || !held) MarkFailed(hookFile);
    return held ? result : EOF;
}

int HookClose(SAFile file) {
    HookFile* hookFile = AsHookFile(file);
    const bool held = WriteHeldByte(hookFile);
    const bool hadError = std::ferror(hookFile->file) != 0;
    const int result = std::fclose(hookFile->file);
    if (result != 0 || hadError || !held) MarkFailed(hookFile);
    delete hookFile;
    return result;
}

int HookRemove(const char* fileName) { return std::remove(fileName); }

// The library's messages are not shown: every failure reaches the caller as a result.
void HookError(const char*) {}

// Leading blanks skipped, then the longest numeric prefix, with "." whatever the locale.
double HookAtof(const char* text) {
    return Utils::ReadLeadingNumber(Utils::TrimLeft(text ? text : "")).value_or(0.0);
}

SAHooks* Hooks() {
    static SAHooks hooks = [] {
        SAHooks result;
        SASetupDefaultHooks(&result);
        result.FOpen = HookOpen;
        result.FRead = HookRead;
        result.FWrite = HookWrite;
        result.FSeek = HookSeek;
        result.FTell = HookTell;
        result.FFlush = HookFlush;
        result.FClose = HookClose;
        result.Remove = HookRemove;
        result.Error = HookError;
        result.Atof = HookAtof;
        return result;
    }();
    return &hooks;
}

// ---------------------------------------------------------------------------

int ShapeKindOfType(int type) {
    switch (type) {
        case SHPT_POINT: case SHPT_POINTZ: case SHPT_POINTM: return 1;
        case SHPT_ARC: case SHPT_ARCZ: case SHPT_ARCM: return 2;
        case SHPT_POLYGON: case SHPT_POLYGONZ: case SHPT_POLYGONM: return 3;
        case SHPT_MULTIPOINT: case SHPT_MULTIPOINTZ: case SHPT_MULTIPOINTM: return 4;
        default: return 0;
    }
}

int TypeOfShapeKind(int kind, int dimension) {
    static const int types[4][3] = {{SHPT_POINT, SHPT_POINTM, SHPT_POINTZ},
                                    {SHPT_ARC, SHPT_ARCM, SHPT_ARCZ},
                                    {SHPT_POLYGON, SHPT_POLYGONM, SHPT_POLYGONZ},
                                    {SHPT_MULTIPOINT, SHPT_MULTIPOINTM, SHPT_MULTIPOINTZ}};
    if (kind < 1 || kind > 4 || dimension < 0 || dimension > 3) return 0;
    return types[kind - 1][dimension == 3 ? 2 : dimension];
}

// Starts inside the vertices and strictly increasing: what a part table must be to
// be walked without reading outside the vertex arrays.
bool PartsFitVertices(const int* starts, int partCount, int vertexCount) {
    for (int i = 0; i < partCount; ++i) {
        if (starts[i] < 0 || starts[i] >= vertexCount) return false;
        if (i > 0 && starts[i] <= starts[i - 1]) return false;
    }
    return true;
}

template <typename Shape>
ShapeObject* CreateMultiVertexObject(int type, int shapeId, const Shape& shape) {
    const int count = static_cast<int>(shape.points.size());
    const int partCount = static_cast<int>(shape.parts.size());
    if (partCount > 0 && !PartsFitVertices(shape.parts.data(), partCount, count)) return nullptr;
    std::vector<double> x(count), y(count), z(count), m(count);
    for (int i = 0; i < count; ++i) {
        x[i] = shape.points[i].x;
        y[i] = shape.points[i].y;
        z[i] = shape.points[i].z;
        m[i] = shape.points[i].m;
    }
    static const int onePart = 0;
    return SHPCreateObject(type, shapeId, partCount > 0 ? partCount : 1,
                           partCount > 0 ? shape.parts.data() : &onePart, nullptr, count, x.data(), y.data(),
                           z.data(), m.data());
}

// A component whose array the object lacks is 0.
shPoint_struct VertexAt(const ShapeObject* object, int i) {
    shPoint_struct point;
    if (object->padfX) point.x = object->padfX[i];
    if (object->padfY) point.y = object->padfY[i];
    if (object->padfZ) point.z = object->padfZ[i];
    if (object->padfM) point.m = object->padfM[i];
    return point;
}

DBFFieldType FieldTypeOfKind(int kind) {
    switch (kind) {
        case 0: return FTString;
        case 1: return FTInteger;
        case 2: return FTDouble;
        default: return FTDate;  // type code 4; no caller uses it
    }
}

// The index file (.shx, or .SHX as the library also looks for it) declares in its
// header more bytes than it holds. The library would allocate and read as many
// records as declared, up to two gigabytes, before finding the file short; a damaged
// index is refused before that. Without an index file the library's own open fails.
bool IndexDeclaresMoreThanItHolds(const std::string& shapeFileName) {
    namespace fs = std::filesystem;
    for (const char* extension : {".shx", ".SHX"}) {
        const fs::path index = fs::path(shapeFileName).replace_extension(extension);
        std::error_code error;
        const std::uintmax_t size = fs::file_size(index, error);
        if (error) continue;
        std::ifstream in(index, std::ios::binary);
        unsigned char header[28] = {};
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return true;
        // Big-endian, in 16-bit words.
        const std::uint64_t declaredWords = (std::uint64_t{header[24]} << 24) | (std::uint64_t{header[25]} << 16) |
                                            (std::uint64_t{header[26]} << 8) | std::uint64_t{header[27]};
        return declaredWords * 2 > size;
    }
    return false;
}

bool HasZ(int type) {
    return type == SHPT_POINTZ || type == SHPT_ARCZ || type == SHPT_POLYGONZ || type == SHPT_MULTIPOINTZ ||
           type == SHPT_MULTIPATCH;
}

// The digits of a number cell: an integer, or a double to its decimals; empty when
// the double is no finite number (a blank cell).
struct CellDigits {
    std::array<char, 400> text;  // 1e308 to a few hundred decimals fits
    std::size_t length = 0;
    std::string_view View() const { return {text.data(), length}; }
};

CellDigits IntegerDigits(int value) {
    CellDigits digits;
    digits.length = static_cast<std::size_t>(std::to_chars(digits.text.data(), digits.text.data() + digits.text.size(),
                                                           value).ptr - digits.text.data());
    return digits;
}

CellDigits DoubleDigits(double value, int decimals) {
    CellDigits digits;
    if (!std::isfinite(value)) return digits;
    const char* end = Utils::ToCharsFixed(digits.text.data(), digits.text.data() + digits.text.size(), value,
                                          decimals < 0 ? 0 : decimals);
    if (end) digits.length = static_cast<std::size_t>(end - digits.text.data());
    return digits;
}

// The digits right-aligned in a cell of the width, the rest blank; false (the cell
// all blank) when they are empty or do not fit.
bool PlaceNumber(char* cell, int width, std::string_view digits) {
    const bool fits = !digits.empty() && static_cast<int>(digits.size()) <= width;
    std::memset(cell, ' ', static_cast<std::size_t>(width));
    if (fits) std::memcpy(cell + width - digits.size(), digits.data(), digits.size());
    return fits;
}

}  // namespace

// The rows of a table this wrapper created, appended in order, go straight to its
// file: the library would blank its record buffer byte by byte, copy each row into
// it and write it only when the next one comes. The library writes the table as far
// as it has it (header, field descriptions, any rows so far) and closes it; the
// stream then writes each new row where the library would, and when done the end
// byte after the last row and the row count in the header, which is all the library
// would change on closing. Any other use of the table gives it back to the library,
// which opens the file again. The file is the same, byte for byte.
struct TableStream {
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    std::uint32_t rows = 0;
    std::size_t rowLength = 0;
};

struct ShapeLibWrapper::Handles {
    SHPHandle shape = nullptr;
    DBFHandle table = nullptr;
    // The object WritePoint reuses; belongs to the open shape file.
    SHPObject* point = nullptr;
    // The table was made by CreateDBF: its rows may be streamed.
    bool created = false;
    TableStream stream;
};

ShapeLibWrapper::ShapeLibWrapper(const std::string& fileName)
    : fileName(fileName), handles(std::make_unique<Handles>()) {}

ShapeLibWrapper::~ShapeLibWrapper() {
    CloseSHP();
    CloseDBF();
}

bool ShapeLibWrapper::OpenSHP() {
    shapeType = 0;
    CloseSHP();
    if (IndexDeclaresMoreThanItHolds(fileName)) return false;
    FailureFlagScope scope(writeFailed, errorNumber);
    handles->shape = SHPOpenLL(fileName.c_str(), "rb", Hooks());
    if (!handles->shape) return false;
    int type = 0;
    SHPGetInfo(handles->shape, &entityCount, &type, nullptr, nullptr);
    shapeType = type;
    shapeKind = ShapeKindOfType(type);
    return true;
}

bool ShapeLibWrapper::CreateSHP(int kind, int dimension) {
    shapeType = TypeOfShapeKind(kind, dimension);
    if (shapeType == 0) return false;
    CloseSHP();
    FailureFlagScope scope(writeFailed, errorNumber);
    handles->shape = SHPCreateLL(fileName.c_str(), shapeType, Hooks());
    if (!handles->shape) return false;
    shapeKind = kind;
    return true;
}

void ShapeLibWrapper::CloseSHP() {
    if (handles->point) SHPDestroyObject(handles->point);
    handles->point = nullptr;
    if (!handles->shape) return;
    SHPClose(handles->shape);
    handles->shape = nullptr;
}

bool ShapeLibWrapper::HasZOrM() const {
    switch (shapeType) {
        case SHPT_POINTZ: case SHPT_ARCZ: case SHPT_POLYGONZ: case SHPT_MULTIPOINTZ:
        case SHPT_POINTM: case SHPT_ARCM: case SHPT_POLYGONM: case SHPT_MULTIPOINTM:
            return true;
        default:
            return false;
    }
}

ShapeObject* ShapeLibWrapper::ReadObject(int shapeNumber) {
    if (!handles->shape || shapeNumber < 0 || shapeNumber >= entityCount) return nullptr;
    return SHPReadObject(handles->shape, shapeNumber);
}

shPoint_struct ShapeLibWrapper::GetVertex(const ShapeObject* object, int vertexNumber) const {
    if (!object || vertexNumber < 0 || vertexNumber >= object->nVertices) return shPoint_struct();
    return VertexAt(object, vertexNumber);
}

int ShapeLibWrapper::GetObjectShapeType(const ShapeObject* object) { return object ? object->nSHPType : 0; }

int ShapeLibWrapper::GetVertexCount(const ShapeObject* object) { return object ? object->nVertices : 0; }

bool ShapeLibWrapper::GetPartStarts(const ShapeObject* object, std::vector<int>& parts) {
    parts.clear();
    if (!object || object->nParts <= 0) return true;
    if (!object->panPartStart || !PartsFitVertices(object->panPartStart, object->nParts, object->nVertices))
        return false;
    parts.assign(object->panPartStart, object->panPartStart + object->nParts);
    return true;
}

void ShapeLibWrapper::GetVertices(const ShapeObject* object, std::vector<shPoint_struct>& points) {
    points.clear();
    if (!object || object->nVertices <= 0) return;
    points.resize(object->nVertices);
    for (int i = 0; i < object->nVertices; ++i) points[i] = VertexAt(object, i);
}

extent_struct ShapeLibWrapper::GetBounds(const ShapeObject* object) {
    if (!object) return extent_struct();
    return App::MakeExtent(object->dfXMin, object->dfXMax, object->dfYMin, object->dfYMax);
}

ShapeObject* ShapeLibWrapper::CreatePointObject(int shapeId, const shPoint_struct& point) const {
    double x = point.x, y = point.y, z = point.z, m = point.m;
    return SHPCreateObject(shapeType, shapeId, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
}

ShapeObject* ShapeLibWrapper::CreatePolylineObject(int shapeId, const shPolyline_struct& polyline) const {
    return CreateMultiVertexObject(shapeType, shapeId, polyline);
}

ShapeObject* ShapeLibWrapper::CreatePolygonObject(int shapeId, const shPolygon_struct& polygon) const {
    return CreateMultiVertexObject(shapeType, shapeId, polygon);
}

int ShapeLibWrapper::WriteObject(ShapeObject* object) {
    if (!handles->shape || !object) return -1;
    return SHPWriteObject(handles->shape, -1, object);
}

int ShapeLibWrapper::WritePoint(int shapeId, const shPoint_struct& point) {
    if (!handles->shape) return -1;
    SHPObject*& object = handles->point;
    if (!object) {
        object = CreatePointObject(shapeId, point);
        return WriteObject(object);
    }
    // What SHPCreateObject would copy for this type: Z only with Z, M with M or Z.
    object->nShapeId = shapeId;
    object->padfX[0] = point.x;
    object->padfY[0] = point.y;
    if (HasZ(shapeType)) object->padfZ[0] = point.z;
    if (HasZOrM()) object->padfM[0] = point.m;
    SHPComputeExtents(object);
    return WriteObject(object);
}

void ShapeLibWrapper::DestroyObject(ShapeObject* object) {
    if (object) SHPDestroyObject(object);
}

bool ShapeLibWrapper::OpenDBF() {
    CloseDBF();
    fields.clear();
    FailureFlagScope scope(writeFailed, errorNumber);
    handles->table = DBFOpenLL(TablePath().c_str(), "rb", Hooks());
    return handles->table != nullptr;
}

bool ShapeLibWrapper::CreateDBF() {
    CloseDBF();
    fields.clear();
    FailureFlagScope scope(writeFailed, errorNumber);
    // The library's default code page mark, as DBFCreate gives it.
    handles->table = DBFCreateLL(TablePath().c_str(), "LDID/87", Hooks());
    handles->created = handles->table != nullptr;
    return handles->table != nullptr;
}

void ShapeLibWrapper::CloseDBF() {
    fields.clear();
    EndTableStream();
    handles->created = false;
    if (!handles->table) return;
    DBFClose(handles->table);
    handles->table = nullptr;
}

std::string ShapeLibWrapper::TablePath() const { return Utils::ChangeExtension(fileName, "dbf"); }

void ShapeLibWrapper::KeepFailure() const {
    KeepErrorNumber(&errorNumber, errno);
    writeFailed = true;
}

bool ShapeLibWrapper::BeginTableStream() {
    TableStream& stream = handles->stream;
    DBFClose(handles->table);
    handles->table = nullptr;
    stream.file = std::fopen(TablePath().c_str(), "rb+");
    if (!stream.file) {
        KeepFailure();
        return false;
    }
    stream.buffer = std::make_unique<char[]>(StreamBufferSize);
    std::setvbuf(stream.file, stream.buffer.get(), _IOFBF, StreamBufferSize);
    // Where the library would write the next row: after the header and the rows it wrote.
    unsigned char header[12] = {};
    if (std::fread(header, 1, sizeof header, stream.file) != sizeof header) {
        KeepFailure();
        EndTableStream();
        return false;
    }
    stream.rows = std::uint32_t{header[4]} | std::uint32_t{header[5]} << 8 | std::uint32_t{header[6]} << 16 |
                  std::uint32_t{header[7] & 0x7Fu} << 24;
    const std::size_t headerLength = std::size_t{header[8]} | std::size_t{header[9]} << 8;
    stream.rowLength = std::size_t{header[10]} | std::size_t{header[11]} << 8;
    if (stream.rowLength != rowBuffer.size() ||
        fseeko(stream.file, static_cast<off_t>(headerLength + stream.rows * stream.rowLength), SEEK_SET) != 0) {
        KeepFailure();
        EndTableStream();
        return false;
    }
    return true;
}

void ShapeLibWrapper::EndTableStream() const {
    TableStream& stream = handles->stream;
    if (!stream.file) return;
    // The end byte after the last row, then the row count, little-endian.
    const unsigned char count[4] = {static_cast<unsigned char>(stream.rows & 0xFF),
                                    static_cast<unsigned char>((stream.rows >> 8) & 0xFF),
                                    static_cast<unsigned char>((stream.rows >> 16) & 0xFF),
                                    static_cast<unsigned char>((stream.rows >> 24) & 0xFF)};
    bool written = std::fputc(0x1A, stream.file) != EOF && fseeko(stream.file, 4, SEEK_SET) == 0 &&
                   std::fwrite(count, 1, sizeof count, stream.file) == sizeof count && std::fflush(stream.file) == 0;
    if (!written) KeepFailure();
    written = std::ferror(stream.file) == 0;
    if (std::fclose(stream.file) != 0 || !written) KeepFailure();
    stream.file = nullptr;
    stream.buffer.reset();
}

bool ShapeLibWrapper::LibraryTable() const {
    if (handles->stream.file) {
        EndTableStream();
        FailureFlagScope scope(writeFailed, errorNumber);
        handles->table = DBFOpenLL(TablePath().c_str(), "rb+", Hooks());
    }
    return handles->table != nullptr;
}

int ShapeLibWrapper::GetFieldCount() const {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    return table ? DBFGetFieldCount(table) : 0;
}

int ShapeLibWrapper::GetRecordCount() const {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    return table ? DBFGetRecordCount(table) : 0;
}

void ShapeLibWrapper::GetFieldNames(std::vector<std::string>& names) const {
    names.clear();
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return;
    const int count = DBFGetFieldCount(table);
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(table, i, name, nullptr, nullptr);
        names.push_back(Utils::Cp1252ToUtf8(name));
    }
}

int ShapeLibWrapper::AddField(int fieldKind, const std::string& name, int width, int decimals) {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return -1;
    fields.clear();
    return DBFAddField(table, Utils::Utf8ToCp1252(name).c_str(), FieldTypeOfKind(fieldKind), width,
                       decimals);
}

bool ShapeLibWrapper::WriteStringAttribute(int row, int field, const std::string& text) {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return false;
    return DBFWriteStringAttribute(table, row, field, Utils::Utf8ToCp1252(text).c_str()) != 0;
}

// Right-aligned in the field as the format wants numbers; a number that does not fit is
// not cut to other digits: the cell is left blank and the write fails.
bool ShapeLibWrapper::WriteNumberCell(int row, int field, std::string_view digits) {
    const Field* info = FindField(field);
    if (!info) return false;
    std::string cell(static_cast<std::size_t>(info->width), ' ');
    const bool fits = PlaceNumber(cell.data(), info->width, digits);
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    const int written = table ? DBFWriteAttributeDirectly(table, row, field, cell.data()) : 0;
    return fits && written != 0;
}

bool ShapeLibWrapper::WriteIntegerAttribute(int row, int field, int value) {
    return WriteNumberCell(row, field, IntegerDigits(value).View());
}

bool ShapeLibWrapper::WriteDoubleAttribute(int row, int field, double value) {
    const Field* info = FindField(field);
    return info && WriteNumberCell(row, field, DoubleDigits(value, info->decimals).View());
}

bool ShapeLibWrapper::LoadFields() {
    if (!fields.empty()) return true;
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return false;
    {
        // The row starts with the deletion flag; the fields follow in order.
        int offset = 1;
        const int count = DBFGetFieldCount(table);
        for (int i = 0; i < count; ++i) {
            Field info;
            DBFGetFieldInfo(table, i, nullptr, &info.width, &info.decimals);
            info.offset = offset;
            offset += info.width;
            fields.push_back(info);
        }
        rowBuffer.assign(static_cast<std::size_t>(offset), ' ');
        rowHeld = false;
    }
    return true;
}

void ShapeLibWrapper::BeginRow() {
    rowHeld = false;
    if (LoadFields()) rowBuffer.assign(rowBuffer.size(), ' ');
}

bool ShapeLibWrapper::ContinueRow() {
    if (rowHeld && !fields.empty()) return true;
    BeginRow();
    return false;
}

// As the library writes a text cell: the text up to its first NUL, blank-padded,
// cut to the width (and false) when longer.
bool ShapeLibWrapper::SetTextCell(int field, const std::string& text) {
    const Field* info = FindField(field);
    if (!info) return false;
    char* cell = rowBuffer.data() + info->offset;
    const auto width = static_cast<std::size_t>(info->width);
    // The usual cell, ASCII without a NUL and no wider than its field, one pass tells:
    // copied as it is, the rest blank.
    bool outside = false;
    for (const char c : text) outside |= static_cast<unsigned>(static_cast<unsigned char>(c)) - 1u >= 127u;
    if (!outside && text.size() <= width) {
        std::memcpy(cell, text.data(), text.size());
        std::memset(cell + text.size(), ' ', width - text.size());
        return true;
    }
    std::string converted;
    std::string_view bytes = text;
    if (!Utils::IsAscii(bytes)) {
        converted = Utils::Utf8ToCp1252(bytes);
        bytes = converted;
    }
    // The text ends at its first NUL, as strlen would find it.
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
        bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
    const bool fits = static_cast<int>(bytes.size()) <= info->width;
    const std::size_t length = fits ? bytes.size() : static_cast<std::size_t>(info->width);
    std::memset(cell, ' ', static_cast<std::size_t>(info->width));
    std::memcpy(cell, bytes.data(), length);
    return fits;
}

bool ShapeLibWrapper::SetNumberCell(int field, std::string_view digits) {
    const Field* info = FindField(field);
    return info && PlaceNumber(rowBuffer.data() + info->offset, info->width, digits);
}

bool ShapeLibWrapper::SetIntegerCell(int field, int value) { return SetNumberCell(field, IntegerDigits(value).View()); }

bool ShapeLibWrapper::SetDoubleCell(int field, double value) {
    const Field* info = FindField(field);
    return info && SetNumberCell(field, DoubleDigits(value, info->decimals).View());
}

bool ShapeLibWrapper::WriteRow(int row) {
    if (!LoadFields()) return false;
    rowHeld = true;
    TableStream& stream = handles->stream;
    const bool next = stream.file ? row >= 0 && static_cast<std::uint32_t>(row) == stream.rows
                                  : handles->created && handles->table && row == DBFGetRecordCount(handles->table);
    if (next && (stream.file || BeginTableStream())) {
        if (std::fwrite(rowBuffer.data(), 1, rowBuffer.size(), stream.file) != rowBuffer.size()) {
            KeepFailure();
            return false;
        }
        ++stream.rows;
        return true;
    }
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    return table && DBFWriteTuple(table, row, rowBuffer.data()) != 0;
}

bool ShapeLibWrapper::ReadStringAttribute(int row, int field, std::string& text) const {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return false;
    const char* cell = DBFReadStringAttribute(table, row, field);
    text = cell ? Utils::Cp1252ToUtf8(cell) : std::string();
    return true;
}

bool ShapeLibWrapper::ReadDoubleAttribute(int row, int field, double& value) const {
    DBFHandle table = LibraryTable() ? handles->table : nullptr;
    if (!table) return false;
    value = DBFReadDoubleAttribute(table, row, field);
    return true;
}

}  // namespace App::Shapefiles
