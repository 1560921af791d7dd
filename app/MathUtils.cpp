/*
 * Provides numeric helpers: rounding, angles, complex numbers, small matrices, a grid of evenly
 * spaced values and the reporting of math errors. Most functions stand alone and keep no state.
 * IntervalGrid builds on the multiple and decimal rounding and needs Set before its queries;
 * InvertMatrix runs GaussJordan with a dummy right side; CheckFinite turns a bad result into an
 * exception through HandleMathError. GaussJordan instead reports by return code and, given a
 * handler, an error text.
 */
#include "app/MathUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <new>

#include "app/AppTypes.h"
#include "app/ModuleErrorHandler.h"
#include "app/StringUtils.h"

namespace Utils {

namespace {

// Null marks an unknown type, which HandleMathError takes as nothing to throw.
const char* MathErrorName(int type)
{
    switch (type) {
    case MathErrorDomain: return "DOMAIN";
    case MathErrorSingularity: return "SING";
    case MathErrorOverflow: return "OVERFLOW";
    case MathErrorUnderflow: return "UNDERFLOW";
    case MathErrorTotalLoss: return "TLOSS";
    default: return nullptr;
    }
}

}  // namespace

// Scales by 10^n, rounds to a whole number and scales back: 2.375 with n = 2 becomes 237.5, then
// 238, then 2.38. Halves go up, also below zero, so -2.5 with n = 0 gives -2. A negative n rounds
// left of the decimal point.
double RoundTo(double x, int n)
{
    // Exact powers of ten for the usual decimals: the same values pow gives, without its cost
    // in the per-record formatting of the exchange-file writers.
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The table ends at 10^22, the largest power of ten a double holds exactly; other exponents go
    // to pow.
    const double f = n >= 0 && n < static_cast<int>(std::size(PowersOfTen))
                         ? PowersOfTen[n]
                         : std::pow(10.0, static_cast<double>(n));
    const double y = x * f;
    double r = 0.0;
    // The bound also keeps the cast within long long. Zero, negative values, NaN and infinities
    // must take the floor branch.
    if (y > 0.0 && y < 0x1p52) {
        // Positive and below 2^52, as the angles and lengths of the writers are: the
        // conversion is the floor and one more the ceiling, without their general code.
        const double lower = static_cast<double>(static_cast<long long>(y));
        r = (y - lower) < 0.5 ? lower : lower + 1.0;
    } else {
        const double lower = std::floor(y);
        r = (y - lower) < 0.5 ? lower : std::ceil(y);
    }
    // With x = 5 and n = 400 the scale is infinite and this division gives NaN, so x is returned
    // instead.
    const double rounded = r / f;
    // A scale beyond the double range has no decimals left to round away.
    return std::isfinite(rounded) || !std::isfinite(x) ? rounded : x;
}

double RoundHalfUp(double x)
{
    const double lower = std::floor(x);
    return (x - lower) < 0.5 ? lower : std::ceil(x);
}

// fmod keeps the sign of x, hence the two branches. With step 5, 7 leaves 2 and gives 7 + 3 = 10,
// while -7 leaves -2 and gives -5. A step of zero or less returns x unchanged.
double RoundUpToMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double r = std::fmod(x, step);
    if (r > 0.0)
        return x + (step - r);
    if (r < 0.0)
        return x - r;
    return x;
}

// Rounds towards minus infinity, not towards zero: with step 5, 7 gives 5, and -7 leaves -2 and
// gives -7 - 3 = -10.
double RoundDownToMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double r = std::fmod(x, step);
    if (r > 0.0)
        return x - r;
    if (r < 0.0)
        return x - (step + r);
    return x;
}

// A tie goes down: 7.5 with step 5 lies 2.5 from both 5 and 10 and gives 5.
double RoundToNearestMultiple(double x, double step)
{
    if (step <= 0.0)
        return x;
    const double up = RoundUpToMultiple(x, step);
    const double down = RoundDownToMultiple(x, step);
    return std::fabs(x - up) < std::fabs(x - down) ? up : down;
}

// The comparison is strict, so a tolerance of 0 is false even for equal values; NaN is false as
// well.
bool NearlyEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

bool NearlyEqual9(double a, double b)
{
    return NearlyEqual(a, b, 1e-9);
}

bool IsEven(int n)
{
    // The remainder of a negative odd number is -1: testing for 1 alone called -3 even.
    return n % 2 == 0;
}

bool IsOnInterval(int interval, bool useSecond, int a, int b)
{
    // Zero in a passes even when b is the selected number, and an interval of 1 or less lets
    // everything through, which also avoids a division by zero below.
    if (a == 0 || interval <= 1)
        return true;
    const int selected = useSecond ? b : a;
    return selected % interval == 0;
}

int CountDecimals(double x)
{
    // Decimals beyond the twelfth are rounded away before counting.
    const double rounded = RoundTo(x, 12);
    if (!std::isfinite(rounded))
        return 0;
    // Fifteen significant digits drop the binary noise that the rounding leaves behind.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 15);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t exponentPos = text.find('e');
    const std::string_view mantissa = text.substr(0, exponentPos);
    const size_t dot = mantissa.find('.');
    int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    // 1.5e-06 has seven decimals, not the characters of its exponent.
    if (exponentPos != std::string_view::npos) {
        std::string_view exponentText = text.substr(exponentPos + 1);
        // from_chars does not accept a leading plus sign and would leave the exponent at 0.
        if (!exponentText.empty() && exponentText.front() == '+')
            exponentText.remove_prefix(1);
        int exponent = 0;
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
        // For 1.5e-06 the mantissa has one decimal and the exponent is -6, so 1 + 6 = 7. A
        // positive exponent can push the count below zero, which the final max lifts to 0.
        decimals -= exponent;
    }
    return std::max(decimals, 0);
}

double Sec(double x)
{
    const double c = std::cos(x);
    // Only an exact zero is caught; close to a pole the result is finite but very large.
    return c == 0.0 ? 0.0 : 1.0 / c;
}

double Cot(double x)
{
    const double t = std::tan(x);
    return t == 0.0 ? 0.0 : 1.0 / t;
}

double Asinh(double x)
{
    // ln(x + sqrt(x^2 + 1)), without its cancellation for large negative x.
    return std::asinh(x);
}

double Atanh(double x)
{
    // ln((1 + x) / (1 - x)) / 2, without its loss of digits near 0.
    return x == 0.0 ? 0.0 : std::atanh(x);
}

double SafeAtan2(double y, double x)
{
    // This also matches negative zero, where std::atan2(0.0, -0.0) would give pi rather than 0.
    if (x == 0.0) {
        if (y > 0.0)
            return App::Pi / 2.0;
        if (y < 0.0)
            return -App::Pi / 2.0;
        return 0.0;
    }
    return std::atan2(y, x);
}

// Turns the point clockwise for a positive angle in radians: a quarter turn takes (1, 0) to (0,
// -1). The inputs are passed by value, so the outputs may be the same variables.
void RotatePoint(double angle, double x, double y, double& xOut, double& yOut)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    xOut = x * c + y * s;
    yOut = y * c - x * s;
}

// Brings value into 0 to period, then shifts it by at most one period towards previous. With
// period 360, 10 after 350 becomes 370, and 355 after 5 becomes -5. An unset previous leaves the
// reduced value.
void UnwrapAngle(double& value, double previous, double period)
{
    // Written as a negated test so that a NaN period is refused too.
    if (!(period > 0.0) || !std::isfinite(period))
        return;
    value = std::fmod(value, period);
    if (value < 0.0)
        value += period;
    if (App::IsUnset(previous))
        return;
    // Three quarters of a turn, not a half: bearings that swing widely still follow.
    if (value - previous > 0.75 * period)
        value -= period;
    else if (previous - value > 0.75 * period)
        value += period;
}

Complex ComplexAdd(const Complex& u, const Complex& v)
{
    return {u.re + v.re, u.im + v.im};
}

Complex ComplexMultiply(const Complex& u, const Complex& v)
{
    return {u.re * v.re - u.im * v.im, u.re * v.im + v.re * u.im};
}

// Multiplies by the conjugate of v over its squared length: (1 + 2i) / (1 + i) has m = 2 and gives
// 1.5 + 0.5i. A zero v is not caught and yields non-finite parts.
Complex ComplexDivide(const Complex& u, const Complex& v)
{
    const double m = v.re * v.re + v.im * v.im;
    return ComplexMultiply(u, {v.re / m, -v.im / m});
}

Complex ComplexScale(const Complex& u, double factor)
{
    return {u.re * factor, u.im * factor};
}

// Solves a * x = b in place by elimination with full pivoting: on success a holds its inverse and
// b the solution. A singular matrix returns the index of a column instead of a status constant.
// After a failure in or after the elimination, a and b are left partly or wholly overwritten.
int GaussJordan(Matrix& a, Vector& b, App::ModuleErrorHandler* errors)
{
    const auto report = [errors](const char* text) {
        if (errors)
            errors->AddError(text);
    };
    const size_t n = a.size();
    const bool square = std::all_of(a.begin(), a.end(), [n](const Vector& row) { return row.size() == n; });
    if (!square || b.size() != n) {
        report("Unable to compute matrix inverse");
        return GaussJordanFailed;
    }

    std::vector<size_t> columnOfStep;
    std::vector<size_t> rowOfStep;
    std::vector<int> pivotUse;
    try {
        columnOfStep.assign(n, 0);
        rowOfStep.assign(n, 0);
        pivotUse.assign(n, 0);
    }
    catch (const std::bad_alloc&) {
        report("gaussj allocation error");
        return GaussJordanFailed;
    }

    for (size_t i = 0; i < n; ++i) {
        double big = 0.0;
        bool found = false;
        size_t pivotRow = 0;
        size_t pivotColumn = 0;
        for (size_t j = 0; j < n; ++j) {
            // Each row serves as pivot row once; the swap below puts it at the index of its pivot
            // column, so one array marks both.
            if (pivotUse[j] == 1)
                continue;
            for (size_t k = 0; k < n; ++k) {
                if (pivotUse[k] == 0) {
                    // With >= an all-zero remainder still yields a pivot, which is then reported
                    // as singular; NaN fails the comparison and is never chosen.
                    if (std::fabs(a[j][k]) >= big) {
                        big = std::fabs(a[j][k]);
                        pivotRow = j;
                        pivotColumn = k;
                        found = true;
                    }
                }
                else if (pivotUse[k] > 1) {
                    report("Singular matrix");
                    return static_cast<int>(k);
                }
            }
        }
        // Only NaN elements remain: no pivot can be chosen.
        if (!found) {
            report("Unable to compute matrix inverse");
            return GaussJordanFailed;
        }
        ++pivotUse[pivotColumn];
        if (pivotRow != pivotColumn) {
            std::swap(a[pivotRow], a[pivotColumn]);
            std::swap(b[pivotRow], b[pivotColumn]);
        }
        rowOfStep[i] = pivotRow;
        columnOfStep[i] = pivotColumn;
        const size_t col = pivotColumn;
        if (a[col][col] == 0.0) {
            report("Singular matrix");
            return static_cast<int>(col);
        }
        const double inverse = 1.0 / a[col][col];
        // Set to 1 before scaling so that the inverse grows in the matrix's own storage: for a = 4
        // and b = 8 this leaves a = 0.25 and b = 2.
        a[col][col] = 1.0;
        for (double& element : a[col])
            element *= inverse;
        b[col] *= inverse;
        for (size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            // Saved before its element is cleared, since the whole row and b still need the
            // factor.
            const double d = a[r][col];
            a[r][col] = 0.0;
            for (size_t l = 0; l < n; ++l)
                a[r][l] -= a[col][l] * d;
            b[r] -= b[col] * d;
        }
    }
    // Row swaps of the matrix become column swaps of its inverse and must be undone last to first.
    // The solution in b is already in order.
    for (size_t l = n; l-- > 0;) {
        if (rowOfStep[l] == columnOfStep[l])
            continue;
        for (Vector& row : a)
            std::swap(row[rowOfStep[l]], row[columnOfStep[l]]);
    }

    // Overflow or NaN can spread without any pivot being zero, so the finished result is tested as
    // a whole.
    const auto finite = [](double v) { return std::isfinite(v); };
    const bool allFinite = std::all_of(b.begin(), b.end(), finite) &&
                           std::all_of(a.begin(), a.end(), [&](const Vector& row) {
                               return std::all_of(row.begin(), row.end(), finite);
                           });
    if (!allFinite) {
        report("Unable to compute matrix inverse");
        return GaussJordanFailed;
    }
    return GaussJordanSucceeded;
}

int InvertMatrix(Matrix& a)
{
    // The zero right side only satisfies GaussJordan's size check; its solution is discarded.
    Vector b(a.size(), 0.0);
    return GaussJordan(a, b);
}

Matrix ScaleMatrix(const Matrix& a, double factor)
{
    if (a.empty())
        return {};
    // The first row sets the width: shorter rows are filled with zeros, longer ones cut.
    const size_t columns = a.front().size();
    Matrix result(a.size(), Vector(columns, 0.0));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < columns && j < a[i].size(); ++j)
            result[i][j] = a[i][j] * factor;
    return result;
}

Vector MultiplyMatrixVector(const Matrix& a, const Vector& v)
{
    if (a.empty())
        return {};
    // Elements missing from a row or from v count as zero, surplus ones are ignored.
    const size_t columns = std::min(a.front().size(), v.size());
    Vector result(a.size(), 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < columns && j < a[i].size(); ++j)
            result[i] += a[i][j] * v[j];
    return result;
}

Vector AddVectors(const Vector& u, const Vector& v)
{
    // The result has the length of u; extra elements of v are dropped.
    Vector result(u);
    for (size_t i = 0; i < result.size() && i < v.size(); ++i)
        result[i] += v[i];
    return result;
}

Vector SubtractVectors(const Vector& u, const Vector& v)
{
    Vector result(u);
    for (size_t i = 0; i < result.size() && i < v.size(); ++i)
        result[i] -= v[i];
    return result;
}

void IntervalGrid::Set(double origin, double interval, int decimals)
{
    Origin = origin;
    Interval = interval;
    Decimals = decimals;
    // Distance of the origin above a multiple of the interval: origin 12 with interval 5 gives 2,
    // so the grid runs 7, 12, 17.
    Offset = origin - RoundDownToMultiple(origin, interval);
}

double IntervalGrid::Below(double x) const
{
    // Adding the offset can overshoot x: on that grid 11 gives 10 + 2 = 12, which is stepped back
    // to 7.
    double v = RoundDownToMultiple(x, Interval) + Offset;
    if (v > x)
        v -= Interval;
    return RoundTo(v, Decimals);
}

double IntervalGrid::Above(double x) const
{
    // The offset can land one interval too high: 11 gives 15 + 2 = 17, stepped back to 12. Exactly
    // on the grid, 12 also gives 17 and returns to 12 because the test includes equality.
    double v = RoundUpToMultiple(x, Interval) + Offset;
    // Without a positive interval there is no grid: x itself is the only value.
    if (Interval > 0.0 && v - x >= Interval)
        v -= Interval;
    return RoundTo(v, Decimals);
}

double IntervalGrid::Nearest(double x) const
{
    const double above = Above(x);
    const double below = Below(x);
    // A tie goes up, unlike RoundToNearestMultiple: 9.5 between 7 and 12 gives 12.
    return std::fabs(above - x) <= std::fabs(below - x) ? above : below;
}

int HandleMathError(const MathErrorRecord& record)
{
    const char* name = MathErrorName(record.type);
    if (!name)
        return 0;
    throw X_EMathError(std::string("Math error type ") + name + ": " + record.name + "; " +
                       FloatToStr(record.arg1) + ", " + FloatToStr(record.arg2));
}

// Returns a finite value unchanged, so it can wrap an expression. NaN is thrown as DOMAIN and
// either infinity as OVERFLOW; a null function name becomes an empty text.
double CheckFinite(double value, const char* function, double arg1, double arg2)
{
    if (std::isfinite(value))
        return value;
    MathErrorRecord record;
    record.type = std::isnan(value) ? MathErrorDomain : MathErrorOverflow;
    record.name = function ? function : "";
    record.arg1 = arg1;
    record.arg2 = arg2;
    record.retval = value;
    HandleMathError(record);
    return value;
}

}  // namespace Utils
