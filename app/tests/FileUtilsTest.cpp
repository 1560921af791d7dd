/*
 * Checks the path, folder and file helpers in Utils and the App::FileIdentity type by comparing
 * their results with literal expected values. The PathPartsTest cases handle paths as text, and
 * their tables mix Windows and POSIX forms because both must work on one system. The FileUtilsTest
 * cases build real files, folders and links under the fixture's folder, often in steps where each
 * check depends on what earlier lines left there. The ProgramPathTest cases read the running
 * program's own path and environment variables, which scoped objects set for part of a test. Empty
 * or missing input is expected to give an empty string, false, zero or null rather than an
 * exception.
 */
#include "app/FileUtils.h"

#include "app/FileIdentity.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds nothing to its base; the separate name gives these tests their own suite, while folder,
// Write and PathOf are inherited.
class FileUtilsTest : public TestSupport::FolderTest {};

TEST(PathPartsTest, ExtensionsOfWindowsAndPosixPaths)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* fileName;
    };
    // Only a dot in the last path part starts an extension, so "C:\data.dir\line" has none. A
    // trailing dot gives an empty extension too, yet RemoveExtension still drops it: "name."
    // becomes "name". An empty extension therefore doesn't prove that the name has no dot.
    for (const auto& c : std::vector<Case>{{"C:\\data\\line.p190", "p190", "C:\\data\\line", "line.p190"},
                                           {"C:\\data.dir\\line", "", "C:\\data.dir\\line", "line"},
                                           {"name.", "", "name", "name."},
                                           {"/home/u/survey.007.txt", "txt", "/home/u/survey.007", "survey.007.txt"},
                                           {"/home/u.v/line", "", "/home/u.v/line", "line"},
                                           {"b.txt", "txt", "b", "b.txt"},
                                           {"", "", "", ""}}) {
        // Three checks share each row, so the trace is what tells which path failed.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Utils::GetExtension(c.path), c.extension);
        EXPECT_EQ(Utils::RemoveExtension(c.path), c.withoutExtension);
        EXPECT_EQ(Utils::GetFileName(c.path), c.fileName);
    }
    EXPECT_EQ(Utils::GetFileNameWithoutExtension("C:\\data\\line.p190"), "line");
    // Only the last extension is removed, so a double one such as "tar.gz" leaves "b.tar".
    EXPECT_EQ(Utils::GetFileNameWithoutExtension("/a/b.tar.gz"), "b.tar");
}

TEST(PathPartsTest, ChangeAndEnsureExtension)
{
    EXPECT_EQ(Utils::ChangeExtension("C:\\a\\b.txt", "csv"), "C:\\a\\b.csv");
    // An empty new extension takes the dot away as well, rather than leaving "b.".
    EXPECT_EQ(Utils::ChangeExtension("C:\\a\\b.txt", ""), "C:\\a\\b");
    EXPECT_EQ(Utils::ChangeExtension("b.txt", "csv"), "b.csv");
    EXPECT_EQ(Utils::ChangeExtension("/p/project.kvprj", "db"), "/p/project.db");
    // An empty path stays empty; otherwise a bare ".csv" would come back and pass for a file name.
    EXPECT_EQ(Utils::ChangeExtension("", "csv"), "");
    EXPECT_EQ(Utils::EnsureExtension("report", "pdf"), "report.pdf");
    EXPECT_EQ(Utils::EnsureExtension("report.pdf", "pdf"), "report.pdf");
    // The comparison respects letter case, and an extension that doesn't match is kept and added
    // to, not replaced. That is the difference from ChangeExtension: "a.dat" becomes "a.dat.txt"
    // here, where ChangeExtension would give "a.txt".
    EXPECT_EQ(Utils::EnsureExtension("a.TXT", "txt"), "a.TXT.txt");
    EXPECT_EQ(Utils::EnsureExtension("a.dat", "txt"), "a.dat.txt");
    EXPECT_EQ(Utils::EnsureExtension("a.dat", ""), "a.dat");
    EXPECT_EQ(Utils::EnsureExtension("", "txt"), "");
}

TEST(PathPartsTest, DirectoryNames)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // A root keeps its separator, since "C:" without it means the current folder of that drive and
    // "/" would become empty. Spaces around the path are trimmed, a doubled separator before the
    // name is dropped whole, and a trailing separator means the path already names the folder, so
    // "/home/u/" gives "/home/u". A bare file name gives an empty string, not ".".
    for (const auto& c : std::vector<Case>{{"C:\\data\\line.p190", "C:\\data"},
                                           {"C:\\line.p190", "C:\\"},
                                           {"/line.p190", "/"},
                                           {"/home/u/line.p190", "/home/u"},
                                           {"  /home/u/line.p190  ", "/home/u"},
                                           {"/home/u//line", "/home/u"},
                                           {"/home/u/", "/home/u"},
                                           {"line.p190", ""},
                                           {"", ""}}) {
        EXPECT_EQ(Utils::GetDirectoryName(c.path), c.folder) << c.path;
    }
}

TEST(PathPartsTest, CombinePath)
{
    EXPECT_EQ(Utils::CombinePath("", "name.txt"), "name.txt");
    EXPECT_EQ(Utils::CombinePath("/data", ""), "/data");
    EXPECT_EQ(Utils::CombinePath("/data", "name.txt"), "/data/name.txt");
    EXPECT_EQ(Utils::CombinePath("/data/", "name.txt"), "/data/name.txt");
    // A separator already present is neither doubled nor changed to the other kind.
    EXPECT_EQ(Utils::CombinePath("C:\\data\\", "name.txt"), "C:\\data\\name.txt");
    // An absolute second part replaces the first, as with the / operator of std::filesystem::path.
    EXPECT_EQ(Utils::CombinePath("/data", "/etc/x"), "/etc/x");
}

TEST(PathPartsTest, FullPaths)
{
    const std::string current = fs::current_path().string();
    // The folder "a" needn't exist: "a/.." cancels out in the text, and what remains is put after
    // the current folder.
    EXPECT_EQ(Utils::GetFullPath("a/../b/c.txt"), current + "/b/c.txt");
    EXPECT_EQ(Utils::GetFullPath("/x/./y/../z.txt"), "/x/z.txt");
    // Backslashes count as separators here, so a leading one makes the path absolute instead of
    // being part of a name in the current folder.
    EXPECT_EQ(Utils::GetFullPath("\\x\\y.txt"), "/x/y.txt");
    // Empty input isn't taken as the current folder, so a path that was never set stays
    // recognisable.
    EXPECT_EQ(Utils::GetFullPath(""), "");
    EXPECT_EQ(Utils::GetFullPathWithoutExtension("/x/y/z.txt"), "/x/y/z");
    EXPECT_EQ(Utils::ToForwardSlashes("C:\\a\\b"), "C:/a/b");
}

TEST(PathPartsTest, MakeValidFileName)
{
    struct Case {
        const char* text;
        const char* valid;
    };
    for (const auto& c : std::vector<Case>{{"Line 1/2: A*B?", "Line 1_2_ A_B_"},
                                           {"nul", "_nul_"},
                                           {"LPT1", "_LPT1_"},
                                           {"con", "_con_"},
                                           {"Clock$", "_Clock$_"},
                                           {"con.txt", "con.txt"},
                                           {"a\\b\"c<d>e|f", "a_b_c_d_e_f"},
                                           {"..", "_.._"},
                                           {".", "_._"},
                                           {"line\n1\t2", "line_1_2"},
                                           {"Survey \xC3\xA9t\xC3\xA9", "Survey \xC3\xA9t\xC3\xA9"},
                                           {"", ""}}) {
        EXPECT_EQ(Utils::MakeValidFileName(c.text), c.valid) << c.text;
    }
    // The length is given explicitly because a plain literal would end at the zero byte and leave
    // just "a" to test.
    EXPECT_EQ(Utils::MakeValidFileName(std::string("a\0b", 3)), "a_b");
}

TEST(PathPartsTest, StepsThroughNumberedFileSeries)
{
    struct Case {
        const char* path;
        int step;
        const char* stepped;
    };
    // The number is the part between the last two dots of the file name. In these rows its old
    // length sets the zero padding, but to no more than three digits: 007 gives 008, v5 gives 06,
    // and 0099 gives 100. Stepping up without a number inserts 000; stepping down from there or
    // from 000 changes nothing, so a series never goes below zero. A name without an extension is
    // returned as it is, even when its folder has a dot. The row with 2147483647 goes past the
    // range of a 32-bit int.
    for (const auto& c : std::vector<Case>{{"survey.007.txt", 1, "survey.008.txt"},
                                           {"survey.007.txt", -1, "survey.006.txt"},
                                           {"survey.9.txt", 1, "survey.10.txt"},
                                           {"survey.txt", 1, "survey.000.txt"},
                                           {"survey.txt", -1, "survey.txt"},
                                           {"survey.v5.txt", 1, "survey.06.txt"},
                                           {"survey.000.txt", -1, "survey.000.txt"},
                                           {"a.b", 1, "a.000.b"},
                                           {"survey", 1, "survey"},
                                           {"/data.v2/line", 1, "/data.v2/line"},
                                           {"/data/survey.0099.p190", 1, "/data/survey.100.p190"},
                                           {"C:\\out\\survey.12.p111", 5, "C:\\out\\survey.17.p111"},
                                           {"s.2147483647.txt", 1, "s.2147483648.txt"},
                                           {"", 1, ""}}) {
        EXPECT_EQ(Utils::StepNumberedFileName(c.path, c.step), c.stepped) << c.path << " " << c.step;
    }
    EXPECT_EQ(Utils::NextNumberedFileName("survey.007.txt"), "survey.008.txt");
    EXPECT_EQ(Utils::PreviousNumberedFileName("survey.007.txt"), "survey.006.txt");
}

TEST_F(FileUtilsTest, EnsureFolderCreatesMissingParents)
{
    const std::string nested = (folder / "a" / "b" / "c").string();
    EXPECT_TRUE(Utils::EnsureFolder(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // The second call finds the folder already there, which counts as success, so callers needn't
    // check first.
    EXPECT_TRUE(Utils::EnsureFolder(nested));
    EXPECT_FALSE(Utils::EnsureFolder(""));
    // A file where a folder should be: false, and nothing thrown.
    const std::string file = Write("plain", "x");
    EXPECT_FALSE(Utils::EnsureFolder(file + "/sub"));
    EXPECT_FALSE(Utils::EnsureFolder(file));
}

TEST_F(FileUtilsTest, EnsureFolderAcceptsBackslashes)
{
    // On POSIX a backslash is an ordinary character in a name. Without conversion a single folder
    // with backslashes in its name would be created, and the check for Output/V1 below would fail.
    const std::string stored = folder.string() + "\\Output\\V1";
    EXPECT_TRUE(Utils::EnsureFolder(stored));
    EXPECT_TRUE(fs::is_directory(folder / "Output" / "V1"));
}

TEST_F(FileUtilsTest, ListFilesMatchesWildcards)
{
    const std::string empty = (folder / "empty").string();
    fs::create_directories(empty);
    EXPECT_TRUE(Utils::ListFiles(empty, "*.*").empty());
    // A missing folder gives the same empty list as an empty one, so the result can't tell them
    // apart.
    EXPECT_TRUE(Utils::ListFiles((folder / "missing").string(), "*.*").empty());

    Write("b.p190", "");
    Write("a.P190", "");
    Write(".hidden", "");
    Write("readme", "");
    fs::create_directories(folder / "sub.p190");
    // The pattern ignores letter case and folders are listed along with files. The names must come
    // back sorted, as the vectors are compared in order and "b.p190" was written before "a.P190".
    EXPECT_EQ(Utils::ListFiles(folder.string(), "*.p190"), (std::vector<std::string>{"a.P190", "b.p190", "sub.p190"}));
    // "*.*" has its Windows meaning of every name, so "readme" without a dot matches, and so does
    // the hidden file.
    EXPECT_EQ(Utils::ListFiles(folder.string(), "*.*"),
              (std::vector<std::string>{".hidden", "a.P190", "b.p190", "empty", "readme", "sub.p190"}));
    // "?" stands for exactly one character, which leaves out "sub.p190".
    EXPECT_EQ(Utils::ListFiles(folder.string(), "?.p190"), (std::vector<std::string>{"a.P190", "b.p190"}));
    EXPECT_EQ(Utils::ListFiles(folder.string(), "read*"), (std::vector<std::string>{"readme"}));
}

TEST_F(FileUtilsTest, FileSizesAndCStreams)
{
    const std::string path = Write("data.bin", std::string(1234, 'x'));
    EXPECT_EQ(Utils::GetFileSize(path), 1234);
    // Zero stands for a missing file and for a folder as well as for an empty file, so it can't
    // serve as a test of existence.
    EXPECT_EQ(Utils::GetFileSize((folder / "missing").string()), 0);
    EXPECT_EQ(Utils::GetFileSize(folder.string()), 0);

    std::FILE* file = Utils::OpenCFile(path, "rb");
    ASSERT_NE(file, nullptr);
    // Moves off the start so that the check of the position below can notice a size query that
    // seeks to the end and doesn't return.
    ASSERT_EQ(std::fseek(file, 100, SEEK_SET), 0);
    EXPECT_EQ(Utils::GetOpenFileSize(file), 1234);
    EXPECT_EQ(std::ftell(file), 100);
    // The pointer is passed by reference and set to null, so the second call below meets null
    // instead of closing the same stream twice, which would be undefined behaviour.
    Utils::CloseCFile(file);
    EXPECT_EQ(file, nullptr);
    Utils::CloseCFile(file);
    EXPECT_EQ(Utils::GetOpenFileSize(nullptr), 0);

    EXPECT_EQ(Utils::OpenCFile((folder / "missing").string(), "r"), nullptr);
    // Writing creates the file.
    std::FILE* created = Utils::OpenCFileNarrow((folder / "new.txt").string(), "w");
    ASSERT_NE(created, nullptr);
    Utils::CloseCFile(created);
    EXPECT_TRUE(fs::exists(folder / "new.txt"));
}

TEST(FileNameTest, StripToFileNameHandlesLongPaths)
{
    // The argument is changed in place and loses both its folder and its extension.
    std::string path = "C:\\out\\line_0012.p190";
    Utils::StripToFileName(path);
    EXPECT_EQ(path, "line_0012");
    // Parts far beyond the 255 characters the fixed buffers once held.
    const std::string longName(600, 'n');
    // Folder, name and extension are each longer than 255 characters, 1303 in all, so a limit on
    // any one part would show.
    path = "/" + std::string(400, 'd') + "/" + longName + "." + std::string(300, 'e');
    Utils::StripToFileName(path);
    EXPECT_EQ(path, longName);
}

TEST(ProgramPathTest, ProgramAndUserFolders)
{
    const std::string program = Utils::GetProgramPath();
    EXPECT_TRUE(fs::exists(program));
    // This is the name of the test executable itself; renaming the build target means changing
    // this line.
    EXPECT_EQ(Utils::GetProgramName(), "korvatel_app_tests");
    EXPECT_EQ(Utils::GetProgramFolder(), fs::path(program).parent_path().string());

    // The object needs a name: an unnamed temporary would be destroyed at the end of this line,
    // before the checks run.
    const TestSupport::ScopedEnvironment dataHome("XDG_DATA_HOME", "/tmp/xdg-data");
    EXPECT_EQ(Utils::GetHomePath(), "/tmp/xdg-data");
    EXPECT_EQ(Utils::GetUserDataFolder("korvatel"), "/tmp/xdg-data/Vorn/korvatel");
}

TEST(ProgramPathTest, ConfigHomeFollowsXdgConfigHomeElseHome)
{
    const TestSupport::ScopedEnvironment home("HOME", "/tmp/home");
    {
        // The inner block ends this setting before the variable is set to empty below, so the two
        // don't overlap.
        const TestSupport::ScopedEnvironment configHome("XDG_CONFIG_HOME", "/tmp/xdg-config");
        EXPECT_EQ(Utils::GetConfigHome(), "/tmp/xdg-config");
    }
    // A variable that is set but empty counts as unset, so the result falls back to .config under
    // HOME.
    const TestSupport::ScopedEnvironment emptyConfigHome("XDG_CONFIG_HOME", "");
    EXPECT_EQ(Utils::GetConfigHome(), "/tmp/home/.config");
}

}  // namespace

namespace {

TEST_F(FileUtilsTest, SameFileIsDecidedOnCanonicalPaths)
{
    fs::create_directories(folder / "a" / "b");
    const std::string project = PathOf("a/p.kvprj");
    // The file p.kvprj is not written in this test, so the answer must come from the paths and the
    // folders that exist.
    EXPECT_TRUE(Utils::IsSameFile(PathOf("a/b/../p.kvprj"), project));
    EXPECT_TRUE(Utils::IsSameFile(PathOf("a/./p.kvprj"), project));
    EXPECT_FALSE(Utils::IsSameFile(PathOf("a/P.kvprj"), project));  // letter case counts
    // Two empty paths are equal as text but name no file, so they must not count as the same one.
    EXPECT_FALSE(Utils::IsSameFile("", ""));
    fs::create_symlink(folder / "a", folder / "link");
    EXPECT_TRUE(Utils::IsSameFile(PathOf("link/p.kvprj"), project));
    EXPECT_EQ(Utils::GetCanonicalPath(""), "");
}

// A folder keeps its identity when it is renamed or reached through a link; a
// copy, or another folder put at its place, has its own; what is no folder has none.
TEST_F(FileUtilsTest, FolderIdentityFollowsTheFolderNotItsPath)
{
    fs::create_directory(folder / "project");
    const std::string identity = Utils::GetFolderIdentity(PathOf("project"));
    // The test stops here on an empty identity, since comparing empty strings below would prove
    // nothing.
    ASSERT_FALSE(identity.empty());
    fs::rename(folder / "project", folder / "moved");
    // The new folder is made while the renamed one still exists, so the two can't share an inode
    // and their identities must differ.
    fs::create_directory(folder / "project");
    fs::copy(folder / "moved", folder / "copy");
    fs::create_directory_symlink(folder / "moved", folder / "link");
    EXPECT_EQ(Utils::GetFolderIdentity(PathOf("moved")), identity);
    EXPECT_EQ(Utils::GetFolderIdentity(PathOf("link")), identity);
    EXPECT_NE(Utils::GetFolderIdentity(PathOf("project")), identity);
    EXPECT_NE(Utils::GetFolderIdentity(PathOf("copy")), identity);
    for (const std::string& none : {Write("file.txt", "x"), PathOf("missing"), std::string()})
        EXPECT_EQ(Utils::GetFolderIdentity(none), "") << none;
}

// One notion of a file's identity, whose text forms the journal, its lists and
// the locks keep: the same file through a rename, a link (followed or not) or
// a second name; another file for one that took a removed one's inode (told by
// its birth time where the file system keeps one); unchanged only with the same
// size and time of change. A mark of the earlier form, device and inode alone,
// still names its folder.
TEST_F(FileUtilsTest, FileIdentityTellsTheSameFileAndAnEarlierMark)
{
    const std::string file = Write("store.db", "first");
    // The second argument decides whether a symbolic link is followed to its target or examined
    // itself.
    const App::FileIdentity first = App::FileIdentity::Of(file, true);
    ASSERT_EQ(first.kind, App::FileIdentity::Kind::File);
    fs::rename(file, folder / "renamed.db");
    fs::create_hard_link(folder / "renamed.db", folder / "second.db");
    fs::create_symlink(folder / "renamed.db", folder / "link.db");
    // The identities are taken as this table is built, after the rename and the links but before
    // the file is rewritten below. A rename or an extra hard link leaves size and modification
    // time alone, which is why those rows expect unchanged.
    const struct {
        std::string what;
        App::FileIdentity now;
        bool same;
        bool unchanged;
    } cases[] = {
        {"renamed", App::FileIdentity::Of(PathOf("renamed.db"), true), true, true},
        {"a second name", App::FileIdentity::Of(PathOf("second.db"), true), true, true},
        {"through a link", App::FileIdentity::Of(PathOf("link.db"), true), true, true},
        {"the link itself", App::FileIdentity::Of(PathOf("link.db"), false), false, false},
        {"nothing there", App::FileIdentity::Of(PathOf("missing.db"), true), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(first.IsSameFile(c.now), c.same);
        EXPECT_EQ(first.IsUnchanged(c.now), c.unchanged);
    }
    // The text grows from 5 to 13 bytes, so the change shows in the size even if both writes fall
    // within one tick of the file system's clock.
    TestSupport::WriteFile(folder / "renamed.db", "written again");
    const App::FileIdentity written = App::FileIdentity::Of(PathOf("renamed.db"), true);
    EXPECT_TRUE(first.IsSameFile(written));
    EXPECT_FALSE(first.IsUnchanged(written));
    EXPECT_EQ(App::FileIdentity::Of(PathOf("link.db"), false).kind, App::FileIdentity::Kind::Other);

    // A folder removed and made again: perhaps its inode, never its birth.
    fs::create_directory(folder / "journal");
    const App::FileIdentity made = App::FileIdentity::Of(PathOf("journal"), true);
    fs::remove(folder / "journal");
    fs::create_directory(folder / "journal");
    const App::FileIdentity again = App::FileIdentity::Of(PathOf("journal"), true);
    // Without a birth time the two marks could be equal, since the file system may hand the freed
    // inode to the new folder, so nothing is expected then.
    if (made.hasBirth)
        EXPECT_FALSE(App::IsSameMark(made.MarkText(), again.MarkText()));
    const std::string earlier = std::to_string(again.device) + "." + std::to_string(again.inode);
    EXPECT_TRUE(App::IsSameMark(earlier, again.MarkText()));
    EXPECT_TRUE(App::IsSameMark(again.MarkText(), again.MarkText()));
    // The added digit makes a different inode number, for example 42 becomes 421, so marks must
    // match in full and not just by their beginning.
    EXPECT_FALSE(App::IsSameMark(earlier + "1", again.MarkText()));
    EXPECT_FALSE(App::IsSameMark("", ""));
    // Folder identities and mark texts are the same string, so a stored identity can be passed to
    // IsSameMark.
    EXPECT_EQ(Utils::GetFolderIdentity(PathOf("journal")), again.MarkText());
}

}  // namespace
