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

void RegisterReferences(PxRecord_B6& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterTwoCRSPositions(references, dataTypes, record.Entities, P6TYPEREF,
                            [](const auto& node) { return node.RecordTypeNumber; }, SlotArray::PositionRecordCRS, 4);
}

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
    std::int32_t dataType = TextType;
    if (!App::IsUnset(unit) && unit != 0) {
        references.CheckName(UNITREF, unit, attribute->AttributeUnitName, 9, "Attribute Unit Name", true);
        dataType = dataTypes.GetUnitDataType(unit);
    }
    Bind(attribute->AttributeValue, dataType);
}

void RegisterReferences(PxRecord_H6100& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    const std::int32_t number = type->RecordTypeNumber;
    references.DefineCode(P6TYPEREF, number, true);
    references.UseCode(CRSREF, type->CRSANumber, true);
    references.UseCode(CRSREF, type->CRSBNumber, true);
    dataTypes.SetPositionRecordCRS(number, 1, type->CRSANumber);
    dataTypes.SetPositionRecordCRS(number, 2, type->CRSBNumber);
    CheckExtensionDefinitionsAndNames(references, P6TYPEREF, number, type->NumberOfRecordExtensionFieldsRecordedPerRecord,
                                      type->RecordExtensionFieldDefinition, BINNODEPOSEXTREF);
}

void RegisterReferences(PxRecord_H6200& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* perimeter = FirstEntity(record);
    if (perimeter == nullptr)
        return;
    const std::int32_t number = perimeter->PerimeterNumber;
    references.DefineCode(PERIMREF, number, true);
    references.UseCode(CRSREF, perimeter->CRSANumber, true);
    references.UseCode(CRSREF, perimeter->CRSBNumber, true);
    references.CheckStandardName(PERIMETERTYPE, perimeter->PerimeterType, perimeter->PerimeterTypeDescription);
    dataTypes.SetSurveyPerimeterCRS(number, 1, perimeter->CRSANumber);
    dataTypes.SetSurveyPerimeterCRS(number, 2, perimeter->CRSBNumber);
    CheckExtensionDefinitionsAndNames(references, PERIMREF, number,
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
    Bind(attribute->AttributeValue, UnitBlock(references, dataTypes, attribute->AttributeUnits,
                                              attribute->AttributeUnitName, 10, "Attribute Unit Name"));
}

void RegisterReferences(PxRecord_M6& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterTwoCRSPositions(references, dataTypes, record.Entities, PERIMREF,
                            [](const auto& position) { return position.PerimeterNumber; },
                            SlotArray::SurveyPerimeterCRS, 7);
}

}  // namespace Domain::PxRecordChecks
