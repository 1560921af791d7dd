#pragma once
// Numbers of .prj texts: "." whatever the locale.

#include <charconv>
#include <cmath>
#include <string>

namespace App::Shapefiles {

// The shortest digits that read back as the same double, written without an exponent
// for the magnitudes map parameters have (500000, not 5e+05).
inline std::string PrjNumberText(double value) {
    char buffer[400];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::general);
    return std::string(buffer, result.ptr);
}

}  // namespace App::Shapefiles
