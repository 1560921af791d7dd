#pragma once
// The number a Variant field of a Px11 record stands for, whether or not its data
// type was known when the field was decoded.

#include "domain/px11/types/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Domain {

// NaN for a blank or non-numeric field.
inline double VariantNumber(const Px11::Variant& value)
{
    if (value.HasNumber())
        return value.GetValue();
    const std::string& text = value.GetText();
    double number = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::numeric_limits<double>::quiet_NaN();
    return number;
}

}  // namespace Domain
