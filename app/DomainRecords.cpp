/*
 * Compares bin grid records and builds the texts shown for methods, parameters and ellipsoids,
 * leaving out whatever is not known. Nothing here changes a record.
 */
#include "app/DomainRecords.h"

#include "app/StringUtils.h"

namespace Domain {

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

std::string ParmSummary::DisplayText() const
{
    // The angle text, when present, takes the place of the plain value.
    const std::string& shown = angleText.empty() ? value : angleText;
    // No blank is added unless both sides exist: "10" and "metre" give "10 metre", while an empty
    // value stays empty even with a unit.
    return shown.empty() || unitName.empty() ? shown : shown + " " + unitName;
}

std::string SpheroidSummary::SemiMajorAxisText() const
{
    const std::string number = Utils::FormatFloat(semiMajorAxis, 3);
    return unitName.empty() ? number : number + " " + unitName;
}

bool IsSPSFileType(int fileType) { return fileType == 1 || fileType == 2; }

}  // namespace Domain
