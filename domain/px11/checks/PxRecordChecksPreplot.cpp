#include "domain/px11/checks/PxRecordChecksPreplot.h"

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace Domain::PxRecordChecks {

void RegisterPreplotSegment(PxRecordsRefData& references, std::int32_t lineReference, std::int32_t segmentNumber)
{
    references.UseCode(Px11::PREPLOTREF, lineReference, true);
    references.AddCode(Px11::PPSECREF, segmentNumber);
}

PreplotCRSFacts LookUpPreplotCRSFacts(PxRecordsVariantData& dataTypes, std::int32_t crsA, std::int32_t crsB)
{
    PreplotCRSFacts facts;
    facts.dimensionsA = dataTypes.GetCRSDimensions(crsA);
    facts.dimensionsB = dataTypes.GetCRSDimensions(crsB);
    for (std::int32_t order = 1; order <= 3; ++order)
        facts.axisTypesA[order - 1] = dataTypes.GetCRSAxisDataType(crsA, order);
    for (std::int32_t order = 1; order <= 3; ++order)
        facts.axisTypesB[order - 1] = dataTypes.GetCRSAxisDataType(crsB, order);
    return facts;
}

void TypeCoordinates(const AxisDataTypes& axisTypes, Px11::Variant& coordinate1, Px11::Variant& coordinate2,
                     Px11::Variant& coordinate3)
{
    coordinate1.SetDataType(axisTypes[0], 0);
    coordinate2.SetDataType(axisTypes[1], 0);
    coordinate3.SetDataType(axisTypes[2], 0);
}

void CheckCoordinates(PxRecordsRefData& references, std::int32_t dimensions, const Px11::Variant& coordinate1,
                      const Px11::Variant& coordinate2, const Px11::Variant& coordinate3, std::int32_t firstField,
                      const CoordinateNames& names)
{
    references.CheckCRSCoordinates(dimensions, coordinate1, firstField, names[0], coordinate2, firstField + 1,
                                   names[1], coordinate3, firstField + 2, names[2]);
}

void CheckMandatoryPointNumber(PxRecordsRefData& references, Px11::Variant& pointNumber, std::int32_t fieldNumber,
                               std::string_view fieldName)
{
    // A number written in the file is given even when no data type was found for it
    // (its value then stays the null): made 0, the file's point number would be lost.
    if (!pointNumber.GetText().empty())
        return;
    if (!references.CheckMandatoryValue(pointNumber.GetValue(), fieldNumber, fieldName, true))
        pointNumber = Px11::Variant::FromValue(0.0, Px11::NoDataType);
}

}  // namespace Domain::PxRecordChecks
