/*
 * Builds and reads the paragraph list of a formatted document. Adding a line opens a new paragraph
 * with one run, and appended text then continues the last paragraph.
 */
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

std::string RichTextParagraph::Text() const
{
    std::string text;
    for (const RichTextRun& run : runs)
        text += run.text;
    return text;
}

void RichTextDocument::AddLine(const std::string& text, const RichTextFormat& format)
{
    RichTextParagraph paragraph;
    paragraph.runs.push_back(RichTextRun{text, format});
    paragraphs.push_back(std::move(paragraph));
}

void RichTextDocument::AppendText(const std::string& text, const RichTextFormat& format)
{
    if (paragraphs.empty())
        paragraphs.emplace_back();
    std::vector<RichTextRun>& runs = paragraphs.back().runs;
    // Text "ab" then "cd" in one format leaves the single run "abcd"; a change in any format
    // member starts a second run.
    if (!runs.empty() && runs.back().format == format)
        runs.back().text += text;
    else
        runs.push_back(RichTextRun{text, format});
}

void RichTextDocument::AppendParagraphs(const RichTextDocument& other)
{
    // Inserting a vector's own elements into itself is undefined, so they are copied first.
    const std::vector<RichTextParagraph> added = other.paragraphs;  // the document may be this one
    paragraphs.insert(paragraphs.end(), added.begin(), added.end());
}

std::vector<std::string> RichTextDocument::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(paragraphs.size());
    for (const RichTextParagraph& paragraph : paragraphs)
        lines.push_back(paragraph.Text());
    return lines;
}

}  // namespace App
