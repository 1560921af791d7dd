#pragma once
// The status codes shared by record lines and their field objects.

#include <cstdint>

namespace Domain {

// One set of codes for records and field objects. 5 and 9 are not assigned.
enum class PxStatus : std::int32_t {
    Ok = 0,
    New = 1,
    UnrecognisedRecord = 2,
    TooFewFields = 3,
    TooManyFields = 4,
    ReservedCharacter = 6,
    IllegalCharacter = 7,
    InvalidValue = 8,
    InvalidField = 10,
};

}  // namespace Domain
