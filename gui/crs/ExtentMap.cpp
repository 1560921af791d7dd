#include "gui/crs/ExtentMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Projection.h"

namespace Gui {

using Domain::EPSG::Projection;

namespace {

constexpr int MercatorMethod = 9804;
constexpr double WGS84SemiMajorAxis = 6378137.0;
constexpr double WGS84InverseFlattening = 298.257223563;
constexpr double RadiansPerDegree = 0.017453292519943295;

}  // namespace

std::unique_ptr<Projection> MakeWorldMercator()
{
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = MercatorMethod;
    definition.methodName = Projection::GetMethodName(MercatorMethod);
    definition.conversionName = "World Mercator";
    definition.crsName = "WGS 84 / World Mercator";
    std::string error;
    if (!Domain::EPSG::EllipsoidShape::FromInverseFlattening(WGS84SemiMajorAxis, WGS84InverseFlattening,
                                                             definition.ellipsoid, error))
        return nullptr;
    // Latitude and longitude of natural origin, scale factor, false easting and northing (EPSG 3395).
    definition.parameters = {{8801, 0.0}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}};
    return Projection::Create(definition, error);
}

std::vector<PixelRect> ExtentRectangles(double north, double west, double south, double east,
                                        const Projection& projection, int width, int height)
{
    north = std::clamp(north, -ExtentMapLatitudeLimit, ExtentMapLatitudeLimit);
    south = std::clamp(south, -ExtentMapLatitudeLimit, ExtentMapLatitudeLimit);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    if (width <= 0 || !projection.GeogToGridMetres(north * RadiansPerDegree, west * RadiansPerDegree, x1, y1) ||
        !projection.GeogToGridMetres(south * RadiansPerDegree, east * RadiansPerDegree, x2, y2))
        return {};
    const int metresPerPixel = ExtentMapSpan / width;
    if (metresPerPixel == 0)
        return {};
    const auto pixels = [metresPerPixel](double metres) { return static_cast<int>(std::trunc(metres / metresPerPixel)); };
    PixelRect box;
    box.left = width / 2 + pixels(x1);
    box.top = height / 2 - pixels(y1);
    box.right = width / 2 + pixels(x2);
    box.bottom = height / 2 - pixels(y2);
    if (box.top - box.bottom < 2)
        box.bottom += 2;
    if (box.left - box.right < 2)
        box.right += 2;
    if (box.right > box.left)
        return {box};
    // Across the 180th meridian: from the left border to right, and from left to the right border.
    return {PixelRect{0, box.top, box.right, box.bottom}, PixelRect{box.left, box.top, width, box.bottom}};
}

}  // namespace Gui
