/*
 * Fixes how typed text becomes a number: read to a state and a value, replaced by a default when
 * it is no number, or judged against a field's limits with a refusal to show. Reading keeps an
 * empty field, other text and a number apart as three states. The point is the decimal mark
 * whatever the locale, which is why one table of cases is run twice.
 */
#include "gui/common/NumberText.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    std::string text;
    Gui::NumberState state;
    double value;
};

// Uses EXPECT throughout, so one wrong row does not hide the rows after it.
void ExpectNumberRule()
{
    // A number must fill the text apart from blanks around it, so "4 2" and "1e" are refused
    // rather than read as 4 and 1.
    const std::vector<NumberCase> cases = {
        {" 12.5 ", Gui::NumberState::Number, 12.5}, {"-3", Gui::NumberState::Number, -3.0},
        {"1e3", Gui::NumberState::Number, 1000.0},  {"", Gui::NumberState::Empty, 0.0},
        {"  \t", Gui::NumberState::Empty, 0.0},     {"12,5", Gui::NumberState::NotANumber, 0.0},
        {"4 2", Gui::NumberState::NotANumber, 0.0}, {"-", Gui::NumberState::NotANumber, 0.0},
        {"1e", Gui::NumberState::NotANumber, 0.0},  {"nan", Gui::NumberState::NotANumber, 0.0},
        {"abc", Gui::NumberState::NotANumber, 0.0}};
    for (const NumberCase& c : cases) {
        const Gui::NumberRead<double> read = Gui::ReadNumber(c.text);
        EXPECT_EQ(read.State, c.state) << '"' << c.text << '"';
        // The value is compared for numbers alone; the 0.0 in the other rows is filler.
        if (c.state == Gui::NumberState::Number) {
            EXPECT_EQ(read.Value, c.value) << c.text;
        }
    }
}

TEST(NumberTextTest, ReadNumberTellsNumbersEmptyFieldsAndOtherText)
{
    ExpectNumberRule();
}

TEST(NumberTextTest, ReadNumberReadsPointUnderCommaLocale)
{
    // A conversion that followed this locale would stop at the point in 12.5 and accept 12,5; both
    // must come out as before.
    TestSupport::CommaLocale locale;
    // GTEST_SKIP leaves the test here, so without such a locale the rule goes unproven rather than
    // failed.
    if (!locale.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    ExpectNumberRule();
}

TEST(NumberTextTest, ReadIntegerTakesWholeNumbersInThirtyTwoBits)
{
    struct IntegerCase {
        std::string text;
        Gui::NumberState state;
        int value;
    };
    // One past the largest int, 2147483648, is no number: it neither wraps nor sticks at INT_MAX.
    const std::vector<IntegerCase> cases = {
        {" 42", Gui::NumberState::Number, 42},
        {"-2147483648", Gui::NumberState::Number, INT_MIN},
        {"2147483647", Gui::NumberState::Number, INT_MAX},
        {"2147483648", Gui::NumberState::NotANumber, 0},
        {"4 2", Gui::NumberState::NotANumber, 0},
        {"1.5", Gui::NumberState::NotANumber, 0},
        {"-", Gui::NumberState::NotANumber, 0},
        {"", Gui::NumberState::Empty, 0}};
    for (const IntegerCase& c : cases) {
        const Gui::NumberRead<int> read = Gui::ReadInteger(c.text);
        EXPECT_EQ(read.State, c.state) << '"' << c.text << '"';
        if (c.state == Gui::NumberState::Number) {
            EXPECT_EQ(read.Value, c.value) << c.text;
        }
    }
}

TEST(NumberTextTest, ValueOrGivesTheDefaultUnlessANumber)
{
    EXPECT_EQ(Gui::ReadNumber("2.5").ValueOr(7.0), 2.5);
    EXPECT_EQ(Gui::ReadNumber("").ValueOr(7.0), 7.0);
    EXPECT_EQ(Gui::ReadNumber("2,5").ValueOr(7.0), 7.0);
}

TEST(NumberTextTest, NotANumberTextNamesTheFieldAndTheText)
{
    EXPECT_EQ(Gui::NotANumberText("Range", "12,5"), "Range \"12,5\" is not a number");
}

TEST(NumberTextTest, JudgeNumberTakesNumbersOfTheFieldsKindAndRefusesTheRestByName)
{
    // Limits are given as whole numbers only, least and most; a bound left out is open.
    const Gui::NumberLimits any;
    const Gui::NumberLimits unsignedNumber{false, 0.0, std::nullopt};
    const Gui::NumberLimits unsignedWhole{true, 0.0, std::nullopt};
    const Gui::NumberLimits direction{false, -360.0, 360.0};
    const Gui::NumberLimits atMost{true, std::nullopt, 20.0};
    struct JudgeCase {
        const char* label;
        std::string text;
        Gui::NumberLimits limits;
        std::optional<double> value;
        std::string refusal;
    };
    // Bounds belong to the range, so -360 passes. Text that is no number gets the plain message
    // even where limits are set, as 12,5 does, while -5 gets the one that names the limit. 1e999
    // is too large for a double and is refused even without limits.
    const std::vector<JudgeCase> cases = {
        {"Interval", "12.5", unsignedNumber, 12.5, ""},
        {"Interval", " 0 ", unsignedNumber, 0.0, ""},
        {"Interval", "12,5", unsignedNumber, std::nullopt, "Interval \"12,5\" is not a number"},
        {"Interval", "-5", unsignedNumber, std::nullopt, "Interval \"-5\" is not a number of 0 or more"},
        {"Interval", "", unsignedNumber, std::nullopt, "Interval \"\" is not a number"},
        {"Interval", "1e999", any, std::nullopt, "Interval \"1e999\" is not a number"},
        {"Direction (degrees)", "400", direction, std::nullopt,
         "Direction (degrees) \"400\" is not a number from -360 to 360"},
        {"Direction (degrees)", "-360", direction, -360.0, ""},
        {"Direction (degrees)", "359.5", direction, 359.5, ""},
        {"Vessel Id", "1.5", unsignedWhole, std::nullopt, "Vessel Id \"1.5\" is not a whole number of 0 or more"},
        {"Vessel Id", "7", unsignedWhole, 7.0, ""},
        {"Number", "21", atMost, std::nullopt, "Number \"21\" is not a whole number of 20 or less"},
        {"Range", "-1e3", any, -1000.0, ""},
    };
    for (const JudgeCase& c : cases) {
        const Gui::NumberJudgement judged = Gui::JudgeNumber(c.label, c.text, c.limits);
        EXPECT_EQ(judged.Value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(judged.Refusal, c.refusal) << '"' << c.text << '"';
        // A judgement is taken exactly when its refusal is empty, so a caller may test either.
        EXPECT_EQ(judged.IsTaken(), c.refusal.empty()) << '"' << c.text << '"';
    }
}

}  // namespace
