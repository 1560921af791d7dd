// The fast sine-cosine pair and two-argument arctangent of the projections'
// inner loops, against the long double library functions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Trigonometry.h"

using namespace Domain::EPSG;

namespace {

// A few units in the last place of a value of magnitude up to π.
constexpr double SinCosTolerance = 4e-16;
// Doubles between 2 and 4 lie 4.4e-16 apart, so near π this allows a little over two spacings.
constexpr double ArcTangentTolerance = 1e-15;

// Gives 150204 arguments: 33 multiples of π/2 × 2 points × 3 neighbours = 198, then 50000 × 3
// random ones and six fixed ones.
std::vector<double> SinCosArguments()
{
    std::vector<double> xs;
    // Every quadrant boundary up to ±8π and its neighbours, where the
    // reduction changes its multiple of π/2.
    for (int k = -16; k <= 16; ++k) {
        const double boundary = k * 1.5707963267948966;
        // Halfway between two multiples of π/2, rounding to the nearest multiple switches and the
        // remainder is at its largest, π/4.
        const double quarter = boundary + 0.7853981633974483;
        for (double x : {boundary, quarter})
            xs.insert(xs.end(), {x, std::nextafter(x, -1e9), std::nextafter(x, 1e9)});
    }
    // The fixed seed lets a failing argument turn up again on the next run with the same standard
    // library.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> small(-1e-3, 1e-3), circle(-10.0, 10.0), far(-1e5, 1e5);
    for (int i = 0; i < 50000; ++i)
        xs.insert(xs.end(), {small(random), circle(random), far(random)});
    // 5e-324 is the smallest positive double. The two 1e5 values put both ends of the widest
    // random range in the list for certain.
    xs.insert(xs.end(), {0.0, 1e-300, -1e-300, 5e-324, 1e5, -1e5});
    return xs;
}

TEST(Trigonometry, SinCosAgreesWithTheLibraryWithinAFewUnitsInTheLastPlace)
{
    double worstSin = 0.0;
    double worstCos = 0.0;
    for (double x : SinCosArguments()) {
        double s = 0.0;
        double c = 0.0;
        SinCos(x, s, c);
        // The double result is widened for the subtraction, so the difference is rounded to double
        // only after it has been taken.
        worstSin = std::max(worstSin, static_cast<double>(std::fabs(s - std::sin(static_cast<long double>(x)))));
        worstCos = std::max(worstCos, static_cast<double>(std::fabs(c - std::cos(static_cast<long double>(x)))));
    }
    EXPECT_LT(worstSin, SinCosTolerance);
    EXPECT_LT(worstCos, SinCosTolerance);
}

TEST(Trigonometry, SinCosLeavesHugeAndNonFiniteArgumentsToTheLibrary)
{
    for (double x : {1.0e5 + 1.0, -3.0e7, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        double s = 0.0;
        double c = 0.0;
        SinCos(x, s, c);
        // The sine of an infinity is NaN, and NaN equals nothing, itself included, so EXPECT_EQ
        // below could not pass for these arguments.
        if (std::isnan(std::sin(x))) {
            EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
            continue;
        }
        EXPECT_EQ(s, std::sin(x)) << x;
        EXPECT_EQ(c, std::cos(x)) << x;
    }
}

TEST(Trigonometry, SmallAngleSeriesAgreeWithTheLibraryUpToTheirBound)
{
    double worst = 0.0;
    // The step is a power of two and the walk takes 1311 values. It steps over zero, from about
    // -5.5e-6 to 9.8e-6.
    for (double x = -0.01; x <= 0.01; x += 1.0 / 65536) {
        double s = 0.0, c = 0.0, sh = 0.0, ch = 0.0;
        SmallSinCos(x, s, c);
        SmallSinhCosh(x, sh, ch);
        const long double lx = x;
        for (long double error : {s - std::sin(lx), c - std::cos(lx), sh - std::sinh(lx), ch - std::cosh(lx)})
            worst = std::max(worst, static_cast<double>(std::fabs(error)));
    }
    // One bound serves all four functions. Doubles just above 1, where cosh lies, are 2.2e-16
    // apart, so it allows hardly more than one spacing there.
    EXPECT_LT(worst, 2.5e-16);
}

TEST(Trigonometry, ArcTangent2AgreesWithTheLibraryInEveryOctant)
{
    std::vector<std::pair<double, double>> points;  // (y, x)
    // Ratios on and beside the bounds between the tabled tangents, in all
    // eight octants.
    for (double ratio : {0.0, 0.09849140335716425, 0.198912367379658, 0.3033466836073424, 0.41421356237309503,
                         0.5345111359507916, 0.6681786379192989, 0.8206787908286602, 1.0}) {
        for (double r : {ratio, std::nextafter(ratio, 0.0), std::nextafter(ratio, 2.0)}) {
            for (double sy : {1.0, -1.0}) {
                for (double sx : {1.0, -1.0}) {
                    // The first point has |y/x| = r and the second |x/y| = r. With the four sign
                    // pairs, each ratio therefore reaches both sides of the diagonal in every
                    // quadrant.
                    points.emplace_back(sy * r * 3.0, sx * 3.0);
                    points.emplace_back(sy * 3.0, sx * r * 3.0);
                }
            }
        }
    }
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::uniform_real_distribution<double> scale(-250.0, 250.0);
    for (int i = 0; i < 100000; ++i) {
        const double y = coordinate(random) * std::pow(10.0, scale(random));
        // Dividing the exponent by 50 keeps this factor within 1e-5 to 1e5 while the other spans
        // 1e-250 to 1e250. Adding each pair in both orders makes very steep and very flat
        // directions equally common.
        const double x = coordinate(random) * std::pow(10.0, scale(random) / 50.0);
        points.emplace_back(y, x);
        points.emplace_back(x, y);
    }
    double worst = 0.0;
    for (const auto& [y, x] : points) {
        const long double expected = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        worst = std::max(worst, static_cast<double>(std::fabs(ArcTangent2(y, x) - expected)));
    }
    EXPECT_LT(worst, ArcTangentTolerance);
}

TEST(Trigonometry, ArcTangent2MatchesTheLibraryOnZerosInfinitiesAndNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e-310 is subnormal and 1e308 is near the largest double. Both pairs have a ratio of
    // magnitude 1, so the angles are π/4 and 3π/4.
    const double cases[][2] = {{0.0, 0.0},   {-0.0, 0.0}, {0.0, -0.0},  {-0.0, -0.0},   {0.0, -1.0},
                               {-0.0, -1.0}, {1.0, 0.0},  {-1.0, -0.0}, {inf, 1.0},     {1.0, -inf},
                               {-inf, inf},  {nan, 1.0},  {1.0, nan},   {1e-310, 1e-310}, {1e308, -1e308}};
    for (const auto& c : cases) {
        const double expected = std::atan2(c[0], c[1]);
        const double got = ArcTangent2(c[0], c[1]);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << c[0] << ", " << c[1];
            continue;
        }
        EXPECT_EQ(got, expected) << c[0] << ", " << c[1];
        // 0.0 and -0.0 compare equal, so the sign needs its own check: (-0.0, 0.0) has to give
        // -0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << c[0] << ", " << c[1];
    }
}

}  // namespace
