#pragma once
// The plain-text back end: the document is a list of lines in memory, written in
// EndDocument as UTF-8 text with CR LF line ends. Fonts, colours, alignment,
// indents and pictures do not exist here; page breaks and the document frame are
// rules of "=" and "-".

#include <string>
#include <vector>

#include "domain/preplot/output/report/LineReportWriter.h"

namespace App {

class TextReportWriter : public LineReportWriter {
public:
    explicit TextReportWriter(const std::string& outputPath);
    ~TextReportWriter() override;

    void BeginDocument() override;
    bool EndDocument() override;
    void WriteSeparator() override;
    void NewPage(int force) override;
    void WriteText(const std::string& text) override;
    void WriteLine(const std::string& text) override;
    bool IncludeRichTextFile(const std::string& path) override;
    void ApplyStyle(const std::string& name) override;
    void WriteContentsEntry(const std::string& text, int level) override;

    // The document as it stands, one element per output line.
    const std::vector<std::string>& GetLines() const { return lines; }

private:
    void InsertAtContents(const std::string& text);

    std::size_t contentsIndex = 0;
    std::vector<std::string> lines;
};

}  // namespace App
