#pragma once
// A formatted document as plain data: paragraphs (lines) of runs of text, each
// run with its font, size, bold, italic and colour. The RTF report writer builds
// it; a caller may supply one and show it later in a form.

#include <string>
#include <vector>

namespace App {

struct RichTextFormat {
    std::string fontName = "Arial";
    int size = 10;  // points
    bool bold = false;
    bool italic = false;
    int colour = 0;  // Windows colour value 0x00BBGGRR
    bool underline = false;

    bool operator==(const RichTextFormat&) const = default;
};

struct RichTextRun {
    std::string text;  // UTF-8
    RichTextFormat format;
};

struct RichTextParagraph {
    std::vector<RichTextRun> runs;

    // The runs' texts joined.
    std::string Text() const;
};

class RichTextDocument {
public:
    // Appends a new line holding the text.
    void AddLine(const std::string& text, const RichTextFormat& format);
    // Continues the last line (a new one when the document is empty); a run of
    // the same format as the last one is extended.
    void AppendText(const std::string& text, const RichTextFormat& format);
    // Appends the other document's paragraphs as new lines, with their own formats.
    void AppendParagraphs(const RichTextDocument& other);
    void AddParagraph(RichTextParagraph paragraph) { paragraphs.push_back(std::move(paragraph)); }

    const std::vector<RichTextParagraph>& Paragraphs() const { return paragraphs; }
    std::size_t LineCount() const { return paragraphs.size(); }
    bool IsEmpty() const { return paragraphs.empty(); }
    // One plain text per line.
    std::vector<std::string> Lines() const;
    void Clear() { paragraphs.clear(); }

private:
    std::vector<RichTextParagraph> paragraphs;
};

}  // namespace App
