// The SPS and P1/90 preplot writers against their plain-I/O baselines in the
// same run: 1,000 lines of 1,000 shot points each written by
// PreplotSPSFileWriter::WriteLines (points collected, ordered by line name as
// text and written) and by PreplotP190FileWriter::WriteLines, against one
// snprintf per record of the same lines, in the same order, into a buffered
// fwrite loop. The writers should run at half the baselines' rate or better.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "domain/preplot/formats/PreplotP190FileWriter.h"
#include "domain/preplot/formats/PreplotSPSFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

namespace {

constexpr int LineCount = 1000;
constexpr int PointsPerLine = 1000;  // shot points 1 to 1000
constexpr double Interval = 25.0;
// Degrees times pi / 180: the segments take radians, and SplitDMS turns them back into degrees for
// the baseline.
constexpr double Latitude = 58.5 * 0.017453292519943295;
constexpr double Longitude = 1.75 * 0.017453292519943295;

// Gives a path without extension for the writers; the benchmarks add .S or .P190 themselves when
// they remove the file.
std::string TempBase(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

double LineEasting(int line) { return 456789.1 + line * 100.0; }
constexpr double FirstNorthing = 6543210.9;

// Lines named 1 to 1000, due north, one output record per shot point.
std::unique_ptr<Domain::PreplotFileWriterData> MakeData()
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    project.shot_points.inc = 1.0;
    project.shot_points.interval = Interval;
    project.shot_points.output_interval = 1;
    project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    project.shot_points.record_type = Domain::OutputRecordType::Vessel;
    project.output.sps_format_revision = 1;
    auto data = std::make_unique<Domain::PreplotFileWriterData>(project, "/nonexistent");
    for (int k = 1; k <= LineCount; ++k) {
        Domain::PreplotLineSegment segment;
        segment.fsp = 1.0;
        segment.lsp = PointsPerLine;
        segment.E1 = segment.E2 = LineEasting(k);
        segment.N1 = FirstNorthing;
        // 999 intervals of 25 m between 1,000 points: the last northing is 6543210.9 + 24975 =
        // 6568185.9. The baselines reach the same value with (sp - 1) * Interval at sp = 1000.
        segment.N2 = FirstNorthing + (PointsPerLine - 1) * Interval;
        segment.lat1 = segment.lat2 = Latitude;
        segment.lon1 = segment.lon2 = Longitude;
        Domain::PreplotLine line;
        line.name = std::to_string(k);
        line.segments = {segment};
        data->sailLines.push_back(line);
    }
    return data;
}

// The line numbers in the order of their names as texts.
std::vector<int> LinesByName()
{
    std::vector<int> lines(LineCount);
    for (int k = 0; k < LineCount; ++k)
        lines[static_cast<std::size_t>(k)] = k + 1;
    // Compared as text, the order is 1, 10, 100, 1000, 101 and so on, with 2 only after 199. The
    // SPS baseline walks the lines this way to match the writer's order.
    std::sort(lines.begin(), lines.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    return lines;
}

void BM_SPSPreplotWriter(benchmark::State& state)
{
    // Built once outside the loop; the timing covers the writer's construction and its output, not
    // the making of the lines.
    const auto data = MakeData();
    const std::string base = TempBase("korvatel-bench-sps");
    for (auto _ : state) {
        Domain::PreplotSPSFileWriter writer(*data, nullptr);
        writer.WriteLines(base, data->sailLines, 'S', Domain::PreplotSPSFileWriter::ShotLines);
        if (writer.HasErrors())
            state.SkipWithError(writer.GetErrors().front().c_str());
    }
    std::filesystem::remove(base + ".S");
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

void BM_SPSSnprintfFwrite(benchmark::State& state)
{
    const std::string path = TempBase("korvatel-bench-sps-fwrite.S");
    // Sorted before the timing, so the baseline does not pay for the ordering that the SPS writer
    // does within its own.
    const std::vector<int> order = LinesByName();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        char line[128];
        for (int k : order) {
            const std::string name = std::to_string(k);
            for (int sp = 1; sp <= PointsPerLine; ++sp) {
                const int length =
                    std::snprintf(line, sizeof line, "%c%-10s%10.2f  1%c%c%20s%9.1f%10.1f%15s\r\n", 'S',
                                  name.c_str(), static_cast<double>(sp), ' ', '1', "", LineEasting(k),
                                  FirstNorthing + (sp - 1) * Interval, "");
                std::fwrite(line, 1, static_cast<std::size_t>(length), file);
            }
        }
        if (std::fclose(file) != 0)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

void BM_P190PreplotWriter(benchmark::State& state)
{
    const auto data = MakeData();
    const std::string base = TempBase("korvatel-bench-p190");
    for (auto _ : state) {
        Domain::PreplotP190FileWriter writer(*data, nullptr);
        writer.WriteLines(base, data->sailLines, Domain::PreplotP190FileWriter::SailLines);
        if (writer.HasErrors())
            state.SkipWithError(writer.GetErrors().front().c_str());
    }
    std::filesystem::remove(base + ".P190");
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

// Degrees, minutes and seconds to 2 decimals of an angle, carried.
void SplitDMS(double radians, int& degrees, int& minutes, double& seconds)
{
    // The sign is dropped here, so the caller has to supply the hemisphere letter.
    const double value = std::fabs(radians) * 57.29577951308232;
    degrees = static_cast<int>(value);
    minutes = static_cast<int>((value - degrees) * 60.0);
    // Rounded to hundredths before the carry, because rounding can itself reach 60: 10 degrees 59
    // minutes 59.996 seconds gives 60.00 seconds, then 60 minutes, and ends as 11 0 0.00. Without
    // the two steps below, 60.00 would be printed. They also absorb a value like 58.5 that comes
    // back from radians a hair too small.
    seconds = std::round(((value - degrees) * 60.0 - minutes) * 6000.0) / 100.0;
    if (seconds >= 60.0)
        seconds -= 60.0, ++minutes;
    if (minutes >= 60)
        minutes -= 60, ++degrees;
}

void BM_P190SnprintfFwrite(benchmark::State& state)
{
    const std::string path = TempBase("korvatel-bench-p190-fwrite.P190");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        char line[128];
        // Plain number order, unlike the SPS baseline, which goes by name.
        for (int k = 1; k <= LineCount; ++k) {
            const std::string name = std::to_string(k);
            for (int sp = 1; sp <= PointsPerLine; ++sp) {
                int latD = 0, latM = 0, lonD = 0, lonM = 0;
                double latS = 0.0, lonS = 0.0;
                // Inside the point loop although the angles are constant, so the split is part of
                // the work for each record, as it would be with changing positions.
                SplitDMS(Latitude, latD, latM, latS);
                SplitDMS(Longitude, lonD, lonM, lonS);
                const int length = std::snprintf(
                    line, sizeof line, "%c%-12s%3s%c%c%c%6.0f%02d%02d%05.2f%c%03d%02d%05.2f%c%9.1f%9.1f%16s\r\n", 'V',
                    name.c_str(), "", '1', ' ', ' ', static_cast<double>(sp), latD, latM, latS, 'N', lonD, lonM, lonS,
                    'E', LineEasting(k), FirstNorthing + (sp - 1) * Interval, "");
                std::fwrite(line, 1, static_cast<std::size_t>(length), file);
            }
        }
        // Closing writes out the last buffered bytes, so it stays inside the timing and its result
        // is checked.
        if (std::fclose(file) != 0)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

// Each writer is followed by its baseline, so the two rates to compare stand next to each other.
// No iteration count is set; the library chooses it.
BENCHMARK(BM_SPSPreplotWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SPSSnprintfFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P190PreplotWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P190SnprintfFwrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
