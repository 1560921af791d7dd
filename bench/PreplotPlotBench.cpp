// Preplot line drawing against its QPainter baseline in the same run: the lines of a
// 3D preplot of 10,000 lines (2,000 sail lines, each with four CMP lines beside it,
// across a 50 km survey at a bearing of 30 degrees) drawn into a 4000 x 3000 QImage
// through Gui::LinePlotter on the QPainter surface, against a bare
// QPainter::drawLines loop over the same pixel segments (computed beforehand). The
// layer should keep a quarter of the baseline's rate or better.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <vector>

#include "domain/project/data/ModuleData.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

namespace {

constexpr int ImageWidth = 4000;
constexpr int ImageHeight = 3000;
constexpr int SailLineCount = 2000;
constexpr int CMPLinesPerSailLine = 4;
constexpr int LineCount = SailLineCount * (1 + CMPLinesPerSailLine);
constexpr double SurveySize = 50000.0;
constexpr double Bearing = 30.0 * 3.141592653589793 / 180.0;

Domain::PreplotLine StraightLine(double crossOffset)
{
    // From the survey's south-west side to its north-east side, turned by the bearing.
    const double sinB = std::sin(Bearing), cosB = std::cos(Bearing);
    Domain::PreplotLineSegment segment;
    segment.E1 = 500000 + crossOffset * cosB;
    segment.N1 = 6000000 - crossOffset * sinB;
    segment.E2 = segment.E1 + SurveySize * sinB;
    segment.N2 = segment.N1 + SurveySize * cosB;
    segment.grid_az = Bearing;
    Domain::PreplotLine line;
    line.segments.push_back(segment);
    return line;
}

// The model of the preplot, built once.
Domain::ModuleData& Model()
{
    static Domain::ModuleData* model = [] {
        auto* m = new Domain::ModuleData("bench");
        const double separation = SurveySize / SailLineCount;
        for (int i = 0; i < SailLineCount; ++i) {
            m->lines[Domain::SailLines].push_back(StraightLine(i * separation));
            for (int k = 0; k < CMPLinesPerSailLine; ++k)
                m->lines[Domain::CMPLines].push_back(
                    StraightLine(i * separation + (k - 1.5) * separation / CMPLinesPerSailLine));
        }
        return m;
    }();
    return *model;
}

QImage& Image()
{
    static QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    return image;
}

void SetUpView(Gui::PlotImageSetup& setup)
{
    setup.Recalculate();
    setup.SetExtent(500000, 500000 + SurveySize * 1.2, 6000000 - SurveySize * 0.5, 6000000 + SurveySize * 0.9);
}

void BM_PreplotDrawLinesLoop(benchmark::State& state)
{
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    SetUpView(setup);
    std::vector<QLine> cmp;
    std::vector<QLine> sail;
    for (const auto& [list, lines] : {std::pair{&cmp, Domain::CMPLines}, std::pair{&sail, Domain::SailLines}})
        for (const Domain::PreplotLine& line : Model().lines[lines])
            for (const Domain::PreplotLineSegment& s : line.segments) {
                const Gui::PlotCoord a = setup.WorldToScreen(s.E1, s.N1);
                const Gui::PlotCoord b = setup.WorldToScreen(s.E2, s.N2);
                list->emplace_back(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                                   static_cast<int>(b.y));
            }
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const auto& [list, colour] : {std::pair{&cmp, QColor(0, 128, 0)}, std::pair{&sail, QColor(0, 255, 0)}}) {
            QPen pen(colour);
            pen.setWidth(1);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLines(list->data(), static_cast<int>(list->size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void BM_PreplotLinePlotter(benchmark::State& state)
{
    Gui::PlotData data(&Model(), nullptr);
    Gui::LinePlotter layer(&Model(), &data);
    layer.SetLayerVisible(Gui::PlotLayerName::SailLines, true);
    layer.SetLayerVisible(Gui::PlotLayerName::CMPLines, true);
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    SetUpView(setup);
    layer.SetTransform(&setup);
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        Gui::PlotterCanvasNormal canvas(&image);
        layer.Plot(&canvas);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

}  // namespace

BENCHMARK(BM_PreplotDrawLinesLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreplotLinePlotter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts and the painter need an application; the benchmark draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
