#pragma once
// What the coastline overlay needs: where the GSHHS shoreline shapefiles are, which
// resolution to load, the fill colours, the map projection, the transformation from
// WGS 84 and the longitude/latitude limits. Filled by the project model; read by the
// coastline reader and the coastline plotter.

#include "app/AppTypes.h"

#include <cstdint>
#include <string>

namespace Domain::EPSG {
class Projection;
class CoordinateTransformation;
}  // namespace Domain::EPSG

namespace App::Coastlines {

// Screen colours are 0x00BBGGRR: 0x8CD5F7 is red F7, green D5, blue 8C.
constexpr std::int32_t DefaultLandColour = 0x8CD5F7;

struct parms_struct {
    parms_struct();

    std::string databasesFolder;  // its "Maps" subfolder holds the shoreline files
    std::int32_t resolution = 0;  // 0 intermediate, 1 high, 2 full
    std::int32_t landColour = DefaultLandColour;    // polygons of positive orientation
    std::int32_t secondColour = DefaultLandColour;  // polygons of negative orientation
    // Shared, never owned by the record.
    const Domain::EPSG::Projection* projection = nullptr;
    // WGS 84 to the base geographic CRS of the map CRS; shared, never owned.
    const Domain::EPSG::CoordinateTransformation* wgs84Transformation = nullptr;
    // Degrees: Emin west longitude, Emax east, Nmin south latitude, Nmax north.
    // All zero (not valid) until the project model fills it.
    extent_struct limits;
    // Carried by the reader and the plotter, not consulted by them.
    bool reservedFlag1 = true;
    // The coastline reader adds the limits rectangle as a line object.
    bool drawLimitsOutline = false;
    bool reservedFlag3 = true;
    bool reservedFlag4 = false;
    bool reservedFlag5 = false;
};

// "GSHHS_i_L1.shp", "GSHHS_h_L1.shp", "GSHHS_f_L1.shp" for resolutions 0, 1, 2;
// empty for any other resolution (no such file).
std::string CoastlineFileName(int resolution);

// The Debian package whose GSHHG data the set-up makes the resolution's file from:
// "gmt-gshhg-low" (which holds the intermediate resolution), "gmt-gshhg-high",
// "gmt-gshhg-full"; empty for any other resolution.
std::string CoastlinePackage(int resolution);

// <databasesFolder>/Maps/<file name>; empty when the resolution names no file.
std::string CoastlineFilePath(const parms_struct& parms);

}  // namespace App::Coastlines
