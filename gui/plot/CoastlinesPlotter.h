#pragma once
// The coastline layer: the land polygons of the GSHHS shoreline file chosen by the
// parameters, clipped to their limits, filled in the land colour (second colour for
// polygons of the other orientation). The reader is made at the first draw; one that
// cannot be made is tried again at every draw and told once, with the reader's reason
// (the coastline file that is missing and where it comes from).

#include <memory>
#include <string>
#include <vector>

#include "graphics/dxf/CoastlineParms.h"
#include "gui/plot/GraphicsPlotterBase.h"

namespace App {
class GraphicsFileReaderCoastlines;
}

namespace Gui {

constexpr const char* CoastlinesReadFailure = "Coastlines could not be read.";

class CoastlinesPlotter : public GraphicsPlotterBase {
public:
    explicit CoastlinesPlotter(const App::Coastlines::parms_struct& parameters,
                               PlotReadFailureReporter* reporter = nullptr);
    ~CoastlinesPlotter() override;

    // The layer takes the parameters' colours and a new reader; false, without a
    // reader, when it cannot be loaded.
    bool Load();
    bool HasReader() const { return m_Reader != nullptr; }
    const App::Coastlines::parms_struct& GetParameters() const { return m_Parameters; }

    void Draw() override;
    void ZoomToExtents() override;

    bool FindNearestObject(double e, double n, Utils::SeriesStats& accumulator) override;
    void SelectFoundObject() override;
    bool GetObjectSummaryAt(double e, double n, Utils::SeriesStats& accumulator,
                            App::PlotObjectSummary& summary) override;
    void ClearSelection() override;
    void GetSelectedSegments(std::vector<simple_line_struct>& segments) override;
    void ClipToPolygon(const App::GR_Polygon& polygon) override;

private:
    void DeleteReader();

    App::Coastlines::parms_struct m_Parameters;
    std::unique_ptr<App::GraphicsFileReaderCoastlines> m_Reader;
    // Why the last load failed, as the reader tells it (the file wanted, or nothing).
    std::string m_LoadFailure;
};

}  // namespace Gui
