#include "domain/px11/records/PxRecord.h"

#include "app/StringUtils.h"
#include "domain/px11/records/PxRecordField.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <utility>

namespace Domain {
bool IsHeaderRecordType(std::int32_t recordType)
{
    return Px11::IsHeaderRecordKind(recordType);
}

std::vector<std::string> SplitRecordLine(const std::string& line)
{
    std::vector<std::string> fields;
    SplitRecordLine(line, fields);
    return fields;
}

void SplitRecordLine(std::string_view line, std::vector<std::string>& fields)
{
    const char* const end = line.data() + line.size();
    const char* next = line.data();
    std::size_t count = 0;
    for (;;) {
        const char* first = next;
        const auto* comma =
            first == end ? nullptr
                         : static_cast<const char*>(std::memchr(first, ',', static_cast<std::size_t>(end - first)));
        const char* last = comma != nullptr ? comma : end;
        while (first != last && *first == ' ')
            ++first;
        // A field cannot hold more characters than bytes, so only a long one is counted.
        bool cut = false;
        const std::string_view text(first, static_cast<std::size_t>(last - first));
        if (text.size() >= PxRecord::MaxFieldLength && Utils::Utf8Length(text) >= PxRecord::MaxFieldLength) {
            last = first + Utils::Utf8Offset(text, PxRecord::MaxFieldLength);
            cut = true;
        }
        const bool lastField = comma == nullptr || cut;
        while (last != first && (last[-1] == ' ' || (lastField && (last[-1] == '\r' || last[-1] == '\n'))))
            --last;
        if (count == fields.size())
            fields.emplace_back();
        fields[count++].assign(first, last);
        if (lastField) {
            // Fields after a cut one stay empty but are still counted.
            const std::size_t rest = comma != nullptr ? static_cast<std::size_t>(std::count(comma, end, ',')) : 0;
            for (std::size_t i = count; i < std::min(fields.size(), count + rest); ++i)
                fields[i].clear();
            fields.resize(count + rest);
            return;
        }
        next = comma + 1;
    }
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
