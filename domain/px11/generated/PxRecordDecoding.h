#pragma once
// Decoding steps the record classes share beyond the typed readers of PxRecord.

#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <string_view>

namespace Domain {

class PxRecord;

// Makes field `fieldNumber` (from 1) hold the rest of the line after the comma that
// opens it, commas included, trimmed as the line splitter trims a last field and
// cut at PxRecord::MaxFieldLength characters. The number of fields stays as split.
// Nothing changes when the line has no such field.
void JoinTrailingFields(PxRecord& record, std::int32_t fieldNumber);

// The short reading of a field: registered as a dummy field, never parsed. A Variant
// member then holds an empty text marked present, a REF member stays empty.
Px11::Variant PxSkippedVariant(PxRecord& record, std::int32_t number, std::string_view name);
Px11::REF PxSkippedREF(PxRecord& record, std::int32_t number, std::string_view name);

}  // namespace Domain
