/*
 * Sorts a field's text into number, empty or not a number, and judges it against a field's limits.
 * The Utils readers signal refused text only by returning the default they were given, so
 * ReadNumber and ReadInteger pick defaults that give a refusal away. JudgeNumber takes the value
 * from ReadNumber and uses ReadInteger just to test for wholeness.
 */
#include "gui/common/NumberText.h"

#include "app/StringUtils.h"

#include <climits>
#include <cmath>
#include <limits>

namespace Gui {

NumberRead<double> ReadNumber(std::string_view text)
{
    if (Utils::Trim(text).empty())
        return {};
    // The readers know no NaN text, so NaN can only be the default.
    const double value = Utils::TextToFloat(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value))
        return {NumberState::NotANumber, 0.0};
    return {NumberState::Number, value};
}

NumberRead<int> ReadInteger(std::string_view text)
{
    if (Utils::Trim(text).empty())
        return {};
    // Two different defaults tell a real INT_MIN or INT_MAX from a refused text.
    const int low = Utils::TextToInt(text, INT_MIN);
    if (low != INT_MIN)
        return {NumberState::Number, low};
    // "-2147483648" gives INT_MIN both times and is a number; "abc" gives INT_MIN, then INT_MAX,
    // and is refused.
    if (Utils::TextToInt(text, INT_MAX) == INT_MIN)
        return {NumberState::Number, INT_MIN};
    return {NumberState::NotANumber, 0};
}

std::string NotANumberText(const std::string& label, const std::string& text)
{
    return label + " \"" + text + "\" is not a number";
}

NumberJudgement JudgeNumber(const std::string& label, std::string_view text, const NumberLimits& limits)
{
    const NumberRead<double> number = ReadNumber(text);
    // Infinity has to be stopped here, since a field without limits would otherwise take it.
    if (!number.IsNumber() || !std::isfinite(number.Value))
        return {std::nullopt, NotANumberText(label, std::string(text))};
    // A whole number beyond 32 bits, such as 3000000000, fails here too, even without limits.
    const bool whole = !limits.Whole || ReadInteger(text).IsNumber();
    // Limits are inclusive: with a minimum of 0, "0" is taken and "-5" refused.
    const bool low = limits.Minimum && number.Value < *limits.Minimum;
    const bool high = limits.Maximum && number.Value > *limits.Maximum;
    if (whole && !low && !high)
        return {number.Value, {}};
    std::string refusal = label + " \"" + std::string(text) + "\" is not a " + (limits.Whole ? "whole number" : "number");
    // The text names the limits the field has, whichever test failed: "1.5" in a whole field from
    // 1 to 10 "is not a whole number from 1 to 10".
    if (limits.Minimum && limits.Maximum)
        refusal += " from " + Utils::FloatToStr(*limits.Minimum) + " to " + Utils::FloatToStr(*limits.Maximum);
    else if (limits.Minimum)
        refusal += " of " + Utils::FloatToStr(*limits.Minimum) + " or more";
    else if (limits.Maximum)
        refusal += " of " + Utils::FloatToStr(*limits.Maximum) + " or less";
    return {std::nullopt, refusal};
}

}  // namespace Gui
