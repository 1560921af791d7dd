#pragma once
// Date-time values as the files and databases store them: a double counting
// days since 1899-12-30, the fraction being the time of day.

#include <cstdint>
#include <optional>
#include <string>

namespace App {

using TDateTime = double;

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);

// Empty when the parts do not form a valid date or time.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond);
std::optional<TDateTime> TryEncodeDateTime(const DateParts& date, const TimeParts& time);

DateParts DecodeDate(TDateTime value);
// Rounded to the nearest millisecond.
TimeParts DecodeTime(TDateTime value);
int DayOfYear(TDateTime value);

// The local time now.
TDateTime Now();
// The local time of a moment given in nanoseconds since 1970-01-01 UTC (a
// file's modification time), to the millisecond below; 0 when it has none.
TDateTime LocalTimeOfUnixNanoseconds(std::int64_t nanoseconds);

// "yyyy-mm-dd hh:mm:ss.zzz", the form the databases store.
std::string FormatDateTimeISO(TDateTime value);
// "yyyy-mm-dd".
std::string FormatDateISO(TDateTime value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd hh:mm:ss.zzz"
// (a "T" may stand for the blank); empty for anything else or an impossible date.
std::optional<TDateTime> ParseDateTimeISO(const std::string& text);

}  // namespace App
