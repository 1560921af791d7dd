#include "gui/common/NumberText.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    std::string text;
    Gui::NumberState state;
    double value;
};

void ExpectNumberRule()
{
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
    TestSupport::CommaLocale locale;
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

}  // namespace
