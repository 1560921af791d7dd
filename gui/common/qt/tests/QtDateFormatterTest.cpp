/*
 * Checks how dates are written and read in a locale's short form with the year in four digits.
 * WidenYear prepares the pattern, a QtDateFormatter writes and parses dates for its locale, and
 * SetDateFormatter makes one of them serve the general Gui::FormatDate functions. Dates are day
 * counts whose fraction is the time of day.
 */
#include "gui/common/qt/QtDateFormatter.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

namespace {

class QtDateFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestSupport::Application(); }
};

TEST_F(QtDateFormatterTest, YearsAreWidenedToFourDigits)
{
    // Runs of one or two y grow to four, while a year that already has four stays as it is.
    EXPECT_EQ(Gui::WidenYear("M/d/yy"), "M/d/yyyy");
    EXPECT_EQ(Gui::WidenYear("dd.MM.yyyy"), "dd.MM.yyyy");
    EXPECT_EQ(Gui::WidenYear("y-M-d h:mm"), "yyyy-M-d h:mm");
}

TEST_F(QtDateFormatterTest, ShortDatesCarryFourYearDigitsInEveryLocale)
{
    const std::vector<std::pair<QLocale, std::string>> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2/14/2023"},
        {QLocale(QLocale::German, QLocale::Germany), "14.02.2023"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "14/02/2023"}};
    for (const auto& [locale, expected] : cases) {
        const Gui::QtDateFormatter formatter(locale);
        // Day 44971 is 14 February 2023; a day above 12 shows at once if day and month were
        // swapped.
        EXPECT_EQ(formatter.FormatDate(44971), expected) << locale.name().toStdString();
        // Only the year is looked for, since the form of the time differs between locales.
        EXPECT_NE(formatter.FormatDateTime(44971.5).find("2023"), std::string::npos);
        EXPECT_TRUE(Gui::DateEditFormat(locale).contains("yyyy"));
    }
}

TEST_F(QtDateFormatterTest, InstalledFormatterServesFormatDate)
{
    const Gui::QtDateFormatter formatter(QLocale(QLocale::English, QLocale::UnitedStates));
    // The formatter is a local object handed over by address, so it has to be taken out again
    // before the test ends.
    Gui::SetDateFormatter(&formatter);
    EXPECT_EQ(Gui::FormatDate(44971), "2/14/2023");
    // The fraction .75 is 18 hours, which the United States form writes as 6:00 in the afternoon.
    const std::string dateTime = Gui::FormatDateTime(44971.75);
    EXPECT_NE(dateTime.find("2/14/2023"), std::string::npos) << dateTime;
    EXPECT_NE(dateTime.find("6:00"), std::string::npos) << dateTime;
    Gui::SetDateFormatter(nullptr);
}

}  // namespace

namespace {

TEST_F(QtDateFormatterTest, ADateReadsBackInTheFormItIsShownIn)
{
    const std::vector<std::pair<QLocale, std::string>> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "6/30/1950"},
        {QLocale(QLocale::German, QLocale::Germany), "30.06.1950"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "30/06/1950"}};
    // With two year digits 1950 could not be told from 2050, so the way back would be ambiguous.
    const App::TDateTime date = *App::TryEncodeDate(1950, 6, 30);
    for (const auto& [locale, shown] : cases) {
        const Gui::QtDateFormatter formatter(locale);
        EXPECT_EQ(formatter.FormatDate(date), shown);
        EXPECT_EQ(formatter.ParseDate(shown), std::optional<App::TDateTime>(date)) << shown;
        EXPECT_EQ(formatter.ParseDate("1950"), std::nullopt) << shown;
        // 31 is no month, so this fails whether the day or the month is read first.
        EXPECT_EQ(formatter.ParseDate("31/31/1950"), std::nullopt) << shown;
    }
}

}  // namespace
