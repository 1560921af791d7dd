// The P1/90 preplot writer: its point records column by column, the line and
// polygon files read back line by line, and its failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/StreamWriter.h"
#include "domain/preplot/formats/PreplotP190FileWriter.h"
#include "domain/preplot/formats/PreplotUkooaOutputFile.h"
#include "domain/preplot/formats/tests/UkooaWriterTestSupport.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace {

using Domain::PreplotP190FileWriter;
using UkooaWriterTest::Degrees;
using UkooaWriterTest::LinesStartingWith;
using UkooaWriterTest::ReadLines;

// Tests change project first and write afterwards: WriteRecords and WriteLineFile each take a new
// Bundle() and a new writer, so a test can write several files in a loop with different settings.
class P190WriterTest : public UkooaWriterTest::WriterFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the record type chosen here is the one that stands;
        // it is why the records of most tests start with S.
        WriterFixture::SetUp();
        project.shot_points.record_type = Domain::OutputRecordType::Source;
    }

    // The records of the points, each through WritePointRecord, read back.
    std::vector<std::string> WriteRecords(const std::vector<Domain::PreplotPoint>& points, bool hasLength = false,
                                          double length = 0.0)
    {
        auto data = Bundle();
        PreplotP190FileWriter writer(*data, nullptr);
        const std::string path = PathOf("records.P190");
        {
            App::TextStreamWriter stream(path);
            auto builder =
                Domain::UkooaFileBuilder::Create(Domain::UkooaP190, &stream, Domain::MakePreplotBuilderParms(0));
            for (const Domain::PreplotPoint& point : points)
                writer.WritePointRecord(*builder, "1001", 1, point, hasLength, length);
            // The builder was given the address of the stream, so it is destroyed while the stream
            // is still open. Closing the stream comes next, and only then is the file read back.
            builder.reset();
            EXPECT_TRUE(stream.Close());
        }
        return ReadLines(path);
    }

    // The longitude is negated outside Degrees, so the west hemisphere shows up as a W: 1 degree 5
    // minutes 30.50 seconds prints as 0010530.50W.
    static Domain::PreplotPoint ExamplePoint()
    {
        Domain::PreplotPoint point;
        point.sp = 101.0;
        point.lat = Degrees(51, 30, 15.25);
        point.lon = -Degrees(1, 5, 30.50);
        point.e = 512.5;
        point.n = 987.5;
        return point;
    }

    // A line of three segments, 100 m apart, shot points 101 to 131.
    static Domain::PreplotLine ThreeSegmentLine(const std::string& name)
    {
        // Neighbouring segments share their end point and its shot point (111, 121), so a file has
        // to write these once: three segments give four records, not six.
        Domain::PreplotLine line = OutputFixture::Line(
            name, {OutputFixture::Segment(101, 111, 500000, 5800000, 500000, 5800100),
                   OutputFixture::Segment(111, 121, 500000, 5800100, 500000, 5800200),
                   OutputFixture::Segment(121, 131, 500000, 5800200, 500000, 5800300)});
        // Every end gets the same latitude and longitude; the tests on this line check names, shot
        // points, lengths and headers, not positions.
        for (Domain::PreplotLineSegment& segment : line.segments) {
            segment.lat1 = segment.lat2 = Degrees(52, 0, 0);
            segment.lon1 = segment.lon2 = Degrees(3, 0, 0);
        }
        // The two totals differ on purpose, so that the printed length tells which one was taken:
        // 300.000 for grid, 300.500 for ellipsoid.
        line.total_grid_len = 300.0;
        line.total_ellip_len = 300.5;
        return line;
    }

    std::vector<std::string> WriteLineFile(const std::vector<Domain::PreplotLine>& lines, int kind,
                                           App::StringList* errors = nullptr)
    {
        auto data = Bundle();
        PreplotP190FileWriter writer(*data, nullptr);
        writer.WriteLines(Base(), lines, kind);
        // Without a list to fill, any writer error fails the test. The message calls front() only
        // once the expectation has failed, so the error list is not empty at that point.
        if (errors)
            *errors = writer.GetErrors();
        else
            EXPECT_FALSE(writer.HasErrors()) << writer.GetErrors().front();
        return ReadLines(Base() + ".P190");
    }
};

TEST_F(P190WriterTest, WritesThePointRecordColumnByColumn)
{
    const auto lines = WriteRecords({ExamplePoint()});
    ASSERT_EQ(lines.size(), 1u);
    // The type is in column 1, the line name in 2 to 13, the vessel id in 17, the source id in 18,
    // the shot point in 20 to 25, the latitude in 26 to 35, the longitude in 36 to 46, the easting
    // in 47 to 55 and the northing in 56 to 64. The 16 blanks fill 65 to 80, since no length is
    // asked for.
    EXPECT_EQ(lines[0], "S1001           11    101513015.25N0010530.50W    512.5    987.5" + std::string(16, ' '));
}

TEST_F(P190WriterTest, PointRecordEdgeCases)
{
    struct Case {
        const char* name;
        double northing;
        double latitudeSeconds;
        int vesselId;
        std::size_t column;  // 1-based first column of the expected text
        std::string expected;
    };
    // The northing has nine columns: 9999999.8 just fits, while 10000000.0 would need ten and so
    // loses its decimal. Seconds of 59.996 round to 60.00, which must appear as 31 minutes and
    // 00.00 seconds. The vessel id has a single column, so 35 becomes a letter and ids without a
    // character leave a blank.
    const std::vector<Case> cases = {
        {"large northing without decimals", 10000000.0, 15.25, 1, 56, " 10000000"},
        {"northing just below keeps its decimal", 9999999.8, 15.25, 1, 56, "9999999.8"},
        {"seconds of 60.00 carry into the minute", 987.5, 59.996, 1, 26, "513100.00N"},
        {"vessel id 62 is blank", 987.5, 15.25, 62, 17, " 1"},
        {"negative vessel id is blank", 987.5, 15.25, -1, 17, " 1"},
        {"vessel id 35 is Z", 987.5, 15.25, 35, 17, "Z1"},
    };
    for (const Case& c : cases) {
        // Set before WriteRecords, which is where the bundle for the writer is taken.
        project.vessel.id = c.vesselId;
        Domain::PreplotPoint point = ExamplePoint();
        point.n = c.northing;
        point.lat = Degrees(51, 30, c.latitudeSeconds);
        const auto lines = WriteRecords({point});
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // The column counts from 1 and substr from 0, hence the minus 1. The vessel cases compare
        // two columns, so the source id 1 after a blank vessel id also shows that nothing has
        // shifted.
        EXPECT_EQ(lines[0].substr(c.column - 1, c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(P190WriterTest, RoundsTheShotPointHalfUp)
{
    Domain::PreplotPoint point = ExamplePoint();
    // A half tells the rounding rules apart: half up gives 101, while rounding to the even
    // neighbour would give 100. The six characters from index 19 are the shot point columns 20 to
    // 25.
    point.sp = 100.5;
    EXPECT_EQ(WriteRecords({point})[0].substr(19, 6), "   101");
}

// Both options want columns 65 to 80, so this test turns both on and checks which one each record
// and the header get.
TEST_F(P190WriterTest, LengthOnTheLastRecordAndFeatherOnTheOthers)
{
    project.output.output_line_length_p190 = true;
    project.output.output_feather_p190 = true;
    project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    const auto lines = WriteLineFile({ThreeSegmentLine("1001")}, PreplotP190FileWriter::SailLines);
    const auto records = LinesStartingWith(lines, "S1001");
    ASSERT_EQ(records.size(), 4u);  // the first point of each segment and the line's end
    // On these records the feather takes the six columns 65 to 70, and the ten after it stay blank
    // up to column 80.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(records[k].substr(64), "   0.0" + std::string(10, ' ')) << k;
    EXPECT_EQ(records[3].substr(64), "         300.000");
    // The header can describe columns 65 to 80 only once; with both options on, it is the length
    // that is described.
    EXPECT_EQ(LinesStartingWith(lines, "H2600       65-80           LINE LENGTH").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(lines, "H2600       65-80           FEATHER").empty());
    // The end mark is padded to the full record width: 3 characters and 77 blanks make 80.
    EXPECT_EQ(lines.back(), "EOF" + std::string(77, ' '));
}

TEST_F(P190WriterTest, EllipsoidalLengthInEllipsoidMode)
{
    project.output.output_line_length_p190 = true;
    project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    const auto records = LinesStartingWith(WriteLineFile({ThreeSegmentLine("1001")}, 0), "S1001");
    ASSERT_EQ(records.size(), 4u);
    // With the feather option not set here, the records before the last leave columns 65 to 80
    // blank.
    EXPECT_EQ(records[0].substr(64), std::string(16, ' '));
    EXPECT_EQ(records[3].substr(64), "         300.500");
}

// With an interval of 5, the first segment gives 101 and 106. The next step, 111, is the segment's
// end and is left to the following segment as its first point, so no number appears twice: 3 times
// 2 records plus the line's end make 7.
TEST_F(P190WriterTest, StepsTheOutputIntervalAlongEachSegment)
{
    project.shot_points.output_interval = 5;
    project.shot_points.record_type = Domain::OutputRecordType::Vessel;
    project.shot_points.inc = 1.0;
    project.shot_points.interval = 10.0;
    const auto records = LinesStartingWith(WriteLineFile({ThreeSegmentLine("7")}, 0), "V7 ");
    // Per segment its first point and one stepped point (106, 116, 126), then the end.
    std::vector<std::string> numbers;
    for (const std::string& record : records)
        numbers.push_back(record.substr(19, 6));
    EXPECT_EQ(numbers, (std::vector<std::string>{"   101", "   106", "   111", "   116", "   121", "   126",
                                                  "   131"}));
    for (const std::string& record : records)
        EXPECT_EQ(record[17], ' ') << "a vessel record has no source id";
}

TEST_F(P190WriterTest, RecordLineNamesFromTheLineNameOrTheBinNumber)
{
    struct Case {
        int surveyType;
        bool iAxisInline;
        const char* suffix;
        int position;
        std::string expected;  // columns 2 to 13
    };
    // LONGLINENAME1 has 13 characters, so its last one is cut, and a suffix behind it is lost as
    // well. A bin number is right-aligned in seven columns with two decimals, so the suffix X
    // lands in the eighth and blanks fill the name up to 12.
    const std::vector<Case> cases = {
        {Domain::SurveyType::ThreeD, false, "", Domain::LineNamePosition::Suffix, "LONGLINENAME"},
        {Domain::SurveyType::ThreeD, false, "X", Domain::LineNamePosition::Suffix, "LONGLINENAME"},  // cut to 12
        {Domain::SurveyType::OBN, false, "X", Domain::LineNamePosition::Suffix, "  12.50X    "},
        {Domain::SurveyType::OBN, true, "", Domain::LineNamePosition::Suffix, "   7.25     "},
        {Domain::SurveyType::OBN, true, "P", Domain::LineNamePosition::Prefix, "   7.25     "},  // no prefix here
    };
    for (const Case& c : cases) {
        project.general.survey_type = c.surveyType;
        project.bin_grid.iaxis_inline = c.iAxisInline;
        project.line_name.name = c.suffix;
        project.line_name.pos = c.position;
        Domain::PreplotLine line = ThreeSegmentLine("LONGLINENAME1");
        // One segment is enough here: it gives two records, its first point and the line's end,
        // and both must carry the same name.
        line.segments.resize(1);
        line.segments[0].I1 = 12.5;  // the start I
        line.segments[0].I2 = 7.25;  // the start J
        // A bare S is enough to pick out the records, as header lines start with H and the end
        // mark with E.
        const auto records = LinesStartingWith(WriteLineFile({line}, 0), "S");
        ASSERT_EQ(records.size(), 2u) << c.expected;
        EXPECT_EQ(records[0].substr(1, 12), c.expected);
        EXPECT_EQ(records[1].substr(1, 12), c.expected);
    }
}

TEST_F(P190WriterTest, PositionDescriptionAndFormatBlockFollowTheRecordType)
{
    struct Case {
        int recordType;
        int kind;
        const char* position;
        bool otherLine;
    };
    // Kind 1 outweighs the record type: a Source file is then described as Mean CMP. Vessel and
    // CMP share one description, and only Other adds the format block that defines Z.
    const std::vector<Case> cases = {
        {Domain::OutputRecordType::Other, 0, "Mean CMP", true},
        {Domain::OutputRecordType::Source, 0, "Source Centre", false},
        {Domain::OutputRecordType::Vessel, 0, "Sail Line (subsurface)", false},
        {Domain::OutputRecordType::CMP, 0, "Sail Line (subsurface)", false},
        {Domain::OutputRecordType::Source, 1, "Mean CMP", false},
    };
    for (const Case& c : cases) {
        project.shot_points.record_type = c.recordType;
        const auto lines = WriteLineFile({ThreeSegmentLine("1")}, c.kind);
        bool found = false;
        // rfind with position 0 can match only at the start of the line, so this looks for the
        // description in H0 lines and not in the H2600 ones.
        for (const std::string& line : lines)
            found = found || (line.rfind("H0", 0) == 0 && line.find(c.position) != std::string::npos);
        EXPECT_TRUE(found) << c.position;
        EXPECT_EQ(LinesStartingWith(lines, "H2600                       Z=OTHER, DEFINED IN H0800").size(),
                  c.otherLine ? 1u : 0u);
    }
}

// An empty text or a zero code must leave out the whole header line, not print it without a value.
TEST_F(P190WriterTest, HeaderValuesOnlyWhenGiven)
{
    project.info.project_id = "";
    project.info.country_code_numeric = 0;
    project.info.country_code_text = "NO";
    project.info.survey_layout_description = "Racetrack";
    const auto lines = WriteLineFile({ThreeSegmentLine("1")}, 0);
    // Values start in column 42, index 41. Using at(0) makes a missing line fail with an exception
    // instead of reading past an empty list. The blank after NO below shows that the value ends
    // there.
    EXPECT_EQ(LinesStartingWith(lines, "H2600 Project Name:").at(0).substr(41, 11), "North Block");
    EXPECT_EQ(LinesStartingWith(lines, "H2600 Text Country Code:").at(0).substr(41, 3), "NO ");
    EXPECT_EQ(LinesStartingWith(lines, "H2600 Survey Layout Description:").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(lines, "H2600 Project Identifier:").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H2600 Numeric Country Code:").empty());
    EXPECT_EQ(LinesStartingWith(lines, "H2600 Preplot version 3").size(), 1u);
}

TEST_F(P190WriterTest, ProjectTextsWithLineBreaksStayInTheirColumns)
{
    // A break copied as it is would end the fixed-width line early and leave its rest as a line
    // without a record code. The texts cover both CR LF and a single LF.
    project.info.project_id = "A\r\nB";
    project.info.header_client_comment = {"first\nsecond"};
    project.info.survey_area = "North\nSea";
    const auto lines = WriteLineFile({ThreeSegmentLine("1")}, 0);  // every line 80 columns, CR LF only at its end
    EXPECT_EQ(LinesStartingWith(lines, "H2600 Project Identifier:").size(), 1u);
}

TEST_F(P190WriterTest, NumbersUseAPointUnderACommaLocale)
{
    // The locale object lives to the end of the test, so it is in place while the records are
    // written.
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The length 1234.5 is asked for here, so that columns 65 to 80 are checked for the decimal
    // point too.
    const auto lines = WriteRecords({ExamplePoint()}, true, 1234.5);
    EXPECT_EQ(lines.at(0).substr(25), "513015.25N0010530.50W    512.5    987.5        1234.500");
}

TEST_F(P190WriterTest, AbortKeepsTheHeaderAndEndsWithEOF)
{
    auto data = Bundle();
    // The request is already there before writing starts, so not a single record may appear, yet
    // the file must still be finished with its end mark.
    data->abortRequested = true;
    PreplotP190FileWriter writer(*data, nullptr);
    writer.WriteLines(Base(), {ThreeSegmentLine("1")}, 0);
    const auto lines = ReadLines(Base() + ".P190");
    EXPECT_TRUE(LinesStartingWith(lines, "S1 ").empty());
    EXPECT_EQ(lines.back().substr(0, 3), "EOF");
}

TEST_F(P190WriterTest, PolygonFileNumbersItsNodesWithoutEOF)
{
    // The nodes hold only eastings and northings, so their latitudes need the projection. It is
    // opened before the bundle is taken.
    if (!OpenGeodetics())
        GTEST_SKIP() << skipReason;
    auto data = Bundle();
    PreplotP190FileWriter writer(*data, nullptr);
    const auto polygon = OutputFixture::Polygon({{456781, 5836723}, {466781, 5836723}, {466781, 5846723}});
    // Both calls use the same base name; the flag selects the receiver or the source file, whose
    // different endings keep the second call from overwriting the first.
    writer.WritePolygons(Base(), polygon, true);
    writer.WritePolygons(Base(), polygon, false);
    EXPECT_FALSE(writer.HasErrors());
    const auto receiver = ReadLines(Base() + ".rcvr_poly.P190");
    const auto records = LinesStartingWith(receiver, "Zrcvr polygon");
    ASSERT_EQ(records.size(), 3u);
    // Nodes count from 1 in the shot point columns. The three nodes give three records, so the
    // ring is not closed by repeating its first node.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(records[k].substr(19, 6), "     " + std::to_string(k + 1));
    EXPECT_EQ(records[0].substr(25, 10).back(), 'N');
    EXPECT_NE(records[0].substr(25, 2), "00");  // a real latitude, about 52 degrees
    // The last line of the file is the last node, which shows that no end mark follows.
    EXPECT_EQ(receiver.back(), records.back());
    EXPECT_EQ(LinesStartingWith(receiver, "H2600 Receiver polygon nodes").size(), 1u);
    const auto source = ReadLines(Base() + ".srce_poly.P190");
    EXPECT_EQ(LinesStartingWith(source, "Zsrce polygon").size(), 3u);
    EXPECT_EQ(LinesStartingWith(source, "H2600 Source polygon nodes").size(), 1u);
}

TEST_F(P190WriterTest, PolygonWithoutProjectionReportsTheCount)
{
    auto data = Bundle();  // no geodetics
    PreplotP190FileWriter writer(*data, nullptr);
    writer.WritePolygons(Base(), OutputFixture::Polygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}}), true);
    const std::string path = Base() + ".rcvr_poly.P190";
    // Four failed nodes give one message with their count, not four messages, and the records are
    // still written.
    EXPECT_EQ(writer.GetErrors(),
              App::StringList{"4 positions could not be converted and were written as 0: " + path});
    EXPECT_EQ(LinesStartingWith(ReadLines(path), "Zrcvr polygon").size(), 4u);
}

TEST_F(P190WriterTest, ReportsFilesThatCannotBeOpenedOrWritten)
{
    auto data = Bundle();
    {
        PreplotP190FileWriter writer(*data, nullptr);
        // The folder does not exist, so the file fails to open. The block gives this writer its
        // own error list, apart from the second one's below.
        const std::string base = PathOf("missing/out");
        writer.WriteLines(base, {ThreeSegmentLine("1")}, 0);
        EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot open file: " + base + ".P190" + ": No such file or directory"});
    }
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full can be opened, but each write to it fails with no space left. A link under the
    // output name therefore takes the writer past the opening and makes the writing itself fail.
    std::filesystem::create_symlink("/dev/full", Base() + ".P190");
    PreplotP190FileWriter writer(*data, nullptr);
    writer.WriteLines(Base(), {ThreeSegmentLine("1")}, 0);
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot write file: " + Base() + ".P190" + ": No space left on device"});
}

}  // namespace
