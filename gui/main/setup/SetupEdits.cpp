/*
 * Classifies the setup pages' edit types and converts typed text into numbers. Text that does not
 * read as a number gives no text to show and leaves the stored field as it was, which callers
 * learn from the result.
 */
#include "gui/main/setup/SetupEdits.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "gui/common/NumberText.h"

namespace Gui {

bool IsNumericEditType(ProjectSetupEditType type)
{
    return type == ProjectSetupEditType::UnsignedInteger || type == ProjectSetupEditType::SignedInteger ||
           IsFloatEditType(type);
}

bool IsFloatEditType(ProjectSetupEditType type)
{
    return type == ProjectSetupEditType::UnsignedFloat || type == ProjectSetupEditType::SignedFloat;
}

bool IsSignedEditType(ProjectSetupEditType type)
{
    return type == ProjectSetupEditType::SignedInteger || type == ProjectSetupEditType::SignedFloat;
}

std::optional<std::string> SetupFloatText(std::string_view text)
{
    const NumberRead<double> number = ReadNumber(text);
    if (!number.IsNumber())
        return std::nullopt;
    // Rounding applies to the text shown; StoreSetupFloat keeps the value as it was read.
    const double rounded = Utils::RoundTo(number.Value, SetupFloatDecimals);
    // -0.0000001 rounds to -0: shown as "0".
    return Utils::FloatToStr(rounded == 0.0 ? 0.0 : rounded);
}

bool StoreSetupFloat(std::string_view text, double& field)
{
    const NumberRead<double> number = ReadNumber(text);
    if (number.IsNumber())
        field = number.Value;
    return number.IsNumber();
}

bool StoreSetupInteger(std::string_view text, int& field)
{
    const NumberRead<int> number = ReadInteger(text);
    // The field is written only after a successful read, so a failed edit keeps the earlier value.
    if (number.IsNumber())
        field = number.Value;
    return number.IsNumber();
}

}  // namespace Gui
