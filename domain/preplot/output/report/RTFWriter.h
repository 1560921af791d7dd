#pragma once
// The rich-text back end: the document is built line by line in a
// RichTextDocument, with the font of the current style applied to the text it
// adds, and saved as an RTF file in EndDocument when the writer has an output
// path. The document is either supplied by the caller, who keeps it (and shows it
// in a form) after the writer is gone, or owned by the writer. There are no pages:
// header, footer, logo, page numbers, contents and pictures are ignored;
// separators and page breaks are rules of "-" and "=".

#include <memory>
#include <string>

#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

class RTFWriter : public ReportWriter {
public:
    // A null document: the writer makes and owns its own.
    RTFWriter(RichTextDocument* document, const std::string& outputPath);
    ~RTFWriter() override;

    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title) override;
    void BeginDocument() override;
    // With an empty output path nothing is saved and the result is true.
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
    // Parsed by the RTF reader, never pasted: a file the reader refuses inserts
    // nothing and gives false. The file's paragraphs start a new line.
    bool IncludeRichTextFile(const std::string& path) override;
    bool SupportsGraphics() const override;
    void DrawPictureFile(const std::string& path, double scale, int alignment, bool advance) override;
    void DrawBitmap(const ReportBitmap& bitmap, double scale, int alignment, bool advance) override;
    ReportCanvas* GetCanvas() override;
    void AdvanceToPixelY(int pixels) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    const RichTextDocument& GetDocument() const { return *document; }

    // The document as RTF: "{\rtf1\ansi\ansicpg1252", a font table and a colour
    // table, then one "\par" per line. Every text is escaped, so no text can end a
    // group or start a control word.
    static std::string ToRTF(const RichTextDocument& document);

private:
    void WritePictureGap();

    RichTextDocument* document;
    std::unique_ptr<RichTextDocument> ownedDocument;
    RichTextFormat currentFormat;
    bool lineComplete = true;
};

}  // namespace App
