/*
 * Tests the OBN page and the survey offset page, from the edited control through the notice to the
 * stored project. The kind of notice depends on the input: mode and distances send Preplot, while
 * the polygon file and the survey offset send SurveyInputs, after which the tests reload the model
 * as the main window would. Edits are stored before such a reload, so that it works from the new
 * values. RefreshPolygonFileNames goes the other way and brings polygon settings changed in the
 * project back to the page.
 */
#include "gui/main/setup/qt/TOBNPage.h"
#include "gui/main/setup/qt/TSurveyOffsetPage.h"

#include "app/StringUtils.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TOBNPage;
using Gui::TSurveyOffsetPage;
namespace D = Domain;

class TOBNPageTest : public SetupTest::SetupPageTest {
protected:
    TOBNPage& Page() const { return GetPage<TOBNPage>(SetupPage::OBN); }
    TSurveyOffsetPage& Offset() const { return GetPage<TSurveyOffsetPage>(SetupPage::SurveyOffset); }

    // The file row: the box with its caption, and "...".
    bool FileRowShown() const
    {
        // The box decides the result, and the caption and button are expected to agree with it, so
        // a row hidden in part fails here. isHidden reads each widget's own state and so works
        // even when the page is not on screen.
        const TOBNPage& page = Page();
        const bool shown = !page.OBNSourcePolygonFile->isHidden();
        EXPECT_EQ(!page.Controls().Caption(page.OBNSourcePolygonFile)->isHidden(), shown);
        EXPECT_EQ(!page.OBNEditSourcePolygonButton->isHidden(), shown);
        return shown;
    }

    // Takes one of the SourcePolygonMode values and makes a new frame on each call, so a test may
    // call it again for another case.
    void MakeOBN(int mode, const std::string& file)
    {
        MakeFrame("obn", [mode, file](D::KorvatelProject& project) {
            project.obn.source_polygon = mode;
            project.obn.poly_file = file;
        });
    }
};

TEST_F(TOBNPageTest, ShowsTheOBNValuesAndTheFileRowOnlyFromFile)
{
    MakeOBN(D::SourcePolygonMode::FromFile, "Input/sources.csv");
    TOBNPage& page = Page();
    EXPECT_TRUE(frame->IsPageVisible(SetupPage::OBN));
    EXPECT_TRUE(frame->IsPageVisible(SetupPage::SurveyOffset));
    EXPECT_EQ(page.OBNSourcePolygonMode->currentText(), "From File");
    EXPECT_EQ(page.OBNSourcePolygonFile->text(), "Input/sources.csv");
    // The expected text goes through the number formatter, so the test does not depend on the
    // sample project's value.
    EXPECT_EQ(page.OBNMaxRxDist->text().toStdString(), Utils::FloatToStr(model->project.obn.max_rcvr_dist));
    EXPECT_TRUE(FileRowShown());

    Choose(page.OBNSourcePolygonMode, "Compute");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    EXPECT_FALSE(FileRowShown());
    EXPECT_EQ(model->project.obn.source_polygon, D::SourcePolygonMode::Compute);
    // Compute hides the file row but must not clear the path, which is why it is back when From
    // File is chosen again.
    EXPECT_EQ(model->project.obn.poly_file, "Input/sources.csv");
    Choose(page.OBNSourcePolygonMode, "From File");
    EXPECT_TRUE(FileRowShown());
    EXPECT_EQ(page.OBNSourcePolygonFile->text(), "Input/sources.csv");

    Type(page.OBNOffsetRadius, "1500");
    Type(page.OBNInterpolation, "30");
    frame->StoreProject();
    EXPECT_EQ(model->project.obn.offset_radius, 1500.0);
    EXPECT_EQ(model->project.obn.angular_interpolation, 30.0);
    // Four notices in all: two from choosing the mode and two from typing the radius and the
    // interpolation.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(4, ProjectChangeKind::Preplot));
}

TEST_F(TOBNPageTest, TheControlsStandInAColumnBesideTheirCaptions)
{
    // Both modes are laid out, because hiding the file row changes which captions set the width of
    // their column.
    for (int mode : {D::SourcePolygonMode::Compute, D::SourcePolygonMode::FromFile}) {
        MakeOBN(mode, "Input/sources.csv");
        // Positions are measured in pixels below, so the window gets a fixed size and the page is
        // shown before anything is read.
        host.resize(869, 631);
        ShowPage(SetupPage::OBN);
        const TOBNPage& page = Page();
        std::vector<QWidget*> shown;
        int captionsEnd = 0;
        for (QWidget* control : {static_cast<QWidget*>(page.OBNSourcePolygonMode),
                                 static_cast<QWidget*>(page.OBNSourcePolygonFile),
                                 static_cast<QWidget*>(page.OBNMaxRxDist), static_cast<QWidget*>(page.OBNOffsetRadius),
                                 static_cast<QWidget*>(page.OBNInterpolation)}) {
            // A hidden control takes no part in the layout, so its position would say nothing.
            if (control->isHidden())
                continue;
            const QLabel* caption = page.Controls().Caption(control);
            ASSERT_NE(caption, nullptr);
            // Uses the width that the caption's text needs, not the label's own width, which the
            // layout may stretch. The furthest end counts for all the rows.
            captionsEnd = std::max(captionsEnd, caption->x() + caption->sizeHint().width());
            shown.push_back(control);
        }
        for (const QWidget* control : shown) {
            EXPECT_GE(control->x(), captionsEnd) << control->objectName().toStdString();
            // Together with the check above, each control must start from 0 to 29 pixels after the
            // longest caption: no overlap and no wide gap.
            EXPECT_LT(control->x() - captionsEnd, 30) << control->objectName().toStdString();
        }
        if (mode == D::SourcePolygonMode::FromFile) {
            EXPECT_GE(page.OBNSourcePolygonFile->width(), 400) << "room for a path";
        }
    }
}

TEST_F(TOBNPageTest, TheChooserStartsInTheInputFolderAndACancelChangesNothing)
{
    MakeOBN(D::SourcePolygonMode::FromFile, "");
    // No answer is queued, so the chooser opens and is cancelled.
    Page().OBNEditSourcePolygonButton->click();
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    const Gui::FileChooserParms& parms = prompter.openChoosers[0];
    EXPECT_EQ(parms.Title, "Select OBN Source Polygon");
    EXPECT_TRUE(parms.Filters.empty());
    EXPECT_FALSE(parms.PresetFileName);
    // With an empty path the chooser falls back on the input folder.
    EXPECT_EQ(parms.DefaultFolder, model->project.GetInputDir());
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_EQ(Page().OBNSourcePolygonFile->text(), "");

    // A relative path starts in its folder under the project.
    MakeOBN(D::SourcePolygonMode::FromFile, "Input/sources.csv");
    Page().OBNEditSourcePolygonButton->click();
    // The stored path is relative, so it is joined to the project folder for the chooser, while
    // the box keeps the short form. back() is used because the fake keeps the earlier choosers
    // too.
    EXPECT_EQ(prompter.openChoosers.back().Path, model->project.GetProjectDir() + "/Input/sources.csv");
    EXPECT_EQ(Page().OBNSourcePolygonFile->text(), "Input/sources.csv");
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TOBNPageTest, AChosenOrTypedFileSendsSurveyInputsAndAnUnreadableOneIsReported)
{
    MakeOBN(D::SourcePolygonMode::FromFile, "Input/sources.csv");
    // This path lies outside the project and names no existing file. Choosing it is still
    // accepted, and the failure turns up later, on the reload.
    const std::string chosen = (folder / "elsewhere" / "missing.csv").string();
    prompter.openAnswers.push_back({chosen});
    Page().OBNEditSourcePolygonButton->click();
    EXPECT_EQ(Page().OBNSourcePolygonFile->text().toStdString(), chosen);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
    frame->StoreProject();
    EXPECT_EQ(model->project.obn.poly_file, chosen);
    // The main window reloads: the file that cannot be read is reported, the path kept.
    model->Reload();
    EXPECT_TRUE(model->HasErrors());
    EXPECT_NE(model->GetErrorText().find("missing.csv"), std::string::npos) << model->GetErrorText();
    EXPECT_EQ(model->project.obn.poly_file, chosen);

    Type(Page().OBNSourcePolygonFile, "Input/typed.csv");
    // Typing a path counts the same as choosing one: a second notice of the same kind.
    EXPECT_EQ(observer.kinds,
              (std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs, ProjectChangeKind::SurveyInputs}));

    // The refresh shows the project's file again.
    model->project.obn.poly_file = "Input/saved_as.csv";
    // The refresh replaces the typed text with the project's value; nothing flows from the page to
    // the project here.
    frame->RefreshPolygonFileNames();
    EXPECT_EQ(Page().OBNSourcePolygonFile->text(), "Input/saved_as.csv");
}

// Saving a moved source polygon makes a computing project read it from the file
// written: the refresh shows that, so that storing the page later keeps it.
TEST_F(TOBNPageTest, TheRefreshShowsTheSourcePolygonReadFromTheFileSaved)
{
    MakeOBN(D::SourcePolygonMode::Compute, "");
    ASSERT_FALSE(FileRowShown());
    // The model is changed behind the page's back, which still shows Compute until the refresh.
    model->project.obn.source_polygon = D::SourcePolygonMode::FromFile;
    model->project.obn.poly_file = "Input/source_polygon.csv";
    frame->RefreshPolygonFileNames();
    EXPECT_EQ(Page().OBNSourcePolygonMode->currentText(), "From File");
    EXPECT_EQ(Page().OBNSourcePolygonFile->text(), "Input/source_polygon.csv");
    EXPECT_TRUE(FileRowShown());

    // An edit of another field leads to a full store. Had the page kept its old mode, this store
    // would put Compute back over FromFile.
    Type(Page().OBNOffsetRadius, "1500");
    frame->StoreProject();
    EXPECT_EQ(model->project.obn.source_polygon, D::SourcePolygonMode::FromFile);
    EXPECT_EQ(model->project.obn.poly_file, "Input/source_polygon.csv");
}

TEST_F(TOBNPageTest, ASurveyOffsetShiftsTheReloadedSurveyPolygon)
{
    MakeFrame("survey3d");
    ASSERT_FALSE(model->surveyPolygon.nodes.empty());
    // Copied before the reload, which fills the model's nodes anew.
    const auto fileNodes = model->surveyPolygon.nodes;
    EXPECT_FALSE(frame->IsPageVisible(SetupPage::OBN));
    EXPECT_TRUE(frame->IsPageVisible(SetupPage::SurveyOffset));
    TSurveyOffsetPage& offset = Offset();
    Type(offset.SurveyOffsetRange, "100");
    Type(offset.SurveyOffsetBearing, "90");
    offset.SurveyOffsetApplyToSurveyPolygon->click();
    // One notice each for the range, the bearing and the tick.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(3, ProjectChangeKind::SurveyInputs));

    // As the main window does on the notice: the frame stored, the inputs reloaded.
    frame->StoreProject();
    EXPECT_TRUE(model->project.survey_offset.apply_to_survey_polygon);
    EXPECT_FALSE(model->project.survey_offset.apply_to_exclusion_polygon);
    model->Reload();
    ASSERT_EQ(model->surveyPolygon.nodes.size(), fileNodes.size());
    for (std::size_t index = 0; index < fileNodes.size(); ++index) {
        // Bearing 90 points east, so a range of 100 adds 100 * sin(90°) = 100 to E and 100 *
        // cos(90°) = 0 to N. The tolerance covers rounding in the sine and cosine.
        EXPECT_NEAR(model->surveyPolygon.nodes[index].E, fileNodes[index].E + 100.0, 1e-6);
        EXPECT_NEAR(model->surveyPolygon.nodes[index].N, fileNodes[index].N, 1e-6);
    }
    // The two boxes are independent: the exclusion flag was still false after the first store and
    // changes just with its own click.
    offset.SurveyOffsetApplyToExclusionPolygon->click();
    frame->StoreProject();
    EXPECT_TRUE(model->project.survey_offset.apply_to_exclusion_polygon);
}

TEST_F(TOBNPageTest, TwoDHidesBothPagesAndKeepsTheirValues)
{
    // A 2D project uses neither page, but it can still hold values for them, here set so that a
    // reset would be noticed.
    MakeFrame("lines2d", [](D::KorvatelProject& project) {
        project.survey_offset = {true, true, 250.0, 45.0};
        project.obn.poly_file = "Input/sources.csv";
        project.obn.source_polygon = D::SourcePolygonMode::FromFile;
        project.obn.offset_radius = 1234.5;
    });
    EXPECT_FALSE(frame->IsPageVisible(SetupPage::OBN));
    EXPECT_FALSE(frame->IsPageVisible(SetupPage::SurveyOffset));
    const D::SurveyOffsetParms offset = model->project.survey_offset;
    const D::OBNParms obn = model->project.obn;
    // Updating and storing both run over the hidden pages. They must return the values they were
    // given and send no notice, or saving a 2D project would lose its OBN and offset settings.
    frame->UpdateControls();
    frame->StoreProject();
    EXPECT_EQ(model->project.survey_offset, offset);
    EXPECT_EQ(model->project.obn, obn);
    EXPECT_TRUE(observer.notices.empty());
}

}  // namespace
