// The reference registration and secondary checks of the P6 record classes, one
// function per record type. Each registers nothing yet: the bodies come with the
// reference data and the data-type registry.

#include "domain/px11/generated/PxRecordChecks.h"

namespace Domain::PxRecordChecks {

void RegisterReferences(PxRecord_B6&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6000&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6010&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6020&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6200&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H6300&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_M6&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

}  // namespace Domain::PxRecordChecks
