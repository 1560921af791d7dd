#pragma once
// The number readings and paddings of the angle texts that the shared string
// utilities do not offer: C-style reading of a leading number, "%0w.df" padding.
// Always "." whatever the user's locale.

#include <optional>
#include <string>
#include <string_view>

namespace Domain::EPSG::NumberText {

// Fixed decimals, zero-padded after the sign to at least width characters,
// as the C format "%0<width>.<decimals>f" gives.
std::string FixedPadded(double value, int width, int decimals);
// The number at the start of the text (an optional sign, digits, a point, an
// exponent); empty when the text does not start with one. Anything after it is ignored.
std::optional<double> ReadLeading(std::string_view text);
// Decimal integer of the whole text; empty when it is no integer or out of 32-bit range.
std::optional<int> ReadInteger(std::string_view text);

}  // namespace Domain::EPSG::NumberText
