#pragma once
// The printer back end of the report writer: pages drawn on a QPrinter that the
// GUI owns and configures (device, copies, output file) before it makes the
// writer, and that outlives the writer. Each page gets the header (logo, header
// texts, optional page number) in the top margin and the footer in the bottom
// margin; lines run down the page between the margins.
//
// Positions are device pixels of the printer, from the top-left corner of its
// page area; the resolution is the printer's.

#include <memory>
#include <string>

#include "domain/preplot/output/report/qt/QtReportWriter.h"

class QFont;
class QImage;
class QPainter;
class QPrinter;

namespace App {

class ReportPageCanvas;

class PrinterReportWriter : public QtReportWriter {
public:
    explicit PrinterReportWriter(QPrinter& printer);
    // Ends a print job that is still open.
    ~PrinterReportWriter() override;

    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title) override;
    void BeginDocument() override;
    // False, with "Cannot write file: <output file or printer>", when the job
    // could not be started or finished.
    bool EndDocument() override;
    int InchesToPixels(double inches) const override;
    double PixelsToInches(int pixels) const override;
    void WriteSeparator() override;
    void NewPage(int force) override;
    void SetLandscape(int orientation) override;
    double PageWidthInches() const override;
    double PageHeightInches() const override;
    void WriteText(const std::string& text) override;
    void WriteLine(const std::string& text) override;
    void NewParagraph() override;
    int LinesLeftOnPage() const override;
    bool IncludeRichTextFile(const std::string& path) override;
    ReportCanvas* GetCanvas() override;
    void AdvanceToPixelY(int pixels) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    // Device pixels: the top of the next line and the top of the page's body.
    int LineY() const { return y; }
    int PageTopY() const { return pageTopY; }
    int PageNumber() const { return pageNumber; }

protected:
    void DrawPicture(const QImage& image, double scale, int alignment, bool advance) override;

private:
    struct BandPart {
        const std::string* style;
        const std::string* text;
    };
    void DrawBand(const BandPart (&parts)[3], int top, int leftShift, int placementShown);
    int PixelsPerInch() const;
    int PageWidthPixels() const;
    int PageHeightPixels() const;
    int TextHeight() const;
    int TextWidthPixels(const std::string& text) const;
    int AlignedPosition(const std::string& text, int alignmentValue) const;
    void DrawAt(int x, int y, const std::string& text);
    void DrawHeader();
    void DrawFooter();
    QPainter& Painter();
    std::string TargetName() const;

    QPrinter& printer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QFont> font;
    int fontColour = 0;
    std::unique_ptr<ReportPageCanvas> canvas;
    int orientation = 0;
    int topMarginPx = 0;
    int leftMarginPx = 0;
    int bottomMarginPx = 0;
    int rightMarginPx = 0;
    int x = 0;
    int y = 0;
    int pageTopY = 0;
    bool drawnOnCanvas = false;
    int pageNumber = 1;
    bool jobFailed = false;
};

}  // namespace App
