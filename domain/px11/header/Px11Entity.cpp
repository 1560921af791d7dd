#include "domain/px11/header/Px11Entity.h"

#include <utility>

namespace Domain::Px11 {

Px11Entity::Px11Entity(Px11::RecordType recordType, SharedText lineText, std::int32_t lineNumber,
    std::int32_t referenceNumber, std::string referenceName)
    : RecordType(recordType), LineText(std::move(lineText)), LineNumber(lineNumber),
      ReferenceNumber(referenceNumber), ReferenceName(std::move(referenceName))
{
}

// Every member is named here: one added to the class must be added too (the size tells).
static_assert(sizeof(Px11Entity) == 104, "a member of the entity base is not made blank by MakeBaseBlank");
void Px11Entity::MakeBaseBlank(Px11::RecordType recordType, const SharedText& lineText, std::int32_t lineNumber)
{
    RecordType = recordType;
    LineText = lineText;
    LineNumber = lineNumber;
    ReferenceNumber = 0;
    ReferenceName.clear();
    AuxText.clear();
}

std::int32_t Px11Entity::GetEPSGCode() const
{
    return 0;
}

void Px11Entity::SetAuxText(std::string text)
{
    AuxText = std::move(text);
}

}  // namespace Domain::Px11
