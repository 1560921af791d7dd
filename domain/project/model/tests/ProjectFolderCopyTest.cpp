#include "domain/project/model/ProjectFolderCopy.h"

#include "app/tests/TestSupport.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <gtest/gtest.h>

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
