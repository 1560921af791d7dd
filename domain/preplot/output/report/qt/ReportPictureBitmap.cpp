/*
 * Decodes a picture file, scales it to the wanted height and copies it pixel by pixel into a
 * ReportBitmap.
 */
#include "domain/preplot/output/report/qt/ReportPictureBitmap.h"

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

#include <QImage>

namespace App {

std::unique_ptr<ReportBitmap> LoadPictureBitmap(const std::string& path, int height)
{
    const QImage picture = LoadReportPicture(path);
    if (picture.isNull() || height <= 0)
        return nullptr;
    // Multiplied in 64 bits so that large pictures do not overflow. 400 by 300 at height 60 gives
    // width 80; 1 by 300 gives 0 and so null.
    const long long width = static_cast<long long>(picture.width()) * height / picture.height();
    if (width <= 0)
        return nullptr;
    // RGBA8888 fixes the byte order as red, green, blue, alpha, which the copy loop relies on.
    const QImage scaled =
        picture.scaled(static_cast<int>(width), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA8888);
    auto bitmap = std::make_unique<ReportBitmap>(scaled.width(), scaled.height());
    for (int y = 0; y < scaled.height(); ++y) {
        const uchar* row = scaled.constScanLine(y);
        for (int x = 0; x < scaled.width(); ++x)
            bitmap->SetPixel(x, y, row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
    }
    return bitmap;
}

}  // namespace App
