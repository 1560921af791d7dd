// The 3D processor on square surveys of 10, 100, 1,000 and 10,000 km² with a
// concave polygon of 200 nodes (12 streamers 100 m apart, two sources, shot
// points every 25 m), computed and its sail and CMP lines stored in a new
// preplot database, against storing the same rows alone. The OBN processor
// on a node grid with its source polygon, computed and stored, against the
// same storing. The time should grow linearly with the lines and shot points
// produced (the counters give them). The project CRS (WGS 84 / UTM zone 31N)
// comes from the reference store the set-up built; without it the benchmarks
// are skipped.
//
// A 40 km square survey computed inside a polygon of 10,000 nodes (its sides
// traced with small bends, as from a coastline or a licence block) against
// the same survey inside the 4-node square: the polygon's edges are filed by
// place, so the detail costs little. The full-fold polygon of 6,000 side by
// side sail line swaths against 600: near ten times, not a hundred.

#include <benchmark/benchmark.h>

#include "app/AppTypes.h"
#include "app/tests/TracedSquare.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/compute/PolygonUnion.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/project/data/PreplotDB.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr double West = 400000.0;
constexpr double South = 5500000.0;
constexpr int PolygonNodes = 200;

std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("korvatel_preplot3d_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The geodetic file of the benchmark projects: CRS 32631 from the reference store.
std::string GeodeticFile()
{
    static const std::string path = []() -> std::string {
        using namespace Domain::EPSG;
        const std::string databases = App::DefaultDatabasesFolder();
        const std::string reference = databases + "/EPSG/epsg_v10.db";
        if (!std::filesystem::exists(reference))
            return "";
        const std::string file = (ScratchFolder() / "bench.gpf").string();
        auto store = EPSG_DB::OpenReference(reference, databases);
        auto working = EPSG_DB::OpenWorking(file, databases, false);
        if (store->HasError() || working->HasError())
            return "";
        EPSG_DB_Populator(*working).Run();
        Importer importer(store.get(), working.get());
        return importer.Import(32631, EntityType::CoordRefSys) == 32631 ? file : "";
    }();
    return path;
}

// A square of the area with its south side pushed in: 200 nodes, concave.
NodeVec ConcaveSquare(double areaKm2)
{
    const double side = std::sqrt(areaKm2) * 1000.0;
    NodeVec nodes;
    const int southNodes = PolygonNodes - 3;
    for (int i = 0; i < southNodes; ++i) {
        const double t = static_cast<double>(i) / (southNodes - 1);
        const double dent = 0.1 * side * std::sin(M_PI * t) * (0.6 + 0.4 * std::cos(6 * M_PI * t));
        nodes.push_back(poly_node_struct::Make(West + t * side, South + dent));
    }
    nodes.push_back(poly_node_struct::Make(West + side, South + side));
    nodes.push_back(poly_node_struct::Make(West + side / 2, South + side * 1.02));
    nodes.push_back(poly_node_struct::Make(West, South + side));
    return nodes;
}

Domain::KorvatelProject Make3DProject()
{
    Domain::KorvatelProject project;
    project.path = (ScratchFolder() / "bench.kvprj").string();
    project.general.survey_type = Domain::SurveyType::ThreeD;
    project.geodetic.selected_crs_code = 32631;
    project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
    project.vessel.SetDefaultStreamers(12, 1, 480, 100.0, -300.0);
    project.vessel.CentreStreamers();
    project.bin_grid.bin_len = 6.25;
    project.bin_grid.i_0 = 1.0;
    project.bin_grid.j_0 = 1.0;
    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    return project;
}

// An OBN grid of nodes 50 m apart on lines 50 m apart over the area.
Domain::KorvatelProject MakeOBNProject()
{
    Domain::KorvatelProject project = Make3DProject();
    project.general.survey_type = Domain::SurveyType::OBN;
    project.vessel.streamers.clear();
    project.vessel.sources = {{1, -12.5, -50.0}, {2, 12.5, -50.0}};
    project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
    project.bin_grid.bin_wid = 25.0;
    project.bin_grid.bin_len = 12.5;
    return project;
}

// Processing data ready for the processor, as a run prepares it.
std::unique_ptr<Domain::PreplotData> Prepare(const Domain::KorvatelProject& project, const NodeVec& polygon,
                                             const NodeVec& nodes)
{
    auto data = std::make_unique<Domain::PreplotData>(App::DefaultDatabasesFolder());
    data->project = project;
    std::string error;
    if (!data->OpenGeodetics(GeodeticFile(), error))
        return nullptr;
    data->surveyPolygon.nodes = polygon;
    data->obnNodes = nodes;
    data->PrepareForProcessing(true);
    return data;
}

bool Store(Domain::PreplotData& data)
{
    const std::string path = (ScratchFolder() / "bench.db").string();
    std::filesystem::remove(path);
    DB::PreplotDB database(path);
    bool stored = database.InsertLines(data.lines[Domain::SailLines]) && database.InsertLines(data.lines[Domain::CMPLines]);
    if (stored && !data.fullFoldPolygon.IsEmpty()) {
        data.fullFoldPolygon.type = Domain::PreplotPolygon::FullFold;
        stored = database.preplotPolygonDao->Insert(data.fullFoldPolygon, true);
    }
    return stored;
}

void Count(benchmark::State& state, const Domain::PreplotData& data)
{
    double points = 0;
    for (const Domain::PreplotLine& line : data.lines[Domain::SailLines]) {
        for (const Domain::PreplotLineSegment& segment : line.segments)
            points += segment.num_sp;
    }
    state.counters["sail_lines"] = static_cast<double>(data.lines[Domain::SailLines].size());
    state.counters["cmp_lines"] = static_cast<double>(data.lines[Domain::CMPLines].size());
    state.counters["shot_points"] = points;
}

struct Survey {
    Domain::KorvatelProject project;
    NodeVec polygon;
    NodeVec nodes;
};

Survey MakeSurvey(bool obn, double areaKm2)
{
    Survey survey;
    survey.project = obn ? MakeOBNProject() : Make3DProject();
    const double side = std::sqrt(areaKm2) * 1000.0;
    if (obn) {
        const double spacing = 50.0;
        const int count = static_cast<int>(side / spacing);
        for (int line = 0; line <= count; ++line) {
            for (int node = 0; node <= count; ++node)
                survey.nodes.push_back(poly_node_struct::Make(West + line * spacing, South + node * spacing));
        }
        survey.polygon = {poly_node_struct::Make(West - 500, South - 500), poly_node_struct::Make(West + side + 500, South - 500),
                          poly_node_struct::Make(West + side + 500, South + side + 500),
                          poly_node_struct::Make(West - 500, South + side + 500)};
    } else {
        survey.polygon = ConcaveSquare(areaKm2);
    }
    return survey;
}

void ComputeAndStore(benchmark::State& state, bool obn)
{
    if (GeodeticFile().empty()) {
        state.SkipWithError("no reference store");
        return;
    }
    const Survey survey = MakeSurvey(obn, static_cast<double>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto data = Prepare(survey.project, survey.polygon, survey.nodes);
        state.ResumeTiming();
        Domain::PreplotProcessor3D processor;
        processor.SetData(data.get(), nullptr);
        if (!processor.Run() || !Store(*data)) {
            state.SkipWithError(processor.GetErrorText().c_str());
            return;
        }
        state.PauseTiming();
        Count(state, *data);
        data.reset();
        state.ResumeTiming();
    }
}

// readNodes: every node read once as well (its distance to the next), the least an
// OBN processor visiting each node can cost beyond storing.
void StoreRows(benchmark::State& state, bool obn, bool readNodes = false)
{
    if (GeodeticFile().empty()) {
        state.SkipWithError("no reference store");
        return;
    }
    const Survey survey = MakeSurvey(obn, static_cast<double>(state.range(0)));
    auto data = Prepare(survey.project, survey.polygon, survey.nodes);
    Domain::PreplotProcessor3D processor;
    processor.SetData(data.get(), nullptr);
    if (!processor.Run()) {
        state.SkipWithError(processor.GetErrorText().c_str());
        return;
    }
    for (auto _ : state) {
        if (!Store(*data)) {
            state.SkipWithError("store failed");
            return;
        }
        if (readNodes) {
            double length = 0.0;
            for (std::size_t k = 1; k < survey.nodes.size(); ++k)
                length += std::hypot(survey.nodes[k].E - survey.nodes[k - 1].E,
                                     survey.nodes[k].N - survey.nodes[k - 1].N);
            benchmark::DoNotOptimize(length);
        }
    }
    Count(state, *data);
    if (readNodes)
        state.counters["nodes"] = static_cast<double>(survey.nodes.size());
}

// The square of side 40 km traced by count nodes; beyond 4, each side bends in
// and out by up to 30 m between its corners.
NodeVec TracedSquare(int count) { return TestSupport::TracedSquare(count, West, South); }

void BM_Compute3DPolygonNodes(benchmark::State& state)
{
    if (GeodeticFile().empty()) {
        state.SkipWithError("no reference store");
        return;
    }
    const Domain::KorvatelProject project = Make3DProject();
    const NodeVec polygon = TracedSquare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto data = Prepare(project, polygon, {});
        state.ResumeTiming();
        Domain::PreplotProcessor3D processor;
        processor.SetData(data.get(), nullptr);
        if (!processor.Run()) {
            state.SkipWithError(processor.GetErrorText().c_str());
            return;
        }
        state.PauseTiming();
        Count(state, *data);
        state.counters["polygon_nodes"] = static_cast<double>(polygon.size());
        data.reset();
        state.ResumeTiming();
    }
}

// Side by side swaths in bin grid units, 8 bins wide and 4,000 long, their ends
// ragged by up to 40 bins, one in ten reaching a bin into the next.
std::vector<App::Swath> SailLineSwaths(int count)
{
    std::vector<App::Swath> swaths;
    for (int k = 0; k < count; ++k) {
        const double low = 8.0 * k;
        const double high = low + 8.0 + (k % 10 == 3 ? 1.0 : 0.0);
        const double start = 100.0 + std::round(40.0 * std::sin(k * 0.37));
        const double end = 4100.0 + std::round(40.0 * std::cos(k * 0.23));
        swaths.emplace_back(coord_struct::Make(low, start), coord_struct::Make(high, start),
                            coord_struct::Make(high, end), coord_struct::Make(low, end));
    }
    return swaths;
}

void BM_FullFoldPolygon(benchmark::State& state)
{
    const std::vector<App::Swath> swaths = SailLineSwaths(static_cast<int>(state.range(0)));
    std::size_t vertices = 0;
    for (auto _ : state) {
        App::PolygonUnion polygonUnion;
        polygonUnion.SetSwaths(swaths);
        vertices = polygonUnion.GetOutline().size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["outline_vertices"] = static_cast<double>(vertices);
}

void BM_Compute3DAndStore(benchmark::State& state) { ComputeAndStore(state, false); }
void BM_Store3DRows(benchmark::State& state) { StoreRows(state, false); }
void BM_ComputeOBNAndStore(benchmark::State& state) { ComputeAndStore(state, true); }
void BM_StoreOBNRows(benchmark::State& state) { StoreRows(state, true); }
// The floor of an OBN run: storing the rows alone does not grow with the nodes the
// processor must visit (458 rows against 800,000 nodes at 2,000 km²).
void BM_StoreOBNRowsAndReadNodes(benchmark::State& state) { StoreRows(state, true, true); }

}  // namespace

BENCHMARK(BM_Compute3DAndStore)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Store3DRows)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeOBNAndStore)->Arg(10)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoreOBNRows)->Arg(10)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOBNRowsAndReadNodes)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// A run takes milliseconds: each figure is the mean of a few, steadier than one. The
// two sizes of each pair are measured against each other: each is timed in many short
// turns, shuffled among the other's (scripts/bench interleaves repetitions), and the
// median taken, so that both see the same changes of the machine's speed.
BENCHMARK(BM_Compute3DPolygonNodes)->Arg(4)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(9);
BENCHMARK(BM_FullFoldPolygon)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(15);

BENCHMARK_MAIN();
