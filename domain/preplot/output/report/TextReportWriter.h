#pragma once
// The plain-text back end: the document is a list of lines in memory, written in
// EndDocument as Windows-1252 text with CR LF line ends. Fonts, colours, alignment,
// indents and pictures do not exist here; page breaks and the document frame are
// rules of "=" and "-".

#include <string>
#include <vector>

#include "domain/preplot/output/report/ReportWriter.h"

namespace App {

class TextReportWriter : public ReportWriter {
public:
    explicit TextReportWriter(const std::string& outputPath);
    ~TextReportWriter() override;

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
    bool IncludeTextFile(const std::string& path) override;
    bool IncludeRichTextFile(const std::string& path) override;
    bool SupportsGraphics() const override;
    void DrawPictureFile(const std::string& path, double scale, int alignment, bool advance) override;
    void DrawBitmap(const ReportBitmap& bitmap, double scale, int alignment, bool advance) override;
    ReportCanvas* GetCanvas() override;
    void AdvanceToPixelY(int pixels) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    // The document as it stands, one element per output line.
    const std::vector<std::string>& GetLines() const { return lines; }

private:
    void WritePictureGap();
    void InsertAtContents(const std::string& text);

    bool lineComplete = true;
    std::size_t contentsIndex = 0;
    std::vector<std::string> lines;
};

}  // namespace App
