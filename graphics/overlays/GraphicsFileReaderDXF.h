#pragma once
// An ASCII DXF drawing as an overlay: points, lines (every POLYLINE and LWPOLYLINE
// arrives as its two-point segments), circles, arcs and texts. Polylines and polygons
// stay empty. Text rotations are turned to the plot's clockwise sense and the DXF
// justification codes the plot does not draw are mapped onto centre and middle.

#include "graphics/GraphicsFileReader.h"

#include <cstdint>
#include <string>

namespace App {

class GraphicsFileReaderDXF : public GraphicsFileReader {
public:
    explicit GraphicsFileReaderDXF(const std::string& fileName);

    // False, with no message and the lists untouched, when the file cannot be opened.
    bool Read() override;

    // Group 72: 0 left, 1 centre, 2 right; aligned, middle, fit and anything else centre.
    static int HorizontalJustification(std::int32_t group72);
    // Group 73: 0 baseline, 1 bottom, 2 middle, 3 top; anything else middle.
    static int VerticalJustification(std::int32_t group73);
};

}  // namespace App
