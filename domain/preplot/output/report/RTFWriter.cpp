/*
 * Collects report output as formatted paragraphs and turns them into RTF only at the end. SetStyle
 * in the base class calls back into ApplyStyle, which refreshes currentFormat; the write methods
 * then add text in that format. The flag lineComplete decides whether the next WriteText opens a
 * line or continues the last one. EndDocument passes the finished document to ToRTF and saves the
 * bytes, so nothing reaches the disk before it is called.
 */
#include "domain/preplot/output/report/RTFWriter.h"

#include <cstdio>
#include <map>
#include <vector>

#include "app/Cp1252.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/report/RTFReader.h"

namespace App {

namespace {

const std::string SeparatorRule(40, '-');
const std::string PageRule(40, '=');

// Text as RTF: the three characters that steer the format are escaped, tabs and
// line feeds become control words, other control characters are dropped, and
// every character beyond ASCII is written as its Windows-1252 byte "\'hh" or,
// without one, as "\uN?" (signed 16-bit units, a surrogate pair above U+FFFF).
void AppendEscaped(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Utf8Next moves pos past the character, so the start is kept to cut out its original
        // bytes for the checks below.
        const std::size_t start = pos;
        const char32_t c = Utils::Utf8Next(text, pos);
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\tab ";
        } else if (c == U'\n') {
            out += "\\line ";
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const std::string_view character = text.substr(start, pos - start);
            const bool validCharacter = Utils::IsValidUtf8(character);
            std::string encoded;
            if (validCharacter && Utils::IsCp1252Encodable(character))
                encoded = Utils::Utf8ToCp1252(character);
            else if (!validCharacter && c <= 0xFF)
                encoded = std::string(1, static_cast<char>(c));  // a stray byte keeps its value
            if (encoded.size() == 1) {
                const auto byte = static_cast<unsigned char>(encoded[0]);
                out += "\\'";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
                continue;
            }
            const auto unit = [&out](unsigned value) {
                out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(value))) + "?";
            };
            if (c > 0xFFFF) {
                const char32_t offset = c - 0x10000;
                unit(0xD800 + (offset >> 10));
                unit(0xDC00 + (offset & 0x3FF));
            } else {
                unit(c);
            }
        }
    }
}

}  // namespace

RTFWriter::RTFWriter(RichTextDocument* document, const std::string& outputPath)
    : LineReportWriter(outputPath), document(document)
{
    // The parameter hides the member of the same name, so this-> is needed to test and set the
    // member. Only a document made here is held by ownedDocument; a supplied one is never deleted
    // by the writer.
    if (!this->document) {
        ownedDocument = std::make_unique<RichTextDocument>();
        this->document = ownedDocument.get();
    }
}

RTFWriter::~RTFWriter() = default;

void RTFWriter::BeginDocument() {}

bool RTFWriter::EndDocument()
{
    if (outputPath.empty())
        return true;
    const std::string rtf = ToRTF(*document);
    // Binary mode keeps the "\r\n" written by ToRTF as it is; text mode on Windows would add a
    // second "\r".
    std::FILE* file = std::fopen(outputPath.c_str(), "wb");
    if (!file)
        return ReportWriteFailure(outputPath);
    const bool written = std::fwrite(rtf.data(), 1, rtf.size(), file) == rtf.size();
    // The file is closed even after a short write, so the handle is not leaked. The result counts
    // too, because buffered bytes may fail only when they are flushed here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return ReportWriteFailure(outputPath);
    return true;
}

void RTFWriter::WriteSeparator() { WriteLine(SeparatorRule); }

// There is no notion of an empty page here: the rule is written whatever the force.
void RTFWriter::NewPage(int)
{
    NewParagraph();
    WriteLine(PageRule);
    if (!repeatedHeadingText.empty()) {
        // A copy, since SetStyle overwrites currentStyleName and the caller's style must come back
        // after the heading.
        const std::string remembered = currentStyleName;
        SetStyle(repeatedHeadingStyle);
        WriteLine(repeatedHeadingText);
        SetStyle(remembered);
    }
}

void RTFWriter::WriteText(const std::string& text)
{
    // Setting the current style again looks it up afresh, so a style redefined through AddStyle
    // since the last write takes effect here.
    SetStyle(currentStyleName);
    // After a WriteLine the text opens a new line; after another WriteText it joins the open one.
    // WriteText "A", WriteText "B", WriteLine "C" gives the lines "AB" and "C".
    if (lineComplete)
        document->AddLine(text, currentFormat);
    else
        document->AppendText(text, currentFormat);
    lineComplete = false;
}

void RTFWriter::WriteLine(const std::string& text)
{
    SetStyle(currentStyleName);
    document->AddLine(text, currentFormat);
    lineComplete = true;
}

bool RTFWriter::IncludeRichTextFile(const std::string& path)
{
    // The file is read into a document of its own, and the report's is touched only once that has
    // succeeded.
    RichTextDocument included;
    if (!ReadRTFFile(path, included))
        return false;
    document->AppendParagraphs(included);
    // Makes a following WriteText open its own line instead of running on from the last included
    // paragraph.
    lineComplete = true;
    return true;
}

void RTFWriter::ApplyStyle(const std::string& name)
{
    const Style style = GetStyle(name);
    currentFormat = RichTextFormat{style.fontName, style.size, style.bold, style.italic, style.colour};
}

void RTFWriter::WriteContentsEntry(const std::string&, int) {}

// Works in two passes because the font and colour tables must stand before the text that refers to
// them. The first pass numbers the distinct fonts and colours in order of first use, the second
// writes the runs with those numbers.
std::string RTFWriter::ToRTF(const RichTextDocument& document)
{
    std::map<std::string, int> fontIndex;
    std::map<int, int> colourIndex;
    std::vector<std::string> fontNames;
    std::vector<int> colourValues;
    for (const RichTextParagraph& paragraph : document.Paragraphs()) {
        for (const RichTextRun& run : paragraph.runs) {
            // The size before the push is the index the new name will get, so the map and the
            // vector stay in step. A name already present is not inserted and adds no table entry.
            if (fontIndex.try_emplace(run.format.fontName, static_cast<int>(fontNames.size())).second)
                fontNames.push_back(run.format.fontName);
            // Index 0 of the colour table is the automatic colour.
            if (colourIndex.try_emplace(run.format.colour, static_cast<int>(colourValues.size()) + 1).second)
                colourValues.push_back(run.format.colour);
        }
    }
    // Without any runs the table would be empty, yet "\deff0" in the header refers to font 0.
    if (fontNames.empty())
        fontNames.push_back(DefaultFontName);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < fontNames.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        // A ";" would end the table entry early, and RTF has no escape for it there.
        AppendEscaped(out, Utils::ReplaceChars(fontNames[i], ";", ""));
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const int colour : colourValues) {
        // Red is in the low byte and blue in the high one: 0xFF0000 gives "\red0\green0\blue255;".
        out += "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) + "\\blue" +
               std::to_string((colour >> 16) & 0xFF) + ";";
    }
    out += "}\r\n\\pard\\plain\r\n";
    bool first = true;
    RichTextFormat last;
    for (const RichTextParagraph& paragraph : document.Paragraphs()) {
        for (const RichTextRun& run : paragraph.runs) {
            const RichTextFormat& format = run.format;
            // The format carries on across "\par", so it is written only when it changes. The flag
            // first is needed because the opening run may equal a default-made format and would
            // otherwise get no control words.
            if (first || !(format == last)) {
                // Each property is written as on or off, so nothing is left over from the run
                // before. "\fs" counts half points, so size 10 gives "\fs20". The closing space
                // ends the last control word; without it a text starting with a digit would be
                // read as part of the colour number.
                out += "\\f" + std::to_string(fontIndex[format.fontName]) + "\\fs" +
                       std::to_string(format.size * 2) + (format.bold ? "\\b" : "\\b0") +
                       (format.italic ? "\\i" : "\\i0") + (format.underline ? "\\ul" : "\\ulnone") + "\\cf" +
                       std::to_string(colourIndex[format.colour]) + " ";
                last = format;
                first = false;
            }
            AppendEscaped(out, run.text);
        }
        out += "\\par\r\n";
    }
    out += "}";
    return out;
}

}  // namespace App
