#pragma once
// The setup frames' edit boxes: the kind of value a box takes, the text a float
// box shows once the user has left it, and storing a box's text into its field.
// Boxes store as you type, so a text that is not (yet) a number ("-", "1e") leaves
// the field as it was.

#include <optional>
#include <string>
#include <string_view>

namespace Gui {

enum class ProjectSetupEditType : int {
    UnsignedInteger = 0,
    SignedInteger = 1,
    UnsignedFloat = 2,
    SignedFloat = 3,
    Text = 4,
};

bool IsNumericEditType(ProjectSetupEditType type);
bool IsFloatEditType(ProjectSetupEditType type);
bool IsSignedEditType(ProjectSetupEditType type);

// The decimals a float box shows once left.
constexpr int SetupFloatDecimals = 6;

// The text of a float box the user typed into, once left: at most six decimals and
// no trailing zeros ("2.71828182846" -> "2.718282"); none when the text is not a
// number (it stays as typed).
std::optional<std::string> SetupFloatText(std::string_view text);

// The field takes the number of the text; text that is not a number, and an empty
// text, leave it unchanged. True when the field took a value.
bool StoreSetupFloat(std::string_view text, double& field);
bool StoreSetupInteger(std::string_view text, int& field);

}  // namespace Gui
