#include "app/Logger.h"
#include "app/StringUtils.h"
#include "app/ThreadedProcessThread.h"
#include "app/db/tests/DamagedFiles.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotOutputStage.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/preplot/compute/tests/RunFixture.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace {

using Domain::PreplotThreadProcess;
using RunFixture::StripProcessor;

bool Contains(const App::StringList& texts, const std::string& text)
{
    for (const std::string& entry : texts)
        if (entry.find(text) != std::string::npos)
            return true;
    return false;
}

// Records the files it was asked to write, and whether an abort reached it.
class RecordingOutputStage : public Domain::PreplotOutputStage {
public:
    static inline std::atomic<int> written{0};
    static inline std::atomic<int> aborted{0};
    static inline std::function<void()> duringWrite;
    void WriteFiles() override
    {
        ++written;
        if (duringWrite)
            duringWrite();
    }
    void Abort() override { ++aborted; }
};

// Writes two files of a pass into the folder it is given, as the output files do.
class FileWritingStage : public Domain::PreplotOutputStage {
public:
    explicit FileWritingStage(std::string folder) : folder(std::move(folder)) {}
    void WriteFiles() override
    {
        TestSupport::WriteFile(std::filesystem::path(folder) / "survey_V1.P190", "new");
        // Nothing reaches the version folder while the run writes.
        ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "survey_V1.shp"));
        TestSupport::WriteFile(std::filesystem::path(folder) / "survey_V1.shp", "shapes");
        if (duringWrite)
            duringWrite();
    }
    void Abort() override {}

    std::string folder;
    std::function<void()> duringWrite;
};

class PreplotRunTest : public RunFixture::RunTest {
protected:
    // A run writes through the recording stage unless a test installs another.
    void SetUp() override
    {
        RunTest::SetUp();
        UseRecordingOutputStage();
    }
    static void UseRecordingOutputStage()
    {
        RecordingOutputStage::written = 0;
        RecordingOutputStage::aborted = 0;
        Domain::SetPreplotOutputStageMaker(
            [](Domain::PreplotProcess&) { return std::make_unique<RecordingOutputStage>(); });
    }
    // Start, Step and Finish on this thread, as the worker calls them.
    static void Drive(PreplotThreadProcess& run)
    {
        run.Start();
        run.Step();
        run.Finish();
    }

    // A run with its log written to a file; the log's text.
    std::unique_ptr<PreplotThreadProcess> RunLogged(std::string& log)
    {
        const std::string logPath = PathOf("run.log");
        auto logger = std::make_unique<Logger>(false);
        logger->AddFileStream(logPath, false);
        Domain::PreplotThreadProcessParms parms = Parms();
        parms.logger = logger.get();
        auto run = RunDirectly(std::move(parms));
        logger.reset();
        log = TestSupport::ReadFile(logPath);
        return run;
    }

    // The CRS joins the project's geodetic file from the reference store.
    void ImportIntoTheProjectsStore(int code)
    {
        using namespace Domain::EPSG;
        auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), folder.string());
        auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
        Importer importer(reference.get(), working.get());
        ASSERT_EQ(importer.Import(code, EntityType::CoordRefSys), code) << importer.GetLastError();
    }

    void TearDown() override
    {
        Domain::SetPreplotOutputStageMaker(nullptr);
        RecordingOutputStage::duringWrite = nullptr;
        RunTest::TearDown();
    }
};

TEST_F(PreplotRunTest, StoresSailAndCMPLinesAndOneFullFoldPolygonOfTheVersionOnly)
{
    project.current_version = 2;
    ASSERT_FALSE(RunDirectly()->HasErrors());
    const std::string version2 = StoredRows();
    project.current_version = 1;

    auto run = RunDirectly();
    ASSERT_FALSE(run->HasErrors()) << run->GetErrorText();
    EXPECT_EQ(LineCount(1, Domain::SailLines), StripProcessor::SailLineCount);
    EXPECT_EQ(LineCount(1, Domain::CMPLines), 2 * StripProcessor::SailLineCount);
    EXPECT_EQ(LineCount(1, Domain::ReceiverLines), 0);
    EXPECT_EQ(PolygonCount(1, Domain::PreplotPolygon::FullFold), 1);
    EXPECT_EQ(Scalar("select count(*) from preplot_polygon_node n join preplot_polygon p on p.id = "
                     "n.preplot_polygon_id where p.version=1 and p.type=0"),
              4);
    // Every segment carries its ellipsoidal length from the survey CRS.
    EXPECT_EQ(Scalar("select count(*) from preplot_line_segment where ellip_len < 9900 or ellip_len > 10100"), 0);
    // Version 2 is left as it was.
    EXPECT_EQ(LineCount(2, Domain::SailLines), StripProcessor::SailLineCount);
    EXPECT_NE(StoredRows().find(version2.substr(0, 40)), std::string::npos);
}

TEST_F(PreplotRunTest, RunningTwiceGivesTheSameRows)
{
    ASSERT_FALSE(RunDirectly()->HasErrors());
    const std::string first = StoredRows();
    ASSERT_FALSE(RunDirectly()->HasErrors());
    EXPECT_EQ(StoredRows(), first);
    EXPECT_EQ(Scalar("select count(*) from preplot_line_segment"), 3 * StripProcessor::SailLineCount);
}

TEST_F(PreplotRunTest, AbortedRunStoresNothingAndIsReportedAsAborted)
{
    std::promise<void> started;
    StripProcessor::duringRun = [&started](StripProcessor& processor) {
        started.set_value();
        for (int i = 0; i < 1000 && !processor.IsAborted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    Domain::PreplotThreadProcessParms parms = Parms();
    // The process outlives the thread that runs it.
    auto run = std::make_unique<PreplotThreadProcess>(project, parms, nullptr);
    ASSERT_FALSE(run->HasErrors()) << run->GetErrorText();
    App::ThreadedProcessThread thread(run.get(), false);
    thread.Run();
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    thread.Cancel();
    for (int i = 0; i < 6000 && thread.GetState() != App::StateFinished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(thread.GetState(), App::StateFinished);

    EXPECT_TRUE(thread.WasCancelled());
    EXPECT_TRUE(Contains(run->GetErrors(), "Processing aborted."));
    EXPECT_EQ(Scalar("select count(*) from preplot_line"), 0);
    EXPECT_EQ(Scalar("select count(*) from preplot_polygon where type in (0, 1)"), 0);
}

TEST_F(PreplotRunTest, RunOfLinesWithoutAShotPointFailsAndStoresAndWritesNothing)
{
    StripProcessor::withoutShotPoints = true;
    const auto run = RunDirectly();
    EXPECT_TRUE(Contains(run->GetErrors(), "No shot point was computed: nothing is stored or written"))
        << run->GetErrorText();
    EXPECT_EQ(run->GetStoredLineCount(), 0u);
    EXPECT_EQ(Scalar("select count(*) from preplot_line"), 0);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(project.GetVersionOutputDir(), ignored))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(PreplotRunTest, FailedInsertRollsBackTheWholeVersion)
{
    ASSERT_FALSE(RunDirectly()->HasErrors());
    const std::string before = StoredRows();
    {
        DB::SQLite connection(project.GetPreplotDBPath(), DB::SQLite::ModeReadWrite);
        connection.Execute(
            "create trigger refuse_polygons before insert on preplot_polygon_node "
            "begin select raise(abort, 'polygon nodes refused'); end;");
    }
    auto run = RunDirectly();
    EXPECT_TRUE(Contains(run->GetErrors(), "Unable to write to database, computed lines will not be saved."));
    EXPECT_EQ(StoredRows(), before);
}

TEST_F(PreplotRunTest, DatabaseThatCannotBeWrittenReportsTheLinesUnsaved)
{
    ASSERT_FALSE(RunDirectly()->HasErrors());
    const std::string before = StoredRows();
    {
        // A file of a newer schema is opened read-only: root cannot be kept
        // out of a file by its permissions.
        DB::SQLite connection(project.GetPreplotDBPath(), DB::SQLite::ModeReadWrite);
        connection.Execute("pragma user_version = 99");
    }
    auto run = RunDirectly();
    EXPECT_TRUE(Contains(run->GetErrors(), "Unable to write to database, computed lines will not be saved."));
    EXPECT_EQ(StoredRows(), before);

    Domain::PreplotThreadProcessParms parms = Parms();
    parms.preplotDBPath = folder.string();  // a folder is no database
    EXPECT_TRUE(
        Contains(RunDirectly(std::move(parms))->GetErrors(), "Unable to write to database, computed lines will not be saved."));
}

// The run's set-up on the GUI thread meets a damaged database before the
// worker starts: the set-up fails with the file's message and nothing is written.
TEST_F(PreplotRunTest, DamagedDatabaseFailsTheSetUpWithItsMessage)
{
    ASSERT_FALSE(RunDirectly()->HasErrors());
    struct Case {
        std::string file;
        std::string table;
        std::string message;
    };
    const std::vector<Case> cases = {
        {project.GetPreplotDBPath(), "preplot_line_segment", "The project's preplot database is damaged: "},
        {project.GetGeodeticFilePath(), "epsg_unitofmeasure", "The project's geodetic database is damaged: "},
    };
    for (const Case& c : cases) {
        const std::string sound = TestSupport::ReadFileBytes(c.file);
        TestSupport::DamageTablePage(c.file, c.table);
        const std::string before = TestSupport::ReadFileBytes(c.file);
        Domain::PreplotThreadProcessParms parms = Parms();
        PreplotThreadProcess run(project, parms, nullptr);
        ASSERT_TRUE(run.HasErrors()) << c.file;
        EXPECT_EQ(run.GetErrors().front().rfind(c.message, 0), 0u) << run.GetErrorText();
        EXPECT_EQ(run.GetData(), nullptr);
        EXPECT_TRUE(TestSupport::ReadFileBytes(c.file) == before) << c.file;
        TestSupport::WriteFileBytes(c.file, sound);
    }
}

TEST_F(PreplotRunTest, SurveyTypeWithoutProcessorStoresNothing)
{
    struct Case {
        int surveyType;
        const char* message;
    };
    // Every survey type from 0 to 6 has its processor: a coil without a coil
    // spacing reaches its processor, which refuses it.
    for (const Case& c : {Case{Domain::SurveyType::Coil, "Coil spacing must be a positive number"},
                          Case{9, "Unable to create processor, unknown survey type?"}}) {
        project.general.survey_type = c.surveyType;
        project.geometry.segment_direction_nodes = {0, 1};
        auto run = RunDirectly();
        EXPECT_EQ(run->GetErrors(), App::StringList{c.message}) << c.surveyType;
    }
    EXPECT_EQ(Scalar("select count(*) from preplot_line"), 0);
}

TEST_F(PreplotRunTest, SurveyCRSMissingStopsTheRun)
{
    struct Case {
        int code;
        const char* message;
    };
    for (const Case& c : {Case{0, "No survey CRS selected."}, Case{32632, "Survey CRS 32632 cannot be loaded"}}) {
        project.geodetic.selected_crs_code = c.code;
        Domain::PreplotThreadProcessParms parms = Parms();
        PreplotThreadProcess run(project, parms, nullptr);
        ASSERT_TRUE(run.HasErrors()) << c.code;
        EXPECT_NE(run.GetErrorText().find(c.message), std::string::npos) << run.GetErrorText();
    }
}

TEST_F(PreplotRunTest, SecondarySetUpFailureIsAWarningAndTheSurveyResultsStay)
{
    project.geodetic.second_crs_active = true;
    project.geodetic.selected_crs_code_2 = 32632;  // not in the project's geodetic file
    std::string log;
    auto run = RunLogged(log);

    EXPECT_FALSE(run->HasErrors()) << run->GetErrorText();
    EXPECT_EQ(run->GetWarnings(), App::StringList{"Unable to output secondary CRS: Please select the new CRS."});
    EXPECT_EQ(LineCount(1, Domain::SailLines), StripProcessor::SailLineCount);
    EXPECT_NE(log.find("Processing secondary CRS"), std::string::npos);
    EXPECT_NE(log.find("Unable to output secondary CRS:"), std::string::npos);
}

TEST_F(PreplotRunTest, SecondaryPassWritesOutputsInTheSecondaryCRSAndStoresNothing)
{
    Domain::PreplotThreadProcessParms parms = Parms();
    ASSERT_NO_FATAL_FAILURE(ImportIntoTheProjectsStore(32632));
    project.geodetic.second_crs_active = true;
    project.geodetic.selected_crs_code_2 = 32632;
    // The first sail line's easting and the pass's CRS, for each pass that reached the output stage.
    struct Pass {
        double easting;
        std::int32_t crs;
        bool secondary;
    };
    std::vector<Pass> passes;
    Domain::SetPreplotOutputStageMaker([&passes](Domain::PreplotProcess& process) {
        const Domain::PreplotData& data = process.GetData();
        passes.push_back({data.lines[Domain::SailLines].at(0).segments.at(0).E1, data.GetPassCRSCode(),
                          data.project.is_secondary_crs_pass});
        return std::make_unique<RecordingOutputStage>();
    });
    auto run = RunDirectly(std::move(parms));
    // The survey at 3 E lies west of zone 32N's area of use: told, and run.
    EXPECT_FALSE(run->HasErrors()) << run->GetErrorText();
    ASSERT_EQ(run->GetWarnings().size(), 1u) << run->GetWarningText();
    EXPECT_EQ(run->GetWarnings()[0].rfind("4 input positions lie outside the area of use of the secondary CRS WGS 84 / "
                                          "UTM zone 32N (32632) (latitude 0 to 84, longitude 6 to 12), the farthest ",
                                          0),
              0u);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].crs, 32631);
    EXPECT_FALSE(passes[0].secondary);
    EXPECT_EQ(passes[1].crs, 32632);
    EXPECT_TRUE(passes[1].secondary);
    // Zone 32's central meridian is 6 degrees east of zone 31's: about 420 km at 51.5 degrees north.
    EXPECT_NEAR(passes[0].easting - passes[1].easting, 420000.0, 20000.0);
    EXPECT_EQ(LineCount(1, Domain::SailLines), StripProcessor::SailLineCount);
}

TEST_F(PreplotRunTest, SecondarySetUpWithoutGeodeticFileSaysNoParmFile)
{
    Domain::PreplotData data(folder.string());
    data.project = project;
    Domain::MultiCRSSelectionEPSGParms selection;
    std::string errorText;
    EXPECT_FALSE(data.OpenGeodeticsInSecondaryCRS("", selection, errorText));
    EXPECT_EQ(errorText, "No parm file.");
    EXPECT_EQ(data.geodetics, nullptr);
}

TEST_F(PreplotRunTest, AbortDuringTheComputationWritesNothingAndSkipsTheSecondaryPass)
{
    project.geodetic.second_crs_active = true;
    project.geodetic.selected_crs_code_2 = 32631;
    UseRecordingOutputStage();
    Domain::PreplotThreadProcessParms parms = Parms();
    PreplotThreadProcess run(project, parms, nullptr);
    ASSERT_FALSE(run.HasErrors());
    // The abort comes while the processor runs: nothing is stored or written,
    // and the secondary pass does not start.
    StripProcessor::duringRun = [&run](StripProcessor&) { (void)run.CanCancel(); };
    Drive(run);
    EXPECT_EQ(RecordingOutputStage::written, 0);
    EXPECT_EQ(Scalar("select count(*) from preplot_line"), 0);
    EXPECT_TRUE(Contains(run.GetErrors(), "Processing aborted."));
    EXPECT_TRUE(run.GetWarnings().empty());
}

// The files of a run go into its own folder and reach the version folder, each
// whole, only once every file was written and the lines are stored: an abort, a
// failed file or a database that refuses the lines leaves the previous files
// and lines as they were. The files are written after the lines are stored.
TEST_F(PreplotRunTest, FilesReachTheVersionFolderOnlyWithTheStoredLines)
{
    const std::filesystem::path version = std::filesystem::path(project.GetVersionOutputDir());
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void(PreplotThreadProcess&, FileWritingStage&)> duringWrite;
        bool placed;
    };
    const auto nothing = [] {};
    const std::vector<Case> cases = {
        {"aborted while writing", nothing,
         [](PreplotThreadProcess& run, FileWritingStage&) { (void)run.CanCancel(); }, false},
        {"a file failed", nothing,
         [](PreplotThreadProcess&, FileWritingStage& stage) { stage.AddError("Cannot write file"); }, false},
        {"lines refused",
         [this] {
             DB::SQLite connection(project.GetPreplotDBPath(), DB::SQLite::ModeReadWrite);
             connection.Execute("create trigger refuse_lines before insert on preplot_line "
                                "begin select raise(abort, 'lines refused'); end;");
         },
         [](PreplotThreadProcess&, FileWritingStage&) { ADD_FAILURE() << "files written without the lines"; },
         false},
        {"written whole", nothing, [](PreplotThreadProcess&, FileWritingStage&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(version);
        std::filesystem::remove(project.GetPreplotDBPath());
        { DB::PreplotDB created(project.GetPreplotDBPath()); }
        c.before();
        std::filesystem::create_directories(version);
        TestSupport::WriteFile(version / "survey_V1.P190", "previous");
        Domain::PreplotThreadProcessParms parms = Parms();
        PreplotThreadProcess run(project, parms, nullptr);
        ASSERT_FALSE(run.HasErrors()) << run.GetErrorText();
        std::string writingFolder;
        Domain::SetPreplotOutputStageMaker([&](Domain::PreplotProcess& process) {
            // The writers reach the folder by its descriptor: the folder it names.
            writingFolder = std::filesystem::canonical(process.GetData().writingFolder).string();
            auto stage = std::make_unique<FileWritingStage>(process.GetData().writingFolder);
            stage->duringWrite = [&run, &c, stagePointer = stage.get()] { c.duringWrite(run, *stagePointer); };
            return stage;
        });
        Drive(run);
        // The run wrote in a folder of its own inside the version folder, gone afterwards.
        if (!writingFolder.empty()) {
            EXPECT_EQ(std::filesystem::path(writingFolder).parent_path(), version);
            EXPECT_FALSE(std::filesystem::exists(writingFolder));
        }
        EXPECT_EQ(TestSupport::ReadFile(version / "survey_V1.P190"), c.placed ? "new" : "previous");
        EXPECT_EQ(std::filesystem::exists(version / "survey_V1.shp"), c.placed);
        EXPECT_EQ(LineCount(1, Domain::SailLines), c.placed ? StripProcessor::SailLineCount : 0);
        EXPECT_EQ(run.HasErrors(), !c.placed) << run.GetErrorText();
        // With the placed files, their list under its hidden name.
        EXPECT_EQ(std::filesystem::exists(version / Domain::PreplotRunJournal::PlacedListName(std::filesystem::path(project.path).filename().string())), c.placed);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(version), std::filesystem::directory_iterator()),
                  c.placed ? 3 : 1);
    }
}

TEST_F(PreplotRunTest, OutputStageRunsAfterTheSaveWhenOutputsAreWanted)
{
    UseRecordingOutputStage();
    Domain::PreplotThreadProcessParms parms = Parms();
    parms.writeOutputs = false;
    ASSERT_FALSE(RunDirectly(std::move(parms))->HasErrors());
    EXPECT_EQ(RecordingOutputStage::written, 0);
    ASSERT_FALSE(RunDirectly()->HasErrors());
    EXPECT_EQ(RecordingOutputStage::written, 1);
}

TEST_F(PreplotRunTest, SailLineSeparationFollowsTheFirstRuleThatApplies)
{
    struct Case {
        int surveyType;
        int mode;
        std::vector<double> offsets;
        double expected;
    };
    const std::vector<Case> cases = {
        {Domain::SurveyType::ThreeD, Domain::SailLineSeparationMode::Manual, {18.75, 6.25}, 400.0},
        {Domain::SurveyType::ThreeD, Domain::SailLineSeparationMode::Auto, {18.75, 6.25, -6.25, -18.75}, 50.0},
        {Domain::SurveyType::ThreeD, Domain::SailLineSeparationMode::Auto, {6.25}, 25.0},
        {Domain::SurveyType::OBN, Domain::SailLineSeparationMode::Auto, {18.75, 6.25, -6.25, -18.75}, 25.0},
    };
    for (const Case& c : cases) {
        Domain::PreplotData data(folder.string());
        data.project = project;
        data.project.general.survey_type = c.surveyType;
        data.project.geometry.sail_line_separation_mode = c.mode;
        data.project.geometry.sail_line_separation = 400.0;
        data.project.bin_grid.bin_wid = 6.25;
        for (double offset : c.offsets)
            data.cmpDefinitions.push_back({1, 1, offset});
        data.ComputeSailLineSeparation();
        EXPECT_DOUBLE_EQ(data.sailLineSeparation, c.expected) << c.surveyType << " " << c.offsets.size();
    }
}

TEST_F(PreplotRunTest, ProcessorMeasuresOnTheEllipsoidOfTheSurveyCRS)
{
    Domain::PreplotThreadProcessParms parms = Parms();
    PreplotThreadProcess run(project, parms, nullptr);
    ASSERT_FALSE(run.HasErrors()) << run.GetErrorText();
    std::unique_ptr<Domain::PreplotProcessor> processor = Domain::CreatePreplotProcessor(*run.GetData(), nullptr);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->GeodesicLength(505000, 5605000, 505000, 5605000), 0.0);
    // 10 km of grid northing near the central meridian is 10 km / 0.9996 on the ellipsoid, within a metre.
    EXPECT_NEAR(processor->GeodesicLength(500000, 5600000, 500000, 5610000), 10000.0 / 0.9996, 1.0);
    project.general.survey_type = 7;
    Domain::PreplotData other(folder.string());
    other.project = project;
    EXPECT_EQ(Domain::CreatePreplotProcessor(other, nullptr), nullptr);
}

}  // namespace

namespace {

// The progress numbers and stage titles a run reports, in order.
class StageRecorder : public App::ThreadableProcessView {
public:
    explicit StageRecorder(const App::ThreadableProcess& process) : process(process) {}
    void UpdateProgress() override
    {
        const App::ProcessProgress progress = process.GetProgress();
        seen.push_back(std::to_string(progress.numbers[0]) + "/" + std::to_string(progress.numbers[1]) + " " +
                       progress.texts[0]);
    }
    const App::ThreadableProcess& process;
    std::vector<std::string> seen;
};

}  // namespace

// The stages follow the order they run in and end on the last: the lines are
// stored before the files that draw them are written, and the secondary pass,
// counted only when it runs, comes last.
TEST_F(PreplotRunTest, StagesAreReportedInTheOrderTheyRunAndEndOnTheLast)
{
    ASSERT_NO_FATAL_FAILURE(ImportIntoTheProjectsStore(32632));
    struct Case {
        bool secondary;
        bool writeOutputs;
        std::vector<std::string> stages;
    };
    const std::vector<Case> cases = {
        {false, true,
         {"1/4 Loading inputs", "2/4 Computing preplot", "3/4 Saving lines and polygons", "4/4 Writing output files"}},
        {true, true,
         {"1/5 Loading inputs", "2/5 Computing preplot", "3/5 Saving lines and polygons", "4/5 Writing output files",
          "5/5 Secondary CRS"}},
        {true, false, {"1/3 Loading inputs", "2/3 Computing preplot", "3/3 Saving lines and polygons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.secondary ? "with" : "without") + " the secondary CRS, outputs " +
                     (c.writeOutputs ? "written" : "not written"));
        project.geodetic.second_crs_active = c.secondary;
        project.geodetic.selected_crs_code_2 = 32632;
        Domain::PreplotThreadProcessParms parms = Parms();
        parms.writeOutputs = c.writeOutputs;
        PreplotThreadProcess run(project, parms, nullptr);
        ASSERT_FALSE(run.HasErrors()) << run.GetErrorText();
        StageRecorder recorder(run);
        run.SetView(&recorder);
        Drive(run);
        EXPECT_FALSE(run.HasErrors()) << run.GetErrorText();
        EXPECT_EQ(recorder.seen, c.stages);
    }
}

// The secondary pass computes its positions again from converted inputs, with
// the line direction converted and rounded: the log says so, so that nobody
// takes its shot points for the survey-CRS ones converted.
TEST_F(PreplotRunTest, SecondaryPassTellsThatItsPositionsAreComputedAgain)
{
    ASSERT_NO_FATAL_FAILURE(ImportIntoTheProjectsStore(32632));
    project.geodetic.second_crs_active = true;
    project.geodetic.selected_crs_code_2 = 32632;
    // A warning both passes find (as a lone run-in is) is told once.
    RunFixture::StripProcessor::duringRun = [](RunFixture::StripProcessor& processor) {
        processor.AddWarning("Run-in SPs 4 and run-out SPs 0");
    };
    std::string log;
    auto run = RunLogged(log);
    ASSERT_FALSE(run->HasErrors()) << run->GetErrorText();
    const std::string direction = Utils::FormatFloat(run->GetSecondaryLineDirection(), 1);
    const std::string told = "Processing secondary CRS\n"
                             "Secondary CRS positions are computed again from the inputs converted into "
                             "WGS 84 / UTM zone 32N, with the line direction converted (" +
                             direction + "\u00b0); the same shot point lies apart from its survey-CRS position.";
    EXPECT_NE(Utils::ReplaceAll(log, "\r\n", "\n").find(told), std::string::npos) << log;
    const auto warnings = run->GetWarnings();
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& warning) { return warning.rfind("Run-in SPs 4", 0) == 0; }),
              1)
        << run->GetWarningText();
    RunFixture::StripProcessor::duringRun = nullptr;
}
