/*
 * Converts between calendar parts, texts and the double day count by way of whole days since
 * 1970-01-01 and milliseconds of the day. Encoding checks the parts first and yields nothing for
 * impossible ones; decoding goes through Split, which does the rounding, so a date and a time
 * taken from one value agree. Formatting, parsing and the clock functions are built on these two
 * directions. Apart from constants there is no shared state.
 */
#include "app/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace App {
namespace {

constexpr long long MillisecondsPerDay = 86400000LL;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, so the leap day falls last in a
    // year that starts in March.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month term gives the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, using the same eras and the same year starting in March.
DateParts CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The era's last day, 146096, becomes 145999
    // and so stays in year 399 instead of spilling into 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year they were taken from.
    return DateParts{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 1899-12-30 is day 0 of TDateTime.
const long long EpochOffset = DaysFromCivil(1899, 12, 30);

// Whole days and milliseconds of the day. Negative values count the date
// backwards and the time forwards, as the stored values do.
void Split(TDateTime value, long long& days, long long& ms)
{
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    // Rounding absorbs the binary error of the fraction, but can reach a full 86400000, which
    // would decode as hour 24.
    ms = std::llround(fraction * static_cast<double>(MillisecondsPerDay));
    if (ms >= MillisecondsPerDay) {
        // A time rounded up to midnight belongs to the next calendar day. Before
        // 1899-12-30 the fraction counts forward from the day too (-1.75 is
        // 1899-12-29 18:00), so that day is one up, not one down.
        ms -= MillisecondsPerDay;
        whole += 1.0;
    }
    days = static_cast<long long>(whole);
}

// Accepts exactly count digits, with no sign or blank, and leaves out untouched on failure. The
// callers ask for at most four digits, so the sum cannot overflow.
bool ReadInt(const std::string& text, std::size_t pos, std::size_t count, int& out)
{
    if (pos + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must precede the table access, which month - 1 would otherwise leave.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    // A wrong month needs no test of its own: DaysInMonth gives 0 for it, and no day from 1 up
    // passes.
    return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    // EpochOffset is -25569, so 1970-01-01, day 0 of the civil count, is stored as 25569.
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                               EpochOffset);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond)
{
    if (!IsValidTime(hour, minute, second, millisecond))
        return std::nullopt;
    // The LL factors keep the sum in 64 bits. 18:00 gives 64800000 ms, which is 0.75 of a day.
    const long long ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
}

std::optional<TDateTime> TryEncodeDateTime(const DateParts& date, const TimeParts& time)
{
    const auto d = TryEncodeDate(date.year, date.month, date.day);
    const auto t = TryEncodeTime(time.hour, time.minute, time.second, time.millisecond);
    if (!d || !t)
        return std::nullopt;
    // Below zero the time is subtracted, because Split reads the fraction without its sign:
    // 1899-12-29 18:00 is -1 - 0.75 = -1.75. Adding would give -0.25, which decodes as 06:00 on
    // 1899-12-30.
    return *d >= 0 ? *d + *t : *d - *t;
}

DateParts DecodeDate(TDateTime value)
{
    long long days = 0;
    long long ms = 0;
    // The time is split off even though only the date is wanted, since rounding up to midnight
    // moves the date on by one.
    Split(value, days, ms);
    return CivilFromDays(days + EpochOffset);
}

TimeParts DecodeTime(TDateTime value)
{
    long long days = 0;
    long long ms = 0;
    Split(value, days, ms);
    TimeParts t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

int DayOfYear(TDateTime value)
{
    const DateParts d = DecodeDate(value);
    // The difference of two day numbers takes leap days into account: 1 March is day 60, or 61 in
    // a leap year.
    return static_cast<int>(DaysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) -
                            DaysFromCivil(d.year, 1, 1) + 1);
}

TDateTime Now()
{
    using namespace std::chrono;
    return LocalTimeOfUnixNanoseconds(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

TDateTime LocalTimeOfUnixNanoseconds(std::int64_t nanoseconds)
{
    constexpr std::int64_t PerSecond = 1000000000;
    std::int64_t wholeSeconds = nanoseconds / PerSecond;
    std::int64_t rest = nanoseconds % PerSecond;
    // Before 1970 the remainder is negative; borrowing a second rounds down. -1 ns becomes second
    // -1 with 999999999 ns, hence 999 ms.
    if (rest < 0) {
        rest += PerSecond;
        --wholeSeconds;
    }
    const auto seconds = static_cast<std::time_t>(wholeSeconds);
    std::tm local{};
    // localtime_r fills the caller's own structure, so concurrent calls do not overwrite each
    // other's result.
    if (localtime_r(&seconds, &local) == nullptr)
        return 0.0;
    const int ms = static_cast<int>(rest / 1000000);
    // A leap second may be reported as 60, which IsValidTime refuses; it is held at 59 to keep the
    // moment from turning into 0.
    const auto value = TryEncodeDateTime(DateParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                         TimeParts{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms});
    return value.value_or(0.0);
}

std::string FormatDateTimeISO(TDateTime value)
{
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return buffer;
}

std::string FormatDateISO(TDateTime value)
{
    const DateParts d = DecodeDate(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

std::optional<TDateTime> ParseDateTimeISO(const std::string& text)
{
    DateParts d;
    // The length test comes first because positions 4 and 7 are read directly.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !ReadInt(text, 0, 4, d.year) ||
        !ReadInt(text, 5, 2, d.month) || !ReadInt(text, 8, 2, d.day))
        return std::nullopt;
    TimeParts t;
    if (text.size() > 10) {
        // Sixteen characters are the least a time can end at, so hours without minutes are
        // refused.
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':' ||
            !ReadInt(text, 11, 2, t.hour) || !ReadInt(text, 14, 2, t.minute))
            return std::nullopt;
        std::size_t pos = 16;
        if (text.size() > pos) {
            if (text[pos] != ':' || !ReadInt(text, pos + 1, 2, t.second))
                return std::nullopt;
            pos += 3;
            if (text.size() > pos) {
                // The fraction must have exactly three digits and end the text, so ".5" is refused
                // rather than read as 5 ms.
                if (text[pos] != '.' || text.size() != pos + 4 || !ReadInt(text, pos + 1, 3, t.millisecond))
                    return std::nullopt;
            }
        }
    }
    // Only digits and separators have been checked so far; ranges are checked here, so 2023-02-29
    // comes back empty. Time parts not given are still 0, meaning midnight.
    return TryEncodeDateTime(d, t);
}

}  // namespace App
