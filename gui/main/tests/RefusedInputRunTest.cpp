// "korvatel --run" on copies of the examples whose input files or project keys
// hold what no survey has: the run is refused with a message naming the file
// and record or the key, exits 1 and changes nothing on disk.

#include "gui/main/tests/ChildRunExample.h"
#include "gui/main/tests/ExampleRun.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;

class RefusedInputRun : public ExampleRunSupport::ExampleRun {
protected:
    // The run exits 1 with the text in its log; the project's files are as they were.
    void ExpectRefusedWith(const std::string& text)
    {
        const std::string project = TestSupport::ReadFile(ProjectPath());
        const std::string geodetic = TestSupport::ReadFile(PathOf(name + ".gpf"));
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
        EXPECT_NE(out.str().find(text), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("Launching"), std::string::npos) << out.str();
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
        EXPECT_EQ(TestSupport::ReadFile(PathOf(name + ".gpf")), geodetic);
        for (const std::string& made : {name + ".db", std::string("Output"), std::string("Reports")})
            EXPECT_FALSE(fs::exists(folder / made)) << made;
    }
};

TEST_F(RefusedInputRun, NumberInAPolygonLineOrNodeFileIsReadWholeOrTheRunIsRefused)
{
    struct File {
        const char* example;
        const char* input;
        std::size_t eastingField;  // of the comma-separated fields
    };
    const File files[] = {
        {"survey3d", "Input/survey_polygon.csv", 0},
        {"lines2d", "Input/lines.csv", 2},
        {"obn", "Input/nodes.csv", 0},
    };
    const std::string digits(100000, '4');
    for (const File& file : files) {
        for (const std::string& easting : {std::string("abc"), std::string("492000m"), std::string("nan"),
                                           std::string("inf"), std::string("1e400"), std::string(""), digits}) {
            SCOPED_TRACE(std::string(file.input) + " " + easting.substr(0, 10));
            fs::remove_all(folder);
            fs::create_directories(folder);
            Copy(file.example);
            // The second record's easting replaced.
            std::vector<std::string> lines = Lines(TestSupport::ReadFile(PathOf(file.input)));
            std::vector<std::string> fields = Utils::Split(lines.at(1), ',', false);
            fields.at(file.eastingField) = easting;
            lines[1] = Utils::Join(fields, ",");
            std::string text;
            for (const std::string& line : lines)
                text += line + "\r\n";
            TestSupport::WriteFile(PathOf(file.input), text);
            ExpectRefusedWith("Record 2 of " + fs::weakly_canonical(PathOf(file.input)).string() + ": easting \"" +
                              easting + "\" is not a number");
        }
    }
}

// An input file of the example in fixed columns: each comma-separated field
// padded to its width, one blank between them.
std::string InFixedColumns(const std::string& csv, const std::vector<std::size_t>& widths)
{
    std::string text;
    for (const std::string& line : Lines(csv)) {
        const std::vector<std::string> fields = Utils::Split(line, ',', false);
        std::string fixed;
        for (std::size_t i = 0; i < widths.size() && i < fields.size(); ++i)
            fixed += (i == 0 ? "" : " ") + Utils::PadText(fields[i], static_cast<int>(widths[i]), false);
        text += fixed + "\r\n";
    }
    return text;
}

// The keys that describe an input as fixed columns of the format.
std::vector<std::pair<std::string, std::string>> FixedColumnKeys(const std::string& prefix, const std::string& format)
{
    return {{prefix + "_format", "<<" + format + ">>"}, {prefix + "_delimited", "0"}};
}

TEST_F(RefusedInputRun, SurveyInputRecordWithoutAValueItNeedsStopsTheRunNamingTheFileRecordAndField)
{
    struct Input {
        const char* example;
        const char* file;
        const char* keys;  // the prefix of the file's keys in the project file
        std::vector<std::size_t> widths;
        const char* format;  // in fixed columns
    };
    const Input polygon{"survey3d", "Input/survey_polygon.csv", "polyfile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    const Input corridor{"corridor", "Input/survey_polygon.csv", "polyfile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    const Input base4d{"base4d", "Input/survey_polygon.csv", "polyfile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    const Input exclusion{"lines2d", "Input/platform.csv", "excl_polyfile_parms_0", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    const Input lines{"lines2d", "Input/lines.csv", "linefile_parms", {4, 4, 9, 10}, "nnnn pppp xxxxxxxxx yyyyyyyyyy"};
    const Input nodes{"obn", "Input/nodes.csv", "nodefile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    struct Case {
        const Input* input;
        bool fixed;  // the file and its keys rewritten in fixed columns first
        std::size_t record;  // from 0
        std::string line;  // what the record holds
        std::string message;  // after "Record <n> of <path>: "
    };
    const std::string missingNorthing = "northing is missing: the record gives 1 of the format's 2 fields";
    const std::string fixedNorthing = "northing field (columns 11 to 20) is missing: the record ends at column 9";
    const Case cases[] = {
        {&polygon, false, 1, "492000.00,", missingNorthing},
        {&polygon, false, 1, "492000.00", missingNorthing},
        {&polygon, false, 1, "492000.00,   ", "northing \"   \" is not a number"},
        {&polygon, false, 1, "4920\t00.00,5730000.00", "easting holds a tab at column 5"},
        {&polygon, false, 1, "492000.00,5730000.00\x01", "northing holds the character 0x01 at column 21"},
        {&polygon, false, 2, "492000.00,5e-320",
         "position 492000 5e-320 is not a coordinate: 5e-320 lies below the normal range of numbers"},
        {&polygon, true, 1, "492000.00", fixedNorthing},
        {&polygon, true, 1, "492000.00           ", "northing \"          \" is not a number"},
        {&corridor, false, 1, "491000.00,", missingNorthing},
        {&base4d, false, 2, "492000.00", missingNorthing},
        {&exclusion, false, 1, "490850.00", missingNorthing},
        {&exclusion, true, 1, "490850.00", fixedNorthing},
        {&lines, false, 1, "2001,,490250.00", "northing is missing: the record gives 3 of the format's 4 fields"},
        {&lines, false, 1, ",,490250.00,5732010.00", "line name is blank"},
        {&lines, true, 1, "2001      490250.00",
         "northing field (columns 21 to 30) is missing: the record ends at column 19"},
        {&nodes, false, 1, "491000.00", missingNorthing},
        {&nodes, true, 1, "491000.00", fixedNorthing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input->file) + (c.fixed ? " in columns: " : ": ") + c.line);
        Restart();
        Copy(c.input->example);
        const std::string path = PathOf(c.input->file);
        std::string text = TestSupport::ReadFile(path);
        if (c.fixed) {
            text = InFixedColumns(text, c.input->widths);
            ExampleRunSupport::SetProjectKeys(ProjectPath(), FixedColumnKeys(c.input->keys, c.input->format));
        }
        std::vector<std::string> records = Lines(text);
        records.at(c.record) = c.line;
        text.clear();
        for (const std::string& record : records)
            text += record + "\r\n";
        TestSupport::WriteFile(path, text);
        ExpectRefusedWith("Record " + std::to_string(c.record + 1) + " of " + fs::weakly_canonical(path).string() +
                          ": " + c.message);
    }

    // Lines ended by a carriage return alone: one record, whose fields run into each other.
    for (const Input* input : {&polygon, &nodes}) {
        SCOPED_TRACE(input->file);
        Restart();
        Copy(input->example);
        const std::string path = PathOf(input->file);
        std::string text;
        for (const std::string& line : Lines(TestSupport::ReadFile(path)))
            text += line + "\r";
        TestSupport::WriteFile(path, text);
        ExpectRefusedWith(fs::weakly_canonical(path).string() +
                          ": its lines end in a carriage return alone (CR), so that it reads as one line; the file "
                          "must end its lines in LF or CR LF");
        EXPECT_EQ(out.str().find('\r'), std::string::npos);
    }
}

// The stored segments of the run's lines, a row each: type, name, shot point
// numbers and the ends' coordinates.
struct StoredSegment {
    std::string line;
    double E1, N1, E2, N2;
};

std::vector<StoredSegment> StoredSegments(DB::SQLite& database)
{
    std::vector<StoredSegment> segments;
    auto rows = database.Select("select l.type, l.name, s.fsp, s.lsp, s.E1, s.N1, s.E2, s.N2 from preplot_line l "
                                "join preplot_line_segment s on s.preplot_line_id = l.id order by l.type, l.id, s.idx");
    if (!rows)
        return segments;
    do {
        segments.push_back({rows->GetText(0) + " " + rows->GetText(1) + " " + rows->GetText(2) + " " + rows->GetText(3),
                            rows->GetDouble(4), rows->GetDouble(5), rows->GetDouble(6), rows->GetDouble(7)});
    } while (rows->Next());
    return segments;
}

TEST_F(RefusedInputRun, OBNSourcePolygonRecordWithoutAValueItNeedsStopsTheRunNamingTheFileRecordAndField)
{
    // The source polygon the example computes, in the file its run writes
    // ("%11.3f,%11.3f": padded columns), and the same nodes as plain "E,N" records.
    const std::string file = "Input/source_polygon.csv";
    Copy("obn");
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"poly_file", file}});
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
    const std::string padded = TestSupport::ReadFile(PathOf(file));
    ASSERT_GT(Lines(padded).size(), 3u) << padded;
    std::string plain;
    for (const std::string& line : Lines(padded))
        plain += Utils::ReplaceAll(line, " ", "") + "\r\n";
    const auto copyReadingFromFile = [&](const std::string& text) {
        Restart();
        Copy("obn");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"source_polygon", "1"}, {"poly_file", file}});
        TestSupport::WriteFile(PathOf(file), text);
    };
    std::vector<StoredSegment> expected;
    copyReadingFromFile(plain);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
    {
        DB::SQLite database = Database();
        expected = StoredSegments(database);
    }
    ASSERT_FALSE(expected.empty());

    struct Case {
        bool padded;
        bool inserted;  // the line put in after the first record, else in place of the second
        std::string line;
        std::string message;  // after "Record 2 of <path>: "; none: the run is the file's without the line
    };
    const std::string missing = "northing is missing: the record gives 1 of the format's 2 fields";
    const Case cases[] = {
        {false, false, "492000.00,", missing},
        {false, false, "492000.00", missing},
        {false, false, "492000.00,   ", "northing \"   \" is not a number"},
        {false, true, "", ""},
        {true, false, " 492000.000,", missing},
        {true, false, " 492000.000", missing},
        {true, false, " 492000.000,           ", "northing \"           \" is not a number"},
        {true, true, "                       ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.padded ? "padded: \"" : "plain: \"") + c.line + "\"");
        std::vector<std::string> records = Lines(c.padded ? padded : plain);
        if (c.inserted)
            records.insert(records.begin() + 1, c.line);
        else
            records.at(1) = c.line;
        std::string text;
        for (const std::string& record : records)
            text += record + "\r\n";
        copyReadingFromFile(text);
        if (!c.message.empty()) {
            ExpectRefusedWith("Record 2 of " + fs::weakly_canonical(PathOf(file)).string() + ": " + c.message);
            continue;
        }
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
        DB::SQLite database = Database();
        const std::vector<StoredSegment> read = StoredSegments(database);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t k = 0; k < read.size(); ++k) {
            EXPECT_EQ(read[k].line, expected[k].line);
            EXPECT_EQ(read[k].E1, expected[k].E1);
            EXPECT_EQ(read[k].N2, expected[k].N2);
        }
    }
}

// "51 43 15.123456 N" of signed degrees, the degrees in the width given.
std::string DegreesMinutesSeconds(double degrees, int degreeWidth, char positive, char negative)
{
    const double whole = std::fabs(degrees);
    const int d = static_cast<int>(whole);
    const int m = static_cast<int>((whole - d) * 60.0);
    const double s = (whole - d - m / 60.0) * 3600.0;
    return Utils::FormatIntZeroPadded(d, degreeWidth) + " " + Utils::FormatIntZeroPadded(m, 2) + " " +
           Utils::FormatFixedZeroPadded(s, 9, 6) + " " + (degrees < 0.0 ? negative : positive);
}

TEST_F(RefusedInputRun, SurveyInputsInFixedColumnsWithLinesOfBlanksRunAsTheExamples)
{
    using Keys = std::vector<std::pair<std::string, std::string>>;
    struct Input {
        const char* file;
        const char* keys;
        std::vector<std::size_t> widths;
        const char* format;
    };
    struct Case {
        const char* example;
        std::vector<Input> inputs;
        Keys keys;  // set in both runs
        bool geographic = false;  // the survey polygon in degrees, minutes and seconds of WGS 84
    };
    const Input polygon{"Input/survey_polygon.csv", "polyfile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"};
    // British National Grid: another area and datum, through EPSG 1314.
    const Keys secondary = {{"selected_crs_code_2", "27700"}, {"crs_id_2", "BNG"}, {"selected_op_code", "1314"},
                            {"second_crs_active", "1"}};
    const Case cases[] = {
        {"survey3d", {polygon}, secondary},
        {"survey3d", {polygon}, {}, true},
        {"corridor", {polygon}, {}},
        {"base4d", {polygon}, {}},
        {"lines2d",
         {{"Input/lines.csv", "linefile_parms", {4, 4, 9, 10}, "nnnn pppp xxxxxxxxx yyyyyyyyyy"},
          {"Input/platform.csv", "excl_polyfile_parms_0", {9, 10}, "xxxxxxxxx yyyyyyyyyy"}},
         {}},
        {"obn", {{"Input/nodes.csv", "nodefile_parms", {9, 10}, "xxxxxxxxx yyyyyyyyyy"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + (c.geographic ? " geographic" : "") + (c.keys.empty() ? "" : " BNG"));
        Restart();
        Copy(c.example);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), c.keys);
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
        std::vector<StoredSegment> expected;
        {
            DB::SQLite database = Database();
            expected = StoredSegments(database);
        }
        ASSERT_FALSE(expected.empty());

        Restart();
        Copy(c.example);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), c.keys);
        for (const Input& input : c.inputs) {
            const std::string path = PathOf(input.file);
            std::string csv = TestSupport::ReadFile(path);
            std::string format = input.format;
            if (c.geographic) {
                // Latitude and longitude by PROJ, with their hemispheres.
                const std::string converted = ExampleRunSupport::CommandOutput(
                    "cut -d, -f1,2 --output-delimiter=' ' '" + path + "' | cs2cs -f %.10f +proj=utm +zone=31 "
                    "+datum=WGS84 +to +proj=longlat +datum=WGS84");
                std::istringstream lines(converted);
                csv.clear();
                for (double lon = 0.0, lat = 0.0, z = 0.0; lines >> lon >> lat >> z;)
                    csv += DegreesMinutesSeconds(lat, 2, 'N', 'S') + "," + DegreesMinutesSeconds(lon, 3, 'E', 'W') +
                           "\n";
                ASSERT_EQ(Lines(csv).size(), Lines(TestSupport::ReadFile(path)).size());
            }
            std::string text = c.geographic ? Utils::ReplaceAll(csv, ",", " ") : InFixedColumns(csv, input.widths);
            if (c.geographic)
                format = "DD MM SSSSSSSSS H ddd mm sssssssss h";
            // A line of blanks inside, an empty one at the end: no records.
            const std::size_t second = text.find('\n') + 1;
            text = text.substr(0, second) + "    \t \r\n" + text.substr(second) + "\r\n";
            TestSupport::WriteFile(path, text);
            ExampleRunSupport::SetProjectKeys(ProjectPath(), FixedColumnKeys(input.keys, format));
        }
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
        EXPECT_EQ(out.str().find("Wrong number of fields"), std::string::npos) << out.str();
        DB::SQLite database = Database();
        const std::vector<StoredSegment> read = StoredSegments(database);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t k = 0; k < read.size(); ++k) {
            SCOPED_TRACE(expected[k].line);
            EXPECT_EQ(read[k].line, expected[k].line);
            // Seconds to six decimals: within a millimetre of the grid file's nodes.
            EXPECT_NEAR(read[k].E1, expected[k].E1, 0.001);
            EXPECT_NEAR(read[k].N1, expected[k].N1, 0.001);
            EXPECT_NEAR(read[k].E2, expected[k].E2, 0.001);
            EXPECT_NEAR(read[k].N2, expected[k].N2, 0.001);
        }
    }
}

// The program itself run on the example: it draws the PDF sketches.
class OverlayRun : public RunTestSupport::ChildRunExample {};

TEST_F(OverlayRun, OverlayWithAShortRecordIsDrawnWithWhatItHoldsAndTheRunSucceeds)
{
    // An overlay is no survey input: its short fourth record ends what is drawn
    // of it, as the plot window draws it (and says so there). It is stored
    // relative to the project's folder, and the run starts from another.
    ASSERT_NE(fs::current_path(), fs::weakly_canonical(folder));
    TestSupport::WriteFile(PathOf("Input/platforms.csv"), "490500.00,5730500.00\r\n491000.00,5730500.00\r\n"
                                                          "491000.00,5731000.00\r\n491500.00\r\n"
                                                          "491500.00,5731500.00\r\n");
    std::string project = TestSupport::ReadFile(ProjectPath());
    project = Utils::ReplaceAll(project, "GraphicsFileCount=0",
                                "GraphicsFileCount=2\nGraphicsFile_path_0=Input/platforms.csv\n"
                                "GraphicsFile_colour_0=255\nGraphicsFile_plot_0=1\nGraphicsFile_report_plot_0=1\n"
                                "GraphicsFile_path_1=Input/wells.csv\n"
                                "GraphicsFile_colour_1=255\nGraphicsFile_plot_1=1\nGraphicsFile_report_plot_1=1");
    TestSupport::WriteFile(ProjectPath(), project);
    // Drawn on the DXF map, the PDF map and the PDF report's sketch: each road alone and all three.
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"layer_9", "1"}});
    struct Outputs {
        const char* dxf;
        const char* pdf;  // the PDF map and the PDF report
    };
    for (const Outputs outputs : {Outputs{"1", "0"}, Outputs{"0", "1"}, Outputs{"1", "1"}}) {
        SCOPED_TRACE(std::string("DXF ") + outputs.dxf + ", PDF " + outputs.pdf);
        fs::remove_all(folder / "Output");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"output_dxf", outputs.dxf},
                                                          {"output_map_pdf", outputs.pdf},
                                                          {"output_report_pdf", outputs.pdf}});
        RunTestSupport::ChildRun run(ProjectPath(), PathOf("run.log"), ChildOptions());
        ASSERT_EQ(run.Wait(), Gui::ExitCode::Success) << run.Log() << run.errorText;
        // The log tells each overlay that did not read whole once, naming it.
        const std::string log = run.Log();
        const std::string input = fs::weakly_canonical(PathOf("Input")).string();
        for (const std::string& told :
             {"Warning: Overlay file " + input + "/platforms.csv: Error reading CSV file at line 4. Check that "
              "coordinates are comma delimited.\n",
              "Warning: Overlay file " + input + "/wells.csv: CSV file could not be read.\n"})
            EXPECT_EQ(ExampleRunSupport::Occurrences(log, told), 1) << told << log;
        EXPECT_EQ(ExampleRunSupport::Occurrences(log, "Overlay file"), 2) << log;
        EXPECT_EQ(OutputFiles(".pdf").size(), outputs.pdf == std::string("1") ? 2u : 0u);
        if (outputs.dxf == std::string("0"))
            continue;
        const std::vector<std::string> dxf = OutputFiles(".dxf");
        ASSERT_EQ(dxf.size(), 1u);
        const std::string overlay = ExampleRunSupport::CommandOutput(
            "/usr/bin/python3 -c \"import ezdxf,sys\n"
            "doc = ezdxf.readfile(sys.argv[1])\n"
            "for e in doc.modelspace().query('POLYLINE[layer==\\\"platforms\\\"]'):\n"
            "    print(len(e.vertices), [tuple(round(c, 2) for c in v.dxf.location)[:2] for v in e.vertices])\" '" +
            dxf[0] + "' 2>&1");
        EXPECT_EQ(overlay, "3 [(490500.0, 5730500.0), (491000.0, 5730500.0), (491000.0, 5731000.0)]\n");
    }
}

TEST_F(RefusedInputRun, PolygonFileWithAByteOrderMarkRunsAsTheExample)
{
    Copy("survey3d");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
    DB::SQLite plain = Database();
    const auto count = [](DB::SQLite& database) {
        auto rows = database.Select("select count(*) from preplot_line");
        return rows ? rows->GetText(0) : std::string();
    };
    const std::string lines = count(plain);

    fs::remove_all(folder);
    fs::create_directories(folder);
    Copy("survey3d");
    const std::string polygon = PathOf("Input/survey_polygon.csv");
    TestSupport::WriteFile(polygon, "\xEF\xBB\xBF" + TestSupport::ReadFile(polygon));
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str();
    DB::SQLite marked = Database();
    EXPECT_EQ(count(marked), lines);
    EXPECT_NE(lines, "0");
}

TEST_F(RefusedInputRun, OneNodePolygonIsNotRun)
{
    Copy("survey3d");
    TestSupport::WriteFile(PathOf("Input/survey_polygon.csv"), "490000.00,5730000.00\r\n");
    ExpectRefusedWith("Input/survey_polygon.csv\n Polygon has less than 3 nodes");
}

TEST_F(RefusedInputRun, KeysNoSurveyHasAreRefusedNamingTheKey)
{
    struct Case {
        std::string key;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"first_num", "1e16", "Shotpoints: first_num 1e+16 is outside -1000000000 to 1000000000"},
        {"first_num", "1e308", "Shotpoints: first_num 1e+308 is outside -1000000000 to 1000000000"},
        {"inc", "1e-300", "Shotpoints: inc 1e-300 is below 0.000001"},
        {"inc", "12a", "Shotpoints: inc \"12a\" is not a number"},
        {"SourceDefinitionCount", "1e9", "Vessel: SourceDefinitionCount \"1e9\" is not a whole number from 0 to 999"},
        {"StreamerDefinitionCount", "1e9",
         "Vessel: StreamerDefinitionCount \"1e9\" is not a whole number from 0 to 999"},
        {"SourceDefinition_X_0", "nan", "Vessel: SourceDefinition_X_0 \"nan\" is not a number"},
        {"polyfile_parms_data_file_path", "/dev/zero", "/dev/zero: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copy("survey3d");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{c.key, c.value}});
        ExpectRefusedWith(c.message);
    }
}

TEST_F(RefusedInputRun, ValuesNoSurveyHasAreRefusedBeforeTheRunNamingTheKeyOrRecord)
{
    // A key set, or a field of a record of an input file (0-based, of the comma-separated fields).
    struct Case {
        const char* example;
        std::vector<std::pair<std::string, std::string>> keys;
        const char* input;
        std::size_t record;
        std::size_t field;
        const char* value;
        std::string message;  // after "Record <n> of <path>: " for a record
        bool ofRecord = true;  // false: the message names no record
    };
    const Case cases[] = {
        {"obn", {{"line_direction", "1e17"}}, "", 0, 0, "", "Geometry: line_direction 1e+17 is outside -360 to 360"},
        {"corridor", {{"min_segment_gap", "1e17"}}, "", 0, 0, "",
         "Geometry: min_segment_gap 1e+17 is outside 0 to 100000"},
        {"corridor", {{"min_segment_gap", "2147483648"}}, "", 0, 0, "",
         "Geometry: min_segment_gap 2147483648 is outside 0 to 100000"},
        {"obn", {{"bin_wid", "1e-300"}}, "", 0, 0, "", "Binning Grid: bin_wid 1e-300 is outside 0.5 to 10000"},
        {"obn", {{"offset_radius", "1e17"}}, "", 0, 0, "", "OBN: offset_radius 1e+17 is outside 0 to 100000"},
        {"obn", {{"offset_radius", "-1e308"}}, "", 0, 0, "", "OBN: offset_radius -1e+308 is outside 0 to 100000"},
        {"circle", {{"spiral_N0", "1e12"}}, "", 0, 0, "",
         "Geometry: spiral_N0 1000000000000 is outside -100000000 to 100000000"},
        {"circle", {{"spiral_max_radius", "1e308"}}, "", 0, 0, "",
         "Geometry: spiral_max_radius 1e+308 is outside 1 to 100000"},
        {"circle", {{"spiral_max_radius", "1e-300"}}, "", 0, 0, "",
         "Geometry: spiral_max_radius 1e-300 is outside 1 to 100000"},
        {"circle", {{"interval", "1e-300"}}, "", 0, 0, "", "Shotpoints: interval 1e-300 is outside 1 to 10000"},
        {"survey3d", {{"l_margin", "1e308"}}, "", 0, 0, "", "Map: l_margin 1e+308 is outside 0 to 100000"},
        {"survey3d", {{"grid_spacing", "1e-300"}}, "", 0, 0, "",
         "Map: grid_spacing 1e-300 is neither 0 nor within 1 to 1000000"},
        {"survey3d", {}, "Input/survey_polygon.csv", 1, 1, "1e17",
         "position 492000 1e+17 is beyond 100000000 of any grid"},
        {"survey3d", {}, "Input/survey_polygon.csv", 1, 1, "-1e308",
         "position 492000 -1e+308 is beyond 100000000 of any grid"},
        {"obn", {}, "Input/nodes.csv", 2, 1, "1e17", "position 491000 1e+17 is beyond 100000000 of any grid"},
        {"lines2d", {}, "Input/lines.csv", 2, 3, "1e17", "position 490750 1e+17 is beyond 100000000 of any grid"},
        // Beyond the pole: the inverse projection gives a latitude the forward one does not return from.
        {"obn", {}, "Input/nodes.csv", 2, 1, "20000000",
         "position 491000 20000000 does not convert to latitude and longitude and back"},
        {"circle", {{"spiral_N0", "99999999"}}, "", 0, 0, "",
         "Geometry: spiral_E0, spiral_N0: position 491000 99999999 does not convert to latitude and longitude and "
         "back"},
        // Outside UTM zone 31's 0 to 6 degrees east by more than 500 km: 3000 km east of the others.
        {"survey3d", {}, "Input/survey_polygon.csv", 1, 0, "3490000",
         "position 3490000 5730000 (latitude 44.9082, longitude 41.0700) lies 2670 km outside the area of use of "
         "the survey CRS WGS 84 / UTM zone 31N (32631) (latitude 0 to 84, longitude 0 to 6), more than 500 km"},
        // A node far from the others: a survey thousands of kilometres long.
        {"survey3d", {}, "Input/survey_polygon.csv", 2, 1, "0",
         "node 492000 0 lies 5730 km from the nearest other node, more than 1000 km: a node lies far from the others"},
        {"obn", {}, "Input/nodes.csv", 2, 1, "0",
         "node 491000 0 lies 5731 km from the nearest other node, more than 1000 km: a node lies far from the others"},
        {"lines2d", {}, "Input/platform.csv", 1, 1, "0",
         "node 490850 0 lies 5731 km from the nearest other node, more than 1000 km: a node lies far from the others"},
        // A comma file read by fixed columns: line "2", easting 0, northing 1.
        {"lines2d", {{"linefile_parms_delimited", "0"}}, "Input/lines.csv", 0, 0, "2001",
         "northing field (column 4) runs on into column 5, beyond the format's columns"},
        // A comma polygon file read by fixed columns.
        {"survey3d", {{"polyfile_parms_delimited", "0"}}, "Input/survey_polygon.csv", 0, 0, "490000.00",
         "northing field (column 2) runs on into column 3, beyond the format's columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + (c.keys.empty() ? c.input : c.keys.front().first));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copy(c.example);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), c.keys);
        if (std::string(c.input).empty()) {
            ExpectRefusedWith(c.message);
            continue;
        }
        std::vector<std::string> lines = Lines(TestSupport::ReadFile(PathOf(c.input)));
        std::vector<std::string> fields = Utils::Split(lines.at(c.record), ',', false);
        fields.at(c.field) = c.value;
        lines[c.record] = Utils::Join(fields, ",");
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        TestSupport::WriteFile(PathOf(c.input), text);
        if (!c.ofRecord)
            ExpectRefusedWith(c.message);
        else
            ExpectRefusedWith("Record " + std::to_string(c.record + 1) + " of " +
                              fs::weakly_canonical(PathOf(c.input)).string() + ": " + c.message);
    }
}

// The example's input file with each record rewritten.
void RewriteRecords(const fs::path& path, const std::function<std::string(const std::string&)>& rewrite)
{
    std::string text;
    for (const std::string& line : Lines(TestSupport::ReadFile(path)))
        text += rewrite(line) + "\r\n";
    TestSupport::WriteFile(path, text);
}

// "490250.00" written "490250,00", as a comma-decimal locale writes it.
std::string WithDecimalCommas(const std::string& record) { return Utils::ReplaceAll(record, ".", ","); }

TEST_F(RefusedInputRun, FieldsPastADelimitedFormatAreToldAndADecimalCommaStopsTheRun)
{
    struct Case {
        const char* example;
        const char* input;
        std::function<std::string(const std::string&)> rewrite;
        std::string message;  // "{path}" stands for the file's path; after "Record 1 of {path}: " when refused
        bool refused;
    };
    const std::string cut = ": with the delimiter \",\" they would be cut at the decimal comma. Write the file's "
                            "numbers with a decimal point, or give the fields past the format letters of their own";
    const Case cases[] = {
        {"survey3d", "Input/survey_polygon.csv", WithDecimalCommas,
         "\"490000,00,5730000,00\" gives 4 fields where the format \"xy\" has 2, and reads whole as numbers written "
         "with a decimal comma (easting 490000,00, northing 5730000,00)" + cut,
         true},
        {"lines2d", "Input/lines.csv", WithDecimalCommas,
         "\"2001,,490250,00,5730000,00\" gives 6 fields where the format \"npxy\" has 4, and reads whole as numbers "
         "written with a decimal comma (easting 490250,00, northing 5730000,00)" + cut,
         true},
        {"lines2d", "Input/platform.csv", WithDecimalCommas,
         "\"490650,00,5730900,00\" gives 4 fields where the format \"xy\" has 2, and reads whole as numbers written "
         "with a decimal comma (easting 490650,00, northing 5730900,00)" + cut,
         true},
        {"obn", "Input/nodes.csv", WithDecimalCommas,
         "\"491000,00,5731000,00\" gives 4 fields where the format \"xy\" has 2, and reads whole as numbers written "
         "with a decimal comma (easting 491000,00, northing 5731000,00)" + cut,
         true},
        // A depth after the position: the run computes from the positions and tells.
        {"survey3d", "Input/survey_polygon.csv", [](const std::string& record) { return record + ",12.5"; },
         "{path}: 4 records give more fields than the format \"xy\" (2 fields), first is record 1 with \"12.5\" past "
         "them; those fields are not read",
         false},
        {"lines2d", "Input/lines.csv", [](const std::string& record) { return record + ",12.5,x"; },
         "{path}: 9 records give more fields than the format \"npxy\" (4 fields), first is record 1 with \"12.5,x\" "
         "past them; those fields are not read",
         false},
        {"lines2d", "Input/platform.csv", [](const std::string& record) { return record + ",12"; },
         "{path}: 4 records give more fields than the format \"xy\" (2 fields), first is record 1 with \"12\" past "
         "them; those fields are not read. They hold digits only: where the file writes its numbers with a decimal "
         "comma, the values may be cut at it",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.input + " " + c.message.substr(0, 30));
        Restart();
        Copy(c.example);
        const fs::path path = PathOf(c.input);
        RewriteRecords(path, c.rewrite);
        const std::string message = Utils::ReplaceAll(c.message, "{path}", fs::weakly_canonical(path).string());
        if (c.refused) {
            ExpectRefusedWith("Record 1 of " + fs::weakly_canonical(path).string() + ": " + message);
            continue;
        }
        if (IsSkipped())
            return;
        EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        EXPECT_EQ(ExampleRunSupport::Occurrences(out.str(), message), 1) << out.str();
    }
}

TEST_F(RefusedInputRun, OBNInputsTooShortOrFarAndKeysThatComputeNothingAreRefusedNamingFileRecordOrKey)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        const char* input;  // rewritten with text; none: as the example has it
        std::string text;
        std::string message;  // "{path}" stands for the input's path
    };
    const Case cases[] = {
        {{}, "Input/nodes.csv", "491000.00,5731000.00\r\n491000.00,5731300.00\r\n",
         "File: {path}\n 2 nodes (records 1 and 2), fewer than the 3 a node boundary is drawn through"},
        {{{"source_polygon", "1"}, {"poly_file", "Input/source.csv"}}, "Input/source.csv",
         "490000,5730000\r\n492000,5730000\r\n",
         "File: {path}\n 2 nodes (records 1 and 2), fewer than the 3 a source polygon needs"},
        {{{"source_polygon", "1"}, {"poly_file", "Input/source.csv"}}, "Input/source.csv",
         "490000,5730000\r\n492000,5730000\r\n492000,0\r\n490000,5732000\r\n",
         "Record 3 of {path}: node 492000 0 lies 5730 km from the nearest other node, more than 1000 km: a node lies "
         "far from the others"},
        // Each file whole, the source polygon 5734 km south of the nodes: the ends of the span named.
        {{{"source_polygon", "1"}, {"poly_file", "Input/source.csv"}}, "Input/source.csv",
         "490000,0\r\n492000,0\r\n492000,2000\r\n490000,2000\r\n",
         "OBN: the survey's positions span 5734 km, more than 1000 km, from Source polygon node 1 (490000 0) of "
         "{path} to Node file node 11 (491000 5734000) of {nodes}: a node lies far from the others"},
        {{{"max_rcvr_dist", "0"}}, "", "", "OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number"},
        {{{"max_rcvr_dist", "-1"}}, "", "", "OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number"},
        {{{"max_rcvr_dist", "nan"}}, "", "", "OBN: max_rcvr_dist \"nan\" is not a number"},
        {{{"max_rcvr_dist", "0.5"}}, "", "", "OBN: max_rcvr_dist 0.5 is outside 1 to 100000"},
        {{{"sail_line_separation_mode", "1"}, {"sail_line_separation", "0"}}, "", "",
         "Geometry: Sail line separation must be a positive number"},
        {{{"SourceDefinitionCount", "0"}}, "", "",
         "Vessel: define at least one source, or choose a manual sail line separation on the Geometry page"},
        {{{"nodefile_parms_data_file_path", ""}}, "", "", "OBN: No node coordinate file (nodefile_parms_data_file_path)"},
        {{{"source_polygon", "1"}, {"poly_file", ""}}, "", "", "OBN: No source polygon file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Restart();
        Copy("obn");
        ExampleRunSupport::SetProjectKeys(ProjectPath(), c.keys);
        std::string path;
        if (std::string(c.input).size() > 0) {
            TestSupport::WriteFile(PathOf(c.input), c.text);
            path = fs::weakly_canonical(PathOf(c.input)).string();
        }
        const std::string message =
            Utils::ReplaceAll(Utils::ReplaceAll(c.message, "{path}", path), "{nodes}",
                              fs::weakly_canonical(PathOf("Input/nodes.csv")).string());
        ExpectRefusedWith(message);
        // Told once, and alone: nothing was computed from it.
        EXPECT_EQ(ExampleRunSupport::Occurrences(out.str(), message), 1) << out.str();
        EXPECT_EQ(ExampleRunSupport::Occurrences(out.str(), "\n "), 1 + ExampleRunSupport::Occurrences(message, "\n "))
            << out.str();
        for (const char* computed : {"Error computing OBN Receiver Polygon", "data file not found",
                                     "Unable to read file", "less than 3"})
            EXPECT_EQ(out.str().find(computed), std::string::npos) << out.str();
    }
}

}  // namespace

TEST_F(RefusedInputRun, RunThatComputesNoShotPointFailsSayingSo)
{
    // A circle of 1 m at an SP interval of 10 km: every value within its
    // range, and not a shot point between them.
    if (IsSkipped())
        return;
    Copy("circle");
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"spiral_max_radius", "1"}, {"interval", "10000"}});
    const std::string project = TestSupport::ReadFile(ProjectPath());
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
    EXPECT_NE(out.str().find("No shot point was computed: nothing is stored or written"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("Processing finished"), std::string::npos) << out.str();
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
    EXPECT_FALSE(fs::exists(folder / (name + ".db")));
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "Output", error))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(RefusedInputRun, RegionalTwoDLineLongerThanAnySurveyAreaRuns)
{
    // A 2D line lays out no grid between its waypoints: line 2004 running
    // 1500 km north, by a waypoint every 750 km, is a regional line, not a
    // node far from the others.
    if (IsSkipped())
        return;
    Copy("lines2d");
    std::vector<std::string> lines = Lines(TestSupport::ReadFile(PathOf("Input/lines.csv")));
    lines.back() = "2004,,491850.00,6482000.00";
    lines.push_back("2004,,491850.00,7232000.00");
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    TestSupport::WriteFile(PathOf("Input/lines.csv"), text);
    EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
}
