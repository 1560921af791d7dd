#pragma once
// How the coordinates of one CRS go into P1/11 and P6/11 records: in the order and
// units its axes declare in the header (HC,1,6,1), as a reader following the header
// takes them. A projected CRS whose first axis is its northing (DHDN / Gauss-Kruger,
// Poland CS92) gives the northing first, and one whose axes point south and west
// (Gusterberg Grid, 8044) its southing and westing, the northing and easting
// with their signs changed; a geographic CRS gives its latitude and
// longitude in its axes' units (the grads of NTF (Paris)) from its own prime meridian.

#include <utility>

namespace Domain::EPSG {
class CoordRefSys;
class UOM;
}  // namespace Domain::EPSG

namespace Domain {

class Px11Axes {
public:
    Px11Axes() = default;
    // A CRS without axes (or none) keeps easting first and degrees.
    explicit Px11Axes(const EPSG::CoordRefSys* crs);

    // Coordinate 1 and 2 of a projected position.
    std::pair<double, double> Grid(double easting, double northing) const;
    // Coordinate 1 and 2 of a latitude and longitude in radians (from the CRS's own
    // prime meridian): in the units of the axes, degrees when an axis has none.
    std::pair<double, double> Geographic(double latitude, double longitude) const;

    bool NorthingFirst() const { return northingFirst; }

private:
    bool northingFirst = false;
    double firstSign = 1.0;  // -1 for an axis pointing south or west of the grid's own easting and northing
    double secondSign = 1.0;
    bool longitudeFirst = false;
    const EPSG::UOM* firstUnit = nullptr;
    const EPSG::UOM* secondUnit = nullptr;
};

}  // namespace Domain
