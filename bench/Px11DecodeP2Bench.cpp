// Decoding the body of a P2/11 file: general event records, source fired records with
// 24 guns and observation records with 20 observations, every line read through the
// stream source, made into its record by the factory (Evaluate and Decode) and
// dropped, against wc -l on the same file. The file is 1 GB; KORVATEL_PX11_BENCH_MB
// sets another size. The peak resident size is reported to show that memory stays
// that of one record.

#include <benchmark/benchmark.h>

#include "bench/Px11BenchFile.h"
#include "bench/Px11DecodeFile.h"
#include "domain/px11/header/Px11EntitiesP2.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int Guns = 24;
constexpr int Observations = 20;

std::string EventLine(long long i, int point)
{
    char line[160];
    std::snprintf(line, sizeof line, "E2,1,0,0,%lld,%lld,%d,%d,12:00:%02d.250,1;2\r\n", i / 100000, i / 100000,
                  point, point, point % 60);
    return line;
}

std::string GunLine(long long i, int point)
{
    char part[160];
    std::snprintf(part, sizeof part, "T2,3,3,1,1,%lld,%lld,%d,%d,1,12:00:%02d.250", i / 100000, i / 100000, point,
                  point, point % 60);
    std::string line = part;
    for (int gun = 1; gun <= Guns; ++gun) {
        std::snprintf(part, sizeof part, ",%d,A,B,N,%.1f,0.2,%.3f,-0.4,", gun, gun * 0.1, 12.5 + gun * 0.01);
        line += part;
    }
    return line + "\r\n";
}

std::string ObservationLine(int point)
{
    char part[160];
    std::string line = "T2,5,4,0";
    for (int observation = 1; observation <= Observations; ++observation) {
        std::snprintf(part, sizeof part, ",%d,%d.%03d,12:00:%02d.%03d,", observation, 1000 + observation, point % 1000,
                      point % 60, observation);
        line += part;
    }
    return line + "\r\n";
}

const std::string& P211File()
{
    static const std::string path = Px11Bench::CachedFile("p211", ".p211", "", [](long long i) {
        const int point = static_cast<int>(i % 100000);
        return i % 3 == 0 ? EventLine(i, point) : i % 3 == 1 ? GunLine(i, point) : ObservationLine(point);
    });
    return path;
}

using Px11Bench::PeakResidentMegabytes;

void BM_WcLines(benchmark::State& state)
{
    Px11Bench::CountLinesWithWc(state, P211File());
}

// Every line made into its record and dropped: memory stays that of one record.
void BM_DecodeRecords(benchmark::State& state)
{
    const double residentBefore = PeakResidentMegabytes();
    Px11Bench::DecodeEveryLine(state, P211File());
    state.counters["peak_rss_growth_mb"] = PeakResidentMegabytes() - residentBefore;
}

// The same with the records made on the reader's workers and taken in line order.
void BM_DecodeRecordsOnWorkers(benchmark::State& state)
{
    Px11Bench::DecodeEveryLineOnWorkers(state, P211File());
}

// The lines split and their entities built empty, no field read: the least any
// decoding into this record model can cost (one entity per gun and per observation).
void BM_BuildEntitiesOnly(benchmark::State& state)
{
    using namespace Domain::Px11;
    Px11Bench::BuildEntitiesOnly(state, P211File(), [](std::string_view line, const SharedText& text, int number) {
        if (line.starts_with("E2,1,0,0,"))
            return Px11Bench::MakeDefaultEntities<P2_GeneralEventData>(1, text, number);
        if (line.starts_with("T2,3,3,1,"))
            return Px11Bench::MakeDefaultEntities<P2_SourceFiredEventandGunFiringData>(Guns, text, number);
        if (line.starts_with("T2,5,4,0,"))
            return Px11Bench::MakeDefaultEntities<P2_ObservationData>(Observations, text, number);
        return std::int64_t{0};
    });
    state.counters["gun_entity_bytes"] = static_cast<double>(sizeof(P2_SourceFiredEventandGunFiringData));
    state.counters["observation_entity_bytes"] = static_cast<double>(sizeof(P2_ObservationData));
}

// Beside the row above: each worker's share of the file decoded on its own, the
// threads sharing nothing.
void BM_DecodeSlicesOnThreads(benchmark::State& state)
{
    Px11Bench::DecodeSlicesOnThreads(state, P211File());
}

}  // namespace

BENCHMARK(BM_WcLines)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecodeRecordsOnWorkers)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_DecodeSlicesOnThreads)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_BuildEntitiesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
