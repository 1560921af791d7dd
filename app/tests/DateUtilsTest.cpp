/*
 * Checks turning a day of the year into month and day, bringing date and time parts into range,
 * and a stopwatch. The functions write through reference arguments, so the tables are run on
 * copies and the untouched input labels a failure. In these tables a part below its range is
 * raised to its minimum without borrowing, and a part above it is reset to its minimum and carries
 * a single unit to the next larger part, working from seconds up to the year.
 */
#include "app/DateUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace {

TEST(DateUtilsTest, DayOfYearToMonthDay)
{
    struct Case {
        int year;
        int dayOfYear;
        int month;
        int day;
    };
    // January and February have 60 days in a leap year, so day 60 is 29 February in 2024 and 1
    // March in 2023. 2000 is a leap year and 1900 is not.
    for (const auto& c : std::vector<Case>{{2024, 60, 2, 29},
                                           {2023, 60, 3, 1},
                                           {2023, 1, 1, 1},
                                           {2023, 365, 12, 31},
                                           {2024, 366, 12, 31},
                                           {2023, 366, 1, 1},   // runs into the next year
                                           {2023, 0, 12, 31},   // back into the year before
                                           {2000, 60, 2, 29},
                                           {1900, 60, 3, 1}}) {
        // Starts outside the valid range, so a result that was never written shows up.
        int month = -1;
        int day = -1;
        EXPECT_TRUE(Utils::DayOfYearToMonthDay(c.year, c.dayOfYear, month, day)) << c.year << "/" << c.dayOfYear;
        EXPECT_EQ(month, c.month) << c.year << "/" << c.dayOfYear;
        EXPECT_EQ(day, c.day) << c.year << "/" << c.dayOfYear;
    }
}

TEST(DateUtilsTest, DayOfYearToMonthDayRejectsInvalidYear)
{
    int month = -1;
    int day = -1;
    EXPECT_FALSE(Utils::DayOfYearToMonthDay(0, 10, month, day));
    // A refused year sets both results to zero instead of leaving the -1 from before; 0 and 10000
    // lie just outside the accepted years.
    EXPECT_EQ(month, 0);
    EXPECT_EQ(day, 0);
    EXPECT_FALSE(Utils::DayOfYearToMonthDay(10000, 10, month, day));
    // The largest int must be handled without failing; which date it gives is not checked.
    EXPECT_TRUE(Utils::DayOfYearToMonthDay(2023, INT_MAX, month, day));
}

struct DateTimeParts {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    double seconds;
};

// Takes the input by value because normalising changes it in place; the caller still needs its
// table row. Seconds are compared exactly.
void ExpectNormalizedDateTime(DateTimeParts in, const DateTimeParts& out)
{
    Utils::NormalizeDateTime(in.year, in.month, in.day, in.hour, in.minute, in.seconds);
    EXPECT_EQ(in.year, out.year);
    EXPECT_EQ(in.month, out.month);
    EXPECT_EQ(in.day, out.day);
    EXPECT_EQ(in.hour, out.hour);
    EXPECT_EQ(in.minute, out.minute);
    EXPECT_EQ(in.seconds, out.seconds);
}

TEST(DateUtilsTest, NormalizeDateTimeCarriesAndClamps)
{
    struct Case {
        DateTimeParts in;
        DateTimeParts out;
    };
    // In the first row 60 seconds carry through minute, hour, day and month into 2024. 59.9999995
    // seconds count as a full minute, while 59.999999 stay as they are. A year outside 1 to 9999
    // becomes 1, also when a carry pushes it there. For month 99 and day 32, the day is too large
    // for January, becomes 1 and carries, and the month then wraps into 2024. For month -5 and day
    // 40 the carry only reaches -4, which is raised to 1, so the year stays.
    const std::vector<Case> cases{
        {{2023, 12, 31, 23, 59, 60.0}, {2024, 1, 1, 0, 0, 0.0}},
        {{2023, 2, 29, 10, 0, 0.0}, {2023, 3, 1, 10, 0, 0.0}},
        {{2024, 2, 29, 10, 0, 0.0}, {2024, 2, 29, 10, 0, 0.0}},
        {{2023, 6, 15, 12, 30, 59.9999995}, {2023, 6, 15, 12, 31, 0.0}},
        {{2023, 6, 15, 12, 30, 59.999999}, {2023, 6, 15, 12, 30, 59.999999}},
        {{2023, 6, 15, -3, -7, -1.5}, {2023, 6, 15, 0, 0, 0.0}},
        {{2023, 6, 0, 1, 2, 3.0}, {2023, 6, 1, 1, 2, 3.0}},
        {{2023, 0, 10, 1, 2, 3.0}, {2023, 1, 10, 1, 2, 3.0}},
        {{2023, 13, 10, 1, 2, 3.0}, {2024, 1, 10, 1, 2, 3.0}},
        // Each step at most once: 75 minutes is not 1 h 15 min.
        {{2023, 6, 15, 10, 75, 0.0}, {2023, 6, 15, 11, 0, 0.0}},
        {{0, 6, 15, 1, 1, 1.0}, {1, 6, 15, 1, 1, 1.0}},
        {{10000, 6, 15, 1, 1, 1.0}, {1, 6, 15, 1, 1, 1.0}},
        {{9999, 12, 31, 24, 0, 0.0}, {1, 1, 1, 0, 0, 0.0}},
        // A month outside 1..12 is checked as January, the month it becomes.
        {{2023, 14, 31, 0, 0, 0.0}, {2024, 1, 31, 0, 0, 0.0}},
        {{2023, 99, 32, 0, 0, 0.0}, {2024, 1, 1, 0, 0, 0.0}},
        {{2023, -5, 40, 0, 0, 0.0}, {2023, 1, 1, 0, 0, 0.0}},
        {{2023, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1e300}, {2024, 1, 1, 0, 0, 0.0}},
    };
    for (const auto& c : cases) {
        // Names the failing row, since the checks themselves run in a helper shared by all rows.
        SCOPED_TRACE(testing::Message() << c.in.year << "-" << c.in.month << "-" << c.in.day << " " << c.in.hour
                                        << ":" << c.in.minute << ":" << c.in.seconds);
        ExpectNormalizedDateTime(c.in, c.out);
    }
}

TEST(DateUtilsTest, NormalizeDateTimeTreatsNanSecondsAsZero)
{
    // NaN compares false with both ends of a range, so range checks alone would let it through.
    ExpectNormalizedDateTime({2023, 6, 15, 1, 2, std::numeric_limits<double>::quiet_NaN()}, {2023, 6, 15, 1, 2, 0.0});
}

TEST(DateUtilsTest, NormalizeTimeCarriesIntoDayOfYear)
{
    struct Parts {
        int year;
        int dayOfYear;
        int hour;
        int minute;
        double seconds;
    };
    struct Case {
        Parts in;
        Parts out;
    };
    // Here the day of the year takes the place of month and day. Day 366 follows 365 in 2024, but
    // in 2023 it becomes day 1 of 2024. Day 400 also becomes day 1, not day 35, because the
    // surplus is dropped.
    const std::vector<Case> cases{
        {{2023, 365, 24, 0, 0.0}, {2024, 1, 0, 0, 0.0}},
        {{2024, 365, 24, 0, 0.0}, {2024, 366, 0, 0, 0.0}},
        {{2024, 366, 23, 59, 60.0}, {2025, 1, 0, 0, 0.0}},
        {{2023, 0, 5, -1, 10.0}, {2023, 1, 5, 0, 10.0}},
        {{2023, 100, -1, 5, 10.0}, {2023, 100, 0, 5, 10.0}},
        {{0, 10, 1, 1, 1.0}, {1, 10, 1, 1, 1.0}},
        {{10000, 10, 1, 1, 1.0}, {1, 10, 1, 1, 1.0}},
        {{2023, 400, 0, 0, 0.0}, {2024, 1, 0, 0, 0.0}},
    };
    for (const auto& c : cases) {
        // A copy, so that the trace below can still print the original input.
        Parts p = c.in;
        Utils::NormalizeTime(p.year, p.dayOfYear, p.hour, p.minute, p.seconds);
        SCOPED_TRACE(testing::Message() << c.in.year << "/" << c.in.dayOfYear << " " << c.in.hour << ":"
                                        << c.in.minute << ":" << c.in.seconds);
        EXPECT_EQ(p.year, c.out.year);
        EXPECT_EQ(p.dayOfYear, c.out.dayOfYear);
        EXPECT_EQ(p.hour, c.out.hour);
        EXPECT_EQ(p.minute, c.out.minute);
        EXPECT_EQ(p.seconds, c.out.seconds);
    }
}

TEST(DateUtilsTest, StopwatchMeasuresBetweenStartAndLap)
{
    Utils::Stopwatch stopwatch;
    // Before any start or lap the elapsed time is exactly zero.
    EXPECT_EQ(stopwatch.ElapsedSeconds(), 0.0);
    stopwatch.Start();
    stopwatch.Lap();
    EXPECT_GE(stopwatch.ElapsedSeconds(), 0.0);
    EXPECT_GE(stopwatch.LapTime(), stopwatch.StartTime());
    // Restarting after the lap leaves the elapsed time non-negative.
    stopwatch.Start();
    // The last lap now came before the last start, so a plain difference could turn negative.
    EXPECT_GE(stopwatch.ElapsedSeconds(), 0.0);
}

}  // namespace
