// Journeys through the main window that touch the project's CRSs: the Geodetic
// page keeps what the surveyor set through every edit, save and run; a saved
// choice is in the project (and its CRSs in the project's geodetic file) before
// anything acts on it; the runs, window or batch, take the saved choice.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/main/admin/SettingsFormValues.h"
#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/setup/CRSSelectionConversions.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <shapefil.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Gui::TEPSG_EntitySelectionFrame;

constexpr int ReferenceStore = 0;
constexpr int WorkingStore = 2;

struct Point {
    double E = 0.0;
    double N = 0.0;
};

// Every vertex of every shape of the shapefile, read with shapelib.
std::vector<Point> ShapeVertices(const std::filesystem::path& path)
{
    std::vector<Point> points;
    SHPHandle file = SHPOpen(path.string().c_str(), "rb");
    if (file == nullptr)
        return points;
    int count = 0;
    SHPGetInfo(file, &count, nullptr, nullptr, nullptr);
    for (int index = 0; index < count; ++index) {
        SHPObject* shape = SHPReadObject(file, index);
        if (shape == nullptr)
            continue;
        for (int vertex = 0; vertex < shape->nVertices; ++vertex)
            points.push_back({shape->padfX[vertex], shape->padfY[vertex]});
        SHPDestroyObject(shape);
    }
    SHPClose(file);
    return points;
}

class GeodeticJourneyTest : public Journey::MainWindowJourney {
protected:
    // Palestine 1923 to Israel 1993 (1): geocentric translations, reversible,
    // naming neither WGS 84 nor ED50.
    static constexpr int SwappedTransformation = 1071;

    // The survey polygon's shapefile of the run in the CRS of the short name.
    static std::string SurveyPolygonShapefile(const std::string& shortName)
    {
        return "survey3d_" + shortName + "_V1_polygon.shp";
    }

    std::filesystem::path OutputFolder() const
    {
        return std::filesystem::path(ProjectPath()).parent_path() / "Output" / "Version_1";
    }
    std::filesystem::path OutputFile(const std::string& name) const { return OutputFolder() / name; }

    Gui::TMultiCRSSelectionFrame& CRSFrame()
    {
        return *dynamic_cast<Gui::TMultiCRSSelectionFrame*>(Window().SetupFrame()->GetCRSFrame());
    }

    // The code and name a read-only row shows.
    static std::string Shown(const TEPSG_EntitySelectionFrame* row)
    {
        return (row->EntityCodeLabel->text() + " " + row->EntityNameLabel->text()).toStdString();
    }

    // The store's radio button of the row, then the code from its list.
    static void ChooseIn(TEPSG_EntitySelectionFrame* row, int store, int code)
    {
        Click(static_cast<QAbstractButton*>(row->EntityDBGroup->button(store)));
        ASSERT_TRUE(Choose(row->Entity, QString::number(code)))
            << "no " << code << " in the list of " << row->Entity->count() << " rows";
        ASSERT_EQ(row->GetCode(), code);
    }

    // The Geodetic page's Edit, the survey CRS of the code chosen from the
    // reference list with its short name, Save.
    void ChooseTheSurveyCRS(int code, const QString& shortName)
    {
        ASSERT_TRUE(ShowSetupPage("Geodetic"));
        Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
        Click(crs.EditButton);
        ChooseIn(crs.InputCRSRow, ReferenceStore, code);
        Type(crs.InputCRSId, shortName);
        Click(crs.EditButton);
    }

    // The Geodetic page's Edit, the secondary CRS ticked and chosen from the
    // reference list with its short name; the Save is the caller's.
    void ChooseSecondaryCRS(int code, const QString& shortName)
    {
        ASSERT_TRUE(ShowSetupPage("Geodetic"));
        Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
        Click(crs.EditButton);
        if (!crs.OutputCRSRow->UseEntity->isChecked())
            Click(crs.OutputCRSRow->UseEntity);
        ChooseIn(crs.OutputCRSRow, ReferenceStore, code);
        Type(crs.OutputCRSId, shortName);
    }

    // From all transformations, one whose ends name neither base CRS, its source
    // end linked to the secondary CRS; the Save is the caller's.
    void ChooseSwappedTransformation()
    {
        Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
        Click(crs.ShowAllTransformations);
        ChooseIn(crs.TransformationRow, ReferenceStore, SwappedTransformation);
        ASSERT_TRUE(crs.TransformationLinkPanel->isVisible());
        ASSERT_TRUE(Choose(crs.SourceCRSLink, "Output CRS"));
        EXPECT_EQ(crs.TargetCRSLink->currentText().toStdString(), "Input CRS");
    }

    // The Geodetic page's "CRS Manager", its Copy Data page with the reference
    // store's CRS of the code chosen; the form, or null when it did not open.
    Gui::TCRSManagerForm* CopyPageOfTheCRSManager(int code)
    {
        EXPECT_TRUE(ShowSetupPage("Geodetic"));
        Click("CRS Manager", &CRSFrame());
        auto* manager = dynamic_cast<Gui::TCRSManagerForm*>(WindowTitled("CRS Manager"));
        if (manager == nullptr)
            return nullptr;
        QTabBar* pages = manager->MainPageControl->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(Gui::TCRSManagerForm::CopyPage).center());
        EXPECT_TRUE(Choose(manager->CopyEntityList, QString::number(code)));
        return manager;
    }

    // The geodetic file of the project, read by the program's own store.
    std::unique_ptr<Domain::EPSG::EPSG_DB> ProjectStore() const
    {
        const std::string path = std::filesystem::path(ProjectPath()).replace_extension(".gpf").string();
        return Domain::EPSG::EPSG_DB::OpenWorking(path, DatabasesFolder(), true);
    }

    // Runs "korvatel --run" on the project file, as a user in a terminal; its exit status.
    // The batch command on a copy of the saved project without its outputs: the window
    // holds the project itself, and one run or window at a time writes a project.
    int RunBatchCommandOnACopy(std::string& output, std::filesystem::path& outputFolder) const
    {
        const std::filesystem::path program = std::filesystem::path(KORVATEL_BINARY_DIR) / "gui/main/korvatel";
        EXPECT_TRUE(std::filesystem::exists(program)) << program;
        const std::filesystem::path original(ProjectPath());
        const std::filesystem::path copy = PathOf("batch-copy");
        std::filesystem::copy(original.parent_path(), copy, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(copy / "Output");
        outputFolder = copy / "Output" / "Version_1";
        const std::string logPath = PathOf("batch.log");
        const std::string command = "'" + program.string() + "' --run '" + (copy / original.filename()).string() +
                                    "' > '" + logPath + "' 2>&1";
        const int status = std::system(command.c_str());
        output = TestSupport::ReadFile(logPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(GeodeticJourneyTest, RunButtonWritesTheSurveyCRSFilesAndStampsTheProjectFile)
{
    Start();
    ASSERT_EQ(SavedKey("GENERAL", "preplot_last_run_date"), "1899-12-30 00:00:00.000");
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded);
    EXPECT_NE(LogText().find("Processing finished."), std::string::npos);
    for (const char* name : {"survey3d_UTM31_V1.P111", "survey3d_UTM31_V1.P190", "survey3d_UTM31_V1.txt"})
        EXPECT_GT(std::filesystem::file_size(OutputFile(name)), 0u) << name;
    // The run's time reached the file; the window shows the preplot as current.
    EXPECT_NE(SavedKey("GENERAL", "preplot_last_run_date"), "1899-12-30 00:00:00.000");
    EXPECT_EQ(Window().RunButton->property("imageIndex").toInt(), 0);
}

TEST_F(GeodeticJourneyTest, AnEditOnTheGeometryPageLeavesTheGeodeticPageItsCRS)
{
    Start();
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    // The direction reloads the project; the separation is an ordinary edit.
    Type(Named<QLineEdit>("GeometryLineDirection"), "30");
    ASSERT_TRUE(Choose(Named<QComboBox>("GeometrySailLineSepMode"), "Manual"));
    Type(Named<QLineEdit>("GeometrySailLineSep"), "150");
    ASSERT_EQ(Project().geometry.line_direction, 30.0);
    ASSERT_EQ(Project().geometry.sail_line_separation, 150.0);

    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    EXPECT_EQ(Shown(CRSFrame().InputCRSRow), "32631 WGS 84 / UTM zone 31N");
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    EXPECT_EQ(SavedKey("GEODETIC", "selected_crs_code"), "32631");
    EXPECT_EQ(SavedKey("GEOMETRY", "line_direction").rfind("30", 0), 0u) << SavedKey("GEOMETRY", "line_direction");
    EXPECT_EQ(SavedKey("GEOMETRY", "sail_line_separation").rfind("150", 0), 0u) << SavedKey("GEOMETRY", "sail_line_separation");
}

TEST_F(GeodeticJourneyTest, EditAndSaveWithNothingChangedLeavesTheCodesInTheFile)
{
    Start();
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    Click("Edit", &CRSFrame());
    Click("Save", &CRSFrame());
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    EXPECT_EQ(SavedKey("GEODETIC", "selected_crs_code"), "32631");
    EXPECT_EQ(SavedKey("GEODETIC", "crs_id_1"), "UTM31");
    // And again after the answer to the closing question.
    Click("Edit", &CRSFrame());
    Click("Save", &CRSFrame());
    ASSERT_TRUE(ShowSetupPage("General"));
    prompter.messageAnswers.push_back(Gui::ResultYes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(SavedProject().geodetic.selected_crs_code, 32631);
    EXPECT_EQ(SavedProject().geodetic.crs_id_1, "UTM31");
}

TEST_F(GeodeticJourneyTest, AutoRefreshRunsWithTheSurveyCRSJustSaved)
{
    Start();
    Click(Window().Autorun);
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
    Click(crs.EditButton);
    ChooseIn(crs.InputCRSRow, ReferenceStore, 23031);
    Type(crs.InputCRSId, "ED50");
    Click(crs.EditButton);  // Save: the automatic run starts from its notice
    // The run took its copy of the project as the notice left it: with the saved CRS.
    ASSERT_TRUE(Window().Controller().IsProcessRunning());
    EXPECT_EQ(Project().geodetic.selected_crs_code, 23031);
    EXPECT_EQ(Project().geodetic.crs_id_1, "ED50");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(Window().Controller().GetLastRunOutcome(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Shown(crs.InputCRSRow), "23031 ED50 / UTM zone 31N");

    // The bin grid in the project's geodetic file, which the run reads, goes from
    // ED50 / UTM zone 31N; the datum's transformation to WGS 84 came with the CRS:
    // the one for where the survey lies (North Sea, 1 m), not the lowest-coded (Turkey).
    const auto store = ProjectStore();
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    std::vector<Domain::EPSG::EntitySummary> operations;
    store->GetCoordOpDAO()->GetAllSummaries(operations);
    int binGrids = 0;
    for (const Domain::EPSG::EntitySummary& summary : operations) {
        const Domain::EPSG::CoordOp* operation = store->GetCoordOpDAO()->Get(summary.code);
        ASSERT_NE(operation, nullptr);
        const int method = operation->coord_op_method_code;
        if (method != 1049 && method != 9666)
            continue;
        ++binGrids;
        EXPECT_TRUE(operation->source_crs_code == 23031 || operation->target_crs_code == 23031);
    }
    EXPECT_EQ(binGrids, 1);
    EXPECT_TRUE(store->GetCoordRefSysDAO()->Exists(23031));
    std::vector<Domain::EPSG::CoordOp*> toWGS84;
    store->GetCoordOpDAO()->GetOperationsBetween(4230, 4326, toWGS84);
    ASSERT_EQ(toWGS84.size(), 1u);
    EXPECT_EQ(toWGS84.front()->GetCode(), 1311);
}

TEST_F(GeodeticJourneyTest, SecondaryCRSFilesOfTheRunButtonAreTheBatchCommands)
{
    Start();
    ChooseSecondaryCRS(32632, "UTM32");
    Click(CRSFrame().EditButton);
    // Another page's edit, which used to take the frame's store away.
    ASSERT_TRUE(ShowSetupPage("General"));
    Type(Named<QLineEdit>("VersionDescription"), "With the next zone");
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    // Zone 32N's area of use begins at 6 E, 200 km east of the survey: the one
    // box the run shows says so.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().front().find("outside the area of use of the secondary CRS WGS 84 / UTM zone 32N (32632)"),
              std::string::npos)
        << Messages().front();

    const std::filesystem::path window = PathOf("window-output");
    std::filesystem::copy(OutputFolder(), window, std::filesystem::copy_options::recursive);
    std::vector<std::filesystem::path> secondary;
    for (const auto& entry : std::filesystem::directory_iterator(window))
        if (entry.path().filename().string().find("_UTM32_") != std::string::npos &&
            entry.path().extension() == ".shp")
            secondary.push_back(entry.path().filename());
    ASSERT_FALSE(secondary.empty()) << "no secondary shapefiles";

    std::string output;
    std::filesystem::path batch;
    ASSERT_EQ(RunBatchCommandOnACopy(output, batch), 0) << output;
    for (const std::filesystem::path& name : secondary) {
        const std::vector<Point> windowPoints = ShapeVertices(window / name);
        const std::vector<Point> batchPoints = ShapeVertices(batch / name);
        ASSERT_EQ(windowPoints.size(), batchPoints.size()) << name;
        ASSERT_FALSE(windowPoints.empty()) << name;
        for (std::size_t index = 0; index < windowPoints.size(); ++index) {
            EXPECT_NEAR(windowPoints[index].E, batchPoints[index].E, 0.001) << name << " " << index;
            EXPECT_NEAR(windowPoints[index].N, batchPoints[index].N, 0.001) << name << " " << index;
        }
    }
}

TEST_F(GeodeticJourneyTest, ALinkSwappedInTheFrameReachesTheRunsSecondaryPositions)
{
    Start();
    ChooseSecondaryCRS(23031, "ED50");
    ChooseSwappedTransformation();
    Click(CRSFrame().EditButton);
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    EXPECT_EQ(SavedKey("GEODETIC", "selected_op_link_swapped"), "1");
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();

    // The converter's chain for the same choice on the project's store, swapped and not.
    const auto store = ProjectStore();
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    Domain::EPSG::EPSG_ModuleData geodetics(32631, DatabasesFolder());
    geodetics.DisablePopulate();
    ASSERT_TRUE(geodetics.SetWorkingDB(store.get()));
    (void)geodetics.InitialiseCRS();
    auto chain = [&](bool swapped, Domain::MultiCRSSelectionEPSGParms& parms) {
        Domain::EPSG::CRSSelectionChoice choice;
        choice.inputCRSCode = 32631;
        choice.outputCRSCode = 23031;
        choice.transformationCode = SwappedTransformation;
        choice.inputCRSStore = choice.outputCRSStore = choice.transformationStore = store.get();
        choice.linkSwapped = swapped;
        std::string reason;
        EXPECT_TRUE(Domain::EPSG::ResolveCRSSelection(choice, geodetics.GetWGS84CRS2D(),
                                                      geodetics.FindGeographic3DTo2DConversion(), DatabasesFolder(),
                                                      parms, reason))
            << reason;
    };
    Domain::MultiCRSSelectionEPSGParms swapped;
    Domain::MultiCRSSelectionEPSGParms unswapped;
    chain(true, swapped);
    chain(false, unswapped);
    ASSERT_TRUE(swapped.HasConversion() && unswapped.HasConversion());

    // The secondary run's survey polygon is the survey polygon through the swapped chain.
    const std::vector<Point> survey = ShapeVertices(OutputFile(SurveyPolygonShapefile("UTM31")));
    const std::vector<Point> secondary = ShapeVertices(OutputFile(SurveyPolygonShapefile("ED50")));
    ASSERT_FALSE(survey.empty());
    ASSERT_EQ(secondary.size(), survey.size());
    for (std::size_t index = 0; index < survey.size(); ++index) {
        double latitude = 0.0, longitude = 0.0;
        double E = survey[index].E, N = survey[index].N;
        ASSERT_TRUE(swapped.conversion->Convert(latitude, longitude, E, N));
        EXPECT_NEAR(secondary[index].E, E, 0.001) << index;
        EXPECT_NEAR(secondary[index].N, N, 0.001) << index;
        double unswappedE = survey[index].E, unswappedN = survey[index].N;
        ASSERT_TRUE(unswapped.conversion->Convert(latitude, longitude, unswappedE, unswappedN));
        EXPECT_GT(std::hypot(unswappedE - E, unswappedN - N), 10.0) << "the swap makes no difference here";
    }
}

TEST_F(GeodeticJourneyTest, TheCRSManagerAndADetailFormStayOpenThroughARun)
{
    Start();
    QPointer<Gui::TCRSManagerForm> manager = CopyPageOfTheCRSManager(23032);
    ASSERT_NE(manager, nullptr);
    Click(manager->CopyDisplayEntityButton);
    // The detail form is a window of its own (the wizard pages embed others).
    QPointer<Gui::DBForm> detail;
    for (Gui::DBForm* form : manager->findChildren<Gui::DBForm*>())
        if (form->isWindow() && form->isVisible())
            detail = form;
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->isVisible());
    ASSERT_EQ(detail->GetCode(), 23032);

    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    ASSERT_NE(manager, nullptr) << "the CRS manager closed";
    ASSERT_NE(detail, nullptr) << "the detail form closed";
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_FALSE(detail->IsReleased());
    EXPECT_TRUE(detail->HasEntity());
    EXPECT_EQ(detail->GetCode(), 23032);

    // Still working: its copy goes into the project's geodetic file.
    Click(manager->CopyEntityButton);
    const auto store = ProjectStore();
    EXPECT_TRUE(store->GetCoordRefSysDAO()->Exists(23032));
}

TEST_F(GeodeticJourneyTest, AChoiceFromTheReferenceListRunsAndOneFromTheWorkingListIsKept)
{
    Start();
    ChooseTheSurveyCRS(23031, "ED50");
    Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
    EXPECT_EQ(Shown(crs.InputCRSRow), "23031 ED50 / UTM zone 31N");
    EXPECT_TRUE(ProjectStore()->GetCoordRefSysDAO()->Exists(23031)) << "not brought into the working store";
    // The run saves the CRS it runs with first: the file says what the run used.
    prompter.messageAnswers.push_back(Gui::ResultOk);
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(SavedKey("GEODETIC", "selected_crs_code"), "23031");
    EXPECT_NE(LogText().find("survey3d_ED50_V1.P111"), std::string::npos) << LogText();
    const std::string p111 = TestSupport::ReadFile(OutputFile("survey3d_ED50_V1.P111"));
    EXPECT_NE(p111.find("ED50 / UTM zone 31N"), std::string::npos);

    // A CRS the CRS manager copied into the working store, chosen from the Working DB list.
    QPointer<Gui::TCRSManagerForm> manager = CopyPageOfTheCRSManager(23032);
    ASSERT_NE(manager, nullptr);
    Click(manager->CopyEntityButton);
    Click(crs.EditButton);
    ChooseIn(crs.InputCRSRow, WorkingStore, 23032);
    Click(crs.EditButton);
    EXPECT_EQ(Shown(crs.InputCRSRow), "23032 ED50 / UTM zone 32N");
    EXPECT_EQ(Project().geodetic.selected_crs_code, 23032);
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    EXPECT_EQ(SavedKey("GEODETIC", "selected_crs_code"), "23032");
}

TEST_F(GeodeticJourneyTest, AReopenedProjectShowsWhatWasSavedOnEveryPage)
{
    Start();
    ChooseSecondaryCRS(23031, "ED50");
    ChooseSwappedTransformation();
    Click(CRSFrame().EditButton);
    ASSERT_TRUE(ShowSetupPage("General"));
    Type(Named<QLineEdit>("VersionDescription"), "Reopened");
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    const Domain::KorvatelProject saved = SavedProject();
    ASSERT_EQ(saved.geodetic.selected_crs_code_2, 23031);
    ASSERT_EQ(SavedKey("GEODETIC", "selected_op_link_swapped"), "1");

    Restart();
    Gui::TMultiCRSSelectionFrame& reopened = CRSFrame();
    EXPECT_EQ(Shown(reopened.InputCRSRow), "32631 WGS 84 / UTM zone 31N");
    EXPECT_EQ(Shown(reopened.OutputCRSRow), "23031 ED50 / UTM zone 31N");
    EXPECT_EQ(reopened.TransformationRow->GetCode(), SwappedTransformation);
    EXPECT_EQ(reopened.OutputCRSIdSavedLabel->text().toStdString(), "ED50");
    EXPECT_EQ(reopened.SourceCRSLink->currentText().toStdString(), "Output CRS");
    EXPECT_EQ(reopened.TargetCRSLink->currentText().toStdString(), "Input CRS");
    EXPECT_EQ(Named<QLineEdit>("VersionDescription")->text().toStdString(), "Reopened");
    // Every page stores back what it shows: the project the file holds.
    Domain::GeodeticParms shown = saved.geodetic;
    Gui::FrameParmsToGeodeticParms(reopened.GetParms(), shown);
    EXPECT_EQ(shown, saved.geodetic);
    Window().SetupFrame()->StoreProject();
    EXPECT_TRUE(Project().Equals(saved));
}

TEST_F(GeodeticJourneyTest, ADatabasesFolderSetAtTheFirstStartReachesTheGeodeticPage)
{
    {
        App::Settings settings(XdgSettingsPath());
        settings.settings.DatabasesPath = PathOf("nowhere");
        settings.Save();
    }
    // The first start's question answered Yes, the folder set in Tools > Options.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    forms.Settings = [this](QWidget*, const KorvatelSettings& settings, bool, Gui::SettingsFormValues& values) {
        values = Gui::SettingsFormValues::From(settings);
        values.Application.DatabasesPath = DatabasesFolder();
        return true;
    };
    Start();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().rfind("The databases folder seems to be an invalid path", 0), 0u);
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
    Click(crs.EditButton);
    // The EPSG list of the folder set, without a restart.
    ChooseIn(crs.InputCRSRow, ReferenceStore, 23031);
    Click(crs.CancelButton);
    EXPECT_EQ(Shown(crs.InputCRSRow), "32631 WGS 84 / UTM zone 31N");
}

// The survey polygon file of the copy at path rewritten with the 2 km square
// moved so that its first node lies at E, N.
void MoveThePolygonFile(const std::string& projectPath, double E, double N)
{
    const std::filesystem::path file = std::filesystem::path(projectPath).parent_path() / "Input" / "survey_polygon.csv";
    std::string text;
    for (const auto& [dE, dN] : {std::pair{0.0, 0.0}, {2000.0, 0.0}, {2000.0, 2000.0}, {0.0, 2000.0}})
        text += std::to_string(E + dE) + "," + std::to_string(N + dN) + "\n";
    TestSupport::WriteFile(file, text);
}

// The code of the operation the P1/11 file names in HC,1,8,0 (the transformation to WGS 84).
std::string NamedTransformation(const std::filesystem::path& p111)
{
    std::istringstream lines(TestSupport::ReadFile(p111.string()));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("HC,1,8,0,", 0) == 0)
            return line;
    return {};
}

TEST_F(GeodeticJourneyTest, GeodeticSaveLogsThePickAndARunAfterTheSurveyMovedPicksAgain)
{
    Start();
    ChooseTheSurveyCRS(23031, "ED50");
    // The Save brought ED50's transformation in for the North Sea, and says which and why.
    std::string log = LogText();
    EXPECT_NE(log.find("Imported EPSG transformation 1311 into the project's geodetic database"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Transformation to WGS 84 of ED50 (4230): EPSG 1311 ED50 to WGS 84 (18), picked for the "
                       "survey CRS: accuracy 1 m, the first of 4 whose area of use meets the survey (latitude 51.72 "
                       "to 51.74, longitude 2.86 to 2.88), in PROJ's order"),
              std::string::npos)
        << log;
    prompter.messageAnswers.push_back(Gui::ResultOk);
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_NE(NamedTransformation(OutputFile("survey3d_ED50_V1.P111")).find(",1311,"), std::string::npos);

    // The polygon file moved to the Gulf of Valencia (the bin grid follows the polygon).
    MoveThePolygonFile(ProjectPath(), 372139.0, 4440010.0);
    prompter.messageAnswers.push_back(Gui::ResultYes);  // replace the final version's files
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    log = LogText();
    EXPECT_NE(log.find("Transformation to WGS 84 of ED50 (4230) picked again for where the survey lies now: EPSG "
                       "1633 ED50 to WGS 84 (28) in place of EPSG 1311 ED50 to WGS 84 (18)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Transformation to WGS 84 of ED50 (4230): EPSG 1633 ED50 to WGS 84 (28), picked for the "
                       "survey CRS: accuracy 1.5 m, the first of 4 whose area of use meets the survey (latitude "
                       "40.10 to 40.12, longitude 1.50 to 1.52), in PROJ's order"),
              std::string::npos)
        << log;
    EXPECT_NE(NamedTransformation(OutputFile("survey3d_ED50_V1.P111")).find(",1633,"), std::string::npos);
    const auto store = ProjectStore();
    std::vector<Domain::EPSG::CoordOp*> toWGS84;
    store->GetCoordOpDAO()->GetOperationsBetween(4230, 4326, toWGS84);
    ASSERT_EQ(toWGS84.size(), 1u);
    EXPECT_EQ(toWGS84.front()->GetCode(), 1633);
}

// The code of the operation the plot's coastline layer takes from WGS 84; 0 without one.
int CoastlineTransformation(Gui::TMainForm& window)
{
    Gui::TPlotImageForm* plot = window.PlotWindow();
    const Gui::CoastlinesPlotter* layer = plot ? plot->Controller().GetCoastlinePlotter() : nullptr;
    const Domain::EPSG::CoordinateTransformation* fromWGS84 = layer ? layer->GetParameters().wgs84Transformation.get() : nullptr;
    return fromWGS84 && fromWGS84->GetOperation() ? fromWGS84->GetOperation()->GetCode() : 0;
}

// survey3d in ED50 / UTM zone 31N run in the window at 51.7 N (the run's own
// pick, 1311, in its geodetic file), then, the window closed, its polygon and
// bin grid origin moved or not, and the pick made the user's or not; opened
// and run again. The open window shows what its next opening shows.
TEST_F(GeodeticJourneyTest, WindowTakesUpTheTransformationToWGS84ARunPicksAgain)
{
    struct Case {
        const char* copy;
        bool moved;     // to the Gulf of Valencia, where PROJ ranks 1633 first
        bool usersOwn;  // the pick's mark cleared: as a transformation the user chose
        int shown;      // the transformation the window takes after the run
    };
    const Case cases[] = {
        {"valencia", true, false, 1633},
        {"northsea", false, false, 1311},
        {"chosen", true, true, 1311},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        Start("survey3d", c.copy);
        ChooseTheSurveyCRS(23031, "ED50");
        prompter.messageAnswers.push_back(Gui::ResultOk);  // save before the run
        ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
        ASSERT_TRUE(CloseWindow());
        if (c.moved) {
            MoveThePolygonFile(ProjectPath(), 372139.0, 4440010.0);
            EditProjectFile(ProjectPath(), [](Domain::KorvatelProject& project) {
                project.bin_grid.origin_E = 372139.0;
                project.bin_grid.origin_N = 4440010.0;
            });
        }
        if (c.usersOwn) {
            const std::string path = std::filesystem::path(ProjectPath()).replace_extension(".gpf").string();
            const auto store = Domain::EPSG::EPSG_DB::OpenWorking(path, DatabasesFolder(), false);
            Domain::EPSG::TransformationPick_EPSG_DAO(*store).SetPick(4230, 0);
        }

        StartOn(ProjectPath());
        const Domain::ModuleData& model = Window().Controller().GetModel();
        ASSERT_EQ(CoastlineTransformation(Window()), 1311);
        const unsigned generation = model.GetGeodeticGeneration();
        prompter.messageAnswers.push_back(Gui::ResultYes);  // replace the final version's files
        ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
        EXPECT_NE(NamedTransformation(OutputFile("survey3d_ED50_V1.P111")).find("," + std::to_string(c.shown) + ","),
                  std::string::npos);
        // The plot's coastlines go through the run's transformation, and the window
        // holds no record of the one the file no longer has; a run that kept its
        // transformation leaves the geodetic set-up as it was.
        EXPECT_EQ(CoastlineTransformation(Window()), c.shown);
        const bool picked = c.shown != 1311;
        EXPECT_EQ(model.GetGeodeticGeneration() != generation, picked);
        EXPECT_EQ(model.workingStore->GetCoordOpDAO()->FindCached(1311) != nullptr, !picked);
        ASSERT_TRUE(ShowSetupPage("Geodetic"));
        EXPECT_EQ(Shown(CRSFrame().InputCRSRow), "23031 ED50 / UTM zone 31N");
        EXPECT_TRUE(CRSFrame().CanLeave());
        // The pick is the run's, already in the geodetic file: closing asks nothing.
        const std::size_t asked = Messages().size();
        ASSERT_TRUE(CloseWindow());
        EXPECT_EQ(Messages().size(), asked) << Messages().back();
        EXPECT_EQ(ProjectStore()->GetCoordOpDAO()->Exists(1311), !picked);

        StartOn(ProjectPath());
        EXPECT_EQ(CoastlineTransformation(Window()), c.shown);
        ASSERT_TRUE(CloseWindow());
    }
}

TEST_F(GeodeticJourneyTest, TwoDatumsJoinedThroughWGS84OnTheGeodeticPageReachTheRun)
{
    // The 2 km square's first node at 56 N 1.5 E less 3 km and 2 km (in ED50 / UTM zone 31N).
    const std::string path = CopyExample("survey3d");
    EditProjectFile(path, [](Domain::KorvatelProject& project) {
        project.bin_grid.origin_E = 403447.677;
        project.bin_grid.origin_N = 6205231.936;
    });
    MoveThePolygonFile(path, 403447.677, 6205231.936);
    StartOn(path);
    ChooseSecondaryCRS(27700, "BNG");
    Gui::TMultiCRSSelectionFrame& crs = CRSFrame();
    ChooseIn(crs.InputCRSRow, ReferenceStore, 23031);
    Type(crs.InputCRSId, "ED50");
    // Two datums: the direct transformation row, and the way through WGS 84 offered beside it.
    EXPECT_TRUE(crs.TransformationSelectionPanel->isVisible());
    ASSERT_TRUE(crs.ApplyWGS84Transformation->isVisible());
    Click(crs.ApplyWGS84Transformation);
    EXPECT_FALSE(crs.TransformationSelectionPanel->isVisible());
    EXPECT_TRUE(crs.TransformationWGS84InputSelectionPanel->isVisible());
    EXPECT_TRUE(crs.TransformationWGS84OutputSelectionPanel->isVisible());
    ChooseIn(crs.InputWGS84Row, ReferenceStore, 1311);
    ChooseIn(crs.OutputWGS84Row, ReferenceStore, 1314);
    Click(crs.EditButton);
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    EXPECT_EQ(SavedKey("GEODETIC", "apply_wgs84_trans"), "1");
    EXPECT_EQ(SavedKey("GEODETIC", "selected_op_wgs84_input_code"), "1311");
    EXPECT_EQ(SavedKey("GEODETIC", "selected_op_wgs84_output_code"), "1314");

    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const std::string log = LogText();
    EXPECT_NE(log.find("Transformation to WGS 84 of OSGB36 (4277): EPSG 1314 OSGB36 to WGS 84 (6), chosen for the "
                       "secondary CRS on the Geodetic page (Output CRS <--> WGS84:)"),
              std::string::npos)
        << log;
    // The British National Grid set: ED50 through WGS 84 to OSGB36 (PROJ's cct through
    // 1311 and 1314 inverted), not 1311's shift put on OSGB36's ellipsoid.
    const std::vector<Point> nodes = ShapeVertices(OutputFile(SurveyPolygonShapefile("BNG")));
    ASSERT_FALSE(nodes.empty());
    EXPECT_NEAR(nodes.front().E, 615402.43, 0.5);
    EXPECT_NEAR(nodes.front().N, 681794.38, 0.5);
}

}  // namespace
