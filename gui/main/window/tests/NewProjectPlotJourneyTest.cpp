// A new project set up in the window, its survey CRS chosen before its survey
// polygon: after its first run the plot shows the survey, and Zoom Extents fits it.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/SeriesStats.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The survey polygon of the 3D example: 400 m by 400 m near E 500000, N 5757000.
class NewProjectPlotJourneyTest : public Journey::MainWindowJourney {
protected:
    std::string Projects() const { return App::DefaultProjectsFolder(); }

    // File > New of a project named North.
    void NewProject()
    {
        StartOn("");
        prompter.dialogAnswers = {ProjectNameAndFolder("North", Projects() + "/North")};
        ASSERT_TRUE(ChooseMenu({"File", "New"}));
        ASSERT_EQ(Project().path, Projects() + "/North/North.kvprj");
    }

    extent_struct PlotView()
    {
        return Window().PlotWindow()->Controller().GetPlotFrame().GetTransform().GetExtent();
    }

    // The view holds the survey polygon and is at most a few times its size.
    void ExpectTheViewFitsTheSurvey(const char* when)
    {
        const Utils::CoordSeriesStats survey = [this] {
            Utils::CoordSeriesStats stats;
            for (const auto& node : Window().Controller().GetModel().surveyPolygon.nodes)
                stats.Add(node.E, node.N);
            return stats;
        }();
        const extent_struct view = PlotView();
        const extent_struct polygon = survey.GetExtent();
        EXPECT_LE(view.Emin, polygon.Emin) << when << ": " << App::FormatExtent(view);
        EXPECT_GE(view.Emax, polygon.Emax) << when << ": " << App::FormatExtent(view);
        EXPECT_LE(view.Nmin, polygon.Nmin) << when << ": " << App::FormatExtent(view);
        EXPECT_GE(view.Nmax, polygon.Nmax) << when << ": " << App::FormatExtent(view);
        const double size = std::max(polygon.Emax - polygon.Emin, polygon.Nmax - polygon.Nmin);
        EXPECT_LE(std::max(view.Emax - view.Emin, view.Nmax - view.Nmin), 5 * size)
            << when << ": " << App::FormatExtent(view);
    }
};

TEST_F(NewProjectPlotJourneyTest, ThePolygonChosenAfterTheCRSIsWhatThePlotShowsAfterTheFirstRun)
{
    NewProject();
    ChooseUTM31NAsTheSurveyCRS();
    ChooseTheExamplesSurveyPolygon();
    EnterTwoSources();
    // The new project's edits are saved before its first run.
    prompter.messages.clear();
    prompter.messageAnswers.push_back(Gui::ResultOk);
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
    ASSERT_NE(Window().PlotWindow(), nullptr);
    ExpectTheViewFitsTheSurvey("after the first run");
    Window().PlotWindow()->Controller().GetPlotFrame().ZoomExtentsButtonClick();
    ExpectTheViewFitsTheSurvey("after Zoom Extents");
}

// During a run the Run button stops it: it shows the stop image and says "Stop".
TEST_F(NewProjectPlotJourneyTest, TheRunButtonShowsItStopsTheRunWhileOneGoesOn)
{
    Start();
    Gui::TMainForm& window = Window();
    EXPECT_EQ(window.RunButton->toolTip(), "Run");
    const int idleImage = window.RunButton->property("imageIndex").toInt();
    QTest::mouseClick(window.RunButton, Qt::LeftButton);
    ASSERT_TRUE(window.Controller().IsProcessRunning());
    EXPECT_EQ(window.RunButton->toolTip(), "Stop");
    const int runningImage = window.RunButton->property("imageIndex").toInt();
    EXPECT_NE(runningImage, idleImage);
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(window.RunButton->toolTip(), "Run");
    EXPECT_NE(window.RunButton->property("imageIndex").toInt(), runningImage);
}

}  // namespace
