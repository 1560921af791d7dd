/*
 * Checks the replaceable date formatting: the ISO default, a formatter installed in its place, and
 * the reading of dates back from text. The installed formatter is shared state that outlasts a
 * test, so the tests that set one put the default back before they end.
 */
#include "gui/common/DateFormat.h"

#include <gtest/gtest.h>

namespace {

class FixedFormatter : public Gui::DateFormatter {
public:
    std::string FormatDate(App::TDateTime) const override { return "date"; }
    std::string FormatDateTime(App::TDateTime) const override { return "date time"; }
};

TEST(DateFormatTest, DefaultIsIsoWithFourYearDigits)
{
    EXPECT_EQ(Gui::FormatDate(44971), "2023-02-14");
    EXPECT_EQ(Gui::FormatDate(44971.75), "2023-02-14");
    // The fraction is the part of the day gone by: .5 is noon.
    EXPECT_EQ(Gui::FormatDateTime(44971.5), "2023-02-14 12:00:00");
    EXPECT_EQ(Gui::FormatDate(1), "1899-12-31");
    // Milliseconds are dropped, not rounded up into the next second.
    EXPECT_EQ(Gui::FormatDateTime(44971 + (12 * 3600 + 59.9) / 86400.0), "2023-02-14 12:00:59");
}

TEST(DateFormatTest, InstalledFormatterServesUntilRemoved)
{
    FixedFormatter formatter;
    // The formatter is a local passed by address, so it must be removed before the test returns.
    Gui::SetDateFormatter(&formatter);
    EXPECT_EQ(Gui::FormatDate(44971), "date");
    EXPECT_EQ(Gui::FormatDateTime(44971), "date time");
    Gui::SetDateFormatter(nullptr);
    EXPECT_EQ(Gui::FormatDate(44971), "2023-02-14");
}

}  // namespace

namespace {

TEST(DateFormatTest, TheDefaultReadsItsOwnDatesOnly)
{
    EXPECT_EQ(Gui::ParseDate("2023-02-14"), std::optional<App::TDateTime>(44971));
    // 2023-02-30 has the right shape but is no real day.
    for (const char* other : {"2023-02-30", "2023-02", "2023", "14.02.2023", "2023-02-14 12:00", ""})
        EXPECT_EQ(Gui::ParseDate(other), std::nullopt) << other;
    // A formatter that writes no date of its own reads the ISO form.
    FixedFormatter formatter;
    Gui::SetDateFormatter(&formatter);
    EXPECT_EQ(Gui::ParseDate("2023-02-14"), std::optional<App::TDateTime>(44971));
    Gui::SetDateFormatter(nullptr);
}

}  // namespace
