/*
 * Finds an example point's coordinates by CRS number, looking at the source first and then at the
 * conversions in their order.
 */
#include "domain/px11/checks/PxFilesDefinitions.h"

#include <algorithm>

namespace Domain {

bool PointConversionExample::HasCRS(std::int32_t number) const
{
    return crsNumber == number ||
           std::any_of(conversions.begin(), conversions.end(),
                       [number](const Conversion& conversion) { return conversion.crsNumber == number; });
}

std::pair<double, double> PointConversionExample::GetCoordinates(std::int32_t number) const
{
    if (crsNumber == number)
        return {coordinate1, coordinate2};
    const auto found = std::find_if(conversions.begin(), conversions.end(),
                                    [number](const Conversion& conversion) { return conversion.crsNumber == number; });
    // The fallback (0, 0) looks like a real position, so a caller that must tell them apart asks
    // HasCRS first.
    return found != conversions.end() ? std::pair{found->coordinate1, found->coordinate2} : std::pair{0.0, 0.0};
}

}  // namespace Domain
