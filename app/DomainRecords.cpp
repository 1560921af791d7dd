#include "app/DomainRecords.h"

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

bool IsSPSFileType(int fileType) { return fileType == 1 || fileType == 2; }

}  // namespace Domain
