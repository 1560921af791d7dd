/*
 * Adjusts or bypasses single fields of an already split record: one helper rewrites a field's text
 * from the raw line, the others register a field without reading it and hand back a placeholder
 * value.
 */
#include "domain/px11/generated/PxRecordDecoding.h"

#include "app/StringUtils.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/types/Px11DataTypes.h"

#include <string>

namespace Domain {

void JoinTrailingFields(PxRecord& record, std::int32_t fieldNumber)
{
    if (fieldNumber < 1 || static_cast<std::size_t>(fieldNumber) > record.FieldTexts.size())
        return;
    std::string_view rest(record.LineText);
    // One comma is skipped per earlier field: field 3 of "A,B,C,D" drops "A," and "B," and keeps
    // "C,D".
    for (std::int32_t comma = 1; comma < fieldNumber; ++comma) {
        const std::size_t at = rest.find(',');
        if (at == std::string_view::npos)
            return;
        rest.remove_prefix(at + 1);
    }
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (Utils::Utf8Length(rest) > PxRecord::MaxFieldLength)
        rest = rest.substr(0, Utils::Utf8Offset(rest, PxRecord::MaxFieldLength));
    // Runs after the cut, so blanks that the cut leaves at the end go too.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    record.FieldTexts[static_cast<std::size_t>(fieldNumber) - 1] = rest;
}

Px11::Variant PxSkippedVariant(PxRecord& record, std::int32_t number, std::string_view name)
{
    record.GetDummyField(number, name, true);
    return Px11::Variant::FromText(std::string(), Px11::NoDataType);
}

Px11::REF PxSkippedREF(PxRecord& record, std::int32_t number, std::string_view name)
{
    record.GetDummyField(number, name, true);
    return Px11::REF();
}

}  // namespace Domain
