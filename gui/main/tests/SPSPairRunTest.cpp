// The batch command on a copy of the example 3D project switched to SPS Pair
// output with a run-in and a run-out: the receiver lines are stored and written
// to the R file beside the shot lines of the S file, both lengthened, and the
// text report counts them.

#include "app/db/SQLite.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// One point record of an SPS 2.1 file, by its columns.
struct SPSPoint {
    std::string line;
    double point = 0.0;
    double easting = 0.0;
    double northing = 0.0;
};

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Line 2-11, point 12-21, easting 47-55, northing 56-65; CRLF line ends.
std::vector<SPSPoint> ReadSPSPoints(const std::filesystem::path& path, char letter)
{
    std::vector<SPSPoint> points;
    std::istringstream lines(ReadText(path));
    std::string record;
    while (std::getline(lines, record)) {
        if (!record.empty() && record.back() == '\r')
            record.pop_back();
        if (record.empty() || record[0] != letter)
            continue;
        EXPECT_GE(record.size(), 65u) << record;
        if (record.size() < 65)
            continue;
        points.push_back({Trim(record.substr(1, 10)), std::stod(record.substr(11, 10)),
                          std::stod(record.substr(46, 9)), std::stod(record.substr(55, 10))});
    }
    return points;
}

class SPSPairRunTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
        UseExample("survey3d");
    }
    // A copy of the example project, without what a run left in the working tree.
    void UseExample(const std::string& name)
    {
        example = name;
        std::filesystem::remove_all(folder);
        std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/" + name, folder, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(folder / (name + ".db"));
        std::filesystem::remove_all(folder / "Output");
    }
    // Sets keys of the project file, as the project dialog would.
    void SetProjectKeys(const std::map<std::string, std::string>& values)
    {
        std::string text = ReadText(folder / (example + ".kvprj"));
        for (const auto& [key, value] : values) {
            const std::regex line("(^|\n)" + key + "=[^\r\n]*");
            ASSERT_TRUE(std::regex_search(text, line)) << key;
            text = std::regex_replace(text, line, "$1" + key + "=" + value);
        }
        std::ofstream(folder / (example + ".kvprj"), std::ios::binary) << text;
    }

    int Run()
    {
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = PathOf(example + ".kvprj");
        Gui::BatchRunController controller(out, err, false);
        return controller.Run(options);
    }

    std::filesystem::path OutputFile(const std::string& extension) const
    {
        return folder / "Output" / "Version_1" / (example + "_UTM31_V1" + extension);
    }

    std::string example;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SPSPairRunTest, WritesReceiverLinesBesideTheLengthenedShotLines)
{
    SetProjectKeys({{"file_type", "3"},
                    {"run_in", "10"},
                    {"run_out", "5"},
                    {"instrument_code_src", "A"},
                    {"output_sail_lines_sps", "1"},
                    {"output_report_txt", "1"}});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_NE(out.str().find("Computing SPS receiver lines\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Computing SPS run-outs\n"), std::string::npos);

    // The example's sail lines run north from SP 1001 at N 5730000 to SP 1081
    // at N 5732000, 25 m apart: 10 SPs before and 5 after.
    DB::SQLite database(PathOf("survey3d.db"), DB::SQLite::ModeReadOnly);
    const int receiverLines = database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=2");
    EXPECT_GE(receiverLines, 10);
    EXPECT_EQ(database.ExecuteScalar("select count(*) from preplot_line_segment s join preplot_line l on "
                                     "s.preplot_line_id = l.id where l.type=2 and s.fsp=991 and s.lsp=1086"),
              receiverLines);
    std::set<std::string> storedNames;
    auto rows = database.Select("select name from preplot_line where version=1 and type=2");
    ASSERT_TRUE(rows);
    do {
        storedNames.insert(rows->GetText(0));
    } while (rows->Next());

    const std::vector<SPSPoint> receivers = ReadSPSPoints(OutputFile(".R"), 'R');
    ASSERT_FALSE(receivers.empty());
    std::set<std::string> writtenNames;
    for (const SPSPoint& point : receivers) {
        writtenNames.insert(point.line);
        EXPECT_TRUE(point.point == 991.0 || point.point == 1086.0) << point.line << " " << point.point;
        EXPECT_DOUBLE_EQ(point.northing, point.point == 991.0 ? 5729750.0 : 5732125.0);
    }
    EXPECT_EQ(writtenNames, storedNames);
    // Receiver lines one 200 m interval apart across the lines.
    EXPECT_DOUBLE_EQ(receivers[2].easting - receivers[0].easting, 200.0);

    const std::vector<SPSPoint> shots = ReadSPSPoints(OutputFile(".S"), 'S');
    ASSERT_EQ(shots.size(), 40u);
    for (const SPSPoint& point : shots)
        EXPECT_TRUE(point.point == 991.0 || point.point == 1086.0) << point.line << " " << point.point;

    // The run's receiver line totals reach the report: 2375 m a line.
    const std::string report = ReadText(OutputFile(".txt"));
    std::ostringstream expected;
    expected << "Number of rcvr_lines lines:        " << receiverLines;
    EXPECT_NE(report.find(expected.str()), std::string::npos) << report;
    std::ostringstream total;
    total.setf(std::ios::fixed);
    total.precision(6);
    total << "Total rcvr_lines length grid:      " << receiverLines * 2.375 << "km";
    EXPECT_NE(report.find(total.str()), std::string::npos) << report;
    EXPECT_NE(report.find("RECEIVER LINES"), std::string::npos);
}

TEST_F(SPSPairRunTest, NodeSurveyGetsReceiverLinesAcrossItsSourceLines)
{
    UseExample("obn");
    SetProjectKeys({{"file_type", "3"}, {"instrument_code_src", "A"}});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    DB::SQLite database(PathOf("obn.db"), DB::SQLite::ModeReadOnly);
    const int receiverLines = database.ExecuteScalar("select count(*) from preplot_line where version=1 and type=2");
    EXPECT_GT(receiverLines, 0);
    std::set<std::string> writtenNames;
    for (const SPSPoint& point : ReadSPSPoints(OutputFile(".R"), 'R'))
        writtenNames.insert(point.line);
    EXPECT_EQ(static_cast<int>(writtenNames.size()), receiverLines);
}

}  // namespace
