#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "gui/main/setup/qt/tests/TCRSSelectionStandInFrame.h"
#include "gui/main/setup/qt/TProjectSetupGeometryFrame.h"
#include "gui/main/setup/qt/tests/SetupFrameFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TProjectSetupFrame;

// A page that records its steps into a shared log.
class RecordingPage : public Gui::ProjectSetupPage {
public:
    RecordingPage(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    // Each step adds one entry of the form "Show General": the step, a space, then the page's
    // name. The expected lists in the test are built in the same form.
    void Show() override { log.push_back("Show " + name); }
    void Store() override { log.push_back("Store " + name); }
    void ApplyRules() override { log.push_back("Rules " + name); }
    void RefreshPolygonFileNames() override { log.push_back("Refresh " + name); }
    void MultiuserStateChanged() override { log.push_back("Multiuser " + name); }

private:
    std::string name;
    // A reference to the test's one log, so that the order between pages can be read from a single
    // list. No step may run once that log is gone.
    std::vector<std::string>& log;
};

class TProjectSetupFrameTest : public SetupTest::SetupFrameTest {
protected:
    // OpenExample must have run, as the model's pointer is handed over here. The frame also has
    // panel as its Qt parent; when the unique_ptr destroys it first, Qt takes it off that parent,
    // so it is not deleted twice.
    std::unique_ptr<TProjectSetupFrame> MakeFrame()
    {
        // The stand-in in the CRS frame's place: these tests open no EPSG store.
        auto frame = std::make_unique<TProjectSetupFrame>(
            &host, &observer, App::DefaultDatabasesFolder(), model.get(), panel,
            [](QWidget* crsPanel, Gui::MultiCRSSelectionFrameObserver* crsObserver, const std::string&,
               const Gui::MultiCRSSelectionGuiConfig& config) -> Gui::MultiCRSSelectionFrameInterface* {
                return new Gui::TCRSSelectionStandInFrame(crsPanel, crsObserver, config);
            });
        return frame;
    }

    static Gui::TCRSSelectionStandInFrame& StandIn(TProjectSetupFrame& frame)
    {
        return *dynamic_cast<Gui::TCRSSelectionStandInFrame*>(frame.GetCRSFrame());
    }

    // A click on a page's tab, as the user gives it.
    static void ClickTab(TProjectSetupFrame& frame, SetupPage page)
    {
        QTabBar* bar = frame.PageControl->tabBar();
        // Uses the page's enum value as the tab index, which holds because the pages are in tab
        // order. The click goes to the tab bar itself, so the frame can refuse it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(static_cast<int>(page)).center());
    }
};

TEST_F(TProjectSetupFrameTest, HasTheFourteenPagesInTabOrder)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    EXPECT_EQ(frame->size(), QSize(869, 600));
    const std::vector<std::string> captions = {"General",     "Geodetic",      "Bin Grid",    "Vessel",
                                               "Geometry",    "OBN",           "Shotpoints",  "Survey Offset",
                                               "Line Naming", "Px Header",     "General Information",
                                               "Import",      "Output",        "Map"};
    // An ASSERT, because the loop below would look up tabs that do not exist if the count were
    // wrong.
    ASSERT_EQ(frame->PageControl->count(), 14);
    for (int index = 0; index < 14; ++index) {
        EXPECT_EQ(frame->PageControl->tabText(index).toStdString(), captions[index]);
        // Ties each SetupPage value to the tab index of the same number, from 0 to 13. The casts
        // in the other tests depend on this.
        EXPECT_EQ(frame->PageControl->widget(index), frame->TabSheet(static_cast<SetupPage>(index)));
        // The panel fills the page, in a scroller for windows smaller than the page.
        EXPECT_TRUE(frame->TabSheet(static_cast<SetupPage>(index))
                        ->isAncestorOf(frame->PagePanel(static_cast<SetupPage>(index))));
    }
    // The object names follow neither the captions nor the enum: the page BinGrid has the caption
    // "Bin Grid" and the name "BinningGridTabSheet".
    EXPECT_EQ(frame->TabSheet(SetupPage::BinGrid)->objectName(), "BinningGridTabSheet");
    EXPECT_EQ(frame->TabSheet(SetupPage::Output)->objectName(), "OutputFilesTabSheet");
    EXPECT_EQ(frame->PageControl->currentIndex(), 0);
    EXPECT_EQ(frame->parentWidget(), panel);
    EXPECT_FALSE(frame->IsUpdating());
    EXPECT_FALSE(frame->IsProcessRunning());
    EXPECT_TRUE(frame->MayClearMultiuser());
    // The Geometry page's frame, on its panel.
    ASSERT_NE(frame->GetGeometryFrame(), nullptr);
    EXPECT_EQ(frame->GetGeometryFrame()->parentWidget(), frame->GeometryFramePanel);
    // A hidden page keeps its place and its controls.
    frame->SetPageVisible(SetupPage::OBN, false);
    EXPECT_FALSE(frame->IsPageVisible(SetupPage::OBN));
    EXPECT_EQ(frame->PageControl->count(), 14);
}

TEST_F(TProjectSetupFrameTest, TheCRSFrameIsCreatedWithThePrimaryAndSecondaryLabelsAndFourOptions)
{
    OpenExample("survey3d");
    Gui::MultiCRSSelectionGuiConfig given;
    QWidget* givenPanel = nullptr;
    std::string givenFolder;
    Gui::MultiCRSSelectionFrameObserver* givenObserver = nullptr;
    TProjectSetupFrame frame(&host, &observer, "/databases", model.get(), panel,
                             [&](QWidget* crsPanel, Gui::MultiCRSSelectionFrameObserver* crsObserver,
                                 const std::string& databasesFolder, const Gui::MultiCRSSelectionGuiConfig& config) {
                                 givenPanel = crsPanel;
                                 givenObserver = crsObserver;
                                 givenFolder = databasesFolder;
                                 given = config;
                                 return new Gui::TCRSSelectionStandInFrame(crsPanel, crsObserver, config);
                             });
    EXPECT_EQ(givenPanel, frame.EPSGFramePanel);
    // The setup frame itself observes the CRS frame, which is how a saved selection can become a
    // notice of the setup frame.
    EXPECT_EQ(givenObserver, &frame);
    EXPECT_EQ(givenFolder, "/databases");
    EXPECT_EQ(given.InputCRSLabel, "Primary CRS:");
    EXPECT_EQ(given.OutputCRSLabel, "Secondary CRS:");
    EXPECT_TRUE(given.ShowShortNames);
    EXPECT_TRUE(given.OutputCRSOptional);
    EXPECT_TRUE(given.HasEditButton);
    EXPECT_TRUE(given.ImportOnSave);
    EXPECT_FALSE(given.AlwaysShowTransformation);
    EXPECT_EQ(frame.EPSGFramePanel->parentWidget(), frame.PagePanel(SetupPage::Geodetic));
}

TEST_F(TProjectSetupFrameTest, PagesRunTheirStepsInTheFramesOrder)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    std::vector<std::string> log;
    // In tab order, since the index is also the SetupPage value under which each page is
    // registered.
    const std::vector<std::string> names = {"General", "Geodetic", "BinGrid",  "Vessel", "Geometry",
                                            "OBN",     "ShotPoints", "SurveyOffset", "LineNaming",
                                            "PxHeader", "GeneralInformation", "Import", "Output", "Map"};
    for (int index = 0; index < 14; ++index)
        frame->RegisterPage(static_cast<SetupPage>(index), std::make_unique<RecordingPage>(names[index], log));

    // The order of the steps differs from the tab order in two places: BinGrid moves from third to
    // sixth, after OBN, and ShotPoints moves from seventh to ninth, after LineNaming.
    const std::vector<std::string> order = {"General",   "Geodetic",   "Vessel",  "Geometry",
                                            "OBN",       "BinGrid",    "SurveyOffset", "LineNaming",
                                            "ShotPoints", "PxHeader",  "GeneralInformation", "Import",
                                            "Output",    "Map"};
    // Builds the log of one complete pass. For "Store" it starts with "Store General", "Store
    // Geodetic", "Store Vessel".
    const auto steps = [&](const std::string& step) {
        std::vector<std::string> expected;
        for (const std::string& name : order)
            expected.push_back(step + " " + name);
        return expected;
    };
    frame->StoreProject();
    EXPECT_EQ(log, steps("Store"));

    log.clear();
    // Three complete passes, 42 entries in all: every page shows, then every page stores, then
    // every page applies its rules. The passes must not be mixed page by page, so that rules run
    // only when all pages have stored.
    frame->ShowProject();
    std::vector<std::string> expected = steps("Show");
    for (const std::string& step : steps("Store"))
        expected.push_back(step);
    for (const std::string& step : steps("Rules"))
        expected.push_back(step);
    EXPECT_EQ(log, expected);

    // The Geometry page last: its refresh tells of the change, and the store that follows
    // must find every other page showing the files (and modes) the project now has.
    log.clear();
    frame->RefreshPolygonFileNames();
    std::vector<std::string> refreshed = steps("Refresh");
    // Takes Geometry out of its usual fourth place and puts it at the end; the other thirteen keep
    // their order.
    std::erase(refreshed, "Refresh Geometry");
    refreshed.push_back("Refresh Geometry");
    EXPECT_EQ(log, refreshed);

    log.clear();
    // With these flags the frame shows the multiuser box, reports a running process and no longer
    // allows the multiuser state to be cleared. Each page is told once, in the usual order.
    frame->SetMultiuserState(true, true, false);
    EXPECT_EQ(log, steps("Multiuser"));
    EXPECT_TRUE(frame->IsMultiuserCheckBoxShown());
    EXPECT_TRUE(frame->IsProcessRunning());
    EXPECT_FALSE(frame->MayClearMultiuser());

    // While updating, UpdateControls does nothing and no notice leaves the frame.
    log.clear();
    frame->SetUpdating(true);
    frame->UpdateControls();
    frame->NotifyChanged(ProjectChangeKind::Preplot);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(observer.notices.empty());
    // The Preplot notice sent during the update is dropped and not held back: after this only the
    // OutputOnly notice arrives.
    frame->SetUpdating(false);
    frame->NotifyChanged(ProjectChangeKind::OutputOnly);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
}

TEST_F(TProjectSetupFrameTest, ShowingAnExampleSendsNoNoticeAndAStoreKeepsEveryValue)
{
    for (const std::string name : {"survey3d", "lines2d", "obn", "circle"}) {
        SCOPED_TRACE(name);
        OpenExample(name);
        // A failing ASSERT inside OpenExample ends only that function, so the test has to look for
        // it and stop by itself.
        if (HasFatalFailure())
            return;
        // The OBN page's values, hidden in every survey but OBN, and the curved
        // panels' fields, hidden outside their survey types.
        model->project.obn.offset_radius = 1234.5;
        model->project.geometry.spiral_E1 = 4321.25;
        model->project.geometry.spiral_coil_spacing = 77.5;
        // A full copy, taken before the frame is built, so that changes made while building it
        // would be found too.
        const Domain::KorvatelProject before = model->project;
        const auto frame = MakeFrame();
        frame->ShowProject();
        frame->UpdateControls();
        frame->StoreProject();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(observer.notices.empty()) << observer.notices.front();
        EXPECT_TRUE(model->project.Equals(before));
        // Compares the geometry with its own operator as well, so this check does not depend on
        // what Equals covers.
        EXPECT_EQ(model->project.geometry, before.geometry);
        EXPECT_EQ(model->project.obn.offset_radius, 1234.5);
        EXPECT_EQ(model->project.geometry.spiral_coil_spacing, 77.5);
    }
}

TEST_F(TProjectSetupFrameTest, AfterAHandlerThatUpdatesTheControlsTheProjectHoldsTheScreen)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    Gui::TProjectSetupGeometryFrame& geometry = *frame->GetGeometryFrame();
    // Set from code on the Geometry page, which sends nothing. The two values reach the project
    // only if the handler that runs on the Geodetic page stores the other pages too.
    geometry.GeometrySailLineSep->setText("37.5");
    geometry.GeometryMinSegmentGap->setText("250");
    // A typed short name runs UpdateControls (and sends nothing).
    frame->PageControl->setCurrentIndex(static_cast<int>(SetupPage::Geodetic));
    StandIn(*frame).EditButtonClick();
    QTest::keyClicks(StandIn(*frame).InputCRSId, "X");
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_EQ(model->project.geometry.sail_line_separation, 37.5);
    EXPECT_EQ(model->project.geometry.min_segment_gap, 250.0);
    // Taken after the handler has run. A further store must change nothing, which shows that the
    // project and the screen already agree.
    const Domain::KorvatelProject afterHandler = model->project;
    frame->StoreProject();
    EXPECT_TRUE(model->project.Equals(afterHandler));
    EXPECT_EQ(model->project.geometry, afterHandler.geometry);
}

TEST_F(TProjectSetupFrameTest, AnOpenGeodeticEditKeepsTheGeodeticPageShown)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    host.show();
    ClickTab(*frame, SetupPage::Geodetic);
    ASSERT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::Geodetic));
    EXPECT_FALSE(frame->HasUnsavedGeodeticEdits());

    // Editing, changed or not: every other tab is refused with the warning.
    StandIn(*frame).EditButtonClick();
    EXPECT_TRUE(frame->HasUnsavedGeodeticEdits());
    // Counts page changes, so a refused click that switched the page and then switched back would
    // be found as well.
    int changes = 0;
    QObject::connect(frame->PageControl, &QTabWidget::currentChanged, [&changes] { ++changes; });
    for (SetupPage page : {SetupPage::General, SetupPage::Geometry, SetupPage::Map}) {
        ClickTab(*frame, page);
        EXPECT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::Geodetic));
    }
    // The keyboard is refused like the mouse. Three clicks, Ctrl+Tab and the Right key make the
    // five messages expected below.
    QTest::keyClick(frame->PageControl, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(frame->PageControl->tabBar(), Qt::Key_Right);
    EXPECT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::Geodetic));
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(prompter.messages.size(), 5u);
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.text, "Please save your geodetic edits before continuing.");
        EXPECT_EQ(message.kind, Gui::MessageWarning);
    }
    // A click on the Geodetic tab itself is no change.
    ClickTab(*frame, SetupPage::Geodetic);
    EXPECT_EQ(prompter.messages.size(), 5u);

    // Saved: the pages change freely.
    StandIn(*frame).EditButtonClick();
    EXPECT_FALSE(frame->HasUnsavedGeodeticEdits());
    ClickTab(*frame, SetupPage::Vessel);
    EXPECT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::Vessel));
    ClickTab(*frame, SetupPage::Geodetic);
    ClickTab(*frame, SetupPage::Map);
    EXPECT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::Map));
    EXPECT_EQ(prompter.messages.size(), 5u);

    // Cancel ends an edit too.
    ClickTab(*frame, SetupPage::Geodetic);
    StandIn(*frame).EditButtonClick();
    StandIn(*frame).CancelButtonClick();
    ClickTab(*frame, SetupPage::General);
    EXPECT_EQ(frame->PageControl->currentIndex(), static_cast<int>(SetupPage::General));
    EXPECT_EQ(prompter.messages.size(), 5u);
}

TEST_F(TProjectSetupFrameTest, ASavedSelectionSendsOnePreplotNoticeATypedShortNameNone)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    Gui::TCRSSelectionStandInFrame& crs = StandIn(*frame);
    crs.EditButtonClick();
    // The Geodetic page showed the project's short name: the typed one replaces it.
    crs.InputCRSId->selectAll();
    QTest::keyClicks(crs.InputCRSId, "ED50");
    EXPECT_TRUE(observer.notices.empty());
    // A typed short name does not count as a modified selection; only the save that follows does,
    // and it sends the single notice.
    EXPECT_FALSE(crs.IsModified());
    crs.EditButtonClick();
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    EXPECT_TRUE(crs.IsModified());
    EXPECT_EQ(crs.GetParms().InputCRSShortName, "ED50");
}

TEST_F(TProjectSetupFrameTest, SecondaryCRSParmsComeFromTheCRSFrame)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    Domain::MultiCRSSelectionEPSGParms parms;
    std::string reason;
    EXPECT_FALSE(frame->GetSecondaryCRSParms(parms, reason));
    EXPECT_EQ(reason, "The CRS selection cannot be resolved yet.");

    // Without a CRS frame: false, and nothing to save.
    TProjectSetupFrame bare(&host, &observer, "", model.get(), panel,
                            [](QWidget*, Gui::MultiCRSSelectionFrameObserver*, const std::string&,
                               const Gui::MultiCRSSelectionGuiConfig&) -> Gui::MultiCRSSelectionFrameInterface* {
                                // The frame must cope with a factory that gives no CRS frame and
                                // must check for null before each use.
                                return nullptr;
                            });
    reason.clear();
    EXPECT_FALSE(bare.GetSecondaryCRSParms(parms, reason));
    EXPECT_FALSE(bare.HasUnsavedGeodeticEdits());
}

TEST_F(TProjectSetupFrameTest, APickedLineDirectionEndsThePickAndShowsTheProjectsDirection)
{
    OpenExample("survey3d");
    const auto frame = MakeFrame();
    Gui::TProjectSetupGeometryFrame& geometry = *frame->GetGeometryFrame();
    geometry.GeometryLineDirectionFromPolygonButton->click();
    EXPECT_EQ(observer.notices, std::vector<std::string>{"LineDirectionPickStarted"});
    // The test plays the part of the plot and writes the picked direction to the project. The call
    // without an argument then shows the value found there.
    model->project.geometry.line_direction = 37.25;
    frame->ShowPickedLineDirection();
    EXPECT_FALSE(geometry.GeometryLineDirectionFromPolygonButton->isChecked());
    EXPECT_EQ(geometry.GeometryLineDirection->text(), "37.25");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the comma.
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"LineDirectionPickStarted", "LineDirectionPickEnded"}));

    geometry.GeometryDefineSegmentDirections->click();
    // Ending the definition by program releases the button without an "Ended" notice, so the last
    // notice is still the start.
    frame->EndSegmentDirectionDefinition();
    EXPECT_FALSE(geometry.GeometryDefineSegmentDirections->isChecked());
    EXPECT_EQ(observer.notices.back(), "SegmentDirectionDefinitionStarted");

    // The geometry frame's part of the refresh: the main input file shown again.
    model->project.geometry.polyfile_parms.data_file_path = "Input/saved_as.csv";
    // Clearing the notices is enough here: the pick and segment calls above add nothing to kinds,
    // so the one entry expected below comes from the refresh.
    observer.notices.clear();
    frame->RefreshPolygonFileNames();
    EXPECT_EQ(geometry.SurveyPolygonFile->text(), "Input/saved_as.csv");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
}

}  // namespace
