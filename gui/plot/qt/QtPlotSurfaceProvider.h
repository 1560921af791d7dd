#pragma once
// The plot report's surfaces on Qt: a QPainter surface over a PDF or printer page
// (App::ReportPageCanvas), scaled so that one page pixel is 1/96 inch on any device,
// and a white QImage whose pixels are handed over as an App::ReportBitmap.

#include "gui/plot/PlotSurfaceProvider.h"

namespace Gui {

class QtPlotSurfaceProvider : public PlotSurfaceProvider {
public:
    std::unique_ptr<PlotterCanvas> CreatePageSurface(App::ReportCanvas& canvas, int width, int height) override;
    std::unique_ptr<PlotBitmap> CreateBitmap(int width, int height) override;
};

}  // namespace Gui
