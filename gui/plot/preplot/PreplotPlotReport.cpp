/*
 * Draws the map sketch of a preplot report from the results of a run. The constructor sets up a
 * private read-only model and plot data, UseRunResults copies the run's lines and polygons into
 * that model, and Draw then builds the layers, fits the page to the survey and writes the picture.
 * The layers hold plain pointers to the model and the plot data, so both must live as long as the
 * layers. InstallPreplotPlotReport registers a factory that does the first two steps in the order
 * they need.
 */
#include "gui/plot/preplot/PreplotPlotReport.h"

#include "app/AppTypes.h"
#include "app/SeriesStats.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/InputPaths.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/DefaultPlotImageReport.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"

#include <algorithm>

namespace Domain {

namespace {

namespace Name = Gui::PlotLayerName;

Gui::PlotColour Colour(int value) { return static_cast<Gui::PlotColour>(value); }

}  // namespace

// The plot data is built on the model's pointer, so the model has to exist first. Its observer is
// null because nobody edits a sketch. The read-only switches are set before SetProject, so that
// they already hold when the project goes in.
PreplotPlotReport::PreplotPlotReport(const KorvatelProject& project, const std::string& databasesDir,
                                     const ::PlotOptions& options, Gui::PlotSurfaceProvider* provider)
    : moduleData(std::make_unique<ModuleData>(databasesDir)),
      plotData(std::make_unique<Gui::PlotData>(moduleData.get(), nullptr)),
      plotOptions(options),
      provider(provider)
{
    moduleData->geodeticStoreReadOnly = true;
    // A model of the run's copy: it reads the project's files, never writes them.
    moduleData->SetSharedReadOnly(true);
    moduleData->SetProject(project);
    // No stored lines or full-fold polygons are read: the run's own replace them
    // (UseRunResults), and a curved survey's line of millions of chords took
    // seconds to read that an abort could not end.
    plotData->Options = plotOptions;
}

// Must run after the constructor, which leaves the lines and full-fold polygons unread, and before
// Draw. The results are copied, but the stop query is not: it keeps a reference to data.
void PreplotPlotReport::UseRunResults(const PreplotFileWriterData& data)
{
    std::vector<PreplotLine>* lines = moduleData->lines.data();
    lines[SailLines] = data.sailLines;
    lines[CMPLines] = data.cmpLines;
    lines[ReceiverLines] = data.receiverLines;
    lines[SailLinesForward] = data.forwardSailLines;
    lines[SailLinesReversed] = data.reversedSailLines;
    lines[CMPLinesForward] = data.forwardCMPLines;
    lines[CMPLinesReversed] = data.reversedCMPLines;
    // Needs the sail lines copied above.
    moduleData->ComputeSailLineLengths();
    moduleData->surveyPolygon = data.surveyPolygon;
    moduleData->exclusionPolygons = data.exclusionPolygons;
    moduleData->fullFoldPolygon = data.fullFoldPolygon;
    moduleData->fullFoldExclusionPolygons = data.fullFoldExclusionPolygons;
    // The run's receiver polygon becomes the model's OBN polygon; other surveys keep what the
    // project gave them.
    if (data.project.IsNodeSurvey()) {
        moduleData->obnNodes = data.obnNodes;
        moduleData->obnPolygon = data.receiverPolygon;
    }
    secondaryCRSPass = data.project.is_secondary_crs_pass;
    // Reads the abort flag anew at each call, so an abort during drawing is seen. The run's data
    // must therefore outlive every use of this query.
    stopQuery = [&data] { return data.abortRequested.load(); };
}

PreplotPlotReport::~PreplotPlotReport()
{
    // The layers point into the plot data and the model.
    layers.clear();
}

::PlotOptions PreplotPlotReport::ForPage(const ::PlotOptions& options)
{
    ::PlotOptions page = options;
    // A black background, value 0, becomes white for the page; any other colour stays. The
    // caller's options are not changed.
    if (page.BackgroundColour == 0)
        page.BackgroundColour = 0xFFFFFF;
    return page;
}

int PreplotPlotReport::SquareSide(const App::ReportWriter& writer)
{
    // The shorter side wins: 2400 by 3300 printable pixels give a square of 2400.
    return std::min(writer.GetPrintableWidthPixels(), writer.GetPrintableHeightPixels());
}

// Builds the layers afresh from the project's map flags, in the order in which Draw later hands
// them on. Clearing first keeps a second Draw from doubling them. A sub-layer name that is not
// switched on here counts as off, so the sketch shows no bin grid lines and no line labels.
void PreplotPlotReport::BuildLayers()
{
    layers.clear();
    const MapParms& map = moduleData->project.map;
    const auto flag = [&map](int index) { return map.layer[static_cast<std::size_t>(index)]; };
    const ::PlotOptions& colours = plotOptions;
    const extent_struct extent = moduleData->GetSurveyExtent().GetExtent();

    if (flag(MapParms::Coastline) && !secondaryCRSPass) {
        App::Coastlines::parms_struct parameters;
        double latMin = 0.0, lonMin = 0.0, latMax = 0.0, lonMax = 0.0;
        // The conditions run in order, and the first failure leaves the coastline out. The limits
        // are in degrees, with longitude as E and latitude as N, and come from just the lower left
        // and upper right corners of the survey extent.
        if (moduleData->GetCoastlineParms(parameters) &&
            moduleData->GridToGeographicDegrees(extent.Emin, extent.Nmin, latMin, lonMin) &&
            moduleData->GridToGeographicDegrees(extent.Emax, extent.Nmax, latMax, lonMax)) {
            parameters.limits.Emin = lonMin;
            parameters.limits.Nmin = latMin;
            parameters.limits.Emax = lonMax;
            parameters.limits.Nmax = latMax;
            auto coastlines = std::make_unique<Gui::CoastlinesPlotter>(parameters);
            // A coastline that cannot be set up is left out of the sketch.
            if (coastlines->Load()) {
                coastlines->SetColour(Colour(colours.CoastlinesColour));
                coastlines->SetBrushColour(Colour(colours.BackgroundColour));
                layers.push_back(std::move(coastlines));
            }
        }
    }
    if (flag(MapParms::BinningGrid) && !secondaryCRSPass) {
        auto grid = std::make_unique<Gui::BinGridPlotter>(moduleData.get(), plotData.get());
        grid->SetColour(Colour(colours.BinGridColour));
        grid->SetBrushColour(Colour(colours.BackgroundColour));
        grid->SetLayerVisible(Name::Outline, true);
        grid->SetLayerVisible(Name::Labels, true);
        layers.push_back(std::move(grid));
    }
    if (flag(MapParms::Polygon) || flag(MapParms::FullFoldPolygon)) {
        auto polygons = std::make_unique<Gui::PolygonPlotter>(moduleData.get(), plotData.get());
        polygons->SetColour(Colour(colours.PolygonColour));
        polygons->SetBrushColour(Colour(colours.FullFoldPolygonColour));
        // Only the adjusted survey and exclusion outlines are switched on, not the ones as read.
        // One layer serves both flags, so each flag sets its own pair of names.
        polygons->SetLayerVisible(Name::SurveyPolygonAdjusted, flag(MapParms::Polygon));
        polygons->SetLayerVisible(Name::ExclusionPolygonAdjusted, flag(MapParms::Polygon));
        polygons->SetLayerVisible(Name::FFPolygon, flag(MapParms::FullFoldPolygon));
        polygons->SetLayerVisible(Name::FFExclusionPolygon, flag(MapParms::FullFoldPolygon));
        layers.push_back(std::move(polygons));
    }
    if (flag(MapParms::SailLines) || flag(MapParms::CMPLines)) {
        auto lines = std::make_unique<Gui::LinePlotter>(moduleData.get(), plotData.get());
        lines->SetColour(Colour(colours.SailLinesColour));
        lines->SetBrushColour(Colour(colours.CMPLinesColour));
        // The combined and the directional names are all switched on, because LinePlotter asks for
        // one set or the other depending on whether the project is a 4D base survey.
        if (flag(MapParms::SailLines))
            for (const char* name : {Name::SailLines, Name::SailLinesForward, Name::SailLinesReverse})
                lines->SetLayerVisible(name, true);
        if (flag(MapParms::CMPLines))
            for (const char* name : {Name::CMPLines, Name::CMPLinesForward, Name::CMPLinesReverse})
                lines->SetLayerVisible(name, true);
        layers.push_back(std::move(lines));
    }
    const std::vector<GraphicsFileInfo>& overlays = moduleData->project.graphics.graphics_files;
    if (flag(MapParms::ImportedGraphics) && !overlays.empty()) {
        // Stored relative to the project's folder, whatever folder the run was started from.
        const auto resolved = [this](const GraphicsFileInfo& overlay) {
            return ResolveInputPath(moduleData->project.GetProjectDir(), overlay.path);
        };
        std::vector<App::GraphicsFileAttributes> files;
        for (const GraphicsFileInfo& overlay : overlays)
            if (overlay.report_plot)
                files.emplace_back(resolved(overlay), overlay.plot, overlay.colour, 0xFFFFFF);
        if (!files.empty()) {
            auto graphics = std::make_unique<Gui::GraphicsFilePlotter>(files);
            // Visibility goes by the resolved path, the same string the plotter was given, so both
            // must come from the same helper.
            for (const GraphicsFileInfo& overlay : overlays)
                graphics->SetLayerVisible(resolved(overlay), true);
            // Taken before the move below, which leaves this pointer empty.
            AddWarnings(graphics->GetReadWarnings());
            layers.push_back(std::move(graphics));
        }
    }
}

void PreplotPlotReport::Draw(App::ReportWriter& writer)
{
    // The page colours must be in place before BuildLayers, which reads plotOptions, and must also
    // go into the plot data, where the line and polygon layers look up theirs at drawing time.
    plotOptions = ForPage(plotOptions);
    plotData->Options = plotOptions;
    BuildLayers();

    const int side = SquareSide(writer);
    Gui::PlotImageSetup page(side, side);
    page.Recalculate();
    Utils::CoordSeriesStats extent = moduleData->GetSurveyExtent();
    if (secondaryCRSPass) {
        // The model's bin grid is in the survey CRS: the pass's own coordinates only.
        extent = Utils::CoordSeriesStats();
        auto add = [&extent](const NodeVec& nodes) {
            for (const poly_node_struct& node : nodes)
                extent.Add(node.E, node.N);
        };
        // Empty polygons and lists add nothing. Both ends of each segment count, so the extent
        // covers whole lines.
        add(moduleData->surveyPolygon.nodes);
        for (const PreplotPolygon& polygon : moduleData->exclusionPolygons)
            add(polygon.nodes);
        add(moduleData->fullFoldPolygon.nodes);
        for (int type : {SailLines, CMPLines, ReceiverLines})
            for (const PreplotLine& line : moduleData->lines[type])
                for (const PreplotLineSegment& segment : line.segments) {
                    extent.Add(segment.E1, segment.N1);
                    extent.Add(segment.E2, segment.N2);
                }
    }
    (void)page.SetExtent(extent.GetExtent());
    page.SetPrintOffset(writer.InchesToPixels(writer.GetLeftMargin()), writer.InchesToPixels(writer.GetTopMargin()));

    // These pointers are borrowed from layers, which must not be rebuilt until the report has been
    // written.
    std::vector<Gui::Plotter*> drawn;
    for (const std::unique_ptr<Gui::Plotter>& layer : layers)
        drawn.push_back(layer.get());
    Gui::DefaultPlotImageReport report(provider);
    report.SetContents(&page, drawn, 1.0);
    report.SetDirectDrawing();
    report.SetStopQuery(stopQuery);
    (void)report.Write(writer);
}

void InstallPreplotPlotReport(Gui::PlotSurfaceProvider* provider)
{
    // The lambda keeps only the provider's pointer, so the provider must outlive the factory and
    // the sketches it makes. Each call returns a new report already filled with the run's results.
    SetPreplotSketchFactory([provider](const PreplotFileWriterData& data) -> std::unique_ptr<PreplotSketch> {
        auto report = std::make_unique<PreplotPlotReport>(data.project, data.databasesDir, data.plotOptions, provider);
        report->UseRunResults(data);
        return report;
    });
}

}  // namespace Domain
