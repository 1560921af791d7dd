// korvatel-coastlines: writes the GSHHS level-1 shoreline shapefiles of the coastline
// layers from Debian's GSHHG data through GMT.
//
//   korvatel-coastlines --install [--databases-folder <dir>] [--gshhg-folder <dir>]
//   korvatel-coastlines --output <file.shp> --resolution <c|l|i|h|f>
//   korvatel-coastlines --help

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "tools/CoastlineInstaller.h"
#include "tools/ToolMain.h"

namespace {

using namespace App::Coastlines;

using Tools::ExitFailure;
using Tools::ExitSuccess;

// RunTool prints this text to standard output for --help, and to standard error below the message
// when parsing fails. The letters after --resolution repeat the set that ParseOptions checks, so
// both change together.
constexpr const char* Usage =
    "usage: korvatel-coastlines --install [--databases-folder <dir>] [--gshhg-folder <dir>]\n"
    "       korvatel-coastlines --output <file.shp> --resolution <c|l|i|h|f>\n"
    "       korvatel-coastlines --help\n"
    "\n"
    "Writes GSHHS level-1 shoreline shapefiles (land polygons, WGS 84) from the binned GSHHG\n"
    "files of Debian's gmt-gshhg-low, gmt-gshhg-high and gmt-gshhg-full, through gmt coast.\n"
    "  --install                  write <databases folder>/Maps/GSHHS_i_L1.shp, GSHHS_h_L1.shp and\n"
    "                             GSHHS_f_L1.shp (with .shx, .dbf, .prj) where they are missing and\n"
    "                             their package is installed\n"
    "  --databases-folder <dir>   the databases folder (default: the program's own)\n"
    "  --gshhg-folder <dir>       where the binned files are (default: /usr/share/gmt-gshhg)\n"
    "  --output <file.shp>        write one resolution into the file\n"
    "  --resolution <letter>      GMT's letter: c crude, l low, i intermediate, h high, f full\n"
    "  --help                     print this text\n";

// RunTool default-constructs this and reads help by name, so both must stay possible. The letter
// stays 0 unless --output was given with a valid --resolution.
struct Options {
    bool help = false;
    bool install = false;
    std::string output;
    char letter = 0;
    CoastlineInstallOptions installOptions;
};

// The loop only collects values; the checks on combinations come after it, so the options may
// stand in any order. An option given twice keeps its last value.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // Kept as a string so that its length can be checked before one character of it becomes the
    // letter.
    std::string resolution;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Captures i by reference: TakeOptionValue moves it onto the value and the loop's ++i then
        // steps past it. With "--output a.shp --resolution i", i goes from 1 to 2 for the file
        // name and reaches 3 for the next option.
        const auto value = [&](std::string& target) { return Tools::TakeOptionValue(argc, argv, i, target, error); };
        if (argument == "--help") {
            options.help = true;
            // Returns before the combination checks, which "--help" alone would fail. Arguments
            // after it are not looked at, but a bad one before it is still an error.
            return true;
        } else if (argument == "--install") {
            options.install = true;
        } else if (argument == "--databases-folder") {
            if (!value(options.installOptions.databasesFolder))
                return false;
        } else if (argument == "--gshhg-folder") {
            if (!value(options.installOptions.gshhgFolder))
                return false;
        } else if (argument == "--output") {
            if (!value(options.output))
                return false;
        } else if (argument == "--resolution") {
            if (!value(resolution))
                return false;
        } else {
            error = "unknown argument " + std::string(argument);
            return false;
        }
    }
    // The two sides are equal when both modes are asked for (true, true) or neither is (false,
    // false), so exactly one passes. An empty --output value counts as not given.
    if (options.install == !options.output.empty()) {
        error = "give either --install or --output <file.shp>";
        return false;
    }
    if (!options.install) {
        // The length test refuses a missing value as well as a word such as "low".
        if (resolution.size() != 1 || std::string_view("clihf").find(resolution[0]) == std::string_view::npos) {
            error = "--output needs --resolution c, l, i, h or f";
            return false;
        }
        if (Utils::GetExtension(options.output) != "shp") {
            error = "the output file must end in .shp";
            return false;
        }
        options.letter = resolution[0];
    } else if (!resolution.empty()) {
        error = "--resolution goes with --output";
        return false;
    }
    return true;
}

// A ring closed along the edges is counted when it is assembled, before MakeRing may drop it as
// degenerate, so the second number is not strictly a part of the first.
void PrintWritten(const std::string& path, const AssemblyCounts& counts, double seconds)
{
    std::printf("coastline file written in %.1f s: %s (%zu polygons, %zu closed along the map's edges)\n", seconds,
                path.c_str(), counts.rings, counts.closedAlongEdges);
    if (counts.degenerate > 0 || counts.unclosed > 0)
        std::printf("  left out: %zu rings without area, %zu shorelines that do not close\n", counts.degenerate,
                    counts.unclosed);
}

// Takes the options by non-const reference because it fills in the default folder.
int Install(Options& options)
{
    if (options.installOptions.databasesFolder.empty())
        options.installOptions.databasesFolder = App::DefaultDatabasesFolder();
    // One failed file makes the exit status 1, but the loop goes on to report the remaining
    // results.
    int status = ExitSuccess;
    for (const CoastlineInstallResult& result : InstallCoastlines(options.installOptions)) {
        switch (result.state) {
        case CoastlineInstallResult::State::Present:
            std::printf("coastline file is there: %s\n", result.path.c_str());
            break;
        case CoastlineInstallResult::State::Written:
            PrintWritten(result.path, result.counts, result.seconds);
            break;
        // Goes to standard output and leaves the status alone: data that is not there does not
        // make the install fail.
        case CoastlineInstallResult::State::NoData:
            std::printf("coastline file not written: %s: %s\n", result.path.c_str(), result.message.c_str());
            break;
        case CoastlineInstallResult::State::Failed:
            std::fprintf(stderr, "korvatel-coastlines: %s: %s\n", result.path.c_str(), result.message.c_str());
            status = ExitFailure;
            break;
        }
    }
    return status;
}

int WriteOne(const Options& options)
{
    // Started before the dump, so the seconds printed cover both GMT's dump and the writing of the
    // shapefile.
    const auto start = std::chrono::steady_clock::now();
    ShorelinePieces pieces;
    AssemblyCounts counts;
    std::string error;
    // The order matters: the dump fills the pieces that the writer reads, and || skips the writer
    // when the dump fails, so error keeps the dump's reason.
    if (!DumpShorelines(options.installOptions.gmtProgram, options.letter, pieces, error) ||
        !WriteShorelineShapefile(options.output, pieces, counts, error)) {
        std::fprintf(stderr, "korvatel-coastlines: %s\n", error.c_str());
        return ExitFailure;
    }
    PrintWritten(options.output, counts,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ExitSuccess;
}

}  // namespace

int main(int argc, char** argv)
{
    // Options is named explicitly because no parameter of RunTool lets it be deduced.
    return Tools::RunTool<Options>("korvatel-coastlines", Usage, argc, argv, ParseOptions,
                                   [](Options& options) {
                                       return options.install ? Install(options) : WriteOne(options);
                                   });
}
