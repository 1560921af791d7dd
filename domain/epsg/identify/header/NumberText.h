#pragma once
// Numbers as the header-to-EPSG comparison shows and compares them.

#include <string>

namespace Domain {

// The general form with 15 significant digits, "." as separator and trailing
// zeros dropped: fixed for 0 and for magnitudes from 0.0001 whose integer part
// has at most 15 digits (6378137, 0.0001), else scientific with "E" and an
// exponent without "+" or leading zeros (1E-5, 3.1556925445E16, 1E15).
std::string FormatGeneralNumber(double value);

}  // namespace Domain
