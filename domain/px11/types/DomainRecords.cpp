/*
 * Compares bin grid definitions and turns method and perimeter codes into display texts, with an
 * empty string for a code it does not know.
 */
#include "domain/px11/types/DomainRecords.h"

#include "domain/px11/types/Px11CodeLists.h"

namespace Domain {

// Exact comparison without tolerance: a value changed by rounding makes the grids differ.
bool BinGridParms::Equals(const BinGridParms& other) const
{
    return originI == other.originI && originJ == other.originJ && originE == other.originE &&
           originN == other.originN && scaleFactor == other.scaleFactor && binWidthI == other.binWidthI &&
           binWidthJ == other.binWidthJ && bearingJ == other.bearingJ && incrementI == other.incrementI &&
           incrementJ == other.incrementJ;
}

std::string BinGridDefinition::GetMethodText() const
{
    switch (methodCode) {
    case BinGridMethodJPlus90: return "I = J + 90\u00B0";
    case BinGridMethodJMinus90: return "I = J - 90\u00B0";
    default: return {};
    }
}

std::string SurveyPerimeter::GetTypeName(std::int32_t type)
{
    // 0 is a perimeter not given a type; the exchange-format code list names 1 to 6.
    constexpr std::int32_t LastPerimeterType = 6;
    if (type == 0)
        return "None";
    // The range is checked before the code list is asked, so 7 or -1 gives an empty string.
    return type >= 1 && type <= LastPerimeterType ? Px11::GetPerimeterTypeName(type) : std::string{};
}

bool IsSPSFileType(int fileType) { return fileType == 1 || fileType == 2; }

}  // namespace Domain
