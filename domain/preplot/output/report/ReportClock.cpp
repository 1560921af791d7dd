/*
 * Supplies the current time to the reports and formats date-time values as text. ReportNow asks
 * the one clock shared by the whole program and falls back to the local time when none is
 * installed. The two formatters take the value as a parameter and do not consult the clock.
 */
#include "domain/preplot/output/report/ReportClock.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace App {

namespace {

// The static is built on first use, so it exists even if a clock is installed during another
// file's static initialisation.
ReportClock& InstalledClock()
{
    static ReportClock clock;
    return clock;
}

// Day 0 of the date-time values, 1899-12-30, was a Saturday.
constexpr std::array<const char*, 7> DayNames = {"Saturday", "Sunday",   "Monday", "Tuesday",
                                                 "Wednesday", "Thursday", "Friday"};
constexpr std::array<const char*, 12> MonthNames = {"January", "February", "March",     "April",
                                                    "May",     "June",     "July",      "August",
                                                    "September", "October", "November", "December"};

}  // namespace

void SetReportClock(ReportClock clock) { InstalledClock() = std::move(clock); }

TDateTime ReportNow()
{
    const ReportClock& clock = InstalledClock();
    return clock ? clock() : Now();
}

std::string FormatReportStamp(TDateTime value)
{
    const DateParts date = DecodeDate(value);
    const TimeParts time = DecodeTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return text;
}

std::string FormatReportLongDate(TDateTime value)
{
    const DateParts date = DecodeDate(value);
    const TimeParts time = DecodeTime(value);
    // Before day 0 the whole part counts toward zero; the fraction is still the time.
    const long long day = static_cast<long long>(std::trunc(value));
    // The remainder of a negative number is negative in C++, hence the added 7: day -1 gives -1,
    // then 6, which is Friday, the day before day 0.
    const int weekday = static_cast<int>(((day % 7) + 7) % 7);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    // A month outside 1 to 12 gives an empty name instead of an index beyond the table.
    const char* month = date.month >= 1 && date.month <= 12 ? MonthNames[date.month - 1] : "";
    char text[96];
    std::snprintf(text, sizeof text, "%s %02d %s %04d - %02d:%02d%s", DayNames[weekday], date.day, month, date.year,
                  hour12, time.minute, time.hour < 12 ? "am" : "pm");
    return text;
}

}  // namespace App
