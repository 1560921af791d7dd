/*
 * Splits angles in radians into whole degrees, minutes and seconds or decimal minutes, and joins
 * the former into fixed-width text. Rounding is settled while splitting, before any digits are
 * printed, so that a column does not show 60 seconds or 60 minutes.
 */
#include "domain/preplot/output/ReportColumns.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <algorithm>

namespace Domain::ReportColumns {

int ClampDecimals(int decimals) { return std::clamp(decimals, 0, 9); }

DMS SplitDMS(double radians, int axis)
{
    DMS angle;
    Utils::RadiansToDMS(radians, axis, angle.degrees, angle.minutes, angle.seconds, angle.hemisphere);
    Utils::NormalizeDMS(angle.degrees, angle.minutes, angle.seconds, 3);
    return angle;
}

DM SplitDM(double radians, int axis)
{
    DM angle;
    Utils::RadiansToDM(radians, axis, angle.degrees, angle.minutes, angle.hemisphere);
    // The columns print 4 decimals: a value that would print as 60.0000 moves into the degree.
    if (Utils::RoundTo(angle.minutes, 4) >= 60.0) {
        // 12 degrees 59.99996 minutes becomes 13 degrees 0; 59.99994 is left alone, since it
        // prints as 59.9999.
        angle.minutes = 0.0;
        ++angle.degrees;
    }
    return angle;
}

std::string FormatAngle(double radians, int axis, bool degreeSigns)
{
    const DMS angle = SplitDMS(radians, axis);
    const int degreeDigits = axis == Utils::LongitudeAxis ? 3 : 2;
    std::string text = Utils::FormatIntZeroPadded(angle.degrees, degreeDigits);
    text += degreeSigns ? "\u00B0 " : " ";
    text += Utils::FormatIntZeroPadded(angle.minutes, 2);
    text += degreeSigns ? "' " : " ";
    // Six characters with three decimals keep the column aligned: 5.25 seconds print as "05.250".
    text += Utils::FormatFixedZeroPadded(angle.seconds, 6, 3);
    if (degreeSigns)
        text += '"';
    text += ' ';
    text += angle.hemisphere;
    return text;
}

}  // namespace Domain::ReportColumns
