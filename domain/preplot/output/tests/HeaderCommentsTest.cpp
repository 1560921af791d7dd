/*
 * Checks the header records and comment lines that PreplotFileWriter makes from a
 * PreplotFileWriterData bundle. The fixture holds a small project with two sources and three
 * streamers; a test edits that project, turns it into a bundle and gives the bundle to a writer
 * with no logger. Header values are read back in two ways: from a capturing builder that keeps the
 * UkooaHeader it receives, and from the text of a P190 file made by the real builder. The
 * configuration, client and result comments come back as lists of strings and are checked
 * directly. For result comments the bundle is filled first, then Prepare is called, then the
 * writer runs.
 */
#include "domain/preplot/output/PreplotFileWriter.h"

#include "app/Cp1252.h"
#include "app/DateTime.h"
#include "app/StreamWriter.h"
#include "app/AngleUtils.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Domain::PreplotFileWriter;
using Domain::PreplotFileWriterData;
using Lines = std::vector<std::string>;

// Keeps the header it is given; every other line is dropped.
class HeaderCapture : public Domain::UkooaFileBuilder {
public:
    // Stores a copy, so the header can be inspected after WriteUkooaHeader has returned. The
    // counter lets a test require exactly one call.
    void WriteHeader(const Domain::UkooaHeader& header) override
    {
        ++headerCalls;
        captured = header;
    }
    void WriteGeneralHeader(const Domain::UkooaHeader&) override {}
    void WriteGeodeticHeader(const Domain::UkooaGeodeticsEPSG&) override {}
    void WriteWaypoint(double, double) override {}
    void WriteLine(const std::string&) override {}
    void WriteHeaderLine(const std::string&, const std::string&, const std::string&) override {}
    void WriteComment(const std::string&) override {}
    void WriteComments(const std::vector<std::string>&) override {}
    void WriteHeaderValue(const std::string&, const std::string&) override {}
    void WriteHeaderValueIfGiven(const std::string&, const std::string&) override {}
    void WritePositionLine(const Domain::UkooaPositionLine&) override {}
    void WritePointRecord(const Domain::UkooaDataRecord&) override {}
    void WriteReceiverGroups(const Domain::UkooaReceiverGroups&) override {}
    void WriteFRecord(const Domain::UkooaFLine&) override {}
    void WriteEOF() override {}
    std::string GetCommentCode() override { return "H2600"; }
    void WriteHeaderRow(const std::string&, const std::string&, const std::vector<std::string>&) override {}

    int headerCalls = 0;
    // Empty until WriteHeader has run, so a test must know that the call happened before it
    // dereferences this.
    std::optional<Domain::UkooaHeader> captured;
};

// GoogleTest builds a new fixture for each test, so edits to project in one test do not reach the
// next.
class HeaderCommentsTest : public ::testing::Test {
protected:
    HeaderCommentsTest()
    {
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.vessel.id = 7;
        project.vessel.sources = {{1, -25.0, -150.0}, {2, 25.0, -150.0}};
        // The values are id, channel count, x and y. Streamer 2 has zero channels: its name loses
        // the "240 ch" part, but it still counts as a streamer and still gets a system offset.
        project.vessel.streamers = {{1, 240, -100.0, -250.0}, {2, 0, 0.0, -250.0}, {3, 240, 100.0, -250.0}};
    }

    // Call this after editing project, as the tests do, so that the bundle is built from the
    // finished settings. A later change to project calls for a new bundle.
    std::unique_ptr<PreplotFileWriterData> Bundle() const
    {
        // The one file these tests make goes to a temporary folder, so this path does not have to
        // exist.
        auto data = std::make_unique<PreplotFileWriterData>(project, "/nonexistent");
        data->projectName = "North Block";
        return data;
    }

    Domain::KorvatelProject project;
};

TEST_F(HeaderCommentsTest, FillsTheHeaderRecordsFromTheBundle)
{
    project.info.survey_area = "North Sea";
    // A zero start date means no date: the survey date comes out as an empty string.
    project.info.start_date = 0.0;
    // The result is dereferenced at once, so the date must be one that can be encoded. It is
    // printed day first: 5 March 2024 becomes 05/03/2024.
    project.info.issue_date = *App::TryEncodeDate(2024, 3, 5);
    project.info.rx_groups_per_shot = 480;
    project.info.vertical_datum = "LAT";
    project.line_name.name = "NB";
    auto data = Bundle();
    data->binGridExtent.i_min = 1.0;
    data->binGridExtent.i_max = 101.0;
    data->binGridExtent.j_min = 10.0;
    data->binGridExtent.j_max = 20.0;
    HeaderCapture builder;
    PreplotFileWriter(*data, nullptr).WriteUkooaHeader(builder, "Mean CMP");
    // An ASSERT ends the test here on failure, before the optional below is dereferenced.
    ASSERT_EQ(builder.headerCalls, 1);
    const Domain::UkooaHeader& header = *builder.captured;
    EXPECT_EQ(header.projectName, "North Block");
    EXPECT_EQ(header.surveyArea, "North Sea");
    EXPECT_EQ(header.surveyDate, "");
    EXPECT_EQ(header.issueDate, "05/03/2024");
    EXPECT_EQ(header.issueDateLabel, "PREPLOT ISSUE DATE");
    EXPECT_EQ(header.linePrefix, "NB");
    EXPECT_EQ(header.coordinatePosition, "Mean CMP");
    EXPECT_EQ(header.receiverGroupsPerShot, 480);
    EXPECT_EQ(header.binGridDescriptor, "Acquisition");

    ASSERT_EQ(header.vessels.size(), 1u);
    const Domain::VesselNodes& vessel = header.vessels[0];
    // The project gives the vessel just the id 7, and both the name and the id text are made from
    // it.
    EXPECT_EQ(vessel.name, "Vessel 7");
    EXPECT_EQ(vessel.id, "7");
    ASSERT_EQ(vessel.sources.size(), 2u);
    EXPECT_EQ(vessel.sources[1].name, "Source 2");
    EXPECT_EQ(vessel.sources[1].vesselId, "7");
    EXPECT_EQ(vessel.sources[1].sourceId, "2");
    ASSERT_EQ(vessel.streamers.size(), 3u);
    EXPECT_EQ(vessel.streamers[0].name, "Streamer 1  240 ch");
    EXPECT_EQ(vessel.streamers[1].name, "Streamer 2");
    EXPECT_EQ(vessel.streamers[0].streamerId, "1");
    EXPECT_EQ(vessel.streamers[1].streamerId, "2");
    EXPECT_EQ(vessel.streamers[2].streamerId, "3");
    EXPECT_TRUE(vessel.others.empty());

    // Offsets list the sources first and then the streamers, 2 + 3 = 5. Index 2 is therefore
    // streamer 1 and index 4 is streamer 3.
    ASSERT_EQ(header.systemOffsets.size(), 5u);
    EXPECT_EQ(header.systemOffsets[0].name, "OFFSET SYSTEM TO SOURCE 1");
    EXPECT_EQ(header.systemOffsets[2].name, "OFFSET SYSTEM TO STREAMER 1");
    EXPECT_EQ(header.systemOffsets[4].name, "OFFSET SYSTEM TO STREAMER 3");
    EXPECT_EQ(header.systemOffsets[4].vesselId, 7);
    EXPECT_EQ(header.systemOffsets[4].reference, 2);
    EXPECT_EQ(header.systemOffsets[4].x, 100.0);
    EXPECT_EQ(header.systemOffsets[4].y, -250.0);

    const Domain::UkooaGeodeticsEPSG& geodetics = header.geodetics;
    EXPECT_EQ(geodetics.projection, nullptr);  // the bundle has no EPSG set-up
    EXPECT_EQ(geodetics.binGridCentreI, 51.0);
    EXPECT_EQ(geodetics.binGridCentreJ, 15.0);
    EXPECT_EQ(geodetics.verticalDatum, "LAT");
    EXPECT_EQ(geodetics.verticalDatumNote, " ");
    EXPECT_EQ(geodetics.gridUnitName, "Metres");

    // A suffix, or a curved survey, gives no line prefix.
    project.line_name.pos = Domain::LineNamePosition::Suffix;
    // The name is still "NB" in this bundle, so the empty prefix comes from the changed position
    // alone.
    auto suffix = Bundle();
    HeaderCapture second;
    PreplotFileWriter(*suffix, nullptr).WriteUkooaHeader(second, "Source Centre");
    EXPECT_EQ(second.captured->linePrefix, "");
}

// Uses the real builder, so the names and offset labels are checked as they land in the file and
// not just as header fields.
TEST_F(HeaderCommentsTest, TheP190BuilderWritesTheStreamerNodesAndOffsets)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.File("header.p190");
    auto data = Bundle();
    {
        App::TextStreamWriter writer(path);
        auto builder = Domain::UkooaFileBuilder::Create(Domain::UkooaP190, &writer, {});
        ASSERT_NE(builder, nullptr);
        PreplotFileWriter(*data, nullptr).WriteUkooaHeader(*builder, "Mean CMP");
        // The builder was given a pointer to the writer, so it is destroyed while that writer is
        // still open. Closing comes next, because the file is read back right after this block.
        builder.reset();
        ASSERT_TRUE(writer.Close());
    }
    // The file's bytes are taken as code page 1252 and converted before the search.
    const std::string text = Utils::Cp1252ToUtf8(TestSupport::ReadFile(path));
    EXPECT_NE(text.find("Streamer 1  240 ch"), std::string::npos) << text;
    EXPECT_NE(text.find("OFFSET SYSTEM TO STREAMER 3"), std::string::npos);
    EXPECT_NE(text.find("Mean CMP"), std::string::npos);
}

// Compares the whole list, so an extra, missing or reordered line fails too. ThreeD is written as
// 3, and MeanCMP as 4 followed by two zero values.
TEST_F(HeaderCommentsTest, P190ConfigurationBlock)
{
    project.shot_points.shooting_point = Domain::ShootingPoint::MeanCMP;
    auto data = Bundle();
    const Lines lines = PreplotFileWriter(*data, nullptr).MakeP190ConfigComments();
    EXPECT_EQ(lines, (Lines{"01 Vessel Id             7", "02 Preplot Dimension    3",
                            "03 Shooting Point        4     0.000     0.000", "12 Number of Sources     2",
                            "15 Sequence Repeat       2"}));
}

TEST_F(HeaderCommentsTest, ClientCommentsWrapToTheRecordWidth)
{
    project.info.header_client_comment = {
        "Preplot for the northern block of the licence, with the infill lines that were agreed with the client "
        "on the second review meeting\nSecond paragraph",
        "Short"};
    auto data = Bundle();
    // The two widths add up to the limit checked below: 26 + 48 = 74 characters.
    const Lines lines = PreplotFileWriter(*data, nullptr).MakeCommentLines(26, 48);
    // The first sentence is longer than 74 characters and needs at least two lines; "Second
    // paragraph" and "Short" add one each. A line feed inside an entry and the start of a new
    // entry both begin a new line.
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_LE(Utils::Utf8Length(line), 74u) << line;
    EXPECT_EQ(Utils::TrimRight(lines[0]).rfind("Preplot for the northern block", 0), 0u);
    EXPECT_EQ(Utils::TrimRight(lines[lines.size() - 2]), "Second paragraph");
    EXPECT_EQ(Utils::TrimRight(lines.back()), "Short");
}

TEST_F(HeaderCommentsTest, ResultCommentsOfA3DSurvey)
{
    project.output.dmm = false;
    project.shot_points.first_num = 1000.12345;
    project.shot_points.inc = 2.0;
    auto data = Bundle();
    // The bundle holds the direction in radians, while the comment prints degrees.
    data->lineDirection = 30.0 * App::DegToRad;
    data->sailLines = {OutputFixture::Line("1", {}), OutputFixture::Line("2", {})};
    // Lengths are in metres and printed in kilometres. The average divides by the number of sail
    // lines: 25 km / 2 = 12.5 km.
    data->sailLineGridLength = 25000.0;
    data->sailLineEllipsoidalLength = 25000.0;
    data->sailLineSeparation = 400.0;
    // 4000 m by 5000 m is 20,000,000 square metres, printed as 20 sq. km.
    data->surveyPolygon = OutputFixture::Polygon({{0, 0}, {4000, 0}, {4000, 5000}, {0, 5000}});
    // A triangle with legs of 3800 m and 4800 m: half their product is 9.12 sq. km.
    data->fullFoldPolygon = OutputFixture::Polygon({{100, 100}, {3900, 100}, {3900, 4900}});
    // The empty polygon has area zero and the small triangle 100 x 100 / 2 = 5000 square metres,
    // or 0.005 sq. km. The net full fold area is 9.12 - 0.005 = 9.115 sq. km.
    data->fullFoldExclusionPolygons = {Domain::PreplotPolygon(),
                                       OutputFixture::Polygon({{1000, 1000}, {1100, 1000}, {1100, 1100}})};
    data->Prepare();
    const Lines lines = PreplotFileWriter(*data, nullptr).MakeResultComments(35, 39, true);
    // Matches a complete line, the label padded to 35 characters plus the value. A label that
    // appears with a different value therefore counts as not found.
    const auto has = [&lines](const std::string& label, const std::string& value) {
        return std::find(lines.begin(), lines.end(), Utils::PadText(label, 35, false) + value) != lines.end();
    };
    EXPECT_TRUE(has("Preplot type:", "3D"));  // the parameters section leads
    EXPECT_TRUE(has("Line Direction:", "30.000000"));
    EXPECT_TRUE(has("Number Of Sources:", "2"));
    EXPECT_TRUE(has("Number Of Streamers:", "3"));
    EXPECT_TRUE(has("Sail Line Separation:", "400.000"));
    EXPECT_TRUE(has("Total Sail Length Grid:", "25.000000 km"));
    EXPECT_TRUE(has("Average Sail Length Grid:", "12.500000 km"));
    EXPECT_TRUE(has("Polygon Area (grid):", "20.000000 sq. km"));
    EXPECT_FALSE(has("Net Polygon Area:", "20.000000 sq. km"));
    EXPECT_TRUE(has("Polygon (original):", ""));
    EXPECT_TRUE(has("      Easting  Northing       Latitude       Longitude", ""));
    // Without a projection every node's position is printed from zero.
    EXPECT_TRUE(has("  1       0.0       0.0 " + Utils::FormatDMSFromRadians(0.0, Utils::LatitudeAxis, true) + " " +
                        Utils::FormatDMSFromRadians(0.0, Utils::LongitudeAxis, true),
                    ""));
    EXPECT_TRUE(has("Full Fold Polygon Area (grid):", "9.120000 sq. km"));
    EXPECT_TRUE(has("FF Exclusion Poly 1 Area:", "0.000000 sq. km"));
    EXPECT_TRUE(has("FF Exclusion Poly 2 Area:", "0.005000 sq. km"));
    EXPECT_TRUE(has("Net Full Fold Polygon Area:", "9.115000 sq. km"));
    // Empty full-fold exclusion polygons are skipped but keep their number.
    EXPECT_TRUE(has("Full Fold Exclusion Polygon 2", ""));
    EXPECT_FALSE(has("Full Fold Exclusion Polygon 1", ""));
    EXPECT_TRUE(has("Shotpoint Dithering:", "Off"));
    // The first number is cut to three decimals, and the whole increment 2.0 is printed without
    // any.
    EXPECT_TRUE(has("First SP Number (J):", "1000.123"));
    EXPECT_TRUE(has("SP Number Increment:", "2"));

    // The same project as an OBN survey: none of its lines may mention shotpoint numbers.
    project.general.survey_type = Domain::SurveyType::OBN;
    auto obn = Bundle();
    obn->Prepare();
    const Lines obnLines = PreplotFileWriter(*obn, nullptr).MakeResultComments(35, 40, false);
    for (const std::string& line : obnLines)
        EXPECT_EQ(line.find("SP Number"), std::string::npos) << line;
    // Without the colon flag the labels stand alone.
    EXPECT_TRUE(std::find(obnLines.begin(), obnLines.end(), Utils::PadText("Number Of Sources", 35, false) + "2") !=
                obnLines.end());
}

}  // namespace
