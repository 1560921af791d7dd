// A whole preplot run at a real survey's size against the floor of writing as many
// bytes: the example 3D survey (two sources, two streamers 100 m apart, shot points
// every 25 m) over a square polygon of 500 sail lines of about 2,001 shot points with
// its 2,000 CMP lines, every output on that needs no drawing back end (exchange files
// of sail and CMP lines, bin grid files, text report, shapefiles of sail and CMP lines,
// DXF, KML, vessel tracks), every shot point written. The run computes the lines,
// stores them and writes the files, as `korvatel --run` does; its baseline writes the
// same number of bytes in 80-byte lines through a buffered fwrite. The run should take
// at most eight times its baseline. The digests the run's journal takes of its files
// before it places them are measured alone against the whole run (reported only). The project CRS (WGS 84 / UTM zone 31N) comes from
// the reference store the set-up built; without it the benchmark is skipped.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/FileDigest.h"
#include "app/Logger.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/PreplotOutputInstall.h"

namespace {

// 500 sail lines 100 m apart by 2,001 shot points 25 m apart.
constexpr double West = 490000.0;
constexpr double South = 5730000.0;
constexpr double Width = 50000.0;
constexpr double Length = 50000.0;

std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("korvatel_preplot_run_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The example project copied beside a polygon of the survey's size, every output on.
// Empty when the example or the reference store is missing.
std::unique_ptr<Domain::KorvatelProject> MakeProject()
{
    const std::filesystem::path example = KORVATEL_SOURCE_DIR "/examples/survey3d";
    if (!std::filesystem::exists(App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db") ||
        !std::filesystem::exists(example / "survey3d.kvprj"))
        return nullptr;
    const std::filesystem::path folder = ScratchFolder() / "survey";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(example, folder, std::filesystem::copy_options::recursive);
    const std::filesystem::path polygon = folder / "Input" / "survey_polygon.csv";
    {
        std::ofstream out(polygon);
        out.precision(12);
        out << West << ',' << South << '\n'
            << West + Width << ',' << South << '\n'
            << West + Width << ',' << South + Length << '\n'
            << West << ',' << South + Length << '\n';
    }
    auto project = std::make_unique<Domain::KorvatelProject>();
    Domain::KorvatelProjectManager manager;
    if (!manager.ReadProject((folder / "survey3d.kvprj").string(), *project))
        return nullptr;
    project->geometry.polyfile_parms.data_file_path = polygon.string();
    project->shot_points.output_interval = 1;
    Domain::OutputParms& output = project->output;
    output.output_sail_lines_p190 = output.output_sail_lines_p111 = output.output_sail_lines_sps = true;
    output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = true;
    output.output_line_length_p190 = output.output_feather_p190 = true;
    output.output_bin_definition_p698 = output.output_bin_definition_p611 = true;
    output.output_report_txt = true;
    output.output_report_pdf = output.output_map_pdf = false;  // these need the Qt drawing back end
    output.output_shapefile_polylineM = output.output_shapefile_pointM = output.output_shapefile_polygon = true;
    output.output_shapefile_polylineM_cmp = output.output_shapefile_pointM_cmp = true;
    output.shapefile_output_sp_interval = 1;
    output.output_dxf = output.output_kml = output.output_seisintel = true;
    output.kml_point_interval = 1;
    output.kml_zip = false;
    return project;
}

std::uintmax_t FolderBytes(const std::filesystem::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            bytes += entry.file_size();
    }
    return bytes;
}

// The bytes of the output folder after a run; 0 when the run failed.
std::uintmax_t Run(const Domain::KorvatelProject& project, std::string& error)
{
    std::filesystem::remove_all(project.GetOutputDir());
    std::filesystem::remove(project.GetPreplotDBPath());
    Logger logger(false);
    Domain::PreplotThreadProcessParms parms;
    parms.writeOutputs = true;
    parms.databasesFolder = App::DefaultDatabasesFolder();
    parms.logger = &logger;
    parms.preplotDBPath = project.GetPreplotDBPath();
    Domain::PreplotThreadProcess process(project, parms, nullptr);
    if (!process.HasErrors()) {
        process.Start();
        process.Step();
        process.Finish();
    }
    if (process.HasErrors()) {
        error = process.GetErrorText();
        return 0;
    }
    return FolderBytes(project.GetOutputDir());
}

// What the last run wrote; the baseline writes as much.
std::uintmax_t writtenBytes = 0;

void BM_PreplotRunEveryOutput(benchmark::State& state)
{
    const std::unique_ptr<Domain::KorvatelProject> project = MakeProject();
    if (!project) {
        state.SkipWithError("no example project or no reference store");
        return;
    }
    for (auto _ : state) {
        std::string error;
        writtenBytes = Run(*project, error);
        if (writtenBytes == 0) {
            state.SkipWithError(("the run failed: " + error).c_str());
            break;
        }
    }
    state.counters["MB_written"] = static_cast<double>(writtenBytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * writtenBytes));
}

void BM_FwriteRunBytes(benchmark::State& state)
{
    if (writtenBytes == 0) {
        // Run alone or before the run: learn the size from a run outside the timing.
        const std::unique_ptr<Domain::KorvatelProject> project = MakeProject();
        std::string error;
        writtenBytes = project ? Run(*project, error) : 0;
        if (writtenBytes == 0) {
            state.SkipWithError("no run to measure");
            return;
        }
    }
    const std::string path = (ScratchFolder() / "fwrite.txt").string();
    std::string line(78, 'x');
    line += "\r\n";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (std::uintmax_t written = 0; written < writtenBytes; written += line.size())
            std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * writtenBytes));
}

// The digests of every file the run placed, as its journal takes them before
// the first move (the files just written, in the system's cache): the share of
// the run that makes its placed files known again in any copy of the folder.
void BM_DigestRunFiles(benchmark::State& state)
{
    const std::unique_ptr<Domain::KorvatelProject> project = MakeProject();
    std::string error;
    if (!project || (!std::filesystem::exists(project->GetVersionOutputDir()) && Run(*project, error) == 0)) {
        state.SkipWithError("no run to measure");
        return;
    }
    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(project->GetVersionOutputDir()))
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
            bytes += entry.file_size();
        }
    for (auto _ : state) {
        const std::vector<std::optional<std::uint64_t>> digests = App::FileDigests(files);
        benchmark::DoNotOptimize(digests.data());
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_PreplotRunEveryOutput)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FwriteRunBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigestRunFiles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Gui::InstallPreplotOutput();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(ScratchFolder());
    return 0;
}
