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

#include <string>
#include <vector>

namespace App {

class GraphicsFileCoordConverter;

class GraphicsFileReaderCoastlines : public GraphicsFileReader {
public:
    explicit GraphicsFileReaderCoastlines(const Coastlines::parms_struct& parameters);

    // False, without a message, for a resolution other than 0 to 2 (nothing is opened).
    // The file is taken from the first folder of Coastlines::CoastlineFolders that holds
    // it. False with an error naming the file when it is in none of them (where it was
    // looked for and what the user can do) or cannot be read. A conversion that cannot be made at all leaves
    // "Coordinates have not been converted" on this reader.
    //
    // The polygons are cut in degrees to a window round the map rectangle before they are
    // converted: the coast far from the map (the rest of a continent) is never converted,
    // where the map projection would fail or fold it back across the map. A polygon that
    // still cannot be converted whole is left out, with a warning, never drawn half
    // converted.
    bool Read() override;
    // Clips every list to the map rectangle of the limits and adds the border line when
    // asked. Nothing without a map projection or with limits that are not valid; with a
    // warning, and nothing clipped, when the corners do not project to a rectangle.
    void ClipToLimits();

    Coastlines::parms_struct parameters;

private:
    // The range of the limits' four projected corners; false, with the warning text,
    // when a corner cannot be projected or the range is empty.
    bool MapRectangle(double& minE, double& maxE, double& minN, double& maxN, std::string& problem) const;
    void CutToMapWindow(std::vector<GR_Polygon>& shapes, const GraphicsFileCoordConverter& converter) const;
    bool ConvertWholePolygons(std::vector<GR_Polygon>& shapes, GraphicsFileCoordConverter& converter);
};

}  // namespace App
