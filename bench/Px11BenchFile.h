#pragma once
// What the Px11 file benchmarks share: the size of the file they generate (1 GB, or
// KORVATEL_PX11_BENCH_MB megabytes), the generated file kept for later runs, wc -l
// over a file as their baseline, and how one pass over the file is timed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Px11Bench {

// How the decoding on workers and its baselines are timed (->Apply), in real time, one
// pass over the file at a time. The decoding takes about a second and uses every core,
// and the host's load changes it by half from one second to the next: each is timed in
// five passes, shuffled among the others' (scripts/bench interleaves repetitions), and
// the median taken.
inline void PassesAmongOthers(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
}

inline std::int64_t FileBytes()
{
    const char* megabytes = std::getenv("KORVATEL_PX11_BENCH_MB");
    const long long size = megabytes != nullptr ? std::atoll(megabytes) : 1024;
    return (size > 0 ? size : 1024) * 1024LL * 1024LL;
}

// The file "korvatel-bench-<stem>-<megabytes>mb<extension>" in the temporary folder: the first line, then lineText(i) for
// i = 0, 1, ... until FileBytes() are written. Written once per size and kept for
// later runs; an existing file of that size or more is used as it is.
template <typename LineText>
std::string CachedFile(const std::string& stem, const std::string& extension, const std::string& firstLine,
                       LineText&& lineText)
{
    const std::int64_t bytes = FileBytes();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("korvatel-bench-" + stem + "-" + std::to_string(bytes >> 20) + "mb" + extension))
                                 .string();
    std::error_code error;
    const std::uintmax_t existing = std::filesystem::file_size(file, error);
    if (!error && existing >= static_cast<std::uintmax_t>(bytes))
        return file;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return file;
    std::int64_t written = static_cast<std::int64_t>(std::fwrite(firstLine.data(), 1, firstLine.size(), out));
    for (long long i = 0; written < bytes; ++i) {
        const std::string text = lineText(i);
        written += static_cast<std::int64_t>(std::fwrite(text.data(), 1, text.size(), out));
    }
    std::fclose(out);
    return file;
}

// Counts the lines of the file with wc -l; false when wc could not be run.
inline bool RunWc(const std::string& command, long long& lines)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    const bool counted = std::fscanf(pipe, "%lld", &lines) == 1;
    ::pclose(pipe);
    return counted;
}

// Runs wc -l over the file once per iteration. The time is wc's own, in the child:
// only the real time compares. One untimed run first brings the file into the page
// cache, where the benchmarks measured against it read it: a file read from the disk
// would make the line scan seem several times slower than it is.
inline void CountLinesWithWc(benchmark::State& state, const std::string& path)
{
    const std::string command = "wc -l < '" + path + "'";
    long long lines = 0;
    if (!RunWc(command, lines)) {
        state.SkipWithError("wc -l failed");
        return;
    }
    for (auto _ : state) {
        if (!RunWc(command, lines)) {
            state.SkipWithError("wc -l failed");
            return;
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace Px11Bench
