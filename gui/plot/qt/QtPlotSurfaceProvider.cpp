#include "gui/plot/qt/QtPlotSurfaceProvider.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <new>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

namespace Gui {

namespace {

constexpr double PagePixelsPerInch = 96.0;

// The painter surface saves the painter's state when made and restores it when it
// goes, so the scale set here leaves with it.
class PageSurface : public PlotterCanvasNormal {
public:
    PageSurface(QPainter& painter, double scale, int width, int height) : PlotterCanvasNormal(&painter, width, height)
    {
        if (painter.isActive())
            painter.scale(scale, scale);
    }
};

class QtPlotBitmap : public PlotBitmap {
public:
    explicit QtPlotBitmap(QImage image) : m_Image(std::move(image)), m_Canvas(std::make_unique<PlotterCanvasNormal>(&m_Image))
    {
    }

    PlotterCanvas& Canvas() override { return *m_Canvas; }
    int Width() const override { return m_Image.width(); }
    int Height() const override { return m_Image.height(); }

    std::unique_ptr<App::ReportBitmap> TakeBitmap() override
    {
        m_Canvas.reset();
        // In place: a big page holds one copy of its pixels here, not two.
        QImage rgba = std::move(m_Image);
        rgba.convertTo(QImage::Format_RGBA8888);
        if (rgba.isNull() || rgba.format() != QImage::Format_RGBA8888)
            return nullptr;
        std::unique_ptr<App::ReportBitmap> bitmap;
        try {
            bitmap = std::make_unique<App::ReportBitmap>(rgba.width(), rgba.height());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // ReportBitmap has no bulk setter; rows go through its pixel setter.
        for (int y = 0; y < rgba.height(); ++y) {
            const uchar* row = rgba.constScanLine(y);
            for (int x = 0; x < rgba.width(); ++x, row += 4)
                bitmap->SetPixel(x, y, row[0], row[1], row[2], row[3]);
        }
        return bitmap;
    }

private:
    QImage m_Image;
    std::unique_ptr<PlotterCanvasNormal> m_Canvas;
};

}  // namespace

std::unique_ptr<PlotterCanvas> QtPlotSurfaceProvider::CreatePageSurface(App::ReportCanvas& canvas, int width,
                                                                        int height)
{
    auto* page = dynamic_cast<App::ReportPageCanvas*>(&canvas);
    if (!page || page->PixelsPerInch() <= 0)
        return nullptr;
    QPainter& painter = page->Painter();
    if (!painter.isActive())
        return nullptr;
    return std::make_unique<PageSurface>(painter, page->PixelsPerInch() / PagePixelsPerInch, width, height);
}

std::unique_ptr<PlotBitmap> QtPlotSurfaceProvider::CreateBitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > MaxPlotBitmapSide || height > MaxPlotBitmapSide)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    // Qt gives a null image when the memory cannot be had.
    if (image.isNull())
        return nullptr;
    image.fill(Qt::white);
    return std::make_unique<QtPlotBitmap>(std::move(image));
}

}  // namespace Gui
