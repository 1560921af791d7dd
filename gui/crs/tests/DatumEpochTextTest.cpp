// The datum form's date as the user's dates are written, on a formatter of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/DateTime.h"
#include "gui/common/DateFormat.h"
#include "gui/crs/DatumEpochText.h"

namespace {

// Day, month and four-digit year with dots, as a German desktop writes them.
class DottedDates : public Gui::DateFormatter {
public:
    std::string FormatDate(App::TDateTime value) const override
    {
        const App::DateParts date = App::DecodeDate(value);
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
        return text;
    }
    std::string FormatDateTime(App::TDateTime value) const override { return FormatDate(value); }
    std::optional<App::TDateTime> ParseDate(const std::string& text) const override
    {
        int day = 0, month = 0, year = 0;
        char end = 0;
        if (std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &end) != 3)
            return std::nullopt;
        return App::TryEncodeDate(year, month, day);
    }
};

class DatumEpochTextTest : public ::testing::Test {
protected:
    void SetUp() override { Gui::SetDateFormatter(&dates); }
    void TearDown() override { Gui::SetDateFormatter(nullptr); }
    DottedDates dates;
};

TEST_F(DatumEpochTextTest, ACompleteDateShowsAsTheUsersDatesAreWritten)
{
    const std::pair<std::string, std::string> cases[] = {
        {"1950-06-30", "30.06.1950"}, {"1950", "1950"}, {"1950-06", "1950-06"},
        {"2005.5", "2005.5"},         {"", ""},         {"1950-02-30", "1950-02-30"}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(Gui::ShownEpochText(stored), shown) << stored;
}

TEST_F(DatumEpochTextTest, WhatTheFieldHoldsIsStoredAsEPSGWritesDates)
{
    struct Stored {
        std::string field;
        std::string before;
        std::string stored;
    };
    const Stored cases[] = {
        {"30.06.1950", "1950-06-30", "1950-06-30"},  // unchanged
        {"01.07.1950", "1950-06-30", "1950-07-01"},  // another date in the user's form
        {"1951-01-02", "1950-06-30", "1951-01-02"},  // typed as EPSG writes it
        {" 01.07.1950 ", "", "1950-07-01"},
        {"1950", "1950-06-30", "1950"},               // a year alone stays a year
        {"1950", "1950", "1950"},
        {"", "1950-06-30", ""},
        {"31.02.1950", "1950-06-30", "31.02.1950"},  // no date: kept as typed
    };
    for (const Stored& c : cases)
        EXPECT_EQ(Gui::StoredEpochText(c.field, c.before), c.stored) << c.field << " over " << c.before;
}

}  // namespace
