#pragma once
// Writes an ASCII DXF drawing: a fixed header, a tables section with one viewport, the
// caller's layers and the text styles STANDARD and INFO, empty blocks and objects
// sections, and an entities section the caller fills. The viewport entry is written
// with fixed-width numbers so that UpdateViewport can rewrite it in place once the
// final extent is known.
//
// Lines end with CR LF and reals use "." whatever the locale. Write, flush and close
// failures are collected as "Cannot write file: <path>" and make Close return false.
//
// Calling order: AddLayer*, Open, any mix of SetCurrentLayer and entity writers,
// optionally UpdateViewport, then Close.

#include "app/ModuleErrorHandler.h"
#include "graphics/dxf/DXFRecords.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

class GR_Point;
class GR_Line;
class GR_PolyLine;
class GR_Polygon;
class GR_Circle;
class GR_Arc;
class GR_Text;

class DXFFileWriter : public ModuleErrorHandler {
public:
    DXFFileWriter();
    // Closes a file left open.
    ~DXFFileWriter();
    DXFFileWriter(const DXFFileWriter&) = delete;
    DXFFileWriter& operator=(const DXFFileWriter&) = delete;

    // Before Open: the LAYER table is written from this list.
    void AddLayer(const DXF_layer_struct& layer);
    // ".dxf" is appended when the file name has no extension. False, with nothing
    // written, when the file cannot be created (the caller reports it).
    bool Open(const std::string& fileName, const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight);
    // The layer, colour and text style of the records that leave theirs unset.
    void SetCurrentLayer(const DXF_current_layer_struct& layer);
    // Rewrites the viewport entry for a new extent. The entry is rewritten only when it
    // keeps the byte length of the first one (every value within 13 characters);
    // otherwise the first entry stays and the answer is false. Only Close may follow.
    bool UpdateViewport(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight);
    // Ends the entities section and the file; false when any write, flush or close failed.
    bool Close();

    bool IsOpen() const { return file != nullptr; }
    const std::string& FileName() const { return fileName; }

    void WritePoint(const DXF_point_struct& point);
    // A polyline without vertices writes nothing and takes no handle. A polyline
    // of millions of vertices asks stopped (when given) every few thousand
    // vertices; once it says so the rest, SEQEND too, is left out (the file is
    // to be dropped) and the result is false.
    bool WritePolyline(const DXF_polyline_struct& polyline, const std::function<bool()>& stopped = {});
    void WriteCircle(const DXF_circle_struct& circle);
    void WriteArc(const DXF_arc_struct& arc);
    void WriteText(const DXF_text_struct& text);

    // UTF-8 into the record's Windows-1252 field, at most 511 (text) or 255 (name) characters.
    static void AssignText(char (&field)[DXFTextSize], std::string_view source);
    static void AssignName(char (&field)[DXFNameSize], std::string_view source);

    // Each object on the current layer in the current colour, in vector order.
    void WritePoints(const std::vector<GR_Point>& points);
    void WriteLines(const std::vector<GR_Line>& lines);
    void WritePolyLines(const std::vector<GR_PolyLine>& polyLines);
    void WritePolygons(const std::vector<GR_Polygon>& polygons);
    void WriteCircles(const std::vector<GR_Circle>& circles);
    void WriteArcs(const std::vector<GR_Arc>& arcs);
    void WriteTexts(const std::vector<GR_Text>& texts);

    // One group pair each. A CR or LF inside a text value is written as a blank, so the
    // pairs after it stay in step; an empty text gives an empty value line.
    void WriteGroupInt(int group, std::int64_t value);
    void WriteGroupReal(int group, double value);  // "%f": six decimals
    void WriteGroupText(int group, std::string_view text);
    void WriteHandle();

private:
    enum class State { New, Open, Rewound, Closed };

    void WriteViewport(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight);
    void WriteGroupCode(int group);
    void WriteGroupFixed(int group, double value);  // "%013.3f"
    bool WritePolylineVertices(const char* layer, const std::vector<DXF_vertex_struct>& vertices, double startWidth,
                               double endWidth, const std::function<bool()>& stopped);
    std::string_view LayerOf(const char* layer) const;
    std::int32_t ColourOf(std::int32_t colour) const;
    bool CanWriteEntities() const { return state == State::Open; }
    void FlushBuffer();
    void WriteFailed();

    std::FILE* file = nullptr;
    std::string fileName;
    State state = State::New;
    bool failed = false;
    std::string buffer;           // pending bytes, written in large blocks
    std::int64_t written = 0;     // bytes handed to the file so far
    std::int64_t viewportPosition = 0;
    std::int64_t viewportLength = 0;
    std::int32_t handle = 1;
    char currentLayer[DXFNameSize] = "STANDARD";
    std::int32_t currentColour = 7;
    char currentTextStyle[DXFNameSize] = {};
    std::vector<DXF_layer_struct> layers;
};

}  // namespace App
