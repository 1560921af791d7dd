#include "domain/project/model/ProjectFolderCopy.h"

#include "app/tests/TestSupport.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The file written with the folders it lies in.
void WriteFileInFolders(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    TestSupport::WriteFile(path, text);
}

class ProjectFolderCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFileInFolders(Old("Input/survey_polygon.csv"), "1,2\n");
        WriteFileInFolders(Old("Input/spare.csv"), "spare\n");
        WriteFileInFolders(Old("Input/sub/exclusion.csv"), "3,4\n");
        WriteFileInFolders(Old("nodes.txt"), "nodes\n");
        WriteFileInFolders(folder.File("shared/coast.csv"), "coast\n");
        WriteFileInFolders(folder.File("abs/lines.txt"), "lines\n");
        project.path = Old("old.kvprj");
        project.geometry.polyfile_parms.data_file_path = "Input/survey_polygon.csv";
        project.geometry.excl_polyfile_parms.resize(2);
        project.geometry.excl_polyfile_parms[0].data_file_path = "Input\\sub\\exclusion.csv";
        project.geometry.excl_polyfile_parms[1].data_file_path = "../shared/coast.csv";
        project.geometry.linefile_parms.data_file_path = folder.File("abs/lines.txt");
        project.obn.nodefile_parms.data_file_path = "nodes.txt";
        project.obn.poly_file = "Input/missing.csv";
        project.output.logo_file_path_1 = "Input/spare.csv";
    }
    std::string Old(const std::string& name) const { return folder.File("old/" + name); }
    std::string New(const std::string& name) const { return folder.File("new/" + name); }

    TestSupport::TempFolder folder;
    Domain::KorvatelProject project;
};

TEST_F(ProjectFolderCopyTest, FilesInsideTheProjectFolderAreCopiedAndPathsOutsideItStillReachTheirFiles)
{
    const auto time = fs::last_write_time(Old("Input/survey_polygon.csv"));
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("new"), notes);
    EXPECT_EQ(notes, std::vector<std::string>{});

    // Inside: the text kept, the file beside the new project, with its time.
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/survey_polygon.csv")), "1,2\n");
    EXPECT_EQ(fs::last_write_time(New("Input/survey_polygon.csv")), time);
    EXPECT_EQ(project.geometry.excl_polyfile_parms[0].data_file_path, "Input\\sub\\exclusion.csv");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/sub/exclusion.csv")), "3,4\n");
    EXPECT_EQ(project.obn.nodefile_parms.data_file_path, "nodes.txt");
    EXPECT_EQ(TestSupport::ReadFile(New("nodes.txt")), "nodes\n");
    // The rest of the input folder comes along.
    EXPECT_EQ(TestSupport::ReadFile(New("Input/spare.csv")), "spare\n");
    EXPECT_EQ(project.output.logo_file_path_1, "Input/spare.csv");

    // Outside: the same file, by its whole path; absolute and missing ones as they were.
    EXPECT_EQ(project.geometry.excl_polyfile_parms[1].data_file_path, folder.File("shared/coast.csv"));
    EXPECT_EQ(project.geometry.linefile_parms.data_file_path, folder.File("abs/lines.txt"));
    EXPECT_EQ(project.obn.poly_file, "Input/missing.csv");
    EXPECT_FALSE(fs::exists(New("Input/missing.csv")));
    // The original files stay.
    EXPECT_EQ(TestSupport::ReadFile(Old("Input/survey_polygon.csv")), "1,2\n");
}

TEST_F(ProjectFolderCopyTest, EveryFileThatCannotBeCopiedIsToldAndTheOthersAreCopied)
{
    // The new folder's "Input/sub" is a file: nothing can go into it.
    WriteFileInFolders(Old("Input/sub/extra.csv"), "extra\n");
    WriteFileInFolders(New("Input/sub"), "in the way\n");
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("new"), notes);

    // One line for each file, named or only in the input folder, with the system's reason.
    ASSERT_EQ(notes.size(), 2u) << ::testing::PrintToString(notes);
    const std::string exclusion = Old("Input/sub/exclusion.csv");
    const std::string extra = Old("Input/sub/extra.csv");
    EXPECT_TRUE(notes[0].starts_with("Cannot copy file: " + exclusion + " to " + New("Input/sub/exclusion.csv") + ": "))
        << notes[0];
    EXPECT_TRUE(notes[0].ends_with("; the project reads it from where it is")) << notes[0];
    EXPECT_TRUE(notes[1].starts_with("Cannot copy file: " + extra + " to " + New("Input/sub/extra.csv") + ": "))
        << notes[1];
    // The file not copied is read from where it is.
    EXPECT_EQ(project.geometry.excl_polyfile_parms[0].data_file_path, exclusion);
    // The others came along all the same.
    EXPECT_EQ(TestSupport::ReadFile(New("Input/survey_polygon.csv")), "1,2\n");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/spare.csv")), "spare\n");
    EXPECT_EQ(TestSupport::ReadFile(New("nodes.txt")), "nodes\n");
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
}

TEST_F(ProjectFolderCopyTest, AnotherFileInTheNewPlaceIsKeptAndTheCopyReadsItsOwnUnderAFreeName)
{
    WriteFileInFolders(New("Input/survey_polygon.csv"), "another project's\n");
    WriteFileInFolders(New("Input/survey_polygon-2.csv"), "another project's too\n");
    WriteFileInFolders(New("nodes.txt"), "nodes\n");
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("new"), notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(TestSupport::ReadFile(New("Input/survey_polygon.csv")), "another project's\n");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/survey_polygon-2.csv")), "another project's too\n");
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon-3.csv");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/survey_polygon-3.csv")), "1,2\n");
    // The same content already there is the file.
    EXPECT_EQ(project.obn.nodefile_parms.data_file_path, "nodes.txt");
}

TEST_F(ProjectFolderCopyTest, AbsolutePathsInsideTheOldFolderNameTheNewFoldersFiles)
{
    // Typed or chosen with Browse: whole paths, one through a "." and a "..".
    project.geometry.polyfile_parms.data_file_path = Old("Input/survey_polygon.csv");
    project.geometry.excl_polyfile_parms[0].data_file_path = folder.File("old/./Input/../Input/sub/exclusion.csv");
    project.obn.nodefile_parms.data_file_path = Old("nodes.txt");
    // One whose file is gone still names the new folder: nothing the copy writes goes to the old one.
    project.obn.poly_file = Old("Input/gone.csv");
    WriteFileInFolders(New("nodes.txt"), "another project's nodes\n");
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old") + "/", folder.File("new"), notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, New("Input/survey_polygon.csv"));
    EXPECT_EQ(project.geometry.excl_polyfile_parms[0].data_file_path, New("Input/sub/exclusion.csv"));
    EXPECT_EQ(project.obn.nodefile_parms.data_file_path, New("nodes-2.txt"));
    EXPECT_EQ(TestSupport::ReadFile(New("nodes-2.txt")), "nodes\n");
    EXPECT_EQ(project.obn.poly_file, New("Input/gone.csv"));
    // Outside the old folder: as it was.
    EXPECT_EQ(project.geometry.linefile_parms.data_file_path, folder.File("abs/lines.txt"));
}

// The regular files under the folder, relative to it, links never followed.
std::vector<std::string> RealFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& [name, size] : TestSupport::RealFilesUnder(root))
        files.push_back(name);
    return files;
}

// The input folder's links are copied as links, never followed, whatever they
// lead to: a link back to the project folder never nests the copy in itself,
// a large shared folder is never copied whole, and each link leads from the
// copy where the original's led (the copy's own folder for one inside).
TEST_F(ProjectFolderCopyTest, LinksOfTheInputFolderAreCopiedAsLinksNeverFollowed)
{
    WriteFileInFolders(folder.File("shared/big/data.bin"), "shared data\n");
    WriteFileInFolders(folder.File("single.csv"), "a file elsewhere\n");
    const struct {
        const char* name;
        std::string written;
        std::string copied;
    } cases[] = {
        {"back", "..", ".."},                                       // the project folder itself
        {"up-and-in", "../Input/sub", "../Input/sub"},              // a folder inside
        {"sub-whole", Old("Input/sub"), New("Input/sub")},          // inside by its whole path
        {"back-whole", folder.File("old"), folder.File("new")},     // the project folder by its whole path
        {"shared", "../../shared/big", folder.File("shared/big")},  // outside: by its whole path
        {"shared-whole", folder.File("shared/big"), folder.File("shared/big")},
        {"file", "spare.csv", "spare.csv"},
        {"file-outside", "../../single.csv", folder.File("single.csv")},
        {"out-and-back", "../../old/Input/spare.csv", Old("Input/spare.csv")},  // leaves the folder on its way
        {"dangling", "missing/nothing.csv", "missing/nothing.csv"},
        {"loop", "loop", "loop"},
        {"loop-a", "loop-b", "loop-b"},
        {"loop-b", "loop-a", "loop-a"},
    };
    for (const auto& c : cases)
        fs::create_symlink(c.written, Old("Input/") + c.name);
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("new"), notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copied = New("Input/") + c.name;
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(copied)));
        EXPECT_EQ(fs::read_symlink(copied), fs::path(c.copied));
    }
    // Nothing was followed: the copy holds its own files only.
    EXPECT_EQ(RealFiles(folder.File("new")),
              (std::vector<std::string>{"Input/spare.csv", "Input/sub/exclusion.csv", "Input/survey_polygon.csv",
                                        "nodes.txt"}));
    // From the copy each leads where the original's led.
    EXPECT_TRUE(fs::equivalent(New("Input/back"), folder.File("new")));
    EXPECT_TRUE(fs::equivalent(New("Input/up-and-in"), New("Input/sub")));
    EXPECT_TRUE(fs::equivalent(New("Input/file"), New("Input/spare.csv")));
    EXPECT_EQ(TestSupport::ReadFile(New("Input/shared/data.bin")), "shared data\n");
    EXPECT_EQ(TestSupport::ReadFile(New("Input/file-outside")), "a file elsewhere\n");
    // The original's links as they were.
    EXPECT_EQ(fs::read_symlink(Old("Input/back")), fs::path(".."));
}

// An input folder that is itself a link (to a shared folder) is copied as the
// link, and the project's paths through it keep reading the shared files; a
// copy saved into the original's own input folder is not copied into itself;
// a link that cannot be made is told.
TEST_F(ProjectFolderCopyTest, ALinkedInputFolderIsLinkedAndACopyIntoTheInputFolderNeverNests)
{
    WriteFileInFolders(folder.File("campaign/survey_polygon.csv"), "5,6\n");
    fs::rename(Old("Input"), folder.File("campaign-old-input"));
    fs::create_directory_symlink("../campaign", Old("Input"));
    std::vector<std::string> notes;
    Domain::KorvatelProject linked = project;
    Domain::CarryInputFiles(linked, folder.File("old"), folder.File("new"), notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(New("Input")), fs::path(folder.File("campaign")));
    EXPECT_EQ(linked.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    EXPECT_EQ(RealFiles(folder.File("new")), std::vector<std::string>{"nodes.txt"});
    fs::remove(Old("Input"));
    fs::rename(folder.File("campaign-old-input"), Old("Input"));

    // Saved into its own input folder: the copy's folders are not copied again.
    fs::create_symlink("..", Old("Input/back"));
    const std::string inside = Old("Input/copy");
    fs::create_directories(inside);
    Domain::KorvatelProject nested = project;
    Domain::CarryInputFiles(nested, folder.File("old"), inside, notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(RealFiles(inside), (std::vector<std::string>{"Input/spare.csv", "Input/sub/exclusion.csv",
                                                           "Input/survey_polygon.csv", "nodes.txt"}));
    EXPECT_EQ(fs::read_symlink(inside + "/Input/back"), fs::path(".."));

    // A link whose place in the new folder cannot be made (a file is in the way).
    fs::create_symlink("../spare.csv", Old("Input/sub/spare-link"));
    WriteFileInFolders(folder.File("third/Input/sub"), "in the way\n");
    Domain::KorvatelProject blocked = project;
    notes.clear();
    Domain::CarryInputFiles(blocked, folder.File("old"), folder.File("third"), notes);
    const std::string link = Old("Input/sub/spare-link");
    ASSERT_EQ(std::count_if(notes.begin(), notes.end(),
                            [&](const std::string& note) { return note.rfind("Cannot copy file: " + link, 0) == 0; }),
              1)
        << ::testing::PrintToString(notes);
    for (const std::string& note : notes)
        if (note.rfind("Cannot copy file: " + link, 0) == 0)
            EXPECT_TRUE(note.ends_with(" (a link, not followed)")) << note;
}

TEST_F(ProjectFolderCopyTest, TheSameFolderChangesNothing)
{
    const Domain::KorvatelProject before = project;
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("old/."), notes);
    EXPECT_EQ(project.geometry.excl_polyfile_parms[1].data_file_path, "../shared/coast.csv");
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(project.Differs(before));
}

}  // namespace

namespace {

TEST_F(ProjectFolderCopyTest, InOneFolderTheCopyReadsItsOwnCopyOfEveryFileTheOriginalReads)
{
    Domain::ProjectsUse use;
    Domain::AddProjectUse(project, use);
    // Named twice: copied once.
    project.output.logo_file_path_2 = "Input/survey_polygon.csv";
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("old"), notes, use.files);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon-2.csv");
    EXPECT_EQ(project.output.logo_file_path_2, "Input/survey_polygon-2.csv");
    EXPECT_EQ(TestSupport::ReadFile(Old("Input/survey_polygon-2.csv")), "1,2\n");
    EXPECT_FALSE(fs::exists(Old("Input/survey_polygon-3.csv")));
    EXPECT_EQ(project.geometry.excl_polyfile_parms[0].data_file_path, "Input/sub/exclusion-2.csv");
    EXPECT_EQ(project.obn.nodefile_parms.data_file_path, "nodes-2.txt");
    // A file the original would write ("Input/missing.csv", not there yet) is the copy's under its own name.
    EXPECT_EQ(project.obn.poly_file, "Input/missing-2.csv");
    // Outside the folder: the same file, as a copy into another folder keeps it.
    EXPECT_EQ(project.geometry.excl_polyfile_parms[1].data_file_path, folder.File("shared/coast.csv"));
    EXPECT_EQ(project.geometry.linefile_parms.data_file_path, folder.File("abs/lines.txt"));
    // The original's files as they were.
    EXPECT_EQ(TestSupport::ReadFile(Old("Input/survey_polygon.csv")), "1,2\n");
    EXPECT_EQ(TestSupport::ReadFile(Old("nodes.txt")), "nodes\n");
}

// The versions of one project carried together: a file two versions name is
// copied once, and both name the copy; a file only one names is the copy's too.
TEST_F(ProjectFolderCopyTest, AFileSeveralVersionsNameIsCopiedOnceForThemAll)
{
    Domain::ProjectsUse use;
    Domain::KorvatelProject second = project;
    second.current_version = 2;
    second.geometry.polyfile_parms.data_file_path = "Input/spare.csv";
    second.output.logo_file_path_1.clear();
    Domain::AddProjectUse(project, use);
    Domain::AddProjectUse(second, use);
    std::vector<Domain::KorvatelProject> versions = {project, second};
    std::vector<std::string> notes;
    Domain::CarryInputFiles(std::span<Domain::KorvatelProject>(versions), folder.File("old"), folder.File("old"),
                            notes, use.files);
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(versions[0].geometry.polyfile_parms.data_file_path, "Input/survey_polygon-2.csv");
    EXPECT_EQ(versions[0].output.logo_file_path_1, "Input/spare-2.csv");
    EXPECT_EQ(versions[1].geometry.polyfile_parms.data_file_path, "Input/spare-2.csv");
    EXPECT_EQ(versions[1].obn.nodefile_parms.data_file_path, "nodes-2.txt");
    EXPECT_EQ(versions[0].obn.nodefile_parms.data_file_path, "nodes-2.txt");
    EXPECT_FALSE(fs::exists(Old("Input/spare-3.csv")));
    EXPECT_FALSE(fs::exists(Old("nodes-3.txt")));
}

TEST_F(ProjectFolderCopyTest, AFileWithTheSameContentThatAnotherProjectOfTheNewFolderReadsIsNotTheCopys)
{
    // Another project in the new folder, whose second version reads nodes.txt.
    Domain::KorvatelProject other;
    other.path = New("other.kvprj");
    other.output.root_file_name = "other";
    WriteFileInFolders(New("nodes.txt"), "nodes\n");
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(other));
    ASSERT_TRUE(manager.CreateNewVersion(other));
    other.obn.nodefile_parms.data_file_path = "nodes.txt";
    other.output.root_file_name = "survey";
    ASSERT_TRUE(manager.WriteProject(other));

    const Domain::ProjectsUse use = Domain::ReadProjectsOfFolder(folder.File("new"), New("copy.kvprj"));
    EXPECT_EQ(use.files, std::set<std::string>{Domain::TakenFileKey(New("nodes.txt"))});
    EXPECT_EQ(use.rootNames, (std::vector<std::string>{"survey", "other"}));
    std::vector<std::string> notes;
    Domain::CarryInputFiles(project, folder.File("old"), folder.File("new"), notes, use.files);
    EXPECT_EQ(project.obn.nodefile_parms.data_file_path, "nodes-2.txt");
    EXPECT_EQ(TestSupport::ReadFile(New("nodes-2.txt")), "nodes\n");
    // Not read by the other project: the same content is the copy's file.
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    // Itself, the project file Save As writes over, is no other project.
    EXPECT_TRUE(Domain::ReadProjectsOfFolder(folder.File("new"), New("other.kvprj")).rootNames.empty());
}

TEST(FreeRootFileNameTest, TheGivenNameWhenFreeElseTheProjectsNameOrTheFirstFreeNumberedOne)
{
    Domain::ProjectsUse use;
    use.rootNames = {"survey3d", "COPYB2", "copyB3", "copyB3-2"};
    struct Case {
        const char* root;
        const char* project;
        const char* expected;
    };
    for (const Case& c : {Case{"mine", "copyB2", "mine"}, Case{"survey3d", "copyB1", "copyB1"},
                          Case{"Survey3D ", "copyB2", "copyB2-2"}, Case{"survey3d", "copyB3", "copyB3-3"}})
        EXPECT_EQ(Domain::FreeRootFileName(c.root, c.project, use), c.expected) << c.root << " " << c.project;
}

}  // namespace
