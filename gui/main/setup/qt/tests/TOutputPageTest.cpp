/*
 * Checks the Output page of the project setup window: which boxes show, what a click or a store
 * writes to the project, and which change notices reach the observer. A test calls MakeFrame with
 * the name of an example and, where needed, a function that alters the project's output settings,
 * then reaches the page's widgets through Page(). The tests rely on a click reaching the model and
 * the observer at once. Text set from code reaches the model when UpdateControls runs, and sends
 * no notice. Several tests pair a hidden or disabled box with its stored value, because hiding
 * must not change the project.
 */
#include "gui/main/setup/qt/TOutputPage.h"

#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TOutputPage;
namespace D = Domain;

class TOutputPageTest : public SetupTest::SetupPageTest {
protected:
    TOutputPage& Page() const { return GetPage<TOutputPage>(SetupPage::Output); }
    // Hides the base class's Shown of the same name, so the call inside must be qualified; the
    // unqualified name would find only this one-argument version.
    bool Shown(QWidget* control) const { return SetupPageTest::Shown(Page().Controls(), control); }
    static bool HasPicture(const QLabel* image) { return !image->pixmap().isNull(); }
    std::string WritePicture(const std::string& relativePath) const
    {
        const std::filesystem::path path = std::filesystem::path(model->project.GetProjectDir()) / relativePath;
        // Twice as wide as it is high, so a thumbnail that kept the proportions could not come out
        // square. LogoThumbnails relies on this.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. The target folder must exist, as saving an image creates none.
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        return path.string();
    }
};

// Both boxes start unchecked. The clicks give feather on, then line length on with feather off,
// then feather on with line length off, then both off. So the boxes exclude each other, yet
// neither has to be checked.
TEST_F(TOutputPageTest, FeatherAndLineLengthUncheckEachOther)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.output.output_line_length_p190 = false;
        project.output.output_feather_p190 = false;
    });
    TOutputPage& page = Page();
    Click(page.OutputFeatherP190);
    Click(page.OutputLineLengthP190);
    EXPECT_TRUE(page.OutputLineLengthP190->isChecked());
    EXPECT_FALSE(page.OutputFeatherP190->isChecked());
    Click(page.OutputFeatherP190);
    EXPECT_FALSE(page.OutputLineLengthP190->isChecked());
    Click(page.OutputFeatherP190);
    frame->StoreProject();
    EXPECT_FALSE(model->project.output.output_line_length_p190);
    EXPECT_FALSE(model->project.output.output_feather_p190);
    // Four clicks give four notices. The second and third click each change two boxes, but the box
    // that is unchecked by the other adds no notice of its own.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(4, ProjectChangeKind::OutputOnly));
}

TEST_F(TOutputPageTest, UncheckingSailLinesP190HidesTheColumnBoxesAndKeepsTheirValues)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.output.output_sail_lines_p190 = true;
        project.output.output_feather_p190 = true;
    });
    TOutputPage& page = Page();
    EXPECT_TRUE(Shown(page.OutputFeatherP190));
    Click(page.OutputSailLinesP190);
    EXPECT_FALSE(Shown(page.OutputFeatherP190));
    EXPECT_FALSE(Shown(page.OutputLineLengthP190));
    // The column boxes are hidden now, but the feather flag set at the start must survive in the
    // project.
    EXPECT_TRUE(model->project.output.output_feather_p190);
    EXPECT_FALSE(model->project.output.output_sail_lines_p190);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
}

TEST_F(TOutputPageTest, SPSOutputShowsTheSPSBoxesWhereTheP190BoxesAre)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.output.file_type = D::OutputFileType::P1; });
    TOutputPage& page = Page();
    ShowPage(SetupPage::Output);
    // The places are copied while the P190 boxes are still shown, for comparison after the switch.
    const QRect sailP190 = page.OutputSailLinesP190->geometry();
    const QRect cmpP190 = page.OutputCMPLinesP190->geometry();
    EXPECT_FALSE(Shown(page.OutputSailLinesSPS));

    // The file type is chosen on the General page, so this also checks that a change there reaches
    // the Output page.
    Choose(General().OutputFileType, "SPS S");
    // Qt posts layout requests as events. Without this call the geometry read below could still be
    // the old one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Shown(page.OutputSailLinesSPS));
    EXPECT_TRUE(Shown(page.OutputCMPLinesSPS));
    EXPECT_FALSE(Shown(page.OutputSailLinesP190));
    EXPECT_FALSE(Shown(page.OutputSailLinesP111));
    EXPECT_FALSE(Shown(page.OutputCMPLinesP111));
    EXPECT_FALSE(Shown(page.OutputLineLengthP190));
    EXPECT_EQ(page.OutputSailLinesSPS->geometry().topLeft(), sailP190.topLeft());
    EXPECT_EQ(page.OutputCMPLinesSPS->geometry().topLeft(), cmpP190.topLeft());
}

TEST_F(TOutputPageTest, TwoDHidesTheCMPLinesAndBinDefinition)
{
    MakeFrame("lines2d");
    TOutputPage& page = Page();
    EXPECT_FALSE(Shown(page.CMPLinesGroupBox));
    EXPECT_FALSE(Shown(page.BinDefinitionGroupBox));
    EXPECT_FALSE(Shown(page.OutputShapefilePolylineCMP));
    EXPECT_FALSE(Shown(page.OutputShapefilePointCMP));
    // The second MakeFrame gives a new frame, so the lines below call Page() again instead of
    // using the reference taken from the first one.
    MakeFrame("survey3d");
    EXPECT_TRUE(Shown(Page().CMPLinesGroupBox));
    EXPECT_TRUE(Shown(Page().BinDefinitionGroupBox));
    EXPECT_TRUE(Shown(Page().OutputShapefilePointCMP));
}

// The two interval boxes serve both point boxes and show while at least one is checked: on/off
// shows them, off/off hides them, off/on shows them again.
TEST_F(TOutputPageTest, PointIntervalsFollowThePointBoxes)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.output.output_shapefile_pointM = true;
        project.output.output_shapefile_pointM_cmp = false;
    });
    TOutputPage& page = Page();
    EXPECT_TRUE(Shown(page.OutputShapefilePointInterval));
    Click(page.OutputShapefilePoint);
    EXPECT_FALSE(Shown(page.OutputShapefilePointInterval));
    EXPECT_FALSE(Shown(page.OutputShapefilePointLabelInterval));
    Click(page.OutputShapefilePointCMP);
    EXPECT_TRUE(Shown(page.OutputShapefilePointInterval));
    EXPECT_TRUE(Shown(page.OutputShapefilePointLabelInterval));
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(2, ProjectChangeKind::OutputOnly));
}

TEST_F(TOutputPageTest, SeisintelIsDisabledWithoutAnOperationToWGS84AndKeepsItsValue)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.output.output_seisintel = true;
        std::filesystem::remove(project.GetGeodeticFilePath());
    });
    // Makes sure that removing the geodetic file had its effect before the page is judged by it.
    ASSERT_FALSE(model->HasTransformationToWGS84());
    EXPECT_FALSE(Page().OutputSeisintel->isEnabled());
    // The box is disabled but stays checked, so the store that follows writes true back instead of
    // clearing the setting.
    EXPECT_TRUE(Page().OutputSeisintel->isChecked());
    frame->StoreProject();
    EXPECT_TRUE(model->project.output.output_seisintel);

    MakeFrame("survey3d");
    ASSERT_TRUE(model->HasTransformationToWGS84());
    EXPECT_TRUE(Page().OutputSeisintel->isEnabled());
}

TEST_F(TOutputPageTest, LogoThumbnails)
{
    MakeFrame("survey3d");
    const std::string logo = WritePicture("Input/logo.png");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the page reads it.
    std::ofstream(std::filesystem::path(model->project.GetProjectDir()) / "Input/broken.png") << "not a picture";
    TOutputPage& page = Page();
    // A relative path is read in the project's folder, whatever the working folder.
    const QString workingFolder = QDir::currentPath();
    // The working folder belongs to the whole process and is put back at the end. The checks in
    // between are EXPECTs, since a failing ASSERT would return before that.
    QDir::setCurrent(QDir::tempPath());
    page.OutputLogo1Path->setText("Input/logo.png");
    page.OutputLogo2Path->setText("Input/missing.png");
    frame->UpdateControls();
    EXPECT_TRUE(HasPicture(page.OutputLogo1Image));
    // The 40 x 20 picture is stretched to the full 25 x 25; with its proportions kept it would be
    // only about 12 high.
    EXPECT_EQ(page.OutputLogo1Image->pixmap().size(), QSize(25, 25));
    EXPECT_FALSE(HasPicture(page.OutputLogo2Image));
    EXPECT_EQ(model->project.output.logo_file_path_2, "Input/missing.png");
    // A file that is no picture shows nothing; its path is kept.
    page.OutputLogo1Path->setText("Input/broken.png");
    frame->UpdateControls();
    EXPECT_FALSE(HasPicture(page.OutputLogo1Image));
    EXPECT_EQ(model->project.output.logo_file_path_1, "Input/broken.png");
    QDir::setCurrent(workingFolder);
    EXPECT_TRUE(observer.kinds.empty());
}

TEST_F(TOutputPageTest, ALogoBeyondTheImageAllocationLimitShowsNothing)
{
    MakeFrame("survey3d");
    const std::filesystem::path path = std::filesystem::path(model->project.GetProjectDir()) / "Input/large.png";
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    TOutputPage& page = Page();
    page.OutputLogo1Path->setText("Input/large.png");
    frame->UpdateControls();
    EXPECT_TRUE(HasPicture(page.OutputLogo1Image));
    // 2000 x 2000 pixels of four bytes are more than a limit of 8 MB.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(8);
    // The path has not changed since the picture was shown, so it can vanish only if
    // UpdateControls reads the file again.
    frame->UpdateControls();
    QImageReader::setAllocationLimit(limit);
    EXPECT_FALSE(HasPicture(page.OutputLogo1Image));
    EXPECT_EQ(model->project.output.logo_file_path_1, "Input/large.png");
}

TEST_F(TOutputPageTest, LogoButtonsChooseAndClearThroughTheBox)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.output.logo_file_path_1.clear(); });
    const std::string logo = WritePicture("Input/logo.png");
    TOutputPage& page = Page();
    // An empty answer stands for a cancelled file chooser.
    prompter.openAnswers.push_back({});
    Click(page.OutputLogo1Button);
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    EXPECT_EQ(prompter.openChoosers[0].Title, "Select Logo File 1");
    EXPECT_EQ(prompter.openChoosers[0].Filters, std::vector<std::string>{"Image files (*.bmp *.jpg *.png)"});
    EXPECT_EQ(prompter.openChoosers[0].DefaultFolder, model->project.GetInputDir());
    EXPECT_TRUE(observer.kinds.empty());  // cancelled

    prompter.openAnswers.push_back({logo});
    Click(page.OutputLogo1Button);
    EXPECT_EQ(page.OutputLogo1Path->text().toStdString(), logo);
    EXPECT_TRUE(HasPicture(page.OutputLogo1Image));
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});

    Click(page.OutputLogo2Button);
    EXPECT_EQ(prompter.openChoosers.back().Title, "Select Logo File 2");

    Click(page.OutputLogo1ClearButton);
    EXPECT_TRUE(page.OutputLogo1Path->text().isEmpty());
    EXPECT_FALSE(HasPicture(page.OutputLogo1Image));
    // One notice for the chosen logo and one for the clear.
    EXPECT_EQ(observer.kinds.size(), 2u);
}

TEST_F(TOutputPageTest, ShowThenStoreKeepsEveryField)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        D::OutputParms& output = project.output;
        output.output_sail_lines_p190 = false;
        output.output_sail_lines_p111 = false;
        output.output_sail_lines_sps = false;
        // Differing texts and numbers, such as "SL" and "C" or 5, 10 and 3, make a swap between
        // two fields visible.
        output.sail_line_file_name_suffix = "SL";
        output.output_cmp_lines_p190 = true;
        output.output_cmp_lines_p111 = true;
        output.output_cmp_lines_sps = true;
        output.cmp_line_file_name_suffix = "C";
        output.output_line_length_p190 = true;
        output.dmm = false;
        output.output_bin_definition_p698 = false;
        output.output_report_txt = false;
        output.logo_file_path_1 = "a.png";
        output.report_header = "Header";
        output.output_shapefile_polylineM_cmp = true;
        output.legs_as_separate_lines_in_polylineM = false;
        output.shapefile_output_sp_interval = 5;
        output.shapefile_output_label_interval = 10;
        output.output_map_pdf = true;
        output.output_kml = true;
        output.kml_point_interval = 3;
        output.kml_zip = false;
        output.output_seisintel = true;
    });
    // Must be a copy: StoreProject writes into the model's own settings, and a reference would
    // compare them with themselves.
    const D::OutputParms output = model->project.output;
    frame->ShowProject();
    frame->StoreProject();
    EXPECT_EQ(model->project.output, output);
}

}  // namespace
