#pragma once
// Number texts of the entity model, always with "." whatever the user's locale.
// Private to this folder until the shared string utilities offer the same.

#include <optional>
#include <string>
#include <string_view>

namespace Domain::EPSG::NumberText {

// Shortest general form with up to 15 significant digits ("0.9996", "400000", "1e+20").
std::string General(double value);
// Fixed decimals, as a mask of zeros "0.000" would give.
std::string Fixed(double value, int decimals);
// Fixed decimals, zero-padded after the sign to at least width characters,
// as the C format "%0<width>.<decimals>f" gives.
std::string FixedPadded(double value, int width, int decimals);
// The number at the start of the text (an optional sign, digits, a point, an
// exponent); empty when the text does not start with one. Anything after it is ignored.
std::optional<double> ReadLeading(std::string_view text);
// The whole text (blanks around it allowed) as one number; empty otherwise.
std::optional<double> ReadWhole(std::string_view text);
// Decimal integer of the whole text; empty when it is no integer or out of 32-bit range.
std::optional<int> ReadInteger(std::string_view text);

}  // namespace Domain::EPSG::NumberText
