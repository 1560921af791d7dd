// The reference registration and secondary checks of the P2 record classes, one
// function per record type. Each checks nothing yet: the bodies come with the P2
// reference data and the data-type registry.

#include "domain/px11/generated/PxRecordChecks.h"

namespace Domain::PxRecordChecks {

void RegisterReferences(PxRecord_E2100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_E2101&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2000&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2001&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2010&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2011&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2020&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2021&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2022&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2023&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2024&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2030&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2031&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2032&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2040&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2041&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2050&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2051&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2052&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2110&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2111&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2112&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2113&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2120&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2130&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2200&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2201&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2210&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2220&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2300&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2310&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2500&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2510&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2520&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2530&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2540&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2541&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2542&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2543&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2544&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2550&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2600&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2610&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2620&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2650&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2651&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2660&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2661&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2662&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2052&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2110&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2112&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2330&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2331&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2540&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2541&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2542&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2550&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2651&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_T2662&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2010&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2021&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2022&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2023&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2024&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2032&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2040&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2050&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2110&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2111&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2112&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2113&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2120&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2210&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2220&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2300&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2310&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2520&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2540&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2543&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2544&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2550&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2610&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2620&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2660&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

}  // namespace Domain::PxRecordChecks
