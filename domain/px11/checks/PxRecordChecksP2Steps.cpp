#include "domain/px11/checks/PxRecordChecksP2Steps.h"

#include <cmath>
#include <limits>

namespace Domain::PxRecordChecks {

std::int32_t DataTypeOfUnit(PxRecordsVariantData& dataTypes, std::int32_t unitCode)
{
    return unitCode > 0 ? dataTypes.GetUnitDataType(unitCode) : 0;
}

void AddGroupCode(PxRecordsRefData& references, const Px11::Variant& groupNumber)
{
    // Converting a value outside the integer range is undefined; such a number names
    // no group, nor does a blank one.
    if (!groupNumber.HasNumber())
        return;
    const double number = std::trunc(groupNumber.GetValue());
    if (!std::isfinite(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return;
    references.AddCode(Px11::GROUPREF, static_cast<std::int32_t>(number));
}

std::int32_t SourceTimeDataType(PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                                std::int32_t sourceObject)
{
    const std::int32_t vessel = references.FindVessel(sourceObject);
    return dataTypes.GetTRSDataType(dataTypes.GetVesselTRS(vessel));
}

}  // namespace Domain::PxRecordChecks
