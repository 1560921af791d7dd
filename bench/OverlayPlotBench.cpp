// Overlay drawing against its QPainter baseline in the same run: a polyline shapefile
// of 1,000 parts-lines with 1,000 nodes each (1 million nodes), read by the overlay
// reader and drawn into a 4000 x 3000 QImage through Gui::GraphicsFilePlotter on the
// QPainter surface, against a bare QPainter::drawLines loop over the same pixel
// segments (computed beforehand). The layer should keep a quarter of the baseline's
// rate or better.

#include <benchmark/benchmark.h>

#include <shapefil.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppTypes.h"
#include "graphics/GraphicsFileReader.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

namespace {

// Times two ways of putting the same generated nodes on one image. The first call to Contours
// writes the shapefile, and both benchmarks read it through a GraphicsFilePlotter whose view
// SetUpView fits to the data. The baseline uses that view to turn the reader's nodes into integer
// segments before its timed loop, while the layer's whole Plot call runs inside the loop. Both
// draw on the single Image, which each blackens first, and both count nodes as items, so their
// rates compare directly.
constexpr int ImageWidth = 4000;
constexpr int ImageHeight = 3000;
constexpr int PolylineCount = 1000;
constexpr int NodesPerPolyline = 1000;

// Contours across a 50 km square: each a wavy line from west to east.
std::vector<std::vector<coord_struct>> MakeContours()
{
    std::vector<std::vector<coord_struct>> contours(PolylineCount);
    for (int i = 0; i < PolylineCount; ++i) {
        for (int k = 0; k < NodesPerPolyline; ++k) {
            const double e = 500000 + k * 50.0;
            // Lines lie 50 m apart but swing 120 m either way, and the phase step of 0.7 puts
            // neighbours out of step, so adjacent lines cross in places.
            const double n = 6000000 + i * 50.0 + 120.0 * std::sin(k * 0.031 + i * 0.7);
            contours[i].push_back(coord_struct::Make(e, n));
        }
    }
    return contours;
}

// The contours as a polyline shapefile (with its attribute table) in a temporary folder.
class ContourFile {
public:
    ContourFile()
    {
        // The process id keeps simultaneous runs out of each other's folder, which the destructor
        // deletes whole.
        m_Folder = std::filesystem::temp_directory_path() / ("korvatel-overlay-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        m_Path = (m_Folder / "contours.shp").string();
        const std::string stem = (m_Folder / "contours").string();
        SHPHandle shp = SHPCreate(stem.c_str(), SHPT_ARC);
        DBFHandle dbf = DBFCreate(stem.c_str());
        DBFAddField(dbf, "ID", FTInteger, 10, 0);
        for (const auto& contour : MakeContours()) {
            std::vector<double> x, y;
            for (const coord_struct& c : contour) {
                x.push_back(c.E);
                y.push_back(c.N);
            }
            SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
            // Shape number -1 appends and returns the new index, which is then used as the DBF
            // row, so shapes and attributes stay paired: 0 for the first contour, 999 for the
            // last.
            const int id = SHPWriteObject(shp, -1, shape);
            DBFWriteIntegerAttribute(dbf, id, 0, id);
            SHPDestroyObject(shape);
        }
        // Closing completes the headers and flushes the data, so it must come before a reader
        // opens the path.
        SHPClose(shp);
        DBFClose(dbf);
    }
    ~ContourFile()
    {
        // With an error_code a failed removal is ignored instead of throwing out of the
        // destructor, which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::filesystem::path m_Folder;
    std::string m_Path;
};

const ContourFile& Contours()
{
    // Built on the first call, before any timed loop, and destroyed after main returns, so both
    // benchmarks share one file.
    static const ContourFile file;
    return file;
}

QImage& Image()
{
    static QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    return image;
}

std::vector<App::GraphicsFileAttributes> Files()
{
    return {App::GraphicsFileAttributes(Contours().Path(), true, 0xFFFFFF, 0xFFFFFF)};
}

void SetUpView(Gui::PlotImageSetup& setup, Gui::GraphicsFilePlotter& layer)
{
    // The view must be attached first, since ZoomToExtents is handed none.
    layer.SetTransform(&setup);
    layer.ZoomToExtents();
}

void BM_OverlayDrawLinesLoop(benchmark::State& state)
{
    Gui::GraphicsFilePlotter layer(Files());
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    SetUpView(setup, layer);
    std::vector<std::vector<QLine>> segments;
    for (const App::GR_PolyLine& polyline : layer.GetReader(Contours().Path())->polylines)
        for (const App::GR_Line& line : polyline.lines) {
            segments.emplace_back();
            // Starting at 1 pairs each node with the one before it: 1,000 nodes give 999 segments,
            // and a line with fewer than two nodes gives an empty list.
            for (std::size_t k = 1; k < line.points.size(); ++k) {
                const Gui::PlotCoord a = setup.WorldToScreen(line.points[k - 1].x, line.points[k - 1].y);
                const Gui::PlotCoord b = setup.WorldToScreen(line.points[k].x, line.points[k].y);
                // The casts drop the fraction, so 10.9 becomes pixel 10.
                segments.back().emplace_back(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                                             static_cast<int>(b.y));
            }
        }
    QImage& image = Image();
    image.fill(Qt::black);
    QPen pen(QColor(255, 255, 255));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    for (auto _ : state) {
        // A new painter for each pass puts its setup and end inside the timing, as the new canvas
        // does in BM_OverlayPlotLayer.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(pen);
        for (const auto& line : segments)
            painter.drawLines(line.data(), static_cast<int>(line.size()));
    }
    state.SetItemsProcessed(state.iterations() * PolylineCount * NodesPerPolyline);
}

void BM_OverlayPlotLayer(benchmark::State& state)
{
    Gui::GraphicsFilePlotter layer(Files());
    layer.SetFiles(Files(), true);
    Gui::PlotImageSetup setup(ImageWidth, ImageHeight);
    SetUpView(setup, layer);
    // Without this check a failed read would time the drawing of nothing and report a very fast
    // layer.
    if (layer.GetReader(Contours().Path())->polylines.size() != PolylineCount) {
        state.SkipWithError("the overlay file was not read");
        return;
    }
    QImage& image = Image();
    image.fill(Qt::black);
    for (auto _ : state) {
        Gui::PlotterCanvasNormal canvas(&image);
        layer.Plot(&canvas);
    }
    state.SetItemsProcessed(state.iterations() * PolylineCount * NodesPerPolyline);
}

}  // namespace

BENCHMARK(BM_OverlayDrawLinesLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayPlotLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts and the painter need an application; the benchmark draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown only the program name, so the benchmark flags in argv are left for
    // benchmark::Initialize.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
