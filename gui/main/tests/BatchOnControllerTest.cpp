// korvatel --run goes the window's road: the same controller, opened, run and
// closed, with the terminal for its view.

#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/controller/CallQueueDispatcher.h"
#include "gui/main/controller/tests/ControllerFixture.h"

#include <chrono>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ControllerTest::ControllerFixture;

// Runs copies of example projects through the batch command and through the controller directly,
// and compares what each leaves on disk. Without the reference store the skip in SetUp keeps the
// test bodies from running.
class BatchOnControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }

    // Each call gets a new BatchRunController and empty streams, so out and err hold the text of
    // the last run alone. Tests that name no version pass 0.
    int RunBatch(const std::string& path, int version = 0)
    {
        out.str("");
        err.str("");
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = path;
        options.version = version;
        Gui::BatchRunController batch(out, err, false);
        // The same settings file as the fixture's, so a test can look there for traces of the
        // batch run.
        batch.settingsPath = settingsPath;
        return batch.Run(options);
    }
    // The Run button's run of the project, as the window does it.
    void RunController(const std::string& path)
    {
        // Declared before the controller and so destroyed after it. Its queue is served by hand
        // below, as the test has no window's event loop.
        Gui::CallQueueDispatcher dispatcher;
        auto controller = MakeController();
        ASSERT_TRUE(controller->OpenProject(path, false));
        controller->RunPreplot(false, false);
        // The run may still be going when RunPreplot returns, so queued calls are served until it
        // has ended. The limit of 60 s turns a run that hangs into a failed test.
        ASSERT_TRUE(dispatcher.ServeUntil([&] { return !controller->IsProcessRunning(); },
                                          std::chrono::milliseconds(5), std::chrono::seconds(60)));
        EXPECT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::Succeeded);
        controller->CloseProject();
    }
    static void Edit(const std::string& path, const std::function<void(Domain::KorvatelProject&)>& edit)
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(path, project)) << manager.GetErrorText();
        edit(project);
        ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
    }
    static Domain::KorvatelProject Read(const std::string& path)
    {
        Domain::KorvatelProject project;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this method
        // must return a project.
        EXPECT_TRUE(Domain::KorvatelProjectManager().ReadProject(path, project));
        return project;
    }
    static std::string StoredRows(const std::string& databasePath)
    {
        // Rows are joined into one text, a line per segment with a comma after each column, so two
        // databases can be compared with a single ==. No ids are selected, and the fixed order
        // keeps the order of storing out of the comparison.
        DB::SQLite database(databasePath, DB::SQLite::ModeReadOnly);
        auto rows = database.Select("select l.version, l.type, l.num, l.name, s.E1, s.N1, s.E2, s.N2, s.fsp, s.lsp "
                                    "from preplot_line l join preplot_line_segment s on s.preplot_line_id = l.id "
                                    "order by l.version, l.type, l.num, s.idx");
        std::string text;
        if (!rows)
            return text;
        // The result already stands on its first row, so Next is called only after that row has
        // been read.
        do {
            for (int column = 0; column < 10; ++column)
                text += rows->GetText(column) + ",";
            text += "\n";
        } while (rows->Next());
        return text;
    }
    static std::vector<std::string> OutputFiles(const std::string& projectPath, int version = 1)
    {
        std::vector<std::string> names;
        // With an error code the iterator does not throw: a folder that does not exist gives an
        // empty list.
        std::error_code error;
        const fs::path outputs = fs::path(projectPath).parent_path() / "Output" / ("Version_" + std::to_string(version));
        // The project's list of placed files is named after its project file.
        const std::string placedList = Domain::PreplotRunJournal::PlacedListName(fs::path(projectPath).filename().string());
        for (const auto& entry : fs::directory_iterator(outputs, error))
            names.push_back(entry.path().filename() == placedList ? "(placed list)" : entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(BatchOnControllerTest, BatchAndWindowRunsGiveTheSameRowsAndFilesWithTheSecondaryCRS)
{
    const std::string viaBatch = CopyExample("survey3d", "batch");
    const std::string viaWindow = CopyExample("survey3d", "window");
    // Both copies get the same edit, so a difference in the results points to the way of running.
    for (const std::string& path : {viaBatch, viaWindow}) {
        Edit(path, [](Domain::KorvatelProject& project) {
            project.geodetic.second_crs_active = true;
            project.geodetic.selected_crs_code_2 = 32632;
            project.geodetic.crs_id_2 = "UTM32";
        });
    }
    {
        // The window's geodetic page imports the CRSs it selects.
        const Domain::KorvatelProject project = Read(viaWindow);
        // Only the window's copy gets this import from the test; the batch copy goes into its run
        // without it and must still give the same rows and files.
        std::vector<std::string> imported;
        std::string error;
        ASSERT_TRUE(Domain::ImportProjectCRSs(project.GetGeodeticFilePath(), App::DefaultDatabasesFolder(),
                                              project.geodetic, Domain::SurveyArea{}, imported, error))
            << error;
    }
    // A project that neither run opens, looked for again at the end.
    SetSetting(false, "/elsewhere/last.kvprj");

    ASSERT_EQ(RunBatch(viaBatch), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("Launching preplot process for project: batch\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Processing finished.\n"), std::string::npos);
    EXPECT_NE(out.str().find("Closed project: batch\n"), std::string::npos);
    RunController(viaWindow);
    // An ASSERT that fails inside RunController leaves only that method, so the test has to stop
    // itself.
    if (HasFatalFailure())
        return;

    const std::string rows = StoredRows(Read(viaBatch).GetPreplotDBPath());
    // Two empty texts would compare equal, so some rows are required first.
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rows, StoredRows(Read(viaWindow).GetPreplotDBPath()));
    const std::vector<std::string> files = OutputFiles(viaBatch);
    EXPECT_EQ(files, OutputFiles(viaWindow));
    // This part of the name comes from crs_id_2 set above, a sign that the second CRS got output
    // of its own.
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const std::string& name) { return name.find("_UTM32_") != std::string::npos; }))
        << out.str();
    // A project without a stamped run holds 0.0 here, as the version test below expects, so a
    // large number shows that the run was stamped.
    EXPECT_GT(Read(viaBatch).preplot_last_run_date, 40000.0);
    EXPECT_GT(Read(viaWindow).preplot_last_run_date, 40000.0);
    // The batch never starts up or shuts down the window's session.
    App::Settings settings(settingsPath);
    EXPECT_EQ(settings.settings.CurrentProject, "/elsewhere/last.kvprj");
}

TEST_F(BatchOnControllerTest, TwoDExampleRunsInteractivelyAndWritesItsOutputs)
{
    const std::string path = CopyExample("lines2d");
    ASSERT_EQ(RunBatch(path), Gui::ExitCode::Success) << out.str() << err.str();
    // One run: the Run button's, not the automatic one of the opening.
    std::size_t launches = 0;
    // Each search starts one character after the last hit, so the same hit is not counted twice.
    for (std::size_t at = out.str().find("Launching preplot"); at != std::string::npos;
         at = out.str().find("Launching preplot", at + 1))
        ++launches;
    EXPECT_EQ(launches, 1u);
    const std::vector<std::string> files = OutputFiles(path);
    for (const char* name : {"lines2d_UTM31_V1.txt", "lines2d_UTM31_V1.P190"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    EXPECT_GT(Read(path).preplot_last_run_date, 40000.0);
}

TEST_F(BatchOnControllerTest, VersionRunLeavesTheFilesCurrentVersion)
{
    const std::string path = CopyExample("survey3d");
    {
        Domain::KorvatelProject project = Read(path);
        Domain::KorvatelProjectManager manager;
        // The new version becomes the current one and is then set back to 1, so that the run asks
        // for version 2 while the file stays at 1.
        ASSERT_TRUE(manager.CreateNewVersion(project)) << manager.GetErrorText();
        ASSERT_EQ(project.current_version, 2);
        ASSERT_TRUE(manager.SetCurrentVersion(project, 1)) << manager.GetErrorText();
    }
    ASSERT_EQ(Read(path).current_version, 1);
    ASSERT_EQ(RunBatch(path, 2), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("Opened project: survey3d Version 2\n"), std::string::npos) << out.str();
    const Domain::KorvatelProject after = Read(path);
    EXPECT_EQ(after.current_version, 1);
    // The date read together with version 1 stays unset, though version 2 was run.
    EXPECT_EQ(after.preplot_last_run_date, 0.0);
    DB::SQLite database(after.GetPreplotDBPath(), DB::SQLite::ModeReadOnly);
    EXPECT_GT(database.ExecuteScalar("select count(*) from preplot_line where version=2"), 0);
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line where version=1"), 0);
    EXPECT_FALSE(OutputFiles(path, 2).empty());
}

}  // namespace

namespace {

TEST_F(BatchOnControllerTest, RunThatCannotBeSetUpShowsItsOwnText)
{
    const std::string path = CopyExample("survey3d");
    auto controller = MakeController();
    ASSERT_TRUE(controller->OpenProject(path, false));
    // The preplot database damaged after the project was opened.
    const std::string database = controller->GetModel().project.GetPreplotDBPath();
    // Puts plain text where a SQLite file has its fixed header, so it can no longer be read as a
    // database.
    TestSupport::WriteFile(database, std::string(4096, 'x'));
    controller->RunPreplot(false, false);
    ASSERT_EQ(Messages().size(), 1u);
    // rfind from position 0 tests only the start of the text; what follows the line with the path
    // is left open.
    EXPECT_EQ(Messages()[0].rfind("The project's preplot database is damaged: " + database + "\n", 0), 0u) << Messages()[0];
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // The refusal must leave no trace of a run: no running state, no start told to the view and no
    // launch line in the log.
    EXPECT_FALSE(controller->IsProcessRunning());
    EXPECT_FALSE(controller->GetControlStates().ProcessRunning);
    EXPECT_EQ(view.processStarts, 0);
    EXPECT_EQ(controller->GetLastRunOutcome(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(std::find(log.begin(), log.end(), "Launching preplot process for project: survey3d"), log.end());
}

}  // namespace
