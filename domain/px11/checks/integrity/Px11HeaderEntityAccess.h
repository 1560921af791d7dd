#pragma once
// Reaching the entity vector of a header record type at run time, and the number
// that ties a CRS or transformation detail record to its CRS or transformation:
// for the header checks that treat several record types alike.

#include "domain/px11/header/Px11Header.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Domain::Px11Access {

// The header record types of the common header, the P1/11 and P6/11 file
// descriptions and the P6/11 bin grid attributes.
#define KORVATEL_PX11_ACCESS_TYPES(X)                                            \
    X(2, HCRecords, HC_ProjectName)                                              \
    X(3, HCRecords, HC_SurveyDescription)                                        \
    X(4, HCRecords, HC_GeographicExtent)                                         \
    X(5, HCRecords, HC_Client)                                                   \
    X(6, HCRecords, HC_GeophysicalContractor)                                    \
    X(7, HCRecords, HC_PositioningContractor)                                    \
    X(8, HCRecords, HC_PositionProcessingContractor)                             \
    X(9, HCRecords, HC_ReferenceSystemsSummaryInformation)                       \
    X(10, HCRecords, HC_UnitsofMeasureDefinition)                                \
    X(11, HCRecords, HC_ExampleUnitConversion)                                   \
    X(12, HCRecords, HC_TimeReferenceSystem)                                     \
    X(13, HCRecords, HC_ExampleTimeConversions)                                  \
    X(14, HCRecords, HC_CoordinateReferenceSystemImplicitIdentification)         \
    X(15, HCRecords, HC_CoordinateReferenceSystemDetails_ExplicitDefinition)     \
    X(16, HCRecords, HC_CompoundCRSHorizontalCRSIdentification)                  \
    X(17, HCRecords, HC_CompoundCRSVerticalCRSIdentification)                    \
    X(18, HCRecords, HC_BaseGeographicCRSDetails)                                \
    X(19, HCRecords, HC_GeodeticDatumDetails)                                    \
    X(20, HCRecords, HC_PrimeMeridianDetails)                                    \
    X(21, HCRecords, HC_EllipsoidDetails)                                        \
    X(22, HCRecords, HC_VerticalDatumDetails)                                    \
    X(23, HCRecords, HC_EngineeringDatumDetails)                                 \
    X(24, HCRecords, HC_MapProjectionDetails)                                    \
    X(25, HCRecords, HC_ProjectionMethodDetails)                                 \
    X(26, HCRecords, HC_ProjectionParameterDetails)                              \
    X(27, HCRecords, HC_CoordinateSystemDetails)                                 \
    X(28, HCRecords, HC_CoordinateAxisDetails)                                   \
    X(29, HCRecords, HC_CoordinateTransformationImplicitIdentification)          \
    X(30, HCRecords, HC_CoordinateTransformationName)                            \
    X(31, HCRecords, HC_CoordinateTransformationDetails)                         \
    X(32, HCRecords, HC_CoordinateTransformationMethodDetails)                   \
    X(33, HCRecords, HC_TransformationParameterFileDetails)                      \
    X(34, HCRecords, HC_TransformationParameterDetails)                          \
    X(35, HCRecords, HC_ExamplePointConversion)                                  \
    X(36, HCRecords, HC_GeneralSurveyConfigurationInformation)                   \
    X(37, HCRecords, HC_ProductionSystemInformation)                             \
    X(41, HCRecords, HC_ReceiverTypeDefinition)                                  \
    X(43, HCRecords, HC_ObjectSummaryInformation)                                \
    X(45, HCRecords, HC_FileIdentificationRecord)                                \
    X(47, P1Records, P1_FileContentsDescription)                                 \
    X(48, P1Records, P1_FileProcessingDetails)                                   \
    X(132, P6Records, P6_FileContentsDescription)                                \
    X(133, P6Records, P6_FileProcessingDetails)                                  \
    X(137, P6Records, P6_BinGridAttributes)

// Calls visit with the entity vector of recordType in header; false (no call) for a
// type outside the list above.
template <typename Visit>
bool VisitEntities(const Px11Header& header, int recordType, Visit&& visit)
{
    switch (recordType) {
#define KORVATEL_PX11_ACCESS_CASE(id, family, name) \
    case id:                                      \
        visit(header.family.name);                \
        return true;
        KORVATEL_PX11_ACCESS_TYPES(KORVATEL_PX11_ACCESS_CASE)
#undef KORVATEL_PX11_ACCESS_CASE
    default:
        return false;
    }
}

inline std::size_t EntityCount(const Px11Header& header, int recordType)
{
    std::size_t count = 0;
    VisitEntities(header, recordType, [&](const auto& entities) { count = entities.size(); });
    return count;
}

// Field 6 of a CRS or transformation detail record: the compound CRS number of
// HC,1,4,1 and HC,1,4,2, else the CRS or transformation number.
template <typename Entity>
std::int32_t OwnerNumber(const Entity& entity)
{
    if constexpr (requires { entity.CompoundCRSNumber; })
        return entity.CompoundCRSNumber;
    else if constexpr (requires { entity.CoordinateTransformationNumber; })
        return entity.CoordinateTransformationNumber;
    else if constexpr (requires { entity.CRSNumber; })
        return entity.CRSNumber;
    else
        return entity.ReferenceNumber;
}

// Entities of the record type in both headers whose owner number is number.
inline std::int32_t CountOwned(const Px11Header& header, const Px11Header& rejected, int recordType,
                               std::int32_t number)
{
    std::int32_t count = 0;
    const auto countIn = [&](const auto& entities) {
        for (const auto& entity : entities)
            if (OwnerNumber(entity) == number)
                ++count;
    };
    VisitEntities(header, recordType, countIn);
    VisitEntities(rejected, recordType, countIn);
    return count;
}

}  // namespace Domain::Px11Access
