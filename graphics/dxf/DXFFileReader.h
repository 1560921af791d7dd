#pragma once
// Reads an ASCII DXF file into five flat lists: points, line segments, circles, arcs and
// texts. Only geometry and text are kept (no layers, colours, handles, z, widths or
// bulges); every POLYLINE (with its VERTEX records) and LWPOLYLINE is broken into line
// segments. One pass over the group pairs, driven by a small state machine; sections are
// not told apart, so BLOCKS entities are read like ENTITIES ones.
//
// Overlay files are untrusted: lines of any length are read whole, a number that is
// malformed or not finite reads as 0, and a stored text keeps at most 255 characters.

#include <cstdint>
#include <string>
#include <vector>

namespace App {

struct dxfpoint_struct {
    double x = 0.0;
    double y = 0.0;
};

struct dxfline_struct {
    double x1 = 0.0;  // start
    double y1 = 0.0;
    double x2 = 0.0;  // end
    double y2 = 0.0;
};

struct dxfcircle_struct {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
};

// Angles in radians clockwise from north.
struct dxfarc_struct {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

struct dxftext_struct {
    double x1 = 0.0;  // insertion point
    double y1 = 0.0;
    double x2 = 0.0;  // alignment point; the insertion point when the file gives none
    double y2 = 0.0;
    double rotation = 0.0;  // the file's group 50, degrees, unconverted
    double height = 0.0;
    std::int32_t horizontalAlignment = 0;  // group 72
    std::int32_t verticalAlignment = 0;    // group 73
    std::string text;  // UTF-8 of at most 255 Windows-1252 characters of the file, case kept
};

class DXFFileReader {
public:
    // Appends what the file holds to the lists (they are never cleared). False, with the
    // lists untouched, when the file cannot be opened; true otherwise.
    bool Read(const std::string& fileName);

    std::vector<dxfpoint_struct> points;
    std::vector<dxfline_struct> lines;
    std::vector<dxfcircle_struct> circles;
    std::vector<dxfarc_struct> arcs;
    std::vector<dxftext_struct> texts;
};

}  // namespace App
