// The exchange files of a run wherever its survey lies, through the batch
// command on copies of the examples and read back by column and with the
// program's own readers: values wider than their fixed columns, a survey
// across the 180 degree meridian, a 4D baseline with run-in and run-out and in
// Ellipsoid mode, and shot point numbers with more decimals than a field keeps.

#include "gui/main/tests/ExampleRun.h"

#include "app/StringUtils.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ExchangeFileColumns {

using namespace ExampleRunSupport;

// The text of columns first to last (from 1) of a record, trimmed.
std::string Columns(const std::string& record, int first, int last)
{
    // Columns count from 1 and string positions from 0, so columns 47 to 55 become the nine
    // characters from position 46.
    const auto from = static_cast<std::size_t>(first - 1);
    // substr throws when its start lies past the end of the string, so a record too short to reach
    // the field gives an empty text instead. A record that ends inside the field gives the part it
    // has.
    if (record.size() < from)
        return {};
    return Utils::Trim(record.substr(from, static_cast<std::size_t>(last - first + 1)));
}

// "1795535.123E" (dddmmss.sss and the hemisphere) in signed degrees.
double DegreesOfP698Angle(const std::string& text)
{
    // The parts are cut at fixed positions, so the text must keep its leading zeros and all twelve
    // characters. "1795535.123E" splits into 179, 55 and 35.123, which makes 179 + 0.916667 +
    // 0.009756 = 179.926423 degrees.
    const double degrees = std::stod(text.substr(0, 3));
    const double minutes = std::stod(text.substr(3, 2));
    const double seconds = std::stod(text.substr(5, 6));
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    // The hemisphere letter is the twelfth character. West and south turn negative, so a longitude
    // just east of the 180 degree meridian comes out near -180.
    return text[11] == 'W' || text[11] == 'S' ? -value : value;
}

// One stored line of one segment.
struct StoredLine {
    double fsp = 0.0, lsp = 0.0;
    // The number of shot points, both ends included: a line of 40 intervals has 41.
    int count = 0;
    double E1 = 0.0, N1 = 0.0, E2 = 0.0, N2 = 0.0;
    // The length measured on the ellipsoid in metres, which differs from the grid distance between
    // (E1, N1) and (E2, N2).
    double ellipsoidalLength = 0.0;
    bool reversed = false;
};

// Prepares the example projects for the tests below and reads their stored lines back from the
// database. A test that runs more than one project calls Restart before each new copy, and edits
// the copy before it calls Run.
class ExchangeFileColumnsTest : public ExampleRun {
protected:
    // The lines of one type (0 sail, 1 CMP) by name.
    std::map<std::string, StoredLine> StoredLines(int type) const
    {
        // The map is keyed by line name, so of several segments the one with the highest idx
        // remains, the rows being ordered by it. Type 2 gives the receiver lines, which the 4D
        // test reads.
        std::map<std::string, StoredLine> lines;
        DB::SQLite database = Database();
        auto rows = database.Select("select l.name, s.fsp, s.lsp, s.num_sp, s.E1, s.N1, s.E2, s.N2, s.ellip_len, "
                                    "l.reversed from preplot_line l join preplot_line_segment s on "
                                    "s.preplot_line_id = l.id where l.version = 1 and l.type = " +
                                    std::to_string(type) + " order by l.id, s.idx");
        // No rows gives an empty map and no failure here, so the callers assert that the map is
        // not empty before they loop over it.
        if (!rows)
            return lines;
        // Select already stands on the first row, hence the test at the end of the loop: calling
        // Next first would drop one line.
        do {
            // The values are taken by position, so the order of the select list, the indices here
            // and the members of StoredLine must change together.
            lines[rows->GetText(0)] = {rows->GetDouble(1), rows->GetDouble(2), static_cast<int>(rows->GetInt(3)),
                                       rows->GetDouble(4), rows->GetDouble(5), rows->GetDouble(6),
                                       rows->GetDouble(7), rows->GetDouble(8), rows->GetInt(9) != 0};
        } while (rows->Next());
        return lines;
    }

    // Every shot point written to the sail line files of the format (SPS at
    // revision 2.1).
    static void WriteLineFiles(Domain::KorvatelProject& project, int fileType)
    {
        // An interval of 1 writes every shot point, so a value too wide for its column cannot hide
        // at a point left out of the files.
        project.shot_points.output_interval = 1;
        project.output.file_type = fileType;
        project.output.sps_format_revision = 1;
        // The switches of both formats are set whatever the file type, so the same settings serve
        // P1/90 and SPS and fileType alone tells the runs apart.
        project.output.output_sail_lines_p190 = true;
        project.output.output_sail_lines_sps = true;
        project.output.output_line_length_p190 = false;
        project.output.output_feather_p190 = false;
        project.shot_points.instrument_code_src = 'A';
    }

    // A fresh copy of survey3d, edited, with every shot point written to the
    // sail line files of the format.
    void CopySurvey3DWithLineFiles(int fileType, const std::function<void(Domain::KorvatelProject&)>& edit)
    {
        Restart();
        Copy("survey3d");
        // The caller's edit comes first and WriteLineFiles second, so the format settings win
        // where both set the same member.
        Edit([&](Domain::KorvatelProject& project) {
            edit(project);
            WriteLineFiles(project, fileType);
        });
    }

    // survey3d moved into the CRS: a square of 2 * half metres round the centre.
    void CopyInto(int code, double centreE, double centreN, double half)
    {
        // This does not call Restart, so a test that loops over several surveys must do so itself
        // before each call.
        Copy("survey3d");
        Import(code);
        // A fatal assertion inside Import leaves only Import, so the failure has to be asked for
        // here. Callers ask again after CopyInto for the same reason.
        if (HasFatalFailure())
            return;
        std::ostringstream square;
        // The default of six significant digits would write 5765288 as 5.76529e+06 and shift the
        // corner by metres.
        square.precision(12);
        // The corners run round the square from the lowest easting and northing, without repeating
        // the first. A centre of 561000, -1541000 with half = 1000 starts at 560000, -1542000.
        for (const auto& [dE, dN] : std::vector<std::pair<double, double>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            square << centreE + half * dE << "," << centreN + half * dN << "\r\n";
        // Every input file of the example gets the same square, so none keeps a polygon in the
        // coordinates of the old CRS.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "Input"))
            TestSupport::WriteFile(entry.path(), square.str());
        Edit([code](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.geodetic.selected_crs_code = code;
            project.geodetic.selected_op_code = 0;
        });
    }
};

// --- Values wider than their columns ---------------------------------------------------

TEST_F(ExchangeFileColumnsTest, PolarStereographicCoordinatesKeepEveryRecordInItsColumnsOrStopTheRun)
{
    if (IsSkipped())
        return;
    // WGS 84 / Arctic Polar Stereographic: northings near -1541000 once ran
    // into column 65 of the P1/90 records; SPS has no narrower layout for an
    // easting below -999999.9.
    struct Case {
        double centreE, centreN;
        int fileType;
        std::string refusal;  // empty: the run writes its files
    };
    // "-1541000.0" takes ten characters. As an SPS northing it just fills columns 56-65, but the
    // P1/90 fields and the SPS easting have nine. P1/90 can drop the decimal there; the SPS
    // easting has to be refused. The refusal ends at "-1541" because the remaining digits depend
    // on the point that is reported.
    const Case cases[] = {
        {561000, -1541000, Domain::OutputFileType::P1, ""},
        {-1541000, 561000, Domain::OutputFileType::P1, ""},
        {561000, -1541000, Domain::OutputFileType::SPS_Pair, ""},
        {-1541000, 561000, Domain::OutputFileType::SPS_S,
         "SPS 2.1: the easting field (columns 47-55) holds -999999.9 to 9999999.9; the value -1541"},
    };
    for (const Case& c : cases) {
        Restart();
        CopyInto(3995, c.centreE, c.centreN, 1000);
        if (HasFatalFailure())
            return;
        // The CMP switches are added after WriteLineFiles, which sets only those of the sail
        // lines, so the records of both kinds are checked.
        Edit([&c](Domain::KorvatelProject& project) {
            WriteLineFiles(project, c.fileType);
            project.output.output_cmp_lines_p190 = true;
            project.output.output_cmp_lines_sps = true;
        });
        const std::string label = std::to_string(c.centreE) + " " + std::to_string(c.fileType);
        if (!c.refusal.empty()) {
            EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << label;
            EXPECT_NE(err.str().find(c.refusal), std::string::npos) << err.str();
            EXPECT_NE(err.str().find("does not fit: no output file is written"), std::string::npos) << err.str();
            // The refusal has to come before the first file is opened for good: a run that fails
            // must leave no partial set of outputs behind.
            EXPECT_TRUE(NothingWritten()) << label;
            continue;
        }
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << label << out.str() << err.str();
        const bool p1 = c.fileType == Domain::OutputFileType::P1;
        const std::vector<std::string> files = OutputFiles(p1 ? ".P190" : ".S");
        ASSERT_FALSE(files.empty()) << label;
        const std::vector<std::string> receivers = OutputFiles(".R");
        // An SPS pair puts sources in .S and receivers in .R. Both go through the same checks, as
        // their coordinates share the same columns.
        std::vector<std::string> all = files;
        all.insert(all.end(), receivers.begin(), receivers.end());
        int records = 0;
        for (const std::string& file : all) {
            for (const std::string& record : Lines(TestSupport::ReadFile(file))) {
                // The length is asserted first because the column numbers below mean something
                // only in a record of exactly 80 characters.
                ASSERT_EQ(record.size(), 80u) << file << ": " << record;
                // Header and EOF records hold no coordinates in these columns, so only their
                // length is checked.
                if (record[0] == 'H' || record.rfind("EOF", 0) == 0)
                    continue;
                ++records;
                // P1/90 northing 56-64, nothing in 65-70; SPS northing 56-65.
                double easting = 0.0, northing = 0.0;
                // stod throws on a blank field but accepts a number followed by other text, so a
                // cut or shifted value can still parse. The comparisons with the centre below
                // catch that.
                ASSERT_NO_THROW(easting = std::stod(Columns(record, 47, 55))) << file << ": " << record;
                ASSERT_NO_THROW(northing = std::stod(Columns(record, 56, p1 ? 64 : 65))) << file << ": " << record;
                // The square reaches 1000 m from its centre along each axis, which leaves 600 m
                // for points outside it. A lost digit would miss by far more: -154100 lies over a
                // million metres from -1541000.
                EXPECT_NEAR(easting, c.centreE, 1600.0) << file << ": " << record;
                EXPECT_NEAR(northing, c.centreN, 1600.0) << file << ": " << record;
                if (p1) {
                    EXPECT_EQ(Columns(record, 65, 70), "") << file << ": " << record;
                }
            }
        }
        // Without this count the test would pass on files that hold headers alone.
        EXPECT_GT(records, 100) << label;
    }
}

// Runs the same project in both formats. P1/90 must write the wide eastings in a shorter form,
// while SPS must refuse them before the survey pass, whose own coordinates fit, has left anything
// behind.
TEST_F(ExchangeFileColumnsTest, TheSecondaryCRSPassIsCheckedAsTheSurveyPassIs)
{
    if (IsSkipped())
        return;
    // survey3d in WGS 84 / North Pole LAEA Russia as its secondary CRS, 87
    // degrees west of its central meridian (within its area of use, north of
    // 45 N): eastings near -4185600, which P1/90 writes without their decimal
    // and SPS cannot write at all.
    for (const int fileType : {Domain::OutputFileType::P1, Domain::OutputFileType::SPS_S}) {
        CopySurvey3DWithLineFiles(fileType, [](Domain::KorvatelProject& project) {
            project.geodetic.second_crs_active = true;
            project.geodetic.selected_crs_code_2 = 3576;
            // This id becomes part of the names of the second pass's files, and the "_LAEA_"
            // search below tells them apart by it.
            project.geodetic.crs_id_2 = "LAEA";
        });
        if (fileType == Domain::OutputFileType::SPS_S) {
            EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str() << err.str();
            // One message is expected although a great many points lie outside the range. The text
            // stops at "-418" because the digits after it depend on the point.
            EXPECT_EQ(Occurrences(err.str(), "SPS 2.1: the easting field (columns 47-55) holds -999999.9 to "
                                             "9999999.9; the value -418"),
                      1)
                << err.str();
            // Neither pass's files, nor the lines of the survey pass.
            EXPECT_TRUE(NothingWritten());
            EXPECT_FALSE(fs::exists(PathOf("survey3d.db")));
            continue;
        }
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        int records = 0;
        for (const std::string& file : OutputFiles(".P190")) {
            const bool secondary = file.find("_LAEA_") != std::string::npos;
            for (const std::string& record : Lines(TestSupport::ReadFile(file))) {
                ASSERT_EQ(record.size(), 80u) << file << ": " << record;
                // The survey pass's files are checked for record length only, as their coordinates
                // are in the primary CRS.
                if (record[0] == 'H' || record.rfind("EOF", 0) == 0 || !secondary)
                    continue;
                const double easting = std::stod(Columns(record, 47, 55));
                ++records;
                EXPECT_NEAR(easting, -4185600.0, 5000.0) << record;
                // "-4185600.0" would need ten characters and the field has nine, so the value is
                // written as "-4185600". A decimal point here would mean that a digit was lost or
                // that the field grew.
                EXPECT_EQ(Columns(record, 47, 55).find('.'), std::string::npos) << record;
                // "-209700.0" has exactly nine characters, so the northing fits columns 56-64 with
                // its decimal.
                EXPECT_NEAR(std::stod(Columns(record, 56, 64)), -209700.0, 5000.0) << record;
                EXPECT_EQ(Columns(record, 65, 70), "") << record;
            }
        }
        EXPECT_GT(records, 100);
    }
}

// First reads the bin grid nodes of a normal run back from their columns, then makes one grid
// value at a time too wide and expects each field it reaches to be named in the messages.
TEST_F(ExchangeFileColumnsTest, P698BinNumbersWiderThanTheirColumnsStopTheRunElseEveryValueReadsFromItsColumns)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    Edit([](Domain::KorvatelProject& project) { project.output.output_bin_definition_p698 = true; });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::vector<std::string> files = OutputFiles(".P698");
    ASSERT_EQ(files.size(), 1u);
    // The highest northing is collected in a pass of its own, so the node checks do not depend on
    // where H2400 stands in the file. If the record were absent, the value would stay 0 and the
    // northing comparisons would fail.
    double mapNorthMax = 0.0;
    for (const std::string& record : Lines(TestSupport::ReadFile(files[0])))
        if (record.rfind("H2400", 0) == 0)
            mapNorthMax = std::stod(Columns(record, 33, 44));
    int nodes = 0;
    for (const std::string& record : Lines(TestSupport::ReadFile(files[0]))) {
        ASSERT_EQ(record.size(), 80u) << record;
        if (record.rfind("H1400", 0) != 0 && record.rfind("H1410", 0) != 0 && record.rfind("H1420", 0) != 0)
            continue;
        ++nodes;
        // I 33-43, J 45-55, easting 57-68, northing 69-80.
        EXPECT_NO_THROW((void)std::stod(Columns(record, 33, 43))) << record;
        EXPECT_NO_THROW((void)std::stod(Columns(record, 45, 55))) << record;
        EXPECT_NEAR(std::stod(Columns(record, 57, 68)), 491000.0, 5000.0) << record;
        // The field ends at column 80, the end of the record, so a number pushed to the right
        // would lose its last digits here.
        EXPECT_NEAR(std::stod(Columns(record, 69, 80)), mapNorthMax, 5000.0) << record;
    }
    // One record each is expected of H1400, H1410 and H1420; a missing one would otherwise skip
    // its checks unnoticed.
    EXPECT_EQ(nodes, 3);

    // A first node numbered 12345678 once cut H1400's northing at column 80;
    // a bin 1000 m long ran into column 41 of H1150.
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        std::vector<std::string> refusals;
    };
    // Eleven columns with four decimals end at 999999.9999, while 12345678.0000 takes thirteen.
    // The bin width has eight columns, so 999.9999 fits and 1000.0000 does not. Where the text
    // ends at "the value " the number is derived from the key; where it is the key itself, the
    // space after it pins the whole number.
    const Case cases[] = {
        {{{"i_0", "12345678"}},
         {"P6/98: the H1400 I field (columns 33-43) holds -99999.9999 to 999999.9999; the value ",
          "P6/98: the H0800 Io field (columns 33-43) holds -99999.9999 to 999999.9999; the value 12345678 ",
          "P6/98: the H1000 I field (columns 46-56) holds -99999.9999 to 999999.9999; the value "}},
        {{{"j_0", "1e9"}},
         {"P6/98: the H1400 J field (columns 45-55) holds -99999.9999 to 999999.9999; the value ",
          "P6/98: the H0800 Jo field (columns 45-55) holds -99999.9999 to 999999.9999; the value 1000000000 "}},
        {{{"bin_len", "1000"}},
         {"P6/98: the H1150 bin width field (columns 33-40) holds -99.9999 to 999.9999; the value 1000 does not "
          "fit: no output file is written"}},
    };
    for (const Case& c : cases) {
        Restart();
        Copy("survey3d");
        Edit([](Domain::KorvatelProject& project) { project.output.output_bin_definition_p698 = true; });
        // These keys are set in the project file by name after Edit has switched the output on,
        // which lets one loop try a different key in each case.
        SetProjectKeys(ProjectPath(), c.keys);
        const std::string label = c.keys.front().first;
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << label << out.str() << err.str();
        // All the refusals of a case must appear in the same run, so the check has to go through
        // every field and not stop at the first that fails. Each is reported once.
        for (const std::string& refusal : c.refusals)
            EXPECT_EQ(Occurrences(err.str(), refusal), 1) << refusal << "\n" << err.str();
        EXPECT_TRUE(NothingWritten()) << label;
    }
}

// Gives the second source an offset that the P1/90 header cannot hold and expects only that format
// to refuse it. The same project must still succeed as SPS.
TEST_F(ExchangeFileColumnsTest, P190HeaderOffsetsWiderThanTheirColumnsStopTheRunSPSHasNone)
{
    if (IsSkipped())
        return;
    // A source 12 km behind the vessel: "%8.2f" of its offset in H0901 would
    // shift the rest of the record. The SPS header gives no offsets.
    for (const int fileType : {Domain::OutputFileType::P1, Domain::OutputFileType::SPS_S}) {
        // Index 1 is the second source, "SOURCE 2" in the message. -12000.00 takes nine characters
        // and columns 49-56 hold eight, so -9999.99 is the lowest value that fits.
        CopySurvey3DWithLineFiles(fileType,
                                  [](Domain::KorvatelProject& project) { project.vessel.sources.at(1).Y = -12000.0; });
        if (fileType == Domain::OutputFileType::SPS_S) {
            ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
            EXPECT_FALSE(OutputFiles(".S").empty());
            continue;
        }
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str() << err.str();
        EXPECT_EQ(Occurrences(err.str(), "P1/90: the H09 y offset field (columns 49-56) holds -9999.99 to 99999.99; "
                                         "the value -12000 (OFFSET SYSTEM TO SOURCE 2) does not fit: no output file "
                                         "is written"),
                  1)
            << err.str();
        EXPECT_TRUE(NothingWritten());
    }
}

// Tries a small and a large first bin number in SPS, then a number at the upper limit of the wider
// P1/90 field, where the refusal comes from the bins after the first.
TEST_F(ExchangeFileColumnsTest, OBNBinNumbersWiderThanTheLineNameColumnsStopTheRun)
{
    if (IsSkipped())
        return;
    // An OBN survey's SPS line names are bin numbers ("%10.2f" in SPS 2.1):
    // a wider one was cut to its ten columns without a word.
    for (const std::string first : {"1", "12345678"}) {
        // Both numbers start from a new copy, so the failing run cannot find the files of the
        // successful one and NothingWritten stays meaningful.
        Restart();
        Copy("obn");
        Edit([](Domain::KorvatelProject& project) {
            project.output.file_type = Domain::OutputFileType::SPS_R;
            project.output.sps_format_revision = 1;
            project.output.output_sail_lines_sps = true;
        });
        SetProjectKeys(ProjectPath(), {{"i_0", first}});
        if (first == "1") {
            ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
            const std::vector<std::string> files = OutputFiles(".R");
            ASSERT_FALSE(files.empty());
            int records = 0;
            for (const std::string& file : files)
                for (const std::string& record : Lines(TestSupport::ReadFile(file))) {
                    ASSERT_EQ(record.size(), 80u) << file << ": " << record;
                    // The polygon files' line names are texts.
                    if (record[0] != 'R' || file.ends_with("_poly.R"))
                        continue;
                    ++records;
                    // Columns 2-11 and 12-21 touch, with no blank between them, so a number one
                    // character too long would run into its neighbour.
                    EXPECT_NO_THROW((void)std::stod(Columns(record, 2, 11))) << record;
                    EXPECT_NO_THROW((void)std::stod(Columns(record, 12, 21))) << record;
                }
            EXPECT_GT(records, 10);
            continue;
        }
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str() << err.str();
        // 12345678.00 takes eleven characters in a field of ten. The text ends at "123" because
        // the bin number reported need not be the first one.
        EXPECT_NE(err.str().find("SPS 2.1: the line name (bin number) field (columns 2-11) holds -999999.99 to "
                                 "9999999.99; the value 123"),
                  std::string::npos)
            << err.str();
        EXPECT_TRUE(NothingWritten());
    }
    // P1/90 gives the bin number in the line name's twelve columns.
    Restart();
    Copy("obn");
    Edit([](Domain::KorvatelProject& project) {
        project.output.file_type = Domain::OutputFileType::P1;
        project.output.output_sail_lines_p190 = true;
    });
    // 999999999.00 still fits the twelve columns, so the first bin number is not refused. The
    // numbers above it reach 1000000000.00, which takes thirteen characters, hence the expected
    // value that begins with 1.
    SetProjectKeys(ProjectPath(), {{"i_0", "999999999"}});
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str() << err.str();
    EXPECT_NE(err.str().find("P1/90: the line name (bin number) field (columns 2-13) holds -99999999.99 to "
                             "999999999.99; the value 1"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(NothingWritten());
}

// --- The antimeridian ------------------------------------------------------------------

TEST_F(ExchangeFileColumnsTest, ExtentsAcrossTheAntimeridianAreWrittenWestAboveEastAndRoundTheShortWay)
{
    if (IsSkipped())
        return;
    // WGS 84 / UTM zone 60N, a 6 km square on 180 degrees at 52 N.
    CopyInto(32660, 705929, 5765288, 3000);
    if (HasFatalFailure())
        return;
    // All three formats come from one run, so their extents describe the same survey.
    Edit([](Domain::KorvatelProject& project) {
        project.output.output_sail_lines_p111 = true;
        project.output.output_bin_definition_p611 = true;
        project.output.output_bin_definition_p698 = true;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();

    for (const std::string ending : {".P111", ".P611"}) {
        const std::vector<std::string> files = OutputFiles(ending);
        ASSERT_EQ(files.size(), 1u) << ending;
        // The program's reader with every check accepts the box.
        (void)ReadWithoutMessages(files[0]);
        // This second reading gives the records as plain text, so the written values can be
        // checked and not only accepted by the program's reader.
        const ReadBack::File file = ReadBack::Read(files[0]);
        const std::vector<std::string> extents = file.Records("HC,0,3,0");
        ASSERT_EQ(extents.size(), 1u) << ending;
        const std::vector<std::string> fields = ReadBack::Fields(extents[0]);
        ASSERT_GE(fields.size(), 9u) << extents[0];
        // The record ends in west, east, south and north, so counting from the end finds them
        // whatever stands before. In the survey3d record below these are 2.86, 2.88, 51.72 and
        // 51.74.
        const double west = std::stod(fields.at(fields.size() - 4));
        const double east = std::stod(fields.at(fields.size() - 3));
        // At 52 N a degree of longitude is about 68.5 km, so 3 km either side of the meridian is
        // about 0.04 degrees: west is near 179.96 and east near -179.96. West is the larger number
        // on purpose; sorting the two would describe the rest of the globe.
        EXPECT_GT(west, 179.9) << extents[0];
        EXPECT_LT(west, 180.0) << extents[0];
        EXPECT_LT(east, -179.9) << extents[0];
        EXPECT_GT(east, -180.0) << extents[0];
        if (std::string(ending) != ".P611")
            continue;
        // The geographic extent perimeter: every node within a bin grid extent
        // the size of the survey, not the rest of the globe.
        double iMin = 1e300, iMax = -1e300, jMin = 1e300, jMax = -1e300;
        // The grid limits are gathered in a first pass over the records with 3 in their third
        // field, because the geographic nodes of the second pass are measured against them.
        for (const std::string& record : file.Records("M6,0")) {
            const std::vector<std::string> m6 = ReadBack::Fields(record);
            if (m6.at(2) != "3")
                continue;
            iMin = std::min(iMin, std::stod(m6.at(6)));
            iMax = std::max(iMax, std::stod(m6.at(6)));
            jMin = std::min(jMin, std::stod(m6.at(7)));
            jMax = std::max(jMax, std::stod(m6.at(7)));
        }
        // With no such record the start values of 1e300 and -1e300 remain and this fails, so the
        // limits below are real ones.
        ASSERT_LT(iMin, iMax);
        int geographic = 0;
        for (const std::string& record : file.Records("M6,0")) {
            const std::vector<std::string> m6 = ReadBack::Fields(record);
            if (m6.at(2) != "5")
                continue;
            ++geographic;
            const double longitude = std::stod(m6.at(7));
            // The corners lie on both sides of the meridian and differ in sign, so the distance
            // from 180 is judged on the absolute value.
            EXPECT_GT(std::fabs(longitude), 179.9) << record;
            EXPECT_LE(std::fabs(longitude), 180.0) << record;
            const double i = std::stod(m6.at(9)), j = std::stod(m6.at(10));
            // A tenth of the grid's size is allowed on each side, since a box in latitude and
            // longitude is slightly turned against the grid. A corner taken round the long way
            // would land far outside.
            const double marginI = (iMax - iMin) * 0.1, marginJ = (jMax - jMin) * 0.1;
            EXPECT_GT(i, iMin - marginI) << record;
            EXPECT_LT(i, iMax + marginI) << record;
            EXPECT_GT(j, jMin - marginJ) << record;
            EXPECT_LT(j, jMax + marginJ) << record;
        }
        // Four corners, and the first one again to close the perimeter.
        EXPECT_EQ(geographic, 5);
    }
    const std::vector<std::string> p698 = OutputFiles(".P698");
    ASSERT_EQ(p698.size(), 1u);
    int found = 0;
    for (const std::string& record : Lines(TestSupport::ReadFile(p698[0]))) {
        if (record.rfind("H2502", 0) != 0)
            continue;
        ++found;
        // East bound (west of 180) before west bound (east of 180).
        const double east = DegreesOfP698Angle(record.substr(33, 12));
        // The bounds are cut from the raw record at columns 34-45 and 48-59, untrimmed, because
        // DegreesOfP698Angle relies on fixed positions.
        const double west = DegreesOfP698Angle(record.substr(47, 12));
        EXPECT_LT(east, -179.9) << record;
        EXPECT_GT(west, 179.9) << record;
    }
    EXPECT_EQ(found, 1);

    // A survey away from 180 degrees keeps its extents as they always were.
    Restart();
    Copy("survey3d");
    Edit([](Domain::KorvatelProject& project) {
        project.output.output_sail_lines_p111 = true;
        project.output.output_bin_definition_p611 = true;
        project.output.output_bin_definition_p698 = true;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    // The name is padded with 33 blanks to 50 characters, and the whole record is compared, so a
    // change in layout shows as well as one in value.
    const std::string extent = "HC,0,3,0,Geographic Extent" + std::string(33, ' ') + ",2.86,2.88,51.72,51.74";
    for (const std::string ending : {".P111", ".P611"}) {
        const std::vector<std::string> files = OutputFiles(ending);
        ASSERT_EQ(files.size(), 1u) << ending;
        EXPECT_EQ(ReadBack::Read(files[0]).Records("HC,0,3,0"), std::vector<std::string>{extent}) << ending;
    }
    const std::vector<std::string> p611 = OutputFiles(".P611");
    ASSERT_EQ(p611.size(), 1u);
    EXPECT_EQ(ReadBack::Read(p611[0]).Records("M6,0,5"), (std::vector<std::string>{"M6,0,5,1,1,1,51.72084089,2.85517599,,0.8412,1.0012,,",
                                                   "M6,0,5,1,2,1,51.73885571,2.85517599,,1.0003,321.5717,,",
                                                   "M6,0,5,1,3,1,51.73885571,2.88418669,,81.1270,320.9993,,",
                                                   "M6,0,5,1,4,1,51.72084089,2.88418669,,80.9998,0.4287,,",
                                                   "M6,0,5,1,1,,51.72084089,2.85517599,,0.8412,1.0012,,"}));
    const std::vector<std::string> survey3dP698 = OutputFiles(".P698");
    ASSERT_EQ(survey3dP698.size(), 1u);
    // The same bounds as in the P6/11 perimeter, written in degrees, minutes and seconds: 2 53
    // 03.072 is 2.884187 and 2 51 18.634 is 2.855176. The 21 blanks fill the record to 80 columns.
    EXPECT_EQ(Occurrences(TestSupport::ReadFile(survey3dP698[0]),
                          "H2502 Data Extent Geog (E/W dms) 0025303.072E  0025118.634E" + std::string(21, ' ')),
              1);
}

// --- The 4D baseline -------------------------------------------------------------------

TEST_F(ExchangeFileColumnsTest, FourDRunInAndRunOutExtendEveryLineOutwardAndKeepTheCMPNames)
{
    if (IsSkipped())
        return;
    // Runs the project from a new copy with the given numbers of extra shot points. Nothing else
    // differs between two calls, so every change in the stored lines comes from the run-in and
    // run-out.
    const auto run = [this](int runIn, int runOut) {
        Restart();
        Copy("base4d");
        Edit([=](Domain::KorvatelProject& project) {
            project.output.file_type = Domain::OutputFileType::SPS_Pair;
            project.output.output_sail_lines_sps = true;
            project.output.output_cmp_lines_sps = true;
            project.shot_points.instrument_code_src = 'A';
            project.shot_points.run_in = runIn;
            project.shot_points.run_out = runOut;
        });
        EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    };
    run(0, 0);
    // The lines are read before the next call, which restarts with a new copy and a new database.
    const std::map<std::string, StoredLine> before = StoredLines(0);
    const std::map<std::string, StoredLine> receiversBefore = StoredLines(2);
    run(2, 3);
    const std::map<std::string, StoredLine> after = StoredLines(0);
    // The receiver lines, shot along the in-line axis, gain their run-in
    // before their start and their run-out past their end too.
    const std::map<std::string, StoredLine> receivers = StoredLines(2);
    ASSERT_FALSE(receivers.empty());
    ASSERT_EQ(receivers.size(), receiversBefore.size());
    for (const auto& [name, line] : receivers) {
        const auto old = receiversBefore.find(name);
        ASSERT_NE(old, receiversBefore.end()) << name;
        // Two shot points of run-in and three of run-out.
        EXPECT_EQ(line.count, old->second.count + 5) << name;
        EXPECT_NEAR(std::hypot(line.E1 - old->second.E1, line.N1 - old->second.N1), 50.0, 0.01) << name;
        EXPECT_NEAR(std::hypot(line.E2 - old->second.E2, line.N2 - old->second.N2), 75.0, 0.01) << name;
        const double oldLength = std::hypot(old->second.E2 - old->second.E1, old->second.N2 - old->second.N1);
        // The distances above would be the same for an end moved inward, so the total length
        // settles the direction. Only when both ends move outward along the line does it grow by
        // 50 + 75 = 125 m; with the start moved inward it would grow by just 25 m.
        EXPECT_NEAR(std::hypot(line.E2 - line.E1, line.N2 - line.N1), oldLength + 125.0, 0.01) << name;
    }
    ASSERT_FALSE(after.empty());
    // Equal counts, together with the search by name below, show that the extension neither adds,
    // drops nor renames a line.
    ASSERT_EQ(after.size(), before.size());
    const double interval = 25.0;
    int reversed = 0;
    for (const auto& [name, line] : after) {
        const auto old = before.find(name);
        ASSERT_NE(old, before.end()) << name;
        EXPECT_EQ(line.count, old->second.count + 5) << name;
        // Two intervals before the old start and three past the old end, along the line.
        EXPECT_NEAR(std::hypot(line.E1 - old->second.E1, line.N1 - old->second.N1), 2 * interval, 0.01) << name;
        // A reversed line is stored in its own shooting direction, so its run-in also belongs to
        // point 1 and its run-out to point 2, and both directions share these checks.
        EXPECT_NEAR(std::hypot(line.E2 - old->second.E2, line.N2 - old->second.N2), 3 * interval, 0.01) << name;
        const double oldLength = std::hypot(old->second.E2 - old->second.E1, old->second.N2 - old->second.N1);
        EXPECT_NEAR(std::hypot(line.E2 - line.E1, line.N2 - line.N1), oldLength + 5 * interval, 0.01) << name;
        if (name.ends_with("_180")) {
            ++reversed;
            EXPECT_TRUE(line.reversed) << name;
            // The four characters of "_180" are replaced by "_000" to find the line shot the other
            // way, which must exist and have as many shot points.
            const auto forward = after.find(name.substr(0, name.size() - 4) + "_000");
            ASSERT_NE(forward, after.end()) << name;
            EXPECT_EQ(line.count, forward->second.count) << name;
        } else {
            EXPECT_TRUE(name.ends_with("_000")) << name;
        }
    }
    // Without a reversed line in the example, the checks on the pairs would never have run.
    EXPECT_GT(reversed, 0);
    const std::map<std::string, StoredLine> cmps = StoredLines(1);
    ASSERT_FALSE(cmps.empty());
    for (const auto& [name, line] : cmps) {
        EXPECT_TRUE(name.ends_with("_000") || name.ends_with("_180")) << name;
        // The flag and the name must agree both ways: a "_180" line is reversed and a "_000" line
        // is not.
        EXPECT_EQ(line.reversed, name.ends_with("_180")) << name;
    }
}

// Compares the stored ellipsoidal length of each sail line with the nearest whole number of
// intervals, then that number with the count of shot points.
TEST_F(ExchangeFileColumnsTest, FourDLinesInEllipsoidModeAreAWholeNumberOfIntervalsOnTheEllipsoid)
{
    if (IsSkipped())
        return;
    Copy("base4d");
    Edit([](Domain::KorvatelProject& project) {
        project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::map<std::string, StoredLine> lines = StoredLines(0);
    ASSERT_FALSE(lines.empty());
    const double interval = 25.0;
    for (const auto& [name, line] : lines) {
        // The last interval once measured 25.608 m on the ellipsoid.
        const double intervals = line.ellipsoidalLength / interval;
        // A last interval of 25.608 m would make a line of 40 intervals 1000.608 m long. It still
        // rounds to 40 intervals and misses 1000 m by 0.608 m, far over the tolerance.
        EXPECT_NEAR(line.ellipsoidalLength, std::round(intervals) * interval, 0.01) << name;
        // A line has one shot point more than it has intervals, as both ends are shot.
        EXPECT_EQ(static_cast<int>(std::round(intervals)) + 1, line.count) << name;
    }
}

// --- Shot point numbers and run-outs ---------------------------------------------------

TEST_F(ExchangeFileColumnsTest, SPSNumbersWithMoreDecimalsThanTheFieldAndUnappliedRunOutsWarnOnce)
{
    if (IsSkipped())
        return;
    struct Case {
        double inc;
        int decimals;
        int revision;
        std::string warning;  // before and after the example number
        std::string rest;
    };
    // Both increments give numbers one decimal finer than the field keeps: thousandths against the
    // two decimals of SPS 2.1, and tenths against the whole numbers of SPS 1.0. The message is
    // split round its example number, which is checked by value.
    const Case cases[] = {
        {0.001, 3, 1, "SPS 2.1 writes shot point numbers with 2 decimals: numbers with more (such as ",
         ") are rounded in the SPS 2.1 files"},
        {0.1, 1, 0, "SPS 1.0 writes shot point numbers as whole numbers: numbers with decimals (such as ",
         ") lose their fraction in the SPS 1.0 files"},
    };
    for (const Case& c : cases) {
        Restart();
        Copy("survey3d");
        Edit([&c](Domain::KorvatelProject& project) {
            project.shot_points.inc = c.inc;
            project.shot_points.ndp = c.decimals;
            project.shot_points.output_interval = 1;
            project.output.file_type = Domain::OutputFileType::SPS_Pair;
            project.output.sps_format_revision = c.revision;
            project.output.output_sail_lines_sps = true;
            project.output.output_cmp_lines_sps = true;
            project.shot_points.instrument_code_src = 'A';
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        const std::string messages = err.str();
        // One warning for the whole run, although sail and CMP lines are both written and the
        // format is a pair of files.
        ASSERT_EQ(Occurrences(messages, c.warning), 1) << messages;
        // The example number lies between the end of the first part and the start of the second,
        // so both positions are needed to cut it out.
        const std::size_t at = messages.find(c.warning) + c.warning.size();
        const std::size_t end = messages.find(c.rest, at);
        ASSERT_NE(end, std::string::npos) << messages;
        // The example has more decimals than the field keeps.
        const double example = std::stod(messages.substr(at, end - at));
        // The scale moves the last decimal kept to the units place, so anything left after
        // rounding is what the file loses. 1001.003 becomes 100100.3 in SPS 2.1 and leaves 0.3;
        // 1001.1 in SPS 1.0 leaves 0.1. The limit of 1e-6 only absorbs floating point noise.
        const double scale = c.revision == 0 ? 1.0 : 100.0;
        EXPECT_GT(std::fabs(example * scale - std::round(example * scale)), 1e-6) << messages;
        // The loss of decimals is a warning and not a refusal, so the files must still be there.
        EXPECT_FALSE(OutputFiles(".S").empty());
    }

    // The survey types that take no run-in or run-out say so.
    for (const auto& [example, type] : std::vector<std::pair<std::string, std::string>>{
             {"corridor", "3D Segmented"}, {"lines2d", "2D"}, {"circle", "Circle"}}) {
        Restart();
        Copy(example);
        Edit([](Domain::KorvatelProject& project) {
            project.output.file_type = Domain::OutputFileType::SPS_S;
            project.output.output_sail_lines_sps = true;
            project.shot_points.instrument_code_src = 'A';
            // Different numbers for the two ends show that the message does not swap them.
            project.shot_points.run_in = 2;
            project.shot_points.run_out = 3;
        });
        // The run succeeds with the lines left as they are; the message is the only sign that the
        // settings had no effect.
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << example << out.str() << err.str();
        EXPECT_EQ(Occurrences(err.str(), "Run-in SPs 2 and run-out SPs 3: a " + type +
                                             " survey's lines are not extended, no shot points added"),
                  1)
            << err.str();
    }
}

}  // namespace ExchangeFileColumns
