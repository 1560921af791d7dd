/*
 * Drives the shot point page, and the line naming page beside it, through a frame that the fixture
 * builds from a named example project. A test first adjusts the project in the MakeFrame callback,
 * then works a control or changes the model directly. ShowProject carries the model to the
 * controls and StoreProject carries the controls back, so a model change needs the first before a
 * control is checked. The observer collects change notices, and comparing its whole list of kinds
 * checks how many were sent as well as which.
 */
#include "gui/main/setup/qt/TLineNamingPage.h"
#include "gui/main/setup/qt/TShotPointsPage.h"

#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TLineNamingPage;
using Gui::TShotPointsPage;
namespace D = Domain;

class TShotPointsPageTest : public SetupTest::SetupPageTest {
protected:
    void MakeWithOutput(const char* example, int fileType)
    {
        // The file type is set in the callback, so the pages already reflect it when a test makes
        // its first check. The lambda captures the int by value and needs nothing of the caller's
        // afterwards.
        MakeFrame(example, [fileType](D::KorvatelProject& project) { project.output.file_type = fileType; });
    }
    TShotPointsPage& Page() const { return GetPage<TShotPointsPage>(SetupPage::ShotPoints); }
    TLineNamingPage& Naming() const { return GetPage<TLineNamingPage>(SetupPage::LineNaming); }
    // The qualified name is needed: this one-argument Shown hides the fixture's two-argument one,
    // so a plain call with two arguments would not compile.
    bool Shown(QWidget* control) const { return SetupPageTest::Shown(Page().Controls(), control); }
    bool NamingShown(QWidget* control) const { return SetupPageTest::Shown(Naming().Controls(), control); }
};

TEST_F(TShotPointsPageTest, ThreeDSPSPairShowsBothPanelsWithBothCodes)
{
    MakeWithOutput("survey3d", D::OutputFileType::SPS_Pair);
    TShotPointsPage& page = Page();
    EXPECT_TRUE(Shown(page.ShotPointSPSPanel1));
    EXPECT_TRUE(Shown(page.ShotPointSPSPanel2));
    EXPECT_TRUE(Shown(page.ShotPointInstrCodeSrc));
    EXPECT_TRUE(Shown(page.ShotPointInstrCodeRx));
    EXPECT_FALSE(Shown(page.ShotPointRecord));  // SPS output has no record type
}

TEST_F(TShotPointsPageTest, SPSROutputShowsTheSecondPanelAtTheFirstPanelsLeft)
{
    MakeWithOutput("survey3d", D::OutputFileType::SPS_Pair);
    // This test compares x positions and not just visibility, so the page is brought up to have
    // its controls laid out.
    ShowPage(SetupPage::ShotPoints);
    TShotPointsPage& page = Page();
    const int firstLeft = page.ShotPointSPSPanel1->x();
    // If both panels started at the same left edge, the equality expected after the switch to
    // SPS_R would prove nothing, so the test stops here in that case.
    ASSERT_GT(page.ShotPointSPSPanel2->x(), firstLeft);

    model->project.output.file_type = D::OutputFileType::SPS_R;
    frame->ShowProject();
    // A layout change can wait in the event queue; running the queue first makes the x() read
    // below the settled position.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Shown(page.ShotPointSPSPanel1));
    EXPECT_TRUE(Shown(page.ShotPointSPSPanel2));
    EXPECT_FALSE(Shown(page.ShotPointInstrCodeSrc));
    EXPECT_TRUE(Shown(page.ShotPointInstrCodeRx));
    EXPECT_EQ(page.ShotPointSPSPanel2->x(), firstLeft);

    // Put back at its own place when both show again.
    model->project.output.file_type = D::OutputFileType::SPS_Pair;
    frame->ShowProject();
    QCoreApplication::processEvents();
    EXPECT_GT(page.ShotPointSPSPanel2->x(), firstLeft);
}

TEST_F(TShotPointsPageTest, TwoDSPSSourceOutputShowsNoSPSPanel)
{
    // Source-only output on a 2D survey hides the first panel too, although it is the one that
    // stays for a 3D pair. The align box shows here, in contrast to the circle, spiral and coil
    // surveys below.
    MakeWithOutput("lines2d", D::OutputFileType::SPS_S);
    EXPECT_FALSE(Shown(Page().ShotPointSPSPanel1));
    EXPECT_FALSE(Shown(Page().ShotPointSPSPanel2));
    EXPECT_TRUE(Shown(Page().ShotPointAlignSP));
}

TEST_F(TShotPointsPageTest, MaxSPsPerLineShowsForSpiralAndCoilNotCircle)
{
    struct Row {
        int surveyType;
        bool shown;
    };
    MakeFrame("circle");
    EXPECT_FALSE(Shown(Page().ShotPointMaxSPs));
    // Circle comes last although the frame also starts with it, so the box has to be hidden again
    // after having been shown, not merely start hidden.
    for (const Row& row : std::vector<Row>{{D::SurveyType::Spiral, true},
                                           {D::SurveyType::Coil, true},
                                           {D::SurveyType::Circle, false}}) {
        model->project.general.survey_type = row.surveyType;
        frame->ShowProject();
        // The survey type is added to the failure text because the loop would otherwise not tell
        // which row failed.
        EXPECT_EQ(Shown(Page().ShotPointMaxSPs), row.shown) << row.surveyType;
        EXPECT_FALSE(Shown(Page().ShotPointAlignSP));
    }
}

TEST_F(TShotPointsPageTest, RecordTypeSetsTheShootingPointWithOnePreplotNotice)
{
    MakeFrame("survey3d");
    TShotPointsPage& page = Page();
    Choose(page.ShotPointRecord, "Source");
    EXPECT_EQ(page.ShotPointShootingPoint->currentText(), "Mean Gun Position (no skew correction)");
    // Two boxes changed, the record by the choice and the shooting point as its consequence, yet
    // the list must hold exactly one Preplot entry.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    Choose(page.ShotPointRecord, "Vessel");
    EXPECT_EQ(page.ShotPointShootingPoint->currentText(), "Mean CMP");
    // The model is read after a store, so this also checks that the shooting point set by the
    // page, not picked by hand, reaches the project.
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points.record_type, D::OutputRecordType::Vessel);
    EXPECT_EQ(model->project.shot_points.shooting_point, D::ShootingPoint::MeanCMP);

    // The earlier choices have left notices in the list. Clearing it lets the next check see only
    // the shooting point's own notice, which is OutputOnly because no record type changes with it.
    observer.kinds.clear();
    Choose(page.ShotPointShootingPoint, "Mean Receiver Position");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
}

TEST_F(TShotPointsPageTest, InstrumentCodesTakeOneCharacterAndAnEmptyBoxIsABlank)
{
    MakeWithOutput("survey3d", D::OutputFileType::SPS_Pair);
    TShotPointsPage& page = Page();
    EXPECT_EQ(page.ShotPointInstrCodeSrc->maxLength(), 1);
    // With a maximum length of 1, a character already in the box would block the typed keys. From
    // an empty box, X fills it and Y is dropped.
    page.ShotPointInstrCodeRx->clear();
    QTest::keyClicks(page.ShotPointInstrCodeRx, "XY");
    EXPECT_EQ(page.ShotPointInstrCodeRx->text(), "X");
    // An empty box cannot give a character, so the store must write a blank: Src ends as ' ' while
    // Rx keeps the typed 'X'.
    page.ShotPointInstrCodeSrc->clear();
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points.instrument_code_src, ' ');
    EXPECT_EQ(model->project.shot_points.instrument_code_rcvr, 'X');
}

TEST_F(TShotPointsPageTest, DitheringShowsItsRangeAndSendsPreplot)
{
    // Dithering is forced off so that the single click below is sure to turn it on, whatever the
    // example holds.
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.shot_points.dithering = false; });
    TShotPointsPage& page = Page();
    EXPECT_FALSE(Shown(page.ShotPointDitherRange));
    Click(page.ShotPointDithering);
    EXPECT_TRUE(Shown(page.ShotPointDitherRange));
    // There is no StoreProject before this line: the click itself has to write the flag to the
    // model.
    EXPECT_TRUE(model->project.shot_points.dithering);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
}

TEST_F(TShotPointsPageTest, ManualNumberingShowsItsBoxesOnA2DSurvey)
{
    MakeFrame("lines2d");
    TLineNamingPage& page = Naming();
    EXPECT_FALSE(NamingShown(page.LineNameNumberingMode));
    EXPECT_FALSE(NamingShown(page.LineNameFirstNum));
    // The mode box is hidden on this 2D survey both before and after the choice. Choose works on
    // the control itself, which is how the test reaches Manual and makes the number boxes appear.
    Choose(page.LineNameNumberingMode, "Manual");
    EXPECT_EQ(model->project.line_name.numbering_mode, D::LineNumberingMode::Manual);
    EXPECT_FALSE(NamingShown(page.LineNameNumberingMode));
    EXPECT_TRUE(NamingShown(page.LineNameFirstNum));
    EXPECT_TRUE(NamingShown(page.LineNameNumInc));
    EXPECT_FALSE(NamingShown(page.LineNameCMPForLineNum));
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
}

TEST_F(TShotPointsPageTest, FourDBaselineFixesTheRecordToSource)
{
    // Starting from CMP makes the later change to Source visible; a project already on Source
    // would pass without the rule.
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.general.is_4d_base = false;
        project.shot_points.record_type = D::OutputRecordType::CMP;
    });
    TShotPointsPage& page = Page();
    EXPECT_TRUE(page.ShotPointRecord->isEnabled());
    EXPECT_FALSE(NamingShown(Naming().LineNameIncludeDir));

    model->project.general.is_4d_base = true;
    frame->ShowProject();
    EXPECT_FALSE(page.ShotPointRecord->isEnabled());
    EXPECT_EQ(page.ShotPointRecord->currentText(), "Source");
    EXPECT_TRUE(NamingShown(Naming().LineNameIncludeDir));
    // The disabled box is stored like an enabled one, so the forced Source replaces the CMP that
    // the project started with.
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points.record_type, D::OutputRecordType::Source);
}

TEST_F(TShotPointsPageTest, SurveyTypeChangeSetsTheRecordType)
{
    MakeFrame("survey3d");
    Choose(General().ProjectSurveyType, "2D");
    // The record type is read without a store, so the survey type choice must have set it in the
    // model at once: Source for 2D, and CMP again on the way back to 3D.
    EXPECT_EQ(model->project.shot_points.record_type, D::OutputRecordType::Source);
    EXPECT_EQ(Page().ShotPointRecord->currentText(), "Source");
    Choose(General().ProjectSurveyType, "3D");
    EXPECT_EQ(model->project.shot_points.record_type, D::OutputRecordType::CMP);
}

TEST_F(TShotPointsPageTest, ShowThenStoreKeepsEveryField)
{
    // The values include fractions, negative increments and a blank code, which a conversion to
    // text and back could easily lose. When a field is added to either struct, give it a
    // distinctive value here as well.
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        D::ShotPointParms& parms = project.shot_points;
        parms.first_num = 1001.5;
        parms.inc = -2;
        parms.ndp = 2;
        parms.interval = 18.75;
        parms.distance_mode = D::DistanceMode::Ellipsoid;
        parms.record_type = D::OutputRecordType::Other;
        parms.output_interval = 4;
        parms.shooting_point = D::ShootingPoint::MeanGunWithSkew;
        parms.align_sps = true;
        parms.dithering = true;
        parms.dither_range = 2.5;
        parms.run_in = 7;
        parms.run_out = 9;
        parms.instrument_code_src = 'S';
        parms.instrument_code_rcvr = ' ';
        project.geometry.max_sps_per_line = 350;
        D::LineNameParms& naming = project.line_name;
        naming.name = "NS";
        naming.pos = D::LineNamePosition::Suffix;
        naming.numbering_mode = D::LineNumberingMode::NearestBin;
        naming.first_sail_line_number = 1000;
        naming.sail_line_number_increment = -4;
        naming.cmp_for_line_numbering = D::CMPForLineNumbering::High;
        naming.include_dir_in_linename = false;
    });
    // These must be copies, not references: a reference would compare the project with itself
    // after the store and could never fail.
    const D::ShotPointParms shotPoints = model->project.shot_points;
    const D::LineNameParms naming = model->project.line_name;
    frame->ShowProject();
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points, shotPoints);
    EXPECT_EQ(model->project.line_name, naming);
    // This limit is held in the geometry part of the project, outside the two structs compared
    // above, so it needs its own check.
    EXPECT_EQ(model->project.geometry.max_sps_per_line, 350);
}

TEST_F(TShotPointsPageTest, TypedEditsSendPreplot)
{
    MakeFrame("survey3d");
    TShotPointsPage& page = Page();
    ShowPage(SetupPage::ShotPoints);
    page.ShotPointInterval->setFocus();
    // Selecting the old text makes the typed keys replace it; otherwise they would be added to it.
    page.ShotPointInterval->selectAll();
    QTest::keyClicks(page.ShotPointInterval, "12.5");
    QTest::keyClick(page.ShotPointInterval, Qt::Key_Return);
    // Four keys and a Return must give one notice in total, not one for each key.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    frame->StoreProject();
    EXPECT_DOUBLE_EQ(model->project.shot_points.interval, 12.5);
}

}  // namespace
