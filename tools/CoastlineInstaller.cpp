/*
 * Makes coastline shapefiles from the shoreline data that GMT reads, one set of four files for
 * each requested resolution. InstallCoastlines first sorts the requests into those already
 * present, those without data and those to do, then gives each of the last a worker thread. A
 * worker runs gmt as a child process, collects its binary output in a ShorelinePieces through a
 * pipe, and has the pieces assembled into rings that become polygons. The files are written under
 * a "-partial" name and renamed only when the whole set has been written. Failures come back as
 * text in each result's message.
 */
#include "tools/CoastlineInstaller.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/FileUtils.h"
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

extern char** environ;

namespace App::Coastlines {

namespace fs = std::filesystem;

const char* const WGS84PrjText =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

namespace {

// The exit status by which a spawned child reports that the program could not be executed, when
// posix_spawnp itself had already returned success.
constexpr int ExecFailed = 127;
// The same list drives clean-up, the final renames and the completeness check, so an added
// extension must also be written by WriteShorelineShapefile or its rename fails.
constexpr const char* Extensions[] = {"prj", "dbf", "shx", "shp"};  // .shp last: it marks a whole file

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string. On failure path
        // stays empty, which callers test and the destructor respects.
        std::string pattern = (fs::temp_directory_path() / "korvatel-gmt-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

// Skips leading empty lines. A file that is empty or cannot be opened gives an empty string.
std::string FirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line, first;
    while (std::getline(in, line))
        if (!line.empty()) {
            first = line;
            break;
        }
    return first;
}

void RemoveFiles(const std::string& base)
{
    std::error_code ignored;
    for (const char* extension : Extensions)
        fs::remove(base + "." + extension, ignored);
}

}  // namespace

// The letter serves both as gmt's -D value and in the data file's name: resolution 2 gives 'f', so
// "-Df" and "binned_GSHHS_f.nc". Other resolutions give 0, which stands for no letter.
char GshhgLetter(int resolution)
{
    switch (resolution) {
    case 0: return 'i';
    case 1: return 'h';
    case 2: return 'f';
    default: return 0;
    }
}

std::string BinnedShorelinePath(const std::string& gshhgFolder, char letter)
{
    return Utils::CombinePath(gshhgFolder, std::string("binned_GSHHS_") + letter + ".nc");
}

bool DumpShorelines(const std::string& gmtProgram, char letter, ShorelinePieces& pieces, std::string& error)
{
    const ScratchFolder scratch;
    if (scratch.path.empty()) {
        error = "cannot make a scratch folder for gmt";
        return false;
    }
    // The shorelines of level 1 (land against sea) of any area, the whole world, as
    // binary longitude and latitude pairs.
    const std::string resolution = std::string("-D") + letter;
    // The array only borrows its strings, so gmtProgram and resolution must outlive the spawn. The
    // closing nullptr ends the argument list.
    std::array<const char*, 9> arguments = {gmtProgram.c_str(), "coast", "-M", "-W", resolution.c_str(),
                                             "-A0/1/1", "-Rd", "-bo2d", nullptr};
    int pipeEnds[2];
    // Several workers spawn at the same time. Without O_CLOEXEC another worker's gmt could inherit
    // this write end and hold back the end of file until it exits too.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = "cannot make a pipe for gmt";
        return false;
    }
    const std::string errorsPath = scratch.path + "/gmt-errors.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each child works in its own scratch folder, so files it leaves in its working folder don't
    // collide with another's and vanish with the folder. Its errors go to a file there, which
    // leaves only one pipe to drain.
    posix_spawn_file_actions_addchdir_np(&actions, scratch.path.c_str());
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, gmtProgram.c_str(), &actions, nullptr,
                                       const_cast<char* const*>(arguments.data()), environ);
    // The parent must also give up its copy of the write end, or the read loop below would wait
    // for ever after gmt has exited.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        error = gmtProgram + " cannot be run (Debian package gmt)";
        return false;
    }
    std::vector<char> buffer(1 << 20);
    // Reading comes before waitpid, since a child facing a full pipe would block and never exit. A
    // read can stop anywhere, even inside a 16-byte pair, so Append receives arbitrary cuts. An
    // interrupted read is retried; end of file or another error ends the loop.
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer.data(), buffer.size());
        if (got > 0) {
            pieces.Append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == ExecFailed)
            error = gmtProgram + " cannot be run (Debian package gmt)";
        else
            error = "gmt coast -D" + std::string(1, letter) + " failed: " + FirstLine(errorsPath);
        return false;
    }
    // Reached only after gmt exited with status 0, so output cut short by a failed run is not
    // accepted.
    return pieces.Finish(error);
}

bool WriteShorelineShapefile(const std::string& path, const ShorelinePieces& pieces, AssemblyCounts& counts,
                             std::string& error)
{
    const std::string base = Utils::RemoveExtension(path);
    const std::string partial = base + "-partial";
    RemoveFiles(partial);
    {
        Shapefiles::ShapeFileWriter writer(partial + ".shp", 3, 0);
        // A table row for every polygon: GIS readers take the table's rows for the features.
        bool written = !writer.HasErrors() &&
                       writer.CreateAttributeTable(Shapefiles::ShapeFileWriter::ShorelineLayout, false, false);
        int id = 0;
        Shapefiles::shPolygon_struct polygon;
        // One part, starting at point 0: each ring becomes a polygon of its own.
        polygon.parts = {0};
        if (written) {
            // The callback cannot stop the assembly, so after a failed write it lets the remaining
            // rings pass. Shape and table row share the zero-based id, while the row's value
            // counts from 1: the first ring has id 0 and value 1.
            counts = AssembleShorelines(pieces, [&](const GeoRing& ring) {
                if (!written)
                    return;
                polygon.points.clear();
                polygon.points.reserve(ring.size());
                for (const GeoPoint& point : ring)
                    polygon.points.push_back({point.lon, point.lat, 0.0, 0.0});
                written = writer.WritePolygon(id, polygon) && writer.WriteShorelineRecord(id, id + 1, 1);
                ++id;
            });
        }
        // Close stands first so that it runs even after a failed write, before the partial files
        // are removed.
        if (!writer.Close() || !written) {
            error.clear();
            for (const std::string& text : writer.GetErrors())
                error += (error.empty() ? "" : "; ") + text;
            RemoveFiles(partial);
            return false;
        }
    }
    {
        std::ofstream prj(partial + ".prj", std::ios::binary | std::ios::trunc);
        prj << WGS84PrjText;
        // Closing before the test brings out errors that appear only when buffered text is
        // flushed.
        prj.close();
        if (!prj) {
            error = "Cannot write file: " + partial + ".prj";
            RemoveFiles(partial);
            return false;
        }
    }
    // Both names lie in the same folder, so each rename replaces its target without copying. If a
    // first installation stops midway, .shp is still missing and ShorelineShapefileComplete
    // returns false.
    for (const char* extension : Extensions) {
        std::error_code failure;
        fs::rename(partial + "." + extension, base + "." + extension, failure);
        if (failure) {
            error = "Cannot write file: " + base + "." + extension + " (" + failure.message() + ")";
            RemoveFiles(partial);
            return false;
        }
    }
    return true;
}

// Tests only that all four files exist, not what they hold. A file that cannot be examined counts
// as missing.
bool ShorelineShapefileComplete(const std::string& path)
{
    const std::string base = Utils::RemoveExtension(path);
    std::error_code ignored;
    for (const char* extension : Extensions)
        if (!fs::is_regular_file(base + "." + extension, ignored))
            return false;
    return true;
}

std::vector<CoastlineInstallResult> InstallCoastlines(const CoastlineInstallOptions& options)
{
    std::vector<CoastlineInstallResult> results;
    for (const int resolution : options.resolutions) {
        CoastlineInstallResult& result = results.emplace_back();
        result.resolution = resolution;
        parms_struct parms;
        parms.databasesFolder = options.databasesFolder;
        parms.resolution = resolution;
        result.path = CoastlineFilePath(parms);
        result.package = CoastlinePackage(resolution);
        if (result.path.empty()) {
            result.message = "no coastline file for resolution " + std::to_string(resolution);
            continue;
        }
        if (ShorelineShapefileComplete(result.path)) {
            result.state = CoastlineInstallResult::State::Present;
            continue;
        }
        const std::string binned = BinnedShorelinePath(options.gshhgFolder, GshhgLetter(resolution));
        std::error_code ignored;
        if (!fs::is_regular_file(binned, ignored)) {
            result.state = CoastlineInstallResult::State::NoData;
            result.message = "Debian package " + result.package + " is not installed (no " + binned + ")";
        }
    }

    const std::string maps = Utils::CombinePath(options.databasesFolder, "Maps");
    std::error_code made;
    fs::create_directories(maps, made);
    // Each resolution on a thread of its own: GMT's dump of the full one takes longest.
    std::vector<std::thread> workers;
    // An entry still Failed with an empty message is one left to do. Results must not grow from
    // here on, because the workers hold references to its elements.
    for (CoastlineInstallResult& result : results) {
        if (result.state != CoastlineInstallResult::State::Failed || !result.message.empty())
            continue;
        if (made) {
            result.message = "Cannot create folder: " + maps;
            continue;
        }
        // Each worker changes only its own result and only reads the options, so no lock is
        // needed. The state stays Failed unless both steps succeed, and the time is recorded
        // either way.
        workers.emplace_back([&result, &options] {
            const auto start = std::chrono::steady_clock::now();
            ShorelinePieces pieces;
            if (DumpShorelines(options.gmtProgram, GshhgLetter(result.resolution), pieces, result.message) &&
                WriteShorelineShapefile(result.path, pieces, result.counts, result.message))
                result.state = CoastlineInstallResult::State::Written;
            result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    }
    // The workers refer to this function's results, so all must be joined before it returns.
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

}  // namespace App::Coastlines
