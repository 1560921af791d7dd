#include "app/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, DayZeroIsTheThirtiethOfDecember1899)
{
    EXPECT_EQ(*App::TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*App::TryEncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(*App::TryEncodeDate(2000, 1, 1), 36526.0);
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
    EXPECT_EQ(App::DaysInMonth(2023, 0), 0);
}

TEST(DateTime, DatabaseTextRoundTrips)
{
    const auto value = App::TryEncodeDateTime({2023, 2, 5}, {14, 3, 9, 45});
    ASSERT_TRUE(value);
    EXPECT_EQ(App::FormatDateTimeISO(*value), "2023-02-05 14:03:09.045");
    const auto back = App::ParseDateTimeISO("2023-02-05 14:03:09.045");
    ASSERT_TRUE(back);
    EXPECT_EQ(App::FormatDateTimeISO(*back), "2023-02-05 14:03:09.045");
    EXPECT_TRUE(App::ParseDateTimeISO("2023-02-05"));
    EXPECT_FALSE(App::ParseDateTimeISO("2023-02-30"));
    EXPECT_FALSE(App::ParseDateTimeISO("05/02/2023"));
    EXPECT_EQ(App::DayOfYear(*App::TryEncodeDate(2021, 12, 31)), 365);
}
