/*
 * Runs projects through BatchRunController and checks the exit code, the text on the two streams
 * and what the run stored in the project file, the preplot database and the output folder. The
 * first group writes a fixture project and uses a strip processor whose duringRun hook can abort
 * or throw in the middle of a run. The later groups copy example projects into a test folder,
 * remove old results, run them and then open the database read-only; they need the reference store
 * and are skipped without it.
 */
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/db/tests/DamagedFiles.h"
#include "domain/preplot/compute/tests/RunFixture.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "domain/preplot/formats/tests/OutputSelection.h"
#include "domain/px11/records/import/tests/ReaderTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>
#include <sstream>
#include <string>

namespace {

using Gui::BatchRunController;
using Gui::CommandLineOptions;

const std::string ExampleFolder = KORVATEL_SOURCE_DIR "/examples/survey3d";

class BatchRunTest : public RunFixture::RunTest {
protected:
    // The fixture's project written to its file; input paths relative to it.
    void WriteProject()
    {
        project.geometry.polyfile_parms.data_file_path = "survey.csv";
        Domain::KorvatelProjectManager manager;
        // A failed ASSERT leaves only this method, so the tests ask HasFatalFailure after calling
        // it.
        ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
    }

    int Run(CommandLineOptions options, bool isTerminal = false)
    {
        // Emptied so that a test with several runs, such as ReportsWhatCannotBeRun, compares the
        // text of the last one alone.
        out.str("");
        err.str("");
        BatchRunController controller(out, err, isTerminal);
        controller.databasesFolder = folder.string();
        return controller.Run(options);
    }
    // The lines of the log that are not empty.
    std::vector<std::string> LogLines() const
    {
        std::istringstream text(out.str());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    CommandLineOptions RunOf(const std::string& path, int version = 0) const
    {
        CommandLineOptions options;
        options.run = true;
        options.projectPath = path;
        options.version = version;
        return options;
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(BatchRunTest, RunsTheProjectAndStampsItsLastRun)
{
    WriteProject();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Run(RunOf(project.path)), Gui::ExitCode::Success) << out.str() << err.str();
    const std::string log = out.str();
    EXPECT_NE(log.find("Launching preplot process for project: survey"), std::string::npos) << log;
    EXPECT_NE(log.find("Progress: 2/4 Computing preplot\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Computing strips"), std::string::npos);
    EXPECT_NE(log.find("Processing finished."), std::string::npos);
    EXPECT_EQ(LineCount(1, Domain::SailLines), RunFixture::StripProcessor::SailLineCount);

    Domain::KorvatelProject saved;
    // Read again from the file, because the run opened its own copy of the project and the
    // fixture's object does not show the stamp.
    ASSERT_TRUE(Domain::KorvatelProjectManager().ReadProject(project.path, saved));
    EXPECT_GT(saved.preplot_last_run_date, 40000.0);
}

TEST_F(BatchRunTest, ProgressIsABarOnATerminal)
{
    WriteProject();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Run(RunOf(project.path), true), Gui::ExitCode::Success);
    // The bar has 20 cells, so 2 of 4 steps fill 10. The carriage return goes back to the start of
    // the line and the escape sequence clears it to the end, so a shorter text leaves no rest of a
    // longer one.
    EXPECT_NE(out.str().find("\r\033[K[##########          ] 2/4 Computing preplot"), std::string::npos);
    EXPECT_EQ(out.str().find("Progress:"), std::string::npos);
}

TEST_F(BatchRunTest, ProjectThatFailsTheCheckIsNotRun)
{
    // Set before the project is written, since the run reads the file.
    project.shot_points.interval = 0.0;
    WriteProject();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Run(RunOf(project.path)), Gui::ExitCode::RunFailed);
    const std::string log = out.str();
    EXPECT_NE(log.find("Project setup incomplete, the run will not start:\n"
                       " Shotpoints: SP Interval must be a positive number"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Launching"), std::string::npos);
    EXPECT_EQ(err.str(), "korvatel: the project set-up is incomplete\n");
    // Not even an empty preplot database is left behind.
    EXPECT_FALSE(std::filesystem::exists(project.GetPreplotDBPath()));
}

TEST_F(BatchRunTest, ReportsWhatCannotBeRun)
{
    WriteProject();
    if (HasFatalFailure())
        return;
    struct Case {
        CommandLineOptions options;
        std::string message;
    };
    const Case cases[] = {
        {RunOf(PathOf("missing.kvprj")), "korvatel: project file not found: " + PathOf("missing.kvprj") + "\n"},
        {RunOf(project.path, 2), "korvatel: the project has no version 2\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.options), Gui::ExitCode::RunFailed);
        EXPECT_EQ(err.str(), c.message);
    }
}

TEST_F(BatchRunTest, AbortedRunStoresNothingAndExitsAsAborted)
{
    WriteProject();
    if (HasFatalFailure())
        return;
    BatchRunController controller(out, err, false);
    controller.databasesFolder = folder.string();
    // The abort comes, as from Ctrl+C, while the processor runs.
    RunFixture::StripProcessor::duringRun = [&controller](RunFixture::StripProcessor& processor) {
        controller.RequestAbort();
        for (int i = 0; i < 1000 && !processor.IsAborted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    EXPECT_EQ(controller.Run(RunOf(project.path)), Gui::ExitCode::Aborted);
    EXPECT_NE(out.str().find("Processing aborted."), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "korvatel: the run was aborted\n");
    EXPECT_EQ(Scalar("select count(*) from preplot_line"), 0);
}

TEST_F(BatchRunTest, ExceptionInTheRunIsShownAsItsErrorBoxAndFailsTheRun)
{
    WriteProject();
    if (HasFatalFailure())
        return;
    // The exception leaves the processor in the middle of the run; it must end as a failed run and
    // not escape from Run.
    RunFixture::StripProcessor::duringRun = [](RunFixture::StripProcessor&) {
        throw std::runtime_error("Grid file is truncated");
    };
    EXPECT_EQ(Run(RunOf(project.path)), Gui::ExitCode::RunFailed) << out.str();
    // The text comes twice: alone at the start of err, then inside the box that reports the
    // failure.
    EXPECT_EQ(err.str().rfind("Error: Grid file is truncated\n", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("Error: Processing failed:\n\nGrid file is truncated\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("korvatel: the run failed\n"), std::string::npos);
    // The run's log ends with the failure, after the run's error, and never calls the run finished.
    const std::vector<std::string> lines = LogLines();
    // With fewer than three lines, end() - 3 below would point before the beginning.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Grid file is truncated", "Processing failed.", "Closed project: survey"}))
        << out.str();
    EXPECT_EQ(out.str().find("Processing finished."), std::string::npos) << out.str();
    Domain::KorvatelProject saved;
    ASSERT_TRUE(Domain::KorvatelProjectManager().ReadProject(project.path, saved));
    // A failed run must leave the date unset, where a finished one writes it.
    EXPECT_EQ(saved.preplot_last_run_date, 0.0);
}

TEST_F(BatchRunTest, RunWritesTheSelectedOutputFiles)
{
    // Clearing comes first, since it would undo the two choices below.
    OutputSelection::SelectNoOutput(project.output);
    project.output.output_report_txt = true;
    project.output.output_sail_lines_p111 = true;
    project.output.root_file_name = "survey";
    // Without the CRS id the name is the root, the version and the extension: survey_V1.txt.
    project.output.crs_id_in_file_name = false;
    WriteProject();
    if (HasFatalFailure())
        return;
    const int code = Run(RunOf(project.path));
    EXPECT_EQ(code, Gui::ExitCode::Success) << out.str() << err.str();
    const std::filesystem::path outputFolder = folder / "Output" / "Version_1";
    EXPECT_TRUE(std::filesystem::exists(outputFolder / "survey_V1.txt"));
    EXPECT_TRUE(std::filesystem::exists(outputFolder / "survey_V1.P111"));
    const std::string log = out.str();
    const std::size_t report = log.find("Writing Text file: ");
    const std::size_t lines = log.find("Writing P111 file: ");
    // Both texts must be found before their places are compared: npos is the largest value, so a
    // missing P111 line would otherwise count as the later one.
    EXPECT_TRUE(report != std::string::npos && lines != std::string::npos && report < lines) << log;
}

// The example project of the repository, copied so that its run writes nothing there.
class ExampleProjectTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
        // The copy takes along whatever the example folder holds, so old results are removed from
        // it afterwards; lines left in an old database could otherwise be taken for those of the
        // new run.
        std::filesystem::copy(ExampleFolder, folder, std::filesystem::copy_options::recursive);
        // Left by a run in the working tree, never committed.
        std::filesystem::remove_all(folder / "survey3d.db");
        std::filesystem::remove_all(folder / "Output");
        path = PathOf("survey3d.kvprj");
    }
    void TearDown() override
    {
        RunFixture::UnregisterStripProcessor();
        FolderTest::TearDown();
    }

    std::string path;
};

TEST_F(ExampleProjectTest, OpensAndPassesTheCheck)
{
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(path, project)) << manager.GetErrorText();
    EXPECT_EQ(project.general.survey_type, Domain::SurveyType::ThreeD);
    EXPECT_EQ(project.geodetic.selected_crs_code, 32631);
    EXPECT_EQ(project.GetNumSources(), 2);
    EXPECT_EQ(project.GetNumStreamers(), 2);
    Domain::ModuleData model(App::DefaultDatabasesFolder());
    model.SetProject(project);
    // Errors from loading the model are looked for before the checker runs, so a failure shows
    // which of the two steps found it.
    EXPECT_FALSE(model.HasErrors()) << model.GetErrorText();
    ASSERT_EQ(model.surveyPolygon.GetNodeCount(), 4);
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    EXPECT_FALSE(checker.HasErrors()) << checker.GetErrorText();
}

TEST_F(ExampleProjectTest, RunStoresSailAndCMPLinesAndTheFullFoldPolygon)
{
    std::ostringstream out;
    std::ostringstream err;
    CommandLineOptions options;
    options.run = true;
    options.projectPath = path;
    BatchRunController controller(out, err, false);
    ASSERT_EQ(controller.Run(options), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("Computing sail lines\n"), std::string::npos) << out.str();
    DB::SQLite database(PathOf("survey3d.db"), DB::SQLite::ModeReadOnly);
    // A 2 km square, sail lines 100 m apart from 50 m inside the west edge,
    // four CMP lines 25 m apart on each, 81 shot points 25 m apart.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=0"), 20);
    // Four CMP lines on each of the 20 sail lines, which lie from 50 m to 1950 m across the square
    // at steps of 100 m.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=1"), 80);
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                     "s.preplot_line_id = l.id where l.type=0 and s.fsp=1001 and s.lsp=1081 "
                                     "and s.num_sp=81 and s.E1=490050 and s.N1=5730000 and s.N2=5732000"),
              1);
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_polygon where version=1 and type=0"), 1);
    // One node per corner, so the first point is not stored again to close the polygon.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_polygon_node n join preplot_polygon p on "
                                     "n.preplot_polygon_id = p.id where p.type=0"),
              4);
}


// Copies of the example whose geodetic file or preplot database a disk fault, a
// copy cut short or a careless user damaged: the run ends with exit status 1
// and the file's own message, and no file of the project changes.
TEST_F(ExampleProjectTest, DamagedGeodeticFileOrPreplotDatabaseEndsTheRunWithItsMessage)
{
    {
        // The preplot database of a first run, to damage below.
        std::ostringstream out;
        std::ostringstream err;
        CommandLineOptions options;
        options.run = true;
        options.projectPath = path;
        BatchRunController controller(out, err, false);
        ASSERT_EQ(controller.Run(options), Gui::ExitCode::Success) << out.str() << err.str();
    }
    // Makes the damage function for one table. The name is captured by value, because the returned
    // function is called after the argument is gone.
    const auto page = [](const std::string& table) {
        return [table](const std::string& file) { TestSupport::DamageTablePage(file, table); };
    };
    const auto cut = [](const std::string& file) { TestSupport::CutFile(file, 3000); };
    const std::string geodeticDamaged = "korvatel: The project's geodetic database is damaged: ";
    const std::string preplotDamaged = "korvatel: The project's preplot database is damaged: ";
    // The extension picks the file to damage, so one loop serves both the geodetic file and the
    // preplot database.
    struct Case {
        const char* name;
        const char* extension;
        std::function<void(const std::string&)> damage;
        std::string message;  // what the file's path follows
    };
    const std::vector<Case> cases = {
        {"geodetic page", "gpf", page("epsg_coordoperationparamvalue"), geodeticDamaged},
        {"geodetic cut", "gpf", cut, geodeticDamaged},
        {"geodetic text", "gpf", TestSupport::ReplaceByText, "korvatel: The project's geodetic file "},
        {"preplot page", "db", page("preplot_line_segment"), preplotDamaged},
        {"preplot cut", "db", cut, preplotDamaged},
        {"preplot text", "db", TestSupport::ReplaceByText, preplotDamaged},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so the damage of one cannot hide that of the next.
        TestSupport::TempFolder copy("korvatel-damaged");
        std::filesystem::copy(folder, copy.Path(), std::filesystem::copy_options::recursive);
        const std::string project = copy.File("survey3d.kvprj");
        // The message names the full path, so the expected text is built from the full path too.
        const std::string damaged = Utils::GetFullPath(copy.File(std::string("survey3d.") + c.extension));
        c.damage(damaged);
        // Taken after the damage and before the run, so the comparison at the end tells what the
        // run changed and not what the damage did.
        std::vector<std::string> before;
        for (const char* name : {"survey3d.kvprj", "survey3d.gpf", "survey3d.db"})
            before.push_back(TestSupport::ReadFileBytes(copy.File(name)));

        std::ostringstream out;
        std::ostringstream err;
        CommandLineOptions options;
        options.run = true;
        options.projectPath = project;
        BatchRunController controller(out, err, false);
        EXPECT_EQ(controller.Run(options), Gui::ExitCode::RunFailed) << c.name << "\n" << out.str() << err.str();
        EXPECT_EQ(err.str().rfind(c.message + damaged, 0), 0u) << c.name << ": " << err.str();
        if (c.message == geodeticDamaged || c.message == preplotDamaged) {
            // SQLite's own words on the next line.
            EXPECT_GT(err.str().size(), c.message.size() + damaged.size() + 2) << err.str();
            // The line break stands directly behind the path, at the index of message plus path;
            // the size check before it wants at least two more characters after the break.
            EXPECT_EQ(err.str()[c.message.size() + damaged.size()], '\n') << err.str();
        } else {
            EXPECT_EQ(err.str(), c.message + damaged + " is not a geodetic database\n");
        }
        // The damage must be met before the run is launched, in line with the unchanged files
        // below.
        EXPECT_EQ(out.str().find("Launching preplot process"), std::string::npos) << c.name;
        // Counts along with the names, which must stand in the same order as in the loop that
        // filled before.
        std::size_t index = 0;
        for (const char* name : {"survey3d.kvprj", "survey3d.gpf", "survey3d.db"})
            EXPECT_TRUE(TestSupport::ReadFileBytes(copy.File(name)) == before[index++]) << c.name << ", " << name;
    }
}

class OBNExampleProjectTest : public TestSupport::FolderTest {};

TEST_F(OBNExampleProjectTest, RunStoresSourceLinesOverTheSourcePolygon)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/obn", folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(folder / "obn.db");
    std::filesystem::remove_all(folder / "Output");
    std::ostringstream out;
    std::ostringstream err;
    CommandLineOptions options;
    options.run = true;
    options.projectPath = PathOf("obn.kvprj");
    BatchRunController controller(out, err, false);
    ASSERT_EQ(controller.Run(options), Gui::ExitCode::Success) << out.str() << err.str();
    // With 1 km added on each side, the area of 2 km by 3 km grows to 4 km by 5 km. Its shorter
    // side alone has room for 40 spacings of 100 m, and the bound of 38 below leaves some play at
    // the edges.
    DB::SQLite database(PathOf("obn.db"), DB::SQLite::ModeReadOnly);
    // Nodes over 2 km by 3 km, the source polygon 1 km wider all round,
    // source lines 100 m apart.
    EXPECT_GE(database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=0"), 38);
    // Unlike the 3D example, whose run stores one polygon of type 0, this run must store none.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_polygon where version=1 and type=0"), 0);
}


class CorridorExampleProjectTest : public TestSupport::FolderTest {};

TEST_F(CorridorExampleProjectTest, SailLinesBendAtTheBorderOneSeparationApart)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/corridor", folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(folder / "corridor.db");
    std::filesystem::remove_all(folder / "Output");
    std::ostringstream out;
    std::ostringstream err;
    CommandLineOptions options;
    options.run = true;
    options.projectPath = PathOf("corridor.kvprj");
    BatchRunController controller(out, err, false);
    ASSERT_EQ(controller.Run(options), Gui::ExitCode::Success) << out.str() << err.str();
    DB::SQLite database(PathOf("corridor.db"), DB::SQLite::ModeReadOnly);
    // The segments of the sail lines in line order, east first then turned 30 degrees.
    auto rows = database.Select("select l.num, s.idx, s.E1, s.N1, s.E2, s.N2 from preplot_line l join "
                                "preplot_line_segment s on s.preplot_line_id = l.id where l.version=1 and l.type=0 "
                                "order by l.num, s.idx");
    // The loop below reads a row before it asks for the next, so an empty result has to stop the
    // test here.
    ASSERT_TRUE(rows);
    struct Segment {
        double E1, N1, E2, N2;
    };
    std::vector<std::vector<Segment>> lines;
    int lastNum = -1;
    do {
        // A new line begins when the number changes, which works because the rows come ordered by
        // line number. The first row has no line to join yet.
        if (lines.empty() || rows->GetInt(0) != lastNum)
            lines.emplace_back();
        lastNum = rows->GetInt(0);
        lines.back().push_back({rows->GetDouble(2), rows->GetDouble(3), rows->GetDouble(4), rows->GetDouble(5)});
    } while (rows->Next());
    // A 1 km corridor, sail lines 100 m apart.
    ASSERT_GE(lines.size(), 9u);
    // Distance of a point from the endless line through a segment: the cross product over the
    // segment's length. For a segment from (0, 0) to (10, 0) and the point (3, 100) it is 1000 /
    // 10 = 100. The segment must have a length, as it is the divisor.
    auto distance = [](const Segment& s, double E, double N) {
        const double dE = s.E2 - s.E1, dN = s.N2 - s.N1;
        return std::fabs((E - s.E1) * dN - (N - s.N1) * dE) / std::hypot(dE, dN);
    };
    for (std::size_t q = 0; q + 1 < lines.size(); ++q) {
        // Both lines must have two legs before they are indexed below; q + 1 stays inside because
        // the loop ends one line early.
        ASSERT_EQ(lines[q].size(), 2u) << q;
        ASSERT_EQ(lines[q + 1].size(), 2u) << q;
        // atan2 of east over north is a bearing clockwise from north, so a first leg to the east
        // has 90 degrees and the second 120.
        EXPECT_NEAR(std::atan2(lines[q][1].E2 - lines[q][1].E1, lines[q][1].N2 - lines[q][1].N1) -
                        std::atan2(lines[q][0].E2 - lines[q][0].E1, lines[q][0].N2 - lines[q][0].N1),
                    30 * M_PI / 180, 1e-6);
        // The first legs are measured at the start of the next line and the second legs at its
        // end, away from the bend. As the distance is to an endless line, the ends need not lie
        // level with each other.
        EXPECT_NEAR(distance(lines[q][0], lines[q + 1][0].E1, lines[q + 1][0].N1), 100.0, 0.01) << q;
        EXPECT_NEAR(distance(lines[q][1], lines[q + 1][1].E2, lines[q + 1][1].N2), 100.0, 0.01) << q;
    }
}

// An example project of the repository copied and run through the batch command.
class SurveyExampleTest : public TestSupport::FolderTest {
protected:
    // False when the run did not succeed; the log is kept in out.
    bool RunExample(const std::string& name)
    {
        std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/" + name, folder, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(folder / (name + ".db"));
        std::filesystem::remove_all(folder / "Output");
        CommandLineOptions options;
        options.run = true;
        options.projectPath = PathOf(name + ".kvprj");
        BatchRunController controller(out, err, false);
        return controller.Run(options) == Gui::ExitCode::Success;
    }
    // Per sail line of the version: its name, its segments' counts of shot points and grid lengths.
    struct StoredLine {
        std::string name;
        // counts and lengths get one entry per segment, so index k means the same leg in both.
        std::vector<int> counts;
        std::vector<double> lengths;
    };
    std::vector<StoredLine> SailLines(const std::string& name) const
    {
        DB::SQLite database(PathOf(name + ".db"), DB::SQLite::ModeReadOnly);
        // Ordered by id and not by number, and the tests that index the result rely on that order.
        auto rows = database.Select("select l.id, l.name, s.num_sp, s.grid_len from preplot_line l join "
                                    "preplot_line_segment s on s.preplot_line_id = l.id where l.version=1 and "
                                    "l.type=0 order by l.id, s.idx");
        std::vector<StoredLine> lines;
        int lastId = -1;
        // Without rows the list is empty, so the tests check its size before they index it.
        if (!rows)
            return lines;
        do {
            if (lines.empty() || rows->GetInt(0) != lastId)
                lines.push_back({rows->GetText(1), {}, {}});
            lastId = rows->GetInt(0);
            lines.back().counts.push_back(rows->GetInt(2));
            lines.back().lengths.push_back(rows->GetDouble(3));
        } while (rows->Next());
        return lines;
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SurveyExampleTest, LinesExampleSnapsLegsAndCutsTheLineAcrossThePlatform)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    ASSERT_TRUE(RunExample("lines2d")) << out.str() << err.str();
    const std::vector<StoredLine> lines = SailLines("lines2d");
    std::vector<std::string> names;
    // A leg of n shot points has n - 1 intervals: 81 points measure 80 x 25 m = 2000 m.
    for (const StoredLine& line : lines) {
        names.push_back(line.name);
        // Every leg a whole number of 25 m intervals.
        for (std::size_t k = 0; k < line.counts.size(); ++k)
            EXPECT_NEAR(line.lengths[k], (line.counts[k] - 1) * 25.0, 1e-6) << line.name << " leg " << k;
    }
    // The line through the platform's zone is cut in two, appended after the others.
    EXPECT_EQ(names, (std::vector<std::string>{"2001", "2003", "2004", "2002", "2002B"}));
    // The comparison of names goes on after a failure, so the size is made sure of before the
    // indexing.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].counts, std::vector<int>{81});
    EXPECT_EQ(lines[2].counts, (std::vector<int>{41, 41}));
    EXPECT_EQ(lines[3].counts, std::vector<int>{37});
}

TEST_F(SurveyExampleTest, CircleExampleRoundsItsRadiusToWholeIntervals)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    ASSERT_TRUE(RunExample("circle")) << out.str() << err.str();
    EXPECT_NE(out.str().find("Radius adjusted for SP interval\n"), std::string::npos) << out.str();
    const std::vector<StoredLine> lines = SailLines("circle");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Circle");
    // 1 km rounded to 251 intervals of 25 m: 250 chords, the start not repeated.
    ASSERT_EQ(lines[0].counts.size(), 250u);
    DB::SQLite database(PathOf("circle.db"), DB::SQLite::ModeReadOnly);
    auto rows = database.Select("select E1, N1 from preplot_line_segment");
    ASSERT_TRUE(rows);
    do {
        // A radius of 1 km gives a circumference of 6283.2 m, or 251.3 intervals of 25 m. 251
        // whole ones make 6275 m and so a radius of 6275 / (2 x 3.14159) = 998.697 m. Each chord
        // must start on that circle.
        EXPECT_NEAR(std::hypot(rows->GetDouble(0) - 491000.0, rows->GetDouble(1) - 5731000.0), 998.697, 0.001);
    } while (rows->Next());
}

TEST_F(SurveyExampleTest, Base4DExampleStoresEveryLineInBothDirections)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    ASSERT_TRUE(RunExample("base4d")) << out.str() << err.str();
    const std::vector<StoredLine> lines = SailLines("base4d");
    ASSERT_EQ(lines.size(), 40u);
    // The first 20 lines carry one direction in their names and the other 20 the opposite one, so
    // the order by id keeps each direction together.
    for (std::size_t q = 0; q < lines.size(); ++q)
        EXPECT_TRUE(lines[q].name.ends_with(q < 20 ? "_000" : "_180")) << lines[q].name;
    DB::SQLite database(PathOf("base4d.db"), DB::SQLite::ModeReadOnly);
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=1"), 160);
    // Extended past the end by half the 3 km streamers raised to a whole interval.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                     "s.preplot_line_id = l.id where l.type=0 and s.fsp=1001 and s.lsp=1142"),
              20);
    // The opposite direction counts down: from 1081 it reaches 1001 after 80 intervals and goes on
    // by 61 to 940, just as the other direction goes on by 61 from 1081 to 1142.
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                     "s.preplot_line_id = l.id where l.type=0 and s.fsp=1081 and s.lsp=940"),
              20);
}

// The example's P1/11 and P6/11 output reads alike whatever the number of threads the
// reader makes its records on: records, messages, counts, progress and header.
TEST_F(SurveyExampleTest, Survey3DExampleOutputReadsAlikeOnEveryWorkerCount)
{
    if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
        GTEST_SKIP() << "no reference store";
    const bool ran = RunExample("survey3d");
    ASSERT_TRUE(ran) << out.str() << err.str();
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    std::vector<std::string> read;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "Output")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".P111" && extension != ".P611")
            continue;
        // Noted for the check at the end, which tells that one file of each kind was read; a
        // folder without them would otherwise pass the loop unseen.
        read.push_back(extension);
        ImportTests::ExpectSameReadingOnWorkers(entry.path().string(), options);
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{".P111", ".P611"}));
}

}  // namespace
