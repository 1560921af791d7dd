/*
 * Checks date-times held as one floating-point number: whole days from 30 December 1899, with the
 * time of day as the fraction. Values are built from parts, taken apart again and passed through
 * ISO text, and impossible parts or text give no value. Other tests cover rounding that carries
 * into the next day and turning nanoseconds since 1970 into local time.
 */
#include "app/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

TEST(DateTime, DayZeroIsTheThirtiethOfDecember1899)
{
    EXPECT_EQ(*App::TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*App::TryEncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(*App::TryEncodeDate(2000, 1, 1), 36526.0);
    // Day 45000 is 15 March 2023, and 0.75 of a day is 18 hours.
    const auto d = App::DecodeDate(45000.75);
    EXPECT_EQ(d.year, 2023);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(App::DecodeTime(45000.75).hour, 18);
}

TEST(DateTime, RefusesImpossibleDatesAndTimes)
{
    EXPECT_FALSE(App::TryEncodeDate(2023, 2, 29));
    EXPECT_TRUE(App::TryEncodeDate(2024, 2, 29));
    EXPECT_FALSE(App::TryEncodeDate(2023, 13, 1));
    EXPECT_FALSE(App::TryEncodeTime(24, 0, 0, 0));
    // A month outside the calendar has zero days instead of being an error.
    EXPECT_EQ(App::DaysInMonth(2023, 0), 0);
}

TEST(DateTime, DatabaseTextRoundTrips)
{
    const auto value = App::TryEncodeDateTime({2023, 2, 5}, {14, 3, 9, 45});
    ASSERT_TRUE(value);
    // Milliseconds are padded to three digits: 45 is written as .045, not .45.
    EXPECT_EQ(App::FormatDateTimeISO(*value), "2023-02-05 14:03:09.045");
    const auto back = App::ParseDateTimeISO("2023-02-05 14:03:09.045");
    ASSERT_TRUE(back);
    EXPECT_EQ(App::FormatDateTimeISO(*back), "2023-02-05 14:03:09.045");
    // The time may be left out, but the date must exist and be in year-month-day order.
    EXPECT_TRUE(App::ParseDateTimeISO("2023-02-05"));
    EXPECT_FALSE(App::ParseDateTimeISO("2023-02-30"));
    EXPECT_FALSE(App::ParseDateTimeISO("05/02/2023"));
    EXPECT_EQ(App::DayOfYear(*App::TryEncodeDate(2021, 12, 31)), 365);
}

TEST(DateTime, TimeRoundedUpToMidnightMovesToTheNextCalendarDay)
{
    // This is 0.4 ms before midnight, which rounds to a full day at millisecond precision.
    const double almostMidnight = 86399.9996 / 86400.0;
    struct Case {
        double value;
        const char* text;
    };
    // Below zero the whole part picks the day and the fraction still counts forward: -1.75 is
    // 18:00 on the 29th, not 06:00. With the almost full fraction, day -1 (the 29th) carries to
    // the 30th, and day 0 (the 30th) to the 31st.
    const Case cases[] = {
        {45000.0 + almostMidnight, "2023-03-16 00:00:00.000"},
        {-1.75, "1899-12-29 18:00:00.000"},
        {-1.0 - almostMidnight, "1899-12-30 00:00:00.000"},
        {-2.0 - almostMidnight, "1899-12-29 00:00:00.000"},
        {-almostMidnight, "1899-12-31 00:00:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(App::FormatDateTimeISO(c.value), c.text) << c.value;
        // Reading the text back must apply the same rule for negative values: day -1 with 18 hours
        // is -1.75, whereas plain addition would give -0.25.
        const auto back = App::ParseDateTimeISO(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(App::FormatDateTimeISO(*back), c.text);
    }
    // Date and time are decoded by separate calls, so both must see the carry; otherwise midnight
    // would appear with the old day.
    const App::DateParts date = App::DecodeDate(-1.0 - almostMidnight);
    const App::TimeParts time = App::DecodeTime(-1.0 - almostMidnight);
    EXPECT_EQ(date.day, 30);
    EXPECT_EQ(time.hour, 0);
    EXPECT_EQ(time.millisecond, 0);
}

TEST(DateTime, AFilesModificationTimeIsTheLocalTimeOfItsMomentToTheMillisecondBelow)
{
    // 2023-03-15 18:00:00.1239 UTC.
    const std::int64_t moment = 1678903200LL * 1000000000LL + 123900000LL;
    const std::time_t seconds = 1678903200;
    std::tm local{};
    // The expected parts come from the machine's own time zone, so the test holds in any zone.
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);
    const App::TDateTime expected =
        *App::TryEncodeDateTime(App::DateParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                App::TimeParts{local.tm_hour, local.tm_min, local.tm_sec, 123});
    // The 123.9 ms are cut to 123, not rounded to 124.
    EXPECT_EQ(App::LocalTimeOfUnixNanoseconds(moment), expected);
    // Before 1970 the fraction still counts forward from the second below.
    const std::time_t before = -2;
    ASSERT_NE(localtime_r(&before, &local), nullptr);
    // -1.5 s is second -2 plus 500 ms; cutting toward zero would pick second -1.
    EXPECT_EQ(App::LocalTimeOfUnixNanoseconds(-1500000000LL),
              *App::TryEncodeDateTime(App::DateParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                      App::TimeParts{local.tm_hour, local.tm_min, local.tm_sec, 500}));
    // Now is the local time of the system clock's moment.
    const App::TDateTime now = App::Now();
    const auto clock = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // One second of tolerance covers the time that passes between the two clock readings.
    EXPECT_NEAR(App::LocalTimeOfUnixNanoseconds(clock), now, 1.0 / 86400.0);
}
