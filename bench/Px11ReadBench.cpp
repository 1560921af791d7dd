// Reading a P1/11 file of P1, S1 and R1 records: its lines through the stream source
// (one reused line text) against wc -l on the same file, and its lines split into
// field texts (one reused list) against a loop that splits the same lines at commas
// into string views. The file is 1 GB; KORVATEL_PX11_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include "app/StreamSource.h"
#include "bench/Px11BenchFile.h"
#include "domain/px11/records/PxRecord.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string& P111File()
{
    static const std::string path = Px11Bench::CachedFile(
        "p111", ".p111", "OGP,P1/11 benchmark,1,1.1,1,2024:01:31,12:00:00,bench.p111,Vorn Limited\r\n",
        [](long long i) {
            char line[512];
            const int point = static_cast<int>(i % 100000);
            const double e = 431000.0 + point * 12.5;
            const double n = 6500000.0 + static_cast<double>(i / 100000) * 25.0;
            int length = 0;
            switch (i % 3) {
            case 0:
                length = std::snprintf(line, sizeof line,
                                       "S1,L%04lld,,%d,1,1,,,1,2024:01:31,12:00:%02d.250,0,1,%.2f,%.2f,,"
                                       "52.%06d,3.%06d,,,,,,,,,\r\n",
                                       i / 100000, point, point % 60, e, n, point, point);
                break;
            case 1:
                length = std::snprintf(line, sizeof line,
                                       "P1,L%04lld,,%d,1,1,,,1,2024:01:31,12:00:%02d,0,1,%.2f,%.2f,15.2,"
                                       "52.%06d,3.%06d,,,,,,,,,\r\n",
                                       i / 100000, point, point % 60, e, n, point, point);
                break;
            default:
                length = std::snprintf(line, sizeof line,
                                       "R1,L%04lld,,%d,1,,1,2024:01:31,12:00:00,0,,1,%.2f,%.2f,%.1f,52.%06d,3.%06d,"
                                       ",,,,2,%.2f,%.2f,%.1f,52.%06d,3.%06d,,,,,R1 node,,,,,\r\n",
                                       i / 100000, point, e, n, 100.0 + point % 7, point, point, e + 6.25, n,
                                       101.0, point, point);
                break;
            }
            return std::string(line, static_cast<std::size_t>(length));
        });
    return path;
}

void Report(benchmark::State& state, std::int64_t lines)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(P111File())));
    state.counters["items"] = static_cast<double>(lines);
}

void BM_WcLines(benchmark::State& state)
{
    Px11Bench::CountLinesWithWc(state, P111File());
}

// Reads every line of the file into one reused text and hands it on; the count of
// the last pass goes to the report.
template <typename Use>
void ForEveryLine(benchmark::State& state, Use&& use)
{
    std::int64_t count = 0;
    for (auto _ : state) {
        auto source = App::CreateStreamSource(P111File());
        std::string line;
        count = 0;
        while (!source->Eof()) {
            source->ReadLine(line);
            count += use(line);
        }
    }
    Report(state, count);
}

void BM_StreamSourceLines(benchmark::State& state)
{
    ForEveryLine(state, [](const std::string& line) {
        benchmark::DoNotOptimize(line.data());
        return 1;
    });
}

// The baseline: the same lines cut at every comma into views of the line.
void BM_SplitLinesIntoViews(benchmark::State& state)
{
    std::vector<std::string_view> views;
    ForEveryLine(state, [&views](const std::string& line) {
        views.clear();
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            views.emplace_back(line.data() + start, comma - start);
        views.emplace_back(line.data() + start, line.size() - start);
        benchmark::DoNotOptimize(views.data());
        return static_cast<std::int64_t>(views.size());
    });
}

void BM_SplitRecordLines(benchmark::State& state)
{
    std::vector<std::string> texts;
    ForEveryLine(state, [&texts](const std::string& line) {
        Domain::SplitRecordLine(line, texts);
        benchmark::DoNotOptimize(texts.data());
        return static_cast<std::int64_t>(texts.size());
    });
}

}  // namespace

BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamSourceLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLinesIntoViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitRecordLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
