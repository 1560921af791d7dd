#pragma once
// The latitude and longitude texts of the plot window's status line.

#include <string>

namespace Domain {

// Angles in radians. Degrees, minutes and seconds ("50 10 12.300 N", "003 23 42.000 W"),
// or with decimalMinutes degrees and decimal minutes ("50 10.2050 N", "003 23.7000 W");
// "." in every locale.
void FormatGeographicPair(double latitude, double longitude, bool decimalMinutes, std::string& latitudeText,
                          std::string& longitudeText);

}  // namespace Domain
