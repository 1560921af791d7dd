/*
 * Checks how an external data file is previewed and how a selection in its format text is turned
 * into a highlight in the preview. The reading tests write small files byte by byte and compare
 * the UTF-8 text that comes back. The highlight tests need no file: they fill a request with a
 * reference line, the caret's line and a selection, and compare a start and a length, both counted
 * from 0. The last test covers the messages about formats that lack a required item.
 */
#include "gui/main/setup/ExternalDataPreview.h"

#include "domain/project/model/ExdatParms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Gui::ComputePreviewHighlight;
using Gui::PreviewHighlight;
using Gui::PreviewHighlightRequest;

// Gives each test a folder of its own, named after the run's random seed and the test, so that the
// tests of one run don't meet each other's files. GoogleTest builds a new fixture object for each
// test with the current test already set, which is why the constructor can ask for its name. The
// destructor also runs after a failed check and removes the folder with its contents.
class ExternalDataPreviewTest : public ::testing::Test {
protected:
    ExternalDataPreviewTest()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("korvatel-preview-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    ~ExternalDataPreviewTest() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        // Binary mode keeps the line ends as given; text mode on Windows would turn each \n into
        // \r\n. The unnamed stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(ExternalDataPreviewTest, PathKindByExtensionIgnoringCase)
{
    EXPECT_EQ(Gui::GetExternalDataPathKind("a/poly.csv"), Gui::ExternalDataPathKind::Text);
    EXPECT_EQ(Gui::GetExternalDataPathKind("a/poly"), Gui::ExternalDataPathKind::Text);
    EXPECT_EQ(Gui::GetExternalDataPathKind("a/poly.Dxf"), Gui::ExternalDataPathKind::DXF);
    EXPECT_EQ(Gui::GetExternalDataPathKind("a/poly.SHP"), Gui::ExternalDataPathKind::Shapefile);
    EXPECT_EQ(Gui::GetExternalDataPathKind("a/poly.shp"), Gui::ExternalDataPathKind::Shapefile);
}

TEST_F(ExternalDataPreviewTest, PreviewShowsTabsAsOneBlankAndLinesEndedByLineFeeds)
{
    // A tab gives one blank instead of filling up to a tab stop, so a preview column still matches
    // one character of the file. The pair \r\n ends one line, and so does a lone \r in the second
    // file.
    EXPECT_EQ(Gui::ReadPreviewText(Write("a.txt", "1001\t200\r\n1002\t300\r\n")), "1001 200\n1002 300\n");
    EXPECT_EQ(Gui::ReadPreviewText(Write("b.txt", "a\rb\n")), "a\nb\n");
}

TEST_F(ExternalDataPreviewTest, PreviewDecodesWindows1252WhenTheBytesAreNotUtf8)
{
    // The same degree sign in both encodings: C2 B0 is valid UTF-8 and passes unchanged. A lone B0
    // is not, so the second file is read as Windows-1252 and its B0 comes out as C2 B0.
    EXPECT_EQ(Gui::ReadPreviewText(Write("utf8.txt", "50\xC2\xB0N\n")), "50\xC2\xB0N\n");
    EXPECT_EQ(Gui::ReadPreviewText(Write("cp1252.txt", "50\xB0N\n")), "50\xC2\xB0N\n");
    // Any bytes show without a failure.
    std::string bytes;
    // The 256 values include the zero byte and some, such as 0x81, to which Windows-1252 assigns
    // no character.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_FALSE(Gui::ReadPreviewText(Write("all.bin", bytes)).empty());
}

TEST_F(ExternalDataPreviewTest, PreviewReadsAtMostTheLimitAndKeepsACutCharacterOut)
{
    // A degree sign straddles the limit: the text stays UTF-8, without the cut half.
    std::string bytes(Gui::PreviewByteLimit - 1, 'a');
    bytes += "\xC2\xB0";
    bytes += std::string(5000, 'b');
    const std::string text = Gui::ReadPreviewText(Write("big.txt", bytes));
    EXPECT_EQ(text, std::string(Gui::PreviewByteLimit - 1, 'a'));
}

TEST_F(ExternalDataPreviewTest, MissingFileGivesAnEmptyPreview)
{
    EXPECT_EQ(Gui::ReadPreviewText((folder / "missing.txt").string()), "");
    // A folder in place of a file gives an empty text as well, not an error.
    EXPECT_EQ(Gui::ReadPreviewText(folder.string()), "");
}

TEST_F(ExternalDataPreviewTest, EmptyDelimiterIsShownAsComma)
{
    EXPECT_EQ(Gui::DelimiterShown(""), ",");
    EXPECT_EQ(Gui::DelimiterShown(";"), ";");
}

TEST_F(ExternalDataPreviewTest, FixedWidthHighlightsTheSelectedColumnsOfTheCaretLine)
{
    PreviewHighlightRequest request;
    request.ReferenceLine = "1001  200 12345.6 34567.8";
    request.CaretLine = "1002  300 22345.6 44567.8";
    request.Format = "nnnn ppppp xxxxxxx yyyyyyy";
    // In fixed width a position in the format is the same position in the line. The reference line
    // has 25 characters, so a selection from 24 keeps one of its five, and a start of 40 is pulled
    // back to 25 with nothing left to mark.
    const struct {
        int start;
        int length;
        PreviewHighlight highlight;
    } cases[] = {
        {4, 5, {4, 5}},      // format characters 5 to 9: columns 5 to 9
        {4, 0, {4, 1}},      // no selection: one character
        {24, 5, {24, 1}},    // cut at the end of the reference line
        {40, 0, {25, 0}},    // past its end: nothing
    };
    for (const auto& c : cases) {
        request.SelectionStart = c.start;
        request.SelectionLength = c.length;
        EXPECT_EQ(ComputePreviewHighlight(request), c.highlight) << c.start << " " << c.length;
    }
}

TEST_F(ExternalDataPreviewTest, FixedWidthHighlightStaysInsideAShorterCaretLine)
{
    PreviewHighlightRequest request;
    request.ReferenceLine = "1001  200 12345.6 34567.8";
    request.CaretLine = "1002";
    // Positions 2 to 7 lie within the reference line, but the caret's line ends after four
    // characters, so 2 and 3 remain.
    request.SelectionStart = 2;
    request.SelectionLength = 6;
    EXPECT_EQ(ComputePreviewHighlight(request), (PreviewHighlight{2, 2}));
}

TEST_F(ExternalDataPreviewTest, DelimitedHighlightsTheFieldsOfTheSelectedFormatRuns)
{
    PreviewHighlightRequest request;
    request.ReferenceLine = "1001,200,12345.6,34567.8";
    request.CaretLine = "1001,200,12345.6,34567.8";
    request.Format = "npxy";
    request.Delimited = true;
    request.Delimiter = ",";
    // With a delimiter each format letter stands for a whole field. The x is the third letter, and
    // the third field starts after "1001," and "200,", at 5 + 4 = 9. A selection over p and x runs
    // from the start of the first field to the end of the last, with the delimiter between them: 3
    // + 1 + 7 = 11.
    const struct {
        int start;
        int length;
        PreviewHighlight highlight;
    } cases[] = {
        {2, 0, {9, 7}},   // caret before x: 12345.6
        {0, 0, {0, 4}},   // n: 1001
        {1, 2, {5, 11}},  // p and x: 200,12345.6
        {3, 9, {17, 7}},  // y, the selection cut at the format's end
    };
    for (const auto& c : cases) {
        request.SelectionStart = c.start;
        request.SelectionLength = c.length;
        EXPECT_EQ(ComputePreviewHighlight(request), c.highlight) << c.start << " " << c.length;
    }
}

TEST_F(ExternalDataPreviewTest, DelimitedTabAndColonDelimiters)
{
    PreviewHighlightRequest request;
    request.Format = "hmsx";
    request.Delimited = true;
    request.SelectionStart = 2;
    // A tab of the file is one blank in the preview.
    request.ReferenceLine = request.CaretLine = "12 30 45 7.5";
    // The format names the tab as ^t, yet the preview line holds a blank, so the blank has to
    // split the fields here. The s is the third letter and marks "45" at position 6.
    request.Delimiter = "^t";
    EXPECT_EQ(ComputePreviewHighlight(request), (PreviewHighlight{6, 2}));
    request.ReferenceLine = request.CaretLine = "12:30:45,7.5";
    request.Delimiter = ",";
    // Colons split in addition to the comma. Without this the line would have two fields, and the
    // third letter would find none.
    request.ColonAsDelimiter = true;
    EXPECT_EQ(ComputePreviewHighlight(request), (PreviewHighlight{6, 2}));
}

TEST_F(ExternalDataPreviewTest, NoReferenceLineHighlightsNothing)
{
    PreviewHighlightRequest request;
    request.CaretLine = "1001,200";
    request.Format = "np";
    // The caret's line alone is not enough, in either mode: the empty reference line leaves the
    // highlight at its default.
    EXPECT_EQ(ComputePreviewHighlight(request), (PreviewHighlight{}));
    request.Delimited = true;
    request.Delimiter = ",";
    EXPECT_EQ(ComputePreviewHighlight(request), (PreviewHighlight{}));
}

TEST_F(ExternalDataPreviewTest, FormatProblemsAreListedOnceWithTheHint)
{
    // Which item is required depends on the type: n for lines, x for data. The hint follows the
    // problem after a blank line, and a format without problems gives an empty text, so callers
    // can test for that.
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    parms.format = "xy";
    EXPECT_EQ(Gui::ExternalDataFormatProblems(parms),
              "Format must contain line name <n>.\n\nSee format description for details.");
    parms.Type = Domain::ExdatType::Data;
    parms.format = "pppp";
    EXPECT_EQ(Gui::ExternalDataFormatProblems(parms),
              "Format must contain data value <x>.\n\nSee format description for details.");
    parms.format = "pppp xxxxx";
    EXPECT_EQ(Gui::ExternalDataFormatProblems(parms), "");
    parms.format = "";
    // A shapefile needs no format: the type is still Data and the format is empty, but the
    // extension, in either letter case, turns the check off.
    parms.data_file_path = "coast.SHP";
    EXPECT_EQ(Gui::ExternalDataFormatProblems(parms), "");
}

}  // namespace
