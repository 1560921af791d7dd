/*
 * Checks the texts Domain::FormatGeographicPair gives for a latitude and longitude in radians,
 * with seconds or with decimal minutes. One table of cases feeds ExpectCases, which runs under the
 * locale in force and again under a comma locale, so both must yield the same texts with a decimal
 * point.
 */
#include "domain/project/data/GeographicText.h"

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

double Radians(double degrees, double minutes, double seconds)
{
    // The sign comes from the degrees alone and covers minutes and seconds: (-3, 23, 42) is -(3 +
    // 23/60 + 42/3600) = -3.395 degrees. Zero degrees count as positive.
    const double sign = degrees < 0.0 ? -1.0 : 1.0;
    return sign * (std::abs(degrees) + minutes / 60.0 + seconds / 3600.0) * App::DegToRad;
}

struct Case {
    double latitude;
    double longitude;
    bool decimalMinutes;
    const char* latitudeText;
    const char* longitudeText;
};

const Case Cases[] = {
    {Radians(50, 10, 12.3), Radians(-3, 23, 42), false, "50 10 12.300 N", "003 23 42.000 W"},
    {Radians(50, 10, 12.3), Radians(-3, 23, 42), true, "50 10.2050 N", "003 23.7000 W"},
    {Radians(-5.5, 0, 0), Radians(5.5, 0, 0), false, "05 30 00.000 S", "005 30 00.000 E"},
    {Radians(-5.5, 0, 0), Radians(5.5, 0, 0), true, "05 30.0000 S", "005 30.0000 E"},
    // Rounded as shown: a hair below a whole degree reads as that degree.
    {Radians(0, 59, 59.99999), Radians(179, 59, 59.9999999), false, "01 00 00.000 N", "180 00 00.000 E"},
    {Radians(0, 59, 59.999999), Radians(0, 0, 0), true, "01 00.0000 N", "000 00.0000 E"},
};

void ExpectCases()
{
    for (const Case& c : Cases) {
        std::string latitude;
        std::string longitude;
        Domain::FormatGeographicPair(c.latitude, c.longitude, c.decimalMinutes, latitude, longitude);
        EXPECT_EQ(latitude, c.latitudeText);
        EXPECT_EQ(longitude, c.longitudeText);
    }
}

TEST(FormatGeographicPairTest, DegreesMinutesAndSeconds) { ExpectCases(); }

TEST(FormatGeographicPairTest, PointInEveryLocale)
{
    TestSupport::CommaLocale locale;
    // Without the comma locale this would only repeat the test above, so it is skipped.
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ExpectCases();
}

}  // namespace
