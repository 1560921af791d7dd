/*
 * Checks the text helpers of the log dialogs by calling each with literal strings and comparing
 * the result with a worked answer. The cases share no state, so they may run in any order. They
 * settle how a progress line replaces the last line, where searching up and down starts and stops,
 * what scope a replacement has, and how filters and file extensions are matched.
 */
#include "gui/common/dialogs/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments are the last line, the new text, a character count and a start. Count 8 compares
// "Reading " on both sides; a count of 0 or -1 replaces whatever the last line says.
TEST(LogTextTest, ProgressLineOfTheSameKindIsReplaced)
{
    EXPECT_TRUE(Gui::ReplacesLastLine(u"Reading line 10", u"Reading line 20", 8, 0));
    EXPECT_FALSE(Gui::ReplacesLastLine(u"Writing line 10", u"Reading line 20", 8, 0));
    EXPECT_TRUE(Gui::ReplacesLastLine(u"Writing line 10", u"Reading line 20", 0, 0));
    EXPECT_TRUE(Gui::ReplacesLastLine(u"anything", u"Reading", -1, 3));
    // From a start inside the line; the text shorter than the count compares what it has.
    EXPECT_TRUE(Gui::ReplacesLastLine(u"  Line 4 of 9", u"  Line 5 of 9", 4, 2));
    EXPECT_TRUE(Gui::ReplacesLastLine(u"Done 1", u"Do", 8, 0));
    // A last line shorter than the compared characters differs.
    EXPECT_FALSE(Gui::ReplacesLastLine(u"Re", u"Reading line 20", 8, 0));
}

// A match must end at or before the given position. "ab" stands at 0 and 3: from 5 the one at 3
// fits, from 4 it would end too late, and from 1 even the one at 0 does.
TEST(LogTextTest, FindUpSearchesWindowsBeforeTheSelection)
{
    EXPECT_EQ(Gui::FindUp(u"abcab", u"ab", 5, {}), 3);
    EXPECT_EQ(Gui::FindUp(u"abcab", u"ab", 4, {}), 0);
    EXPECT_EQ(Gui::FindUp(u"abcab", u"ab", 1, {}), std::nullopt);
    EXPECT_EQ(Gui::FindUp(u"abcab", u"", 5, {}), std::nullopt);
}

// The two options are match case and whole words, in that order. Case folding must reach beyond
// ASCII, and a search from the end does not wrap round to the start.
TEST(LogTextTest, FindDownHonoursCaseAndWholeWords)
{
    EXPECT_EQ(Gui::FindDown(u"Error error", u"error", 0, {}), 0);
    EXPECT_EQ(Gui::FindDown(u"Error error", u"error", 0, {true, false}), 6);
    EXPECT_EQ(Gui::FindDown(u"errors error", u"error", 0, {false, true}), 7);
    EXPECT_EQ(Gui::FindDown(u"\u0141\u00F3d\u017A", u"\u0142\u00D3D\u0179", 0, {}), 0);
    EXPECT_EQ(Gui::FindDown(u"abc", u"", 0, {}), std::nullopt);
    EXPECT_EQ(Gui::FindDown(u"abc", u"c", 3, {}), std::nullopt);
}

// The two numbers are the start and length of the selection; length 0 means the whole document,
// whatever the start. In "aXaXa" the scope 0 to 3 covers two of the three matches.
TEST(LogTextTest, ReplaceAllStaysInItsScope)
{
    Gui::ReplaceAllResult result = Gui::ReplaceAll(u"aXaXa", u"a", u"bb", 0, 3, {});
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.text, u"bbXbbXa");
    EXPECT_EQ(Gui::ReplaceAllMessage(result), "2 replacements made throughout selection");

    result = Gui::ReplaceAll(u"XXbXa", u"a", u"bb", 2, 2, {});
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.text, u"XXbXa");
    EXPECT_EQ(Gui::ReplaceAllMessage(result), "0 replacements made throughout selection");

    result = Gui::ReplaceAll(u"XXbX", u"a", u"bb", 1, 0, {});
    EXPECT_EQ(Gui::ReplaceAllMessage(result), "0 replacements made throughout document");

    // Inserted text must not be searched again, or replacing "a" with "aa" would go on forever.
    result = Gui::ReplaceAll(u"a a a", u"a", u"aa", 0, 0, {});
    EXPECT_EQ(result.text, u"aa aa aa");
    EXPECT_EQ(Gui::ReplaceAllMessage(result), "3 replacements made throughout document");

    result = Gui::ReplaceAll(u"abc", u"b", u"", 0, 0, {});
    EXPECT_EQ(result.text, u"ac");
    EXPECT_EQ(Gui::ReplaceAllMessage(result), "1 replacement made throughout document");
}

// An empty search text would match everywhere without moving forward, so it has to count as no
// match.
TEST(LogTextTest, ReplaceAllOfAnEmptyTextEnds)
{
    const Gui::ReplaceAllResult result = Gui::ReplaceAll(u"abc", u"", u"x", 0, 0, {});
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.text, u"abc");
}

TEST(LogTextTest, FiltersNarrowEachOther)
{
    const std::vector<std::u16string> lines = {u"ERROR reading line 4", u"error writing", u"Reading done",
                                               u"warning: reading slow"};
    const auto errors = Gui::FilterLines(lines, u"error", false);
    EXPECT_EQ(errors, (std::vector<std::u16string>{u"ERROR reading line 4", u"error writing"}));
    EXPECT_EQ(Gui::FilterLines(errors, u"reading", false), (std::vector<std::u16string>{u"ERROR reading line 4"}));
    EXPECT_EQ(Gui::FilterLines(lines, u"error", true), (std::vector<std::u16string>{u"error writing"}));
}

// An entry is found by its index from 0, ignoring case, and "*.*" gives an empty extension. The
// dot in "/data.d/report" belongs to the folder, so that file has none.
TEST(LogTextTest, SaveExtensionsComeFromTheFilter)
{
    const std::string filter =
        "Text Files (*.txt)|*.txt|Log Files (*.log)|*.LOG|Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*";
    const std::vector<std::string> extensions = Gui::ExtensionsFromFilter(filter);
    EXPECT_EQ(extensions, (std::vector<std::string>{"txt", "LOG", "rtf", ""}));
    EXPECT_EQ(Gui::FilterEntryForFile(extensions, "/data/x.log"), 1);
    EXPECT_EQ(Gui::FilterEntryForFile(extensions, "/data/report.RTF"), 2);
    EXPECT_EQ(Gui::FilterEntryForFile(extensions, "/data.d/report"), -1);
    EXPECT_EQ(Gui::SavedFileName("/data/x.log", "LOG"), "/data/x.log");
    EXPECT_EQ(Gui::SavedFileName("/data/x.log", "txt"), "/data/x.txt");
    EXPECT_EQ(Gui::SavedFileName("/data/report*", "rtf"), "/data/report.rtf");
    EXPECT_EQ(Gui::SavedFileName("/data/report.txt", ""), "/data/report.txt");
}

}  // namespace
