// Forward then inverse (and inverse then forward) over each projection's
// domain agree to a millimetre.

#include <gtest/gtest.h>

#include <cmath>

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using Domain::EPSG::ProjectionDefinition;

namespace {

// One projection with the latitude and longitude range, in radians, over which it must return its
// own points. RoundTripTest walks a grid over that range, projects each point forward, back and
// forward again, and keeps the worst disagreement. Separate tests cover the conformal latitude
// series, longitude reduction, the poles and the refusal of distant points. WholeGlobeTest then
// drops the chosen ranges and tries points all over the Earth, where a refusal is allowed but a
// wrong answer is not.
struct Domain_ {
    const char* name;
    ProjectionDefinition definition;
    double latMin, latMax;
    double lonMin, lonMax;
};

// GoogleTest prints a parameter through this operator in its messages; without it a failing case
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const Domain_& d) { return out << d.name; }

constexpr double WGS84a = 6378137.0;
constexpr double WGS84rf = 298.257223563;
// 24 steps make 25 points each way, both ends included, so 625 points for each projection. For
// UTM31N they lie about 6.8° apart in latitude and 0.5° in longitude.
constexpr int Steps = 24;

class RoundTripTest : public ::testing::TestWithParam<Domain_> {};

TEST_P(RoundTripTest, GeographicToGridAndBackAgreesToAMillimetre)
{
    const Domain_& d = GetParam();
    auto projection = Make(d.definition);
    const double a = d.definition.ellipsoid.a;
    double worst = 0.0;
    for (int i = 0; i <= Steps; ++i) {
        const double lat = d.latMin + (d.latMax - d.latMin) * i / Steps;
        for (int j = 0; j <= Steps; ++j) {
            const double lon = d.lonMin + (d.lonMax - d.lonMin) * j / Steps;
            double E = 0, N = 0, lat2 = 0, lon2 = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(lat, lon, E, N)) << lat / Deg << " " << lon / Deg;
            ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat2, lon2)) << lat / Deg << " " << lon / Deg;
            // Longitudes of 180° and -180° are the same meridian. The remainder turns such a
            // full-turn difference into about 0 instead of 2π.
            double dLon = std::remainder(lon2 - lon, 2.0 * M_PI);
            // The cosine scales the longitude difference to distance along the parallel. At a pole
            // it is practically 0, so whichever longitude the inverse picks there does not count
            // as an error.
            const double ground = a * std::hypot(lat2 - lat, dLon * std::cos(lat));
            worst = std::max(worst, ground);

            // The returned point is projected again and compared on the grid. This measures the
            // disagreement in map distance, which the ground distance above does not do where the
            // scale is far from 1.
            double E2 = 0, N2 = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(lat2, lon2, E2, N2));
            worst = std::max(worst, std::hypot(E2 - E, N2 - N));
        }
    }
    EXPECT_LT(worst, 0.001) << "worst disagreement in metres";
}

// The ranges follow what each method can reach. Mercator stops at 85° because the poles are
// infinitely far away, and its longitudes stay within 180° of the central meridian: for MercatorA,
// -69° to 179° is -179° to 69° from 110°. The polar cases include the pole and a full circle.
// TransverseMercatorWide goes 20° to each side of its meridian. Case names become part of the test
// names, so they may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Projections, RoundTripTest,
    ::testing::Values(
        Domain_{"UTM31N", Definition(9807, WGS84a, WGS84rf,
                                     {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}}),
                -80.0 * Deg, 84.0 * Deg, -3.0 * Deg, 9.0 * Deg},
        Domain_{"TransverseMercatorWide", Definition(9807, WGS84a, WGS84rf,
                                                     {{8801, 49.0 * Deg}, {8802, -2.0 * Deg}, {8805, 0.9996},
                                                      {8806, 400000.0}, {8807, -100000.0}}),
                -60.0 * Deg, 89.0 * Deg, -22.0 * Deg, 18.0 * Deg},
        Domain_{"TransverseMercatorSouthOrientated",
                Definition(9808, WGS84a, WGS84rf,
                           {{8801, 0.0}, {8802, 29.0 * Deg}, {8805, 1.0}, {8806, 1000.0}, {8807, 2000.0}}),
                -35.0 * Deg, -22.0 * Deg, 26.0 * Deg, 32.0 * Deg},
        Domain_{"Lambert1SP", Definition(9801, 6378206.4, 294.9787,
                                         {{8801, 18.0 * Deg}, {8802, -77.0 * Deg}, {8805, 1.0}, {8806, 250000.0},
                                          {8807, 150000.0}}),
                5.0 * Deg, 35.0 * Deg, -95.0 * Deg, -60.0 * Deg},
        Domain_{"Lambert2SPSouth", Definition(9802, 6378160.0, 298.25,
                                              {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg},
                                               {8824, -38.0 * Deg}, {8826, 2500000.0}, {8827, 4500000.0}}),
                -60.0 * Deg, -10.0 * Deg, 120.0 * Deg, 170.0 * Deg},
        Domain_{"MercatorA", Definition(9804, 6377397.155, 299.15281,
                                        {{8801, 0.0}, {8802, 110.0 * Deg}, {8805, 0.997}, {8806, 3900000.0},
                                         {8807, 900000.0}}),
                -85.0 * Deg, 85.0 * Deg, -69.0 * Deg, 179.0 * Deg},
        Domain_{"MercatorB", Definition(9805, 6378245.0, 298.3,
                                        {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}}),
                -85.0 * Deg, 85.0 * Deg, -120.0 * Deg, 180.0 * Deg},
        Domain_{"Cassini", Definition(9806, 6378293.645, 294.260676369,
                                      {{8801, 10.4416666667 * Deg}, {8802, -61.3333333333 * Deg}, {8806, 86501.46},
                                       {8807, 65379.01}}),
                8.0 * Deg, 13.0 * Deg, -62.3 * Deg, -60.3 * Deg},
        Domain_{"PolarStereographicANorth", Definition(9810, WGS84a, WGS84rf,
                                                       {{8801, 90.0 * Deg}, {8802, 0.0}, {8805, 0.994},
                                                        {8806, 2000000.0}, {8807, 2000000.0}}),
                60.0 * Deg, 90.0 * Deg, -180.0 * Deg, 180.0 * Deg},
        Domain_{"PolarStereographicBSouth", Definition(9829, WGS84a, WGS84rf,
                                                       {{8832, -71.0 * Deg}, {8833, 70.0 * Deg}, {8806, 6000000.0},
                                                        {8807, 6000000.0}}),
                -90.0 * Deg, -50.0 * Deg, -180.0 * Deg, 180.0 * Deg},
        Domain_{"PolarStereographicCNorth", Definition(9830, 6378388.0, 297.0,
                                                       {{8832, 67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0},
                                                        {8827, 200000.0}}),
                55.0 * Deg, 90.0 * Deg, -180.0 * Deg, 180.0 * Deg}),
    [](const ::testing::TestParamInfo<Domain_>& info) { return std::string(info.param.name); });

// A tighter bound than the millimetre test, for points within 6° of the central meridian: 1e-11
// rad is about 0.06 mm on the ground. Longitude is compared without the cosine factor, so the
// demand is stricter still at high latitudes.
TEST(RoundTrip, TransverseMercatorNearTheCentralMeridianToPicoradians)
{
    auto projection = Make(Definition(9807, 6377563.396, 299.32496,
                                      {{8801, 49.0 * Deg}, {8802, -2.0 * Deg}, {8805, 0.9996013}, {8806, 400000.0},
                                       {8807, -100000.0}}));
    // Steps of 10 and 1.5 are exact in binary, so both loops reach their end values and pass
    // exactly through 0.
    for (double lat = -80.0; lat <= 80.0; lat += 10.0) {
        for (double dLon = -6.0; dLon <= 6.0; dLon += 1.5) {
            double E = 0, N = 0, lat2 = 0, lon2 = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(lat * Deg, (-2.0 + dLon) * Deg, E, N));
            ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat2, lon2));
            EXPECT_NEAR(lat2, lat * Deg, 1e-11);
            EXPECT_NEAR(lon2, (-2.0 + dLon) * Deg, 1e-11);
        }
    }
}

// The series back from the conformal latitude is exact to rounding on the
// Earth's ellipsoids (a series in e² to e⁸ is 2e-12 rad off near 45°), so the
// conformal projections' inverses lose nothing to it.
TEST(RoundTrip, ConformalLatitudeSeriesReturnsTheGeodeticLatitudeToRounding)
{
    // The smaller the inverse flattening, the flatter the ellipsoid and the harder the series has
    // to work, so 293.465 is the most demanding of these.
    const double inverseFlattenings[] = {298.257223563, 293.465, 299.1528128, 297.0};
    for (double rf : inverseFlattenings) {
        const double f = 1.0 / rf;
        // The squared eccentricity from the flattening, e² = 2f - f². For 298.257223563 this is
        // about 0.00669438.
        const double e2 = f * (2.0 - f);
        const double e = std::sqrt(e2);
        const Domain::EPSG::ConformalLatitudeSeries series(e2);
        double worst = 0.0;
        // Quarter degrees add up exactly in binary. The range stops short of the poles, where the
        // tangent used below grows without limit.
        for (double lat = -89.75; lat <= 89.75; lat += 0.25) {
            const double phi = lat * Deg;
            const double chi = std::atan(Domain::EPSG::ConformalTangent(std::sin(phi), std::cos(phi), e));
            worst = std::max(worst, std::fabs(series.Latitude(chi) - phi));
        }
        // Doubles between 1 and 2 are about 2.2e-16 apart, so the bound leaves only a few units of
        // rounding. Dropping a term of the series would break it.
        EXPECT_LT(worst, 1e-15) << "1/f = " << rf;
    }
}

TEST(RoundTrip, LongitudesAreReducedOnceIntoPlusMinusPi)
{
    auto tm = Make(Definition(9807, WGS84a, WGS84rf,
                              {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}}));
    double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
    // 350° east of the central meridian is 10° west of it.
    ASSERT_TRUE(tm->GeogToGridMetres(40.0 * Deg, 353.0 * Deg, E1, N1));
    ASSERT_TRUE(tm->GeogToGridMetres(40.0 * Deg, -7.0 * Deg, E2, N2));
    EXPECT_NEAR(E1, E2, 1e-6);
    EXPECT_NEAR(N1, N2, 1e-6);

    auto mercator = Make(Definition(9804, WGS84a, WGS84rf,
                                    {{8801, 0.0}, {8802, 160.0 * Deg}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}));
    double E = 0, N = 0, lat = 0, lon = 0;
    // 190° east of the origin is 170° west of it, as for every other method.
    ASSERT_TRUE(mercator->GeogToGridMetres(10.0 * Deg, 350.0 * Deg, E, N));
    ASSERT_TRUE(mercator->GeogToGridMetres(10.0 * Deg, -10.0 * Deg, E2, N2));
    // With scale 1 and no false easting, the easting is the radius times the reduced difference:
    // 350° - 160° = 190° becomes -170°, or about -18924313 m. Unreduced, the point would land on
    // the far side of the map.
    EXPECT_NEAR(E, -170.0 * Deg * WGS84a, 1e-6);
    EXPECT_NEAR(E2, E, 1e-6);
    EXPECT_NEAR(N2, N, 1e-6);
    ASSERT_TRUE(mercator->GridToGeogMetres(E, N, lat, lon));
    // The inverse gives 160° - 170° = -10°, not the 350° that was put in, so callers must compare
    // longitudes modulo a full turn.
    EXPECT_NEAR(lon, -10.0 * Deg, 1e-12);
}

TEST(RoundTrip, PolesOfThePolarStereographicVariants)
{
    auto a = Make(Definition(9810, WGS84a, WGS84rf,
                             {{8801, 90.0 * Deg}, {8802, 0.0}, {8805, 0.994}, {8806, 2000000.0}, {8807, 2000000.0}}));
    // The longitude starts at 1.0 so that the check for 0 below proves the inverse really wrote
    // it.
    double E = 0, N = 0, lat = 0, lon = 1.0;
    // At the pole the radius is 0, so the 25° has no effect and the point falls on the false
    // easting and northing.
    ASSERT_TRUE(a->GeogToGridMetres(90.0 * Deg, 25.0 * Deg, E, N));
    EXPECT_NEAR(E, 2000000.0, 1e-6);
    EXPECT_NEAR(N, 2000000.0, 1e-6);
    ASSERT_TRUE(a->GridToGeogMetres(2000000.0, 2000000.0, lat, lon));
    EXPECT_DOUBLE_EQ(lat, 90.0 * Deg);
    // Every longitude meets at the pole, and the inverse settles on the longitude of origin, here
    // 0.
    EXPECT_EQ(lon, 0.0);

    auto c = Make(Definition(9830, 6378388.0, 297.0,
                             {{8832, -67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0}, {8827, 200000.0}}));
    ASSERT_TRUE(c->GeogToGridMetres(-90.0 * Deg, 0.0, E, N));
    EXPECT_NEAR(E, 300000.0, 1e-6);
    // Variant C puts its false origin on the standard parallel, not at the pole. The pole
    // therefore lies the parallel's radius, 2499363.488 m, further down the 140° meridian, at a
    // northing of about -2299363.488.
    EXPECT_NEAR(N, 200000.0 - 2499363.488, 0.001);
}

}  // namespace

namespace {

// Far from the central meridian the fourth-order series drift from the exact
// projection by more than a millimetre; such points fail instead.
TEST(RoundTrip, TransverseMercatorRejectsPointsBeyondItsAccurateDomain)
{
    auto tm = Make(Definition(9807, WGS84a, WGS84rf,
                              {{8801, 0.0}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}));
    double E = 0, N = 0, lat = 0, lon = 0;
    // What counts is the distance from the central meridian, not the longitude difference alone.
    // On a sphere its sine is cos(lat) * sin(dLon): at 60° north and 80° away that is 0.5 * 0.985,
    // about 29.5° of arc, so the point is accepted. On the equator 45° is still accepted and 60°
    // is refused.
    EXPECT_TRUE(tm->GeogToGridMetres(0.0, 45.0 * Deg, E, N));
    EXPECT_TRUE(tm->GridToGeogMetres(E, N, lat, lon));
    EXPECT_TRUE(tm->GeogToGridMetres(60.0 * Deg, 80.0 * Deg, E, N));
    EXPECT_FALSE(tm->GeogToGridMetres(0.0, 60.0 * Deg, E, N));
    // The inverse needs its own limit, because a caller can hand it an easting that no accepted
    // forward call would have produced.
    EXPECT_FALSE(tm->GridToGeogMetres(8000000.0, 0.0, lat, lon));
}

}  // namespace

namespace {

// Far outside a grid's area a projection may refuse a point, but it must never
// return another one: these once came back a half turn or a fold away (plain
// arctangents of quotients whose denominators change sign, an arcsine that
// cannot tell Ē from π − Ē, latitudes beyond the pole).
struct WholeGlobe {
    const char* name;
    ProjectionDefinition definition;
};

// Lets GoogleTest name the projection in its messages instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WholeGlobe& g) { return out << g.name; }

class WholeGlobeTest : public ::testing::TestWithParam<WholeGlobe> {};

TEST_P(WholeGlobeTest, EveryPointIsRefusedOrReturnedWithTheMeridiansDirection)
{
    auto projection = Make(GetParam().definition);
    // Counts the points that survive both directions. Refusals are skipped below, so without the
    // minimum at the end a projection that refused everything would pass.
    int returned = 0;
    // The half-degree start keeps the grid off the poles and the 180° meridian. Both loops give 72
    // values, 5184 points in all, of which more than 2000 must come back.
    for (double latDeg = -89.5; latDeg <= 89.5; latDeg += 2.5) {
        for (double lonDeg = -179.5; lonDeg <= 180.0; lonDeg += 5.0) {
            const double lat = latDeg * Deg;
            const double lon = lonDeg * Deg;
            double E = 0, N = 0, convergence = 0, scale = 0, lat2 = 0, lon2 = 0;
            if (!projection->GeogToGridMetresEx(lat, lon, E, N, convergence, scale) ||
                !projection->GridToGeogMetres(E, N, lat2, lon2))
                continue;
            ++returned;
            const double dLon = std::remainder(lon2 - lon, 2.0 * M_PI);
            EXPECT_LT(std::hypot(lat2 - lat, dLon * std::cos(lat)) * WGS84a, 0.001) << latDeg << " " << lonDeg;
            // The convergence is the turn from grid north to the meridian's northward direction.
            constexpr double Step = 1e-7;
            // The meridian's direction is measured from two points 1e-7 rad, about 0.6 m, to the
            // north and south. That is short enough for the meridian to be straight and long
            // enough to stand clear of rounding.
            double En = 0, Nn = 0, Es = 0, Ns = 0;
            // Neighbours of an accepted point have to be accepted too, so a refusal limit that
            // passes within this step of a grid point would fail here.
            ASSERT_TRUE(projection->GeogToGridMetres(lat + Step, lon, En, Nn));
            ASSERT_TRUE(projection->GeogToGridMetres(lat - Step, lon, Es, Ns));
            // Easting comes first because the angle is measured from grid north and is positive
            // towards the east. The two-argument form keeps the right half turn where the meridian
            // runs down the map.
            const double meridian = std::atan2(En - Es, Nn - Ns);
            // Far from the origin the convergence can be close to half a turn, where π and -π mean
            // the same direction. The remainder keeps that from counting as a difference of 2π.
            EXPECT_NEAR(std::remainder(convergence - meridian, 2.0 * M_PI), 0.0, 1e-5) << latDeg << " " << lonDeg;
        }
    }
    EXPECT_GT(returned, 2000);
}

// The cones differ in hemisphere and steepness: the southern one has a constant near -0.6, the
// steep one about 0.9. HotineA counts its false coordinates from the natural origin (8806 and
// 8807) and has two slightly different angles, while HotineB counts them from the projection
// centre (8816 and 8817) with both angles at 90°, where tangents are unbounded. The distance check
// uses the WGS 84 radius for all of them, which alters the millimetre by far less than a percent.
INSTANTIATE_TEST_SUITE_P(
    FarOutside, WholeGlobeTest,
    ::testing::Values(
        WholeGlobe{"LambertSouthernCone", Definition(9802, 6378160.0, 298.25,
                                                     {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg},
                                                      {8824, -38.0 * Deg}, {8826, 2500000.0}, {8827, 4500000.0}})},
        WholeGlobe{"LambertSteepCone", Definition(9802, WGS84a, WGS84rf,
                                                  {{8821, 65.0 * Deg}, {8822, 3.0 * Deg}, {8823, 60.0 * Deg},
                                                   {8824, 70.0 * Deg}, {8826, 700000.0}, {8827, 6600000.0}})},
        WholeGlobe{"ObliqueStereographic", Definition(9809, 6377397.155, 299.15281,
                                                      {{8801, DMS(52, 9, 22.178)}, {8802, DMS(5, 23, 15.500)},
                                                       {8805, 0.9999079}, {8806, 155000.0}, {8807, 463000.0}})},
        WholeGlobe{"HotineA", Definition(9812, 6377298.556, 300.8017,
                                         {{8811, 4.0 * Deg}, {8812, 115.0 * Deg}, {8813, DMS(53, 18, 56.9537)},
                                          {8814, DMS(53, 7, 48.3685)}, {8815, 0.99984}, {8806, 0.0}, {8807, 0.0}})},
        WholeGlobe{"HotineB", Definition(9815, 6377397.155, 299.1528128,
                                         {{8811, DMS(46, 57, 8.66)}, {8812, DMS(7, 26, 22.50)}, {8813, 90.0 * Deg},
                                          {8814, 90.0 * Deg}, {8815, 1.0}, {8816, 2600000.0}, {8817, 1200000.0}})},
        WholeGlobe{"AmericanPolyconic", Definition(9818, 6378206.4, 294.9786982,
                                                   {{8801, 30.0 * Deg}, {8802, -96.0 * Deg}, {8806, 0.0},
                                                    {8807, 0.0}})}),
    [](const ::testing::TestParamInfo<WholeGlobe>& info) { return std::string(info.param.name); });

}  // namespace
