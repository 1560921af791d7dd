#pragma once
// Broken-down dates and times brought back into range, day-of-year dates, and a
// stopwatch. Builds on the TDateTime layer of app/DateTime.h.

#include "app/DateTime.h"

namespace Utils {

// Month and day of the given day of the year (1-based) of the year. A day beyond
// the end of the year runs into the next year (its month and day are given, the
// year is not), a day below 1 back into the year before. False, with month and
// day 0, when the year lies outside 1..9999.
bool DayOfYearToMonthDay(int year, int dayOfYear, int& month, int& day);

// Carries or clamps each part once, smallest first: seconds above 59.999999 become
// 0 and add a minute, a minute of 60 or more becomes 0 and adds an hour, an hour
// of 24 or more becomes 0 and adds a day, a day beyond the year becomes 1 and adds
// a year; negative parts become 0 (a day below 1 becomes 1) without borrowing; a
// year outside 1..9999 becomes 1. Seconds never keep a remainder.
void NormalizeTime(int& year, int& dayOfYear, int& hour, int& minute, double& seconds);

// As NormalizeTime with month and day: a day beyond the month (as it stands)
// becomes 1 and adds a month, a month above 12 becomes 1 and adds a year.
void NormalizeDateTime(int& year, int& month, int& day, int& hour, int& minute, double& seconds);

// Start and lap times taken from the local clock (App::Now). Both are the time
// of construction until Start and Lap are called.
class Stopwatch {
public:
    Stopwatch();

    void Start();
    void Lap();
    // Seconds between the start and the lap time, never negative.
    double ElapsedSeconds() const;

    App::TDateTime StartTime() const { return startTime_; }
    App::TDateTime LapTime() const { return lapTime_; }

private:
    App::TDateTime startTime_;
    App::TDateTime lapTime_;
};

}  // namespace Utils
