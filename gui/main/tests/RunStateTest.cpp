// A run changes the project all or nothing: after a failed, aborted or killed
// run the version folder, the preplot database and the geodetic file are the
// previous run's (a kill is undone by the next opening), after a successful
// one they are all the new run's, and the PDF map and the report's sketch draw
// the lines of the run that writes them. The program runs as a child process,
// held at a named step (KORVATEL_PAUSE_AT) where a test kills it.

#include "app/tests/TestSupport.h"
#include "domain/project/data/Settings.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::ExampleRun;
using RunTestSupport::ChildRun;

// The page of a PDF file rendered (pdftoppm, 50 dots per inch): the most runs of
// sail-line green along one pixel row, which is the number of sail lines drawn
// across the survey.
int GreenLinesOnPage(const std::string& pdf, int page, const std::string& scratch)
{
    const std::string base = scratch + "/page";
    const std::string command = "pdftoppm -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + pdf + "' '" + base + "'";
    if (std::system(command.c_str()) != 0)
        return -1;
    std::ifstream image(base + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    image >> magic >> width >> height >> maximum;
    image.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255)
        return -1;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    image.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    int most = 0;
    for (int y = 0; y < height; ++y) {
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            const bool green = pixel[1] > 120 && pixel[1] > pixel[0] + 60 && pixel[1] > pixel[2] + 60;
            if (green && !inside)
                ++runs;
            inside = green;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The first page of a PDF file whose text holds the word; 0 when none does.
int PageWith(const std::string& pdf, const std::string& word)
{
    for (int page = 1; page < 50; ++page) {
        const std::string text = ExampleRunSupport::CommandOutput("pdftotext -f " + std::to_string(page) + " -l " +
                                                                  std::to_string(page) + " '" + pdf + "' - 2>&1");
        if (text.find("Wrong page range") != std::string::npos || text.find("Error") != std::string::npos)
            return 0;
        if (text.find(word) != std::string::npos)
            return page;
    }
    return 0;
}

class RunStateTest : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        if (!ExampleRunSupport::HasTool("sqlite3"))
            GTEST_SKIP() << "no sqlite3 program";
        Copy("survey3d");
        fs::create_directories(folder / "config");
        fs::create_directories(folder / "tmp");
    }

    ChildRun::Options Options(const std::string& pauseAt = {}) const
    {
        ChildRun::Options options;
        options.environment = {{"XDG_CONFIG_HOME", PathOf("config")},
                               {"TMPDIR", PathOf("tmp")},
                               {"QT_QPA_PLATFORM", "offscreen"}};
        if (!pauseAt.empty())
            options.environment.emplace_back("KORVATEL_PAUSE_AT", pauseAt);
        return options;
    }
    int RunChild(const std::string& pauseAt = {})
    {
        ChildRun run(ProjectPath(), PathOf("run.log"), Options(pauseAt));
        const int code = run.Wait();
        lastLog = run.Log();
        lastErrors = run.errorText;
        return code;
    }
    fs::path VersionFolder() const { return folder / "Output" / "Version_1"; }

    // Everything a run may change, as one comparable record.
    struct State {
        std::map<std::string, std::string> files;
        std::string database;
        std::string geodetics;
        std::string project;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const
    {
        return {TestSupport::FilesOf(VersionFolder(), true), TestSupport::StoreDump(PathOf("survey3d.db")),
                TestSupport::StoreDump(PathOf("survey3d.gpf")),
                TestSupport::ReadFile(ProjectPath())};
    }
    // Which parts differ, for a failure's message.
    static std::string Differences(const State& a, const State& b)
    {
        std::string text;
        if (a.files != b.files)
            text += " files";
        if (a.database != b.database)
            text += " database";
        if (a.geodetics != b.geodetics)
            text += " geodetics";
        if (a.project != b.project)
            text += " project";
        return text.empty() ? " none" : text;
    }
    // The window's opening of the project: what a killed run left is undone or completed.
    void OpenInTheWindow()
    {
        Gui::MainFormController window(nullptr, PathOf("config/korvatel/korvatel.ini"));
        ASSERT_TRUE(window.OpenProject(ProjectPath(), false));
        window.CloseProject();
    }
    void TurnTheLines()
    {
        Edit([](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    }
    void ShrinkThePolygon()
    {
        // The east half of the square: 10 sail lines.
        TestSupport::WriteFile(folder / "Input" / "survey_polygon.csv",
                               "491000.00,5730000.00\r\n492000.00,5730000.00\r\n492000.00,5732000.00\r\n"
                               "491000.00,5732000.00\r\n");
    }
    int SailLines() const
    {
        return Database().ExecuteScalar("select count(*) from preplot_line where version=1 and type=0");
    }

    std::string lastLog;
    std::string lastErrors;
};

TEST_F(RunStateTest, MapAndSketchDrawTheLinesOfTheRunThatWritesThem)
{
    if (!ExampleRunSupport::HasTool("pdftoppm") || !ExampleRunSupport::HasTool("pdftotext"))
        GTEST_SKIP() << "no poppler-utils";
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"output_map_pdf", "1"}, {"output_report_pdf", "1"}});
    const std::string map = (VersionFolder() / "survey3d_UTM31_V1_map.pdf").string();
    const std::string report = (VersionFolder() / "survey3d_UTM31_V1.pdf").string();
    struct Pass {
        const char* name;
        std::function<void()> before;
        int lines;
    };
    for (const Pass& pass : {Pass{"the first run", [] {}, 20}, Pass{"after the polygon shrank", [this] {
                                                                         ShrinkThePolygon();
                                                                     },
                                                                     10}}) {
        SCOPED_TRACE(pass.name);
        pass.before();
        ASSERT_EQ(RunChild(), Gui::ExitCode::Success) << lastLog << lastErrors;
        ASSERT_EQ(SailLines(), pass.lines);
        EXPECT_EQ(GreenLinesOnPage(map, 1, PathOf("tmp")), pass.lines);
        const int sketch = PageWith(report, "SKETCH");
        ASSERT_GT(sketch, 0);
        EXPECT_EQ(GreenLinesOnPage(report, sketch, PathOf("tmp")), pass.lines);
    }
}

// The report's tables of corners (the polygons, the full-fold polygon, the bin
// grid origin) were laid out for 81 characters of Consolas: the stand-in font
// keeps each row on one line, its J column too.
TEST_F(RunStateTest, TheReportsCornerTablesKeepEachRowOnOneLine)
{
    if (!ExampleRunSupport::HasTool("pdftotext"))
        GTEST_SKIP() << "no poppler-utils";
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"output_report_pdf", "1"}});
    ASSERT_EQ(RunChild(), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::string report = (VersionFolder() / "survey3d_UTM31_V1.pdf").string();
    const std::string text = ExampleRunSupport::CommandOutput("pdftotext -layout '" + report + "' - 2>&1");
    // A row: its latitude and longitude, then I and J on the same line.
    const std::regex position(R"(\d+ \d+\.\d+ [NS] +\d+ \d+\.\d+ [EW])");
    const std::regex wholeRow(R"(\d+ \d+\.\d+ [NS] +\d+ \d+\.\d+ [EW] +\d+\.\d+ +\d+\.\d+ *$)");
    const std::regex numberAlone(R"(^ *\d+\.\d+ *$)");
    std::istringstream lines(text);
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, numberAlone)) << "a wrapped column: '" << line << "'";
        if (!std::regex_search(line, position))
            continue;
        ++rows;
        EXPECT_TRUE(std::regex_search(line, wholeRow)) << "'" << line << "'";
    }
    // The polygon as read and as adjusted, the bin grid origin and the full-fold polygon.
    EXPECT_EQ(rows, 4 + 4 + 1 + 4) << text;
}

// The secondary-CRS pass stores nothing: its map and sketch draw the lines it
// computed in the secondary CRS, beside the survey-CRS files.
TEST_F(RunStateTest, SecondaryCRSMapAndSketchDrawThePassesOwnLines)
{
    if (!ExampleRunSupport::HasTool("pdftoppm") || !ExampleRunSupport::HasTool("pdftotext"))
        GTEST_SKIP() << "no poppler-utils";
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"output_map_pdf", "1"},
                                                      {"output_report_pdf", "1"},
                                                      {"selected_crs_code_2", "32632"},
                                                      {"second_crs_active", "1"},
                                                      {"crs_id_2", "UTM32"}});
    ASSERT_EQ(RunChild(), Gui::ExitCode::Success) << lastLog << lastErrors;
    EXPECT_NE(lastLog.find("Progress: 5/5 Secondary CRS"), std::string::npos) << lastLog;
    for (const char* crs : {"UTM31", "UTM32"}) {
        SCOPED_TRACE(crs);
        const std::string base = (VersionFolder() / ("survey3d_" + std::string(crs) + "_V1")).string();
        EXPECT_EQ(GreenLinesOnPage(base + "_map.pdf", 1, PathOf("tmp")), 20);
        const int sketch = PageWith(base + ".pdf", "SKETCH");
        ASSERT_GT(sketch, 0);
        EXPECT_EQ(GreenLinesOnPage(base + ".pdf", sketch, PathOf("tmp")), 20);
    }
}

TEST_F(RunStateTest, OutputNameThatIsAFolderLeavesTheProjectAsBefore)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    TurnTheLines();
    const fs::path taken = VersionFolder() / "survey3d_UTM31_V1.P190";
    fs::remove(taken);
    fs::create_directory(taken);
    const State before = Snapshot();
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
    EXPECT_NE(out.str().find("Cannot write file: " + taken.string() + ": Is a directory"), std::string::npos)
        << out.str();
    const State after = Snapshot();
    EXPECT_TRUE(after == before) << "changed:" << Differences(before, after);
    EXPECT_TRUE(fs::is_directory(taken));
}

// A file that cannot be replaced (a mount point: "Device or resource busy"),
// met after the first files were moved: they are moved back.
TEST_F(RunStateTest, FileThatCannotBeReplacedLeavesTheProjectAsBefore)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    TurnTheLines();
    const fs::path busy = VersionFolder() / "survey3d_UTM31_V1.pointm.shx";
    TestSupport::WriteFile(folder / "tmp" / "mounted", "mounted over the index");
    if (std::system(("mount --bind '" + PathOf("tmp/mounted") + "' '" + busy.string() + "' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "no bind mount here";
    const State before = Snapshot();
    const int code = Run();
    const State after = Snapshot();
    (void)std::system(("umount '" + busy.string() + "'").c_str());
    EXPECT_EQ(code, Gui::ExitCode::RunFailed) << out.str();
    EXPECT_NE(out.str().find("Cannot write file: " + busy.string() + ": Device or resource busy"), std::string::npos)
        << out.str();
    EXPECT_TRUE(after == before) << "changed:" << Differences(before, after);
}

// Killed while the files are written (after the lines were stored) or at the
// first move into the version folder: the window's next opening puts the
// previous run's state back, and the next run completes as any other.
TEST_F(RunStateTest, KilledRunIsUndoneByTheNextOpeningAndTheNextRunCompletes)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    TurnTheLines();
    // The window's opening sets the bin grid of the turned lines up in the geodetic file.
    OpenInTheWindow();
    const State before = Snapshot();
    for (const char* step : {"writing", "placing"}) {
        SCOPED_TRACE(step);
        {
            ChildRun run(ProjectPath(), PathOf("run.log"), Options(step));
            ASSERT_TRUE(run.WaitForPause(step)) << run.errorText << run.Log();
            run.Signal(SIGKILL);
            EXPECT_EQ(run.Wait(), 128 + SIGKILL);
        }
        // The lines were stored before the kill: the project is mixed until it is opened.
        EXPECT_NE(TestSupport::StoreDump(PathOf("survey3d.db")), before.database);
        OpenInTheWindow();
        const State after = Snapshot();
        EXPECT_TRUE(after == before) << "changed:" << Differences(before, after);
    }
    ASSERT_EQ(RunChild(), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State after = Snapshot();
    EXPECT_NE(after.database, before.database);
    EXPECT_NE(after.files, before.files);
    EXPECT_EQ(after.files.size(), before.files.size());
}

// The next batch run undoes a killed one before it begins: a run aborted after
// that leaves the previous state too.
TEST_F(RunStateTest, KilledRunIsUndoneByTheNextRunOfTheCommand)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    TurnTheLines();
    // The polygon too: the stored input polygon and the bin grid change with it.
    ShrinkThePolygon();
    const State before = Snapshot();
    {
        ChildRun run(ProjectPath(), PathOf("run.log"), Options("placing"));
        ASSERT_TRUE(run.WaitForPause("placing")) << run.errorText << run.Log();
        run.Signal(SIGKILL);
        EXPECT_EQ(run.Wait(), 128 + SIGKILL);
    }
    {
        ChildRun run(ProjectPath(), PathOf("run.log"), Options("computing"));
        ASSERT_TRUE(run.WaitForPause("computing")) << run.errorText << run.Log();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText << run.Log();
    }
    EXPECT_EQ(SailLines(), 20);
    const State after = Snapshot();
    EXPECT_TRUE(after == before) << "changed:" << Differences(before, after);
}

TEST_F(RunStateTest, ReadOnlyRunOfASharedProjectWritesNoneOfItsFiles)
{
    const std::string settingsPath = ShareTheProjectWithAnnaAndBob();
    Domain::UserManager users(folder.string());
    ASSERT_EQ(Run(settingsPath), Gui::ExitCode::Success) << out.str() << err.str();

    // Bob holds it; the polygon and the lines changed since the stores were written.
    ASSERT_TRUE(users.LockFile(ProjectPath(), "bob"));
    TurnTheLines();
    ShrinkThePolygon();
    const std::string database = TestSupport::ReadFile(PathOf("survey3d.db"));
    const std::string geodetics = TestSupport::ReadFile(PathOf("survey3d.gpf"));
    const State before = Snapshot();
    EXPECT_EQ(Run(settingsPath), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_TRUE(TestSupport::ReadFile(PathOf("survey3d.db")) == database);
    EXPECT_TRUE(TestSupport::ReadFile(PathOf("survey3d.gpf")) == geodetics);
    const State after = Snapshot();
    EXPECT_TRUE(after == before) << "changed:" << Differences(before, after);
}

// A run whose file names changed (another CRS id in them) leaves only its own
// set: the previous run's files of the other names go, and come back when the
// run fails.
TEST_F(RunStateTest, RunWithOtherFileNamesLeavesNoFileOfThePreviousSet)
{
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const State first = Snapshot();
    TestSupport::WriteFile(VersionFolder() / "notes.txt", "the user's own");
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"crs_id_1", "WGS84UTM31"}});
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const State second = Snapshot();
    std::size_t renamed = 0;
    for (const auto& [name, bytes] : second.files) {
        EXPECT_EQ(name.find("_UTM31_V1"), std::string::npos) << name;
        renamed += name.find("_WGS84UTM31_V1") != std::string::npos;
    }
    EXPECT_EQ(renamed + 2, second.files.size());  // the list of placed files and the user's note
    EXPECT_EQ(second.files.size(), first.files.size() + 1);
    EXPECT_EQ(second.files.at("notes.txt"), "the user's own");
}

}  // namespace
