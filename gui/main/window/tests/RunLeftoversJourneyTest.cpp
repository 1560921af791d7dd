// Journeys through the main window opening a project that an earlier run of
// the batch command left something in: a copy of a run killed while it placed
// its files, one of them changed since, and a run that could not remove its
// hidden folder when it ended.

#include "app/tests/TestSupport.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/window/tests/MainWindowJourney.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class RunLeftoversJourneyTest : public Journey::MainWindowJourney {
protected:
    // "korvatel --run" on the project, to its end; its exit status.
    int RunBatch(const std::string& project)
    {
        ChildRun run(project, PathOf("batch.log"), {});
        const int code = run.Wait();
        EXPECT_EQ(code, Gui::ExitCode::Success) << run.errorText << run.Log();
        return code;
    }
    // The batch command held at the step, given to the test.
    static ChildRun::Options HeldAt(const std::string& step)
    {
        ChildRun::Options options;
        options.environment = {{"KORVATEL_PAUSE_AT", step}};
        return options;
    }
    static std::vector<std::string> HiddenFolders(const fs::path& projectFolder)
    {
        std::vector<std::string> names = NamesStarting(projectFolder, ".korvatel-journal-");
        for (const std::string& name : NamesStarting(projectFolder / "Output" / "Version_1", ".korvatel-run-"))
            names.push_back(name);
        return names;
    }
};

TEST_F(RunLeftoversJourneyTest, OpeningACopyOfAKilledRunKeepsAndTellsOfAPlacedFileChangedSince)
{
    const std::string original = CopyExample("survey3d");
    RunBatch(original);
    const std::map<std::string, std::string> before =
        TestSupport::FilesOf(fs::path(original).parent_path() / "Output" / "Version_1", true);
    // Every file of the next run under a new name; killed after five were placed.
    EditProjectFile(original, [](Domain::KorvatelProject& project) { project.geodetic.crs_id_1 = "ZZ31"; });
    {
        ChildRun run(original, PathOf("killed.log"), HeldAt("placing-5"));
        ASSERT_TRUE(run.WaitForPause("placing-5")) << run.errorText << run.Log();
        run.Signal(SIGKILL);
        ASSERT_EQ(run.Wait(), 128 + SIGKILL);
    }
    const fs::path copy = PathOf("projects/copy");
    ASSERT_EQ(std::system(("cp -r '" + fs::path(original).parent_path().string() + "' '" + copy.string() + "'").c_str()),
              0);
    const fs::path version = copy / "Output" / "Version_1";
    const fs::path changed = version / "survey3d_ZZ31_V1.P111";
    TestSupport::WriteFile(changed, TestSupport::ReadFile(changed) + "edited\r\n");

    StartOn((copy / "survey3d.kvprj").string());
    const std::string note = "The file " + changed.string() +
                             " is left as it is: a run that ended before it was complete placed a file of that name, "
                             "and this one differs from it in its bytes (it was changed since).";
    ASSERT_EQ(prompter.messages.size(), 1u) << LogText();
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].text, note);
    EXPECT_NE(LogText().find("Warning: " + note), std::string::npos) << LogText();
    // Everything else as before the killed run; the changed file beside it.
    std::map<std::string, std::string> expected = before;
    expected[changed.filename().string()] = TestSupport::ReadFile(changed);
    EXPECT_EQ(TestSupport::FilesOf(version, true), expected);
    EXPECT_TRUE(HiddenFolders(copy).empty());
}

TEST_F(RunLeftoversJourneyTest, OpeningAfterARunThatCouldNotRemoveItsHiddenFolderRemovesItAndTheNextRunGoesOn)
{
    const std::string path = CopyExample("survey3d");
    const fs::path projectFolder = fs::path(path).parent_path();
    const fs::path version = projectFolder / "Output" / "Version_1";
    RunBatch(path);
    EditProjectFile(path, [](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    {
        ChildRun run(path, PathOf("held.log"), HeldAt("dated"));
        ASSERT_TRUE(run.WaitForPause("dated")) << run.errorText << run.Log();
        const std::vector<std::string> writings = NamesStarting(version, ".korvatel-run-");
        ASSERT_EQ(writings.size(), 1u);
        TestSupport::Unremovable versionHeld(version);
        TestSupport::Unremovable setAsideHeld(version / writings[0] / ".korvatel-replaced");
        if (!versionHeld.IsMade() || !setAsideHeld.IsMade())
            GTEST_SKIP() << "a folder cannot be made unremovable here";
        run.Resume();
        ASSERT_EQ(run.Wait(), Gui::ExitCode::LeftBehind) << run.errorText << run.Log();
    }
    ASSERT_EQ(HiddenFolders(projectFolder).size(), 2u);
    const std::map<std::string, std::string> placed = TestSupport::FilesOf(version, true);

    StartOn(path);
    EXPECT_TRUE(prompter.messages.empty()) << Messages().front();
    EXPECT_TRUE(HiddenFolders(projectFolder).empty());
    EXPECT_EQ(TestSupport::FilesOf(version, true), placed);
    // The example's version is final: the run over it is confirmed.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_TRUE(HiddenFolders(projectFolder).empty());
    EXPECT_EQ(TestSupport::FilesOf(version, true).size(), placed.size());
}

}  // namespace
