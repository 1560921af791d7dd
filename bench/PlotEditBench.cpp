// The plot editor's picks against their baseline in the same run: 2,000 sail
// lines 100 m apart, each of 1,000 segments of 25 m (4 million segment ends), and
// a cursor that moves over the survey from one pick to the next. The baseline is
// a bare loop that finds the segment end with the smallest squared distance to
// the cursor, reading the same segments. Each pick should run at half its speed
// or better.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/SeriesStats.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/PlotEditor.h"

namespace {

// Together these give a survey from E 500,000 to 699,900 (1999 x 100 m) and from N 6,000,000 to
// 6,025,000 (1000 x 25 m). Cursor::Next draws from ranges fitted to these extents, so change them
// together.
constexpr int LineCount = 2000;
constexpr int SegmentsPerLine = 1000;
constexpr double LineSpacing = 100.0;
constexpr double SegmentLength = 25.0;
constexpr double OriginE = 500000.0;
constexpr double OriginN = 6000000.0;

// Built on the first call and shared by the benchmarks. Each calls it before its timed loop, which
// keeps the making of 2 million segments out of the figures.
Domain::ModuleData& Model()
{
    static Domain::ModuleData* model = [] {
        auto* data = new Domain::ModuleData("/nonexistent");
        data->project.general.survey_type = Domain::SurveyType::TwoD;
        std::vector<Domain::PreplotLine>& lines = data->lines[Domain::SailLines];
        lines.resize(LineCount);
        for (int l = 0; l < LineCount; ++l) {
            Domain::PreplotLine& line = lines[l];
            line.num = 1001 + l;
            line.name = std::to_string(line.num);
            line.segments.resize(SegmentsPerLine);
            const double E = OriginE + l * LineSpacing;
            for (int s = 0; s < SegmentsPerLine; ++s) {
                Domain::PreplotLineSegment& segment = line.segments[s];
                segment.E1 = E;
                // Each segment starts where the one before it ends: segment 0 runs from N
                // 6,000,000 to 6,000,025, segment 1 from there to 6,000,050. Inner nodes thus
                // occur twice, with equal coordinates.
                segment.N1 = OriginN + s * SegmentLength;
                segment.E2 = E;
                segment.N2 = OriginN + (s + 1) * SegmentLength;
                segment.fsp = 1001.0 + 2.0 * s;
                segment.lsp = segment.fsp + 1.0;
                segment.num_sp = 2;
                segment.grid_len = SegmentLength;
                segment.grid_az = 0.0;
            }
        }
        return data;
    }();
    return *model;
}

// The cursor walks a fixed pseudo-random path over the survey.
struct Cursor {
    void Next()
    {
        // The product wraps modulo 2^64, which is defined for unsigned integers. The low bits of
        // such a generator repeat after short periods, so the draws below shift them away.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The remainder over 1000 is 0 to 199.999 and the factor is 2000 x 100 / 200 = 1000, so E
        // lies 0 to 199,999 m east of the origin in 1 m steps.
        E = OriginE + static_cast<double>((state >> 33) % 200000) / 1000.0 * (LineCount * LineSpacing / 200.0);
        N = OriginN + static_cast<double>((state >> 13) % 250000) / 10.0;
    }

    // The fixed seed gives each benchmark's own Cursor the same points in the same order.
    std::uint64_t state = 46;
    double E = OriginE;
    double N = OriginN;
};

void BM_FindNearestLineNode(benchmark::State& state)
{
    Domain::PlotEditor editor(Model());
    Cursor cursor;
    for (auto _ : state) {
        cursor.Next();
        editor.FindNearestLineNode(cursor.E, cursor.N);
        // The pick is left in the editor rather than returned, so the member is what must be kept
        // from the optimiser.
        benchmark::DoNotOptimize(editor.pickedSegment);
    }
}

void BM_FindNearestLineSegment(benchmark::State& state)
{
    Domain::PlotEditor editor(Model());
    Cursor cursor;
    for (auto _ : state) {
        cursor.Next();
        const Domain::LineSegmentPick pick = editor.FindNearestLineSegment(cursor.E, cursor.N);
        benchmark::DoNotOptimize(pick.segment);
    }
}

void BM_FindSnapObject(benchmark::State& state)
{
    Domain::PlotEditor editor(Model());
    Cursor cursor;
    for (auto _ : state) {
        cursor.Next();
        Utils::SeriesStats nearest;
        App::PlotObjectSummary summary;
        editor.FindSnapObject(cursor.E, cursor.N, true, nearest, summary);
        benchmark::DoNotOptimize(summary.point.x);
    }
}

void BM_SquaredDistanceLoop(benchmark::State& state)
{
    const std::vector<Domain::PreplotLine>& lines = Model().lines[Domain::SailLines];
    Cursor cursor;
    for (auto _ : state) {
        cursor.Next();
        double best = 0.0;
        const Domain::PreplotLineSegment* nearest = nullptr;
        bool start = true;
        for (const Domain::PreplotLine& line : lines) {
            for (const Domain::PreplotLineSegment& segment : line.segments) {
                const double dE1 = segment.E1 - cursor.E;
                const double dN1 = segment.N1 - cursor.N;
                const double d1 = dE1 * dE1 + dN1 * dN1;
                // The null test accepts the first segment whatever the initial best; the second
                // end needs no such test, as nearest is set by then.
                if (!nearest || d1 < best) {
                    best = d1;
                    nearest = &segment;
                    start = true;
                }
                const double dE2 = segment.E2 - cursor.E;
                const double dN2 = segment.N2 - cursor.N;
                const double d2 = dE2 * dE2 + dN2 * dN2;
                // The strict comparison keeps the earlier of two equal distances, so a shared node
                // counts as the end of the first segment, with start false.
                if (d2 < best) {
                    best = d2;
                    nearest = &segment;
                    start = false;
                }
            }
        }
        benchmark::DoNotOptimize(nearest);
        benchmark::DoNotOptimize(start);
    }
}

}  // namespace

BENCHMARK(BM_FindNearestLineNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearestLineSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSnapObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquaredDistanceLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
