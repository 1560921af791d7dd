#pragma once
// What the Px11 decoding benchmarks share: every line of a file read through the
// stream source, made into its record by the factory (Evaluate and Decode) and
// dropped, so that memory stays that of one record.

#include <benchmark/benchmark.h>

#include "app/StreamSource.h"
#include "domain/px11/generated/PxRecordFactory.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Px11Bench {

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

}  // namespace Px11Bench
