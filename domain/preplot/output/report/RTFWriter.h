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

#include "domain/preplot/output/report/LineReportWriter.h"
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

class RTFWriter : public LineReportWriter {
public:
    // A null document: the writer makes and owns its own.
    RTFWriter(RichTextDocument* document, const std::string& outputPath);
    ~RTFWriter() override;

    void BeginDocument() override;
    // With an empty output path nothing is saved and the result is true.
    bool EndDocument() override;
    void WriteSeparator() override;
    void NewPage(int force) override;
    void WriteText(const std::string& text) override;
    void WriteLine(const std::string& text) override;
    // Parsed by the RTF reader, never pasted: a file the reader refuses inserts
    // nothing and gives false. The file's paragraphs start a new line.
    bool IncludeRichTextFile(const std::string& path) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    const RichTextDocument& GetDocument() const { return *document; }

    // The document as RTF: "{\rtf1\ansi\ansicpg1252", a font table and a colour
    // table, then one "\par" per line. Every text is escaped, so no text can end a
    // group or start a control word.
    static std::string ToRTF(const RichTextDocument& document);

private:
    RichTextDocument* document;
    std::unique_ptr<RichTextDocument> ownedDocument;
    RichTextFormat currentFormat;
};

}  // namespace App
