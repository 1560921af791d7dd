#pragma once
// The number rule of the EPSG detail forms: a field's text is a number written
// with "." (or, for a field in a unit, a value that unit reads, such as a
// sexagesimal angle), an empty field that keeps 0, or text the form refuses
// with NumberCheckMessage. A refused text is never stored as 0.

#include <string>

namespace Domain::EPSG {
class UOM;
}

namespace Gui {

struct NumberCheck {
    bool accepted = true;
    // The number; 0 for an empty field and for a refused text.
    double value = 0.0;
};

// Without a unit the text is read as a plain number; with one, in that unit.
NumberCheck CheckNumberText(const std::string& text, const Domain::EPSG::UOM* unit = nullptr);

// A number as the detail forms write it: general decimal text with up to 15
// significant digits and "." as the decimal separator.
std::string GeneralNumberText(double value);

// "UNABLE TO SAVE DATA\n\nSemi-major axis \"12,5\" is not a number"
std::string NumberCheckMessage(const std::string& label, const std::string& text);

}  // namespace Gui
