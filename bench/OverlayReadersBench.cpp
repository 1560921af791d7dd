// - KMLWriter: one million point placemarks into a .kml file, against one fwrite loop
//   writing the same lines (read back from the writer's own file beforehand);
// - the coastline reader: Load (shapefile, conversion into a Transverse Mercator map
//   projection) and clip of a generated coastline of one million vertices (1,000 rings
//   of 1,000 vertices in WGS 84 degrees, the edge rings cut by the limits), against
//   projecting the same vertices with GeogToGrid alone, in memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/KMLWriter.h"
#include "graphics/overlays/GraphicsFileReaderCoastlines.h"
#include "graphics/overlays/tests/DirectSteps.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

namespace {

constexpr int PlacemarkCount = 1000000;
constexpr int RingCount = 1000;
constexpr int RingVertices = 1000;

std::string TempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

bool WritePlacemarks(const std::string& path) {
    App::KMLWriter writer(false);
    if (!writer.Open(path, false)) return false;
    std::string name;
    for (int i = 0; i < PlacemarkCount; ++i) {
        name = "SP " + std::to_string(1000 + i);
        writer.WritePlacemark(name, "Line 1001", App::KMLPoint(50.0 + i * 1e-6, 3.0 + i * 2e-6, 0.0));
    }
    return writer.Close();
}

const std::vector<std::string>& WrittenLines() {
    static const std::vector<std::string> lines = [] {
        const std::string path = TempPath("korvatel-bench-kml-lines.kml");
        std::vector<std::string> result;
        if (!WritePlacemarks(path)) return result;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) result.push_back(line + "\n");
        std::filesystem::remove(path);
        return result;
    }();
    return lines;
}

void BM_FwriteLoop(benchmark::State& state) {
    const auto& lines = WrittenLines();
    const std::string path = TempPath("korvatel-bench-kml-fwrite.kml");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        bytes = 0;
        for (const std::string& line : lines) bytes += std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * PlacemarkCount);
    std::filesystem::remove(path);
}

void BM_KMLWriter(benchmark::State& state) {
    const std::string path = TempPath("korvatel-bench-kml-writer.kml");
    for (auto _ : state) {
        if (!WritePlacemarks(path)) {
            state.SkipWithError("the KML file could not be written");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * PlacemarkCount);
    std::filesystem::remove(path);
}

// Ring k is a circle of 0.3 degrees about a centre on a 40 x 25 grid over -0.5 to 10.5 E and
// 49.5 to 60.5 N, so that the rings along the edges of the 0-10 E, 50-60 N limits are cut.
std::vector<std::vector<std::pair<double, double>>> CoastRings() {
    std::vector<std::vector<std::pair<double, double>>> rings(RingCount);
    for (int k = 0; k < RingCount; ++k) {
        const double lon0 = -0.5 + 11.0 * (k % 40) / 39.0, lat0 = 49.5 + 11.0 * (k / 40) / 24.0;
        for (int j = 0; j < RingVertices; ++j) {
            const double angle = -2.0 * 3.141592653589793 * j / (RingVertices - 1);  // clockwise, closed
            rings[k].emplace_back(lon0 + 0.3 * std::cos(angle), lat0 + 0.3 * std::sin(angle));
        }
    }
    return rings;
}

// <folder>/Maps/GSHHS_i_L1.shp with a WGS 84 .prj; the databases folder.
const std::string& CoastlineFolder() {
    static const std::string folder = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "korvatel-bench-coastlines";
        std::filesystem::create_directories(root / "Maps");
        App::Shapefiles::ShapeFileWriter writer((root / "Maps" / "GSHHS_i_L1.shp").string(), 3, 0);
        int id = 0;
        for (const auto& ring : CoastRings()) {
            App::Shapefiles::shPolygon_struct polygon;
            polygon.parts = {0};
            for (const auto& [lon, lat] : ring) polygon.points.push_back({lon, lat, 0, 0});
            writer.WritePolygon(id++, polygon);
        }
        writer.Close();
        std::ofstream((root / "Maps" / "GSHHS_i_L1.prj").string())
            << "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
               "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
        return root.string();
    }();
    return folder;
}

void BM_CoastlinesLoadAndClip(benchmark::State& state) {
    const auto projection = DirectSteps::TransverseMercator(DirectSteps::WGS84(), 3.0);
    App::Coastlines::parms_struct parms;
    parms.databasesFolder = CoastlineFolder();
    parms.projection = projection.get();
    parms.limits = App::MakeExtent(0, 10, 50, 60);
    std::size_t kept = 0;
    // One untimed load first: the file's first read from disk and the process's first use
    // of that much memory are not what is measured.
    App::GraphicsFileReaderCoastlines(parms).Load();
    for (auto _ : state) {
        App::GraphicsFileReaderCoastlines reader(parms);
        if (!reader.Load() || reader.HasErrors()) {
            state.SkipWithError("the coastlines could not be loaded");
            break;
        }
        kept = reader.polygons.size();
        benchmark::DoNotOptimize(reader.polygons.data());
    }
    state.counters["polygons"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * RingCount * RingVertices);
}

void BM_GeogToGridLoop(benchmark::State& state) {
    const auto projection = DirectSteps::TransverseMercator(DirectSteps::WGS84(), 3.0);
    const auto rings = CoastRings();
    for (auto _ : state) {
        double sum = 0.0;
        bool ok = true;
        for (const auto& ring : rings) {
            for (const auto& [lon, lat] : ring) {
                double easting = 0.0, northing = 0.0;
                ok &= projection->GeogToGrid(lat * DirectSteps::Deg, lon * DirectSteps::Deg, easting, northing);
                sum += easting + northing;
            }
        }
        if (!ok) state.SkipWithError("projection failed");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RingCount * RingVertices);
}

BENCHMARK(BM_FwriteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KMLWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeogToGridLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CoastlinesLoadAndClip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
