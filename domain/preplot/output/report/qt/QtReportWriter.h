#pragma once
// What the three Qt back ends of the report writer (two PDF engines and the
// printer) share: they draw graphics, include text files line by line, and take
// pictures from files (bitmap, JPEG, PNG) or bitmaps into one drawing operation of
// their own. A picture that does not decode, has no pixels or scales to nothing
// fails that one call, with the reason in the writer's error list.

#include <string>

#include "domain/preplot/output/report/ReportWriter.h"

class QImage;

namespace App {

class QtReportWriter : public ReportWriter {
public:
    bool SupportsGraphics() const override;
    bool IncludeTextFile(const std::string& path) override;
    void DrawPictureFile(const std::string& path, double scale, int alignment, bool advance) override;
    void DrawBitmap(const ReportBitmap& bitmap, double scale, int alignment, bool advance) override;

protected:
    explicit QtReportWriter(const std::string& outputPath) : ReportWriter(outputPath) {}

    // Draws a decoded picture with at least one pixel.
    virtual void DrawPicture(const QImage& image, double scale, int alignment, bool advance) = 0;
    // True when the scaled size is at least the given least side; otherwise the
    // failure is reported.
    bool CheckPictureSize(double width, double height, double leastSide);
};

}  // namespace App
