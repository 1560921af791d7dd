#pragma once
// The world map of the extent form and the bounding box drawn on it, free of
// widgets: one WGS 84 / World Mercator projection (method 9804 on the WGS 84
// ellipsoid, latitude and longitude of origin 0, scale 1, no false origin),
// a 640 x 518 pixel picture with latitude 0 and longitude 0 at its centre and
// 62 500 metres a pixel, and the pixel rectangles of a box in degrees.

#include <memory>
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

}  // namespace Gui
