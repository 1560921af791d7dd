// The SPS preplot writer: short point records of both revisions, the order of
// the points, the node and polygon files of node surveys, and its warnings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/preplot/formats/PreplotSPSFileWriter.h"
#include "domain/preplot/formats/tests/UkooaWriterTestSupport.h"
#include "domain/preplot/output/tests/OutputFixture.h"

namespace {

using Domain::PreplotSPSFileWriter;
using UkooaWriterTest::LinesStartingWith;
using UkooaWriterTest::ReadLines;

// Writes SPS point files and checks their fixed columns, the order of the points, the header lines
// and the messages. WriteRecords covers the usual path: it bundles the project, writes the lines
// as a shot or receiver file and returns the point records, which Key and Columns help to compare.
// Node, polygon, abort and failure tests drive the writer directly. The writer gathers points from
// all lines before it sorts and writes them, so a stop can come between the two steps. Project
// settings are changed before the bundle is made.
class SPSWriterTest : public UkooaWriterTest::WriterFixture {
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        // Revision 1 selects the SPS 2.1 columns, and revision 0 those of SPS 1. The source code
        // 'A' is expected in column 25 of shot records.
        project.output.sps_format_revision = 1;
        project.shot_points.instrument_code_src = 'A';
    }

    // A line of one segment gives two point records, one for each end. The easting is the same at
    // both ends and the northing grows by 100, so a record can be told by its coordinates.
    static Domain::PreplotLine OneSegmentLine(const std::string& name, double fsp, double lsp, double e = 512.5,
                                              double n = 987.5)
    {
        return OutputFixture::Line(name, {OutputFixture::Segment(fsp, lsp, e, n, e, n + 100.0)});
    }

    // The point records of a shot ('S') or receiver ('R') file of the lines.
    std::vector<std::string> WriteRecords(const std::vector<Domain::PreplotLine>& lines, char letter = 'S',
                                          App::StringList* warnings = nullptr)
    {
        auto data = Bundle();
        PreplotSPSFileWriter writer(*data, nullptr);
        writer.WriteLines(Base(), lines, letter, letter == 'S' ? PreplotSPSFileWriter::ShotLines
                                                               : PreplotSPSFileWriter::ReceiverLines);
        EXPECT_FALSE(writer.HasErrors()) << writer.GetErrors().front();
        if (warnings)
            *warnings = writer.GetWarnings();
        else
            EXPECT_FALSE(writer.HasWarnings()) << writer.GetWarnings().front();
        return LinesStartingWith(ReadLines(Base() + "." + letter), std::string(1, letter));
    }

    // Columns 1 to 21 of an SPS 2.1 shot record.
    static std::string Key(const std::string& line, const std::string& point, char letter = 'S')
    {
        return letter + line + std::string(10 - line.size(), ' ') + std::string(10 - point.size(), ' ') + point;
    }

    // The first column counts from 1, as SPS columns do, while substr counts from 0.
    static std::vector<std::string> Columns(const std::vector<std::string>& records, std::size_t first,
                                            std::size_t count)
    {
        std::vector<std::string> texts;
        for (const std::string& record : records)
            texts.push_back(record.substr(first - 1, count));
        return texts;
    }
};

TEST_F(SPSWriterTest, WritesTheRevision2PointRecord)
{
    const auto records = WriteRecords({OneSegmentLine("1001", 1001, 1002)});
    ASSERT_EQ(records.size(), 2u);
    // The parts add up to 80 columns: 26 up to the point index and code, 20 blanks, 9 for the
    // easting, 10 for the northing and 15 blanks at the end.
    EXPECT_EQ(records[0], "S1001         1001.00  1A1" + std::string(20, ' ') + "    512.5     987.5" +
                              std::string(15, ' '));
}

// SPS 2.1 has the point in columns 12 to 21 with two decimals, SPS 1 in columns 18 to 25 as a
// whole number. The last point is 2000, so the case's own number sorts first and is found in
// records[0].
TEST_F(SPSWriterTest, PointNumbersByRevision)
{
    struct Case {
        int revision;
        double shotPoint;
        std::size_t column;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {1, 1001.5, 12, "   1001.50"},  // the fraction is kept: 1001 and 1001.5 stay two numbers
        {1, 1001.0, 12, "   1001.00"},
        {0, 1001.7, 18, "    1001"},  // SPS 1 cuts toward zero
        {0, 1001.0, 18, "    1001"},
    };
    for (const Case& c : cases) {
        project.output.sps_format_revision = c.revision;
        const auto records = WriteRecords({OneSegmentLine("7", c.shotPoint, 2000)});
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].substr(c.column - 1, c.expected.size()), c.expected) << c.shotPoint;
        // In SPS 1 the line name is followed by blanks up to column 17, just before the point
        // number.
        if (c.revision == 0)
            EXPECT_EQ(records[0].substr(0, 17), "S7" + std::string(15, ' '));
    }
}

// The names have 11 and 12 characters for a field of 10. Four records are affected, but the single
// warning counts lines: it names the first and adds "(and 1 more)" for the second.
TEST_F(SPSWriterTest, ALongLineNameIsCutToItsColumnWithOneWarning)
{
    App::StringList warnings;
    const auto records =
        WriteRecords({OneSegmentLine("12345678901", 1, 2), OneSegmentLine("ABCDEFGHIJKL", 1, 2)}, 'S', &warnings);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].substr(0, 21), "S1234567890      1.00");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("12345678901"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("(and 1 more)"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(Base() + ".S"), std::string::npos) << warnings[0];
}

// Line names compare as text, so "10" comes before "9" and the empty name before both. Segments
// that run downwards, such as 120 to 110, come out in rising order, and the two unnamed lines are
// merged into 10, 15, 20, 30.
TEST_F(SPSWriterTest, OrdersByLineTextThenPointKeepingTies)
{
    const auto records = WriteRecords({
        OneSegmentLine("9", 120, 110),
        OneSegmentLine("10", 5, 6),
        OneSegmentLine("", 30, 20),
        OneSegmentLine("", 10, 15),
        OneSegmentLine("9", 110, 111, 700.0),  // ties line 9's point 110: stays after it
    });
    EXPECT_EQ(Columns(records, 1, 21),
              (std::vector<std::string>{Key("", "10.00"), Key("", "15.00"), Key("", "20.00"), Key("", "30.00"),
                                        Key("10", "5.00"), Key("10", "6.00"), Key("9", "110.00"), Key("9", "110.00"),
                                        Key("9", "111.00"), Key("9", "120.00")}));
    EXPECT_EQ(records[6].substr(46, 9), "    512.5");
    EXPECT_EQ(records[7].substr(46, 9), "    700.0");
}

// The comparison has to be a strict order for sorting, so equal keys give false, and the pairs
// tried both ways give opposite answers. The point number counts only when the line texts are
// equal: ("", 99) is still less than ("1", 1).
TEST(SPSPreplotPointLessTest, LineTextThenPoint)
{
    const auto point = [](const std::string& line, double key) {
        Domain::SPSPreplotPoint p;
        p.line_key = line;
        p.point_key = key;
        return p;
    };
    struct Case {
        Domain::SPSPreplotPoint a, b;
        bool less;
    };
    const std::vector<Case> cases = {
        {point("10", 5), point("9", 1), true},   {point("9", 1), point("10", 5), false},
        {point("", 99), point("1", 1), true},    {point("", 1), point("", 2), true},
        {point("", 2), point("", 1), false},     {point("7", 1), point("7", 2), true},
        {point("7", 2), point("7", 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Domain::SPSPreplotPointLess(c.a, c.b), c.less) << c.a.line_key << "/" << c.a.point_key;
}

TEST_F(SPSWriterTest, ReceiverFilesCarryTheReceiverCodeAndSourceOne)
{
    project.shot_points.instrument_code_rcvr = 'R';
    const auto records = WriteRecords({OneSegmentLine("5", 1, 2)}, 'R');
    ASSERT_EQ(records.size(), 2u);
    // Columns 24 to 26 hold the index, the code and another index. The receiver code R stands
    // where shot records have the source code.
    EXPECT_EQ(records[0].substr(23, 3), "1R1");
}

TEST_F(SPSWriterTest, HeaderCarriesTheLinePrefixAndSemicolonComments)
{
    // The prefix line is expected even when the prefix itself is empty.
    project.line_name.name = "";
    project.info.header_client_comment = {"Client text"};
    auto data = Bundle();
    PreplotSPSFileWriter writer(*data, nullptr);
    writer.WriteLines(Base(), {OneSegmentLine("5", 1, 2)}, 'S', 0);
    const auto lines = ReadLines(Base() + ".S");
    EXPECT_EQ(LinesStartingWith(lines, "H26 Line prefix").size(), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "H26 Preplot version 3").size(), 1u);
    // The comment wraps to 75 characters: its ";" falls in column 80.
    EXPECT_EQ(LinesStartingWith(lines, "H26 Client text" + std::string(64, ' ') + ";").size(), 1u);
}

TEST_F(SPSWriterTest, NodeSurveyWritesNodesByBinGridLine)
{
    project.general.survey_type = Domain::SurveyType::OBN;
    auto data = Bundle();
    // Nodes at bins (I, J): (3, 5), (2, 7), (3, 4).
    for (const auto& [i, j] : std::vector<std::pair<double, double>>{{3, 5}, {2, 7}, {3, 4}}) {
        double e = 0.0, n = 0.0;
        ASSERT_TRUE(Domain::EPSG::CoordinateTransformation::TransformPoint(fromBinGrid.get(), i, j, e, n));
        data->obnNodes.push_back(poly_node_struct::Make(e, n));
    }
    PreplotSPSFileWriter writer(*data, nullptr);
    writer.WriteNodes(Base() + ".node.R");
    EXPECT_FALSE(writer.HasErrors());
    const auto records = LinesStartingWith(ReadLines(Base() + ".node.R"), "R");
    EXPECT_EQ(Columns(records, 1, 26), (std::vector<std::string>{"R      2.00      7.00  1G1",
                                                                 "R      3.00      4.00  1G1",
                                                                 "R      3.00      5.00  1G1"}));
}

// One call to WriteLines produces both the ".R" and the ".node.R" file when the survey is a node
// survey. The node and the start of the line share bin (1, 1).
TEST_F(SPSWriterTest, NodeSurveyLineFileAlsoWritesTheNodeFile)
{
    project.general.survey_type = Domain::SurveyType::OBN;
    project.bin_grid.iaxis_inline = true;
    auto data = Bundle();
    data->obnNodes.push_back(poly_node_struct::Make(456781.0, 5836723.0));  // bin (1, 1)
    PreplotSPSFileWriter writer(*data, nullptr);
    writer.WriteLines(Base(), {OneSegmentLine("5", 1, 2, 456781.0, 5836723.0)}, 'R', 2);
    EXPECT_FALSE(writer.HasErrors());
    const auto records = LinesStartingWith(ReadLines(Base() + ".node.R"), "R");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 26), "R      1.00      1.00  1G1");
    // The line file of a node survey keys its points by bin grid line too.
    EXPECT_EQ(LinesStartingWith(ReadLines(Base() + ".R"), "R      1.00").size(), 1u);
}

// Each node counts once, not once per coordinate, and both failures share one message that names
// the file.
TEST_F(SPSWriterTest, NodeKeysWithoutBinGridAreReported)
{
    project.general.survey_type = Domain::SurveyType::OBN;
    auto data = Bundle();
    data->projectedToBinGrid = nullptr;
    data->obnNodes = {poly_node_struct::Make(1, 1), poly_node_struct::Make(2, 2)};
    PreplotSPSFileWriter writer(*data, nullptr);
    writer.WriteNodes(Base() + ".node.R");
    EXPECT_EQ(writer.GetErrors(), App::StringList{"2 positions could not be converted and were written as 0: " +
                                                  Base() + ".node.R"});
}

// Polygon points are numbered 1, 2, 3 in the order of the nodes and are not sorted by position,
// since the order is what describes the outline. The eastings 300, 100, 200 would show any
// sorting.
TEST_F(SPSWriterTest, PolygonFilesHoldReceiverRecordsInNodeOrder)
{
    auto data = Bundle();
    PreplotSPSFileWriter writer(*data, nullptr);
    const auto polygon = OutputFixture::Polygon({{300, 300}, {100, 100}, {200, 200}});
    writer.WritePolygons(Base(), polygon, false);
    // The flag picks the file and the line name: false writes ".srce_poly.R" and true
    // ".rcvr_poly.R". One writer can produce both in turn.
    writer.WritePolygons(Base(), polygon, true);
    EXPECT_FALSE(writer.HasErrors());
    const auto source = ReadLines(Base() + ".srce_poly.R");
    const std::string blanks(20, ' ');
    EXPECT_EQ(Columns(LinesStartingWith(source, "R"), 1, 55),
              (std::vector<std::string>{Key("srce poly", "1.00", 'R') + "  1 1" + blanks + "    300.0",
                                        Key("srce poly", "2.00", 'R') + "  1 1" + blanks + "    100.0",
                                        Key("srce poly", "3.00", 'R') + "  1 1" + blanks + "    200.0"}));
    EXPECT_EQ(LinesStartingWith(source, "H26 Source polygon nodes").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(source, "H26 Line prefix").empty());
    EXPECT_EQ(LinesStartingWith(ReadLines(Base() + ".rcvr_poly.R"), "Rrcvr poly").size(), 3u);
}

// A fraction of .25 fills both decimals, and the coordinates have one, so a comma from the locale
// would show in all three numbers.
TEST_F(SPSWriterTest, NumbersUseAPointUnderACommaLocale)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const auto records = WriteRecords({OneSegmentLine("1001", 1001.25, 1002)});
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].substr(0, 65), "S1001         1001.25  1A1" + std::string(20, ' ') + "    512.5     987.5");
}

// An abort set beforehand is not an error: the file gets its header and no point records.
TEST_F(SPSWriterTest, AbortStopsCollectingButFinishesTheFile)
{
    auto data = Bundle();
    data->abortRequested = true;
    PreplotSPSFileWriter writer(*data, nullptr);
    writer.WriteLines(Base(), {OneSegmentLine("1", 1, 2)}, 'S', 0);
    EXPECT_FALSE(writer.HasErrors());
    const auto lines = ReadLines(Base() + ".S");
    EXPECT_FALSE(lines.empty());
    EXPECT_TRUE(LinesStartingWith(lines, "S").empty());
}

TEST_F(SPSWriterTest, AbortAfterTheLinesLeavesTheCollectedPointsOutAndFinishesTheFile)
{
    auto data = Bundle();
    const std::vector<Domain::PreplotLine> lines = {OneSegmentLine("1", 1, 2)};
    PreplotSPSFileWriter writer(*data, nullptr);
    OutputFixture::AbortAfterLines aborter(*data);
    // BeginLines has to succeed before the lines are handed out, as it prepares the writer that
    // WriteLinesOnce then feeds.
    ASSERT_TRUE(writer.BeginLines(Base(), lines, 'S', PreplotSPSFileWriter::ShotLines));
    // The aborter comes after the writer in the list, so the writer has already taken its points
    // when the abort arrives. They must still be missing from the file.
    Domain::WriteLinesOnce(*data, lines, {&writer, &aborter});
    EXPECT_FALSE(writer.HasErrors());
    const auto records = ReadLines(Base() + ".S");
    EXPECT_FALSE(records.empty());
    EXPECT_TRUE(LinesStartingWith(records, "S").empty());
}

TEST_F(SPSWriterTest, ReportsAFileThatCannotBeOpened)
{
    // In a node survey the node file would follow the line file, so a second attempt to open a
    // file would show up as a second error.
    project.general.survey_type = Domain::SurveyType::OBN;
    auto data = Bundle();
    PreplotSPSFileWriter writer(*data, nullptr);
    const std::string base = PathOf("missing/out");
    writer.WriteLines(base, {OneSegmentLine("1", 1, 2)}, 'S', 0);
    // No node file is attempted after a line file that failed.
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot open file: " + base + ".S" + ": No such file or directory"});
}

}  // namespace
