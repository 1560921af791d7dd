/*
 * Reads a DXF file as pairs of lines, a group number and a value, and appends the points,
 * segments, circles, arcs and texts it finds to the reader's lists. LineSource cuts the file into
 * lines, Read pairs them, and PairReader keeps the state between pairs. For a pair, ByGroup stores
 * and counts numbers, ByState acts on the entity being read, and CompletePendingVertex finishes a
 * POLYLINE vertex. Polylines of both kinds become separate segments. A text has no fixed set of
 * groups, so it is held back until the next group 0 or the end of reading.
 */
#include "graphics/dxf/DXFFileReader.h"

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/FileUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace App {

namespace {

constexpr std::size_t MaxTextLength = 255;

// Whole lines of any length, without their LF, out of large blocks. The file's bytes
// are kept as they are: keywords and numbers are ASCII, and only TEXT values are
// decoded, so the lines are not converted on the way. A view stays valid until the
// next call.
class LineSource {
public:
    explicit LineSource(std::FILE* file) : file(file), block(new char[BlockSize]) {}

    bool Next(std::string_view& line)
    {
        // spill holds a line that crosses a block boundary: the tail of the old block is copied
        // there before Fill overwrites it. A line that lies within one block is returned as a view
        // into the block, without copying.
        spill.clear();
        for (;;) {
            // At the end of the file a last line without a line feed is still in spill and is
            // returned once; with nothing there the result is false.
            if (position == length && !Fill()) {
                line = spill;
                return !spill.empty();
            }
            const char* start = block.get() + position;
            const std::size_t available = length - position;
            const void* lineFeed = std::memchr(start, '\n', available);
            if (lineFeed) {
                const std::size_t count = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start);
                position += count + 1;
                if (spill.empty()) {
                    line = std::string_view(start, count);
                } else {
                    spill.append(start, count);
                    line = spill;
                }
                return true;
            }
            spill.append(start, available);
            position = length;
        }
    }

private:
    static constexpr std::size_t BlockSize = 1 << 20;

    bool Fill()
    {
        length = std::fread(block.get(), 1, BlockSize, file);
        position = 0;
        return length > 0;
    }

    std::FILE* file;
    std::unique_ptr<char[]> block;
    std::size_t position = 0;
    std::size_t length = 0;
    std::string spill;
};

// Drops spaces and control characters at both ends, the carriage return of CRLF files among them.
// The unsigned cast keeps bytes from 0x80 up, which a signed char would make negative and so
// strip.
std::string_view Stripped(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// atol: the leading integer of the text, 0 when there is none or it does not fit.
long LeadingInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// atof with "." whatever the locale: the leading number of the text; malformed and
// non-finite numbers read as 0.
double LeadingNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::int32_t TruncatedInteger(double value)
{
    // Casting a double outside the range of int32 is undefined, so such values give 0. 2.9 gives 2
    // and -2.9 gives -2.
    return std::fabs(value) < 2147483648.0 ? static_cast<std::int32_t>(value) : 0;
}

// Folds only the value to upper case, so keyword must be given in capitals: AcDbPolyline matches
// ACDBPOLYLINE.
bool IsKeyword(std::string_view value, std::string_view keyword)
{
    if (value.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

// The entity whose groups are being gathered. In Idle, ByGroup still stores and counts
// coordinates, but ByState adds nothing from them.
enum class State { Idle, Polyline, LwPolyline, Point, Line, Circle, Arc, Text };

class PairReader {
public:
    explicit PairReader(DXFFileReader& target) : target(target) {}

    // False once the pair EOF has been read.
    bool Handle(long group, std::string_view value)
    {
        // ByGroup goes first because ByState compares the count it has just raised. The vertex
        // check comes last, so that a VERTEX keyword has already reset count and cannot complete
        // on old coordinates.
        if (!ByGroup(group, value))
            return false;
        ByState(group, value);
        CompletePendingVertex();
        return true;
    }

    // Harmless after an EOF pair, since StorePendingText clears textPending when it stores.
    void Finish()
    {
        // A TEXT at the very end of a file with no group 0 after it is kept too.
        StorePendingText();
    }

private:
    bool InPolyline() const { return state == State::Polyline || state == State::LwPolyline; }

    // Runs for the LWPOLYLINE keyword and again for its AcDbPolyline subclass marker, so counting
    // starts afresh after the common entity groups.
    void StartLwPolyline()
    {
        state = State::LwPolyline;
        vertexNumber = 0;
        needed = 2;
        count = 0;
        closed = false;
    }

    void StartItem(State next, int coordinates)
    {
        state = next;
        vertexNumber = 0;
        needed = coordinates;
        count = 0;
    }

    void StorePendingText()
    {
        if (!textPending)
            return;
        textPending = false;
        // A text without groups 11 and 21 takes the insertion point as its alignment point, each
        // coordinate on its own.
        if (IsUnset(text.x2))
            text.x2 = text.x1;
        if (IsUnset(text.y2))
            text.y2 = text.y1;
        target.texts.push_back(text);
    }

    void AppendSegment(const dxfpoint_struct& from, double toX, double toY)
    {
        target.lines.push_back({from.x, from.y, toX, toY});
    }

    bool ByGroup(long group, std::string_view value)
    {
        switch (group) {
        case 0:
            // Comes before the keyword is examined: a TEXT directly after another would otherwise
            // reset x2 and y2 of the one still waiting.
            StorePendingText();
            if (IsKeyword(value, "EOF"))
                return false;
            if (IsKeyword(value, "POLYLINE")) {
                state = State::Polyline;
                firstVertexSeen = false;
                closed = false;
            } else if (IsKeyword(value, "LWPOLYLINE")) {
                StartLwPolyline();
            } else if (IsKeyword(value, "POINT")) {
                StartItem(State::Point, 2);
            } else if (IsKeyword(value, "LINE")) {
                StartItem(State::Line, 2);
            } else if (IsKeyword(value, "CIRCLE")) {
                state = State::Circle;
                needed = 3;
                count = 0;
            } else if (IsKeyword(value, "ARC")) {
                state = State::Arc;
                // Groups 10, 20, 40, 50 and 51: both angles must have come before the arc is
                // added.
                needed = 5;
                count = 0;
            } else if (IsKeyword(value, "TEXT")) {
                state = State::Text;
                textPending = true;
                text.x2 = UnsetDouble;
                text.y2 = UnsetDouble;
            } else if (IsKeyword(value, "ENDSEC")) {
                // Keeps coordinates in later sections from being taken for the last entity's.
                state = State::Idle;
            }
            break;
        // A polyline vertex completes on its own 10/20 pair only: its widths (40, 41)
        // and bulge (42) must not shift the pairing of the vertices after it.
        case 10:
            x = LeadingNumber(value);
            ++count;
            break;
        case 20:
            y = LeadingNumber(value);
            ++count;
            break;
        // The second point of a LINE goes into the same x and y as the first, so ByState copies
        // the first into segmentStart as soon as two coordinates are counted.
        case 11:
            if (!InPolyline()) {
                x = LeadingNumber(value);
                ++count;
            }
            break;
        case 21:
            if (!InPolyline()) {
                y = LeadingNumber(value);
                ++count;
            }
            break;
        case 40:
            if (!InPolyline()) {
                radius = LeadingNumber(value);
                ++count;
            }
            break;
        case 50:
            if (!InPolyline()) {
                // DXF angles are degrees counterclockwise from the x axis; the stored ones are
                // radians clockwise from north. 0 becomes 90 degrees, 90 becomes 0 and 180 becomes
                // -90, with no wrapping into 0 to 360.
                startAngle = (90.0 - LeadingNumber(value)) * DegToRad;
                ++count;
            }
            break;
        case 51:
            if (!InPolyline()) {
                endAngle = (90.0 - LeadingNumber(value)) * DegToRad;
                ++count;
            }
            break;
        case 100:
            if (IsKeyword(value, "ACDBPOLYLINE"))
                StartLwPolyline();
            break;
        default:
            break;
        }
        return true;
    }

    void ByState(long group, std::string_view value)
    {
        switch (state) {
        case State::Polyline:
            if (group == 70)
                closed = LeadingInteger(value) != 0;  // the last group 70 up to SEQEND wins
            if (IsKeyword(value, "VERTEX")) {
                // The vertex is completed later, by CompletePendingVertex. Coordinates in the
                // POLYLINE's own header come ahead of its first VERTEX and are not meant as a
                // node.
                vertexPending = true;
                needed = 2;
                count = 0;
            } else if (IsKeyword(value, "SEQEND")) {
                // A closed polyline without vertices has nothing to close.
                if (closed && firstVertexSeen)
                    AppendSegment(segmentStart, firstPoint.x, firstPoint.y);
                vertexPending = false;
                state = State::Idle;
            }
            break;
        case State::LwPolyline:
            // Both values must come before the last vertex, as DXF writes them: the total ends the
            // polyline, and closed is looked at only then.
            if (group == 90)
                vertexTotal = LeadingInteger(value);
            else if (group == 70)
                closed = LeadingInteger(value) != 0;
            if (count == needed) {
                count = 0;
                ++vertexNumber;
                if (vertexNumber == 1)
                    firstPoint = segmentStart = {x, y};
                else {
                    AppendSegment(segmentStart, x, y);
                    segmentStart = {x, y};
                }
                // With a total of 3 and closed set, vertices A, B and C give AB, then BC, and here
                // CA.
                if (vertexNumber == vertexTotal) {
                    if (closed)
                        AppendSegment(segmentStart, firstPoint.x, firstPoint.y);
                    state = State::Idle;
                }
            }
            break;
        case State::Point:
            if (count == needed) {
                count = 0;
                target.points.push_back({x, y});
                state = State::Idle;
            }
            break;
        case State::Line:
            if (count == needed) {
                count = 0;
                ++vertexNumber;
                if (vertexNumber == 1) {
                    segmentStart = {x, y};
                } else if (vertexNumber == 2) {
                    AppendSegment(segmentStart, x, y);
                    state = State::Idle;
                }
            }
            break;
        case State::Circle:
            if (count == needed) {
                count = 0;
                target.circles.push_back({x, y, radius});
            }
            break;
        case State::Arc:
            if (count == needed) {
                count = 0;
                target.arcs.push_back({x, y, radius, startAngle, endAngle});
            }
            break;
        case State::Text:
            ReadTextGroup(group, value);
            break;
        case State::Idle:
            break;
        }
    }

    void ReadTextGroup(long group, std::string_view value)
    {
        switch (group) {
        // Cut before decoding: in code page 1252 a character is one byte, so the cut splits none,
        // though the UTF-8 text can be longer than 255 bytes.
        case 1: text.text = Utils::Cp1252ToUtf8(value.substr(0, MaxTextLength)); break;
        case 10: text.x1 = LeadingNumber(value); break;
        case 11: text.x2 = LeadingNumber(value); break;
        case 20: text.y1 = LeadingNumber(value); break;
        case 21: text.y2 = LeadingNumber(value); break;
        case 40: text.height = LeadingNumber(value); break;
        case 50: text.rotation = LeadingNumber(value); break;
        case 72: text.horizontalAlignment = TruncatedInteger(LeadingNumber(value)); break;
        case 73: text.verticalAlignment = TruncatedInteger(LeadingNumber(value)); break;
        default: break;
        }
    }

    void CompletePendingVertex()
    {
        if (!vertexPending || count != needed)
            return;
        if (!firstVertexSeen) {
            firstPoint = segmentStart = {x, y};
            firstVertexSeen = true;
        } else {
            AppendSegment(segmentStart, x, y);
            segmentStart = {x, y};
        }
        vertexPending = false;
    }

    DXFFileReader& target;
    State state = State::Idle;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    // Numbers stored since the last reset; an item is complete when count equals needed.
    int count = 0;
    int needed = 2;
    int vertexNumber = 0;
    long vertexTotal = 0;
    bool closed = false;
    bool firstVertexSeen = false;
    bool vertexPending = false;
    bool textPending = false;
    // Target of the closing edge, while segmentStart moves on to the latest vertex.
    dxfpoint_struct firstPoint;
    dxfpoint_struct segmentStart;
    // Reused for every TEXT: groups a TEXT lacks keep the previous one's values.
    dxftext_struct text;
};

}  // namespace

bool DXFFileReader::Read(const std::string& fileName)
{
    std::FILE* file = Utils::OpenCFile(fileName, "rb");
    if (!file)
        return false;
    LineSource source(file);
    PairReader reader(*this);
    std::string_view line;
    while (source.Next(line)) {
        // The number must be taken now: the view in line is no longer valid after the next call of
        // Next.
        const long group = LeadingInteger(Stripped(line));
        // A last pair cut short by the end of the file is dropped.
        if (!source.Next(line))
            break;
        if (!reader.Handle(group, Stripped(line)))
            break;
    }
    reader.Finish();
    Utils::CloseCFile(file);
    return true;
}

}  // namespace App
