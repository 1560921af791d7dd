// A project packed for the support server, unpacked elsewhere and run by the
// batch command: every input file arrives under a name of its own and the
// unpacked project reads each from its own file.

#include "gui/main/online/ProjectArchive.h"

#include "app/FileUtils.h"
#include "app/Zip.h"
#include "domain/project/model/InputPaths.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace ExampleRunSupport;

namespace {

class PackedProjectRunTest : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        Copy("lines2d");
    }
    // The packing the online services dialog asks for.
    bool Pack(const std::string& archive, Gui::ProjectPacker& packer)
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(ProjectPath(), project)) << manager.GetErrorText();
        const Domain::ProjectFiles files = project.GetProjectFiles();
        Gui::ProjectPackList list;
        list.ProjectFiles = files.project_files;
        list.InputFiles = files.input_files;
        fs::create_directories(folder / "Upload");
        return packer.Pack(list, PathOf("Upload"), archive);
    }
};

// The line file Input/lines.csv and an exclusion polygon ext/lines.csv.
TEST_F(PackedProjectRunTest, TwoInputsOfOneNameArePackedApartAndTheUnpackedProjectRuns)
{
    const std::string lines = TestSupport::ReadFile(PathOf("Input/lines.csv"));
    const std::string polygon = TestSupport::ReadFile(PathOf("Input/platform.csv"));
    fs::create_directories(folder / "ext");
    fs::rename(folder / "Input/platform.csv", folder / "ext/lines.csv");
    Edit([&](Domain::KorvatelProject& project) {
        ASSERT_EQ(project.geometry.excl_polyfile_parms.size(), 1u);
        project.geometry.excl_polyfile_parms[0].data_file_path = PathOf("ext/lines.csv");
    });

    const std::string archive = PathOf("Upload/Vorn_lines2d.zip");
    Gui::ProjectPacker packer(nullptr);
    ASSERT_TRUE(Pack(archive, packer)) << packer.GetErrorText();
    // The exclusion polygon comes first among the project's inputs and keeps the name.
    EXPECT_EQ(packer.GetEntries(), (App::StringList{"lines2d.kvprj", "lines2d.gpf", "Input/lines.csv",
                                                    "Input/lines_2.csv"}));
    // The project in the user's folder is as it was.
    Domain::KorvatelProject original;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(ProjectPath(), original));
    EXPECT_EQ(original.geometry.linefile_parms.data_file_path, "Input/lines.csv");
    EXPECT_EQ(original.geometry.excl_polyfile_parms[0].data_file_path, PathOf("ext/lines.csv"));

    const std::string target = PathOf("Unpacked");
    Gui::ProjectUnpacker unpacker(nullptr);
    ASSERT_TRUE(unpacker.Unpack(archive, target, false)) << unpacker.GetErrorText();
    Domain::KorvatelProject unpacked;
    ASSERT_TRUE(manager.ReadProject(unpacker.GetProjectFile(), unpacked)) << manager.GetErrorText();
    const std::string lineFile = Domain::ResolveInputPath(target, unpacked.geometry.linefile_parms.data_file_path);
    const std::string polygonFile =
        Domain::ResolveInputPath(target, unpacked.geometry.excl_polyfile_parms[0].data_file_path);
    EXPECT_TRUE(fs::equivalent(lineFile, target + "/Input/lines_2.csv")) << lineFile;
    EXPECT_TRUE(fs::equivalent(polygonFile, target + "/Input/lines.csv")) << polygonFile;
    EXPECT_EQ(TestSupport::ReadFile(lineFile), lines);
    EXPECT_EQ(TestSupport::ReadFile(polygonFile), polygon);

    std::ostringstream out;
    std::ostringstream err;
    Gui::CommandLineOptions options;
    options.run = true;
    options.projectPath = unpacker.GetProjectFile();
    Gui::BatchRunController run(out, err, false);
    EXPECT_EQ(run.Run(options), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_TRUE(fs::exists(target + "/Output/Version_1")) << out.str();
}

// Three inputs "a.csv", "A.csv" and "a_2.csv": the second becomes "A_3.csv",
// clear of the third's own name; an archive written before a name is settled
// would be lost work, so a project file that cannot be read stops it unwritten.
TEST_F(PackedProjectRunTest, RenamedInputsStayClearOfGivenNamesAndAnUnreadableProjectStopsThePacking)
{
    for (const char* path : {"one/a.csv", "two/A.csv", "three/a_2.csv"}) {
        fs::create_directories((folder / path).parent_path());
        TestSupport::WriteFile(folder / path, path);
    }
    Gui::ProjectPackList list;
    list.ProjectFiles = {ProjectPath()};
    list.InputFiles = {"one/a.csv", PathOf("two/A.csv"), "three/a_2.csv", "one/./a.csv"};
    fs::create_directories(folder / "Upload");
    Gui::ProjectPacker packer(nullptr);
    ASSERT_TRUE(packer.Pack(list, PathOf("Upload"), PathOf("Upload/a.zip"))) << packer.GetErrorText();
    EXPECT_EQ(packer.GetEntries(),
              (App::StringList{"lines2d.kvprj", "Input/a.csv", "Input/A_3.csv", "Input/a_2.csv"}));
    EXPECT_EQ(App::ListZipEntries(PathOf("Upload/a.zip")).size(), 4u);

    // Without a project file to name the renamed input, nothing is written.
    list.ProjectFiles = {PathOf("lines2d.gpf")};
    EXPECT_FALSE(packer.Pack(list, PathOf("Upload"), PathOf("Upload/b.zip")));
    EXPECT_EQ(packer.GetErrors(),
              App::StringList{"The input file cannot be given a name of its own in the archive without its project "
                              "file: " + PathOf("two/A.csv")});
    EXPECT_FALSE(fs::exists(PathOf("Upload/b.zip")));
    EXPECT_EQ(fs::directory_iterator(folder / "Upload")->path().filename(), "a.zip");
}

TEST(ProjectArchiveName, IsAValidFileNameWhole)
{
    EXPECT_EQ(Gui::ProjectArchiveName("Vorn", "survey3d"), "Vorn_survey3d.zip");
    EXPECT_EQ(Gui::ProjectArchiveName("Vorn", "North \"A\"/2\x7F"), "Vorn_North _A__2_.zip");
}

}  // namespace
