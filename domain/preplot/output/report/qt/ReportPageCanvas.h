#pragma once
// The drawing surface that the PDF and printer back ends hand out through
// GetCanvas: the painter of the current page, scaled so that one unit is one
// canvas pixel (PixelsPerInch of them to the inch, the pixels of the writer's
// InchesToPixels) measured from the page's top-left corner.
//
// The painter is valid until the writer next writes, begins a page or ends the
// document; the writer restores its own painter state then, so pens, brushes,
// fonts and transforms set through the canvas never leak into the report text.

#include "domain/preplot/output/report/ReportCanvas.h"

class QPainter;

namespace App {

class ReportPageCanvas : public ReportCanvas {
public:
    ReportPageCanvas(QPainter& painter, double deviceScale, int pixelsPerInch);
    ~ReportPageCanvas() override;
    ReportPageCanvas(const ReportPageCanvas&) = delete;
    ReportPageCanvas& operator=(const ReportPageCanvas&) = delete;

    QPainter& Painter();
    int PixelsPerInch() const { return pixelsPerInch; }

    // For the writer: gives the painter back in the writer's own state.
    void EndDrawing();
    // Device pixels per canvas pixel.
    void SetDeviceScale(double value) { deviceScale = value; }

private:
    QPainter& painter;
    double deviceScale;
    int pixelsPerInch;
    bool drawing = false;
};

}  // namespace App
