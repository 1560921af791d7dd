/*
 * Finds data types for the P2 checks: a unit's directly, a source's event time by three lookups,
 * source to vessel, vessel to TRS, TRS to data type.
 */
#include "domain/px11/checks/PxRecordChecksP2Steps.h"

namespace Domain::PxRecordChecks {

std::int32_t DataTypeOfUnit(PxRecordsVariantData& dataTypes, std::int32_t unitCode)
{
    return unitCode > 0 ? dataTypes.GetUnitDataType(unitCode) : 0;
}

std::int32_t SourceTimeDataType(PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                                std::int32_t sourceObject)
{
    const std::int32_t vessel = references.FindVessel(sourceObject);
    return dataTypes.GetTRSDataType(dataTypes.GetVesselTRS(vessel));
}

}  // namespace Domain::PxRecordChecks
