// Reading a 2,000,000-line fixed-width navigation file (line name, SP number,
// easting, northing) through the external data reader, as a data file and as a
// survey input (each record whole), against std::getline over the same file as
// the baseline. The reader's rate should be at least a quarter of the baseline's.

#include "bench/GetlineBaseline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/model/ExternalData.h"

namespace {

constexpr int LineCount = 2000000;
constexpr const char* Format = "nnnnnnnn ppppppp xxxxxxxxxx yyyyyyyyyyy";

const std::string& NavigationFile()
{
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "korvatel-bench-navigation.txt").string();
        std::FILE* out = std::fopen(file.c_str(), "wb");
        char line[128];
        for (int i = 0; i < LineCount; ++i) {
            const int length = std::snprintf(line, sizeof line, "%8d %7d %10.1f %11.1f\r\n", 1001 + i / 5000,
                                             1000 + i, 500000.0 + (i % 5000) * 12.5,
                                             6000000.0 + (i / 5000) * 50.0);
            std::fwrite(line, 1, static_cast<std::size_t>(length), out);
        }
        std::fclose(out);
        return file;
    }();
    return path;
}

void BM_Getline(benchmark::State& state)
{
    const std::string& path = NavigationFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::GetlineBytes(path));
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

// One read of the navigation file into the list; false, with the benchmark stopped, when it fails.
// wholeRecords: read as a survey input, every record whole with its line name.
bool ReadNavigationFile(benchmark::State& state, std::vector<Domain::ExdatData>& records, bool wholeRecords = false)
{
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    parms.format = Format;
    parms.data_file_path = NavigationFile();
    Domain::ExternalDataReader reader(parms);
    if (wholeRecords)
        reader.RequireWholeRecords(true);
    if (!reader.Read(records) || records.size() != static_cast<std::size_t>(LineCount)) {
        state.SkipWithError("the navigation file was not read whole");
        return false;
    }
    benchmark::DoNotOptimize(records.data());
    return true;
}

// The reader's own work: the list is reused, its memory touched once before timing.
void BM_ExternalDataReader(benchmark::State& state)
{
    std::vector<Domain::ExdatData> records;
    if (!ReadNavigationFile(state, records))
        return;
    for (auto _ : state) {
        if (!ReadNavigationFile(state, records))
            break;
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

// The same file read as a 2D line file is: each record whole, with its line's name.
void BM_ExternalDataReaderWholeRecords(benchmark::State& state)
{
    std::vector<Domain::ExdatData> records;
    if (!ReadNavigationFile(state, records, true))
        return;
    for (auto _ : state) {
        if (!ReadNavigationFile(state, records, true))
            break;
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

// The same with a fresh list each time: adds the first touch of 2 million records
// (about 224 MB), which on a virtual machine can cost far more than the reading.
void BM_ExternalDataReaderFreshList(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Domain::ExdatData> records;
        if (!ReadNavigationFile(state, records))
            break;
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

// One read takes a fifth of a second on one core, and this host's speed changes by a
// third from one second to the next: the pair is timed in many short repetitions,
// shuffled among each other's, and the medians compared.
BENCHMARK(BM_Getline)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(15);
BENCHMARK(BM_ExternalDataReader)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(15);
BENCHMARK(BM_ExternalDataReaderWholeRecords)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(15);
BENCHMARK(BM_ExternalDataReaderFreshList)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
