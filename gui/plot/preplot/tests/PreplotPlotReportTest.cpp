// The survey sketch's choices: the page colours, the layers and sub-layers of
// the map flags, and the square on the page.

#include "gui/plot/preplot/PreplotPlotReport.h"

#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"  // the offscreen application
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProject.h"
#include "graphics/GraphicsFileReader.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace Name = Gui::PlotLayerName;

// ForPage is static and returns its own copy of the options, so the project's on-screen background
// stays as it was.
TEST(PreplotPlotReport, BlackBackgroundIsDrawnWhiteAndOtherColoursKept)
{
    ::PlotOptions options;
    options.BackgroundColour = 0;
    EXPECT_EQ(Domain::PreplotPlotReport::ForPage(options).BackgroundColour, 0xFFFFFF);
    // Only exact black is swapped: 0x010101 is one step from 0 in each channel and must come back
    // unchanged.
    options.BackgroundColour = 0x010101;
    EXPECT_EQ(Domain::PreplotPlotReport::ForPage(options).BackgroundColour, 0x010101);
}

// Each test edits the project first and then calls MakeReport, since the layers are chosen from
// the project as it stands at that call.
class PlotReportLayersTest : public ::testing::Test {
protected:
    // The layer flags set, every other clear; no stores behind the project.
    std::unique_ptr<Domain::PreplotPlotReport> MakeReport(std::initializer_list<int> flags)
    {
        // The project file itself is never written. Its path only gives the folder against which
        // relative overlay names are resolved.
        project.path = folder.File("survey.kvprj");
        // Tests call MakeReport more than once on the same project. Without this reset the second
        // polygon case would still carry the first case's Polygon flag and show the adjusted pair
        // too.
        project.map.layer.fill(false);
        for (int index : flags)
            project.map.layer[static_cast<std::size_t>(index)] = true;
        auto report = std::make_unique<Domain::PreplotPlotReport>(project, folder.Path().string(), options, &surfaces);
        // Draw would build the layers itself; building them here lets a test inspect them without
        // a page.
        report->BuildLayers();
        return report;
    }

    PdfTest::TempFolder folder;
    Domain::KorvatelProject project;
    ::PlotOptions options;
    // The report holds a bare pointer to this provider, so it has to outlive every report; as a
    // fixture member it does, the reports being locals of the test bodies.
    Gui::QtPlotSurfaceProvider surfaces;
};

TEST_F(PlotReportLayersTest, PolygonFlagsChooseTheAdjustedOrTheFullFoldPair)
{
    struct Case {
        std::initializer_list<int> flags;
        bool adjusted;
        bool fullFold;
    };
    using Map = Domain::MapParms;
    // Each flag alone, then both: the two flags share one layer and only switch its sub-layers, so
    // the count stays at 1 even in the third case.
    for (const Case& c : {Case{{Map::Polygon}, true, false}, Case{{Map::FullFoldPolygon}, false, true},
                          Case{{Map::Polygon, Map::FullFoldPolygon}, true, true}}) {
        auto report = MakeReport(c.flags);
        ASSERT_EQ(report->GetLayers().size(), 1u);
        Gui::Plotter& polygons = *report->GetLayers().front();
        EXPECT_EQ(polygons.IsLayerVisible(Name::SurveyPolygonAdjusted), c.adjusted);
        EXPECT_EQ(polygons.IsLayerVisible(Name::ExclusionPolygonAdjusted), c.adjusted);
        EXPECT_EQ(polygons.IsLayerVisible(Name::FFPolygon), c.fullFold);
        EXPECT_EQ(polygons.IsLayerVisible(Name::FFExclusionPolygon), c.fullFold);
        // Both colours are set whichever flag is on: the pen colour carries the polygon colour and
        // the brush colour the full-fold one.
        EXPECT_EQ(polygons.GetColour(), static_cast<Gui::PlotColour>(options.PolygonColour));
        EXPECT_EQ(polygons.GetBrushColour(), static_cast<Gui::PlotColour>(options.FullFoldPolygonColour));
    }
}

TEST_F(PlotReportLayersTest, LayersFollowTheFlagsInDrawingOrder)
{
    using Map = Domain::MapParms;
    // OBN nodes, graticules and the information panel draw nothing here.
    EXPECT_TRUE(MakeReport({Map::OBNNodes, Map::GeographicGraticule, Map::ProjectedGraticule,
                            Map::InformationPanel})->GetLayers().empty());

    // The flags are given lines first, but they end up as entries of an array, so the order of the
    // layers comes from BuildLayers alone.
    auto report = MakeReport({Map::SailLines, Map::CMPLines, Map::BinningGrid, Map::Polygon});
    const auto& layers = report->GetLayers();
    ASSERT_EQ(layers.size(), 3u);  // bin grid, polygons, one line layer for both line kinds
    EXPECT_TRUE(layers[0]->IsLayerVisible(Name::Outline));
    EXPECT_TRUE(layers[0]->IsLayerVisible(Name::Labels));
    EXPECT_FALSE(layers[0]->IsLayerVisible(Name::GridLines));
    // The plain and the directional names are all switched on, because the line layer draws from
    // the directional lists instead of the plain ones for a 4D base survey.
    for (const char* name : {Name::SailLines, Name::SailLinesForward, Name::SailLinesReverse, Name::CMPLines,
                             Name::CMPLinesForward, Name::CMPLinesReverse})
        EXPECT_TRUE(layers[2]->IsLayerVisible(name)) << name;

    // An overlay list whose entries are all off for the report gives no layer.
    project.graphics.graphics_files = {Domain::GraphicsFileInfo(folder.File("a.dxf"), 0xFF, true, false)};
    // The entry's last argument is its switch for the report; the true before it does not bring
    // the layer in.
    EXPECT_TRUE(MakeReport({Map::ImportedGraphics})->GetLayers().empty());
}

TEST_F(PlotReportLayersTest, OverlayStoredRelativeToTheProjectFolderIsReadFromThere)
{
    // Whatever folder the program was started from.
    std::filesystem::create_directories(folder.Path() / "Input");
    {
        // The inner block closes the stream, so the rows are on disk before the report reads them.
        std::ofstream out(folder.File("Input/platforms.csv"), std::ios::binary);
        out << "490500,5730500\n491000,5730500\n491000,5731000\n";
    }
    project.graphics.graphics_files = {Domain::GraphicsFileInfo("Input/platforms.csv", 0xFF, true, true)};
    auto report = MakeReport({Domain::MapParms::ImportedGraphics});
    ASSERT_EQ(report->GetLayers().size(), 1u);
    auto* overlays = dynamic_cast<Gui::GraphicsFilePlotter*>(report->GetLayers().front().get());
    ASSERT_NE(overlays, nullptr);
    // The overlay is stored under a relative name but looked up by its full path, which is the
    // name its sub-layer and reader go by.
    const std::string path = folder.File("Input/platforms.csv");
    EXPECT_TRUE(overlays->IsLayerVisible(path));
    const App::GraphicsFileReader* reader = overlays->GetReader(path);
    ASSERT_NE(reader, nullptr);
    // The three rows form one polygon of three points; the first point is not repeated to close
    // it.
    ASSERT_EQ(reader->polygons.size(), 1u);
    EXPECT_EQ(reader->polygons.front().points.size(), 3u);
}

TEST_F(PlotReportLayersTest, SquareSideIsTheSmallerPrintableSide)
{
    // The margins add up to 1.0 across and 1.5 down, so taking the wrong pair would show. On a
    // page of 8.5 by 11 inches the side would be 7.5 inches in portrait and 7.0 in landscape.
    auto writer = App::ReportWriterFactory::CreateGnosticePDFWriter(folder.File("page.pdf"));
    writer->SetTopMargin(1.0);
    writer->SetLeftMargin(0.5);
    writer->SetRightMargin(0.5);
    writer->SetBottomMargin(0.5);
    writer->BeginDocument();
    EXPECT_EQ(Domain::PreplotPlotReport::SquareSide(*writer), writer->InchesToPixels(writer->PageWidthInches() - 1.0));
    writer->SetLandscape(1);
    writer->NewPage(1);
    EXPECT_EQ(Domain::PreplotPlotReport::SquareSide(*writer),
              writer->InchesToPixels(writer->PageHeightInches() - 1.5));
    EXPECT_EQ(Domain::PreplotPlotReport::SquareSide(*writer), writer->GetPrintableHeightPixels());

    // A model with nothing stored draws an empty square without failing.
    auto report = MakeReport({Domain::MapParms::SailLines});
    report->Draw(*writer);
    EXPECT_TRUE(writer->EndDocument()) << writer->GetErrorText();
}

}  // namespace

namespace {

// The sketch of a pass draws that pass's lines and polygons (in the secondary
// pass, converted ones that were never stored), not those the store holds.
TEST_F(PlotReportLayersTest, SketchTakesTheLinesAndPolygonsOfTheRunThatWritesIt)
{
    // No store lies behind this report, so the lines and nodes found in its model below can only
    // have come from the bundle.
    auto report = MakeReport({Domain::MapParms::SailLines, Domain::MapParms::FullFoldPolygon});
    Domain::PreplotFileWriterData bundle(project, folder.Path().string());
    for (int number = 1; number <= 3; ++number) {
        Domain::PreplotLine line;
        line.num = number;
        Domain::PreplotLineSegment segment;
        segment.E1 = 1000.0 * number;
        segment.N1 = 0.0;
        segment.E2 = 1000.0 * number;
        segment.N2 = 5000.0;
        line.segments.push_back(segment);
        bundle.sailLines.push_back(line);
    }
    // Lists of 3, 2 and 1 lines make a mix-up between all, forward and reversed visible in the
    // counts alone.
    bundle.forwardSailLines = {bundle.sailLines[0], bundle.sailLines[2]};
    bundle.reversedSailLines = {bundle.sailLines[1]};
    bundle.fullFoldPolygon.nodes = {poly_node_struct::Make(0.0, 0.0), poly_node_struct::Make(4000.0, 0.0),
                                    poly_node_struct::Make(4000.0, 5000.0)};
    report->UseRunResults(bundle);
    const Domain::ModuleData& model = report->GetModel();
    // A fatal check, because the next line indexes the third line, whose E1 is 1000 * 3 = 3000.
    ASSERT_EQ(model.lines[Domain::SailLines].size(), 3u);
    EXPECT_EQ(model.lines[Domain::SailLines][2].segments.at(0).E1, 3000.0);
    EXPECT_EQ(model.lines[Domain::SailLinesForward].size(), 2u);
    EXPECT_EQ(model.lines[Domain::SailLinesReversed].size(), 1u);
    EXPECT_EQ(model.fullFoldPolygon.nodes.size(), 3u);
}

}  // namespace
