// The DXF preplot map writer against a plain DXF writing loop in the same run:
// - the map writer walks 1000 sail lines of 2001 shot points, labels every 10th and
//   ticks every 5th, and adds the names and the map frame;
// - the baseline writes the same polylines and texts through App::DXFFileWriter from
//   records made beforehand.
// The map writer should run at half the baseline's rate or better.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/StringUtils.h"
#include "domain/preplot/formats/PreplotDXFFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/dxf/DXFFileWriter.h"

namespace {

constexpr int LineCount = 1000;
constexpr double FirstSP = 1.0;
constexpr double LastSP = 2001.0;
constexpr double Interval = 25.0;
constexpr double LineSpacing = 500.0;

std::string TempBase(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

std::unique_ptr<Domain::PreplotFileWriterData> MakeBundle()
{
    Domain::KorvatelProject project;
    // Clears the whole layer array before the sail lines are switched on, so the map's line work
    // comes from that layer alone.
    project.map.layer.fill(false);
    project.map.layer[Domain::MapParms::SailLines] = true;
    project.map.sp = true;
    // A label every 10 shot points and a tick every 5. LineRecords repeats these as its tests on
    // count, so a change here must be made there too, or the two benchmarks write different
    // amounts.
    project.map.sp_interval = 10.0;
    project.map.tick = true;
    project.map.tick_interval = 5;
    project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    project.shot_points.inc = 1.0;
    project.shot_points.interval = Interval;
    auto data = std::make_unique<Domain::PreplotFileWriterData>(project, "/nonexistent");
    for (int k = 0; k < LineCount; ++k) {
        Domain::PreplotLine line;
        line.name = "L" + std::to_string(1000 + k);
        Domain::PreplotLineSegment segment;
        segment.fsp = FirstSP;
        segment.lsp = LastSP;
        segment.E1 = 500000.0 + k * LineSpacing;
        segment.N1 = 6000000.0;
        segment.E2 = segment.E1;
        // Spans intervals, not points: (2001 - 1) x 25 = 50,000 m, ending at N 6,050,000.
        segment.N2 = segment.N1 + (LastSP - FirstSP) * Interval;
        segment.grid_az = 0.0;
        line.segments.push_back(segment);
        data->sailLines.push_back(line);
    }
    return data;
}

const Domain::PreplotFileWriterData& Bundle()
{
    static const std::unique_ptr<Domain::PreplotFileWriterData> data = MakeBundle();
    return *data;
}

// The entities of the map's sail line layer, made once.
struct Records {
    std::vector<App::DXF_polyline_struct> polylines;
    std::vector<App::DXF_text_struct> texts;
};

// Built once from Bundle(), so the baseline times only the writing. Each line gives 402 polylines
// (itself and 401 ticks) and 203 texts (two names and 201 labels).
const Records& LineRecords()
{
    static const Records records = [] {
        Records made;
        const int h = 10;
        for (const Domain::PreplotLine& line : Bundle().sailLines) {
            const Domain::PreplotLineSegment& s = line.segments.front();
            App::DXF_polyline_struct polyline;
            polyline.colour = -1;
            polyline.vertices = {{s.E1, s.N1, 0.0}, {s.E2, s.N2, 0.0}};
            made.polylines.push_back(polyline);
            App::DXF_text_struct text;
            text.colour = -1;
            text.height = h;
            App::DXFFileWriter::AssignText(text.text, " " + line.name + " ");
            made.texts.push_back(text);
            // The name goes in twice. The loop below then reuses this record for the labels,
            // replacing its text and position; push_back stores a copy each time.
            made.texts.push_back(text);
            // Whole numbers of this size are exact in a double, so steps of 1.0 gather no rounding
            // error and 2001 is reached.
            for (double sp = FirstSP; sp <= LastSP; sp += 1.0) {
                const int count = static_cast<int>(sp - FirstSP);
                const double n = s.N1 + count * Interval;
                // Ticks fall at shot points 1, 6, 11 and so on. The last one, 2001, has count 2000
                // and passes the modulo test anyway; the second condition matters only when the
                // range is not a multiple of the interval.
                if (count % 5 == 0 || sp == LastSP) {
                    // A tick runs h = 10 m east from the line, and its label below starts at that
                    // far end.
                    polyline.vertices = {{s.E1, n, 0.0}, {s.E1 + h, n, 0.0}};
                    made.polylines.push_back(polyline);
                }
                if (count % 10 == 0 || sp == LastSP) {
                    App::DXFFileWriter::AssignText(text.text, " " + Utils::FormatFloat(sp, 3) + " ");
                    text.x = s.E1 + h;
                    text.y = n;
                    made.texts.push_back(text);
                }
            }
        }
        return made;
    }();
    return records;
}

void BM_DXFWriterLoop(benchmark::State& state)
{
    const Records& records = LineRecords();
    const std::string path = TempBase("korvatel-bench-dxfmap-loop.dxf");
    for (auto _ : state) {
        App::DXFFileWriter writer;
        writer.Open(path, {0, 0, 0}, {1000000, 7000000, 0});
        for (const App::DXF_polyline_struct& polyline : records.polylines)
            writer.WritePolyline(polyline);
        for (const App::DXF_text_struct& text : records.texts)
            writer.WriteText(text);
        // Closing is inside the timed loop, so finishing the file counts. SkipWithError does not
        // leave the loop by itself, hence the break.
        if (!writer.Close()) {
            state.SkipWithError("the DXF file could not be written");
            break;
        }
    }
    // An item is one sail line here and in BM_PreplotDXFMap, so their items per second compare
    // directly.
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(path);
}

void BM_PreplotDXFMap(benchmark::State& state)
{
    const Domain::PreplotFileWriterData& data = Bundle();
    const std::string base = TempBase("korvatel-bench-dxfmap");
    for (auto _ : state) {
        Domain::PreplotDXFFileWriter writer(data, nullptr);
        // The base has no extension; the file removed after the loop is base + ".dxf". Walking the
        // shot points and forming the labels are timed here, unlike in BM_DXFWriterLoop.
        writer.Write(base);
        if (writer.HasErrors()) {
            state.SkipWithError("the DXF map could not be written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(base + ".dxf");
}

BENCHMARK(BM_DXFWriterLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreplotDXFMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
