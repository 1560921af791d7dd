/*
 * Fixes the results of small rules for recent files, the Help menu, the help folder and window
 * placement, mostly as tables of input and expected output. Screen sizes are passed in as plain
 * numbers, so the results do not depend on the display. The folder test builds a temporary tree
 * first, because its answer depends on which folders and files exist.
 */
#include "gui/common/HelpMenuItems.h"
#include "gui/common/RecentFiles.h"
#include "gui/common/WindowGeometry.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Paths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/projects/p" + std::to_string(i) + ".kvprj");
    return paths;
}

TEST(RecentFilesTest, KeepsMaximumPlusOneEntries)
{
    const std::vector<std::string> twelve = Paths(12);
    // A maximum of 10 keeps 11 entries: p0 to p10 stay, in order, and p11 falls off.
    const std::vector<std::string> kept = Gui::RebuildRecentFiles(twelve, 10);
    EXPECT_EQ(kept, std::vector<std::string>(twelve.begin(), twelve.begin() + 11));
}

TEST(RecentFilesTest, KeepsTheFirstOfEachFile)
{
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> expected;
    };
    // Paths are compared with "..", "." and doubled slashes resolved, but the entry kept has the
    // spelling it came with: /a/b/../p.kvprj is not shortened.
    const Case cases[] = {
        {{"/a/p.kvprj", "/a/q.kvprj", "/a/p.kvprj"}, {"/a/p.kvprj", "/a/q.kvprj"}},
        {{"/a/p.kvprj", "/a/P.kvprj"}, {"/a/p.kvprj", "/a/P.kvprj"}},       // letter case counts
        {{"/a/b/../p.kvprj", "/a/p.kvprj"}, {"/a/b/../p.kvprj"}},           // one file
        {{"/a/./p.kvprj", "/a//p.kvprj", "/a/p.kvprj"}, {"/a/./p.kvprj"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gui::RebuildRecentFiles(c.files, 10), c.expected);
}

TEST(HelpMenuItemsTest, MainWindowMenuReadsInOrder)
{
    Gui::HelpMenuOptions options;
    options.OnlineServices = true;
    options.Manual = true;
    options.CRSManual = true;
    const std::vector<Gui::HelpMenuItem> expected = {
        {"Manual", 1}, {"CRS Manual", 2}, {"Release Notes", 4}, {"-", 0}, {"Online Services", 5},
        {"-", 0},      {"Check For Updates", 7}, {"About", 8}};
    EXPECT_EQ(Gui::GetHelpMenuItems(options), expected);
}

TEST(HelpMenuItemsTest, DefaultOptionsHaveTheManualOnly)
{
    // Leaving items out does not renumber the rest: Release Notes stays 4 and About 8. One
    // separator goes with Online Services, so no two stand together.
    const std::vector<Gui::HelpMenuItem> expected = {
        {"Manual", 1}, {"Release Notes", 4}, {"-", 0}, {"Check For Updates", 7}, {"About", 8}};
    EXPECT_EQ(Gui::GetHelpMenuItems(Gui::HelpMenuOptions()), expected);
}

TEST(HelpMenuItemsTest, DocumentsOfTheTags)
{
    EXPECT_EQ(Gui::GetHelpDocument(1, "Korvatel"), "Manual/Korvatel_Manual.pdf");
    EXPECT_EQ(Gui::GetHelpDocument(2, "Korvatel"), "Manual/CRS_Manual.pdf");
    EXPECT_EQ(Gui::GetHelpDocument(4, "Korvatel"), "Korvatel_Release.pdf");
    // Separators and items without a document give an empty name.
    for (int tag : {0, 5, 7, 8})
        EXPECT_EQ(Gui::GetHelpDocument(tag, "Korvatel"), "");
    // The front depends on where the test program lies, so the end alone is compared. 15 is the
    // length of /share/korvatel; a shorter result would make substr throw.
    EXPECT_EQ(Gui::GetHelpFolder().substr(Gui::GetHelpFolder().size() - 15), "/share/korvatel");
}

// The documents beside an installed program, else in the build tree that holds it;
// with neither, the installed place, which the missing-file message names.
TEST(HelpMenuItemsTest, HelpFolderOfInstalledAndBuildTreePrograms)
{
    TestSupport::TempFolder root;
    const std::filesystem::path base = root.Path();
    for (const char* folder : {"usr/bin", "usr/share/korvatel", "build/gui/main", "build/share/korvatel",
                               "bare/bin", "both/bin", "both/share/korvatel"})
        std::filesystem::create_directories(base / folder);
    // The file is empty, so its presence alone marks a build tree. For build/gui/main the mark
    // lies two levels up.
    TestSupport::WriteFile(base / "build/CMakeCache.txt", "");
    TestSupport::WriteFile(base / "both/CMakeCache.txt", "");
    const struct {
        const char* program;
        const char* help;
    } cases[] = {
        {"usr/bin", "usr/share/korvatel"},
        {"build/gui/main", "build/share/korvatel"},
        {"build", "build/share/korvatel"},
        {"bare/bin", "bare/share/korvatel"},
        // An installation inside a build tree keeps its own documents.
        {"both/bin", "both/share/korvatel"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Gui::GetHelpFolderOf((base / test.program).string()), (base / test.help).string()) << test.program;
}

TEST(WindowGeometryTest, HintRectangleIsUpAndLeftOfThePoint)
{
    // The right edge lies 5 left of the point and the bottom 10 above it. The size is the widest
    // line plus 5, by 13 per line plus 2: here 55 by 15, so left is 195 - 55 = 140 and top 90 - 15
    // = 75.
    EXPECT_EQ(Gui::GetHintRect(200, 100, {50}, 13, 1920, 1080), (Gui::ScreenRect{140, 75, 195, 90}));
    // Left would be 25 - 55 = -30 and top 10 - 15 = -5. Both stop at 0 while right and bottom
    // stay, so the hint shrinks instead of moving.
    EXPECT_EQ(Gui::GetHintRect(30, 20, {50}, 13, 1920, 1080), (Gui::ScreenRect{0, 0, 25, 10}));
    // The widest line counts; three lines are 41 pixels high.
    EXPECT_EQ(Gui::GetHintRect(500, 300, {20, 80, 40}, 13, 1920, 1080), (Gui::ScreenRect{410, 249, 495, 290}));
    // Limited to the screen less 10 pixels.
    EXPECT_EQ(Gui::GetHintRect(700, 500, {2000}, 13, 640, 480), (Gui::ScreenRect{60, 475, 695, 490}));
}

TEST(WindowGeometryTest, PanelWidthFromCharacters)
{
    // The sign of the second argument does not count.
    EXPECT_EQ(Gui::GetPanelWidthForChars(20, -11), 137);
    EXPECT_EQ(Gui::GetPanelWidthForChars(20, 11), 137);
    EXPECT_EQ(Gui::GetPanelWidthForChars(0, 11), 0);
}

TEST(WindowGeometryTest, SavedPlacementIsClampedToTheScreen)
{
    struct Case {
        Gui::WinParms saved;
        bool applied;
        Gui::WinParms placed;
    };
    auto parms = [](int top, int left, int height, int width) {
        Gui::WinParms p;
        p.top = top;
        p.left = left;
        p.height = height;
        p.width = width;
        return p;
    };
    // Top and left stop at 0 and at 20 short of the far edge, so a strip stays in reach: 3000
    // becomes 1920 - 20 = 1900, and 2000 becomes 1040 - 20 = 1020.
    const Case cases[] = {
        {parms(100, 200, 600, 800), true, parms(100, 200, 600, 800)},
        {parms(100, -1200, 600, 800), true, parms(100, 0, 600, 800)},    // a monitor left of the primary
        {parms(-5, 3000, 600, 800), true, parms(0, 1900, 600, 800)},      // right of the desktop
        {parms(2000, 10, 2000, 3000), true, parms(1020, 10, 1040, 1920)}, // larger than the work area
        {parms(100, 200, 9, 800), false, parms(100, 200, 9, 800)},        // too small: nothing
        {parms(100, 200, 600, 9), false, parms(100, 200, 600, 9)},
        {parms(0, 0, 0, 0), false, parms(0, 0, 0, 0)},                    // never saved
    };
    for (const Case& c : cases) {
        Gui::WinParms placed;
        EXPECT_EQ(Gui::ClampWinParms(c.saved, 1920, 1040, 1920, placed), c.applied);
        // Checked on refusal too: the output then holds the saved values unchanged, so a caller
        // must go by the returned flag.
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.left, c.placed.left);
        EXPECT_EQ(placed.height, c.placed.height);
        EXPECT_EQ(placed.width, c.placed.width);
    }
}

}  // namespace
