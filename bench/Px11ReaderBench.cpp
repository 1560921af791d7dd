// Reading a P1/11 file of P1, S1 and R1 records with Px11Reader (no observer, every
// check switch off), against a baseline that reads the same lines, splits each at
// commas and converts every numeric field with std::from_chars. The file is 1 GB;
// KORVATEL_PX11_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include "app/StreamSource.h"
#include "bench/Px11P111File.h"
#include "domain/px11/records/import/Px11Reader.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using Px11Bench::P111File;

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(P111File())));
}

void BM_SplitAndConvert(benchmark::State& state)
{
    double sum = 0.0;
    for (auto _ : state) {
        auto source = App::CreateStreamSource(P111File());
        std::string line;
        while (!source->Eof()) {
            source->ReadLine(line);
            std::string_view rest(line);
            while (true) {
                const std::size_t comma = rest.find(',');
                const std::string_view field = rest.substr(0, comma);
                double value = 0.0;
                if (std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc())
                    sum += value;
                if (comma == std::string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    SetBytes(state);
}

// On one core, as its baseline.
void BM_Px11Reader(benchmark::State& state)
{
    Domain::Px11CheckOptions options;
    options.Workers = 1;
    std::int64_t valid = 0;
    for (auto _ : state) {
        Domain::Px11Reader reader(P111File(), options, "", nullptr, nullptr, nullptr);
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        valid = reader.GetStats().ValidRecords;
    }
    SetBytes(state);
    state.counters["valid"] = static_cast<double>(valid);
}

}  // namespace

BENCHMARK(BM_SplitAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Px11Reader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
