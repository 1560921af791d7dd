// Journeys through the main window around a run's inputs and its project: a
// polygon file the surveyor edits after a run is the next run's input, one
// with a record that cannot be read whole (a survey polygon's, an OBN source
// polygon's) is told on opening and refuses the run, and the batch command
// leaves alone a project the window has open.

#include "app/db/SQLite.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/window/tests/MainWindowJourney.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class RunInputsJourneyTest : public Journey::MainWindowJourney {
protected:
    fs::path ProjectFolder() const { return fs::path(ProjectPath()).parent_path(); }
    int StoredSailLines() const
    {
        DB::SQLite database((ProjectFolder() / "survey3d.db").string(), DB::SQLite::ModeReadOnly);
        return database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=0");
    }
};

TEST_F(RunInputsJourneyTest, PolygonFileEditedAfterARunGivesTheNewLinesOnTheNextRun)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(StoredSailLines(), 20);
    // The surveyor keeps the east half of the square in the polygon file.
    const fs::path polygonFile = ProjectFolder() / "Input" / "survey_polygon.csv";
    TestSupport::WriteFile(polygonFile, "491000.00,5730000.00\r\n492000.00,5730000.00\r\n"
                                        "492000.00,5732000.00\r\n491000.00,5732000.00\r\n");
    // The example's version is final: the run over it is confirmed.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_NE(LogText().find("The survey polygon file " + polygonFile.string() +
                             " has changed since it was read: read again"),
              std::string::npos)
        << LogText();
    EXPECT_EQ(StoredSailLines(), 10);
    // The window shows the polygon of the file, and asked nothing about it.
    EXPECT_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, 491000.0);
    EXPECT_EQ(Messages().size(), 1u) << Messages().back();
}

TEST_F(RunInputsJourneyTest, PolygonRecordWithoutItsNorthingIsToldOnOpeningAndRefusesTheRun)
{
    // A first run stores the example's square; then the file's second record loses its northing.
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_EQ(StoredSailLines(), 20);
    const fs::path polygonFile = ProjectFolder() / "Input" / "survey_polygon.csv";
    const std::string database = TestSupport::ReadFile(ProjectFolder() / "survey3d.db");
    const fs::path reportFile = ProjectFolder() / "Output" / "Version_1" / "survey3d_UTM31_V1.txt";
    const std::string report = TestSupport::ReadFile(reportFile);
    for (const char* record : {"492000.00,", "492000.00"}) {
        SCOPED_TRACE(record);
        TestSupport::WriteFile(polygonFile, std::string("490000.00,5730000.00\r\n") + record +
                                                "\r\n492000.00,5732000.00\r\n490000.00,5732000.00\r\n");
        const std::string refusal = "Record 2 of " + polygonFile.string() +
                                    ": northing is missing: the record gives 1 of the format's 2 fields";
        // Opened again: the log names the record, and the window shows no
        // polygon of the three nodes left.
        Restart();
        EXPECT_NE(LogText().find(refusal), std::string::npos) << LogText();
        EXPECT_TRUE(Window().Controller().GetModel().surveyPolygon.nodes.empty());
        // The run over the final version is confirmed, and refused.
        prompter.messages.clear();
        prompter.messageAnswers.push_back(Gui::ResultYes);
        EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Failed) << LogText();
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().back().find(refusal), std::string::npos) << Messages().back();
        EXPECT_EQ(TestSupport::ReadFile(ProjectFolder() / "survey3d.db"), database);
        EXPECT_EQ(TestSupport::ReadFile(reportFile), report);
    }
}

TEST_F(RunInputsJourneyTest, SourcePolygonRecordWithoutItsNorthingIsToldOnOpeningAndRefusesTheRun)
{
    // An OBN survey whose source polygon comes from its file, a square round the nodes.
    const std::string copy = CopyExample("obn");
    const fs::path sourceFile = fs::weakly_canonical(fs::path(copy).parent_path() / "Input" / "source_polygon.csv");
    EditProjectFile(copy, [](Domain::KorvatelProject& project) {
        project.obn.source_polygon = Domain::SourcePolygonMode::FromFile;
        project.obn.poly_file = "Input/source_polygon.csv";
    });
    for (const char* record : {"495000.00,", "495000.00", "495000.00,   "}) {
        SCOPED_TRACE(record);
        TestSupport::WriteFile(sourceFile, std::string("489000.00,5729000.00\r\n") + record +
                                               "\r\n495000.00,5736000.00\r\n489000.00,5736000.00\r\n");
        const std::string refusal =
            "Record 2 of " + sourceFile.string() + ": " +
            (std::string(record).ends_with(" ") ? "northing \"   \" is not a number"
                                                : "northing is missing: the record gives 1 of the format's 2 fields");
        // Opened: the log names the record, and the window shows no source polygon.
        if (form)
            Restart();
        else
            StartOn(copy);
        EXPECT_NE(LogText().find(refusal), std::string::npos) << LogText();
        EXPECT_TRUE(Window().Controller().GetModel().surveyPolygon.nodes.empty());
        // The run is refused and changes nothing on disk.
        const fs::path database = ProjectFolder() / "obn.db";
        const std::string stored = fs::exists(database) ? TestSupport::ReadFile(database) : std::string();
        const std::string projectFile = TestSupport::ReadFile(ProjectPath());
        prompter.messages.clear();
        EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Failed) << LogText();
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().back().find(refusal), std::string::npos) << Messages().back();
        EXPECT_EQ(fs::exists(database) ? TestSupport::ReadFile(database) : std::string(), stored);
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
        EXPECT_FALSE(fs::exists(ProjectFolder() / "Output" / "Version_1"));
    }
}

TEST_F(RunInputsJourneyTest, BatchRunLeavesAloneTheProjectTheWindowHasOpen)
{
    Start();
    RunTestSupport::ChildRun::Options options;
    options.environment = {{"TMPDIR", PathOf("")}};
    {
        RunTestSupport::ChildRun batch(ProjectPath(), PathOf("batch.log"), options);
        EXPECT_EQ(batch.Wait(), Gui::ExitCode::RunFailed) << batch.Log();
        EXPECT_EQ(batch.errorText, "korvatel: Project " + ProjectPath() + " is in use by another run or window\n");
    }
    EXPECT_FALSE(fs::exists(ProjectFolder() / "Output" / "Version_1"));
    // Once the window is closed the project is free.
    ASSERT_TRUE(CloseWindow());
    RunTestSupport::ChildRun batch(ProjectPath(), PathOf("batch.log"), options);
    EXPECT_EQ(batch.Wait(), Gui::ExitCode::Success) << batch.errorText << batch.Log();
    EXPECT_EQ(StoredSailLines(), 20);
}

}  // namespace
