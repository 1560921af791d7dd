/*
 * Checks how text typed into the set-up fields becomes numbers, and how floats are shown again.
 * Text that is not yet a whole number in itself, such as a lone minus sign, is refused without
 * touching the stored value, so a field can be checked while the user is still typing.
 */
#include "gui/main/setup/SetupEdits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Gui::SetupFloatText;

TEST(SetupEditsTest, FloatTextKeepsAtMostSixDecimalsWithoutTrailingZeros)
{
    // The seventh decimal is rounded, not cut: 2.71828182846 shows 2.718282. A tiny negative value
    // rounds to zero and must lose its sign as well, or "-0" would appear. Incomplete text gives
    // no value instead of a zero.
    const struct {
        const char* typed;
        std::optional<std::string> shown;
    } cases[] = {
        {"2.71828182846", "2.718282"},
        {"2.50000", "2.5"},
        {"-12.0", "-12"},
        {"0.0000001", "0"},
        {"-0.0000001", "0"},
        {"1e3", "1000"},
        {" 7.25 ", "7.25"},
        {"6378137.1234567", "6378137.123457"},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupFloatText(c.typed), c.shown) << c.typed;
}

TEST(SetupEditsTest, IncompleteTextLeavesTheFieldAsItWas)
{
    double value = 12.5;
    EXPECT_FALSE(Gui::StoreSetupFloat("-", value));
    EXPECT_FALSE(Gui::StoreSetupFloat("1e", value));
    EXPECT_FALSE(Gui::StoreSetupFloat("", value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(Gui::StoreSetupFloat("-3.25", value));
    EXPECT_EQ(value, -3.25);

    int count = 7;
    EXPECT_FALSE(Gui::StoreSetupInteger("-", count));
    // A fraction is refused here rather than cut down to 1.
    EXPECT_FALSE(Gui::StoreSetupInteger("1.5", count));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(Gui::StoreSetupInteger("42", count));
    EXPECT_EQ(count, 42);
}

TEST(SetupEditsTest, EditTypesTellNumbersFloatsAndSigns)
{
    using Gui::ProjectSetupEditType;
    EXPECT_TRUE(Gui::IsNumericEditType(ProjectSetupEditType::UnsignedInteger));
    EXPECT_FALSE(Gui::IsNumericEditType(ProjectSetupEditType::Text));
    // The raw value 9 must count as not numeric, so a test for "anything but Text" would not do.
    EXPECT_FALSE(Gui::IsNumericEditType(static_cast<ProjectSetupEditType>(9)));
    EXPECT_TRUE(Gui::IsFloatEditType(ProjectSetupEditType::UnsignedFloat));
    EXPECT_FALSE(Gui::IsFloatEditType(ProjectSetupEditType::SignedInteger));
    EXPECT_TRUE(Gui::IsSignedEditType(ProjectSetupEditType::SignedFloat));
    EXPECT_FALSE(Gui::IsSignedEditType(ProjectSetupEditType::UnsignedInteger));
}

}  // namespace
