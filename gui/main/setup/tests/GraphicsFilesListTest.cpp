/*
 * Checks the editing of the graphics files list: moving, removing and adding entries, finding
 * duplicates and the state of the popup menu. The edit functions change the vector in place, take
 * positions counted from 0, and return whether anything changed. Two helpers turn a string such as
 * "ABCDE" into a list and back, so that an order can be compared as plain text.
 */
#include "gui/main/setup/GraphicsFilesList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes one entry for each letter: "AB" gives A.dxf and B.dxf.
std::vector<App::GraphicsFileAttributes> Files(const std::string& names)
{
    std::vector<App::GraphicsFileAttributes> files;
    for (char name : names)
        files.push_back(Gui::NewGraphicsFile(std::string(1, name) + ".dxf"));
    return files;
}

// Reads the order back by joining the part of each path before its first dot, so it suits only
// lists built by Files.
std::string Names(const std::vector<App::GraphicsFileAttributes>& files)
{
    std::string names;
    for (const App::GraphicsFileAttributes& file : files)
        names += file.path.substr(0, file.path.find('.'));
    return names;
}

TEST(GraphicsFilesListTest, DraggedBlockGoesInFrontOfTheDropEntry)
{
    // The drop position counts in the list as it was before the move, and the block lands in front
    // of the entry there. For {1, 1, 3}, B is taken out, D slides from 3 to 2, and B goes in at 2:
    // ACBDE. A block can't get behind the last entry this way: A dropped on E ends up before it.
    // The last row asks for three entries from position 4, where only E is left.
    const struct {
        int first;
        int count;
        int drop;
        const char* result;
        bool changed;
    } cases[] = {
        {1, 1, 3, "ACBDE", true},   // B onto D
        {3, 1, 1, "ADBCE", true},   // D onto B
        {1, 2, 4, "ADBCE", true},   // B, C onto E
        {3, 2, 0, "DEABC", true},   // D, E onto A
        {0, 1, 4, "BCDAE", true},   // A onto E
        {2, 1, 2, "ABCDE", false},  // onto its own row
        {1, 2, 2, "ABCDE", false},  // onto its own block
        {1, 0, 3, "ABCDE", false},  // nothing dragged
        {1, 1, -1, "ABCDE", false}, // title row
        {1, 1, 5, "ABCDE", false},  // below the last row
        {4, 3, 0, "EABCD", true},   // a block cut at the end of the list
    };
    for (const auto& c : cases) {
        std::vector<App::GraphicsFileAttributes> files = Files("ABCDE");
        EXPECT_EQ(Gui::MoveEntryBlock(files, c.first, c.count, c.drop), c.changed)
            << c.first << " " << c.count << " " << c.drop;
        EXPECT_EQ(Names(files), c.result) << c.first << " " << c.count << " " << c.drop;
    }
}

TEST(GraphicsFilesListTest, EntriesThatAreNotOneBlockMoveInTheirOrder)
{
    std::vector<App::GraphicsFileAttributes> files = Files("ABCDE");
    // The positions come in the order 3, 0, but A and D keep their list order when they are
    // gathered in front of C.
    EXPECT_TRUE(Gui::MoveEntries(files, {3, 0}, 2));
    EXPECT_EQ(Names(files), "BADCE");
}

TEST(GraphicsFilesListTest, EqualPathsCountAsDifferentEntriesWhenMoved)
{
    std::vector<App::GraphicsFileAttributes> files = Files("AA");
    // Both paths are "A.dxf", so the colour is the only mark that tells the entries apart. It
    // would end up on the wrong entry if moved entries were looked up by path.
    files[1].colour = 1;
    EXPECT_TRUE(Gui::MoveEntryBlock(files, 1, 1, 0));
    EXPECT_EQ(files[0].colour, 1);
    EXPECT_EQ(files[1].colour, 0xFF0000);
}

TEST(GraphicsFilesListTest, RemovesExactlyTheSelectedEntries)
{
    std::vector<App::GraphicsFileAttributes> files = Files("ABCDE");
    // Positions refer to the list before the removal: B and D go, although D slides forward once B
    // is gone. The repeated 3 removes nothing more, and 9 and -1 are passed over.
    EXPECT_TRUE(Gui::RemoveEntries(files, {3, 1, 3, 9, -1}));
    EXPECT_EQ(Names(files), "ACE");
    EXPECT_FALSE(Gui::RemoveEntries(files, {}));
    EXPECT_EQ(Names(files), "ACE");
}

TEST(GraphicsFilesListTest, NewFileIsPlottedBlueWithWhiteAndTypedByExtension)
{
    // The type follows the extension in either letter case. An extension that isn't known gives an
    // empty type name, but the entry is still made and has both plot flags on.
    const struct {
        const char* path;
        const char* type;
    } cases[] = {{"/d/coast.dxf", "DXF"}, {"/d/Coast.SHP", "SHP"}, {"/d/wells.csv", "CSV"}, {"/d/notes.txt", ""}};
    for (const auto& c : cases) {
        const App::GraphicsFileAttributes file = Gui::NewGraphicsFile(c.path);
        EXPECT_EQ(file.path, c.path);
        EXPECT_EQ(file.GetTypeName(), c.type);
        EXPECT_TRUE(file.plot);
        EXPECT_TRUE(file.reportPlot);
        EXPECT_EQ(file.colour, 0xFF0000);
        EXPECT_EQ(file.secondColour, 0xFFFFFF);
    }
}

TEST(GraphicsFilesListTest, DuplicateIsTheSamePathTextWithLetterCase)
{
    const std::vector<App::GraphicsFileAttributes> files = Files("A");
    EXPECT_TRUE(Gui::ContainsGraphicsFile(files, "A.dxf"));
    EXPECT_FALSE(Gui::ContainsGraphicsFile(files, "a.dxf"));
    // The message shows the file name without its folder.
    EXPECT_EQ(Gui::DuplicateGraphicsFileText("/data/overlays/a.dxf"), "The file \"a.dxf\" is already in the list.");
}

TEST(GraphicsFilesListTest, PopupItemsFollowTheListAndTheSelection)
{
    // Removing all needs a file in the list, removing the selected ones a selection. The caption
    // turns plural from two selected files on, so an empty selection keeps the singular.
    const struct {
        int files;
        int selected;
        bool removeSelected;
        bool removeAll;
        const char* caption;
    } cases[] = {
        {0, 0, false, false, "Remove Selected File"},
        {3, 0, false, true, "Remove Selected File"},
        {3, 1, true, true, "Remove Selected File"},
        {3, 3, true, true, "Remove Selected Files"},
    };
    for (const auto& c : cases) {
        const Gui::GraphicsFilesPopupState state = Gui::GetGraphicsFilesPopupState(c.files, c.selected);
        EXPECT_EQ(state.RemoveSelectedEnabled, c.removeSelected);
        EXPECT_EQ(state.RemoveAllEnabled, c.removeAll);
        EXPECT_EQ(state.RemoveSelectedCaption, c.caption);
    }
}

}  // namespace
