#pragma once
// An ESRI shapefile as an overlay: point shapes and the points of multipoint shapes
// become points, each polyline record one polyline (one line per part), each polygon
// ring one polygon of its own (outer rings and holes alike, the repeated closing point
// kept). The .prj description beside the file goes to an attached converter, which
// Load then applies.

#include "app/AppTypes.h"
#include "graphics/GraphicsFileReader.h"

#include <string>

namespace App {

namespace Shapefiles {
struct shPoint_struct;
}

class GraphicsFileReaderSHP : public GraphicsFileReader {
public:
    // limits is copied; a rectangle that is not valid lets every polygon through, a
    // valid one drops the polygon records whose bounding box misses it.
    GraphicsFileReaderSHP(const std::string& fileName, const extent_struct& limits);

    // False, with no message and the lists untouched, when the shapefile cannot be opened.
    // A part whose indices fall outside its record ends that record, without a message.
    bool Read() override;

    // For a shape type with Z or M values the point carries the measure (not the z
    // coordinate) unless it is below -1e39 or not a number.
    static GR_Point MakePoint(const Shapefiles::shPoint_struct& shapePoint, bool hasZOrM);

    // A measure at or above this is a value; the shapefile format's own "no data" is
    // below -1e38, so measures between the two are taken as values.
    static constexpr double NoMeasureBelow = -1e39;

    extent_struct limits;
};

}  // namespace App
