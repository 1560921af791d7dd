/*
 * Turns a picture file or a report bitmap into a QImage and hands it to the DrawPicture of the
 * derived writer. Both routes stop with AddError at a null image, so DrawPicture can rely on
 * having pixels; its scaled size can then be tested with CheckPictureSize.
 */
#include "domain/preplot/output/report/qt/QtReportWriter.h"

#include <QImage>
#include <cmath>

#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace App {

bool QtReportWriter::SupportsGraphics() const { return true; }

bool QtReportWriter::IncludeTextFile(const std::string& path) { return WriteTextFileLines(*this, path); }

void QtReportWriter::DrawPictureFile(const std::string& path, double scale, int alignmentValue, bool advance)
{
    const QImage picture = LoadReportPicture(path);
    if (picture.isNull()) {
        AddError(PictureReadFailure(path));
        return;
    }
    DrawPicture(picture, scale, alignmentValue, advance);
}

void QtReportWriter::DrawBitmap(const ReportBitmap& bitmap, double scale, int alignmentValue, bool advance)
{
    const QImage image = ToQImage(bitmap);
    if (image.isNull()) {
        AddError(EmptyPictureFailure);
        return;
    }
    DrawPicture(image, scale, alignmentValue, advance);
}

bool QtReportWriter::CheckPictureSize(double width, double height, double leastSide)
{
    // Rejects a NaN or infinite size as well. With a least side of 1.0, a picture 3 pixels wide at
    // scale 0.25 is 0.75 wide and fails.
    if (std::isfinite(width) && std::isfinite(height) && width >= leastSide && height >= leastSide && width > 0 &&
        height > 0)
        return true;
    AddError(EmptyPictureFailure);
    return false;
}

}  // namespace App
