#pragma once
// The world map of the extent form and the bounding box drawn on it, free of
// widgets: one WGS 84 / World Mercator projection (method 9804 on the WGS 84
// ellipsoid, latitude and longitude of origin 0, scale 1, no false origin),
// a 640 x 518 pixel picture with latitude 0 and longitude 0 at its centre and
// 62 500 metres a pixel, the pixel rectangles of a box in degrees, and the land
// of the GSHHS shoreline file of the databases folder in the picture's pixels.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Domain::EPSG {
class Projection;
}

namespace Gui {

constexpr int ExtentMapWidth = 640;
constexpr int ExtentMapHeight = 518;
// The projected metres the picture's width spans.
constexpr int ExtentMapSpan = 40000000;
// The box is drawn between these latitudes at most.
constexpr double ExtentMapLatitudeLimit = 80.0;

// Made from its fixed definition, never from a store; null only when the
// projection cannot be made.
std::unique_ptr<Domain::EPSG::Projection> MakeWorldMercator();

// Pixel edges; a rectangle spans left to right and top to bottom.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The rectangles of a box in degrees on a picture of the given size: one, or
// two for a box across the 180th meridian (from the left border and to the
// right border). The latitudes are limited to ±80°; a box of no height or
// width grows by 2 pixels. None when a corner cannot be projected.
std::vector<PixelRect> ExtentRectangles(double north, double west, double south, double east,
                                        const Domain::EPSG::Projection& projection, int width, int height);

// What the map says where it has no land to draw.
constexpr const char* NoCoastlineDataText = "No coastline data: no GSHHS_i_L1.shp in the Maps folders";

// The shoreline file the map draws its land from: GSHHS_i_L1.shp (intermediate), else
// the low or crude one of the GSHHS set (GSHHS_l_L1.shp, GSHHS_c_L1.shp) when that is
// all there is, in the folders the coastline layers look in (<databases folder>/Maps,
// then the program's, App::Coastlines::CoastlineFolders); empty when there is none.
std::string WorldMapShorelineFile(const std::string& databasesFolder);
std::string WorldMapShorelineFile(const std::string& databasesFolder, const std::string& programFolder);

// One ring of land in the picture's pixels (x right, y down), its last point its first.
using PixelRing = std::vector<std::pair<double, double>>;

// The land of a shoreline file in WGS 84 degrees on a picture of the given size: each
// ring cut at ±80° latitude (the Mercator map's edge; the poles have no place on it)
// and projected. False, with the reason and no rings, when the file cannot be read.
bool WorldMapLand(const std::string& file, const Domain::EPSG::Projection& projection, int width, int height,
                  std::vector<PixelRing>& rings, std::string& error);

}  // namespace Gui
