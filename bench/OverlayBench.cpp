// The overlay reader over one million nodes (1,000 lines of 1,000), against bare loops of
// the same work in the same run:
// - ConvertCoordinates through the EPSG converter of a projected .prj source in US feet
//   with its shift to WGS 84, into a UTM target through a second datum shift, against
//   calling the same projection and transformation steps directly;
// - ClipToPolygon to a 24-sided ring against a bare Utils::PointInPolygon loop.
// The lists are restored outside the timing before every iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GeometryUtils.h"
#include "graphics/GraphicsFileReader.h"
#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"
#include "graphics/overlays/tests/DirectSteps.h"

namespace {

using namespace Domain::EPSG;
using namespace DirectSteps;

constexpr int LineCount = 1000;
constexpr int LineNodes = 1000;

class BenchReader : public App::GraphicsFileReader {
public:
    BenchReader() : GraphicsFileReader("bench") {}
    bool Read() override { return true; }
};

// What the shapefile reader makes of a TM .prj in US feet on International 1924.
Domain::ProjectionSummary FeetSummary() {
    Domain::ProjectionSummary summary;
    summary.hasGeographic = summary.hasProjection = true;
    summary.crs.name = "Bench TM ftUS";
    summary.geographicCRS.name = "GCS_Bench";
    summary.datum.name = "D_Bench";
    summary.ellipsoid.ellipsoid.name = "International_1924";
    summary.ellipsoid.semiMajorAxis = 6378388.0;
    summary.ellipsoid.inverseFlattening = 297.0;
    summary.primeMeridian.primeMeridian.name = "Greenwich";
    // The .prj reader's arc-second constant.
    summary.toWGS84 = {HayfordShift[0], HayfordShift[1], HayfordShift[2], HayfordShift[3] * 4.8481368e-06,
                       HayfordShift[4] * 4.8481368e-06, HayfordShift[5] * 4.8481368e-06, HayfordShift[6]};
    summary.method.code = 9807;
    const auto parameter = [&summary](int code, const char* value, int uom) {
        Domain::ParmSummary entry;
        entry.parameter.code = code;
        entry.value = value;
        entry.uomCode = uom;
        summary.parameters.push_back(entry);
    };
    parameter(8801, "0", 9102);
    parameter(8802, "3", 9102);
    parameter(8805, "0.9996", 9201);
    parameter(8806, "500000", 9001);
    parameter(8807, "0", 9001);
    summary.linearUnitFactor = FootUS;
    return summary;
}

// Nodes in feet around 52 N 3 E, a 100 km square.
std::vector<App::GR_Line> FeetLines() {
    std::vector<App::GR_Line> lines(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        lines[i].points.reserve(LineNodes);
        for (int j = 0; j < LineNodes; ++j)
            lines[i].points.emplace_back((450000.0 + 100.0 * j) / FootUS, (5700000.0 + 100.0 * i) / FootUS);
    }
    return lines;
}

struct ConversionSteps {
    std::unique_ptr<Projection> source = TransverseMercator(Hayford(), 3.0);
    std::unique_ptr<CoordinateTransformation> toWGS84 = PositionVector(Hayford(), WGS84(), HayfordShift);
    std::unique_ptr<CoordinateTransformation> fromWGS84 = PositionVector(WGS84(), Bessel(), BesselShift);
    std::unique_ptr<Projection> target = TransverseMercator(Bessel(), 9.0);
};

void BM_ConvertCoordinates(benchmark::State& state) {
    static const std::vector<App::GR_Line> original = FeetLines();
    ConversionSteps steps;
    BenchReader reader;
    reader.SetCoordConverter(
        App::CreateEPSGGraphicsFileCoordConverter(steps.target.get(), steps.fromWGS84.get(), std::string()));
    reader.coordConverter->sourceSummary = FeetSummary();
    for (auto _ : state) {
        state.PauseTiming();
        reader.lines = original;
        reader.ClearErrors();
        state.ResumeTiming();
        if (!reader.ConvertCoordinates() || reader.HasErrors()) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(reader.lines.back().points.back().x);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * LineNodes);
}

void BM_DirectConversionSteps(benchmark::State& state) {
    static const std::vector<App::GR_Line> original = FeetLines();
    ConversionSteps steps;
    std::vector<App::GR_Line> lines;
    for (auto _ : state) {
        state.PauseTiming();
        lines = original;
        state.ResumeTiming();
        bool ok = true;
        for (App::GR_Line& line : lines) {
            for (App::GR_Point& point : line.points) {
                double lat = 0.0, lon = 0.0;
                ok &= steps.source->GridToGeog(point.x * FootUS, point.y * FootUS, lat, lon) &&
                      steps.toWGS84->TransformInPlace(lat, lon) && steps.fromWGS84->TransformInPlace(lat, lon) &&
                      steps.target->GeogToGrid(lat, lon, point.x, point.y);
            }
        }
        if (!ok) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(lines.back().points.back().x);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * LineNodes);
}

// Nodes on a 1,000 x 1,000 grid of unit steps; the ring, a 24-gon of radius 400 about the
// centre, keeps about half of them.
std::vector<App::GR_Line> GridLines() {
    std::vector<App::GR_Line> lines(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        lines[i].points.reserve(LineNodes);
        for (int j = 0; j < LineNodes; ++j) lines[i].points.emplace_back(j + 0.5, i + 0.5);
    }
    return lines;
}

App::GR_Polygon Ring() {
    App::GR_Polygon ring;
    for (int k = 0; k < 24; ++k) {
        const double angle = k * 2.0 * 3.141592653589793 / 24.0;
        ring.points.emplace_back(500.0 + 400.0 * std::sin(angle), 500.0 + 400.0 * std::cos(angle));
    }
    return ring;
}

void BM_ClipToPolygon(benchmark::State& state) {
    static const std::vector<App::GR_Line> original = GridLines();
    const App::GR_Polygon ring = Ring();
    BenchReader reader;
    for (auto _ : state) {
        state.PauseTiming();
        reader.lines = original;
        state.ResumeTiming();
        reader.ClipToPolygon(ring);
        benchmark::DoNotOptimize(reader.lines.size());
    }
    state.SetItemsProcessed(state.iterations() * LineCount * LineNodes);
}

void BM_PointInPolygonLoop(benchmark::State& state) {
    static const std::vector<App::GR_Line> original = GridLines();
    const std::vector<poly_node_struct> region = App::GraphicsFileReader::PointsToNodes(Ring().points);
    for (auto _ : state) {
        std::size_t inside = 0;
        for (const App::GR_Line& line : original) {
            for (const App::GR_Point& point : line.points)
                inside += Utils::PointInPolygon(poly_node_struct::Make(point.x, point.y), region) != 'o';
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * LineNodes);
}

}  // namespace

BENCHMARK(BM_ConvertCoordinates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectConversionSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipToPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygonLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
