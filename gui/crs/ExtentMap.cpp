/*
 * Turns geographic boxes and shoreline polygons into pixel shapes on a World Mercator picture.
 * Both go the same way: latitudes are limited to ±80°, degrees become radians, the projection
 * gives metres from the origin, and these are scaled to pixels around the picture's centre. The
 * caller makes the projection once with MakeWorldMercator and passes the same one, with the same
 * picture size, to ExtentRectangles and WorldMapLand, so that box and land line up.
 * WorldMapShorelineFile finds the file that WorldMapLand reads.
 */
#include "gui/crs/ExtentMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <filesystem>

namespace Gui {

using Domain::EPSG::Projection;

namespace {

constexpr int MercatorMethod = 9804;
constexpr double WGS84SemiMajorAxis = 6378137.0;
constexpr double WGS84InverseFlattening = 298.257223563;
constexpr double RadiansPerDegree = 0.017453292519943295;

struct Degrees {
    double lon;
    double lat;
};

// The ring's part on the side of the parallel that keep says (Sutherland-Hodgman on one
// line); the ring comes without its closing point and goes out so.
template <typename Keep>
std::vector<Degrees> CutAtLatitude(const std::vector<Degrees>& ring, double latitude, Keep keep)
{
    std::vector<Degrees> kept;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // The first point is paired with the last, so the edge that closes the ring is cut as
        // well.
        const Degrees& from = ring[i == 0 ? ring.size() - 1 : i - 1];
        const Degrees& to = ring[i];
        const bool fromIn = keep(from.lat), toIn = keep(to.lat);
        if (fromIn != toIn) {
            // The two latitudes differ here, one being kept and the other not, so the divisor is
            // not zero. From 10°E 78°N to 20°E 82°N with the limit 80, along is 0.5 and the
            // crossing lies at 15°E.
            const double along = (latitude - from.lat) / (to.lat - from.lat);
            kept.push_back({from.lon + along * (to.lon - from.lon), latitude});
        }
        // Only the edge's end is added, after any crossing; its start was handled as the end of
        // the edge before. This keeps the points in ring order without duplicates.
        if (toIn)
            kept.push_back(to);
    }
    return kept;
}

}  // namespace

std::unique_ptr<Projection> MakeWorldMercator()
{
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = MercatorMethod;
    definition.methodName = Projection::GetMethodName(MercatorMethod);
    definition.conversionName = "World Mercator";
    definition.crsName = "WGS 84 / World Mercator";
    std::string error;
    // The ellipsoid is built into the definition, so this has to succeed before the projection is
    // created.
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
    // Mercator northings grow without bound towards the poles, so the limit comes before the
    // projection.
    north = std::clamp(north, -ExtentMapLatitudeLimit, ExtentMapLatitudeLimit);
    south = std::clamp(south, -ExtentMapLatitudeLimit, ExtentMapLatitudeLimit);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // x1 and y1 belong to the north-west corner, x2 and y2 to the south-east one.
    if (width <= 0 || !projection.GeogToGridMetres(north * RadiansPerDegree, west * RadiansPerDegree, x1, y1) ||
        !projection.GeogToGridMetres(south * RadiansPerDegree, east * RadiansPerDegree, x2, y2))
        return {};
    // Whole metres: 40000000 / 640 gives 62500. A width above the span would give 0, hence the
    // test before it is used as a divisor.
    const int metresPerPixel = ExtentMapSpan / width;
    if (metresPerPixel == 0)
        return {};
    // Truncation towards zero treats both sides of the centre alike: at width 640, longitudes 90
    // and -90 lie about 160.3 pixels out and become 320 + 160 = 480 and 320 - 160 = 160.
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

std::string WorldMapShorelineFile(const std::string& databasesFolder)
{
    return WorldMapShorelineFile(databasesFolder, Utils::GetProgramFolder());
}

std::string WorldMapShorelineFile(const std::string& databasesFolder, const std::string& programFolder)
{
    const std::vector<std::string> folders = App::Coastlines::CoastlineFolders(databasesFolder, programFolder);
    // The names form the outer loop, so a finer file in a later folder wins over a coarser one in
    // an earlier folder.
    for (const char* name : {"GSHHS_i_L1.shp", "GSHHS_l_L1.shp", "GSHHS_c_L1.shp"}) {
        for (const std::string& maps : folders) {
            const std::string path = Utils::CombinePath(maps, name);
            std::error_code ignored;
            // The overload with an error code does not throw on a path that cannot be examined;
            // the search goes on to the next one.
            if (std::filesystem::is_regular_file(path, ignored))
                return path;
        }
    }
    return {};
}

bool WorldMapLand(const std::string& file, const Projection& projection, int width, int height,
                  std::vector<PixelRing>& rings, std::string& error)
{
    // Cleared before reading, so a failure leaves no rings from an earlier call.
    rings.clear();
    App::Shapefiles::ShapeFileReader reader(file, App::MakeExtent(-180.0, 180.0, -ExtentMapLatitudeLimit,
                                                                  ExtentMapLatitudeLimit));
    if (!reader.Read()) {
        error = "Coastline file cannot be read: " + file;
        return false;
    }
    // No picture to draw on, but the file was readable: success with no rings, and no division by
    // zero below.
    if (width <= 0)
        return true;
    const double metresPerPixel = static_cast<double>(ExtentMapSpan) / width;
    // Both tests include the limit itself, so points lying exactly on ±80° are kept.
    const auto inside = [](double limit, bool below) {
        return [limit, below](double lat) { return below ? lat <= limit : lat >= limit; };
    };
    std::vector<Degrees> ring;
    for (const App::Shapefiles::shPolygon_struct& polygon : reader.polygons) {
        // A polygon without a list of parts still gets one pass, with all its points as one ring.
        for (std::size_t part = 0; part < std::max<std::size_t>(polygon.parts.size(), 1); ++part) {
            const std::size_t first = polygon.parts.empty() ? 0 : static_cast<std::size_t>(polygon.parts[part]);
            // A part ends where the next begins, the last at the end of the points. Parts {0, 5}
            // of 12 points give points 0 to 4 and 5 to 11.
            const std::size_t end = part + 1 < polygon.parts.size() ? static_cast<std::size_t>(polygon.parts[part + 1])
                                                                    : polygon.points.size();
            ring.clear();
            for (std::size_t i = first; i < end; ++i)
                ring.push_back({polygon.points[i].x, polygon.points[i].y});
            // CutAtLatitude expects the ring without its repeated closing point. The size test
            // keeps a single point from being taken for its own repeat.
            if (ring.size() > 1 && ring.front().lon == ring.back().lon && ring.front().lat == ring.back().lat)
                ring.pop_back();
            ring = CutAtLatitude(ring, ExtentMapLatitudeLimit, inside(ExtentMapLatitudeLimit, true));
            ring = CutAtLatitude(ring, -ExtentMapLatitudeLimit, inside(-ExtentMapLatitudeLimit, false));
            // Fewer than three points enclose no area; a ring wholly beyond a limit comes out of
            // the cuts empty.
            if (ring.size() < 3)
                continue;
            PixelRing pixels;
            pixels.reserve(ring.size() + 1);
            for (const Degrees& point : ring) {
                double x = 0.0, y = 0.0;
                if (!projection.GeogToGridMetres(point.lat * RadiansPerDegree, point.lon * RadiansPerDegree, x, y))
                    break;
                // Northing grows upwards and picture rows downwards, hence the minus. The centre
                // uses the same whole-number halves as ExtentRectangles, 320 and 259 for 640 x
                // 518.
                pixels.emplace_back(width / 2 + x / metresPerPixel, height / 2 - y / metresPerPixel);
            }
            if (pixels.size() != ring.size())
                continue;  // a ring that cannot be projected whole is left out, never drawn in part
            // Closes the ring again after the cuts, as PixelRing promises; the reserve above
            // counted this extra point.
            pixels.push_back(pixels.front());
            rings.push_back(std::move(pixels));
        }
    }
    return true;
}

}  // namespace Gui
