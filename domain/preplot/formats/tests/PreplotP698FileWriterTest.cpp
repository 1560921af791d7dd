// The P6/98 bin grid writer: definition nodes, data extents and perimeters,
// read back through the P6/98 reader, and the records' column layouts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/StreamWriter.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/preplot/formats/PreplotP698FileWriter.h"
#include "domain/preplot/formats/tests/UkooaWriterTestSupport.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"
#include "domain/px11/records/P698Reader.h"

namespace {

using Domain::PreplotP698FileWriter;
using UkooaWriterTest::LinesStartingWith;
using UkooaWriterTest::ReadLines;

// Writes P6/98 files from a small bin grid and checks the text column by column, then reads one
// back to compare values. Most tests take a bundle from GridBundle, add perimeters through
// BinPolygon, and pass it to Write, which returns the lines of the finished file. The tests that
// expect errors, or call single record methods, build the writer themselves. Settings in the
// shared project member are changed before the bundle is made. Expected texts hold exact blanks,
// so a change of column width in the writer shows up here at once.
class P698WriterTest : public UkooaWriterTest::WriterFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the geodetics are opened. GTEST_SKIP in SetUp also
        // keeps the test body from running, so the bodies can use the transformations without
        // checking them.
        WriterFixture::SetUp();
        if (!OpenGeodetics())
            GTEST_SKIP() << skipReason;
    }

    // The limits are uneven on purpose of the checks: i_max 250.2 has to become 251 in the extent
    // records, while j_min 1.5 has to stay as it is. The last bin (250, 400) is separate from the
    // extent and is not rounded.
    std::unique_ptr<Domain::PreplotFileWriterData> GridBundle()
    {
        auto data = Bundle();
        Domain::BinGridExtent& grid = data->binGridExtent;
        grid.i_min = 1.0;
        grid.i_max = 250.2;
        grid.j_min = 1.5;
        grid.j_max = 400.0;
        grid.first_i = 1.0;
        grid.first_j = 1.0;
        grid.last_i = 250.0;
        grid.last_j = 400.0;
        return data;
    }

    // A polygon through the map grid positions of the bins.
    Domain::PreplotPolygon BinPolygon(const std::vector<std::pair<double, double>>& bins) const
    {
        Domain::PreplotPolygon polygon;
        for (const auto& [i, j] : bins) {
            double e = 0.0, n = 0.0;
            // The writer takes perimeter nodes as map positions and converts them back to bins, so
            // tests that state bins go through this transformation first. EXPECT is used because
            // ASSERT cannot return from a function with a result.
            EXPECT_TRUE(Domain::EPSG::CoordinateTransformation::TransformPoint(fromBinGrid.get(), i, j, e, n));
            polygon.nodes.push_back(poly_node_struct::Make(e, n));
        }
        return polygon;
    }

    // The base name goes in without its extension, and the writer adds ".P698". The error text is
    // evaluated when the expectation fails, so front() is not called on an empty list. Any error
    // fails the test, but warnings do so only where the caller asks for them and checks.
    std::vector<std::string> Write(const Domain::PreplotFileWriterData& data, App::StringList* warnings = nullptr)
    {
        PreplotP698FileWriter writer(data, nullptr);
        writer.Write(Base());
        EXPECT_FALSE(writer.HasErrors()) << writer.GetErrors().front();
        if (warnings)
            *warnings = writer.GetWarnings();
        return ReadLines(Base() + ".P698");
    }

    // The value of a header record: 5 columns of record code, a blank and a 26-column label come
    // before it, 32 in all. A line shorter than that makes substr throw.
    static std::string Value(const std::string& line) { return line.substr(32); }
};

TEST_F(P698WriterTest, FullFoldPerimeterClosesItsRing)
{
    auto data = GridBundle();
    data->fullFoldPolygon = BinPolygon({{10, 10}, {200, 10}, {200, 300}, {10, 300}});
    const auto lines = Write(*data);
    const auto count = LinesStartingWith(lines, "H3101 Full Fold Cov # of FFNodes");
    ASSERT_EQ(count.size(), 1u);
    // Four nodes go in and the count says 5, because the repeated first node is counted as a
    // record of its own.
    EXPECT_EQ(Value(count[0]).substr(0, 4), "   5");
    const auto nodes = LinesStartingWith(lines, "H3201 Full Fold Cov (I,J,E,N)");
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[4], nodes[0]);
    EXPECT_EQ(Value(nodes[1]).substr(0, 24), "   200.0000     10.0000 ");
    EXPECT_EQ(Value(LinesStartingWith(lines, "H2700").at(0)).substr(0, 2), " 1");
}

TEST_F(P698WriterTest, ExclusionsKeepTheirNumbersAndSmallOnesAreSkipped)
{
    auto data = GridBundle();
    data->fullFoldPolygon = BinPolygon({{10, 10}, {20, 10}});  // two nodes: no perimeter
    // The first exclusion has two nodes and is dropped, but the second keeps number 2. Its records
    // are therefore H3402 and H3502, and nothing is written under H3401 or H3501.
    data->fullFoldExclusionPolygons = {BinPolygon({{50, 50}, {60, 50}}),
                                       BinPolygon({{50, 50}, {60, 50}, {60, 60}, {55, 65}, {50, 60}})};
    const auto lines = Write(*data);
    EXPECT_TRUE(LinesStartingWith(lines, "H3101").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H3201").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H3401").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H3501").empty());
    ASSERT_EQ(LinesStartingWith(lines, "H3402 Null Full Fold # of Nodes").size(), 1u);
    // Five nodes and the repeated first one make 6.
    EXPECT_EQ(Value(LinesStartingWith(lines, "H3402").at(0)).substr(0, 4), "   6");
    EXPECT_EQ(LinesStartingWith(lines, "H3502 Null Full Fold (I,J,E,N)").size(), 6u);
    // The perimeter count covers what was written: the two-node full-fold polygon and the two-node
    // exclusion are both left out of it.
    EXPECT_EQ(Value(LinesStartingWith(lines, "H2700 Number of perimeters").at(0)).substr(0, 2), " 1");
}

// The exclusion number takes two digits of the record code, so 99 is the last that fits. Of 101
// polygons, 99 are written and the last 2 are reported in a single warning.
TEST_F(P698WriterTest, ExclusionsBeyondNinetyNineAreLeftOutWithAWarning)
{
    auto data = GridBundle();
    for (int k = 0; k < 101; ++k)
        data->fullFoldExclusionPolygons.push_back(BinPolygon({{50, 50}, {60, 50}, {60, 60}}));
    App::StringList warnings;
    const auto lines = Write(*data, &warnings);
    EXPECT_EQ(LinesStartingWith(lines, "H3499").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(lines, "H34100").empty());
    EXPECT_EQ(LinesStartingWith(lines, "H351").size(), 4u * 10u);  // H3510 to H3519, three nodes and the first
    EXPECT_EQ(Value(LinesStartingWith(lines, "H2700").at(0)).substr(0, 2), "99");
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the warning text is left free.
    EXPECT_EQ(warnings[0].rfind("2 full-fold exclusion polygons after number 99", 0), 0u) << warnings[0];
}

TEST_F(P698WriterTest, DataExtentsRoundTheMaximaUp)
{
    auto data = GridBundle();
    const auto lines = Write(*data);
    EXPECT_EQ(LinesStartingWith(lines, "H2300 Data Extent Bin Grid").at(0),
              "H2300 Data Extent Bin Grid         400.0000      1.5000    251.0000      1.0000 ");
    const std::string geographic = LinesStartingWith(lines, "H2501").at(0);
    // The label fills its 26 columns; the value brings its own leading blank.
    EXPECT_EQ(geographic.substr(0, 33), "H2501 Data Extent Geog (N/S dms) ");
    // After 33 columns come three digits of degrees, two of minutes and six for the seconds, 11
    // characters in all. The hemisphere letter therefore sits at index 33 + 11 = 44.
    EXPECT_EQ(geographic.substr(33, 3), "052");
    EXPECT_EQ(geographic[44], 'N');
    EXPECT_EQ(LinesStartingWith(lines, "H2502 Data Extent Geog (E/W dms)").at(0)[44], 'E');
}

TEST_F(P698WriterTest, ReadsBackThroughTheP698Reader)
{
    auto data = GridBundle();
    data->fullFoldPolygon = BinPolygon({{10, 10}, {200, 10}, {200, 300}, {10, 300}});
    data->fullFoldExclusionPolygons = {BinPolygon({{50, 50}, {60, 50}, {60, 60}})};
    Write(*data);
    Domain::P698Reader reader(Base() + ".P698");
    ASSERT_TRUE(reader.Read());
    const Domain::P698Header& header = reader.GetHeader();
    EXPECT_EQ(header.SurveyName, "North Block");
    // One full-fold perimeter and one exclusion.
    EXPECT_EQ(header.PerimeterCount, 2);
    EXPECT_DOUBLE_EQ(header.BinExtent.IMin, 1.0);
    EXPECT_DOUBLE_EQ(header.BinExtent.IMax, 251.0);
    EXPECT_DOUBLE_EQ(header.BinExtent.JMin, 1.5);
    EXPECT_DOUBLE_EQ(header.BinExtent.JMax, 400.0);

    ASSERT_TRUE(header.CheckNodes.HasFirstNode);
    EXPECT_NEAR(header.CheckNodes.FirstNode.E, 456781.0, 0.005);
    EXPECT_NEAR(header.CheckNodes.FirstNode.N, 5836723.0, 0.005);
    ASSERT_TRUE(header.CheckNodes.HasGeneralPoint);
    EXPECT_DOUBLE_EQ(header.CheckNodes.GeneralPoint.I, 250.0);
    EXPECT_DOUBLE_EQ(header.CheckNodes.GeneralPoint.J, 400.0);

    // The map grid extent: largest and smallest northing, then easting, of the corners.
    double eMax = -1e300, nMax = -1e300, eMin = 1e300, nMin = 1e300;
    for (const auto& [i, j] : std::vector<std::pair<double, double>>{{1, 1.5}, {1, 400}, {251, 1.5}, {251, 400}}) {
        double e = 0.0, n = 0.0;
        Domain::EPSG::CoordinateTransformation::TransformPoint(fromBinGrid.get(), i, j, e, n);
        eMax = std::max(eMax, e), eMin = std::min(eMin, e), nMax = std::max(nMax, n), nMin = std::min(nMin, n);
    }
    // The tolerance of 0.005 is half of the last decimal in a text with two decimals.
    EXPECT_NEAR(header.MapGridExtent[0], nMax, 0.005);
    EXPECT_NEAR(header.MapGridExtent[1], nMin, 0.005);
    EXPECT_NEAR(header.MapGridExtent[2], eMax, 0.005);
    EXPECT_NEAR(header.MapGridExtent[3], eMin, 0.005);
    EXPECT_GT(header.GeographicExtent.FirstLatitude, header.GeographicExtent.SecondLatitude);
    EXPECT_NEAR(header.GeographicExtent.FirstLatitude, 52.7, 0.3);

    const auto& fullFold = reader.GetFullFoldPoints();
    ASSERT_EQ(fullFold.count(1), 1u);
    const auto& ring = fullFold.at(1);
    ASSERT_EQ(ring.size(), 5u);
    const std::vector<std::pair<double, double>> bins = {{10, 10}, {200, 10}, {200, 300}, {10, 300}, {10, 10}};
    for (std::size_t k = 0; k < ring.size(); ++k) {
        EXPECT_DOUBLE_EQ(ring[k].I, bins[k].first) << k;
        EXPECT_DOUBLE_EQ(ring[k].J, bins[k].second) << k;
        // The ring has five points for four source nodes; k % 4 takes the closing point, k = 4,
        // back to node 0.
        EXPECT_NEAR(ring[k].E, data->fullFoldPolygon.nodes[k % 4].E, 0.005) << k;
        EXPECT_NEAR(ring[k].N, data->fullFoldPolygon.nodes[k % 4].N, 0.005) << k;
    }
    const auto& exclusions = reader.GetNullFullFoldPoints();
    ASSERT_EQ(exclusions.count(1), 1u);
    EXPECT_EQ(exclusions.at(1).size(), 4u);
}

// Empty texts and zero numbers or dates leave their H2100 record out altogether, while values that
// are set appear.
TEST_F(P698WriterTest, ProjectValuesOnlyWhenGiven)
{
    project.info.project_id = "";
    project.info.country_code_numeric = 0;
    project.info.rx_groups_per_shot = 0;
    project.info.start_date = 0.0;
    // Dates are day numbers, and 0 counts as not given.
    project.info.issue_date = 45000.0;  // 15/03/2023
    // The line break has to become a blank, or the rest of the name would start a line without a
    // record code.
    project.info.client = "Client\nName";
    project.bin_grid.origin_location = Domain::BinGridOriginLocation::BinCentre;
    project.bin_grid.iaxis_inline = true;
    auto data = GridBundle();
    const auto lines = Write(*data);
    EXPECT_TRUE(LinesStartingWith(lines, "H2100 Project Identifier").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H2100 Numeric Country Code").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H2100 Receiver Groups per Shot").empty());
    EXPECT_TRUE(LinesStartingWith(lines, "H2100 Date of Survey").empty());
    EXPECT_EQ(Value(LinesStartingWith(lines, "H2100 Date of Issue").at(0)).substr(0, 10), "15/03/2023");
    EXPECT_EQ(Value(LinesStartingWith(lines, "H2100 Client").at(0)).substr(0, 12), "Client Name ");
    EXPECT_EQ(LinesStartingWith(lines, "H2100 Bin Grid Origin is defined at bin centre").size(), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "H2100 I-axis is along line").size(), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "H2100 Preplot version 3").size(), 1u);
    // The last line is an ordinary record; no EOF line closes this format.
    EXPECT_NE(lines.back().substr(0, 3), "EOF");
}

// Plain formatting of -0.00004 to four decimals gives "-0.0000", as the sign survives the
// rounding. The writer has to drop it for these values, yet keep it for -0.00006, which rounds to
// -0.0001.
TEST_F(P698WriterTest, MinimaThatRoundToZeroAreWrittenWithoutASign)
{
    // -0.0, and what rounds to it at four decimals, from a grid starting at its origin.
    for (const double minimum : {-0.0, -0.00004, -1e-12}) {
        auto data = GridBundle();
        data->binGridExtent.i_min = minimum;
        data->binGridExtent.j_min = minimum;
        const auto lines = Write(*data);
        EXPECT_EQ(LinesStartingWith(lines, "H2300 Data Extent Bin Grid").at(0),
                  "H2300 Data Extent Bin Grid         400.0000      0.0000    251.0000      0.0000 ")
            << minimum;
    }
    auto data = GridBundle();
    data->binGridExtent.j_min = -0.00006;
    EXPECT_EQ(Value(LinesStartingWith(Write(*data), "H2300").at(0)).substr(0, 23), "   400.0000     -0.0001");
}

TEST_F(P698WriterTest, AngleTextsHaveThreeDigitDegrees)
{
    auto data = GridBundle();
    PreplotP698FileWriter writer(*data, nullptr);
    const std::string path = PathOf("angles.P698");
    {
        App::TextStreamWriter stream(path);
        auto builder = Domain::UkooaFileBuilder::Create(Domain::UkooaP698, &stream, {});
        const double fiveSouth = -UkooaWriterTest::Degrees(5, 0, 0);
        // The flag after each angle picks the letters: true gives N or S, false E or W. Minus 5
        // degrees becomes 0050000.000S, and 1 degree 2 minutes 3.4567 seconds becomes
        // 0010203.457E.
        writer.WriteLatLonRecord(*builder, "H2501", "Data Extent Geog (N/S dms)", fiveSouth, true,
                                 UkooaWriterTest::Degrees(1, 2, 3.4567), false);
        writer.WriteMapExtentRecord(*builder, "H2400", "Data Extent Map Grid", 1.005, -2.5, 3, 4);
        // The builder was given a pointer to the stream, so it is destroyed before the stream
        // closes. The block ends before the file is read back.
        builder.reset();
        ASSERT_TRUE(stream.Close());
    }
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Value(lines[0]).substr(0, 27), " 0050000.000S  0010203.457E");
    // Each value takes 12 columns with two decimals. 1.005 gives 1.00 because the nearest double
    // lies just below 1.005.
    EXPECT_EQ(Value(lines[1]).substr(0, 48), "        1.00       -2.50        3.00        4.00");
}

// Both locales write a decimal comma, which would break the fixed columns for a reader. A locale
// that is not installed fails the test, and the loop goes on with the next.
TEST_F(P698WriterTest, NumbersAndDatesIgnoreTheLocale)
{
    project.info.issue_date = 45000.0;
    for (const char* name : {"de_DE.UTF-8", "fi_FI.UTF-8"}) {
        UkooaWriterTest::ScopedLocale locale(name);
        if (!locale.Active()) {
            ADD_FAILURE() << name << " is not installed";
            continue;
        }
        auto data = GridBundle();
        data->fullFoldPolygon = BinPolygon({{10, 10}, {200, 10}, {200, 300}});
        const auto lines = Write(*data);
        EXPECT_EQ(Value(LinesStartingWith(lines, "H2300").at(0)).substr(0, 47),
                  "   400.0000      1.5000    251.0000      1.0000")
            << name;
        EXPECT_EQ(Value(LinesStartingWith(lines, "H1400").at(0)).substr(0, 24), "     1.0000      1.0000 ") << name;
        EXPECT_EQ(Value(LinesStartingWith(lines, "H3201").at(1)).substr(0, 24), "   200.0000     10.0000 ") << name;
        EXPECT_EQ(Value(LinesStartingWith(lines, "H2100 Date of Issue").at(0)).substr(0, 10), "15/03/2023") << name;
        const std::string latitude = Value(LinesStartingWith(lines, "H1401").at(0));
        // Index 8 follows a leading blank and the seven digits of degrees, minutes and whole
        // seconds.
        EXPECT_EQ(latitude.substr(8, 1), ".") << latitude;
    }
}

// Without transformations the file is still written, with zeros, and the failures are added up
// into one message: 3 + 4 + 4 = 11. Write() is not used since it expects no errors.
TEST_F(P698WriterTest, FailedConversionsAreOneErrorWithTheirCount)
{
    auto data = GridBundle();
    data->binGridToProjected = nullptr;
    data->projectedToBinGrid = nullptr;
    data->fullFoldPolygon = OutputFixture::Polygon({{1, 1}, {2, 1}, {2, 2}});
    PreplotP698FileWriter writer(*data, nullptr);
    writer.Write(Base());
    // Three definition nodes and four corners (bin grid to map grid), four
    // full-fold records (map grid to bin grid).
    EXPECT_EQ(writer.GetErrors(), App::StringList{"11 positions could not be converted and were written as 0: " +
                                                  Base() + ".P698"});
}

// The writer does not create the missing directory. Comparing the whole list also shows that the
// failed open leads to no further errors.
TEST_F(P698WriterTest, ReportsAFileThatCannotBeOpened)
{
    auto data = GridBundle();
    PreplotP698FileWriter writer(*data, nullptr);
    const std::string base = PathOf("missing/out");
    writer.Write(base);
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot open file: " + base + ".P698" + ": No such file or directory"});
}

}  // namespace
