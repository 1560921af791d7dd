/*
 * Runs the preplot output dispatcher on a small 3D project in a scratch folder and checks which
 * files appear, in what order, and which errors and warnings come back. A test first sets its
 * choices in the project, then asks the fixture for a dispatcher, which takes over a freshly
 * filled data bundle, and calls WriteFiles. Results are read from two sides: the folder shows what
 * exists, and the recorded log shows the order of writing. The last test also repeats the run with
 * the single writers and compares the bytes.
 */
#include "domain/preplot/formats/PreplotOutputFiles.h"

#include "app/tests/TestSupport.h"
#include "domain/preplot/formats/PreplotKMLFileWriter.h"
#include "domain/preplot/formats/PreplotP111FileWriter.h"
#include "domain/preplot/formats/PreplotP190FileWriter.h"
#include "domain/preplot/formats/PreplotShapeFileWriter.h"

#include "app/Logger.h"
#include "domain/preplot/output/tests/RecordingLog.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/formats/tests/OutputSelection.h"
#include "domain/preplot/output/tests/OutputFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using OutputFixture::Line;
using OutputFixture::Polygon;
using OutputFixture::Segment;

// A 3D project in UTM zone 31N writing into a scratch folder, with one sail
// line, one CMP line, one receiver line and a square polygon.
class OutputFilesTest : public ::testing::Test {
protected:
    // One store for the suite: opening it is the slow part.
    static void SetUpTestSuite()
    {
        // Open puts the reason of a failure in skipReason. The pointer is then cleared, so a null
        // geodetics is what tells SetUp to skip each test.
        geodetics = std::make_unique<OutputFixture::ReferenceGeodetics>();
        if (!geodetics->Open(32631, skipReason))
            geodetics.reset();
    }
    static void TearDownTestSuite() { geodetics.reset(); }

    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip here, with folder left empty.
        if (!geodetics)
            GTEST_SKIP() << skipReason;
        // The process id keeps test processes running side by side apart, and the counter does so
        // for the tests within one process, which end in -1, -2 and so on.
        static int made = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("korvatel-dispatch-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        // Process ids are used again in time, so a folder of this name may be left from an earlier
        // run. Its files would show up in WrittenFiles.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Version_1");
        project.path = (folder / "survey.kvprj").string();
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.output.output_folder = folder.string();
        project.output.root_file_name = "survey";
        // With no CRS id and no CMP suffix the expected names stay short: version 1 of "survey"
        // gives Version_1/survey_V1 plus an ending.
        project.output.crs_id_in_file_name = false;
        project.output.cmp_line_file_name_suffix.clear();
        // Starts from an empty selection, so a test switches on just the outputs it is about.
        OutputSelection::SelectNoOutput(project.output);
        logger.AddStream(new RecordingLog(logLines));
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // The full path without an ending; tests append endings such as ".S" or ".CMP.P190" to it.
    std::string BaseName() const { return project.GetOutputBaseName(); }

    // The bundle is built from the project at the moment of the call, so choices must be set
    // before it. A test that changes them afterwards makes a second dispatcher.
    std::unique_ptr<Domain::PreplotOutputFiles> MakeDispatcher()
    {
        return std::make_unique<Domain::PreplotOutputFiles>(MakeData(), &logger);
    }

    std::unique_ptr<Domain::PreplotFileWriterData> MakeData()
    {
        auto data = std::make_unique<Domain::PreplotFileWriterData>(project, folder.string());
        data->projectName = "survey";
        // Borrowed pointers: the suite's geodetics own both objects and are released in
        // TearDownTestSuite, after the last test's bundle has gone.
        data->epsg = geodetics->epsg.get();
        data->epsgStore = geodetics->store.get();
        data->is3DSurvey = true;
        // Shot points 1 to 11 over 250 m, so 25 m a shot point, with nine shot points (2 to 10)
        // between the ends.
        data->sailLines = {Line("1001", {Segment(1, 11, 500000, 5600000, 500000, 5600250)})};
        data->cmpLines = {Line("2001", {Segment(1, 11, 500010, 5600000, 500010, 5600250)})};
        data->receiverLines = {Line("3001", {Segment(1, 11, 500100, 5600000, 500100, 5600250)})};
        data->forwardSailLines = {data->sailLines.front()};
        // The reversed line runs south, from the higher northing to the lower, 50 m east of the
        // forward one.
        data->reversedSailLines = {Line("1002", {Segment(1, 11, 500050, 5600250, 500050, 5600000)})};
        data->surveyPolygon = Polygon({{499000, 5599000}, {501000, 5599000}, {501000, 5601000}, {499000, 5601000}});
        data->receiverPolygon = Polygon({{498000, 5598000}, {502000, 5598000}, {502000, 5602000}});
        // Comes last, when the lines and polygons are in place.
        data->Prepare();
        return data;
    }

    std::vector<std::string> WrittenFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(std::filesystem::relative(entry.path(), folder).string());
        // A directory iterator gives no fixed order; sorting makes the list comparable with a
        // literal one.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The "Writing <kind>: <path>" lines, each reduced to the path.
    std::vector<std::string> WrittenInOrder() const
    {
        std::vector<std::string> paths;
        for (const std::string& line : logLines) {
            const std::size_t at = line.find("Writing ");
            // The search for the colon starts at "Writing ", so an earlier ": " in the same log
            // line is passed over. A line without "Writing " is searched from 0 and then dropped
            // by the check below.
            const std::size_t colon = line.find(": ", at == std::string::npos ? 0 : at);
            if (at != std::string::npos && colon != std::string::npos)
                paths.push_back(std::filesystem::path(line.substr(colon + 2)).filename().string());
        }
        return paths;
    }

    // Null when the reference data could not be opened.
    static inline std::unique_ptr<OutputFixture::ReferenceGeodetics> geodetics;
    static inline std::string skipReason;
    std::filesystem::path folder;
    Domain::KorvatelProject project;
    Logger logger{false};
    std::vector<std::string> logLines;
};

TEST(PreplotOutputFilesNames, DirectionSuffixesCutToWholeDegreesAndReverse)
{
    struct Case {
        double direction;
        const char* forward;
        const char* reverse;
    };
    // Degrees are cut, not rounded: 45.7 gives 045, and its reverse 225.7 gives 225. The reverse
    // wraps at 360: 200 + 180 = 380 becomes 020, 180 becomes 000, and 359.9 becomes 179.9, so 179.
    for (const Case& c : {Case{45.7, "_045_", "_225_"}, Case{200.0, "_200_", "_020_"}, Case{180.0, "_180_", "_000_"},
                          Case{0.0, "_000_", "_180_"}, Case{359.9, "_359_", "_179_"}}) {
        const auto [forward, reverse] = Domain::PreplotOutputFiles::DirectionSuffixes(c.direction);
        EXPECT_EQ(forward, c.forward) << c.direction;
        EXPECT_EQ(reverse, c.reverse) << c.direction;
    }
}

TEST_F(OutputFilesTest, NothingSelectedWritesNothing)
{
    // The bundle does hold lines and polygons, so an empty result comes from the selection and not
    // from a lack of data.
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasMessages()) << dispatcher->GetErrorText();
    EXPECT_TRUE(WrittenFiles().empty());
}

TEST_F(OutputFilesTest, SailSuffixGoesOnP190FileWhileSPSUsesBaseName)
{
    project.output.sail_line_file_name_suffix = "sail";
    project.output.output_sail_lines_p190 = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    EXPECT_TRUE(std::filesystem::exists(BaseName() + ".sail.P190"));

    project.output.file_type = Domain::OutputFileType::SPS_S;
    project.output.output_sail_lines_sps = true;
    // A new dispatcher with a new bundle, since the type and selection have changed since the
    // first run.
    dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    EXPECT_TRUE(std::filesystem::exists(BaseName() + ".S"));
    EXPECT_FALSE(std::filesystem::exists(BaseName() + ".sail.S"));
}

TEST_F(OutputFilesTest, SPSPairWritesShotAndReceiverLineFiles)
{
    project.output.file_type = Domain::OutputFileType::SPS_Pair;
    project.output.output_sail_lines_sps = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    // This list is sorted, which puts R before S; the log in the next check shows that S is
    // written first.
    EXPECT_EQ(WrittenFiles(), (std::vector<std::string>{"Version_1/survey_V1.R", "Version_1/survey_V1.S"}));
    EXPECT_EQ(WrittenInOrder(), (std::vector<std::string>{"survey_V1.S", "survey_V1.R"}));
}

TEST_F(OutputFilesTest, WritersWarningsReachTheRun)
{
    project.output.file_type = Domain::OutputFileType::SPS_S;
    project.output.output_sail_lines_sps = true;
    auto data = std::make_unique<Domain::PreplotFileWriterData>(project, folder.string());
    data->epsg = geodetics->epsg.get();
    data->epsgStore = geodetics->store.get();
    // The 26-character name is expected to bring one warning that quotes it, while the file still
    // counts as written without error.
    data->sailLines = {Line("A_VERY_LONG_SAIL_LINE_NAME", {Segment(1, 11, 500000, 5600000, 500000, 5600250)})};
    data->Prepare();
    Domain::PreplotOutputFiles dispatcher(std::move(data), &logger);
    dispatcher.WriteFiles();
    EXPECT_FALSE(dispatcher.HasErrors()) << dispatcher.GetErrorText();
    // Must stop the test when it fails, as front() on an empty list is undefined.
    ASSERT_EQ(dispatcher.GetWarnings().size(), 1u);
    EXPECT_NE(dispatcher.GetWarnings().front().find("A_VERY_LONG_SAIL_LINE_NAME"), std::string::npos);
}

TEST_F(OutputFilesTest, OBNWithP1WritesReceiverPolygonBeforeSourcePolygon)
{
    // No line output is switched on; the survey type alone brings the two polygon files.
    project.general.survey_type = Domain::SurveyType::OBN;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    EXPECT_EQ(WrittenInOrder(), (std::vector<std::string>{"survey_V1.rcvr_poly.P190", "survey_V1.srce_poly.P190"}));
    EXPECT_TRUE(std::filesystem::exists(BaseName() + ".rcvr_poly.P190"));
    EXPECT_TRUE(std::filesystem::exists(BaseName() + ".srce_poly.P190"));
}

TEST_F(OutputFilesTest, FailingWriterLeavesItsErrorAndLaterFilesAreWritten)
{
    // The sail files go into a folder that does not exist.
    project.output.sail_line_file_name_suffix = "missing/sail";
    project.output.cmp_line_file_name_suffix = "CMP";
    project.output.output_sail_lines_p190 = true;
    project.output.output_cmp_lines_p190 = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_TRUE(dispatcher->HasErrors());
    // The suffix follows the base name and a dot, so the path runs through a folder
    // "survey_V1.missing", and the error has to name that path.
    EXPECT_NE(dispatcher->GetErrorText().find("missing/sail.P190"), std::string::npos) << dispatcher->GetErrorText();
    EXPECT_TRUE(std::filesystem::exists(BaseName() + ".CMP.P190"));
}

TEST_F(OutputFilesTest, AbortBeforeWritingWritesNoFileAndNoError)
{
    project.output.output_sail_lines_p190 = true;
    project.output.output_sail_lines_p111 = true;
    project.output.output_report_txt = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->Abort();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasMessages());
    EXPECT_TRUE(WrittenFiles().empty());
    // WriteFiles leaves the request standing in the bundle instead of clearing it.
    EXPECT_TRUE(dispatcher->GetData().abortRequested);
}

TEST_F(OutputFilesTest, TextReportAndLineFilesShareTheBaseName)
{
    project.output.output_report_txt = true;
    project.output.output_sail_lines_p111 = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    EXPECT_EQ(WrittenInOrder(), (std::vector<std::string>{"survey_V1.txt", "survey_V1.P111"}));
}

TEST_F(OutputFilesTest, FourDBaseSurveyWritesOneShapefilePerDirection)
{
    project.general.is_4d_base = true;
    // 45.7 gives the suffixes _045_ and _225_, as in the names test above.
    project.geometry.line_direction = 45.7;
    project.output.output_shapefile_polylineM = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors()) << dispatcher->GetErrorText();
    EXPECT_TRUE(std::filesystem::exists(BaseName() + "_045_.polylinem.shp"));
    EXPECT_TRUE(std::filesystem::exists(BaseName() + "_225_.polylinem.shp"));
    EXPECT_FALSE(std::filesystem::exists(BaseName() + ".polylinem.shp"));
}

// The files written shot point by shot point go with the other files of their
// lines; the graphic files follow in their own order.
TEST_F(OutputFilesTest, ShotPointFilesGoWithTheirLinesAndGraphicFilesFollowInTheirOrder)
{
    project.output.output_sail_lines_p190 = true;
    project.output.output_dxf = true;
    project.output.output_seisintel = true;
    project.output.output_kml = true;
    project.output.kml_zip = false;
    project.output.output_shapefile_pointM = true;
    project.output.output_shapefile_polygon = true;
    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    const std::vector<std::string> order = WrittenInOrder();
    const std::vector<std::string> endings = {".P190", ".kml", ".pointm.shp", ".dxf", "_seisintel.txt", "_polygon.shp"};
    std::size_t at = 0;
    for (const std::string& ending : endings) {
        // The position never moves back, so the endings must occur in this order, while other
        // files may lie between them. Once one ending is missing, the position stays at the end
        // and the later endings are reported too.
        while (at < order.size() && !order[at].ends_with(ending))
            ++at;
        EXPECT_LT(at, order.size()) << ending << " missing or out of order";
    }
    for (const std::string& ending : endings)
        EXPECT_TRUE(std::filesystem::exists(BaseName() + ending)) << ending;
}

// Every per-shot-point file of the sail and CMP lines at every shot point: the
// run steps and converts each shot point once (9 between the ends of each
// line), not once per file (5 files of the sail line, 3 of the CMP line), and
// writes what each writer alone writes, byte for byte, source offsets and
// dithering included.
TEST_F(OutputFilesTest, PerShotPointFilesStepEachShotPointOnceAndWriteWhatEachWriterAloneWrites)
{
    Domain::OutputParms& output = project.output;
    output.output_sail_lines_p190 = output.output_sail_lines_p111 = true;
    output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = true;
    output.output_kml = true;
    output.kml_zip = false;
    output.kml_point_interval = 1;
    output.output_shapefile_pointM = output.output_shapefile_pointM_cmp = true;
    output.shapefile_output_sp_interval = 1;
    output.cmp_line_file_name_suffix = "CMP";
    project.shot_points.output_interval = 1;
    project.shot_points.interval = 25.0;
    project.shot_points.record_type = Domain::OutputRecordType::Source;
    project.shot_points.dithering = true;
    project.shot_points.dither_range = 2.0;
    project.vessel.sources = {{1, -25.0, 0.0}, {2, 25.0, 0.0}};
    // Without dithering in force the byte comparison below would pass without covering it.
    ASSERT_TRUE(project.IsDitheringApplied());

    auto dispatcher = MakeDispatcher();
    dispatcher->WriteFiles();
    EXPECT_FALSE(dispatcher->HasErrors());
    // Shot points 2 to 10 of the sail line and of the CMP line; the two ends of a line are not
    // counted as steps.
    EXPECT_EQ(dispatcher->GetSteppedShotPointCount(), 9u + 9u);

    // Each file again by its writer alone, into a folder of its own.
    const std::string base = BaseName();
    const std::filesystem::path alone = folder / "alone";
    std::filesystem::create_directories(alone);
    const std::string aloneBase = (alone / "survey").string();
    // The dispatcher owns the first bundle, so the single writers get a second one built from the
    // same project. Equal bytes therefore also need the dither to come out the same in both runs.
    const std::unique_ptr<Domain::PreplotFileWriterData> data = MakeData();
    const auto cmpName = aloneBase + ".CMP";
    Domain::PreplotP190FileWriter(*data, nullptr).WriteLines(aloneBase, data->sailLines, 0);
    Domain::PreplotP190FileWriter(*data, nullptr).WriteLines(cmpName, data->cmpLines, 1);
    Domain::PreplotP111FileWriter(*data, nullptr).Write(aloneBase, data->sailLines, 0);
    Domain::PreplotP111FileWriter(*data, nullptr).Write(cmpName, data->cmpLines, 1);
    Domain::PreplotKMLFileWriter(*data, nullptr).Write(aloneBase);
    Domain::PreplotShapeFileWriter(*data, nullptr).WritePointM(aloneBase, data->sailLines);
    Domain::PreplotShapeFileWriter(*data, nullptr).WritePointM(cmpName, data->cmpLines);

    // The P1/11 files name themselves and the time they were made on their first line.
    const auto contents = [](const std::string& path) {
        const std::string bytes = TestSupport::ReadFile(path);
        // Without a line end, find gives npos and min turns it into the size, so the result is
        // empty and fails the size check below instead of making substr throw.
        return path.ends_with(".P111") ? bytes.substr(std::min(bytes.size(), bytes.find('\n'))) : bytes;
    };
    const std::vector<std::string> endings = {".P190",          ".CMP.P190",      ".P111",          ".CMP.P111",
                                              ".kml",           ".pointm.shp",    ".pointm.shx",    ".pointm.dbf",
                                              ".CMP.pointm.shp", ".CMP.pointm.shx", ".CMP.pointm.dbf"};
    for (const std::string& ending : endings) {
        SCOPED_TRACE(ending);
        const std::string together = contents(base + ending);
        // Keeps two empty results from passing as equal. The header of a .shp or .shx file is 100
        // bytes by itself, so there it also asks for a record.
        EXPECT_GT(together.size(), 100u);
        EXPECT_TRUE(together == contents(aloneBase + ending));
    }
}

}  // namespace
