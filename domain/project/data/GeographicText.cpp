/*
 * Turns a latitude and longitude in radians into texts of zero-padded numbers, each ending in its
 * hemisphere letter. FormatGeographicPair picks one of two layouts and applies it to both angles;
 * each layout splits the angle, settles the rounding and only then pads the parts.
 */
#include "domain/project/data/GeographicText.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

namespace Domain {

namespace {

// Used for both the rounding and the printing, which must agree for the carry to work. The total
// widths 7 and 6 passed below allow two digits, the point and these decimals.
constexpr int MinuteDecimals = 4;
constexpr int SecondDecimals = 3;

std::string FormatDM(double radians, int axis, int degreeDigits)
{
    int degrees = 0;
    double minutes = 0.0;
    char hemisphere = ' ';
    Utils::RadiansToDM(radians, axis, degrees, minutes, hemisphere);
    // Rounded as shown, so that 59.99996 minutes reads as the next degree, not "60.0000".
    minutes = Utils::RoundTo(minutes, MinuteDecimals);
    if (minutes >= 60.0) {
        minutes = 0.0;
        ++degrees;
    }
    return Utils::FormatIntZeroPadded(degrees, degreeDigits) + " " +
           Utils::FormatFixedZeroPadded(minutes, 7, MinuteDecimals) + " " + hemisphere;
}

std::string FormatDMS(double radians, int axis, int degreeDigits)
{
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
    Utils::RadiansToDMS(radians, axis, degrees, minutes, seconds, hemisphere);
    Utils::NormalizeDMS(degrees, minutes, seconds, SecondDecimals);
    return Utils::FormatIntZeroPadded(degrees, degreeDigits) + " " + Utils::FormatIntZeroPadded(minutes, 2) + " " +
           Utils::FormatFixedZeroPadded(seconds, 6, SecondDecimals) + " " + hemisphere;
}

}  // namespace

void FormatGeographicPair(double latitude, double longitude, bool decimalMinutes, std::string& latitudeText,
                          std::string& longitudeText)
{
    if (decimalMinutes) {
        // Latitude degrees reach 90 and need two digits, longitude degrees reach 180 and need
        // three.
        latitudeText = FormatDM(latitude, Utils::LatitudeAxis, 2);
        longitudeText = FormatDM(longitude, Utils::LongitudeAxis, 3);
    } else {
        latitudeText = FormatDMS(latitude, Utils::LatitudeAxis, 2);
        longitudeText = FormatDMS(longitude, Utils::LongitudeAxis, 3);
    }
}

}  // namespace Domain
