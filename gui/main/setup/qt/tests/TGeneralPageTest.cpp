/*
 * Checks the General page inside the whole set-up frame, because its controls also affect the shot
 * points page and what is stored for the geodetic one. MakeFrame builds the frame, with an
 * optional function that edits the project before it is shown; a test then works the controls and
 * compares widgets, model and the kinds of notice the observer received. Values reach the model in
 * two ways: StoreProject stores the pages on request, and some handlers store while they update
 * the controls. Tests that read the model without calling StoreProject rely on the second way.
 */
#include "gui/main/setup/qt/TGeneralPage.h"

#include "domain/project/model/ProjectEnums.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/setup/CRSSelectionConversions.h"
#include "gui/main/setup/qt/TShotPointsPage.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;

// Adds short forms of the base fixture's helpers that are bound to the General page.
class TGeneralPageTest : public SetupTest::SetupPageTest {
protected:
    Gui::TGeneralPage& Page() const { return GetPage<Gui::TGeneralPage>(Gui::SetupPage::General); }

    // The call is qualified because this one-argument form hides the base's two-argument one.
    bool Shown(QWidget* control) const { return SetupPageTest::Shown(Page().Controls(), control); }

    void ClearNotices()
    {
        observer.notices.clear();
        observer.kinds.clear();
    }

    // Texts come in list order, so a comparison also fails when items are only reordered.
    static std::vector<std::string> Items(const QComboBox* combo)
    {
        std::vector<std::string> texts;
        for (int index = 0; index < combo->count(); ++index)
            texts.push_back(combo->itemText(index).toStdString());
        return texts;
    }
};

TEST_F(TGeneralPageTest, ShowsTheProjectWithTheNameReadOnly)
{
    MakeFrame("survey3d", [](Domain::KorvatelProject& project) {
        project.general.version_description = "Second pass";
        project.output.root_file_name = "NorthSea";
        project.output.crs_id_in_file_name = false;
        project.output.file_type = Domain::OutputFileType::SPS_R;
        // Revision 0 is shown as "Revision 1.0", the first item of the list.
        project.output.sps_format_revision = 0;
    });
    auto* name = Page().ProjectName;
    EXPECT_EQ(name->text(), "survey3d");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(Page().VersionDescription->text(), "Second pass");
    EXPECT_EQ(Page().OutputRootFileName->text(), "NorthSea");
    EXPECT_FALSE(Page().CRSIdInFileName->isChecked());
    EXPECT_TRUE(Page().VersionFinal->isChecked());
    EXPECT_EQ(Page().ProjectSurveyType->currentText(), "3D");
    EXPECT_EQ(Items(Page().ProjectSurveyType),
              (std::vector<std::string>{"3D", "2D", "OBN", "3D Segmented", "Spiral", "Circle", "Coil"}));
    EXPECT_EQ(Page().OutputFileType->currentText(), "SPS R");
    auto* format = Page().OutputFileSPSFormat;
    EXPECT_EQ(format->currentText(), "Revision 1.0");
    EXPECT_EQ(Items(format), (std::vector<std::string>{"Revision 1.0", "Revision 2.1"}));
    EXPECT_TRUE(Shown(format));
    // The Multiuser box shows only as the main window says.
    auto* multiuser = Page().ProjectMultiuser;
    EXPECT_FALSE(Shown(multiuser));
    // The first argument shows the box, the second says whether the process is running, and the
    // third whether the option may be switched off.
    frame->SetMultiuserState(true, false, true);
    EXPECT_TRUE(Shown(multiuser));
    // Neither loading the project nor changing the Multiuser state counts as a change by the user.
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TGeneralPageTest, TwoDHidesTheBaselineAndSPSPairAndThreeDShowsTheKeptFlag)
{
    // Starts with the two settings that 2D does not offer: the 4D baseline and SPS Pair.
    MakeFrame("survey3d", [](Domain::KorvatelProject& project) {
        project.general.is_4d_base = true;
        project.output.file_type = Domain::OutputFileType::SPS_Pair;
    });
    auto* surveyType = Page().ProjectSurveyType;
    auto* base4D = Page().Base4D;
    auto* fileType = Page().OutputFileType;
    auto* format = Page().OutputFileSPSFormat;
    EXPECT_TRUE(Shown(base4D));
    EXPECT_EQ(Items(fileType), (std::vector<std::string>{"P1", "SPS S", "SPS R", "SPS Pair"}));
    EXPECT_EQ(fileType->currentText(), "SPS Pair");
    EXPECT_TRUE(Shown(format));

    Choose(surveyType, "2D");
    // One notice only, although the survey type change also moves the file type to P1.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    EXPECT_FALSE(Shown(base4D));
    // The box is hidden but its flag is kept, so a return to 3D can show it again.
    EXPECT_TRUE(model->project.general.is_4d_base);
    EXPECT_EQ(model->project.general.survey_type, Domain::SurveyType::TwoD);
    EXPECT_EQ(Items(fileType), (std::vector<std::string>{"P1", "SPS S", "SPS R"}));
    // SPS Pair has left the list, so the choice falls back to P1, which in turn hides the SPS
    // format.
    EXPECT_EQ(fileType->currentText(), "P1");
    EXPECT_FALSE(Shown(format));
    frame->StoreProject();
    EXPECT_EQ(model->project.output.file_type, Domain::OutputFileType::P1);
    auto& shotPoints = GetPage<Gui::TShotPointsPage>(Gui::SetupPage::ShotPoints);
    EXPECT_EQ(shotPoints.ShotPointRecord->currentText(), "Source");

    Choose(surveyType, "3D");
    EXPECT_TRUE(Shown(base4D));
    EXPECT_TRUE(base4D->isChecked());
    EXPECT_EQ(Items(fileType), (std::vector<std::string>{"P1", "SPS S", "SPS R", "SPS Pair"}));
    // The file type is not kept like the baseline flag: SPS Pair is on offer again, but P1 stays
    // chosen.
    EXPECT_EQ(fileType->currentText(), "P1");
    // The kept 4D baseline flag fixes the record type to Source again.
    EXPECT_EQ(shotPoints.ShotPointRecord->currentText(), "Source");
    // This click clears the baseline, which frees the record type so that CMP can be chosen.
    base4D->click();
    shotPoints.ShotPointRecord->setCurrentIndex(shotPoints.ShotPointRecord->findText("CMP"));
    Choose(surveyType, "2D");
    // 2D forces Source for display, but CMP is remembered and returns with 3D below.
    EXPECT_EQ(shotPoints.ShotPointRecord->currentText(), "Source");
    Choose(surveyType, "3D");
    EXPECT_EQ(shotPoints.ShotPointRecord->currentText(), "CMP");
    // Six changes, one notice each: 2D, 3D, baseline off, CMP, 2D and 3D. The forced changes of
    // record type and file type add none.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(6, ProjectChangeKind::Preplot));
}

TEST_F(TGeneralPageTest, AnotherSPSTypeIsKeptWhenTheSurveyTypeChanges)
{
    MakeFrame("survey3d", [](Domain::KorvatelProject& project) {
        // Unlike SPS Pair, SPS S is on offer for 2D as well as 3D, and the switch to Circle must
        // leave it alone.
        project.output.file_type = Domain::OutputFileType::SPS_S;
    });
    Choose(Page().ProjectSurveyType, "Circle");
    EXPECT_EQ(Page().OutputFileType->currentText(), "SPS S");
    EXPECT_TRUE(Shown(Page().OutputFileSPSFormat));
    // Choosing P1 hides the format with its caption.
    Choose(Page().OutputFileType, "P1");
    EXPECT_FALSE(Shown(Page().OutputFileSPSFormat));
    // Choosing a file type reaches the model without a StoreProject call.
    EXPECT_EQ(model->project.output.file_type, Domain::OutputFileType::P1);
    EXPECT_EQ(observer.kinds, (std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot, ProjectChangeKind::Preplot}));
}

TEST_F(TGeneralPageTest, FinalStoresTheCurrentVersionAndClearedZero)
{
    MakeFrame("survey3d", [](Domain::KorvatelProject& project) {
        // Current version 3 with final version 0 means that no version is final, so the box starts
        // clear.
        project.current_version = 3;
        project.max_version = 3;
        project.final_version = 0;
    });
    auto* final = Page().VersionFinal;
    EXPECT_FALSE(final->isChecked());
    final->click();
    // Checking the box stores the current version, 3, as the final one; clearing it below stores
    // 0. The current version stays 3 both times.
    EXPECT_EQ(model->project.final_version, 3);
    EXPECT_EQ(model->project.current_version, 3);
    final->click();
    EXPECT_EQ(model->project.final_version, 0);
    EXPECT_EQ(model->project.current_version, 3);
    EXPECT_EQ(observer.kinds,
              (std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly, ProjectChangeKind::OutputOnly}));
    // Showing a project never changes its version numbers; a store leaves them.
    model->project.final_version = 2;
    frame->ShowProject();
    frame->StoreProject();
    EXPECT_FALSE(final->isChecked());
    EXPECT_EQ(model->project.final_version, 2);
}

TEST_F(TGeneralPageTest, MultiuserRefusesToBeClearedWhenNotAllowed)
{
    // The option may not be switched off in either case; processRunning only decides which warning
    // is given.
    struct Case {
        bool processRunning;
        const char* warning;
    };
    for (const Case& test :
         {Case{true, "You cannot switch off the multiuser option while the process is running."},
          Case{false, "You cannot switch off the multiuser option while the project is in read only mode."}}) {
        SCOPED_TRACE(test.warning);
        MakeFrame("survey3d", [](Domain::KorvatelProject& project) { project.multiuser = true; });
        // Empties the list for each pass, so the count below covers this pass only.
        prompter.messages.clear();
        frame->SetMultiuserState(true, test.processRunning, false);
        auto* multiuser = Page().ProjectMultiuser;
        ASSERT_TRUE(multiuser->isChecked());
        // The click itself clears the box, so the handler has to check it again, and without
        // sending a notice.
        multiuser->click();
        EXPECT_TRUE(multiuser->isChecked());
        EXPECT_TRUE(observer.notices.empty());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, test.warning);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
        // The refused click must not reach the model through a later store either.
        frame->StoreProject();
        EXPECT_TRUE(model->project.multiuser);
    }
    // Allowed: cleared and checked again, each with the Multiuser notice.
    frame->SetMultiuserState(true, false, true);
    auto* multiuser = Page().ProjectMultiuser;
    multiuser->click();
    EXPECT_FALSE(multiuser->isChecked());
    multiuser->click();
    EXPECT_EQ(observer.kinds,
              (std::vector<ProjectChangeKind>{ProjectChangeKind::Multiuser, ProjectChangeKind::Multiuser}));
    // This is still the warning from the last pass; the allowed clicks add none.
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(TGeneralPageTest, TextsAndChecksSendOutputOnlyAndAreStored)
{
    MakeFrame("survey3d");
    // Each Type call leads to a single notice, as the list of four below shows.
    Type(Page().VersionDescription, "Infill");
    Type(Page().OutputRootFileName, "Root");
    // The project starts with this flag on, so the click clears it, and the model must end with
    // false.
    Page().CRSIdInFileName->click();
    Page().Base4D->click();
    EXPECT_EQ(observer.kinds, (std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly,
                                                              ProjectChangeKind::OutputOnly,
                                                              ProjectChangeKind::OutputOnly, ProjectChangeKind::Preplot}));
    // Base4D's handler updated the controls, which stored the page.
    EXPECT_EQ(model->project.general.version_description, "Infill");
    EXPECT_EQ(model->project.output.root_file_name, "Root");
    EXPECT_FALSE(model->project.output.crs_id_in_file_name);
    EXPECT_TRUE(model->project.general.is_4d_base);
}

TEST_F(TGeneralPageTest, AnUntouchedGeodeticPageNeverWritesTheGeodeticSection)
{
    MakeFrame("survey3d");
    // Loaded from the section with the model's geodetic set-up.
    const Domain::GeodeticParms shown = model->project.geodetic;
    ASSERT_TRUE(model->geodetics != nullptr);
    EXPECT_EQ(frame->GetCRSFrame()->GetParms().InputCRSShortName, shown.crs_id_1);
    Domain::GeodeticParms changed = model->project.geodetic;
    // Changes the section behind the page's back. The CRS frame still holds the old selection, so
    // any store that wrote it would replace 4326 and "Kept".
    changed.selected_crs_code = 4326;
    changed.crs_id_1 = "Kept";
    model->project.geodetic = changed;
    // Every page stored, by the store and by a handler's update.
    frame->StoreProject();
    // Changing the survey type runs a handler that stores pages, so that route is tried as well as
    // StoreProject.
    Choose(Page().ProjectSurveyType, "OBN");
    frame->StoreProject();
    EXPECT_EQ(model->project.geodetic, changed);

    // A saved selection is written: the CRS frame's, as loaded from the section.
    auto* crs = dynamic_cast<Gui::TMultiCRSSelectionFrame*>(frame->GetCRSFrame());
    ASSERT_NE(crs, nullptr);
    // The first click enters editing and the second saves. No text is changed, yet the selection
    // now counts as modified, which is what lets the store write it.
    crs->EditButton->click();
    crs->EditButton->click();
    ASSERT_TRUE(crs->IsModified());
    frame->StoreProject();
    // The expected value starts from the changed section and has the frame's selection put over
    // it, so fields that the conversion does not set must keep their present values.
    Domain::GeodeticParms saved = changed;
    Gui::FrameParmsToGeodeticParms(crs->GetParms(), saved);
    EXPECT_EQ(model->project.geodetic, saved);
    // Makes sure the store really wrote something; otherwise the comparison above could hold with
    // nothing changed.
    EXPECT_NE(model->project.geodetic, changed);
}

}  // namespace
