/*
 * Writes P1/11 files with the preplot writer and checks them by reading them back through the
 * record classes. The fixture opens a reference CRS and fills a project; a test may alter the
 * project before calling Write, or alter the data bundle through the edit it passes. Write
 * prepares the bundle, runs the writer, keeps its errors and built header in the fixture, and
 * returns the file as read. The tests then look at raw fields by position or at the decoded
 * header. The last test builds its own bundles to cover grids in several length units.
 */
#include "domain/preplot/formats/PreplotP111FileWriter.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"
#include "domain/px11/header/Px11Header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Domain::PreplotFileWriterData;
using Domain::PreplotLine;
using OutputFixture::Line;
using OutputFixture::Polygon;
using OutputFixture::Segment;
using ReadBack::Fields;

// The number a read-back coordinate's text gives.
double Number(const Domain::Px11::Variant& value) { return Utils::TextToFloat(value.GetText(), -1.0); }

// Each test gets its own geodetics, folder and project. The members errors and builtHeader
// describe the latest call of Write, so a test that writes twice must check the first result
// before the second call.
class P111WriterTest : public ::testing::Test {
protected:
    void SetUp() override { Open(32631); }

    // GTEST_SKIP returns from the function it stands in, which is why this is a void function
    // called straight from SetUp: the skip is then known before the test body would start.
    void Open(int crsCode)
    {
        std::string reason;
        if (!geodetics.Open(crsCode, reason))
            GTEST_SKIP() << reason;
        project.general.survey_type = Domain::SurveyType::ThreeD;
        // Shows up in the file as "Preplot version 3".
        project.current_version = 3;
        ReadBack::FillHeaderTexts(project.info);
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 25.0;
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        // Two sources 25 m to either side of the vessel and 200 m behind it. Shot points alternate
        // between them, so 1001 belongs to source 1 and 1002 to source 2.
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.vessel.streamers = {Domain::StreamerDefinition(1, 480, 0.0, -250.0)};
        // Two bins of 12.5 m make one 25 m shot point, and bin 1 is the origin; the shot number at
        // the origin is counted with these figures.
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.bin_grid.iaxis_inline = true;
    }

    // A line running north from (E, N) with segments of the given shot point
    // ranges, 25 m a shot point; latitudes and longitudes from the projection.
    PreplotLine NorthLine(const std::string& name, double E, double N, std::vector<std::pair<double, double>> ranges)
    {
        // Segments are laid end to end whatever their numbers: {1001, 1011} and {1011, 1021.25}
        // give 250 m and 256.25 m, so the line ends 506.25 m north of its start. A gap between two
        // ranges would leave no gap on the ground.
        std::vector<Domain::PreplotLineSegment> segments;
        double northing = N;
        for (const auto& [fsp, lsp] : ranges) {
            const double length = (lsp - fsp) * 25.0;
            Domain::PreplotLineSegment segment = Segment(fsp, lsp, E, northing, E, northing + length);
            segment.grid_az = 0.0;
            // The same bin as the project's i_0, so the line starts at the bin origin unless a
            // test moves it.
            segment.I1 = 1.0;
            const Domain::EPSG::Projection* projection = geodetics.epsg->GetProjection();
            // Latitudes and longitudes are in radians, as the checks that multiply by RadToDeg
            // show. They are set here because the writer gives the line ends the segment's own
            // values and does not project them again.
            projection->GridToGeog(segment.E1, segment.N1, segment.lat1, segment.lon1);
            projection->GridToGeog(segment.E2, segment.N2, segment.lat2, segment.lon2);
            segments.push_back(segment);
            northing += length;
        }
        return Line(name, segments);
    }

    // Writes the file of the lines with a bundle the edit makes ready, reads it back.
    ReadBack::File Write(const std::vector<PreplotLine>& lines,
                         const std::function<void(PreplotFileWriterData&)>& edit = {})
    {
        PreplotFileWriterData data(project, App::DefaultDatabasesFolder());
        data.projectName = "Survey";
        data.epsg = geodetics.epsg.get();
        // False on a grid in feet; the factor is metres per grid unit.
        data.isMetricGrid = geodetics.epsg->GetLinearUnitFactor() == 1.0;
        data.sailLines = lines;
        data.lineDirection = 0.0;
        data.sailLineSeparation = 400.0;
        data.cmpLineSeparations = {25.0};
        // A square of 10 km by 10 km, which is the 100 square kilometres expected among the
        // attributes.
        data.surveyPolygon = Polygon({{500000, 5600000}, {510000, 5600000}, {510000, 5610000}, {500000, 5610000}});
        // The edit runs after the defaults, so it can replace them, and before Prepare, so
        // whatever Prepare works out rests on the edited bundle. An empty function tests as false
        // and is skipped.
        if (edit)
            edit(data);
        data.Prepare();
        Domain::PreplotP111FileWriter writer(data, nullptr);
        writer.Write(folder.File("survey"), lines, 0);
        errors = writer.GetErrors();
        // The header is kept as text lines because the writer ends with this function. The false
        // asks for the P1 records, not those of P6.
        builtHeader = ReadBack::HeaderLines(*writer.header, false);
        return ReadBack::Read(folder.File("survey.P111"));
    }

    OutputFixture::ReferenceGeodetics geodetics;
    TestSupport::TempFolder folder;
    Domain::KorvatelProject project;
    App::StringList errors;
    std::vector<std::string> builtHeader;  // of the last file written
};

// Returns the codes in the order of the file, so a comparison with a list checks the order and the
// set at once.
std::vector<int> AttributeCodes(const Domain::Px11Header& header)
{
    std::vector<int> codes;
    for (const auto& attribute : header.P1Records.P1_N1PreplotRecordTypeAttributes)
        codes.push_back(attribute.AttributeReferenceNumber);
    return codes;
}

TEST_F(P111WriterTest, WritesAFileEveryLineOfWhichReadsBackAsASoundRecord)
{
    const ReadBack::File file = Write({NorthLine("1001", 505000, 5601000, {{1001, 1041}})});
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    // Every EPSG code names the dataset it is taken from.
    ASSERT_FALSE(file.Records("HC,1,3,0").empty());
    // Fields 8 to 10 hold the dataset's version, its date and the name of its source; a record
    // that leaves one of them blank fails here.
    for (const std::string& line : file.Records("HC,1,3,0"))
        EXPECT_EQ(Fields(line)[8] + "|" + Fields(line)[9] + "|" + Fields(line)[10], "10.076|2022:08:31|EPSG") << line;
    ASSERT_FALSE(file.lines.empty());
    EXPECT_EQ(Fields(file.lines[0])[1], "OGP P1");
    EXPECT_EQ(Fields(file.lines[0])[7], "survey.P111");
    ASSERT_EQ(file.header.P1Records.P1_FileContentsDescription.size(), 1u);
    EXPECT_EQ(file.header.P1Records.P1_FileContentsDescription[0].ContentsDescription, "Preplot version 3");
    EXPECT_EQ(file.header.HCRecords.HC_GeographicExtent.size(), 1u);
    // The example point and the CRS definitions the data records refer to.
    EXPECT_FALSE(file.header.HCRecords.HC_ExamplePointConversion.empty());
    EXPECT_TRUE(file.header.IsProjectedCRS(1));
    // Every entity of the header comes back as it was built.
    ReadBack::ExpectSameHeader(builtHeader, file.header, false);
}

TEST_F(P111WriterTest, DefinesAPerimeterForThePlanEveryExclusionAndANonEmptyFullFoldPolygon)
{
    struct Case {
        int exclusions;
        bool fullFold;
        std::vector<std::string> names;
    };
    // The two ends of the range: the plan alone, and the plan followed by three exclusions and the
    // full fold polygon. The names also fix the order, with the exclusions numbered from 1.
    const Case cases[] = {
        {0, false, {"Plan Perimeter"}},
        {3, true,
         {"Plan Perimeter", "Exclusion Boundary 1", "Exclusion Boundary 2", "Exclusion Boundary 3",
          "Full Fold Perimiter"}},
    };
    for (const Case& test : cases) {
        const ReadBack::File file = Write({}, [&](PreplotFileWriterData& data) {
            // Triangles 500 m wide, each starting 1 km east of the one before, so none of them
            // overlap.
            for (int k = 0; k < test.exclusions; ++k)
                data.exclusionPolygons.push_back(
                    Polygon({{501000.0 + k * 1000, 5601000}, {501500.0 + k * 1000, 5601000},
                             {501500.0 + k * 1000, 5601500}}));
            // Otherwise the polygon stays empty and must not get a perimeter.
            if (test.fullFold)
                data.fullFoldPolygon = Polygon({{500500, 5600500}, {509500, 5600500}, {509500, 5609500}});
        });
        const auto& definitions = file.header.P1Records.P1_M1SurveyPerimeterDefinition;
        ASSERT_EQ(definitions.size(), test.names.size());
        for (std::size_t k = 0; k < definitions.size(); ++k) {
            // Numbers run from 1 without gaps in the order of the definitions; the positions refer
            // to them.
            EXPECT_EQ(definitions[k].PerimeterNumber, static_cast<int>(k) + 1);
            EXPECT_EQ(definitions[k].Name, test.names[k]);
        }
        EXPECT_EQ(definitions[0].PerimeterType, 7);
        EXPECT_EQ(definitions[0].PerimeterTypeDescription, "Used for preplot generation");
        // Each perimeter's positions are closed rings under its own number.
        for (const auto& position : file.header.P1Records.P1_SurveyPerimeterPositions)
            EXPECT_LE(position.PerimeterNumber, static_cast<int>(definitions.size()));
        EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    }
}

TEST_F(P111WriterTest, ClosesEachPerimeterWithItsFirstNodeAndConvertsThroughTheProjection)
{
    const ReadBack::File file = Write({}, [](PreplotFileWriterData& data) {
        // Three nodes make four records, because the first node is written again to close the
        // ring. The extra digits of the first easting show how it is rounded.
        data.surveyPolygon = Polygon({{500000.12345, 5600000}, {510000, 5600000}, {510000, 5610000}});
    });
    const std::vector<std::string> m1 = file.Records("M1");
    ASSERT_EQ(m1.size(), 4u);
    const std::string points[] = {"1", "2", "3", "1"};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::vector<std::string> fields = Fields(m1[k]);
        EXPECT_EQ(fields[4], points[k]);
        // The closing record leaves this field blank, while the three before it carry a 1.
        EXPECT_EQ(fields[5], k < 3 ? "1" : "");
    }
    const std::vector<std::string> first = Fields(m1[0]);
    EXPECT_EQ(first[6], "500000.123");
    EXPECT_EQ(Fields(m1[3])[6], "500000.123");
    double latitude = 0.0, longitude = 0.0;
    // The expected degrees start from the rounded easting 500000.123, the one printed in the
    // record, and not from 500000.12345. The difference of 0.00045 m is about 6e-9 degrees of
    // longitude here, more than the tolerance of 5e-9, which is half of the eighth decimal.
    ASSERT_TRUE(geodetics.epsg->GetProjection()->GridToGeog(500000.123, 5600000.0, latitude, longitude));
    const auto& position = file.header.P1Records.P1_SurveyPerimeterPositions.front();
    EXPECT_NEAR(Number(position.CRSBCoordinate1), latitude * App::RadToDeg, 5e-9);
    EXPECT_NEAR(Number(position.CRSBCoordinate2), longitude * App::RadToDeg, 5e-9);
    // Counts the digits after the point: "50.12345678" has 11 characters with the point at index
    // 2, so 11 - 2 - 1 = 8.
    EXPECT_EQ(first[9].size() - first[9].find('.') - 1, 8u) << first[9];
}

TEST_F(P111WriterTest, WritesTheSegmentStartsAndTheLineEndWithoutAnOutputInterval)
{
    // With 0 there is no stepping: L1 gives its two segment starts and its end, L2 its start and
    // its end, five positions together.
    project.shot_points.output_interval = 0;
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1011}, {1011, 1021.25}}),
                                       NorthLine("L2", 505400, 5601000, {{1001, 1021}})});
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    const std::vector<std::string> details = file.Records("N1,0");
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(Fields(details[0])[5], "1001.0");
    // The fraction of a shot point is kept, while a whole number is written with one decimal.
    EXPECT_EQ(Fields(details[0])[6], "1021.25");
    const std::vector<std::string> positions = file.Records("N1,1");
    ASSERT_EQ(positions.size(), 5u);
    // Line and segment number of each position. The end of L1 belongs to its second segment, so
    // {1, 2} comes twice, and segment numbers start at 1 again for L2.
    const std::string lineSegments[][2] = {{"1", "1"}, {"1", "2"}, {"1", "2"}, {"2", "1"}, {"2", "1"}};
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::vector<std::string> fields = Fields(positions[k]);
        EXPECT_EQ(fields[2], lineSegments[k][0]) << positions[k];
        EXPECT_EQ(fields[3], lineSegments[k][1]) << positions[k];
        for (int column : {5, 6})
            EXPECT_EQ(fields[column].size() - fields[column].find('.') - 1, 2u) << positions[k];
        for (int column : {8, 9})
            EXPECT_EQ(fields[column].size() - fields[column].find('.') - 1, 8u) << positions[k];
    }
    EXPECT_EQ(Fields(positions[0])[4], "1001.0");
    // Still on the line itself, although the project records sources; compare the stepping test,
    // where the source offset is applied.
    EXPECT_EQ(Fields(positions[0])[5], "505000.00");
    EXPECT_EQ(Fields(positions[2])[4], "1021.25");
    // The details of both lines come before the first position, so they are not mixed in line by
    // line.
    EXPECT_LT(file.LastIndex("N1,0"), file.FirstIndex("N1,1"));
}

TEST_F(P111WriterTest, StepsEveryOutputIntervalAndPlacesTheFiringSource)
{
    // A step of 2 from 1001 meets odd numbers only, and those are fired by source 1. The positions
    // therefore keep one offset, 505000 - 25 = 504975, and do not switch sides.
    project.shot_points.output_interval = 2;
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1011}})});
    const std::vector<std::string> positions = file.Records("N1,1");
    std::vector<std::string> numbers;
    for (const std::string& line : positions)
        numbers.push_back(Fields(line)[4]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1001.0", "1003.0", "1005.0", "1007.0", "1009.0", "1011.0"}));
    // Source 1 fires at 1001, source 2 at 1002: each position moves by its source's cross-line offset.
    EXPECT_EQ(Fields(positions[0])[5], "504975.00");
    EXPECT_EQ(Fields(positions[1])[5], "504975.00");
}

TEST_F(P111WriterTest, DescribesSourcesStreamersAndTheSurveyInItsAttributes)
{
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}})},
                                      [](PreplotFileWriterData& data) {
                                          data.exclusionPolygons = {
                                              Polygon({{501000, 5601000}, {502000, 5601000}, {502000, 5602000}}),
                                              Polygon({{503000, 5603000}, {504000, 5603000}, {504000, 5604000}})};
                                      });
    // Two exclusion polygons add the codes 100 and 101. The checks below pick attributes by their
    // index in this list, so 13 and 14 are those two, 12 is code 40 and 17 is code 23; a code
    // added or removed here moves them.
    EXPECT_EQ(AttributeCodes(file.header),
              (std::vector<int>{26, 13, 5, 1, 7, 8, 30, 31, 32, 33, 34, 35, 40, 100, 101, 41, 6, 23, 10}));
    const auto& attributes = file.header.P1Records.P1_N1PreplotRecordTypeAttributes;
    EXPECT_EQ(attributes[13].AttributeName, "Exclusion Polygon 1 Area Grid");
    EXPECT_EQ(attributes[14].AttributeName, "Exclusion Polygon 2 Area Grid");
    EXPECT_EQ(attributes[1].AttributeValue.GetText(), "2");
    EXPECT_EQ(attributes[18].AttributeValue.GetText(), "1");
    EXPECT_EQ(attributes[12].AttributeUnitName, "square kilometre");
    EXPECT_DOUBLE_EQ(Number(attributes[12].AttributeValue), 100.0);
    // The line starts in the origin bin, so there is nothing to count back and the number is that
    // of its first shot point.
    EXPECT_EQ(attributes[17].AttributeValue.GetText(), "1001.0");

    const auto& objects = file.header.HCRecords.HC_ObjectSummaryInformation;
    ASSERT_EQ(objects.size(), 4u);
    // The order is vessel, sources, streamers, with reference numbers from 1 upwards.
    const std::string names[] = {"Vessel", "Source 1", "Source 2", "Streamer 1"};
    // The vessel tows both sources and the streamer.
    const int towed[] = {3, 0, 0, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(objects[k].ObjectFullName, names[k]);
        EXPECT_EQ(objects[k].ObjectReferenceNumber, static_cast<int>(k) + 1);
        EXPECT_EQ(objects[k].NumberOfObjectsTowedByThisObject, towed[k]) << names[k];
    }
    ASSERT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition.size(), 1u);
    const auto& definition = file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0];
    // The positions refer to the two sources, objects 2 and 3, because the record type is Source.
    EXPECT_EQ(definition.PhysicalPositionReferenceNumber, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(definition.LineDimensionType, 3);
    EXPECT_EQ(definition.PointDistanceIntervalUnitCode, 1);
}

TEST_F(P111WriterTest, NamesTheMidPointObjectsOfACMPPreplotAndLeavesShotNumbersOutForNodes)
{
    project.shot_points.record_type = Domain::OutputRecordType::CMP;
    ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}})});
    const auto& objects = file.header.HCRecords.HC_ObjectSummaryInformation;
    // One streamer and two sources give two mid points, which follow the four real objects as
    // numbers 5 and 6.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[4].ObjectFullName, "CMP Streamer 1 Source 1");
    EXPECT_EQ(objects[5].ObjectShortName, "CMP S1G2");
    // Each mid point is "towed" by its source and its streamer.
    std::vector<std::int32_t> towed;
    for (const auto& object : objects)
        towed.push_back(object.NumberOfObjectsTowedByThisObject);
    // The vessel tows three objects, each source has its one mid point, the streamer has both, and
    // the mid points have none.
    EXPECT_EQ(towed, (std::vector<std::int32_t>{3, 1, 1, 2, 0, 0}));
    EXPECT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0].PhysicalPositionReferenceNumber,
              (std::vector<std::int32_t>{5, 6}));

    // The second half uses the same fixture with nodes and vessel positions: the codes 23 and 10
    // drop out, and the positions refer to object 1, the vessel.
    project.general.survey_type = Domain::SurveyType::OBN;
    project.shot_points.record_type = Domain::OutputRecordType::Vessel;
    file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}})});
    const std::vector<int> codes = AttributeCodes(file.header);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 23), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 0);
    EXPECT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0].LineDimensionType, 2);
    EXPECT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0].PhysicalPositionReferenceNumber,
              (std::vector<std::int32_t>{1}));
}

TEST_F(P111WriterTest, LeavesTheShotNumberAtOriginOutWithoutAShotInterval)
{
    // The count back to the origin is a distance divided by this interval, so 0 would give inf or
    // nan. The attribute is left out, and neither text may occur in a line of the file.
    project.shot_points.interval = 0.0;
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}})});
    const std::vector<int> codes = AttributeCodes(file.header);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 23), 0);
    for (const std::string& line : file.lines) {
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
}

TEST_F(P111WriterTest, CountsTheShotNumberAtOriginBackFromTheFirstSegmentsStartBin)
{
    PreplotLine line = NorthLine("L1", 505000, 5601000, {{1001.5, 1041}});
    line.segments[0].I1 = 5.0;  // four bins of 12.5 m from the origin: two 25 m shot points
    const ReadBack::File file = Write({line});
    const auto& attributes = file.header.P1Records.P1_N1PreplotRecordTypeAttributes;
    // Looked up by its code, so this test does not depend on the attribute's place in the list.
    const auto origin = std::find_if(attributes.begin(), attributes.end(),
                                     [](const auto& attribute) { return attribute.AttributeReferenceNumber == 23; });
    ASSERT_NE(origin, attributes.end());
    // Two shot points back from 1001.5, with the fraction kept.
    EXPECT_EQ(origin->AttributeValue.GetText(), "999.5");
}

TEST_F(P111WriterTest, AnAbortBeforeTheLinesLeavesAFileWithItsHeaderAndPerimetersOnly)
{
    // Set before the writer starts. Unlike the dispatcher, which then writes no file, the writer
    // by itself still makes one that reads back without problems.
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}})},
                                      [](PreplotFileWriterData& data) { data.abortRequested = true; });
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    EXPECT_FALSE(file.Records("H1,4,0,0").empty());
    // The four nodes of the plan square and the closing one.
    EXPECT_EQ(file.Records("M1").size(), 5u);
    EXPECT_TRUE(file.Records("N1,0").empty());
    EXPECT_TRUE(file.Records("N1,1").empty());
}

TEST_F(P111WriterTest, A2DSurveyCommentsItsDistanceModeAndDitherAndIsBoundedByItsLineEnds)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    project.shot_points.output_interval = 1;
    project.shot_points.dithering = true;
    project.shot_points.dither_range = 2.5;
    project.output.file_type = Domain::OutputFileType::P1;
    const ReadBack::File file = Write({NorthLine("L1", 505000, 5601000, {{1001, 1041}}),
                                       NorthLine("L2", 507000, 5603000, {{1001, 1041}})},
                                      [](PreplotFileWriterData& data) { data.surveyPolygon = {}; });
    std::vector<std::string> comments;
    for (const auto& comment : file.header.HCRecords.HC_AdditionalInformation)
        comments.push_back(comment.Comment);
    // Checks the order too: distance mode first, then the dither state and its range.
    EXPECT_EQ(comments,
              (std::vector<std::string>{"Distance Mode: Grid", "Shotpoint Dithering: On", "Dither range +/-2.5"}));
    EXPECT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0].LineDimensionDescription, "2D Survey");

    // Without a bin grid the extent is that of the line ends, not a box at 0.
    ASSERT_EQ(file.header.HCRecords.HC_GeographicExtent.size(), 1u);
    const auto& extent = file.header.HCRecords.HC_GeographicExtent[0];
    double south = 0.0, west = 0.0, north = 0.0, east = 0.0;
    // L1 runs from northing 5601000 to 5602000 and L2 from 5603000 to 5604000, on eastings 505000
    // and 507000. The box therefore has its corners at (505000, 5601000) and (507000, 5604000).
    geodetics.epsg->GetProjection()->GridToGeog(505000, 5601000, south, west);
    geodetics.epsg->GetProjection()->GridToGeog(507000, 5604000, north, east);
    // The tolerance of 0.006 degrees is roughly 670 m of latitude, while a box that took in the
    // grid's zero point would be off by whole degrees.
    EXPECT_NEAR(extent.BoundingBoxSouthernmostLatitude, south * App::RadToDeg, 0.006);
    EXPECT_NEAR(extent.BoundingBoxNorthernmostLatitude, north * App::RadToDeg, 0.006);
    EXPECT_NEAR(extent.BoundingBoxWesternmostLongitude, west * App::RadToDeg, 0.006);
    EXPECT_NEAR(extent.BoundingBoxEasternmostLongitude, east * App::RadToDeg, 0.006);
    // The example point is the lower-left corner of the line ends' box.
    const auto& example = file.header.HCRecords.HC_ExamplePointConversion.front();
    EXPECT_DOUBLE_EQ(Number(example.Coordinate1), 505000.0);
    EXPECT_DOUBLE_EQ(Number(example.Coordinate2), 5601000.0);
}

TEST_F(P111WriterTest, ReportsAFileThatCannotBeCreatedOrWritten)
{
    // Builds the bundle by hand because Write would read the file back, and here there is none to
    // read.
    PreplotFileWriterData data(project, App::DefaultDatabasesFolder());
    data.epsg = geodetics.epsg.get();
    data.Prepare();
    {
        Domain::PreplotP111FileWriter writer(data, nullptr);
        // The folder "missing" is not created, so opening the file fails and this has to be the
        // one error.
        const std::string base = folder.File("missing/survey");
        writer.Write(base, {}, 0);
        EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot open file: " + base + ".P111" + ": No such file or directory"});
    }
    // The device exists on Linux. Where it is absent the test ends as skipped, after the check of
    // the missing folder has already run.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail the writes";
    // Opening /dev/full succeeds and writing to it fails with "No space left on device". The link
    // gives it the name the writer builds, so the failure comes from the writes and not from the
    // opening.
    std::filesystem::create_symlink("/dev/full", folder.File("full.P111"));
    Domain::PreplotP111FileWriter writer(data, nullptr);
    writer.Write(folder.File("full"), {}, 0);
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot write file: " + folder.File("full.P111") + ": No space left on device"});
}

TEST_F(P111WriterTest, APositionTheProjectionCannotTakeIsOneErrorAndNoGarbage)
{
    const ReadBack::File file = Write({}, [](PreplotFileWriterData& data) {
        // The easting 9e15 is far outside what the projection can take. Two of the three nodes
        // have it, and the closing record repeats the first, good node, so two failures are
        // counted.
        data.surveyPolygon = Polygon({{500000, 5600000}, {9e15, 5600000}, {9e15, 5601000}});
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("2 positions could not be converted", 0), 0u) << errors[0];
    const std::vector<std::string> m1 = file.Records("M1");
    // A node that fails keeps its record, with latitude and longitude blank, so the ring has its
    // full number of points.
    ASSERT_EQ(m1.size(), 4u);
    EXPECT_FALSE(Fields(m1[0])[9].empty());
    EXPECT_TRUE(Fields(m1[1])[9].empty());
    EXPECT_TRUE(Fields(m1[1])[10].empty());
}

TEST_F(P111WriterTest, AStepThatCannotBeProjectedIsCountedAndWrittenWithoutCoordinates)
{
    project.shot_points.output_interval = 1;
    // Five shot points over 100 m, all on an easting that cannot be projected.
    PreplotLine line = Line("FAR", {Segment(1001, 1005, 9e15, 5601000, 9e15, 5601100)});
    // Radians, about 50.4 degrees north and 2.9 degrees east. The ends thus have coordinates
    // without a projection, and the steps between them have none.
    line.segments[0].lat1 = line.segments[0].lat2 = 0.88;
    line.segments[0].lon1 = line.segments[0].lon2 = 0.05;
    const ReadBack::File file = Write({line});
    ASSERT_EQ(errors.size(), 1u);
    // The three steps, and the two line ends the geographic extent could not take.
    EXPECT_EQ(errors[0].rfind("5 positions could not be converted", 0), 0u) << errors[0];
    const std::vector<std::string> positions = file.Records("N1,1");
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_FALSE(Fields(positions[0])[8].empty());
    // Indexes 1 to 3 are the steps 1002, 1003 and 1004; 0 and 4 are the line ends.
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_TRUE(Fields(positions[k])[8].empty()) << positions[k];
        EXPECT_TRUE(Fields(positions[k])[9].empty()) << positions[k];
    }
    // The reader finds the missing coordinates, and nothing else: each blank field
    // once as blank, once as required by the CRS.
    EXPECT_EQ(file.problems.size(), 12u);
    for (const std::string& problem : file.problems) {
        const bool blank = problem.rfind("Mandatory field ", 0) == 0 &&
                           problem.find("\" is blank: N1,1,1,1,100") != std::string::npos;
        const bool required =
            problem.find("\"  is not given but the referenced CRS requires it: N1,1,1,1,100") != std::string::npos;
        EXPECT_TRUE(blank || required) << problem;
    }
}

// Runs the same setup on a grid in US survey feet. The project's figures stay as they are, so an
// interval of 25.0 means 25 feet here.
class P111FeetWriterTest : public P111WriterTest {
protected:
    // NAD83 / Texas North Central (ftUS).
    void SetUp() override { Open(2276); }
};

TEST_F(P111FeetWriterTest, GivesGridLengthsInTheAxesUnitAndConvertsFeet)
{
    const ReadBack::File file = Write({}, [](PreplotFileWriterData& data) {
        data.surveyPolygon = Polygon({{2400000, 7000000}, {2430000, 7000000}, {2430000, 7030000}});
    });
    // The EPSG units of the CRS parameters (here sexagesimal DMS) name their dataset
    // version too: every record is sound.
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    // Lengths are in the unit of the CRS's axes, under its EPSG name and number.
    const auto& units = file.header.HCRecords.HC_UnitsofMeasureDefinition;
    const auto found =
        std::find_if(units.begin(), units.end(), [](const auto& unit) { return unit.UnitName == "US survey foot"; });
    ASSERT_NE(found, units.end());
    // The factor B divided by C is the metres in a unit, 1200 / 3937 for this foot.
    EXPECT_NEAR(found->ConversionFactorB / found->ConversionFactorC, 0.3048006096, 1e-9);
    EXPECT_EQ(found->EPSGUnitCode, 9003);
    EXPECT_TRUE(std::none_of(units.begin(), units.end(), [](const auto& unit) { return unit.UnitName == "units"; }));
    // The number is taken from the file's own definition, so the checks below follow the reference
    // and do not assume a fixed number.
    const int unitsNumber = found->UnitNumber;
    EXPECT_EQ(file.header.P1Records.P1_N1PreplotRecordTypeDefinition[0].PointDistanceIntervalUnitCode, unitsNumber);
    for (const auto& attribute : file.header.P1Records.P1_N1PreplotRecordTypeAttributes)
        if (attribute.AttributeReferenceNumber == 6 || attribute.AttributeReferenceNumber == 8) {
            EXPECT_EQ(attribute.AttributeUnitName, "US survey foot");
            EXPECT_EQ(attribute.AttributeUnits, unitsNumber);
        }

    double latitude = 0.0, longitude = 0.0;
    // The projection is given the coordinates in feet, just as they stand in the polygon.
    ASSERT_TRUE(geodetics.epsg->GetProjection()->GridToGeog(2400000, 7000000, latitude, longitude));
    const auto& position = file.header.P1Records.P1_SurveyPerimeterPositions.front();
    EXPECT_NEAR(Number(position.CRSBCoordinate1), latitude * App::RadToDeg, 5e-9);
    EXPECT_NEAR(Number(position.CRSBCoordinate2), longitude * App::RadToDeg, 5e-9);
}

}  // namespace

// The vessel's offsets are held in the grid's unit and HC,2,0,0 declares HC,2,3,0's in
// metres: converted, on grids in metres, US feet, Clarke's feet, Clarke's links, links
// and Indian yards alike (25 US feet across is 7.620 m).
TEST(P111OffsetUnits, ObjectOffsetsAreInTheMetresTheSurveyConfigurationDeclares)
{
    struct Case {
        int code;
        double easting, northing;  // a point of the grid's area
        double metresPerUnit;
    };
    // The expected factors are written out here and compared with those of the opened CRS first,
    // so a wrong factor is told apart from a wrong conversion.
    const Case cases[] = {
        {32631, 500000.0, 5600000.0, 1.0},
        {2276, 2400000.0, 7000000.0, 1200.0 / 3937.0},
        {2314, 582426.0, 379891.0, 0.3047972654},
        {30200, 882464.0, 575593.0, 0.201166195164},
        {3140, 758234.0, 545955.0, 0.201168},
        {24371, 3210938.0, 699147.0, 0.914398530744440774},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        OutputFixture::ReferenceGeodetics geodetics;
        std::string reason;
        // A skip leaves the whole test, so the codes after the first one that cannot be opened are
        // not run either.
        if (!geodetics.Open(c.code, reason))
            GTEST_SKIP() << reason;
        EXPECT_NEAR(geodetics.epsg->GetLinearUnitFactor(), c.metresPerUnit, 1e-12);
        Domain::KorvatelProject project;
        ReadBack::FillHeaderTexts(project.info);
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        // The streamer gets an across offset other than 0, as 0 would come out right under any
        // factor.
        project.vessel.streamers = {Domain::StreamerDefinition(1, 480, 12.5, -250.0)};
        PreplotFileWriterData data(project, App::DefaultDatabasesFolder());
        data.projectName = "Survey";
        data.epsg = geodetics.epsg.get();
        data.isMetricGrid = c.metresPerUnit == 1.0;
        data.surveyPolygon = Polygon({{c.easting, c.northing}, {c.easting + 1000.0, c.northing},
                                      {c.easting + 1000.0, c.northing + 1000.0}});
        data.Prepare();
        TestSupport::TempFolder folder;
        Domain::PreplotP111FileWriter writer(data, nullptr);
        writer.Write(folder.File("survey"), {}, 0);
        const ReadBack::File file = ReadBack::Read(folder.File("survey.P111"));
        const auto& configuration = file.header.HCRecords.HC_GeneralSurveyConfigurationInformation;
        ASSERT_EQ(configuration.size(), 1u);
        EXPECT_EQ(configuration[0].OffsetModeUnitName, "metre");
        const auto& objects = file.header.HCRecords.HC_ObjectSummaryInformation;
        ASSERT_EQ(objects.size(), 4u);
        const std::pair<double, double> offsets[] = {{-25.0, -200.0}, {25.0, -200.0}, {12.5, -250.0}};
        // Starts at object 1 of the list, since object 0 is the vessel itself. On the grid in US
        // feet the first source is expected at -25 x 1200 / 3937 = -7.62002 m across and -60.96012
        // m along.
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(objects[k + 1].AcrossOffset, offsets[k].first * c.metresPerUnit, 5e-7)
                << objects[k + 1].ObjectFullName;
            EXPECT_NEAR(objects[k + 1].AlongOffset, offsets[k].second * c.metresPerUnit, 5e-7)
                << objects[k + 1].ObjectFullName;
        }
        if (c.code == 2276)
            EXPECT_EQ(Utils::FormatFloat(objects[1].AcrossOffset, 3), "-7.620");
    }
}
