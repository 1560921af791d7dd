/*
 * Builds the report as a list of lines and writes the file only at the end. WriteText extends the
 * last line until WriteLine or NewParagraph completes it. BeginDocument writes the header texts at
 * once, so they must be set before it, while the footer texts are read in EndDocument. With the
 * contents enabled, BeginDocument also fixes the place where later entries are inserted above the
 * body.
 */
#include "domain/preplot/output/report/TextReportWriter.h"

#include "app/StreamWriter.h"
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

namespace {

const std::string PageRule(80, '=');
const std::string SeparatorRule(80, '-');
const std::string ContentsRule(27, '-');
const std::string PartGap(10, ' ');
const std::string ContentsIndent(4, ' ');
constexpr const char* ContentsTitle = "TABLE OF CONTENTS";

}  // namespace

TextReportWriter::TextReportWriter(const std::string& outputPath) : LineReportWriter(outputPath) {}

TextReportWriter::~TextReportWriter() = default;

void TextReportWriter::BeginDocument()
{
    WriteLine(PageRule);
    WriteLine(headerLeftText + PartGap + headerTitleText + PartGap + headerRightText);
    WriteLine(PageRule);
    for (int i = 0; i < 3; ++i)
        NewParagraph();
    if (contentsEnabled) {
        WriteLine(ContentsRule);
        WriteLine(ContentsTitle);
        WriteLine(ContentsRule);
        NewParagraph();
        // In a document begun empty, the ten lines above are the frame and the contents title, so
        // the first entry becomes element 10.
        contentsIndex = lines.size();
    }
}

bool TextReportWriter::EndDocument()
{
    if (contentsEnabled) {
        // These lines land below the last entry and above the body, closing the list; an entry
        // added later would fall under them.
        InsertAtContents("");
        InsertAtContents(ContentsRule);
        for (int i = 0; i < 3; ++i)
            InsertAtContents("");
    }
    for (int i = 0; i < 3; ++i)
        NewParagraph();
    WriteLine(PageRule);
    WriteLine(footerLeftText + PartGap + footerCentreText + PartGap + footerRightText);
    WriteLine(PageRule);
    // A human-readable file: UTF-8, so that the degree sign reads as one in any
    // viewer. A failed save was silent once; the caller now learns of it as from
    // every back end.
    TextStreamWriter file(outputPath, TextEncoding::Utf8);
    for (const std::string& line : lines)
        file.WriteLine(line);
    if (!file.Close())
        return ReportWriteFailure(outputPath);
    return true;
}

void TextReportWriter::WriteSeparator() { WriteLine(SeparatorRule); }

void TextReportWriter::NewPage(int force)
{
    if (force == 0)
        return;
    for (int i = 0; i < 3; ++i)
        NewParagraph();
    WriteLine(PageRule);
    for (int i = 0; i < 3; ++i)
        NewParagraph();
}

void TextReportWriter::WriteText(const std::string& text)
{
    SetStyle(currentStyleName);
    // The empty check keeps back() off an empty list when text is the first thing written.
    if (lineComplete || lines.empty())
        lines.push_back(text);
    else
        lines.back() += text;
    lineComplete = false;
}

void TextReportWriter::WriteLine(const std::string& text)
{
    SetStyle(currentStyleName);
    lines.push_back(text);
    lineComplete = true;
}

bool TextReportWriter::IncludeRichTextFile(const std::string& path)
{
    RichTextDocument included;
    if (!ReadRTFFile(path, included))
        return false;
    for (const RichTextParagraph& paragraph : included.Paragraphs())
        WriteLine(paragraph.Text());
    return true;
}

void TextReportWriter::ApplyStyle(const std::string&) {}

void TextReportWriter::WriteContentsEntry(const std::string& text, int level)
{
    // Level 2 is indented by four spaces; every other level starts at the left edge.
    InsertAtContents(level == 2 ? ContentsIndent + text : text);
}

void TextReportWriter::InsertAtContents(const std::string& text)
{
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(contentsIndex), text);
    // Moving on by one keeps the entries in call order: the first at 10, the next at 11.
    ++contentsIndex;
}

}  // namespace App
