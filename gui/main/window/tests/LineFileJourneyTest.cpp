// Journeys through the main window with a 2D survey's line file: the plot
// shows the computed lines (snapped to whole shot point intervals, cut at the
// exclusion zone), an edit there moves only the surveyor's waypoint it was
// computed from, an edit undone is no edit, and the run's save question lets
// the run go on without the line file saved.

#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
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

}  // namespace
