#pragma once
// Draws a list of plot layers onto a report writer's page through a page-mode
// transform: straight onto the page's canvas (direct drawing, the PDF map), or into a
// bitmap of the page size that the writer places, scaled to the printable area times
// the size factor, centred, moving the writing position below it (the plot window).

#include <functional>
#include <utility>
#include <vector>

namespace App {
class ReportWriter;
}

namespace Gui {

class PlotImageSetup;
class Plotter;
class PlotterCanvas;

class PlotImageReport {
public:
    PlotImageReport() = default;
    PlotImageReport(const PlotImageReport&) = delete;
    PlotImageReport& operator=(const PlotImageReport&) = delete;
    virtual ~PlotImageReport() = default;

    // Neither the transform nor the layers are owned.
    void SetContents(PlotImageSetup* transform, const std::vector<Plotter*>& layers, double sizeFactor);
    void SetDirectDrawing() { m_DirectDrawing = true; }
    // Given to the drawing surface (PlotterCanvas::SetStopQuery); no layer is
    // begun once it says so.
    void SetStopQuery(std::function<bool()> stopped) { m_StopQuery = std::move(stopped); }
    bool IsDirectDrawing() const { return m_DirectDrawing; }
    double GetSizeFactor() const { return m_SizeFactor; }

    // False, with the reason in the writer's error list, when nothing could be drawn.
    virtual bool Write(App::ReportWriter& writer) = 0;
    // After the layers, with the surface still open; width and height in pixels.
    virtual void DrawDecorations(App::ReportWriter& writer, PlotterCanvas& canvas, int width, int height) = 0;

protected:
    PlotImageSetup* m_Transform = nullptr;
    std::vector<Plotter*> m_Layers;
    double m_SizeFactor = 1.0;
    bool m_DirectDrawing = false;
    std::function<bool()> m_StopQuery;
};

}  // namespace Gui
