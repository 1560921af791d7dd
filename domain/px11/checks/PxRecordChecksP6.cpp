// The reference registration of the P6/11 header records and of the bin node and
// survey perimeter positions, one function per record type.

#include "domain/px11/checks/PxRecordChecksCommon.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11EntitiesP6.h"

#include "app/AppTypes.h"

namespace Domain::PxRecordChecks {

using namespace Px11;
using SlotArray = PxRecordsVariantData::SlotArray;

// The key from the lambda and the slot array have to match those that H6,1,0,0 passes to
// DefineWithTwoCRSs, since the positions are tied to their two CRSs through them. That definition
// has to be registered first.
void RegisterReferences(PxRecord_B6& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterTwoCRSPositions(references, dataTypes, record.Entities, P6TYPEREF,
                            [](const auto& node) { return node.RecordTypeNumber; }, SlotArray::PositionRecordCRS, 4);
}

// This record and the next hold no references to register, so their functions stay empty.
void RegisterReferences(PxRecord_H6000&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_H6010&, PxRecordsRefData&, PxRecordsVariantData&) {}

void RegisterReferences(PxRecord_H6020& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    const std::int32_t number = attribute->UniqueAttributeNumber;
    const std::int32_t unit = attribute->AttributeUnits;
    references.UseCode(ATTREF, number, true);
    // Unit 0 is use-checked, but only a unit above 0 types the value.
    if (!App::IsUnset(unit))
        references.UseCode(UNITREF, unit, true);
    references.CheckStandardName(ATTREF, number, attribute->AttributeName);
    // Text is the default and stays for a blank unit or unit 0. With unit 3, the unit's name is
    // checked as well and the value takes the data type of unit 3.
    std::int32_t dataType = TextType;
    if (!App::IsUnset(unit) && unit != 0) {
        references.CheckName(UNITREF, unit, attribute->AttributeUnitName, 9, "Attribute Unit Name", true);
        dataType = dataTypes.GetUnitDataType(unit);
    }
    // Bound in every case that has an attribute, so the value gets a type even without a unit.
    Bind(attribute->AttributeValue, dataType);
}

void RegisterReferences(PxRecord_H6100& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    // Defines the record type number and ties CRS A and CRS B to it in the slot array that the bin
    // node positions use. The extension definitions below go under the same number.
    DefineWithTwoCRSs(references, dataTypes, P6TYPEREF, type->RecordTypeNumber, type->CRSANumber, type->CRSBNumber,
                      SlotArray::PositionRecordCRS);
    CheckExtensionDefinitionsAndNames(references, P6TYPEREF, type->RecordTypeNumber,
                                      type->NumberOfRecordExtensionFieldsRecordedPerRecord,
                                      type->RecordExtensionFieldDefinition, BINNODEPOSEXTREF);
}

// The perimeter type's standard name is checked after the CRS bindings, which report
// nothing, so its message still comes before those of the extension definitions.
void RegisterReferences(PxRecord_H6200& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* perimeter = FirstEntity(record);
    if (perimeter == nullptr)
        return;
    // The perimeter number is the key here, for the extension definitions and for the positions of
    // M6. SurveyPerimeterCRS keeps these CRSs apart from those of the bin node positions, so
    // record type 1 and perimeter 1 do not collide.
    DefineWithTwoCRSs(references, dataTypes, PERIMREF, perimeter->PerimeterNumber, perimeter->CRSANumber,
                      perimeter->CRSBNumber, SlotArray::SurveyPerimeterCRS);
    references.CheckStandardName(PERIMETERTYPE, perimeter->PerimeterType, perimeter->PerimeterTypeDescription);
    CheckExtensionDefinitionsAndNames(references, PERIMREF, perimeter->PerimeterNumber,
                                      perimeter->NumberOfRecordExtensionFieldsRecordedPerPositionRecord,
                                      perimeter->RecordExtensionFieldDefinition, BINNODEPOSEXTREF);
}

void RegisterReferences(PxRecord_H6300& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    references.UseCode(CRSREF, attribute->CRSNumber, true);
    references.CheckStandardName(BINGRIDATTREF, attribute->UniqueAttributeNumber, attribute->AttributeName);
    // UnitBlock runs before Bind, as its result is the data type that the value is bound to. It
    // also gets the unit's name, with the field number and label for it.
    Bind(attribute->AttributeValue, UnitBlock(references, dataTypes, attribute->AttributeUnits,
                                              attribute->AttributeUnitName, 10, "Attribute Unit Name"));
}

// The counterpart of H6,2,0,0: positions find their two CRSs by perimeter number in the same slot
// array, so the perimeter has to be registered first.
void RegisterReferences(PxRecord_M6& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterTwoCRSPositions(references, dataTypes, record.Entities, PERIMREF,
                            [](const auto& position) { return position.PerimeterNumber; },
                            SlotArray::SurveyPerimeterCRS, 7);
}

}  // namespace Domain::PxRecordChecks
