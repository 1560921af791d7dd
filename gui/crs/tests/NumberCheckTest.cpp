// The number rule of the EPSG detail forms.

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/UOM.h"
#include "gui/crs/NumberCheck.h"

namespace {

using Domain::EPSG::UOM;

// Makes a unit that is its own target with both factors 1, so converting to the target leaves a
// value as it is.
UOM Unit(std::int32_t code, const std::string& name, std::int32_t type)
{
    UOM unit;
    unit.uom_code = code;
    unit.unit_of_meas_name = name;
    unit.unit_of_meas_type = type;
    unit.target_uom_code = code;
    unit.factor_b = 1.0;
    unit.factor_c = 1.0;
    return unit;
}

TEST(NumberCheck, PlainTextReadsWithAPointAndRefusesEverythingElse)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    // Empty or blank text is accepted as 0, and blanks around a number do not matter: " -3e2 "
    // reads as -300. A decimal comma is refused, and refused text gives the value 0.
    for (const Case& c : {Case{"", true, 0.0}, Case{"  ", true, 0.0}, Case{"12.5", true, 12.5},
                          Case{" -3e2 ", true, -300.0}, Case{"12,5", false, 0.0}, Case{"abc", false, 0.0},
                          Case{"1.2.3", false, 0.0}}) {
        const Gui::NumberCheck check = Gui::CheckNumberText(c.text);
        EXPECT_EQ(check.accepted, c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(check.value, c.value) << c.text;
    }
}

TEST(NumberCheck, AFieldInAUnitReadsThatUnitsText)
{
    const UOM metre = Unit(9001, "metre", 0);
    EXPECT_TRUE(Gui::CheckNumberText("500000.0", &metre).accepted);
    EXPECT_FALSE(Gui::CheckNumberText("12,5", &metre).accepted);
    const UOM dmsh = Unit(9108, "degree (DMSH)", 1);
    // The text comes from the unit's own formatting, so the test checks that what a form shows can
    // be read back, without spelling out the notation.
    const std::string shown = dmsh.FormatValue(52.5, 1);
    const Gui::NumberCheck angle = Gui::CheckNumberText(shown, &dmsh);
    EXPECT_TRUE(angle.accepted) << shown;
    EXPECT_NEAR(angle.value, 52.5, 1e-9);
    EXPECT_FALSE(Gui::CheckNumberText("abc", &dmsh).accepted);
    EXPECT_TRUE(Gui::CheckNumberText("", &dmsh).accepted);
}

TEST(NumberCheck, TheMessageNamesTheFieldAndItsText)
{
    EXPECT_EQ(Gui::NumberCheckMessage("Semi-major axis", "12,5"),
              "UNABLE TO SAVE DATA\n\nSemi-major axis \"12,5\" is not a number");
}

TEST(NumberCheck, NumbersAreWrittenAsGeneralDecimalText)
{
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so "0.3" shows that the text is
    // rounded, while 298.257223563 must keep all its 12 digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {{6378137.0, "6378137"}, {298.257223563, "298.257223563"}, {0.001, "0.001"},
                 {-2.33722917, "-2.33722917"}, {1e-20, "1e-20"}, {0.1 + 0.2, "0.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(Gui::GeneralNumberText(c.value), c.text) << c.value;
}

}  // namespace
