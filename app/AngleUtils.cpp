#include "app/AngleUtils.h"

#include <cmath>
#include <limits>

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

namespace Utils {

namespace {

constexpr const char* Utf8DegreeSign = "\xC2\xB0";
constexpr const char* NarrowDegreeSign = "\xB0";  // Windows-1252

// Angles this far out are not angles: their whole part would not fit the integer fields.
constexpr double LargestPrintableDegrees = 2.0e9;

bool IsPrintableAngle(double degrees)
{
    return std::isfinite(degrees) && std::fabs(degrees) < LargestPrintableDegrees;
}

// Floor of a non-negative value as an integer, saturated instead of overflowing.
int WholePart(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::floor(value));
}

// Adding 0.0 turns a rounded -0.0 into 0.0, which prints without a sign.
std::string ZeroPaddedFixed(double value, int decimals, int width)
{
    return FormatFixedZeroPadded(value + 0.0, width, decimals);
}

// The degree-minute-second text in double precision: the seconds are rounded to the
// decimals printed and 60 is carried, so 59.9996 seconds never shows as "60.000".
std::string BuildDMS(double degrees, int axis, bool plain, const char* degreeSign)
{
    if (!IsPrintableAngle(degrees))
        return {};
    const char letter = GetHemisphereLetter(degrees, axis);
    const double d = RoundTo(std::fabs(degrees), 9);
    int wholeDegrees = WholePart(d);
    const double m = (d - wholeDegrees) * 60.0;
    int minutes = WholePart(m);
    double seconds = (m - minutes) * 60.0;
    NormalizeDMS(wholeDegrees, minutes, seconds, 3);

    const std::string minutesText = FormatIntZeroPadded(minutes, 2);
    const std::string secondsText = ZeroPaddedFixed(seconds, 3, 6);
    if (!plain)
        return FormatIntZeroPadded(wholeDegrees, 3) + degreeSign + " " + minutesText + "' " + secondsText +
               "\"" + letter;
    const int degreeWidth = axis == LatitudeAxis ? 2 : 3;
    return FormatIntZeroPadded(wholeDegrees, degreeWidth) + " " + minutesText + " " + secondsText + " " + letter;
}

// Columns start at 1; a field past the end is cut there, one starting beyond it is empty.
std::string Field(const std::string& text, int startColumn, int count)
{
    std::string field;
    CopyNarrowField(text.c_str(), startColumn, count, field);
    return field;
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C real conversion with ".": leading white space and an optional sign, then the longest
// number that follows ("24.480\"" reads 24.48); 0 when none.
double ReadLeadingReal(std::string_view text)
{
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    return ReadLeadingNumber(text).value_or(0.0);
}

}  // namespace

char GetHemisphereLetter(double angle, int axis)
{
    if (axis == LatitudeAxis)
        return angle < 0.0 ? 'S' : 'N';
    if (axis == LongitudeAxis)
        return angle < 0.0 ? 'W' : 'E';
    return ' ';
}

void DegreesToDM(double degrees, int axis, int& wholeDegrees, double& minutes, char& hemisphere)
{
    hemisphere = GetHemisphereLetter(degrees, axis);
    const double d = RoundTo(std::fabs(degrees), 9);
    wholeDegrees = WholePart(d);
    minutes = RoundTo((d - wholeDegrees) * 60.0, 5);
    if (minutes >= 59.99999) {
        ++wholeDegrees;
        minutes = 0.0;
    }
}

void RadiansToDM(double radians, int axis, int& wholeDegrees, double& minutes, char& hemisphere)
{
    DegreesToDM(radians * App::RadToDeg, axis, wholeDegrees, minutes, hemisphere);
}

void DegreesToDMS(double degrees, int& wholeDegrees, int& minutes, double& seconds, int* sign)
{
    const double c = RoundTo(degrees, 9);
    if (sign)
        *sign = c < 0.0 ? -1 : 1;
    const double d = std::fabs(c);
    wholeDegrees = WholePart(d);
    const double f = RoundTo(d - wholeDegrees, 8) * 60.0;
    minutes = WholePart(f);
    seconds = RoundTo((f - minutes) * 60.0, 7);
    if (seconds > 59.999999) {
        seconds = 0.0;
        ++minutes;
    }
}

void RadiansToDMS(double radians, int axis, int& wholeDegrees, int& minutes, double& seconds,
                  char& hemisphere)
{
    hemisphere = GetHemisphereLetter(radians, axis);
    const double e = RoundTo(std::fabs(radians) * App::RadToDeg, 9);
    wholeDegrees = WholePart(e);
    const double g = RoundTo((e - wholeDegrees) * 60.0, 7);
    minutes = WholePart(g);
    seconds = (g - minutes) * 60.0;
}

void NormalizeDMS(int& degrees, int& minutes, double& seconds, int decimals)
{
    seconds = RoundTo(seconds, decimals);
    if (seconds >= 60.0) {
        seconds = RoundTo(seconds - 60.0, decimals);
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++degrees;
    }
}

double DMSToDegrees(int degrees, int minutes, double seconds, char hemisphere)
{
    return DMSToDegreesReal(degrees, minutes, seconds, hemisphere);
}

double DMSToDegreesReal(double degrees, double minutes, double seconds, char hemisphere)
{
    const char letter = (hemisphere >= 'a' && hemisphere <= 'z') ? static_cast<char>(hemisphere - 'a' + 'A')
                                                                 : hemisphere;
    if (letter == 'S' || letter == 'W')
        return -degrees - minutes / 60.0 - seconds / 3600.0;
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

void FormatDMSBuffer(double degrees, int axis, std::string& narrowBuffer, bool plain)
{
    narrowBuffer = BuildDMS(degrees, axis, plain, NarrowDegreeSign);
}

std::string FormatDMS(double degrees, int axis, bool plain)
{
    return BuildDMS(degrees, axis, plain, Utf8DegreeSign);
}

std::string FormatDMSFromRadians(double radians, int axis, bool plain)
{
    return FormatDMS(radians * App::RadToDeg, axis, plain);
}

std::string FormatDM(double degrees, int axis, bool plain)
{
    if (!IsPrintableAngle(degrees))
        return {};
    int wholeDegrees = 0;
    double minutes = 0.0;
    char letter = ' ';
    DegreesToDM(degrees, axis, wholeDegrees, minutes, letter);
    // Minutes from 59.99995 print as "60.0000" with four decimals: carry them as well.
    minutes = RoundTo(minutes, 4);
    if (minutes >= 60.0) {
        minutes = 0.0;
        ++wholeDegrees;
    }
    const std::string minutesText = ZeroPaddedFixed(minutes, 4, 7);
    if (!plain)
        return FormatIntZeroPadded(wholeDegrees, 3) + Utf8DegreeSign + " " + minutesText + "' " + letter;
    const int degreeWidth = axis == LatitudeAxis ? 2 : 3;
    return FormatIntZeroPadded(wholeDegrees, degreeWidth) + " " + minutesText + " " + letter;
}

std::string FormatDMFromRadians(double radians, int axis, bool plain)
{
    return FormatDM(radians * App::RadToDeg, axis, plain);
}

std::string FormatBearingDMS(double bearingRadians)
{
    double degrees = bearingRadians * App::RadToDeg;
    if (!IsPrintableAngle(degrees))
        return {};
    if (degrees < 0.0)
        degrees += 360.0;
    const double d = RoundTo(degrees, 9);
    int wholeDegrees = WholePart(d);
    const double m = (d - wholeDegrees) * 60.0;
    int minutes = WholePart(m);
    double seconds = (m - minutes) * 60.0;
    NormalizeDMS(wholeDegrees, minutes, seconds, 4);
    // A bearing that rounds up to a full turn is north.
    if (wholeDegrees == 360 && minutes == 0 && seconds == 0.0)
        wholeDegrees = 0;
    // Six characters with four decimals: seconds below 10 keep a single integer digit.
    return FormatIntZeroPadded(wholeDegrees, 3) + Utf8DegreeSign + " " + FormatIntZeroPadded(minutes, 2) + "' " +
           ZeroPaddedFixed(seconds, 4, 6) + "\"";
}

double ParseFixedDMS(std::string_view narrowText)
{
    const std::string text(narrowText);
    const int degrees = TextToIntSkipBlanks(Field(text, 1, 3));
    const int minutes = TextToIntSkipBlanks(Field(text, 6, 2));
    const double seconds = ReadLeadingReal(Field(text, 10, 7));
    char letter = ' ';
    const std::string letterField = Field(text, 17, 1);
    if (!letterField.empty())
        letter = letterField.front();
    // Texts written with a blank before the letter carry it one column further.
    if (letter == ' ' && narrowText.size() >= 18)
        letter = narrowText[17];
    return DMSToDegrees(degrees, minutes, seconds, letter);
}

double ParseFixedDMSText(const std::string& text)
{
    // Windows-1252 keeps one byte per character, the degree sign included.
    return ParseFixedDMS(Utf8ToCp1252(text));
}

double ParseFixedDMSToRadians(std::string_view narrowText)
{
    return ParseFixedDMS(narrowText) * App::DegToRad;
}

double ParseFixedDMSTextToRadians(const std::string& text)
{
    return ParseFixedDMSText(text) * App::DegToRad;
}

double WrappedAngleDistance(double a, double b, double turn) { return std::fabs(std::remainder(a - b, turn)); }

double AngleDifference(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::numeric_limits<double>::quiet_NaN();
    constexpr double twoPi = 2.0 * App::Pi;
    double f = std::fabs(a - b);
    // Subtracting turns one at a time never ends for huge values: reduce those first.
    if (f > 1024.0 * twoPi)
        f = std::fmod(f, twoPi);
    while (f > App::Pi)
        f -= twoPi;
    return f;
}

double BearingDegrees(double e1, double n1, double e2, double n2)
{
    double bearing = SafeAtan2(e2 - e1, n2 - n1) * App::RadToDeg;
    if (bearing < 0.0)
        bearing += 360.0;
    if (bearing >= 360.0)
        bearing -= 360.0;
    return bearing;
}

double NormalizeDegrees(double degrees)
{
    if (degrees < 0.0)
        return degrees + 360.0;
    if (degrees >= 360.0)
        return degrees - 360.0;
    return degrees;
}

}  // namespace Utils
