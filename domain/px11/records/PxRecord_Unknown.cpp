/*
 * Lets an unmatched line go through the same calls as other records, with only its status changed.
 */
#include "domain/px11/records/PxRecord_Unknown.h"

#include <utility>

namespace Domain {

PxRecord_Unknown::PxRecord_Unknown(std::string lineText, std::int32_t lineNumber)
    : PxRecord(Px11::UNKNOWN, std::move(lineText), lineNumber)
{
}

// The option is ignored: either value marks the line invalid.
void PxRecord_Unknown::Decode(bool)
{
    Valid = false;
    Status = PxStatus::UnrecognisedRecord;
}

// Empty because Decode leaves no values to register.
void PxRecord_Unknown::RegisterReferences(PxRecordsRefData&, PxRecordsVariantData&)
{
}

void PxRecord_Unknown::Accept(PxRecordPersistenceHandler&)
{
}

void PxRecord_Unknown::CopyToHeader(Px11Header&)
{
}

}  // namespace Domain
