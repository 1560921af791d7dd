#pragma once
// What the coastline overlay needs: where the GSHHS shoreline shapefiles are, which
// resolution to load, the fill colours, the map projection, the transformation from
// WGS 84 and the longitude/latitude limits. Filled by the project model; read by the
// coastline reader and the coastline plotter.

#include "app/AppTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // The running program's folder: a Maps folder beside it or in its installation's
    // share/korvatel holds them for every user.
    std::string programFolder;
    std::int32_t resolution = 0;  // 0 intermediate, 1 high, 2 full
    std::int32_t landColour = DefaultLandColour;    // polygons of positive orientation
    std::int32_t secondColour = DefaultLandColour;  // polygons of negative orientation
    // Shared, never owned by the record.
    const Domain::EPSG::Projection* projection = nullptr;
    // WGS 84 to the base geographic CRS of the map CRS. Every copy of the record
    // holds it, so that parameters asked for again (by the map page, a report, a
    // run) never take it from a layer that still converts through it.
    std::shared_ptr<const Domain::EPSG::CoordinateTransformation> wgs84Transformation;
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

// <databasesFolder>/Maps/<file name>, where the set-up writes the file; empty when
// the resolution names no file.
std::string CoastlineFilePath(const parms_struct& parms);

// The folders the shoreline files are looked for in, in this order: the user's
// <databasesFolder>/Maps, then for every user <programFolder>/Maps, the installed
// <prefix>/share/korvatel/Maps beside the program's <prefix>/bin and, for a program
// in a build tree (a folder above it holds CMakeCache.txt), that tree's
// share/korvatel/Maps.
std::vector<std::string> CoastlineFolders(const std::string& databasesFolder, const std::string& programFolder);

// The resolution's file in the first of CoastlineFolders that holds it; empty when
// none does or the resolution names no file.
std::string FindCoastlineFile(const parms_struct& parms);

// What a user is told when the resolution's file is in none of the folders: the
// file's name, where it was looked for and what to do.
std::string CoastlineFileMissingText(const parms_struct& parms);

// True the first time this program's run asks about the text: a missing
// coastline file is told once a session, however many maps are drawn without it.
bool FirstTellingThisSession(const std::string& text);

}  // namespace App::Coastlines
