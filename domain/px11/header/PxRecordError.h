#pragma once
// Findings about the records of an exchange file: one message, and the
// identity of one record with its messages. The header-to-EPSG mapper and the
// file integrity checks report in these types; readers pass them on.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

namespace Px11 {
class Px11Entity;
}

struct PxRecordError {
    explicit PxRecordError(std::string text);

    // May hold several lines (a field comparison gives three).
    std::string text;
    std::int32_t level = 1;
};

struct PxRecordErrors {
    // Concerns no record: every identity field zero or empty.
    PxRecordErrors() = default;
    // Copies the record's identity; keeps no link to the entity.
    explicit PxRecordErrors(const Px11::Px11Entity& record);

    std::int32_t recordType = 0;  // a Px11::RecordType id; 0 for no record
    std::int32_t lineNumber = 0;
    std::string lineText;
    std::int32_t referenceValue = 0;
    std::string secondText;
    bool active = true;
    std::vector<PxRecordError> errors;
};

}  // namespace Domain
