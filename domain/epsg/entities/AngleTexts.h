#pragma once
// Texts of angles in the EPSG degree-minute-second and hemisphere units, with
// "." as decimal separator always. Angles are decimal degrees. The kind is
// 1 latitude (N/S), 2 longitude (E/W), any other value the signed form.
// Readers turn "°", "'" and '"' into blanks; text that holds no number reads
// as 0, and missing trailing tokens end the reading.

#include <string>

namespace Domain::EPSG {

std::string FormatDMSHemisphere(double degrees, int kind);  // "52 30 0.00000 N"
std::string FormatDMHemisphere(double degrees, int kind);   // "33 52.06800 S"
std::string FormatDegreesHemisphere(double degrees, int kind);  // "151.20930 E"
std::string FormatSignedDMS(double degrees);  // "010 06 0.00000"
std::string FormatSignedDM(double degrees);   // "007 7.40741"
std::string FormatHemisphereDMS(double degrees, int kind);  // "E 151 12 33.48000"
std::string FormatHemisphereDM(double degrees, int kind);
std::string FormatHemisphereDegrees(double degrees, int kind);

double ParseDMSHemisphere(const std::string& text);  // D M S H
// Signed D M S: minutes and seconds take the sign of the degrees, also when
// the degrees are "-0" ("-0 30 15" is -0.504166...).
double ParseSignedDMS(const std::string& text);
double ParseSignedDMSText(const std::string& text);  // signed D M
double ParseDMHemisphere(const std::string& text);   // D M H
double ParseDegreesHemisphere(const std::string& text);  // D H
// Hemisphere letter first; an empty text reads as 0.
double ParseHemisphereDMS(const std::string& text);
double ParseHemisphereDM(const std::string& text);
double ParseHemisphereDegrees(const std::string& text);

// Where an angle text's hemisphere letter stands: nowhere (signed forms), first or last.
enum class HemisphereAt { None, First, Last };
// True when the text reads whole as an angle of its form: one to `numbers` numbers
// separated by blanks (degree signs, apostrophes and quotes count as blanks), with
// the hemisphere letter (N, S, E or W) required first, optional last, or absent.
// A text the readers above would read only in part ("12,5", "51 3x") is not one.
bool IsAngleText(const std::string& text, int numbers, HemisphereAt hemisphere);
// A D M S H text of unsigned numbers, as the coordinate conversion shows and
// takes angles ("052° 30' 00.000\"S"; "52 30 S" and "52.5" too): one to three
// numbers of digits and a point, then the hemisphere letter or none; a point
// alone for the last number is a seconds field the edit mask left unfilled
// ("052° 30' ."S" is 52.5 S). Reads it into degrees, negative for S and W;
// false, degrees untouched, for any other text, signed numbers included
// (their sign would be lost to the letter's).
bool TryParseUnsignedDMSHemisphere(const std::string& text, double& degrees);

}  // namespace Domain::EPSG
