// The DXF writer and reader against their plain-I/O baselines in the same run:
// - writing one million polyline vertices through App::DXFFileWriter, against an fwrite
//   loop writing the same lines of that file (already formatted); the writer should
//   run at half the baseline's rate or better;
// - reading a one-million-entity DXF (POINT, LINE and CIRCLE in turn) through
//   App::DXFFileReader, against a bare std::getline loop over the same file; the reader
//   should run at a quarter of the baseline's rate or better.

#include "bench/GetlineBaseline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/dxf/DXFFileReader.h"
#include "graphics/dxf/DXFFileWriter.h"

namespace {

// The vertex count must be a multiple of the polyline length. The number of polylines is an
// integer quotient, here 1000, while the reported rate is based on VertexCount.
constexpr int VertexCount = 1000000;
constexpr int VerticesPerPolyline = 1000;
constexpr int EntityCount = 1000000;

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Produces the file for both sides of the writing comparison: its lines feed the fwrite baseline,
// and the call itself is what BM_DXFFileWriter times.
bool WriteVertices(const std::string& path)
{
    App::DXFFileWriter writer;
    if (!writer.Open(path, {0, 0, 0}, {1000000, 1000000, 0}))
        return false;
    App::DXF_polyline_struct polyline;
    polyline.colour = -1;
    std::strcpy(polyline.layer, "Receiver lines");
    // The vertices are sized once and overwritten for each polyline, so the timed work does not
    // include a fresh allocation every time.
    polyline.vertices.resize(VerticesPerPolyline);
    for (int line = 0; line < VertexCount / VerticesPerPolyline; ++line) {
        for (int i = 0; i < VerticesPerPolyline; ++i)
            polyline.vertices[i] = {500000.0 + i * 12.5, 6000000.0 + line * 50.0, 0.0};
        writer.WritePolyline(polyline);
    }
    // The result of closing is passed on, so a failure that shows only at the end still counts.
    return writer.Close();
}

// The lines of the file the writer makes, each with its CR LF.
const std::vector<std::string>& WrittenLines()
{
    // Built on the first call and then kept, because the library may run a benchmark function
    // several times while choosing its iteration count.
    static const std::vector<std::string> lines = [] {
        const std::string path = TempPath("korvatel-bench-dxf-lines.dxf");
        WriteVertices(path);
        // Binary mode keeps the CR LF pairs, so the baseline writes the same bytes as the writer.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> result;
        // Each piece runs through its newline, end + 1 - start bytes.
        for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(bytes.substr(start, end + 1 - start));
        std::filesystem::remove(path);
        return result;
    }();
    return lines;
}

void BM_FwriteLoop(benchmark::State& state)
{
    // Fetched before the timed loop, so making and splitting the file is not measured.
    const auto& lines = WrittenLines();
    const std::string path = TempPath("korvatel-bench-dxf-fwrite.dxf");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // Reset on every pass so that it holds the size of one file; the iteration count
        // multiplies it afterwards.
        bytes = 0;
        for (const std::string& line : lines)
            bytes += std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * VertexCount);
    std::filesystem::remove(path);
}

void BM_DXFFileWriter(benchmark::State& state)
{
    const std::string path = TempPath("korvatel-bench-dxf-writer.dxf");
    for (auto _ : state) {
        if (!WriteVertices(path)) {
            state.SkipWithError("the DXF file could not be written");
            break;
        }
    }
    // The size is read from the finished file, so this must come before the removal.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * VertexCount);
    std::filesystem::remove(path);
}

const std::string& EntityFile()
{
    // Made once and shared by both reading benchmarks, which therefore see the same bytes. Neither
    // removes it, since the cached path has to stay usable.
    static const std::string path = [] {
        const std::string file = TempPath("korvatel-bench-dxf-entities.dxf");
        App::DXFFileWriter writer;
        writer.Open(file, {0, 0, 0}, {1000000, 1000000, 0});
        App::DXF_point_struct point;
        App::DXF_polyline_struct line;
        // Two vertices make this polyline a single segment, which BM_DXFFileReader expects to find
        // among the reader's lines.
        line.vertices.resize(2);
        App::DXF_circle_struct circle;
        for (int i = 0; i < EntityCount; ++i) {
            // Entities fill a grid 1000 to a row. For i = 1234 the position is 502925, 6000050,
            // and 1234 % 3 = 1 makes it a line.
            const double e = 500000.0 + (i % 1000) * 12.5;
            const double n = 6000000.0 + (i / 1000) * 50.0;
            switch (i % 3) {
            case 0:
                point.x = e;
                point.y = n;
                writer.WritePoint(point);
                break;
            case 1:
                line.vertices[0] = {e, n, 0};
                line.vertices[1] = {e + 10, n + 10, 0};
                writer.WritePolyline(line);
                break;
            default:
                circle.x = e;
                circle.y = n;
                circle.radius = 5;
                writer.WriteCircle(circle);
                break;
            }
        }
        writer.Close();
        return file;
    }();
    return path;
}

void BM_Getline(benchmark::State& state)
{
    const std::string& path = EntityFile();
    for (auto _ : state) {
        // Using the result keeps the compiler from dropping the read as dead work.
        benchmark::DoNotOptimize(Bench::GetlineBytes(path));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

void BM_DXFFileReader(benchmark::State& state)
{
    const std::string& path = EntityFile();
    for (auto _ : state) {
        // A new reader on each pass starts with empty containers, so the counts do not add up
        // across passes and their growth is part of the time.
        App::DXFFileReader reader;
        // The three kinds must add up to EntityCount (333334 points, 333333 lines and 333333
        // circles), so a partial read is reported as an error rather than as a fast result.
        if (!reader.Read(path) || reader.points.size() + reader.lines.size() + reader.circles.size() !=
                                      static_cast<std::size_t>(EntityCount)) {
            state.SkipWithError("the DXF file was not read whole");
            break;
        }
        benchmark::DoNotOptimize(reader.points.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

// Each baseline is registered just before the code it is compared with, and all share one time
// unit, so the pairs can be read side by side.
BENCHMARK(BM_FwriteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXFFileWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Getline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXFFileReader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
