// The reference registration and secondary checks of the P1 record classes, one
// function per record type. Each registers nothing yet: the bodies come with the
// reference data and the data-type registry.

#include "domain/px11/generated/PxRecordChecks.h"

namespace Domain::PxRecordChecks {

void RegisterReferences(PxRecord_A1&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1000&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1010&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1020&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1101&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1200&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1201&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1220&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H1220&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1300&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1400&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1401&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H1500&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_M1&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_N10&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_N11&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_N12&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_N13&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_N14&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_P1&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_R1&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_S1&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_X10&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_X10&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_X11&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_X11&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

}  // namespace Domain::PxRecordChecks
