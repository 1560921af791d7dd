#include "domain/px11/checks/PxRecordChecksPreplot.h"

namespace Domain::PxRecordChecks {

void RegisterPreplotSegment(PxRecordsRefData& references, std::int32_t lineReference, std::int32_t segmentNumber)
{
    references.UseCode(Px11::PREPLOTREF, lineReference, true);
    references.AddCode(Px11::PPSECREF, segmentNumber);
}

void CheckMandatoryPointNumber(PxRecordsRefData& references, Px11::Variant& pointNumber, std::int32_t fieldNumber,
                               std::string_view fieldName)
{
    // A number written in the file for which no data type was found keeps the null as
    // its value; the failed lookup has reported it, and made 0 the file's number would
    // be lost.
    if (pointNumber.GetDataType() == Px11::NoDataType && !pointNumber.GetText().empty())
        return;
    if (!references.CheckMandatoryValue(pointNumber.GetValue(), fieldNumber, fieldName, true))
        pointNumber = Px11::Variant::FromValue(0.0, Px11::NoDataType);
}

}  // namespace Domain::PxRecordChecks
