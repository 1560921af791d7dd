#include "domain/px11/records/PxRecord.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Domain {
namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void TrimEnd(std::string& text, std::string_view characters)
{
    const std::size_t keep = text.find_last_not_of(characters);
    text.erase(keep == std::string::npos ? 0 : keep + 1);
}

}  // namespace

std::vector<std::string> SplitRecordLine(const std::string& line)
{
    std::vector<std::string> fields(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
    std::size_t index = 0;
    std::string field;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ',') {
            TrimEnd(field, " ");
            fields[index++] = std::move(field);
            field.clear();
            characters = 0;
            continue;
        }
        if (c == ' ' && field.empty())
            continue;
        field += c;
        if (!IsContinuationByte(c))
            ++characters;
        // Characters, not bytes: a multi-byte character at the limit is kept whole.
        if (characters == PxRecord::MaxFieldLength && (i + 1 == line.size() || !IsContinuationByte(line[i + 1])))
            break;
    }
    TrimEnd(field, " \r\n");
    fields[index] = std::move(field);
    return fields;
}

PxRecord::PxRecord(Px11::RecordType recordType, std::string lineText, std::int32_t lineNumber)
    : RecordType(recordType), LineText(std::move(lineText)), LineNumber(lineNumber),
      FieldTexts(SplitRecordLine(LineText))
{
}

bool PxRecord::IsCRSDefinitionRecord() const
{
    return RecordType >= Px11::HC130 && RecordType <= Px11::HC161;
}

void PxRecord::Evaluate(bool decodeOption)
{
    if (RecordType == Px11::UNKNOWN) {
        Status = PxStatus::UnrecognisedRecord;
        Valid = false;
        return;
    }
    Status = PxStatus::Ok;
    Valid = true;
    const auto n = static_cast<std::int32_t>(FieldTexts.size());
    const std::int32_t groupLength = std::max(1, FieldCount - RepeatGroupStart - RepeatGroupTrailer + 1);
    RepeatCount = n < FieldCount
                      ? 1
                      : static_cast<std::int32_t>(std::ceil(static_cast<double>(n - FieldCount) / groupLength)) + 1;
    Decode(decodeOption);
    const PxStatus countStatus = FieldCountStatus();
    if (countStatus != PxStatus::Ok) {
        Status = countStatus;
        Valid = false;
    }
}

PxStatus PxRecord::FieldCountStatus() const
{
    const auto n = static_cast<std::int32_t>(FieldTexts.size());
    if (n == FieldCount || (n == FieldCount - 1 && LastFieldOptional))
        return PxStatus::Ok;
    if (n < FieldCount)
        return PxStatus::TooFewFields;
    if (RepeatGroupStart < 1)
        return RecordType == Px11::CC100 ? PxStatus::Ok : PxStatus::TooManyFields;
    const std::int32_t groupLength = std::max(1, FieldCount - RepeatGroupStart - RepeatGroupTrailer + 1);
    return (n - FieldCount) % groupLength == 0 ? PxStatus::Ok : PxStatus::TooFewFields;
}

void PxRecord::SetReference(std::int32_t number, const std::string& name)
{
    ReferenceNumber = number;
    ReferenceName = name;
    SetReferenceName(ReferenceNumber, ReferenceName);
}

void PxRecord::SecondaryCheck(PxRecordsRefData&, PxRecordsVariantData&)
{
}

std::int32_t PxRecord::GetReferenceNumber() const
{
    return 0;
}

void PxRecord::SetReferenceName(std::int32_t, const std::string&)
{
}

}  // namespace Domain
