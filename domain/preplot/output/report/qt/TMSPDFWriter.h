#pragma once
// The plain PDF back end of the report writer, used by the plot window's PDF
// export: lines of text at the left margin, page breaks with the header and footer
// drawn as each page begins, pictures and bitmaps, document properties and styles.
// Paper size, alignment, indents, links, rich text, contents and a page canvas
// are not supported.
//
// Lengths are page units of 96 to the inch, x from the page's left edge and y
// from its top edge.

#include <memory>
#include <string>

#include "domain/preplot/output/report/qt/QtReportWriter.h"

class QImage;
class QString;

namespace App {

class PdfPageEngine;

class TMSPDFWriter : public QtReportWriter {
public:
    explicit TMSPDFWriter(const std::string& outputPath);
    ~TMSPDFWriter() override;

    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title) override;
    void BeginDocument() override;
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

    // Page units: the top of the next line and the body height of the page.
    double LineY() const { return lineY; }
    double BodyHeight() const { return bodyHeight; }
    int PageCount() const;

protected:
    void DrawPicture(const QImage& image, double scale, int alignment, bool advance) override;

private:
    void ApplyMarginSplit();
    double PageWidthUnits() const;
    double PageHeightUnits() const;
    double TextHeightUnits() const;
    double TextWidthUnits(const std::string& text) const;
    double AlignedPosition(double width, int alignmentValue) const;
    void DrawAt(double x, double y, const std::string& text);
    void DrawPageHeader();
    void DrawPageFooter();

    std::unique_ptr<PdfPageEngine> engine;
    int orientation = 0;
    double lineY = 0.0;
    double bodyHeight = 0.0;
    // The margin split in page units.
    int marginTop = 0;
    int headerSize = 0;
    int footerSize = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
};

}  // namespace App
