/*
 * Prints a plot on a report page, either straight onto the writer's canvas or through a bitmap
 * scaled to the printable area. SetContents supplies the transform, layers and size factor that
 * Write works with. Both ways draw the layers first and the decorations after them. A missing page
 * surface or bitmap adds an error to the writer and makes Write return false.
 */
#include "gui/plot/DefaultPlotImageReport.h"

#include <algorithm>
#include <string>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/PlotSurfaceProvider.h"
#include "gui/plot/Plotter.h"

namespace Gui {

namespace {

constexpr int CentreAlignment = 1;

std::string BitmapFailure(int width, int height)
{
    return PlotBitmapFailure + std::to_string(width) + " x " + std::to_string(height) + " pixels.";
}

}  // namespace

void PlotImageReport::SetContents(PlotImageSetup* transform, const std::vector<Plotter*>& layers, double sizeFactor)
{
    // The transform is held by pointer only, so it and the layers must stay alive until Write has
    // finished.
    m_Transform = transform;
    m_Layers = layers;
    m_SizeFactor = sizeFactor;
}

DefaultPlotImageReport::DefaultPlotImageReport(PlotSurfaceProvider* provider) : m_Provider(provider) {}

void DefaultPlotImageReport::PlotLayers(PlotterCanvas& canvas)
{
    canvas.SetStopQuery(m_StopQuery);
    for (Plotter* layer : m_Layers) {
        if (!layer)
            continue;
        // Asked before each layer: a stop leaves out the remaining layers, but Write still goes on
        // to the decorations.
        if (canvas.StopAsked())
            break;
        PlotImageSetup* own = layer->GetTransform();
        layer->SetTransform(m_Transform);
        layer->Plot(&canvas);
        // The page transform lives for one print; the layer must not keep it.
        layer->SetTransform(own);
    }
}

bool DefaultPlotImageReport::Write(App::ReportWriter& writer)
{
    if (!m_Transform || !m_Provider)
        return false;
    const int width = m_Transform->GetImageWidth();
    const int height = m_Transform->GetImageHeight();

    if (m_DirectDrawing) {
        App::ReportCanvas* page = writer.GetCanvas();
        std::unique_ptr<PlotterCanvas> surface = page ? m_Provider->CreatePageSurface(*page, width, height) : nullptr;
        if (!surface) {
            writer.AddError(PlotPageCanvasMissing);
            return false;
        }
        PlotLayers(*surface);
        DrawDecorations(writer, *surface, width, height);
        return true;
    }

    std::unique_ptr<PlotBitmap> bitmap;
    // Checked before the provider is asked. A zero side would also break the divisions in the
    // scale below.
    if (width > 0 && height > 0 && std::max(width, height) <= MaxPlotBitmapSide)
        bitmap = m_Provider->CreateBitmap(width, height);
    if (!bitmap) {
        writer.AddError(BitmapFailure(width, height));
        return false;
    }
    PlotLayers(bitmap->Canvas());
    DrawDecorations(writer, bitmap->Canvas(), bitmap->Width(), bitmap->Height());
    // The smaller ratio makes both sides fit. A 1000 x 1000 bitmap on a 2000 x 3000 printable area
    // gives min(2, 3) = 2, and a size factor of 0.5 brings it to 1.
    const double scale = std::min(double(writer.GetPrintableWidthPixels()) / bitmap->Width(),
                                  double(writer.GetPrintableHeightPixels()) / bitmap->Height()) *
                         m_SizeFactor;
    // Taken only after all drawing is done and the bitmap's size has been read for the scale.
    const std::unique_ptr<App::ReportBitmap> pixels = bitmap->TakeBitmap();
    if (!pixels) {
        writer.AddError(BitmapFailure(width, height));
        return false;
    }
    writer.DrawBitmap(*pixels, scale, CentreAlignment, true);
    return true;
}

}  // namespace Gui
