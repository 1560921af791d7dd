// Journeys through the main window with a 2D survey's line file: the plot
// shows the computed lines (snapped to whole shot point intervals, cut at the
// exclusion zone), an edit there moves only the surveyor's waypoint it was
// computed from, an edit undone is no edit (but an edit of the file once the
// edit was saved to it), and the run's save question lets the run go on without
// the line file saved.

#include "app/tests/TestSupport.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/CommandLine.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TMoveNodeDialog.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 2D example's line file as the surveyor entered it.
const std::vector<std::string> EnteredLines = {
    "2001,,490250.00,5730000.00", "2001,,490250.00,5732010.00", "2002,,490750.00,5730000.00",
    "2002,,490750.00,5732010.00", "2003,,491250.00,5730000.00", "2003,,491250.00,5732010.00",
    "2004,,491750.00,5730000.00", "2004,,491750.00,5731000.00", "2004,,491850.00,5732000.00"};

// The lines of the file, each without its line end, and whether every one ended with CR LF.
std::vector<std::string> LinesOf(const std::string& text, bool* crlf = nullptr)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool allCRLF = true;
    for (std::string line; std::getline(in, line);) {
        allCRLF = allCRLF && !line.empty() && line.back() == '\r';
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (crlf != nullptr)
        *crlf = allCRLF;
    return lines;
}

class LineFileJourneyTest : public Journey::MainWindowJourney {
protected:
    fs::path LineFile() const { return fs::path(ProjectPath()).parent_path() / "Input/lines.csv"; }
    // The computed line of the name the plot shows.
    const Domain::PreplotLine* ShownLine(const std::string& name)
    {
        for (const Domain::PreplotLine& line : Window().Controller().GetModel().lines[Domain::SailLines])
            if (line.name == name)
                return &line;
        return nullptr;
    }
    Gui::TPlotImageForm* Plot()
    {
        Gui::TPlotImageForm* plot = Window().PlotWindow();
        EXPECT_NE(plot, nullptr);
        plot->show();
        plot->raise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        return plot;
    }
    // The plot window's Move Node tool drags line 2004's end node (as the plot
    // shows it) by the offsets; the place it was dropped at, as the plot takes
    // the pixel. The automatic run after the edit has ended on return.
    coord_struct MoveEndNodeOf2004(double dE, double dN)
    {
        Gui::TPlotImageForm* plot = Plot();
        QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
        const Domain::PreplotLine* line = ShownLine("2004");
        EXPECT_NE(line, nullptr);
        if (line == nullptr)
            return {};
        const Domain::PreplotLineSegment end = line->segments.back();
        const auto& transform = plot->PlotFrame()->Frame().GetTransform();
        const auto pixel = [&transform](double e, double n) {
            const Gui::PlotCoord p = transform.WorldToScreen(e, n);
            return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        };
        QWidget* image = plot->PlotFrame()->ImageWidget();
        const QPoint from = pixel(end.E2, end.N2);
        const QPoint to = pixel(end.E2 + dE, end.N2 + dN);
        const coord_struct dropped = transform.ScreenToWorld(to.x(), to.y());
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        QTest::mouseMove(image, (from + to) / 2);
        QTest::mouseMove(image, to);
        QTest::mouseRelease(image, Qt::LeftButton, {}, to);
        Wait(20);
        EXPECT_TRUE(WaitForRun());
        return dropped;
    }
    void Undo()
    {
        Gui::TPlotImageForm* plot = Plot();
        QAbstractButton* undo = plot->ToolButton(Gui::PlotToolButton::UndoEdit);
        ASSERT_TRUE(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        Wait(20);
        EXPECT_TRUE(WaitForRun());
    }
    // The plot's Save File: the save chooser answered with the path.
    void SaveFile(const fs::path& answer)
    {
        prompter.saveAnswers = {answer.string()};
        Click(Window().SaveFileButton);
        Wait(20);
        // The lines are computed again from the file saved.
        EXPECT_TRUE(WaitForRun());
    }
    // The line file of the fixed-width format, one record a line (CR LF), written
    // into a copy of the 2D example as its line file; the window started on it.
    void StartOnFixedWidth(const std::string& format, const std::vector<std::string>& records)
    {
        std::string text;
        for (const std::string& record : records)
            text += record + "\r\n";
        const std::string path = CopyExample("lines2d");
        TestSupport::WriteFile(fs::path(path).parent_path() / "Input/lines.txt", text);
        EditProjectFile(path, [&format](Domain::KorvatelProject& project) {
            Domain::ExdatParms& parms = project.geometry.linefile_parms;
            parms.data_file_path = "Input/lines.txt";
            parms.format = format;
            parms.delimited = false;
            parms.start_record = 1;
        });
        StartOn(fs::weakly_canonical(path).string());
    }
    // The plot's Add Line tool draws a line from one world point to the other;
    // the automatic run after it has ended on return.
    void AddLine(double e1, double n1, double e2, double n2)
    {
        Gui::TPlotImageForm* plot = Plot();
        QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::LineAdd), Qt::LeftButton);
        Journey::DragOnPlot(*plot, Journey::PlotPixel(*plot, e1, n1), Journey::PlotPixel(*plot, e2, n2));
        Wait(20);
        EXPECT_TRUE(WaitForRun());
    }
    // The errors the window showed.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const auto& message : prompter.messages)
            if (message.kind == Gui::MessageError)
                errors.push_back(message.text);
        return errors;
    }
    // The questions the run asked of saving (the run's outcome boxes left out).
    std::vector<std::string> SaveQuestions()
    {
        std::vector<std::string> questions;
        for (const std::string& text : Messages())
            if (text == Gui::SaveLinesBeforeRunText || text == Gui::SaveBeforeRunText ||
                text.find("edited") != std::string::npos)
                questions.push_back(text);
        return questions;
    }
};

TEST_F(LineFileJourneyTest, ANodeMovedAndTheMoveUndoneIsNoEditTheRunAsksNothingAndTheLineFileStays)
{
    Start("lines2d");
    const std::string entered = TestSupport::ReadFile(LineFile());
    ASSERT_EQ(LinesOf(entered), EnteredLines);
    // The plot shows the computed lines: 2002 cut at the platform, 2004's end snapped.
    ASSERT_NE(ShownLine("2002B"), nullptr);
    ASSERT_NE(ShownLine("2004")->segments.back().E2, 491850.0);

    MoveEndNodeOf2004(150.0, 120.0);
    EXPECT_TRUE(Window().Controller().GetModel().IsEdited());
    Undo();
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());

    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{});
    EXPECT_TRUE(prompter.saveChoosers.empty());
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());
    // Exit asks nothing either.
    prompter.messages.clear();
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
}

TEST_F(LineFileJourneyTest, ANodeMovedAndSavedBeforeTheRunMovesOnlyItsWaypointInTheLineFile)
{
    Start("lines2d");
    const coord_struct dropped = MoveEndNodeOf2004(150.0, 120.0);
    // The automatic run computed the lines from the waypoints with the move.
    ASSERT_NE(ShownLine("2002B"), nullptr);

    // Run: the question; Yes, and the line file chosen as it is.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    prompter.saveAnswers = {LineFile().string()};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Gui::SaveLinesBeforeRunText});
    ASSERT_EQ(prompter.saveChoosers.size(), 1u);

    // Every other waypoint as entered, byte for byte; the moved one at its new
    // place; no computed piece, no shot point number.
    bool crlf = false;
    const std::vector<std::string> saved = LinesOf(TestSupport::ReadFile(LineFile()), &crlf);
    ASSERT_EQ(saved.size(), EnteredLines.size());
    // The file's CR LF line ends kept, the moved waypoint's too.
    EXPECT_TRUE(crlf);
    for (std::size_t i = 0; i + 1 < saved.size(); ++i)
        EXPECT_EQ(saved[i], EnteredLines[i]) << i;
    double e = 0.0;
    double n = 0.0;
    ASSERT_EQ(std::sscanf(saved.back().c_str(), "2004,,%lf,%lf", &e, &n), 2) << saved.back();
    EXPECT_NEAR(e, dropped.E, 0.005);
    EXPECT_NEAR(n, dropped.N, 0.005);
    EXPECT_GT(std::hypot(e - 491850.0, n - 5732000.0), 100.0);
    for (const std::string& line : saved)
        EXPECT_EQ(line.find("2002B"), std::string::npos) << line;

    // Saved: no edit left, the run current, and Exit asks nothing.
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
    EXPECT_TRUE(Window().Controller().IsPreplotCurrent());
    prompter.messages.clear();
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{});
}

TEST_F(LineFileJourneyTest, ANodeMovedAndRunWithoutSavingTheLineFileRunsTheFileAndKeepsTheEdit)
{
    Start("lines2d");
    const std::string entered = TestSupport::ReadFile(LineFile());
    MoveEndNodeOf2004(150.0, 120.0);
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultNo};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Gui::SaveLinesBeforeRunText});
    EXPECT_TRUE(prompter.saveChoosers.empty());
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
    // The edit stays, unsaved: the run is not current.
    EXPECT_TRUE(Window().Controller().GetModel().IsEdited());
    EXPECT_FALSE(Window().Controller().IsPreplotCurrent());

    // Cancel runs nothing (after Yes to running the final version again).
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultCancel};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::NotStarted);
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Gui::SaveLinesBeforeRunText});
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
}

TEST_F(LineFileJourneyTest, ACopySavedBesideThe2DProjectReadsAndSavesItsOwnLineFile)
{
    Start("lines2d");
    const fs::path folder = LineFile().parent_path().parent_path();
    const std::string entered = TestSupport::ReadFile(LineFile());
    const std::string platform = TestSupport::ReadFile(folder / "Input/platform.csv");
    prompter.dialogAnswers = {ProjectNameAndFolder("lines2dB", folder.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_TRUE(WaitForRun());
    const std::string copyPath = (folder / "lines2dB.kvprj").string();
    ASSERT_EQ(Project().path, copyPath);
    Domain::KorvatelProject copy;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(copyPath, copy));
    EXPECT_EQ(copy.output.root_file_name, "lines2dB");
    EXPECT_EQ(copy.geometry.linefile_parms.data_file_path, "Input/lines-2.csv");
    ASSERT_EQ(copy.geometry.excl_polyfile_parms.size(), 1u);
    EXPECT_EQ(copy.geometry.excl_polyfile_parms[0].data_file_path, "Input/platform-2.csv");
    EXPECT_EQ(TestSupport::ReadFile(folder / "Input/lines-2.csv"), entered);
    EXPECT_EQ(TestSupport::ReadFile(folder / "Input/platform-2.csv"), platform);

    // An edit in the copy, saved before its run: only the copy's line file takes it.
    MoveEndNodeOf2004(150.0, 120.0);
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    prompter.saveAnswers = {(folder / "Input/lines-2.csv").string()};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Gui::SaveLinesBeforeRunText});
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
    const std::vector<std::string> saved = LinesOf(TestSupport::ReadFile(folder / "Input/lines-2.csv"));
    ASSERT_EQ(saved.size(), EnteredLines.size());
    EXPECT_NE(saved.back(), EnteredLines.back());
    bool copyFiles = false;
    for (const auto& [name, bytes] : TestSupport::FilesOf(folder / "Output/Version_1"))
        copyFiles = copyFiles || name.starts_with("lines2dB_");
    EXPECT_TRUE(copyFiles);
}

TEST_F(LineFileJourneyTest, ALineFileSavedInsideTheProjectFolderStaysNamedRelativeAndACopyOfTheFolderEditsItsOwn)
{
    Start("lines2d");
    const fs::path folder = LineFile().parent_path().parent_path();
    const fs::path original = LineFile();
    // Save File: the chooser offers the project's own file and answers with its whole path.
    MoveEndNodeOf2004(150.0, 120.0);
    SaveFile(original);
    ASSERT_EQ(prompter.saveChoosers.size(), 1u);
    EXPECT_EQ(prompter.saveChoosers[0].Path, original.string());
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
    EXPECT_EQ(Project().geometry.linefile_parms.data_file_path, "Input/lines.csv");
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(SavedKey("GEOMETRY", "linefile_parms_data_file_path"), "Input/lines.csv");
    EXPECT_EQ(SavedKey("GEOMETRY", "excl_polyfile_parms_0_data_file_path"), "Input/platform.csv");
    const std::string originalBytes = TestSupport::ReadFile(original);

    // The folder copied as the manual says; the copy's edit goes to the copy's file.
    const fs::path copyFolder = folder.parent_path() / "lines2d-copy";
    ASSERT_EQ(std::system(("cp -a '" + folder.string() + "' '" + copyFolder.string() + "'").c_str()), 0);
    StartOn((copyFolder / "lines2d.kvprj").string());
    const fs::path copyLines = copyFolder / "Input/lines.csv";
    ASSERT_EQ(fs::path(ProjectPath()), copyFolder / "lines2d.kvprj");
    const std::string copyBefore = TestSupport::ReadFile(copyLines);
    MoveEndNodeOf2004(-120.0, 90.0);
    prompter.saveChoosers.clear();
    SaveFile(copyLines);
    ASSERT_EQ(prompter.saveChoosers.size(), 1u);
    EXPECT_EQ(prompter.saveChoosers[0].Path, copyLines.string());
    EXPECT_NE(TestSupport::ReadFile(copyLines), copyBefore);
    EXPECT_EQ(TestSupport::ReadFile(original), originalBytes);
    EXPECT_EQ(Project().geometry.linefile_parms.data_file_path, "Input/lines.csv");

    // The batch command runs the copy on the copy's line file, and leaves the original's files.
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    ASSERT_TRUE(CloseWindow());
    const std::string copyEdited = TestSupport::ReadFile(copyLines);
    {
        RunTestSupport::ChildRun::Options options;
        options.environment = {{"TMPDIR", PathOf("")}};
        RunTestSupport::ChildRun batch((copyFolder / "lines2d.kvprj").string(), PathOf("batch.log"), options);
        EXPECT_EQ(batch.Wait(), Gui::ExitCode::Success) << batch.errorText << batch.Log();
    }
    EXPECT_TRUE(fs::exists(copyFolder / "Output/Version_1/lines2d_UTM31_V1.P190"));
    EXPECT_FALSE(fs::exists(folder / "Output/Version_1/lines2d_UTM31_V1.P190"));
    EXPECT_EQ(TestSupport::ReadFile(copyLines), copyEdited);
    EXPECT_EQ(TestSupport::ReadFile(original), originalBytes);
    StartOn((copyFolder / "lines2d.kvprj").string());
    // A file saved outside the folder is named whole.
    const fs::path outside = folder.parent_path() / "elsewhere.csv";
    MoveEndNodeOf2004(30.0, -60.0);
    SaveFile(outside);
    EXPECT_EQ(Project().geometry.linefile_parms.data_file_path, outside.string());
    EXPECT_EQ(TestSupport::ReadFile(original), originalBytes);
}

TEST_F(LineFileJourneyTest, AFixedWidthLineFileSavedAfterAnEditReadsAgainInItsFormat)
{
    // Name 4, easting 8 and northing 9 columns, no blank between the fields, two spare columns in each.
    const std::vector<std::string> records = {
        "2001  490250  5730000", "2001  490250  5732010", "2002  490750  5730000",
        "2002  490750  5732010", "2003  491250  5730000", "2003  491250  5732010",
        "2004  491750  5730000", "2004  491750  5731000", "2004  491850  5732000"};
    std::string text;
    for (const std::string& record : records)
        text += record + "\r\n";
    const std::string path = CopyExample("lines2d");
    TestSupport::WriteFile(fs::path(path).parent_path() / "Input/lines.txt", text);
    EditProjectFile(path, [](Domain::KorvatelProject& project) {
        Domain::ExdatParms& parms = project.geometry.linefile_parms;
        parms.data_file_path = "Input/lines.txt";
        parms.format = "nnnnxxxxxxxxyyyyyyyyy";
        parms.delimited = false;
        parms.start_record = 1;
    });
    StartOn(fs::weakly_canonical(path).string());
    const fs::path lineFile = fs::path(ProjectPath()).parent_path() / "Input/lines.txt";
    ASSERT_NE(ShownLine("2004"), nullptr) << LogText();

    const coord_struct dropped = MoveEndNodeOf2004(150.0, 120.0);
    SaveFile(lineFile);
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited()) << Messages().size();
    bool crlf = false;
    const std::vector<std::string> saved = LinesOf(TestSupport::ReadFile(lineFile), &crlf);
    ASSERT_EQ(saved.size(), records.size());
    EXPECT_TRUE(crlf);
    for (std::size_t i = 0; i + 1 < saved.size(); ++i)
        EXPECT_EQ(saved[i], records[i]) << i;
    // The moved waypoint within its fields: one decimal is what they have room for.
    EXPECT_EQ(saved.back().size(), records.back().size()) << saved.back();
    EXPECT_EQ(saved.back().substr(0, 4), "2004");

    // The program's reader reads the file again in its format.
    Domain::ExdatParms parms = Project().geometry.linefile_parms;
    parms.data_file_path = lineFile.string();
    Domain::ExternalDataReader reader(parms);
    std::vector<Domain::ExdatData> read;
    ASSERT_TRUE(reader.Read(read)) << reader.GetErrorText();
    ASSERT_EQ(read.size(), records.size());
    EXPECT_NEAR(read.back().e, dropped.E, 0.05 + 1e-9);
    EXPECT_NEAR(read.back().n, dropped.N, 0.05 + 1e-9);
    EXPECT_GT(std::hypot(read.back().e - 491850.0, read.back().n - 5732000.0), 100.0);
    // And so does the run.
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
}

TEST_F(LineFileJourneyTest, ALineFileSavedAfterTheRunLeavesTheMarkOffWhateverIsAnsweredAtClosing)
{
    Start("lines2d");
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_TRUE(MarkShown());
    MoveEndNodeOf2004(150.0, 120.0);
    EXPECT_FALSE(MarkShown());
    SaveFile(LineFile());
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
    // The outputs end line 2004 at its old waypoint: no mark, now or after the project is left without saving.
    EXPECT_FALSE(MarkShown());
    prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo};
    Restart();
    prompter.messageAnswers.clear();
    EXPECT_FALSE(MarkShown());
    Restart();
    EXPECT_FALSE(MarkShown());
    // A run from the file as it now is brings it back.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_TRUE(MarkShown());
    Restart();
    EXPECT_TRUE(MarkShown());
}

TEST_F(LineFileJourneyTest, ASaveAsThatCannotCopyTheInputFilesTellsEachOfThem)
{
    Start("lines2d");
    const fs::path folder = LineFile().parent_path().parent_path();
    const std::string entered = TestSupport::ReadFile(LineFile());
    // Where the copy's input folder would go lies a file: nothing can be copied into it.
    const fs::path copyFolder = folder.parent_path() / "copy2d";
    fs::create_directories(copyFolder);
    TestSupport::WriteFile(copyFolder / "Input", "in the way\n");
    prompter.messages.clear();
    prompter.dialogAnswers = {ProjectNameAndFolder("copy2d", copyFolder.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    ASSERT_TRUE(WaitForRun());
    ASSERT_EQ(fs::path(Project().path), copyFolder / "copy2d.kvprj");
    std::string told;
    for (const std::string& message : Messages())
        if (message.starts_with(Gui::CopyFailuresHeading))
            told = message;
    ASSERT_FALSE(told.empty()) << ::testing::PrintToString(Messages());
    for (const char* name : {"lines.csv", "platform.csv"}) {
        const std::string line = "Cannot copy file: " + (folder / "Input" / name).string() + " to " +
                                 (copyFolder / "Input" / name).string() + ": ";
        EXPECT_NE(told.find(line), std::string::npos) << told;
    }
    // The copy reads the files from where they are, and runs.
    EXPECT_EQ(Project().geometry.linefile_parms.data_file_path, (folder / "Input/lines.csv").string());
    EXPECT_NE(LogText().find("Cannot copy file: " + (folder / "Input/lines.csv").string()), std::string::npos);
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);
}

// A move saved to the line file and then undone leaves the file holding the move:
// the undo is an edit of the file. Every way of leaving it asks, and Yes writes the
// waypoints back as entered, byte for byte; the file reads again as entered.
TEST_F(LineFileJourneyTest, AMoveSavedAndUndoneIsAnEditThatLeavingAsksAboutAndYesWritesBackAsEntered)
{
    struct Route {
        const char* name;
        const char* question;
        std::function<void()> leave;
    };
    const Route routes[] = {
        {"the window closed", "The sail lines have been edited, do you wish to save them now?",
         [this] { EXPECT_TRUE(CloseWindow()); }},
        {"another project opened", "The sail lines have been edited, do you wish to save them now?",
         [this] {
             prompter.openAnswers = {{fs::weakly_canonical(CopyExample("survey3d")).string()}};
             ASSERT_TRUE(ChooseMenu({"File", "Open"}));
             EXPECT_TRUE(WaitForRun());
             EXPECT_EQ(fs::path(Project().path).filename(), "survey3d.kvprj");
         }},
        {"a run", Gui::SaveLinesBeforeRunText,
         [this] { EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText(); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const std::string path = Start("lines2d", std::string("lines2d-") + std::to_string(&route - routes));
        const std::string entered = TestSupport::ReadFile(LineFile());
        MoveEndNodeOf2004(150.0, 120.0);
        SaveFile(LineFile());
        ASSERT_NE(TestSupport::ReadFile(LineFile()), entered);
        EXPECT_FALSE(Window().SaveFileButton->isEnabled());

        Undo();
        // The plot shows the line as entered, the file holds the move: to be saved.
        EXPECT_TRUE(Window().Controller().GetModel().IsEdited());
        EXPECT_TRUE(Window().SaveFileButton->isEnabled());
        EXPECT_FALSE(MarkShown());
        EXPECT_NE(TestSupport::ReadFile(LineFile()), entered);
        EXPECT_FALSE(Plot()->ToolButton(Gui::PlotToolButton::UndoEdit)->isEnabled());

        prompter.messages.clear();
        prompter.saveChoosers.clear();
        prompter.messageAnswers = {Gui::ResultYes};
        prompter.saveAnswers = {LineFile().string()};
        const fs::path lineFile = LineFile();
        route.leave();
        EXPECT_EQ(SaveQuestions(), std::vector<std::string>{route.question});
        EXPECT_EQ(prompter.saveChoosers.size(), 1u);
        EXPECT_EQ(TestSupport::ReadFile(lineFile), entered);

        // Opened again: the lines as entered, nothing edited, nothing to undo, and leaving asks nothing.
        if (form)
            EXPECT_TRUE(CloseWindow());
        StartOn(path);
        EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
        EXPECT_FALSE(Plot()->ToolButton(Gui::PlotToolButton::UndoEdit)->isEnabled());
        const std::vector<Domain::EnteredLine>& lines = Window().Controller().GetModel().enteredLines.Get();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3].waypoints.back().E, 491850.0);
        EXPECT_EQ(lines[3].waypoints.back().N, 5732000.0);
        prompter.messages.clear();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(SaveQuestions(), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::ReadFile(lineFile), entered);
    }
}

// The saved undo answered No at closing: the file keeps the move, and the project
// opens on it (the plot and the file agree), nothing left to ask.
TEST_F(LineFileJourneyTest, AMoveSavedAndUndoneThenLeftWithNoOpensOnTheFileAsSaved)
{
    const std::string path = Start("lines2d");
    const coord_struct dropped = MoveEndNodeOf2004(150.0, 120.0);
    SaveFile(LineFile());
    const std::string moved = TestSupport::ReadFile(LineFile());
    Undo();
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultNo};
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{"The sail lines have been edited, do you wish to save them now?"});
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), moved);
    StartOn(path);
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
    const Domain::EnteredWaypoint& end = Window().Controller().GetModel().enteredLines.Get().at(3).waypoints.back();
    EXPECT_NEAR(end.E, dropped.E, 0.005);
    EXPECT_NEAR(end.N, dropped.N, 0.005);
}

// With Move Node down, a press and release on a node without moving moves nothing;
// the dialog's "Delta E, N" moves the waypoint from its own place: 10 / 0 adds
// exactly 10 to its easting and leaves its northing as entered.
TEST_F(LineFileJourneyTest, AClickWithMoveNodeMovesNothingAndADeltaMovesTheWaypointFromItsOwnPlace)
{
    const std::string path = Start("lines2d");
    const std::string entered = TestSupport::ReadFile(LineFile());
    Gui::TPlotImageForm* plot = Plot();
    // Line 2002's end as the plot shows it: snapped, some metres from its waypoint 490750, 5732010.
    const Domain::PreplotLine* line = ShownLine("2002B");
    ASSERT_NE(line, nullptr);
    const Domain::PreplotLineSegment end = line->segments.back();
    ASSERT_GT(std::hypot(end.E2 - 490750.0, end.N2 - 5732010.0), 1.0);
    QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
    QTest::mouseClick(plot->PlotFrame()->ImageWidget(), Qt::LeftButton, {}, Journey::PlotPixel(*plot, end.E2, end.N2));
    Wait(20);
    EXPECT_TRUE(WaitForRun());
    EXPECT_FALSE(Window().Controller().GetModel().IsEdited());
    EXPECT_FALSE(Window().SaveFileButton->isEnabled());
    EXPECT_FALSE(plot->ToolButton(Gui::PlotToolButton::UndoEdit)->isEnabled());
    EXPECT_TRUE(plot->ToolButton(Gui::PlotToolButton::NodeMove)->isChecked());
    EXPECT_EQ(TestSupport::ReadFile(LineFile()), entered);

    MoveNodeByDialog(*Plot(), end.E2, end.N2, "Delta E, N", "10", "0");
    EXPECT_TRUE(Window().Controller().GetModel().IsEdited());
    SaveFile(LineFile());
    std::vector<std::string> expected = EnteredLines;
    expected[3] = "2002,,490760.00,5732010.00";
    EXPECT_EQ(LinesOf(TestSupport::ReadFile(LineFile())), expected);
    // And so the program's reader reads it.
    StartOn(path);
    const Domain::EnteredWaypoint& moved = Window().Controller().GetModel().enteredLines.Get().at(1).waypoints.back();
    EXPECT_EQ(moved.E, 490760.0);
    EXPECT_EQ(moved.N, 5732010.0);
}

// Lines up to 9999 in the four columns of the manual's format: a line added takes
// the largest number the field holds that no line has (the log says so), the file
// keeps its columns and reads again, and the run takes the line.
TEST_F(LineFileJourneyTest, ALineAddedAfter9999InAFixedWidthFileIsNamedWithinTheNameField)
{
    const std::vector<std::string> records = {"2001  490250  5730000", "2001  490250  5732010", "2003  491250  5730000",
                                              "2003  491250  5732010", "9999  491750  5730000", "9999  491750  5732000"};
    StartOnFixedWidth("nnnnxxxxxxxxyyyyyyyyy", records);
    const fs::path lineFile = fs::path(ProjectPath()).parent_path() / "Input/lines.txt";
    ASSERT_NE(ShownLine("9999"), nullptr) << LogText();
    AddLine(492000.0, 5730000.0, 492000.0, 5732000.0);
    ASSERT_NE(ShownLine("9998"), nullptr) << LogText();
    EXPECT_EQ(ShownLine("10000"), nullptr);
    EXPECT_NE(LogText().find("Line 10000 would not fit in the line file's name field (columns 1 to 4): the new line "
                             "is named 9998, the largest number the field holds that no line has"),
              std::string::npos)
        << LogText();

    prompter.messages.clear();
    SaveFile(lineFile);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    const std::vector<std::string> saved = LinesOf(TestSupport::ReadFile(lineFile));
    ASSERT_EQ(saved.size(), records.size() + 2);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(saved[i], records[i]) << i;
    for (std::size_t i = records.size(); i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].size(), records[0].size()) << saved[i];
        EXPECT_EQ(saved[i].substr(0, 4), "9998") << saved[i];
    }
    Domain::ExdatParms parms = Project().geometry.linefile_parms;
    parms.data_file_path = lineFile.string();
    Domain::ExternalDataReader reader(parms);
    std::vector<Domain::ExdatData> read;
    ASSERT_TRUE(reader.Read(read)) << reader.GetErrorText();
    ASSERT_EQ(read.size(), records.size() + 2);
    EXPECT_EQ(read.back().name, "9998");
    EXPECT_NEAR(read.back().e, 492000.0, 5.0);
    EXPECT_NEAR(read.back().n, 5732000.0, 5.0);
    EXPECT_NEAR(read[records.size()].n, 5730000.0, 5.0);
    prompter.messages.clear();
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    bool ran = false;
    for (const Domain::PreplotLine& shown : Window().Controller().GetModel().lines[Domain::SailLines])
        ran = ran || (shown.name == "9998" && !shown.segments.empty() && shown.segments.front().num_sp > 0);
    EXPECT_TRUE(ran);
}

// A name field with no number left for a new line: the save is refused naming the
// field and its columns, and the file is left as it was.
TEST_F(LineFileJourneyTest, ALineWhoseNameTheFieldCannotHoldIsRefusedNamingTheFieldAndTheFileKept)
{
    std::vector<std::string> records;
    for (int number = 1; number <= 9; ++number)
        for (const char* north : {"5730000", "5732000"})
            records.push_back(std::to_string(number) + "  " + std::to_string(490000 + 200 * number) + "  " + north);
    StartOnFixedWidth("nxxxxxxxxyyyyyyyyy", records);
    const fs::path lineFile = fs::path(ProjectPath()).parent_path() / "Input/lines.txt";
    const std::string before = TestSupport::ReadFile(lineFile);
    ASSERT_NE(ShownLine("9"), nullptr) << LogText();
    AddLine(492200.0, 5730000.0, 492200.0, 5732000.0);
    ASSERT_NE(ShownLine("10"), nullptr);
    prompter.messages.clear();
    SaveFile(lineFile);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot write file: " + lineFile.string() +
                                                 "\nThe line name 10 does not fit in its field (columns 1 to 1); the "
                                                 "file was not changed"});
    EXPECT_EQ(TestSupport::ReadFile(lineFile), before);
    EXPECT_TRUE(Window().Controller().GetModel().IsEdited());
    EXPECT_TRUE(Window().SaveFileButton->isEnabled());
}

}  // namespace
