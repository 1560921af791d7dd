#pragma once
// What the Px11 file benchmarks share: the size of the file they generate (1 GB, or
// KORVATEL_PX11_BENCH_MB megabytes) and wc -l over a file as their baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Px11Bench {

inline std::int64_t FileBytes()
{
    const char* megabytes = std::getenv("KORVATEL_PX11_BENCH_MB");
    const long long size = megabytes != nullptr ? std::atoll(megabytes) : 1024;
    return (size > 0 ? size : 1024) * 1024LL * 1024LL;
}

// Runs wc -l over the file once per iteration. The time is wc's own, in the child:
// only the real time compares.
inline void CountLinesWithWc(benchmark::State& state, const std::string& path)
{
    const std::string command = "wc -l < '" + path + "'";
    long long lines = 0;
    for (auto _ : state) {
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr || std::fscanf(pipe, "%lld", &lines) != 1) {
            state.SkipWithError("wc -l failed");
            if (pipe != nullptr)
                ::pclose(pipe);
            return;
        }
        ::pclose(pipe);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace Px11Bench
