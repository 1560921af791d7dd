// The plain-text report writer against its plain-I/O baseline in the same run:
// a 100,000-line report written through App::TextReportWriter (every line through
// WriteLine with its style applied, the file written in EndDocument), against an
// fwrite loop writing the bytes of that same file, line by line. The writer should
// run at half the baseline's rate or better.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/preplot/output/report/TextReportWriter.h"

namespace {

constexpr int LineCount = 100000;

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Line-list rows as the preplot report writes them, in a fixed-pitch style.
const std::vector<std::string>& BodyLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> result;
        result.reserve(LineCount);
        char text[128];
        for (int i = 0; i < LineCount; ++i) {
            std::snprintf(text, sizeof text, "%-12d%8d%8d%14.2f%14.2f%12.3f km", 1000 + i, 1001, 1001 + i % 800,
                          500000.0 + i * 12.5, 6000000.0 + i * 25.0, 10.0 + (i % 97) * 0.125);
            result.emplace_back(text);
        }
        return result;
    }();
    return lines;
}

void ComposeReport(App::TextReportWriter& writer)
{
    writer.SetHeaderTitle("HeaderLarge", "Preplot Report");
    writer.BeginDocument();
    writer.SetStyle("LineListBody");
    for (const std::string& line : BodyLines())
        writer.WriteLine(line);
}

bool WriteReport(const std::string& path)
{
    App::TextReportWriter writer(path);
    ComposeReport(writer);
    return writer.EndDocument();
}

// The lines of the file the writer makes, each with its CR LF (the report is ASCII,
// so its bytes are its texts).
const std::vector<std::string>& WrittenLines()
{
    static const std::vector<std::string> lines = [] {
        const std::string path = TempPath("korvatel-bench-report-lines.txt");
        App::TextReportWriter writer(path);
        ComposeReport(writer);
        writer.EndDocument();
        std::filesystem::remove(path);
        std::vector<std::string> result;
        for (const std::string& line : writer.GetLines())
            result.push_back(line + "\r\n");
        return result;
    }();
    return lines;
}

std::size_t TotalBytes()
{
    std::size_t bytes = 0;
    for (const std::string& line : WrittenLines())
        bytes += line.size();
    return bytes;
}

void BM_FwriteLoop(benchmark::State& state)
{
    const auto& lines = WrittenLines();
    const std::string path = TempPath("korvatel-bench-report-fwrite.txt");
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        for (const std::string& line : lines)
            std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(path);
}
BENCHMARK(BM_FwriteLoop)->Unit(benchmark::kMillisecond);

void BM_TextReportWriter(benchmark::State& state)
{
    const std::size_t bytes = TotalBytes();
    BodyLines();
    const std::string path = TempPath("korvatel-bench-report-writer.txt");
    for (auto _ : state) {
        if (!WriteReport(path))
            state.SkipWithError("report not written");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(path);
}
BENCHMARK(BM_TextReportWriter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
