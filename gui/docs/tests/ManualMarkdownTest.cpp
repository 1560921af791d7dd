/*
 * Feeds short Markdown strings to the manual's text helpers and compares what they return with
 * exact expected values: placeholder expansion, caption tables and picture references. The inputs
 * mix wanted constructs with near misses, so a case fails both when something is lost and when too
 * much is taken. The last test differs: it reads the real documents from the source tree and holds
 * each line to a layout rule.
 */
#include "gui/docs/ManualMarkdown.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Gui::ManualCaption;

TEST(ManualMarkdownTest, ExpandsTheNamedValuesOnly)
{
    const std::map<std::string, std::string> values = {{"version", "1.15"}, {"product", "Korvatel"}};
    // Text that names no known value must come back unchanged, including an unclosed "{{". In "}}
    // {{ {{version}}" the first "{{" has no name of its own: pairing it with the next "}}" would
    // take " {{version" as the name and leave the real placeholder unexpanded.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"{{product}} {{version}}", "Korvatel 1.15"},
        {"Version {{version}}.", "Version 1.15."},
        {"{{unknown}} stays", "{{unknown}} stays"},
        {"{{version", "{{version"},
        {"}} {{ {{version}}", "}} {{ 1.15"},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Gui::ExpandManualText(test.text, values), test.expanded) << test.text;
}

TEST(ManualMarkdownTest, ReadsTheFirstColumnOfEachFieldTable)
{
    const std::string markdown = "# Manual\n"
                                 "\n"
                                 "| Not | a field table |\n"
                                 "|---|---|\n"
                                 "| Ignored | row |\n"
                                 "\n"
                                 "<!-- captions: setup:Bin Grid -->\n"
                                 "\n"
                                 "| Field | Unit | Meaning |\n"
                                 "|---|---|---|\n"
                                 "| Source: | | Automatic or Manual |\n"
                                 "|  Bin width alongline:  | m | the bin length |\n"
                                 "| Dither range +/- : | m | a \\| b |\n"
                                 "\n"
                                 "Text after the table.\n"
                                 "| Outside | any table |\n"
                                 "<!-- captions: main-window -->\n"
                                 "| Menu item | What it does |\n"
                                 "|---|---|\n"
                                 "| A \\| B | escaped bar |\n";
    const Gui::ManualCaptionTables tables = Gui::ReadManualCaptions(markdown);
    const std::vector<ManualCaption> expected = {{"setup:Bin Grid", "Source:", 11},
                                                 {"setup:Bin Grid", "Bin width alongline:", 12},
                                                 {"setup:Bin Grid", "Dither range +/- :", 13},
                                                 {"main-window", "A | B", 20}};
    EXPECT_EQ(tables.captions, expected);
    EXPECT_TRUE(tables.errors.empty());
}

TEST(ManualMarkdownTest, ReportsCaptionCommentsThatCheckNothing)
{
    const struct {
        const char* markdown;
        const char* error;
    } cases[] = {
        {"<!-- captions: options -->\n\nJust text.\n", "line 1: no table follows the captions comment"},
        {"<!-- captions: options -->\n", "line 1: no table follows the captions comment"},
        {"<!-- captions: -->\n| Field |\n|---|\n| A: |\n", "line 1: a captions comment needs a scope and \"-->\""},
        {"<!-- captions: options\n| Field |\n|---|\n| A: |\n", "line 1: a captions comment needs a scope and \"-->\""},
        {"\n<!-- captions: options -->\n| Field | Meaning |\n|---|---|\n|  | empty |\n",
         "line 5: a field table row without a caption"},
    };
    for (const auto& test : cases) {
        const Gui::ManualCaptionTables tables = Gui::ReadManualCaptions(test.markdown);
        // Stops the test on a wrong count, because indexing an empty error list below would be
        // undefined behaviour.
        ASSERT_EQ(tables.errors.size(), 1u) << test.markdown;
        EXPECT_EQ(tables.errors[0], test.error);
    }
}

TEST(ManualMarkdownTest, ReadsThePictureTargets)
{
    // A plain link and a lone "!" are not pictures, blanks around a target are dropped, and a
    // target on the line after its "(" is not accepted.
    const std::string markdown = "![The main window](images/main-window.png)\n"
                                 "Text with a [link](https://example.org) and ! alone.\n"
                                 "![Bin grid]( images/setup-bin-grid.png )\n"
                                 "![broken](\nimages/never.png)\n";
    EXPECT_EQ(Gui::ReadManualImages(markdown),
              (std::vector<std::string>{"images/main-window.png", "images/setup-bin-grid.png"}));
}

// The alternative text comes with its picture: the documents print it under the picture.
TEST(ManualMarkdownTest, ReadsThePicturesWithTheirTexts)
{
    // A picture without alternative text is still listed, with an empty text.
    const std::string markdown = "Before ![The main window with the 3D example open](images/main-window.png)\n"
                                 "![]( images/plain.png )\n";
    EXPECT_EQ(Gui::ReadManualPictures(markdown),
              (std::vector<Gui::ManualPicture>{{"The main window with the 3D example open", "images/main-window.png"},
                                               {"", "images/plain.png"}}));
}

}  // namespace

namespace {

// A line of a document that starts with ">" is a block quote in Markdown: a
// sentence wrapped before "> New Version" would be cut in two. The documents quote
// no text, so no line starts with one.
TEST(ManualMarkdownTest, NoDocumentLineStartsABlockQuote)
{
    for (const char* name : {"user-manual.md", "crs-manual.md", "release-notes.md"}) {
        std::istringstream text(TestSupport::ReadFile(std::string(KORVATEL_SOURCE_DIR) + "/docs/" + name));
        std::string line;
        for (int number = 1; std::getline(text, line); ++number) {
            // Indented quotes count too, so leading spaces are skipped. A blank line gives npos,
            // which must be ruled out before the line is indexed.
            const std::size_t first = line.find_first_not_of(' ');
            EXPECT_FALSE(first != std::string::npos && line[first] == '>')
                << "docs/" << name << ":" << number << ": " << line;
        }
    }
}

}  // namespace
