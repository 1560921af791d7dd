/*
 * Checks how GeoFileReader turns a text file of numbered lines into a datum_struct and a
 * projection_struct, and how those records treat names, scale and type codes. The reader tests
 * share a fixture: WriteFile puts texts on chosen lines, ReadFile parses the result into the
 * fixture's two records, and the assertions look at the records or at the reader's messages.
 * WriteFile reuses one file name, so a file has to be read before the next is written. Test data
 * counts lines from 0, the reader's messages from 1. The GeodeticRecordsTest cases fill records
 * directly, without a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/GeoFileReader.h"
#include "domain/epsg/crs/GeodeticRecords.h"

namespace fs = std::filesystem;
using Domain::datum_struct;
using Domain::GeoFileReader;
using Domain::projection_struct;

namespace {

// Radians per degree. The records hold angles in radians, so expected values written in degrees
// are multiplied by this.
constexpr double DegToRad = 0.017453292519943295;

class GeoFileTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // Tests start from cleared records because a read that cannot open its file leaves them as
        // they were, and because some fields, such as the projection's scale factor of 1.0, are
        // expected to keep their cleared value.
        datum.Clear();
        projection.Clear();
    }

    // Lines by number from 0; lines not given are empty.
    std::string WriteFile(const std::vector<std::pair<int, std::string>>& values, const std::string& eol = "\r\n")
    {
        // The file ends at the highest line number given: a last entry at 12 makes 13 lines, and
        // no entries make a file of zero bytes. Numbers must not be negative, since they become
        // vector indexes.
        int count = 0;
        for (const auto& value : values)
            count = std::max(count, value.first + 1);
        std::vector<std::string> lines(static_cast<std::size_t>(count));
        // Order of the entries does not matter, but if a number is given twice the later text
        // wins.
        for (const auto& value : values)
            lines[static_cast<std::size_t>(value.first)] = value.second;
        const std::string path = (folder / "test.geo").string();
        // Binary mode keeps the line ends exactly as passed in eol; text mode on Windows would
        // turn "\n" into "\r\n" and the test of bare line feeds would no longer test them.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line << eol;
        return path;
    }

    bool ReadFile(const std::string& path) { return reader.Read(path, datum, projection); }

    GeoFileReader reader;
    datum_struct datum;
    projection_struct projection;
};

}  // namespace

TEST_F(GeoFileTest, ReadsDatumShiftInRadiansAndScaleFactor)
{
    const std::string path = WriteFile({{1, "-87.0"},
                                        {2, "-98.0"},
                                        {3, "-121.0"},
                                        {4, "1"},
                                        {5, "1"},
                                        {6, "1"},
                                        {7, "1.5"},
                                        {8, "6378388.0"},
                                        {9, "297.0"},
                                        {10, "0"},
                                        {11, "ED50"},
                                        {12, "21"}});
    ASSERT_TRUE(ReadFile(path)) << reader.GetErrorText();
    EXPECT_DOUBLE_EQ(datum.shift_x, -87.0);
    EXPECT_DOUBLE_EQ(datum.shift_y, -98.0);
    EXPECT_DOUBLE_EQ(datum.shift_z, -121.0);
    // The file gives rotations in arc seconds: 1 becomes 4.8481368e-6 radians. The expected value
    // has the conversion factor's eight digits, and EXPECT_DOUBLE_EQ allows only 4 units in the
    // last place, so a factor with more digits would fail here.
    EXPECT_DOUBLE_EQ(datum.rotation_x, 4.8481368e-6);
    EXPECT_DOUBLE_EQ(datum.rotation_y, 4.8481368e-6);
    EXPECT_DOUBLE_EQ(datum.rotation_z, 4.8481368e-6);
    // The file gives the scale as parts per million away from one: 1.5 becomes 1 + 1.5e-6 =
    // 1.0000015.
    EXPECT_DOUBLE_EQ(datum.scale_factor, 1.0000015);
    EXPECT_DOUBLE_EQ(datum.semi_major_axis, 6378388.0);
    EXPECT_DOUBLE_EQ(datum.inverse_flattening, 297.0);
    EXPECT_EQ(Domain::FixedTextToString(datum), "ED50");
    EXPECT_EQ(Domain::FixedCharsToString(datum.ellipsoid_name), "International 1924");
    EXPECT_FALSE(reader.HasErrors());
}

TEST_F(GeoFileTest, ReadsUTMZoneFromLine16AndTransverseMercatorParameters)
{
    const std::string path = WriteFile({{14, "0"},
                                        {15, "1.0"},
                                        {16, "30"},
                                        {19, "UTM zone 31N"},
                                        {20, "  3  00  00.0000E"},
                                        {21, "  0  00  00.0000N"},
                                        {22, "500000.0"},
                                        {23, "0.0"},
                                        {24, "0.9996"}},
                                       "\n");
    // This file ends its lines with "\n" alone, where the other tests use "\r\n"; both have to
    // parse alike.
    ASSERT_TRUE(ReadFile(path)) << reader.GetErrorText();
    EXPECT_EQ(projection.type, 1);
    EXPECT_EQ(projection.zone, 31);
    EXPECT_EQ(projection.variant, 30);
    EXPECT_DOUBLE_EQ(projection.linear_unit_factor, 1.0);
    EXPECT_EQ(Domain::FixedCharsToString(projection.name), "UTM zone 31N");
    EXPECT_DOUBLE_EQ(projection.longitude_of_origin, 3.0 * DegToRad);
    EXPECT_DOUBLE_EQ(projection.latitude_of_origin, 0.0);
    EXPECT_DOUBLE_EQ(projection.false_easting, 500000.0);
    EXPECT_DOUBLE_EQ(projection.scale_factor, 0.9996);
}

TEST_F(GeoFileTest, EmptyFileReadsAsZerosWithFirstEllipsoidAndUTMNorth)
{
    const std::string path = WriteFile({});
    ASSERT_TRUE(ReadFile(path));
    EXPECT_EQ(Domain::FixedTextToString(datum), "");
    EXPECT_EQ(Domain::FixedCharsToString(datum.ellipsoid_name), "CGCS2000");
    EXPECT_DOUBLE_EQ(datum.shift_x, 0.0);
    EXPECT_DOUBLE_EQ(datum.scale_factor, 1.0);
    // A missing line counts as 0, and the step up by one then makes both type and zone 1. A
    // successful read therefore never leaves the cleared type 0 here.
    EXPECT_EQ(projection.type, 1);
    EXPECT_EQ(projection.zone, 1);
    EXPECT_DOUBLE_EQ(projection.scale_factor, 0.0);  // line 24 read over the cleared 1.0
    EXPECT_EQ(Domain::FixedCharsToString(projection.name), "");
}

TEST_F(GeoFileTest, MapsTypeZoneAndEllipsoidIndexes)
{
    struct Case {
        int line;
        std::string text;
        int expectedType;
        int expectedZone;
        int expectedVariant;
        std::string expectedEllipsoid;
    };
    // Each case sets one line and leaves the rest to read as zeros. Type 6 becomes 7, but -5 is
    // held at 1 rather than becoming -4. Zone has no such floor: -1 becomes 0, while the variant
    // stays 0. Ellipsoid index 53 still has a name; 54 and -1 fall outside the list and give an
    // empty name without failing the read.
    const std::vector<Case> cases = {
        {14, "6", 7, 1, 0, "CGCS2000"},
        {14, "-5", 1, 1, 0, "CGCS2000"},
        {16, "-1", 1, 0, 0, "CGCS2000"},
        {12, "53", 1, 1, 0, "International"},
        {12, "54", 1, 1, 0, ""},
        {12, "-1", 1, 1, 0, ""},
    };
    for (const Case& c : cases) {
        datum.Clear();
        projection.Clear();
        ASSERT_TRUE(ReadFile(WriteFile({{c.line, c.text}}))) << c.text;
        EXPECT_EQ(projection.type, c.expectedType) << c.line << " " << c.text;
        EXPECT_EQ(projection.zone, c.expectedZone) << c.line << " " << c.text;
        EXPECT_EQ(projection.variant, c.expectedVariant) << c.line << " " << c.text;
        EXPECT_EQ(Domain::FixedCharsToString(datum.ellipsoid_name), c.expectedEllipsoid) << c.line << " " << c.text;
    }
}

TEST_F(GeoFileTest, ReadsFixedColumnAnglesWithHemisphere)
{
    struct Case {
        std::string text;
        double degrees;
    };
    // West and south are negative: 10 degrees 30 minutes W is -(10 + 30/60) = -10.5, and 45 15 36
    // S is -(45 + 0.25 + 0.01) = -45.26. The hemisphere letter may be lower case. Text that stops
    // after the minutes counts as positive with zero seconds, and an empty line is 0.
    const std::vector<Case> cases = {
        {" 10  30  00.0000W", -10.5}, {" 10  30  00.0000w", -10.5}, {" 10  30  00.0000E", 10.5},
        {" 45  15  36.0000S", -45.26}, {" 10  30", 10.5},           {"", 0.0},
    };
    for (const Case& c : cases) {
        datum.Clear();
        projection.Clear();
        // New Zealand Map Grid (file type 10) reads its longitude of origin from line 20.
        ASSERT_TRUE(ReadFile(WriteFile({{14, "10"}, {20, c.text}}))) << c.text << reader.GetErrorText();
        EXPECT_EQ(projection.type, 11);
        EXPECT_NEAR(projection.longitude_of_origin, c.degrees * DegToRad, 1e-15) << c.text;
    }
}

TEST_F(GeoFileTest, StereographicVariantAndSkewOrthomorphicWithoutVariant)
{
    ASSERT_TRUE(ReadFile(WriteFile({{14, "9"}, {16, "1"}, {21, "0.9999"}, {25, "7"}})));
    EXPECT_EQ(projection.type, 10);
    EXPECT_EQ(projection.variant, 0);
    EXPECT_DOUBLE_EQ(projection.scale_factor, 0.9999);

    datum.Clear();
    projection.Clear();
    ASSERT_TRUE(ReadFile(WriteFile({{14, "8"}, {16, "0"}, {20, " 10  00  00.0000N"}, {32, "0.5"}})));
    EXPECT_EQ(projection.type, 9);
    EXPECT_DOUBLE_EQ(projection.standard_parallel_2, 0.0);
    EXPECT_DOUBLE_EQ(projection.scale_factor, 1.0);
}

TEST_F(GeoFileTest, MissingFileFailsAndLeavesRecordsUntouched)
{
    // A marker value: it survives only if Read gives up before it touches the records.
    datum.shift_x = 12.0;
    EXPECT_FALSE(ReadFile((folder / "absent.geo").string()));
    EXPECT_DOUBLE_EQ(datum.shift_x, 12.0);
    EXPECT_EQ(reader.GetErrorText(), "Unable to open geodetic parameter file: " + (folder / "absent.geo").string() + "\n");
}

TEST_F(GeoFileTest, RejectsMalformedLinesWithClearMessageAndClearedRecords)
{
    struct Case {
        std::vector<std::pair<int, std::string>> lines;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{1, "12.5"}, {3, "abc"}}, "line 4 is not a number: \"abc\""},
        {{{7, "1,5"}}, "line 8 is not a number: \"1,5\""},
        {{{14, "UTM"}}, "line 15 is not an integer: \"UTM\""},
        {{{20, " 1O  30  00.0000W"}}, "line 21 is not an angle in the columns \"ddd  mm  ss.ssssH\": \" 1O  30  00.0000W\""},
        {{{20, " 10  75  00.0000W"}}, "line 21 is not an angle in the columns \"ddd  mm  ss.ssssH\": \" 10  75  00.0000W\""},
        {{{20, " 10  30  00.0000X"}}, "line 21 is not an angle in the columns \"ddd  mm  ss.ssssH\": \" 10  30  00.0000X\""},
    };
    for (const Case& c : cases) {
        // A new reader for each case lets the whole error list be compared, which also proves that
        // one bad line gives exactly one message.
        GeoFileReader fresh;
        datum.Clear();
        projection.Clear();
        const std::string path = WriteFile(c.lines);
        EXPECT_FALSE(fresh.Read(path, datum, projection)) << c.message;
        EXPECT_EQ(fresh.GetErrors(), std::vector<std::string>{"Unable to read geodetic parameter file " + path +
                                                                ": " + c.message});
        EXPECT_DOUBLE_EQ(datum.shift_x, 0.0);
        EXPECT_EQ(projection.type, 0);
    }
}

TEST_F(GeoFileTest, RejectsOverlongLinesBinaryDataAndOversizedFiles)
{
    // One character over the limit, 257 against 256, to test the boundary itself.
    const std::string longLine = WriteFile({{2, std::string(GeoFileReader::MaxLineLength + 1, '1')}});
    EXPECT_FALSE(ReadFile(longLine));
    EXPECT_EQ(reader.GetErrors().back(),
              "Unable to read geodetic parameter file " + longLine + ": line 3 is longer than 256 characters");

    // The length 3 is needed because a string built from the literal alone would stop at the zero
    // byte. The literal is split so that the 2 is not read as part of the octal escape.
    const std::string binary = WriteFile({{1, std::string("1\0" "2", 3)}});
    EXPECT_FALSE(ReadFile(binary));
    EXPECT_EQ(reader.GetErrors().back(), "Unable to read geodetic parameter file " + binary + ": line 2 holds binary data");

    const std::string big = (folder / "big.geo").string();
    {
        std::ofstream out(big, std::ios::binary);
        // 20000 lines of 4 bytes make 80000 bytes, above the limit of 65536, although each line is
        // valid by itself.
        for (int i = 0; i < 20000; ++i)
            out << "0.0\n";
    }
    EXPECT_FALSE(ReadFile(big));
    EXPECT_EQ(reader.GetErrors().back(),
              "Unable to read geodetic parameter file " + big + ": it is larger than 65536 bytes");
}

TEST(GeodeticRecordsTest, RecognisesWGS84AndNAD83ByNameAndEllipsoid)
{
    struct Case {
        std::string name;
        double inverseFlattening;
        bool wgs84;
        bool nad83;
    };
    // Name and ellipsoid must both match. Spaces within or around the name are ignored, but case
    // counts. The semi-major axis is the same in all cases, so only the inverse flattening tells
    // the two datums apart.
    const std::vector<Case> cases = {
        {"WGS 84", 298.257223563, true, false},  {"wgs 84", 298.257223563, false, false},
        {"WGS 84", 298.257222101, false, false}, {"NAD83", 298.257222101, false, true},
        {"  WGS84  ", 298.257223563, true, false},
    };
    for (const Case& c : cases) {
        datum_struct datum;
        datum.SetName(c.name);
        datum.semi_major_axis = 6378137.0;
        datum.inverse_flattening = c.inverseFlattening;
        EXPECT_EQ(datum.IsWGS84(), c.wgs84) << c.name;
        EXPECT_EQ(datum.IsNAD83(), c.nad83) << c.name;
    }
}

TEST(GeodeticRecordsTest, FixedFieldsKeepTheirSizeMinusOne)
{
    datum_struct datum;
    // 25 letters are cut to the 18 that fit, A to R; the projection's name below is cut from 70 to
    // 59.
    datum.SetName("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(Domain::FixedTextToString(datum), "ABCDEFGHIJKLMNOPQR");
    projection_struct projection;
    projection.SetName(std::string(70, 'p'));
    EXPECT_EQ(Domain::FixedCharsToString(projection.name), std::string(59, 'p'));
    // One character of Windows-1252 per field byte, also for a non-ASCII letter.
    datum.SetName("Réseau Géodésique");
    // The name has 17 characters and fits. As UTF-8 it would take 20 bytes, with two for each
    // accented letter, and would be cut.
    EXPECT_EQ(Domain::FixedTextToString(datum), "Réseau Géodésique");
}

TEST(GeodeticRecordsTest, HorizontalUnlessMarkedWithExactKeyword)
{
    datum_struct datum;
    datum.SetEllipsoidName("VERTICAL");
    EXPECT_FALSE(datum.IsHorizontal());
    // Lower case or a trailing space is enough to make the name an ordinary one, so the datum
    // counts as horizontal.
    datum.SetEllipsoidName("vertical");
    EXPECT_TRUE(datum.IsHorizontal());
    datum.SetEllipsoidName("VERTICAL ");
    EXPECT_TRUE(datum.IsHorizontal());
}

TEST(GeodeticRecordsTest, ScalePpmAndProjectionTypeNames)
{
    datum_struct datum;
    datum.SetScalePpm(0.0);
    // Compared exactly: zero ppm must give 1.0 with no rounding left over.
    EXPECT_EQ(datum.scale_factor, 1.0);
    datum.SetScalePpm(-2.5);
    EXPECT_DOUBLE_EQ(datum.scale_factor, 0.9999975);
    // 0 and 14 lie just outside the named types 1 and 13 and give an empty string rather than an
    // error.
    EXPECT_EQ(Domain::GetUkooaProjectionTypeName(0), "");
    EXPECT_EQ(Domain::GetUkooaProjectionTypeName(14), "");
    EXPECT_EQ(Domain::GetUkooaProjectionTypeName(1), "UTM North");
    EXPECT_EQ(Domain::GetUkooaProjectionTypeName(13), "American Polyconic");
}
