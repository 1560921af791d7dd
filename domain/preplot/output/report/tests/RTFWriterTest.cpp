// The RTF back end and the RTF reader: lines, paragraphs and page rules in the
// document, the saved file read back by the reader and by unrtf, escaping of
// every text, and included files that are untrusted.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RTFWriter.h"

using App::RichTextDocument;
using App::RichTextFormat;
using App::RTFWriter;
using Lines = std::vector<std::string>;

namespace {

// Checks what RTFWriter puts into a RichTextDocument and what becomes of that document as RTF
// bytes. Text, style and page calls are checked on the document's lines and runs; saved or
// generated bytes go back through ReadRTF, and one saved file also through the unrtf program as an
// independent reader. Hand-written RTF then tests the reader alone and the including of files,
// where a refused file must leave the document as it was. Both rules in this back end are 40
// characters long.
const std::string PageRule(40, '=');
const std::string SeparatorRule(40, '-');

// Each test has its own temporary folder, so files of the same name in different tests do not
// meet.
class RTFWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }
    TestSupport::TempFolder folder;
};

// unrtf's rendering of the file ("text" or "html").
std::string Unrtf(const std::string& path, const std::string& format)
{
    // The quotes keep a path with blanks as one argument for the shell.
    const std::string command = "unrtf --" + format + " '" + path + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // popen starts a shell, so the pipe opens even when unrtf is not installed. The output is then
    // empty, and the searches in the calling test fail.
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    std::size_t count = 0;
    // Appends by count rather than as a C string, so a zero byte in the output would not cut it
    // short.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

TEST_F(RTFWriterTest, TextsJoinOnOneLineAndParagraphsCloseOrAddLines)
{
    RichTextDocument document;
    // The writer works on the caller's document and has an empty output path, so the checks need
    // no file.
    RTFWriter writer(&document, "");
    writer.WriteText("one");
    writer.WriteText(" two");
    writer.WriteLine("three");
    // The effect depends on the line before: "three" is already closed, so this call adds an empty
    // line. After the open text "four" the same call just closes the line.
    writer.NewParagraph();
    writer.WriteText("four");
    writer.NewParagraph();
    writer.WriteSeparator();
    EXPECT_EQ(document.Lines(), (Lines{"one two", "three", "", "four", SeparatorRule}));
}

TEST_F(RTFWriterTest, NewPageWritesTheRuleAndTheRepeatedHeadingInItsOwnStyle)
{
    RichTextDocument document;
    RTFWriter writer(&document, "");
    // The heading's style differs from the body's, so the formats checked below show which one was
    // used for each.
    writer.SetRepeatedHeading("Heading1", "Line list (continued)");
    writer.SetStyle("NormalFixed");
    writer.WriteLine("body");
    // The argument 0 still breaks the page here: an empty line, the rule, then the repeated
    // heading.
    writer.NewPage(0);
    writer.WriteLine("more");
    EXPECT_EQ(document.Lines(), (Lines{"body", "", PageRule, "Line list (continued)", "more"}));
    const auto& paragraphs = document.Paragraphs();
    // Colours hold blue in the high byte and red in the low one, so 0xFF0000 is blue.
    EXPECT_EQ(paragraphs[3].runs.front().format, (RichTextFormat{"Arial", 12, true, false, 0xFF0000}));
    EXPECT_EQ(paragraphs[4].runs.front().format, (RichTextFormat{"Consolas", 10, false, false, 0}));
    // The heading's style must not stay in force, or the body after each page break would be
    // written in it.
    EXPECT_EQ(writer.GetCurrentStyleName(), "NormalFixed");
}

TEST_F(RTFWriterTest, CallerDocumentKeepsItsContentAndAnEmptyPathSavesNothing)
{
    RichTextDocument document;
    document.AddLine("already there", RichTextFormat{});
    {
        // The writer is destroyed before the document is read, which shows that the lines are in
        // the caller's document and outlive the writer.
        auto writer = std::make_unique<RTFWriter>(&document, "");
        writer->WriteLine("added");
        EXPECT_TRUE(writer->EndDocument());
    }
    EXPECT_EQ(document.Lines(), (Lines{"already there", "added"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(RTFWriterTest, ConvertsBetweenInchesAndPixelsAtNinetySixPerInch)
{
    RTFWriter writer(nullptr, "");
    EXPECT_DOUBLE_EQ(writer.PixelsToInches(144), 1.5);
    // 0.999 * 96 is 95.904; the fraction is cut, not rounded.
    EXPECT_EQ(writer.InchesToPixels(0.999), 95);
    EXPECT_FALSE(writer.SupportsGraphics());
    EXPECT_EQ(writer.GetCanvas(), nullptr);
    // A new writer has no lines of its own, as the saved-file test shows, so the three empty lines
    // come from asking for a canvas that this back end does not have.
    EXPECT_EQ(writer.GetDocument().Lines(), (Lines{"", "", ""}));
}

TEST_F(RTFWriterTest, SavedFileReadsBackThroughOurReaderAndUnrtf)
{
    const std::string path = PathOf("report.rtf");
    RTFWriter writer(nullptr, path);
    writer.SetStyle("Heading1");
    writer.WriteLine("Report {draft} \\ 1");
    writer.SetStyle("NormalFixed");
    writer.WriteText("Zürich ");
    // The style changes within an open line, so one paragraph gets two runs with different
    // formats.
    writer.SetStyle("Heading2");
    writer.WriteText("5°");
    writer.NewParagraph();
    writer.WriteLine("Ω € ok");
    ASSERT_TRUE(writer.EndDocument());

    const std::string bytes = TestSupport::ReadFile(path);
    ASSERT_EQ(bytes.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    EXPECT_NE(bytes.find("{\\fonttbl"), std::string::npos);
    EXPECT_NE(bytes.find("{\\colortbl ;"), std::string::npos);
    EXPECT_NE(bytes.find("\\red0\\green0\\blue255;"), std::string::npos);  // Heading1's blue
    EXPECT_NE(bytes.find("Report \\{draft\\} \\\\ 1"), std::string::npos);
    // ü has the Windows-1252 byte FC, so it is written as a hex escape and not as a Unicode one.
    EXPECT_NE(bytes.find("Z\\'fcrich"), std::string::npos);
    EXPECT_NE(bytes.find("\\u937?"), std::string::npos);  // Omega has no Windows-1252 byte
    EXPECT_NE(bytes.find("\\'80"), std::string::npos);     // the euro sign has

    RichTextDocument readBack;
    std::string error;
    ASSERT_TRUE(App::ReadRTF(bytes, readBack, &error)) << error;
    EXPECT_EQ(readBack.Lines(), (Lines{"Report {draft} \\ 1", "Zürich 5°", "Ω € ok"}));
    const auto& line = readBack.Paragraphs()[1].runs;
    // Exactly two runs: the change of style must not leave an empty run behind, nor merge the
    // texts.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].format, (RichTextFormat{"Consolas", 10, false, false, 0}));
    EXPECT_EQ(line[1].format, (RichTextFormat{"Arial", 10, true, false, 0}));
    EXPECT_EQ(readBack.Paragraphs()[0].runs[0].format, (RichTextFormat{"Arial", 12, true, false, 0xFF0000}));

    // unrtf's text output is Latin-1 and shows the stand-in of a "\u" character;
    // its HTML output names every character.
    const std::string text = Unrtf(path, "text");
    EXPECT_NE(text.find("\nReport {draft} \\ 1\n"), std::string::npos) << text;
    // The hex escape in the literal ends at "r", which is no hex digit, so FC is the whole byte.
    EXPECT_NE(text.find("\nZ\xFCrich 5\xB0\n"), std::string::npos) << text;
    const std::string html = Unrtf(path, "html");
    EXPECT_NE(html.find("Z&uuml;rich"), std::string::npos) << html;
    EXPECT_NE(html.find("5&deg;"), std::string::npos) << html;
    EXPECT_NE(html.find("&Omega; &euro; ok"), std::string::npos) << html;
}

TEST_F(RTFWriterTest, FailedSaveIsReportedToTheCaller)
{
    // The folder is not created, so opening the file fails and the system's own reason ends the
    // error message.
    const std::string path = PathOf("missing-folder/report.rtf");
    RTFWriter writer(nullptr, path);
    writer.WriteLine("lost");
    EXPECT_FALSE(writer.EndDocument());
    EXPECT_EQ(writer.GetErrors(), (App::StringList{"Cannot write file: " + path + ": No such file or directory"}));
}

TEST_F(RTFWriterTest, IncludedRichTextLandsAtTheEndWithItsOwnFormatting)
{
    // \fs20 counts half points, so the text is 10 points. \cf1 is the first colour after the empty
    // default entry. The title, generator, picture and object groups hold data that must not
    // appear as text.
    TestSupport::WriteFile(PathOf("part.rtf"),
                           "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "{\\info{\\title Hidden title}}{\\*\\generator Some writer;}"
                           "\\pard\\f1\\fs20 Plain {\\b\\cf1 red bold}\\par\r\n"
                           "{\\pict\\pngblip 89504e47}{\\object{\\*\\objdata 0102}}after\\par}");
    RichTextDocument document;
    RTFWriter writer(&document, "");
    // Leaves a line open, to show that the included text starts on a line of its own and does not
    // join it.
    writer.WriteText("open");
    ASSERT_TRUE(writer.IncludeRichTextFile(PathOf("part.rtf")));
    writer.WriteText("next");
    EXPECT_EQ(document.Lines(), (Lines{"open", "Plain red bold", "after", "next"}));
    const auto& runs = document.Paragraphs()[1].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].format, (RichTextFormat{"Courier New", 10, false, false, 0}));
    // Bold and red come from the inner group and end with it, while the font set outside still
    // applies inside.
    EXPECT_EQ(runs[1].format, (RichTextFormat{"Courier New", 10, true, false, 0x0000FF}));
    EXPECT_FALSE(writer.IncludeRichTextFile(PathOf("missing.rtf")));
}

TEST_F(RTFWriterTest, RefusedRichTextFilesInsertNothing)
{
    // The braces balance, so the depth is the one reason to refuse this file: the outer group and
    // MaxRTFGroupDepth + 5 inner ones.
    const std::string deep = "{\\rtf1 " + std::string(App::MaxRTFGroupDepth + 5, '{') + "x" +
                             std::string(App::MaxRTFGroupDepth + 5, '}') + "}";
    const std::pair<const char*, std::string> cases[] = {
        {"unclosed", "{\\rtf1\\ansi text\\par"},
        {"closed twice", "{\\rtf1\\ansi text}}\\par}"},
        {"too deep", deep},
        {"not rtf", "plain text\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = PathOf(std::string(name) + ".rtf");
        TestSupport::WriteFile(path, bytes);
        RichTextDocument document;
        RTFWriter writer(&document, "");
        writer.WriteLine("kept");
        EXPECT_FALSE(writer.IncludeRichTextFile(path)) << name;
        // In the first two cases readable text comes before the error. Inserting while reading
        // would leave that text here, so a file must be accepted as a whole first.
        EXPECT_EQ(document.Lines(), (Lines{"kept"})) << name;
    }
}

TEST(RTFReaderTest, ReadsEscapesUnicodeAndSkipsDestinations)
{
    // The cases also cover what is left out: unknown \* groups with all they nest, field
    // instructions, and the four bytes after \bin4, whose braces must not count as groups.
    struct Case {
        const char* rtf;
        Lines lines;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\'e9b\\par}", {"aéb"}},
        {"{\\rtf1\\uc1 \\u-3913?\\u8364\\'80 x}", {"\xEF\x82\xB7€ x"}},
        {"{\\rtf1\\uc2 \\u937\\'3f\\'3fz}", {"Ωz"}},
        {"{\\rtf1 \\u55357?\\u56832? smile}", {"\xF0\x9F\x98\x80 smile"}},
        {"{\\rtf1 one\\line two\\tab three}", {"one", "two\tthree"}},
        {"{\\rtf1 {\\*\\unknown skipped {nested}}kept\\~\\{\\}}", {"kept\xC2\xA0{}"}},
        {"{\\rtf1 a\\bin4 {}\\}b}", {"ab"}},
        {"{\\rtf1 {\\fldinst HYPERLINK x}{\\fldrslt shown}}", {"shown"}},
    };
    for (const Case& c : cases) {
        RichTextDocument document;
        std::string error;
        ASSERT_TRUE(App::ReadRTF(c.rtf, document, &error)) << c.rtf << ": " << error;
        EXPECT_EQ(document.Lines(), c.lines) << c.rtf;
    }
}

TEST(RTFReaderTest, EscapesEveryTextSoNoNameCanBreakTheDocument)
{
    const std::string hostile = "}{\\rtf1 \\par}\\'41{\\object";
    RichTextDocument document;
    RichTextFormat format;
    format.fontName = "Evil;} Font{";
    document.AddLine(hostile, format);
    const std::string rtf = RTFWriter::ToRTF(document);
    RichTextDocument readBack;
    std::string error;
    ASSERT_TRUE(App::ReadRTF(rtf, readBack, &error)) << error;
    EXPECT_EQ(readBack.Lines(), (Lines{hostile}));
    // The semicolon ends an entry in the font table, so the writer leaves it out; the braces are
    // escaped and come back.
    EXPECT_EQ(readBack.Paragraphs()[0].runs[0].format.fontName, "Evil} Font{");
}

TEST(RTFUnderlineTest, UnderlineRoundTrips)
{
    RichTextDocument document;
    RichTextFormat underlined;
    underlined.underline = true;
    document.AppendText("under", underlined);
    // Appended to the same open line, so both formats must share one paragraph.
    document.AppendText(" plain", RichTextFormat{});
    const std::string bytes = RTFWriter::ToRTF(document);
    EXPECT_NE(bytes.find("\\ul\\cf"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\\ulnone\\cf"), std::string::npos) << bytes;
    RichTextDocument readBack;
    ASSERT_TRUE(App::ReadRTF(bytes, readBack));
    ASSERT_EQ(readBack.Paragraphs().size(), 1u);
    const auto& runs = readBack.Paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].format.underline);
    EXPECT_FALSE(runs[1].format.underline);
    // One blank after a control word belongs to that word, so the text's own leading blank
    // survives only if the writer adds a separate delimiter.
    EXPECT_EQ(runs[1].text, " plain");
}

}  // namespace
