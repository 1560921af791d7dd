// The up-to-date mark of a project packed for the support server and unpacked
// elsewhere: it reflects what the unpacked folder holds. Without the run's
// output files (or its database) the unpacked copy has not been run there.

#include "gui/main/online/ProjectArchive.h"

#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/controller/CallQueueDispatcher.h"
#include "gui/main/controller/tests/ControllerFixture.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class UnpackedRunMarkTest : public ControllerTest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }
    // The project run through the controller, as the Run button runs it.
    void RunThrough(const std::string& path)
    {
        auto controller = MakeController();
        ASSERT_TRUE(controller->OpenProject(path, false));
        controller->RunPreplot(false, false);
        ASSERT_TRUE(dispatcher.ServeUntil([&] { return !controller->IsProcessRunning(); },
                                          std::chrono::milliseconds(5), std::chrono::seconds(60)));
        ASSERT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
        ASSERT_TRUE(controller->IsPreplotCurrent());
        controller->CloseProject();
    }
    // Packed as the online services dialog packs it, with or without the database and output files.
    std::string Pack(const std::string& path, bool database, bool outputs, const std::string& name)
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(path, project));
        const Domain::ProjectFiles files = project.GetProjectFiles();
        Gui::ProjectPackList list;
        list.ProjectFiles = files.project_files;
        list.InputFiles = files.input_files;
        if (database)
            list.DatabasePath = project.GetPreplotDBPath();
        if (outputs)
            list.OutputFolders = manager.GetVersionOutputDirs(project);
        const std::string upload = (folder / "Upload").string();
        fs::create_directories(upload);
        const std::string archive = upload + "/" + name + ".zip";
        Gui::ProjectPacker packer(nullptr);
        EXPECT_TRUE(packer.Pack(list, upload, archive)) << packer.GetErrorText();
        return archive;
    }
    // Whether the unpacked project opens with the mark.
    bool OpensWithTheMark(const std::string& archive, const std::string& name)
    {
        Gui::ProjectUnpacker unpacker(nullptr);
        EXPECT_TRUE(unpacker.Unpack(archive, (folder / "Unpacked" / name).string(), false)) << unpacker.GetErrorText();
        auto controller = MakeController();
        EXPECT_TRUE(controller->OpenProject(unpacker.GetProjectFile(), false));
        const bool current = controller->IsPreplotCurrent();
        controller->CloseProject();
        return current;
    }

    Gui::CallQueueDispatcher dispatcher;
};

TEST_F(UnpackedRunMarkTest, AnUnpackedCopyWithoutItsOutputsOpensWithoutTheMark)
{
    const std::string path = CopyExample("survey3d");
    RunThrough(path);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(OpensWithTheMark(Pack(path, true, false, "no_outputs"), "no_outputs"));
    EXPECT_FALSE(OpensWithTheMark(Pack(path, false, true, "no_database"), "no_database"));
    EXPECT_FALSE(OpensWithTheMark(Pack(path, false, false, "bare"), "bare"));
    // The run's database and output files with it: the mark stays, as at home.
    EXPECT_TRUE(OpensWithTheMark(Pack(path, true, true, "whole"), "whole"));
    // The project at home keeps its mark.
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(path, false));
    EXPECT_TRUE(controller->IsPreplotCurrent());
}

// The packed inputs keep their own times (the packing copies them first), so
// an unpacked input is no newer than it was at home, whenever it was packed.
TEST_F(UnpackedRunMarkTest, UnpackedInputsKeepTheTimesTheyHadAtHome)
{
    const std::string path = CopyExample("survey3d");
    const fs::path polygon = fs::path(path).parent_path() / "Input" / "survey_polygon.csv";
    ASSERT_TRUE(fs::exists(polygon));
    const fs::file_time_type hourAgo = fs::last_write_time(polygon) - std::chrono::hours(1);
    fs::last_write_time(polygon, hourAgo);
    RunThrough(path);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(OpensWithTheMark(Pack(path, true, true, "whole"), "whole"));
    const fs::file_time_type unpacked = fs::last_write_time(folder / "Unpacked" / "whole" / "Input" / "survey_polygon.csv");
    // The zip format keeps a time to two seconds.
    EXPECT_LE(unpacked, hourAgo);
    EXPECT_GT(unpacked, hourAgo - std::chrono::seconds(3));
}

}  // namespace
