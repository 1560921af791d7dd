// Decoding a P1/11 file of P1, S1 and R1 records, the R1 records with 24 receivers:
// every line read through the stream source, made into its record by the factory
// (Evaluate and Decode) and dropped, against wc -l on the same file. The file is
// 1 GB; KORVATEL_PX11_BENCH_MB sets another size. The same decoding on the reader's
// worker threads (the reader's default count), the records taken in line order, and
// the file cut into slices decoded on as many threads, none waiting for another.

#include <benchmark/benchmark.h>

#include "bench/Px11BenchFile.h"
#include "bench/Px11DecodeFile.h"
#include "bench/Px11P111File.h"

#include <string>
#include <string_view>

namespace {

using Px11Bench::P111File;

void BM_WcLines(benchmark::State& state)
{
    Px11Bench::CountLinesWithWc(state, P111File());
}

// Every line made into its record and dropped: memory stays that of one record.
void BM_DecodeRecords(benchmark::State& state)
{
    Px11Bench::DecodeEveryLine(state, P111File());
}

// The same with the records made on the reader's workers and taken in line order.
void BM_DecodeRecordsOnWorkers(benchmark::State& state)
{
    Px11Bench::DecodeEveryLineOnWorkers(state, P111File());
}

// Beside the row above: each worker's share of the file decoded on its own, the
// threads sharing nothing.
void BM_DecodeSlicesOnThreads(benchmark::State& state)
{
    Px11Bench::DecodeSlicesOnThreads(state, P111File());
}

// The lines split and their entities built empty, no field read: the least any
// decoding into this record model can cost (one receiver entity per R1 group).
void BM_BuildEntitiesOnly(benchmark::State& state)
{
    Px11Bench::BuildEntitiesOnly(state, P111File(),
                                 [](std::string_view line, const Domain::Px11::SharedText& text, int number) {
                                     return Px11Bench::MakeP1BodyEntities(line, text, number, Px11Bench::Receivers);
                                 });
    state.counters["receiver_entity_bytes"] = static_cast<double>(sizeof(Domain::Px11::P1_ReceiverPositionRecord));
}

}  // namespace

BENCHMARK(BM_WcLines)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecodeRecordsOnWorkers)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_DecodeSlicesOnThreads)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_BuildEntitiesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
