// Grid convergence, point scale factors and line scale factors, checked
// against independent quantities: the ratio of grid to geodesic distance,
// the published Cassini example, and the central meridian.

#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/CS_Projection.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using Domain::EPSG::EllipsoidShape;
using Domain::EPSG::Projection;
using Domain::EPSG::ProjectionDefinition;

namespace {

// Semi-major axis and inverse flattening, the pair that Definition() takes in the cases below.
constexpr double WGS84a = 6378137.0;
constexpr double WGS84rf = 298.257223563;

// Trinidad 1903 / Trinidad Grid, every length in Clarke's links.
constexpr double LinksPerFoot = 31706587.88 / 20926348.0;
// Turns the links example into metres, for instance the false easting of 430000 links into about
// 86501.46 m.
constexpr double MetresPerLink = 0.201166195164;

// Multiplies each length by unit, so 1.0 keeps links and MetresPerLink gives metres; the angles
// stay as they are. The axis unit keeps its default here, so a caller that wants output in links
// from a metric definition has to set it.
ProjectionDefinition Trinidad(double unit)
{
    ProjectionDefinition definition;
    definition.methodCode = 9806;
    definition.methodName = "Cassini-Soldner";
    std::string error;
    // The semi-minor axis is written in feet and goes through LinksPerFoot first: 20855233 ft
    // become about 31598837.88 links. EXPECT_TRUE is needed because a fatal ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(EllipsoidShape::FromAxes(31706587.88 * unit, 20855233.0 * LinksPerFoot * unit, definition.ellipsoid,
                                         error));
    definition.parameters = {{8801, DMS(10, 26, 30)}, {8802, DMS(-61, 20, 0)}, {8806, 430000.00 * unit},
                             {8807, 325000.00 * unit}};
    return definition;
}

TEST(Cassini, TrinidadExampleInLinks)
{
    auto projection = Make(Trinidad(1.0));
    // The reference cast throws std::bad_cast if method 9806 is built as another class, so the
    // test fails rather than reading the wrong object.
    EXPECT_NEAR(dynamic_cast<const Domain::EPSG::CS_Projection&>(*projection).GetM0(), 5739691.12, 0.005);
    double E = 0, N = 0, lat = 0, lon = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(10.0 * Deg, -62.0 * Deg, E, N));
    EXPECT_NEAR(E, 66644.94, 0.005);
    EXPECT_NEAR(N, 82536.22, 0.005);
    // The inverse starts from the rounded published grid values, not from E and N above, so an
    // error shared by both directions cannot cancel. The 2e-9 rad allowed is about 0.06 links on
    // this ellipsoid.
    ASSERT_TRUE(projection->GridToGeogMetres(66644.94, 82536.22, lat, lon));
    EXPECT_NEAR(lat, 10.0 * Deg, 2e-9);
    EXPECT_NEAR(lon, -62.0 * Deg, 2e-9);
}

// Same point as the links example, but the projection computes in metres. The expected numbers
// stay in links because GeogToGrid answers in axis units, where GeogToGridMetres would not.
TEST(Cassini, TrinidadExampleInMetresWithAxisInLinks)
{
    ProjectionDefinition definition = Trinidad(MetresPerLink);
    // Without this the easting would come out near 13406.71, which is 66644.94 links in metres.
    definition.metresPerAxisUnit = MetresPerLink;
    auto projection = Make(definition);
    double E = 0, N = 0;
    ASSERT_TRUE(projection->GeogToGrid(10.0 * Deg, -62.0 * Deg, E, N));
    EXPECT_NEAR(E, 66644.94, 0.005);
    EXPECT_NEAR(N, 82536.22, 0.005);
}

// Earlier releases returned the unset value for both factors.
TEST(Cassini, ForwardWithFactorsGivesRealConvergenceAndScale)
{
    // The Transverse Mercator twin shares the ellipsoid, origin and false origin and has a scale
    // factor of 1.0, so what remains between the two is the method itself.
    auto cassini = Make(Trinidad(1.0));
    ProjectionDefinition tmDefinition = Trinidad(1.0);
    tmDefinition.methodCode = 9807;
    tmDefinition.parameters = {{8801, DMS(10, 26, 30)}, {8802, DMS(-61, 20, 0)}, {8805, 1.0}, {8806, 430000.00},
                               {8807, 325000.00}};
    auto tm = Make(tmDefinition);

    // Both factors start from the unset value, so a call that succeeds without writing them is
    // caught by the comparisons below.
    double E = 0, N = 0, convergence = App::UnsetDouble, scale = App::UnsetDouble;
    ASSERT_TRUE(cassini->GeogToGridMetresEx(10.0 * Deg, -62.0 * Deg, E, N, convergence, scale));
    double tmE = 0, tmN = 0, tmConvergence = 0, tmScale = 0;
    ASSERT_TRUE(tm->GeogToGridMetresEx(10.0 * Deg, -62.0 * Deg, tmE, tmN, tmConvergence, tmScale));
    // 73 km west of the central meridian both grids are close to conformal:
    // their convergence and north-south scale agree to the second order.
    EXPECT_GT(convergence, 0.0);
    // The positive sign for a point west of the central meridian in the northern hemisphere is the
    // convention here: 40' west at 10 degrees north gives about 0.0020 rad.
    EXPECT_NEAR(convergence, tmConvergence, 1e-5);
    EXPECT_NEAR(scale, tmScale, 1e-6);
    // Keeps a constant 1 from passing. The point lies about 0.01146 radii from the central
    // meridian, and 1 + 0.01146^2 / 2 is about 1.000066.
    EXPECT_GT(scale, 1.00005);

    double gridConvergence = 0, gridScale = 0;
    // Takes the grid point from the forward call, so it has to run before E and N are reused for
    // the central meridian below. It checks that the grid entry point and the geographic one give
    // the same factors.
    ASSERT_TRUE(cassini->GetConvergenceAndScale(E, N, gridConvergence, gridScale));
    EXPECT_NEAR(gridConvergence, convergence, 1e-10);
    EXPECT_NEAR(gridScale, scale, 1e-10);

    // On the central meridian the grid is true to scale at any latitude; 11 degrees is chosen off
    // the latitude of origin so that the northing is not trivial.
    ASSERT_TRUE(cassini->GeogToGridMetresEx(11.0 * Deg, DMS(-61, 20, 0), E, N, convergence, scale));
    EXPECT_NEAR(convergence, 0.0, 1e-10);
    EXPECT_NEAR(scale, 1.0, 1e-10);
}

// Cassini has a different scale in each direction, and the one reported with the convergence is
// the north-south one. A line along the grid's north axis is therefore the right thing to compare
// it with.
TEST(Cassini, NorthSouthLineScaleMatchesThePointScaleAlongTheMeridian)
{
    auto cassini = Make(Trinidad(1.0));
    double E = 0, N = 0, convergence = 0, scale = 0;
    ASSERT_TRUE(cassini->GeogToGridMetresEx(10.5 * Deg, -62.2 * Deg, E, N, convergence, scale));
    double lineScale = 0;
    // The line is centred on the point, so a change of scale that is linear along it cancels. It
    // is 1000 links long, about 201 m, because the definition is in links.
    ASSERT_TRUE(cassini->GetLineScaleFactor(E, N - 500.0, E, N + 500.0, lineScale));
    EXPECT_NEAR(lineScale, scale, 2e-8);
}

// The line is given by a geographic start and a grid offset, which fixes its grid length exactly
// as hypot(dE, dN).
struct LineCase {
    const char* name;
    ProjectionDefinition definition;
    double lat, lon;  // start of the line
    double dE, dN;    // grid length of the line
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

class LineScaleFactorTest : public ::testing::TestWithParam<LineCase> {};

// Obtains the line scale without using any scale formula: both ends go back to the ellipsoid, and
// the grid length is divided by the geodesic length between them.
TEST_P(LineScaleFactorTest, EqualsGridOverGeodesicDistance)
{
    const LineCase& c = GetParam();
    auto projection = Make(c.definition);
    double E1 = 0, N1 = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(c.lat, c.lon, E1, N1));
    const double E2 = E1 + c.dE, N2 = N1 + c.dN;
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    // The start is converted back too, instead of using c.lat and c.lon, so both ends pass through
    // the same inverse.
    ASSERT_TRUE(projection->GridToGeogMetres(E1, N1, lat1, lon1));
    ASSERT_TRUE(projection->GridToGeogMetres(E2, N2, lat2, lon2));
    double s = 0, az = 0, backAz = 0;
    ASSERT_TRUE(Domain::EPSG::EllipsoidInverse(c.definition.ellipsoid, lat1, lon1, lat2, lon2, s, az, backAz));
    double lineScale = 0;
    ASSERT_TRUE(projection->GetLineScaleFactor(E1, N1, E2, N2, lineScale));
    // A tolerance of 1e-7 is about 2 mm on the 20.6 km line of the first case.
    EXPECT_NEAR(lineScale, std::hypot(c.dE, c.dN) / s, 1e-7);
}

// The lines lie where the scale is clearly not the nominal one: the Transverse Mercator case is
// 4.5 degrees from its meridian, with a scale near 1.0006 instead of 0.9996, and the Lambert2SP
// case is south of both standard parallels. The last argument turns each name into a test name
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Projections, LineScaleFactorTest,
    ::testing::Values(
        LineCase{"TransverseMercatorFarEast",
                 Definition(9807, WGS84a, WGS84rf,
                            {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}}),
                 55.0 * Deg, 7.5 * Deg, 20000.0, 5000.0},
        // The older Lambert formula used the northings alone and ignored k0.
        LineCase{"Lambert1SPWithScaleFactorEastWest",
                 Definition(9801, 6378206.4, 294.9787,
                            {{8801, 18.0 * Deg}, {8802, -77.0 * Deg}, {8805, 0.9996}, {8806, 250000.0},
                             {8807, 150000.0}}),
                 18.0 * Deg, -74.0 * Deg, 30000.0, 0.0},
        LineCase{"Lambert2SPDiagonal",
                 Definition(9802, 6378160.0, 298.25,
                            {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg}, {8824, -38.0 * Deg},
                             {8826, 2500000.0}, {8827, 4500000.0}}),
                 -39.5 * Deg, 148.0 * Deg, 15000.0, -20000.0},
        LineCase{"MercatorB", Definition(9805, 6378245.0, 298.3,
                                         {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}}),
                 53.0 * Deg, 53.0 * Deg, 5000.0, 10000.0},
        LineCase{"PolarStereographicB", Definition(9829, WGS84a, WGS84rf,
                                                   {{8832, -71.0 * Deg}, {8833, 70.0 * Deg}, {8806, 6000000.0},
                                                    {8807, 6000000.0}}),
                 -75.0 * Deg, 120.0 * Deg, 20000.0, 20000.0}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(TransverseMercatorFactors, CentralMeridianHasScaleK0AndNoConvergence)
{
    auto tm = Make(Definition(9807, WGS84a, WGS84rf,
                              {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}}));
    // Convergence starts at 1 and scale at 0, neither of which is the expected result, so an
    // unwritten output fails.
    double E = 0, N = 0, convergence = 1, scale = 0;
    ASSERT_TRUE(tm->GeogToGridMetresEx(47.0 * Deg, 3.0 * Deg, E, N, convergence, scale));
    EXPECT_NEAR(E, 500000.0, 1e-9);
    // Exact equality holds because the longitude is the same expression as parameter 8802, which
    // makes the difference from the central meridian exactly zero.
    EXPECT_EQ(convergence, 0.0);
    EXPECT_DOUBLE_EQ(scale, 0.9996);
    double lineScale = 0;
    // Both ends have the false easting, so the 100 km line runs along the central meridian and has
    // the same factor throughout.
    ASSERT_TRUE(tm->GetLineScaleFactor(500000.0, 5000000.0, 500000.0, 5100000.0, lineScale));
    EXPECT_DOUBLE_EQ(lineScale, 0.9996);
}

TEST(TransverseMercatorFactors, SouthOrientatedMirrorsThePlainGrid)
{
    // One list serves both methods, so only the method code differs between the two projections.
    const std::initializer_list<std::pair<int, double>> parameters = {
        {8801, 0.0}, {8802, 29.0 * Deg}, {8805, 1.0}, {8806, 1000.0}, {8807, 2000.0}};
    auto plain = Make(Definition(9807, WGS84a, WGS84rf, parameters));
    auto south = Make(Definition(9808, WGS84a, WGS84rf, parameters));
    double E = 0, N = 0, W = 0, S = 0, lat = 0, lon = 0;
    ASSERT_TRUE(plain->GeogToGridMetres(-30.0 * Deg, 31.0 * Deg, E, N));
    ASSERT_TRUE(south->GeogToGridMetres(-30.0 * Deg, 31.0 * Deg, W, S));
    // The axes point the other way but the false origin is added alike: if E is 1000 + x then W is
    // 1000 - x, and the two add up to 2000. The northings add up to 4000 in the same way.
    EXPECT_NEAR(W, 2.0 * 1000.0 - E, 1e-6);
    EXPECT_NEAR(S, 2.0 * 2000.0 - N, 1e-6);
    ASSERT_TRUE(south->GridToGeogMetres(W, S, lat, lon));
    EXPECT_NEAR(lat, -30.0 * Deg, 1e-11);
    EXPECT_NEAR(lon, 31.0 * Deg, 1e-11);
}

TEST(LambertFactors, StandardParallelsHaveUnitScale)
{
    auto lcc = Make(Definition(9802, 6378160.0, 298.25,
                               {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg}, {8824, -38.0 * Deg},
                                {8826, 2500000.0}, {8827, 4500000.0}}));
    // Scale on a conic depends on latitude alone, so the point is taken 2 degrees off the central
    // meridian of 145 degrees.
    for (double parallel : {-36.0, -38.0}) {
        double E = 0, N = 0, convergence = 0, scale = 0;
        ASSERT_TRUE(lcc->GeogToGridMetresEx(parallel * Deg, 147.0 * Deg, E, N, convergence, scale));
        EXPECT_NEAR(scale, 1.0, 1e-12);
    }
}

TEST(MercatorFactors, StandardParallelHasUnitScaleAndConvergenceIsZero)
{
    auto mercator = Make(Definition(9805, 6378245.0, 298.3,
                                    {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}}));
    double E = 0, N = 0, convergence = 1, scale = 0;
    ASSERT_TRUE(mercator->GeogToGridMetresEx(42.0 * Deg, 60.0 * Deg, E, N, convergence, scale));
    EXPECT_EQ(convergence, 0.0);
    EXPECT_NEAR(scale, 1.0, 1e-12);
    // A line along a parallel has that parallel's scale.
    double lineScale = 0, pointConvergence = 0, pointScale = 0;
    // This northing belongs to latitude 53 degrees north. The radius of the parallel at 42 degrees
    // divided by that at 53 degrees gives 1.234051, the value expected for both the line and its
    // midpoint.
    ASSERT_TRUE(mercator->GetLineScaleFactor(0.0, 5171848.07, 90000.0, 5171848.07, lineScale));
    ASSERT_TRUE(mercator->GetConvergenceAndScale(45000.0, 5171848.07, pointConvergence, pointScale));
    EXPECT_NEAR(lineScale, 1.2340511, 5e-8);
    EXPECT_NEAR(pointScale, 1.2340511, 5e-8);
}

TEST(PolarStereographicFactors, GridPointFactorsMatchTheForwardAndThePoleIsFinite)
{
    auto ps = Make(Definition(9810, WGS84a, WGS84rf,
                              {{8801, 90.0 * Deg}, {8802, 0.0}, {8805, 0.994}, {8806, 2000000.0}, {8807, 2000000.0}}));
    double convergence = 0, scale = 0;
    // The point is 1320416.75 east and 1367331.57 south of the false origin. The arc tangent of
    // their ratio is 44 degrees, or 0.7679449 rad, negative because the point is east of the
    // central meridian.
    ASSERT_TRUE(ps->GetConvergenceAndScale(3320416.75, 632668.43, convergence, scale));
    EXPECT_NEAR(convergence, -0.7679449, 5e-8);
    EXPECT_NEAR(scale, 1.0161951, 5e-8);
    double E = 0, N = 0;
    // At the pole the grid radius and the radius of the parallel are both zero, so their ratio has
    // no value and the scale has to be the limit, 0.994. The convergence is not checked because
    // longitude is arbitrary there.
    ASSERT_TRUE(ps->GeogToGridMetresEx(90.0 * Deg, 0.0, E, N, convergence, scale));
    EXPECT_NEAR(scale, 0.994, 1e-9);
    double lineScale = 0;
    // A line of no length, placed on the pole: grid over geodesic distance would be 0 / 0, so the
    // point scale is expected instead.
    ASSERT_TRUE(ps->GetLineScaleFactor(2000000.0, 2000000.0, 2000000.0, 2000000.0, lineScale));
    EXPECT_NEAR(lineScale, 0.994, 1e-9);
}

}  // namespace
