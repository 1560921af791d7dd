#include "domain/px11/types/Variant.h"

#include "app/Cp1252.h"
#include "app/DateTime.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/px11/types/Px11DataTypes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace Domain::Px11 {
namespace {

constexpr long long MillisecondsPerDay = 86400000LL;
// Seconds are kept to the microsecond; a value that rounds up to a whole minute is
// held just below it rather than written as second 60.
constexpr double LargestSeconds = 59.999999;
// Date-times beyond this many days from 1899-12-30 lie outside years 1 to 9999 by
// far; formatting them as a date would only produce garbage.
constexpr double LargestDateTimeDays = 1.0e7;
// Angles are split into whole degrees and minutes held in 64-bit integers; a
// number this far beyond any angle has no degree notation.
constexpr double LargestAngle = 1.0e12;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the parts of a time or angle notation from the trimmed text in the
// system's 8-bit code page, so that a separator such as the degree sign is one
// character part.
class PartReader {
public:
    PartReader(std::string_view text, bool skipBlanks)
        : text(Utils::Utf8ToCp1252(Utils::Trim(text))), skipBlanks(skipBlanks)
    {
    }

    // Optional sign and decimal digits that fit a signed 32-bit integer.
    std::optional<int> Integer()
    {
        SkipBlanks();
        std::size_t end = pos;
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        const std::size_t digitsStart = end;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        if (end == digitsStart)
            return std::nullopt;
        long long number = 0;
        for (std::size_t i = digitsStart; i < end; ++i) {
            number = number * 10 + (text[i] - '0');
            if (number > static_cast<long long>(INT_MAX) + 1)
                return std::nullopt;
        }
        if (text[pos] == '-')
            number = -number;
        if (number > INT_MAX || number < INT_MIN)
            return std::nullopt;
        pos = end;
        return static_cast<int>(number);
    }

    // A decimal number with optional point and exponent, "." whatever the locale.
    // An "E" not followed by exponent digits is left unread, so that "12.5E" keeps
    // its hemisphere letter.
    std::optional<double> Number()
    {
        SkipBlanks();
        std::size_t end = pos;
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        std::size_t digits = 0;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
            ++digits;
        }
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (end < text.size() && IsDigit(text[end])) {
                ++end;
                ++digits;
            }
        }
        if (digits == 0)
            return std::nullopt;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            std::size_t exponent = end + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;
            if (exponent < text.size() && IsDigit(text[exponent])) {
                while (exponent < text.size() && IsDigit(text[exponent]))
                    ++exponent;
                end = exponent;
            }
        }
        std::size_t start = pos;
        if (text[start] == '+')
            ++start;
        double number = 0.0;
        const auto result = std::from_chars(text.data() + start, text.data() + end, number);
        if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(number))
            return std::nullopt;
        pos = end;
        return number;
    }

    std::optional<char> Character()
    {
        SkipBlanks();
        if (pos >= text.size())
            return std::nullopt;
        return text[pos++];
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipBlanks()
    {
        if (skipBlanks)
            while (pos < text.size() && IsBlank(text[pos]))
                ++pos;
    }

    std::string text;
    std::size_t pos = 0;
    bool skipBlanks;
};

// Milliseconds since 1899-12-30 on a straight time line. A negative date-time
// counts its date backwards and its time of day forwards (-1.25 is 29 Dec 1899 06:00).
long long ToLinearMilliseconds(double dateTime)
{
    const double days = std::trunc(dateTime);
    const double fraction = std::fabs(dateTime - days);
    const long long ms = std::llround(fraction * static_cast<double>(MillisecondsPerDay));
    const long long whole = static_cast<long long>(days) * MillisecondsPerDay;
    return dateTime < 0.0 ? whole - ms : whole + ms;
}

double FromLinearMilliseconds(long long ms)
{
    long long days = ms / MillisecondsPerDay;
    long long rest = ms % MillisecondsPerDay;
    if (rest < 0) {
        rest += MillisecondsPerDay;
        --days;
    }
    const double time = static_cast<double>(rest) / static_cast<double>(MillisecondsPerDay);
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

// "%0*d": at least width characters, the sign counted in the width.
std::string PaddedInteger(long long number, int width)
{
    std::string digits = std::to_string(number < 0 ? -number : number);
    const int size = static_cast<int>(digits.size()) + (number < 0 ? 1 : 0);
    if (size < width)
        digits.insert(0, static_cast<std::size_t>(width - size), '0');
    return number < 0 ? "-" + digits : digits;
}

// A picture mask of integerDigits "0"s, a point and decimals "0"s: the integer
// digits zero-filled, a leading "-" outside them, "." whatever the locale. A value
// that rounds to zero is written without a sign.
std::string MaskFixed(double number, int integerDigits, int decimals)
{
    // Room for the 309 integer digits of the largest double.
    char buffer[400];
    const char* end = Utils::ToCharsFixed(buffer, buffer + sizeof buffer, std::fabs(number), decimals);
    const std::string_view digits(buffer, end ? static_cast<std::size_t>(end - buffer) : 0);
    const std::size_t point = digits.find('.');
    const std::size_t integerLength = point == std::string_view::npos ? digits.size() : point;
    const bool negative = number < 0.0 && digits.find_first_not_of("0.") != std::string_view::npos;
    const std::size_t zeros = static_cast<int>(integerLength) < integerDigits
                                  ? static_cast<std::size_t>(integerDigits - static_cast<int>(integerLength))
                                  : 0;
    std::string text;
    text.reserve((negative ? 1 : 0) + zeros + digits.size());
    if (negative)
        text += '-';
    text.append(zeros, '0');
    text += digits;
    return text;
}

std::string MaskInteger(long long number, int integerDigits)
{
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (static_cast<int>(digits.size()) < integerDigits)
        digits.insert(0, static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

// Mask "0.0#####": one to six decimals, trailing zeros dropped.
std::string MaskShortFloat(double number)
{
    std::string text = MaskFixed(number, 1, 6);
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

// Mask "0.0########E+0": one digit before the point, one to nine after it, the
// exponent with its sign and as many digits as it needs.
std::string MaskEngineering(double number)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific, 9);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    while (mantissa.size() >= 2 && mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.')
        mantissa.pop_back();
    int exponent = 0;
    const char* first = text.data() + e + 1;
    if (*first == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), exponent);
    if (number == 0.0) {
        mantissa = "0.0";
        exponent = 0;
    }
    return mantissa + "E" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

// Degrees, minutes and seconds of a non-negative angle, rounded to the written
// decimals of the last unit, with a last unit that rounds to 60 carried upward so
// that no "60" is ever written.
struct DegreeMinutes {
    long long degrees;
    double minutes;
};

DegreeMinutes SplitMinutes(double angle, int minuteDecimals)
{
    DegreeMinutes parts{static_cast<long long>(std::floor(angle)), 0.0};
    parts.minutes = Utils::RoundTo((angle - std::floor(angle)) * 60.0, minuteDecimals);
    if (parts.minutes >= 60.0) {
        parts.minutes = 0.0;
        ++parts.degrees;
    }
    return parts;
}

struct DegreeMinuteSeconds {
    long long degrees;
    long long minutes;
    double seconds;
};

DegreeMinuteSeconds SplitSeconds(double angle, int secondDecimals)
{
    const double d = std::floor(angle);
    const double m = (angle - d) * 60.0;
    const double n = std::floor(m);
    DegreeMinuteSeconds parts{static_cast<long long>(d), static_cast<long long>(n),
                              Utils::RoundTo((m - n) * 60.0, secondDecimals)};
    if (parts.seconds >= 60.0) {
        parts.seconds = 0.0;
        ++parts.minutes;
    }
    if (parts.minutes >= 60) {
        parts.minutes -= 60;
        ++parts.degrees;
    }
    return parts;
}

// Date-time parts in the date-time convention, time of day to the whole second
// (milliseconds dropped).
struct ClockTime {
    int hour;
    int minute;
    int second;
};

ClockTime ClockOf(long long millisecondsOfDay)
{
    const long long seconds = millisecondsOfDay / 1000;
    return ClockTime{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60)};
}

}  // namespace

Variant Variant::FromText(std::string text, std::int32_t dataType)
{
    Variant variant;
    variant.present = true;
    variant.text = std::move(text);
    variant.dataType = dataType;
    variant.Parse();
    return variant;
}

Variant Variant::FromNumber(double number, std::int32_t dataType, std::int32_t axis)
{
    Variant variant;
    variant.present = true;
    variant.dataType = dataType;
    variant.axis = axis;
    if (dataType != TextType) {
        variant.value = number;
        variant.Format();
    }
    return variant;
}

Variant Variant::FromValue(double value, std::int32_t dataType) { return FromNumber(value, dataType, NoAxis); }

Variant Variant::FromTimeValue(double value, std::int32_t microseconds, std::int32_t dataType)
{
    Variant variant = FromNumber(Null, dataType, NoAxis);
    variant.microseconds = microseconds;
    variant.hasMicroseconds = true;
    if (dataType != TextType) {
        variant.value = value;
        variant.Format();
    }
    return variant;
}

Variant Variant::FromAngle(double value, std::int32_t dataType, std::int32_t axis)
{
    return FromNumber(value, dataType, axis);
}

void Variant::SetDataType(std::int32_t newDataType, std::int32_t newAxis)
{
    dataType = newDataType;
    axis = newAxis;
    if (value != Null)
        Format();
    else
        Parse();
}

void Variant::SetText(std::string newText)
{
    text = std::move(newText);
    TakeText();
}

void Variant::AssignText(std::string_view newText)
{
    text.assign(newText);
    TakeText();
}

void Variant::TakeText()
{
    present = true;
    if (dataType == NoDataType) {
        ForgetDerivedMicroseconds();
        value = Null;
    } else {
        Parse();
    }
}

void Variant::SetPrecision(std::int32_t newPrecision)
{
    precision = newPrecision;
    Format();
}

std::int32_t Variant::GetMicroseconds() const
{
    if (value != Null && !IsTimeType() && !hasMicroseconds && std::isfinite(value)) {
        // Rounded to the microsecond before truncating, so that 0.3 gives 300000
        // and not the 299999 of its binary fraction.
        const double fraction = (value - std::trunc(value)) * 1000000.0;
        microseconds = static_cast<std::int32_t>(std::trunc(Utils::RoundTo(fraction, 6)));
        hasMicroseconds = true;
        microsecondsDerived = true;
    }
    return microseconds;
}

bool Variant::HoldsTextButNoNumber() const
{
    if (!present || HasNumber() || dataType == NoDataType || dataType == TextType)
        return false;
    return text.find_first_not_of(" \t") != std::string::npos;
}

bool Variant::IsTimeDataType(std::int32_t dataType)
{
    return dataType == RelativeTimeType || dataType == DateTimeType || dataType == JulianDateTimeType;
}

bool Variant::IsHemisphereType() const
{
    switch (dataType) {
    case DegreeHemisphereType:
    case DegreeMinuteHemisphereType:
    case DegreeMinuteSecondHemisphereType:
    case HemisphereDegreeType:
    case HemisphereDegreeMinuteType:
    case HemisphereDegreeMinuteSecondType: return true;
    default: return false;
    }
}

bool Variant::Equals(const Variant& other) const
{
    if (dataType == TextType)
        return text == other.text;
    if (text != other.text || value != other.value || dataType != other.dataType)
        return false;
    return !IsHemisphereType() || axis == other.axis;
}

bool Variant::IsValidDatePart(int part, double number)
{
    switch (part) {
    case 0: return number >= 1 && number <= 9999;
    case 1: return number >= 1 && number <= 12;
    case 2: return number >= 1 && number <= 31;
    case 3: return number >= 1 && number <= 366;
    case 4: return number >= 0 && number <= 23;
    case 5:
    case 6: return number >= 0 && number <= 59;
    default: return true;
    }
}

double Variant::ScaledSecondsSince(double base, double multiplier, double divisor) const
{
    if (!present || value == Null || !std::isfinite(value) || !std::isfinite(base) ||
        std::fabs(value) > LargestDateTimeDays || std::fabs(base) > LargestDateTimeDays)
        return Null;
    // Signed and 64-bit: a time before the base gives a negative count, and spans
    // of more than 68 years do not wrap.
    const long long wholeSeconds = (ToLinearMilliseconds(value) - ToLinearMilliseconds(base)) / 1000;
    const double seconds = static_cast<double>(wholeSeconds) + microseconds / 1000000.0;
    const double scaled = seconds * multiplier / divisor;
    return std::isfinite(scaled) ? scaled : Null;
}

double Variant::AddScaledSeconds(double base, double multiplier, double divisor) const
{
    if (!present || value == Null || !std::isfinite(base) || std::fabs(base) > LargestDateTimeDays)
        return Null;
    const double seconds = std::floor(value * divisor / multiplier);
    constexpr double LargestSpan = LargestDateTimeDays * 86400.0;
    if (!std::isfinite(seconds) || std::fabs(seconds) > LargestSpan)
        return Null;
    return FromLinearMilliseconds(ToLinearMilliseconds(base) + static_cast<long long>(seconds) * 1000);
}

void Variant::ForgetDerivedMicroseconds() const
{
    if (!microsecondsDerived)
        return;
    microseconds = 0;
    hasMicroseconds = false;
    microsecondsDerived = false;
}

void Variant::Parse()
{
    ForgetDerivedMicroseconds();
    value = Null;
    // No data type reads a number out of an empty text.
    if (text.empty())
        return;
    switch (dataType) {
    case IntegerType:
        // An unreadable integer is "no number", not a number of -999999999.
        if (const int number = Utils::StrToIntDef(text, 0); number != 0 || Utils::StrToIntDef(text, 1) == 0)
            value = number;
        break;
    case FloatType:
    case EngineeringFloatType:  // an unreadable value is "no number", not 0.0
    case SexagesimalDMType:     // sexagesimal texts keep the number as written:
    case SexagesimalDMSType:    // "012.304500" stays 12.3045
    case SexagesimalDMSSType:
        value = Utils::StrToFloatDef(text, Null);
        break;
    case RelativeTimeType:
    case DateTimeType:
    case JulianDateTimeType: ParseTime(); break;
    case DegreeHemisphereType:
    case DegreeMinuteType:
    case DegreeMinuteHemisphereType:
    case DegreeMinuteSecondType:
    case DegreeMinuteSecondHemisphereType:
    case HemisphereDegreeType:
    case HemisphereDegreeMinuteType:
    case HemisphereDegreeMinuteSecondType: ParseAngle(); break;
    default: break;
    }
}

void Variant::ParseTime()
{
    // days:hh:mm:ss.ssssss, yyyy:mm:dd:hh:mm:ss.ssssss or yyyy:ddd:hh:mm:ss.ssssss;
    // each separator may be any one character, and no blanks are skipped.
    PartReader reader(text, false);
    const std::size_t integerCount = dataType == RelativeTimeType ? 3 : dataType == DateTimeType ? 5 : 4;
    int parts[5] = {};
    for (std::size_t i = 0; i < integerCount; ++i) {
        const std::optional<int> part = reader.Integer();
        if (!part || !reader.Character())
            return;
        parts[i] = *part;
    }
    const std::optional<double> seconds = reader.Number();
    if (!seconds)
        return;
    const int hour = parts[integerCount - 2];
    const int minute = parts[integerCount - 1];

    // A seconds field of 60 or more is an error in the file, not the next minute.
    if (!IsValidDatePart(6, std::floor(*seconds)))
        return;
    const double clamped = std::min(Utils::RoundTo(*seconds, 6), LargestSeconds);
    const double wholeSeconds = std::floor(clamped);
    const auto fraction =
        static_cast<std::int32_t>(std::trunc(Utils::RoundTo((clamped - wholeSeconds) * 1000000.0, 6)));

    std::optional<double> number;
    if (dataType == RelativeTimeType) {
        if (!IsValidDatePart(4, hour) || !IsValidDatePart(5, minute))
            return;
        const auto time = App::TryEncodeTime(hour, minute, static_cast<int>(wholeSeconds), 0);
        if (time)
            number = parts[0] + *time;
    } else if (dataType == DateTimeType) {
        if (!IsValidDatePart(0, parts[0]) || !IsValidDatePart(1, parts[1]) || !IsValidDatePart(2, parts[2]) ||
            !IsValidDatePart(4, hour) || !IsValidDatePart(5, minute))
            return;
        // A date that does not exist (30 February) gives no number.
        number = App::TryEncodeDateTime(App::DateParts{parts[0], parts[1], parts[2]},
                                        App::TimeParts{hour, minute, static_cast<int>(wholeSeconds), 0});
    } else {
        if (!IsValidDatePart(0, parts[0]) || !IsValidDatePart(3, parts[1]) || !IsValidDatePart(4, hour) ||
            !IsValidDatePart(5, minute))
            return;
        // Day 366 exists only in a leap year; in a common year it is an error, not
        // 1 January of the next year.
        if (parts[1] == 366 && !App::IsLeapYear(parts[0]))
            return;
        const auto newYear = App::TryEncodeDate(parts[0], 1, 1);
        const auto time = App::TryEncodeTime(hour, minute, static_cast<int>(wholeSeconds), 0);
        if (newYear && time)
            number = *newYear + (parts[1] - 1) + *time;
    }
    if (!number)
        return;
    value = *number;
    microseconds = fraction;
    hasMicroseconds = true;
}

void Variant::ParseAngle()
{
    // Blanks before every part are skipped. D and M are integers; the degrees of
    // 20 and 25, the minutes of 21, 22 and 26 and the seconds are decimal numbers.
    PartReader reader(text, true);
    std::optional<char> letter;
    const bool letterFirst = dataType == HemisphereDegreeType || dataType == HemisphereDegreeMinuteType ||
                             dataType == HemisphereDegreeMinuteSecondType;
    if (letterFirst && !(letter = reader.Character()))
        return;

    double number = 0.0;
    switch (dataType) {
    case DegreeHemisphereType:
    case HemisphereDegreeType: {
        const auto degrees = reader.Number();
        if (!degrees)
            return;
        number = *degrees;
        break;
    }
    case DegreeMinuteType:
    case DegreeMinuteHemisphereType:
    case HemisphereDegreeMinuteType: {
        const auto degrees = reader.Integer();
        if (!degrees)
            return;
        const auto minutes = reader.Number();
        if (!minutes)
            return;
        number = *degrees + *minutes / 60.0;
        break;
    }
    default: {
        const auto degrees = reader.Integer();
        if (!degrees)
            return;
        const auto minutes = reader.Integer();
        if (!minutes)
            return;
        const auto seconds = reader.Number();
        if (!seconds)
            return;
        number = *degrees + *minutes / 60.0 + *seconds / 3600.0;
        break;
    }
    }

    if (dataType == DegreeMinuteType || dataType == DegreeMinuteSecondType) {
        value = number;
        return;
    }
    if (!letterFirst && !(letter = reader.Character()))
        return;
    ApplyHemisphere(number, *letter);
}

void Variant::ApplyHemisphere(double number, char letter)
{
    switch (letter) {
    case 'N':
        axis = LatitudeAxis;
        value = number;
        break;
    case 'S':
        axis = LatitudeAxis;
        value = -number;
        break;
    case 'E':
        axis = LongitudeAxis;
        value = number;
        break;
    case 'W':
        axis = LongitudeAxis;
        value = -number;
        break;
    default: break;
    }
}

void Variant::Format()
{
    if (value == Null || !std::isfinite(value)) {
        text.clear();
        return;
    }
    std::string letter = " ";
    if (axis == LatitudeAxis)
        letter = value >= 0.0 ? "N" : "S";
    else if (axis == LongitudeAxis)
        letter = value >= 0.0 ? "E" : "W";
    if (axis != NoAxis)
        isCoordinate = true;

    const double v = value;
    const double absolute = std::fabs(v);
    const int us = std::clamp(microseconds, 0, 999999);
    const bool angleType = dataType >= DegreeHemisphereType && dataType <= SexagesimalDMSSType;
    if ((IsTimeType() && absolute > LargestDateTimeDays) || (angleType && absolute > LargestAngle)) {
        text.clear();
        return;
    }

    switch (dataType) {
    case IntegerType: {
        char buffer[400];
        // Adding 0.0 turns the -0 of trunc(-0.5) into 0.
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, std::trunc(v) + 0.0, std::chars_format::fixed, 0);
        text.assign(buffer, result.ptr);
        break;
    }
    case FloatType:
        if (isCoordinate)
            text = MaskFixed(v, 1, 8);
        else if (precision >= 0)
            text = Utils::FormatFloat(v, precision);
        else
            text = MaskShortFloat(v);
        break;
    case EngineeringFloatType: text = MaskEngineering(v); break;
    case TextType: text.clear(); break;
    case RelativeTimeType: {
        // The day count is floored and the time of day counted forward from it, so
        // that the text reads back as days + time (-1.25 is "-2:18:00:00").
        long long days = static_cast<long long>(std::floor(v));
        long long ms = std::llround((v - std::floor(v)) * static_cast<double>(MillisecondsPerDay));
        if (ms >= MillisecondsPerDay) {
            ms -= MillisecondsPerDay;
            ++days;
        }
        const ClockTime clock = ClockOf(ms);
        text = std::to_string(days) + ":" + PaddedInteger(clock.hour, 2) + ":" + PaddedInteger(clock.minute, 2) +
               ":" + PaddedInteger(clock.second, 2) + "." + PaddedInteger(us, 6);
        break;
    }
    case DateTimeType:
    case JulianDateTimeType: {
        const App::DateParts date = App::DecodeDate(v);
        const App::TimeParts time = App::DecodeTime(v);
        std::string datePart = PaddedInteger(date.year, 4) + ":";
        if (dataType == DateTimeType)
            datePart += PaddedInteger(date.month, 2) + ":" + PaddedInteger(date.day, 2);
        else
            datePart += PaddedInteger(App::DayOfYear(v), 3);
        text = datePart + ":" + PaddedInteger(time.hour, 2) + ":" + PaddedInteger(time.minute, 2) + ":" +
               PaddedInteger(time.second, 2) + "." + PaddedInteger(us, 6);
        break;
    }
    case DegreeHemisphereType: text = MaskFixed(absolute, 3, 8) + " " + letter; break;
    case HemisphereDegreeType: text = letter + " " + MaskFixed(absolute, 3, 8); break;
    case DegreeMinuteType: {
        // Signed degrees (floored) and positive minutes: -12.5125 is "-013 29.250000".
        const DegreeMinutes parts = SplitMinutes(v, 6);
        text = MaskInteger(parts.degrees, 3) + " " + MaskFixed(parts.minutes, 2, 6);
        break;
    }
    case DegreeMinuteHemisphereType: {
        const DegreeMinutes parts = SplitMinutes(absolute, 6);
        text = MaskInteger(parts.degrees, 3) + " " + MaskFixed(parts.minutes, 2, 6) + " " + letter;
        break;
    }
    case HemisphereDegreeMinuteType: {
        const DegreeMinutes parts = SplitMinutes(absolute, 6);
        text = letter + " " + MaskInteger(parts.degrees, 3) + " " + MaskFixed(parts.minutes, 2, 6);
        break;
    }
    case DegreeMinuteSecondType: {
        const DegreeMinuteSeconds parts = SplitSeconds(v, 4);
        text = MaskInteger(parts.degrees, 3) + " " + MaskInteger(parts.minutes, 2) + " " +
               MaskFixed(parts.seconds, 2, 4);
        break;
    }
    case DegreeMinuteSecondHemisphereType: {
        const DegreeMinuteSeconds parts = SplitSeconds(absolute, 4);
        text = MaskInteger(parts.degrees, 3) + " " + MaskInteger(parts.minutes, 2) + " " +
               MaskFixed(parts.seconds, 2, 4) + " " + letter;
        break;
    }
    case HemisphereDegreeMinuteSecondType: {
        const DegreeMinuteSeconds parts = SplitSeconds(absolute, 4);
        text = letter + " " + MaskInteger(parts.degrees, 3) + " " + MaskInteger(parts.minutes, 2) + " " +
               MaskFixed(parts.seconds, 2, 4);
        break;
    }
    case SexagesimalDMType:
    case SexagesimalDMSType:
    case SexagesimalDMSSType: {
        // DDD.MMmmmm, DDD.MMSSss or DDDMMSS.ssss of the absolute value, the sign
        // written in front: a value between -1 and 0 keeps its "-" although its
        // degrees are 0.
        const std::string sign = v < 0.0 ? "-" : "";
        if (dataType == SexagesimalDMSSType) {
            const DegreeMinuteSeconds parts = SplitSeconds(absolute, 4);
            text = sign + MaskInteger(parts.degrees, 3) + MaskInteger(parts.minutes, 2) +
                   MaskFixed(parts.seconds, 2, 4);
        } else if (dataType == SexagesimalDMType) {
            const DegreeMinutes parts = SplitMinutes(absolute, 4);
            const long long ticks = std::llround(parts.minutes * 10000.0);
            text = sign + MaskInteger(parts.degrees, 3) + "." + PaddedInteger(ticks, 6);
        } else {
            const DegreeMinuteSeconds parts = SplitSeconds(absolute, 2);
            const long long ticks = parts.minutes * 10000 + std::llround(parts.seconds * 100.0);
            text = sign + MaskInteger(parts.degrees, 3) + "." + PaddedInteger(ticks, 6);
        }
        if (text == "-000.000000" || text == "-0000000.0000")
            text.erase(0, 1);
        break;
    }
    default: text = NoDataTypeText; break;
    }
}

}  // namespace Domain::Px11
