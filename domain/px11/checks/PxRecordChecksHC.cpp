// The reference registration and secondary checks of the common header records
// (CC, HC and the file identification record), one function per record type.

#include "domain/px11/checks/PxRecordChecksCommon.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsHC.h"
#include "domain/px11/header/Px11EntitiesHC.h"
#include "domain/px11/types/Px11CodeLists.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"

namespace Domain::PxRecordChecks {

namespace {

using namespace Px11;

// Tested against the coordinate system type that HC160 stores with SetCSType, to let an axis in
// HC161 go without a unit.
constexpr std::int32_t AffineCSType = 1;
constexpr std::int32_t CompoundCRSType = 7;
constexpr std::int32_t GunStringObjectType = 9;
// Object type codes from 21 up are added to OBJTYPEREF by the object record itself; lower ones
// must already be there. So 20 is looked up and has its name checked, while 21 is simply added.
constexpr std::int32_t FirstFileObjectType = 21;
// Attribute reference numbers from here on are the file's own.
constexpr std::int32_t FirstFileAttribute = 100;

// Guards the checks on optional codes: a blank code skips them instead of being looked up or
// compared.
bool IsGivenCode(std::int32_t code) { return !App::IsUnset(code); }

// The EPSG database an implicitly identified CRS or transformation refers to.
template <typename Entity>
void CheckEPSGDatabaseFields(PxRecordsRefData& references, const Entity& entity)
{
    // The field numbers 9, 10 and 11 are fixed here, so an entity passed in must hold these three
    // values at those places on its line, as those of HC130 and HC170 do. Callers ask first
    // whether an EPSG code was given, since the fields are mandatory only then.
    references.CheckMandatoryText(entity.VersionOfEPSGCompliantDatabaseReferenced, 9,
                                  "Version of EPSG-compliant database referenced", true);
    references.CheckMandatoryDate(entity.DateOfEPSGCompliantDatabaseReferenced, 10,
                                  "Date of EPSG-compliant database referenced", true);
    references.CheckMandatoryText(entity.SourceOfEPSGCompliantDatabaseReferenced, 11,
                                  "Source of EPSG-compliant database referenced", true);
}

// The CRS a datum, projection or transformation detail record belongs to.
template <typename Record>
void UseRecordCRS(Record& record, PxRecordsRefData& references)
{
    // A record without an entity registers nothing. The entity type must have a CRSNumber member,
    // otherwise the template does not compile for that record.
    if (const auto* entity = FirstEntity(record))
        references.UseCode(CRSREF, entity->CRSNumber, true);
}

// The counterpart of UseRecordCRS for the detail records that hang on a coordinate transformation.
template <typename Record>
void UseRecordTransformation(Record& record, PxRecordsRefData& references)
{
    if (const auto* entity = FirstEntity(record))
        references.UseCode(COTRANSREF, entity->CoordinateTransformationNumber, true);
}

// A parameter or longitude typed by the unit it is given in, whose name must match.
template <typename Entity>
std::int32_t UseNamedUnit(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, const Entity& entity,
                          std::int32_t nameField)
{
    // The code is checked before its name, and both before the data type is fetched, so the
    // messages come in that order. The name's field number is a parameter because the records
    // place it differently: 10 in HC152 and HC184, 11 in HC145, 13 in HC161.
    references.UseCode(UNITREF, entity.UnitCode, true);
    references.CheckName(UNITREF, entity.UnitCode, entity.UnitsOfMeasureName, nameField, "Units of Measure Name",
                         true);
    // This is the type that HC110 stored with SetUnitDataType, so the unit's record has to be
    // registered before the record that uses the unit. The caller decides what to do with it: most
    // bind it to a value, HC161 stores it for an axis.
    return dataTypes.GetUnitDataType(entity.UnitCode);
}

// Attribute value typed by the unit block of fields 9 and 10.
template <typename Entity>
void TypeAttributeValue(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, Entity& entity)
{
    // UnitBlock is evaluated as an argument, so its unit checks run before the value is re-read by
    // the resulting type. A unit code of 0 makes the value Text without any unit check.
    Bind(entity.AttributeValue,
         UnitBlock(references, dataTypes, entity.AttributeUnits, entity.AttributeUnitName, 10, "Attribute Unit Name"));
}

}  // namespace

// Records that only decode.
void RegisterReferences(PxRecord_CC100&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC010&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC020&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC030&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC040&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC050&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC060&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC070&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_HC100&, PxRecordsRefData&, PxRecordsVariantData&) {}

// Defines a unit, settles its conversion factors and stores the data type by which later records
// read values given in that unit. The record is changed on the way: blank factors may be filled in
// and the source unit code is typed.
void RegisterReferences(PxRecord_HC110& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* unit = FirstEntity(record);
    if (unit == nullptr)
        return;
    references.DefineCode(UNITREF, unit->UnitNumber, true);
    references.DefineCodeName(UNITREF, unit->UnitNumber, unit->UnitName);
    // Kept under the unit's number so that a unit derived from this one can have its own quantity
    // type compared with it further down.
    references.SetQuantityTypeName(unit->UnitNumber, unit->QuantityTypeName);
    struct Factor {
        // A reference into the entity, not a copy: assigning to it in the loop below changes the
        // record itself.
        double& value;
        std::int32_t field;
        const char* baseName;
        const char* derivedName;
        double blankValue;
    };
    // A blank factor of a derived unit reads as the identity: A and D 0, B and C 1.
    const Factor factors[] = {
        {unit->ConversionFactorA, 11, "Conversion Factor A for base unit", "Conversion Factor A for non base unit", 0.0},
        {unit->ConversionFactorB, 12, "Conversion Factor B for base unit", "Conversion Factor B for non base unit", 1.0},
        {unit->ConversionFactorC, 13, "Conversion Factor C for base unit", "Conversion Factor C for non base unit", 1.0},
        {unit->ConversionFactorD, 14, "Conversion Factor D for base unit", "Conversion Factor D for non base unit", 0.0},
    };
    // A base unit number of 0 or less marks a base unit, which has nothing to be converted to, so
    // its four factors must be blank. From 1 on the unit is a derived one and its factors are
    // wanted.
    if (unit->BaseUnitNumber < 1) {
        for (const Factor& factor : factors)
            references.CheckMustBeBlank(factor.value, factor.field, factor.baseName, true, false);
    } else {
        references.UseCode(UNITREF, unit->BaseUnitNumber, true);
        // The quantity type is compared with that of the base unit only when this unit carries an
        // EPSG code; a unit without one is not compared.
        if (unit->EPSGUnitCode > 0)
            references.CheckQuantityTypeName(unit->BaseUnitNumber, unit->QuantityTypeName);
        // Field numbers count from 1 and FieldTexts from 0, so factor A in field 11 is read at
        // index 10. The count test comes first because a short line may hold fewer texts, and the
        // index would then run past the end.
        for (const Factor& factor : factors) {
            // A factor that holds text but no number ("l2.0") was told so with its field:
            // it is not blank.
            const bool written = record.GetFieldTextCount() >= factor.field &&
                                 !Utils::Trim(record.FieldTexts[static_cast<std::size_t>(factor.field - 1)]).empty();
            // When the check fails, the identity value goes into the entity. A derived unit that
            // gives only B as 0.3048 thus ends up with A 0, B 0.3048, C 1 and D 0, and later
            // arithmetic never meets a blank factor.
            if (!references.CheckMandatoryValue(factor.value, factor.field, factor.derivedName, !written))
                factor.value = factor.blankValue;
        }
    }
    references.UseCode(DATATYPEREF, unit->FormatReference, true);
    // The format reference is itself the data type code. From here on GetUnitDataType answers with
    // it for this unit, and attribute values, parameters, axes, time references and auxiliary
    // channels are typed by it.
    dataTypes.SetUnitDataType(unit->UnitNumber, unit->FormatReference);
    // The source code is read as an integer only when the description is exactly "EPSG Dataset".
    // With any other wording, a different letter case included, it stays text, since other sources
    // may use codes that are not numbers.
    Bind(unit->SourceUnitCode, unit->SourceDescription == "EPSG Dataset" ? IntegerType : TextType);
}

void RegisterReferences(PxRecord_HC111& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The groups of one line may name different units, so each value is typed by the unit of its
    // own group.
    for (auto& example : record.Entities) {
        references.UseCode(UNITREF, example.UnitNumber, true);
        Bind(example.Value, dataTypes.GetUnitDataType(example.UnitNumber));
    }
}

// Defines a time reference system and gives it a data type by way of its unit, which is how HC121
// later reads time values.
void RegisterReferences(PxRecord_HC120& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* trs = FirstEntity(record);
    if (trs == nullptr)
        return;
    references.DefineCode(TRSREF, trs->TRSNumber, true);
    references.UseCode(TIMEREF, trs->TimeReferenceCode, true);
    references.UseCode(UNITREF, trs->UnitCode, true);
    // The reference date matters only when the flag is 1; with any other flag it is not looked at.
    if (trs->RelativeFlag == 1)
        references.CheckValidDate(trs->ReferenceDate, "Reference Date");
    references.CheckStandardName(TIMEREF, trs->TimeReferenceCode, trs->ReferenceDescription);
    // The unit's data type is read now and passed on as a plain number. The unit must therefore be
    // registered before this record; a type set for the unit afterwards would not reach the time
    // reference system.
    dataTypes.SetTRSDataType(trs->TRSNumber, dataTypes.GetUnitDataType(trs->UnitCode));
}

void RegisterReferences(PxRecord_HC121& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    for (auto& example : record.Entities) {
        references.UseCode(TRSREF, example.TRSNumber, true);
        // The value has to be bound before CheckTimeFormat sees it, because binding re-reads its
        // text by the time system's type.
        Bind(example.TimeValue, dataTypes.GetTRSDataType(example.TRSNumber));
        references.CheckTimeFormat(example.TimeValue, 8, "Time Value");
    }
}

void RegisterReferences(PxRecord_HC130& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* crs = FirstEntity(record);
    if (crs == nullptr)
        return;
    // This record defines the CRS number; the other CRS records here only use it. The EPSG code
    // and the name are stored with it because later records repeat them and are checked against
    // them.
    references.DefineCode(CRSREF, crs->CRSNumber, true);
    references.SetEPSGCode(CRSREF, crs->CRSNumber, crs->EPSGCRSCode);
    references.DefineCodeName(CRSREF, crs->CRSNumber, crs->CRSName);
    // Without an EPSG code the CRS is not tied to the database, so its version, date and source
    // may stay blank.
    if (IsGivenCode(crs->EPSGCRSCode))
        CheckEPSGDatabaseFields(references, *crs);
}

void RegisterReferences(PxRecord_HC140& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* crs = FirstEntity(record);
    if (crs == nullptr)
        return;
    references.UseCode(CRSREF, crs->CRSNumber, true);
    references.UseCode(CRSTYPEREF, crs->CRSTypeCode, true);
    references.CheckStandardName(CRSTYPEREF, crs->CRSTypeCode, crs->CRSType);
    // Compares with the code that HC130 stored for the same CRS number; a blank code here is no
    // contradiction and is skipped.
    if (IsGivenCode(crs->EPSGCRSCode))
        references.CheckEPSGCode(CRSREF, crs->CRSNumber, crs->EPSGCRSCode, 7, "EPSG CRS Code", true);
    references.CheckName(CRSREF, crs->CRSNumber, crs->CRSName, 10, "CRS Name", true);
    // The three dimensions are those filled in by the secondary checks: orders 1 and 2 come from
    // the horizontal CRS in HC141, order 3 from the vertical CRS in HC142. Other CRSs get their
    // count from HC160.
    if (crs->CRSTypeCode == CompoundCRSType)
        dataTypes.SetCRSDimensions(crs->CRSNumber, 3);
    // Every CRS keeps its type: the bin node checks ask for projected and engineering ones.
    dataTypes.SetCRSType(crs->CRSNumber, crs->CRSTypeCode);
}

void RegisterReferences(PxRecord_HC141& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* compound = FirstEntity(record);
    if (compound == nullptr)
        return;
    // Only codes are handled in this pass; the axis types wait for the secondary check below.
    references.UseCode(CRSREF, compound->CompoundCRSNumber, true);
    references.UseCode(CRSREF, compound->HorizontalCRSNumber, true);
    if (IsGivenCode(compound->EPSGHorizontalCRSCode))
        references.CheckEPSGCode(CRSREF, compound->HorizontalCRSNumber, compound->EPSGHorizontalCRSCode, 8,
                                 "EPSG Horizontal CRS Code", true);
}

// The axis definitions of the component CRSs may follow the compound CRS in the header.
void SecondaryCheck(PxRecord_HC141& record, PxRecordsRefData&, PxRecordsVariantData& dataTypes)
{
    const auto* compound = FirstEntity(record);
    if (compound == nullptr)
        return;
    // The two types are copied as they stand at this moment. This check must therefore run after
    // the HC161 records of the horizontal CRS are registered, and before any check that types
    // coordinates of the compound CRS, such as the secondary check of HC190.
    const std::int32_t first = dataTypes.GetCRSAxisDataType(compound->HorizontalCRSNumber, 1);
    const std::int32_t second = dataTypes.GetCRSAxisDataType(compound->HorizontalCRSNumber, 2);
    dataTypes.SetCRSAxisDataType(compound->CompoundCRSNumber, 1, first);
    dataTypes.SetCRSAxisDataType(compound->CompoundCRSNumber, 2, second);
}

void RegisterReferences(PxRecord_HC142& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* compound = FirstEntity(record);
    if (compound == nullptr)
        return;
    references.UseCode(CRSREF, compound->CompoundCRSNumber, true);
    references.UseCode(CRSREF, compound->VerticalCRSNumber, true);
    if (IsGivenCode(compound->EPSGVerticalCRSCode))
        references.CheckEPSGCode(CRSREF, compound->VerticalCRSNumber, compound->EPSGVerticalCRSCode, 8,
                                 "EPSG Vertical CRS Code", true);
}

// The vertical CRS's only axis is coordinate 3 of the compound CRS.
void SecondaryCheck(PxRecord_HC142& record, PxRecordsRefData&, PxRecordsVariantData& dataTypes)
{
    const auto* compound = FirstEntity(record);
    if (compound == nullptr)
        return;
    // Order 1 of the vertical CRS becomes order 3 of the compound one. Orders 1 and 2 are not
    // touched, so this check and that of HC141 may run in either order.
    dataTypes.SetCRSAxisDataType(compound->CompoundCRSNumber, 3,
                                 dataTypes.GetCRSAxisDataType(compound->VerticalCRSNumber, 1));
}

void RegisterReferences(PxRecord_HC143& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* crs = FirstEntity(record);
    if (crs == nullptr)
        return;
    references.UseCode(CRSREF, crs->CRSNumber, true);
    references.UseCode(CRSREF, crs->BaseGeographicCRSNumber, true);
    if (IsGivenCode(crs->EPSGBaseGeographicCRSCode))
        references.CheckEPSGCode(CRSREF, crs->BaseGeographicCRSNumber, crs->EPSGBaseGeographicCRSCode, 8,
                                 "EPSG Base Geographic CRS Code", true);
    // The name is checked whether or not an EPSG code was given, unlike the code above.
    references.CheckName(CRSREF, crs->BaseGeographicCRSNumber, crs->BaseGeographicCRSName, 9,
                         "Base Geographic CRS Name", true);
}

void RegisterReferences(PxRecord_HC144& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordCRS(record, references);
}

void RegisterReferences(PxRecord_HC145& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The pointer is not const because binding the longitude re-reads and changes it in place.
    auto* meridian = FirstEntity(record);
    if (meridian == nullptr)
        return;
    references.UseCode(CRSREF, meridian->CRSNumber, true);
    // The unit is checked first, with its name in field 11, and the longitude is then read by the
    // unit's type, for example as decimal degrees or as a sexagesimal value.
    Bind(meridian->GreenwichLongitude, UseNamedUnit(references, dataTypes, *meridian, 11));
}

void RegisterReferences(PxRecord_HC146& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* ellipsoid = FirstEntity(record);
    if (ellipsoid == nullptr)
        return;
    references.UseCode(CRSREF, ellipsoid->CRSNumber, true);
    // The unit is only checked here. No value of the record is bound to its type, so the data type
    // registry is not asked.
    references.UseCode(UNITREF, ellipsoid->UnitCode, true);
    references.CheckName(UNITREF, ellipsoid->UnitCode, ellipsoid->UnitsOfMeasureName, 11, "Units of Measure Name",
                         true);
}

void RegisterReferences(PxRecord_HC147& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordCRS(record, references);
}

void RegisterReferences(PxRecord_HC148& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordCRS(record, references);
}

void RegisterReferences(PxRecord_HC150& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordCRS(record, references);
}

void RegisterReferences(PxRecord_HC151& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordCRS(record, references);
}

void RegisterReferences(PxRecord_HC152& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* parameter = FirstEntity(record);
    if (parameter == nullptr)
        return;
    references.UseCode(CRSREF, parameter->CRSNumber, true);
    Bind(parameter->ParameterValue, UseNamedUnit(references, dataTypes, *parameter, 10));
}

void RegisterReferences(PxRecord_HC160& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* system = FirstEntity(record);
    if (system == nullptr)
        return;
    // Stored for HC161, which asks for it to decide whether an axis may lack a unit. This record
    // has to be registered before the axes of the same CRS.
    references.SetCSType(system->CRSNumber, system->CoordinateSystemTypeReference);
    references.UseCode(CRSREF, system->CRSNumber, true);
    references.UseCode(CSTYPEREF, system->CoordinateSystemTypeReference, true);
    references.CheckStandardName(CSTYPEREF, system->CoordinateSystemTypeReference, system->CoordinateSystemTypeName);
    // This count is what the coordinate checks later compare a position with, by way of
    // GetCRSDimensions.
    dataTypes.SetCRSDimensions(system->CRSNumber, system->Dimension);
}

// Stores what later coordinate typing needs to know about one axis: the data type of its order and
// whether it is a latitude in degrees.
void RegisterReferences(PxRecord_HC161& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* axis = FirstEntity(record);
    if (axis == nullptr)
        return;
    references.UseCode(CRSREF, axis->CRSNumber, true);
    // The axes of an affine coordinate system may leave their unit blank.
    const bool exempt = references.GetCSType(axis->CRSNumber) == AffineCSType && App::IsUnset(axis->UnitCode);
    // An exempt axis is read as a plain floating point number and its unit code and name go
    // unchecked. Both conditions are needed: an affine axis that does give a unit, and any axis of
    // another system type, still go through the unit checks.
    const std::int32_t dataType = exempt ? FloatType : UseNamedUnit(references, dataTypes, *axis, 13);
    dataTypes.SetCRSAxisDataType(axis->CRSNumber, axis->CoordinateOrder, dataType);
    // The text is lowered but the word is not, so the word has to be passed in lower case.
    // "Geodetic Latitude" is then found by "latitude".
    const auto contains = [](const std::string& text, const char* word) {
        return Utils::LowerCase(text).find(word) != std::string::npos;
    };
    // Either sign is enough: the unit's name, or a data type within the range of degree notations.
    // The range test relies on the codes from DegreeHemisphereType to SexagesimalDMSSType lying
    // next to one another, so a type inserted between them would count as degrees too.
    const bool degrees = contains(axis->UnitsOfMeasureName, "degree") ||
                         (dataType >= DegreeHemisphereType && dataType <= SexagesimalDMSSType);
    // CheckLatitudes works with a limit of 90, which holds for degrees alone: in grads the pole
    // lies at 100. A latitude axis in another unit is therefore stored as false and left out of
    // that check.
    dataTypes.SetCRSLatitudeAxis(axis->CRSNumber, axis->CoordinateOrder,
                                 degrees && contains(axis->AxisName, "latitude"));
}

void RegisterReferences(PxRecord_HC170& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* transformation = FirstEntity(record);
    if (transformation == nullptr)
        return;
    references.DefineCode(COTRANSREF, transformation->CoordinateTransformationNumber, true);
    // As with a CRS, the database fields are demanded only of a transformation that refers to an
    // EPSG operation.
    if (IsGivenCode(transformation->EPSGCoordinateOperationCode))
        CheckEPSGDatabaseFields(references, *transformation);
}

void RegisterReferences(PxRecord_HC180& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* transformation = FirstEntity(record);
    if (transformation == nullptr)
        return;
    references.UseCode(COTRANSREF, transformation->CoordinateTransformationNumber, true);
    // The accuracy is bound to a fixed type, with no unit looked up for it.
    Bind(transformation->TransformationAccuracy, FloatType);
}

void RegisterReferences(PxRecord_HC181& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* details = FirstEntity(record);
    if (details == nullptr)
        return;
    references.UseCode(COTRANSREF, details->CoordinateTransformationNumber, true);
    references.UseCode(CRSREF, details->SourceCRSNumber, true);
    references.UseCode(CRSREF, details->TargetCRSNumber, true);
    // Codes are checked first, then both names, then both EPSG codes, so messages do not follow
    // the field order: fields 9 and 12 come before 8 and 11. The names are checked even when the
    // EPSG codes are blank.
    references.CheckName(CRSREF, details->SourceCRSNumber, details->SourceCRSName, 9, "Source CRS Name", true);
    references.CheckName(CRSREF, details->TargetCRSNumber, details->TargetCRSName, 12, "Target CRS Name", true);
    if (IsGivenCode(details->SourceCRSEPSGCode))
        references.CheckEPSGCode(CRSREF, details->SourceCRSNumber, details->SourceCRSEPSGCode, 8,
                                 "Source CRS EPSG Code", true);
    if (IsGivenCode(details->TargetCRSEPSGCode))
        references.CheckEPSGCode(CRSREF, details->TargetCRSNumber, details->TargetCRSEPSGCode, 11,
                                 "Target CRS EPSG Code", true);
}

void RegisterReferences(PxRecord_HC182& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordTransformation(record, references);
}

void RegisterReferences(PxRecord_HC183& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseRecordTransformation(record, references);
}

void RegisterReferences(PxRecord_HC184& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* parameter = FirstEntity(record);
    if (parameter == nullptr)
        return;
    references.UseCode(COTRANSREF, parameter->CoordinateTransformationNumber, true);
    // The parameter's unit name stands in field 10, and its type decides how the text of the value
    // is read.
    Bind(parameter->ParameterValue, UseNamedUnit(references, dataTypes, *parameter, 10));
    // Has to follow the binding, since it is the bound type that decides whether the text yields a
    // number.
    references.CheckNumberGiven(parameter->ParameterValue, 8, "Parameter Value");
}

void RegisterReferences(PxRecord_HC190& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // The coordinates are left for the secondary check, because a compound CRS gets its axis types
    // only in the secondary checks of HC141 and HC142.
    for (const auto& example : record.Entities)
        references.UseCode(CRSREF, example.CRSNumber, true);
}

// Every group is named by the fields of the first.
void SecondaryCheck(PxRecord_HC190& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // CoordinateTriple keeps a reference to the names, not a copy, so they must outlive it; being
    // static they do.
    static constexpr CoordinateNames names{"Coordinate 1", "Coordinate 2", "Coordinate 3"};
    for (auto& example : record.Entities) {
        // Leaves the dimensions at 0; they are filled in after the binding. LookupCRS would ask
        // for the dimensions before the axis types and so change the order of the registry calls.
        CRSAxisTypes crs = LookupAxisDataTypes(dataTypes, example.CRSNumber);
        // The first field number is 9, so coordinates 2 and 3 are reported as fields 10 and 11.
        const CoordinateTriple coordinates{example.Coordinate1, example.Coordinate2, example.Coordinate3, 9, names};
        BindCoordinates(crs, coordinates);
        crs.dimensions = dataTypes.GetCRSDimensions(example.CRSNumber);
        CheckCoordinates(references, crs.dimensions, coordinates);
    }
}

void RegisterReferences(PxRecord_HC200& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* configuration = FirstEntity(record);
    if (configuration == nullptr)
        return;
    // The offset mode unit is checked by code and name only; nothing in the record is typed by it.
    references.UseCode(UNITREF, configuration->OffsetModeUnitCode, true);
    references.CheckName(UNITREF, configuration->OffsetModeUnitCode, configuration->OffsetModeUnitName, 10,
                         "Offset Mode Unit Name", true);
}

void RegisterReferences(PxRecord_HC210& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // Makes the number known to the records that refer to a system: its attributes in HC211,
    // auxiliary channels in HC212, attribute record types in HC213 and the systems on an object in
    // HC230.
    if (const auto* system = FirstEntity(record))
        references.DefineCode(PRODSYSREF, system->SystemReferenceNumber, true);
}

void RegisterReferences(PxRecord_HC211& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    const std::int32_t number = attribute->AttributeReferenceNumber;
    // Splits the numbers at 100: 99 must be a known attribute with its standard name, while 100 is
    // defined by this record under the name it gives.
    const bool fileDefined = number >= FirstFileAttribute;
    if (fileDefined) {
        // Several systems may carry the same attribute of the file's own.
        references.DefineCode(PSATTREF, number, false);
        references.DefineCodeName(PSATTREF, number, attribute->AttributeName);
    }
    references.UseCode(PRODSYSREF, attribute->SystemReferenceNumber, true);
    // Kept apart from the branch above so that the system is checked in between. For number 99 the
    // order is system, standard name, attribute code; for number 100 it is definition, name,
    // system.
    if (!fileDefined) {
        references.CheckStandardName(PSATTREF, number, attribute->AttributeName);
        references.UseCode(PSATTREF, number, true);
    }
    TypeAttributeValue(references, dataTypes, *attribute);
}

void RegisterReferences(PxRecord_HC212& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* channel = FirstEntity(record);
    if (channel == nullptr)
        return;
    // Only P2/11 files record auxiliary channel values, so only they answer for the unit.
    constexpr std::int32_t P211Format = 2;
    const bool p2File = references.GetFileFormat() == P211Format;
    // The group is optional, and a blank one must not be defined as a code.
    if (IsGivenCode(channel->GroupNumber))
        references.DefineCode(AUXGROUPREF, channel->GroupNumber, true);
    references.DefineCode(AUXREF, channel->ChannelNumber, true);
    references.UseCode(PRODSYSREF, channel->RecordingSystemRefNumber, true);
    references.UseCode(TRSREF, channel->TRSNumber, true);
    if (p2File) {
        references.UseCode(UNITREF, channel->UnitCode, true);
        references.CheckName(UNITREF, channel->UnitCode, channel->UnitName, 13, "Unit Name", true);
    }
    // Done for every file format, outside the test for P2/11: the unit is not checked in other
    // files, but the channel still gets whatever type the registry returns for it.
    dataTypes.SetAuxChannelDataType(channel->ChannelNumber, dataTypes.GetUnitDataType(channel->UnitCode));
    dataTypes.SetAuxChannelTRS(channel->ChannelNumber, channel->TRSNumber);
}

void RegisterReferences(PxRecord_HC213& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    references.DefineCode(PSATTTYPEREF, type->AttributeRecordTypeNumber, true);
    references.UseCode(PRODSYSREF, type->SystemReferenceNumber, true);
    references.UseCode(TRSREF, type->TRSNumber, true);
    references.UseCode(DATATYPEREF, type->PointNumberFormatCode, true);
    // The format code serves directly as the data type of the point number; there is no unit in
    // between as there is for channels.
    dataTypes.SetAttributeRecordPointNumberDataType(type->AttributeRecordTypeNumber, type->PointNumberFormatCode);
    dataTypes.SetAttributeRecordTRS(type->AttributeRecordTypeNumber, type->TRSNumber);
    // The definitions are checked under the attribute record type's own number, while the field
    // names are checked by the identifiers of EVENTATTEXTREF.
    CheckExtensionDefinitionsAndNames(references, PSATTTYPEREF, type->AttributeRecordTypeNumber,
                                      type->NumberOfRecordExtensionFieldsRecordedPerRecord,
                                      type->RecordExtensionFieldDefinition, EVENTATTEXTREF);
}

void RegisterReferences(PxRecord_HC220& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    const auto* receiver = FirstEntity(record);
    if (receiver == nullptr)
        return;
    // Receiver types are defined in the same code table as the objects of HC230, so a reference to
    // OBJREF can be met by either kind of record.
    references.DefineCode(OBJREF, receiver->ReceiverTypeReferenceNumber, true);
    references.AddName(OBJNAME, receiver->ReceiverTypeShortName);
    references.SetObjectName(receiver->ReceiverTypeReferenceNumber, receiver->ReceiverTypeShortName);
}

void RegisterReferences(PxRecord_HC221& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    references.UseCode(RXATTREF, attribute->AttributeReferenceNumber, true);
    references.CheckStandardName(RXATTREF, attribute->AttributeReferenceNumber, attribute->AttributeName);
    TypeAttributeValue(references, dataTypes, *attribute);
}

void SecondaryCheck(PxRecord_HC221& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // Left to the second pass so that the attribute may stand before the record that defines its
    // receiver type.
    if (const auto* attribute = FirstEntity(record))
        references.UseCode(OBJREF, attribute->ReceiverTypeReferenceNumber, true);
}

void RegisterReferences(PxRecord_HC230& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* object = FirstEntity(record);
    if (object == nullptr)
        return;
    const std::int32_t number = object->ObjectReferenceNumber;
    const std::int32_t type = object->ObjectTypeReferenceCode;
    // Where a single towing object is needed, the first in the list is taken, and only after a
    // test that the list is not empty. A gun string 12 towed by 3 and 4 is thus stored as towed by
    // 3 and belongs to gun array 3.
    const std::vector<std::int32_t>& towedBy = object->TowedByObjectRefNumbers;
    references.DefineCode(OBJREF, number, true);
    references.DefineName(OBJFULLNAME, object->ObjectFullName);
    references.DefineName(OBJNAME, object->ObjectShortName);
    references.SetObjectName(number, object->ObjectShortName);
    references.SetObjectType(number, type);
    if (!towedBy.empty())
        references.SetTowedBy(number, towedBy.front());
    // A type of the file's own has no standard name to compare with, so its code is added and the
    // object type text is not checked.
    if (type >= FirstFileObjectType) {
        references.AddCode(OBJTYPEREF, type);
    } else {
        references.UseCode(OBJTYPEREF, type, true);
        references.CheckStandardName(OBJTYPEREF, type, object->ObjectType);
    }
    references.UseCodes(PRODSYSREF, object->SystemsOnThisObject, true);
    // A source is its own gun array; a gun string belongs to the array that tows it.
    if (IsSourceObjectType(type))
        dataTypes.SetGunArray(number, number);
    else if (type == GunStringObjectType && !towedBy.empty())
        dataTypes.SetGunArray(number, towedBy.front());
    // The offsets of an object towed by several are not its own.
    if (towedBy.size() >= 2) {
        // Reached with two or more towing objects; with none or one the offsets are not tested at
        // all.
        references.CheckMustBeBlank(object->AcrossOffset, 13, "Across Offset", true, true);
        references.CheckMustBeBlank(object->AlongOffset, 14, "Along Offset", true, true);
        references.CheckMustBeBlank(object->AboveOffset, 15, "Above Offset", true, true);
    }
}

// The towing objects may be defined further down the header.
void SecondaryCheck(PxRecord_HC230& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (const auto* object = FirstEntity(record)) {
        // Goes through the whole list, not just the first number that registration stored. An
        // empty list asks for nothing.
        for (const std::int32_t towing : object->TowedByObjectRefNumbers)
            references.UseCode(OBJREF, towing, true);
    }
}

void RegisterReferences(PxRecord_HC231& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    const std::int32_t number = attribute->AttributeReferenceNumber;
    // As in HC211 the line is drawn at 100, but here the code is only added and the name given is
    // not stored with it.
    if (number >= FirstFileAttribute) {
        references.AddCode(OBJATTREF, number);
    } else {
        references.CheckStandardName(OBJATTREF, number, attribute->AttributeName);
        references.UseCode(OBJATTREF, number, true);
    }
    TypeAttributeValue(references, dataTypes, *attribute);
}

void SecondaryCheck(PxRecord_HC231& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // The object may be defined after its attribute, so its number is looked up only in this
    // second pass.
    if (const auto* attribute = FirstEntity(record))
        references.UseCode(OBJREF, attribute->ObjectReferenceNumber, true);
}

void RegisterReferences(PxRecord_OGP& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // The format codes are passed on as a list, like the systems of an object in HC230, so one
    // identification record can name several formats.
    if (const auto* identification = FirstEntity(record))
        references.UseCodes(FORMATREF, identification->FormatCode, true);
}

}  // namespace Domain::PxRecordChecks
