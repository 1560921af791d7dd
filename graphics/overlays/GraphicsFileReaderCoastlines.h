#pragma once
// The coastlines of the survey's plots and maps: the polygons of a GSHHS level-1
// shapefile (<databases folder>/Maps/GSHHS_{i,h,f}_L1.shp by resolution) whose bounding
// boxes overlap the geographic limits, converted from the file's .prj CRS into the map
// projection and clipped to the map rectangle of the limits' four corners, with the
// rectangle itself as a border line when asked.
//
// The map projection and the transformation of the parameters are borrowed: their owner
// keeps them alive while the reader lives.

#include "graphics/GraphicsFileReader.h"
#include "graphics/dxf/CoastlineParms.h"

namespace App {

class GraphicsFileReaderCoastlines : public GraphicsFileReader {
public:
    explicit GraphicsFileReaderCoastlines(const Coastlines::parms_struct& parameters);

    // False, without a message, for a resolution other than 0 to 2 (nothing is opened)
    // and when the shapefile cannot be opened. A failed conversion leaves its errors
    // ("Coordinates have not been converted") on this reader.
    bool Read() override;
    // Clips every list to the map rectangle of the limits and adds the border line when
    // asked. Nothing without a map projection or with limits that are not valid; with a
    // warning, and nothing clipped, when the corners do not project to a rectangle.
    void ClipToLimits();

    Coastlines::parms_struct parameters;
};

}  // namespace App
