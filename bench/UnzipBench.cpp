// Unpacking an archive of 40,000 small entries (project files, inputs and the
// output files of many versions, a few bytes each) against the baseline of
// eight archives of 5,000 such entries unpacked one after the other: the same
// number of entries, files and bytes in all. Time that grows with the number of
// entries keeps the speed ratio near 1; time that grows with its square would
// make it an eighth.

#include "app/Zip.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int AllEntries = 40000;
constexpr int Parts = 8;

fs::path Folder()
{
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / "korvatel-bench-unzip";
        fs::remove_all(made);
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// An archive of count entries in folders of a hundred, named from first on.
std::string MakeArchive(const std::string& name, int first, int count)
{
    const std::string path = (Folder() / name).string();
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return {};
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mday = 1;
    for (int i = first; i < first + count; ++i) {
        const std::string entry = "Output/Version_" + std::to_string(i / 100) + "/line_" + std::to_string(i) + ".txt";
        const std::string bytes = "line " + std::to_string(i) + "\n";
        zipOpenNewFileInZip64(archive, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0);
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return path;
}

// Unpacks each archive into a folder of its own; false when one fails or misses entries.
bool Unpack(const std::vector<std::string>& archives, int entriesEach)
{
    for (std::size_t i = 0; i < archives.size(); ++i) {
        App::ZLibExtractor extractor;
        if (!extractor.Extract(archives[i], (Folder() / ("out" + std::to_string(i))).string()) ||
            extractor.GetExtractedNames().size() != static_cast<std::size_t>(entriesEach))
            return false;
    }
    return true;
}

void Run(benchmark::State& state, const std::vector<std::string>& archives, int entriesEach)
{
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < archives.size(); ++i)
            fs::remove_all(Folder() / ("out" + std::to_string(i)));
        state.ResumeTiming();
        if (!Unpack(archives, entriesEach)) {
            state.SkipWithError("an archive was not unpacked whole");
            return;
        }
    }
}

void BM_UnpackOneArchive(benchmark::State& state)
{
    static const std::vector<std::string> archives{MakeArchive("all.zip", 0, AllEntries)};
    Run(state, archives, AllEntries);
}

void BM_UnpackEightArchives(benchmark::State& state)
{
    static const std::vector<std::string> archives = [] {
        std::vector<std::string> made;
        for (int part = 0; part < Parts; ++part)
            made.push_back(MakeArchive("part" + std::to_string(part) + ".zip", part * (AllEntries / Parts),
                                       AllEntries / Parts));
        return made;
    }();
    Run(state, archives, AllEntries / Parts);
}

}  // namespace

BENCHMARK(BM_UnpackEightArchives)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackOneArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
