#pragma once
// The base of the P1/11, P2/11 and P6/11 record entities: one record of a file in
// memory. The generated classes add one member per field of their record.

#include "app/AppTypes.h"
#include "domain/px11/types/Px11RecordTypes.h"
#include "domain/px11/types/SharedText.h"

#include <cstdint>
#include <string>

namespace Domain::Px11 {

// A blank Float field reads as the integer null as a double, not as the Variant null.
inline constexpr double BlankFloatValue = App::UnsetIntegerValue;

class Px11Entity {
public:
    // The EPSG code of the thing the record describes; 0 unless the class names a field.
    virtual std::int32_t GetEPSGCode() const;
    // The EPSG dataset version that applies to the entity, set by the checks.
    void SetAuxText(std::string text);

    Px11::RecordType RecordType;
    // The file line the entity was decoded from; empty, and line 0, when made in memory.
    // Shared with the record and the other entities of the line; reads as a string.
    SharedText LineText;
    std::int32_t LineNumber;
    // The CRS number and name of a CRS-definition record read from a file.
    std::int32_t ReferenceNumber;
    std::string ReferenceName;
    std::string AuxText;

protected:
    Px11Entity(Px11::RecordType recordType, SharedText lineText, std::int32_t lineNumber,
        std::int32_t referenceNumber, std::string referenceName);
    // The members of the base as a new entity of this type for the line has them,
    // the buffers of its texts kept.
    void MakeBaseBlank(Px11::RecordType recordType, const SharedText& lineText, std::int32_t lineNumber);
    Px11Entity(const Px11Entity&) = default;
    Px11Entity& operator=(const Px11Entity&) = default;
    // Entities live by value as their own class; none is deleted through the base.
    ~Px11Entity() = default;
};

}  // namespace Domain::Px11
