// The projection base and factory: method table, parameter checks, axis
// units, domain checks, queries and the two solvers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/epsg/operations/Lambert_Projection.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using Domain::EPSG::Projection;
using Domain::EPSG::ProjectionDefinition;

namespace {

// Builds the zone definition that many of these tests start from, complete with the five
// parameters its method needs, so a test changes just the field it is about. Definitions go
// through Projection::Create, either directly when a refusal and its message are expected, or
// through Make, which throws when creation fails. The tests then compare the projection's
// wrappers, queries and solvers with each other or with known values, and share no state between
// them.
ProjectionDefinition UTM31N()
{
    return Definition(9807, 6378137.0, 298.257223563,
                      {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}});
}

TEST(ProjectionFactory, RejectsUnsupportedMethodWithItsName)
{
    // The name is set by hand because code 9803 has no entry in the method table. The message must
    // therefore quote the definition's own methodName.
    ProjectionDefinition definition = UTM31N();
    definition.methodCode = 9803;
    definition.methodName = "Lambert Conic Conformal (2SP Belgium)";
    std::string error;
    EXPECT_EQ(Projection::Create(definition, error), nullptr);
    EXPECT_EQ(error, "Lambert Conic Conformal (2SP Belgium)\n\nMethod not supported - please contact Vorn");
}

TEST(ProjectionFactory, RejectsWrongParameterCount)
{
    ProjectionDefinition definition = UTM31N();
    // Drops 8807, the last entry, which leaves four of five parameters. The message opens with the
    // conversion name and then the method name, both filled in by Definition.
    definition.parameters.pop_back();
    std::string error;
    EXPECT_EQ(Projection::Create(definition, error), nullptr);
    EXPECT_EQ(error, "Test conversion\nTransverse Mercator\n\nParameters required: 5\nParameters found: 4");
}

TEST(ProjectionFactory, KnowsTheSeventeenMethodCodes)
{
    const int codes[] = {9801, 9802, 9804, 9805, 9806, 9807, 9808, 9809, 9810,
                         9811, 9812, 9815, 9818, 9820, 9822, 9829, 9830};
    for (int code : codes)
        EXPECT_FALSE(Projection::GetMethodName(code).empty()) << code;
    // These codes lie in the gaps between the supported ones, except 1024, which is far below
    // them. An unknown code gives an empty name, not an error.
    for (int code : {9803, 9813, 9814, 9816, 9817, 9819, 9821, 9823, 9828, 1024})
        EXPECT_TRUE(Projection::GetMethodName(code).empty()) << code;
    EXPECT_EQ(Projection::GetMethodName(9808), "Transverse Mercator (South Orientated)");
}

TEST(ProjectionFactory, RejectsParametersThatDefineNoProjection)
{
    struct Case {
        const char* what;
        ProjectionDefinition definition;
    };
    // Each case has the right number of parameters, so the refusal must come from the values. Both
    // Lambert cases give a cone constant of 0, since sin 0° = 0 and parallels at 30° and -30° have
    // equal radii. A scale factor of 0 squeezes the whole map into one point. In double arithmetic
    // cos(90°) comes out near 6e-17, so a test for exactly zero would miss the Mercator case. NaN
    // makes ordinary range comparisons false and needs a check that allows for that.
    const Case cases[] = {
        {"1SP on the equator",
         Definition(9801, 6378137.0, 298.257223563, {{8801, 0.0}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}})},
        {"2SP parallels symmetric about the equator",
         Definition(9802, 6378137.0, 298.257223563,
                    {{8821, 0.0}, {8822, 0.0}, {8823, 30.0 * Deg}, {8824, -30.0 * Deg}, {8826, 0.0}, {8827, 0.0}})},
        {"TM scale factor 0",
         Definition(9807, 6378137.0, 298.257223563, {{8801, 0.0}, {8802, 0.0}, {8805, 0.0}, {8806, 0.0}, {8807, 0.0}})},
        {"Mercator B on the pole",
         Definition(9805, 6378137.0, 298.257223563, {{8823, 90.0 * Deg}, {8802, 0.0}, {8806, 0.0}, {8807, 0.0}})},
        {"parameter not a number",
         Definition(9807, 6378137.0, 298.257223563,
                    {{8801, std::numeric_limits<double>::quiet_NaN()}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}})},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message left by an earlier one cannot satisfy
        // the check below.
        std::string error;
        EXPECT_EQ(Projection::Create(c.definition, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// With equal parallels the usual two-parallel formula for the cone constant becomes 0/0, and the
// constant has to be taken as the sine of the parallel instead. The result must match a 1SP cone
// touching at 40° with scale 1. The test point is 7° north and 4° east of the origin, so an error
// in either the cone constant or the radius would show.
TEST(ProjectionFactory, TwoEqualStandardParallelsActAsOneTangentParallel)
{
    auto twoSP = Make(Definition(9802, 6378137.0, 298.257223563,
                                 {{8821, 40.0 * Deg}, {8822, 10.0 * Deg}, {8823, 40.0 * Deg}, {8824, 40.0 * Deg},
                                  {8826, 1000.0}, {8827, 2000.0}}));
    auto oneSP = Make(Definition(9801, 6378137.0, 298.257223563,
                                 {{8801, 40.0 * Deg}, {8802, 10.0 * Deg}, {8805, 1.0}, {8806, 1000.0}, {8807, 2000.0}}));
    double E2 = 0, N2 = 0, E1 = 0, N1 = 0;
    ASSERT_TRUE(twoSP->GeogToGridMetres(47.0 * Deg, 14.0 * Deg, E2, N2));
    ASSERT_TRUE(oneSP->GeogToGridMetres(47.0 * Deg, 14.0 * Deg, E1, N1));
    EXPECT_NEAR(E2, E1, 1e-6);
    EXPECT_NEAR(N2, N1, 1e-6);
}

TEST(ProjectionWrappers, AxisUnitWrappersWorkInTheAxisUnit)
{
    ProjectionDefinition definition = UTM31N();
    // One foot is about 0.3048006 m, so the false easting of 500000 m becomes about 1640416.667
    // ft. The parameters stay in metres; only what GeogToGrid returns and GridToGeog accepts
    // changes unit.
    definition.metresPerAxisUnit = 1200.0 / 3937.0;  // US survey foot
    auto projection = Make(definition);
    double Em = 0, Nm = 0, Eft = 0, Nft = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(52.0 * Deg, 4.0 * Deg, Em, Nm));
    ASSERT_TRUE(projection->GeogToGrid(52.0 * Deg, 4.0 * Deg, Eft, Nft));
    EXPECT_NEAR(Eft, Em * 3937.0 / 1200.0, 1e-6);
    EXPECT_NEAR(Nft, Nm * 3937.0 / 1200.0, 1e-6);
    double lat = 0, lon = 0;
    ASSERT_TRUE(projection->GridToGeog(Eft, Nft, lat, lon));
    // 1e-12 rad is about 6 micrometres on the ground, so the unit conversion may add no more than
    // rounding.
    EXPECT_NEAR(lat, 52.0 * Deg, 1e-12);
    EXPECT_NEAR(lon, 4.0 * Deg, 1e-12);
}

TEST(ProjectionWrappers, RejectInputOutsideTheDomainInsteadOfReturningNaN)
{
    auto projection = Make(UTM31N());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Distinct starting values let the checks at the end prove that a refused call leaves its
    // coordinate outputs untouched. Callers can keep a previous point when a call returns false.
    double E = 1.0, N = 2.0, lat = 3.0, lon = 4.0, convergence = 5.0, scale = 6.0;
    EXPECT_FALSE(projection->GeogToGridMetres(nan, 0.0, E, N));
    EXPECT_FALSE(projection->GeogToGridMetres(0.0, inf, E, N));
    EXPECT_FALSE(projection->GeogToGridMetres(91.0 * Deg, 0.0, E, N));
    // On the equator 90° from the central meridian the projection is infinite.
    EXPECT_FALSE(projection->GeogToGridMetresEx(0.0, 93.0 * Deg, E, N, convergence, scale));
    EXPECT_FALSE(projection->GridToGeogMetres(nan, 0.0, lat, lon));
    // The easting is 1e9 m from the false easting, more than 150 Earth radii. It is finite, so a
    // check for NaN and infinity alone would let it through.
    EXPECT_FALSE(projection->GridToGeogMetres(500000.0 + 1e9, 0.0, lat, lon));
    EXPECT_FALSE(projection->GetConvergenceAndScale(inf, 0.0, convergence, scale));
    EXPECT_EQ(E, 1.0);
    EXPECT_EQ(N, 2.0);
    EXPECT_EQ(lat, 3.0);
    EXPECT_EQ(lon, 4.0);
}

TEST(ProjectionQueries, ParameterLookupAndVariantLabels)
{
    auto projection = Make(UTM31N());
    EXPECT_TRUE(projection->HasParameter(8805));
    EXPECT_DOUBLE_EQ(projection->GetParameterValue(8805), 0.9996);
    EXPECT_FALSE(projection->HasParameter(8823));
    // An absent parameter reads as 0.0, the same as a real zero such as 8801 in this definition.
    // Only HasParameter tells the two apart.
    EXPECT_EQ(projection->GetParameterValue(8823), 0.0);
    EXPECT_EQ(Projection::GetVariantLabel(4), "SP1");
    EXPECT_EQ(Projection::GetVariantLabel(5), "SP2");
    EXPECT_EQ(Projection::GetVariantLabel(0), "");
    EXPECT_EQ(Projection::GetVariantLabel(6), "");
}

// GetName is separate from the method table: for 9808 it says "Oriented", while GetMethodName says
// "Orientated". Both spellings are pinned, so neither function can be replaced by the other.
TEST(ProjectionQueries, NamesCarryTheVariant)
{
    struct Case {
        ProjectionDefinition definition;
        const char* name;
    };
    const double a = 6378137.0, rf = 298.257223563;
    const Case cases[] = {
        {UTM31N(), "Transverse Mercator"},
        {Definition(9808, a, rf, {{8801, 0.0}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}),
         "Transverse Mercator South Oriented"},
        {Definition(9801, a, rf, {{8801, 18.0 * Deg}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}),
         "Lambert Conic Conformal Projection SP1"},
        {Definition(9802, a, rf, {{8821, 0.0}, {8822, 0.0}, {8823, 30.0 * Deg}, {8824, 40.0 * Deg}, {8826, 0.0}, {8827, 0.0}}),
         "Lambert Conic Conformal Projection SP2"},
        {Definition(9804, a, rf, {{8801, 0.0}, {8802, 0.0}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}), "Mercator Variant A"},
        {Definition(9805, a, rf, {{8823, 10.0 * Deg}, {8802, 0.0}, {8806, 0.0}, {8807, 0.0}}), "Mercator Variant B"},
        {Definition(9806, a, rf, {{8801, 0.0}, {8802, 0.0}, {8806, 0.0}, {8807, 0.0}}), "Cassini Soldner"},
        {Definition(9830, a, rf, {{8832, -67.0 * Deg}, {8833, 0.0}, {8826, 0.0}, {8827, 0.0}}),
         "Polar Stereographic Variant C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.definition)->GetName(), c.name);
}

TEST(ProjectionQueries, OriginOfEachVariant)
{
    const double a = 6378137.0, rf = 298.257223563;
    auto lcc = Make(Definition(9802, a, rf,
                               {{8821, 35.0 * Deg}, {8822, 12.0 * Deg}, {8823, 30.0 * Deg}, {8824, 40.0 * Deg},
                                {8826, 0.0}, {8827, 0.0}}));
    EXPECT_DOUBLE_EQ(lcc->GetLatitudeOfOrigin(), 35.0 * Deg);
    EXPECT_DOUBLE_EQ(lcc->GetLongitudeOfOrigin(), 12.0 * Deg);
    auto mercatorB = Make(Definition(9805, a, rf, {{8823, 10.0 * Deg}, {8802, 5.0 * Deg}, {8806, 0.0}, {8807, 0.0}}));
    // Parameter 8823 is the 10° parallel of true scale, not an origin. Northings of this variant
    // count from the equator, hence 0.
    EXPECT_EQ(mercatorB->GetLatitudeOfOrigin(), 0.0);
    auto psSouth = Make(Definition(9829, a, rf, {{8832, -71.0 * Deg}, {8833, 70.0 * Deg}, {8806, 0.0}, {8807, 0.0}}));
    // The -71° parallel only selects the hemisphere here; the origin is the pole itself, and the
    // longitude comes from 8833.
    EXPECT_DOUBLE_EQ(psSouth->GetLatitudeOfOrigin(), -90.0 * Deg);
    EXPECT_DOUBLE_EQ(psSouth->GetLongitudeOfOrigin(), 70.0 * Deg);
}

TEST(ProjectionSolvers, LatitudeAlreadyOnTheTargetNorthingIsKept)
{
    auto projection = Make(UTM31N());
    double E = 0, N = 0;
    ASSERT_TRUE(projection->GeogToGrid(52.0 * Deg, 2.0 * Deg, E, N));
    // The latitude argument is both the starting guess and the result. Here the guess already
    // gives the wanted northing, so the solver must succeed without a correction to make and still
    // fill in the easting.
    double lat = 52.0 * Deg;
    double solvedE = 0;
    ASSERT_TRUE(projection->SolveLatitudeForNorthing(2.0 * Deg, N, lat, solvedE));
    EXPECT_NEAR(lat, 52.0 * Deg, 1e-10);
    EXPECT_NEAR(solvedE, E, 1e-6);
}

TEST(ProjectionSolvers, FindLatitudeAndLongitudeOfAGridLine)
{
    auto projection = Make(UTM31N());
    // The start is over 4° from the answer, which lies near 54.13°, so the solver has to travel.
    // Projecting its result forward again checks it independently of its own stopping test.
    double lat = 50.0 * Deg, E = 0;
    ASSERT_TRUE(projection->SolveLatitudeForNorthing(5.0 * Deg, 6000000.0, lat, E));
    double checkE = 0, checkN = 0;
    ASSERT_TRUE(projection->GeogToGrid(lat, 5.0 * Deg, checkE, checkN));
    EXPECT_NEAR(checkN, 6000000.0, 0.001);

    // The start is 3° west of the central meridian and the answer, near 4.53°, is east of it, so
    // the search must cross the meridian. The definition sets no axis unit, and the check relies
    // on axis units and metres being the same here.
    double lon = 0.0, N = 0;
    ASSERT_TRUE(projection->SolveLongitudeForEasting(54.0 * Deg, 600000.0, lon, N));
    ASSERT_TRUE(projection->GeogToGridMetres(54.0 * Deg, lon, checkE, checkN));
    EXPECT_NEAR(checkE, 600000.0, 0.001);
}

}  // namespace
