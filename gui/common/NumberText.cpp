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
    if (Utils::TextToInt(text, INT_MAX) == INT_MIN)
        return {NumberState::Number, INT_MIN};
    return {NumberState::NotANumber, 0};
}

std::string NotANumberText(const std::string& label, const std::string& text)
{
    return label + " \"" + text + "\" is not a number";
}

}  // namespace Gui
