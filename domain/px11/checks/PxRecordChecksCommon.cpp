/*
 * Gathers the steps that several record checks share: recording the codes a record uses, finding
 * the data types of its units and axes, typing its coordinates and checking them. PxRecordsRefData
 * takes the reference and value checks, and PxRecordsVariantData answers which data type applies.
 * For coordinates the path runs from looking up the CRS, through binding the values to their axis
 * types, to the checks. ErrorEllipseUnits does the same for error ellipses and remembers the unit
 * types it has found.
 */
#include "domain/px11/checks/PxRecordChecksCommon.h"

#include "app/AppTypes.h"

#include <cmath>
#include <limits>

namespace Domain::PxRecordChecks {

// The blank value is built once, on the first call, and then shared. A local static is initialised
// safely when several threads arrive together.
bool IsGiven(const Px11::Variant& value)
{
    static const Px11::Variant blank = Px11::Variant::FromValue(Px11::Variant::Null, Px11::NoDataType);
    return value.Differs(blank);
}

std::int32_t UnitBlock(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, std::int32_t unitCode,
                       const std::string& unitName, std::int32_t nameFieldNumber, std::string_view nameFieldName)
{
    // Code 0 and an unset code both mean that no unit is named. The value is then treated as text,
    // and neither a use nor a name check is recorded.
    if (unitCode == 0 || App::IsUnset(unitCode))
        return Px11::TextType;
    references.UseCode(Px11::UNITREF, unitCode, true);
    references.CheckName(Px11::UNITREF, unitCode, unitName, nameFieldNumber, nameFieldName, true);
    return dataTypes.GetUnitDataType(unitCode);
}

void CheckExtensionDefinitionsAndNames(PxRecordsRefData& references, std::int32_t kind, std::int32_t code,
                                       std::int32_t declaredCount,
                                       const std::vector<Px11::REFDefinition>& definitions,
                                       std::int32_t identifierKind)
{
    references.CheckExtensionDefinitions(kind, code, declaredCount, definitions);
    references.CheckExtensionFieldNames(identifierKind, declaredCount, definitions);
}

// The slot numbers keep the order of the pair: crsA goes to slot 1 and crsB to slot 2. Swapping
// the arguments would swap which CRS later lookups find.
void DefineWithTwoCRSs(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, std::int32_t kind,
                       std::int32_t number, std::int32_t crsA, std::int32_t crsB,
                       PxRecordsVariantData::SlotArray crsSlots)
{
    references.DefineCode(kind, number, true);
    references.UseCode(Px11::CRSREF, crsA, true);
    references.UseCode(Px11::CRSREF, crsB, true);
    dataTypes.SetSlotReference(crsSlots, number, 1, crsA);
    dataTypes.SetSlotReference(crsSlots, number, 2, crsB);
}

// Axis orders count from 1 and the arrays from 0, hence the subtraction. The dimensions are not
// filled in here; LookupCRS and LookupCRSPair set them.
CRSAxisTypes LookupAxisDataTypes(PxRecordsVariantData& dataTypes, std::int32_t crs)
{
    CRSAxisTypes types;
    for (std::int32_t order = 1; order <= 3; ++order) {
        types.dataTypes[static_cast<std::size_t>(order - 1)] = dataTypes.GetCRSAxisDataType(crs, order);
        types.latitudes[static_cast<std::size_t>(order - 1)] = dataTypes.IsCRSLatitudeAxis(crs, order);
    }
    return types;
}

// Each latitude axis is checked under its own field number and name. With a first field number of
// 5, a latitude on the second axis is reported as field 6. Axes that are not latitudes are
// skipped.
void CheckLatitudes(PxRecordsRefData& references, const CRSAxisTypes& crs, const CoordinateTriple& coordinates)
{
    const Px11::Variant* values[] = {&coordinates.coordinate1, &coordinates.coordinate2, &coordinates.coordinate3};
    for (std::size_t i = 0; i < 3; ++i)
        if (crs.latitudes[i])
            references.CheckLatitude(*values[i], coordinates.firstFieldNumber + static_cast<std::int32_t>(i),
                                     coordinates.names[i]);
}

CRSAxisTypes LookupCRS(PxRecordsVariantData& dataTypes, std::int32_t crs)
{
    const std::int32_t dimensions = dataTypes.GetCRSDimensions(crs);
    CRSAxisTypes types = LookupAxisDataTypes(dataTypes, crs);
    types.dimensions = dimensions;
    return types;
}

// Both dimension counts are fetched before any axis type, so this is not the same sequence of
// lookups as two LookupCRS calls. The braced list is evaluated from left to right, which keeps
// crsA ahead of crsB.
std::array<CRSAxisTypes, 2> LookupCRSPair(PxRecordsVariantData& dataTypes, std::int32_t crsA, std::int32_t crsB)
{
    const std::int32_t dimensionsA = dataTypes.GetCRSDimensions(crsA);
    const std::int32_t dimensionsB = dataTypes.GetCRSDimensions(crsB);
    std::array<CRSAxisTypes, 2> pair{LookupAxisDataTypes(dataTypes, crsA), LookupAxisDataTypes(dataTypes, crsB)};
    pair[0].dimensions = dimensionsA;
    pair[1].dimensions = dimensionsB;
    return pair;
}

void BindCoordinates(const CRSAxisTypes& crs, const CoordinateTriple& coordinates)
{
    Bind(coordinates.coordinate1, crs.dataTypes[0]);
    Bind(coordinates.coordinate2, crs.dataTypes[1]);
    Bind(coordinates.coordinate3, crs.dataTypes[2]);
}

bool CheckCoordinates(PxRecordsRefData& references, std::int32_t dimensions, const CoordinateTriple& coordinates)
{
    const std::int32_t field = coordinates.firstFieldNumber;
    return references.CheckCRSCoordinates(dimensions, coordinates.coordinate1, field, coordinates.names[0],
                                          coordinates.coordinate2, field + 1, coordinates.names[1],
                                          coordinates.coordinate3, field + 2, coordinates.names[2]);
}

// Binding comes first so that both checks see typed values. The result of the coordinate check is
// not used, so the latitudes are checked whatever it says.
void TypeAndCheckCoordinates(PxRecordsRefData& references, const CRSAxisTypes& crs,
                             const CoordinateTriple& coordinates)
{
    BindCoordinates(crs, coordinates);
    CheckCoordinates(references, crs.dimensions, coordinates);
    CheckLatitudes(references, crs, coordinates);
}

// Without a CRS the values stay untyped, but the coordinate check still runs, with 0 dimensions.
// The given types are then ignored, so a caller may pass default ones. The latitude check needs
// axis types and is skipped.
void TypeCRSTriple(PxRecordsRefData& references, std::int32_t crs, const CRSAxisTypes& types,
                   const CoordinateTriple& coordinates)
{
    std::int32_t dimensions = 0;
    if (!App::IsUnset(crs)) {
        BindCoordinates(types, coordinates);
        dimensions = types.dimensions;
    }
    CheckCoordinates(references, dimensions, coordinates);
    if (!App::IsUnset(crs))
        CheckLatitudes(references, types, coordinates);
}

ErrorEllipseUnits::ErrorEllipseUnits(PxRecordsVariantData& dataTypes,
                                     PxRecordsVariantData::ReferenceTable linearUnits,
                                     PxRecordsVariantData::ReferenceTable angleUnits, std::int32_t recordType)
    : dataTypes(dataTypes), linearUnits(linearUnits), angleUnits(angleUnits), recordType(recordType)
{
}

// The lookup is put off until a value needs it and then done once. The flag, not the type, tells
// whether it has been done, so any type value can be remembered. A unit reference that changes
// afterwards is not noticed.
std::int32_t ErrorEllipseUnits::LinearDataType()
{
    if (!linearFound) {
        linearDataType = dataTypes.GetUnitDataType(dataTypes.GetReference(linearUnits, recordType));
        linearFound = true;
    }
    return linearDataType;
}

std::int32_t ErrorEllipseUnits::AngleDataType()
{
    if (!angleFound) {
        angleDataType = dataTypes.GetUnitDataType(dataTypes.GetReference(angleUnits, recordType));
        angleFound = true;
    }
    return angleDataType;
}

// Takes over the state that KeepIn stored, found flags included. A flag that was false stays
// false, so that unit is still looked up on first need.
void ErrorEllipseUnits::Preset(const PxRecordsVariantData::PositionLookups& lookups)
{
    linearFound = lookups.linearUnitFound;
    linearDataType = lookups.linearUnitType;
    angleFound = lookups.angleUnitFound;
    angleDataType = lookups.angleUnitType;
}

void ErrorEllipseUnits::KeepIn(PxRecordsVariantData::PositionLookups& lookups) const
{
    lookups.linearUnitFound = linearFound;
    lookups.linearUnitType = linearDataType;
    lookups.angleUnitFound = angleFound;
    lookups.angleUnitType = angleDataType;
}

// Makes the lookups Bind would make without typing any value. The conditions must stay the same as
// in Bind. With only the vertical axis given, the linear unit is looked up and the angle unit is
// not.
void ErrorEllipseUnits::LookUp(const ErrorEllipse& ellipse)
{
    const bool semiMajor = IsGiven(ellipse.semiMajorAxis);
    if (semiMajor || IsGiven(ellipse.semiMinorAxis) || IsGiven(ellipse.verticalAxis))
        LinearDataType();
    if (semiMajor)
        AngleDataType();
}

void ErrorEllipseUnits::Bind(const ErrorEllipse& ellipse)
{
    // Both decisions read the values as the line gave them, before any is typed.
    const bool semiMajor = IsGiven(ellipse.semiMajorAxis);
    const bool linear = semiMajor || IsGiven(ellipse.semiMinorAxis) || IsGiven(ellipse.verticalAxis);
    // One given axis is enough to bind all three, the blank ones included, to the same linear
    // type. The azimuth depends on the semi-major axis alone.
    if (linear) {
        const std::int32_t type = LinearDataType();
        PxRecordChecks::Bind(ellipse.semiMajorAxis, type);
        PxRecordChecks::Bind(ellipse.semiMinorAxis, type);
        PxRecordChecks::Bind(ellipse.verticalAxis, type);
    }
    if (semiMajor)
        PxRecordChecks::Bind(ellipse.azimuth, AngleDataType());
}

void AddGroupCode(PxRecordsRefData& references, const Px11::Variant& groupNumber)
{
    // Converting a value outside the integer range is undefined; such a number names
    // no group, nor does a blank one.
    if (!groupNumber.HasNumber())
        return;
    const double number = std::trunc(groupNumber.GetValue());
    // NaN compares false with both limits and would pass the range test, so the finite test is
    // needed as well. The fraction is cut off before the comparison: 12.9 becomes group 12, and
    // 2147483647.5 still fits.
    if (!std::isfinite(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return;
    references.AddCode(Px11::GROUPREF, static_cast<std::int32_t>(number));
}

}  // namespace Domain::PxRecordChecks
