#pragma once
// The number rule of every form and box: a field's text is a number (with "." in
// every locale, blanks around it ignored), empty (the field's default applies), or
// not a number, which a form with OK or Save refuses with NotANumberText and never
// stores as 0.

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

}  // namespace Gui
