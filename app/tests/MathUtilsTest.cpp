/*
 * Pins the numeric helpers in Utils: rounding, interval and parity tests, guarded trigonometry,
 * complex and matrix arithmetic, grid snapping and the reporting of math errors. Many tests run a
 * table of inputs and print the failing one. Exact comparison is used where the result must be
 * exact, and a tolerance where rounding is expected. Gauss-Jordan elimination works in place, so
 * tests that need the original matrix keep a copy, and its messages go to an error handler that
 * callers may leave out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <limits>

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/ModuleErrorHandler.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(MathUtils, RoundToBeyondDoubleRangeKeepsTheValue)
{
    // Ten to the power of 400, or of 330 below, overflows a double to infinity. Scaling by it
    // would ruin the value, so the value has to come back unchanged.
    EXPECT_EQ(Utils::RoundTo(1.2345, 400), 1.2345);
    EXPECT_EQ(Utils::RoundTo(-7.5, 330), -7.5);
    EXPECT_EQ(Utils::RoundTo(1.25, 0), Utils::RoundHalfUp(1.25));
}

// The rounding of the writers' angles and lengths, bit for bit the floor and ceiling
// formula: signed zeros, halves, values near 2^52 and beyond, negatives, random ones.
TEST(MathUtils, RoundToGivesTheFloorAndCeilingFormulaBitForBit)
{
    // Scales x, compares its distance from the floor with one half, and scales back. A tie goes
    // up: for -0.5 and n = 0 the floor is -1 and the distance 0.5, so the ceiling is taken and
    // gives -0.0.
    const auto formula = [](double x, int n) {
        const double f = std::pow(10.0, n);
        const double y = x * f;
        const double lower = std::floor(y);
        const double rounded = ((y - lower) < 0.5 ? lower : std::ceil(y)) / f;
        // If scaling a finite x overflows, as with 1e300 and n = 30, x itself is returned. An x
        // that was already infinite or NaN passes through as computed.
        return std::isfinite(rounded) || !std::isfinite(x) ? rounded : x;
    };
    std::vector<double> values = {0.0,   -0.0,  0.5,   -0.5,    1.5,     2.5,    0.125, 0.005,  1e-300, -1e-300,
                                  59.995, 59.994999999, 0x1p52 - 0.5, 0x1p52, 0x1p52 + 1, 0x1p60, -0x1p52 + 0.5,
                                  4503599627370495.5, 1e300, -1e300, Inf, -Inf, NaN};
    // A fixed seed repeats the same numbers in every run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-400.0, 400.0);
    // The remainder is cast to int before 4 is subtracted, since an unsigned result would wrap
    // around. The exponents run from -4 to 7.
    for (int i = 0; i < 20000; ++i)
        values.push_back(spread(random) * std::pow(10.0, static_cast<int>(random() % 12) - 4));
    for (const double x : values) {
        for (const int n : {0, 1, 2, 3, 7, 9, 15, 22, 30}) {
            const double got = Utils::RoundTo(x, n);
            const double expected = formula(x, n);
            // Bytes are compared because == treats 0.0 and -0.0 as equal and a NaN as different
            // from itself.
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << x << " to " << n << ": " << got;
        }
    }
}

TEST(MathUtils, IsEvenTellsNegativeOddNumbersApart)
{
    struct Case {
        int n;
        bool even;
    };
    // In C++ -3 % 2 is -1, so a check for a remainder of 1 would take -3 for even. The smallest
    // int is included because it has no positive counterpart.
    const Case cases[] = {{0, true}, {3, false}, {-3, false}, {-4, true}, {4, true},
                          {std::numeric_limits<int>::min(), true}, {std::numeric_limits<int>::max(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::IsEven(c.n), c.even) << c.n;
}

TEST(MathUtils, IsOnIntervalSelectsTheValueToTest)
{
    EXPECT_TRUE(Utils::IsOnInterval(5, false, 0, 7));   // first value 0
    EXPECT_TRUE(Utils::IsOnInterval(1, false, 3, 7));   // interval 1: always
    EXPECT_TRUE(Utils::IsOnInterval(-4, true, 3, 7));   // interval below 1: always
    // The flag chooses which number is tested against the interval of 5: false takes the third
    // argument, true the fourth. So 10 passes and 7 does not, then 15 passes and 3 does not.
    EXPECT_TRUE(Utils::IsOnInterval(5, false, 10, 7));
    EXPECT_FALSE(Utils::IsOnInterval(5, true, 10, 7));
    EXPECT_TRUE(Utils::IsOnInterval(5, true, 3, 15));
    EXPECT_FALSE(Utils::IsOnInterval(5, false, 3, 15));
}

TEST(MathUtils, CountDecimalsIgnoresFloatingPointNoise)
{
    struct Case {
        double x;
        int decimals;
    };
    // 0.1 + 0.2 is stored as 0.30000000000000004 and must still count as one decimal. A third has
    // no end and stops at 12, and NaN and infinity give 0.
    const Case cases[] = {{2.5, 1},   {3.0, 0},     {0.1 + 0.2, 1}, {-0.125, 3}, {1.5e-6, 7},
                          {1e20, 0},  {1.0 / 3.0, 12}, {NaN, 0},     {Inf, 0},    {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::CountDecimals(c.x), c.decimals) << c.x;
}

TEST(MathUtils, TrigonometricGuards)
{
    EXPECT_EQ(Utils::Sec(0.0), 1.0);
    EXPECT_DOUBLE_EQ(Utils::Sec(App::Pi / 3.0), 2.0);
    // The cotangent has a pole at 0; the helper returns 0 there and not infinity.
    EXPECT_EQ(Utils::Cot(0.0), 0.0);
    EXPECT_DOUBLE_EQ(Utils::Cot(App::Pi / 4.0), 1.0);
    EXPECT_EQ(Utils::Atanh(0.0), 0.0);
    EXPECT_DOUBLE_EQ(Utils::Atanh(0.5), 0.5493061443340549);
    EXPECT_DOUBLE_EQ(Utils::Asinh(1.0), 0.881373587019543);
    // ln(x + sqrt(x^2 + 1)) cancels to ln(0) here; the result must stay finite and exact.
    EXPECT_DOUBLE_EQ(Utils::Asinh(-1e8), -19.113827924512311);
}

TEST(MathUtils, SafeAtan2OnTheNorthAxis)
{
    EXPECT_EQ(Utils::SafeAtan2(0.0, 0.0), 0.0);
    // With a second argument of 0 the sign of the first one decides between minus and plus a
    // quarter turn, and two zeros give 0.
    EXPECT_EQ(Utils::SafeAtan2(-1.0, 0.0), -App::Pi / 2.0);
    EXPECT_EQ(Utils::SafeAtan2(2.0, 0.0), App::Pi / 2.0);
    EXPECT_DOUBLE_EQ(Utils::SafeAtan2(1.0, 1.0), App::Pi / 4.0);
}

TEST(MathUtils, RotatePointTurnsClockwiseForPositiveAngles)
{
    double x = 0.0;
    double y = 0.0;
    // The point (1, 0) goes to (0, -1) through the last two arguments, which are outputs. A small
    // tolerance is needed because the cosine of the rounded Pi / 2 is not exactly 0.
    Utils::RotatePoint(App::Pi / 2.0, 1.0, 0.0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, -1.0, 1e-15);
}

TEST(MathUtils, UnwrapAngleFollowsThePreviousValue)
{
    struct Case {
        double value;
        double previous;
        double expected;
    };
    // Whole turns are added or taken off to follow the previous value: 10 after 350 becomes 370,
    // and 730 after 5 loses two turns. With no previous value, -90 becomes 270. The nearest turn
    // is not always chosen: 200 after 10 stays, although -160 would be 170 away and 200 is 190
    // away.
    const Case cases[] = {{10, 350, 370},  {350, 10, -10}, {-90, App::UnsetDouble, 270},
                          {200, 10, 200},  {730, 5, 10},   {-370, 355, 350}};
    for (const auto& c : cases) {
        double value = c.value;
        Utils::UnwrapAngle(value, c.previous, 360.0);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.value << " after " << c.previous;
    }
    double value = 42.0;
    // A period of 0 leaves the value unchanged.
    Utils::UnwrapAngle(value, 10.0, 0.0);
    EXPECT_EQ(value, 42.0);
}

TEST(MathUtils, ComplexArithmetic)
{
    const Utils::Complex u{1.0, 2.0};
    const Utils::Complex v{3.0, 4.0};
    // (1 + 2i)(3 + 4i) is 3 - 8 for the real part and 4 + 6 for the imaginary part. Dividing by v
    // again must return u.
    const Utils::Complex product = Utils::ComplexMultiply(u, v);
    EXPECT_EQ(product.re, -5.0);
    EXPECT_EQ(product.im, 10.0);
    const Utils::Complex quotient = Utils::ComplexDivide(product, v);
    EXPECT_DOUBLE_EQ(quotient.re, 1.0);
    EXPECT_DOUBLE_EQ(quotient.im, 2.0);
    const Utils::Complex sum = Utils::ComplexAdd(u, v);
    EXPECT_EQ(sum.re, 4.0);
    EXPECT_EQ(sum.im, 6.0);
    const Utils::Complex scaled = Utils::ComplexScale(u, -2.0);
    EXPECT_EQ(scaled.re, -2.0);
    EXPECT_EQ(scaled.im, -4.0);
}

TEST(MathUtils, GaussJordanLeavesIdentityUnchanged)
{
    Utils::Matrix a = {{1.0, 0.0}, {0.0, 1.0}};
    Utils::Vector b = {3.0, 4.0};
    EXPECT_EQ(Utils::GaussJordan(a, b), Utils::GaussJordanSucceeded);
    EXPECT_EQ(a, (Utils::Matrix{{1.0, 0.0}, {0.0, 1.0}}));
    EXPECT_EQ(b, (Utils::Vector{3.0, 4.0}));
}

TEST(MathUtils, GaussJordanInvertsAndSolves)
{
    // Kept constant because the call overwrites a with the inverse and b with the solution. The
    // determinant is 4*13 - 7*7 + 2*3 = 9, hence the ninths below.
    const Utils::Matrix original = {{4.0, 7.0, 2.0}, {3.0, 6.0, 1.0}, {2.0, 5.0, 3.0}};
    Utils::Matrix a = original;
    Utils::Vector b = {1.0, 2.0, 3.0};
    ASSERT_EQ(Utils::GaussJordan(a, b), Utils::GaussJordanSucceeded);
    // The inverse of this matrix is adj / 9.
    const Utils::Matrix inverse = {{13.0 / 9, -11.0 / 9, -5.0 / 9}, {-7.0 / 9, 8.0 / 9, 2.0 / 9}, {3.0 / 9, -6.0 / 9, 3.0 / 9}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_NEAR(a[i][j], inverse[i][j], 1e-14) << i << "," << j;
    // Multiplying the original matrix by the solution has to give back the right-hand side 1, 2,
    // 3.
    const Utils::Vector check = Utils::MultiplyMatrixVector(original, b);
    EXPECT_NEAR(check[0], 1.0, 1e-13);
    EXPECT_NEAR(check[1], 2.0, 1e-13);
    EXPECT_NEAR(check[2], 3.0, 1e-13);
}

TEST(MathUtils, GaussJordanReportsSingularMatrixOnce)
{
    // Two equal rows make the matrix singular. That shows as a return value of 0 or more and, when
    // a handler is passed, as exactly one message.
    Utils::Matrix a = {{1.0, 2.0}, {1.0, 2.0}};
    Utils::Vector b = {0.0, 0.0};
    App::ModuleErrorHandler errors;
    EXPECT_GE(Utils::GaussJordan(a, b, &errors), 0);
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    EXPECT_EQ(errors.GetErrors()[0], "Singular matrix");

    Utils::Matrix zeros = {{0.0, 0.0}, {0.0, 0.0}};
    EXPECT_GE(Utils::InvertMatrix(zeros), 0);
}

TEST(MathUtils, GaussJordanRejectsMalformedInputWithoutReadingOutOfRange)
{
    App::ModuleErrorHandler errors;
    Utils::Matrix ragged = {{1.0, 2.0}, {3.0}};
    Utils::Vector b = {0.0, 0.0};
    EXPECT_EQ(Utils::GaussJordan(ragged, b, &errors), Utils::GaussJordanFailed);
    Utils::Matrix square = {{1.0, 0.0}, {0.0, 1.0}};
    Utils::Vector shortB = {1.0};
    EXPECT_EQ(Utils::GaussJordan(square, shortB, &errors), Utils::GaussJordanFailed);
    // Comparisons with NaN are false, so a search for the largest pivot finds none and the call
    // has to fail cleanly.
    Utils::Matrix withNaN = {{NaN, NaN}, {NaN, NaN}};
    EXPECT_EQ(Utils::InvertMatrix(withNaN), Utils::GaussJordanFailed);
    // The reciprocal of 1e-310 lies beyond the largest double, about 1.8e308, so the inverse would
    // hold an infinity.
    Utils::Matrix overflowing = {{1e-310, 0.0}, {0.0, 1.0}};
    EXPECT_EQ(Utils::InvertMatrix(overflowing), Utils::GaussJordanFailed);
    // Two messages, because only the ragged matrix and the short vector were passed together with
    // the handler.
    EXPECT_EQ(errors.GetErrors(),
              (App::StringList{"Unable to compute matrix inverse", "Unable to compute matrix inverse"}));
    Utils::Matrix empty;
    EXPECT_EQ(Utils::InvertMatrix(empty), Utils::GaussJordanSucceeded);
}

TEST(MathUtils, MatrixAndVectorProducts)
{
    const Utils::Matrix a = {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}};
    EXPECT_EQ(Utils::ScaleMatrix(a, 2.0), (Utils::Matrix{{2.0, 4.0}, {6.0, 8.0}, {10.0, 12.0}}));
    // Each row gives its first element minus its second: 1 - 2, 3 - 4 and 5 - 6, all -1.
    EXPECT_EQ(Utils::MultiplyMatrixVector(a, {1.0, -1.0}), (Utils::Vector{-1.0, -1.0, -1.0}));
    EXPECT_EQ(Utils::AddVectors({1.0, 2.0}, {0.5, 0.25}), (Utils::Vector{1.5, 2.25}));
    EXPECT_EQ(Utils::SubtractVectors({1.0, 2.0}, {0.5, 0.25}), (Utils::Vector{0.5, 1.75}));
    // Missing elements count as 0 instead of being read past the end.
    EXPECT_EQ(Utils::MultiplyMatrixVector(a, {2.0}), (Utils::Vector{2.0, 6.0, 10.0}));
    EXPECT_EQ(Utils::AddVectors({1.0, 2.0, 3.0}, {1.0}), (Utils::Vector{2.0, 2.0, 3.0}));
    EXPECT_TRUE(Utils::ScaleMatrix({}, 2.0).empty());
    EXPECT_TRUE(Utils::MultiplyMatrixVector({}, {1.0}).empty());
}

TEST(MathUtils, IntervalGridSnapsToOffsetMultiples)
{
    Utils::IntervalGrid grid;
    EXPECT_EQ(grid.Interval, 0.0);
    // Offset 3 and interval 10 put the grid at -7, 3, 13, 23, 33. A value already on it, such as
    // 23, is its own lower and upper neighbour.
    grid.Set(3.0, 10.0, 2);
    EXPECT_EQ(grid.Offset, 3.0);
    EXPECT_EQ(grid.Below(27.0), 23.0);
    EXPECT_EQ(grid.Above(27.0), 33.0);
    EXPECT_EQ(grid.Nearest(28.0), 33.0);  // tie of 5 and 5 goes up
    EXPECT_EQ(grid.Nearest(27.0), 23.0);
    EXPECT_EQ(grid.Below(23.0), 23.0);
    EXPECT_EQ(grid.Above(23.0), 23.0);
    // (-4 - 3) / 10 is -0.7 and has to be rounded down to -1, giving -7. Cutting off towards zero
    // would give 3, which lies above the value.
    EXPECT_EQ(grid.Below(-4.0), -7.0);
    EXPECT_EQ(grid.Above(-4.0), 3.0);

    Utils::IntervalGrid fine;
    fine.Set(0.05, 0.1, 2);
    EXPECT_DOUBLE_EQ(fine.Below(0.33), 0.25);
    EXPECT_DOUBLE_EQ(fine.Above(0.33), 0.35);

    Utils::IntervalGrid none;
    // A negative interval means there is no grid. The three functions then just round to the given
    // number of decimals, so 27.04 with one decimal becomes 27.0.
    none.Set(3.0, -10.0, 1);
    EXPECT_EQ(none.Below(27.04), 27.0);
    EXPECT_EQ(none.Above(27.04), 27.0);
    EXPECT_EQ(none.Nearest(27.04), 27.0);
}

TEST(MathUtils, HandleMathErrorRaisesForTheFiveKinds)
{
    Utils::MathErrorRecord record;
    record.name = "hypot";
    record.arg1 = 1e308;
    record.arg2 = 2.5;
    record.type = Utils::MathErrorOverflow;
    try {
        Utils::HandleMathError(record);
        FAIL() << "no exception";
    }
    catch (const Utils::X_EMathError& e) {
        EXPECT_STREQ(e.what(), "Math error type OVERFLOW: hypot; 1e+308, 2.5");
    }
    const char* names[] = {"DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS"};
    for (int type = 1; type <= 5; ++type) {
        record.type = type;
        // The inner try checks the message and throws again, because EXPECT_THROW has to see the
        // exception itself. Types 1 to 5 match the names by position.
        EXPECT_THROW(
            {
                try {
                    Utils::HandleMathError(record);
                }
                catch (const Utils::X_EMathError& e) {
                    EXPECT_NE(std::string(e.what()).find(names[type - 1]), std::string::npos);
                    throw;
                }
            },
            Utils::X_EMathError);
    }
    // Partial loss and unknown types do not raise; the call returns 0.
    for (int type : {0, Utils::MathErrorPartialLoss, 7}) {
        record.type = type;
        EXPECT_EQ(Utils::HandleMathError(record), 0) << type;
    }
}

TEST(MathUtils, CheckFiniteReportsNonFiniteResults)
{
    // A finite result is handed back unchanged, so the check can be wrapped around a calculation.
    EXPECT_EQ(Utils::CheckFinite(1.5, "sqrt", 2.25), 1.5);
    EXPECT_THROW(Utils::CheckFinite(Inf, "exp", 1000.0), Utils::X_EMathError);
    try {
        // The root of -1 is NaN, which is reported as DOMAIN, while the infinity above raises as
        // well. The second argument was not given and appears as 0 in the message.
        Utils::CheckFinite(std::sqrt(-1.0), "sqrt", -1.0);
        FAIL() << "no exception";
    }
    catch (const Utils::X_EMathError& e) {
        EXPECT_STREQ(e.what(), "Math error type DOMAIN: sqrt; -1, 0");
    }
}

}  // namespace
