#pragma once
// Writes the GSHHS level-1 shoreline shapefiles the coastline reader expects
// (<databases folder>/Maps/GSHHS_{i,h,f}_L1.shp with .shx, .dbf and a WGS 84 .prj)
// from Debian's binned GSHHG data (gmt-gshhg-low, -high, -full): GMT dumps the
// shorelines of a resolution, ShorelineAssembly joins them into closed rings, and
// the project's shapefile writer writes one polygon record a ring. Every file is
// written under a temporary name and renamed into place only once all four are
// complete, so a shapefile that is there is whole and is left as it is.

#include <string>
#include <vector>

#include "tools/ShorelineAssembly.h"

namespace App::Coastlines {

// Where Debian's gmt-gshhg packages put the binned files.
inline constexpr const char* DefaultGshhgFolder = "/usr/share/gmt-gshhg";
// The program that dumps them (Debian gmt), found on the PATH.
inline constexpr const char* DefaultGmtProgram = "gmt";

// The .prj of a shoreline file: geographic WGS 84 in degrees, as GSHHS has it.
extern const char* const WGS84PrjText;

// GMT's letter of the reader's resolutions 0, 1, 2: 'i', 'h', 'f'; 0 for any other.
// (GMT also has 'l' low and 'c' crude, which the reader does not read.)
char GshhgLetter(int resolution);

// <gshhg folder>/binned_GSHHS_<letter>.nc
std::string BinnedShorelinePath(const std::string& gshhgFolder, char letter);

// Runs `gmt coast` for the resolution of the letter and takes its dump, in a scratch
// folder of its own (GMT leaves a history file where it runs). False, with the
// reason, when GMT cannot be run or fails.
bool DumpShorelines(const std::string& gmtProgram, char letter, ShorelinePieces& pieces, std::string& error);

// The shapefile of the rings (path ends in ".shp"), with .shx, a .dbf of GSHHS's "id"
// (1, 2, …) and "level" (1) and the WGS 84 .prj, replacing those files only when all
// four were written.
bool WriteShorelineShapefile(const std::string& path, const ShorelinePieces& pieces, AssemblyCounts& counts,
                             std::string& error);

struct CoastlineInstallResult {
    enum class State { Present, Written, NoData, Failed };
    int resolution = 0;
    std::string path;
    std::string package;
    State state = State::Failed;
    AssemblyCounts counts;
    double seconds = 0.0;
    std::string message;  // why nothing was written
};

struct CoastlineInstallOptions {
    std::string databasesFolder;
    std::string gshhgFolder = DefaultGshhgFolder;
    std::string gmtProgram = DefaultGmtProgram;
    std::vector<int> resolutions = {0, 1, 2};
};

// True when the shapefile and its .shx, .dbf and .prj are all there.
bool ShorelineShapefileComplete(const std::string& path);

// Each resolution whose shapefile is missing and whose binned file is installed is
// written, the resolutions side by side. A resolution without its package is NoData
// (not a failure: the reader names the package when that file is asked for).
std::vector<CoastlineInstallResult> InstallCoastlines(const CoastlineInstallOptions& options);

}  // namespace App::Coastlines
