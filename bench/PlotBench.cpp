// Plot drawing against its QPainter baseline in the same run:
// - a 3D preplot of 10,000 sail lines with 400 shot points each (4 million points),
//   drawn as polylines into a 4000 x 3000 QImage through a Gui::Plotter layer on the
//   QPainter surface, against a bare QPainter::drawLines loop over the same pixel
//   segments (computed beforehand); the layer should run at a quarter of the
//   baseline's rate or better;
// - a view of 1/100 of the survey's area holding 1,000 lines, with ten times that data
//   (10,000 lines) outside it, against the same view without the outside data; the
//   layer skips objects by their cached extents and should keep 80% of the speed.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <vector>

#include "app/AppTypes.h"
#include "app/SeriesStats.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

namespace {

constexpr int ImageWidth = 4000;
constexpr int ImageHeight = 3000;
constexpr int LineCount = 10000;
constexpr int PointsPerLine = 400;
constexpr double Bearing = 60.0 * 0.017453292519943295;

struct SailLine {
    CoordVec points;
    extent_struct extent;
};

// Lines of PointsPerLine points along the bearing from (e0, n0), lineSpacing apart
// across it, with a gentle weave as steered lines have.
std::vector<SailLine> MakeSurvey(int lines, double e0, double n0, double length, double lineSpacing)
{
    std::vector<SailLine> survey(static_cast<std::size_t>(lines));
    const double along = length / (PointsPerLine - 1);
    for (int i = 0; i < lines; ++i) {
        SailLine& line = survey[static_cast<std::size_t>(i)];
        line.points.reserve(PointsPerLine);
        Utils::CoordSeriesStats stats;
        for (int k = 0; k < PointsPerLine; ++k) {
            const double s = k * along;
            const double d = i * lineSpacing + 3.0 * std::sin(k * 0.05);
            const coord_struct p = coord_struct::Make(e0 + s * std::sin(Bearing) + d * std::cos(Bearing),
                                                      n0 + s * std::cos(Bearing) - d * std::sin(Bearing));
            line.points.push_back(p);
            stats.AddCoord(p);
        }
        line.extent = stats.GetExtent();
    }
    return survey;
}

// The preplot layer's drawing: every line whose cached extent can show, as a polyline.
class SailLinePlotter : public Gui::Plotter {
public:
    std::vector<const std::vector<SailLine>*> sets;

    void Draw() override
    {
        for (const auto* set : sets)
            for (const SailLine& line : *set)
                if (IsExtentVisible(line.extent))
                    DrawPolyline(line.points);
    }
};

extent_struct ExtentOf(const std::vector<SailLine>& survey)
{
    Utils::CoordSeriesStats stats;
    for (const SailLine& line : survey) {
        stats.Add(line.extent.Emin, line.extent.Nmin);
        stats.Add(line.extent.Emax, line.extent.Nmax);
    }
    return stats.GetExtent();
}

const std::vector<SailLine>& FullSurvey()
{
    static const std::vector<SailLine> survey = MakeSurvey(LineCount, 500000, 6000000, 60000, 6.25);
    return survey;
}

QImage& Image()
{
    static QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    return image;
}

QPen BaselinePen()
{
    QPen pen(QColor(255, 255, 255));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void BM_DrawLinesLoop(benchmark::State& state)
{
    const auto& survey = FullSurvey();
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    setup.SetExtent(ExtentOf(survey));
    std::vector<std::vector<QLine>> segments(survey.size());
    for (std::size_t i = 0; i < survey.size(); ++i) {
        const CoordVec& points = survey[i].points;
        for (std::size_t k = 1; k < points.size(); ++k) {
            const Gui::PlotCoord a = setup.WorldToScreen(points[k - 1].E, points[k - 1].N);
            const Gui::PlotCoord b = setup.WorldToScreen(points[k].E, points[k].N);
            segments[i].emplace_back(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                                     static_cast<int>(b.y));
        }
    }
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(BaselinePen());
        for (const auto& line : segments)
            painter.drawLines(line.data(), static_cast<int>(line.size()));
    }
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

void BM_PlotLayer(benchmark::State& state)
{
    const auto& survey = FullSurvey();
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    setup.SetExtent(ExtentOf(survey));
    SailLinePlotter layer;
    layer.SetTransform(&setup);
    layer.sets.push_back(&survey);
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        Gui::PlotterCanvasNormal canvas(&image);
        layer.Plot(&canvas);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

// 1,000 lines in a 10 km square; ten more such squares of lines elsewhere in a
// 100 km x 100 km survey, none next to the first; the view is the first square.
constexpr int ZoomedLineCount = 1000;
constexpr double Cell = 10000.0;

const std::vector<SailLine>& ViewedLines()
{
    static const std::vector<SailLine> lines = MakeSurvey(ZoomedLineCount, 500000 + 1000, 6000000 + 5500, 7000, 5);
    return lines;
}

const std::vector<SailLine>& OutsideLines()
{
    static const std::vector<SailLine> lines = [] {
        std::vector<SailLine> all;
        const int cells[10][2] = {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {0, 2}, {0, 3}};
        for (const auto& cell : cells) {
            const double e = 500000 + 1000 + cell[0] * Cell;
            const double n = 6000000 + 5500 + cell[1] * Cell;
            std::vector<SailLine> more = MakeSurvey(ZoomedLineCount, e, n, 7000, 5);
            for (SailLine& line : more)
                all.push_back(std::move(line));
        }
        return all;
    }();
    return lines;
}

void PlotZoomed(benchmark::State& state, bool withOutsideData)
{
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    setup.SetExtent(500000, 500000 + 10 * Cell, 6000000, 6000000 + 10 * Cell);
    setup.ZoomToExtent(App::MakeExtent(500000, 500000 + Cell, 6000000, 6000000 + Cell));
    SailLinePlotter layer;
    layer.SetTransform(&setup);
    layer.sets.push_back(&ViewedLines());
    if (withOutsideData)
        layer.sets.push_back(&OutsideLines());
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        Gui::PlotterCanvasNormal canvas(&image);
        layer.Plot(&canvas);
    }
    state.SetItemsProcessed(state.iterations() * ZoomedLineCount * PointsPerLine);
}

void BM_PlotZoomedWithOutsideData(benchmark::State& state)
{
    PlotZoomed(state, true);
}

void BM_PlotZoomedWithoutOutsideData(benchmark::State& state)
{
    PlotZoomed(state, false);
}

}  // namespace

BENCHMARK(BM_DrawLinesLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotZoomedWithOutsideData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotZoomedWithoutOutsideData)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts and the painter need an application; the benchmark draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
