#include "domain/px11/records/PxRecord.h"

#include "app/StringUtils.h"
#include "domain/px11/records/PxRecordField.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Domain {
namespace {

std::string_view TrimEnd(std::string_view text, std::string_view characters)
{
    const std::size_t keep = text.find_last_not_of(characters);
    return text.substr(0, keep == std::string_view::npos ? 0 : keep + 1);
}

}  // namespace

bool IsHeaderRecordType(std::int32_t recordType)
{
    return !((recordType >= Px11::P1 && recordType <= Px11::E2100) ||
             (recordType >= Px11::T2052 && recordType <= Px11::T2662));
}

std::vector<std::string> SplitRecordLine(const std::string& line)
{
    std::vector<std::string> fields;
    SplitRecordLine(line, fields);
    return fields;
}

void SplitRecordLine(std::string_view line, std::vector<std::string>& fields)
{
    fields.resize(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
    std::size_t index = 0;
    std::size_t start = 0;
    for (;; ++index) {
        const std::size_t comma = line.find(',', start);
        std::string_view field = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        const std::size_t firstKept = field.find_first_not_of(' ');
        field.remove_prefix(firstKept == std::string_view::npos ? field.size() : firstKept);
        // A field cannot hold more characters than bytes, so only a long one is counted.
        bool last = comma == std::string_view::npos;
        if (field.size() >= PxRecord::MaxFieldLength && Utils::Utf8Length(field) >= PxRecord::MaxFieldLength) {
            field = field.substr(0, Utils::Utf8Offset(field, PxRecord::MaxFieldLength));
            last = true;
        }
        fields[index].assign(TrimEnd(field, last ? std::string_view(" \r\n") : std::string_view(" ")));
        if (last)
            break;
        start = comma + 1;
    }
    for (++index; index < fields.size(); ++index)
        fields[index].clear();
}

PxRecord::PxRecord(Px11::RecordType recordType, std::string lineText, std::int32_t lineNumber)
    : RecordType(recordType), LineText(std::move(lineText)), LineNumber(lineNumber),
      FieldTexts(SplitRecordLine(LineText))
{
}

PxRecord::~PxRecord() = default;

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
    Fields.reserve(static_cast<std::size_t>(n));
    Decode(decodeOption);
    const PxStatus countStatus = FieldCountStatus();
    if (countStatus != PxStatus::Ok) {
        Status = countStatus;
        Valid = false;
        return;
    }
    for (const auto& field : Fields) {
        if (field->Status != PxStatus::Ok) {
            Status = PxStatus::InvalidField;
            Valid = false;
            return;
        }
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

PxRecordField& PxRecord::AddField(std::unique_ptr<PxRecordField> field)
{
    if (field->Kind == PxFieldKind::DummyField) {
        field->Status = PxStatus::Ok;
    } else {
        // A field missing from the end of the line reads as blank.
        const bool onLine = field->Number >= 1 && static_cast<std::size_t>(field->Number) <= FieldTexts.size();
        field->SetText(onLine ? std::string_view(FieldTexts[static_cast<std::size_t>(field->Number) - 1])
                              : std::string_view{});
    }
    Fields.push_back(std::move(field));
    return *Fields.back();
}

template <typename Field, typename... Extra>
auto PxRecord::Read(std::int32_t number, std::string_view name, bool optional, Extra&&... extra)
{
    auto field = std::make_unique<Field>(number, std::string(name), std::forward<Extra>(extra)..., optional);
    return static_cast<Field&>(AddField(std::move(field))).GetValue();
}

std::int32_t PxRecord::GetInteger(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldInteger>(number, name, optional);
}

double PxRecord::GetFloat(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldFloat>(number, name, optional);
}

char PxRecord::GetCharacter(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldCharacter>(number, name, optional);
}

double PxRecord::GetDate(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldDate>(number, name, optional);
}

double PxRecord::GetTime(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldTime>(number, name, optional);
}

std::string PxRecord::GetText(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldText>(number, name, optional);
}

std::string PxRecord::GetDescription(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldDescription>(number, name, optional);
}

std::string PxRecord::GetFixedDescription(std::int32_t number, std::string_view name, std::string_view expected,
                                          bool optional)
{
    return Read<PxRecordFieldFixedDescription>(number, name, optional, std::string(expected));
}

std::string PxRecord::GetComment(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldComment>(number, name, optional);
}

Px11::Variant PxRecord::GetVariant(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldVariant>(number, name, optional);
}

Px11::REFDefinition PxRecord::GetREFDefinition(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldREFDefinition>(number, name, optional);
}

Px11::REF PxRecord::GetREF(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldREF>(number, name, optional);
}

std::string PxRecord::GetDummyField(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldDummyField>(number, name, optional);
}

std::vector<std::int32_t> PxRecord::GetIntegerList(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldIntegerList>(number, name, optional);
}

std::vector<double> PxRecord::GetFloatList(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldFloatList>(number, name, optional);
}

std::vector<std::string> PxRecord::GetTextList(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxRecordFieldTextList>(number, name, optional);
}

void PxRecord::GatherFieldMessages(bool checkMandatory)
{
    for (const auto& field : Fields) {
        if (checkMandatory && !field->Optional && field->RawText.empty()) {
            HasErrors = true;
            RecordErrors.push_back("Mandatory field " + std::to_string(field->Number) + " \"" + field->Name +
                                   "\" is blank");
        }
        if (field->HasMessage) {
            HasFieldMessage = true;
            FieldMessage = field->Message;
        }
    }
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
