#pragma once
// The full PDF back end of the report writer: paper sizes, aligned and indented
// flowing paragraphs, header and footer bands drawn as each page is finished, a
// table of contents as PDF bookmarks, links, rich-text inserts, rectangles and a
// page canvas.
//
// Lengths are inches. Text positions are measured from the top-left corner of the
// page body: inside the left and right margins, below the header band (the top
// margin less a quarter of it kept above the band) and above the footer band. The
// vertical cursor is the body height still free on the current page; only lines,
// real or blank, move it down.

#include <array>
#include <memory>
#include <string>

#include "domain/preplot/output/report/qt/QtReportWriter.h"

class QImage;

namespace App {

class PdfPageEngine;

class GnosticePDFWriter : public QtReportWriter {
public:
    explicit GnosticePDFWriter(const std::string& outputPath);
    ~GnosticePDFWriter() override;

    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title) override;
    void BeginDocument() override;
    bool EndDocument() override;
    int InchesToPixels(double inches) const override;
    double PixelsToInches(int pixels) const override;
    void SetPaperSize(int index) override;
    void WriteSeparator() override;
    void NewPage(int force) override;
    void SetLandscape(int orientation) override;
    double PageWidthInches() const override;
    double PageHeightInches() const override;
    double TextWidth(const std::string& text) const override;
    void WriteText(const std::string& text) override;
    void WriteHeadingText(const std::string& text) override;
    void WriteLink(const std::string& prefix, const std::string& linkText, const std::string& suffix,
                   const std::string& target) override;
    void WriteLine(const std::string& text) override;
    void NewParagraph() override;
    int LinesLeftOnPage() const override;
    bool IncludeRichTextFile(const std::string& path) override;
    ReportCanvas* GetCanvas() override;
    void AdvanceToPixelY(int pixels) override;
    void DrawRectangle(double left, double top, double right, double bottom) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    // The layout state, inches: the body height still free, its height, its width
    // and the height of a line in the current font.
    double RemainingHeight() const { return remainingHeight; }
    double BodyHeight() const;
    double BodyWidth() const;
    double LineHeight() const;
    // Pages begun so far.
    int PageCount() const;

protected:
    void DrawPicture(const QImage& image, double scale, int alignment, bool advance) override;

private:
    // The page frame of the engine: the margins split into the engine's margins
    // and the header and footer bands.
    struct Frame {
        double top = 0.0;
        double header = 0.0;
        double footer = 0.0;
        double bottom = 0.0;
        double left = 0.0;
        double right = 0.0;
    };
    enum Decoration { HeaderLeft, HeaderTitle, HeaderSubtitle, HeaderRight, FooterLeft, FooterCentre, FooterRight,
                      PageNumber, DecorationCount };

    void ApplyMarginSplit();
    bool AtPageTop() const { return remainingHeight == pageTopHeight; }
    double UsedHeight() const { return BodyHeight() - remainingHeight; }
    double BodyLeft() const { return frame.left; }
    double BodyTop() const { return frame.top + frame.header; }
    double AlignedPosition(double width, int alignmentValue) const;
    void TakeDecorationCopy();
    void DecoratePage();
    void CloseLine();
    void AdvanceTo(double target);

    std::unique_ptr<PdfPageEngine> engine;
    double remainingHeight = 0.0;
    int orientation = 0;
    double pageTopHeight = 0.0;
    bool lineOpen = false;
    std::array<std::string, 7> decorationTexts;
    std::array<double, DecorationCount> decorationPositions{};
    bool decorationPending = true;
    int lastLevel1Entry = -1;
    Frame frame;
};

}  // namespace App
