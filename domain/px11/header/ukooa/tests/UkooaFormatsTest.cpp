// The P1/90, SPS and P6/98 layouts: general header blocks, point records in
// their forms and northing modes, receiver group lines and the P6/98 bin grid.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/tests/TransformationTestSupport.h"
#include "domain/px11/header/ukooa/P190FileBuilder.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "UkooaBinGridSupport.h"
#include "UkooaTestSupport.h"

namespace {

using Domain::UkooaDataRecord;
using Domain::UkooaFileBuilderParms;
using Domain::UkooaHeader;
using UkooaTest::Blanks;
using UkooaTest::Padded;
using UkooaTest::WithCode;
using UkooaTest::WrittenFile;

// Radians per degree, pi/180. Point records hold latitude and longitude in radians, so the tests
// build their angles in degrees and multiply by this.
constexpr double Deg = 0.017453292519943295;

// Builds an expected header line: the code padded to codeWidth, the label after it, the value from
// column 33, the whole padded to 80. The code width differs by format: 5 for P1/90, 4 for SPS and
// 6 for P6/98. With width 4 a code such as H021 runs straight into its label.
std::string HeaderLine(const std::string& code, int codeWidth, const std::string& label, const std::string& value)
{
    return Padded(Padded(Padded(code, static_cast<std::size_t>(codeWidth)) + label, 32) + value, 80);
}

// The shared starting record, which tests copy and adjust. The expected strings spell out its
// values column by column, so a change here breaks expectations in tests of both P1/90 and SPS.
UkooaDataRecord PointRecord()
{
    UkooaDataRecord record;
    record.record_id = 'S';
    record.line_name = "LINE001";
    record.point_number = 1234.0;
    // 58 degrees 30 minutes 15.25 seconds north, which a P1/90 line prints as 583015.25N.
    record.latitude = (58.0 + 30.0 / 60.0 + 15.25 / 3600.0) * Deg;
    // The minus sign makes the longitude west: it prints as 0014530.50W, with the hemisphere
    // letter in place of the sign.
    record.longitude = -(1.0 + 45.0 / 60.0 + 30.5 / 3600.0) * Deg;
    record.easting = 456789.1;
    record.northing = 6543210.9;
    record.time.year = 2026;
    record.time.day_of_year = 123;
    record.time.hour = 4;
    record.time.minute = 5;
    // The time carries the second twice, as a whole number and with its fraction. A test that
    // changes the fraction has to keep both within the same second, or the record contradicts
    // itself.
    record.time.second = 6;
    record.time.seconds = 6.123456;
    return record;
}

// --- P1/90 -------------------------------------------------------------------

TEST(P190FileBuilderTest, PointRecordHasItsColumns)
{
    WrittenFile file(0);
    UkooaDataRecord record = PointRecord();
    file.builder->WritePointRecord(record);
    record.line_name = "A-VERY-LONG-LINE-NAME";
    record.spare = "ABCD";  // longer than its three columns: left blank
    record.vessel_id = '1';
    record.source_id = 'A';
    record.other_id = 'z';
    // Eight digits cannot fit the six depth columns even without a decimal, so the expected line
    // shows 999999 there and the time after it stays in place.
    record.water_depth = 12345678.0;
    file.builder->WritePointRecord(record);
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The widths add up as 1 for the code, 12 line name, 3 spare, 3 identifiers, 6 point number,
    // 10 latitude, 11 longitude, 9 easting, 9 northing, 6 depth and 9 day and time. That makes 79,
    // and padding supplies column 80. Easting and northing can touch without a blank between them.
    EXPECT_EQ(lines[0], Padded("SLINE001     " + Blanks(3) + Blanks(3) + "  1234" + "583015.25N" + "0014530.50W" +
                                   " 456789.16543210.9" + "   0.0" + "123040506",
                               80));
    // The long name is cut to its first 12 characters, and the three single-character identifiers
    // sit in the order vessel, source, other.
    EXPECT_EQ(lines[1], Padded("SA-VERY-LONG-" + Blanks(3) + "1Az" + "  1234" + "583015.25N" + "0014530.50W" +
                                   " 456789.16543210.9" + "999999" + "123040506",
                               80));
}

// With depth and time switched off, the fixed part ends at column 64 and the optional values start
// right after it. Both flags are set for the first record, yet its line shows just the length; the
// feather appears once the length flag is cleared.
TEST(P190FileBuilderTest, OptionalColumnsMoveLeftWithoutDepthAndTime)
{
    UkooaFileBuilderParms parms;
    parms.writeWaterDepth = false;
    parms.writeDayTime = false;
    WrittenFile file(0, parms);
    UkooaDataRecord record = PointRecord();
    record.has_line_length = true;
    record.line_length = 12345.6789;
    record.has_feather = true;
    record.feather = -7.25;
    file.builder->WritePointRecord(record);
    record.has_line_length = false;
    file.builder->WritePointRecord(record);
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string start = "SLINE001     " + Blanks(6) + "  1234583015.25N0014530.50W 456789.16543210.9";
    // 12345.6789 is rounded to three decimals and ends exactly in column 80, which leaves no room
    // for the feather after it.
    EXPECT_EQ(lines[0], Padded(start + "       12345.679", 80));
    // -7.25 is exact in binary, so one decimal is a true tie, and the expected text takes the even
    // digit: -7.2, not -7.3.
    EXPECT_EQ(lines[1], Padded(start + "  -7.2", 80));
}

TEST(P190FileBuilderTest, MicrosecondRecordsAre86Columns)
{
    UkooaFileBuilderParms parms;
    parms.microsecondTime = true;
    WrittenFile file(0, parms);
    file.builder->WritePointRecord(PointRecord());
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 86u);
    // Offset 70 is column 71, where day and time begin. The nine usual characters plus a point and
    // six digits end at column 86, so these lines are longer than the normal 80.
    EXPECT_EQ(lines[0].substr(70), "123040506.123456");
}

// A northing of ten million or more needs ten characters with one decimal, but has nine columns.
// Mode 0 takes 10,000,000 off, so 10000123.4 prints as 123.4; mode 1 drops the northing's decimal;
// mode 2 prints both coordinates whole.
TEST(P190FileBuilderTest, LargeNorthingsFollowTheNorthingMode)
{
    struct Case {
        int mode;
        const char* expected;
        bool offsetApplied;
    };
    const Case cases[] = {{0, " 456789.1    123.4", true}, {1, " 456789.1 10000123", false},
                          {2, "   456789 10000123", false}};
    for (const Case& c : cases) {
        UkooaFileBuilderParms parms;
        parms.northingMode = c.mode;
        WrittenFile file(0, parms);
        // The flag has to start false, because the check after the write is meant to show that
        // this one record set it. It is the builder's record that printed northings were reduced,
        // which mode 0 alone does here.
        EXPECT_FALSE(file.builder->northingOffsetApplied);
        UkooaDataRecord record = PointRecord();
        record.northing = 10000123.4;
        file.builder->WritePointRecord(record);
        EXPECT_EQ(file.builder->northingOffsetApplied, c.offsetApplied) << c.mode;
        const auto lines = file.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(46, 18), c.expected) << "mode " << c.mode;
    }
    // Below the threshold mode 1 keeps the decimal.
    UkooaFileBuilderParms parms;
    // A fresh parameter set, since the ones in the loop went out of scope with each case.
    parms.northingMode = 1;
    // Formatting returns its text directly, so no output is passed. The cast to a reference throws
    // if the factory ever returns another builder for type 0, which fails the test at once.
    auto builder = Domain::UkooaFileBuilder::Create(0, nullptr, parms);
    auto& p190 = dynamic_cast<Domain::P190FileBuilder&>(*builder);
    // 9999999.8 is nine characters, the widest value that still fits, so it follows the easting
    // with no blank between.
    EXPECT_EQ(p190.FormatEastingNorthing(1.0, 9999999.8), "      1.09999999.8");
}

// The decimal is dropped per coordinate and depends on the rounded text, not on the raw value.
// -1541000.0 takes ten characters and becomes -1541000, while the easting beside it keeps its
// decimal.
TEST(P190FileBuilderTest, CoordinatesOneDecimalDoesNotLeaveInNineColumnsAreWrittenWithoutIt)
{
    // A polar stereographic northing of -1541000.0 once ran into column 65.
    struct Case {
        double easting, northing;
        std::string expected;  // columns 47-64
    };
    // The pairs around each limit differ by a few hundredths. -999999.94 rounds to -999999.9, nine
    // characters, and stays; -999999.96 would round to -1000000.0, ten characters, and loses the
    // decimal. 9999999.94 and 9999999.96 do the same on the positive side.
    const Case cases[] = {
        {560050.0, -1541000.04, " 560050.0 -1541000"},
        {-1541000.0, 560050.0, " -1541000 560050.0"},
        {-999999.9, -999999.94, "-999999.9-999999.9"},
        {-999999.96, 12345.6, " -1000000  12345.6"},
        {9999999.94, 1.0, "9999999.9      1.0"},
        {9999999.96, 1.0, " 10000000      1.0"},
    };
    UkooaFileBuilderParms parms;
    parms.northingMode = 1;
    for (const Case& c : cases) {
        WrittenFile file(0, parms);
        UkooaDataRecord record = PointRecord();
        record.easting = c.easting;
        record.northing = c.northing;
        file.builder->WritePointRecord(record);
        const auto lines = file.Lines();
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), 80u);
        EXPECT_EQ(lines[0].substr(46, 18), c.expected) << c.easting << " " << c.northing;
    }
    // Checks the fit test on its own as value, width, decimals and result. Rounding counts here
    // too: -99999999.4 gives nine characters with no decimals, but -99999999.6 becomes -100000000,
    // which is ten. The last row needs 13 characters for 11 columns.
    for (const auto& [value, width, decimals, fits] : std::vector<std::tuple<double, int, int, bool>>{
             {-999999.94, 9, 1, true}, {-999999.96, 9, 1, false}, {-99999999.4, 9, 0, true},
             {-99999999.6, 9, 0, false}, {999999999.4, 9, 0, true}, {12345678.0, 11, 4, false}})
        EXPECT_EQ(Domain::UkooaColumns::FitsFixed(value, width, decimals), fits) << value;
}

// An R line holds up to three groups of 26 columns: 4 for the number, 9 easting, 9 northing and 4
// depth. With the R in front and the streamer in column 80 that fills the line, so a fourth group
// starts a second line.
TEST(P190FileBuilderTest, FourReceiverGroupsMakeTwoRLines)
{
    WrittenFile file(0);
    Domain::UkooaReceiverGroups groups;
    // The depths step over the limit of their four columns: 99.9 fills them and touches the
    // streamer character, while 100.0 loses its decimal and prints as 100.
    groups[1] = {{1, 456789.1, 6543210.9, 7.5},
                 {2, 456801.6, 6543211.2, 7.6},
                 {3, 456814.1, 6543211.5, 99.9},
                 {4, 456826.6, 6543211.8, 100.0}};
    // A streamer without groups must give no line at all, so the expected output goes straight
    // from streamer 1 to 36.
    groups[2] = {};
    // Column 80 has room for one character, so the streamer number is coded: 36 comes out as a
    // lower-case a, the next symbol once nine digits and 26 capitals are used up.
    groups[36] = {{5, 1.0, 2.0, 3.0}};
    file.builder->WriteReceiverGroups(groups);
    const auto lines = file.Lines();
    const std::vector<std::string> expected = {
        "R   1 456789.16543210.9 7.5   2 456801.66543211.2 7.6   3 456814.16543211.599.91",
        "R   4 456826.66543211.8 100" + Blanks(52) + "1",
        "R   5      1.0      2.0 3.0" + Blanks(52) + "a"};
    EXPECT_EQ(lines, expected);
}

// Differs from point records: in mode 1 a large northing makes the easting of the same group lose
// its decimal as well, where a point record would keep it.
TEST(P190FileBuilderTest, ReceiverGroupsInNorthingModeOneDropBothDecimals)
{
    UkooaFileBuilderParms parms;
    parms.northingMode = 1;
    auto builder = Domain::UkooaFileBuilder::Create(0, nullptr, parms);
    auto& p190 = dynamic_cast<Domain::P190FileBuilder&>(*builder);
    EXPECT_EQ(p190.FormatReceiverGroup({12, 456789.1, 10000123.4, 7.5}), "  12   456789 10000123 7.5");
    parms.northingMode = 0;
    // The mode is given at creation, so a second builder is needed for mode 0. Its northing is
    // reduced by 10,000,000 and both decimals stay; formatting alone, with nothing written, is
    // enough to set the offset flag.
    builder = Domain::UkooaFileBuilder::Create(0, nullptr, parms);
    auto& reducing = dynamic_cast<Domain::P190FileBuilder&>(*builder);
    EXPECT_EQ(reducing.FormatReceiverGroup({12, 456789.1, 10000123.4, 7.5}), "  12 456789.1    123.4 7.5");
    EXPECT_TRUE(builder->northingOffsetApplied);
}

// Covers the defaults. A vessel with no sources, streamers or other nodes gives one N/A line for
// each kind, and an unset date and tape version are filled in, while other empty texts leave their
// line with a blank value.
TEST(P190FileBuilderTest, GeneralHeaderWithoutNodesWritesNotApplicableLines)
{
    WrittenFile file(0);
    UkooaHeader header;
    header.surveyArea = "North Sea";
    Domain::VesselNodes vessel;
    vessel.name = "Vessel 1";
    vessel.id = "1";
    header.vessels.push_back(vessel);
    // The code rises by one per offset, giving H0900, H0901 and H0902. Each row prints two numbers
    // of 4 columns and two offsets of 8 columns with two decimals.
    header.systemOffsets = {{"OFFSET SYSTEM TO SOURCE 1", 1, 2, -12.5, 150.25},
                            {"OFFSET SYSTEM TO SOURCE 2", 1, 2, 12.5, 150.25},
                            {"OFFSET SYSTEM TO STREAMER 1", 1, 2, 0.0, -250.0}};
    header.receiverGroupsPerShot = 240;
    file.builder->WriteGeneralHeader(header);
    const auto lines = file.Lines();
    const auto line = [](const std::string& code, const std::string& label, const std::string& value) {
        return HeaderLine(code, 5, label, value);
    };
    // The full list is compared, so order, padding and the absence of further lines are all
    // checked. The tape date relies on a fixed clock in the test setup.
    const std::vector<std::string> expected = {
        line("H0100", "SURVEY AREA", "North Sea"),
        line("H0101", "SURVEY DETAILS", ""),
        line("H0102", "VESSEL DETAILS", Padded("Vessel 1", 24) + "   1"),
        line("H0103", "SOURCE DETAILS", "N/A"),
        line("H0104", "STREAMER DETAILS", "N/A"),
        line("H0105", "OTHER DETAILS", "N/A"),
        line("H0200", "SURVEY DATE", ""),
        line("H0201", "TAPE DATE", "Wednesday 16 December 2026 - 11:27pm"),
        line("H0202", "TAPE VERSION", "UK00A P1/90"),
        line("H0203", "LINE PREFIX", "N/A"),
        line("H0300", "CLIENT", ""),
        line("H0400", "GEOPHYSICAL CONTRACTOR", ""),
        line("H0500", "POSITIONING CONTRACTOR", ""),
        line("H0600", "POSITIONING PROCESSING", ""),
        line("H0700", "POSITIONING SYSTEM", ""),
        line("H0800", "COORDINATE POSITION", ""),
        line("H0900", "OFFSET SYSTEM TO SOURCE 1", "   1   2  -12.50  150.25"),
        line("H0901", "OFFSET SYSTEM TO SOURCE 2", "   1   2   12.50  150.25"),
        line("H0902", "OFFSET SYSTEM TO STREAMER 1", "   1   2    0.00 -250.00"),
        line("H1000", "CLOCK TIME", ""),
        line("H1100", "RECEIVER GROUPS PER SHOT", " 240"),
    };
    EXPECT_EQ(lines, expected);
}

// Rows are grouped by vessel: the vessel, its nodes, then its comment, before the next vessel
// begins. N/A is written for a kind that no vessel has, so the second vessel gets no N/A for
// sources although it has none, and OTHER DETAILS appears once at the end.
TEST(P190FileBuilderTest, VesselRowsComeWithTheirNodesAndComment)
{
    WrittenFile file(0);
    UkooaHeader header;
    header.issueDate = "16/12/2026";
    header.issueDateLabel = "PREPLOT ISSUE DATE";
    header.tapeVersion = "VERSION 2";
    header.linePrefix = "NS26";
    Domain::VesselNodes first;
    first.name = "Vessel 1";
    first.id = "1";
    first.sources = {{"Source 1", "1", "1", "", "", ""}, {"Source 2", "1", "2", "", "", ""}};
    // The empty string keeps its place: the row prints vessel 1, four blanks, then 1 in the
    // following four columns.
    first.streamers = {{"Streamer 1  240 ch", "1", "", "1", "", ""}};
    // The line break splits the comment, and each part becomes its own H2600 line.
    first.comment = "two sources\nand a streamer";
    Domain::VesselNodes second;
    second.name = "Vessel 2";
    second.id = "2";
    header.vessels = {first, second};
    file.builder->WriteGeneralHeader(header);
    const auto lines = file.Lines();
    const std::vector<std::string> expected = {
        HeaderLine("H0102", 5, "VESSEL DETAILS", Padded("Vessel 1", 24) + "   1"),
        HeaderLine("H0103", 5, "SOURCE DETAILS", Padded("Source 1", 24) + "   1   1"),
        HeaderLine("H0103", 5, "SOURCE DETAILS", Padded("Source 2", 24) + "   1   2"),
        HeaderLine("H0104", 5, "STREAMER DETAILS", Padded("Streamer 1  240 ch", 24) + "   1       1"),
        Padded("H2600 two sources", 80),
        Padded("H2600 and a streamer", 80),
        HeaderLine("H0102", 5, "VESSEL DETAILS", Padded("Vessel 2", 24) + "   2"),
        HeaderLine("H0105", 5, "OTHER DETAILS", "N/A"),
    };
    // Skips H0100 and H0101 and compares the next eight lines, from the first vessel row to the
    // closing N/A row.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 10), expected);
    // A given issue date replaces the clock value, and its label replaces TAPE DATE.
    EXPECT_EQ(WithCode(lines, "H0201")[0], HeaderLine("H0201", 5, "PREPLOT ISSUE DATE", "16/12/2026"));
    EXPECT_EQ(WithCode(lines, "H0202")[0], HeaderLine("H0202", 5, "TAPE VERSION", "VERSION 2"));
    EXPECT_EQ(WithCode(lines, "H0203")[0], HeaderLine("H0203", 5, "LINE PREFIX", "NS26"));
}

// Checks the order at both ends of the file. Extra lines go out as they stand, code included,
// whereas comments get the H2600 code added. EOF comes from its own call, which has to follow the
// header.
TEST(P190FileBuilderTest, HeaderWritesGeneralGeodeticExtraAndCommentLinesInOrder)
{
    WrittenFile file(0);
    UkooaHeader header;
    header.extraHeaderLines = {"H2700EXTRA LINE"};
    header.commentLines = {"first comment"};
    file.builder->WriteHeader(header);
    file.builder->WriteEOF();
    const auto lines = file.Lines();
    // Guards the indexes below: they subtract from an unsigned size, which would wrap round on a
    // shorter list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front().substr(0, 5), "H0100");
    EXPECT_EQ(lines[lines.size() - 3], Padded("H2700EXTRA LINE", 80));
    EXPECT_EQ(lines[lines.size() - 2], Padded("H2600 first comment", 80));
    EXPECT_EQ(lines.back(), Padded("EOF", 80));
    // One line each of H1400 and H2302 shows that the geodetic block was written, and not twice.
    EXPECT_EQ(WithCode(lines, "H1400").size(), 1u);
    EXPECT_EQ(WithCode(lines, "H2302").size(), 1u);
}

// --- SPS ---------------------------------------------------------------------

TEST(SPSFileBuilderTest, SemicolonsFollowTheRecordCode)
{
    // The choice goes by the whole code, not by its prefix: H021 and H022 end in a semicolon while
    // H023 does not, and H02 does while H20 does not.
    const std::vector<std::string> withSemicolon = {"H00", "H01", "H02", "H021", "H022", "H03", "H04", "H05",
                                                    "H06", "H07", "H08", "H09",  "H10",  "H11", "H13", "H15",
                                                    "H16", "H17", "H18", "H19",  "H31",  "H40", "H61", "H700"};
    const std::vector<std::string> without = {"H023", "H12",  "H14",  "H20",  "H201", "H210", "H220",
                                              "H231", "H232", "H241", "H242", "H257", "H259", "H26"};
    WrittenFile file(2);
    // The trailing blanks in the value matter: they must be removed before the semicolon is added,
    // giving "value;" and not "value   ;".
    for (const std::string& code : withSemicolon)
        file.builder->WriteHeaderLine(code, "Label", "value   ");
    for (const std::string& code : without)
        file.builder->WriteHeaderLine(code, "Label", "value   ");
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), withSemicolon.size() + without.size());
    // Lines come back in writing order, so an index below the size of the first list belongs to it
    // and the rest map onto the second list.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool semicolon = i < withSemicolon.size();
        const std::string& code = semicolon ? withSemicolon[i] : without[i - withSemicolon.size()];
        EXPECT_EQ(lines[i], HeaderLine(code, 4, "Label", semicolon ? "value;" : "value")) << code;
    }
}

// File type 2 announces itself as SPS 2.1. Empty values still get their semicolon, so H03 holds a
// lone one, and an unset coordinate offset prints None. The line sequence number is right-aligned
// in five columns and has no semicolon.
TEST(SPSFileBuilderTest, GeneralHeaderOfRevisionTwo)
{
    WrittenFile file(2);
    UkooaHeader header;
    header.surveyArea = "North Sea   ";
    header.surveyDate = "01/12/2026";
    header.tapeVersion = "TAPE 1";
    header.lineSequenceNumber = 42;
    header.positioningProcessingContractor = "Processor";
    header.fieldComputer = "Computer";
    header.coordinatePosition = "Receiver";
    file.builder->WriteGeneralHeader(header);
    const auto lines = file.Lines();
    const auto line = [](const std::string& code, const std::string& label, const std::string& value) {
        return HeaderLine(code, 4, label, value);
    };
    const std::vector<std::string> expected = {
        line("H00", "SPS format version num.", "SPS 2.1;"),
        line("H01", "Description of survey area", "North Sea;"),
        line("H02", "Date of survey", "01/12/2026;"),
        line("H021", "Post-plot date of issue", "Wednesday 16 December 2026 - 11:27pm;"),
        line("H022", "Tape/disk identifier", "TAPE 1;"),
        line("H023", "Line sequence number", "   42"),
        line("H03", "Client", ";"),
        line("H04", "Geophysical contractor", ";"),
        line("H05", "Positioning contractor", ";"),
        line("H06", "Pos. proc. contractor", "Processor;"),
        line("H07", "Field computer system(s)", "Computer;"),
        line("H08", "Coordinate location", "Receiver;"),
        line("H09", "Offset from coord. location", "None;"),
        line("H10", "Clock time w.r.t. GMT", ";"),
        line("H11", "Spare", ";"),
    };
    EXPECT_EQ(lines, expected);
}

// Revision 2 gives the line name 10 columns and the point number 10 with two decimals; revision 1
// gives them 16 and 8 with a whole number. Names beyond that are cut, so the columns after them do
// not move.
TEST(SPSFileBuilderTest, ShortRecordsCutTheLineNameToItsColumns)
{
    UkooaFileBuilderParms parms;
    parms.shortPointRecords = true;
    parms.northingMode = 1;
    // SPS gives the northing ten columns, one more than P1/90, so a blank remains before this
    // seven-digit value.
    const std::string coordinates = " 456789.1 6543210.9";
    struct Case {
        int revision;
        const char* lineName;
        std::string expected;
    };
    const Case cases[] = {
        {2, "L1001", "SL1001        1001.00  1V1" + Blanks(20) + coordinates},
        {2, "LINE-NAME-LONGER", "SLINE-NAME-   1001.00  1V1" + Blanks(20) + coordinates},
        {1, "L1001", "SL1001               10011V1" + Blanks(18) + coordinates},
        {1, "LINE-NAME-LONGER-THAN-16", "SLINE-NAME-LONGER    10011V1" + Blanks(18) + coordinates},
    };
    for (const Case& c : cases) {
        WrittenFile file(c.revision, parms);
        UkooaDataRecord record = PointRecord();
        record.line_name = c.lineName;
        record.point_number = 1001.0;
        record.point_code = {'V', '1'};
        record.northing = 6543210.94;
        file.builder->WritePointRecord(record);
        const auto lines = file.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // Checks the expectation itself: the short form ends at column 65 in both revisions, and a
        // miscounted blank in the table would show up here.
        EXPECT_EQ(c.expected.size(), 65u);
        EXPECT_EQ(lines[0], Padded(c.expected, 80)) << c.revision << " " << c.lineName;
    }
}

// In full records revision 2 sets the line name to the right of its columns, while revision 1
// keeps it on the left.
TEST(SPSFileBuilderTest, FullRecordsOfBothRevisions)
{
    UkooaDataRecord record = PointRecord();
    record.line_name = "L1001";
    record.point_number = 1001.0;
    record.point_code = {'V', '1'};
    record.point_depth = 5.0;
    record.seismic_datum = 12;
    record.surface_elevation = -3.5;
    const std::string tail = " 456789.1 6543210.9  -3.5123040506";
    struct Case {
        int revision;
        double waterDepth;
        std::string expected;
    };
    // A water depth too wide for its columns is left blank, unlike the 999999 of P1/90. In
    // revision 1 depths print whole, so 123.45 gives 123, but 12345.6 would need five digits and
    // is dropped. Revision 2 keeps one decimal and drops 12345678.0.
    const Case cases[] = {
        {1, 123.45, "SL1001               10011V1     5.0  12   123" + tail},
        {1, 12345.6, "SL1001               10011V1     5.0  12      " + tail},
        {2, 45.6, "S     L1001   1001.00  1V1     5.0  12    45.6" + tail},
        {2, 12345678.0, "S     L1001   1001.00  1V1     5.0  12        " + tail},
    };
    for (const Case& c : cases) {
        WrittenFile file(c.revision);
        record.water_depth = c.waterDepth;
        file.builder->WritePointRecord(record);
        const auto lines = file.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(c.expected.size(), 80u);
        EXPECT_EQ(lines[0], c.expected) << c.revision << " " << c.waterDepth;
    }
}

TEST(SPSFileBuilderTest, ExtendedRecordIs107ColumnsWithWholeSeconds)
{
    UkooaFileBuilderParms parms;
    parms.extendedRecords = true;
    parms.microsecondTime = true;
    WrittenFile file(2, parms);
    UkooaDataRecord record = PointRecord();
    record.line_name = "L1001";
    record.point_number = 1001.0;
    record.time.seconds = 6.1234567;
    record.extension.qualifier = 'Q';
    record.extension.value1 = 12;
    record.extension.value2 = 7;
    record.extension.value3 = 3;
    // Codes 0, 1 and 2 print as digits, while 3 and -1 leave their columns blank.
    record.extension.status = {0, 1, 2, 3, -1};
    record.extension.value4 = Domain::UkooaRecordExtension::NoValue;
    file.builder->WritePointRecord(record);
    // Rounding .9999999 to six digits would give 1000000, which needs a seventh column and belongs
    // to the next second. The expected fraction therefore stops at 999999 and the whole second
    // remains 06.
    record.time.seconds = 6.9999999;  // would round to a whole second
    record.extension.value4 = 321;
    file.builder->WritePointRecord(record);
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 107u);
    EXPECT_EQ(lines[0].substr(71, 9), "123040506");
    EXPECT_EQ(lines[0].substr(80), "Q123457   1200703012       ");
    EXPECT_EQ(lines[1].substr(80), "Q999999   1200703012    321");
}

// A C record needs both the builder option and the flag on the record. If either is missing the
// same point is written as an S record, and the two halves of the test take away one at a time.
TEST(SPSFileBuilderTest, CRecordsOnlyWhenBothAskForThem)
{
    UkooaDataRecord record = PointRecord();
    record.point_number = 1001.0;
    // A C record prints a calendar date, so the day of the year is converted: January to November
    // 2026 have 334 days, which makes day 350 the 16th of December.
    record.time.day_of_year = 350;
    record.time.seconds = 6.5;
    record.c_record = true;
    UkooaFileBuilderParms parms;
    parms.cRecords = true;
    // The label takes the place of the line name and is cut to seven characters, LABEL12.
    parms.recordLabel = "LABEL12345";
    WrittenFile file(2, parms);
    file.builder->WritePointRecord(record);
    record.c_record = false;
    file.builder->WritePointRecord(record);
    auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Padded("CLABEL12   1001.00" + Blanks(16) + "2026121604" + "05" + "06.500000", 80));
    EXPECT_EQ(lines[1][0], 'S');

    // The other half: the record asks for a C record, but the default options do not.
    WrittenFile plain(2);
    record.c_record = true;
    plain.builder->WritePointRecord(record);
    lines = plain.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], 'S');
}

// Every record layout above, written again under a decimal-comma locale.
std::vector<std::string> RecordsOfEveryForm()
{
    std::vector<std::string> all;
    const auto write = [&all](int fileType, UkooaFileBuilderParms parms) {
        WrittenFile file(fileType, parms);
        UkooaDataRecord record = PointRecord();
        record.water_depth = 45.6;
        record.surface_elevation = -3.5;
        // Set for all forms, but it takes effect just where the options ask for C records too.
        record.c_record = true;
        file.builder->WritePointRecord(record);
        file.builder->WriteReceiverGroups({{1, {{1, 456789.1, 6543210.9, 7.5}}}});
        file.builder->WriteWaypoint(456789.06, 6543210.94);
        for (const std::string& line : file.Lines())
            all.push_back(line);
    };
    // The options build up from call to call: defaults, then microseconds, then extended records
    // as well, then C records on top. The lambda takes them by value, so each file works with its
    // own copy.
    for (const int fileType : {0, 1, 2}) {
        UkooaFileBuilderParms parms;
        write(fileType, parms);
        parms.microsecondTime = true;
        write(fileType, parms);
        parms.extendedRecords = true;
        write(fileType, parms);
        parms.cRecords = true;
        write(fileType, parms);
        // Clears the options gathered so far, so that the short form with whole coordinates is
        // written without them.
        parms = {};
        parms.shortPointRecords = true;
        parms.northingMode = 2;
        write(fileType, parms);
    }
    return all;
}

// The first set is made before the locale changes and serves as the reference, so the test needs
// no expected text of its own. A number formatted through the C or C++ locale would print 45,6 and
// shift from the reference.
TEST(UkooaRecordsTest, EveryFormIsTheSameUnderACommaLocale)
{
    const std::vector<std::string> plain = RecordsOfEveryForm();
    // Looks for a comma between two digits, which also catches a wrong reference when the program
    // already starts in such a locale.
    const std::regex decimalComma("[0-9],[0-9]");
    for (const std::string& line : plain)
        EXPECT_FALSE(std::regex_search(line, decimalComma)) << line;
    TestSupport::CommaLocale locale;
    // Without the locale the second run would prove nothing, so the test reports itself as
    // skipped; the comma search above has still been made.
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(RecordsOfEveryForm(), plain);
}

// --- P6/98 -------------------------------------------------------------------

TEST(P698FileBuilderTest, HeaderWithoutBinGridEndsAtH0700)
{
    // File type 4 selects P6/98. Without a bin grid H0700 must be the last line before the
    // comments, which is why it is looked up from the end.
    WrittenFile file(4);
    UkooaHeader header;
    header.projectName = "Survey 3D";
    header.binGridDescriptor = "Acquisition";
    header.commentLines = {"comment"};
    file.builder->WriteHeader(header);
    const auto lines = file.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], HeaderLine("H0100", 6, "3D Survey Name", "Survey 3D"));
    EXPECT_EQ(lines[1], HeaderLine("H0200", 6, "Bin Grid Descriptor", "Acquisition"));
    EXPECT_EQ(lines[lines.size() - 2], HeaderLine("H0700", 6, "Descr of Angular Units", "1  Degrees"));
    EXPECT_EQ(lines.back(), Padded("H2100 comment", 80));
    EXPECT_EQ(WithCode(lines, "H0600")[0],
              HeaderLine("H0600", 6, "Descr of Linear Units", Padded("1 Metres", 26) + " 1.000000000000"));
}

// Shares the setup for bin grid lines: one helper makes the operation, the other writes a geodetic
// header with it and returns the part that describes the grid.
class P698BinGridTest : public ::testing::Test {
protected:
    // A bin grid operation stored from the bin grid to the projected CRS, as P6/11 files define it.
    const Domain::EPSG::CoordinateTransformation* BinGrid(double bearingDegrees)
    {
        UkooaTest::BinGridValues values;
        values.bearingDegrees = bearingDegrees;
        // The member owns the operation and the caller gets a plain pointer. A further call
        // replaces and frees the previous one, so a returned pointer is good only until the next
        // call.
        transformation = UkooaTest::MakeBinGrid(fixture, values);
        return transformation.get();
    }

    // Writes the geodetic header alone and keeps the lines after H0700. The grid centre is set
    // here because it is passed beside the operation, not in it; it ends up in the H1000 line.
    std::vector<std::string> BinGridLines(const Domain::EPSG::CoordinateTransformation* binGrid)
    {
        WrittenFile file(4);
        Domain::UkooaGeodeticsEPSG geodetics;
        geodetics.projectedToBinGrid = binGrid;
        geodetics.binGridCentreI = 120.5;
        geodetics.binGridCentreJ = 300.25;
        file.builder->WriteGeodeticHeader(geodetics);
        const auto lines = file.Lines();
        std::vector<std::string> binGridLines;
        bool afterAngularUnits = false;
        for (const std::string& line : lines) {
            if (afterAngularUnits)
                binGridLines.push_back(line);
            // Updated after the push, so the H0700 line itself is left out and collecting starts
            // with the line after it.
            afterAngularUnits = afterAngularUnits || line.compare(0, 5, "H0700") == 0;
        }
        return binGridLines;
    }

    // Declared before the operation and so destroyed after it, which keeps whatever the operation
    // was built from alive for as long as it exists.
    TransformationTest::Fixture fixture;
    std::unique_ptr<Domain::EPSG::CoordinateTransformation> transformation;
};

TEST_F(P698BinGridTest, WritesTheTenParametersAfterH0700)
{
    const auto lines = BinGridLines(BinGrid(20.0));
    const std::vector<std::string> expected = {
        HeaderLine("H0800", 6, "Bin Grid Origin (Io,Jo)", "     1.0000      1.0000"),
        HeaderLine("H0900", 6, "Bin Grid Origin (E,N)", "   456781.00E   5836723.00N"),
        HeaderLine("H1000", 6, "Scale Factor at (I,J)", "0.9998400000    120.5000    300.2500"),
        HeaderLine("H1100", 6, "Nom Bin Width on I axis", " 25.0000"),
        HeaderLine("H1150", 6, "Nom Bin Width on J axis", " 12.5000"),
        HeaderLine("H1200", 6, "Grid Bear J axis (dms)", "  20 0 0.000"),
        HeaderLine("H1300", 6, "Bin Node Increment I axis", "    1.000"),
        HeaderLine("H1350", 6, "Bin Node Increment J axis", "    2.000"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(P698BinGridTest, BearingIsBroughtIntoAFullCircleAndRoundedToItsPrintedSeconds)
{
    // -30 gains a full turn and gives 330. 59.9996 seconds would print as 60.000, so the carry
    // runs through the minutes to 11 degrees. 359.9999999 rounds up to 360 and must wrap to 0.
    // 45.5 shows the packed form: 45 degrees and 30 minutes with no blank between.
    const std::pair<double, const char*> cases[] = {
        {-30.0, " 330 0 0.000"},
        {10.0 + 59.0 / 60.0 + 59.9996 / 3600.0, "  11 0 0.000"},
        {359.9999999, "   0 0 0.000"},
        {45.5, "  4530 0.000"},
    };
    for (const auto& [bearing, expected] : cases) {
        const auto lines = BinGridLines(BinGrid(bearing));
        // Stops before index 5 is read, the H1200 line, if the block is not complete.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[5], HeaderLine("H1200", 6, "Grid Bear J axis (dms)", expected)) << bearing;
    }
}

}  // namespace
