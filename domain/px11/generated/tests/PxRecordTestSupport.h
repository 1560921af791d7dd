#pragma once
// Small helpers of the record class tests: blank lines of a given field count, lines
// decoded through the factory, a record as its own class, and the messages of a
// record validated with the mandatory-field check on.

#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/generated/PxRecordVisit.h"

#include "app/StringUtils.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PxRecordTests {

// The identifier followed by blank fields up to `fields` fields in all.
inline std::string BlankLine(const std::string& identifier, int fields)
{
    const int identifierFields = static_cast<int>(Utils::Split(identifier, ',', false).size());
    std::string line = identifier;
    for (int i = identifierFields; i < fields; ++i)
        line += ",";
    return line;
}

inline std::unique_ptr<Domain::PxRecord> Decode(const std::string& line, bool full = true)
{
    return Domain::PxRecordFactory::CreateRecord(line, 7, full);
}

inline std::size_t EntityCount(Domain::PxRecord& record)
{
    std::size_t count = 0;
    Domain::VisitRecord(record, [&](auto& typed) { count = typed.Entities.size(); });
    return count;
}

template <typename Record>
Record& As(const std::unique_ptr<Domain::PxRecord>& record)
{
    auto* typed = dynamic_cast<Record*>(record.get());
    if (typed == nullptr)
        throw std::runtime_error("line decoded by another class");
    return *typed;
}

// The record's messages after validation with the mandatory-field check on, its
// field message last.
inline std::vector<std::string> Validated(Domain::PxRecord& record, std::int32_t fileFormat = 1)
{
    Domain::PxRecordsRefData references(fileFormat);
    Domain::PxRecordsVariantData dataTypes;
    record.Validate(references, dataTypes, true);
    std::vector<std::string> messages = record.RecordErrors;
    if (record.HasFieldMessage)
        messages.push_back(record.FieldMessage);
    return messages;
}

}  // namespace PxRecordTests
