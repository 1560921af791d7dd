/*
 * Turns the text of a detail form's field into an accepted or refused number, and gives the number
 * text and the refusal message that go with it.
 */
#include "gui/crs/NumberCheck.h"

#include <cstdio>

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "gui/common/NumberText.h"

namespace Gui {

NumberCheck CheckNumberText(const std::string& text, const Domain::EPSG::UOM* unit)
{
    if (Utils::Trim(text).empty())
        return {};
    if (unit) {
        std::string error;
        const double value = unit->ParseValue(text, &error);
        if (!error.empty())
            return {false, 0.0};
        return {true, value};
    }
    const NumberRead<double> number = ReadNumber(text);
    if (!number.IsNumber())
        return {false, 0.0};
    return {true, number.Value};
}

std::string GeneralNumberText(double value)
{
    // The longest text, such as -1.23456789012345e-308, takes 22 characters, so 40 leave room for
    // it.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string NumberCheckMessage(const std::string& label, const std::string& text)
{
    return "UNABLE TO SAVE DATA\n\n" + NotANumberText(label, text);
}

}  // namespace Gui
