/*
 * Checks the Geometry page's frame: the survey and exclusion polygon files, the panels of each
 * survey type, the edit boxes with their notices, and the two pick buttons. The fixture swaps the
 * external data form for a function that records its input and gives back queued answers, so a
 * test can play the user's edit or cancel. A test opens an example, optionally with exclusion
 * files written to disk, and then calls MakeFrame. Results are read from the widgets, the model,
 * the preplot database and the observer. The frame points at the model, so it must be destroyed
 * before another example is opened.
 */
#include "gui/main/setup/qt/TProjectSetupGeometryFrame.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/main/setup/qt/tests/SetupFrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::TProjectSetupGeometryFrame;
using Points = std::vector<std::pair<double, double>>;

// The tests compare whole message texts, so these strings must match the frame's wording exactly.
const std::string SameAsSurveyPolygon =
    "The new file is the same as the survey polygon file, please choose a different file.";
const std::string SameAsExclusionPolygon =
    "The new file is the same as one of the exclusion polygon files, please choose a different file.";

// Reduces the nodes to pairs of E and N, which can be compared with ==. Differences in other
// members of a node do not count.
Points PointsOf(const NodeVec& nodes)
{
    Points points;
    for (const poly_node_struct& node : nodes)
        points.emplace_back(node.E, node.N);
    return points;
}

// Holds the frame under test and the queue that stands in for the external data form. Tests set
// editorAnswers before the action that opens the form, and read editorCaptions and editorInputs
// afterwards.
class TProjectSetupGeometryFrameTest : public SetupTest::SetupFrameTest {
protected:
    // The frame as the setup frame shows it: ShowProject, then UpdateLayout.
    void MakeFrame()
    {
        frame = std::make_unique<TProjectSetupGeometryFrame>(&host, &observer, model.get(), panel);
        // Stands in for the form: it notes the caption and the input and returns the first queued
        // answer. With an empty queue it returns nullopt, which the frame takes as a cancel.
        frame->SetExternalDataEditor([this](const std::string& caption, const Domain::ExdatParms& parms) {
            editorCaptions.push_back(caption);
            editorInputs.push_back(parms);
            // The answer is copied out before the entry is erased below, since erasing would end
            // the life of the original.
            std::optional<Domain::ExdatParms> answer = editorAnswers.empty() ? std::nullopt : editorAnswers.front();
            if (!editorAnswers.empty())
                editorAnswers.erase(editorAnswers.begin());
            return answer;
        });
        Show();
    }

    void Show()
    {
        frame->ShowProject();
        frame->UpdateLayout();
    }

    // A square of the example's area as an "E,N" file under Input/.
    Domain::ExdatParms ExclusionFile(const std::string& name, double corner)
    {
        // Writes the square to disk and returns a description that differs from the survey
        // polygon's only in its path, so both are read with the same format. Calling it again with
        // the same name replaces the file, which the tests use as a change on disk. The folder is
        // fixed to survey3d, so that example must be open.
        const Points square = Square(corner);
        std::string bytes;
        for (const auto& [E, N] : square)
            bytes += std::to_string(E) + "," + std::to_string(N) + "\n";
        TestSupport::WriteFile(folder / "survey3d" / "Input" / name, bytes);
        Domain::ExdatParms parms = model->project.geometry.polyfile_parms;
        parms.data_file_path = "Input/" + name;
        return parms;
    }

    static Points Square(double corner)
    {
        // A square with sides of 200, shifted by corner in both directions. Corner 100 gives E
        // from 490100 to 490300 and N from 5730100 to 5730300. Whole numbers survive the way
        // through the text file, so the results can be compared exactly.
        return {{490000 + corner, 5730000 + corner},
                {490200 + corner, 5730000 + corner},
                {490200 + corner, 5730200 + corner},
                {490000 + corner, 5730200 + corner}};
    }

    // The 3D example with three exclusion files, each stored with its own polygon.
    void OpenWithExclusionFiles(int count)
    {
        OpenExample("survey3d");
        if (HasFatalFailure())
            return;
        // The files are added to a copy that is then given to SetProject, so that the model loads
        // the polygons along with the project.
        Domain::KorvatelProject project = model->project;
        // File number n gets the corner 100 n, so excl_2.csv holds Square(200) and a polygon can
        // be traced back to its file.
        for (int index = 0; index < count; ++index)
            project.geometry.excl_polyfile_parms.push_back(
                ExclusionFile("excl_" + std::to_string(index + 1) + ".csv", 100.0 * (index + 1)));
        model->SetProject(project);
        // Fails with the model's own error text when a polygon was not loaded. Tests that use
        // indexes into the exclusion files depend on this count.
        ASSERT_EQ(static_cast<int>(model->exclusionPolygons.size()), count) << model->GetErrorText();
    }

    // Only describes a file and writes none, so it also serves for paths that are meant to be
    // refused.
    Domain::ExdatParms WithPath(const std::string& path) const
    {
        Domain::ExdatParms parms = model->project.geometry.polyfile_parms;
        parms.data_file_path = path;
        return parms;
    }

    int StoredExclusionRows() const
    {
        // Opens the preplot database anew and counts the polygon rows of the exclusion type, so
        // the result is what was stored and not what the model holds in memory.
        DB::PreplotDB database(model->project.GetPreplotDBPath());
        std::vector<Domain::PreplotPolygon> rows;
        const DB::SQLWhere filter("where type=?", {std::int64_t{Domain::PreplotPolygon::Exclusion}});
        database.preplotPolygonDao->SelectAll(rows, &filter);
        return static_cast<int>(rows.size());
    }

    // As a member of the derived class it is destroyed before the base fixture's members, among
    // them the host and the model it points to.
    std::unique_ptr<TProjectSetupGeometryFrame> frame;
    std::vector<std::string> editorCaptions;
    std::vector<Domain::ExdatParms> editorInputs;
    // Used up from the front, one entry for each time the form opens; an empty list means every
    // form is cancelled.
    std::vector<std::optional<Domain::ExdatParms>> editorAnswers;
};

TEST_F(TProjectSetupGeometryFrameTest, EmptyExclusionListHasNoRowsAndNothingEnabled)
{
    OpenExample("survey3d");
    MakeFrame();
    EXPECT_EQ(frame->ExclusionPolygonFiles->rowCount(), 0);
    EXPECT_FALSE(frame->AreHoverButtonsEnabled());
    // The menu's items are enabled or disabled by this call, so it must run before their state is
    // read.
    frame->UpdatePopupMenu();
    EXPECT_FALSE(frame->RemoveSelectedItem->isEnabled());
    EXPECT_FALSE(frame->RemoveAllItem->isEnabled());
    EXPECT_EQ(frame->RemoveSelectedItem->text(), "Remove Selected");
    EXPECT_EQ(frame->RemoveAllItem->text(), "Remove All");
    // Removing from an empty list does nothing.
    frame->RemoveAllExclusionPolygonFiles();
    frame->RemoveSelectedExclusionPolygonFiles();
    EXPECT_TRUE(observer.notices.empty());

    // With files: "Remove All" at once, "Remove Selected" once a row is selected.
    frame.reset();
    OpenWithExclusionFiles(2);
    MakeFrame();
    EXPECT_EQ(frame->ExclusionPolygonFiles->rowCount(), 2);
    EXPECT_EQ(frame->ExclusionPolygonFiles->item(1, 0)->text(), "Input/excl_2.csv");
    EXPECT_TRUE(frame->AreHoverButtonsEnabled());
    frame->UpdatePopupMenu();
    // Two rows exist but none is selected, so only "Remove All" can be used.
    EXPECT_FALSE(frame->RemoveSelectedItem->isEnabled());
    EXPECT_TRUE(frame->RemoveAllItem->isEnabled());
    frame->ExclusionGrid().SelectRow(1);
    frame->UpdatePopupMenu();
    EXPECT_TRUE(frame->RemoveSelectedItem->isEnabled());
}

TEST_F(TProjectSetupGeometryFrameTest, SavedExclusionFilesAreCheckedForDuplicatesAfterResolving)
{
    OpenWithExclusionFiles(2);
    MakeFrame();
    const std::string absoluteSurveyPolygon = ExampleFolder("survey3d") + "/Input/survey_polygon.csv";
    struct Case {
        const char* what;
        std::string path;
        std::string warning;  // empty: accepted
    };
    // Each case edits the second file, and all run on the same project. A refused case leaves that
    // file as it was; the two accepted ones come last. The absolute path and the one with "./"
    // show that files are compared after the paths are resolved, and the last case shows that
    // letter case counts.
    const std::vector<Case> cases = {
        {"file 1's path", "Input/excl_1.csv", SameAsExclusionPolygon},
        {"the survey polygon file", "Input/survey_polygon.csv", SameAsSurveyPolygon},
        {"the survey polygon file, absolute", absoluteSurveyPolygon, SameAsSurveyPolygon},
        {"file 1's path, absolute", ExampleFolder("survey3d") + "/Input/./excl_1.csv", SameAsExclusionPolygon},
        {"its own path with a new format", "Input/excl_2.csv", ""},
        {"file 1's path in other letter case", "Input/EXCL_1.csv", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        observer.notices.clear();
        observer.kinds.clear();
        prompter.messages.clear();
        const std::vector<Domain::ExdatParms> before = model->project.geometry.excl_polyfile_parms;
        Domain::ExdatParms edited = WithPath(item.path);
        // The changed format makes an accepted edit visible even where the path stays the same, as
        // in the case of the file's own path.
        edited.format = "yx";
        editorAnswers = {edited};
        // Row 1 is the second file, and button 0 opens its form; button 1 is the revert used in a
        // later test.
        frame->ExclusionHoverButtonClick(1, 0);
        EXPECT_EQ(editorCaptions.back(), "Exclusion Polygon Data");
        if (item.warning.empty()) {
            EXPECT_TRUE(prompter.messages.empty());
            EXPECT_EQ(model->project.geometry.excl_polyfile_parms[1].data_file_path, item.path);
            EXPECT_EQ(model->project.geometry.excl_polyfile_parms[1].format, "yx");
            EXPECT_EQ(frame->ExclusionPolygonFiles->item(1, 0)->text().toStdString(), item.path);
            EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
        } else {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, item.warning);
            EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
            EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsOk);
            // The complete list is compared, so a refused edit must not leave even the new format
            // behind.
            EXPECT_EQ(model->project.geometry.excl_polyfile_parms, before);
            EXPECT_TRUE(observer.notices.empty());
        }
    }
    // The form was given a copy of entry 2.
    EXPECT_EQ(editorInputs.front().data_file_path, "Input/excl_2.csv");
}

TEST_F(TProjectSetupGeometryFrameTest, AddedAndMainFilesAreCheckedForDuplicates)
{
    OpenWithExclusionFiles(1);
    MakeFrame();
    // "+": a new coordinates description under its caption.
    editorAnswers = {WithPath(ExampleFolder("survey3d") + "/Input/survey_polygon.csv")};
    frame->AddExclusionPolygonButton->click();
    EXPECT_EQ(editorCaptions.back(), "Exclusion Polygon Data");
    // The form for a new file starts from a coordinates description without a path, not from a
    // copy of an existing file.
    EXPECT_EQ(editorInputs.back().Type, Domain::ExdatType::Coords);
    EXPECT_TRUE(editorInputs.back().data_file_path.empty());
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{SameAsSurveyPolygon});
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms.size(), 1u);

    editorAnswers = {WithPath("Input/excl_1.csv")};
    frame->AddExclusionPolygonFile();
    EXPECT_EQ(prompter.MessageTexts().back(), SameAsExclusionPolygon);

    // A file of its own under a new path, so neither check refuses it. It is then the second
    // exclusion file, which the main file is tested against below.
    editorAnswers = {ExclusionFile("excl_new.csv", 500)};
    frame->AddExclusionPolygonFile();
    ASSERT_EQ(model->project.geometry.excl_polyfile_parms.size(), 2u);
    EXPECT_EQ(frame->ExclusionPolygonFiles->rowCount(), 2);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});

    // The main input file: checked against the exclusion files only, under the row's label.
    observer.kinds.clear();
    editorAnswers = {WithPath("Input/excl_new.csv")};
    frame->EditSurveyPolygonFileButton->click();
    EXPECT_EQ(editorCaptions.back(), "Survey Polygon File");
    EXPECT_EQ(prompter.MessageTexts().back(), SameAsExclusionPolygon);
    EXPECT_EQ(model->project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");

    Domain::ExdatParms reformatted = WithPath("Input/survey_polygon.csv");
    // The path stays the same, so only the start record shows that the edit was taken. The main
    // file is not compared with itself, or a change of format would be refused.
    reformatted.start_record = 2;
    editorAnswers = {reformatted};
    frame->EditSurveyPolygonFile();
    EXPECT_EQ(model->project.geometry.polyfile_parms.start_record, 2);
    EXPECT_EQ(frame->SurveyPolygonFile->text(), "Input/survey_polygon.csv");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
}

TEST_F(TProjectSetupGeometryFrameTest, CancelledFormChangesNothing)
{
    OpenWithExclusionFiles(2);
    MakeFrame();
    const Domain::KorvatelProject before = model->project;
    const int storedRows = StoredExclusionRows();
    // No answers are queued, so each form that opens is cancelled.
    frame->AddExclusionPolygonFile();
    frame->EditExclusionPolygonFile(0);
    frame->EditSurveyPolygonFile();
    // There is no file at index 7, so the call must return before it opens a form: four calls, but
    // only three captions.
    frame->EditExclusionPolygonFile(7);
    EXPECT_EQ(editorCaptions.size(), 3u);
    EXPECT_TRUE(model->project.Equals(before));
    EXPECT_EQ(model->project.geometry, before.geometry);
    // The database is checked as well as the project, since a cancelled edit must not rewrite the
    // stored polygons.
    EXPECT_EQ(StoredExclusionRows(), storedRows);
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TProjectSetupGeometryFrameTest, TheExternalDataFormOpensUnderTheRowsCaption)
{
    OpenWithExclusionFiles(1);
    MakeFrame();
    // With an empty function the frame opens its own form, so this test sees the real dialog and
    // its title.
    frame->SetExternalDataEditor({});
    std::vector<std::string> titles;
    const auto cancel = [&titles](QWidget* modal) {
        titles.push_back(modal->windowTitle().toStdString());
        static_cast<QDialog*>(modal)->reject();
    };
    // Must be set before the call that opens the dialog, because that call does not return until
    // the dialog is closed. It is set again for the second dialog.
    QtTestSupport::WhenModal(cancel);
    frame->AddExclusionPolygonFile();
    QtTestSupport::WhenModal(cancel);
    frame->EditSurveyPolygonFile();
    EXPECT_EQ(titles, (std::vector<std::string>{"Exclusion Polygon Data", "Survey Polygon File"}));
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms.size(), 1u);
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TProjectSetupGeometryFrameTest, RevertAsksThenReloadsFromTheFileAndShowsTheModelsMessages)
{
    OpenWithExclusionFiles(2);
    MakeFrame();
    // Declined: nothing happens.
    prompter.messageAnswers = {Gui::ResultNo};
    frame->ExclusionHoverButtonClick(0, 1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The message counts from one, so row 0 is called exclusion polygon 1.
    EXPECT_EQ(prompter.messages[0].text,
              "This will revert exclusion polygon 1 to the nodes in the file, are you sure?");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_TRUE(observer.notices.empty());

    // The file changed on disk and the polygon's nodes were moved: a revert reads the file.
    ExclusionFile("excl_1.csv", 700);
    model->exclusionPolygons[0].nodes[0].E += 5;
    prompter.messageAnswers = {Gui::ResultYes};
    frame->RevertExclusionPolygon(0);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), Square(700));
    EXPECT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});

    // The survey polygon's file is gone: the model's messages show and the polygon stays.
    const Points survey = PointsOf(model->surveyPolygon.nodes);
    std::filesystem::remove(folder / "survey3d" / "Input" / "survey_polygon.csv");
    prompter.messageAnswers = {Gui::ResultYes};
    frame->RevertSurveyPolygonButton->click();
    // Two questions for the exclusion polygon, one for the survey polygon, and then the message
    // with the model's errors and warnings.
    ASSERT_EQ(prompter.messages.size(), 4u);
    EXPECT_EQ(prompter.messages[2].text, "This will revert the survey polygon to the nodes in the file, are you sure?");
    EXPECT_EQ(prompter.messages[3].text, model->GetErrorText() + "\n" + model->GetWarningText());
    EXPECT_NE(prompter.messages[3].text.find("survey_polygon.csv"), std::string::npos);
    EXPECT_EQ(prompter.messages[3].kind, Gui::MessageWarning);
    EXPECT_EQ(PointsOf(model->surveyPolygon.nodes), survey);
    // The notice goes out even though the file could not be read, which makes two together with
    // the successful revert.
    EXPECT_EQ(observer.kinds.size(), 2u);
}

TEST_F(TProjectSetupGeometryFrameTest, RemovingExclusionFileOneOfThreeKeepsTheOthersPolygons)
{
    OpenWithExclusionFiles(3);
    MakeFrame();
    frame->ExclusionGrid().SelectRow(0);
    // The item must be enabled first, because Qt ignores a trigger on a disabled action.
    frame->UpdatePopupMenu();
    frame->RemoveSelectedItem->trigger();
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
    ASSERT_EQ(frame->ExclusionPolygonFiles->rowCount(), 2);
    EXPECT_EQ(frame->ExclusionPolygonFiles->item(0, 0)->text(), "Input/excl_2.csv");
    EXPECT_EQ(frame->ExclusionPolygonFiles->item(1, 0)->text(), "Input/excl_3.csv");

    // What comes back is what was stored with each file...
    model->SetProject(model->project);
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), Square(200));
    EXPECT_EQ(PointsOf(model->exclusionPolygons[1].nodes), Square(300));
    // ...until a file changes on disk: then each is read again from its own file.
    ExclusionFile("excl_2.csv", 800);
    ExclusionFile("excl_3.csv", 900);
    model->SetProject(model->project);
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), Square(800));
    EXPECT_EQ(PointsOf(model->exclusionPolygons[1].nodes), Square(900));

    frame->RemoveAllItem->trigger();
    EXPECT_EQ(frame->ExclusionPolygonFiles->rowCount(), 0);
    EXPECT_TRUE(model->project.geometry.excl_polyfile_parms.empty());
    EXPECT_TRUE(model->exclusionPolygons.empty());
    // The stored polygons must go too, not just the list in the project.
    EXPECT_EQ(StoredExclusionRows(), 0);
    EXPECT_FALSE(frame->AreHoverButtonsEnabled());
}

TEST_F(TProjectSetupGeometryFrameTest, EachSurveyTypeShowsItsPanels)
{
    // One row for each survey type, with the panels and groups it should show. The fields after
    // common matter only where common is true, except for circle, coil and spiral, which are
    // checked in every case.
    struct Case {
        const char* example;
        int surveyType;  // -1: the example's own
        const char* inputLabel;
        bool common, exclusions, sailLines, lineDirection, segmented, circle, coil, spiral;
    };
    const std::vector<Case> cases = {
        {"survey3d", -1, "Survey Polygon File", true, true, true, true, false, false, false, false},
        {"lines2d", -1, "Line Waypoint File", true, true, false, true, false, false, false, false},
        {"obn", -1, "Node Coordinate File", true, false, true, true, false, false, false, false},
        {"circle", -1, "", false, false, false, false, false, true, false, false},
        {"survey3d", Domain::SurveyType::ThreeDSegmented, "Survey Polygon File", true, true, true, false, true,
         false, false, false},
        {"survey3d", Domain::SurveyType::Spiral, "", false, false, false, false, false, false, false, true},
        {"survey3d", Domain::SurveyType::Coil, "", false, false, false, false, false, false, true, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.example) + " " + std::to_string(item.surveyType));
        // Destroyed before the example may be replaced, since the frame points at the current
        // model.
        frame.reset();
        // Opens an example only when it is not the current one. The last three cases share
        // survey3d, which works because each sets its own survey type.
        if (!model || model->project.GetProjectName() != item.example)
            OpenExample(item.example);
        if (HasFatalFailure())
            return;
        // Changed in the project before the frame is built, so that the first show already lays
        // out the panels for this type.
        if (item.surveyType >= 0)
            model->project.general.survey_type = item.surveyType;
        MakeFrame();
        // isHidden reads the widget's own state, whereas isVisible would also need every parent to
        // be on screen.
        EXPECT_EQ(!frame->PanelCommon->isHidden(), item.common);
        EXPECT_EQ(!frame->PanelCircle->isHidden(), item.circle);
        EXPECT_EQ(!frame->PanelCoil->isHidden(), item.coil);
        EXPECT_EQ(!frame->PanelSpiral->isHidden(), item.spiral);
        // The remaining widgets are parts of the common panel's layout, so they say nothing when
        // that panel is hidden.
        if (!item.common)
            continue;
        EXPECT_EQ(frame->SurveyPolygonFileLabel->text().toStdString(), std::string(item.inputLabel) + ":");
        EXPECT_EQ(frame->SurveyPolygonFile->text().toStdString(),
                  model->project.GetMainInputFileParms().data_file_path);
        EXPECT_EQ(!frame->ExclusionPolygonFiles->isHidden(), item.exclusions);
        EXPECT_EQ(!frame->ExclusionPolygonFilesLabel->isHidden(), item.exclusions);
        EXPECT_EQ(!frame->AddExclusionPolygonButton->isHidden(), item.exclusions);
        EXPECT_EQ(!frame->SailLinesGroupBox->isHidden(), item.sailLines);
        EXPECT_EQ(!frame->GeometryLineDirection->isHidden(), item.lineDirection);
        EXPECT_EQ(!frame->GeometryLineDirectionLabel->isHidden(), item.lineDirection);
        EXPECT_EQ(!frame->GeometryLineDirectionFromPolygonButton->isHidden(), item.lineDirection);
        EXPECT_EQ(!frame->ThreeDSegmentedGroupBox->isHidden(), item.segmented);
    }
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TProjectSetupGeometryFrameTest, AutomaticSeparationHidesTheBoxAndStillStoresIt)
{
    OpenExample("survey3d");
    MakeFrame();
    ASSERT_EQ(frame->GeometrySailLineSepMode->currentIndex(), 0);
    EXPECT_TRUE(frame->GeometrySailLineSep->isHidden());
    EXPECT_TRUE(frame->GeometrySailLineSepLabel->isHidden());
    // The box is hidden in automatic mode, but its text must still be stored, so that the value is
    // there when the user changes to manual.
    frame->GeometrySailLineSep->setText("62.5");
    frame->StoreProject();
    EXPECT_EQ(model->project.geometry.sail_line_separation, 62.5);
    EXPECT_EQ(model->project.geometry.sail_line_separation_mode, 0);

    // The user's "Manual": the box shows and one Preplot notice goes.
    frame->GeometrySailLineSepMode->setCurrentIndex(1);
    EXPECT_FALSE(frame->GeometrySailLineSep->isHidden());
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    frame->GeometrySegmentBorderCalculation->setCurrentIndex(1);
    frame->SpiralDir->setCurrentIndex(1);
    // One notice for each of the three combos, including the spiral direction, although this is
    // not a spiral survey.
    EXPECT_EQ(observer.kinds.size(), 3u);
    frame->StoreProject();
    EXPECT_EQ(model->project.geometry.sail_line_separation_mode, 1);
    EXPECT_EQ(model->project.geometry.segment_border_calculation_type, 1);
    EXPECT_TRUE(model->project.geometry.spiral_dir);
}

TEST_F(TProjectSetupGeometryFrameTest, CombosSetByAShowSendNothing)
{
    OpenExample("survey3d");
    MakeFrame();
    Domain::GeometryParms& geometry = model->project.geometry;
    geometry.sail_line_separation_mode = 1;
    geometry.segment_border_calculation_type = 1;
    geometry.spiral_dir = true;
    // Setting a combo's index by program raises the same Qt signal as a user's choice, so the
    // frame has to hold back its notices during a show.
    Show();
    // The circle, coil and spiral combos all show the one field spiral_dir, so all three must
    // change with it; index 1 stands for true.
    for (QComboBox* combo : {frame->GeometrySailLineSepMode, frame->GeometrySegmentBorderCalculation,
                             frame->CircleDir, frame->CoilDir, frame->SpiralDir})
        EXPECT_EQ(combo->currentIndex(), 1) << combo->objectName().toStdString();
    EXPECT_EQ(frame->CircleDir->itemText(1), "Anti-clockwise");
    EXPECT_EQ(frame->GeometrySegmentBorderCalculation->itemText(0), "Node angle bisection");
    EXPECT_FALSE(frame->GeometrySailLineSep->isHidden());
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TProjectSetupGeometryFrameTest, CircleRadiusReachesTheSharedFieldAndTheOtherPanels)
{
    OpenExample("circle");
    MakeFrame();
    EXPECT_EQ(frame->CircleRadius->text(), "1000");
    EXPECT_EQ(frame->CircleDirToSOL->text(), "90");
    frame->CircleRadius->setText("1500.5");
    frame->CircleCentreEasting->setText("491500");
    // The spiral panel's shared boxes are not the circle survey's.
    frame->SpiralRadiusMax->setText("9");
    frame->StoreProject();
    EXPECT_EQ(model->project.geometry.spiral_max_radius, 1500.5);
    EXPECT_EQ(model->project.geometry.spiral_E0, 491500.0);
    // Showing the project again brings the stored value to all panels, so the 9 is replaced as
    // well.
    Show();
    EXPECT_EQ(frame->SpiralRadiusMax->text(), "1500.5");
    EXPECT_EQ(frame->CoilRadius->text(), "1500.5");
    EXPECT_EQ(frame->CoilCentreEastingStart->text(), "491500");

    // A coil survey has no azimuth box: it keeps the stored one.
    model->project.general.survey_type = Domain::SurveyType::Coil;
    frame->CircleDirToSOL->setText("10");
    frame->SpiralDirToSOL->setText("20");
    frame->CoilRadius->setText("700");
    frame->CoilCentreEastingEnd->setText("492000");
    frame->StoreProject();
    // Neither the 10 from the circle panel nor the 20 from the spiral panel may be stored, so the
    // 90 from the example stays.
    EXPECT_EQ(model->project.geometry.spiral_azimuth, 90.0);
    EXPECT_EQ(model->project.geometry.spiral_max_radius, 700.0);
    EXPECT_EQ(model->project.geometry.spiral_E1, 492000.0);
}

TEST_F(TProjectSetupGeometryFrameTest, LineDirectionIsStoredRoundedHalfUpToTenDecimals)
{
    OpenExample("survey3d");
    MakeFrame();
    struct Case {
        const char* typed;
        double stored;
    };
    // 45.123456789012 loses its last two digits, as the eleventh decimal is 1. In 45.12345678906
    // the eleventh decimal is 6, so the tenth goes from 0 up to 1. The value -12.5 has nothing to
    // round.
    for (const Case& item : {Case{"45.123456789012", 45.123456789}, Case{"45.12345678906", 45.1234567891},
                             Case{"-12.5", -12.5}}) {
        frame->GeometryLineDirection->clear();
        QTest::keyClicks(frame->GeometryLineDirection, item.typed);
        ASSERT_EQ(frame->GeometryLineDirection->text().toStdString(), item.typed);
        frame->StoreProject();
        // An exact comparison of doubles: the rounded value must be the very double that the short
        // decimal text gives.
        EXPECT_EQ(model->project.geometry.line_direction, item.stored) << item.typed;
    }
    // Text that is not yet a number leaves the value; every key stays as typed.
    frame->GeometryLineDirection->clear();
    // A lone minus sign is how a negative number starts, so it must stay in the box without
    // changing the stored -12.5.
    QTest::keyClicks(frame->GeometryLineDirection, "-");
    frame->StoreProject();
    EXPECT_EQ(model->project.geometry.line_direction, -12.5);
    frame->GeometrySailLineSep->clear();
    QTest::keyClicks(frame->GeometrySailLineSep, "a-1");
    EXPECT_EQ(frame->GeometrySailLineSep->text(), "a-1");
    // A typed direction is a Reload.
    EXPECT_TRUE(observer.notices.empty());
    // The box still holds the minus sign from above, so the text becomes "-30" and the stored
    // value -30.
    QTest::keyClicks(frame->GeometryLineDirection, "30");
    QTest::keyClick(frame->GeometryLineDirection, Qt::Key_Return);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Reload});
    frame->StoreProject();
    EXPECT_EQ(model->project.geometry.line_direction, -30.0);
}

TEST_F(TProjectSetupGeometryFrameTest, PickButtonsTellTheObserverAndChangeTheirHints)
{
    OpenExample("survey3d");
    MakeFrame();
    QPushButton* pick = frame->GeometryLineDirectionFromPolygonButton;
    QPushButton* segments = frame->GeometryDefineSegmentDirections;
    const std::string pickHint = "Click inside polygon leg to set line direction\nOutside to reverse direction";
    const std::string segmentsHint = "Click plot or use dialog to set segment directions";
    EXPECT_EQ(pick->toolTip().toStdString(), pickHint);
    EXPECT_EQ(segments->toolTip().toStdString(), segmentsHint);
    // The button stays down after a click. The first click starts the pick and the second cancels
    // it, and the hint changes with the state.
    pick->click();
    EXPECT_TRUE(pick->isChecked());
    EXPECT_EQ(pick->toolTip(), "Click again to cancel the operation");
    pick->click();
    EXPECT_EQ(pick->toolTip().toStdString(), pickHint);
    segments->click();
    EXPECT_EQ(segments->toolTip(), "Click again to cancel the operation");
    segments->click();
    EXPECT_EQ(segments->toolTip().toStdString(), segmentsHint);
    EXPECT_EQ(observer.notices,
              (std::vector<std::string>{"LineDirectionPickStarted", "LineDirectionPickEnded",
                                        "SegmentDirectionDefinitionStarted", "SegmentDirectionDefinitionEnded"}));

    // Released by the program: the segment definition without a call, a show without one.
    observer.notices.clear();
    segments->click();
    // Ends the definition by program: the button comes up and its hint returns, but the observer
    // is not told.
    frame->EndSegmentDirectionDefinition();
    EXPECT_FALSE(segments->isChecked());
    EXPECT_EQ(segments->toolTip().toStdString(), segmentsHint);
    pick->click();
    // A show releases a pressed pick button, also without a notice, so only the two starts are in
    // the list.
    Show();
    EXPECT_FALSE(pick->isChecked());
    EXPECT_EQ(pick->toolTip().toStdString(), pickHint);
    EXPECT_EQ(observer.notices,
              (std::vector<std::string>{"SegmentDirectionDefinitionStarted", "LineDirectionPickStarted"}));
    // The version with a value puts it into the box without reading the project. It reports the
    // end of the pick even though the show above had already released the button.
    frame->ShowPickedLineDirection(12.75);
    EXPECT_EQ(frame->GeometryLineDirection->text(), "12.75");
    EXPECT_EQ(observer.notices.back(), "LineDirectionPickEnded");
}

TEST_F(TProjectSetupGeometryFrameTest, TheGridTakesTheFocusWhenTheMouseEntersItInTheActiveWindow)
{
    OpenWithExclusionFiles(1);
    MakeFrame();
    host.show();
    QApplication::setActiveWindow(&host);
    frame->GeometryLineDirection->setFocus();
    // Focus depends on an active window, which not every platform plugin provides, so the test is
    // skipped there instead of failing.
    if (!host.isActiveWindow())
        GTEST_SKIP() << "the platform gives no active window";
    QEvent enter(QEvent::Enter);
    // Sent directly instead of moving the mouse; sendEvent handles it at once and does not take
    // ownership, so the event can live on the stack.
    QApplication::sendEvent(frame->ExclusionPolygonFiles, &enter);
    EXPECT_TRUE(frame->ExclusionPolygonFiles->hasFocus());
}

// Every edit box of the frame: the kind of number it takes, the notice it sends,
// and the field it stores (the shared curved fields from the survey type's panel).
TEST_F(TProjectSetupGeometryFrameTest, EachBoxStoresItsFieldAndSendsItsKind)
{
    OpenExample("survey3d");
    MakeFrame();
    using Field = double Domain::GeometryParms::*;
    // The field is a pointer to a member of GeometryParms, so a single loop can read whichever
    // value belongs to the box. The survey type names the panel from which a shared field is
    // stored.
    struct Case {
        QLineEdit* box;
        int surveyType;
        Field field;
        bool isSigned;
        ProjectChangeKind kind;
        const char* label;
    };
    const int threeD = Domain::SurveyType::ThreeD;
    const int circle = Domain::SurveyType::Circle;
    const int coil = Domain::SurveyType::Coil;
    const int spiral = Domain::SurveyType::Spiral;
    const auto preplot = ProjectChangeKind::Preplot;
    // Boxes for shared fields are listed with the survey type that owns their panel. Boxes whose
    // field has no second box, such as the coil's end point, are listed with threeD: they must be
    // stored even while their panel is not the current one.
    const std::vector<Case> cases = {
        {frame->GeometryLineDirection, threeD, &Domain::GeometryParms::line_direction, true, ProjectChangeKind::Reload,
         "Direction (degrees)"},
        {frame->GeometrySailLineSep, threeD, &Domain::GeometryParms::sail_line_separation, false, preplot,
         "Separation"},
        {frame->GeometryMinSegmentGap, threeD, &Domain::GeometryParms::min_segment_gap, false, preplot,
         "Min gap between same swath lines"},
        {frame->CircleCentreEasting, circle, &Domain::GeometryParms::spiral_E0, true, preplot, "Centre Easting"},
        {frame->CircleCentreNorthing, circle, &Domain::GeometryParms::spiral_N0, true, preplot, "Centre Northing"},
        {frame->CircleRadius, circle, &Domain::GeometryParms::spiral_max_radius, false, preplot, "Radius"},
        {frame->CircleDirToSOL, circle, &Domain::GeometryParms::spiral_azimuth, true, preplot,
         "Dir. Centre to SOL (grid deg)"},
        {frame->CoilCentreEastingStart, coil, &Domain::GeometryParms::spiral_E0, true, preplot,
         "Centre start Easting"},
        {frame->CoilCentreNorthingStart, coil, &Domain::GeometryParms::spiral_N0, true, preplot,
         "Centre start Northing"},
        {frame->CoilCentreEastingEnd, threeD, &Domain::GeometryParms::spiral_E1, true, preplot, "Centre end Easting"},
        {frame->CoilCentreNorthingEnd, threeD, &Domain::GeometryParms::spiral_N1, true, preplot,
         "Centre end Northing"},
        {frame->CoilSpacing, threeD, &Domain::GeometryParms::spiral_coil_spacing, false, preplot, "Coil spacing"},
        {frame->CoilRadius, coil, &Domain::GeometryParms::spiral_max_radius, false, preplot, "Radius"},
        {frame->SpiralCentreEasting, spiral, &Domain::GeometryParms::spiral_E0, true, preplot, "Centre Easting"},
        {frame->SpiralCentreNorthing, threeD, &Domain::GeometryParms::spiral_N0, true, preplot, "Centre Northing"},
        {frame->SpiralLineSpacing, threeD, &Domain::GeometryParms::spiral_spacing, false, preplot, "Line spacing"},
        {frame->SpiralRadiusMax, spiral, &Domain::GeometryParms::spiral_max_radius, false, preplot, "Radius Max"},
        {frame->SpiralRadiusMin, threeD, &Domain::GeometryParms::spiral_min_radius, false, preplot, "Radius Min"},
        {frame->SpiralDirToSOL, spiral, &Domain::GeometryParms::spiral_azimuth, true, preplot,
         "Dir. Centre to SOL (grid deg)"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.box->objectName().toStdString());
        // Set without showing the project again, which would replace the texts typed in earlier
        // rounds.
        model->project.general.survey_type = item.surveyType;
        observer.kinds.clear();
        prompter.messages.clear();
        // Every key stays as typed; Enter refuses a text that is not a number of the
        // box's kind (a letter anywhere, a sign in an unsigned box) by the box's name.
        const std::string refused = item.isSigned ? "-x12.5" : "-12.5";
        item.box->clear();
        QTest::keyClicks(item.box, refused.c_str());
        EXPECT_EQ(item.box->text().toStdString(), refused);
        QTest::keyClick(item.box, Qt::Key_Return);
        // For the circle's radius the full message is: Radius "-12.5" is not a number of 0 or
        // more. Signed boxes leave out the last four words.
        EXPECT_EQ(prompter.MessageTexts(),
                  std::vector<std::string>{std::string(item.label) + " \"" + refused + "\" is not a number" +
                                           (item.isSigned ? "" : " of 0 or more")});
        EXPECT_TRUE(observer.kinds.empty());
        // 12.5 is exact in binary, so the stored field can be compared with == after the way
        // through text.
        const double value = item.isSigned ? -12.5 : 12.5;
        item.box->clear();
        QTest::keyClicks(item.box, Utils::FloatToStr(value).c_str());
        QTest::keyClick(item.box, Qt::Key_Return);
        // Cleared at the start of the round and still empty after the refused text, so this one
        // notice belongs to the valid number.
        EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{item.kind});
        frame->StoreProject();
        EXPECT_EQ(model->project.geometry.*item.field, value);
    }
    // The main input file's box is shown, never typed into.
    EXPECT_TRUE(frame->SurveyPolygonFile->isReadOnly());
}

}  // namespace
