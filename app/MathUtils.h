#pragma once
// Free numeric functions shared by the whole system: rounding, tolerant
// comparison, a few trigonometric helpers, small complex and matrix arithmetic,
// a snapping grid, and the reporting of non-finite results as X_EMathError.

#include <stdexcept>
#include <string>
#include <vector>

namespace App {
class ModuleErrorHandler;
}

namespace Utils {

// --- Rounding, comparison and counting ---------------------------------------

// x rounded to n decimals; a scaled fraction of 0.5 or more goes toward plus infinity (-2.5 -> -2).
// When the scaling overflows (n far beyond what a double holds) x comes back unchanged.
double RoundTo(double x, int n);
double RoundHalfUp(double x);
// Multiples of a positive step; a step of 0 or less returns x unchanged.
double RoundUpToMultiple(double x, double step);
double RoundDownToMultiple(double x, double step);
// A tie takes the lower multiple.
double RoundToNearestMultiple(double x, double step);
// Strict: abs(a - b) < tolerance.
bool NearlyEqual(double a, double b, double tolerance);
bool NearlyEqual9(double a, double b);

bool IsEven(int n);
// True when a is 0, or interval is 1 or less, or the selected value (b when useSecond, else a)
// is a multiple of interval.
bool IsOnInterval(int interval, bool useSecond, int a, int b);
// Decimals of x once rounded to 12 decimals and written with 15 significant digits
// (0.1 + 0.2 has 1); 0 for whole and non-finite values.
int CountDecimals(double x);

// --- Trigonometry and angles (radians) ----------------------------------------

// 1 / cos x; 0 when cos x is exactly 0.
double Sec(double x);
// 1 / tan x; 0 when tan x is exactly 0.
double Cot(double x);
double Asinh(double x);
// 0 for x = 0.
double Atanh(double x);
// atan2(y, x); for x exactly 0: pi/2 for y > 0, -pi/2 for y < 0, 0 for y = 0.
double SafeAtan2(double y, double x);
// x' = x cos a + y sin a, y' = y cos a - x sin a.
void RotatePoint(double angle, double x, double y, double& xOut, double& yOut);
// Brings value into [0, period), then moves it by at most one period so that it follows
// previous across the wrap (threshold 0.75 of the period). An App::UnsetDouble previous
// only reduces; a period of 0 or less, or a non-finite one, leaves value unchanged.
void UnwrapAngle(double& value, double previous, double period);

// --- Complex numbers ----------------------------------------------------------

struct Complex {
    double re = 0.0;
    double im = 0.0;
};

Complex ComplexAdd(const Complex& u, const Complex& v);
Complex ComplexMultiply(const Complex& u, const Complex& v);
// Division by zero gives non-finite parts; callers check them.
Complex ComplexDivide(const Complex& u, const Complex& v);
Complex ComplexScale(const Complex& u, double factor);

// --- Matrices and vectors -----------------------------------------------------

using Vector = std::vector<double>;
using Matrix = std::vector<Vector>;

// GaussJordan status: -1 success, -2 failure (shape, allocation or a non-finite result);
// 0 or more: singular, the column at which it was detected (a is then partly eliminated).
constexpr int GaussJordanSucceeded = -1;
constexpr int GaussJordanFailed = -2;

// Gauss-Jordan elimination with full pivoting: a (n x n) becomes its inverse and b (n values)
// the solution of a x = b. Failures are reported through the status and, when errors is given,
// as one of "gaussj allocation error", "Singular matrix", "Unable to compute matrix inverse".
int GaussJordan(Matrix& a, Vector& b, App::ModuleErrorHandler* errors = nullptr);
// a replaced by its inverse; returns the GaussJordan status (no message anywhere).
int InvertMatrix(Matrix& a);
// Every row as long as the first; an empty matrix gives an empty one.
Matrix ScaleMatrix(const Matrix& a, double factor);
// r values, sum over j < columns of the first row of a[i][j] * v[j]; elements missing from a
// short row or a short v count as 0.
Vector MultiplyMatrixVector(const Matrix& a, const Vector& v);
// One value per element of u; elements missing from a short v count as 0.
Vector AddVectors(const Vector& u, const Vector& v);
Vector SubtractVectors(const Vector& u, const Vector& v);

// --- Interval grid ------------------------------------------------------------

// The values Offset + k * Interval, rounded to Decimals; used to snap plot axes.
class IntervalGrid {
public:
    IntervalGrid() = default;

    void Set(double origin, double interval, int decimals);
    // Largest grid value not above x.
    double Below(double x) const;
    // Smallest grid value not below x.
    double Above(double x) const;
    // The nearer of Above and Below; a tie takes Above.
    double Nearest(double x) const;

    double Origin = 0.0;
    double Interval = 0.0;
    double Offset = 0.0;
    int Decimals = 0;
};

// --- Maths errors -------------------------------------------------------------

// Kinds of a maths error, numbered as the C run time numbers them.
constexpr int MathErrorDomain = 1;
constexpr int MathErrorSingularity = 2;
constexpr int MathErrorOverflow = 3;
constexpr int MathErrorUnderflow = 4;
constexpr int MathErrorTotalLoss = 5;
constexpr int MathErrorPartialLoss = 6;

struct MathErrorRecord {
    int type = 0;
    std::string name;  // the failing function
    double arg1 = 0.0;
    double arg2 = 0.0;
    double retval = 0.0;
};

class X_EMathError : public std::runtime_error {
public:
    explicit X_EMathError(const std::string& message) : std::runtime_error(message) {}
};

// "Math error type OVERFLOW: hypot; 1e+308, 1e+308" (arguments as FloatToStr writes them). Raises X_EMathError for the kinds 1 to 5;
// returns 0 (not handled) for any other kind.
int HandleMathError(const MathErrorRecord& record);
// Maths errors are found by testing results, never by a run-time handler: value comes back
// when finite, else X_EMathError is raised (DOMAIN for NaN, OVERFLOW for infinity).
double CheckFinite(double value, const char* function, double arg1, double arg2 = 0.0);

}  // namespace Utils
