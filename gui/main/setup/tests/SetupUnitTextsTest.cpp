/*
 * Checks the unit texts beside the set-up fields: length units have short texts chosen by code,
 * and a field's text depends on whether it holds a length, an angle or a plain count.
 */
#include "gui/main/setup/SetupUnits.h"

#include "domain/project/data/CommonModuleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SetupUnitTextsTest, LengthUnitsGoByTheirShortTextAndOthersByTheirName)
{
    struct Row {
        int code;
        const char* name;
        const char* shown;
    };
    // The last row has a code without a short text, so its full name is shown instead.
    const std::vector<Row> rows = {
        {9001, "metre", "m"},
        {9003, "US survey foot", "ft(US)"},
        {9002, "foot", "ft"},
        {9036, "kilometre", "km"},
        {9005, "Clarke's foot", "ft(Cla)"},
        {9041, "British foot (Sears 1922)", "ft(Se)"},
        {9208, "Bin width 25 metres", "Bin width 25 metres"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Gui::LengthUnitText(row.code, row.name), row.shown) << row.code;
}

TEST(SetupUnitTextsTest, LengthsFollowTheGridUnitAnglesAreDegreesCountsHaveNone)
{
    // The same grid unit is passed each time to show that only lengths use it; angles and counts
    // ignore it.
    EXPECT_EQ(Gui::UnitText(Gui::SetupUnit::Length, "ft(US)"), "ft(US)");
    EXPECT_EQ(Gui::UnitText(Gui::SetupUnit::Angle, "ft(US)"), "deg");
    EXPECT_EQ(Gui::UnitText(Gui::SetupUnit::None, "ft(US)"), "");
    // Without a geodetic set-up the program works in metres.
    const Domain::CommonModuleData model("");
    EXPECT_EQ(Gui::GridUnitText(model), "m");
}

}  // namespace
