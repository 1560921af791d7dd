#pragma once
// Angles split into degrees, minutes and seconds, printed with hemisphere letters,
// read back from fixed-column texts, and bearings normalised. No state.
//
// Axis selector: 0 a latitude (letters N/S), 1 a longitude (E/W), any other value an angle
// without hemisphere (blank letter). A split angle carries its magnitude in the numbers and
// its sign in the letter; zero (also -0.0) counts as positive.
//
// Every text uses "." as decimal point whatever the locale. Texts returned as std::string
// are UTF-8 (the degree sign U+00B0); "narrow" texts are Windows-1252 (the degree sign is the
// single byte 0xB0), as the exchange files hold them.

#include <string>
#include <string_view>

namespace Utils {

constexpr int LatitudeAxis = 0;
constexpr int LongitudeAxis = 1;
constexpr int NoHemisphereAxis = 2;

char GetHemisphereLetter(double angle, int axis);

// Whole degrees and minutes rounded to 5 decimals; minutes of 59.99999 or more roll into degrees.
void DegreesToDM(double degrees, int axis, int& wholeDegrees, double& minutes, char& hemisphere);
void RadiansToDM(double radians, int axis, int& wholeDegrees, double& minutes, char& hemisphere);
// Seconds rounded to 7 decimals; seconds above 59.999999 roll into the minutes, but minutes are
// not carried (10.999999999 gives 10, 60, 0): pass the result through NormalizeDMS.
// sign, when given, receives +1 or -1.
void DegreesToDMS(double degrees, int& wholeDegrees, int& minutes, double& seconds, int* sign = nullptr);
// Seconds unrounded; callers round and carry with NormalizeDMS, as a rule to 3 decimals.
void RadiansToDMS(double radians, int axis, int& wholeDegrees, int& minutes, double& seconds,
                  char& hemisphere);
// Seconds rounded to the decimals; 60 seconds carried into minutes, then 60 minutes into degrees.
void NormalizeDMS(int& degrees, int& minutes, double& seconds, int decimals);
// "S" and "W" (either case) negate; the numbers are used as they come.
double DMSToDegrees(int degrees, int minutes, double seconds, char hemisphere);
double DMSToDegreesReal(double degrees, double minutes, double seconds, char hemisphere);

// 033° 51' 24.480"S (plain: "33 51 24.480 S" for a latitude, "151 12 33.480 E" otherwise).
// Seconds are rounded to the 3 printed decimals and 60 is carried, so no text shows 60 seconds
// or 60 minutes. A non-finite angle gives an empty text.
void FormatDMSBuffer(double degrees, int axis, std::string& narrowBuffer, bool plain);
std::string FormatDMS(double degrees, int axis, bool plain);
std::string FormatDMSFromRadians(double radians, int axis, bool plain);
// 033° 51.4080' S (plain: "33 51.4080 S"); minutes carried once they print as 60.0000.
std::string FormatDM(double degrees, int axis, bool plain);
std::string FormatDMFromRadians(double radians, int axis, bool plain);
// 349° 45' 0.0000" for a bearing in radians, negative ones turned into [0, 360).
std::string FormatBearingDMS(double bearingRadians);

// Fixed columns (from 1): degrees 1-3, minutes 6-7, seconds 10-16, hemisphere 17, the layout of
// the non-plain FormatDMS text. A text that ends early reads the missing fields as 0 and a blank
// letter; a blank column 17 followed by a letter in column 18 also gives the hemisphere.
double ParseFixedDMS(std::string_view narrowText);
// The same for a UTF-8 text, where each character (the degree sign too) is one column.
double ParseFixedDMSText(const std::string& text);
double ParseFixedDMSToRadians(std::string_view narrowText);
double ParseFixedDMSTextToRadians(const std::string& text);

// |a - b| reduced by whole turns into (-pi, pi]; a non-finite input gives NaN.
double AngleDifference(double a, double b);
// How far apart two angles are across the wrap of a turn (in the angles' unit: 2 pi,
// 360, 400): 0.4 and 359.8 degrees are 0.6 apart; in [0, turn / 2].
double WrappedAngleDistance(double a, double b, double turn);
// Grid bearing from the first to the second point, clockwise from north, in [0, 360).
double BearingDegrees(double e1, double n1, double e2, double n2);
// Moves the angle by one turn at most: (-360, 720) comes back in [0, 360).
double NormalizeDegrees(double degrees);

}  // namespace Utils
