#pragma once
// The number rule of every form and box: a field's text is a number (with "." in
// every locale, blanks around it ignored), empty (the field's default applies), or
// not a number, which a form with OK or Save refuses with NotANumberText and never
// stores as 0.

#include <optional>
#include <string>
#include <string_view>

namespace Gui {

enum class NumberState { Number, Empty, NotANumber };

template <typename T>
struct NumberRead {
    NumberState State = NumberState::Empty;
    // Set only for a number.
    T Value{};

    bool IsNumber() const { return State == NumberState::Number; }
    bool IsEmpty() const { return State == NumberState::Empty; }
    bool IsNotANumber() const { return State == NumberState::NotANumber; }
    // The number, or the default for an empty field and for text that is not a number.
    T ValueOr(T defaultValue) const { return IsNumber() ? Value : defaultValue; }
};

NumberRead<double> ReadNumber(std::string_view text);
// A whole number in 32 bits; "1.5" is not one.
NumberRead<int> ReadInteger(std::string_view text);

// Range "12,5" is not a number
std::string NotANumberText(const std::string& label, const std::string& text);

// What a number field takes: whole numbers or any, and the least and greatest
// value where the field has them (an unsigned field's least value is 0).
struct NumberLimits {
    bool Whole = false;
    std::optional<double> Minimum;
    std::optional<double> Maximum;
};

// A field's text judged by the field's kind: its number, or the text that refuses
// it. An empty text is refused like any other text that is not a number: a box
// that stores as the user types has no default to fall back on.
struct NumberJudgement {
    std::optional<double> Value;
    // Empty when the text is taken:
    //   Interval "12,5" is not a number
    //   Vessel Id "1.5" is not a whole number
    //   Interval "-5" is not a number of 0 or more
    //   Direction (degrees) "400" is not a number from -360 to 360
    std::string Refusal;

    bool IsTaken() const { return Value.has_value(); }
};
NumberJudgement JudgeNumber(const std::string& label, std::string_view text, const NumberLimits& limits);

}  // namespace Gui
