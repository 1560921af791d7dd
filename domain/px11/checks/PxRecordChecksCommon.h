#pragma once
// Steps that the reference registration of many record classes repeats: the unit
// block of an attribute value, typing coordinates from the axis data types of their
// CRS and checking them against its dimensions, the CRS triple and error ellipse units
// of the position records, the perimeter and bin node body, and the pair of extension
// definition and extension field name checks. Each step runs its registry calls in a
// fixed order, so the messages of a record come in the order of its steps; nothing
// here throws.

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Domain::PxRecordChecks {

// The record's first (or only) entity; null when decoding produced none, and then
// the record registers nothing.
template <typename Record>
auto* FirstEntity(Record& record)
{
    return record.Entities.empty() ? nullptr : &record.Entities.front();
}

// True when the field was not blank on the line: it differs from an untyped Variant
// made from the double null. Ask before binding a type to the field.
bool IsGiven(const Px11::Variant& value);

// A receiver group number as a GROUPREF code, truncated toward zero; nothing for a
// number that is blank, not finite or outside 32 bits.
void AddGroupCode(PxRecordsRefData& references, const Px11::Variant& groupNumber);

// Gives the field its data type and re-reads its text by it.
inline void Bind(Px11::Variant& value, std::int32_t dataType) { value.SetDataType(dataType, Px11::Variant::NoAxis); }

// Binds one field of the repeat groups of a line, group after group, where groups
// mostly repeat the text of the group before and reading it costs more than a copy
// (the point number and the typed time of every receiver): a field that still holds,
// untyped, the text that the field bound last held takes that field's typed value,
// which reading the text again would give. A binding made not to repeat binds every
// field by itself.
class RepeatedFieldBinding {
public:
    explicit RepeatedFieldBinding(bool repeat = true) : repeat(repeat) {}

    // True when the field took the previous field's value.
    bool Bind(Px11::Variant& value, std::int32_t dataType)
    {
        if (!repeat) {
            PxRecordChecks::Bind(value, dataType);
            return false;
        }
        const bool untyped = value.GetDataType() == Px11::NoDataType && !value.HasNumber();
        if (untyped && previous != nullptr && dataType == previousType && value.GetText() == previous->GetText() &&
            value.IsPresent() == previous->IsPresent() && value.GetPrecision() == previous->GetPrecision() &&
            value.IsCoordinate() == previous->IsCoordinate()) {
            value = *previous;
            return true;
        }
        PxRecordChecks::Bind(value, dataType);
        previous = untyped ? &value : nullptr;
        previousType = dataType;
        return false;
    }

private:
    bool repeat;
    // Bound from an untyped text without a number; it must outlive the binding.
    const Px11::Variant* previous = nullptr;
    std::int32_t previousType = 0;
};

// The unit block of an attribute value: when unitCode is neither 0 nor blank,
// UseCode(UNITREF, unitCode), CheckName(UNITREF, unitCode, unitName, nameField) and
// the unit's data type; otherwise no test and Text.
std::int32_t UnitBlock(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, std::int32_t unitCode,
                       const std::string& unitName, std::int32_t nameFieldNumber, std::string_view nameFieldName);

// CheckExtensionDefinitions(kind, code, declaredCount, definitions), then
// CheckExtensionFieldNames(identifierKind, declaredCount, definitions).
void CheckExtensionDefinitionsAndNames(PxRecordsRefData& references, std::int32_t kind, std::int32_t code,
                                       std::int32_t declaredCount,
                                       const std::vector<Px11::REFDefinition>& definitions,
                                       std::int32_t identifierKind);

// A definition record of a record type or survey perimeter whose positions are given
// in a CRS A and a CRS B: DefineCode(kind, number), UseCode(CRSREF) of both CRSs, and
// the CRSs bound to slots 1 and 2 of the number in crsSlots.
void DefineWithTwoCRSs(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, std::int32_t kind,
                       std::int32_t number, std::int32_t crsA, std::int32_t crsB,
                       PxRecordsVariantData::SlotArray crsSlots);

// The names messages print for coordinates 1 to 3 of one CRS.
using CoordinateNames = std::array<std::string_view, 3>;
inline constexpr CoordinateNames CRSACoordinateNames{"CRS A Coordinate 1", "CRS A Coordinate 2",
                                                     "CRS A Coordinate 3"};
inline constexpr CoordinateNames CRSBCoordinateNames{"CRS B Coordinate 1", "CRS B Coordinate 2",
                                                     "CRS B Coordinate 3"};
inline constexpr CoordinateNames CRSCCoordinateNames{"CRS C Coordinate 1", "CRS C Coordinate 2",
                                                     "CRS C Coordinate 3"};

// Three coordinates of one CRS on one line; the field numbers of coordinates 2 and 3
// follow firstFieldNumber.
struct CoordinateTriple {
    Px11::Variant& coordinate1;
    Px11::Variant& coordinate2;
    Px11::Variant& coordinate3;
    std::int32_t firstFieldNumber;
    const CoordinateNames& names;
};

// What the registry holds about one CRS: its dimension count and the data types of
// coordinate orders 1 to 3 (0 where it holds nothing).
struct CRSAxisTypes {
    std::int32_t dimensions = 0;
    std::array<std::int32_t, 3> dataTypes{};
    // The coordinate of the order is a latitude in degrees.
    std::array<bool, 3> latitudes{};
};

// GetCRSAxisDataType(crs, 1), (crs, 2), (crs, 3), in that order; dimensions stay 0.
CRSAxisTypes LookupAxisDataTypes(PxRecordsVariantData& dataTypes, std::int32_t crs);
// GetCRSDimensions(crs), then the axis data types.
CRSAxisTypes LookupCRS(PxRecordsVariantData& dataTypes, std::int32_t crs);
// The order of records that carry a CRS A and a CRS B: dimensions of A, dimensions of
// B, axis data types of A, axis data types of B. Blank CRSs are looked up too.
std::array<CRSAxisTypes, 2> LookupCRSPair(PxRecordsVariantData& dataTypes, std::int32_t crsA, std::int32_t crsB);

// A latitude of the CRS beyond 90 degrees north or south is told.
void CheckLatitudes(PxRecordsRefData& references, const CRSAxisTypes& crs, const CoordinateTriple& coordinates);
// Binds the data types of orders 1 to 3 to the three coordinates.
void BindCoordinates(const CRSAxisTypes& crs, const CoordinateTriple& coordinates);
// CheckCRSCoordinates with the given dimensions and the triple's fields and names.
bool CheckCoordinates(PxRecordsRefData& references, std::int32_t dimensions, const CoordinateTriple& coordinates);
// Bind, then check: the coordinates of one CRS whose facts were looked up before.
void TypeAndCheckCoordinates(PxRecordsRefData& references, const CRSAxisTypes& crs,
                             const CoordinateTriple& coordinates);

// The CRS triple of a position record, typed by what its record type looked up: a CRS
// that is the integer null leaves the fields' data types as they are (dimensions 0);
// any other CRS binds its axis types. The check always runs.
void TypeCRSTriple(PxRecordsRefData& references, std::int32_t crs, const CRSAxisTypes& types,
                   const CoordinateTriple& coordinates);

// The four error ellipse values of a position: semi-major axis or radial error
// estimate, semi-minor axis, azimuth, vertical axis or height error estimate.
struct ErrorEllipse {
    Px11::Variant& semiMajorAxis;
    Px11::Variant& semiMinorAxis;
    Px11::Variant& azimuth;
    Px11::Variant& verticalAxis;
};

// The units of the error ellipses of one record type, looked up only when a position
// gives a value that needs them, and then once: the linear unit when the semi-major,
// semi-minor or vertical axis is given, the angle unit when the semi-major axis is.
// The tables name the record type's quality units (position or receiver quality).
class ErrorEllipseUnits {
public:
    ErrorEllipseUnits(PxRecordsVariantData& dataTypes, PxRecordsVariantData::ReferenceTable linearUnits,
                      PxRecordsVariantData::ReferenceTable angleUnits, std::int32_t recordType);

    // The lookups the ellipse's given values call for, binding nothing.
    void LookUp(const ErrorEllipse& ellipse);
    // The linear unit's type to the three axes when any of them is given, then the
    // angle unit's type to the azimuth when the semi-major axis is given; a unit not
    // looked up before is looked up here.
    void Bind(const ErrorEllipse& ellipse);

    // The units the record type's kept lookups found before count as looked up.
    void Preset(const PxRecordsVariantData::PositionLookups& lookups);
    // Hands the units looked up for this record to the kept lookups.
    void KeepIn(PxRecordsVariantData::PositionLookups& lookups) const;

private:
    std::int32_t LinearDataType();
    std::int32_t AngleDataType();

    PxRecordsVariantData& dataTypes;
    PxRecordsVariantData::ReferenceTable linearUnits;
    PxRecordsVariantData::ReferenceTable angleUnits;
    std::int32_t recordType;
    bool linearFound = false;
    bool angleFound = false;
    std::int32_t linearDataType = 0;
    std::int32_t angleDataType = 0;
};

// The body of the records that carry one position in a CRS A and a CRS B (survey
// perimeter positions, bin node positions). code: the record's definition number
// (first entity); crsArray: the definitions' CRS slots. Looks the CRSs up once, then
// per entity binds and checks both triples and the extension fields. The Entity type
// has CRSACoordinate1 .. CRSBCoordinate3 and RecordExtensionFields.
template <typename Entities, typename CodeOf>
void RegisterTwoCRSPositions(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, Entities& entities,
                             std::int32_t kind, CodeOf codeOf, PxRecordsVariantData::SlotArray crsArray,
                             std::int32_t firstFieldA)
{
    if (entities.empty())
        return;
    const std::int32_t code = codeOf(entities.front());
    references.UseCode(kind, code, true);
    const std::int32_t crsA = dataTypes.GetSlotReference(crsArray, code, 1);
    const std::int32_t crsB = dataTypes.GetSlotReference(crsArray, code, 2);
    const std::array<CRSAxisTypes, 2> crs = LookupCRSPair(dataTypes, crsA, crsB);
    for (auto& entity : entities) {
        const CoordinateTriple a{entity.CRSACoordinate1, entity.CRSACoordinate2, entity.CRSACoordinate3,
                                 firstFieldA, CRSACoordinateNames};
        const CoordinateTriple b{entity.CRSBCoordinate1, entity.CRSBCoordinate2, entity.CRSBCoordinate3,
                                 firstFieldA + 3, CRSBCoordinateNames};
        BindCoordinates(crs[0], a);
        BindCoordinates(crs[1], b);
        CheckCoordinates(references, crs[0].dimensions, a);
        CheckCoordinates(references, crs[1].dimensions, b);
        CheckLatitudes(references, crs[0], a);
        CheckLatitudes(references, crs[1], b);
        references.CheckAdditionalFields(kind, codeOf(entity), dataTypes, entity.RecordExtensionFields);
    }
}

}  // namespace Domain::PxRecordChecks
