#pragma once
// A line whose record code matches no record class: kept as read, fields split,
// nothing decoded. It yields no entity, registers nothing, reaches neither the
// persistence handler nor the header, and carries the status UnrecognisedRecord by
// which the reader tells it apart.

#include "domain/px11/records/PxRecord.h"

namespace Domain {

class PxRecord_Unknown final : public PxRecord {
public:
    PxRecord_Unknown(std::string lineText, std::int32_t lineNumber);

    // Not recognised, status UnrecognisedRecord; no field is decoded.
    void Decode(bool decodeOption) override;
    void RegisterReferences(PxRecordsRefData& references, PxRecordsVariantData& dataTypes) override;
    void Accept(PxRecordPersistenceHandler& handler) override;
    void CopyToHeader(Px11Header& header) override;
};

}  // namespace Domain
