// Journeys through the main window around what a run computes and what the
// project file says: a run saves the edits it uses, so that the file, the
// version's files and the Run button's up-to-date mark agree after a restart;
// Save As gives a project that runs in its new folder, with its own files and
// polygons and the original's lines, not run until it runs; automatic runs show their lines without
// storing them; New holds its project
// against the batch command; and no save question comes where nothing was edited.

#include "app/AppUtils.h"
#include "app/db/SQLite.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/plot/window/PlotImageFormController.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* EditedQuestion = "The project has been edited, do you wish to save it now?";

class SavedRunJourneyTest : public Journey::MainWindowJourney {
protected:
    static int StoredSailLines(const fs::path& database)
    {
        DB::SQLite store(database.string(), DB::SQLite::ModeReadOnly);
        return store.ExecuteScalar("select count(*) from preplot_line where version=1 and type=0");
    }
    // The first row's columns as numbers.
    static std::vector<double> StoredRow(const fs::path& database, const std::string& sql, int columns)
    {
        DB::SQLite store(database.string(), DB::SQLite::ModeReadOnly);
        std::vector<double> row;
        const std::unique_ptr<DB::SQLiteResult> result = store.Select(sql);
        if (result)
            for (int column = 0; column < columns; ++column)
                row.push_back(result->GetDouble(column));
        return row;
    }
    // The grid bearing of the first stored sail line, folded into 0 to 180 degrees.
    static double StoredLineBearing(const fs::path& database)
    {
        const std::vector<double> segment =
            StoredRow(database,
                      "select s.E2 - s.E1, s.N2 - s.N1 from preplot_line_segment s join preplot_line l on "
                      "l.id = s.preplot_line_id where l.version=1 and l.type=0 order by l.num, s.idx limit 1",
                      2);
        return segment.size() == 2 ? Bearing(segment[0], segment[1]) : -1.0;
    }
    // The plot window's "Grid km:" status text, and what it should say of the lines the model holds.
    std::pair<std::string, std::string> ShownAndHeldGridKm()
    {
        auto* bar = Named<QStatusBar>("StatusBar", Window().PlotWindow());
        const QList<QLabel*> panels = bar != nullptr ? bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                                                     : QList<QLabel*>();
        const double held = Window().Controller().GetModel().sailLineTotalGridLength / 1000.0;
        return {panels.size() > 6 ? panels[6]->text().toStdString() : std::string(),
                QString::asprintf("Grid km: %.3f", held).toStdString()};
    }
    // The same of the first sail line the window's model (and its plot) holds.
    double ShownLineBearing()
    {
        const auto& lines = Window().Controller().GetModel().lines[Domain::SailLines];
        if (lines.empty() || lines.front().segments.empty())
            return -1.0;
        const Domain::PreplotLineSegment& segment = lines.front().segments.front();
        return Bearing(segment.E2 - segment.E1, segment.N2 - segment.N1);
    }
    // The stored sail lines' count and their northings' extremes: the lines of a run, in short.
    static std::vector<double> StoredLinesSummary(const fs::path& database)
    {
        return StoredRow(database,
                         "select count(distinct l.id), min(min(s.N1, s.N2)), max(max(s.N1, s.N2)), "
                         "min(min(s.E1, s.E2)), max(max(s.E1, s.E2)) from preplot_line_segment s join preplot_line "
                         "l on l.id = s.preplot_line_id where l.version=1 and l.type=0",
                         5);
    }
    static double Bearing(double dE, double dN)
    {
        double bearing = std::atan2(dE, dN) * 180.0 / M_PI;
        while (bearing < 0.0)
            bearing += 180.0;
        while (bearing >= 180.0)
            bearing -= 180.0;
        return bearing;
    }
    // The first node of the survey polygon (type 2) stored in the project's
    // database: as adjusted on the plot (sub type 1) when it was, else as read.
    static double StoredFirstNodeEasting(const fs::path& database)
    {
        const std::vector<double> node =
            StoredRow(database,
                      "select n.E from preplot_polygon_node n join preplot_polygon p on p.id = n.preplot_polygon_id "
                      "where p.version=1 and p.type=2 order by p.sub_type desc, n.idx limit 1",
                      1);
        return node.empty() ? 0.0 : node[0];
    }
    fs::path Folder() { return fs::path(Project().path).parent_path(); }
    // The project file at the path as the program's reader reads it.
    static Domain::KorvatelProject ProjectFile(const std::string& path)
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(path, project)) << path;
        return project;
    }
    fs::path Database() { return fs::path(Project().GetPreplotDBPath()); }
    QLineEdit* DirectionBox() { return Beside<QLineEdit>("Direction (degrees):", SetupPage("Geometry")); }

    // The plot window's Move Node tool drags the survey polygon's first node 500 m
    // west (the survey widens); the node's easting where it landed.
    double MoveFirstNodeWest()
    {
        Gui::TPlotImageForm* plot = Window().PlotWindow();
        EXPECT_NE(plot, nullptr);
        plot->show();
        plot->raise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
        const poly_node_struct node = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
        const auto pixel = [plot](double e, double n) {
            const Gui::PlotCoord p = plot->PlotFrame()->Frame().GetTransform().WorldToScreen(e, n);
            return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        };
        QWidget* image = plot->PlotFrame()->ImageWidget();
        const QPoint from = pixel(node.E, node.N);
        const QPoint to = pixel(node.E - 500.0, node.N);
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        QTest::mouseMove(image, (from + to) / 2);
        QTest::mouseMove(image, to);
        QTest::mouseRelease(image, Qt::LeftButton, {}, to);
        Wait(20);
        return Window().Controller().GetModel().surveyPolygon.nodes.at(0).E;
    }
};

// --- A run and the project file agree ------------------------------------------

TEST_F(SavedRunJourneyTest, AnEditedDirectionIsSavedBeforeTheRunAndFileLinesAndMarkAgreeAfterARestart)
{
    Start();
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    Type(DirectionBox(), "10");
    ASSERT_EQ(Project().geometry.line_direction, 10.0);
    EXPECT_EQ(std::stod(SavedKey("GEOMETRY", "line_direction")), 0.0);

    // Run: the question says the project is saved first; Cancel runs nothing.
    prompter.messageAnswers = {Gui::ResultCancel};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    EXPECT_FALSE(fs::exists(Folder() / "Output/Version_1"));
    EXPECT_EQ(std::stod(SavedKey("GEOMETRY", "line_direction")), 0.0);

    // OK: saved, then run on what the file says.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultOk};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    EXPECT_EQ(std::stod(SavedKey("GEOMETRY", "line_direction")), 10.0);
    EXPECT_NEAR(StoredLineBearing(Database()), 10.0, 1e-3);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());

    // Exit asks nothing: nothing is left unsaved. The restarted window shows the
    // file's direction, the lines of the run and the up-to-date mark.
    prompter.messages.clear();
    Restart();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    EXPECT_EQ(std::stod(DirectionBox()->text().toStdString()), 10.0);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());
    EXPECT_NEAR(StoredLineBearing(Database()), 10.0, 1e-3);

    // An edit not run, then No on Exit: the file, the lines and the mark stay those of the run.
    Type(DirectionBox(), "20");
    EXPECT_FALSE(Window().Controller().IsPreplotCurrent());
    prompter.messageAnswers = {Gui::ResultNo};
    Restart();
    EXPECT_EQ(Messages(), std::vector<std::string>{EditedQuestion});
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    EXPECT_EQ(std::stod(DirectionBox()->text().toStdString()), 10.0);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());
    EXPECT_NEAR(StoredLineBearing(Database()), 10.0, 1e-3);
}

TEST_F(SavedRunJourneyTest, ANodeMovedOnThePlotIsSavedBeforeTheRunAndTheRunUsesIt)
{
    Start();
    const double moved = MoveFirstNodeWest();
    ASSERT_LT(moved, 489700.0);
    EXPECT_FALSE(Window().Controller().IsPreplotCurrent());

    // Cancel: no run, nothing stored.
    prompter.messageAnswers = {Gui::ResultCancel};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    EXPECT_FALSE(fs::exists(Folder() / "Output/Version_1"));
    EXPECT_EQ(StoredFirstNodeEasting(Database()), 490000.0);

    // OK: the moved node is stored and the run lays its lines over the wider survey.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultOk};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    EXPECT_DOUBLE_EQ(StoredFirstNodeEasting(Database()), moved);
    const int lines = StoredSailLines(Database());
    EXPECT_GT(lines, 20);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());

    // Exit asks nothing; after a restart the polygon, the lines and the mark agree.
    prompter.messages.clear();
    Restart();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, moved);
    EXPECT_EQ(StoredSailLines(Database()), lines);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());
}

// --- Save As -------------------------------------------------------------------

TEST_F(SavedRunJourneyTest, SaveAsIntoANewFolderGivesAProjectThatRunsThereWithTheNodeMovedOnThePlot)
{
    const std::string original = Start();
    const double moved = MoveFirstNodeWest();
    ASSERT_LT(moved, 489700.0);
    const std::string copy = PathOf("elsewhere/copy3d/copy3d.kvprj");
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", PathOf("elsewhere/copy3d"))};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Save Korvatel Project As");
    ASSERT_EQ(Project().path, copy);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(LogText().find("Errors found in project"), std::string::npos) << LogText();
    // The input file beside the new project, the moved node kept.
    EXPECT_EQ(TestSupport::ReadFile(PathOf("elsewhere/copy3d/Input/survey_polygon.csv")),
              TestSupport::ReadFile(fs::path(original).parent_path() / "Input/survey_polygon.csv"));
    EXPECT_DOUBLE_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, moved);

    // Run: nothing unsaved, so no question; the files (named by the output root
    // name, which Save As keeps) land in the new folder.
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_GT(StoredSailLines(Database()), 20);
    EXPECT_TRUE(fs::exists(PathOf("elsewhere/copy3d/Output/Version_1/survey3d_UTM31_V1.P190")));
    EXPECT_FALSE(fs::exists(fs::path(original).parent_path() / "Output/Version_1"));

    // Exit asks nothing; the batch command runs the copy on its own.
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    RunTestSupport::ChildRun::Options options;
    options.environment = {{"TMPDIR", PathOf("")}};
    RunTestSupport::ChildRun batch(copy, PathOf("batch.log"), options);
    EXPECT_EQ(batch.Wait(), Gui::ExitCode::Success) << batch.errorText << batch.Log();
    EXPECT_GT(StoredSailLines(PathOf("elsewhere/copy3d/copy3d.db")), 20);
}

TEST_F(SavedRunJourneyTest, SaveAsOfAPolygonNamedByItsWholePathGivesACopyThatWritesOnlyItsOwnFile)
{
    // The survey polygon chosen with Browse: its whole path, inside the project's folder.
    const fs::path path = fs::weakly_canonical(CopyExample("survey3d"));
    const fs::path originalFile = path.parent_path() / "Input/survey_polygon.csv";
    EditProjectFile(path.string(), [&](Domain::KorvatelProject& project) {
        project.geometry.polyfile_parms.data_file_path = originalFile.string();
    });
    StartOn(path.string());
    const std::string originalBytes = TestSupport::ReadFile(originalFile);
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", PathOf("elsewhere/copy3d"))};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    const std::string copyFile = PathOf("elsewhere/copy3d/Input/survey_polygon.csv");
    EXPECT_EQ(ProjectFile(Project().path).geometry.polyfile_parms.data_file_path, copyFile);
    EXPECT_EQ(Project().geometry.polyfile_parms.data_file_path, copyFile);
    EXPECT_EQ(TestSupport::ReadFile(copyFile), originalBytes);

    // A node moved in the copy, then Save Poly File: the chooser offers the
    // copy's file, which takes the node; the original's stays byte for byte.
    const double moved = MoveFirstNodeWest();
    ASSERT_LT(moved, 489700.0);
    ASSERT_TRUE(Window().SaveFileButton->isEnabled());
    prompter.saveAnswers = {copyFile};
    Click(Window().SaveFileButton);
    ASSERT_EQ(prompter.saveChoosers.size(), 1u);
    EXPECT_EQ(prompter.saveChoosers[0].Path, copyFile);
    EXPECT_NE(TestSupport::ReadFile(copyFile), originalBytes);
    EXPECT_EQ(TestSupport::ReadFile(originalFile), originalBytes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(TestSupport::ReadFile(originalFile), originalBytes);
}

TEST_F(SavedRunJourneyTest, ANodeMovedAndRunIsCarriedBySaveAsAndTheCopyIsNotRunUntilItRunsTheOriginalsLines)
{
    const std::string original = Start();
    const double moved = MoveFirstNodeWest();
    ASSERT_LT(moved, 489700.0);
    prompter.messageAnswers = {Gui::ResultOk};
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const fs::path originalDatabase = Database();
    const std::vector<double> originalLines = StoredLinesSummary(originalDatabase);
    ASSERT_EQ(originalLines.size(), 5u);
    ASSERT_GT(originalLines[0], 20.0);
    ASSERT_DOUBLE_EQ(StoredFirstNodeEasting(originalDatabase), moved);

    // Reopened, the edit stored by the run only; then Save As.
    Restart();
    ASSERT_TRUE(MarkShown());
    prompter.messages.clear();
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", PathOf("elsewhere/copy3d"))};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    const std::string copy = PathOf("elsewhere/copy3d/copy3d.kvprj");
    ASSERT_EQ(Project().path, copy);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The copy holds the original's lines and has not run: the mark is off, in
    // the window and after a restart.
    EXPECT_EQ(StoredLinesSummary(Database()), originalLines);
    EXPECT_EQ(ProjectFile(copy).preplot_last_run_date, 0.0);
    EXPECT_GT(ProjectFile(original).preplot_last_run_date, 0.0);
    EXPECT_FALSE(MarkShown());
    EXPECT_DOUBLE_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, moved);
    ASSERT_TRUE(CloseWindow());
    StartOn(copy);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_FALSE(MarkShown());

    // Its own first run: the original's polygon and lines, and the mark.
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(StoredFirstNodeEasting(Database()), moved);
    EXPECT_EQ(StoredLinesSummary(Database()), originalLines);
    EXPECT_TRUE(MarkShown());
    // The original's folder holds what it held.
    EXPECT_EQ(StoredLinesSummary(originalDatabase), originalLines);
    EXPECT_FALSE(fs::exists(fs::path(original).parent_path() / "Input/survey_polygon-2.csv"));
}

TEST_F(SavedRunJourneyTest, SaveAsBesideTheOriginalGivesACopyOfItsOwnFileNamesAndInputsWhoseRunsLeaveEachOthersFiles)
{
    const std::string original = Start();
    const fs::path folder = fs::path(original).parent_path();
    const fs::path version = folder / "Output/Version_1";
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const std::map<std::string, std::string> originalFiles = TestSupport::FilesOf(version);
    ASSERT_EQ(originalFiles.count("survey3d_UTM31_V1.P190"), 1u);
    const std::string originalPolygon = TestSupport::ReadFile(folder / "Input/survey_polygon.csv");

    // Save As "copyB2" with the folder left as the original's.
    prompter.messages.clear();
    prompter.dialogAnswers = {ProjectNameAndFolder("copyB2", folder.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    const std::string copy = (folder / "copyB2.kvprj").string();
    ASSERT_EQ(Project().path, copy);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // Its own output root file name and its own copy of the polygon file, both in the log.
    EXPECT_EQ(ProjectFile(copy).output.root_file_name, "copyB2");
    EXPECT_EQ(ProjectFile(original).output.root_file_name, "survey3d");
    EXPECT_EQ(ProjectFile(copy).geometry.polyfile_parms.data_file_path, "Input/survey_polygon-2.csv");
    EXPECT_EQ(ProjectFile(original).geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    EXPECT_EQ(TestSupport::ReadFile(folder / "Input/survey_polygon-2.csv"), originalPolygon);
    EXPECT_NE(LogText().find("Output root file name of the new project: copyB2"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("survey_polygon-2.csv (a copy of Input/survey_polygon.csv"), std::string::npos)
        << LogText();

    // The copy's run: its files beside the original's, which stay byte for byte;
    // it asks nothing of replacing files it never wrote.
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    std::map<std::string, std::string> copyFiles = TestSupport::FilesOf(version);
    for (const auto& [name, bytes] : originalFiles) {
        EXPECT_EQ(copyFiles[name], bytes) << name;
        copyFiles.erase(name);
    }
    EXPECT_EQ(copyFiles.count("copyB2_UTM31_V1.P190"), 1u);
    for (const auto& [name, bytes] : copyFiles)
        EXPECT_TRUE(name.starts_with("copyB2_")) << name;

    // The original reopened and run again: every file the copy placed stays,
    // byte for byte, and the original's own are its run's.
    ASSERT_TRUE(CloseWindow());
    StartOn(original);
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages().size(), 1u);
    const std::map<std::string, std::string> afterBoth = TestSupport::FilesOf(version);
    for (const auto& [name, bytes] : copyFiles) {
        ASSERT_EQ(afterBoth.count(name), 1u) << name;
        EXPECT_EQ(afterBoth.at(name), bytes) << name;
    }
    for (const auto& [name, bytes] : originalFiles)
        EXPECT_EQ(afterBoth.count(name), 1u) << name;

    // A node moved in the original and Save Poly File: its own file takes it, the copy's stays.
    const double moved = MoveFirstNodeWest();
    ASSERT_LT(moved, 489700.0);
    prompter.saveAnswers = {(folder / "Input/survey_polygon.csv").string()};
    Click(Window().SaveFileButton);
    EXPECT_NE(TestSupport::ReadFile(folder / "Input/survey_polygon.csv"), originalPolygon);
    EXPECT_EQ(TestSupport::ReadFile(folder / "Input/survey_polygon-2.csv"), originalPolygon);
}

TEST_F(SavedRunJourneyTest, SaveAsIntoAFolderWhereAnotherProjectTakesTheRootFileNameGivesTheCopyItsOwn)
{
    Start();
    // Another project in the target folder whose output root file name is the original's.
    const std::string other = CopyExample("survey3d", "target");
    const fs::path target = fs::path(other).parent_path();
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", target.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_EQ(Project().path, (target / "copy3d.kvprj").string());
    EXPECT_EQ(ProjectFile(Project().path).output.root_file_name, "copy3d");
    EXPECT_EQ(ProjectFile(other).output.root_file_name, "survey3d");
    // The other project's polygon file has the same bytes: still not the copy's.
    EXPECT_EQ(ProjectFile(Project().path).geometry.polyfile_parms.data_file_path, "Input/survey_polygon-2.csv");
}

TEST_F(SavedRunJourneyTest, ANewVersionIsNotRunUntilItsFirstRun)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_TRUE(MarkShown());
    ASSERT_TRUE(ChooseMenu({"Version", "New Version"}));
    ASSERT_EQ(Project().current_version, 2);
    EXPECT_FALSE(MarkShown());
    EXPECT_EQ(SavedProject().preplot_last_run_date, 0.0);
    Restart();
    EXPECT_EQ(Project().current_version, 2);
    EXPECT_FALSE(MarkShown());
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_TRUE(MarkShown());
    EXPECT_GT(SavedProject().preplot_last_run_date, 0.0);
}

// --- Automatic runs ---------------------------------------------------------------

TEST_F(SavedRunJourneyTest, AnAutomaticRunIsShownButNotStoredAndExitWithNoKeepsFileLinesAndMarkAgreeing)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_NEAR(StoredLineBearing(Database()), 0.0, 1e-3);
    const std::vector<double> runLines = StoredLinesSummary(Database());

    // Auto refresh on, the direction edited: the automatic run's lines show on
    // the plot; the project's database keeps the real run's, and the mark is off.
    Click(Window().Autorun);
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    Type(DirectionBox(), "10");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(Window().Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_NEAR(ShownLineBearing(), 10.0, 1e-3);
    const auto [shownKm, heldKm] = ShownAndHeldGridKm();
    EXPECT_EQ(shownKm, heldKm);
    EXPECT_NEAR(StoredLineBearing(Database()), 0.0, 1e-3);
    EXPECT_EQ(StoredLinesSummary(Database()), runLines);
    EXPECT_FALSE(MarkShown());

    // Exit, No: after the restart the window, the database and the mark are the saved project's.
    prompter.messageAnswers = {Gui::ResultNo};
    Restart();
    EXPECT_EQ(Messages(), std::vector<std::string>{EditedQuestion});
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    EXPECT_EQ(std::stod(DirectionBox()->text().toStdString()), 0.0);
    EXPECT_EQ(StoredLinesSummary(Database()), runLines);
    EXPECT_NEAR(ShownLineBearing(), 0.0, 1e-3);
    EXPECT_TRUE(MarkShown());

    // A real run after automatic ones stores its lines in the project's database.
    Click(Window().Autorun);
    Type(DirectionBox(), "20");
    ASSERT_TRUE(WaitForRun());
    EXPECT_NEAR(StoredLineBearing(Database()), 0.0, 1e-3);
    // The final version's files are there: run it again (Yes), saving the edit first (OK).
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultOk};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_NEAR(StoredLineBearing(Database()), 20.0, 1e-3);
    EXPECT_NEAR(ShownLineBearing(), 20.0, 1e-3);
    // The plot's "Grid km:" is that of the real run's lines.
    const auto [runKm, runHeldKm] = ShownAndHeldGridKm();
    EXPECT_EQ(runKm, runHeldKm);
    EXPECT_TRUE(MarkShown());
}

TEST_F(SavedRunJourneyTest, AnAutomaticRunWritesNothingOfTheProjectNeitherTheGeodeticFileNorTheProjectFile)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const fs::path geodeticFile = Project().GetGeodeticFilePath();
    const std::string geodetics = TestSupport::ReadFile(geodeticFile);
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    ASSERT_FALSE(geodetics.empty());

    // Auto refresh on, the direction 0 to 30: the bin grid the run sets up turns with the lines, in its own copy.
    Click(Window().Autorun);
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    Type(DirectionBox(), "30");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(Window().Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_NEAR(ShownLineBearing(), 30.0, 1e-3);
    EXPECT_TRUE(TestSupport::ReadFile(geodeticFile) == geodetics);
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);

    // The edit discarded: the geodetic file and the project file agree, and the mark is the real run's.
    prompter.messageAnswers = {Gui::ResultNo};
    const std::string path = ProjectPath();
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(TestSupport::ReadFile(geodeticFile) == geodetics);
    EXPECT_TRUE(TestSupport::ReadFile(ProjectPath()) == projectFile);
    StartOn(path);
    EXPECT_TRUE(TestSupport::ReadFile(geodeticFile) == geodetics);
    EXPECT_TRUE(MarkShown());
}

// --- New ---------------------------------------------------------------------------

TEST_F(SavedRunJourneyTest, ANewProjectInANewFolderIsHeldAgainstTheBatchCommandAndExitAsksNothing)
{
    StartOn("");
    const std::string folder = App::DefaultProjectsFolder() + "/North";
    ASSERT_FALSE(fs::exists(folder));
    prompter.dialogAnswers = {ProjectNameAndFolder("North", folder)};
    ASSERT_TRUE(ChooseMenu({"File", "New"}));
    const std::string path = folder + "/North.kvprj";
    ASSERT_EQ(Project().path, path);
    EXPECT_TRUE(fs::is_regular_file(folder + "/North.lock"));
    EXPECT_EQ(LogText().find("Cannot create file"), std::string::npos) << LogText();

    RunTestSupport::ChildRun::Options options;
    options.environment = {{"TMPDIR", PathOf("")}};
    {
        RunTestSupport::ChildRun batch(path, PathOf("batch.log"), options);
        EXPECT_EQ(batch.Wait(), Gui::ExitCode::RunFailed) << batch.Log();
        EXPECT_EQ(batch.errorText, "korvatel: Project " + path + " is in use by another run or window\n");
    }
    // A look at the Geodetic page edits nothing either.
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// --- No question where nothing was edited -----------------------------------------

TEST_F(SavedRunJourneyTest, ExitAfterOnlyLookingAtTheGeodeticPageAsksNothing)
{
    Start();
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    ASSERT_TRUE(ShowSetupPage("General"));
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    const std::string before = TestSupport::ReadFile(ProjectPath());
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), before);
}

TEST_F(SavedRunJourneyTest, ExitAfterSaveAsAsksNothing)
{
    Start();
    prompter.dialogAnswers = {ProjectNameAndFolder("copy3d", PathOf("elsewhere/copy3d"))};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_EQ(Project().path, PathOf("elsewhere/copy3d/copy3d.kvprj"));
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// --- The check before a run ------------------------------------------------------------

TEST_F(SavedRunJourneyTest, OneSourceAndOneStreamerAreToldToGiveTheBinWidthAndRunOnceItIsGiven)
{
    const std::string path = CopyWithOneSourceAndOneStreamer([](Domain::KorvatelProject& project) {
        project.vessel.streamers[0].X = 0.0;
        project.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
        project.geometry.sail_line_separation = 400.0;
    });
    StartOn(fs::weakly_canonical(path).string());
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Binning Grid: one source and one streamer give no automatic Bin width acrossline: "
                                       "choose Manual and enter the width, or add a source or a streamer on the Vessel "
                                       "page\n"});
    EXPECT_EQ(LogText().find("Launching preplot process"), std::string::npos);

    // On the Bin Grid page: Manual, 12.5; the run saves it and succeeds.
    ASSERT_TRUE(ShowSetupPage("Bin Grid"));
    ASSERT_TRUE(Choose(Beside<QComboBox>("Bin width acrossline:", SetupPage("Bin Grid")), "Manual"));
    Type(Named<QLineEdit>("BinGridBinWidth"), "12.5");
    ASSERT_EQ(Project().bin_grid.bin_wid, 12.5);
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultOk};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    EXPECT_GT(StoredSailLines(Database()), 0);
}

}  // namespace
