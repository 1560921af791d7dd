/*
 * Measures how points and latitude-longitude boxes lie to each other: distance outside a box,
 * contact, weighted overlap and the gap between two boxes. Longitudes are compared modulo 360
 * degrees throughout, so boxes across the antimeridian need no special case in the public
 * functions. KilometresBetween asks AreasMeet first and otherwise measures corners with
 * KilometresOutside. The functions keep no state.
 */
#include "domain/epsg/crs/GeographicAreas.h"

#include "app/AppTypes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Domain {

namespace {

// The longitude's distance in degrees east of west and west of east (an area
// across the antimeridian has west > east); 0 inside.
double DegreesOutsideLongitudes(double longitude, double west, double east)
{
    const auto wrap = [](double degrees) {
        const double turned = std::fmod(degrees, 360.0);
        return turned < 0.0 ? turned + 360.0 : turned;
    };
    // From 170 to -170 the width is 20. Longitude -175 lies 15 east of west and is inside; 160
    // lies 350 east of west, and the shorter way, 10 degrees, is returned.
    const double width = wrap(east - west);
    const double fromWest = wrap(longitude - west);
    // A range of -180 to 180 also wraps to width 0; unequal bounds mark it as the full circle and
    // not as a single meridian.
    if (fromWest <= width || (width == 0.0 && east != west))
        return 0.0;
    return std::min(fromWest - width, 360.0 - fromWest);
}

// Great-circle kilometres between two points given in degrees, on the sphere of the Earth's mean radius.
double SphereKilometres(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double EarthRadiusKm = 6371.0088;
    const double p1 = lat1 * App::DegToRad, p2 = lat2 * App::DegToRad;
    const double dp = p2 - p1, dl = (lon2 - lon1) * App::DegToRad;
    // The haversine form stays accurate for close points, where an arccosine would lose digits.
    const double h =
        std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can lift the root just above 1 for opposite points, and asin would then give NaN.
    return 2.0 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}


// A longitude range from west to east, east beyond west by up to 360 degrees.
struct LongitudeRange {
    double west = 0.0;
    double east = 0.0;
};

LongitudeRange RangeOf(const GeographicBox& box)
{
    // Unwraps the range so that plain subtraction works: 170 to -170 becomes 170 to 190.
    double east = box.east;
    if (east < box.west)
        east += 360.0;
    return {box.west, east};
}

// The degrees two longitude ranges share, and whether they touch at all.
double SharedLongitudes(const GeographicBox& a, const GeographicBox& b, bool& touch)
{
    const LongitudeRange first = RangeOf(a);
    const LongitudeRange second = RangeOf(b);
    constexpr double Tolerance = 1e-9;
    touch = false;
    double shared = 0.0;
    // The same meridians can be written a full turn apart, so the second range is also tried one
    // turn either way. For -180 to 180 against 170 to 190, turns -360 and 0 share 10 degrees each,
    // and the sum is the full 20.
    for (const double turn : {-360.0, 0.0, 360.0}) {
        const double overlap =
            std::min(first.east, second.east + turn) - std::max(first.west, second.west + turn);
        // The tolerance lets edges that differ by rounding alone still touch; such contact adds
        // nothing to the shared width.
        if (overlap >= -Tolerance)
            touch = true;
        shared += std::max(0.0, overlap);
    }
    return std::min({shared, first.east - first.west, second.east - second.west});
}

}  // namespace

double KilometresOutside(double latitude, double longitude, double south, double north, double west, double east)
{
    if (DegreesOutsideLongitudes(longitude, west, east) == 0.0) {
        // Within the longitudes the nearest point lies on the same meridian, at the southern or
        // northern edge.
        if (latitude < south)
            return SphereKilometres(latitude, longitude, south, longitude);
        if (latitude > north)
            return SphereKilometres(latitude, longitude, north, longitude);
        return 0.0;
    }
    // The nearest point of each bounding meridian: the foot of the
    // perpendicular great circle, or one of its ends.
    double nearest = std::numeric_limits<double>::infinity();
    for (const double edge : {west, east}) {
        const double dl = (longitude - edge) * App::DegToRad;
        nearest = std::min({nearest, SphereKilometres(latitude, longitude, south, edge),
                            SphereKilometres(latitude, longitude, north, edge)});
        // Beyond 90 degrees of longitude the foot would fall on the opposite half of the circle,
        // so the ends alone count there.
        if (std::cos(dl) > 0.0) {
            // On a sphere the foot lies nearer the pole than the point: latitude 60 seen from 60
            // degrees away gives about 73.9. Clamping brings it back onto the edge.
            const double foot = std::atan2(std::tan(latitude * App::DegToRad), std::cos(dl)) * App::RadToDeg;
            nearest = std::min(nearest, SphereKilometres(latitude, longitude, std::clamp(foot, south, north), edge));
        }
    }
    return nearest;
}


bool AreasMeet(const GeographicBox& a, const GeographicBox& b)
{
    constexpr double Tolerance = 1e-9;
    if (std::min(a.north, b.north) < std::max(a.south, b.south) - Tolerance)
        return false;
    bool touch = false;
    (void)SharedLongitudes(a, b, touch);
    return touch;
}

double OverlapPseudoArea(const GeographicBox& a, const GeographicBox& b)
{
    const double south = std::max(a.south, b.south);
    const double north = std::min(a.north, b.north);
    if (north <= south)
        return 0.0;
    bool touch = false;
    const double longitudes = SharedLongitudes(a, b, touch);
    // The sines make the weight follow true surface: 10 degrees of longitude give 5 between
    // latitudes 0 and 30, but about 1.34 between 60 and 90.
    return longitudes * (std::sin(north * App::DegToRad) - std::sin(south * App::DegToRad));
}

double KilometresBetween(const GeographicBox& a, const GeographicBox& b)
{
    if (AreasMeet(a, b))
        return 0.0;
    double nearest = std::numeric_limits<double>::infinity();
    const auto corners = [&nearest](const GeographicBox& from, const GeographicBox& to) {
        for (const double latitude : {from.south, from.north})
            for (const double longitude : {from.west, from.east})
                nearest = std::min(nearest,
                                   KilometresOutside(latitude, longitude, to.south, to.north, to.west, to.east));
    };
    // Measured both ways, because the nearest corner may belong to either box, as when a small box
    // lies beside the long edge of a large one.
    corners(a, b);
    corners(b, a);
    return nearest;
}

}  // namespace Domain
