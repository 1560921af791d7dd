/*
 * Fixes the exact texts the angle formatters write and the degrees the parsers read from them.
 * Angles are decimal degrees throughout, and the kind argument chooses the letters: 1 for N and S,
 * 2 for E and W, 0 for a signed text. The first tests cover writing, the next ones lenient
 * reading, where a text without a number gives 0. A round trip then joins both sides, and the last
 * test covers the strict reader, which reports failure through its result.
 */
#include <gtest/gtest.h>

#include "domain/epsg/entities/AngleTexts.h"

#include "app/AngleUtils.h"

#include <string>
#include <vector>

using namespace Domain::EPSG;

namespace {
// In degrees. Neighbouring doubles near 151 lie about 3e-14 apart, so this allows a few rounding
// steps of arithmetic but no real difference in reading.
constexpr double Tolerance = 1e-12;
}

TEST(AngleTexts, FormatsDegreesMinutesSecondsWithHemisphere) {
    struct Case {
        double degrees;
        int kind;
        const char* text;
    };
    // Longitudes beyond 180 wrap to the west: 181.5 - 360 = -178.5, while 180 itself stays east.
    // 359.9999999999 wraps to a tiny negative angle, so it prints as zero but keeps its W.
    // 59.99999999 has 59.9999994 minutes, which must carry into 60 degrees instead of showing 60
    // minutes.
    const Case cases[] = {
        {52.5, 1, "52 30 0.00000 N"},
        {-3.7505, 2, "003 45 1.80000 W"},
        {181.5, 2, "178 30 0.00000 W"},
        {180.0, 2, "180 00 0.00000 E"},
        {359.9999999999, 2, "000 00 0.00000 W"},
        {59.99999999, 1, "60 00 0.00000 N"},
        {0.0, 1, "00 00 0.00000 N"},
        {45.5, 1, "45 30 0.00000 N"},
        {-52.5041666666667, 1, "52 30 15.00000 S"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDMSHemisphere(c.degrees, c.kind), c.text) << c.degrees;
    }
}

TEST(AngleTexts, FormatsSignedForms) {
    EXPECT_EQ(FormatSignedDMS(10.1), "010 06 0.00000");
    // The expected seconds match minutes rounded to five decimals first: 7.40740734 becomes
    // 7.40741, and 0.41741 - 0.01 = 0.40741 of a minute is 24.4446 seconds. Unrounded minutes
    // would give 24.44444.
    EXPECT_EQ(FormatSignedDMS(7.123456789), "007 07 24.44460");
    EXPECT_EQ(FormatSignedDMS(-52.5), "-52 30 0.00000");
    EXPECT_EQ(FormatSignedDM(7.123456789), "007 7.40741");
    EXPECT_EQ(FormatDMHemisphere(-33.8678, 1), "33 52.06800 S");
    EXPECT_EQ(FormatDegreesHemisphere(151.2093, 2), "151.20930 E");
    EXPECT_EQ(FormatDegreesHemisphere(-33.8678, 1), "33.86780 S");
    // Both signed texts are ten characters long: the minus sign takes the place of one padding
    // zero.
    EXPECT_EQ(FormatDegreesHemisphere(7.123456789, 0), "0007.12346");
    EXPECT_EQ(FormatDegreesHemisphere(-7.5, 0), "-007.50000");
}

TEST(AngleTexts, FormatsHemisphereFirst) {
    EXPECT_EQ(FormatHemisphereDMS(151.2093, 2), "E 151 12 33.48000");
    EXPECT_EQ(FormatHemisphereDMS(52.5, 1), "N 52 30 0.00000");
    EXPECT_EQ(FormatHemisphereDM(-33.8678, 1), "S 33 52.06800");
    EXPECT_EQ(FormatHemisphereDegrees(151.2093, 2), "E 151.20930");
    // Without a hemisphere the signed form stands as it is.
    EXPECT_EQ(FormatHemisphereDMS(10.1, 0), "010 06 0.00000");
}

TEST(AngleTexts, ParsesHemisphereLastTexts) {
    const double dms = 52.0 + 30.0 / 60.0 + 15.0 / 3600.0;
    // The literal is split after the degree sign because a hex escape takes in all hex digits that
    // follow, so "\xB030" would be read as one character.
    EXPECT_NEAR(ParseDMSHemisphere("52\xC2\xB0" "30'15\" S"), -dms, Tolerance);
    EXPECT_NEAR(ParseDMSHemisphere("52 30"), 52.5, Tolerance);
    EXPECT_NEAR(ParseDMSHemisphere("52 30 15 n"), dms, Tolerance);
    // The letter decides the sign, and a minus in front of the degrees is dropped when N follows.
    EXPECT_NEAR(ParseDMSHemisphere("-52 30 15 N"), dms, Tolerance);
    EXPECT_NEAR(ParseDMSHemisphere("  52   30 15 w "), -dms, Tolerance);
    EXPECT_NEAR(ParseDMHemisphere("33 52.068 S"), -33.8678, Tolerance);
    EXPECT_NEAR(ParseDegreesHemisphere("52.5 w"), -52.5, Tolerance);
    EXPECT_NEAR(ParseDegreesHemisphere("52.5"), 52.5, Tolerance);
    EXPECT_EQ(ParseDMSHemisphere("abc"), 0.0);
    EXPECT_EQ(ParseDMSHemisphere(""), 0.0);
}

TEST(AngleTexts, ParsesSignedTextsKeepingTheSignOfNegativeZero) {
    const double dms = 30.0 / 60.0 + 15.0 / 3600.0;
    EXPECT_NEAR(ParseSignedDMS("-52 30 00"), -52.5, Tolerance);
    // The degrees part is -0, which compares equal to 0, so the sign has to come from the text;
    // otherwise this would read as +0.504166667.
    EXPECT_NEAR(ParseSignedDMS("-0 30 15"), -dms, Tolerance);
    EXPECT_NEAR(ParseSignedDMS("0 30 15"), dms, Tolerance);
    EXPECT_NEAR(ParseSignedDMSText("-7 7.40741"), -(7.0 + 7.40741 / 60.0), Tolerance);
    // A lone decimal number counts as degrees, not as packed degrees and minutes.
    EXPECT_NEAR(ParseSignedDMS("10.1"), 10.1, Tolerance);
}

TEST(AngleTexts, ParsesHemisphereFirstTexts) {
    // No blank is needed between the leading letter and the degrees.
    EXPECT_NEAR(ParseHemisphereDM("S52 30"), -52.5, Tolerance);
    EXPECT_NEAR(ParseHemisphereDMS("N 52 30 15"), 52.0 + 30.0 / 60.0 + 15.0 / 3600.0, Tolerance);
    EXPECT_NEAR(ParseHemisphereDMS("E 151 12 33.48000"), 151.2093, Tolerance);
    EXPECT_NEAR(ParseHemisphereDegrees("W 3.5"), -3.5, Tolerance);
    // An empty text has no hemisphere letter to move: it reads as 0 instead of failing.
    EXPECT_EQ(ParseHemisphereDMS(""), 0.0);
    EXPECT_EQ(ParseHemisphereDM("   "), 0.0);
    EXPECT_EQ(ParseHemisphereDegrees(""), 0.0);
}

TEST(AngleTexts, FormattedTextsReadBack) {
    // The minutes of these values are exact within five decimals, 45.03 for 3.7505 for instance. A
    // value such as 7.123456789 would return about 4e-8 off through the seconds forms and miss
    // their 1e-8 limit.
    for (double value : {52.5, -3.7505, 151.2093, -33.8678, 0.25, 89.999}) {
        // Kind 1 is used for 151.2093 as well, so the latitude form must not fold angles above 90.
        EXPECT_NEAR(ParseDMSHemisphere(FormatDMSHemisphere(value, 1)), value, 1e-8) << value;
        EXPECT_NEAR(ParseHemisphereDMS(FormatHemisphereDMS(value, 2)), value, 1e-8) << value;
        EXPECT_NEAR(ParseSignedDMS(FormatSignedDMS(value)), value, 1e-8) << value;
        // Five decimals of a minute can be off by 0.000005 / 60, about 8e-8 degree, hence the
        // wider limit.
        EXPECT_NEAR(ParseSignedDMSText(FormatSignedDM(value)), value, 1e-7) << value;
    }
}

// The coordinate conversion's DMSH texts: every form the fixed-column reader
// read right reads the same; a text not wholly of the form is refused.
TEST(AngleTexts, UnsignedDMSHemisphereReadsOnlyAWholeText) {
    const std::string Deg = "\xC2\xB0";
    const double dms = 33.0 + 51.0 / 60.0 + 24.48 / 3600.0;
    struct Valid {
        std::string text;
        double degrees;
    };
    // Texts in fixed columns, where both readers must agree. "000" degrees with W must still turn
    // negative, 59.9996 seconds must not be rounded up, and missing minutes or seconds count as
    // zero.
    const std::vector<Valid> asBefore = {
        {"033" + Deg + " 51' 24.480\"S", -dms},
        {"033" + Deg + " 51' 24.480\"s", -dms},
        {"151" + Deg + " 12' 33.480\"E", 151.2093},
        {"000" + Deg + " 30' 00.000\"W", -0.5},
        {"010" + Deg + " 59' 59.9996\"N", 10.0 + 59.0 / 60.0 + 59.9996 / 3600.0},
        {"033" + Deg + " 51' 24.480\" S", -dms},
        {"052" + Deg + " 30' 00.000\"", 52.5},
        {"052" + Deg + " 30'", 52.5},
        {"052" + Deg, 52.0},
        {"  5" + Deg + "  3'  2.000\"N", 5.0 + 3.0 / 60.0 + 2.0 / 3600.0},
    };
    for (const Valid& c : asBefore) {
        double degrees = 0.0;
        EXPECT_TRUE(TryParseUnsignedDMSHemisphere(c.text, degrees)) << c.text;
        EXPECT_NEAR(degrees, c.degrees, Tolerance) << c.text;
        EXPECT_NEAR(degrees, Utils::ParseFixedDMSText(c.text), Tolerance) << c.text;
    }
    // Whole texts out of the fixed columns, which that reader took in part.
    const std::vector<Valid> outOfColumns = {
        {"52 30 00 S", -52.5},
        {"051" + Deg + "30'00.000\"N", 51.5},
        {" 052" + Deg + " 30' 00.000\"N ", 52.5},
        {"52.5", 52.5},
        // The conversion grid's edit mask drops unfilled places: the letter leaves its column.
        {"052" + Deg + " 30' .\"S", -52.5},
        {"052" + Deg + " ' .\"W", -52.0},
        {"052" + Deg + " 30' 1.\"N", 52.5 + 1.0 / 3600.0},
        {"051" + Deg + " 30' 00.000S", -51.5},
    };
    for (const Valid& c : outOfColumns) {
        double degrees = 0.0;
        EXPECT_TRUE(TryParseUnsignedDMSHemisphere(c.text, degrees)) << c.text;
        EXPECT_NEAR(degrees, c.degrees, Tolerance) << c.text;
    }
    // Refused are signs, unknown, doubled or leading letters, a fourth number, commas, exponents,
    // tabs and repeated points. A lone point passes as unfilled seconds in the list above, but not
    // as the degrees and not twice.
    for (const std::string& text :
         {"051" + Deg + " 3x'", std::string("N"), std::string("abc"), std::string(), std::string("   "),
          "-051" + Deg + " 30' 00.000\"N", std::string("+51 30"), "051" + Deg + " 30' 00.000\"X",
          "051" + Deg + " 30' 00.000\"NN", "051" + Deg + " 30' 00.000\"N 5", std::string("51 30 00 10 N"),
          std::string("51,5"), std::string("1e2"), std::string("inf"), std::string("51.5.3"),
          std::string("N 51 30"), std::string("51\t30"), std::string(". N"),
          std::string("51 . . N"), std::string("51 30 .. N")}) {
        // A value no refused text could produce by accident of zeroing: it shows that a failed
        // call leaves the output untouched.
        double degrees = 7.0;
        EXPECT_FALSE(TryParseUnsignedDMSHemisphere(text, degrees)) << text;
        EXPECT_EQ(degrees, 7.0) << text;
    }
}
