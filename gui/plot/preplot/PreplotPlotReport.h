#pragma once
// The survey sketch of the PDF preplot report and the PDF map: the layers the
// project's map section selects (coastlines, bin grid, polygons, sail and CMP
// lines, imported graphics), drawn as vectors into a square at the top left of
// the page's printable area. It builds its own model from the databases folder
// and the project (a model that writes nothing), takes the lines and polygons
// of the run that writes the page, and shares nothing with other threads.

#include "domain/preplot/output/PreplotSketch.h"
#include "domain/project/data/PlotOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Domain {
class KorvatelProject;
class ModuleData;
class PreplotFileWriterData;
}  // namespace Domain

namespace Gui {
class PlotImageSetup;
class PlotSurfaceProvider;
class Plotter;
struct PlotData;
}  // namespace Gui

namespace Domain {

class PreplotPlotReport : public PreplotSketch {
public:
    // The provider (not owned) makes the page surface; without one nothing is drawn.
    PreplotPlotReport(const KorvatelProject& project, const std::string& databasesDir, const ::PlotOptions& options,
                      Gui::PlotSurfaceProvider* provider);
    ~PreplotPlotReport() override;

    void Draw(App::ReportWriter& writer) override;
    // The lines and polygons of the run that writes the page, in that pass's
    // CRS, in place of those the model read: the sketch shows what the run
    // computed (and stored), also in the secondary-CRS pass, which stores nothing.
    // The model's geodetic set-up is the survey CRS's: a secondary-CRS pass's
    // sketch draws no coastline or bin grid, and frames the lines and polygons.
    void UseRunResults(const PreplotFileWriterData& data);

    // The layers of the map flags, in drawing order (built by Draw).
    const std::vector<std::unique_ptr<Gui::Plotter>>& GetLayers() const { return layers; }
    const ::PlotOptions& GetPlotOptions() const { return plotOptions; }
    ModuleData& GetModel() { return *moduleData; }
    // The side of the sketch square in page pixels: the smaller printable side.
    static int SquareSide(const App::ReportWriter& writer);

    // The plot options with a black background drawn white.
    static ::PlotOptions ForPage(const ::PlotOptions& options);
    // The layers of the model's map flags, each with its colours and sub-layers.
    void BuildLayers();

private:
    std::unique_ptr<ModuleData> moduleData;
    std::unique_ptr<Gui::PlotData> plotData;
    ::PlotOptions plotOptions;
    Gui::PlotSurfaceProvider* provider;
    bool secondaryCRSPass = false;
    // The run's abort, asked while the lines are drawn.
    std::function<bool()> stopQuery;
    std::vector<std::unique_ptr<Gui::Plotter>> layers;
};

// The sketch factory of the report writers: a PreplotPlotReport on the pass's
// project copy, databases folder and plot options, drawing through the provider
// (not owned, must outlive every run).
void InstallPreplotPlotReport(Gui::PlotSurfaceProvider* provider);

}  // namespace Domain
