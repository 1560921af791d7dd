/*
 * Builds the drawing as a stream of group pairs (a code line, then a value line) that collects in
 * one string and goes to the file in large blocks. Open writes everything up to the start of the
 * entities section, the entity writers append records to it, and Close ends the section and the
 * file. The state decides what is accepted: entity records are dropped unless it is Open, and
 * UpdateViewport moves it to Rewound because the file position then lies in the middle of the
 * file. Records without a layer or colour of their own take the current ones, which the batch
 * writers rely on. A failed write is remembered rather than thrown, and shows in the result of
 * Close.
 */
#include "graphics/dxf/DXFFileWriter.h"

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/PeriodicStop.h"
#include "app/StringUtils.h"
#include "graphics/GraphicsObjects.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace App {

namespace {

// Pending bytes that trigger a flush: 262144, checked after a pair is complete, so the buffer can
// run past it by the length of that pair.
constexpr std::size_t BufferBlock = 1 << 18;
constexpr std::string_view EndOfLine = "\r\n";

// Reads a fixed-size field as text. The scan ends at the first zero byte or after size - 1
// characters, so a field without a terminator is not read past its end.
std::string_view Bounded(const char* text, std::size_t size)
{
    return std::string_view(text, strnlen(text, size - 1));
}

// Fills a record's character field. Text longer than Size - 1 bytes is cut, so at least one zero
// always ends the field, as Bounded expects.
template <std::size_t Size>
void CopyBounded(char (&field)[Size], std::string_view source)
{
    const std::size_t length = std::min(source.size(), Size - 1);
    std::memcpy(field, source.data(), length);
    // Clears the whole tail, not just one byte, so nothing of a longer earlier value remains when
    // a record is reused.
    std::memset(field + length, 0, Size - length);
}

// Degrees counter-clockwise from east, not reduced into 0 to 360.
double ArcAngleDegrees(double radiansFromNorth)
{
    // The subtraction turns clockwise into counter-clockwise and moves zero from north to east: 0
    // (north) gives 90, pi/2 (east) gives 0, and pi (south) gives -90.
    return 90.0 - radiansFromNorth * RadToDeg;
}

}  // namespace

DXFFileWriter::DXFFileWriter() = default;

DXFFileWriter::~DXFFileWriter()
{
    // The result of this Close is lost, so a caller who needs to know about write failures has to
    // call Close itself.
    if (file)
        Close();
}

void DXFFileWriter::AddLayer(const DXF_layer_struct& layer)
{
    DXF_layer_struct copy;
    CopyBounded(copy.name, Bounded(layer.name, DXFNameSize));
    copy.colour = layer.colour;
    layers.push_back(copy);
}

bool DXFFileWriter::Open(const std::string& name, const DXF_vertex_struct& lowerLeft,
                         const DXF_vertex_struct& upperRight)
{
    // One writer makes one file: after a successful Open the state never returns to New. When the
    // file cannot be created the state stays New, so Open may be tried again.
    if (state != State::New)
        return false;
    // The extension is looked for in the file name alone, so a dot in a folder name does not
    // count: "out.d/plan" becomes "out.d/plan.dxf".
    fileName = Utils::GetExtension(Utils::GetFileName(name)).empty() ? name + ".dxf" : name;
    // Binary mode: the CR LF line ends are written explicitly.
    file = Utils::OpenCFile(fileName, "wb+");
    if (!file)
        return false;
    state = State::Open;
    // The extra 4096 bytes let an ordinary pair cross the flush limit without making the string
    // reallocate.
    buffer.reserve(BufferBlock + 4096);

    WriteGroupText(0, "SECTION");
    WriteGroupText(2, "HEADER");
    WriteGroupText(9, "$TEXTSTYLE");
    // Names the INFO style as the drawing's text style; the STYLE table below has to contain an
    // entry of that name.
    WriteGroupText(7, "INFO");
    WriteGroupText(9, "$PLIMMIN");
    WriteGroupInt(10, 0);
    WriteGroupInt(20, 0);
    WriteGroupText(9, "$PLIMMAX");
    WriteGroupInt(10, 841);
    WriteGroupInt(20, 1189);
    WriteGroupText(9, "$UNITMODE");
    WriteGroupInt(70, 0);
    WriteGroupText(0, "ENDSEC");

    WriteGroupText(0, "SECTION");
    WriteGroupText(2, "TABLES");
    WriteGroupText(0, "TABLE");
    WriteGroupText(2, "VPORT");
    WriteHandle();
    WriteGroupInt(70, 3);
    WriteGroupText(0, "VPORT");
    WriteHandle();
    // The table's and the entry's handles are written before this call. The rewritable part
    // therefore holds none, and a later rewrite neither uses up a handle nor changes one.
    WriteViewport(lowerLeft, upperRight);
    WriteGroupText(0, "ENDTAB");

    if (!layers.empty()) {
        WriteGroupText(0, "TABLE");
        WriteGroupText(2, "LAYER");
        WriteHandle();
        WriteGroupInt(70, static_cast<std::int64_t>(layers.size()));
        for (const DXF_layer_struct& layer : layers) {
            WriteGroupText(0, "LAYER");
            WriteHandle();
            WriteGroupText(2, Bounded(layer.name, DXFNameSize));
            WriteGroupInt(70, 0);
            WriteGroupInt(62, layer.colour);
            WriteGroupText(6, "Continuous");
        }
        WriteGroupText(0, "ENDTAB");
    }

    WriteGroupText(0, "TABLE");
    WriteGroupText(2, "STYLE");
    WriteHandle();
    // The number of styles the loop below writes; a font added there changes this count too.
    WriteGroupInt(70, 2);
    for (const char* font : {"txt", "ARIAL.TTF"}) {
        WriteGroupText(0, "STYLE");
        WriteHandle();
        // The first letter of the font picks the style name: "txt" goes with STANDARD, "ARIAL.TTF"
        // with INFO.
        WriteGroupText(2, font[0] == 't' ? "STANDARD" : "INFO");
        WriteGroupInt(70, 0);
        WriteGroupText(40, "0.0");
        WriteGroupText(41, "1.0");
        WriteGroupText(50, "0.0");
        WriteGroupInt(71, 0);
        WriteGroupInt(42, 10);
        WriteGroupText(3, font);
        WriteGroupText(4, "");
    }
    WriteGroupText(0, "ENDTAB");
    WriteGroupText(0, "ENDSEC");

    WriteGroupText(0, "SECTION");
    WriteGroupText(2, "BLOCKS");
    WriteGroupText(0, "ENDSEC");
    // No OBJECTS section: an R12 file has none, and GDAL's reader stops at one.

    WriteGroupText(0, "SECTION");
    // The section is left open here: entity records follow directly, and Close writes its ENDSEC.
    WriteGroupText(2, "ENTITIES");
    return true;
}

// Puts the entry into the buffer and notes where it starts and how long it is. The values that
// depend on the extent go through WriteGroupFixed and the rest are constants, so two extents
// normally give entries of equal length. For corners (0, 0) and (200, 100) the centre is 100, 50,
// the height 100 and the width-to-height ratio 2.
void DXFFileWriter::WriteViewport(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight)
{
    // Bytes already handed over plus bytes still pending give the offset in the finished file,
    // whether or not a flush comes in between.
    viewportPosition = written + static_cast<std::int64_t>(buffer.size());
    WriteGroupText(2, "*Active");
    WriteGroupInt(70, 0);
    WriteGroupText(10, "0.0");
    WriteGroupText(20, "0.0");
    WriteGroupText(11, "1.0");
    WriteGroupText(21, "1.0");
    WriteGroupFixed(12, (lowerLeft.x + upperRight.x) / 2.0);
    WriteGroupFixed(22, (lowerLeft.y + upperRight.y) / 2.0);
    WriteGroupText(13, "0.0");
    WriteGroupText(23, "0.0");
    WriteGroupText(14, "10.0");
    WriteGroupText(24, "10.0");
    WriteGroupText(15, "10.0");
    WriteGroupText(25, "10.0");
    WriteGroupText(16, "0.0");
    WriteGroupText(26, "0.0");
    WriteGroupText(36, "1.0");
    WriteGroupText(17, "0.0");
    WriteGroupText(27, "0.0");
    WriteGroupText(37, "0.0");
    const double height = upperRight.y - lowerLeft.y;
    WriteGroupFixed(40, height);
    // An extent without height gets ratio 0 instead of a division by zero.
    WriteGroupFixed(41, height != 0.0 ? (upperRight.x - lowerLeft.x) / height : 0.0);
    WriteGroupText(42, "50.0");
    WriteGroupText(43, "0.0");
    WriteGroupText(44, "0.0");
    WriteGroupText(50, "0.0");
    WriteGroupText(51, "0.0");
    WriteGroupInt(71, 0);
    WriteGroupText(72, "100");
    WriteGroupInt(73, 1);
    WriteGroupInt(74, 3);
    for (int group = 75; group <= 78; ++group)
        WriteGroupInt(group, 0);
    viewportLength = written + static_cast<std::int64_t>(buffer.size()) - viewportPosition;
}

// Composes the new entry in the emptied buffer, takes it out again and writes it straight over the
// first one. Once past the state check, the writer is Rewound even if the answer is false, so
// there is one attempt and later entity records are dropped.
bool DXFFileWriter::UpdateViewport(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight)
{
    if (state != State::Open)
        return false;
    // Empties the buffer, so that it afterwards holds the new entry and nothing else.
    FlushBuffer();
    state = State::Rewound;
    // WriteViewport overwrites both members with values for the end of the file, so the real ones
    // are kept here and put back below.
    const std::int64_t position = viewportPosition;
    const std::int64_t length = viewportLength;
    const std::int64_t end = written;
    WriteViewport(lowerLeft, upperRight);
    std::string entry;
    // Takes the entry out of the buffer; left there, Close would flush it to the file as ordinary
    // output.
    entry.swap(buffer);
    viewportPosition = position;
    viewportLength = length;
    // A value of 1e9 or more (-1e8 with its sign) widens the entry: writing it would
    // overwrite the tables after it, so the first entry stays.
    if (static_cast<std::int64_t>(entry.size()) != length)
        return false;
    if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0 ||
        std::fwrite(entry.data(), 1, entry.size(), file) != entry.size()) {
        WriteFailed();
        return false;
    }
    // The rewrite replaced bytes and added none, so the count of bytes written stays as it was.
    written = end;
    return true;
}

// Works from both Open and Rewound, since the group writers check the file and not the state.
// Without an open file, as on a second call, it returns false.
bool DXFFileWriter::Close()
{
    if (!file)
        return false;
    FlushBuffer();
    // Flushed before the seek: a seek may drop what it failed to write.
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_END) != 0)
        WriteFailed();
    // Has to come after the seek to the end: following UpdateViewport, the position would
    // otherwise be just behind the viewport entry and these lines would overwrite the tables.
    WriteGroupText(0, "ENDSEC");
    WriteGroupText(0, "EOF");
    FlushBuffer();
    if (std::fflush(file) != 0 || std::ferror(file))
        WriteFailed();
    // Closing can still report a failed write. The stream is gone in either case, so the pointer
    // is cleared regardless.
    if (std::fclose(file) != 0)
        WriteFailed();
    file = nullptr;
    state = State::Closed;
    return !failed;
}

// Affects records written from now on; earlier ones already carry their layer and colour as text
// in the output.
void DXFFileWriter::SetCurrentLayer(const DXF_current_layer_struct& layer)
{
    CopyBounded(currentLayer, Bounded(layer.name, DXFNameSize));
    currentColour = layer.colour;
    CopyBounded(currentTextStyle, Bounded(layer.textStyle, DXFNameSize));
}

std::string_view DXFFileWriter::LayerOf(const char* layer) const
{
    return layer[0] != '\0' ? Bounded(layer, DXFNameSize) : Bounded(currentLayer, DXFNameSize);
}

std::int32_t DXFFileWriter::ColourOf(std::int32_t colour) const
{
    // Zero counts as a colour of its own; a negative value stands for "use the current one".
    return colour >= 0 ? colour : currentColour;
}

void DXFFileWriter::WritePoint(const DXF_point_struct& point)
{
    if (!CanWriteEntities())
        return;
    WriteGroupText(0, "POINT");
    WriteGroupText(8, LayerOf(point.layer));
    WriteGroupInt(62, ColourOf(point.colour));
    WriteGroupReal(10, point.x);
    WriteGroupReal(20, point.y);
    WriteGroupReal(30, point.z);
    WriteGroupReal(39, point.thickness);
}

// True means "not stopped", so it is also the answer when nothing was written because the vertices
// are empty or the state is not Open.
bool DXFFileWriter::WritePolyline(const DXF_polyline_struct& polyline, const std::function<bool()>& stopped)
{
    if (!CanWriteEntities() || polyline.vertices.empty())
        return true;
    WriteGroupText(0, "POLYLINE");
    WriteGroupText(8, LayerOf(polyline.layer));
    WriteGroupText(6, "CONTINUOUS");
    WriteGroupInt(62, ColourOf(polyline.colour));
    WriteGroupInt(70, polyline.closed);
    WriteGroupInt(66, 1);
    WriteHandle();
    WriteGroupText(10, "0.0");
    WriteGroupText(20, "0.0");
    WriteGroupText(30, "0.0");
    WriteGroupReal(40, polyline.startWidth);
    WriteGroupReal(41, polyline.endWidth);
    return WritePolylineVertices(polyline.layer, polyline.vertices, polyline.startWidth, polyline.endWidth, stopped);
}

bool DXFFileWriter::WritePolylineVertices(const char* layer, const std::vector<DXF_vertex_struct>& vertices,
                                          double startWidth, double endWidth, const std::function<bool()>& stopped)
{
    // Resolved once for all vertices. The view points into the caller's field or currentLayer,
    // neither of which the loop changes.
    const std::string_view layerName = LayerOf(layer);
    App::PeriodicStop stop(stopped);
    for (const DXF_vertex_struct& vertex : vertices) {
        if (stop.Step())
            return false;
        WriteGroupText(0, "VERTEX");
        WriteGroupText(8, layerName);
        // The vertices carry the current colour even when the polyline has its own.
        WriteGroupInt(62, currentColour);
        // Each vertex takes a handle of its own after the polyline's, so a polyline of 3 vertices
        // uses 4.
        WriteHandle();
        WriteGroupReal(10, vertex.x);
        WriteGroupReal(20, vertex.y);
        WriteGroupReal(30, vertex.z);
        WriteGroupReal(40, startWidth);
        WriteGroupReal(41, endWidth);
    }
    // Ends the vertex list; without it a reader cannot tell that the polyline is complete.
    WriteGroupText(0, "SEQEND");
    return true;
}

void DXFFileWriter::WriteCircle(const DXF_circle_struct& circle)
{
    if (!CanWriteEntities())
        return;
    WriteGroupText(0, "CIRCLE");
    WriteGroupText(8, LayerOf(circle.layer));
    WriteGroupInt(62, ColourOf(circle.colour));
    WriteGroupReal(10, circle.x);
    WriteGroupReal(20, circle.y);
    WriteGroupReal(30, circle.z);
    WriteGroupReal(40, circle.radius);
    WriteGroupReal(39, circle.thickness);
}

void DXFFileWriter::WriteArc(const DXF_arc_struct& arc)
{
    if (!CanWriteEntities())
        return;
    WriteGroupText(0, "ARC");
    WriteGroupText(8, LayerOf(arc.layer));
    WriteGroupInt(62, ColourOf(arc.colour));
    WriteGroupReal(10, arc.x);
    WriteGroupReal(20, arc.y);
    WriteGroupReal(30, arc.z);
    WriteGroupReal(40, arc.radius);
    WriteGroupReal(50, ArcAngleDegrees(arc.startAngle));
    WriteGroupReal(51, ArcAngleDegrees(arc.endAngle));
    WriteGroupReal(39, arc.thickness);
}

void DXFFileWriter::WriteText(const DXF_text_struct& text)
{
    if (!CanWriteEntities())
        return;
    WriteGroupText(0, "TEXT");
    WriteGroupText(8, LayerOf(text.layer));
    WriteGroupInt(62, ColourOf(text.colour));
    WriteGroupInt(73, text.verticalAlignment);
    WriteGroupInt(72, text.horizontalAlignment);
    WriteHandle();
    WriteGroupReal(10, text.x);
    WriteGroupReal(20, text.y);
    // The alignment point repeats the insertion point, so the text is placed at the same spot
    // whichever of the two its alignment makes a reader use.
    WriteGroupReal(11, text.x);
    WriteGroupReal(21, text.y);
    WriteGroupInt(40, text.height);
    WriteGroupText(1, Bounded(text.text, DXFTextSize));
    WriteGroupReal(50, text.rotation);
    // With no current style the group is left out, not written empty.
    if (currentTextStyle[0] != '\0')
        WriteGroupText(7, Bounded(currentTextStyle, DXFNameSize));
}

void DXFFileWriter::AssignText(char (&field)[DXFTextSize], std::string_view source)
{
    // Converted before it is cut: Windows-1252 has one byte per character, so the cut cannot split
    // one, as it could in UTF-8.
    CopyBounded(field, Utils::Utf8ToCp1252(source));
}

void DXFFileWriter::AssignName(char (&field)[DXFNameSize], std::string_view source)
{
    CopyBounded(field, Utils::Utf8ToCp1252(source));
}

// The batch writers make one record per object on the current layer, in the current colour.
namespace {

template <typename Record>
Record OnCurrentLayer()
{
    Record record;
    // Negative, so ColourOf replaces it with the current colour.
    record.colour = -1;
    return record;
}

void AppendVertices(std::vector<DXF_vertex_struct>& vertices, const std::vector<GR_Point>& points)
{
    for (const GR_Point& point : points)
        vertices.push_back({point.x, point.y, 0.0});
}

}  // namespace

void DXFFileWriter::WritePoints(const std::vector<GR_Point>& points)
{
    auto record = OnCurrentLayer<DXF_point_struct>();
    for (const GR_Point& point : points) {
        record.x = point.x;
        record.y = point.y;
        WritePoint(record);
    }
}

void DXFFileWriter::WriteLines(const std::vector<GR_Line>& lines)
{
    auto record = OnCurrentLayer<DXF_polyline_struct>();
    for (const GR_Line& line : lines) {
        // The record is shared by the whole loop; without clearing, each polyline would also
        // contain the vertices of those before it.
        record.vertices.clear();
        AppendVertices(record.vertices, line.points);
        WritePolyline(record);
    }
}

void DXFFileWriter::WritePolyLines(const std::vector<GR_PolyLine>& polyLines)
{
    auto record = OnCurrentLayer<DXF_polyline_struct>();
    for (const GR_PolyLine& polyLine : polyLines) {
        // The lines' nodes one after the other: a node shared by two lines is written twice.
        record.vertices.clear();
        for (const GR_Line& line : polyLine.lines)
            AppendVertices(record.vertices, line.points);
        WritePolyline(record);
    }
}

void DXFFileWriter::WritePolygons(const std::vector<GR_Polygon>& polygons)
{
    auto record = OnCurrentLayer<DXF_polyline_struct>();
    // Goes out as group 70 and makes a reader draw the edge from the last vertex back to the
    // first.
    record.closed = 1;
    for (const GR_Polygon& polygon : polygons) {
        record.vertices.clear();
        AppendVertices(record.vertices, polygon.points);
        WritePolyline(record);
    }
}

void DXFFileWriter::WriteCircles(const std::vector<GR_Circle>& circles)
{
    auto record = OnCurrentLayer<DXF_circle_struct>();
    for (const GR_Circle& circle : circles) {
        record.x = circle.centre.x;
        record.y = circle.centre.y;
        record.radius = circle.radius;
        WriteCircle(record);
    }
}

void DXFFileWriter::WriteArcs(const std::vector<GR_Arc>& arcs)
{
    auto record = OnCurrentLayer<DXF_arc_struct>();
    for (const GR_Arc& arc : arcs) {
        record.x = arc.centre.x;
        record.y = arc.centre.y;
        record.radius = arc.radius;
        record.startAngle = arc.startAngle;
        record.endAngle = arc.endAngle;
        WriteArc(record);
    }
}

void DXFFileWriter::WriteTexts(const std::vector<GR_Text>& texts)
{
    auto record = OnCurrentLayer<DXF_text_struct>();
    record.verticalAlignment = 2;
    record.horizontalAlignment = 0;
    for (const GR_Text& text : texts) {
        record.x = text.insertionPoint.x;
        record.y = text.insertionPoint.y;
        // Truncated toward zero; heights beyond the integer range give 0.
        record.height = std::fabs(text.height) < 2147483648.0 ? static_cast<std::int32_t>(text.height) : 0;
        record.rotation = text.rotation;
        // The record is reused, but AssignText zeroes the rest of the field, so a short text after
        // a long one shows no leftovers.
        AssignText(record.text, text.text);
        WriteText(record);
    }
}

// Appends the code line, for example a blank, "10" and CR LF. It neither checks for an open file
// nor flushes; the caller adds the value line straight after it.
void DXFFileWriter::WriteGroupCode(int group)
{
    char digits[16];
    buffer.push_back(' ');
    const auto result = std::to_chars(digits, digits + sizeof digits, group);
    buffer.append(digits, result.ptr);
    buffer.append(EndOfLine);
}

void DXFFileWriter::WriteGroupInt(int group, std::int64_t value)
{
    if (!file)
        return;
    WriteGroupCode(group);
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    buffer.append(digits, result.ptr);
    buffer.append(EndOfLine);
    if (buffer.size() >= BufferBlock)
        FlushBuffer();
}

void DXFFileWriter::WriteGroupReal(int group, double value)
{
    if (!file)
        return;
    WriteGroupCode(group);
    // Large enough for the longest finite double: a sign, 309 digits, the point and 6 decimals
    // make 317 characters.
    char digits[400];
    const char* end = Utils::ToCharsFixed(digits, digits + sizeof digits, value, 6);
    buffer.append(digits, static_cast<std::size_t>(end - digits));
    buffer.append(EndOfLine);
    if (buffer.size() >= BufferBlock)
        FlushBuffer();
}

void DXFFileWriter::WriteGroupFixed(int group, double value)
{
    WriteGroupCode(group);
    // Thirteen characters with three decimals, zeros filling the front: 1234.5 becomes
    // 000001234.500 and -12.5 becomes -00000012.500. The constant width is what allows the
    // viewport entry to be replaced in place.
    buffer.append(Utils::FormatFixedZeroPadded(value, 13, 3));
    buffer.append(EndOfLine);
}

void DXFFileWriter::WriteGroupText(int group, std::string_view text)
{
    if (!file)
        return;
    WriteGroupCode(group);
    // Marks where the value begins, so that the replacement below leaves the line ends of earlier
    // pairs alone.
    const std::size_t start = buffer.size();
    buffer.append(text);
    // One CR or LF inside a value would throw every later pair out of step.
    std::replace_if(
        buffer.begin() + static_cast<std::ptrdiff_t>(start), buffer.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
    buffer.append(EndOfLine);
    if (buffer.size() >= BufferBlock)
        FlushBuffer();
}

void DXFFileWriter::WriteHandle()
{
    // Numbers run on through tables and entities alike, so no two handles in the file are equal.
    WriteGroupInt(5, handle++);
}

void DXFFileWriter::FlushBuffer()
{
    if (buffer.empty() || !file)
        return;
    if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
        WriteFailed();
    // Counted and cleared even after a failed write: offsets stay consistent and the buffer does
    // not keep growing, while the failure is already recorded.
    written += static_cast<std::int64_t>(buffer.size());
    buffer.clear();
}

// Called straight after the failing call, whose errno tells why.
void DXFFileWriter::WriteFailed()
{
    // Read first, because building the message may itself change errno.
    const int reason = errno;
    // Reports the first failure alone; a full disk would otherwise add an error for each later
    // block.
    if (!failed)
        AddError(Utils::FileFailureText("Cannot write file", fileName, reason));
    failed = true;
}

}  // namespace App
