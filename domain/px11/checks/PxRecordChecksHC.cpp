// The reference registration and secondary checks of the HC record classes, one
// function per record type. Each registers nothing yet: the bodies come with the
// reference data and the data-type registry.

#include "domain/px11/generated/PxRecordChecks.h"

namespace Domain::PxRecordChecks {

void RegisterReferences(PxRecord_CC100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC010&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC020&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC030&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC040&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC050&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC060&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC070&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC110&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC111&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC120&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC121&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC130&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC140&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC141&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC141&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC142&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC142&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC143&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC144&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC145&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC146&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC147&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC148&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC150&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC151&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC152&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC160&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC161&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC170&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC180&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC181&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC182&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC183&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC184&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC190&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC190&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC200&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC210&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC211&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC212&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC213&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC220&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC221&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC221&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC230&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC230&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_HC231&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_HC231&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_OGP&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

}  // namespace Domain::PxRecordChecks
