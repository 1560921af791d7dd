// What a run of "korvatel --run" tells from the set-up before it computes or
// as it writes: a fixed-width input file whose trailing blanks were stripped
// reads as padded, the mandatory header fields a project leaves empty are
// warned of once per file, and shot point numbers a selected format cannot
// hold are refused before anything is computed.

#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;

class RunSetUpWarnings : public ExampleRunSupport::ExampleRun {
protected:
    // Every segment of the stored lines, in order, as text.
    std::string StoredSegments()
    {
        DB::SQLite database = Database();
        auto rows = database.Select("select group_concat(fsp || ' ' || lsp || ' ' || E1 || ' ' || N1 || ' ' || E2 || "
                                    "' ' || N2, ';') from (select * from preplot_line_segment order by "
                                    "preplot_line_id, idx)");
        return rows ? rows->GetText(0) : std::string();
    }
};

TEST_F(RunSetUpWarnings, FixedWidthPolygonFileWithItsTrailingBlanksStrippedRunsAsPadded)
{
    // Easting in columns 1 to 12, northing left-aligned in columns 13 to 26.
    std::vector<std::string> runs;
    for (const bool padded : {true, false}) {
        SCOPED_TRACE(padded);
        Restart();
        Copy("survey3d");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"polyfile_parms_format", "<<xxxxxxxxxxxxyyyyyyyyyyyyyy>>"},
                                                          {"polyfile_parms_delimited", "0"}});
        std::string text;
        for (const std::string& line : Lines(TestSupport::ReadFile(PathOf("Input/survey_polygon.csv")))) {
            const std::vector<std::string> fields = Utils::Split(line, ',', false);
            ASSERT_EQ(fields.size(), 2u) << line;
            const std::string northing = padded ? Utils::PadText(fields[1], 14, false) : fields[1];
            text += Utils::PadText(fields[0], 12, true) + northing + "\r\n";
        }
        TestSupport::WriteFile(PathOf("Input/survey_polygon.csv"), text);
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        runs.push_back(StoredSegments());
        EXPECT_FALSE(runs.back().empty());
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(RunSetUpWarnings, EachMandatoryHeaderFieldTheProjectLeavesEmptyIsWarnedOfOncePerFile)
{
    // The example leaves the Px Header page empty: each field its own reader
    // finds blank in the P1/11 and P6/11 is warned of once, naming the project field.
    Copy("survey3d");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::string log = out.str();
    for (const std::string ending : {".P111", ".P611"}) {
        SCOPED_TRACE(ending);
        const std::vector<std::string> files = OutputFiles(ending);
        ASSERT_EQ(files.size(), 1u);
        const std::string label = (ending == ".P111" ? "P1/11 " : "P6/11 ") + fs::path(files[0]).filename().string();
        // "Mandatory field 6 "Project identifier" is blank" of each record the reader reports.
        std::set<std::string> blank;
        for (const std::string& record : ExampleRunSupport::ReadWithEveryCheck(files[0]).reportedRecords) {
            const std::vector<std::string> lines = Lines(record);
            const std::string code = lines.at(0).substr(0, 8);
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const std::string message = Utils::Trim(lines[k]);
                if (message.starts_with("Mandatory field ") && message.ends_with(" is blank"))
                    blank.insert(code + " field " + message.substr(16, message.size() - 16 - 9));
            }
        }
        EXPECT_GE(blank.size(), ending == ".P111" ? 9u : 2u);
        for (const std::string& field : blank) {
            const std::string warning = "Warning: " + label + ": " + field + " will be blank: fill ";
            EXPECT_EQ(ExampleRunSupport::Occurrences(log, warning), 1) << warning << "\n" << log;
        }
        EXPECT_EQ(ExampleRunSupport::Occurrences(log, "Warning: " + label + ": "), static_cast<int>(blank.size()))
            << log;
    }
    EXPECT_NE(log.find("\"Project identifier\" will be blank: fill Project Identifier on the Px Header page "
                       "(project_id)"),
              std::string::npos);

    // Filled, nothing is warned of.
    Restart();
    Copy("survey3d");
    const std::vector<std::pair<std::string, std::string>> filled = {
        {"project_id", "S1"},      {"survey_area", "North Sea"}, {"survey_details", "3D"},
        {"survey_layout_description", "Parallel"}, {"country_code_text", "NO"}, {"client", "Client"},
        {"geophysical_contractor", "Vorn"}, {"positioning_contractor", "Vorn"},
        {"position_processing_contractor", "Vorn"}};
    ExampleRunSupport::SetProjectKeys(ProjectPath(), filled);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(out.str().find("will be blank"), std::string::npos) << out.str();
}

TEST_F(RunSetUpWarnings, ShotPointNumbersASelectedFormatCannotHoldAreRefusedBeforeComputing)
{
    // A spiral of 9 million shot points from 1001: P1/90's field holds 999999.
    Copy("circle");
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"survey_type", "4"},
                                                      {"spiral_max_radius", "30000"},
                                                      {"spiral_min_radius", "1"},
                                                      {"spiral_spacing", "12.5"}});
    const std::string project = TestSupport::ReadFile(ProjectPath());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(out.str().find("P1/90: the shot point number field (columns 20-25) holds -99999 to 999999; the shot "
                             "point numbers of this run would run from 1001 to 9049987: nothing is computed or "
                             "written"),
              std::string::npos)
        << out.str();
    // Computing, storing and writing them took a minute and a half.
    EXPECT_LT(seconds, 20.0);
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
    EXPECT_FALSE(fs::exists(folder / (name + ".db")));
    EXPECT_TRUE(NothingWritten());

    // A spiral of numbers from 999000: P1/90 cannot hold them, P1/11 can.
    const auto runSpiral = [&](const std::string& p190) {
        Restart();
        Copy("circle");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"survey_type", "4"},
                                                          {"spiral_max_radius", "3000"},
                                                          {"spiral_min_radius", "1"},
                                                          {"spiral_spacing", "12.5"},
                                                          {"first_num", "999000"},
                                                          {"output_sail_lines_p190", p190}});
        return Run();
    };
    EXPECT_EQ(runSpiral("1"), Gui::ExitCode::RunFailed) << out.str();
    EXPECT_NE(out.str().find("P1/90: the shot point number field (columns 20-25) holds -99999 to 999999"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(runSpiral("0"), Gui::ExitCode::Success) << out.str();
    EXPECT_EQ(out.str().find("P1/90"), std::string::npos) << out.str();
}

TEST_F(RunSetUpWarnings, MissingCoastlineFileIsToldOnceTheRunsMapsDrawnWithoutIt)
{
    // A databases folder without its Maps: the DXF map, the PDF map and the
    // PDF report all want the coastline; the program says so once.
    if (!ExampleRunSupport::HasTool("pdftotext"))
        GTEST_SKIP() << "no poppler-utils";
    Copy("survey3d");
    fs::create_directories(PathOf("config/korvatel"));
    fs::create_directories(PathOf("Databases"));
    fs::create_directories(PathOf("tmp"));
    App::Settings settings(PathOf("config/korvatel/korvatel.ini"));
    settings.settings.DatabasesPath = PathOf("Databases");
    ASSERT_TRUE(settings.Save()) << settings.GetErrorText();
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"layer_8", "1"}, {"output_map_pdf", "1"},
                                                      {"output_report_pdf", "1"}});
    for (const std::string dxf : {"1", "0"}) {
        SCOPED_TRACE("output_dxf=" + dxf);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"output_dxf", dxf}});
        RunTestSupport::ChildRun::Options options;
        options.environment = {{"XDG_CONFIG_HOME", PathOf("config")}, {"XDG_DATA_HOME", PathOf("data")},
                               {"TMPDIR", PathOf("tmp")}, {"QT_QPA_PLATFORM", "offscreen"}};
        RunTestSupport::ChildRun run(ProjectPath(), PathOf("run.log"), options);
        ASSERT_EQ(run.Wait(), Gui::ExitCode::Success) << run.Log() << run.errorText;
        const std::string log = run.Log();
        EXPECT_EQ(ExampleRunSupport::Occurrences(log, "Coastline file not found: GSHHS_i_L1.shp, looked for in"), 1)
            << log;
        // The PDF report is written first: it tells, the maps after it do not.
        EXPECT_EQ(ExampleRunSupport::Occurrences(log, "PDF report: Coastline file not found"), 1) << log;
    }
}

}  // namespace
