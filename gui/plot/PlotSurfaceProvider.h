#pragma once
// How a plot report gets its drawing surfaces without knowing the toolkit: a surface
// straight onto a report writer's page canvas, or a bitmap that is drawn and then
// handed over as a report bitmap. The Qt plot library provides one.

#include <memory>

namespace App {
class ReportBitmap;
class ReportCanvas;
}  // namespace App

namespace Gui {

class PlotterCanvas;

// The longest side of a plot bitmap; a bigger page is drawn at fewer pixels.
constexpr int MaxPlotBitmapSide = 16384;

// A bitmap being drawn on, white when made.
class PlotBitmap {
public:
    virtual ~PlotBitmap() = default;
    virtual PlotterCanvas& Canvas() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Ends the drawing and gives the pixels; null when they cannot be copied.
    virtual std::unique_ptr<App::ReportBitmap> TakeBitmap() = 0;
};

class PlotSurfaceProvider {
public:
    virtual ~PlotSurfaceProvider() = default;
    // A surface of width x height page pixels (1/96 inch each, whatever the device)
    // over the page; null when the canvas is not one this provider draws on.
    virtual std::unique_ptr<PlotterCanvas> CreatePageSurface(App::ReportCanvas& canvas, int width,
                                                             int height) = 0;
    // Null when the memory cannot be had or a side is not positive.
    virtual std::unique_ptr<PlotBitmap> CreateBitmap(int width, int height) = 0;
};

}  // namespace Gui
