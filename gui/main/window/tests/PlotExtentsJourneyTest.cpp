// The view the plot window opens on, through the real main window: every survey type
// it can show, the curved ones too (a circle showed 0 to 100 m with nothing drawn, and
// neither Zoom Extents nor a run moved it), and a project opened or made anew in place
// of the last one's view.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/AppTypes.h"
#include "app/SeriesStats.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The circle example: one circle of radius 1000 m about E 491000, N 5731000.
constexpr double CircleE = 491000.0;
constexpr double CircleN = 5731000.0;
constexpr double CircleRadius = 1000.0;

class PlotExtentsJourneyTest : public Journey::MainWindowJourney {
protected:
    Gui::TPlotImageForm& Plot() { return *Window().PlotWindow(); }
    // The plot frame's button of the hint.
    QAbstractButton* PlotButton(const QString& hint)
    {
        for (QAbstractButton* button : Plot().findChildren<QAbstractButton*>())
            if (button->toolTip() == hint)
                return button;
        ADD_FAILURE() << "no button " << hint.toStdString();
        return nullptr;
    }
    Gui::TPlotImageFrame& Frame() { return Plot().Controller().GetPlotFrame(); }
    extent_struct View() { return Frame().GetTransform().GetExtent(); }

    // What the model holds of the open project: its polygons' nodes and its lines.
    extent_struct Survey() { return Window().Controller().GetModel().GetSurveyExtent().GetExtent(); }

    // The view holds the extent and is at most a few times its size.
    void ExpectTheViewFits(const extent_struct& shown, const std::string& when)
    {
        ASSERT_TRUE(shown.IsValid()) << when;
        const extent_struct view = View();
        const std::string text = when + ": view " + App::FormatExtent(view) + ", survey " + App::FormatExtent(shown);
        EXPECT_LE(view.Emin, shown.Emin) << text;
        EXPECT_GE(view.Emax, shown.Emax) << text;
        EXPECT_LE(view.Nmin, shown.Nmin) << text;
        EXPECT_GE(view.Nmax, shown.Nmax) << text;
        const double size = std::max(shown.Emax - shown.Emin, shown.Nmax - shown.Nmin);
        EXPECT_LE(std::max(view.Emax - view.Emin, view.Nmax - view.Nmin), 5 * size) << text;
    }

    // The circle's lines are what the model holds, and they lie on the circle.
    void ExpectTheCircleIsTheSurvey()
    {
        const extent_struct survey = Survey();
        EXPECT_NEAR(survey.Emin, CircleE - CircleRadius, 5.0) << App::FormatExtent(survey);
        EXPECT_NEAR(survey.Emax, CircleE + CircleRadius, 5.0) << App::FormatExtent(survey);
        EXPECT_NEAR(survey.Nmin, CircleN - CircleRadius, 5.0) << App::FormatExtent(survey);
        EXPECT_NEAR(survey.Nmax, CircleN + CircleRadius, 5.0) << App::FormatExtent(survey);
    }

    // Pixels of the plot's shown part that are not the black background.
    int LitPixels()
    {
        Plot().show();
        QTest::qWait(50);
        const QImage image = Plot().PlotFrame()->ImageBase()->grab().toImage();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += (image.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    }

    int ShownRulers()
    {
        int shown = 0;
        for (Gui::PlotScalePanel panel : {Gui::PlotScalePanel::Left, Gui::PlotScalePanel::Right,
                                          Gui::PlotScalePanel::Top, Gui::PlotScalePanel::Bottom})
            shown += Plot().PlotFrame()->ScalePanelWidget(panel)->isVisible() ? 1 : 0;
        return shown;
    }

    void OpenProject(const std::string& path)
    {
        prompter.openAnswers = {{path}};
        ASSERT_TRUE(ChooseMenu({"File", "Open"}));
        ASSERT_EQ(Project().path, path);
        WaitForRun();
    }
};

// With empty settings (each journey has a fresh settings file) the circle example
// opens on its circle, drawn; Zoom Extents after a zoom and a run come back to it.
TEST_F(PlotExtentsJourneyTest, TheCircleOpensOnItsCircleAndZoomExtentsAndARunComeBackToIt)
{
    Start("circle");
    ASSERT_NE(Window().PlotWindow(), nullptr);
    Plot().resize(960, 700);
    QTest::qWait(50);
    ExpectTheCircleIsTheSurvey();
    ExpectTheViewFits(Survey(), "opened");
    EXPECT_EQ(ShownRulers(), 4);
    EXPECT_GT(LitPixels(), 100);

    for (int i = 0; i < 4; ++i)
        Click(PlotButton("Zoom In"));
    EXPECT_LT(View().Emax - View().Emin, CircleRadius);
    Click(PlotButton("Zoom Extents"));
    ExpectTheViewFits(Survey(), "Zoom Extents");

    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ExpectTheCircleIsTheSurvey();
    ExpectTheViewFits(Survey(), "after a run");
    Click(PlotButton("Zoom Extents"));
    ExpectTheViewFits(Survey(), "Zoom Extents after a run");
}

// Every curved type, its lines computed at the opening: the view on them.
TEST_F(PlotExtentsJourneyTest, EveryCurvedSurveyOpensOnItsLines)
{
    for (const int type : {Domain::SurveyType::Circle, Domain::SurveyType::Spiral, Domain::SurveyType::Coil}) {
        const std::string name = "curved" + std::to_string(type);
        const std::string path = fs::weakly_canonical(CopyExample("circle", name)).string();
        EditProjectFile(path, [type](Domain::KorvatelProject& project) {
            project.general.survey_type = type;
            // A spiral inwards to 200 m, 250 m a turn; a coil of turns 1000 m apart 3 km east.
            project.geometry.spiral_spacing = 250.0;
            project.geometry.spiral_min_radius = 200.0;
            project.geometry.spiral_E1 = CircleE + 3000.0;
            project.geometry.spiral_N1 = CircleN;
            project.geometry.spiral_coil_spacing = 1000.0;
        });
        StartOn(path);
        ASSERT_EQ(Project().general.survey_type, type);
        const extent_struct survey = Survey();
        // Within the outer circle, and more than a point.
        EXPECT_GE(survey.Emin, CircleE - CircleRadius - 5.0) << name << ": " << App::FormatExtent(survey);
        EXPECT_LE(survey.Emax, CircleE + 20 * CircleRadius) << name << ": " << App::FormatExtent(survey);
        ExpectTheViewFits(survey, name);
        EXPECT_GT(LitPixels(), 100) << name;
        ASSERT_TRUE(CloseWindow());
    }
}

// The circle example switched to a spiral on the General page: the plot stops showing the
// circle. With the spiral's spacing in the project the plot draws the spiral the automatic
// run computes; without one the spiral is refused, naming its field as the Spiral page
// captions it, and the plot shows no line of the circle.
TEST_F(PlotExtentsJourneyTest, ACircleSwitchedToASpiralNoLongerShowsTheCircle)
{
    for (const double spacing : {250.0, 0.0}) {
        SCOPED_TRACE("spacing " + std::to_string(spacing));
        const std::string path =
            fs::weakly_canonical(CopyExample("circle", "spacing" + std::to_string(static_cast<int>(spacing)))).string();
        EditProjectFile(path, [spacing](Domain::KorvatelProject& project) {
            project.geometry.spiral_spacing = spacing;
            project.geometry.spiral_min_radius = 200.0;
        });
        StartOn(path);
        // Without a spacing, the circle also run for real first: its lines are in the
        // project's database.
        if (spacing == 0.0)
            ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
        ExpectTheCircleIsTheSurvey();
        const int circlePixels = LitPixels();
        ASSERT_GT(circlePixels, 100);
        const auto segments = [this] {
            std::size_t count = 0;
            for (const Domain::PreplotLine& line : Window().Controller().GetModel().lines[Domain::LineType::SailLines])
                count += line.segments.size();
            return count;
        };
        const std::size_t circleSegments = segments();
        ASSERT_GT(circleSegments, 0u);

        ASSERT_TRUE(ShowSetupPage("General"));
        ASSERT_TRUE(Choose(Named<QComboBox>("ProjectSurveyType"), "Spiral"));
        WaitForRun();
        ASSERT_EQ(Project().general.survey_type, Domain::SurveyType::Spiral);
        if (spacing > 0.0) {
            EXPECT_GT(segments(), circleSegments) << "the spiral's turns";
            EXPECT_GT(LitPixels(), circlePixels) << "the spiral is drawn";
        } else {
            EXPECT_NE(LogText().find("Geometry: Spiral line spacing must be a positive number"), std::string::npos)
                << LogText();
            EXPECT_EQ(segments(), 0u) << "the circle's lines are not the spiral's";
            EXPECT_LT(LitPixels(), circlePixels) << "the circle is no longer drawn";
        }
        if (spacing == 0.0) {
            // The field the refusal names, filled on the Spiral page: the spiral is drawn.
            // Back in the main window after the plot's (offscreen, the plot window shown
            // stays the active one), so that the box loses the focus on Tab.
            QApplication::setActiveWindow(&Window());
            ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Window(); }, 2000));
            ASSERT_TRUE(ShowSetupPage("Geometry"));
            Type(Named<QLineEdit>("SpiralLineSpacing"), "250");
            WaitForRun();
            EXPECT_EQ(Project().geometry.spiral_spacing, 250.0);
            EXPECT_GT(segments(), circleSegments) << "the spiral's turns";
            EXPECT_GT(LitPixels(), circlePixels) << "the spiral is drawn";
        }
        ASSERT_TRUE(CloseWindow());
    }
}

// The circle opened after the 3D example: its own view, not the 3D survey's; and the
// 3D example opened after the circle its own again.
TEST_F(PlotExtentsJourneyTest, ACircleOpenedAfterThe3DExampleReplacesItsView)
{
    const std::string circle = fs::weakly_canonical(CopyExample("circle")).string();
    Start("survey3d");
    const extent_struct survey3d = Survey();
    ExpectTheViewFits(survey3d, "the 3D example");

    OpenProject(circle);
    ExpectTheCircleIsTheSurvey();
    ExpectTheViewFits(Survey(), "the circle after the 3D example");
    EXPECT_GT(LitPixels(), 100);
    Click(PlotButton("Zoom Extents"));
    ExpectTheViewFits(Survey(), "Zoom Extents on the circle");

    OpenProject(fs::weakly_canonical(CopyExample("survey3d", "again")).string());
    ExpectTheViewFits(Survey(), "the 3D example after the circle");
}

// The 3D example run, its polygon file then moved 1,200 km south and the project
// opened again: its database still holds the lines where the survey was. A run
// computes them where it now is, and the view follows to it (the view on both
// places, with its 200 km scale, stayed until Zoom Extents was pressed).
TEST_F(PlotExtentsJourneyTest, ARunOfASurveyMovedFarFitsTheViewToWhereItNowIs)
{
    const std::string path = Start("survey3d", "moved");
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_TRUE(CloseWindow());
    const fs::path polygon = fs::path(path).parent_path() / "Input/survey_polygon.csv";
    std::ifstream in(polygon);
    std::ostringstream moved;
    moved << std::fixed << std::setprecision(2);
    for (std::string row; std::getline(in, row);) {
        const auto comma = row.find(',');
        ASSERT_NE(comma, std::string::npos) << row;
        moved << row.substr(0, comma) << "," << std::stod(row.substr(comma + 1)) - 1200000.0 << "\n";
    }
    in.close();
    std::ofstream(polygon) << moved.str();

    StartOn(path);
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};  // "Version 1 is the final version…": run it again
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText() << (prompter.messages.empty() ? "" : prompter.messages.back().text);
    const extent_struct survey = Survey();
    ASSERT_LT(survey.Nmax, 4600000.0) << App::FormatExtent(survey);
    ExpectTheViewFits(survey, "after the run of the moved survey");
}

// Project > New after the 3D example: nothing of it stays in view, and no rulers show
// a view on nothing.
TEST_F(PlotExtentsJourneyTest, ANewProjectReplacesTheLastProjectsView)
{
    Start("survey3d");
    // Wide enough for both side scales.
    Plot().resize(960, 700);
    const extent_struct survey3d = Survey();
    ExpectTheViewFits(survey3d, "the 3D example");
    QTest::qWait(50);
    EXPECT_EQ(ShownRulers(), 4);

    prompter.dialogAnswers = {ProjectNameAndFolder("North", App::DefaultProjectsFolder() + "/North")};
    ASSERT_TRUE(ChooseMenu({"File", "New"}));
    ASSERT_EQ(Project().path, App::DefaultProjectsFolder() + "/North/North.kvprj");
    const extent_struct view = View();
    EXPECT_FALSE(view.Emin <= survey3d.Emax && survey3d.Emin <= view.Emax && view.Nmin <= survey3d.Nmax &&
                 survey3d.Nmin <= view.Nmax)
        << "view " << App::FormatExtent(view);
    EXPECT_EQ(ShownRulers(), 0);
    EXPECT_EQ(LitPixels(), 0);
}

}  // namespace
