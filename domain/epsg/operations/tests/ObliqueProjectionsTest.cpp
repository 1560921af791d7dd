// Hotine oblique Mercator, oblique stereographic, New Zealand Map Grid,
// American polyconic, Albers and Lambert azimuthal equal-area projections.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/AppTypes.h"
#include "domain/epsg/operations/Albers_EA_Projection.h"
#include "domain/epsg/operations/AmPoly_Projection.h"
#include "domain/epsg/operations/Lambert_Az_EA_Projection.h"
#include "domain/epsg/operations/OM_Projection.h"
#include "domain/epsg/operations/OS_Projection.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"

using namespace ProjectionTest;
using Domain::EPSG::Projection;
using Domain::EPSG::ProjectionDefinition;

namespace {

// Checks map projections three ways: against printed or computed reference values, at special
// places such as poles, origins and the equator, and by comparing each projection with itself over
// a region. A definition is a method code, an ellipsoid and a list of parameter codes with values,
// angles in radians. The constants below are shared by the tests, which build their own projection
// from them and then call it forward (geographic to grid), inverse, or for convergence and scale.
// The region tests feed the forward result into the inverse and rebuild the factors from small
// forward steps, so they need no reference values.
constexpr double GRS80a = 6378137.0;
constexpr double GRS80rf = 298.257222101;

// Gives the same oblique Mercator in two variants: both share the centre, azimuth, grid angle and
// scale, and only the offsets differ. 9812 takes zero offsets under 8806 and 8807, while 9815
// takes the grid coordinates of the centre under 8816 and 8817. Any code other than 9812 yields
// the 9815 form.
ProjectionDefinition Timbalai(int methodCode)
{
    if (methodCode == 9812)
        return Definition(9812, 6377298.556, 300.8017,
                          {{8811, 4.0 * Deg}, {8812, 115.0 * Deg}, {8813, DMS(53, 18, 56.9537)},
                           {8814, DMS(53, 7, 48.3685)}, {8815, 0.99984}, {8806, 0.0}, {8807, 0.0}});
    return Definition(9815, 6377298.556, 300.8017,
                      {{8811, 4.0 * Deg}, {8812, 115.0 * Deg}, {8813, DMS(53, 18, 56.9537)},
                       {8814, DMS(53, 7, 48.3685)}, {8815, 0.99984}, {8816, 590476.87}, {8817, 442857.65}});
}

const ProjectionDefinition BorneoA = Timbalai(9812);
const ProjectionDefinition BorneoB = Timbalai(9815);
// The azimuth of the initial line (8813) is a parameter so that a test can come close to 90°
// without reaching it, while the grid angle (8814) stays at exactly 90°.
ProjectionDefinition SwissLV95(double alphaC)
{
    return Definition(9815, 6377397.155, 299.1528128,
                      {{8811, DMS(46, 57, 8.66)}, {8812, DMS(7, 26, 22.50)}, {8813, alphaC}, {8814, 90.0 * Deg},
                       {8815, 1.0}, {8816, 2600000.0}, {8817, 1200000.0}});
}

const ProjectionDefinition Swiss = SwissLV95(App::Pi / 2.0);
// The origin test for this projection repeats the centre, offsets and scale as literals, so a
// change here has to be made there too.
const ProjectionDefinition RDNew = Definition(9809, 6377397.155, 299.15281,
    {{8801, DMS(52, 9, 22.178)}, {8802, DMS(5, 23, 15.500)}, {8805, 0.9999079}, {8806, 155000.0},
     {8807, 463000.0}});
// Negative angles carry the sign on the degrees alone, with minutes and seconds positive: -84, 27,
// 21.4380 stands for -84.455955°.
const ProjectionDefinition GreatLakesAlbers = Definition(9822, GRS80a, GRS80rf,
    {{8821, DMS(45, 34, 8.3172)}, {8822, DMS(-84, 27, 21.4380)}, {8823, DMS(42, 7, 21.9864)},
     {8824, DMS(49, 0, 54.6480)}, {8826, 1000000.0}, {8827, 1000000.0}});
// Both standard parallels lie south of the equator, which makes the cone constant negative (about
// -0.378), so this definition exercises the signs that the northern one leaves untouched.
const ProjectionDefinition SouthernAlbers = Definition(9822, 6378160.0, 298.25,
    {{8821, -32.0 * Deg}, {8822, -60.0 * Deg}, {8823, -5.0 * Deg}, {8824, -42.0 * Deg}, {8826, 0.0},
     {8827, 0.0}});
const ProjectionDefinition EtrsLaea = Definition(9820, GRS80a, GRS80rf,
    {{8801, 52.0 * Deg}, {8802, 10.0 * Deg}, {8806, 4321000.0}, {8807, 3210000.0}});
const ProjectionDefinition NZMapGrid = Definition(9811, 6378388.0, 297.0,
    {{8801, -41.0 * Deg}, {8802, 173.0 * Deg}, {8806, 2510000.0}, {8807, 6023150.0}});
const ProjectionDefinition ClarkePolyconic = Definition(9818, 6378206.4, 294.9786982,
    {{8801, 30.0 * Deg}, {8802, -96.0 * Deg}, {8806, 0.0}, {8807, 0.0}});

// --- Worked examples ---------------------------------------------------------

class ObliqueWorkedExample : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(ObliqueWorkedExample, ForwardGivesPrintedGridCoordinatesAndFactors)
{
    ExpectForwardGivesPrintedValues(GetParam());
}

TEST_P(ObliqueWorkedExample, InverseOfPrintedGridCoordinatesReturnsThePoint)
{
    const WorkedExample& example = GetParam();
    auto projection = Make(example.definition);
    double lat = 0.0, lon = 0.0;
    ASSERT_TRUE(projection->GridToGeog(example.E, example.N, lat, lon));
    // The printed grid values carry up to half a unit of rounding: allow that on the ground.
    const double a = example.definition.ellipsoid.a;
    // Turns the angular error into metres: a·Δφ along the meridian and a·Δλ·cos φ along the
    // parallel. Using a for both radii is off by well under one percent, which does not matter for
    // an error of millimetres.
    const double ground = a * std::hypot(lat - example.lat, (lon - example.lon) * std::cos(example.lat));
    // Easting and northing may each be off by gridTolerance, so together by √2 ≈ 1.41 times that;
    // 1.5 covers it. For the Borneo rows 0.005 gives a limit of 0.0076 m, above the possible
    // 0.0071 m.
    EXPECT_LT(ground, example.gridTolerance * 1.5 + 1e-4);
}

// The values after the grid tolerance are the expected convergence and scale; a row may give both,
// the convergence alone or neither, and the members it leaves out keep the defaults of
// WorkedExample. The lambda at the end turns a row's name into part of the test name, so names
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EPSG, ObliqueWorkedExample,
    ::testing::Values(
        WorkedExample{"Borneo_HotineA", BorneoA, DMS(5, 23, 14.1129), DMS(115, 48, 19.8196), 679245.73,
                      596562.78, 0.005, -0.0042510, 0.9999001},
        WorkedExample{"Borneo_HotineB", BorneoB, DMS(5, 23, 14.1129), DMS(115, 48, 19.8196), 679245.73,
                      596562.78, 0.005, -0.0042510, 0.9999001},
        WorkedExample{"RDNew_ObliqueStereographic", RDNew, 53.0 * Deg, 6.0 * Deg, 196105.283, 557057.739, 0.0005,
                      -0.0084883},
        WorkedExample{"GreatLakes_Albers", GreatLakesAlbers, DMS(42, 45, 0), DMS(-78, 45, 0), 1466493.492,
                      702903.006, 0.0005},
        // The method text prints 1408623.196 and 1507641.482; it agrees to a centimetre.
        WorkedExample{"Southern_Albers", SouthernAlbers, DMS(-18, 30, 2.016), DMS(-46, 0, 1.538), 1408623.19,
                      1507641.49, 0.01},
        WorkedExample{"ETRS_LAEA", EtrsLaea, 50.0 * Deg, 5.0 * Deg, 3962799.45, 2999718.85, 0.005},
        // Golden values computed once with PROJ 9.
        WorkedExample{"NZMG_North", NZMapGrid, -34.444066 * Deg, 172.739194 * Deg, 2487100.66443, 6751049.75431,
                      0.001},
        WorkedExample{"NZMG_South", NZMapGrid, -45.0 * Deg, 170.0 * Deg, 2273467.50132, 5574533.66818, 0.001},
        WorkedExample{"NZMG_East", NZMapGrid, -37.5 * Deg, 178.5 * Deg, 2996321.76159, 6396721.13418, 0.001},
        WorkedExample{"Polyconic_NorthEast", ClarkePolyconic, 40.0 * Deg, -75.0 * Deg, 1776774.54024,
                      1319657.77598, 0.001},
        WorkedExample{"Polyconic_SouthWest", ClarkePolyconic, 25.0 * Deg, -100.0 * Deg, -403748.85312,
                      -548080.42844, 0.001},
        WorkedExample{"Polyconic_CentralMeridian", ClarkePolyconic, 45.0 * Deg, -96.0 * Deg, 0.0, 1664793.80095,
                      0.001, 0.0}),
    [](const ::testing::TestParamInfo<WorkedExample>& info) { return std::string(info.param.name); });

TEST(HotineObliqueMercator, ConstantsMatchThePrintedValues)
{
    auto projection = Make(BorneoA);
    // A cast to a reference throws std::bad_cast when the projection has another type, so a wrong
    // class fails the test instead of being read through. The reference points into the object
    // held by projection and must not outlive it.
    const auto& om = dynamic_cast<const Domain::EPSG::OM_Projection&>(*projection);
    // Each tolerance here is half a unit of the last printed digit: nine decimals give 5e-10,
    // millimetres 5e-4 and centimetres 5e-3.
    EXPECT_NEAR(om.GetB(), 1.003303209, 5e-10);
    EXPECT_NEAR(om.GetA(), 6376278.686, 5e-4);
    EXPECT_NEAR(om.GetH(), 1.000002991, 5e-10);
    EXPECT_NEAR(om.GetGamma0(), 0.927295218, 5e-10);
    EXPECT_NEAR(om.GetLambda0(), 1.914373469, 5e-10);
    EXPECT_NEAR(om.GetUc(), 738096.09, 5e-3);
}

TEST(HotineObliqueMercator, NameSaysWhichVariant)
{
    EXPECT_EQ(Make(BorneoA)->GetName(), "Hotine Oblique Mercator Variant A");
    EXPECT_EQ(Make(BorneoB)->GetName(), "Hotine Oblique Mercator Variant B");
}

TEST(HotineObliqueMercator, LineScaleFactorTakesMetresWhateverTheAxisUnit)
{
    ProjectionDefinition feet = BorneoA;
    feet.metresPerAxisUnit = 0.3048;
    auto inMetres = Make(BorneoA);
    auto inFeet = Make(feet);
    double lineMetres = 0.0, lineFeet = 0.0;
    // Both projections get the same numbers although one has axes in feet. If the second converted
    // its input, 679245.73 would become about 207034 m, a different place with a different scale.
    ASSERT_TRUE(inMetres->GetLineScaleFactor(679245.73, 596562.78, 681245.73, 597562.78, lineMetres));
    ASSERT_TRUE(inFeet->GetLineScaleFactor(679245.73, 596562.78, 681245.73, 597562.78, lineFeet));
    EXPECT_DOUBLE_EQ(lineFeet, lineMetres);
    // A short line has about the point scale factor of its middle.
    double convergence = 0.0, scale = 0.0;
    // The point is the midpoint of the line above: (679245.73 + 681245.73) / 2 = 680245.73 and
    // (596562.78 + 597562.78) / 2 = 597062.78. The line is about 2236 m long, short enough for
    // 1e-7.
    ASSERT_TRUE(inMetres->GetConvergenceAndScale(680245.73, 597062.78, convergence, scale));
    EXPECT_NEAR(lineMetres, scale, 1e-7);
}

TEST(HotineObliqueMercator, VariantsDifferOnlyByTheRoundingOfThePrintedCentre)
{
    // Ec and Nc are printed to the centimetre, so the variants differ by one
    // constant shift of a few millimetres.
    auto a = Make(BorneoA);
    auto b = Make(BorneoB);
    double EA0 = 0, NA0 = 0, EB0 = 0, NB0 = 0;
    ASSERT_TRUE(a->GeogToGridMetres(4.0 * Deg, 115.0 * Deg, EA0, NA0));
    ASSERT_TRUE(b->GeogToGridMetres(4.0 * Deg, 115.0 * Deg, EB0, NB0));
    // Rounding to the centimetre moves each coordinate of the centre by at most 0.005 m, together
    // at most 0.0071 m.
    EXPECT_LT(std::hypot(EB0 - EA0, NB0 - NA0), 0.01);
    // Four corners around the centre. If the variants differed in rotation or scale as well, the
    // difference would grow with the distance from the centre and miss the 1e-6 m allowed here.
    for (double lat : {1.0, 7.0}) {
        for (double lon : {111.0, 118.0}) {
            double EA = 0, NA = 0, EB = 0, NB = 0;
            ASSERT_TRUE(a->GeogToGridMetres(lat * Deg, lon * Deg, EA, NA));
            ASSERT_TRUE(b->GeogToGridMetres(lat * Deg, lon * Deg, EB, NB));
            EXPECT_NEAR(EB - EA, EB0 - EA0, 1e-6) << lat << " " << lon;
            EXPECT_NEAR(NB - NA, NB0 - NA0, 1e-6) << lat << " " << lon;
        }
    }
}

TEST(HotineObliqueMercator, PoleHasTheLimitsOfTheGeneralFormulas)
{
    auto projection = Make(BorneoA);
    for (double pole : {App::Pi / 2.0, -App::Pi / 2.0}) {
        // Scale starts at 1 because its expected value is 0: a call that left the output alone
        // would otherwise pass.
        double E = 0, N = 0, convergence = 0, scale = 1;
        ASSERT_TRUE(projection->GeogToGridEx(pole, 117.0 * Deg, E, N, convergence, scale));
        // The neighbour lies 1e-11 rad from the pole, about 0.06 mm on the ground, so its grid
        // position must match the pole's to well within a millimetre. The step goes towards the
        // equator from either pole.
        const double near = pole > 0.0 ? pole - 1e-11 : pole + 1e-11;
        double nearE = 0, nearN = 0, nearConvergence = 0, nearScale = 0;
        ASSERT_TRUE(projection->GeogToGridEx(near, 117.0 * Deg, nearE, nearN, nearConvergence, nearScale));
        EXPECT_NEAR(E, nearE, 0.001);
        EXPECT_NEAR(N, nearN, 0.001);
        EXPECT_NEAR(convergence, nearConvergence, 1e-9);
        // The scale shrinks like δ^(B − 1), B − 1 being 0.0033 here: its limit is 0.
        EXPECT_EQ(scale, 0.0);
    }
}

TEST(HotineObliqueMercator, InitialLineAtNinetyDegreesIsContinuousAcrossTheCentreMeridian)
{
    auto exact = Make(Swiss);
    // Turning the initial line by 1e-10 rad moves a point 200 km from the centre by only 0.02 mm.
    // The two projections must therefore agree to a millimetre, whichever way the case of exactly
    // 90° is computed.
    auto nearly = Make(SwissLV95(App::Pi / 2.0 - 1e-10));
    double E = 0, N = 0;
    ASSERT_TRUE(exact->GeogToGridMetres(DMS(46, 57, 8.66), DMS(7, 26, 22.50), E, N));
    EXPECT_NEAR(E, 2600000.0, 0.001);
    EXPECT_NEAR(N, 1200000.0, 0.001);
    // The first two longitudes lie about 4 mm to either side of the centre meridian, where a wrong
    // choice of sign or branch would make the easting jump; the other two are ordinary points well
    // to the west and east.
    for (double lon : {DMS(7, 26, 22.50) - 1e-9, DMS(7, 26, 22.50) + 1e-9, 6.0 * Deg, 9.5 * Deg}) {
        double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
        ASSERT_TRUE(exact->GeogToGridMetres(46.0 * Deg, lon, E1, N1));
        ASSERT_TRUE(nearly->GeogToGridMetres(46.0 * Deg, lon, E2, N2));
        // 4.43e6 m is roughly the radius of the 46° parallel, a·cos 46°, so this is a rough
        // easting. At 9.5° it gives about 2,759,300. The wide 5 km tolerance only proves the side
        // and the size; the comparisons below prove the millimetres.
        EXPECT_NEAR(E1, 2600000.0 + (lon - DMS(7, 26, 22.50)) * 4.43e6, 5000.0) << lon / Deg;
        EXPECT_NEAR(E2, E1, 0.001) << lon / Deg;
        EXPECT_NEAR(N2, N1, 0.001) << lon / Deg;
    }
}

TEST(HotineObliqueMercator, EquatorialCentreHasNoCentreOffset)
{
    auto projection = Make(Definition(9815, 6378137.0, 298.257223563,
                                      {{8811, 0.0}, {8812, 100.0 * Deg}, {8813, 30.0 * Deg}, {8814, 30.0 * Deg},
                                       {8815, 1.0}, {8816, 500000.0}, {8817, 0.0}}));
    // In the Hotine formulas the offset comes from √(D² − 1), and for a centre on the equator D is
    // 1 in exact arithmetic. Rounding can leave D² a little above or below 1, giving a stray
    // offset or a NaN, so an exact 0 is required.
    EXPECT_EQ(dynamic_cast<const Domain::EPSG::OM_Projection&>(*projection).GetUc(), 0.0);
}

TEST(HotineObliqueMercator, UnusableParametersAreRefused)
{
    const std::pair<const char*, double> cases[] = {{"scale factor 0", 0.0}, {"centre at the pole", 90.0}};
    for (const auto& [what, value] : cases) {
        // The value also selects the parameter it replaces: 0 goes into the scale factor, anything
        // else is taken as the latitude of the centre in degrees. A further case with another
        // parameter needs its own selection here.
        const bool scaleCase = value == 0.0;
        std::string error;
        auto definition = Definition(9812, 6377298.556, 300.8017,
                                     {{8811, scaleCase ? 4.0 * Deg : value * Deg}, {8812, 115.0 * Deg},
                                      {8813, DMS(53, 18, 56.9537)}, {8814, DMS(53, 7, 48.3685)},
                                      {8815, scaleCase ? value : 0.99984}, {8806, 0.0}, {8807, 0.0}});
        // Refusal has two parts: no projection is returned, and the error text is filled in.
        EXPECT_EQ(Projection::Create(definition, error), nullptr) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(ObliqueStereographic, ConstantsMatchThePrintedValues)
{
    auto projection = Make(RDNew);
    const auto& os = dynamic_cast<const Domain::EPSG::OS_Projection&>(*projection);
    EXPECT_NEAR(os.GetR(), 6382644.571, 5e-4);
    EXPECT_NEAR(os.GetN(), 1.000475857, 5e-10);
    EXPECT_NEAR(os.GetC(), 1.007576465, 5e-10);
    EXPECT_NEAR(os.GetChi0(), 0.909684757, 5e-10);
}

TEST(ObliqueStereographic, OriginMapsToFalseOriginWithScaleK0)
{
    auto projection = Make(RDNew);
    double E = 0, N = 0, convergence = 1, scale = 0;
    ASSERT_TRUE(projection->GeogToGridEx(DMS(52, 9, 22.178), DMS(5, 23, 15.500), E, N, convergence, scale));
    EXPECT_NEAR(E, 155000.0, 1e-6);
    EXPECT_NEAR(N, 463000.0, 1e-6);
    // The longitude is built from the same numbers as the origin's, so the longitude difference is
    // exactly 0 and the convergence has to be exactly 0, not merely small.
    EXPECT_EQ(convergence, 0.0);
    EXPECT_NEAR(scale, 0.9999079, 1e-12);
}

TEST(ObliqueStereographic, GridFactorsComeConvergenceFirst)
{
    auto projection = Make(RDNew);
    double convergence = 0, scale = 0;
    // Both outputs are plain doubles, so the compiler would accept them in the wrong order. Here
    // one is about -0.0085 and the other about 1, which makes a swap visible.
    ASSERT_TRUE(projection->GetConvergenceAndScale(196105.283, 557057.739, convergence, scale));
    EXPECT_NEAR(convergence, -0.0084883, 5e-8);
    EXPECT_NEAR(scale, 1.0, 1e-3);
}

TEST(ObliqueStereographic, PointsNextToThePoleProjectAndReturn)
{
    auto projection = Make(RDNew);
    // These latitudes are about 0.6 mm and 11 m from the pole. Longitude is not compared, because
    // there a tiny shift on the ground is already a large angle.
    for (double lat : {App::Pi / 2.0 - 1e-10, 89.9999 * Deg}) {
        double E = 0, N = 0, lat2 = 0, lon2 = 0;
        ASSERT_TRUE(projection->GeogToGridMetres(lat, 6.0 * Deg, E, N));
        ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat2, lon2));
        EXPECT_NEAR(lat2, lat, 1e-10);
    }
}

// --- New Zealand Map Grid ----------------------------------------------------

TEST(NewZealandMapGrid, OriginMapsToFalseOriginWithPublishedScale)
{
    auto projection = Make(NZMapGrid);
    double E = 0, N = 0, convergence = 1, scale = 0;
    ASSERT_TRUE(projection->GeogToGridEx(-41.0 * Deg, 173.0 * Deg, E, N, convergence, scale));
    EXPECT_NEAR(E, 2510000.0, 1e-9);
    EXPECT_NEAR(N, 6023150.0, 1e-9);
    EXPECT_EQ(convergence, 0.0);
    EXPECT_NEAR(scale, 0.9999755, 5e-8);
    double line = 0;
    // The ends lie 1000 m either side of the false origin in both axes, so the middle of the line
    // is the origin and the line has the origin's scale.
    ASSERT_TRUE(projection->GetLineScaleFactor(2509000.0, 6022150.0, 2511000.0, 6024150.0, line));
    EXPECT_NEAR(line, 0.9999755, 5e-8);
}

TEST(NewZealandMapGrid, NegativeLongitudeCountsFromGreenwichEastwards)
{
    auto projection = Make(NZMapGrid);
    double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(-41.0 * Deg, 173.0 * Deg, E1, N1));
    // -187° is 173° less a full turn. The map grid is a polynomial in the longitude difference,
    // not a function of its sine and cosine, so a difference of -360° does not cancel by itself
    // and has to be reduced first.
    ASSERT_TRUE(projection->GeogToGridMetres(-41.0 * Deg, -187.0 * Deg, E2, N2));
    EXPECT_NEAR(E2, E1, 1e-6);
    EXPECT_NEAR(N2, N1, 1e-6);
}

TEST(NewZealandMapGrid, InverseLongitudeBeyondTheAntimeridianIsWrapped)
{
    auto projection = Make(NZMapGrid);
    double E = 0, N = 0, lat = 0, lon = 0;
    // -176.5° is 183.5° counted eastwards, 10.5° beyond the central meridian at 173°. The inverse
    // adds that difference to 173° and must then bring 183.5° back to -176.5°.
    ASSERT_TRUE(projection->GeogToGridMetres(-44.0 * Deg, -176.5 * Deg, E, N));  // Chatham Islands
    ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon));
    EXPECT_NEAR(lon, -176.5 * Deg, 1e-9);
    EXPECT_NEAR(lat, -44.0 * Deg, 1e-9);
}

TEST(NewZealandMapGrid, GridPointThatDoesNotProjectBackIsRefused)
{
    auto projection = Make(NZMapGrid);
    // Across the grid's area the inverse projects back onto its grid point.
    for (double dN : {-300000.0, 0.0, 300000.0}) {
        for (double dE : {-300000.0, 0.0, 300000.0}) {
            double lat = 0, lon = 0, E = 0, N = 0;
            ASSERT_TRUE(projection->GridToGeogMetres(2510000.0 + dE, 6023150.0 + dN, lat, lon)) << dE << " " << dN;
            ASSERT_TRUE(projection->GeogToGridMetres(lat, lon, E, N));
            EXPECT_NEAR(E, 2510000.0 + dE, 0.001);
            EXPECT_NEAR(N, 6023150.0 + dN, 0.001);
        }
    }
    // Thousands of kilometres out the series no longer invert each other (the
    // point came back kilometres wrong), or Newton's steps do not settle.
    const double farPoints[][2] = {{0.0, 2.0e6}, {1.0e6, 4.0e6}, {3.0e6, 3.0e6}, {0.0, -6.0e6}, {6.0e6, 0.0}};
    for (const auto& point : farPoints) {
        // The 7s are markers: a refused point must leave both outputs as they were, which the
        // checks after the call confirm.
        double lat = 7, lon = 7;
        EXPECT_FALSE(projection->GridToGeogMetres(2510000.0 + point[0], 6023150.0 + point[1], lat, lon))
            << point[0] << " " << point[1];
        EXPECT_EQ(lat, 7);
        EXPECT_EQ(lon, 7);
    }
}

// --- American polyconic -------------------------------------------------------

TEST(AmericanPolyconic, RoundTripIsBetterThanOneHundredMillionthOfADegree)
{
    auto projection = Make(ClarkePolyconic);
    double E = 0, N = 0, convergence = 0, scale = 0, lat = 0, lon = 0;
    ASSERT_TRUE(projection->GeogToGridEx(40.0 * Deg, -75.0 * Deg, E, N, convergence, scale));
    // On a polyconic map the parallels keep their true length and the stretch is along the
    // meridians, so the factor grows above 1 away from the central meridian; this point is 21°
    // east of it.
    EXPECT_GT(scale, 1.0);
    ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon));
    // 1e-8° is about a millimetre on the ground.
    EXPECT_NEAR(lat / Deg, 40.0, 1e-8);
    EXPECT_NEAR(lon / Deg, -75.0, 1e-8);
}

TEST(AmericanPolyconic, EquatorIsStraightAndTrueToScaleInLongitude)
{
    auto projection = Make(ClarkePolyconic);
    const auto& poly = dynamic_cast<const Domain::EPSG::AmPoly_Projection&>(*projection);
    const double a = ClarkePolyconic.ellipsoid.a;
    double E = 0, N = 0, convergence = 1, scale = 0, lat = 1, lon = 0;
    ASSERT_TRUE(projection->GeogToGridEx(0.0, -90.0 * Deg, E, N, convergence, scale));
    // The point is 6° east of the central meridian at -96°, and the equator is drawn at true
    // length, so the easting is a times 6° in radians, about 667,924 m.
    EXPECT_NEAR(E, a * 6.0 * Deg, 1e-6);
    // The northing is the meridian distance from the origin at 30° N down to the equator, hence
    // minus M0. The general formulas contain cot φ, which has no value at the equator, so this
    // latitude cannot go through them.
    EXPECT_DOUBLE_EQ(N, -poly.GetM0());
    EXPECT_EQ(convergence, 0.0);
    ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon));
    EXPECT_EQ(lat, 0.0);
    EXPECT_NEAR(lon, -90.0 * Deg, 1e-15);
}

TEST(AmericanPolyconic, JustOffTheEquatorTheParallelStillCurves)
{
    // At 1e-6° from the equator 1 − cos(Δλ·sin φ) rounds to 0 in doubles while
    // ν·cot φ is huge; the northing must keep the arc's rise, ν·Δλ²·sin φ·cos φ/2.
    auto projection = Make(ClarkePolyconic);
    const auto& shape = ClarkePolyconic.ellipsoid;
    const double phi = 1e-6 * Deg;
    for (double dLambdaDeg : {10.0, 30.0, -30.0}) {
        const double dLambda = dLambdaDeg * Deg;
        double E0 = 0, N0 = 0, E = 0, N = 0, lat = 0, lon = 0;
        // A point of the same latitude on the central meridian serves as reference: subtracting
        // its northing removes the meridian distance and leaves just the rise of the arc.
        ASSERT_TRUE(projection->GeogToGridMetres(phi, -96.0 * Deg, E0, N0));
        ASSERT_TRUE(projection->GeogToGridMetres(phi, -96.0 * Deg + dLambda, E, N));
        const double nu = shape.a / std::sqrt(1.0 - shape.e2 * std::sin(phi) * std::sin(phi));
        // For 30° the angle Δλ·sin φ is about 9.1e-9, and half its square, 4.2e-17, is too small
        // to change 1.0. The rise is nevertheless about 15 mm, far above the tolerance. Northings
        // here are near 3.3 million metres, where neighbouring doubles are 4.7e-10 apart, so 1e-9
        // is close to the finest difference that can be tested.
        EXPECT_NEAR(N - N0, nu * dLambda * dLambda * std::sin(phi) * std::cos(phi) / 2.0, 1e-9) << dLambdaDeg;
        ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon));
        EXPECT_NEAR(lat, phi, 1e-12) << dLambdaDeg;
        EXPECT_NEAR(lon, -96.0 * Deg + dLambda, 1e-12) << dLambdaDeg;
    }
}

TEST(AmericanPolyconic, OriginOnTheEquatorMapsToFalseOrigin)
{
    auto projection = Make(Definition(9818, 6378206.4, 294.9786982,
                                      {{8801, 0.0}, {8802, -54.0 * Deg}, {8806, 5000000.0}, {8807, 10000000.0}}));
    double E = 0, N = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(0.0, -54.0 * Deg, E, N));
    // With the origin on the equator M0 is 0, and the point has the origin's own longitude, so
    // nothing is added to the offsets and exact equality is required.
    EXPECT_EQ(E, 5000000.0);
    EXPECT_EQ(N, 10000000.0);
}

TEST(AmericanPolyconic, GridPointOutsideTheImageIsReportedNotReturned)
{
    auto projection = Make(ClarkePolyconic);
    double lat = 0, lon = 0;
    // No easting of this projection exceeds half the equator, a·π ≈ 2.0e7 m, so 4.0e7 belongs to
    // no point on the ellipsoid.
    EXPECT_FALSE(projection->GridToGeogMetres(4.0e7, 3.0e6, lat, lon));
}

// --- Albers and Lambert azimuthal equal-area ---------------------------------

TEST(AlbersEqualArea, ConstantsMatchThePrintedValues)
{
    auto projection = Make(GreatLakesAlbers);
    const auto& albers = dynamic_cast<const Domain::EPSG::Albers_EA_Projection&>(*projection);
    EXPECT_NEAR(albers.GetN(), 0.7128137342, 5e-11);
    EXPECT_NEAR(albers.GetC(), 1.5035043911, 5e-11);
    EXPECT_NEAR(albers.GetRhoF(), 6263350.4332, 5e-5);
    auto southern = Make(SouthernAlbers);
    EXPECT_NEAR(dynamic_cast<const Domain::EPSG::Albers_EA_Projection&>(*southern).GetN(), -0.378429434, 5e-10);
}

TEST(AlbersEqualArea, ScaleIsOneOnBothStandardParallels)
{
    auto projection = Make(GreatLakesAlbers);
    for (double lat : {DMS(42, 7, 21.9864), DMS(49, 0, 54.6480)}) {
        double E = 0, N = 0, convergence = 0, scale = 0;
        // The scale of a conic depends on latitude alone, so the longitude is free; -80° is off
        // the central meridian and makes the point an ordinary one.
        ASSERT_TRUE(projection->GeogToGridEx(lat, -80.0 * Deg, E, N, convergence, scale));
        EXPECT_NEAR(scale, 1.0, 1e-12);
    }
}

TEST(AlbersEqualArea, SymmetricStandardParallelsAreRefused)
{
    std::string error;
    // Parallels at 30° and -30° have equal radii, which makes the cone constant 0. The formulas
    // divide by it, so no cone exists and Create has to refuse.
    EXPECT_EQ(Projection::Create(Definition(9822, GRS80a, GRS80rf,
                                            {{8821, 0.0}, {8822, 0.0}, {8823, 30.0 * Deg}, {8824, -30.0 * Deg},
                                             {8826, 0.0}, {8827, 0.0}}),
                                 error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(LambertAzimuthalEqualArea, ConstantsMatchThePrintedValues)
{
    auto projection = Make(EtrsLaea);
    const auto& laea = dynamic_cast<const Domain::EPSG::Lambert_Az_EA_Projection&>(*projection);
    EXPECT_NEAR(laea.GetQP(), 1.995531087, 5e-10);
    EXPECT_NEAR(laea.GetQO(), 1.569825704, 5e-10);
    // The authalic radius is a·√(qP / 2): 6378137 · √(1.995531087 / 2) ≈ 6371007.18.
    EXPECT_NEAR(laea.GetRq(), 6371007.181, 5e-4);
    EXPECT_NEAR(laea.GetBetaO(), 0.905397517, 5e-10);
    EXPECT_NEAR(laea.GetD(), 1.000425395, 5e-10);
}

TEST(LambertAzimuthalEqualArea, FalseOriginReturnsTheOriginExactly)
{
    auto projection = Make(EtrsLaea);
    double lat = 0, lon = 0, E = 0, N = 0, convergence = 1, scale = 0;
    ASSERT_TRUE(projection->GridToGeogMetres(4321000.0, 3210000.0, lat, lon));
    // At the false origin the distance from the centre is 0 and the general inverse would divide
    // by it. The origin must come back bit for bit, so the comparison has no tolerance.
    EXPECT_EQ(lat, 52.0 * Deg);
    EXPECT_EQ(lon, 10.0 * Deg);
    ASSERT_TRUE(projection->GeogToGridEx(lat, lon, E, N, convergence, scale));
    EXPECT_NEAR(convergence, 0.0, 1e-15);
    EXPECT_NEAR(scale, 1.0, 1e-12);
}

TEST(LambertAzimuthalEqualArea, PointsAcrossThePoleKeepTheirLongitude)
{
    auto projection = Make(EtrsLaea);
    double E = 0, N = 0, lat = 0, lon = 0;
    // The point is 140° of longitude from the origin's meridian, on the far side of the pole. An
    // inverse that took a plain arctangent could not tell this direction from the opposite one and
    // would return -30° instead of 150°.
    ASSERT_TRUE(projection->GeogToGridMetres(80.0 * Deg, 150.0 * Deg, E, N));
    ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon));
    EXPECT_NEAR(lat, 80.0 * Deg, 1e-10);
    EXPECT_NEAR(lon, 150.0 * Deg, 1e-10);
}

TEST(LambertAzimuthalEqualArea, PointsElevenMetresFromThePoleInvert)
{
    // Near a pole the authalic q changes with cos φ, so its rounding alone moves
    // the latitude by more than the iteration's step tolerance; such points
    // once failed to invert. sin β rounded to a double fixes β there only to
    // ε/cos β, a few millimetres a metre from the pole, hence the centimetre.
    auto projection = Make(Definition(9820, GRS80a, GRS80rf,
                                      {{8801, 0.0}, {8802, 10.0 * Deg}, {8806, 4321000.0}, {8807, 3210000.0}}));
    const double a = GRS80a;
    for (double latDeg : {89.9999, -89.9999, 89.99999}) {
        for (double lonDeg : {10.0, 11.0, 20.0, -0.0}) {
            double E = 0, N = 0, lat = 0, lon = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(latDeg * Deg, lonDeg * Deg, E, N));
            ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat, lon)) << latDeg << " " << lonDeg;
            // At 89.99999°, about 1.1 m from the pole, cos β is 1.7e-7, so an error of 1.1e-16 in
            // sin β becomes 6.4e-10 rad, about 4 mm. The longitude is likewise compared as a
            // distance, since the angle alone means little on so small a circle.
            EXPECT_LT(std::fabs(lat - latDeg * Deg) * a, 0.01) << latDeg << " " << lonDeg;
            EXPECT_LT(std::fabs(lon - lonDeg * Deg) * std::cos(lat) * a, 0.01) << latDeg << " " << lonDeg;
        }
    }
}

TEST(LambertAzimuthalEqualArea, PointBeyondTheImageIsReportedNotReturned)
{
    auto projection = Make(EtrsLaea);
    double lat = 0, lon = 0;
    // The whole ellipsoid maps into a disc of radius about 2·Rq ≈ 1.27e7 m around the false
    // origin; 2.6e7 m lies far outside it.
    EXPECT_FALSE(projection->GridToGeogMetres(4321000.0 + 2.6e7, 3210000.0, lat, lon));
}

TEST(LambertAzimuthalEqualArea, OriginAtAPoleTakesThePolarAspectWhateverItsRounding)
{
    // π/2 exactly, and 90° through the dataset's degree factor (2e-15 rad short).
    for (double phi0 : {App::Pi / 2.0, 90.0 * 3.14159265358979 / 180.0}) {
        auto projection = Make(Definition(9820, GRS80a, GRS80rf, {{8801, phi0}, {8802, 0.0}, {8806, 0.0}, {8807, 0.0}}));
        EXPECT_TRUE(dynamic_cast<const Domain::EPSG::Lambert_Az_EA_Projection&>(*projection).IsPolarAspect());
        double E = 0, N = 0;
        ASSERT_TRUE(projection->GeogToGridMetres(80.0 * Deg, 90.0 * Deg, E, N));
        // Longitude 90° from a central meridian of 0° lies due east of a north pole origin, so the
        // northing vanishes and the easting is the full radius.
        EXPECT_NEAR(N, 0.0, 1e-9);
        EXPECT_NEAR(E, 1115409.0, 1.0);  // about 10° of meridian from the pole
    }
    // The counterpart: an origin at 52° must not be taken for a pole. The temporary made here
    // lives until the end of the full expression, long enough for the call.
    EXPECT_FALSE(dynamic_cast<const Domain::EPSG::Lambert_Az_EA_Projection&>(*Make(EtrsLaea)).IsPolarAspect());
}

// --- Longitudes written a turn away --------------------------------------------

TEST(ObliqueProjections, LongitudeWrittenATurnAwayProjectsToTheSamePoint)
{
    const struct {
        const char* name;
        ProjectionDefinition definition;
        double lat;
        double lon;
    } cases[] = {{"Hotine", BorneoA, 5.0 * Deg, 116.0 * Deg},
                 {"Hotine 90 degrees", Swiss, 46.5 * Deg, 8.0 * Deg},
                 {"Oblique stereographic", RDNew, 53.0 * Deg, 6.0 * Deg},
                 {"Polyconic", ClarkePolyconic, 40.0 * Deg, -75.0 * Deg},
                 {"Albers", GreatLakesAlbers, 42.75 * Deg, -78.75 * Deg},
                 {"Southern Albers", SouthernAlbers, -18.5 * Deg, -46.0 * Deg},
                 {"Lambert azimuthal", EtrsLaea, 50.0 * Deg, 5.0 * Deg}};
    for (const auto& c : cases) {
        auto projection = Make(c.definition);
        // The Hotine and Albers formulas multiply the longitude difference by a constant that is
        // not a whole number, so a turn does not cancel by itself. With n ≈ 0.7128 an unreduced
        // turn would swing a Great Lakes point by about 256.6°.
        for (double turn : {-2.0 * App::Pi, 2.0 * App::Pi}) {
            double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(c.lat, c.lon, E1, N1)) << c.name;
            ASSERT_TRUE(projection->GeogToGridMetres(c.lat, c.lon + turn, E2, N2)) << c.name;
            // Adding 2π rounds the longitude in its last bits, which moves the point by a tiny
            // fraction of a millimetre; hence a tolerance and not equality.
            EXPECT_NEAR(E2, E1, 1e-6) << c.name << " " << turn;
            EXPECT_NEAR(N2, N1, 1e-6) << c.name << " " << turn;
        }
    }
}

// --- Factors and round trips over each domain --------------------------------

struct Area {
    const char* name;
    ProjectionDefinition definition;
    // Bounds in radians. The round trip samples both ends, so the corners of the box must be
    // projectable too.
    double latMin, latMax;
    double lonMin, lonMax;
    // The point scale factor is the scale along the meridian instead of the parallel.
    bool meridianScale = false;
};

// GoogleTest prints a parameter when it lists or fails a test; without this operator it would dump
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Area& area) { return out << area.name; }

class ObliqueProjectionArea : public ::testing::TestWithParam<Area> {};

TEST_P(ObliqueProjectionArea, GeographicToGridAndBackAgreesToAMillimetre)
{
    const Area& area = GetParam();
    auto projection = Make(area.definition);
    const double a = area.definition.ellipsoid.a;
    constexpr int Steps = 20;
    double worst = 0.0;
    // Both loops include the last step, giving 21 × 21 = 441 points with the edges of the area
    // among them.
    for (int i = 0; i <= Steps; ++i) {
        const double lat = area.latMin + (area.latMax - area.latMin) * i / Steps;
        for (int j = 0; j <= Steps; ++j) {
            const double lon = area.lonMin + (area.lonMax - area.lonMin) * j / Steps;
            double E = 0, N = 0, lat2 = 0, lon2 = 0, E2 = 0, N2 = 0;
            ASSERT_TRUE(projection->GeogToGridMetres(lat, lon, E, N)) << lat / Deg << " " << lon / Deg;
            ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat2, lon2)) << lat / Deg << " " << lon / Deg;
            // Reduces the difference to within half a turn, so a longitude returned a full turn
            // away counts as equal.
            const double dLon = std::remainder(lon2 - lon, 2.0 * App::Pi);
            worst = std::max(worst, a * std::hypot(lat2 - lat, dLon * std::cos(lat)));
            // Projecting the returned point once more measures the disagreement in grid metres as
            // well, and the larger of the two counts.
            ASSERT_TRUE(projection->GeogToGridMetres(lat2, lon2, E2, N2));
            worst = std::max(worst, std::hypot(E2 - E, N2 - N));
        }
    }
    EXPECT_LT(worst, 0.001) << "worst disagreement in metres";
}

// The factors agree with the forward projection's own derivatives: the
// convergence is the direction of the meridian, the scale the stretch of the
// parallel (or of the meridian) against its length on the ellipsoid.
TEST_P(ObliqueProjectionArea, FactorsAgreeWithTheForwardProjectionsDerivatives)
{
    const Area& area = GetParam();
    auto projection = Make(area.definition);
    const auto& ellipsoid = area.definition.ellipsoid;
    // The step of 1e-6 rad is about 6 m. With central differences the curvature error is of the
    // order of the step squared, and the rounding of grid values near 1e6 m adds roughly 1e-10,
    // both well below the 1e-8 allowed. A much smaller step would let the rounding dominate.
    constexpr double Step = 1e-6;
    for (double fLat : {0.1, 0.5, 0.9}) {
        for (double fLon : {0.05, 0.5, 0.95}) {
            const double lat = area.latMin + (area.latMax - area.latMin) * fLat;
            const double lon = area.lonMin + (area.lonMax - area.lonMin) * fLon;
            double E = 0, N = 0, convergence = 0, scale = 0;
            ASSERT_TRUE(projection->GeogToGridEx(lat, lon, E, N, convergence, scale));
            auto grid = [&](double dLat, double dLon) {
                double e = 0, n = 0;
                // EXPECT and not ASSERT, because ASSERT returns from the function without a value
                // and this lambda has to return a pair.
                EXPECT_TRUE(projection->GeogToGridMetres(lat + dLat, lon + dLon, e, n));
                return std::pair<double, double>(e, n);
            };
            const auto [En, Nn] = grid(Step, 0.0);
            const auto [Es, Ns] = grid(-Step, 0.0);
            const auto [Ee, Ne] = grid(0.0, Step);
            const auto [Ew, Nw] = grid(0.0, -Step);
            // w2 leads to the two radii of curvature: nu across the meridian, which times cos φ is
            // the radius of the parallel, and rho along the meridian.
            const double w2 = 1.0 - ellipsoid.e2 * std::sin(lat) * std::sin(lat);
            const double nu = ellipsoid.a / std::sqrt(w2);
            const double rho = ellipsoid.a * (1.0 - ellipsoid.e2) / std::pow(w2, 1.5);
            // Easting comes first, so the angle is measured from grid north, positive towards the
            // east. East of the centre in the northern hemisphere the meridian leans west, which
            // gives a negative value, as in the RDNew example.
            const double expectedConvergence = std::atan2(En - Es, Nn - Ns);
            // Grid length of a step of 2·Step divided by its length on the ellipsoid. For the
            // polyconic the parallel would give 1 whatever the longitude, so its factor is
            // compared along the meridian.
            const double expectedScale = area.meridianScale
                                             ? std::hypot(En - Es, Nn - Ns) / (2.0 * Step * rho)
                                             : std::hypot(Ee - Ew, Ne - Nw) / (2.0 * Step * nu * std::cos(lat));
            EXPECT_NEAR(convergence, expectedConvergence, 1e-8) << lat / Deg << " " << lon / Deg;
            EXPECT_NEAR(scale, expectedScale, 1e-8) << lat / Deg << " " << lon / Deg;

            double gridConvergence = 0, gridScale = 0;
            // The same factors must come out when the start is the grid point, which runs through
            // the inverse instead of the given latitude and longitude.
            ASSERT_TRUE(projection->GetConvergenceAndScale(E, N, gridConvergence, gridScale));
            EXPECT_NEAR(gridConvergence, convergence, 1e-10);
            EXPECT_NEAR(gridScale, scale, 1e-10);
        }
    }
}

// Only the polyconic row sets the last member, meridianScale; the others keep false and are
// compared along the parallel.
INSTANTIATE_TEST_SUITE_P(
    Projections, ObliqueProjectionArea,
    ::testing::Values(Area{"Borneo_HotineA", BorneoA, 0.5 * Deg, 8.0 * Deg, 109.0 * Deg, 120.0 * Deg},
                      Area{"Borneo_HotineB", BorneoB, 0.5 * Deg, 8.0 * Deg, 109.0 * Deg, 120.0 * Deg},
                      Area{"Swiss_HotineB", Swiss, 45.5 * Deg, 48.0 * Deg, 5.8 * Deg, 10.6 * Deg},
                      Area{"RDNew_ObliqueStereographic", RDNew, 50.0 * Deg, 56.0 * Deg, 2.0 * Deg, 8.0 * Deg},
                      Area{"NZMG", NZMapGrid, -47.5 * Deg, -34.0 * Deg, 166.0 * Deg, 179.0 * Deg},
                      Area{"Polyconic", ClarkePolyconic, 15.0 * Deg, 50.0 * Deg, -125.0 * Deg, -67.0 * Deg, true},
                      Area{"GreatLakes_Albers", GreatLakesAlbers, 40.0 * Deg, 50.0 * Deg, -93.0 * Deg, -74.0 * Deg},
                      Area{"Southern_Albers", SouthernAlbers, -34.0 * Deg, -4.0 * Deg, -74.0 * Deg, -34.0 * Deg},
                      Area{"ETRS_LAEA", EtrsLaea, 27.0 * Deg, 72.0 * Deg, -30.0 * Deg, 45.0 * Deg}),
    [](const ::testing::TestParamInfo<Area>& info) { return std::string(info.param.name); });

}  // namespace
