#pragma once
// What the plain-text and RTF back ends share: documents of lines without pages
// or pictures, at 96 pixels per inch on an A4 sheet of 8.3 x 11.7 inches. A
// picture or canvas leaves three empty lines; document information, orientation
// and text positions are ignored.

#include <string>

#include "domain/preplot/output/report/ReportWriter.h"

namespace App {

class LineReportWriter : public ReportWriter {
public:
    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title) override;
    int InchesToPixels(double inches) const override;
    double PixelsToInches(int pixels) const override;
    void SetLandscape(int orientation) override;
    double PageWidthInches() const override;
    double PageHeightInches() const override;
    void NewParagraph() override;
    int LinesLeftOnPage() const override;
    bool IncludeTextFile(const std::string& path) override;
    bool SupportsGraphics() const override;
    void DrawPictureFile(const std::string& path, double scale, int alignment, bool advance) override;
    void DrawBitmap(const ReportBitmap& bitmap, double scale, int alignment, bool advance) override;
    ReportCanvas* GetCanvas() override;
    void AdvanceToPixelY(int pixels) override;

protected:
    explicit LineReportWriter(const std::string& outputPath) : ReportWriter(outputPath) {}

    // The last line is closed, so the next WriteText starts a new one.
    bool lineComplete = true;

private:
    void WritePictureGap();
};

}  // namespace App
