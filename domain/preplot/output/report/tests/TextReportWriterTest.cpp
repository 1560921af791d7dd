// The plain-text back end: the line layout of a whole report, lines and
// paragraphs, page breaks, contents, included files, and the written file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Cp1252.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/TextReportWriter.h"
#include "domain/preplot/output/report/tests/ReportTestSupport.h"

using App::TextReportWriter;
using Lines = std::vector<std::string>;

namespace {

// Checks the plain-text back end by the lines it holds and, where the file matters, by the bytes
// EndDocument writes. GetLines can be read at any stage, so many tests look at the layout without
// saving. Contents entries are the exception to writing in order: they go to a remembered place
// near the top, however much text has followed. That makes the order of EnableContents,
// BeginDocument and AddContentsEntry matter. The page rule is 80 characters here and the contents
// rule 27.
const std::string PageRule(80, '=');
const std::string ContentsRule(27, '-');
const std::string Gap(10, ' ');

class TextReportWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }
    TestSupport::TempFolder folder;
};

TEST_F(TextReportWriterTest, ReportWithContentsAndOneHeadingHasItsLineLayout)
{
    // Fixed before the writer is made, so the footer's time is known.
    ReportTest::FixedReportClock clock;
    const std::string path = PathOf("report.txt");
    TextReportWriter writer(path);
    writer.SetHeaderTitle("HeaderLarge", "Preplot Report");
    writer.EnableContents();
    writer.BeginDocument();
    writer.AddContentsEntry("Survey", 1);
    writer.SetStyle("Heading1");
    writer.WriteLine("Survey");
    ASSERT_TRUE(writer.EndDocument());

    // The header line is left text, gap, title, gap and an empty right text; the footer line has
    // its empty part in the middle, hence two gaps in a row. "Survey" appears twice, once as the
    // contents entry and once as the heading.
    const Lines expected = {
        PageRule,
        " Korvatel 1.15" + Gap + "Preplot Report" + Gap,
        PageRule,
        "", "", "",
        ContentsRule,
        "TABLE OF CONTENTS",
        ContentsRule,
        "",
        "Survey",
        "",
        ContentsRule,
        "", "", "",
        "Survey",
        "", "", "",
        PageRule,
        "Vorn Limited - www.vorn.example" + Gap + Gap + "2026-12-16 13:07:05",
        PageRule,
    };
    EXPECT_EQ(writer.GetLines(), expected);

    // Each line gets its CR LF, the last one too.
    std::string onDisk;
    for (const std::string& line : expected)
        onDisk += line + "\r\n";
    EXPECT_EQ(TestSupport::ReadFile(path), onDisk);
}

TEST_F(TextReportWriterTest, TextsJoinOnOneLineAndParagraphsCloseOrAddLines)
{
    TextReportWriter writer(PathOf("lines.txt"));
    writer.WriteText("one");
    writer.WriteText(" two");
    // "one two" is still open, so this call closes it. The next NewParagraph follows a closed line
    // and so adds an empty one.
    writer.NewParagraph();
    writer.WriteLine("three");
    writer.NewParagraph();
    writer.WriteText("four");
    // "four" was not closed, yet it is already among the lines.
    EXPECT_EQ(writer.GetLines(), (Lines{"one two", "three", "", "four"}));
}

TEST_F(TextReportWriterTest, NewPageWritesOnlyWhenForced)
{
    TextReportWriter writer(PathOf("pages.txt"));
    // Set to show that this back end leaves it out: even the forced break below has no "Repeated"
    // line.
    writer.SetRepeatedHeading("Heading2", "Repeated");
    writer.WriteLine("body");
    writer.NewPage(0);
    EXPECT_EQ(writer.GetLines(), (Lines{"body"}));
    // A forced break is the page rule with three empty lines on each side.
    writer.NewPage(1);
    EXPECT_EQ(writer.GetLines(), (Lines{"body", "", "", "", PageRule, "", "", ""}));
}

TEST_F(TextReportWriterTest, SecondLevelContentsEntriesAreIndentedByFourBlanks)
{
    TextReportWriter writer(PathOf("contents.txt"));
    writer.EnableContents();
    writer.BeginDocument();
    // The number of lines after BeginDocument is also the index where the first contents entry
    // will go.
    const std::size_t entries = writer.GetLines().size();
    writer.WriteLine("body");
    writer.AddContentsEntry("One", 1);
    writer.AddContentsEntry("Two", 2);
    writer.AddContentsEntry("Three", 3);
    const Lines& lines = writer.GetLines();
    ASSERT_GE(lines.size(), entries + 4);
    // The entries stand before "body" although they were added after it, each behind the one
    // before. Level 2 is indented, level 3 is not.
    EXPECT_EQ((Lines(lines.begin() + entries, lines.begin() + entries + 4)),
              (Lines{"One", "    Two", "Three", "body"}));
}

TEST_F(TextReportWriterTest, ContentsEnabledAfterBeginDocumentLandBeforeTheHeader)
{
    TextReportWriter writer(PathOf("late.txt"));
    writer.BeginDocument();
    // BeginDocument ran without contents, so no place was set for them and the entries go to the
    // very top, ahead of the header's page rule.
    writer.EnableContents();
    writer.AddContentsEntry("Entry", 1);
    ASSERT_TRUE(writer.EndDocument());
    const Lines& lines = writer.GetLines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ((Lines(lines.begin(), lines.begin() + 7)), (Lines{"Entry", "", ContentsRule, "", "", "", PageRule}));
}

TEST_F(TextReportWriterTest, ConvertsBetweenInchesAndPixelsAtNinetySixPerInch)
{
    TextReportWriter writer(PathOf("units.txt"));
    EXPECT_DOUBLE_EQ(writer.PixelsToInches(48), 0.5);
    EXPECT_EQ(writer.InchesToPixels(0.5), 48);
    EXPECT_EQ(writer.InchesToPixels(0.999), 95);
    // The fraction is cut towards zero: -95.904 gives -95, where rounding down would give -96.
    EXPECT_EQ(writer.InchesToPixels(-0.999), -95);
    EXPECT_DOUBLE_EQ(writer.PageWidthInches(), 8.3);
    EXPECT_DOUBLE_EQ(writer.PageHeightInches(), 11.7);
    // Plain text has no page position to count from, so the answer is 0.
    EXPECT_EQ(writer.LinesLeftOnPage(), 0);
    EXPECT_FALSE(writer.SupportsGraphics());
}

TEST_F(TextReportWriterTest, PicturesLeaveThreeEmptyLinesAfterAnOpenLine)
{
    TextReportWriter writer(PathOf("pictures.txt"));
    writer.WriteText("caption");
    // The missing file causes no error. The open caption is closed and three empty lines stand in
    // for the picture; GetCanvas below adds the other three.
    writer.DrawPictureFile("missing.png", 1.0, 1, true);
    EXPECT_EQ(writer.GetCanvas(), nullptr);
    EXPECT_EQ(writer.GetLines(), (Lines{"caption", "", "", "", "", "", ""}));
}

// A human-readable file: UTF-8, which any Linux viewer shows with its degree signs;
// in Windows-1252 the degree sign showed as a replacement character.
TEST_F(TextReportWriterTest, FileIsUtf8WithCrLf)
{
    const std::string path = PathOf("encoding.txt");
    TextReportWriter writer(path);
    writer.WriteLine("Z\u00fcrich 5\u00b0");
    ASSERT_TRUE(writer.EndDocument());
    const std::string bytes = TestSupport::ReadFile(path);
    EXPECT_TRUE(Utils::IsValidUtf8(bytes));
    // ü is C3 BC and the degree sign C2 B0 in UTF-8, two bytes each, followed directly by the line
    // end.
    EXPECT_NE(bytes.find("Z\xC3\xBCrich 5\xC2\xB0\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

TEST_F(TextReportWriterTest, FailedSaveIsReportedToTheCaller)
{
    // The folder does not exist, so EndDocument cannot open the file. It must return false and
    // keep the reason in the error list.
    const std::string path = PathOf("no-such-folder/report.txt");
    TextReportWriter writer(path);
    writer.WriteLine("lost");
    EXPECT_FALSE(writer.EndDocument());
    EXPECT_EQ(writer.GetErrors(), (App::StringList{"Cannot write file: " + path + ": No such file or directory"}));
}

TEST_F(TextReportWriterTest, IncludesTextAndRichTextFilesLineByLine)
{
    // A lone B0 byte is not valid UTF-8, so it has to be read as Windows-1252 to become a degree
    // sign. Both kinds of line end occur, and the last one adds no empty line.
    TestSupport::WriteFile(PathOf("notes.txt"), "first\r\nsecond \xB0\n");
    TestSupport::WriteFile(PathOf("notes.rtf"),
                           "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bold {\\b part}\\par Caf\\'e9 \\u8364?\\par}");
    TextReportWriter writer(PathOf("include.txt"));
    EXPECT_TRUE(writer.IncludeTextFile(PathOf("notes.txt")));
    EXPECT_TRUE(writer.IncludeRichTextFile(PathOf("notes.rtf")));
    EXPECT_FALSE(writer.IncludeTextFile(PathOf("missing.txt")));
    EXPECT_FALSE(writer.IncludeRichTextFile(PathOf("missing.rtf")));
    // The two missing files returned false and added no line, not even an empty one.
    EXPECT_EQ(writer.GetLines(), (Lines{"first", "second °", "Bold part", "Café €"}));
}

TEST_F(TextReportWriterTest, UnbalancedRichTextFileInsertsNothing)
{
    // The outer group is not closed. Its text comes before that error, so an empty result shows
    // that nothing was inserted while reading.
    TestSupport::WriteFile(PathOf("broken.rtf"), "{\\rtf1\\ansi text\\par");
    TextReportWriter writer(PathOf("broken.txt"));
    EXPECT_FALSE(writer.IncludeRichTextFile(PathOf("broken.rtf")));
    EXPECT_TRUE(writer.GetLines().empty());
}

}  // namespace
