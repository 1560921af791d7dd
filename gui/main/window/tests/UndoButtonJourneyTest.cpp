// Journeys through the plot window's Undo button: an edit on the plot enables it as
// the edit ends, on a 3D survey with or without "Auto refresh" and on a 2D one, and
// its click puts the edit back, disables it and leaves the files as they were; the
// edit belongs to its project, version and input file, so the next one opened (or
// chosen on the Geometry page) has none to undo.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/admin/TemplateManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/plot/window/PlotImageFormController.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QCheckBox>
#include <QLineEdit>

#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 3D example's survey polygon moved 100 east, in its file's format.
const std::string MovedPolygon =
    "490100.00,5730000.00\n492100.00,5730000.00\n492100.00,5732000.00\n490100.00,5732000.00\n";

class UndoButtonJourneyTest : public Journey::MainWindowJourney {
protected:
    Gui::TPlotImageForm& ShowThePlot() { return ShowPlotWindow(); }
    void SetAutoRefresh(bool on)
    {
        if (Window().Autorun->isChecked() != on)
            Click(Window().Autorun);
        ASSERT_TRUE(WaitForRun());
        ASSERT_EQ(Window().Autorun->isChecked(), on);
    }
    // A fresh copy of the example started, a 3D one without "Auto refresh", and its plot shown.
    Gui::TPlotImageForm& StartWithThePlot(const std::string& example, const std::string& copyName)
    {
        Start(example, copyName);
        if (example != "lines2d")
            SetAutoRefresh(false);
        return ShowThePlot();
    }
    fs::path Folder() const { return fs::path(ProjectPath()).parent_path(); }
    // Every file of the project's folder and its sub-folders, by relative path, with its bytes.
    std::map<std::string, std::string> FilesOnDisk(const fs::path& under = {}) const
    {
        std::map<std::string, std::string> files;
        const fs::path root = under.empty() ? Folder() : under;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = TestSupport::ReadFile(entry.path());
        return files;
    }
    std::vector<poly_node_struct> SurveyPolygon() { return Window().Controller().GetModel().surveyPolygon.nodes; }
    const Domain::PreplotLine* ShownLine(const std::string& name)
    {
        for (const Domain::PreplotLine& line : Window().Controller().GetModel().lines[Domain::SailLines])
            if (line.name == name)
                return &line;
        return nullptr;
    }
    // The node the journeys drag: 2D, line 2004's end as the plot shows it; 3D, the survey polygon's first node.
    coord_struct NodeToDrag(bool lines)
    {
        if (lines) {
            const Domain::PreplotLine* line = ShownLine("2004");
            EXPECT_NE(line, nullptr);
            return line == nullptr ? coord_struct{} : coord_struct::Make(line->segments.back().E2, line->segments.back().N2);
        }
        const std::vector<poly_node_struct> polygon = SurveyPolygon();
        EXPECT_FALSE(polygon.empty());
        return polygon.empty() ? coord_struct{} : coord_struct::Make(polygon[0].E, polygon[0].N);
    }
    // With Move Node, that node dragged 150 east and 120 north; the run it starts has ended.
    void DragTheNode(Gui::TPlotImageForm& plot, bool lines)
    {
        const coord_struct node = NodeToDrag(lines);
        QTest::mouseClick(plot.ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
        Journey::DragOnPlot(plot, Journey::PlotPixel(plot, node.E, node.N),
                            Journey::PlotPixel(plot, node.E + 150.0, node.N + 120.0));
        EXPECT_TRUE(WaitForRun());
        Wait(50);
    }
    // The names of the files that differ between the two (added, gone or changed).
    static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : before)
            if (!after.contains(name) || after.at(name) != bytes)
                names.push_back(name);
        for (const auto& [name, bytes] : after)
            if (!before.contains(name))
                names.push_back(name);
        return names;
    }
    static bool SameNodes(const std::vector<poly_node_struct>& a, const std::vector<poly_node_struct>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].E != b[i].E || a[i].N != b[i].N)
                return false;
        return true;
    }
};

// Without "Auto refresh" nothing runs after the edit, and the button waited for the
// next refresh. It is enabled as the drag ends; its click puts the node back, disables
// it and leaves every file as it was, so that the next run asks nothing.
TEST_F(UndoButtonJourneyTest, A3DNodeDragEnablesUndoAsItEndsAndUndoLeavesTheFilesAsTheyWere)
{
    Start("survey3d");
    SetAutoRefresh(false);
    Gui::TPlotImageForm& plot = ShowThePlot();
    QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
    ASSERT_TRUE(undo->isVisible());
    EXPECT_FALSE(undo->isEnabled());
    const std::map<std::string, std::string> before = FilesOnDisk();
    const std::string store = (Folder() / "survey3d.gpf").string();
    const std::string storeRecords = TestSupport::StoreDump(store);
    const std::vector<poly_node_struct> polygon = SurveyPolygon();
    ASSERT_GE(polygon.size(), 3u);

    QTest::mouseClick(plot.ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
    const poly_node_struct node = polygon[0];
    Journey::DragOnPlot(plot, Journey::PlotPixel(plot, node.E, node.N),
                        Journey::PlotPixel(plot, node.E - 150.0, node.N + 100.0));
    ASSERT_FALSE(SameNodes(SurveyPolygon(), polygon));
    EXPECT_TRUE(Window().Controller().IsProjectEdited());
    EXPECT_TRUE(undo->isEnabled());
    Wait(50);
    EXPECT_TRUE(undo->isEnabled());

    QTest::mouseClick(undo, Qt::LeftButton);
    Wait(50);
    EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(Window().Controller().IsProjectEdited());
    // The drag's bin grid (its origin moved with the polygon) served from memory
    // while the edit was not saved, and the undo put it back: every file is as it
    // was, byte for byte, the working EPSG store too.
    EXPECT_EQ(Changed(before, FilesOnDisk()), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::StoreDump(store), storeRecords);

    prompter.messages.clear();
    const std::map<std::string, std::string> inputs = FilesOnDisk(Folder() / "Input");
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    // No question, no box: nothing to save.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_TRUE(prompter.saveChoosers.empty());
    EXPECT_EQ(Changed(inputs, FilesOnDisk(Folder() / "Input")), std::vector<std::string>{});
    EXPECT_FALSE(undo->isEnabled());
    // Exit asks nothing either.
    prompter.messages.clear();
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Edits that end with a click (Add Node, Delete Node) enable the button at once too.
TEST_F(UndoButtonJourneyTest, A3DNodeAddedOrDeletedByAClickEnablesUndoAtOnce)
{
    Start("survey3d");
    SetAutoRefresh(false);
    Gui::TPlotImageForm& plot = ShowThePlot();
    QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
    const std::vector<poly_node_struct> polygon = SurveyPolygon();
    ASSERT_GE(polygon.size(), 4u);
    struct Case {
        Gui::PlotToolButton tool;
        std::size_t nodes;
        QPoint at;
    };
    const Case cases[] = {
        {Gui::PlotToolButton::NodeAdd, polygon.size() + 1,
         Journey::PlotPixel(plot, (polygon[0].E + polygon[1].E) / 2, (polygon[0].N + polygon[1].N) / 2)},
        {Gui::PlotToolButton::NodeDelete, polygon.size() - 1, Journey::PlotPixel(plot, polygon[1].E, polygon[1].N)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        QTest::mouseClick(plot.ToolButton(c.tool), Qt::LeftButton);
        QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(SurveyPolygon().size(), c.nodes);
        EXPECT_TRUE(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        Wait(20);
        EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
        EXPECT_FALSE(undo->isEnabled());
    }
}

// With "Auto refresh" (3D) and on a 2D survey (which always runs) the edit starts a
// run, which locks editing: the button is enabled when the run ends, and its click
// runs the undone state and disables it.
TEST_F(UndoButtonJourneyTest, ANodeDragThatStartsARunLeavesUndoEnabledAfterTheRun)
{
    for (const std::string example : {"survey3d", "lines2d"}) {
        SCOPED_TRACE(example);
        const bool lines = example == "lines2d";
        // "Auto refresh" on in the project file, as a saved project has it.
        const std::string path = fs::weakly_canonical(CopyExample(example)).string();
        if (!lines)
            EditProjectFile(path, [](Domain::KorvatelProject& project) { project.auto_refresh = true; });
        StartOn(path);
        ASSERT_TRUE(WaitForRun());
        ASSERT_EQ(Window().Autorun->isChecked(), !lines);
        ASSERT_FALSE(Window().Controller().IsProjectEdited());
        Gui::TPlotImageForm& plot = ShowThePlot();
        QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
        EXPECT_FALSE(undo->isEnabled());
        const std::vector<poly_node_struct> polygon = SurveyPolygon();
        const std::string lineFile = lines ? TestSupport::ReadFile(Folder() / "Input/lines.csv") : std::string();
        DragTheNode(plot, lines);
        EXPECT_TRUE(Window().Controller().IsProjectEdited());
        EXPECT_TRUE(undo->isEnabled());

        QTest::mouseClick(undo, Qt::LeftButton);
        ASSERT_TRUE(WaitForRun());
        Wait(50);
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_FALSE(Window().Controller().IsProjectEdited());
        if (lines)
            EXPECT_EQ(TestSupport::ReadFile(Folder() / "Input/lines.csv"), lineFile);
        else
            EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
        // An undone edit is no edit: Exit asks nothing.
        prompter.messages.clear();
        ASSERT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        form.reset();
    }
}

// The edit history belongs to the project, version and input file it was made
// in: opened after an edit (left unsaved), another project or a new version has
// nothing to undo, nor has the polygon file changed on disk that the run reads
// again; the polygon and lines are as their files give them.
TEST_F(UndoButtonJourneyTest, AfterAnEditTheNextProjectVersionOrPolygonFileReadHasNothingToUndo)
{
    struct Route {
        const char* name;
        const char* example;
        std::function<void()> next;
    };
    const auto openOther = [this](const std::string& example, const std::string& copyName) {
        return [this, example, copyName] {
            prompter.openAnswers = {{fs::weakly_canonical(CopyExample(example, copyName)).string()}};
            ASSERT_TRUE(ChooseMenu({"File", "Open"}));
            ASSERT_TRUE(WaitForRun());
            EXPECT_EQ(fs::path(Project().path).filename(), copyName + ".kvprj");
        };
    };
    const Route routes[] = {
        {"3D, another 3D project opened", "survey3d", openOther("survey3d", "other3d")},
        {"3D, a 2D project opened", "survey3d", openOther("lines2d", "other2d")},
        {"2D, a 3D project opened", "lines2d", openOther("survey3d", "another3d")},
        {"3D, a new version", "survey3d",
         [this] {
             ASSERT_TRUE(ChooseMenu({"Version", "New Version"}));
             ASSERT_TRUE(WaitForRun());
             EXPECT_EQ(Project().current_version, 2);
         }},
        {"3D, the polygon file changed on disk, read again by the run", "survey3d",
         [this] {
             const fs::path polygon = Folder() / "Input/survey_polygon.csv";
             TestSupport::WriteFile(polygon, MovedPolygon);
             // The file as it is now (Yes) in place of the edit; the project, whose
             // bin grid follows the polygon, saved before the run (OK).
             prompter.messageAnswers = {Gui::ResultYes, Gui::ResultOk};
             EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
             EXPECT_EQ(SurveyPolygon().front().E, 490100.0);
             EXPECT_EQ(TestSupport::ReadFile(polygon), MovedPolygon);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const bool lines = std::string(route.example) == "lines2d";
        Gui::TPlotImageForm& plot =
            StartWithThePlot(route.example, std::string(route.example) + "-" + std::to_string(&route - routes));
        DragTheNode(plot, lines);
        ASSERT_TRUE(plot.ToolButton(Gui::PlotToolButton::UndoEdit)->isEnabled());

        // The edit left unsaved: No to every question.
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
        route.next();
        Wait(50);
        QToolButton* undo = ShowThePlot().ToolButton(Gui::PlotToolButton::UndoEdit);
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_FALSE(Window().Controller().IsProjectEdited());
        // What it shows is its own, as its files give it.
        if (Project().Is2D()) {
            ASSERT_NE(ShownLine("2004"), nullptr);
            EXPECT_NEAR(ShownLine("2004")->segments.back().N2, 5732000.0, 12.5);
        } else {
            ASSERT_FALSE(SurveyPolygon().empty());
            EXPECT_FALSE(Window().Controller().GetModel().ArePolygonsChanged());
        }
        prompter.messages.clear();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }
}

// Another survey polygon file (3D) or line file (2D) chosen on the Geometry page
// takes the place of what the plot edited: the edit history goes with it, so that
// Undo (its button, the plot's action, Ctrl+Z) changes nothing and the new file
// stays as written. An edit not yet in its file is asked about first, with the
// question leaving the project asks: Yes writes it into its file (the save
// chooser confirming the file it came from) and takes the new file; No lets the
// edit go and takes the new file, the old one as it was; Cancel leaves the
// project, its edit and the edit's Undo as they were.
TEST_F(UndoButtonJourneyTest, AnotherInputFileChosenOnTheGeometryPageLeavesNothingOfTheOldOneToUndo)
{
    enum class Edit { None, Saved, Unsaved };
    struct Case {
        const char* name;
        const char* example;
        Edit edit;
        int answer;  // to the save question, when it comes
    };
    const Case cases[] = {
        {"3D, no edit", "survey3d", Edit::None, Gui::ResultNo},
        {"3D, an edit saved to the polygon file", "survey3d", Edit::Saved, Gui::ResultNo},
        {"3D, an edit not saved, Yes", "survey3d", Edit::Unsaved, Gui::ResultYes},
        {"3D, an edit not saved, No", "survey3d", Edit::Unsaved, Gui::ResultNo},
        {"3D, an edit not saved, Cancel", "survey3d", Edit::Unsaved, Gui::ResultCancel},
        {"2D, no edit", "lines2d", Edit::None, Gui::ResultNo},
        {"2D, an edit saved to the line file", "lines2d", Edit::Saved, Gui::ResultNo},
        {"2D, an edit not saved, Yes", "lines2d", Edit::Unsaved, Gui::ResultYes},
        {"2D, an edit not saved, No", "lines2d", Edit::Unsaved, Gui::ResultNo},
        {"2D, an edit not saved, Cancel", "lines2d", Edit::Unsaved, Gui::ResultCancel},
    };
    // The 2D example's line file moved 100 east, in its own format.
    const std::string otherLines = "2001,,490350.00,5730000.00\n2001,,490350.00,5732010.00\n"
                                   "2002,,490850.00,5730000.00\n2002,,490850.00,5732010.00\n"
                                   "2003,,491350.00,5730000.00\n2003,,491350.00,5732010.00\n"
                                   "2004,,491850.00,5730000.00\n2004,,491850.00,5731000.00\n"
                                   "2004,,491950.00,5732000.00\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool lines = std::string(c.example) == "lines2d";
        Gui::TPlotImageForm& plot =
            StartWithThePlot(c.example, std::string(c.example) + "-file-" + std::to_string(&c - cases));
        QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
        const fs::path input = Folder() / (lines ? "Input/lines.csv" : "Input/survey_polygon.csv");
        const fs::path other = Folder() / (lines ? "Input/other_lines.csv" : "Input/other_polygon.csv");
        const std::string entered = TestSupport::ReadFile(input);
        TestSupport::WriteFile(other, lines ? otherLines : MovedPolygon);
        const coord_struct node = NodeToDrag(lines);

        if (c.edit != Edit::None)
            DragTheNode(plot, lines);
        if (c.edit == Edit::Saved) {
            // The plot's Save File, onto the file the edit was made on.
            prompter.saveAnswers = {input.string()};
            Click(Window().SaveFileButton);
            Wait(20);
            ASSERT_TRUE(WaitForRun());
            ASSERT_NE(TestSupport::ReadFile(input), entered);
        }
        ASSERT_EQ(undo->isEnabled(), c.edit != Edit::None);
        const std::string inputBefore = TestSupport::ReadFile(input);

        // The Geometry page's file button, the other file typed into its form.
        prompter.messages.clear();
        prompter.messageAnswers = {c.answer};
        prompter.saveAnswers = {input.string()};
        ASSERT_TRUE(ShowSetupPage("Geometry"));
        QtTestSupport::WhenModal([&other](QWidget* modal) {
            Type(Beside<QLineEdit>("File:", modal), QString::fromStdString(other.string()));
            Click("OK", modal);
        });
        Click(PolygonFileButton());
        Wait(20);
        ASSERT_TRUE(WaitForRun());

        const bool asked = c.edit == Edit::Unsaved;
        const bool replaced = !asked || c.answer != Gui::ResultCancel;
        const std::string question = lines ? Gui::SaveEditedLinesText : Gui::SaveEditedProjectText;
        EXPECT_EQ(Messages(), asked ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(fs::path(Project().GetMainInputFileParms().data_file_path).filename(),
                  (replaced ? other : input).filename());
        // Yes wrote the edit into the file it was made on; nothing else wrote it.
        if (c.edit == Edit::Unsaved && c.answer == Gui::ResultYes)
            EXPECT_NE(TestSupport::ReadFile(input), entered);
        else
            EXPECT_EQ(TestSupport::ReadFile(input), inputBefore);
        EXPECT_EQ(undo->isEnabled(), !replaced);

        if (replaced) {
            // Every road to Undo changes nothing: Ctrl+Z, the plot's action, the (grey) button.
            const std::map<std::string, std::string> files = FilesOnDisk();
            const std::vector<poly_node_struct> polygon = SurveyPolygon();
            const coord_struct shown = NodeToDrag(lines);
            QTest::keyClick(&plot, Qt::Key_Z, Qt::ControlModifier);
            plot.Controller().ToolButtonClick(Gui::PlotToolButton::UndoEdit, true);
            QTest::mouseClick(undo, Qt::LeftButton);
            Wait(20);
            ASSERT_TRUE(WaitForRun());
            EXPECT_EQ(Changed(files, FilesOnDisk()), std::vector<std::string>{});
            EXPECT_EQ(TestSupport::ReadFile(other), lines ? otherLines : MovedPolygon);
            EXPECT_FALSE(undo->isEnabled());
            // The plot shows the new file, as it read it.
            EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
            EXPECT_EQ(NodeToDrag(lines).E, shown.E);
            EXPECT_EQ(NodeToDrag(lines).N, shown.N);
            EXPECT_NEAR(shown.E, node.E + 100.0, lines ? 12.5 : 1e-6);
            if (!lines)
                EXPECT_FALSE(Window().Controller().GetModel().ArePolygonsChanged());
            else
                EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
        } else {
            // Kept as it was: the edit, on the old file, and its Undo, which puts the node back.
            EXPECT_TRUE(Window().Controller().IsProjectEdited());
            QTest::mouseClick(undo, Qt::LeftButton);
            Wait(20);
            ASSERT_TRUE(WaitForRun());
            EXPECT_NEAR(NodeToDrag(lines).E, node.E, 1e-6);
            EXPECT_NEAR(NodeToDrag(lines).N, node.N, 1e-6);
            EXPECT_EQ(TestSupport::ReadFile(input), entered);
            EXPECT_FALSE(undo->isEnabled());
        }
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
        EXPECT_TRUE(CloseWindow());
    }
}

// The survey polygon reverted to its file on the Geometry page (its question
// answered Yes) takes the edits and their history: an Add Node undone then would
// take out one of the file's own nodes.
TEST_F(UndoButtonJourneyTest, ASurveyPolygonRevertedToItsFileHasNothingToUndo)
{
    Gui::TPlotImageForm& plot = StartWithThePlot("survey3d", "reverted");
    QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
    const std::vector<poly_node_struct> polygon = SurveyPolygon();
    ASSERT_EQ(polygon.size(), 4u);
    QTest::mouseClick(plot.ToolButton(Gui::PlotToolButton::NodeAdd), Qt::LeftButton);
    QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::LeftButton, {},
                      Journey::PlotPixel(plot, (polygon[0].E + polygon[1].E) / 2, polygon[0].N));
    ASSERT_EQ(SurveyPolygon().size(), 5u);
    ASSERT_TRUE(undo->isEnabled());

    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    QAbstractButton* revert = GeometryButton("Revert survey polygon to file nodes");
    ASSERT_NE(revert, nullptr);
    Click(revert);
    Wait(20);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"This will revert the survey polygon to the nodes in the file, are you sure?"});
    EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
    EXPECT_FALSE(undo->isEnabled());

    plot.Controller().ToolButtonClick(Gui::PlotToolButton::UndoEdit, true);
    Wait(20);
    EXPECT_TRUE(SameNodes(SurveyPolygon(), polygon));
    EXPECT_FALSE(Window().Controller().GetModel().ArePolygonsChanged());
}

// An exclusion polygon file added reads the polygons again, not a 2D survey's
// lines (their own file is read again as it was): only a polygon's edit is asked
// about (Cancel: nothing added, the edit and its Undo kept); the lines' edit stays
// without a question, and its history goes, the lines being cut anew.
TEST_F(UndoButtonJourneyTest, AnExclusionPolygonFileAddedAsksOnlyOfTheEditsItTakesThePlaceOf)
{
    struct Case {
        const char* example;
        std::vector<std::string> asked;
    };
    for (const Case& c : {Case{"survey3d", {Gui::SaveEditedProjectText}}, Case{"lines2d", {}}}) {
        SCOPED_TRACE(c.example);
        const bool lines = std::string(c.example) == "lines2d";
        Gui::TPlotImageForm& plot = StartWithThePlot(c.example, std::string(c.example) + "-exclusion");
        QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
        const fs::path zone = Folder() / "Input/zone.csv";
        TestSupport::WriteFile(zone, "491400.00,5730200.00\n491600.00,5730200.00\n491600.00,5730400.00\n"
                                     "491400.00,5730400.00\n");
        const std::size_t files = Project().geometry.excl_polyfile_parms.size();
        DragTheNode(plot, lines);
        ASSERT_TRUE(undo->isEnabled());

        prompter.messages.clear();
        prompter.messageAnswers = {Gui::ResultCancel};
        ASSERT_TRUE(ShowSetupPage("Geometry"));
        QAbstractButton* add = GeometryButton("Add exclusion polygon file");
        ASSERT_NE(add, nullptr);
        QtTestSupport::WhenModal([&zone](QWidget* modal) { DescribeDelimitedXYFile(modal, zone.string()); });
        Click(add);
        Wait(20);
        ASSERT_TRUE(WaitForRun());
        EXPECT_EQ(Messages(), c.asked);
        EXPECT_EQ(Project().geometry.excl_polyfile_parms.size(), files + (lines ? 1 : 0));
        EXPECT_TRUE(Window().Controller().IsProjectEdited());
        EXPECT_EQ(undo->isEnabled(), !lines);
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
        EXPECT_TRUE(CloseWindow());
    }
}

// A value typed, ticked or picked that has the survey inputs read again (the
// survey offset, the line direction, which reads the whole project again, as a
// template applied does) takes
// the place of a polygon's edit not yet in its file as another file does: the
// question closing asks comes first. Yes writes the edit into its file, which the
// reload then reads; No lets the edit go; Cancel puts the value back and keeps the
// edit and its Undo. Without an edit nothing is asked.
TEST_F(UndoButtonJourneyTest, AValueThatReadsTheInputsAgainAsksOfAnEditNotYetSaved)
{
    // Typed into its box; the offset applied to the survey polygon ticked; the line
    // direction picked on the plot's polygon, from its north edge (270); a template
    // of the project's own Geometry section applied from the template manager.
    enum class How { Typed, Ticked, Picked, Template };
    struct Case {
        const char* name;
        const char* page;
        How how;
        const char* box;  // the box typed into, or that shows the value
        bool edit;
        int answer;
    };
    const Case cases[] = {
        {"offset range, no edit", "Survey Offset", How::Typed, "SurveyOffsetRange", false, Gui::ResultCancel},
        {"offset range, Yes", "Survey Offset", How::Typed, "SurveyOffsetRange", true, Gui::ResultYes},
        {"offset range, No", "Survey Offset", How::Typed, "SurveyOffsetRange", true, Gui::ResultNo},
        {"offset range, Cancel", "Survey Offset", How::Typed, "SurveyOffsetRange", true, Gui::ResultCancel},
        {"offset applied to the survey polygon, Cancel", "Survey Offset", How::Ticked, nullptr, true,
         Gui::ResultCancel},
        {"line direction typed, No", "Geometry", How::Typed, "GeometryLineDirection", true, Gui::ResultNo},
        {"line direction typed, Cancel", "Geometry", How::Typed, "GeometryLineDirection", true, Gui::ResultCancel},
        {"line direction picked, No", "Geometry", How::Picked, "GeometryLineDirection", true, Gui::ResultNo},
        {"line direction picked, Cancel", "Geometry", How::Picked, "GeometryLineDirection", true, Gui::ResultCancel},
        {"template applied, No", "Geometry", How::Template, nullptr, true, Gui::ResultNo},
        {"template applied, Cancel", "Geometry", How::Template, nullptr, true, Gui::ResultCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::TPlotImageForm& plot = StartWithThePlot("survey3d", "typed-" + std::to_string(&c - cases));
        QToolButton* undo = plot.ToolButton(Gui::PlotToolButton::UndoEdit);
        const fs::path input = Folder() / "Input/survey_polygon.csv";
        const std::string entered = TestSupport::ReadFile(input);
        const coord_struct node = NodeToDrag(false);
        if (c.edit)
            DragTheNode(plot, false);
        const coord_struct dragged = NodeToDrag(false);
        const Domain::KorvatelProject before = Project();

        prompter.messages.clear();
        prompter.messageAnswers = {c.answer};
        prompter.saveAnswers = {input.string()};
        ASSERT_TRUE(ShowSetupPage(c.page));
        QLineEdit* box = c.box != nullptr ? Named<QLineEdit>(c.box) : nullptr;
        QCheckBox* tick = Named<QCheckBox>("SurveyOffsetApplyToSurveyPolygon");
        const QString shown = box != nullptr ? box->text() : QString();
        const bool ticked = tick->isChecked();
        double value = 30.0;
        if (c.how == How::Typed) {
            Type(box, "30");
        } else if (c.how == How::Ticked) {
            Click(tick);
        } else if (c.how == How::Picked) {
            value = 270.0;
            Click(Button("Set from polygon"));
            QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::LeftButton, {},
                              Journey::PlotPixel(plot, 491000.0, 5731950.0));
        } else {
            Domain::ProjectTemplate geometry{"geometry", {{Domain::ProjectSection::Geometry, true}}};
            ASSERT_TRUE(Domain::TemplateManager(Project(), App::DefaultTemplatesFolder(), nullptr).CreateTemplate(geometry));
            ASSERT_TRUE(ChooseMenu({"Tools", "Manage Templates"}));
            Wait(20);
            Click("Apply to Project");
        }
        Wait(20);
        ASSERT_TRUE(WaitForRun());

        EXPECT_EQ(Messages(), c.edit ? std::vector<std::string>{Gui::SaveEditedProjectText} : std::vector<std::string>{});
        const bool kept = c.edit && c.answer == Gui::ResultCancel;
        // The value taken, or (Cancel) put back on its page and left out of the project.
        const auto taken = [&c, kept](const char* name) { return !kept && c.box != nullptr && c.box == std::string(name); };
        EXPECT_EQ(Project().survey_offset.range, taken("SurveyOffsetRange") ? value : before.survey_offset.range);
        EXPECT_EQ(Project().geometry.line_direction,
                  taken("GeometryLineDirection") ? value : before.geometry.line_direction);
        if (box != nullptr)
            EXPECT_EQ(box->text() == shown, kept);
        EXPECT_EQ(tick->isChecked(), c.how == How::Ticked && !kept ? !ticked : ticked);
        EXPECT_EQ(Project().survey_offset.apply_to_survey_polygon, tick->isChecked());
        EXPECT_EQ(undo->isEnabled(), kept);
        if (kept) {
            // The edit as it was, and its Undo, which puts the node back.
            EXPECT_EQ(NodeToDrag(false).E, dragged.E);
            EXPECT_EQ(NodeToDrag(false).N, dragged.N);
            EXPECT_TRUE(Window().Controller().GetModel().ArePolygonsChanged());
            QTest::mouseClick(undo, Qt::LeftButton);
            Wait(20);
            EXPECT_NEAR(NodeToDrag(false).E, node.E, 1e-6);
            EXPECT_NEAR(NodeToDrag(false).N, node.N, 1e-6);
        } else {
            EXPECT_FALSE(Window().Controller().GetModel().ArePolygonsChanged());
        }
        // Yes wrote the edit into the file it was made on, which the plot shows; nothing else wrote it.
        if (c.edit && c.answer == Gui::ResultYes) {
            EXPECT_NE(TestSupport::ReadFile(input), entered);
            EXPECT_NEAR(NodeToDrag(false).E, dragged.E, 0.01);
            EXPECT_NEAR(NodeToDrag(false).N, dragged.N, 0.01);
        } else {
            EXPECT_EQ(TestSupport::ReadFile(input), entered);
        }
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
        EXPECT_TRUE(CloseWindow());
    }
}

}  // namespace
