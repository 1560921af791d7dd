#pragma once
// One line of a P1/11, P2/11 or P6/11 file held as a record: the line's text and
// number, the texts of its comma-separated fields, the record definition its class
// declares, its status and the messages gathered about it. Base of the record
// classes and of PxRecord_Unknown.
//
// Not here yet: the typed field objects and their readers, the registries that
// RegisterReferences and Validate work with, and the field-object step of Evaluate;
// they come with the record classes.

#include "domain/px11/types/Px11RecordTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

class Px11Header;
class PxRecordPersistenceHandler;
class PxRecordsRefData;
class PxRecordsVariantData;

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

class PxRecord {
public:
    // A field text is cut at this many characters; the rest of the line is not read.
    static constexpr std::size_t MaxFieldLength = 20478;

    // Splits the line into FieldTexts; Status New, not Valid.
    PxRecord(Px11::RecordType recordType, std::string lineText, std::int32_t lineNumber);
    virtual ~PxRecord() = default;
    PxRecord(const PxRecord&) = delete;
    PxRecord& operator=(const PxRecord&) = delete;

    // Record definition, set by the constructors of the record classes.
    void SetFieldCount(std::int32_t count) { FieldCount = count; }
    void SetRepeatGroupStart(std::int32_t fieldNumber) { RepeatGroupStart = fieldNumber; }
    void SetRepeatGroupTrailer(std::int32_t count) { RepeatGroupTrailer = count; }
    void SetLastFieldOptional() { LastFieldOptional = true; }
    void SetDeferred() { Deferred = true; }

    std::int32_t GetRepeatCount() const { return RepeatCount; }
    std::int32_t GetFieldTextCount() const { return static_cast<std::int32_t>(FieldTexts.size()); }
    bool IsDeferred() const { return Deferred; }
    // "HC,1,3,0" to "HC,1,6,1".
    bool IsCRSDefinitionRecord() const;
    // True for an entity index at or beyond RepeatCount.
    bool EntityHasError(std::int32_t entityIndex) const { return entityIndex >= RepeatCount; }

    // Once, by the factory: record type 0 becomes UnrecognisedRecord and nothing more;
    // otherwise counts the repeat groups, decodes, and judges the field count.
    void Evaluate(bool decodeOption);
    void ClearErrorFlag() { HasErrors = false; }
    void SetReference(std::int32_t number, const std::string& name);

    virtual void Decode(bool decodeOption) = 0;
    virtual void RegisterReferences(PxRecordsRefData& references, PxRecordsVariantData& dataTypes) = 0;
    virtual void Accept(PxRecordPersistenceHandler& handler) = 0;
    virtual void CopyToHeader(Px11Header& header) = 0;
    virtual void SecondaryCheck(PxRecordsRefData& references, PxRecordsVariantData& dataTypes);
    // The number of the CRS the record belongs to; 0 in the base.
    virtual std::int32_t GetReferenceNumber() const;
    virtual void SetReferenceName(std::int32_t number, const std::string& name);

    bool Valid = false;
    bool HasErrors = false;
    PxStatus Status = PxStatus::New;
    bool HasFieldMessage = false;
    std::string FieldMessage;
    Px11::RecordType RecordType;
    std::string LineText;
    std::int32_t LineNumber;
    std::int32_t ReferenceNumber = 0;
    std::string ReferenceName;
    // Field number k (from 1) is element k - 1.
    std::vector<std::string> FieldTexts;
    std::vector<std::string> ReferenceErrors;
    std::vector<std::string> DataTypeErrors;
    std::vector<std::string> RecordErrors;
    std::int32_t RepeatGroupStart = 0;
    std::int32_t RepeatGroupTrailer = 0;
    std::int32_t FieldCount = 0;
    std::int32_t RepeatCount = 0;
    bool Deferred = false;
    bool LastFieldOptional = false;

private:
    PxStatus FieldCountStatus() const;
};

// Splits a line into field texts: one per comma plus one, blanks around each text
// removed, and carriage returns and line feeds at the end of the last; no quoting.
// A field reaching MaxFieldLength characters ends the scan: later fields stay empty.
std::vector<std::string> SplitRecordLine(const std::string& line);

}  // namespace Domain
