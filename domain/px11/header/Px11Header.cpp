/*
 * Answers questions about a CRS by its number, and brings the towing counts into step, by passing
 * over the HC vectors in order; the P1, P2 and P6 containers are not read here. The queries are
 * const and keep nothing between calls, so an entity added to a vector counts from the next call
 * on.
 */
#include "domain/px11/header/Px11Header.h"

#include "app/StringUtils.h"
#include "domain/px11/types/Px11Utils.h"

namespace Domain {
namespace {

// CRS type codes of "HC,1,4,0".
constexpr std::int32_t ProjectedCRSType = 1;
constexpr std::int32_t EngineeringCRSType = 6;

}  // namespace

bool Px11Header::FindCRSIdentification(std::int32_t crsNumber,
    Px11::HC_CoordinateReferenceSystemImplicitIdentification& identification) const
{
    for (const auto& entity : HCRecords.HC_CoordinateReferenceSystemImplicitIdentification) {
        if (entity.CRSNumber == crsNumber) {
            identification = entity;
            return true;
        }
    }
    return false;
}

bool Px11Header::HasCRSOfType(std::int32_t crsTypeCode, std::int32_t crsNumber) const
{
    // An entity of the right number but another type does not end the search, so a number defined
    // twice, as types 1 and 6, is both projected and engineering.
    for (const auto& entity : HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition) {
        if (entity.CRSNumber == crsNumber && entity.CRSTypeCode == crsTypeCode)
            return true;
    }
    return false;
}

bool Px11Header::IsProjectedCRS(std::int32_t crsNumber) const
{
    return HasCRSOfType(ProjectedCRSType, crsNumber);
}

bool Px11Header::IsEngineeringCRS(std::int32_t crsNumber) const
{
    return HasCRSOfType(EngineeringCRSType, crsNumber);
}

bool Px11Header::IsNorthingFirst(std::int32_t crsNumber) const
{
    for (const auto& axis : HCRecords.HC_CoordinateAxisDetails) {
        if (axis.CRSNumber != crsNumber || axis.CoordinateOrder != 1)
            continue;
        // Trimmed and lowered first, so " North " in the file still matches the plain words below.
        const std::string orientation = Utils::LowerCase(Utils::Trim(axis.AxisOrientation));
        // The first axis of order 1 settles the answer; a second one for the same CRS is not
        // looked at.
        return orientation == "north" || orientation == "south";
    }
    return false;
}

void Px11Header::CountObjectReferences()
{
    using Object = Px11::HC_ObjectSummaryInformation;
    Px11::CountObjectReferences(
        HCRecords.HC_ObjectSummaryInformation, [](const Object& object) { return object.ObjectReferenceNumber; },
        [](const Object& object) -> const std::vector<std::int32_t>& { return object.TowedByObjectRefNumbers; },
        [](Object& object) -> std::int32_t& { return object.NumberOfObjectsTowedByThisObject; });
}

}  // namespace Domain
