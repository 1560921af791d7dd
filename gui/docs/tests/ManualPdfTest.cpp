// A small document through the PDF writer, read back with pdftotext and libqpdf.

#include "gui/docs/ManualPdf.h"

#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/docs/tests/DocsTestSupport.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using DocsTest::HasLine;
using DocsTest::PdfLines;

class ManualPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTest::Application();
        QImage picture(480, 320, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        picture.save(folder.File("window.png").c_str());
    }

    // The document written from the source; false (with the error kept) when refused.
    bool Write(const std::string& markdown)
    {
        Gui::ManualPdfInput input;
        input.markdown = markdown;
        input.pictureFolder = folder.Path().string();
        input.subtitle = "Korvatel 1.15";
        input.author = "Vorn Limited";
        return Gui::WriteManualPdf(input, Path(), document, error);
    }

    std::string Path() const { return folder.File("out/manual.pdf"); }

    TestSupport::TempFolder folder;
    Gui::ManualDocument document;
    std::string error;
};

// The heading as pdftotext reads it: its number, blanks, its title.
bool HasHeading(const std::vector<std::string>& lines, const Gui::ManualHeading& heading)
{
    const std::regex pattern("^" + std::regex_replace(heading.number, std::regex("\\."), "\\.") + " +" +
                             heading.title + "$");
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return std::regex_match(line, pattern); });
}

const char* const SmallManual = "# Test Manual\n"
                                "\n"
                                "## Getting started\n"
                                "\n"
                                "The program plans marine seismic surveys.\n"
                                "\n"
                                "### The first project\n"
                                "\n"
                                "| Field | Unit | Meaning |\n"
                                "|---|---|---|\n"
                                "| Bin width alongline: | m | the length of a bin along the sail line |\n"
                                "\n"
                                "![The main window](window.png)\n"
                                "\n"
                                "Run it with `korvatel --run survey.kvprj`.\n"
                                "\n"
                                "## The plot window\n"
                                "\n"
                                "Shows the preplot.\n";

TEST_F(ManualPdfTest, TitlePageContentsWithPagesAndNumberedChapters)
{
    ASSERT_TRUE(Write(SmallManual)) << error;
    EXPECT_EQ(document.title, "Test Manual");
    const std::vector<Gui::ManualHeading> contents = {
        {2, "1", "Getting started", 3}, {3, "1.1", "The first project", 3}, {2, "2", "The plot window", 4}};
    EXPECT_EQ(document.contents, contents);
    DocsTest::PdfDocument pdf(Path());
    EXPECT_EQ(pdf.PageCount(), 4);
    EXPECT_EQ(document.pageCount, 4);
    EXPECT_EQ(DocsTest::Title(pdf), "Test Manual");

    const std::vector<std::string> title = PdfLines(Path(), 1);
    EXPECT_EQ(title, (std::vector<std::string>{"Test Manual", "Korvatel 1.15", "Vorn Limited"}));
    const std::vector<std::string> contentsPage = PdfLines(Path(), 2);
    EXPECT_TRUE(HasLine(contentsPage, "Contents"));
    // Each entry names the page its heading is printed on.
    for (const Gui::ManualHeading& heading : contents) {
        const std::regex entry("^" + std::regex_replace(heading.number, std::regex("\\."), "\\.") + " +" +
                               heading.title + " +" + std::to_string(heading.page) + "$");
        EXPECT_TRUE(std::any_of(contentsPage.begin(), contentsPage.end(),
                                [&](const std::string& line) { return std::regex_match(line, entry); }))
            << heading.title;
        EXPECT_TRUE(HasHeading(PdfLines(Path(), heading.page), heading)) << heading.title;
    }
    // Every page but the title page has the running header and its number.
    for (int page = 2; page <= 4; ++page) {
        const std::vector<std::string> lines = PdfLines(Path(), page);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find("Test Manual"), std::string::npos) << page;
        EXPECT_NE(lines.front().find("Korvatel 1.15"), std::string::npos) << page;
        EXPECT_EQ(lines.back(), "Page " + std::to_string(page) + " of 4");
    }
}

TEST_F(ManualPdfTest, TablesPicturesAndCodeComeThrough)
{
    ASSERT_TRUE(Write(SmallManual)) << error;
    const std::vector<std::string> page = PdfLines(Path(), 3);
    const std::regex header("^Field +Unit +Meaning$");
    const std::regex row("^Bin width alongline: +m +the length of a bin along the sail line$");
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [&](const std::string& line) { return std::regex_match(line, header); }));
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [&](const std::string& line) { return std::regex_match(line, row); }));
    EXPECT_TRUE(HasLine(page, "Run it with korvatel --run survey.kvprj."));
    DocsTest::PdfDocument pdf(Path());
    EXPECT_EQ(pdf.ImageCount(2), 1);  // page 3
    EXPECT_EQ(DocsTest::PictureCount(pdf), 1);
}

TEST_F(ManualPdfTest, TableColumnsAreAsWideAsTheirLongestWord)
{
    // The manual's table of ranges: five columns, long keys, an empty last cell.
    std::string manual = "# Test Manual\n\n## Ranges\n\n| Page | Key | Range | Unit | Besides the range |\n"
                         "|---|---|---|---|---|\n";
    for (const char* key : {"sail_line_separation", "segment_border_calculation_type", "dflt_num_rx_per_streamer"})
        manual += std::string("| Geometry | `") + key + "` | -100000000 to 100000000 | m | 0 or less: the page's "
                  "own rule, which a long text in the last column makes the widest |\n";
    manual += "| Map | `coastline_limit_max_lon` | -360 to 360 | degrees |  |\n";
    ASSERT_TRUE(Write(manual)) << error;
    // One chapter: its contents are on the title page, the table on page 2.
    const std::vector<std::string> page = PdfLines(Path(), 2);
    for (const char* key : {"sail_line_separation", "segment_border_calculation_type", "dflt_num_rx_per_streamer",
                            "coastline_limit_max_lon"})
        EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                [&](const std::string& line) { return line.find(key) != std::string::npos; }))
            << key << "\n" << ::testing::PrintToString(page);
}

// A table like the manual's table of ranges, whose keys and numbers are longer than
// the text's width shared among its six columns allows: it is set smaller and fits
// the text's width with every key and number whole, the sentences of its last column
// wrapping within it.
TEST_F(ManualPdfTest, AWideTableIsSetSmallerToFitTheTextWithItsWordsWhole)
{
    std::string manual = "# Test Manual\n\n## Ranges\n\nThe key `coastlines_auto_limit_border_deg` holds whole degrees.\n\n"
                         "| Page | Key | Range | Unit | Survey types | Besides the range |\n|---|---|---|---|---|---|\n";
    for (const char* key : {"origin_lat", "coastlines_auto_limit_border_deg", "dflt_num_rx_per_streamer"})
        manual += std::string("| Binning Grid | `") + key + "` | -1.5707963267948966 to 1.5707963267948966 | radians | "
                  "3D, OBN, 3D Segmented | as entered on the grid; an origin the set-up derives is held to it too, "
                  "naming the keys it comes from |\n";
    ASSERT_TRUE(Write(manual)) << error;
    const std::vector<PdfTest::WordBox> past = DocsTest::WordsPastTheTextEdges(Path());
    EXPECT_TRUE(past.empty()) << DocsTest::Describe(past);
    const std::vector<PdfTest::WordBox> words = PdfTest::PdfWords(Path());
    std::vector<PdfTest::WordBox> keys;
    for (const PdfTest::WordBox& word : words)
        if (word.text == "coastlines_auto_limit_border_deg")
            keys.push_back(word);
    // The sentence's and the table's, both whole on one line.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_LT(keys[0].yMin, keys[1].yMin);
    // Set smaller than the same key in the text.
    EXPECT_LT(keys[1].yMax - keys[1].yMin, 0.9 * (keys[0].yMax - keys[0].yMin));
    EXPECT_EQ(std::count_if(words.begin(), words.end(),
                            [](const PdfTest::WordBox& word) { return word.text == "-1.5707963267948966"; }),
              3);
    EXPECT_EQ(DocsTest::PdfFlowText(Path()).find("\u200b"), std::string::npos);
}

// A table whose words are too long for the text's width even at the smallest size
// breaks them within the text: a key after its separators, a word without any
// anywhere. The text read back has no break points in it and reads the words whole
// once the line ends are taken out.
TEST_F(ManualPdfTest, ATableTooWideForItsWordsBreaksThemToFitTheText)
{
    struct Case {
        std::string word;
        bool code;
        bool atSeparators;  // breaks only after "_"
    };
    for (const Case& test : {Case{"coastlines_auto_limit_border_deg_of_the_map", true, true},
                             Case{"Qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfg", false, false}}) {
        SCOPED_TRACE(test.word);
        const std::string cell = test.code ? "`" + test.word + "`" : test.word;
        std::string manual = "# Test Manual\n\n## Wide\n\n|";
        for (int column = 0; column < 8; ++column)
            manual += " " + std::string(1, static_cast<char>('A' + column)) + " |";
        manual += "\n|";
        for (int column = 0; column < 8; ++column)
            manual += "---|";
        manual += "\n|";
        for (int column = 0; column < 8; ++column)
            manual += " " + cell + " |";
        manual += "\n";
        ASSERT_TRUE(Write(manual)) << error;
        const std::vector<PdfTest::WordBox> past = DocsTest::WordsPastTheTextEdges(Path());
        EXPECT_TRUE(past.empty()) << DocsTest::Describe(past);
        int pieces = 0;
        for (const PdfTest::WordBox& word : PdfTest::PdfWords(Path())) {
            const std::size_t at = test.word.find(word.text);
            // Not the page number's "of", which the words hold too.
            if (word.text.size() < 3 || at == std::string::npos)
                continue;
            ++pieces;
            EXPECT_LT(word.text.size(), test.word.size()) << word.text;
            if (test.atSeparators) {
                const std::size_t end = at + word.text.size();
                EXPECT_TRUE(at == 0 || test.word[at - 1] == '_') << word.text;
                EXPECT_TRUE(end == test.word.size() || test.word[end - 1] == '_') << word.text;
            }
        }
        EXPECT_GE(pieces, 16);
        std::string text = DocsTest::PdfFlowText(Path());
        EXPECT_EQ(text.find("\u200b"), std::string::npos);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        std::size_t whole = 0;
        for (std::size_t at = text.find(test.word); at != std::string::npos; at = text.find(test.word, at + 1))
            ++whole;
        EXPECT_EQ(whole, 8u) << text;
    }
}

TEST_F(ManualPdfTest, OutlineLeadsToTheChaptersAndSections)
{
    ASSERT_TRUE(Write(SmallManual)) << error;
    DocsTest::PdfDocument pdf(Path());
    const std::vector<DocsTest::OutlineEntry> outline = {{"Contents", 2, 0},
                                                         {"1 Getting started", 3, 0},
                                                         {"1.1 The first project", 3, 1},
                                                         {"2 The plot window", 4, 0}};
    EXPECT_EQ(DocsTest::Outline(pdf), outline);
}

// Many sections of uneven length: wherever the pages break, a heading is never the
// last text of a page, and a chapter always opens its page.
TEST_F(ManualPdfTest, HeadingsStayWithTheirText)
{
    std::string markdown = "# Long Manual\n\n";
    const std::string sentence = "Each sail line is computed inside the survey polygon at the chosen separation. ";
    for (int chapter = 1; chapter <= 3; ++chapter) {
        markdown += "## Chapter " + std::to_string(chapter) + "\n\n";
        for (int section = 1; section <= 14; ++section) {
            markdown += "### Section " + std::to_string(chapter) + "." + std::to_string(section) + "\n\n";
            for (int paragraph = 0; paragraph < 1 + (section * 7 + chapter) % 4; ++paragraph) {
                for (int i = 0; i < 2 + (section + paragraph) % 5; ++i)
                    markdown += sentence;
                markdown += "\n\n";
            }
        }
    }
    ASSERT_TRUE(Write(markdown)) << error;
    DocsTest::PdfDocument pdf(Path());
    ASSERT_GT(pdf.PageCount(), 8);
    const std::regex heading("^[0-9]+(\\.[0-9]+)? +(Chapter|Section) .*");
    const std::regex chapter("^[0-9]+ +Chapter .*");
    std::vector<std::vector<std::string>> pages(static_cast<std::size_t>(pdf.PageCount()) + 1);
    for (int page = 3; page <= pdf.PageCount(); ++page)
        pages[static_cast<std::size_t>(page)] = PdfLines(Path(), page);
    int chaptersOpeningAPage = 0;
    for (int page = 3; page <= pdf.PageCount(); ++page) {
        std::vector<std::string> lines = pages[static_cast<std::size_t>(page)];
        ASSERT_GE(lines.size(), 3u) << page;
        // Without the running header and the page number.
        lines.erase(lines.begin());
        lines.pop_back();
        EXPECT_FALSE(std::regex_match(lines.back(), heading)) << "page " << page << " ends with " << lines.back();
        if (std::regex_match(lines.front(), chapter))
            ++chaptersOpeningAPage;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(std::regex_match(lines[i], chapter)) << page << ": " << lines[i];
    }
    EXPECT_EQ(chaptersOpeningAPage, 3);
    for (const Gui::ManualHeading& entry : document.contents)
        EXPECT_TRUE(HasHeading(pages.at(static_cast<std::size_t>(entry.page)), entry)) << entry.title;
}

TEST_F(ManualPdfTest, MissingPictureWritesNothing)
{
    EXPECT_FALSE(Write("# Manual\n\n## One\n\n![Gone](images/gone.png)\n"));
    EXPECT_EQ(error, "Cannot read picture: " + (folder.Path() / "images/gone.png").string());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_FALSE(std::filesystem::exists(Path() + ".part"));
}

// A document written again replaces the old one whole.
TEST_F(ManualPdfTest, RewriteReplacesTheDocument)
{
    ASSERT_TRUE(Write(SmallManual)) << error;
    ASSERT_TRUE(Write("# Other Manual\n\n## Only chapter\n\nText.\n")) << error;
    EXPECT_EQ(DocsTest::PdfDocument(Path()).PageCount(), 2);
    EXPECT_EQ(PdfLines(Path(), 1).front(), "Other Manual");
    EXPECT_FALSE(std::filesystem::exists(Path() + ".part"));
}

// The picture's text is printed under it, on the picture's page.
TEST_F(ManualPdfTest, PicturesCarryTheirTextAsACaption)
{
    ASSERT_TRUE(Write(SmallManual)) << error;
    const std::vector<std::string> page = PdfLines(Path(), 3);
    EXPECT_TRUE(HasLine(page, "The main window"));
    // Under the table and before the sentence after the picture.
    const auto caption = std::find(page.begin(), page.end(), "The main window");
    const auto after = std::find(page.begin(), page.end(), "Run it with korvatel --run survey.kvprj.");
    EXPECT_LT(caption, after);
}

// A document of one chapter lists its headings on the title page instead of on a
// page of their own; the outline's Contents leads there.
TEST_F(ManualPdfTest, OneChapterListsItsContentsOnTheTitlePage)
{
    ASSERT_TRUE(Write("# Release Notes\n\n## Version 1.15\n\nWhat is new.\n\n### What it does\n\nPlans.\n\n"
                      "### Known limits\n\nFew.\n")) << error;
    DocsTest::PdfDocument pdf(Path());
    EXPECT_EQ(pdf.PageCount(), 2);
    const std::vector<std::string> title = PdfLines(Path(), 1);
    ASSERT_GE(title.size(), 4u);
    EXPECT_EQ(title.front(), "Release Notes");
    EXPECT_EQ(title.back(), "Vorn Limited");
    EXPECT_TRUE(HasLine(title, "Contents"));
    for (const char* entry : {"^1 +Version 1\\.15 +2$", "^1\\.1 +What it does +2$", "^1\\.2 +Known limits +2$"})
        EXPECT_TRUE(std::any_of(title.begin(), title.end(),
                                [&](const std::string& line) { return std::regex_match(line, std::regex(entry)); }))
            << entry;
    const std::vector<Gui::ManualHeading> contents = {
        {2, "1", "Version 1.15", 2}, {3, "1.1", "What it does", 2}, {3, "1.2", "Known limits", 2}};
    EXPECT_EQ(document.contents, contents);
    const std::vector<DocsTest::OutlineEntry> outline = {
        {"Contents", 1, 0}, {"1 Version 1.15", 2, 0}, {"1.1 What it does", 2, 1}, {"1.2 Known limits", 2, 1}};
    EXPECT_EQ(DocsTest::Outline(pdf), outline);
    EXPECT_EQ(PdfLines(Path(), 2).back(), "Page 2 of 2");
}

// Text filling part of a page, then a tall picture: when most of it fits the rest
// of the page it is made smaller to fit there with its caption; when little room is
// left it goes whole to the next page with its caption.
TEST_F(ManualPdfTest, APictureFitsTheRestOfItsPageOrMovesWholeToTheNext)
{
    QImage tall(480, 720, QImage::Format_RGB32);
    tall.fill(QColor(200, 80, 30));
    tall.save(folder.File("tall.png").c_str());
    const auto document = [](int paragraphs) {
        std::string markdown = "# Manual\n\n## One\n\n";
        for (int i = 0; i < paragraphs; ++i)
            markdown += "Paragraph " + std::to_string(i + 1) + " of the text before the picture.\n\n";
        return markdown + "![A tall picture](tall.png)\n\nThe end.\n";
    };
    struct Case {
        int paragraphs;
        int picturePage;  // from 1
    };
    // One chapter: its contents are on the title page and its text starts on page 2.
    for (const Case& test : {Case{20, 2}, Case{36, 3}}) {
        SCOPED_TRACE(std::to_string(test.paragraphs) + " paragraphs");
        ASSERT_TRUE(Write(document(test.paragraphs))) << error;
        DocsTest::PdfDocument pdf(Path());
        ASSERT_EQ(pdf.PageCount(), 3);
        // Drawn on its page only, never a sliver of it on the page before.
        for (int page = 2; page <= 3; ++page)
            EXPECT_EQ(pdf.ImageCount(page - 1), page == test.picturePage ? 1 : 0) << page;
        EXPECT_TRUE(HasLine(PdfLines(Path(), test.picturePage), "A tall picture"));
        EXPECT_TRUE(HasLine(PdfLines(Path(), 2), "Paragraph " + std::to_string(test.paragraphs) +
                                                     " of the text before the picture."));
    }
}

}  // namespace
