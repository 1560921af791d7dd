// Reading a project file of 50,000 keys (a general information list of 25,000
// lines, two keys each, in one section) through the project reader, against
// std::getline over the same file's lines as the baseline. The reader looks
// each key up by name: its time must grow with the file's size, not with the
// square of its keys.

#include "bench/GetlineBaseline.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

namespace {

constexpr int InfoLineCount = 25000;

const std::string& ProjectFile()
{
    static const std::string path = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvatel-bench-project";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Domain::KorvatelProject project;
        project.path = (folder / "bench.kvprj").string();
        for (int i = 0; i < InfoLineCount; ++i)
            project.info.general_info.push_back(
                {"Title " + std::to_string(i), "General information line " + std::to_string(i)});
        Domain::KorvatelProjectManager manager;
        if (!manager.WriteProject(project))
            return std::string();
        return project.path;
    }();
    return path;
}

void BM_GetlineProjectFile(benchmark::State& state)
{
    const std::string& path = ProjectFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::GetlineBytes(path));
    }
}

void BM_ReadProjectFile(benchmark::State& state)
{
    const std::string& path = ProjectFile();
    for (auto _ : state) {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        if (path.empty() || !manager.ReadProject(path, project) ||
            project.info.general_info.size() != static_cast<std::size_t>(InfoLineCount)) {
            state.SkipWithError("the project file was not read whole");
            return;
        }
        benchmark::DoNotOptimize(project.info.general_info.data());
    }
}

}  // namespace

BENCHMARK(BM_GetlineProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
