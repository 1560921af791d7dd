// The coordinate conversion report over the reference EPSG store (skipped when
// the set-up has not built it): heading, datum and projection blocks, and the
// point table for geographic and projected ends in both directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "domain/preplot/output/report/tests/ReportTestSupport.h"

using Domain::CoordConverter;
using Domain::CoordStr;
using Lines = std::vector<std::string>;

namespace {

// Converts points through CoordConverter and checks the finished report as plain text lines. The
// fixture opens the converter on the reference store, and Report() takes one conversion through
// its steps: both systems are set, rows are parsed, converted and written to a RichTextDocument,
// whose lines the tests compare. Expected lines are built with Pad from the same column widths the
// report uses, so a shifted column fails a test just as a wrong value does. The last test calls
// static formatting functions and needs no store.
std::string Pad(const std::string& text, int width) { return Utils::PadText(text, width, false); }

// Splits on white space, so it counts a row's filled cells whatever their padding; the row number
// counts as a word too.
std::size_t WordCount(const std::string& line)
{
    std::istringstream words(line);
    return std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
}

bool HasLine(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match at the start of the line and nowhere else, which makes it a
// prefix test.
bool HasLineStartingWith(const Lines& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// Two cells of 20 characters, so one geographic pair takes up 40 of a table's width.
const std::string LatLong = Pad("Latitude", 20) + Pad("Longitude", 20);

// GoogleTest builds a new fixture for each test, so a converter setting changed in one test does
// not reach the next.
class CoordConversionReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string store = ReportTest::ReferenceStorePath();
        // A skip in SetUp also keeps the test body from running, so no body meets the converter
        // while it is still null.
        if (!std::filesystem::exists(store))
            GTEST_SKIP() << "no reference store at " << store;
        converter = std::make_unique<CoordConverter>(store, App::DefaultDatabasesFolder());
        ASSERT_FALSE(converter->HasStoreError());
    }

    // Converts the rows from source to target and returns the report's lines.
    Lines Report(int source, int target, const std::vector<CoordStr>& rows, bool forward = true)
    {
        // Both systems are set before parsing. When forward is false the rows belong to the target
        // system, and the conversion runs back to the source.
        converter->SetSourceCRS(source);
        converter->SetTargetCRS(target);
        std::string error;
        const bool parsed = forward ? converter->ParseSourceCoords(rows, error) : converter->ParseTargetCoords(rows, error);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns Lines. After a failure the remaining steps still run.
        EXPECT_TRUE(parsed) << error;
        const bool converted = forward ? converter->ConvertSourceToTarget(error) : converter->ConvertTargetToSource(error);
        EXPECT_TRUE(converted) << error;
        App::RichTextDocument document;
        EXPECT_TRUE(converter->WriteReport(document, "North Sea 3D"));
        return document.Lines();
    }

    // A member rather than a local, so the time is fixed from before SetUp until the fixture is
    // destroyed, and each report written in between carries the same date.
    ReportTest::FixedReportClock clock;
    std::unique_ptr<CoordConverter> converter;
};

// The four strings are latitude, longitude, easting and northing; a geographic point leaves the
// last two empty. Two points let a test check that rows 1 and 2 are there and row 3 is not.
const std::vector<CoordStr> GeographicPoints = {{"34.05", "-118.25", "", ""}, {"34.10", "-118.30", "", ""}};

TEST_F(CoordConversionReportTest, NothingIsWrittenBeforeAConversion)
{
    // Neither systems nor points have been set here, so WriteReport has to return false and leave
    // the document untouched.
    App::RichTextDocument document;
    EXPECT_FALSE(converter->WriteReport(document, "Project"));
    EXPECT_TRUE(document.IsEmpty());
}

TEST_F(CoordConversionReportTest, HeadingCarriesVersionDateAndProject)
{
    const Lines lines = Report(4269, 4326, GeographicPoints);
    // Stops the test before the fixed indexes below could read past the end.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("Vorn - Tarvona version 1.15 ", 0), 0u);
    // The title ends where the rule under it ends, in the window's width.
    EXPECT_EQ(lines[0].size(), 88u);
    // "Coordinate Conversion" has 21 characters, so in a line of 88 it starts at 67 and its last
    // letter stands in the last column.
    EXPECT_EQ(lines[0].find("Coordinate Conversion"), 88u - 21u);
    EXPECT_EQ(lines[1], "Wednesday 16 December 2026 - 01:07pm");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Project: North Sea 3D");
    EXPECT_EQ(lines[4], std::string(88, '_'));
    // The upper blocks have a label column of 35 characters and value columns of 30, which puts
    // FROM at 35 and TO at 65.
    EXPECT_TRUE(HasLine(lines, Pad("", 35) + Pad("FROM", 30) + Pad("TO", 30)));
    // The longer name stands in the last column here, so nothing after it has to move and TO stays
    // at 65.
    EXPECT_TRUE(HasLine(lines, Pad("Datum:", 35) + Pad("North American Datum 1983", 30) +
                                   Pad("World Geodetic System 1984 ensemble", 30)));
    EXPECT_TRUE(HasLine(lines, Pad("Semi-major axis:", 35) + Pad("6378137.000000 metre", 30) +
                                   Pad("6378137.000000 metre", 30)));
    // Both ellipsoids have the same semi-major axis, and their inverse flattening first differs in
    // the sixth decimal, so this row shows that each column has its own ellipsoid.
    EXPECT_TRUE(HasLine(lines, Pad("Inv. flattening:", 35) + Pad("298.257222101", 30) + Pad("298.257223563", 30)));
}

// The datum table's columns stand apart for the longest names the EPSG dataset has:
// "World Geodetic System 1984 ensemble" (35 characters) ran into the TO column's name,
// a French datum name of 70 characters too. Every row starts its TO text under "TO",
// after a blank.
TEST_F(CoordConversionReportTest, DatumColumnsKeepABlankForTheLongestNames)
{
    const struct {
        int from;
        int to;
        std::string fromDatum;
    } cases[] = {
        {4326, 4269, "World Geodetic System 1984 ensemble"},
        {7073, 4326, "Reseau Geodesique des Terres Australes et Antarctiques Francaises 2007"},
    };
    for (const auto& c : cases) {
        // One point serves both cases, because only the datum block of the report is examined.
        const Lines lines = Report(c.from, c.to, {{"-49.35", "70.22", "", ""}});
        // The point table has a FROM line too, but with an indent of 4; asking for 35 leading
        // blanks selects the datum heading.
        const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind(Pad("", 35), 0) == 0 && line.find("FROM") != std::string::npos;
        });
        ASSERT_NE(heading, lines.end());
        const std::size_t toColumn = heading->find("TO");
        const auto datum = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& line) { return line.rfind("Datum:", 0) == 0; });
        ASSERT_NE(datum, lines.end());
        EXPECT_EQ(datum->find(c.fromDatum), heading->find("FROM")) << *datum;
        // With FROM at 35 and a name of 35 characters the name ends before column 70, so TO must
        // start at 71 or later to leave a blank.
        EXPECT_GT(toColumn, heading->find("FROM") + c.fromDatum.size()) << *datum;
        // The block has four rows: datum, ellipsoid, semi-major axis and inverse flattening. The
        // size check in the loop comes first because the next two lines index the row at the TO
        // column.
        for (auto row = datum; row != datum + 4; ++row) {
            ASSERT_GT(row->size(), toColumn) << *row;
            EXPECT_EQ((*row)[toColumn - 1], ' ') << *row;
            EXPECT_NE((*row)[toColumn], ' ') << *row;
        }
    }
}

TEST_F(CoordConversionReportTest, ProjectNameCannotBreakTheSavedDocument)
{
    converter->SetSourceCRS(4269);
    converter->SetTargetCRS(4326);
    std::string error;
    ASSERT_TRUE(converter->ParseSourceCoords(GeographicPoints, error)) << error;
    ASSERT_TRUE(converter->ConvertSourceToTarget(error)) << error;
    App::RichTextDocument document;
    // Written raw, the braces and control words would close or open groups in the file. The
    // letters cover both ways of encoding: Æ and ø have a Windows-1252 byte, Ω needs a Unicode
    // escape.
    const std::string name = "Bad}{\\rtf1 \\par} Ærø Ω";
    ASSERT_TRUE(converter->WriteReport(document, name));
    App::RichTextDocument readBack;
    ASSERT_TRUE(App::ReadRTF(App::RTFWriter::ToRTF(document), readBack, &error)) << error;
    EXPECT_EQ(readBack.Lines(), document.Lines());
    // Comparing with the source document alone would also pass if the name were missing from both,
    // so the project line is checked against the name itself.
    EXPECT_EQ(readBack.Lines()[3], "Project: " + name);
}

TEST_F(CoordConversionReportTest, GeographicToGeographicHasNoProjectionBlockAndTwoColumns)
{
    const Lines lines = Report(4269, 4326, GeographicPoints);
    // Neither end is projected, so the lines that describe a projection and its unit must be
    // absent, not just empty.
    EXPECT_FALSE(HasLineStartingWith(lines, "Projection:"));
    EXPECT_FALSE(HasLineStartingWith(lines, "Conversion to metres:"));
    // The indent of 4 is the width of a row number such as "  1 ", which keeps the titles above
    // their cells.
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + Pad("FROM", 40) + Pad("TO", 40)));
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + LatLong + LatLong));
    // Degrees are printed with seven decimals: the input 34.05 becomes 34.0500000.
    EXPECT_TRUE(HasLineStartingWith(lines, "  1 " + Pad("34.0500000", 20) + Pad("-118.2500000", 20)));
    EXPECT_TRUE(HasLineStartingWith(lines, "  2 "));
    EXPECT_FALSE(HasLineStartingWith(lines, "  3 "));
}

TEST_F(CoordConversionReportTest, GeographicToProjectedWithMetricOffNamesGridColumnsWithoutUnits)
{
    // Set before Report(), which converts and writes in one call.
    converter->metric = false;
    const Lines lines = Report(4269, 2229, GeographicPoints);
    // The geographic end has two cells of 20, so 40 characters; the projected end has four, so 80.
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + Pad("FROM", 40) + Pad("TO", 80)));
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + LatLong + LatLong + Pad("Easting", 20) + Pad("Northing", 20)));
    // The geographic FROM end has no projection, so its 30-character cell stays blank and the name
    // starts in the TO column at 65.
    EXPECT_TRUE(HasLineStartingWith(lines, Pad("Projection:", 35) + Pad("", 30) + "SPCS83 California zone 5"));
    EXPECT_FALSE(HasLineStartingWith(lines, "Conversion to metres:"));
    // The TO rows carry four values.
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  1 ", 0) == 0; });
    ASSERT_NE(row, lines.end());
    // One row number, two FROM values and four TO values make 7 words.
    EXPECT_EQ(WordCount(*row), 7u) << *row;
}

TEST_F(CoordConversionReportTest, BothProjectedListEachProjectionAndTheUnitFactors)
{
    const std::vector<CoordStr> grid = {{"", "", "6500000.0", "1800000.0"}};
    const Lines lines = Report(2229, 26911, grid);
    // From the US survey foot: factor_c / factor_b, right after the label.
    EXPECT_TRUE(HasLine(lines, "Conversion to metres:3.280833"));
    // Each end has a line of its own. This is the metre end: its FROM cell is blank and its factor
    // is 1.
    EXPECT_TRUE(HasLine(lines, Pad("Conversion to metres:", 35) + Pad("", 30) + Pad("1.000000", 30)));
    EXPECT_TRUE(HasLineStartingWith(lines, Pad("Projection:", 35) + "SPCS83 California zone 5"));
    EXPECT_TRUE(HasLine(lines, Pad("Projection:", 35) + Pad("", 30) + Pad("UTM zone 11N", 30)));
    // Projection parameters follow the same pattern: a value of the TO projection leaves the FROM
    // cell blank.
    EXPECT_TRUE(HasLineStartingWith(lines, Pad("Latitude of natural origin", 35) + Pad("", 30)));
    // The first choice holds: the TO titles name only latitude and longitude.
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + Pad("FROM", 80) + Pad("TO", 40)));
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + LatLong + Pad("Easting (m)", 20) + Pad("Northing (m)", 20) + LatLong));
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  1 ", 0) == 0; });
    ASSERT_NE(row, lines.end());
    // One row number and four values for each end: 1 + 4 + 4 = 9.
    EXPECT_EQ(WordCount(*row), 9u) << *row;
}

TEST_F(CoordConversionReportTest, ReverseConversionPutsTheTargetInTheFromColumn)
{
    const std::vector<CoordStr> grid = {{"", "", "500000.0", "4000000.0"}};
    // With forward false the grid point is read in 26911, the target, and converted back to 4269.
    const Lines lines = Report(4269, 26911, grid, false);
    EXPECT_TRUE(HasLine(lines, Pad("", 4) + Pad("FROM", 80) + Pad("TO", 40)));
    EXPECT_TRUE(HasLineStartingWith(lines, Pad("Projection:", 35) + Pad("UTM zone 11N", 30)));
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  1 ", 0) == 0; });
    ASSERT_NE(row, lines.end());
    // The easting cell starts after the row number (4) and the latitude and longitude cells (40).
    // Grid values get three decimals.
    EXPECT_EQ(row->substr(4 + 40, 20), Pad("500000.000", 20)) << *row;
}

// A plain TEST without the fixture, so it also runs where the reference store is absent.
TEST(CoordConversionReportFormatTest, RowNumbersNumbersAndPointRows)
{
    EXPECT_EQ(CoordConverter::FormatRowNumber(1), "  1 ");
    EXPECT_EQ(CoordConverter::FormatRowNumber(999), "999 ");
    // The number is set right in three places with a blank after it. From 1000 on the field grows
    // instead of cutting a digit, which moves that row's cells one place to the right.
    EXPECT_EQ(CoordConverter::FormatRowNumber(1000), "1000 ");
    EXPECT_EQ(CoordConverter::FormatNumber(3.2808333333, 6), "3.280833");
    // A half is not rounded up here: 2.5 without decimals gives 2, not 3.
    EXPECT_EQ(CoordConverter::FormatNumber(2.5, 0), "2");
    EXPECT_EQ(CoordConverter::GetDatumLabels(),
              (Lines{"Datum:", "Ellipsoid:", "Semi-major axis:", "Inv. flattening:"}));
    // A null datum still gives four values, one for each label, so the two lists can be paired by
    // index.
    EXPECT_EQ(CoordConverter::GetDatumValues(nullptr), (Lines{"", "", "", ""}));

    const std::vector<CoordStr> points = {
        {"1", "2", "3", "4"}, {"1", "", "3", "4"}, {"5", "6", "", ""}, {std::string(25, '7'), "8", "9", "10"}};
    // With true, all four cells must be filled, so the second and third points are dropped. The
    // cell of 25 characters is kept whole and gets no padding, so the next cell follows it
    // directly.
    EXPECT_EQ(CoordConverter::FormatPointRows(points, true),
              (Lines{Pad("1", 20) + Pad("2", 20) + Pad("3", 20) + Pad("4", 20),
                     std::string(25, '7') + Pad("8", 20) + Pad("9", 20) + Pad("10", 20)}));
    // With false, just latitude and longitude count: the third point now appears, while the second
    // is still dropped for its empty longitude.
    EXPECT_EQ(CoordConverter::FormatPointRows(points, false),
              (Lines{Pad("1", 20) + Pad("2", 20), Pad("5", 20) + Pad("6", 20),
                     std::string(25, '7') + Pad("8", 20)}));
}

}  // namespace
