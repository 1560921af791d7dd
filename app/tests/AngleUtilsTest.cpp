/*
 * These tests pin down how angles in degrees or radians become degree, minute and second texts and
 * how such texts are read back. Two encodings run side by side: UTF-8 strings from FormatDMS go to
 * ParseFixedDMSText, single-byte buffers from FormatDMSBuffer go to ParseFixedDMS. Axis 0 selects
 * N or S and axis 1 selects E or W. Rounding to the printed decimals must carry into the next
 * unit, so that no text shows 60 seconds or minutes. The last tests cover differences, distances
 * and bearings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"

namespace {

const std::string Deg = "\xC2\xB0";  // UTF-8 degree sign

TEST(AngleUtils, HemisphereLetterTreatsZeroAsPositive)
{
    // Negative zero compares equal to zero, so a value that rounds away to -0.0 must not turn into
    // S or W.
    EXPECT_EQ(Utils::GetHemisphereLetter(-0.0, Utils::LatitudeAxis), 'N');
    EXPECT_EQ(Utils::GetHemisphereLetter(0.0, Utils::LongitudeAxis), 'E');
    EXPECT_EQ(Utils::GetHemisphereLetter(-1.0, Utils::LatitudeAxis), 'S');
    EXPECT_EQ(Utils::GetHemisphereLetter(-1.0, Utils::LongitudeAxis), 'W');
    EXPECT_EQ(Utils::GetHemisphereLetter(-1.0, 2), ' ');
    // Axis 2 is unknown and yields a blank letter, so the text ends in two blanks: the separator
    // and the letter's place.
    EXPECT_EQ(Utils::FormatDMS(1.5, 2, true), "001 30 00.000  ");
}

TEST(AngleUtils, FormatsWorkedExamples)
{
    // For 33.8568, 0.8568 * 60 gives 51.408 minutes and 0.408 * 60 gives 24.48 seconds. The full
    // form pads degrees to three digits on both axes; the plain form uses two for latitude and
    // three for longitude.
    struct Case {
        double degrees;
        int axis;
        bool plain;
        std::string expected;
    };
    const Case cases[] = {
        {-33.8568, 0, false, "033" + Deg + " 51' 24.480\"S"},
        {151.2093, 1, false, "151" + Deg + " 12' 33.480\"E"},
        {-33.8568, 0, true, "33 51 24.480 S"},
        {151.2093, 1, true, "151 12 33.480 E"},
        {-151.2093, 1, true, "151 12 33.480 W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::FormatDMS(c.degrees, c.axis, c.plain), c.expected) << c.degrees;
    EXPECT_EQ(Utils::FormatDMSFromRadians(-33.8568 * App::DegToRad, 0, false), "033" + Deg + " 51' 24.480\"S");

    EXPECT_EQ(Utils::FormatDM(-33.8568, 0, false), "033" + Deg + " 51.4080' S");
    EXPECT_EQ(Utils::FormatDM(-33.8568, 0, true), "33 51.4080 S");
    EXPECT_EQ(Utils::FormatDM(151.2093, 1, true), "151 12.5580 E");
    EXPECT_EQ(Utils::FormatDMFromRadians(-33.8568 * App::DegToRad, 0, true), "33 51.4080 S");
}

TEST(AngleUtils, NarrowBufferHoldsWindows1252DegreeSign)
{
    // The old contents show that the call replaces the buffer and does not append to it.
    std::string buffer = "previous contents";
    Utils::FormatDMSBuffer(-33.8568, 0, buffer, false);
    EXPECT_EQ(buffer, "033\xB0 51' 24.480\"S");
    EXPECT_EQ(buffer.size(), 17u);  // one column per character, as the fixed-column reader expects
}

TEST(AngleUtils, DMSTextsCarrySixtyIntoTheNextUnit)
{
    // 10° 59' 59.9996" rounds to 60 seconds at three decimals.
    const double degrees = 10.0 + 59.0 / 60.0 + 59.9996 / 3600.0;
    EXPECT_EQ(Utils::FormatDMS(degrees, 0, false), "011" + Deg + " 00' 00.000\"N");
    EXPECT_EQ(Utils::FormatDMS(-degrees, 1, true), "011 00 00.000 W");
    // 59.9999999 degrees: minutes round to 59.99999 and roll into the degrees.
    EXPECT_EQ(Utils::FormatDM(59.9999999, 0, false), "060" + Deg + " 00.0000' N");
    // Minutes of 59.99997 would print as 60.0000 with four decimals.
    EXPECT_EQ(Utils::FormatDM(10.0 + 59.99997 / 60.0, 0, true), "11 00.0000 N");
    // The seconds are 59.999964, which four decimals round to 60.0000. The carry reaches 360
    // degrees, and a bearing then starts again at 000.
    EXPECT_EQ(Utils::FormatBearingDMS(359.99999999 * App::DegToRad), "000" + Deg + " 00' 0.0000\"");
}

TEST(AngleUtils, FormatsBearings)
{
    // A negative bearing gains one turn: -10.25 becomes 349.75, which is 349 degrees 45 minutes.
    EXPECT_EQ(Utils::FormatBearingDMS(-10.25 * App::DegToRad), "349" + Deg + " 45' 0.0000\"");
    EXPECT_EQ(Utils::FormatBearingDMS(45.5 * App::DegToRad), "045" + Deg + " 30' 0.0000\"");
    EXPECT_EQ(Utils::FormatBearingDMS(123.456789 * App::DegToRad), "123" + Deg + " 27' 24.4404\"");
}

TEST(AngleUtils, NonFiniteAnglesGiveEmptyTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Utils::FormatDMS(nan, 0, false), "");
    EXPECT_EQ(Utils::FormatDM(std::numeric_limits<double>::infinity(), 1, false), "");
    EXPECT_EQ(Utils::FormatBearingDMS(nan), "");
    // This value is finite but far beyond the range of int, so a test for NaN and infinity alone
    // would not catch it.
    EXPECT_EQ(Utils::FormatDMS(1e300, 0, false), "");
}

TEST(AngleUtils, TextsUseDecimalPointUnderCommaLocale)
{
    std::string dms;
    std::string dm;
    std::string bearing;
    double parsed = 0.0;
    {
        // Number formatting that follows the locale would write "24,480", and parsing would stop
        // at the point and lose the fraction. Only the calls under test run inside this block; the
        // comparisons come after it.
        TestSupport::CommaLocale comma;
        if (!comma.Active())
            GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
        dms = Utils::FormatDMS(-33.8568, 0, true);
        dm = Utils::FormatDM(-33.8568, 0, true);
        bearing = Utils::FormatBearingDMS(45.5 * App::DegToRad);
        parsed = Utils::ParseFixedDMSText("033" + Deg + " 51' 24.480\"S");
    }
    EXPECT_EQ(dms, "33 51 24.480 S");
    EXPECT_EQ(dm, "33 51.4080 S");
    EXPECT_EQ(bearing, "045" + Deg + " 30' 0.0000\"");
    EXPECT_NEAR(parsed, -33.8568, 1e-12);
}

TEST(AngleUtils, DegreesToDMSLeavesMinuteCarryToNormalize)
{
    int d = 0, m = 0, sign = 0;
    double s = 0.0;
    // The minutes come to 59.99999994 and are returned as 60 with 0 seconds, so callers must run
    // NormalizeDMS before printing.
    Utils::DegreesToDMS(10.999999999, d, m, s, &sign);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(m, 60);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(sign, 1);
    Utils::NormalizeDMS(d, m, s, 3);
    EXPECT_EQ(d, 11);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0.0);

    Utils::DegreesToDMS(-3.5, d, m, s, &sign);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(sign, -1);
    // Without the sign argument the caller gets only the magnitude and must take the hemisphere
    // from the input.
    Utils::DegreesToDMS(-33.8568, d, m, s);
    EXPECT_EQ(d, 33);
    EXPECT_EQ(m, 51);
    EXPECT_DOUBLE_EQ(s, 24.48);
}

TEST(AngleUtils, NormalizeDMSCarriesSecondsThenMinutes)
{
    int d = 10, m = 59;
    double s = 59.9996;
    Utils::NormalizeDMS(d, m, s, 3);
    EXPECT_EQ(d, 11);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0.0);

    d = 1, m = 2, s = 3.45649;
    // Rounding also applies without a carry: the seconds are written back as 3.456, so the
    // caller's value changes.
    Utils::NormalizeDMS(d, m, s, 3);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 2);
    EXPECT_DOUBLE_EQ(s, 3.456);
}

TEST(AngleUtils, SplitsIntoDegreesAndMinutes)
{
    int d = 0;
    double m = 0.0;
    char letter = '?';
    Utils::DegreesToDM(59.9999999, 0, d, m, letter);
    EXPECT_EQ(d, 60);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(letter, 'N');
    Utils::RadiansToDM(-151.2093 * App::DegToRad, 1, d, m, letter);
    EXPECT_EQ(d, 151);
    EXPECT_DOUBLE_EQ(m, 12.558);
    EXPECT_EQ(letter, 'W');

    int minutes = 0;
    double s = 0.0;
    Utils::RadiansToDMS(-33.8568 * App::DegToRad, 0, d, minutes, s, letter);
    // The way through radians leaves a tiny residue in the seconds, which rounding to three
    // decimals removes before the comparison.
    Utils::NormalizeDMS(d, minutes, s, 3);
    EXPECT_EQ(d, 33);
    EXPECT_EQ(minutes, 51);
    EXPECT_DOUBLE_EQ(s, 24.48);
    EXPECT_EQ(letter, 'S');
}

TEST(AngleUtils, DMSToDegreesNegatesSouthAndWestInEitherCase)
{
    EXPECT_DOUBLE_EQ(Utils::DMSToDegrees(33, 51, 24.48, 'S'), -33.8568);
    EXPECT_DOUBLE_EQ(Utils::DMSToDegrees(33, 51, 24.48, 's'), -33.8568);
    EXPECT_DOUBLE_EQ(Utils::DMSToDegrees(151, 12, 33.48, 'w'), -151.2093);
    EXPECT_DOUBLE_EQ(Utils::DMSToDegrees(151, 12, 33.48, 'E'), 151.2093);
    // The numbers are used as they come.
    EXPECT_DOUBLE_EQ(Utils::DMSToDegrees(-10, 30, 0.0, 'N'), -9.5);
    // The sum is 10.5 + 30/60 + 36/3600 = 11.01, and the letter then negates the whole of it.
    EXPECT_DOUBLE_EQ(Utils::DMSToDegreesReal(10.5, 30.0, 36.0, 'S'), -11.01);
}

TEST(AngleUtils, ParsesFixedColumnTexts)
{
    struct Case {
        std::string text;
        double expected;
    };
    // Fields are found by position: degrees in columns 0 to 2, minutes in 5 and 6, seconds from 9.
    // That holds only with a one-byte degree sign. A missing or unreadable field counts as zero,
    // so "033° 51" gives 33 + 51/60 = 33.85.
    const Case cases[] = {
        {"033\xB0 51' 24.480\"S", -33.8568},
        {"151\xB0 12' 33.480\"E", 151.2093},
        {"151\xB0 12' 33.480\" W", -151.2093},  // a blank before the letter
        {" 33\xB0 51' 24.480\"N", 33.8568},
        {"033\xB0 51", 33.85},                  // ends before the seconds
        {"033", 33.0},
        {"", 0.0},
        {"abc\xB0 xx' yy\"N", 0.0},
        {"010\xB0 30' inf   N", 10.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Utils::ParseFixedDMS(c.text), c.expected, 1e-12) << c.text;
    EXPECT_NEAR(Utils::ParseFixedDMSToRadians("033\xB0 51' 24.480\"S"), -33.8568 * App::DegToRad, 1e-15);
}

TEST(AngleUtils, ParsesWhatItFormats)
{
    // -0.0001 degrees prints as 0 degrees, 0 minutes and 0.360 seconds, so its sign survives only
    // in the letter. The tolerance is half of the last printed digit, 0.001 seconds, expressed in
    // degrees.
    for (double degrees : {-33.8568, 151.2093, -0.0001, 89.999, -179.5}) {
        const int axis = std::fabs(degrees) > 90.0 ? 1 : 0;
        const std::string text = Utils::FormatDMS(degrees, axis, false);
        EXPECT_NEAR(Utils::ParseFixedDMSText(text), degrees, 0.0005 / 3600.0) << text;
        std::string narrow;
        Utils::FormatDMSBuffer(degrees, axis, narrow, false);
        EXPECT_NEAR(Utils::ParseFixedDMS(narrow), degrees, 0.0005 / 3600.0) << text;
    }
    EXPECT_NEAR(Utils::ParseFixedDMSTextToRadians("033" + Deg + " 51' 24.480\"S"), -33.8568 * App::DegToRad, 1e-15);
    EXPECT_EQ(Utils::ParseFixedDMSText(""), 0.0);
}

TEST(AngleUtils, AngleDifferenceReducesByWholeTurns)
{
    EXPECT_DOUBLE_EQ(Utils::AngleDifference(4.0, 0.0), 4.0 - 2.0 * App::Pi);
    // The result is +0.5 and not -0.5, while 4.0 above gives about -2.283. A negative result thus
    // comes from a removed turn, not from the order of the arguments.
    EXPECT_DOUBLE_EQ(Utils::AngleDifference(0.5, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(Utils::AngleDifference(App::Pi, 0.0), App::Pi);
    // Subtracting one turn at a time would never finish here.
    EXPECT_DOUBLE_EQ(Utils::AngleDifference(1e17, 0.0), std::fmod(1e17, 2.0 * App::Pi));
    EXPECT_TRUE(std::isnan(Utils::AngleDifference(std::numeric_limits<double>::infinity(), 0.0)));
}

TEST(AngleUtils, WrappedAngleDistanceMeasuresAcrossTheWrap)
{
    // The third argument is the length of a full turn in the caller's unit. The direct distance of
    // 359.4 exceeds half a turn, so the result is 360 - 359.4 = 0.6.
    EXPECT_NEAR(Utils::WrappedAngleDistance(0.4, 359.8, 360.0), 0.6, 1e-12);
    EXPECT_NEAR(Utils::WrappedAngleDistance(359.0, 1.0, 360.0), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(Utils::WrappedAngleDistance(10.0, 200.0, 360.0), 170.0);
    EXPECT_DOUBLE_EQ(Utils::WrappedAngleDistance(0.25, 399.75, 400.0), 0.5);
    EXPECT_NEAR(Utils::WrappedAngleDistance(0.1, 2.0 * App::Pi - 0.1, 2.0 * App::Pi), 0.2, 1e-12);
}

TEST(AngleUtils, BearingDegreesIsClockwiseFromNorth)
{
    // The arguments are the start point and then the end point, east before north: a step of -1 in
    // the first coordinate points west, 270. Coinciding points have no direction and give 0.
    EXPECT_EQ(Utils::BearingDegrees(0, 0, -1, 0), 270.0);
    EXPECT_EQ(Utils::BearingDegrees(0, 0, 0, -1), 180.0);
    EXPECT_DOUBLE_EQ(Utils::BearingDegrees(0, 0, 1, 1), 45.0);
    EXPECT_EQ(Utils::BearingDegrees(5, 5, 5, 5), 0.0);
    EXPECT_EQ(Utils::BearingDegrees(0, 0, 0, 1), 0.0);
}

TEST(AngleUtils, NormalizeDegreesMovesOneTurnAtMost)
{
    EXPECT_EQ(Utils::NormalizeDegrees(360.0), 0.0);
    EXPECT_EQ(Utils::NormalizeDegrees(-10.0), 350.0);
    // Only one turn is taken off, so 725 stays outside 0 to 360. Callers must pass angles at most
    // one turn out of range.
    EXPECT_EQ(Utils::NormalizeDegrees(725.0), 365.0);
    EXPECT_EQ(Utils::NormalizeDegrees(12.5), 12.5);
}

}  // namespace
