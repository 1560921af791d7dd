/*
 * Checks the two directions of input path handling: a stored path is resolved against the project
 * folder, and a chosen path is turned into the form to store, relative when inside that folder and
 * whole when outside. The tables work on path text alone; the last test needs real folders and a
 * link.
 */
#include "domain/project/model/InputPaths.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ResolveInputPathTest, RelativePathsAreTakenFromTheProjectFolder)
{
    struct Case {
        const char* folder;
        const char* stored;
        const char* resolved;
    };
    // Backslashes count as separators and ".." is folded away. An empty stored path stays empty
    // instead of becoming the folder itself, and without a folder the stored path is returned as
    // it is.
    const Case cases[] = {
        {"/work/survey3d", "Input/survey_polygon.csv", "/work/survey3d/Input/survey_polygon.csv"},
        {"/work/survey3d", "Input\\survey_polygon.csv", "/work/survey3d/Input/survey_polygon.csv"},
        {"/work/survey3d", "../shared/coast.csv", "/work/shared/coast.csv"},
        {"/work/survey3d", "/data/polygon.csv", "/data/polygon.csv"},
        {"/work/survey3d", "", ""},
        {"", "Input/survey_polygon.csv", "Input/survey_polygon.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Domain::ResolveInputPath(c.folder, c.stored), c.resolved) << c.stored;
}

TEST(StoredInputPathTest, AFileChosenInsideTheProjectFolderIsStoredRelativeToItAndOneOutsideWhole)
{
    struct Case {
        const char* folder;
        const char* chosen;
        const char* stored;
    };
    // The folder lines2dB begins with the same letters as lines2d but is outside it, so comparing
    // plain text prefixes is not enough. A relative path that climbs out, such as
    // ../shared/lines.csv, is stored whole.
    const Case cases[] = {
        // What the save chooser returns: the whole path.
        {"/work/lines2d", "/work/lines2d/Input/lines.csv", "Input/lines.csv"},
        {"/work/lines2d/", "/work/lines2d/Input/lines.csv", "Input/lines.csv"},
        {"/work/lines2d", "/work/lines2d/./Input/../Input/lines.csv", "Input/lines.csv"},
        {"/work/lines2d", "/work/lines2d/lines.csv", "lines.csv"},
        // Already as stored.
        {"/work/lines2d", "Input/lines.csv", "Input/lines.csv"},
        {"/work/lines2d", "Input\\lines.csv", "Input/lines.csv"},
        // Outside: whole.
        {"/work/lines2d", "/work/shared/lines.csv", "/work/shared/lines.csv"},
        {"/work/lines2d", "/work/lines2dB/Input/lines.csv", "/work/lines2dB/Input/lines.csv"},
        {"/work/lines2d", "../shared/lines.csv", "/work/shared/lines.csv"},
        {"/work/lines2d", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Domain::StoredInputPath(c.folder, c.chosen), c.stored) << c.folder << " " << c.chosen;
}

TEST(StoredInputPathTest, AFileReachedThroughALinkToTheProjectFolderIsStoredRelativeToIt)
{
    namespace fs = std::filesystem;
    TestSupport::TempFolder folder;
    fs::create_directories(folder.File("lines2d/Input"));
    TestSupport::WriteFile(folder.File("lines2d/Input/lines.csv"), "2001,,1,2\n");
    // The two names share no common path text below the temporary folder, so the match needs the
    // link resolved. Both directions are tried: link in the file's path, then in the project
    // folder.
    fs::create_directory_symlink(folder.File("lines2d"), folder.File("link"));
    EXPECT_EQ(Domain::StoredInputPath(folder.File("lines2d"), folder.File("link/Input/lines.csv")), "Input/lines.csv");
    EXPECT_EQ(Domain::StoredInputPath(folder.File("link"), folder.File("lines2d/Input/lines.csv")), "Input/lines.csv");
}

}  // namespace
