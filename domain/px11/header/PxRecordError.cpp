/*
 * Builds the message of a finding and the identity of its record, whose active flag and empty
 * message list stay at their defaults.
 */
#include "domain/px11/header/PxRecordError.h"

#include <utility>

#include "domain/px11/header/Px11Entity.h"

namespace Domain {

PxRecordError::PxRecordError(std::string text) : text(std::move(text)) {}

PxRecordErrors::PxRecordErrors(const Px11::Px11Entity& record)
    : recordType(static_cast<std::int32_t>(record.RecordType)),
      lineNumber(record.LineNumber),
      lineText(record.LineText),
      referenceValue(record.ReferenceNumber),
      secondText(record.ReferenceName)
{
}

}  // namespace Domain
