#pragma once
// The flat records the DXF file writer consumes. Every record is zero-filled when made:
// an empty layer name means the writer's current layer, but colour 0 is written as
// colour 0; a record that is to take the current colour sets its colour to -1 (any
// negative value). Names and texts are NUL-terminated Windows-1252 bytes; fill them
// from UTF-8 with DXFFileWriter::AssignName and DXFFileWriter::AssignText.

#include <cstdint>
#include <vector>

namespace App {

constexpr int DXFNameSize = 256;  // at most 255 characters
constexpr int DXFTextSize = 512;  // at most 511 characters

struct DXF_vertex_struct {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One LAYER table entry. A negative colour marks the layer as switched off.
struct DXF_layer_struct {
    char name[DXFNameSize] = {};
    std::int32_t colour = 0;
};

struct DXF_current_layer_struct {
    char name[DXFNameSize] = {};
    std::int32_t colour = 0;
    char textStyle[DXFNameSize] = {};  // written into TEXT records when not empty
};

struct DXF_point_struct {
    char layer[DXFNameSize] = {};
    std::int32_t colour = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double thickness = 0.0;
};

struct DXF_polyline_struct {
    char layer[DXFNameSize] = {};
    std::int32_t colour = 0;
    std::vector<DXF_vertex_struct> vertices;
    double startWidth = 0.0;
    double endWidth = 0.0;
    std::int32_t closed = 0;  // group 70: 0 open, 1 closed
};

struct DXF_circle_struct {
    char layer[DXFNameSize] = {};
    std::int32_t colour = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double radius = 0.0;
    double thickness = 0.0;
};

// Angles in radians clockwise from north; the file holds degrees counter-clockwise from east.
struct DXF_arc_struct {
    char layer[DXFNameSize] = {};
    std::int32_t colour = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    double thickness = 0.0;
};

struct DXF_text_struct {
    char layer[DXFNameSize] = {};
    std::int32_t colour = 0;
    char text[DXFTextSize] = {};
    std::int32_t height = 0;
    double rotation = 0.0;              // degrees, written to group 50 unchanged
    std::int32_t verticalAlignment = 0;    // group 73
    std::int32_t horizontalAlignment = 0;  // group 72
    double x = 0.0;
    double y = 0.0;
};

}  // namespace App
