#pragma once
// The plot report without decorations of its own.

#include "gui/plot/PlotImageReport.h"

namespace Gui {

class PlotSurfaceProvider;

constexpr const char* PlotPageCanvasMissing = "The report page has no drawing surface for the plot.";
// Followed by the size, "4000 x 2800".
constexpr const char* PlotBitmapFailure = "Not enough memory for a plot image of ";

class DefaultPlotImageReport : public PlotImageReport {
public:
    // The provider (not owned) makes the surfaces; without one nothing is drawn.
    explicit DefaultPlotImageReport(PlotSurfaceProvider* provider);

    // Every layer gets the page transform while it is drawn and its own back after.
    bool Write(App::ReportWriter& writer) override;
    void DrawDecorations(App::ReportWriter&, PlotterCanvas&, int, int) override {}

private:
    void PlotLayers(PlotterCanvas& canvas);

    PlotSurfaceProvider* m_Provider;
};

}  // namespace Gui
