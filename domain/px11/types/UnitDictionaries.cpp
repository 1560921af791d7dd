#include "domain/px11/types/UnitDictionaries.h"

#include <algorithm>

namespace Domain {

// A header holds a handful of unit definitions, so a linear search serves.
bool IsPOSCUnitId(std::string_view code)
{
    return std::any_of(POSC_UOMTable.begin(), POSC_UOMTable.end(),
                       [code](const POSC_UOM& row) { return code == row.id; });
}

bool IsEnergisticsUnitSymbol(std::string_view code)
{
    return std::any_of(ENERGISTICS_UOMTable.begin(), ENERGISTICS_UOMTable.end(),
                       [code](const ENERGISTICS_UOM& row) { return code == row.symbol; });
}

}  // namespace Domain
