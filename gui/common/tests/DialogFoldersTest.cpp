/*
 * Checks how a remembered path becomes the starting folder, and for some dialogs the file name, of
 * a file or folder dialog. The fixture makes real folders on disk, because the outcome depends on
 * what exists: the path's own folder is taken if it is there, then the default folder, then an
 * empty string. The last test looks only at the characters of a path and needs no folders.
 */
#include "gui/common/DialogFolders.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test an existing folder with one file in it, and a second existing folder to serve as
// the default.
class DialogFoldersTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // The base goes first, as the paths below are built on its folder.
        TestSupport::FolderTest::SetUp();
        data = (folder / "data").string();
        defaults = (folder / "defaults").string();
        fs::create_directories(data);
        fs::create_directories(defaults);
        file = Write("data/lines.txt", "1\n");
    }

    std::string data;
    std::string defaults;
    std::string file;
};

TEST_F(DialogFoldersTest, ResolveDialogFolderFallsBackStepByStep)
{
    // Never created, so paths below it exercise the fallback.
    const std::string missingFolder = (folder / "gone").string();
    const struct {
        std::string path;
        std::string defaultFolder;
        std::string expected;
    } cases[] = {
        {file, defaults, data},                                   // an existing file: its folder
        {data + "/old.txt", defaults, data},                      // a missing file in an existing folder
        {data, defaults, data},                                   // an existing folder: itself
        {missingFolder + "/old.txt", defaults, defaults},         // a missing folder: the default
        {data + "/*.txt", defaults, defaults},                    // a wildcard: the default
        {data + "/line?.txt", defaults, defaults},
        {std::string(data + "/a\tb.txt"), defaults, defaults},    // a control character
        {"", defaults, defaults},
        {"  " + data + "  ", defaults, data},                     // blanks trimmed
        {missingFolder + "/old.txt", missingFolder, ""},          // nothing exists
        {"", "", ""},
        {"", defaults + "/*", ""},
    };
    // The default is held to the same rules as the path: a missing one, or one with a wildcard,
    // gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(Gui::ResolveDialogFolder(c.path, c.defaultFolder), c.expected) << c.path << " | " << c.defaultFolder;
}

// A file name survives even when its folder is gone: "gone/old.txt" gives "old.txt" in the default
// folder. A wildcard is no file name and is dropped.
TEST_F(DialogFoldersTest, ResolveDialogFileAndFolderKeepsTheFileName)
{
    const std::string missingFolder = (folder / "gone").string();
    const struct {
        std::string path;
        std::string fileName;
        std::string folder;
    } cases[] = {
        {file, "lines.txt", data},
        {data + "/old.txt", "old.txt", data},
        {data, "", data},
        {missingFolder + "/old.txt", "old.txt", defaults},
        {data + "/*.txt", "", defaults},
        {"", "", defaults},
    };
    for (const auto& c : cases) {
        // Filled beforehand to prove that both outputs are overwritten, also when the result is
        // empty. The local folder hides the fixture's member of that name inside this loop.
        std::string fileName = "stale";
        std::string folder = "stale";
        Gui::ResolveDialogFileAndFolder(c.path, defaults, fileName, folder);
        EXPECT_EQ(fileName, c.fileName) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST_F(DialogFoldersTest, ARelativeDefaultFolderIsMadeFull)
{
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(Gui::ResolveDialogFolder("", "defaults"), defaults);
    fs::current_path(previous);
}

TEST_F(DialogFoldersTest, FolderStartUsesOnlyTheTextBeforeTheMarker)
{
    // With several markers the text is cut at the first one; without a marker it is returned
    // whole.
    EXPECT_EQ(Gui::TextBeforeMarker(file + " > 12 lines > read"), file);
    EXPECT_EQ(Gui::TextBeforeMarker(file), file);
    const Gui::FileDialogStart start = Gui::FileDialogFolderStart(file + " > 12 lines", defaults);
    EXPECT_EQ(start.Folder, data);
    EXPECT_EQ(start.FileName, "");
}

TEST_F(DialogFoldersTest, FileStartPresetsTheFileName)
{
    // The file does not exist, but its folder does, which is enough to keep both.
    const Gui::FileDialogStart start = Gui::FileDialogFileStart(data + "/plot.pdf", defaults);
    EXPECT_EQ(start.Folder, data);
    EXPECT_EQ(start.FileName, "plot.pdf");
}

TEST_F(DialogFoldersTest, FolderDialogStartsInAnExistingDefault)
{
    EXPECT_EQ(Gui::FolderDialogStart(defaults), defaults);
    // The parent exists, yet it is not used in place of the missing folder.
    EXPECT_EQ(Gui::FolderDialogStart(defaults + "/gone"), "");
}

TEST(DialogFolderCharactersTest, NulControlCharactersAndWildcardsAreNotAllowed)
{
    EXPECT_FALSE(Gui::HasInvalidPathCharacters("/data/a b/c:d<e>|f\"g.txt"));
    // UTF-8 letters have bytes above 0x7F, which must not pass for control characters. The literal
    // is split because "d" would otherwise be read as part of the hex escape.
    EXPECT_FALSE(Gui::HasInvalidPathCharacters("/data/\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    EXPECT_TRUE(Gui::HasInvalidPathCharacters("/data/*.txt"));
    EXPECT_TRUE(Gui::HasInvalidPathCharacters("/data/?.txt"));
    // The length of 9 keeps the NUL and the "b" after it; without it the string would end at
    // "/data/a".
    EXPECT_TRUE(Gui::HasInvalidPathCharacters(std::string("/data/a\0b", 9)));
    EXPECT_TRUE(Gui::HasInvalidPathCharacters("/data/a\nb"));
}

}  // namespace
