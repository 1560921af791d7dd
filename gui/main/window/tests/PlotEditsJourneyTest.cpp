// Journeys through the plot's edits of every input it edits (a 3D or segmented
// survey's polygon, an OBN survey's source polygon, a 2D survey's lines): an
// edit saved with Save File stays the project's input, in the window at once
// and in the project on Yes at closing, and the next run computes from it; an
// edit stored after a run leaves the run's files out of date until a run.

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/InputPaths.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/common/dialogs/qt/LogViewFrame.h"
#include "gui/main/online/qt/OnlineServicesDialog.h"
#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"
#include "gui/plot/window/PlotImageFormController.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PlotEditsJourneyTest : public Journey::MainWindowJourney {
protected:
    Gui::TPlotImageForm& ShowThePlot() { return ShowPlotWindow(); }
    fs::path Folder() const { return fs::path(ProjectPath()).parent_path(); }
    const Domain::ModuleData& Model() { return Window().Controller().GetModel(); }
    QToolButton* Undo(Gui::TPlotImageForm& plot) { return plot.ToolButton(Gui::PlotToolButton::UndoEdit); }
    // What an edit changes: the polygon's nodes, or a 2D survey's waypoints as entered.
    using Geometry = std::vector<coord_struct>;
    Geometry Shown(bool lines)
    {
        Geometry nodes;
        if (lines) {
            for (const Domain::EnteredLine& line : Model().enteredLines.Get())
                for (const Domain::EnteredWaypoint& waypoint : line.waypoints)
                    nodes.push_back(coord_struct::Make(waypoint.E, waypoint.N));
        } else {
            for (const poly_node_struct& node : Model().surveyPolygon.nodes)
                nodes.push_back(coord_struct::Make(node.E, node.N));
        }
        return nodes;
    }
    static std::string Text(const Geometry& nodes)
    {
        std::string text;
        for (const coord_struct& node : nodes)
            text += std::to_string(node.E) + "," + std::to_string(node.N) + " ";
        return text;
    }
    // To the least decimals a file or the report holds.
    static bool Same(const Geometry& a, const Geometry& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const coord_struct& x, const coord_struct& y) {
            return std::fabs(x.E - y.E) < 0.011 && std::fabs(x.N - y.N) < 0.011;
        });
    }
    // The polygon's first node, or line 2004's end as the plot shows it.
    coord_struct EditedNode(bool lines)
    {
        if (lines) {
            const Domain::PreplotLine* line = ShownLine("2004");
            return line ? coord_struct::Make(line->segments.back().E2, line->segments.back().N2) : coord_struct{};
        }
        const poly_node_struct& node = Model().surveyPolygon.nodes.at(0);
        return coord_struct::Make(node.E, node.N);
    }
    // 50 m east of line 2001's middle; 30 m outside the middle of the polygon's first edge.
    coord_struct AddedNodePlace(bool lines)
    {
        if (lines)
            return coord_struct::Make(490300.0, 5731000.0);
        const NodeVec& nodes = Model().surveyPolygon.nodes;
        double cE = 0.0;
        double cN = 0.0;
        for (const poly_node_struct& node : nodes) {
            cE += node.E / static_cast<double>(nodes.size());
            cN += node.N / static_cast<double>(nodes.size());
        }
        std::size_t edge = 0;
        while (edge + 1 < nodes.size() && std::hypot(nodes[edge + 1].E - nodes[edge].E, nodes[edge + 1].N - nodes[edge].N) < 100.0)
            ++edge;
        const double mE = (nodes[edge].E + nodes[edge + 1].E) / 2;
        const double mN = (nodes[edge].N + nodes[edge + 1].N) / 2;
        const double away = std::hypot(mE - cE, mN - cN);
        return coord_struct::Make(mE + (mE - cE) / away * 30.0, mN + (mN - cN) / away * 30.0);
    }
    // Line 2004's middle node; the polygon's second node.
    coord_struct DeletedNode(bool lines)
    {
        if (lines)
            return coord_struct::Make(491750.0, 5731000.0);
        const poly_node_struct& node = Model().surveyPolygon.nodes.at(1);
        return coord_struct::Make(node.E, node.N);
    }
    // The project's input file as the program's reader reads it: its line or polygon file,
    // or (OBN) its source polygon file.
    Geometry FileNodes(bool lines)
    {
        const Domain::KorvatelProject project = SavedProject();
        Domain::ExdatParms parms = lines ? project.geometry.linefile_parms : project.geometry.polyfile_parms;
        if (project.IsNodeSurvey()) {
            parms = Domain::ExdatParms();
            parms.Type = Domain::ExdatType::Coords;
            parms.format = "xy";
            parms.delimited = true;
            parms.delimiter = ",";
            parms.start_record = 1;
            parms.data_file_path = project.obn.poly_file;
        }
        parms.data_file_path = Domain::ResolveInputPath(Folder().string(), parms.data_file_path);
        Domain::ExternalDataReader reader(parms);
        std::vector<Domain::ExdatData> records;
        EXPECT_TRUE(reader.Read(records)) << reader.GetErrorText();
        Geometry nodes;
        for (const Domain::ExdatData& record : records)
            nodes.push_back(coord_struct::Make(record.e, record.n));
        return nodes;
    }
    // The survey polygon the project's .db holds: as adjusted on the plot when it was, else as
    // read; the file's when it holds none.
    Geometry StoredPolygon()
    {
        DB::SQLite store((Folder() / (fs::path(ProjectPath()).stem().string() + ".db")).string(), DB::SQLite::ModeReadOnly);
        const std::unique_ptr<DB::SQLiteResult> rows = store.Select(
            "select n.E, n.N from preplot_polygon_node n join preplot_polygon p on p.id = n.preplot_polygon_id where "
            "p.version=1 and p.type=2 and p.sub_type=(select max(sub_type) from preplot_polygon where version=1 and "
            "type=2) order by n.idx");
        Geometry nodes;
        // The cursor comes on its first row.
        if (rows)
            do
                nodes.push_back(coord_struct::Make(rows->GetDouble(0), rows->GetDouble(1)));
            while (rows->Next());
        // None stored yet: the project reads its file.
        return nodes.empty() ? FileNodes(false) : nodes;
    }
    int StoredSailLines()
    {
        DB::SQLite store((Folder() / (fs::path(ProjectPath()).stem().string() + ".db")).string(), DB::SQLite::ModeReadOnly);
        return store.ExecuteScalar("select count(*) from preplot_line where version=1 and type=0");
    }
    // The text report of the version's last run.
    std::string ReportText()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder() / "Output/Version_1"))
            if (entry.path().extension() == ".txt")
                return TestSupport::ReadFile(entry.path());
        ADD_FAILURE() << "no text report";
        return {};
    }
    static double ReportNumber(const std::string& report, const std::string& label)
    {
        const std::size_t at = report.find(label);
        return at == std::string::npos ? -1.0 : std::atof(report.c_str() + at + label.size());
    }
    // The report's adjusted polygon, the one the run computed from.
    static Geometry ReportPolygon(const std::string& report)
    {
        Geometry nodes;
        std::istringstream in(report.substr(std::min(report.size(), report.find("Polygon (adjusted):"))));
        std::string line;
        std::getline(in, line);
        for (int number = 0; std::getline(in, line);) {
            double E = 0.0;
            double N = 0.0;
            if (std::sscanf(line.c_str(), " %d %lf %lf", &number, &E, &N) != 3)
                break;
            nodes.push_back(coord_struct::Make(E, N));
        }
        return nodes;
    }
    const Domain::PreplotLine* ShownLine(const std::string& name)
    {
        for (const Domain::PreplotLine& line : Model().lines[Domain::SailLines])
            if (line.name == name)
                return &line;
        return nullptr;
    }
    // The key's value in the archive's entry, as Python's zipfile and the file's own lines give it.
    static std::string ZippedKey(const fs::path& archive, const std::string& entry, const std::string& key)
    {
        const std::string command = "/usr/bin/python3 -c \"import sys, zipfile; "
                                    "print(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())\" '" +
                                    archive.string() + "' '" + entry + "' 2>/dev/null";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe))
                text.append(buffer, read);
            pclose(pipe);
        }
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        }
        return {};
    }
};

// obn: the source polygon's node 1 moved by (60, 47) m with Move Node, Save File onto
// Input/source_polygon.csv: the window keeps the moved node and its Undo; Exit with Yes
// saves the project reading its source polygon from that file.
TEST_F(PlotEditsJourneyTest, AnOBNSourcePolygonSavedWithSaveFileStaysTheProjectsSourcePolygon)
{
    Start("obn");
    Gui::TPlotImageForm& plot = ShowThePlot();
    ASSERT_EQ(Project().obn.source_polygon, 0);
    const poly_node_struct node = Model().surveyPolygon.nodes.at(0);
    MoveNodeByDialog(plot, node.E, node.N, "Delta E, N", "60", "47");
    ASSERT_TRUE(WaitForRun());
    ASSERT_NEAR(Model().surveyPolygon.nodes.at(0).E, node.E + 60.0, 1e-6);
    ASSERT_TRUE(Undo(plot)->isEnabled());

    const fs::path file = Folder() / "Input/source_polygon.csv";
    prompter.saveAnswers = {file.string()};
    Click(Window().SaveFileButton);
    Wait(20);
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(fs::exists(file));
    // The window still shows the moved node, and its Undo.
    EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).E, node.E + 60.0, 1e-6);
    EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).N, node.N + 47.0, 1e-6);
    EXPECT_TRUE(Undo(plot)->isEnabled());
    EXPECT_EQ(Project().obn.source_polygon, 1);
    EXPECT_TRUE(Window().Controller().IsProjectEdited());

    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveEditedProjectText});
    EXPECT_EQ(SavedKey("OBN", "source_polygon"), "1");
    EXPECT_EQ(fs::path(SavedKey("OBN", "poly_file")).filename(), "source_polygon.csv");
}

// The project's Save keeps a moved source polygon as the run's save does: into its file,
// which the project then reads; reopened, the window shows the moved node.
TEST_F(PlotEditsJourneyTest, SaveKeepsAMovedOBNSourcePolygonAsTheRunsSaveDoes)
{
    Start("obn");
    Gui::TPlotImageForm& plot = ShowThePlot();
    const poly_node_struct node = Model().surveyPolygon.nodes.at(0);
    MoveNodeByDialog(plot, node.E, node.N, "Delta E, N", "60", "47");
    const fs::path file = Folder() / "Input/source_polygon.csv";
    prompter.saveAnswers = {file.string()};
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    Wait(20);
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(SavedKey("OBN", "source_polygon"), "1");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).E, node.E + 60.0, 0.001);
    EXPECT_FALSE(Window().Controller().IsProjectEdited());
    prompter.messages.clear();
    Restart();
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).E, node.E + 60.0, 0.001);
    EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).N, node.N + 47.0, 0.001);
}

// survey3d (and corridor): Move Node, Run, Move Node, the edit stored (Exit with Yes, or
// File > Save and Exit), reopen: the window does not show the run's files as current.
TEST_F(PlotEditsJourneyTest, APolygonEditStoredAfterARunLeavesTheRunsFilesOutOfDate)
{
    for (const std::string example : {"survey3d", "corridor"})
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(example + (saved ? ", File > Save" : ", Exit with Yes"));
            Start(example, example + (saved ? "-saved" : "-yes"));
            Gui::TPlotImageForm& plot = ShowThePlot();
            const poly_node_struct node = Model().surveyPolygon.nodes.at(0);
            MoveNodeByDialog(plot, node.E, node.N, "Delta E, N", "60", "47");
            prompter.messageAnswers = {Gui::ResultOk};
            ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
            ASSERT_TRUE(MarkShown());
            MoveNodeByDialog(plot, node.E + 60.0, node.N + 47.0, "Delta E, N", "40", "0");
            EXPECT_FALSE(MarkShown());
            if (saved)
                ASSERT_TRUE(ChooseMenu({"File", "Save"}));
            prompter.messages.clear();
            prompter.messageAnswers = {Gui::ResultYes};
            Restart();
            EXPECT_EQ(Messages(), saved ? std::vector<std::string>{}
                                        : std::vector<std::string>{Gui::SaveEditedProjectText});
            ASSERT_TRUE(WaitForRun());
            EXPECT_NEAR(Model().surveyPolygon.nodes.at(0).E, node.E + 100.0, 0.01);
            EXPECT_FALSE(MarkShown());
            EXPECT_FALSE(Project().parms_changed_date < Project().preplot_last_run_date);
            // Until a run succeeds (the final version's files written over: Yes).
            prompter.messages.clear();
            prompter.messageAnswers = {Gui::ResultYes, Gui::ResultOk};
            ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText() << testing::PrintToString(Messages());
            EXPECT_TRUE(MarkShown());
            ASSERT_TRUE(CloseWindow());
            form.reset();
        }
}

// survey3d with its polygon file moved 1,200 km south, opened and run: the bin grid's
// origin the program worked out from it is no edit of the user's, and Exit asks nothing.
TEST_F(PlotEditsJourneyTest, AnOriginWorkedOutForAFarMovedSurveyIsNoEditToAskAbout)
{
    const std::string path = fs::weakly_canonical(CopyExample("survey3d", "faraway")).string();
    const fs::path polygon = fs::path(path).parent_path() / "Input/survey_polygon.csv";
    TestSupport::WriteFile(polygon, "490000.00,4530000.00\n492000.00,4530000.00\n492000.00,4532000.00\n"
                                    "490000.00,4532000.00\n");
    StartOn(path);
    ASSERT_TRUE(WaitForRun());
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultYes, Gui::ResultOk};
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const std::string before = TestSupport::ReadFile(path);
    EXPECT_FALSE(Window().Controller().IsProjectEdited());
    prompter.messages.clear();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::ReadFile(path), before);
}

// Compress Current Project over a value typed and not saved asks first, as closing does:
// Yes saves and packs the project as it is; No packs the files as last saved and the
// dialog's log says so; Cancel packs nothing.
TEST_F(PlotEditsJourneyTest, CompressCurrentProjectOverUnsavedEditsAsksFirst)
{
    struct Case {
        const char* name;
        int answer;
        const char* packedRange;  // the survey offset range of the archive's project file; null: no archive
    };
    const Case cases[] = {{"Yes", Gui::ResultYes, "30.000000"},
                          {"No", Gui::ResultNo, "0.000000"},
                          {"Cancel", Gui::ResultCancel, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("survey3d", std::string("compress-") + c.name);
        ASSERT_TRUE(ShowSetupPage("Survey Offset"));
        Type(Named<QLineEdit>("SurveyOffsetRange"), "30");
        Wait(20);
        ASSERT_TRUE(WaitForRun());
        ASSERT_TRUE(Window().Controller().IsProjectEdited());

        prompter.messages.clear();
        prompter.messageAnswers = {c.answer};
        std::string log;
        QtTestSupport::WhenModal([&log](QWidget* modal) {
            auto* dialog = dynamic_cast<Gui::TOnlineServicesDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            Type(dialog->CompanyName, "CON");
            Click(dialog->CompressProjectButton);
            Wait(20);
            log = dialog->LogFrame->Text();
            Click(dialog->CloseButton);
        });
        ASSERT_TRUE(ChooseMenu({"Help", "Online Services"}));
        Wait(20);
        EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveEditedProjectText});
        const fs::path archive = Folder() / "Upload" / ("_CON__compress-" + std::string(c.name) + ".zip");
        EXPECT_EQ(fs::exists(archive), c.packedRange != nullptr) << log;
        if (c.packedRange != nullptr)
            EXPECT_EQ(ZippedKey(archive, "compress-" + std::string(c.name) + ".kvprj", "range"), c.packedRange);
        EXPECT_EQ(log.find(Gui::UnsavedEditsLeftOutText) != std::string::npos, c.answer == Gui::ResultNo) << log;
        EXPECT_EQ(SavedKey("SURVEY_OFFSET", "range"), c.answer == Gui::ResultYes ? "30.000000" : "0.000000");
        EXPECT_EQ(Window().Controller().IsProjectEdited(), c.answer != Gui::ResultYes);
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo};
        ASSERT_TRUE(CloseWindow());
        form.reset();
    }
}

// lines2d (align_sps=1) with a line written south-bound, which the run turns: Add Node in
// the middle of it, then Save File, puts the new waypoint between the line's two, in a
// comma-separated and in a fixed-width line file; the line runs 1000 m, not doubling back.
TEST_F(PlotEditsJourneyTest, AddNodeOnALineTheRunTurnedGoesBetweenItsTwoWaypoints)
{
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> records;  // the 3003 records last
        std::function<void(Domain::ExdatParms&)> format;
    };
    const Case cases[] = {
        {"comma-separated", "Input/lines.csv",
         {"2001,,490250.00,5730000.00", "2001,,490250.00,5732010.00", "3003,,491100.00,5731000.00",
          "3003,,491100.00,5730000.00"},
         [](Domain::ExdatParms& parms) { parms.start_record = 1; }},
        {"fixed-width", "Input/lines.txt",
         {"2001  490250  5730000", "2001  490250  5732010", "3003  491100  5731000", "3003  491100  5730000"},
         [](Domain::ExdatParms& parms) {
             parms.data_file_path = "Input/lines.txt";
             parms.format = "nnnnxxxxxxxxyyyyyyyyy";
             parms.delimited = false;
             parms.start_record = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fs::weakly_canonical(CopyExample("lines2d", std::string("turned-") + c.name)).string();
        std::string text;
        for (const std::string& record : c.records)
            text += record + "\n";
        const fs::path lineFile = fs::path(path).parent_path() / c.file;
        TestSupport::WriteFile(lineFile, text);
        EditProjectFile(path, [&c](Domain::KorvatelProject& project) {
            ASSERT_TRUE(project.shot_points.align_sps);
            c.format(project.geometry.linefile_parms);
        });
        StartOn(path);
        ASSERT_TRUE(WaitForRun());
        Gui::TPlotImageForm& plot = ShowThePlot();
        const Domain::PreplotLine* line = ShownLine("3003");
        ASSERT_NE(line, nullptr) << LogText();
        ASSERT_EQ(line->segments.size(), 1u);
        // Shown north-bound: the run turned it.
        ASSERT_LT(line->segments.front().N1, line->segments.front().N2);

        QTest::mouseClick(plot.ToolButton(Gui::PlotToolButton::NodeAdd), Qt::LeftButton);
        QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::LeftButton, {},
                          Journey::PlotPixel(plot, 491100.0, 5730500.0));
        Wait(20);
        ASSERT_TRUE(WaitForRun());
        prompter.saveAnswers = {lineFile.string()};
        Click(Window().SaveFileButton);
        Wait(20);
        ASSERT_TRUE(WaitForRun());

        std::vector<std::string> saved;
        std::istringstream lines(TestSupport::ReadFile(lineFile));
        for (std::string record; std::getline(lines, record);)
            saved.push_back(record);
        ASSERT_EQ(saved.size(), c.records.size() + 1);
        EXPECT_EQ(saved[2], c.records[2]);
        EXPECT_EQ(saved[3].substr(0, 4), "3003");
        EXPECT_EQ(saved[4], c.records[3]);
        // The line as the run computes it from the file: 1000 m, the new waypoint on the way.
        line = ShownLine("3003");
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->segments.size(), 2u);
        EXPECT_NEAR(line->segments.front().N1, 5730000.0, 12.5);
        EXPECT_NEAR(line->segments.back().N2, 5731000.0, 12.5);
        EXPECT_GT(line->segments.front().N2, line->segments.front().N1);
        EXPECT_GT(line->segments.back().N2, line->segments.back().N1);
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo};
        ASSERT_TRUE(CloseWindow());
        form.reset();
    }
}

// At the plot window's 700 pixels every tool it shows is reachable: in the row, or in the
// overflow button's menu at the row's end (Undo, Snap to Grid, Snap to Object, Line
// Attributes did not fit and could not be reached); the menu's entry acts as the button.
TEST_F(PlotEditsJourneyTest, EveryToolIsReachableAtThePlotWindowsDefaultWidth)
{
    for (const std::string example : {"survey3d", "lines2d"}) {
        SCOPED_TRACE(example);
        Start(example, example + "-narrow");
        ASSERT_TRUE(WaitForRun());
        Gui::TPlotImageForm& plot = ShowThePlot();
        plot.resize(700, 600);
        Wait(50);
        QWidget* row = plot.ToolsOverflowButton()->parentWidget();
        const std::vector<Gui::PlotToolButton> beyond = plot.OverflowingTools();
        EXPECT_FALSE(beyond.empty());
        EXPECT_TRUE(plot.ToolsOverflowButton()->isVisible());
        for (const Gui::PlotToolButtonInfo& info : Gui::PlotToolButtons) {
            QToolButton* button = plot.ToolButton(info.button);
            if (!button->isVisibleTo(&plot))
                continue;
            SCOPED_TRACE(info.hint);
            const int right = button->mapTo(row, QPoint(button->width(), 0)).x();
            const bool inMenu = std::find(beyond.begin(), beyond.end(), info.button) != beyond.end();
            EXPECT_NE(right <= plot.ToolsOverflowButton()->x(), inMenu);
        }
        // The menu lists them; its snapping entry presses the button, as a click on it does.
        QMenu* menu = plot.ToolsOverflowButton()->menu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        std::vector<std::string> listed;
        for (QAction* action : menu->actions())
            listed.push_back(action->text().toStdString());
        EXPECT_EQ(listed.size(), beyond.size());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "Undo last edit"), listed.end());
        if (example == "lines2d")
            EXPECT_NE(std::find(listed.begin(), listed.end(), "Line Attributes"), listed.end());
        const Gui::PlotToolButton snapping =
            example == "lines2d" ? Gui::PlotToolButton::SnapToObject : Gui::PlotToolButton::SnapToGrid;
        const auto entry = std::find(beyond.begin(), beyond.end(), snapping);
        ASSERT_NE(entry, beyond.end());
        const bool down = plot.ToolButton(snapping)->isChecked();
        menu->actions().at(static_cast<int>(entry - beyond.begin()))->trigger();
        Wait(20);
        EXPECT_NE(plot.ToolButton(snapping)->isChecked(), down);
        // Wide enough again, the row shows them all.
        plot.resize(1400, 700);
        Wait(50);
        EXPECT_TRUE(plot.OverflowingTools().empty());
        EXPECT_FALSE(plot.ToolsOverflowButton()->isVisible());
        ASSERT_TRUE(CloseWindow());
        form.reset();
    }
}

// Every input the plot edits (a 3D survey's polygon, a segmented survey's, an OBN
// survey's source polygon, a 2D survey's lines) by every edit (move, add, delete), left
// unsaved, saved with Save File, or saved and then undone with the plot's Ctrl+Z, and
// every answer to the question closing asks (Yes, No, Cancel): the input file, the .db
// and the next run's report agree on what the project now is.
//   Yes: what the window showed. No, or nothing asked: what was saved (the file a Save
//   File wrote, which a 3D or 2D project reads; an OBN project reads its source polygon
//   from a file only once saved with it). Cancel: the window stays, edit and files as they
//   were (then No).
TEST_F(PlotEditsJourneyTest, EveryEditSavedUndoneAndAnsweredLeavesTheFileTheDatabaseAndTheRunAgreeing)
{
    enum class Input { Survey3D, Segmented, SourcePolygon, Lines };
    enum class Edit { Move, Add, Delete };
    enum class State { Unsaved, Saved, SavedUndone };
    struct InputInfo {
        Input input;
        const char* example;
        const char* file;  // the input file Save File writes
    };
    const InputInfo inputs[] = {{Input::Survey3D, "survey3d", "Input/survey_polygon.csv"},
                                {Input::Segmented, "corridor", "Input/survey_polygon.csv"},
                                {Input::SourcePolygon, "obn", "Input/source_polygon.csv"},
                                {Input::Lines, "lines2d", "Input/lines.csv"}};
    const char* editNames[] = {"move", "add", "delete"};
    const char* stateNames[] = {"unsaved", "saved", "saved then undone"};
    const std::pair<int, const char*> answers[] = {
        {Gui::ResultYes, "Yes"}, {Gui::ResultNo, "No"}, {Gui::ResultCancel, "Cancel"}};
    int copy = 0;
    for (const InputInfo& info : inputs)
        for (const Edit edit : {Edit::Move, Edit::Add, Edit::Delete})
            for (const State state : {State::Unsaved, State::Saved, State::SavedUndone})
                for (const auto& [answer, answerName] : answers) {
                    const std::string name = std::string(info.example) + ", " + editNames[static_cast<int>(edit)] +
                                             ", " + stateNames[static_cast<int>(state)] + ", " + answerName;
                    SCOPED_TRACE(name);
                    const bool lines = info.input == Input::Lines;
                    const bool obn = info.input == Input::SourcePolygon;
                    Start(info.example, std::string(info.example) + "-" + std::to_string(++copy));
                    ASSERT_TRUE(WaitForRun());
                    Gui::TPlotImageForm& plot = ShowThePlot();
                    const fs::path file = Folder() / info.file;
                    const Geometry original = Shown(lines);

                    // The edit.
                    if (edit == Edit::Move) {
                        const coord_struct node = EditedNode(lines);
                        MoveNodeByDialog(plot, node.E, node.N, "Delta E, N", "60", "47");
                    } else {
                        const coord_struct at = edit == Edit::Add ? AddedNodePlace(lines) : DeletedNode(lines);
                        QTest::mouseClick(
                            plot.ToolButton(edit == Edit::Add ? Gui::PlotToolButton::NodeAdd : Gui::PlotToolButton::NodeDelete),
                            Qt::LeftButton);
                        QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::LeftButton, {},
                                          Journey::PlotPixel(plot, at.E, at.N));
                        Wait(20);
                        ASSERT_TRUE(WaitForRun());
                    }
                    const Geometry edited = Shown(lines);
                    ASSERT_FALSE(Same(edited, original));
                    ASSERT_TRUE(Undo(plot)->isEnabled());
                    if (state != State::Unsaved) {
                        prompter.saveAnswers = {file.string()};
                        Click(Window().SaveFileButton);
                        Wait(20);
                        ASSERT_TRUE(WaitForRun());
                        EXPECT_TRUE(Same(Shown(lines), edited));
                        ASSERT_TRUE(Undo(plot)->isEnabled());
                    }
                    if (state == State::SavedUndone) {
                        // The plot's Ctrl+Z, as its Undo button.
                        QTest::keyClick(&plot, Qt::Key_Z, Qt::ControlModifier);
                        Wait(20);
                        ASSERT_TRUE(WaitForRun());
                        EXPECT_TRUE(Same(Shown(lines), original)) << Text(Shown(lines)) << " / " << Text(original) << " / " << Text(edited);
                        EXPECT_FALSE(Undo(plot)->isEnabled());
                    }
                    const Geometry shown = Shown(lines);
                    const bool edits = Window().Controller().IsProjectEdited();
                    const std::string fileBefore = fs::exists(file) ? TestSupport::ReadFile(file) : std::string();
                    const std::string projectBefore = TestSupport::ReadFile(ProjectPath());

                    // Closing, and its question.
                    prompter.messages.clear();
                    prompter.messageAnswers = {answer};
                    prompter.saveAnswers = {file.string()};
                    const bool closed = CloseWindow();
                    const std::vector<std::string> asked =
                        !edits ? std::vector<std::string>{}
                               : std::vector<std::string>{lines && state != State::Saved ? Gui::SaveEditedLinesText
                                                                                         : Gui::SaveEditedProjectText};
                    EXPECT_EQ(Messages(), asked);
                    const bool cancelled = edits && answer == Gui::ResultCancel;
                    ASSERT_EQ(closed, !cancelled);
                    if (cancelled) {
                        EXPECT_TRUE(Same(Shown(lines), shown));
                        EXPECT_TRUE(Window().Controller().IsProjectEdited());
                        EXPECT_EQ(fs::exists(file) ? TestSupport::ReadFile(file) : std::string(), fileBefore);
                        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectBefore);
                        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo};
                        ASSERT_TRUE(CloseWindow());
                    }
                    form.reset();
                    const bool yes = edits && answer == Gui::ResultYes;
                    // What the project now is.
                    const Geometry& expected = yes ? shown : (state == State::Unsaved || obn ? original : edited);
                    if (lines) {
                        EXPECT_TRUE(Same(FileNodes(true), expected));
                    } else if (obn) {
                        EXPECT_EQ(SavedKey("OBN", "source_polygon"), yes ? "1" : "0");
                        if (yes)
                            EXPECT_TRUE(Same(FileNodes(false), expected));
                    } else {
                        // The file keeps what was last saved into it, the .db what the window showed.
                        EXPECT_TRUE(Same(FileNodes(false), state == State::Unsaved ? original : edited));
                        EXPECT_TRUE(Same(StoredPolygon(), expected)) << Text(StoredPolygon()) << " / " << Text(expected);
                    }
                    if (cancelled)
                        continue;
                    // The next run computes from it, and its report, its .db and the window reopened agree.
                    RunTestSupport::ChildRun::Options options;
                    options.environment = {{"TMPDIR", PathOf("")}};
                    RunTestSupport::ChildRun batch(ProjectPath(), PathOf("batch.log"), options);
                    ASSERT_EQ(batch.Wait(), Gui::ExitCode::Success) << batch.errorText << batch.Log();
                    const std::string report = ReportText();
                    EXPECT_EQ(ReportNumber(report, "Number of sail lines:"), StoredSailLines());
                    if (!lines)
                        EXPECT_TRUE(Same(ReportPolygon(report), expected));
                    StartOn(ProjectPath());
                    ASSERT_TRUE(WaitForRun());
                    EXPECT_TRUE(Same(Shown(lines), expected));
                    if (lines)
                        EXPECT_NEAR(ReportNumber(report, "Total sail length grid:"),
                                    Model().sailLineTotalGridLength / 1000.0, 1e-5);
                    EXPECT_FALSE(Window().Controller().IsProjectEdited());
                    ASSERT_TRUE(CloseWindow());
                    form.reset();
                }
}

}  // namespace
