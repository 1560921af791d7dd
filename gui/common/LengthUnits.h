#pragma once
// The short texts of the EPSG length units a survey CRS is given in, as the setup
// pages' units and the plot's distance bar show them.

#include <string>

namespace Gui {

// The short text of a length unit by its EPSG code: "m", "ft(US)", "ft", "km" …;
// the unit's own name for a unit without one.
std::string LengthUnitText(int epsgUnitCode, const std::string& unitName);

}  // namespace Gui
