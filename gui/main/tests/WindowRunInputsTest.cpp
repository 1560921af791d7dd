// The main window's Run over an input file that can no longer be read after a
// run: the run fails with the reader's message and leaves the database and the
// files as they were, whatever the database held of the input.

#include "app/tests/TestSupport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/main/controller/CallQueueDispatcher.h"
#include "gui/main/controller/tests/ControllerFixture.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

class WindowRunInputsTest : public ControllerTest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }
    void RunAndWait(Gui::MainFormController& controller)
    {
        controller.RunPreplot(false, false);
        ASSERT_TRUE(dispatcher.ServeUntil([&] { return !controller.IsProcessRunning(); },
                                          std::chrono::milliseconds(5), std::chrono::seconds(60)));
    }
    // The project's database and output files with their bytes.
    static std::map<std::string, std::string> StoredState(const fs::path& projectFolder)
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(projectFolder)) {
            const std::string name = fs::relative(entry.path(), projectFolder).string();
            if (entry.is_regular_file() && (name.starts_with("Output") || name.ends_with(".db")))
                files[name] = TestSupport::ReadFile(entry.path());
        }
        return files;
    }

    Gui::CallQueueDispatcher dispatcher;
};

TEST_F(WindowRunInputsTest, RunOverAPolygonFileThatCannotBeReadFailsNamingTheRecord)
{
    const std::string path = CopyExample("survey3d");
    const fs::path projectFolder = fs::path(path).parent_path();
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(path, false));
    RunAndWait(*controller);
    ASSERT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
    const std::map<std::string, std::string> before = StoredState(projectFolder);

    const fs::path polygon = projectFolder / "Input" / "survey_polygon.csv";
    TestSupport::WriteFile(polygon, "490000.00,5730000.00\r\nabc,5730000.00\r\n492000.00,5732000.00\r\n"
                                    "490000.00,5732000.00\r\n");
    prompter.messages.clear();
    RunAndWait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::Failed);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("Record 2 of " + polygon.string() + ": easting \"abc\" is not a number"),
              std::string::npos)
        << Messages().back();
    EXPECT_TRUE(StoredState(projectFolder) == before);
    // The log says what became of the changed file, not that it was read.
    const std::string changed = "The survey polygon file " + polygon.string() + " has changed since it was read";
    EXPECT_TRUE(Logged(changed + ": it cannot be read"));
    EXPECT_FALSE(Logged(changed + ": read again"));

    fs::remove(polygon);
    prompter.messages.clear();
    RunAndWait(*controller);
    EXPECT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::Failed);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find(polygon.string() + ": data file not found"), std::string::npos)
        << Messages().back();
    EXPECT_TRUE(StoredState(projectFolder) == before);
}

}  // namespace
