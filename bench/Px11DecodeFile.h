#pragma once
// What the Px11 decoding benchmarks share: every line of a file read through the
// stream source, made into its record by the factory (Evaluate and Decode) and
// dropped, so that memory stays that of one record; the same on the reader's worker
// threads, the records taken in line order; the file cut into one slice per worker,
// each decoded on a thread of its own with nothing shared between the threads; and
// the same lines only split and given their empty entities, the floor of any
// decoding into these records.

#include <benchmark/benchmark.h>

#include "app/StreamSource.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11RecordPipeline.h"
#include "domain/px11/types/SharedText.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace Px11Bench {

// The most the process has held in memory so far.
inline double PeakResidentMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One pass over the file per iteration; the bytes, the entities ("items") and the
// records that did not evaluate as valid ("invalid") of the last pass are reported.
inline void DecodeEveryLine(benchmark::State& state, const std::string& path)
{
    std::int64_t entities = 0;
    std::int64_t invalid = 0;
    for (auto _ : state) {
        auto source = App::CreateStreamSource(path);
        std::string line;
        std::int32_t number = 0;
        entities = 0;
        invalid = 0;
        while (!source->Eof()) {
            source->ReadLine(line);
            auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
            entities += record->GetRepeatCount();
            invalid += record->Valid ? 0 : 1;
            benchmark::DoNotOptimize(record.get());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["items"] = static_cast<double>(entities);
    state.counters["invalid"] = static_cast<double>(invalid);
}

// The worker count of the benchmarks that take their records from the reader's
// worker threads: the reader's default count unless KORVATEL_PX11_BENCH_WORKERS says
// otherwise.
inline int BenchWorkers()
{
    const char* setting = std::getenv("KORVATEL_PX11_BENCH_WORKERS");
    return Domain::Px11RecordPipeline::WorkerCount(setting != nullptr ? std::atoi(setting) : 0);
}

// Every line made into its record by the reader's record pipeline on BenchWorkers()
// threads, the records taken in line order and dropped; the growth of the peak
// resident size is reported with the counts.
inline void DecodeEveryLineOnWorkers(benchmark::State& state, const std::string& path)
{
    const int workers = BenchWorkers();
    const double residentBefore = PeakResidentMegabytes();
    std::int64_t entities = 0;
    std::int64_t invalid = 0;
    const Domain::PxRecordFactory factory;
    for (auto _ : state) {
        Domain::Px11RecordPipeline pipeline(App::CreateStreamSource(path), factory, workers, 1);
        entities = 0;
        invalid = 0;
        while (auto* item = pipeline.Next()) {
            entities += item->record->GetRepeatCount();
            invalid += item->record->Valid ? 0 : 1;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["items"] = static_cast<double>(entities);
    state.counters["invalid"] = static_cast<double>(invalid);
    state.counters["workers"] = workers;
    state.counters["peak_rss_growth_mb"] = PeakResidentMegabytes() - residentBefore;
}

// What decoding on BenchWorkers() threads takes on this machine when the threads
// share nothing: the file cut into as many slices of equal size, each line in the
// slice it starts in, and each slice decoded as DecodeEveryLine does, on a thread of
// its own with a source of its own. No record waits for a consumer and none is taken
// in line order, so each thread works in memory its core holds, as one thread alone
// does. The decoding on the reader's workers is measured against it: what that
// spends beyond it is the cost of handing the records out in order.
inline void DecodeSlicesOnThreads(benchmark::State& state, const std::string& path)
{
    const int threads = BenchWorkers();
    std::atomic<std::int64_t> entities{0};
    std::atomic<std::int64_t> invalid{0};
    const auto decodeSlice = [&](int slice) {
        auto source = App::CreateStreamSource(path);
        const std::int64_t size = source->GetSize();
        const std::int64_t start = size * slice / threads;
        const std::int64_t end = size * (slice + 1) / threads;
        std::string line;
        // The line holding the byte before the slice belongs to the slice before.
        if (start > 0 && source->SetPosition(start - 1))
            source->ReadLine(line);
        std::int32_t number = 0;
        std::int64_t sliceEntities = 0;
        std::int64_t sliceInvalid = 0;
        while (!source->Eof() && source->GetPosition() < end) {
            source->ReadLine(line);
            auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
            sliceEntities += record->GetRepeatCount();
            sliceInvalid += record->Valid ? 0 : 1;
            benchmark::DoNotOptimize(record.get());
        }
        entities += sliceEntities;
        invalid += sliceInvalid;
    };
    for (auto _ : state) {
        entities = 0;
        invalid = 0;
        std::vector<std::thread> running;
        for (int slice = 0; slice < threads; ++slice)
            running.emplace_back(decodeSlice, slice);
        for (std::thread& thread : running)
            thread.join();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["items"] = static_cast<double>(entities.load());
    state.counters["invalid"] = static_cast<double>(invalid.load());
    state.counters["workers"] = threads;
}

// What the record model costs before any field is read: every line read, split into
// its field texts and given the entities its record keeps (one per repeat group, each
// sharing the line text, every member at its empty value), then dropped.
// makeEntities(line, lineText, lineNumber) builds them and returns how many; it
// decides the class and count from the line, as the record's Decode would.
template <typename MakeEntities>
void BuildEntitiesOnly(benchmark::State& state, const std::string& path, MakeEntities makeEntities)
{
    std::int64_t entities = 0;
    for (auto _ : state) {
        auto source = App::CreateStreamSource(path);
        std::string line;
        std::vector<std::string_view> fields;
        std::int32_t number = 0;
        entities = 0;
        while (!source->Eof()) {
            source->ReadLine(line);
            const Domain::Px11::SharedText lineText(line);
            Domain::SplitRecordLine(lineText.view(), fields);
            entities += makeEntities(lineText.view(), lineText, ++number);
            benchmark::DoNotOptimize(fields.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["items"] = static_cast<double>(entities);
}

// count default entities of one class, as a record's entity vector holds them.
template <typename Entity>
std::int64_t MakeDefaultEntities(std::size_t count, const Domain::Px11::SharedText& lineText,
                                 std::int32_t lineNumber)
{
    std::vector<Entity> entities;
    entities.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        entities.emplace_back(lineText, lineNumber);
    benchmark::DoNotOptimize(entities.data());
    return static_cast<std::int64_t>(count);
}

// The entities of a P1, S1 or R1 line of receivers receiver groups, as made above.
inline std::int64_t MakeP1BodyEntities(std::string_view line, const Domain::Px11::SharedText& lineText,
                                       std::int32_t lineNumber, std::size_t receivers)
{
    using namespace Domain::Px11;
    if (line.starts_with("R1,"))
        return MakeDefaultEntities<P1_ReceiverPositionRecord>(receivers, lineText, lineNumber);
    if (line.starts_with("S1,"))
        return MakeDefaultEntities<P1_FiredEnergySourcePositionRecord>(1, lineText, lineNumber);
    if (line.starts_with("P1,"))
        return MakeDefaultEntities<P1_PositionRecord>(1, lineText, lineNumber);
    return 0;
}

}  // namespace Px11Bench
