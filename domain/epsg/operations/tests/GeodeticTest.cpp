// Geographic <-> geocentric conversion and Vincenty's direct and inverse
// problems, against published values.

#include <gtest/gtest.h>

#include <cmath>

#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using namespace Domain::EPSG;

namespace {

// Turns a semi-major axis in metres and an inverse flattening into an EllipsoidShape. A rejected
// pair is reported through EXPECT_TRUE with the error text, but execution continues and the shape
// is returned regardless. The two constants below call this during static initialisation, before a
// test body runs.
EllipsoidShape Shape(double a, double rf)
{
    EllipsoidShape shape;
    std::string error;
    EXPECT_TRUE(EllipsoidShape::FromInverseFlattening(a, rf, shape, error)) << error;
    return shape;
}

const EllipsoidShape WGS84 = Shape(6378137.0, 298.257223563);
const EllipsoidShape Bessel = Shape(6377397.155, 299.1528128);

TEST(Geocentric, EPSGExampleForwardAndReverse)
{
    const double lat = DMS(53, 48, 33.820);
    const double lon = DMS(2, 7, 46.380);
    double X = 0, Y = 0, Z = 0;
    ASSERT_TRUE(GeographicToGeocentric(WGS84, 0.0, lat, lon, 73.0, X, Y, Z));
    EXPECT_NEAR(X, 3771793.968, 0.0005);
    EXPECT_NEAR(Y, 140253.342, 0.0005);
    EXPECT_NEAR(Z, 5124304.349, 0.0005);
    double lat2 = 0, lon2 = 0, h = 0;
    ASSERT_TRUE(GeocentricToGeographic(WGS84, 0.0, 3771793.968, 140253.342, 5124304.349, lat2, lon2, h));
    EXPECT_NEAR(lat2, lat, 1e-10);
    EXPECT_NEAR(lon2, lon, 1e-10);
    EXPECT_NEAR(h, 73.0, 0.001);
}

TEST(Geocentric, OriginPointAndRoundTripsAwayFromTheAxis)
{
    double X = 0, Y = 0, Z = 0, lat = 1, lon = 1, h = 1;
    ASSERT_TRUE(GeographicToGeocentric(WGS84, 0.0, 0.0, 0.0, 0.0, X, Y, Z));
    // Exact equality is reasonable here: at latitude, longitude and height zero the sines are 0
    // and the cosines 1, so X is the semi-major axis with no rounding.
    EXPECT_EQ(X, WGS84.a);
    EXPECT_EQ(Y, 0.0);
    EXPECT_EQ(Z, 0.0);
    // The outputs start at 1, so the zeros expected below show that the call wrote them.
    ASSERT_TRUE(GeocentricToGeographic(WGS84, 0.0, X, Y, Z, lat, lon, h));
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 0.0);
    EXPECT_NEAR(h, 0.0, 1e-9);

    for (double latDeg = -89.0; latDeg <= 89.0; latDeg += 8.9) {
        // Longitudes run from -180 to 135. The result is compared without wrapping, so an input of
        // -180 must come back as -180 and not as +180.
        for (double lonDeg = -180.0; lonDeg < 180.0; lonDeg += 45.0) {
            for (double height : {-500.0, 0.0, 10000.0}) {
                ASSERT_TRUE(GeographicToGeocentric(WGS84, 0.0, latDeg * Deg, lonDeg * Deg, height, X, Y, Z));
                ASSERT_TRUE(GeocentricToGeographic(WGS84, 0.0, X, Y, Z, lat, lon, h));
                // Multiplying both latitudes by the semi-major axis turns the difference into
                // metres, so 0.001 means about a millimetre on the ground.
                EXPECT_NEAR(lat * WGS84.a, latDeg * Deg * WGS84.a, 0.001);
                EXPECT_NEAR(lon, lonDeg * Deg, 1e-12);
                EXPECT_NEAR(h, height, 0.001);
            }
        }
    }
}

TEST(Geocentric, PolarAxisAndCentreAreHandled)
{
    double lat = 0, lon = 1, h = 0;
    // On the axis X and Y are both zero and longitude has no meaning; the convention is to return
    // 0. A point 100 m beyond the semi-minor axis must give the pole and a height of 100.
    ASSERT_TRUE(GeocentricToGeographic(WGS84, 0.0, 0.0, 0.0, WGS84.b + 100.0, lat, lon, h));
    EXPECT_DOUBLE_EQ(lat, M_PI / 2.0);
    EXPECT_EQ(lon, 0.0);
    EXPECT_NEAR(h, 100.0, 1e-9);
    // At the centre of the ellipsoid no latitude can be chosen, so the call must return false.
    EXPECT_FALSE(GeocentricToGeographic(WGS84, 0.0, 0.0, 0.0, 0.0, lat, lon, h));
}

TEST(Geocentric, PrimeMeridianIsAddedAndRemoved)
{
    double X1 = 0, Y1 = 0, Z1 = 0, X2 = 0, Y2 = 0, Z2 = 0;
    // Longitude 5 counted from a meridian at 10 degrees is 15 degrees from Greenwich, so both
    // calls must give the same X and Y.
    ASSERT_TRUE(GeographicToGeocentric(WGS84, 10.0 * Deg, 45.0 * Deg, 5.0 * Deg, 0.0, X1, Y1, Z1));
    ASSERT_TRUE(GeographicToGeocentric(WGS84, 0.0, 45.0 * Deg, 15.0 * Deg, 0.0, X2, Y2, Z2));
    EXPECT_NEAR(X1, X2, 1e-6);
    EXPECT_NEAR(Y1, Y2, 1e-6);
    double lat = 0, lon = 0, h = 0;
    ASSERT_TRUE(GeocentricToGeographic(WGS84, 10.0 * Deg, X1, Y1, Z1, lat, lon, h));
    EXPECT_NEAR(lon, 5.0 * Deg, 1e-12);
}

// Vincenty (1975), Survey Review XXIII/176, test line (a) on the Bessel ellipsoid.
TEST(Vincenty, InverseMatchesPublishedLine)
{
    double distance = 0, azimuth = 0, backAzimuth = 0;
    ASSERT_TRUE(EllipsoidInverse(Bessel, DMS(55, 45, 0), 0.0, DMS(-33, 26, 0), DMS(108, 13, 0), distance, azimuth,
                                 backAzimuth));
    EXPECT_NEAR(distance, 14110526.170, 0.001);
    EXPECT_NEAR(azimuth, DMS(96, 36, 8.79960), 1e-10);
    // The published angle is the line's onward direction at the second point, while the function
    // returns the direction back to the first. The two differ by half a turn: 137°52' becomes
    // 317°52'.
    EXPECT_NEAR(backAzimuth, DMS(137, 52, 22.01454) + M_PI, 1e-10);
}

TEST(Vincenty, DirectReturnsTheInverseEndPoint)
{
    struct Line {
        double lat1, lon1, lat2, lon2;
    };
    // The lines cover a long oblique path, a quarter of the equator, two crossings of the 180
    // degree meridian in opposite directions and a line of roughly 150 m.
    const Line lines[] = {{52.0, 4.0, -33.9, 151.2}, {0.0, 0.0, 0.0, 90.0}, {-70.0, 170.0, -60.0, -160.0},
                          {10.0, 10.0, 10.001, 10.001}, {60.0, -179.9, 61.0, 179.9}};
    for (const Line& line : lines) {
        double s = 0, az = 0, backInverse = 0, lat2 = 0, lon2 = 0, backDirect = 0;
        ASSERT_TRUE(EllipsoidInverse(WGS84, line.lat1 * Deg, line.lon1 * Deg, line.lat2 * Deg, line.lon2 * Deg, s, az,
                                     backInverse));
        ASSERT_TRUE(EllipsoidDirect(WGS84, line.lat1 * Deg, line.lon1 * Deg, s, az, lat2, lon2, backDirect));
        EXPECT_NEAR(lat2, line.lat2 * Deg, 1e-9);
        // Angles a full turn apart are the same direction, so std::remainder folds the difference
        // into -π to π before it is compared with zero.
        EXPECT_NEAR(std::remainder(lon2 - line.lon2 * Deg, 2 * M_PI), 0.0, 1e-9);
        EXPECT_NEAR(std::remainder(backDirect - backInverse, 2 * M_PI), 0.0, 1e-9);
        EXPECT_LE(std::fabs(lon2), M_PI);
    }
}

TEST(Vincenty, IdenticalPointsHaveNoDistance)
{
    double distance = 1, azimuth = 0, backAzimuth = 0;
    ASSERT_TRUE(EllipsoidInverse(WGS84, 0.5, 0.2, 0.5, 0.2, distance, azimuth, backAzimuth));
    EXPECT_EQ(distance, 0.0);
}

TEST(Vincenty, NearlyAntipodalPointsReportNonConvergence)
{
    double distance = 0, azimuth = 0, backAzimuth = 0;
    // The point opposite (0, 0) is (0, 180). This one lies half a degree from it in latitude and
    // 0.3 in longitude, where the iteration does not settle and false is the required answer.
    EXPECT_FALSE(EllipsoidInverse(WGS84, 0.0, 0.0, 0.5 * Deg, 179.7 * Deg, distance, azimuth, backAzimuth));
    EXPECT_FALSE(EllipsoidInverse(WGS84, std::nan(""), 0.0, 0.0, 0.0, distance, azimuth, backAzimuth));
}

TEST(BuiltInPolynomial, ThirtyCoefficientsInTableOrder)
{
    const auto forward = GetBuiltInPolynomialCoefficients(false);
    EXPECT_EQ(forward.front().parameterCode, 8623);
    EXPECT_STREQ(forward.front().name, "A0");
    EXPECT_EQ(forward.front().value, -5.56098e-06);
    // Codes do not simply count up with the index: 8623 + 15 would be 8638, yet entry 15 carries
    // 8639.
    EXPECT_EQ(forward[15].parameterCode, 8639);
    EXPECT_STREQ(forward.back().name, "Bu0v4");

    const auto reverse = GetBuiltInPolynomialCoefficients(true);
    // The reverse set has its own signs: A0 is -5.56098e-06 forward and +5.56098e-06 here.
    EXPECT_EQ(reverse.front().value, 5.56098e-06);
    EXPECT_EQ(reverse.back().value, -7.62236e-09);
}

}  // namespace
