// UKOOA P6/98 header lines cut by column, parsed into the header and the perimeter
// lists, and whole files read through the reader.
#include "domain/px11/records/P698Reader.h"

#include "app/tests/TestSupport.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Domain;

namespace {

// Degrees to radians, pi / 180. The projection angles, prime meridian and quadrant bearing are
// stored in radians, whereas bearingJ and the geographic extent are checked in plain degrees, so
// the factor must not be applied to those.
constexpr double Radians = 0.017453292519943295;

// An 80-column line: the code at column 1 and each text at its 1-based column.
std::string Line(const std::string& code, const std::vector<std::pair<int, std::string>>& texts = {})
{
    // Pads to 80 columns. The code must not exceed 80 characters, because the unsigned subtraction
    // would wrap round to a huge count.
    std::string line = code + std::string(80 - code.size(), ' ');
    // Column 33 becomes index 32. The text overwrites blanks in place, so later columns keep their
    // positions as long as the text ends by column 80. Where two texts overlap, the later one
    // wins.
    for (const auto& [column, text] : texts)
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return line;
}

// Degrees, minutes, seconds and letter in the twelve columns of a DMS group.
std::string Dms(const char* degrees, const char* minutes, const char* seconds, char letter)
{
    // Three, two, six and one characters make twelve, plus the terminating null. Short parts are
    // right-aligned, so degrees "3" becomes "  3" and the columns after it do not shift.
    char text[13];
    std::snprintf(text, sizeof text, "%3s%2s%6s%c", degrees, minutes, seconds, letter);
    return text;
}

// One header and the line parsers that fill it. Tests take a new one wherever values left by an
// earlier line would blur the result.
struct Parsed {
    P698Header header;
    // Must stay below the header, since members are initialised in order of declaration and the
    // parsers are built on the header.
    P698Records parsers{header};
};

}  // namespace

// Fields are cut one after another from column 33: with three twelve-column kinds they start at
// columns 33, 45 and 57.
TEST(P698Field, ReadsByKindAndKnowsAShortLine)
{
    Parsed parsed;
    // Four kinds are passed but three fields result, because the default P698Field{} ends the
    // list. The blanks on both sides of "  Intl 1924 " are trimmed from the text.
    parsed.parsers.SetFields(Line("H0400", {{33, "  Intl 1924 "}, {45, "  6378388.0 "}}),
                             {P698Field::Text12, P698Field::Real12, P698Field::Real12, P698Field{}});
    const auto& fields = parsed.parsers.GetFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].GetText(), "Intl 1924");
    EXPECT_EQ(fields[1].GetDouble(), 6378388.0);
    EXPECT_EQ(fields[1].GetText(), "");  // not a text field
    EXPECT_TRUE(fields[2].HasText());    // blanks are text
    EXPECT_EQ(fields[2].GetDouble(), 0.0);

    // Five characters end before column 33, so the fields still exist but have no text and give
    // their defaults, a blank and 0.0. This differs from the 80-column line above, where blank
    // columns do count as text.
    parsed.parsers.SetFields("H0400", {P698Field::Text1, P698Field::Real12});
    EXPECT_FALSE(parsed.parsers.GetFields()[0].HasText());
    EXPECT_EQ(parsed.parsers.GetFields()[0].GetChar(), ' ');
    EXPECT_EQ(parsed.parsers.GetFields()[1].GetDouble(), 0.0);
}

// H0500 gives the projection type and name from a code and a method text; H0510 then adds the
// zone, and depends on the type already stored.
TEST(P698Records, ProjectionMethodAndZone)
{
    struct Case {
        const char* code;
        const char* method;
        int type;
        const char* name;
    };
    // The code sits in columns 33-36 and the method text starts at 37. Code 13 needs the method
    // text to confirm it: either word order of American Polyconic passes, in capitals too, but
    // "Polyconic" alone gives type 0. Code 5 needs no method text, and a method text cannot
    // replace a code that is 0 or blank.
    const Case cases[] = {
        {"  12", "Other", 0, ""},
        {"  13", "POLYCONIC (AMERICAN)", 13, "American Polyconic"},
        {"  13", "American Polyconic", 13, "American Polyconic"},
        {"  13", "Polyconic", 0, ""},
        {"   0", "UTM North", 0, ""},
        {"    ", "UTM North", 0, ""},
        {"   5", "", 5, "Lambert conic 1 parallel"},
    };
    for (const Case& test : cases) {
        // Built anew for each case, so that a type or name from the previous row cannot make a
        // refused code look accepted.
        Parsed parsed;
        parsed.parsers.ParseH0500(Line("H0500", {{33, test.code}, {37, test.method}}));
        EXPECT_EQ(parsed.header.Projection.type, test.type) << test.code << test.method;
        EXPECT_EQ(FixedCharsToString(parsed.header.Projection.name), test.name) << test.code << test.method;
    }

    Parsed utm;
    utm.parsers.ParseH0510(Line("H0510", {{33, "31"}}));  // before the method: the name stays
    EXPECT_EQ(FixedCharsToString(utm.header.Projection.name), "");
    utm.parsers.ParseH0500(Line("H0500", {{33, "   1"}}));
    // With type 1 already stored, the zone number is read as 31 in spite of the letter after it,
    // and is appended to the name: "UTM North" becomes "UTM North zone 31".
    utm.parsers.ParseH0510(Line("H0510", {{33, " 31 N"}}));
    EXPECT_EQ(utm.header.Projection.zone, 31);
    EXPECT_EQ(FixedCharsToString(utm.header.Projection.name), "UTM North zone 31");

    Parsed letter;
    letter.parsers.ParseH0500(Line("H0500", {{33, "   2"}}));
    // "X31" is not a number, so the zone becomes 0. The UTM name is completed all the same and
    // ends in "zone 0".
    letter.parsers.ParseH0510(Line("H0510", {{33, "X31"}}));
    EXPECT_EQ(letter.header.Projection.zone, 0);
    EXPECT_EQ(FixedCharsToString(letter.header.Projection.name), "UTM South zone 0");

    Parsed lambert;
    lambert.parsers.ParseH0500(Line("H0500", {{33, "   5"}}));
    // The zone is stored for type 5 as well, but the name is extended for the UTM types 1 and 2
    // and not for this one.
    lambert.parsers.ParseH0510(Line("H0510", {{33, "7"}}));
    EXPECT_EQ(lambert.header.Projection.zone, 7);
    EXPECT_EQ(FixedCharsToString(lambert.header.Projection.name), "Lambert conic 1 parallel");
}

// The same H0540 line lands in different header members depending on whether type 9 is known when
// it is read. Values already stored are not moved when the type arrives later, so the order of
// lines in a file matters.
TEST(P698Records, OriginDependsOnTheProjectionTypeReadBefore)
{
    // The latitude group fills columns 34-45 and the longitude group 48-59. 52 degrees 30 minutes
    // N is 52.5, and 3 degrees 15 minutes W is -3.25.
    const std::string origin = Line("H0540", {{34, Dms("52", "30", "0.0", 'N')}, {48, Dms("3", "15", "0.0", 'W')}});
    Parsed before;
    before.parsers.ParseH0540(origin);
    before.parsers.ParseH0500(Line("H0500", {{33, "   9"}}));
    EXPECT_DOUBLE_EQ(before.header.Projection.latitude_of_origin, 52.5 * Radians);
    EXPECT_DOUBLE_EQ(before.header.Projection.longitude_of_origin, -3.25 * Radians);
    EXPECT_EQ(before.header.Projection.standard_parallel_2, 0.0);

    Parsed after;
    // With type 9 stored first, the latitude goes to the second standard parallel and the
    // longitude to the longitude of centre, while the latitude of origin stays 0.
    after.parsers.ParseH0500(Line("H0500", {{33, "   9"}}));
    after.parsers.ParseH0540(origin);
    EXPECT_DOUBLE_EQ(after.header.Projection.standard_parallel_2, 52.5 * Radians);
    EXPECT_DOUBLE_EQ(after.header.Projection.longitude_of_centre, -3.25 * Radians);
    EXPECT_EQ(after.header.Projection.latitude_of_origin, 0.0);
    after.parsers.ParseH0570(origin);  // always the origin
    EXPECT_DOUBLE_EQ(after.header.Projection.latitude_of_origin, 52.5 * Radians);
}

// Whether a lower-case hemisphere letter counts depends on the line: it does in the degree groups
// of H0460, but not after the metric values of H0550 and H0900 or the grads of H0461.
TEST(P698Records, SignLettersAndAngles)
{
    Parsed parsed;
    // Values take twelve columns with the letter straight after them, at 45 and 59. The lower-case
    // "w" leaves the easting at 500000, while the upper-case "S" turns the northing into -100000.
    parsed.parsers.ParseH0550(Line("H0550", {{33, "  500000.0"}, {45, "w"}, {47, "  100000.0"}, {59, "S"}}));
    EXPECT_EQ(parsed.header.Projection.false_easting, 500000.0);
    EXPECT_EQ(parsed.header.Projection.false_northing, -100000.0);
    // The letter cases are swapped against the H0550 line, so both the easting and the northing
    // are seen with a letter that negates and with one that is ignored.
    parsed.parsers.ParseH0900(Line("H0900", {{33, "  1000.0"}, {45, "W"}, {47, "  2000.0"}, {59, "s"}}));
    EXPECT_EQ(parsed.header.BinGrid.originE, -1000.0);
    EXPECT_EQ(parsed.header.BinGrid.originN, 2000.0);

    parsed.parsers.ParseH0460(Line("H0460", {{34, Dms("2", "20", "14.025", 'w')}}));
    EXPECT_NEAR(parsed.header.PrimeMeridianLongitude, -(2 + 20 / 60.0 + 14.025 / 3600) * Radians, 1e-15);
    // Grads negate on upper-case letters only.
    parsed.parsers.ParseH0461(Line("H0461", {{33, "      100.0"}, {44, "w"}}));
    // The factor is pi / 200, radians per grad, so 100 grads give a quarter turn, about 1.5708.
    EXPECT_NEAR(parsed.header.PrimeMeridianLongitude, 100 * 0.015707963267948967, 1e-15);
    parsed.parsers.ParseH0461(Line("H0461", {{33, "      100.0"}, {44, "W"}}));
    EXPECT_NEAR(parsed.header.PrimeMeridianLongitude, -100 * 0.015707963267948967, 1e-15);

    // 50 grads times 0.9 are 45 degrees. The bearing is kept in degrees, unlike the prime meridian
    // above, and H1200 below writes the same member from degrees, minutes and seconds: 45 + 30 /
    // 60 = 45.5.
    parsed.parsers.ParseH1201(Line("H1201", {{33, "       50.0"}}));
    EXPECT_DOUBLE_EQ(parsed.header.BinGrid.bearingJ, 45.0);
    parsed.parsers.ParseH1200(Line("H1200", {{34, " 45"}, {37, "30"}, {39, "   0.0"}}));
    EXPECT_DOUBLE_EQ(parsed.header.BinGrid.bearingJ, 45.5);

    // 36 seconds are 0.01 degree, so the bearing is 10 + 0.5 + 0.01 = 10.51 degrees, stored in
    // radians. Reading this line also sets the skew variant to 1.
    parsed.parsers.ParseH0584(Line("H0584", {{33, "N"}, {36, "10"}, {38, "30"}, {40, "  36.0"}, {46, "E"}}));
    EXPECT_EQ(parsed.header.QuadrantLetter, 'N');
    EXPECT_NEAR(parsed.header.QuadrantBearing, (10 + 30 / 60.0 + 0.01) * Radians, 1e-15);
    EXPECT_EQ(parsed.header.Projection.skew_variant, 1);

    parsed.parsers.ParseH0600(Line("H0600", {{33, "2"}, {35, "US survey foot"}, {59, "  0.3048006096"}}));
    EXPECT_EQ(parsed.header.Projection.linear_unit_factor, 0.3048006096);
    // Code 1 gives a factor of exactly 1.0 and ignores the number in column 59. It also replaces
    // the factor left by the previous line.
    parsed.parsers.ParseH0600(Line("H0600", {{33, "1"}, {59, "  0.3048006096"}}));
    EXPECT_EQ(parsed.header.Projection.linear_unit_factor, 1.0);
    // The stored flag is not the code itself: code 3 gives flag 1.
    parsed.parsers.ParseH0700(Line("H0700", {{33, "3"}}));
    EXPECT_EQ(parsed.header.AngularUnitFlag, 1);

    // Grads become degrees by 0.9: 10 with an "S" gives -9, and 20 with a blank letter column
    // stays positive at 18.
    parsed.parsers.ParseH2503(Line("H2503", {{33, "       10.0"}, {44, "S"}, {46, "       20.0"}}));
    EXPECT_DOUBLE_EQ(parsed.header.GeographicExtent.FirstLatitude, -9.0);
    EXPECT_DOUBLE_EQ(parsed.header.GeographicExtent.SecondLatitude, 18.0);
}

// A line of just its five-character code is treated differently by kind: comments and perimeter
// texts skip it, but a perimeter point line still adds a point.
TEST(P698Records, CommentsAndPerimeters)
{
    Parsed parsed;
    parsed.parsers.ParseComment("H2100");
    EXPECT_TRUE(parsed.header.Comments.empty());
    // One blank after the code is enough to add a comment, which is empty once trailing blanks are
    // cut. Leading blanks are kept.
    parsed.parsers.ParseComment("H2100 ");
    parsed.parsers.ParseComment("H2600  kept leading blanks   ");
    EXPECT_EQ(parsed.header.Comments, (std::vector<std::string>{"", "  kept leading blanks"}));

    // Points are grouped by the number in columns 4-5 of the code: H2901 goes to list 1, and "xx",
    // which is no number, to list 0.
    P698PointMap points;
    parsed.parsers.ParseBinPoints("H2901", points);  // five columns
    parsed.parsers.ParseBinPoints(Line("H2901", {{33, "      1.0"}, {45, "      2.0"}}).substr(0, 56), points);
    parsed.parsers.ParseBinPoints(Line("H2901", {{33, "      1.0"}, {45, "      2.0"}}), points);
    parsed.parsers.ParseBinPoints(Line("H29xx", {{57, "  431000.0"}, {69, " 6500000.0"}}), points);
    // Stops the test here if the count is wrong, since the checks below index the list directly.
    ASSERT_EQ(points[1].size(), 3u);
    EXPECT_FALSE(points[1][0].HasIJ || points[1][0].HasEN || points[1][0].HasLatLon);
    EXPECT_TRUE(points[1][1].HasIJ);
    EXPECT_FALSE(points[1][1].HasEN);
    EXPECT_TRUE(points[1][2].HasEN);  // blanks in 57-80
    EXPECT_EQ(points[1][2].E, 0.0);
    EXPECT_EQ(points[1][2].I, 1.0);
    EXPECT_EQ(points[1][2].J, 2.0);
    ASSERT_EQ(points[0].size(), 1u);
    EXPECT_EQ(points[0][0].E, 431000.0);
    EXPECT_EQ(points[0][0].N, 6500000.0);

    P698TextMap texts;
    parsed.parsers.ParseBinTexts("H3002", texts);
    // Not even an empty list for perimeter 2 is created by the bare code.
    EXPECT_TRUE(texts.empty());
    parsed.parsers.ParseBinTexts("H3002 Outline  ", texts);
    EXPECT_EQ(texts[2], (std::vector<std::string>{" Outline"}));
}

// The grid counts as given once a value differs from its default, not once a line has been read.
TEST(P698Header, ChecksOfTheBinGrid)
{
    Parsed parsed;
    EXPECT_FALSE(parsed.header.HasBinGridParameters());
    EXPECT_FALSE(parsed.header.HasBinGridExtent());
    parsed.parsers.ParseH0800(Line("H0800", {{33, "        1.0"}, {45, "        1.0"}}));
    parsed.parsers.ParseH1100(Line("H1100", {{33, "    10.0"}}));
    EXPECT_FALSE(parsed.header.HasBinGridParameters());  // the defaults again
    parsed.parsers.ParseH1150(Line("H1150", {{33, "    12.5"}}));
    EXPECT_TRUE(parsed.header.HasBinGridParameters());

    parsed.parsers.ParseH2300(Line("H2300", {{33, "      400.0"}, {45, "        1.0"}, {57, "      300.0"}, {69, "      300.0"}}));
    EXPECT_EQ(parsed.header.BinExtent.JMax, 400.0);
    EXPECT_EQ(parsed.header.BinExtent.IMin, 300.0);
    EXPECT_FALSE(parsed.header.HasBinGridExtent());  // IMin equals IMax
    parsed.parsers.ParseH2300(Line("H2300", {{33, "      400.0"}, {45, "        1.0"}, {57, "      300.0"}, {69, "        1.0"}}));
    EXPECT_TRUE(parsed.header.HasBinGridExtent());
}

// Adds nothing to the folder fixture but its own name for the tests. Write puts a file in place
// and its result is the path given to the reader.
class P698ReaderFile : public TestSupport::FolderTest {};

// Read fails for a file that cannot be opened, but an empty file is a valid read that leaves the
// header at its defaults and the lists empty.
TEST_F(P698ReaderFile, MissingFileFailsAndEmptyFileReads)
{
    P698Reader missing(PathOf("none.p698"));
    EXPECT_FALSE(missing.Read());
    P698Reader unnamed("");
    EXPECT_FALSE(unnamed.Read());

    P698Reader empty(Write("empty.p698", ""));
    EXPECT_TRUE(empty.Read());
    EXPECT_EQ(empty.GetHeader().SurveyName, "");
    EXPECT_TRUE(empty.GetTotalCoveragePoints().empty());
    EXPECT_FALSE(empty.GetHeader().HasBinGridParameters());
}

// The lines mix known codes with an empty line, a three-character line, a lower-case code and an
// unknown one. Those must be passed over without ending the read, which the H2901 and H1000 lines
// after them prove.
TEST_F(P698ReaderFile, DispatchesEveryLineByItsCode)
{
    // Windows-1252 on disk: the degree sign before column 33 is one column.
    const std::string lines[] = {
        Line("H0100SURVEY NAME °", {{33, "North Field 3D"}}),
        Line("H0300", {{33, "ED50"}}),
        Line("H0400", {{33, "Intl 1924"}, {45, "  6378388.0"}, {57, "      297.0"}}),
        "",
        "H01",
        "h0100 lower case                 Ignored",
        Line("H9999", {{33, "unknown"}}),
        Line("H2801", {{33, "anything"}}),
        Line("H3401", {{33, "anything"}}),
        Line("H2901", {{33, "      1.0"}, {45, "      1.0"}, {57, "  431000.0"}, {69, " 6500000.0"}}),
        Line("H2901", {{33, "    100.0"}, {45, "      1.0"}, {57, "  432000.0"}, {69, " 6500000.0"}}),
        Line("H3801", {{57, "  431500.0"}, {69, " 6500500.0"}}),
        "H3001 Perimeter one",
        "H3901 Hole",
        "H2100 A comment",
        Line("H1000", {{33, "   0.9996"}}),
    };
    std::string file;
    // Carriage returns are written too, so they must not end up in the texts: the comment is
    // expected as " A comment" with nothing after it.
    for (const std::string& line : lines)
        file += line + "\r\n";
    // The last line must be accepted without a line end, and being shorter than column 33 it
    // leaves the descriptor empty.
    file += "H0200";  // five characters, no line end
    P698Reader reader(Write("grid.p698", file));
    ASSERT_TRUE(reader.Read());
    const P698Header& header = reader.GetHeader();
    EXPECT_EQ(header.SurveyName, "North Field 3D");
    EXPECT_EQ(header.BinGridDescriptor, "");
    // H0300 and H0400 fill the same Datum, the first its name and the second its ellipsoid, so
    // neither may reset what the other stored.
    EXPECT_EQ(FixedTextToString(header.Datum), "ED50");
    EXPECT_EQ(FixedCharsToString(header.Datum.ellipsoid_name), "Intl 1924");
    EXPECT_EQ(header.Datum.semi_major_axis, 6378388.0);
    EXPECT_EQ(header.Datum.inverse_flattening, 297.0);
    EXPECT_EQ(header.BinGrid.scaleFactor, 0.9996);
    EXPECT_EQ(header.Comments, (std::vector<std::string>{" A comment"}));
    // Both H2901 lines belong to perimeter 1, giving one list of two points in file order. H3801
    // has the same number but goes to the separate null coverage lists.
    ASSERT_EQ(reader.GetTotalCoveragePoints().size(), 1u);
    ASSERT_EQ(reader.GetTotalCoveragePoints().at(1).size(), 2u);
    EXPECT_EQ(reader.GetTotalCoveragePoints().at(1)[1].E, 432000.0);
    EXPECT_EQ(reader.GetNullCoveragePoints().at(1).size(), 1u);
    EXPECT_TRUE(reader.GetFullFoldPoints().empty());
    EXPECT_EQ(reader.GetH30Texts().at(1), (std::vector<std::string>{" Perimeter one"}));
    EXPECT_EQ(reader.GetH39Texts().at(1), (std::vector<std::string>{" Hole"}));
    EXPECT_TRUE(reader.GetH33Texts().empty());
    // A second read finds the stream at its end.
    EXPECT_TRUE(reader.Read());
    // Still one comment: reading again neither clears the header nor adds the lines a second time.
    EXPECT_EQ(reader.GetHeader().Comments.size(), 1u);
}
