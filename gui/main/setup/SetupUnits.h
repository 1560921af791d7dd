#pragma once
// The units shown beside the setup pages' number fields: lengths in the project's
// grid unit (the axis unit of its survey CRS), angles in degrees; counts, numbers
// and identifiers have none.

#include <string>

#include "gui/common/LengthUnits.h"

namespace Domain {
class CommonModuleData;
}

namespace Gui {

enum class SetupUnit { None, Length, Angle };

constexpr const char* AngleUnitText = "deg";

// The project's grid unit: that of its survey CRS; metres, which the program takes
// without a geodetic set-up.
std::string GridUnitText(const Domain::CommonModuleData& model);
// The text beside a field of the unit: empty for SetupUnit::None.
std::string UnitText(SetupUnit unit, const std::string& gridUnit);

}  // namespace Gui
