// The preplot layers on a QImage, over the example 3D project after a batch run:
// the run stores the lines and the full-fold polygon in the project's preplot
// database, the model is loaded as the map sketch loads it, and the layers are set as the sketch sets them
// for the map flags "Sail lines", "CMP lines", "Binning grid", "Polygon" and
// "FF Polygon". The image is kept as a PNG under the build folder.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/SeriesStats.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"  // the offscreen application
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

namespace {

namespace Name = Gui::PlotLayerName;

const std::filesystem::path ExampleFolder = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / "survey3d";
const std::filesystem::path OutputFolder = std::filesystem::path(KORVATEL_BINARY_DIR) / "gui" / "plot" / "preplot" /
                                           "test-output";

class PreplotSketchOffscreenTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        databases = App::DefaultDatabasesFolder();
        if (!std::filesystem::exists(databases + "/EPSG/epsg_v10.db"))
            GTEST_SKIP() << "no reference store in " << databases;
        // A copy: the run writes the project's database and geodetic file.
        for (const char* name : {"survey3d.kvprj", "survey3d.gpf", "Input"})
            std::filesystem::copy(ExampleFolder / name, folder / name, std::filesystem::copy_options::recursive);
        projectPath = PathOf("survey3d.kvprj");
    }

    std::string databases;
    std::string projectPath;
};

TEST_F(PreplotSketchOffscreenTest, ExampleProjectShowsEveryLayerOfTheMapFlags)
{
    std::ostringstream out;
    std::ostringstream err;
    Gui::BatchRunController controller(out, err, false);
    controller.databasesFolder = databases;
    Gui::CommandLineOptions options;
    options.run = true;
    options.projectPath = projectPath;
    ASSERT_EQ(controller.Run(options), Gui::ExitCode::Success) << out.str() << err.str();

    // Loaded as the sketch loads it: a fresh model and its own plot data, no observer.
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(projectPath, project)) << manager.GetErrorText();
    std::string& polygonFile = project.geometry.polyfile_parms.data_file_path;
    polygonFile = (folder / polygonFile).lexically_normal().string();
    Domain::ModuleData model(databases);
    Gui::PlotData data(&model, nullptr);
    model.SetProject(project);
    model.LoadPreplotLines();
    model.LoadFullFoldPolygons();
    ASSERT_FALSE(model.lines[Domain::SailLines].empty());
    ASSERT_FALSE(model.lines[Domain::CMPLines].empty());
    ASSERT_FALSE(model.fullFoldPolygon.IsEmpty());
    ASSERT_NE(model.binGridToProjected, nullptr);
    // The sketch draws a black background white.
    data.Options.BackgroundColour = 0xFFFFFF;
    const ::PlotOptions& colours = data.Options;
    const auto colour = [](int value) { return static_cast<Gui::PlotColour>(value); };

    Gui::BinGridPlotter grid(&model, &data);
    grid.SetColour(colour(colours.BinGridColour));
    grid.SetBrushColour(colour(colours.BackgroundColour));
    grid.SetLayerVisible(Name::Outline, true);
    grid.SetLayerVisible(Name::Labels, true);
    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetColour(colour(colours.PolygonColour));
    polygons.SetBrushColour(colour(colours.FullFoldPolygonColour));
    for (const char* name : {Name::SurveyPolygonAdjusted, Name::ExclusionPolygonAdjusted, Name::FFPolygon,
                             Name::FFExclusionPolygon})
        polygons.SetLayerVisible(name, true);
    Gui::LinePlotter lines(&model, &data);
    lines.SetColour(colour(colours.SailLinesColour));
    lines.SetBrushColour(colour(colours.CMPLinesColour));
    for (const char* name : {Name::SailLines, Name::SailLinesForward, Name::SailLinesReverse, Name::CMPLines,
                             Name::CMPLinesForward, Name::CMPLinesReverse})
        lines.SetLayerVisible(name, true);

    constexpr int Side = 1000;
    Gui::PlotImageSetup page(Side, Side);
    page.Recalculate();
    ASSERT_TRUE(page.SetExtent(model.GetSurveyExtent().GetExtent()));
    std::filesystem::create_directories(OutputFolder);
    // The layers drawn in the sketch's order on a white page, kept as a PNG; the count
    // of pixels of each colour.
    const auto draw = [&](const std::string& name) {
        QImage image(Side, Side, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            Gui::PlotterCanvasNormal canvas(&image);
            for (Gui::Plotter* layer : std::vector<Gui::Plotter*>{&grid, &polygons, &lines}) {
                layer->SetTransform(&page);
                layer->Plot(&canvas);
            }
        }
        EXPECT_TRUE(image.save(QString::fromStdString((OutputFolder / name).string()), "PNG"));
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y) & 0xFFFFFF];
        return counts;
    };
    const QRgb sail = qRgb(0, 255, 0) & 0xFFFFFF;
    const QRgb cmp = qRgb(0, 128, 0) & 0xFFFFFF;
    const QRgb adjusted = qRgb(0, 0, 255) & 0xFFFFFF;
    const QRgb fullFold = qRgb(255, 140, 0) & 0xFFFFFF;
    const QRgb binGrid = qRgb(128, 128, 128) & 0xFFFFFF;

    // All five flags. The example's full-fold polygon runs along the survey polygon's
    // edges and, drawn after it, covers it.
    std::map<QRgb, int> counts = draw("PreplotSketch.png");
    for (const QRgb rgb : {sail, cmp, fullFold, binGrid})
        EXPECT_GT(counts[rgb], 0) << std::hex << rgb;

    // "FF Polygon" clear: the adjusted survey polygon shows, the full-fold pair not.
    polygons.SetLayerVisible(Name::FFPolygon, false);
    polygons.SetLayerVisible(Name::FFExclusionPolygon, false);
    counts = draw("PreplotSketchWithoutFullFold.png");
    for (const QRgb rgb : {sail, cmp, adjusted, binGrid})
        EXPECT_GT(counts[rgb], 0) << std::hex << rgb;
    EXPECT_EQ(counts[fullFold], 0);
}

}  // namespace
