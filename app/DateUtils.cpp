/*
 * Brings broken-down times into range in place, carrying at most one unit from each part to the
 * next larger one, and measures elapsed time by the local clock. Both normalizers share the clock
 * step and finish with the year, so a carry out of the seconds can travel all the way up.
 */
#include "app/DateUtils.h"

#include <climits>
#include <cmath>

namespace Utils {
namespace {

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;
constexpr double MaxSeconds = 59.999999;
constexpr double SecondsPerDay = 86400.0;

// Adds one without overflowing: the parts come from parsed data lines.
void Increment(int& value)
{
    if (value < INT_MAX)
        ++value;
}

void NormalizeClock(int& hour, int& minute, double& seconds, int& day)
{
    // Written as a negation because comparisons with NaN are false; seconds < 0.0 would let NaN
    // through.
    if (!(seconds >= 0.0)) {  // negative or NaN
        seconds = 0.0;
    } else if (seconds > MaxSeconds) {
        seconds = 0.0;
        Increment(minute);
    }
    // Checked after the seconds so that their carry counts: 23:59:60 becomes 00:00:00 with the day
    // raised by one.
    if (minute >= 60) {
        minute = 0;
        Increment(hour);
    } else if (minute < 0) {
        minute = 0;
    }
    if (hour >= 24) {
        hour = 0;
        Increment(day);
    } else if (hour < 0) {
        hour = 0;
    }
}

void NormalizeYear(int& year)
{
    if (year > MaxYear || year < MinYear)
        year = MinYear;
}

}  // namespace

bool DayOfYearToMonthDay(int year, int dayOfYear, int& month, int& day)
{
    month = 0;
    day = 0;
    const auto firstOfYear = App::TryEncodeDate(year, 1, 1);
    if (!firstOfYear)
        return false;
    // The subtraction is done in double, so even the smallest int cannot overflow. Day 60 of 2023
    // is 59 days after 1 January, 1 March.
    const App::DateParts parts = App::DecodeDate(*firstOfYear + (static_cast<double>(dayOfYear) - 1.0));
    month = parts.month;
    day = parts.day;
    return true;
}

void NormalizeTime(int& year, int& dayOfYear, int& hour, int& minute, double& seconds)
{
    NormalizeClock(hour, minute, seconds, dayOfYear);
    const int daysInYear = App::IsLeapYear(year) ? 366 : 365;
    if (dayOfYear > daysInYear) {
        dayOfYear = 1;
        Increment(year);
    } else if (dayOfYear < 1) {
        dayOfYear = 1;
    }
    // Last, because the day's carry can raise 9999 to 10000, which then becomes 1.
    NormalizeYear(year);
}

void NormalizeDateTime(int& year, int& month, int& day, int& hour, int& minute, double& seconds)
{
    NormalizeClock(hour, minute, seconds, day);
    // The month is corrected only after the day check; a month outside 1..12
    // becomes January then, so its day is checked against January's 31 days
    // instead of reading outside the month table.
    const int daysInMonth = App::DaysInMonth(year, month >= 1 && month <= 12 ? month : 1);
    // With 2024-02-29 23:59:60 the clock step makes the day 30; February has 29, so the result is
    // 1 March.
    if (day > daysInMonth) {
        day = 1;
        Increment(month);
    } else if (day < 1) {
        day = 1;
    }
    if (month > 12) {
        month = 1;
        Increment(year);
    } else if (month < 1) {
        month = 1;
    }
    NormalizeYear(year);
}

// One clock reading serves both members, so the elapsed time starts at exactly 0. This relies on
// startTime_ being declared before lapTime_.
Stopwatch::Stopwatch() : startTime_(App::Now()), lapTime_(startTime_) {}

void Stopwatch::Start()
{
    startTime_ = App::Now();
}

void Stopwatch::Lap()
{
    lapTime_ = App::Now();
}

double Stopwatch::ElapsedSeconds() const
{
    return std::fabs(lapTime_ - startTime_) * SecondsPerDay;
}

}  // namespace Utils
