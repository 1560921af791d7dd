// The worked examples of the EPSG method texts, to the precision they print.

#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/Lambert_Projection.h"
#include "domain/epsg/operations/Mercator_Projection.h"
#include "domain/epsg/operations/PS_Projection.h"
#include "domain/epsg/operations/TM_Projection.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using Domain::EPSG::ProjectionDefinition;

namespace {

// The arguments are the method code, the semi-major axis, the inverse flattening and the
// parameters by code. Angles are written in degrees and turned into radians by Deg.
const ProjectionDefinition OSGB = Definition(9807, 6377563.396, 299.32496,
    {{8801, 49.0 * Deg}, {8802, -2.0 * Deg}, {8805, 0.9996013}, {8806, 400000.0}, {8807, -100000.0}});
const ProjectionDefinition JAD69 = Definition(9801, 6378206.400, 294.97870,
    {{8801, 18.0 * Deg}, {8802, -77.0 * Deg}, {8805, 1.0}, {8806, 250000.0}, {8807, 150000.0}});
const ProjectionDefinition Vicgrid66 = Definition(9802, 6378160.0, 298.25,
    {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg}, {8824, -38.0 * Deg}, {8826, 2500000.0},
     {8827, 4500000.0}});
const ProjectionDefinition NEIEZ = Definition(9804, 6377397.155, 299.15281,
    {{8801, 0.0}, {8802, 110.0 * Deg}, {8805, 0.997}, {8806, 3900000.0}, {8807, 900000.0}});
// No scale factor is given here. It follows from the standard parallel at 42°, and MercatorExample
// checks the derived value.
const ProjectionDefinition CaspianSea = Definition(9805, 6378245.0, 298.3,
    {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}});
const ProjectionDefinition UPSNorth = Definition(9810, 6378137.0, 298.2572236,
    {{8801, 90.0 * Deg}, {8802, 0.0}, {8805, 0.994}, {8806, 2000000.0}, {8807, 2000000.0}});
// Unlike UPSNorth, which states its scale of 0.994, this definition gives a parallel at 71° south,
// from which the scale at the pole has to be derived.
const ProjectionDefinition AustralianAntarctic = Definition(9829, 6378137.0, 298.2572236,
    {{8832, -71.0 * Deg}, {8833, 70.0 * Deg}, {8806, 6000000.0}, {8807, 6000000.0}});
const ProjectionDefinition TerreAdelie = Definition(9830, 6378388.0, 297.0,
    {{8832, -67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0}, {8827, 200000.0}});
// TerreAdelie with only the sign of the parallel changed. Its example point is mirrored too, so
// the easting stays and the northing offset changes sign: 200000 + 44055.72 becomes 200000 -
// 44055.72 = 155944.28.
const ProjectionDefinition TerreAdelieMirrored = Definition(9830, 6378388.0, 297.0,
    {{8832, 67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0}, {8827, 200000.0}});

// Each TEST_P below runs once for each of the nine examples in the instantiation, so an added
// example is tested in both directions without further code.
class WorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExampleTest, ForwardGivesPrintedGridCoordinatesAndFactors)
{
    ExpectForwardGivesPrintedValues(GetParam());
}

TEST_P(WorkedExampleTest, InverseOfPrintedGridCoordinatesReturnsThePoint)
{
    const WorkedExample& example = GetParam();
    auto projection = Make(example.definition);
    double lat = 0.0, lon = 0.0;
    // An ASSERT ends the test here on failure. The comparisons below would otherwise only report
    // the zeros that lat and lon start with.
    ASSERT_TRUE(projection->GridToGeog(example.E, example.N, lat, lon));
    // The printed grid values carry up to half a unit of rounding: allow that on the ground.
    const double radiansPerMetre = 1.0 / 6.3e6;
    // Dividing by the cosine allows for meridians closing up: a metre east spans more longitude
    // away from the equator. For OSGB at 50.5° this is 0.0051 / 6.3e6 / 0.636 × 2, about 2.5e-9
    // rad.
    const double tolerance = (example.gridTolerance + 1e-4) * radiansPerMetre / std::cos(example.lat) * 2.0;
    EXPECT_NEAR(lat, example.lat, tolerance);
    EXPECT_NEAR(lon, example.lon, tolerance);
}

// The values after each definition are latitude, longitude, easting, northing, grid tolerance and,
// where given, convergence and scale. The tolerance is half the last printed digit: 0.005 for two
// decimals, 0.0005 for three. The closing lambda makes the example's name part of the test name,
// so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EPSG, WorkedExampleTest,
    ::testing::Values(
        WorkedExample{"OSGB_TransverseMercator", OSGB, 50.5 * Deg, 0.5 * Deg, 577274.99, 69740.50, 0.005, -0.0336772,
                      0.9999873},
        WorkedExample{"JAD69_Lambert1SP", JAD69, DMS(17, 55, 55.80), DMS(-76, 56, 37.26), 255966.58, 142493.51, 0.005,
                      -0.00030374, 1.0000007},
        WorkedExample{"Vicgrid66_Lambert2SP", Vicgrid66, DMS(-37, 45, 0), DMS(144, 45, 0), 2477968.963, 4416742.535,
                      0.0005, -0.0026260, 0.9999334},
        WorkedExample{"NEIEZ_MercatorA", NEIEZ, -3.0 * Deg, 120.0 * Deg, 5009726.58, 569150.82, 0.005},
        WorkedExample{"CaspianSea_MercatorB", CaspianSea, 53.0 * Deg, 53.0 * Deg, 165704.29, 5171848.07, 0.005, 0.0,
                      1.2340511},
        WorkedExample{"UPSNorth_PolarStereographicA", UPSNorth, 73.0 * Deg, 44.0 * Deg, 3320416.75, 632668.43, 0.005,
                      -0.7679449, 1.0161951},
        WorkedExample{"AustralianAntarctic_PolarStereographicB", AustralianAntarctic, -75.0 * Deg, 120.0 * Deg,
                      7255380.79, 7053389.56, 0.005, 0.8726646, 0.9896255},
        WorkedExample{"TerreAdelie_PolarStereographicC", TerreAdelie, DMS(-66, 36, 18.820), DMS(140, 4, 17.040),
                      303169.52, 244055.72, 0.005},
        WorkedExample{"TerreAdelieMirrored_PolarStereographicC", TerreAdelieMirrored, DMS(66, 36, 18.820),
                      DMS(140, 4, 17.040), 303169.52, 155944.28, 0.005}),
    [](const ::testing::TestParamInfo<WorkedExample>& info) { return std::string(info.param.name); });

TEST(TransverseMercatorExample, ConstantsMatchThePrintedValues)
{
    auto projection = Make(OSGB);
    // Casting to a reference throws std::bad_cast if Make built another class, so a wrong method
    // mapping fails the test here.
    const auto& tm = dynamic_cast<const Domain::EPSG::TM_Projection&>(*projection);
    EXPECT_NEAR(tm.GetB(), 6366914.609, 0.0005);
    EXPECT_NEAR(tm.GetM0(), 5429228.602, 0.0005);
}

TEST(TransverseMercatorExample, GridPointFactorsAgreeWithForwardFactors)
{
    auto projection = Make(OSGB);
    double E = 0.0, N = 0.0, forwardConvergence = 0.0, forwardScale = 0.0;
    ASSERT_TRUE(projection->GeogToGridEx(50.5 * Deg, 0.5 * Deg, E, N, forwardConvergence, forwardScale));
    double convergence = 0.0, scale = 0.0;
    // The printed point is rounded to the centimetre. A shift of 5 mm turns the convergence by
    // about 1e-9 rad and alters the scale by even less, well inside both tolerances below.
    ASSERT_TRUE(projection->GetConvergenceAndScale(577274.99, 69740.50, convergence, scale));
    EXPECT_NEAR(convergence, -0.0336772, 5e-8);
    EXPECT_NEAR(scale, forwardScale, 1e-8);
}

TEST(TransverseMercatorOrigin, MeridionalArcOfEachKindOfLatitudeOfOrigin)
{
    constexpr double a = 6378137.0;
    constexpr double rf = 298.257223563;
    // Only the latitude of origin varies between the projections of this test, so differences in
    // the arc come from it alone.
    const auto make = [&](double phi0) {
        return Make(Definition(9807, a, rf, {{8801, phi0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0},
                                             {8807, 100000.0}}));
    };
    // The result refers to the projection passed in, so that object has to outlive each use of it.
    const auto tmOf = [](const Domain::EPSG::Projection& projection) -> const Domain::EPSG::TM_Projection& {
        return dynamic_cast<const Domain::EPSG::TM_Projection&>(projection);
    };

    // On the equator the origin is the false origin.
    auto equator = make(0.0);
    EXPECT_EQ(tmOf(*equator).GetM0(), 0.0);
    double E = 0.0, N = 0.0;
    ASSERT_TRUE(equator->GeogToGridMetres(0.0, 3.0 * Deg, E, N));
    EXPECT_NEAR(E, 500000.0, 1e-9);
    EXPECT_NEAR(N, 100000.0, 1e-9);

    // At either pole the arc is the whole quadrant, and the pole is the false origin.
    const double B = tmOf(*equator).GetB();
    for (double pole : {App::Pi / 2.0, -App::Pi / 2.0}) {
        auto polar = make(pole);
        // This is an exact comparison. The product is evaluated from left to right, and regrouping
        // its factors could change the last bit.
        EXPECT_EQ(tmOf(*polar).GetM0(), (pole > 0.0 ? 1.0 : -1.0) * B * App::Pi / 2.0);
        ASSERT_TRUE(polar->GeogToGridMetres(pole, 3.0 * Deg, E, N));
        EXPECT_NEAR(N, 100000.0, 1e-6);
    }

    // Within 2" of the pole: about 40 m short of the quadrant, and within a
    // millimetre of the meridian arc series in e².
    const double phi0 = 1.5707900;
    auto nearPole = make(phi0);
    // With f = 1/rf this is e² = (2 - f)f, about 0.00669438.
    const double e2 = (2.0 - 1.0 / rf) / rf;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double series = a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi0 -
                               (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi0) +
                               (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi0) -
                               35.0 * e6 / 3072.0 * std::sin(6.0 * phi0));
    // The series stops at e⁶. Its next term, 175e⁸/16384, times a and phi0 is about 0.2 mm, which
    // fits inside the millimetre allowed.
    EXPECT_NEAR(tmOf(*nearPole).GetM0(), series, 0.001);
    // phi0 is 6.327e-6 rad short of π/2. Times the polar radius of curvature, about 6399594 m,
    // that is 40.49 m.
    EXPECT_NEAR(B * App::Pi / 2.0 - tmOf(*nearPole).GetM0(), 40.49, 0.01);
    double lat = 0.0, lon = 0.0;
    ASSERT_TRUE(nearPole->GeogToGridMetres(phi0, 3.0 * Deg, E, N));
    EXPECT_NEAR(N, 100000.0, 1e-6);
    ASSERT_TRUE(nearPole->GridToGeogMetres(500000.0, 100000.0, lat, lon));
    EXPECT_NEAR(lat, phi0, 1e-11);
    // The parallel through this point has a radius of only some 40 m, so 1e-11 rad of longitude is
    // about 4e-10 m on the ground.
    EXPECT_NEAR(lon, 3.0 * Deg, 1e-11);
}

TEST(LambertExample, ConstantsMatchThePrintedValues)
{
    auto jad = Make(JAD69);
    const auto& sp1 = dynamic_cast<const Domain::EPSG::Lambert_Projection&>(*jad);
    EXPECT_NEAR(sp1.GetF(), 3.39591092, 5e-9);
    EXPECT_NEAR(sp1.GetR0(), 19636447.86, 0.005);

    auto vic = Make(Vicgrid66);
    const auto& sp2 = dynamic_cast<const Domain::EPSG::Lambert_Projection&>(*vic);
    // Both parallels lie south of the equator, so the cone constant is negative, close to
    // sin(-37°) = -0.6018. The two values after it are negative as well.
    EXPECT_NEAR(sp2.GetConeConstant(), -0.6018461, 5e-8);
    EXPECT_NEAR(sp2.GetF(), -2.0145905, 5e-8);
    EXPECT_NEAR(sp2.GetR0(), -8472661.32, 0.005);
}

TEST(MercatorExample, VariantBScaleMatchesThePrintedValue)
{
    auto projection = Make(CaspianSea);
    // The expected value is cos 42° / √(1 - e² sin² 42°) = 0.743145 / 0.998500 = 0.74426.
    EXPECT_NEAR(dynamic_cast<const Domain::EPSG::Mercator_Projection&>(*projection).GetK(), 0.744260894, 5e-10);
}

TEST(PolarStereographicExample, ConstantsMatchThePrintedValues)
{
    auto b = Make(AustralianAntarctic);
    const auto& variantB = dynamic_cast<const Domain::EPSG::PS_Projection&>(*b);
    EXPECT_NEAR(variantB.GetTF(), 0.168407325, 5e-10);
    EXPECT_NEAR(variantB.GetMF(), 0.326546781, 5e-10);
    EXPECT_NEAR(variantB.GetK(), 0.97276901, 5e-9);

    auto c = Make(TerreAdelie);
    const auto& variantC = dynamic_cast<const Domain::EPSG::PS_Projection&>(*c);
    EXPECT_NEAR(variantC.GetMF(), 0.391848769, 5e-10);
    EXPECT_NEAR(variantC.GetTF(), 0.204717630, 5e-10);
    // The factor is the semi-major axis of TerreAdelie. Half a millimetre over that length is
    // 8e-11, so this check is about six times tighter than the one on the bare ratio.
    EXPECT_NEAR(variantC.GetMF() * 6378388.0, 2499363.488, 0.0005);
}

}  // namespace
